// Struct descriptors: the member-type examples, every member type through both forms, nested
// structures, the generic types under both scalar types, exact angle round trips in text, and the
// struct failure texts.
#include "datafile_test_support.h"

#include <cmath>

namespace {

// One structure in a chunk of its own.
std::string WriteOne(const std::string& path, int mode, uint32_t scalar, const ts_file_struct* desc,
                     void* base, uint32_t* size = NULL)
{
    TsWriteModeSet(mode);
    ts_datafile* df = DfOpen(path.c_str(), 1, scalar);
    EXPECT_NE(df, nullptr);
    if (df == NULL)
        return "";
    DfFileInfoChunkWrite(df, FILE_TYPE_NONE);
    uint32_t length = df->prims->struct_size(df, desc, base);
    if (size != NULL)
        *size = length;
    df->prims->chunk_write(df, 50, length);
    df->prims->struct_write(df, desc, base);
    DfClose(df);
    return TempDir::Read(path);
}

// Reads the structure of the chunk written by WriteOne; false when the file failed.
bool ReadOne(const std::string& path, uint32_t scalar, const ts_file_struct* desc, void* base)
{
    ts_datafile* df = DfOpen(path.c_str(), 0, scalar);
    EXPECT_NE(df, nullptr);
    if (df == NULL)
        return false;
    uint32_t length;
    EXPECT_EQ(df->prims->chunk_read(df, &length), 18);
    ts_file_info info;
    df->prims->struct_read(df, &DfFileInfoStruct, &info);
    if (df->prims->chunk_read(df, &length) == 50)
        df->prims->struct_read(df, desc, base);
    bool ok = !DfFailed(df);
    DfClose(df);
    return ok;
}

// The body of the struct chunk: what follows the FILE_INFO chunk and the chunk header.
std::string BinaryBody(const std::string& file)
{
    return file.substr(16 + 8);
}

// The text line of the first member.
std::string FirstMemberLine(const std::string& file)
{
    size_t start = file.find("  struct", file.find("*BOUNDS"));
    start = file.find("\r\n", start) + 2;
    return file.substr(start, file.find("\r\n", start) - start);
}

template <typename T> struct One
{
    T value;
};

} // namespace

using DfStructTest = DatafileTest;

TEST_F(DfStructTest, Uint8IsLaidOutInColumns)
{
    static const ts_file_struct_member members[] = {{FSM_UINT_8, 0, "count", NULL}};
    static const ts_file_struct desc = {"one", 1, members, 1};
    One<uint8_t> s = {200};
    std::string file = WriteOne(PathOf("u8"), TS_FS_MODE_TEXT, TS_DF_SCALAR_FLOAT, &desc, &s);
    EXPECT_EQ(FirstMemberLine(file), "    uint_8    200" + Sp(37) + " # count");
    s.value = 0;
    ASSERT_TRUE(ReadOne(PathOf("u8"), TS_DF_SCALAR_FLOAT, &desc, &s));
    EXPECT_EQ(s.value, 200);
}

TEST_F(DfStructTest, FixedIsStoredAsASingle)
{
    static const ts_file_struct_member members[] = {{FSM_FIXED, 0, "x", NULL}};
    static const ts_file_struct desc = {"one", 1, members, 4};
    One<int32_t> s = {0x18000};
    std::string file = WriteOne(PathOf("f"), TS_FS_MODE_BINARY, TS_DF_SCALAR_FIXED, &desc, &s);
    EXPECT_EQ(Hex(BinaryBody(file)), "3fc00000");
    s.value = 0;
    ASSERT_TRUE(ReadOne(PathOf("f"), TS_DF_SCALAR_FIXED, &desc, &s));
    EXPECT_EQ(s.value, 0x18000);
}

TEST_F(DfStructTest, QuarterTurnIsNinetyDegreesInText)
{
    static const ts_file_struct_member members[] = {{FSM_ANGLE, 0, "yaw", NULL}};
    static const ts_file_struct desc = {"one", 1, members, 2};
    One<uint16_t> s = {0x4000};
    std::string file = WriteOne(PathOf("a"), TS_FS_MODE_TEXT, TS_DF_SCALAR_FLOAT, &desc, &s);
    EXPECT_EQ(FirstMemberLine(file), "    angle     90" + Sp(38) + " # yaw");
    s.value = 0;
    ASSERT_TRUE(ReadOne(PathOf("a"), TS_DF_SCALAR_FLOAT, &desc, &s));
    EXPECT_EQ(s.value, 0x4000);
}

TEST_F(DfStructTest, EveryAngleReadsBackExactlyFromText)
{
    static const ts_file_struct_member members[] = {{FSM_ANGLE, 0, "a", NULL}};
    static const ts_file_struct desc = {"angle", 1, members, 2};
    std::vector<uint16_t> angles(65536), back(65536, 0);
    for (size_t i = 0; i < angles.size(); i++)
        angles[i] = (uint16_t)i;
    TsWriteModeSet(TS_FS_MODE_TEXT);
    ts_datafile* df = DfOpen(PathOf("angles").c_str(), 1, TS_DF_SCALAR_FLOAT);
    ASSERT_NE(df, nullptr);
    DfFileInfoChunkWrite(df, FILE_TYPE_NONE);
    EXPECT_EQ(DfStructWriteArray(df, &desc, angles.data(), 65536), 65536);
    DfClose(df);

    df = DfOpen(PathOf("angles").c_str(), 0, TS_DF_SCALAR_FLOAT);
    ASSERT_NE(df, nullptr);
    uint32_t length;
    ts_file_info info;
    df->prims->chunk_read(df, &length);
    df->prims->struct_read(df, &DfFileInfoStruct, &info);
    EXPECT_EQ(DfStructReadArray(df, &desc, back.data(), 65536), 65536);
    DfClose(df);
    int wrong = 0;
    for (size_t i = 0; i < angles.size(); i++)
        wrong += back[i] != angles[i];
    EXPECT_EQ(wrong, 0);
}

TEST_F(DfStructTest, ColourWritesThreeBytesButCountsFour)
{
    static const ts_file_struct_member members[] = {{FSM_COLOUR, 0, "c", NULL}};
    static const ts_file_struct desc = {"one", 1, members, 4};
    One<uint32_t> s = {0xFF8040};
    uint32_t size = 0;
    std::string file =
        WriteOne(PathOf("c"), TS_FS_MODE_BINARY, TS_DF_SCALAR_FLOAT, &desc, &s, &size);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(Hex(file.substr(16)), "0000003200000004ff8040");
    s.value = 0xAB000000;
    ASSERT_TRUE(ReadOne(PathOf("c"), TS_DF_SCALAR_FLOAT, &desc, &s));
    EXPECT_EQ(s.value, 0xABFF8040u); // only the low three bytes are read

    file = WriteOne(PathOf("ct"), TS_FS_MODE_TEXT, TS_DF_SCALAR_FLOAT, &desc, &s);
    EXPECT_EQ(FirstMemberLine(file), "    colour    255,128,64" + Sp(30) + " # c");
    s.value = 0;
    ASSERT_TRUE(ReadOne(PathOf("ct"), TS_DF_SCALAR_FLOAT, &desc, &s));
    EXPECT_EQ(s.value, 0xFF8040u);
}

TEST_F(DfStructTest, ScalarsWrittenAsFloatReadAsFixed)
{
    struct FloatForm
    {
        float s;
        float v[3];
    };
    struct FixedForm
    {
        int32_t s;
        int32_t v[3];
    };
    static const ts_file_struct_member float_members[] = {
        {FSM_SCALAR, offsetof(FloatForm, s), "s", NULL},
        {FSM_VECTOR3, offsetof(FloatForm, v), "v", NULL},
    };
    static const ts_file_struct_member fixed_members[] = {
        {FSM_SCALAR, offsetof(FixedForm, s), "s", NULL},
        {FSM_VECTOR3, offsetof(FixedForm, v), "v", NULL},
    };
    static const ts_file_struct float_desc = {"sv", 2, float_members, sizeof(FloatForm)};
    static const ts_file_struct fixed_desc = {"sv", 2, fixed_members, sizeof(FixedForm)};
    for (int mode : {TS_FS_MODE_TEXT, TS_FS_MODE_BINARY}) {
        SCOPED_TRACE(mode);
        FloatForm in = {1.5f, {-2, 0.25f, 100}};
        std::string file = WriteOne(PathOf("sv"), mode, TS_DF_SCALAR_FLOAT, &float_desc, &in);
        if (mode == TS_FS_MODE_TEXT) {
            EXPECT_NE(file.find("    scalar    1.5"), std::string::npos); // declared names
        }
        FixedForm out = {};
        ASSERT_TRUE(ReadOne(PathOf("sv"), TS_DF_SCALAR_FIXED, &fixed_desc, &out));
        EXPECT_EQ(out.s, 0x18000);
        EXPECT_EQ(out.v[0], -0x20000);
        EXPECT_EQ(out.v[1], 0x4000);
        EXPECT_EQ(out.v[2], 100 << 16);
    }
}

TEST_F(DfStructTest, NullTextReadsAsNullFromTextAndEmptyFromBinary)
{
    static const ts_file_struct_member members[] = {{FSM_ASCIZ, 0, "t", NULL}};
    static const ts_file_struct desc = {"one", 1, members, sizeof(char*)};
    One<char*> s = {NULL};
    std::string file = WriteOne(PathOf("t"), TS_FS_MODE_TEXT, TS_DF_SCALAR_FLOAT, &desc, &s);
    EXPECT_EQ(FirstMemberLine(file), "    asciz     NULL" + Sp(36) + " # t");
    char dummy[] = "x";
    s.value = dummy;
    ASSERT_TRUE(ReadOne(PathOf("t"), TS_DF_SCALAR_FLOAT, &desc, &s));
    EXPECT_EQ(s.value, nullptr);

    file = WriteOne(PathOf("b"), TS_FS_MODE_BINARY, TS_DF_SCALAR_FLOAT, &desc, &s);
    EXPECT_EQ(Hex(BinaryBody(file)), "00");
    ASSERT_TRUE(ReadOne(PathOf("b"), TS_DF_SCALAR_FLOAT, &desc, &s));
    ASSERT_NE(s.value, nullptr);
    EXPECT_STREQ(s.value, "");
    EXPECT_EQ(TsResClass(s.value), TS_MEMORY_STRING);
    EXPECT_EQ(TsResIsChild(fw.res, s.value), 1);
}

// [SECTION] Every member type, nested structures

namespace {

struct Inner
{
    int16_t x;
    uint32_t colour;
};

struct AllTypes
{
    int8_t i8;
    uint8_t u8;
    int16_t i16;
    uint16_t u16;
    int32_t i32;
    uint32_t u32;
    int32_t fixed;
    uint16_t angle;
    float f;
    double d;
    float scalar, fraction, ufraction;
    uint8_t e8;
    uint16_t e16;
    int32_t e32;
    Inner inner;
    char* text;
    uint32_t colour;
    float v2[2], v3[3], v4[4];
    int16_t fixed_fraction;
    uint16_t fixed_ufraction;
    float float_fraction, float_ufraction;
    int32_t fv2[2], fv3[3], fv4[4];
    float flv2[2], flv3[3], flv4[4];
};

const ts_file_enum_member kColours[] = {{-1, "NONE"}, {3, "RED"}, {70000, "FAR"}};
const ts_file_enum kColourEnum = {3, kColours};

const ts_file_struct_member kInnerMembers[] = {
    {FSM_INT_16, offsetof(Inner, x), "x", NULL},
    {FSM_COLOUR, offsetof(Inner, colour), "colour", NULL},
};
const ts_file_struct kInnerStruct = {"inner", 2, kInnerMembers, sizeof(Inner)};

#define M(type, field)                                                                             \
    {                                                                                              \
        type, offsetof(AllTypes, field), #field, NULL                                              \
    }
const ts_file_struct_member kAllMembers[] = {
    M(FSM_INT_8, i8),
    M(FSM_UINT_8, u8),
    M(FSM_INT_16, i16),
    M(FSM_UINT_16, u16),
    M(FSM_INT_32, i32),
    M(FSM_UINT_32, u32),
    M(FSM_FIXED, fixed),
    M(FSM_ANGLE, angle),
    M(FSM_FLOAT, f),
    M(FSM_DOUBLE, d),
    M(FSM_SCALAR, scalar),
    M(FSM_FRACTION, fraction),
    M(FSM_UFRACTION, ufraction),
    {FSM_ENUM_8, offsetof(AllTypes, e8), "e8", &kColourEnum},
    {FSM_ENUM_16, offsetof(AllTypes, e16), "e16", &kColourEnum},
    {FSM_ENUM_32, offsetof(AllTypes, e32), "e32", &kColourEnum},
    {FSM_STRUCT, offsetof(AllTypes, inner), "inner", &kInnerStruct},
    M(FSM_ASCIZ, text),
    M(FSM_COLOUR, colour),
    M(FSM_VECTOR2, v2),
    M(FSM_VECTOR3, v3),
    M(FSM_VECTOR4, v4),
    M(FSM_FIXED_FRACTION, fixed_fraction),
    M(FSM_FIXED_UFRACTION, fixed_ufraction),
    M(FSM_FLOAT_FRACTION, float_fraction),
    M(FSM_FLOAT_UFRACTION, float_ufraction),
    M(FSM_FIXED_VECTOR2, fv2),
    M(FSM_FIXED_VECTOR3, fv3),
    M(FSM_FIXED_VECTOR4, fv4),
    M(FSM_FLOAT_VECTOR2, flv2),
    M(FSM_FLOAT_VECTOR3, flv3),
    M(FSM_FLOAT_VECTOR4, flv4),
};
#undef M
const ts_file_struct kAllStruct = {"all", 32, kAllMembers, sizeof(AllTypes)};

AllTypes Sample()
{
    static char text[] = "hi there";
    AllTypes a = {};
    a.i8 = -100;
    a.u8 = 250;
    a.i16 = -30000;
    a.u16 = 60000;
    a.i32 = -2000000000;
    a.u32 = 4000000000u;
    a.fixed = -0x28000; // -2.5
    a.angle = 0xC000;
    a.f = 0.375f;
    a.d = -1e-45;
    a.scalar = 12.5f;
    a.fraction = -0.5f;
    a.ufraction = 0.75f;
    a.e8 = 3;
    a.e16 = 3;
    a.e32 = 70000;
    a.inner = {-7, 0x010203};
    a.text = text;
    a.colour = 0x00FEDC;
    a.v2[0] = 1, a.v2[1] = 2;
    a.v3[0] = -1, a.v3[1] = 0, a.v3[2] = 1e6f;
    a.v4[0] = 0.5f, a.v4[1] = 1.5f, a.v4[2] = 2.5f, a.v4[3] = 3.5f;
    a.fixed_fraction = -16384; // -0.5
    a.fixed_ufraction = 49152; // 0.75
    a.float_fraction = 0.25f;
    a.float_ufraction = 0.125f;
    a.fv2[0] = 0x10000, a.fv2[1] = -0x8000;
    a.fv3[0] = 0x30000, a.fv3[1] = 0, a.fv3[2] = 0x4000;
    a.fv4[0] = 1 << 16, a.fv4[1] = 2 << 16, a.fv4[2] = 3 << 16, a.fv4[3] = -(4 << 16);
    a.flv2[0] = -0.5f, a.flv2[1] = 7;
    a.flv3[0] = 8, a.flv3[1] = 9, a.flv3[2] = 10;
    a.flv4[0] = 11, a.flv4[1] = 12, a.flv4[2] = 13, a.flv4[3] = 14;
    return a;
}

void ExpectSame(const AllTypes& a, const AllTypes& b)
{
    EXPECT_EQ(a.i8, b.i8);
    EXPECT_EQ(a.u8, b.u8);
    EXPECT_EQ(a.i16, b.i16);
    EXPECT_EQ(a.u16, b.u16);
    EXPECT_EQ(a.i32, b.i32);
    EXPECT_EQ(a.u32, b.u32);
    EXPECT_EQ(a.fixed, b.fixed);
    EXPECT_EQ(a.angle, b.angle);
    EXPECT_EQ(a.f, b.f);
    EXPECT_DOUBLE_EQ(a.d, b.d);
    EXPECT_EQ(a.scalar, b.scalar);
    EXPECT_EQ(a.fraction, b.fraction);
    EXPECT_EQ(a.ufraction, b.ufraction);
    EXPECT_EQ(a.e8, b.e8);
    EXPECT_EQ(a.e16, b.e16);
    EXPECT_EQ(a.e32, b.e32);
    EXPECT_EQ(a.inner.x, b.inner.x);
    EXPECT_EQ(a.inner.colour, b.inner.colour);
    ASSERT_NE(b.text, nullptr);
    EXPECT_STREQ(a.text, b.text);
    EXPECT_EQ(a.colour, b.colour);
    EXPECT_EQ(0, std::memcmp(a.v2, b.v2, sizeof a.v2));
    EXPECT_EQ(0, std::memcmp(a.v3, b.v3, sizeof a.v3));
    EXPECT_EQ(0, std::memcmp(a.v4, b.v4, sizeof a.v4));
    EXPECT_EQ(a.fixed_fraction, b.fixed_fraction);
    EXPECT_EQ(a.fixed_ufraction, b.fixed_ufraction);
    EXPECT_EQ(a.float_fraction, b.float_fraction);
    EXPECT_EQ(a.float_ufraction, b.float_ufraction);
    EXPECT_EQ(0, std::memcmp(a.fv2, b.fv2, sizeof a.fv2));
    EXPECT_EQ(0, std::memcmp(a.fv3, b.fv3, sizeof a.fv3));
    EXPECT_EQ(0, std::memcmp(a.fv4, b.fv4, sizeof a.fv4));
    EXPECT_EQ(0, std::memcmp(a.flv2, b.flv2, sizeof a.flv2));
    EXPECT_EQ(0, std::memcmp(a.flv3, b.flv3, sizeof a.flv3));
    EXPECT_EQ(0, std::memcmp(a.flv4, b.flv4, sizeof a.flv4));
}

} // namespace

TEST_F(DfStructTest, EveryMemberTypeRoundTripsInBothForms)
{
    AllTypes in = Sample();
    uint32_t size = 0;
    std::string file =
        WriteOne(PathOf("all.bin"), TS_FS_MODE_BINARY, TS_DF_SCALAR_FLOAT, &kAllStruct, &in, &size);
    EXPECT_EQ(size, 194u);
    EXPECT_EQ(BinaryBody(file).size(), 192u); // the two colours write 3 bytes each
    AllTypes out = {};
    ASSERT_TRUE(ReadOne(PathOf("all.bin"), TS_DF_SCALAR_FLOAT, &kAllStruct, &out));
    ExpectSame(in, out);

    file =
        WriteOne(PathOf("all.txt"), TS_FS_MODE_TEXT, TS_DF_SCALAR_FLOAT, &kAllStruct, &in, &size);
    EXPECT_EQ(size, 35u);
    EXPECT_NE(file.find("\r\n    struct    inner" + Sp(35) +
                        " # inner\r\n"
                        "      int_16    -7" +
                        Sp(38) +
                        " # x\r\n"
                        "      colour    1,2,3" +
                        Sp(35) +
                        " # colour\r\n"
                        "    asciz     \"hi there\"" +
                        Sp(30) + " # text\r\n"),
              std::string::npos)
        << file;
    EXPECT_NE(file.find("    enum_32   FAR "), std::string::npos);
    EXPECT_NE(file.find("    angle     270 "), std::string::npos);
    EXPECT_NE(file.find("    double    -1e-45 "), std::string::npos);
    // Type names of ten characters and more keep one blank before the value.
    EXPECT_NE(file.find("    fixed_fraction -0.5" + Sp(36) + " # fixed_fraction\r\n"),
              std::string::npos);
    out = {};
    ASSERT_TRUE(ReadOne(PathOf("all.txt"), TS_DF_SCALAR_FLOAT, &kAllStruct, &out))
        << ::testing::PrintToString(Warnings());
    ExpectSame(in, out);
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(DfStructTest, LongTypeNamesRunIntoTheirValueStillRead)
{
    struct Pair
    {
        int32_t v[2];
        uint16_t u;
    };
    static const ts_file_struct_member members[] = {
        {FSM_FIXED_VECTOR2, offsetof(Pair, v), "v", NULL},
        {FSM_FIXED_UFRACTION, offsetof(Pair, u), "u", NULL},
    };
    static const ts_file_struct desc = {"pair", 2, members, sizeof(Pair)};
    std::string path = m_dir
                           .Write("p.txt", "*FILE_INFO        3\r\n"
                                           "  struct    file_info\r\n"
                                           "    enum_32   FILE_TYPE_NONE # type\r\n"
                                           "    uint_32   2 # version\r\n"
                                           "*BOUNDS           3\r\n"
                                           "  struct    pair\r\n"
                                           "    fixed_vector21,-2 # v\r\n"
                                           "    fixed_ufraction0.5 # u\r\n")
                           .string();
    Pair p = {};
    ASSERT_TRUE(ReadOne(path, TS_DF_SCALAR_FLOAT, &desc, &p))
        << ::testing::PrintToString(Warnings());
    EXPECT_EQ(p.v[0], 0x10000);
    EXPECT_EQ(p.v[1], -0x20000);
    EXPECT_EQ(p.u, 0x8000);
}

namespace {

// A record of every fixed-size member type (generic ones too) and a nested structure, laid out
// with gaps so that members land at every alignment.
struct Part
{
    uint8_t tag;
    float v[2];
};

struct Record
{
    int8_t i8;
    uint8_t u8;
    int16_t i16;
    uint16_t u16;
    int32_t i32;
    uint32_t u32;
    int32_t fixed;
    uint16_t angle;
    float f;
    double d;
    float scalar;
    float fraction;
    float ufraction;
    uint8_t e8;
    uint16_t e16;
    uint32_t e32;
    Part inner;
    uint32_t colour;
    float vec2[2], vec3[3], vec4[4];
    uint16_t fixed_fraction, fixed_ufraction;
    float float_fraction, float_ufraction;
    int32_t fvec2[2], fvec3[3], fvec4[4];
    float flvec2[2], flvec3[3], flvec4[4];
};

const ts_file_struct_member kPartMembers[] = {
    {FSM_UINT_8, offsetof(Part, tag), "tag", NULL},
    {FSM_FLOAT_VECTOR2, offsetof(Part, v), "v", NULL},
};
const ts_file_struct kPart = {"part", 2, kPartMembers, sizeof(Part)};

#define M(type, field)                                                                             \
    {                                                                                              \
        type, offsetof(Record, field), #field, NULL                                                \
    }
const ts_file_struct_member kRecordMembers[] = {
    M(FSM_INT_8, i8),
    M(FSM_UINT_8, u8),
    M(FSM_INT_16, i16),
    M(FSM_UINT_16, u16),
    M(FSM_INT_32, i32),
    M(FSM_UINT_32, u32),
    M(FSM_FIXED, fixed),
    M(FSM_ANGLE, angle),
    M(FSM_FLOAT, f),
    M(FSM_DOUBLE, d),
    M(FSM_SCALAR, scalar),
    M(FSM_FRACTION, fraction),
    M(FSM_UFRACTION, ufraction),
    M(FSM_ENUM_8, e8),
    M(FSM_ENUM_16, e16),
    M(FSM_ENUM_32, e32),
    {FSM_STRUCT, offsetof(Record, inner), "inner", &kPart},
    M(FSM_COLOUR, colour),
    M(FSM_VECTOR2, vec2),
    M(FSM_VECTOR3, vec3),
    M(FSM_VECTOR4, vec4),
    M(FSM_FIXED_FRACTION, fixed_fraction),
    M(FSM_FIXED_UFRACTION, fixed_ufraction),
    M(FSM_FLOAT_FRACTION, float_fraction),
    M(FSM_FLOAT_UFRACTION, float_ufraction),
    M(FSM_FIXED_VECTOR2, fvec2),
    M(FSM_FIXED_VECTOR3, fvec3),
    M(FSM_FIXED_VECTOR4, fvec4),
    M(FSM_FLOAT_VECTOR2, flvec2),
    M(FSM_FLOAT_VECTOR3, flvec3),
    M(FSM_FLOAT_VECTOR4, flvec4),
};
#undef M
const ts_file_struct kRecord = {"record", sizeof kRecordMembers / sizeof kRecordMembers[0],
                                kRecordMembers, sizeof(Record)};

} // namespace

// Arrays of fixed-size records are decoded in bulk; every member must come out as the
// member-by-member decoding of one record gives it, under both scalar types.
TEST_F(DfStructTest, ArraysOfFixedRecordsReadAsSingleRecordsDo)
{
    const int n = 300;
    for (uint32_t scalar : {TS_DF_SCALAR_FLOAT, TS_DF_SCALAR_FIXED}) {
        SCOPED_TRACE(scalar);
        std::vector<Record> records(n);
        uint32_t seed = 99;
        for (Record& r : records) {
            uint8_t* b = (uint8_t*)&r;
            for (size_t k = 0; k < sizeof r; k++) {
                seed = seed * 1664525u + 1013904223u;
                b[k] = (uint8_t)(seed >> 24);
            }
            // Floats that convert to fixed point and back within range, NaN among them.
            seed = seed * 1664525u + 1013904223u;
            r.scalar = (float)(int32_t)seed / 1e6f;
            r.fraction = (float)(seed % 1000) / 999.0f - 0.5f;
            r.ufraction = (float)(seed % 777) / 800.0f;
            r.f = (seed & 15) == 0 ? NAN : r.scalar * 3;
            for (float& x : r.vec3)
                x = r.scalar / 7;
        }
        const std::string path = PathOf("records");
        TsWriteModeSet(TS_FS_MODE_BINARY);
        ts_datafile* df = DfOpen(path.c_str(), 1, scalar);
        ASSERT_NE(df, nullptr);
        DfFileInfoChunkWrite(df, FILE_TYPE_NONE);
        EXPECT_EQ(DfStructWriteArray(df, &kRecord, records.data(), n), n);
        DfClose(df);

        auto read = [&](bool bulk) {
            std::vector<Record> back(n);
            std::memset(back.data(), 0x5A, sizeof(Record) * n); // a colour keeps its top byte
            ts_datafile* in = DfOpen(path.c_str(), 0, scalar);
            EXPECT_NE(in, nullptr);
            if (in == NULL)
                return back;
            uint32_t length;
            ts_file_info info;
            in->prims->chunk_read(in, &length);
            in->prims->struct_read(in, &DfFileInfoStruct, &info);
            if (bulk)
                EXPECT_EQ(DfStructReadArray(in, &kRecord, back.data(), n), n);
            else
                for (Record& r : back)
                    in->prims->struct_read(in, &kRecord, &r);
            EXPECT_FALSE(DfFailed(in));
            DfClose(in);
            return back;
        };
        const std::vector<Record> bulk = read(true), single = read(false);
        for (int i = 0; i < n; i++)
            ASSERT_EQ(std::memcmp(&bulk[i], &single[i], sizeof(Record)), 0) << "record " << i;
        // And the array read back what was written where the form keeps it exactly.
        EXPECT_EQ(bulk[7].u32, records[7].u32);
        EXPECT_EQ(std::memcmp(bulk[7].flvec4, records[7].flvec4, sizeof bulk[7].flvec4), 0);
        EXPECT_EQ(bulk[7].d, records[7].d);
    }
}
