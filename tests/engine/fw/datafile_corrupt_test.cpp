// Bad data files: every failure text of the forms and the struct readers once, and a sweep over
// the sample file cut at every byte and with its numbers replaced, with no crash, no leak, no
// assertion and no allocation larger than the file could justify.
#include "datafile_test_support.h"

#include <cctype>

namespace {

size_t g_max_allocation;

void* MeasuringAllocate(size_t size, uint8_t res_class)
{
    g_max_allocation = std::max(g_max_allocation, size);
    return fw_std_allocator.allocate(size, res_class);
}
void MeasuringFree(void* block)
{
    fw_std_allocator.free(block);
}
size_t MeasuringInquire(uint8_t res_class)
{
    return fw_std_allocator.inquire(res_class);
}
uint32_t MeasuringAlign(uint8_t res_class)
{
    return fw_std_allocator.align(res_class);
}
const ts_allocator kMeasuringAllocator = {"measuring", MeasuringAllocate, MeasuringFree,
                                          MeasuringInquire, MeasuringAlign};

// Allocations up to this size are what reading the sample may take (the trusted block size).
constexpr size_t kAllocationBound = 2u << 20;

class DfCorruptTest : public DatafileTest
{
protected:
    void SetUp() override
    {
        DatafileTest::SetUp();
        TsAllocatorSet(&kMeasuringAllocator);
        g_max_allocation = 0;
    }

    // Reads bytes as a data file; the log of what was read.
    std::string ReadBytes(const std::string& bytes, uint32_t scalar = TS_DF_SCALAR_FLOAT)
    {
        return ReadAllObjects(m_dir.Write("bad.dat", bytes).string(), scalar);
    }
    // The warning that ReadBytes's file was cut short.
    std::string CutShort() const
    {
        return "Warning: Unexpected end of file in '" + PathOf("bad.dat") + "'";
    }
};

const std::string kTextInfo = "*FILE_INFO        3\r\n"
                              "  struct    file_info\r\n"
                              "    enum_32   FILE_TYPE_MODEL # type\r\n"
                              "    uint_32   2 # version\r\n";

std::string BinaryInfo()
{
    return ByteBuilder().U32be(18).U32be(8).U32be(0xFACE).U32be(2).Bytes();
}

} // namespace

// A failure met at the end of the file is a file cut short: its text is followed by the warning
// that names the file.
TEST_F(DfCorruptTest, EachTextFailureIsReportedOnceAndFailsTheLoad)
{
    struct Case
    {
        std::string text;
        const char* warning;
        bool cut = false;
    };
    const std::string vertex = "*VERTICES 2\r\n count 1\r\n";
    const Case kCases[] = {
        {kTextInfo + "junk 0\r\n", "Chunk ID not found"},
        {kTextInfo + "*NOSUCH 0\r\n", "Chunk ID not known: NOSUCH"},
        {kTextInfo + "*VERTICES 1\r\n notcount 2\r\n", "no element count for chunk"},
        {kTextInfo + "*VERTICES 1\r\n count two\r\n", "no element count for chunk"},
        {kTextInfo + "*MODEL\r\n  name \"x\"\r\n", "Chunk length not found"},
        // A line cut in its middle by the end of the file.
        {kTextInfo + "*MOD", "Chunk ID not known: MOD", true},
        {kTextInfo + "*0x0000", "Chunk length not found", true},
        {kTextInfo + "*MODEL 1\r\n  title \"x\"\r\n", "no name"},
        {kTextInfo + "*MODEL 1\r\n  name x\r\n", "no name string"},
        {kTextInfo + "*MODEL 1\r\n  name \"whe\r\n", "no name string"},
        {kTextInfo + "*MODEL 1\r\n  name \"whe", "no name string", true},
        {kTextInfo + "*PIXELS 3\r\n  blob 1\r\n", "no block"},
        {kTextInfo + "*PIXELS 3\r\n  block 1\r\n  length 2\r\n", "no size"},
        {kTextInfo + "*PIXELS 3\r\n  block 1\r\n  size 4\r\n", "block size mismatch"},
        {kTextInfo + "*0x3d 3\r\n  block 41\r\n  size 1\r\n",
         "DfBlockReadText: block too long: 41"},
        {kTextInfo + "*PIXELS 3\r\n  block 1\r\n  size 2\r\n    00000000: 010203\r\n",
         "DfBlockReadText: block too long: 1"},
        {kTextInfo + "*PIXELS 3\r\n  block 2\r\n  size 2\r\n    00000004: 0102\r\n",
         "block address mismatch"},
        {kTextInfo + "*PIXELS 3\r\n  block 2\r\n  size 2\r\n    00000000: 0102\r\n",
         "block address mismatch", true},
        {kTextInfo + "*VERTICES 1\r\n", "no element count for chunk", true},
        {kTextInfo + "*MODEL 1\r\n", "no name", true},
        {kTextInfo + "*PIXELS 3\r\n", "no block", true},
        {kTextInfo + "*PIXELS 3\r\n  block 1\r\n", "no size", true},
        {kTextInfo + vertex + "  strukt vertex\r\n", "Unknown text identifer \"strukt\""},
        {kTextInfo + vertex + "  struct vortex\r\n", "Incorrect structure name \"vortex\""},
        {kTextInfo + vertex + "  struct vertex\r\n    vector3 1,2,3 # p\r\n",
         "Unexpected EOF in strructure", true},
        {kTextInfo + vertex, "Unexpected EOF in strructure", true},
        {kTextInfo + vertex + "  struct vertex\r\n    vector2 1,2 # p\r\n",
         "Unknown member identifer \"vector2\""},
        {kTextInfo + vertex + "  struct vertex\r\n    vector3 1,2 # p\r\n    angle 0 # a\r\n",
         "Incorrect vector"},
        {"*FILE_INFO 3\r\n  struct file_info\r\n    enum_32 FILE_TYPE_NOPE # type\r\n"
         "    uint_32 2 # version\r\n",
         "Unknown enum string: FILE_TYPE_NOPE"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.warning);
        DiagRecord::Clear();
        std::string log = ReadBytes(c.text);
        EXPECT_EQ(log.substr(log.size() - 7), "failed;") << log;
        ASSERT_EQ(Warnings().size(), c.cut ? 2u : 1u);
        EXPECT_EQ(Warnings()[0], std::string("Warning: ") + c.warning);
        if (c.cut) {
            EXPECT_EQ(Warnings()[1], CutShort());
        }
        EXPECT_TRUE(Failures().empty());
    }
}

TEST_F(DfCorruptTest, EachBinaryFailureIsReportedOnceAndFailsTheLoad)
{
    struct Case
    {
        std::string bytes;
        const char* warning; // NULL: only the file cut short
        bool cut = false;
    };
    const std::string info = BinaryInfo();
    const Case kCases[] = {
        {info + ByteBuilder().U32be(23).U32be(32).Bytes(), "no element count for chunk", true},
        {info + ByteBuilder().U32be(23).U32be(32).U32be(2).Fill(20, 0).Bytes(),
         "Unexpected EOF in strructure", true},
        {info + ByteBuilder().U32be(33).U32be(16).U32be(4).Bytes(), "no block", true},
        {info + ByteBuilder().U32be(33).U32be(16).U32be(4).U32be(4).Fill(16, 0).Bytes(),
         "block size mismatch"},
        {info + ByteBuilder().U32be(61).U32be(49).U32be(41).U32be(1).Fill(41, 0).Bytes(),
         "DfBlockReadBinary: block too long: 41"},
        {info + ByteBuilder().U32be(61).U32be(49).U32be(20).U32be(1).Fill(10, 0).Bytes(),
         "DfBlockReadBinary: block too long: 20", true},
        {info + ByteBuilder().U32be(33).U32be(16).U32be(0x40000000).U32be(2).Fill(8, 0).Bytes(),
         "DfBlockReadBinary: block too long: 1073741824"},
        {info + ByteBuilder().U32be(33).U32be(16).U32be(0x01000000).U32be(2).Fill(8, 0).Bytes(),
         "DfBlockReadBinary: block too long: 16777216", true},
        // A chunk header, a name or a skipped chunk cut by the end of the file.
        {info + ByteBuilder().U32be(54).U16be(3).Bytes(), NULL, true},
        {info + ByteBuilder().U32be(54).U32be(6).Text("whe").Bytes(), NULL, true},
        {info + ByteBuilder().U32be(99).U32be(10).Fill(9, 0).Bytes(), NULL, true},
        {info + ByteBuilder().U32be(99).U32be(0xFFFFFFF0u).Fill(9, 0).Bytes(), NULL, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.warning != NULL ? c.warning : "cut short");
        DiagRecord::Clear();
        std::string log = ReadBytes(c.bytes);
        EXPECT_EQ(log.substr(log.size() - 7), "failed;") << log;
        std::vector<std::string> expected;
        if (c.warning != NULL)
            expected.push_back(std::string("Warning: ") + c.warning);
        if (c.cut)
            expected.push_back(CutShort());
        EXPECT_EQ(Warnings(), expected);
        EXPECT_TRUE(Failures().empty());
    }
    // A skipped chunk that ends exactly at the end of the file is whole.
    EXPECT_EQ(ReadBytes(info + ByteBuilder().U32be(99).U32be(9).Fill(9, 0).Bytes()),
              "info FILE_TYPE_MODEL 2;");
    EXPECT_LE(g_max_allocation, kAllocationBound);
}

TEST_F(DfCorruptTest, GenericMembersNeedAKnownScalarType)
{
    std::string path = PathOf("sample");
    WriteSample(path, TS_FS_MODE_BINARY);
    EXPECT_EQ(ReadAllObjects(path, 99), "info FILE_TYPE_MODEL 2;model wheel;vertices 0:;failed;");
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_EQ(Warnings()[0], "Warning: Incorrect scalar type");
}

TEST_F(DfCorruptTest, StructFailuresOfColoursEnumsAndNestedStructures)
{
    struct Inner
    {
        uint32_t c;
    };
    struct Outer
    {
        uint8_t e;
        Inner inner;
    };
    static const ts_file_enum_member names[] = {{1, "ONE"}};
    static const ts_file_enum e = {1, names};
    static const ts_file_struct_member inner_members[] = {{FSM_COLOUR, 0, "c", NULL}};
    static const ts_file_struct inner = {"inner", 1, inner_members, sizeof(Inner)};
    static const ts_file_struct_member outer_members[] = {
        {FSM_ENUM_8, offsetof(Outer, e), "e", &e},
        {FSM_STRUCT, offsetof(Outer, inner), "inner", &inner},
    };
    static const ts_file_struct outer = {"outer", 2, outer_members, sizeof(Outer)};

    // Writing a value the enum does not name.
    TsWriteModeSet(TS_FS_MODE_TEXT);
    ts_datafile* df = DfOpen(PathOf("w").c_str(), 1, TS_DF_SCALAR_FLOAT);
    ASSERT_NE(df, nullptr);
    Outer o = {7, {0}};
    df->prims->struct_write(df, &outer, &o);
    EXPECT_EQ(DfFailed(df), 1);
    DfClose(df);
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_EQ(Warnings()[0], "Warning: Unknown enum 7");

    struct Case
    {
        const char* lines;
        const char* warning;
    };
    static const Case kCases[] = {
        {"    enum_8 ONE # e\r\n    struct innr # inner\r\n", "Incorrect structure name \"innr\""},
        {"    enum_8 ONE # e\r\n    struct inner # inner\r\n      colour 1,2 # c\r\n",
         "Incorrect colour"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.warning);
        DiagRecord::Clear();
        std::string text = kTextInfo + "  struct outer\r\n" + c.lines;
        std::string path = m_dir.Write("o.txt", text).string();
        df = DfOpen(path.c_str(), 0, TS_DF_SCALAR_FLOAT);
        ASSERT_NE(df, nullptr);
        uint32_t length;
        ts_file_info info;
        df->prims->chunk_read(df, &length);
        df->prims->struct_read(df, &DfFileInfoStruct, &info);
        df->prims->struct_read(df, &outer, &o);
        EXPECT_EQ(DfFailed(df), 1);
        DfClose(df);
        ASSERT_EQ(Warnings().size(), 1u);
        EXPECT_EQ(Warnings()[0], std::string("Warning: ") + c.warning);
    }
}

// [SECTION] Sweeps

// Where the chunks of a file begin: binary by walking the headers, text at lines beginning "*".
std::vector<size_t> ChunkStarts(const std::string& file, int mode)
{
    std::vector<size_t> starts;
    if (mode == TS_FS_MODE_BINARY) {
        for (size_t at = 0; at + 8 <= file.size();) {
            starts.push_back(at);
            const unsigned char* p = (const unsigned char*)file.data() + at + 4;
            at += 8 + (size_t(p[0]) << 24 | size_t(p[1]) << 16 | size_t(p[2]) << 8 | p[3]);
        }
    } else {
        for (size_t at = 0; at < file.size(); at = file.find('\n', at) + 1) {
            if (file[at] == '*')
                starts.push_back(at);
            if (file.find('\n', at) == std::string::npos)
                break;
        }
    }
    starts.push_back(file.size());
    return starts;
}

// A cut file either fails as cut short or was cut where the file is whole as far as its chunks
// go: between two chunks, or (text) inside the last line of a chunk, which reads as a line.
TEST_F(DfCorruptTest, CutAtEveryByteNeverCrashesOrOverAllocates)
{
    for (int mode : {TS_FS_MODE_BINARY, TS_FS_MODE_TEXT}) {
        SCOPED_TRACE(mode);
        std::string golden = mode == TS_FS_MODE_BINARY ? GoldenBinary() : GoldenText();
        std::vector<size_t> starts = ChunkStarts(golden, mode);
        for (size_t cut = 0; cut < golden.size(); cut++) {
            SCOPED_TRACE(cut);
            DiagRecord::Clear();
            std::string log = ReadBytes(golden.substr(0, cut));
            // Cut before its END chunk, a file never reads whole.
            size_t end = mode == TS_FS_MODE_BINARY ? golden.size() - 8 : golden.rfind("*END");
            if (cut < end) {
                EXPECT_NE(log, kSampleLog);
            }
            if (log == "no file")
                continue; // shorter than the eight bytes that tell the form
            size_t next = *std::lower_bound(starts.begin(), starts.end(), cut);
            std::string lost = golden.substr(cut, next - cut);
            bool failed = log.find("failed;") != std::string::npos;
            if (failed) {
                ASSERT_FALSE(Warnings().empty());
                EXPECT_EQ(Warnings().back(), CutShort());
            }
            if (mode == TS_FS_MODE_BINARY) {
                EXPECT_EQ(failed, !lost.empty()) << log;
            } else if (!failed) {
                // Whole, or only the tail of a chunk's last line lost (what is left of the line
                // reads as a line).
                bool mid_line = cut > 0 && golden[cut - 1] != '\n';
                EXPECT_TRUE(lost.empty() || (mid_line && lost.find('\n') + 1 == lost.size()))
                    << log;
            }
        }
    }
    EXPECT_TRUE(Failures().empty());
    EXPECT_LE(g_max_allocation, kAllocationBound);
}

TEST_F(DfCorruptTest, ReplacedNumbersNeverCrashOrOverAllocate)
{
    static const uint32_t kWords[] = {0xFFFFFFFF, 0x7FFFFFFF, 0x00FFFFFF, 0x80000000, 0};
    std::string golden = GoldenBinary();
    for (size_t at = 0; at + 4 <= golden.size(); at += 4) {
        for (uint32_t word : kWords) {
            std::string bytes = golden;
            for (int k = 0; k < 4; k++)
                bytes[at + k] = (char)(word >> (24 - 8 * k));
            ReadBytes(bytes);
        }
    }
    static const char* kNumbers[] = {"4294967295", "2147483647", "-1", "0", "99999999999"};
    std::string text = GoldenText();
    for (size_t at = 0; at < text.size(); at++) {
        if (!std::isdigit((unsigned char)text[at]) ||
            (at > 0 && std::isalnum((unsigned char)text[at - 1])))
            continue;
        size_t end = at;
        while (end < text.size() && std::isalnum((unsigned char)text[end]))
            end++;
        for (const char* number : kNumbers)
            ReadBytes(text.substr(0, at) + number + text.substr(end));
    }
    EXPECT_TRUE(Failures().empty());
    EXPECT_LE(g_max_allocation, kAllocationBound);
}

TEST_F(DfCorruptTest, LargeBlocksReadWholeThroughTheGrowingPath)
{
    constexpr int kCount = 400000; // 1.6 MB of 32-bit elements: more than is trusted at once
    std::vector<uint32_t> values(kCount);
    for (int i = 0; i < kCount; i++)
        values[i] = (uint32_t)i * 2654435761u;
    for (int mode : {TS_FS_MODE_BINARY, TS_FS_MODE_TEXT}) {
        SCOPED_TRACE(mode);
        TsWriteModeSet(mode);
        std::string path = PathOf("large" + std::to_string(mode));
        ts_datafile* df = DfOpen(path.c_str(), 1, TS_DF_SCALAR_FLOAT);
        ASSERT_NE(df, nullptr);
        DfFileInfoChunkWrite(df, FILE_TYPE_NONE);
        df->prims->chunk_write(df, 33,
                               df->prims->block_size(df, values.data(), kCount, kCount, 1, 4));
        df->prims->block_write(df, values.data(), kCount, kCount, 1, 4);
        DfClose(df);

        df = DfOpen(path.c_str(), 0, TS_DF_SCALAR_FLOAT);
        ASSERT_NE(df, nullptr);
        uint32_t length;
        ts_file_info info;
        df->prims->chunk_read(df, &length);
        df->prims->struct_read(df, &DfFileInfoStruct, &info);
        ASSERT_EQ(df->prims->chunk_read(df, &length), 33);
        int count = 0;
        uint32_t* read =
            (uint32_t*)df->prims->block_read(df, NULL, &count, 4, TS_MEMORY_APPLICATION);
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(count, kCount);
        EXPECT_EQ(std::memcmp(read, values.data(), values.size() * 4), 0);
        TsResFree(read);
        DfClose(df);
    }
    EXPECT_TRUE(Warnings().empty());
}
