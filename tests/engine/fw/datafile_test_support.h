// Shared by the data-file tests: a begun framework with a temporary folder, and a sample file of
// a synthetic chunk table (FILE_INFO, a named chunk, a counted struct array, a strided block, a
// block under the unnamed id 61, END) with its golden bytes and golden text written out by hand,
// and handlers that log what they read.
#pragma once

#include "fw_fixture.h"

#include "support/ByteBuilder.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cstddef>
#include <string>

// Size of the name buffers the handlers give to name_read.
#define DF_NAME_BUFFER_SIZE 256

// Each test gets a begun framework from FwBegunTest and its own temporary folder, m_dir, under
// which PathOf names files.
class DatafileTest : public FwBegunTest
{
protected:
    std::string PathOf(const std::string& name) const { return (m_dir / name).string(); }

    TempDir m_dir;
};

// In binary each vertex takes 14 bytes, three 32-bit floats and one 16-bit angle, whatever padding
// sizeof(Vertex) has in memory.
struct Vertex
{
    float p[3];
    uint16_t a;
};

// Each member maps an offset in Vertex to a file type and name. The text form writes an angle of
// 0x4000 as 90 and 0x8000 as 180.
inline const ts_file_struct_member kVertexMembers[] = {
    {FSM_VECTOR3, offsetof(Vertex, p), "p", NULL},
    {FSM_ANGLE, offsetof(Vertex, a), "a", NULL},
};
// Two members, and sizeof(Vertex) as the step between array elements in memory.
inline const ts_file_struct kVertexStruct = {"vertex", 2, kVertexMembers, sizeof(Vertex)};

// Writes the sample in the given mode in the order GoldenBinary and GoldenText expect. ASSERT_NE
// only returns from this function, so a failed open ends the write but not the calling test.
inline void WriteSample(const std::string& path, int mode)
{
    TsWriteModeSet(mode);
    ts_datafile* df = DfOpen(path.c_str(), 1, TS_DF_SCALAR_FLOAT);
    ASSERT_NE(df, nullptr);
    const ts_file_primitives* p = df->prims;
    DfFileInfoChunkWrite(df, FILE_TYPE_MODEL);

    // The name's size is the chunk length: 6 in binary for "wheel" and its terminator.
    p->chunk_write(df, 54, p->name_size(df, "wheel"));
    p->name_write(df, "wheel");

    Vertex v[2] = {{{1, -2.5f, 0.25f}, 0x4000}, {{0, 3, -1}, 0x8000}};
    // In binary this is 4 for the count plus 2 * 14, which is 32, as in GoldenBinary.
    p->chunk_write(df, 23, p->count_size(df) + 2 * p->struct_size(df, &kVertexStruct, &v[0]));
    p->count_write(df, 2);
    EXPECT_EQ(DfStructWriteArray(df, &kVertexStruct, v, 2), 2);

    // Two runs of two 16-bit elements, 6 bytes apart: the third element is not written.
    const uint16_t pixels[5] = {0x0102, 0x0304, 0xFFFF, 0x0506, 0x0708};
    // In binary the block is 16 bytes: a count of 4 and an element size of 2, then 8 data bytes,
    // with no 0xFFFF.
    p->chunk_write(df, 33, p->block_size(df, pixels, 2, 6, 2, 2));
    p->block_write(df, pixels, 2, 6, 2, 2);

    uint8_t raw[33];
    for (int i = 0; i < 33; i++)
        raw[i] = (uint8_t)i;
    // 33 bytes are one more than a 32-byte text data line, so the text block needs two data lines,
    // and the binary length is 8 + 33 = 41.
    p->chunk_write(df, 61, p->block_size(df, raw, 33, 33, 1, 1));
    p->block_write(df, raw, 33, 33, 1, 1);

    DfEndChunkWrite(df);
    DfClose(df);
}

// Each chunk is a big-endian 32-bit id, a 32-bit length and then the payload, and END is id 0 with
// length 0.
inline std::string GoldenBinary()
{
    ByteBuilder b;
    b.U32be(18).U32be(8).U32be(0xFACE).U32be(2);
    b.U32be(54).U32be(6).CString("wheel");
    b.U32be(23).U32be(32).U32be(2);
    b.F32be(1).F32be(-2.5f).F32be(0.25f).U16be(0x4000);
    b.F32be(0).F32be(3).F32be(-1).U16be(0x8000);
    // 16 = 4 (count) + 4 (element size) + 4 elements of 2 bytes.
    b.U32be(33).U32be(16).U32be(4).U32be(2).U16be(0x0102).U16be(0x0304).U16be(0x0506).U16be(0x0708);
    b.U32be(61).U32be(41).U32be(33).U32be(1);
    for (int i = 0; i < 33; i++)
        b.U8((uint8_t)i);
    b.U32be(0).U32be(0);
    return b.Bytes();
}

// A run of n spaces, used for the column padding in GoldenText.
inline std::string Sp(int n)
{
    return std::string((size_t)n, ' ');
}

// A chunk line is "*" and the name, padded to 18 columns, then the number of lines that follow it;
// id 61, which has no name, is written as eight hex digits. Member values are padded to 40 columns
// before " # member", data lines give an eight-digit hex offset and at most 32 bytes, and every
// line ends with CRLF.
inline std::string GoldenText()
{
    const std::string lines[] = {
        "*FILE_INFO" + Sp(8) + "3",
        "  struct    file_info",
        "    enum_32   FILE_TYPE_MODEL" + Sp(25) + " # type",
        "    uint_32   2" + Sp(39) + " # version",
        "*MODEL" + Sp(12) + "1",
        "  name \"wheel\"",
        "*VERTICES" + Sp(9) + "7",
        " count 2",
        "  struct    vertex",
        "    vector3   1,-2.5,0.25" + Sp(29) + " # p",
        "    angle     90" + Sp(38) + " # a",
        "  struct    vertex",
        "    vector3   0,3,-1" + Sp(34) + " # p",
        "    angle     180" + Sp(37) + " # a",
        "*PIXELS" + Sp(11) + "3",
        "  block 4",
        "  size 2",
        "    00000000: 0102030405060708",
        "*0x0000003d 4",
        "  block 33",
        "  size 1",
        "    00000000: 000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
        "    00000020: 20",
        "*END" + Sp(14) + "0",
    };
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// Two lower-case hex digits per byte, high nibble first.
inline std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

// [SECTION] Handlers that log what they read

inline std::string g_log;

// TS_PRINTF_FORMAT lets the compiler check the arguments against the format.
inline std::string Format(const char* format, ...) TS_PRINTF_FORMAT(1, 2);
inline std::string Format(const char* format, ...)
{
    // The whole formatted text must fit this 512-byte buffer.
    char text[512];
    va_list args;
    va_start(args, format);
    TsVSprintfN(text, sizeof text, format, args);
    va_end(args);
    return text;
}

inline int OnFileInfo(ts_datafile* df, uint32_t, uint32_t, uint32_t)
{
    ts_file_info info = {};
    // The chunk's two 32-bit values are read into info through DfFileInfoStruct.
    df->prims->struct_read(df, &DfFileInfoStruct, &info);
    // FILE_TYPE_MODEL is logged by name and any other type as its number.
    g_log += info.type == FILE_TYPE_MODEL ? std::string("info FILE_TYPE_MODEL")
                                          : Format("info %u", info.type);
    g_log += Format(" %u;", info.version);
    return 0;
}

inline int OnModel(ts_datafile* df, uint32_t, uint32_t, uint32_t)
{
    char name[DF_NAME_BUFFER_SIZE];
    df->prims->name_read(df, name);
    g_log += Format("model %s;", name);
    return 0;
}

// count comes from the interpreter, as the entry for id 23 has 1 in its second field; it is capped
// at 4 so that the elements fit v.
inline int OnVertices(ts_datafile* df, uint32_t, uint32_t, uint32_t count)
{
    Vertex v[4] = {};
    // n is what DfStructReadArray returns, and only that many vertices are logged.
    int n = DfStructReadArray(df, &kVertexStruct, v, (int)std::min<uint32_t>(count, 4));
    g_log += Format("vertices %d:", n);
    for (int i = 0; i < n; i++)
        g_log += Format(" %g,%g,%g %u", v[i].p[0], v[i].p[1], v[i].p[2], v[i].a);
    g_log += ";";
    return 0;
}

inline int OnPixels(ts_datafile* df, uint32_t, uint32_t, uint32_t)
{
    int count = 0;
    // A NULL buffer makes block_read allocate the block and set count to the number of 2-byte
    // elements; the block is freed with TsResFree.
    uint16_t* pixels = (uint16_t*)df->prims->block_read(df, NULL, &count, 2, TS_MEMORY_APPLICATION);
    if (pixels == NULL)
        return 0;
    g_log += Format("pixels %d:", count);
    for (int i = 0; i < count; i++)
        g_log += Format(" %04x", pixels[i]);
    g_log += ";";
    TsResFree(pixels);
    return 0;
}

inline int OnRaw(ts_datafile* df, uint32_t, uint32_t, uint32_t)
{
    uint8_t raw[40];
    // count goes in as the size of the buffer and comes back as the number of elements read: 33
    // for the sample, whose bytes 0..32 sum to 528.
    int count = (int)sizeof raw;
    if (df->prims->block_read(df, raw, &count, 1, TS_MEMORY_APPLICATION) == NULL)
        return 0;
    int sum = 0;
    for (int i = 0; i < count; i++)
        sum += raw[i];
    g_log += Format("raw %d: sum %d;", count, sum);
    return 0;
}

inline int OnEnd(ts_datafile* df, uint32_t id, uint32_t length, uint32_t count)
{
    g_log += "end;";
    // After logging, DfEndChunkRead ends the run, as in the tables without a logging END handler.
    return DfEndChunkRead(df, id, length, count);
}

// Each entry is a chunk id, a flag and a handler, and id 0 is END.
inline const ts_chunks_table_entry kSampleEntries[] = {
    {18, 0, OnFileInfo}, {54, 0, OnModel}, {23, 1, OnVertices},
    {33, 0, OnPixels},   {61, 0, OnRaw},   {0, 0, OnEnd},
};
inline const ts_chunks_table kSampleTable = {6, kSampleEntries};

// Angles are logged as their raw values, 16384 and 32768, not as degrees.
inline const std::string kSampleLog =
    "info FILE_TYPE_MODEL 2;model wheel;vertices 2: 1,-2.5,0.25 16384 0,3,-1 32768;"
    "pixels 4: 0102 0304 0506 0708;raw 33: sum 528;end;";

// Runs the interpreter over the whole file; the log, with "failed;" when the file failed.
inline std::string ReadAllObjects(const std::string& path, uint32_t scalar = TS_DF_SCALAR_FLOAT)
{
    g_log.clear();
    ts_datafile* df = DfOpen(path.c_str(), 0, scalar);
    if (df == NULL)
        return "no file";
    // At most 100 runs, each up to an END, until a run returns 0.
    for (int run = 0; run < 100 && DfChunksInterpret(df, &kSampleTable) != 0; run++) {
    }
    if (DfFailed(df))
        g_log += "failed;";
    DfClose(df);
    return g_log;
}
