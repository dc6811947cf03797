// The skeleton file (".skl"): a fitted body, little-endian, no padding between items.
//
//   u32 kind                                (0: the biped)
//   per bone, in bone order:
//     u8 flags                              (bit 0: a start handle follows, bit 1: an end handle)
//     52 bytes                              the start handle's placement, when bit 0 is set
//     52 bytes                              the end handle's placement, when bit 1 is set
//   per joint, in joint order:
//     f32 x, y, z                           the joint's translation
//
// A placement is the engine's stored transform record (TsTransformEncode): u16 type, two zero
// bytes, twelve f32 in rows, the last row the translation (a handle's X is its offset along the
// bone). Names, bones and topology come from the builder of the kind; a file only places them.
#pragma once

#include "tessera.h"

#include <cstddef>
#include <cstdint>

inline constexpr size_t kSkeletonKindSize = 4;
inline constexpr size_t kSkeletonFlagsSize = 1;
inline constexpr size_t kSkeletonTransformSize = TS_TRANSFORM_RECORD_SIZE;
inline constexpr size_t kSkeletonJointSize = 12;

inline constexpr uint8_t kSkeletonHasStartHandle = 0x1;
inline constexpr uint8_t kSkeletonHasEndHandle = 0x2;
inline constexpr uint8_t kSkeletonFlagsMask = kSkeletonHasStartHandle | kSkeletonHasEndHandle;

// No file of a known kind is longer: 20 bones with two handles each and 21 joints.
inline constexpr size_t kSkeletonMaxFileSize =
    kSkeletonKindSize + 20 * (kSkeletonFlagsSize + 2 * kSkeletonTransformSize) +
    21 * kSkeletonJointSize;
