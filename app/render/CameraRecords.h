// The stored forms of an actor's transform (52 bytes) and of a camera record (36 bytes): the
// 32-bit little-endian layouts the editor has always written whole into its settings and
// archives. They are written field by field here, never as the in-memory structures (which hold
// 64-bit pointers); pointer words are written as 0 and come back as null.
//
// Transform, 52 bytes: u16 kind, u16 0, then 48 bytes of the kind's fields: twelve floats (the
// 3x4 matrix rows; the quaternion x, y, z, w; look, up), or for Euler angles a, b, c as u16,
// the order byte and a zero byte, then floats; the translation is always the last three floats
// (offset 40). Bytes a kind does not use are kept as they are in the record.
//
// Camera, 36 bytes: identifier pointer (0), type u8, a zero byte, field of view u16, hither,
// yon, aspect, width, height (floats), the distance word, user pointer (0).
#pragma once

#include "tessera.h"

#include <cstddef>
#include <cstdint>

inline constexpr size_t kTransformRecordSize = 52;
inline constexpr size_t kCameraRecordSize = 36;

// Writes the transform's 52 bytes into out.
void EncodeTransformRecord(const ts_transform& transform, uint8_t out[kTransformRecordSize]);
// Reads 52 bytes into *transform. False (and *transform unchanged) when size is not 52, the kind
// is not a transform kind, an Euler order is not one of the 24 orders, or a float the kind uses
// is not finite.
bool DecodeTransformRecord(const uint8_t* data, size_t size, ts_transform* transform);

// Writes the camera's 36 bytes into out (identifier and user pointer as 0).
void EncodeCameraRecord(const ts_camera& camera, uint8_t out[kCameraRecordSize]);
// Reads 36 bytes into *camera with a null identifier and a zero user word. False (and *camera
// unchanged) when size is not 36. The values are not judged: see IsCameraUsable.
bool DecodeCameraRecord(const uint8_t* data, size_t size, ts_camera* camera);

// Whether the engine can project through the camera: a type of 0 to 4, finite values, hither
// above 0, yon above hither, width and height not 0, and for the perspective types a field of
// view and an aspect that are not 0.
bool IsCameraUsable(const ts_camera& camera);
