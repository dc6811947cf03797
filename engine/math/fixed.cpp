// 16.16 fixed-point arithmetic. Products are exact 64-bit values; ">> n" is an arithmetic shift of
// the 64-bit sum keeping the low 32 bits (rounding toward minus infinity, wrapping on overflow);
// divisions truncate toward zero. The specified behaviour leaves a zero divisor and a quotient
// beyond 32 bits open: here both saturate to the limit that carries the quotient's sign, so no
// input can trap. The trigonometric and square-root forms read constant tables with 8-bit linear
// interpolation and use no floating point.
#include "math/fixed_tables.h"
#include "math/math_private.h"

#include <cstdint>
#include <limits>

// [SECTION] Helpers

static inline int64_t product(int32_t a, int32_t b)
{
    return int64_t(a) * int64_t(b);
}

// The low 32 bits of v >> n; v >> n on a signed value is arithmetic in C++20.
static inline int32_t shift_low32(int64_t v, int n)
{
    return int32_t(uint32_t(uint64_t(v >> n)));
}

// 64-by-32 signed division truncating toward zero, saturated.
static int32_t divide_saturated(int64_t num, int64_t den)
{
    if (den == 0)
        return num < 0 ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
    // Sum-of-products numerators stay within +-2^126, but the shifted forms stay within 64 bits;
    // INT64_MIN / -1 is the only trapping case and it saturates like any other overflow.
    if (num == std::numeric_limits<int64_t>::min() && den == -1)
        return std::numeric_limits<int32_t>::max();
    int64_t q = num / den;
    if (q > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (q < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return int32_t(q);
}

// Division of a 128-bit sum of products, for the Mac*Div forms whose sums exceed 64 bits.
static int32_t divide_saturated128(__int128 num, int32_t den)
{
    if (den == 0)
        return num < 0 ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
    __int128 q = num / den;
    if (q > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (q < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return int32_t(q);
}

static inline uint64_t square(int32_t a)
{
    return uint64_t(product(a, a));
}

// [SECTION] Products and sums

ts_fixed_ls TsFixedAbs(ts_fixed_ls a)
{
    // The most negative number stays as it is.
    return a < 0 ? ts_fixed_ls(0u - uint32_t(a)) : a;
}

ts_fixed_ls TsFixedMul(ts_fixed_ls a, ts_fixed_ls b)
{
    return shift_low32(product(a, b), 16);
}

// Sums of two or more products can exceed 64 bits only for operands near +-2^31; they wrap the
// way a 64-bit accumulator would, which is what the low 32 bits after the shift need.
static inline int64_t wrap_add(int64_t a, int64_t b)
{
    return int64_t(uint64_t(a) + uint64_t(b));
}

ts_fixed_ls TsFixedMac2(ts_fixed_ls a, ts_fixed_ls b, ts_fixed_ls c, ts_fixed_ls d)
{
    return shift_low32(wrap_add(product(a, b), product(c, d)), 16);
}

ts_fixed_ls TsFixedMac3(ts_fixed_ls a, ts_fixed_ls b, ts_fixed_ls c, ts_fixed_ls d, ts_fixed_ls e,
                        ts_fixed_ls f)
{
    return shift_low32(wrap_add(wrap_add(product(a, b), product(c, d)), product(e, f)), 16);
}

ts_fixed_ls TsFixedMac4(ts_fixed_ls a, ts_fixed_ls b, ts_fixed_ls c, ts_fixed_ls d, ts_fixed_ls e,
                        ts_fixed_ls f, ts_fixed_ls g, ts_fixed_ls h)
{
    int64_t sum = wrap_add(wrap_add(product(a, b), product(c, d)),
                           wrap_add(product(e, f), product(g, h)));
    return shift_low32(sum, 16);
}

ts_fixed_ls TsFixedSqr(ts_fixed_ls a)
{
    return TsFixedMul(a, a);
}

ts_fixed_ls TsFixedSqr2(ts_fixed_ls a, ts_fixed_ls b)
{
    return TsFixedMac2(a, a, b, b);
}

ts_fixed_ls TsFixedSqr3(ts_fixed_ls a, ts_fixed_ls b, ts_fixed_ls c)
{
    return TsFixedMac3(a, a, b, b, c, c);
}

ts_fixed_ls TsFixedSqr4(ts_fixed_ls a, ts_fixed_ls b, ts_fixed_ls c, ts_fixed_ls d)
{
    return TsFixedMac4(a, a, b, b, c, c, d, d);
}

// Up to four squares of 2^62 each do not fit in 64 bits; the unsigned sum wraps only for
// lengths beyond 2^15 in 16.16, where the 32-bit result could not hold the length anyway.
ts_fixed_ls TsFixedLength2(ts_fixed_ls a, ts_fixed_ls b)
{
    return ts_fixed_ls(TsSqrt64(square(a) + square(b)));
}

ts_fixed_ls TsFixedLength3(ts_fixed_ls a, ts_fixed_ls b, ts_fixed_ls c)
{
    return ts_fixed_ls(TsSqrt64(square(a) + square(b) + square(c)));
}

ts_fixed_ls TsFixedLength4(ts_fixed_ls a, ts_fixed_ls b, ts_fixed_ls c, ts_fixed_ls d)
{
    return ts_fixed_ls(TsSqrt64(square(a) + square(b) + square(c) + square(d)));
}

ts_fixed_ls TsFixedRLength2(ts_fixed_ls a, ts_fixed_ls b)
{
    return ts_fixed_ls(TsFastRSqrt64(square(a) + square(b)));
}

ts_fixed_ls TsFixedRLength3(ts_fixed_ls a, ts_fixed_ls b, ts_fixed_ls c)
{
    return ts_fixed_ls(TsFastRSqrt64(square(a) + square(b) + square(c)));
}

ts_fixed_ls TsFixedRLength4(ts_fixed_ls a, ts_fixed_ls b, ts_fixed_ls c, ts_fixed_ls d)
{
    return ts_fixed_ls(TsFastRSqrt64(square(a) + square(b) + square(c) + square(d)));
}

ts_fixed_ls TsFixedFMac2(ts_fixed_lsf f0, ts_fixed_ls a0, ts_fixed_lsf f1, ts_fixed_ls a1)
{
    return shift_low32(product(f0, a0) + product(f1, a1), 15);
}

ts_fixed_ls TsFixedFMac3(ts_fixed_lsf f0, ts_fixed_ls a0, ts_fixed_lsf f1, ts_fixed_ls a1,
                         ts_fixed_lsf f2, ts_fixed_ls a2)
{
    return shift_low32(product(f0, a0) + product(f1, a1) + product(f2, a2), 15);
}

ts_fixed_ls TsFixedFMac4(ts_fixed_lsf f0, ts_fixed_ls a0, ts_fixed_lsf f1, ts_fixed_ls a1,
                         ts_fixed_lsf f2, ts_fixed_ls a2, ts_fixed_lsf f3, ts_fixed_ls a3)
{
    return shift_low32(product(f0, a0) + product(f1, a1) + product(f2, a2) + product(f3, a3), 15);
}

// [SECTION] Divisions

ts_fixed_ls TsFixedDiv(ts_fixed_ls a, ts_fixed_ls b)
{
    return divide_saturated(int64_t(a) * 65536, b);
}

ts_fixed_ls TsFixedDivR(ts_fixed_ls a, ts_fixed_ls b)
{
    return divide_saturated(int64_t(a) * 65536 + (a < 0 ? 65535 : 0), b);
}

uint32_t TsFixedDivF(uint32_t a, uint32_t b)
{
    if (b == 0)
        return std::numeric_limits<uint32_t>::max();
    uint64_t q = (uint64_t(a) << 31) / b;
    return q > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                     : uint32_t(q);
}

ts_fixed_ls TsFixedOneMinusDivF(ts_fixed_ls a, ts_fixed_ls b)
{
    uint32_t q = uint32_t(divide_saturated(int64_t(a) * (int64_t(1) << 30), b));
    return ts_fixed_ls(0x80000000u - 2u * q);
}

ts_fixed_ls TsFixedMulDiv(ts_fixed_ls a, ts_fixed_ls b, ts_fixed_ls c)
{
    return divide_saturated(product(a, b), c);
}

ts_fixed_ls TsFixedMac2Div(ts_fixed_ls a, ts_fixed_ls b, ts_fixed_ls c, ts_fixed_ls d,
                           ts_fixed_ls e)
{
    return divide_saturated128(__int128(product(a, b)) + product(c, d), e);
}

ts_fixed_ls TsFixedMac3Div(ts_fixed_ls a, ts_fixed_ls b, ts_fixed_ls c, ts_fixed_ls d,
                           ts_fixed_ls e, ts_fixed_ls f, ts_fixed_ls g)
{
    return divide_saturated128(__int128(product(a, b)) + product(c, d) + product(e, f), g);
}

ts_fixed_ls TsFixedMac4Div(ts_fixed_ls a, ts_fixed_ls b, ts_fixed_ls c, ts_fixed_ls d,
                           ts_fixed_ls e, ts_fixed_ls f, ts_fixed_ls g, ts_fixed_ls h,
                           ts_fixed_ls i)
{
    return divide_saturated128(
        __int128(product(a, b)) + product(c, d) + product(e, f) + product(g, h), i);
}

ts_fixed_ls TsFixedRcp(ts_fixed_ls a)
{
    return divide_saturated(int64_t(1) << 32, a);
}

// [SECTION] Trigonometry by table

// 8.8 interpolation of a 16-bit index into a table, in 16-bit arithmetic.
static inline int16_t interpolate_signed(const int16_t* table, uint32_t index)
{
    uint32_t h = (index >> 8) & 0xFF;
    int32_t l = int32_t(index & 0xFF);
    int32_t step = (int32_t(table[h + 1]) - table[h]) * l;
    return int16_t(table[h] + (step >> 8));
}

static inline uint16_t interpolate_unsigned(const uint16_t* table, uint32_t index)
{
    uint32_t h = (index >> 8) & 0xFF;
    int32_t l = int32_t(index & 0xFF);
    int32_t step = (int32_t(table[h + 1]) - int32_t(table[h])) * l;
    return uint16_t(int32_t(table[h]) + (step >> 8));
}

ts_fixed_ls TsFixedSin(ts_angle a)
{
    return ts_fixed_ls(interpolate_signed(fixed_sin_table, a)) * 2;
}

ts_fixed_ls TsFixedCos(ts_angle a)
{
    return ts_fixed_ls(interpolate_signed(fixed_sin_table + 64, a)) * 2;
}

// The table index of x in [-1, 1): (x + 1.0) / 2 in 16.16. Arguments outside the range are
// limited to it so that the index stays inside the table.
static uint32_t arc_index(ts_fixed_ls x)
{
    if (x < -65536)
        x = -65536;
    if (x > 65535)
        x = 65535;
    return uint32_t(x + 65536) >> 1;
}

ts_angle TsFixedASin(ts_fixed_ls x)
{
    return ts_angle(interpolate_signed(fixed_asin_table, arc_index(x)));
}

ts_angle TsFixedACos(ts_fixed_ls x)
{
    return ts_angle(interpolate_signed(fixed_acos_table, arc_index(x)));
}

// Sorts the direction into its octant and maps the angle within the octant (a function of
// smaller / larger with smaller < larger) onto the whole turn. Axes and diagonals are exact.
template <typename OctantAngle>
static ts_angle atan2_by_octant(ts_fixed_ls y, ts_fixed_ls x, OctantAngle octant_angle)
{
    uint32_t ax = uint32_t(TsFixedAbs(x));
    uint32_t ay = uint32_t(TsFixedAbs(y));
    if (ax == 0 && ay == 0)
        return 0;
    bool diagonal = ax == ay;
    uint32_t t = diagonal ? 8192 : ay < ax ? octant_angle(ay, ax) : octant_angle(ax, ay);
    uint32_t base;
    bool add;
    if (x > 0 && y >= 0) {
        if (ay <= ax) { base = 0; add = true; }
        else { base = 16384; add = false; }
    } else if (x <= 0 && y > 0) {
        if (ax <= ay) { base = 16384; add = true; }
        else { base = 32768; add = false; }
    } else if (x < 0 && y <= 0) {
        if (ay <= ax) { base = 32768; add = true; }
        else { base = 49152; add = false; }
    } else {
        if (ax <= ay) { base = 49152; add = true; }
        else { base = 65536; add = false; }
    }
    return ts_angle((add ? base + t : base - t) & 0xFFFF);
}

// smaller / larger as an unsigned 0.32 fraction; smaller < larger.
static inline uint32_t tangent_ratio(uint32_t smaller, uint32_t larger)
{
    return uint32_t((uint64_t(smaller) << 32) / larger);
}

ts_angle TsFixedATan2(ts_fixed_ls y, ts_fixed_ls x)
{
    return atan2_by_octant(y, x, [](uint32_t smaller, uint32_t larger) {
        return uint32_t(interpolate_unsigned(fixed_atan_table, tangent_ratio(smaller, larger) >> 16));
    });
}

ts_angle TsFixedATan2Fast(ts_fixed_ls y, ts_fixed_ls x)
{
    return atan2_by_octant(y, x, [](uint32_t smaller, uint32_t larger) {
        return tangent_ratio(smaller, larger) >> 19;
    });
}

// [SECTION] Square roots

uint32_t TsSqrt32(uint32_t n)
{
    uint32_t root = 0;
    uint32_t bit = 1u << 30;
    while (bit > n)
        bit >>= 2;
    while (bit != 0) {
        if (n >= root + bit) {
            n -= root + bit;
            root = (root >> 1) + bit;
        } else {
            root >>= 1;
        }
        bit >>= 2;
    }
    return root;
}

uint32_t TsSqrt64(uint64_t n)
{
    uint64_t root = 0;
    uint64_t bit = uint64_t(1) << 62;
    while (bit > n)
        bit >>= 2;
    while (bit != 0) {
        if (n >= root + bit) {
            n -= root + bit;
            root = (root >> 1) + bit;
        } else {
            root >>= 1;
        }
        bit >>= 2;
    }
    return uint32_t(root);
}

// Even shift that brings one of the two top bits of a 32-bit value to 1; n must not be 0.
static inline int normalising_shift32(uint32_t n)
{
    return __builtin_clz(n) & ~1;
}

static inline int normalising_shift64(uint64_t n)
{
    return __builtin_clzll(n) & ~1;
}

uint32_t TsFastSqrt32(uint32_t n)
{
    if (n == 0)
        return 0;
    int shift = normalising_shift32(n);
    return uint32_t(fixed_sqrt_table[(n << shift) >> 24]) >> (shift / 2);
}

static inline uint32_t saturate32(uint64_t v)
{
    return v > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                     : uint32_t(v);
}

uint32_t TsFastRSqrt32(uint32_t n)
{
    if (n == 0)
        return 0;
    int shift = normalising_shift32(n);
    return saturate32(uint64_t(fixed_rsqrt_table[(n << shift) >> 24]) << (shift / 2));
}

uint32_t TsFastRSqrt64(uint64_t n)
{
    if (n == 0)
        return 0;
    int shift = normalising_shift64(n);
    return saturate32(uint64_t(fixed_rsqrt_table[(n << shift) >> 56]) << (shift / 2));
}
