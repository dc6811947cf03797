// Field-by-field codecs of the 52-byte transform and the 36-byte camera record.
#include "app/render/CameraRecords.h"

#include <cmath>
#include <cstring>

namespace {

// Offsets in the stored transform.
constexpr size_t kTransformKindAt = 0;
// The fields start after the u16 kind and the u16 zero.
constexpr size_t kTransformFieldsAt = 4;
constexpr size_t kTransformFloats = 12;
constexpr size_t kEulerAnglesAt = 4; // a, b, c as u16
constexpr size_t kEulerOrderAt = 10;
// The angles fill offsets 4 to 9, the order is at 10 and a zero byte at 11, so float slot 2 starts
// at offset 4 + 8 = 12.
constexpr size_t kEulerFloatsFrom = 2; // floats 2..11 follow the angles (offset 12)
// Slots 9 to 11, at offsets 40 to 51.
constexpr size_t kTranslationFirstFloat = 9;

// Offsets in the stored camera.
constexpr size_t kCameraTypeAt = 4;
// Offsets 0 to 3 hold the identifier pointer word and 5 a zero byte.
constexpr size_t kCameraFovAt = 6;
constexpr size_t kCameraHitherAt = 8;
constexpr size_t kCameraYonAt = 12;
constexpr size_t kCameraAspectAt = 16;
constexpr size_t kCameraWidthAt = 20;
constexpr size_t kCameraHeightAt = 24;
constexpr size_t kCameraDistanceAt = 28;
constexpr size_t kCameraUserAt = 32;
constexpr uint8_t kCameraTypeLast = TS_CAMERA_PERSPECTIVE_PLAIN;

// Little-endian byte by byte, whatever the host's byte order.
void put_u16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void put_u32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        p[i] = uint8_t(v >> (8 * i));
}

void put_float(uint8_t* p, float f)
{
    uint32_t v;
    // Stores the float's bits as they are, NaN payloads included.
    std::memcpy(&v, &f, sizeof v);
    put_u32(p, v);
}

uint16_t get_u16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

uint32_t get_u32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

float get_float(const uint8_t* p)
{
    const uint32_t v = get_u32(p);
    float f;
    std::memcpy(&f, &v, sizeof f);
    return f;
}

// The transform's twelve float slots as the matrix overlays them.
float* float_slots(ts_transform* t)
{
    // All twelve slots overlay the union, so one loop reads and writes the fields of every kind.
    return &t->t.mat.m[0][0];
}

const float* float_slots(const ts_transform* t)
{
    return &t->t.mat.m[0][0];
}

// The float slots a kind reads: [first, last).
void used_floats(uint16_t kind, size_t* first, size_t* last)
{
    switch (kind) {
    case TS_TRANSFORM_MATRIX34:
    case TS_TRANSFORM_MATRIX34_LP:
        *first = 0;
        *last = kTransformFloats;
        return;
    case TS_TRANSFORM_QUAT:
        *first = 0;
        *last = 4;
        return;
    case TS_TRANSFORM_LOOK_UP:
        *first = 0;
        *last = 6;
        return;
    default:
        *first = *last = 0;
        return;
    }
}

bool valid_euler_order(uint8_t order)
{
    // The low two bits may not both be set: 32 values minus 8 leaves 24 orders.
    return order < 32 && (order & 3) != 3;
}

} // namespace

void EncodeTransformRecord(const ts_transform& transform, uint8_t out[kTransformRecordSize])
{
    // Zeroes the record first, so the u16 after the kind and any untouched bytes are 0.
    std::memset(out, 0, kTransformRecordSize);
    put_u16(out + kTransformKindAt, transform.type);
    const float* f = float_slots(&transform);
    size_t firstFloat = 0;
    // In memory the Euler angles overlap float slots 0 and 1, so they are written in their own
    // form and the float loop starts at slot 2.
    if (transform.type == TS_TRANSFORM_EULER) {
        const ts_euler& e = transform.t.euler.e;
        put_u16(out + kEulerAnglesAt, e.a);
        put_u16(out + kEulerAnglesAt + 2, e.b);
        put_u16(out + kEulerAnglesAt + 4, e.c);
        out[kEulerOrderAt] = e.order;
        firstFloat = kEulerFloatsFrom;
    }
    // Slots the kind does not use are still written, so their bytes come back unchanged on decode.
    for (size_t i = firstFloat; i < kTransformFloats; i++)
        put_float(out + kTransformFieldsAt + 4 * i, f[i]);
}

bool DecodeTransformRecord(const uint8_t* data, size_t size, ts_transform* transform)
{
    if (data == nullptr || transform == nullptr || size != kTransformRecordSize)
        return false;
    // Decodes into a local so that *transform changes only on success.
    ts_transform t = {};
    t.type = get_u16(data + kTransformKindAt);
    if (t.type >= TS_TRANSFORM_MAX)
        return false;
    float* f = float_slots(&t);
    size_t firstFloat = 0;
    if (t.type == TS_TRANSFORM_EULER) {
        ts_euler& e = t.t.euler.e;
        e.a = get_u16(data + kEulerAnglesAt);
        e.b = get_u16(data + kEulerAnglesAt + 2);
        e.c = get_u16(data + kEulerAnglesAt + 4);
        e.order = data[kEulerOrderAt];
        if (!valid_euler_order(e.order))
            return false;
        firstFloat = kEulerFloatsFrom;
    }
    for (size_t i = firstFloat; i < kTransformFloats; i++)
        f[i] = get_float(data + kTransformFieldsAt + 4 * i);
    size_t usedFirst, usedLast;
    used_floats(t.type, &usedFirst, &usedLast);
    for (size_t i = usedFirst; i < usedLast; i++)
        if (!std::isfinite(f[i]))
            return false;
    // Every kind but identity must have a finite translation, including Euler and unknown kinds
    // with no float range.
    if (t.type != TS_TRANSFORM_IDENTITY)
        for (size_t i = kTranslationFirstFloat; i < kTransformFloats; i++)
            if (!std::isfinite(f[i]))
                return false;
    *transform = t;
    return true;
}

void EncodeCameraRecord(const ts_camera& camera, uint8_t out[kCameraRecordSize])
{
    std::memset(out, 0, kCameraRecordSize);
    out[kCameraTypeAt] = camera.type;
    put_u16(out + kCameraFovAt, camera.field_of_view);
    put_float(out + kCameraHitherAt, camera.hither_z);
    put_float(out + kCameraYonAt, camera.yon_z);
    put_float(out + kCameraAspectAt, camera.aspect);
    put_float(out + kCameraWidthAt, camera.width);
    put_float(out + kCameraHeightAt, camera.height);
    // The distance word travels in _reserved[0]. The user pointer word is always written as 0.
    put_u32(out + kCameraDistanceAt, camera._reserved[0]);
    put_u32(out + kCameraUserAt, 0);
}

bool DecodeCameraRecord(const uint8_t* data, size_t size, ts_camera* camera)
{
    if (data == nullptr || camera == nullptr || size != kCameraRecordSize)
        return false;
    ts_camera c = {};
    // The stored identifier word at offset 0 is not read.
    c.identifier = nullptr;
    c.type = data[kCameraTypeAt];
    c.field_of_view = get_u16(data + kCameraFovAt);
    c.hither_z = get_float(data + kCameraHitherAt);
    c.yon_z = get_float(data + kCameraYonAt);
    c.aspect = get_float(data + kCameraAspectAt);
    c.width = get_float(data + kCameraWidthAt);
    c.height = get_float(data + kCameraHeightAt);
    c._reserved[0] = get_u32(data + kCameraDistanceAt);
    c._reserved[1] = 0;
    *camera = c;
    return true;
}

bool IsCameraUsable(const ts_camera& camera)
{
    if (camera.type > kCameraTypeLast)
        return false;
    const float values[] = {camera.hither_z, camera.yon_z, camera.aspect, camera.width,
                            camera.height};
    for (float v : values)
        if (!std::isfinite(v))
            return false;
    // Hither 0.1 with yon 0.05 fails; so does a hither of 0.
    if (!(camera.hither_z > 0.0f) || !(camera.yon_z > camera.hither_z))
        return false;
    // Only zero is refused; negative widths and heights pass.
    if (camera.width == 0.0f || camera.height == 0.0f)
        return false;
    const bool perspective =
        camera.type == TS_CAMERA_PERSPECTIVE || camera.type == TS_CAMERA_PERSPECTIVE_PLAIN;
    // Only the perspective types need a field of view and an aspect.
    if (perspective && (camera.field_of_view == 0 || camera.aspect == 0.0f))
        return false;
    return true;
}
