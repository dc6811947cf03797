// Constant tables of the fixed-point library. Angle units are radians x 10430.378350470453
// (32768 / pi); "truncated" is toward zero.
// - fixed_sin_table[i] = 32767 sin(2 pi i / 256), i = 0..320 (a turn plus a quarter of overlap,
//   so the cosine reads the same table 64 entries on).
// - fixed_asin_table[i], fixed_acos_table[i] = asin / acos(i / 128 - 1) in angle units, limited
//   to the signed 16-bit range (acos(-1) is 32768 units and is held as 32767).
// - fixed_atan_table[i] = atan(i / 256) in angle units.
// - fixed_sqrt_table[i] = sqrt(i / 256) x 65536; fixed_rsqrt_table[i] = 32768 / sqrt(i / 256),
//   limited to 65535. Only entries 64..255 are read (the normalised top byte).
#pragma once

#include <stdint.h>

constexpr int kFixedSinTableSize = 321;
constexpr int kFixedArcTableSize = 257;
constexpr int kFixedSqrtTableSize = 256;

extern const int16_t fixed_sin_table[kFixedSinTableSize];
extern const int16_t fixed_asin_table[kFixedArcTableSize];
extern const int16_t fixed_acos_table[kFixedArcTableSize];
extern const uint16_t fixed_atan_table[kFixedArcTableSize];
extern const uint16_t fixed_sqrt_table[kFixedSqrtTableSize];
extern const uint16_t fixed_rsqrt_table[kFixedSqrtTableSize];
