// The prepared-model file (".TAD"): the prepared form of models written out as the renderer reads
// it, all numbers little-endian in the layout the file has always had (32-bit words, 16-bit
// counts, packed records):
//
//   u32 model count
//   per model:
//     u32 identifier length (without its terminating zero), then the identifier and its zero
//     pivot (3 x f32), radius (f32), bounds (min then max, 6 x f32)
//     u16 face count, u16 vertex count (the model's own)
//     u16 prepared group count
//     per group:
//       u16 face count, then the faces:     u16 vertices[3], u16 edges[3], f32 plane[4]
//       u16 vertex count, then the vertices: f32 position[3], f32 map[2], f32 normal[3]
#pragma once

#include <cstddef>

inline constexpr size_t kTadCountBytes = 4;
inline constexpr size_t kTadIdentifierLengthBytes = 4;
inline constexpr size_t kTadPivotBytes = 12;
inline constexpr size_t kTadRadiusBytes = 4;
inline constexpr size_t kTadBoundsBytes = 24;
inline constexpr size_t kTadSmallCountBytes = 2;
inline constexpr size_t kTadFaceBytes = 28;
inline constexpr size_t kTadVertexBytes = 32;

// The model file's extension and the one that takes its place (upper case).
inline constexpr const char* kTadModelExtension = ".DAT";
inline constexpr const char* kTadExtension = ".TAD";
