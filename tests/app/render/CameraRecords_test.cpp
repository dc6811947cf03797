// The stored transform and camera records: their byte layouts, round trips of every transform
// kind, and the records that are refused or judged unusable.
#include "app/render/CameraRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Reads four bytes as a little-endian word whatever the host's byte order, so the bytes FE 1F 00
// 00 give 0x1FFE.
uint32_t U32At(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Copies the word's bits into the float rather than converting its value, so an encoded float can
// be compared exactly with the one that was written.
float FloatAt(const uint8_t* p)
{
    const uint32_t v = U32At(p);
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}

// Every field gets its own nonzero value, so a field written at the wrong offset or dropped shows
// up. The identifier needs the const_cast only because the field is a plain char pointer.
ts_camera SampleCamera()
{
    ts_camera c = {};
    c.identifier = const_cast<char*>("Top");
    c.type = TS_CAMERA_PARALLEL_PLAIN;
    c.field_of_view = 0x1FFE;
    c.hither_z = 0.01f;
    c.yon_z = 400.0f;
    c.aspect = 1.46f;
    c.width = 2.0f;
    c.height = 3.0f;
    c._reserved[0] = 0x11223344;
    c._reserved[1] = 0x55667788;
    return c;
}

} // namespace

// The two reserved words land apart: the first at offset 28, while the word at 32 is written as
// zero although the sample sets it.
TEST(CameraRecords, CameraLayoutHasZeroPointersAndLittleEndianFields)
{
    uint8_t bytes[kCameraRecordSize];
    EncodeCameraRecord(SampleCamera(), bytes);
    EXPECT_EQ(U32At(bytes + 0), 0u); // identifier
    EXPECT_EQ(bytes[4], 3);          // type
    EXPECT_EQ(bytes[5], 0);          // padding
    EXPECT_EQ(bytes[6], 0xFE);       // field of view, low byte first
    EXPECT_EQ(bytes[7], 0x1F);
    EXPECT_EQ(FloatAt(bytes + 8), 0.01f);
    EXPECT_EQ(FloatAt(bytes + 12), 400.0f);
    EXPECT_EQ(FloatAt(bytes + 16), 1.46f);
    EXPECT_EQ(FloatAt(bytes + 20), 2.0f);
    EXPECT_EQ(FloatAt(bytes + 24), 3.0f);
    EXPECT_EQ(U32At(bytes + 28), 0x11223344u); // distance
    EXPECT_EQ(U32At(bytes + 32), 0u);          // user pointer
}

TEST(CameraRecords, CameraRoundTripClearsPointers)
{
    uint8_t bytes[kCameraRecordSize];
    EncodeCameraRecord(SampleCamera(), bytes);
    ts_camera back;
    // Filling the target with 0xAB makes any field the decoder leaves unwritten differ from the
    // expected values.
    std::memset(&back, 0xAB, sizeof back);
    ASSERT_TRUE(DecodeCameraRecord(bytes, sizeof bytes, &back));
    const ts_camera want = SampleCamera();
    EXPECT_EQ(back.identifier, nullptr);
    EXPECT_EQ(back.type, want.type);
    EXPECT_EQ(back.field_of_view, want.field_of_view);
    EXPECT_EQ(back.hither_z, want.hither_z);
    EXPECT_EQ(back.yon_z, want.yon_z);
    EXPECT_EQ(back.aspect, want.aspect);
    EXPECT_EQ(back.width, want.width);
    EXPECT_EQ(back.height, want.height);
    EXPECT_EQ(back._reserved[0], want._reserved[0]);
    EXPECT_EQ(back._reserved[1], 0u);
}

TEST(CameraRecords, WrongSizesAreRefusedAndChangeNothing)
{
    // Sixty-four zero bytes cover every size tried, so no decode reads past the buffer. The guards
    // below skip any size equal to a record's own size.
    std::vector<uint8_t> bytes(64, 0);
    ts_camera camera = SampleCamera();
    ts_transform transform = {};
    transform.type = TS_TRANSFORM_IDENTITY;
    for (size_t size : {size_t(0), size_t(35), size_t(37), size_t(51), size_t(53)}) {
        SCOPED_TRACE(size);
        if (size != kCameraRecordSize) {
            EXPECT_FALSE(DecodeCameraRecord(bytes.data(), size, &camera));
            // A refused decode must leave its output as it was, so the sample's width of 2 stays.
            EXPECT_EQ(camera.width, 2.0f);
        }
        if (size != kTransformRecordSize) {
            EXPECT_FALSE(DecodeTransformRecord(bytes.data(), size, &transform));
            EXPECT_EQ(transform.type, TS_TRANSFORM_IDENTITY);
        }
    }
    // A null source is refused even at the right size.
    EXPECT_FALSE(DecodeCameraRecord(nullptr, kCameraRecordSize, &camera));
}

TEST(CameraRecords, EveryTransformKindRoundTrips)
{
    // The twelve floats seen through the matrix run from -1.5 (i = 0) to 4.0 (i = 11) in steps of
    // 0.5, so a swapped or shifted float changes the comparison.
    for (uint16_t kind = 0; kind < TS_TRANSFORM_MAX; kind++) {
        SCOPED_TRACE(kind);
        ts_transform t = {};
        t.type = kind;
        float* f = &t.t.mat.m[0][0];
        for (int i = 0; i < 12; i++)
            f[i] = 0.5f * float(i + 1) - 2.0f;
        // The Euler angles overwrite the start of the same storage. 0xFFFF checks that a full
        // 16-bit angle survives, and the pad is zeroed because the round trip is compared byte for
        // byte.
        if (kind == TS_TRANSFORM_EULER) {
            t.t.euler.e.a = 16384;
            t.t.euler.e.b = 0xFFFF;
            t.t.euler.e.c = 7;
            t.t.euler.e.order = TS_EULER_ZYX_R;
            t.t.euler.e._pad = 0;
        }
        uint8_t bytes[kTransformRecordSize];
        EncodeTransformRecord(t, bytes);
        // The kind fills a four-byte little-endian word whose upper three bytes are zero.
        EXPECT_EQ(bytes[0], kind);
        EXPECT_EQ(bytes[1], 0);
        EXPECT_EQ(bytes[2], 0);
        EXPECT_EQ(bytes[3], 0);
        // The translation always sits at offset 40.
        EXPECT_EQ(FloatAt(bytes + 40), f[9]);
        // Floats are four bytes apart, so f[10] sits at 44 and f[11] at 48.
        EXPECT_EQ(FloatAt(bytes + 48), f[11]);
        ts_transform back = {};
        ASSERT_TRUE(DecodeTransformRecord(bytes, sizeof bytes, &back));
        // The whole structure is compared, identity kind included, so every kind must bring back
        // all twelve floats.
        EXPECT_EQ(std::memcmp(&back, &t, sizeof t), 0);
    }
}

TEST(CameraRecords, EulerAnglesSitAtTheirOffsets)
{
    ts_transform t = {};
    t.type = TS_TRANSFORM_EULER;
    t.t.euler.e = {0x0102, 0x0304, 0x0506, TS_EULER_YXZ_S, 0};
    uint8_t bytes[kTransformRecordSize];
    EncodeTransformRecord(t, bytes);
    // Three 16-bit angles with the low byte first, then the order byte and the pad byte, starting
    // after the kind word.
    const uint8_t want[] = {0x02, 0x01, 0x04, 0x03, 0x06, 0x05, TS_EULER_YXZ_S, 0};
    EXPECT_EQ(std::memcmp(bytes + 4, want, sizeof want), 0);
}

TEST(CameraRecords, DamagedTransformsAreRefused)
{
    ts_transform good = {};
    good.type = TS_TRANSFORM_MATRIX34;
    TsMatrix34Identity(&good.t.mat);
    uint8_t valid[kTransformRecordSize];
    EncodeTransformRecord(good, valid);

    struct Case
    {
        const char* name;
        size_t at;
        uint8_t value;
        bool accepted;
    };
    const uint8_t nanHigh = 0x7F; // with 0xC0 below it: a NaN in the float's top bytes
    static const Case kCases[] = {
        {"unknown kind", 0, TS_TRANSFORM_MAX, false},
        {"kind in the high byte", 1, 1, false},
        {"identity ignores its floats", 0, TS_TRANSFORM_IDENTITY, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        uint8_t bytes[kTransformRecordSize];
        std::memcpy(bytes, valid, sizeof bytes);
        // Each case changes one byte of an otherwise valid identity-matrix record. Setting byte 1
        // to 1 adds 256 to the kind word, taking it out of range.
        bytes[c.at] = c.value;
        ts_transform out = {};
        EXPECT_EQ(DecodeTransformRecord(bytes, sizeof bytes, &out), c.accepted);
    }

    // A NaN in a matrix entry, then in the translation of a translation-only record.
    for (size_t at : {size_t(4 + 4 * 4), size_t(40)}) {
        SCOPED_TRACE(at);
        uint8_t bytes[kTransformRecordSize];
        std::memcpy(bytes, valid, sizeof bytes);
        // Only the float's top two bytes are replaced; the low two keep their value from the
        // identity record.
        bytes[at + 2] = 0xC0;
        bytes[at + 3] = nanHigh;
        ts_transform out = {};
        EXPECT_FALSE(DecodeTransformRecord(bytes, sizeof bytes, &out));
    }

    // Euler orders: the 24 orders are accepted, the gaps refused.
    ts_transform euler = {};
    euler.type = TS_TRANSFORM_EULER;
    for (int order = 0; order < 40; order++) {
        SCOPED_TRACE(order);
        euler.t.euler.e.order = uint8_t(order);
        uint8_t bytes[kTransformRecordSize];
        EncodeTransformRecord(euler, bytes);
        ts_transform out = {};
        // An order is accepted below 32 when its low two bits are not both set, which leaves 24.
        // So 5 is accepted, while 7 and 35 are refused.
        EXPECT_EQ(DecodeTransformRecord(bytes, sizeof bytes, &out), order < 32 && (order & 3) != 3);
    }
}

TEST(CameraRecords, UsableCameras)
{
    struct Case
    {
        const char* name;
        // Captureless lambdas convert to this plain function pointer, so the table can be static.
        void (*change)(ts_camera*);
        bool usable;
    };
    static const Case kCases[] = {
        {"the sample", [](ts_camera*) {}, true},
        {"hither zero", [](ts_camera* c) { c->hither_z = 0; }, false},
        {"hither negative", [](ts_camera* c) { c->hither_z = -1; }, false},
        {"yon equal to hither", [](ts_camera* c) { c->yon_z = c->hither_z; }, false},
        {"yon below hither", [](ts_camera* c) { c->yon_z = 0.001f; }, false},
        {"zero width", [](ts_camera* c) { c->width = 0; }, false},
        {"zero height", [](ts_camera* c) { c->height = 0; }, false},
        {"NaN yon", [](ts_camera* c) { c->yon_z = std::numeric_limits<float>::quiet_NaN(); },
         false},
        {"infinite width", [](ts_camera* c) { c->width = std::numeric_limits<float>::infinity(); },
         false},
        {"type 5", [](ts_camera* c) { c->type = 5; }, false},
        {"perspective", [](ts_camera* c) { c->type = TS_CAMERA_PERSPECTIVE; }, true},
        {"perspective without aspect",
         [](ts_camera* c) {
             c->type = TS_CAMERA_PERSPECTIVE;
             c->aspect = 0;
         },
         false},
        {"perspective without field of view",
         [](ts_camera* c) {
             c->type = TS_CAMERA_PERSPECTIVE;
             c->field_of_view = 0;
         },
         false},
        {"parallel without aspect", [](ts_camera* c) { c->aspect = 0; }, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh sample, so one change never carries into the next case.
        ts_camera camera = SampleCamera();
        c.change(&camera);
        // Per the table, a usable camera needs a positive near plane, a far plane beyond it,
        // finite nonzero width and height, and a known type. Only the perspective type also needs
        // a nonzero aspect and field of view.
        EXPECT_EQ(IsCameraUsable(camera), c.usable);
    }
}
