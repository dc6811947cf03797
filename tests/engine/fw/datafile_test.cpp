// Data files: form detection, a synthetic chunk table written in both forms against golden bytes
// and golden text made by hand, reading it back, skipping unknown chunks, running again after END,
// the data-file stack, and every failure text of the container and the forms.
#include "datafile_test_support.h"

#include <algorithm>
#include <clocale>
#include <cstring>
#include <string>
#include <vector>

// [SECTION] Form detection

TEST_F(DatafileTest, FormIsToldByTheFirstEightBytes)
{
    // Each case is a file's whole contents and the identifier of the primitives that open it.
    struct Case
    {
        const char* name;
        std::string bytes;
        const char* prims; // NULL: does not open
    };
    // Only the first eight bytes decide the form: exactly "*FILE_IN" for text, or big-endian chunk
    // id 18 with length 8 for binary, which is how GoldenBinary begins. So length 9, seven bytes,
    // lower case or an empty file open in neither form.
    const Case kCases[] = {
        {"text magic", "*FILE_INFO        3\r\n", "Read Text"},
        {"text magic only", "*FILE_IN", "Read Text"},
        {"binary magic", std::string("\0\0\0\x12\0\0\0\x08\0\0\0\0", 12), "Read Binary"},
        {"binary chunk of another length", std::string("\0\0\0\x12\0\0\0\x09", 8), NULL},
        {"seven bytes", "*FILE_I", NULL},
        {"lower case", "*file_in", NULL},
        {"empty", "", NULL},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Every case rewrites the same f.dat, so no earlier case's bytes can be read by a later
        // one.
        std::string path = m_dir.Write("f.dat", c.bytes).string();
        ts_datafile* df = DfOpen(path.c_str(), 0, TS_DF_SCALAR_FLOAT);
        if (c.prims == NULL) {
            // A file of neither form opens to NULL quietly: the checks after the loop expect no
            // failure and no warning.
            EXPECT_EQ(df, nullptr);
            continue;
        }
        ASSERT_NE(df, nullptr);
        EXPECT_STREQ(df->prims->identifier, c.prims);
        // An open data file sits on the data-file stack as a DFST_DATAFILE entry until DfClose
        // takes it off.
        EXPECT_EQ(DfTopType(), DFST_DATAFILE);
        DfClose(df);
        EXPECT_EQ(DfTopType(), DFST_NONE);
    }
    // A missing file is also NULL without any diagnostic.
    EXPECT_EQ(DfOpen(PathOf("none.dat").c_str(), 0, TS_DF_SCALAR_FLOAT), nullptr);
    EXPECT_TRUE(Failures().empty());
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(DatafileTest, WriteModeChoosesTheFormAndIsBinaryAfterBegin)
{
    // TsWriteModeSet returns the mode it replaces, and the begun fixture starts in binary.
    EXPECT_EQ(TsWriteModeSet(TS_FS_MODE_TEXT), TS_FS_MODE_BINARY);
    ts_datafile* df = DfOpen(PathOf("t.dat").c_str(), 1, TS_DF_SCALAR_FLOAT);
    ASSERT_NE(df, nullptr);
    EXPECT_STREQ(df->prims->identifier, "Write Text");
    DfClose(df);
    EXPECT_EQ(TsWriteModeSet(TS_FS_MODE_BINARY), TS_FS_MODE_TEXT);
    df = DfOpen(PathOf("b.dat").c_str(), 1, TS_DF_SCALAR_FLOAT);
    ASSERT_NE(df, nullptr);
    EXPECT_STREQ(df->prims->identifier, "Write Binary");
    DfClose(df);

    // Mode 2 is neither form: it is reported as a failure, the current mode is returned and
    // fw.open_mode keeps its value.
    EXPECT_EQ(TsWriteModeSet(2), TS_FS_MODE_BINARY);
    ASSERT_EQ(Failures().size(), 1u);
    EXPECT_NE(Failures()[0].find("Invalid mode passed to TsWriteModeSet."), std::string::npos);
    EXPECT_EQ(fw.open_mode, (uint32_t)TS_FS_MODE_BINARY);

    // Text is set first so that the reset below is visible.
    TsWriteModeSet(TS_FS_MODE_TEXT);
    TsFwEnd();
    ASSERT_EQ(TsFwBegin(), (uint32_t)TS_RESULT_OK);
    // TsFwBegin puts the write mode back to binary.
    EXPECT_EQ(fw.open_mode, (uint32_t)TS_FS_MODE_BINARY);
}

// [SECTION] The sample file in both forms

TEST_F(DatafileTest, BinarySampleMatchesGoldenBytesAndReadsBack)
{
    std::string path = PathOf("sample.dat");
    WriteSample(path, TS_FS_MODE_BINARY);
    // Both sides are compared as hex digits, so a mismatch shows readable bytes.
    EXPECT_EQ(Hex(TempDir::Read(path)), Hex(GoldenBinary()));
    // kSampleLog is what the handlers of kSampleTable log for the whole sample.
    EXPECT_EQ(ReadAllObjects(path), kSampleLog);
    EXPECT_TRUE(Warnings().empty());
    EXPECT_TRUE(Failures().empty());
}

TEST_F(DatafileTest, TextSampleMatchesGoldenTextAndReadsBack)
{
    std::string path = PathOf("sample.txt");
    WriteSample(path, TS_FS_MODE_TEXT);
    EXPECT_EQ(TempDir::Read(path), GoldenText());
    EXPECT_EQ(ReadAllObjects(path), kSampleLog);
    EXPECT_TRUE(Warnings().empty());
    EXPECT_TRUE(Failures().empty());
}

TEST_F(DatafileTest, TextWithLfLinesBlankLinesAndNoLastLineEndReads)
{
    std::string text = GoldenText();
    std::string lf;
    // Dropping every CR leaves LF-only line ends.
    for (char c : text)
        if (c != '\r')
            lf.push_back(c);
    // A blank line and a line of only a space and a tab go in just before the *MODEL line.
    lf.insert(lf.find("*MODEL"), "\n   \t\n");
    lf.pop_back(); // the END line has no line end
    std::string path = m_dir.Write("lf.txt", lf).string();
    EXPECT_EQ(ReadAllObjects(path), kSampleLog);
    EXPECT_TRUE(Warnings().empty());
}

// A table that knows only FILE_INFO and END, so the MODEL, VERTICES, PIXELS and id 61 chunks
// between them have no handler.
TEST_F(DatafileTest, UnknownChunksAreSkippedWhole)
{
    static const ts_chunks_table_entry kInfoAndEnd[] = {
        {18, 0, OnFileInfo},
        {0, 0, DfEndChunkRead},
    };
    // The first field is the entry count, 2.
    const ts_chunks_table table = {2, kInfoAndEnd};
    for (int mode : {TS_FS_MODE_BINARY, TS_FS_MODE_TEXT}) {
        SCOPED_TRACE(mode);
        std::string path = PathOf("sample" + std::to_string(mode));
        WriteSample(path, mode);
        ts_datafile* df = DfOpen(path.c_str(), 0, TS_DF_SCALAR_FLOAT);
        ASSERT_NE(df, nullptr);
        g_log.clear();
        // The run still reaches END and returns 1, so each unknown chunk was passed over at its
        // full length in both forms.
        EXPECT_EQ(DfChunksInterpret(df, &table), 1);
        EXPECT_EQ(g_log, "info FILE_TYPE_MODEL 2;");
        // Nothing follows END, so another run returns 0.
        EXPECT_EQ(DfChunksInterpret(df, &table), 0);
        DfClose(df);
    }
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(DatafileTest, EachRunReadsOneObjectUpToItsEnd)
{
    for (int mode : {TS_FS_MODE_BINARY, TS_FS_MODE_TEXT}) {
        SCOPED_TRACE(mode);
        TsWriteModeSet(mode);
        std::string path = PathOf("two" + std::to_string(mode));
        // This opens for writing in the mode just set.
        ts_datafile* df = DfOpen(path.c_str(), 1, TS_DF_SCALAR_FLOAT);
        ASSERT_NE(df, nullptr);
        DfFileInfoChunkWrite(df, FILE_TYPE_MODEL);
        for (const char* name : {"first", "second"}) {
            // The chunk length given to chunk_write is the name's name_size, and it is written
            // before the name.
            df->prims->chunk_write(df, 54, df->prims->name_size(df, name));
            df->prims->name_write(df, name);
            DfEndChunkWrite(df);
        }
        DfClose(df);

        df = DfOpen(path.c_str(), 0, TS_DF_SCALAR_FLOAT);
        ASSERT_NE(df, nullptr);
        g_log.clear();
        // Each run stops after one END: the first run reads the file info and the first object.
        EXPECT_EQ(DfChunksInterpret(df, &kSampleTable), 1);
        EXPECT_EQ(g_log, "info FILE_TYPE_MODEL 2;model first;end;");
        // The next run picks up after that END and reads only the second object.
        EXPECT_EQ(DfChunksInterpret(df, &kSampleTable), 1);
        EXPECT_EQ(g_log, "info FILE_TYPE_MODEL 2;model first;end;model second;end;");
        // Once the last END has been read the file is used up and the run returns 0.
        EXPECT_EQ(DfChunksInterpret(df, &kSampleTable), 0);
        DfClose(df);
    }
}

TEST_F(DatafileTest, NullNamesReadAsNullTextInTextAndEmptyInBinary)
{
    for (int mode : {TS_FS_MODE_BINARY, TS_FS_MODE_TEXT}) {
        SCOPED_TRACE(mode);
        TsWriteModeSet(mode);
        std::string path = PathOf("n" + std::to_string(mode));
        ts_datafile* df = DfOpen(path.c_str(), 1, TS_DF_SCALAR_FLOAT);
        ASSERT_NE(df, nullptr);
        DfFileInfoChunkWrite(df, FILE_TYPE_MODEL);
        // A NULL name takes one unit in both forms, the same as the terminator of "wheel", whose
        // length in GoldenBinary is 6.
        EXPECT_EQ(df->prims->name_size(df, NULL), 1u);
        df->prims->chunk_write(df, 54, df->prims->name_size(df, NULL));
        df->prims->name_write(df, NULL);
        // No END chunk is written, so ReadAllObjects runs until the file ends and only g_log is
        // checked.
        DfClose(df);
        g_log.clear();
        ReadAllObjects(path);
        EXPECT_EQ(g_log, mode == TS_FS_MODE_TEXT ? "info FILE_TYPE_MODEL 2;model NULL;"
                                                 : "info FILE_TYPE_MODEL 2;model ;");
    }
}

// In text form block_size counts lines: the "block" and "size" lines plus one data line per
// started 32 bytes. 33 bytes give 2 + 2 = 4, 32 give 3, and 0 give just the 2 header lines.
TEST_F(DatafileTest, TextBlockOf33BytesTakesTwoDataLines)
{
    TsWriteModeSet(TS_FS_MODE_TEXT);
    ts_datafile* df = DfOpen(PathOf("b.txt").c_str(), 1, TS_DF_SCALAR_FLOAT);
    ASSERT_NE(df, nullptr);
    uint8_t bytes[33] = {};
    EXPECT_EQ(df->prims->block_size(df, bytes, 33, 33, 1, 1), 4u);
    EXPECT_EQ(df->prims->block_size(df, bytes, 32, 32, 1, 1), 3u);
    EXPECT_EQ(df->prims->block_size(df, bytes, 0, 0, 1, 1), 2u);
    DfClose(df);
}

// [SECTION] The data-file stack

TEST_F(DatafileTest, StackPassesTypedEntriesAndCloseDropsWhatIsLeft)
{
    // A text file of only the magic opens, which is all that is needed to put a data file on the
    // stack.
    std::string path = m_dir.Write("f.dat", "*FILE_IN").string();
    ts_datafile* df = DfOpen(path.c_str(), 0, TS_DF_SCALAR_FLOAT);
    ASSERT_NE(df, nullptr);
    int a = 1, b = 2, count = 0;
    // DfPush takes a type, a pointer and a count, and DfTop and DfPop hand both back only for the
    // type asked for.
    DfPush(3, &a, 5);
    DfPush(4, &b, 1);
    EXPECT_EQ(DfTopType(), 4);
    EXPECT_EQ(DfTop(4, &count), &b);
    EXPECT_EQ(count, 1);
    // DfPop takes NULL when the count is not wanted.
    EXPECT_EQ(DfPop(4, NULL), &b);
    EXPECT_EQ(DfPop(3, &count), &a);
    EXPECT_EQ(count, 5);
    DfPush(7, &a, 1);
    DfClose(df); // drops the entry of type 7 with its data file
    EXPECT_EQ(DfTopType(), DFST_NONE);
    EXPECT_TRUE(Warnings().empty());
    EXPECT_TRUE(Failures().empty());
}

// Underflow runs with no data file open. Mismatch and overflow run with one open, and each misuse
// marks that file failed, after which DfChunksInterpret reads nothing.
TEST_F(DatafileTest, StackMisuseIsReportedAndFailsTheOpenDataFile)
{
    struct Case
    {
        const char* name;
        void (*misuse)();
        const char* warning;
    };
    static int value;
    static const Case kCases[] = {
        {"underflow", [] { DfPop(3, NULL); }, "Warning: DatafileStack Underflow"},
        {"mismatch",
         [] {
             DfPush(5, &value, 1);
             DfPop(3, NULL);
         },
         "Warning: DatafileStack type mismatch, wanted 3, got 5"},
        {"overflow",
         [] {
             // DF_STACK_SIZE pushes overflow with exactly one warning, because the open data file
             // already holds one slot.
             for (int i = 0; i < DF_STACK_SIZE; i++)
                 DfPush(5, &value, 1);
         },
         "Warning: DatafileStack Overflow"},
    };
    std::string path = m_dir.Write("f.dat", "*FILE_IN").string();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        DiagRecord::Clear();
        // Cases are told apart by their function pointer: only the first, underflow, runs without
        // an open data file.
        if (c.misuse != kCases[0].misuse) {
            ts_datafile* df = DfOpen(path.c_str(), 0, TS_DF_SCALAR_FLOAT);
            ASSERT_NE(df, nullptr);
            c.misuse();
            EXPECT_EQ(DfFailed(df), 1);
            EXPECT_EQ(DfChunksInterpret(df, &kSampleTable), 0);
            DfClose(df);
        } else {
            c.misuse();
        }
        ASSERT_EQ(Warnings().size(), 1u);
        EXPECT_EQ(Warnings()[0], c.warning);
        // After each case the stack is empty again, whatever the misuse left on it.
        EXPECT_EQ(DfTopType(), DFST_NONE);
    }
    DiagRecord::Clear();
    // Type 0, a NULL pointer and a count of 0 are each refused with a failure and push nothing, as
    // the empty stack after them shows.
    DfPush(0, &value, 1);
    DfPush(3, NULL, 1);
    DfPush(3, &value, 0);
    EXPECT_EQ(Failures().size(), 3u);
    EXPECT_EQ(DfTopType(), DFST_NONE);
}

TEST_F(DatafileTest, AFailedSaveLeavesTheOldFileAndSaysSo)
{
    // The old contents begin with the text magic, and they must come through both failed writes
    // byte for byte.
    const std::string old_contents = "*FILE_IN the file saved before";
    for (int mode : {TS_FS_MODE_TEXT, TS_FS_MODE_BINARY}) {
        SCOPED_TRACE(mode == TS_FS_MODE_TEXT ? "text" : "binary");
        std::string path = m_dir.Write("saved.dat", old_contents).string();
        TsWriteModeSet(mode);
        ts_datafile* df = DfOpen(path.c_str(), 1, TS_DF_SCALAR_FLOAT);
        ASSERT_NE(df, nullptr);
        DfFileInfoChunkWrite(df, FILE_TYPE_MODEL);
        // The content fails half way (here a misused stack): the half-written file is dropped.
        static int value;
        DfPush(5, &value, 1);
        // This pop asks for type 3 while type 5 is on top, which fails the open data file.
        DfPop(3, NULL);
        ASSERT_EQ(DfFailed(df), 1);
        // DfClose returns 0 for a write whose content failed, and 1 when the file was saved.
        EXPECT_EQ(DfClose(df), 0);
        EXPECT_EQ(TempDir::Read(path), old_contents);
        // The mismatch warning is cleared so that the next mode starts without diagnostics.
        DiagRecord::Clear();
    }
    // A good write says so.
    TsWriteModeSet(TS_FS_MODE_BINARY);
    ts_datafile* df = DfOpen(PathOf("good.dat").c_str(), 1, TS_DF_SCALAR_FLOAT);
    ASSERT_NE(df, nullptr);
    DfFileInfoChunkWrite(df, FILE_TYPE_MODEL);
    DfEndChunkWrite(df);
    EXPECT_EQ(DfClose(df), 1);
    // A file that cannot be put in place (a folder stands at its name) fails with a warning.
    std::filesystem::create_directory(m_dir / "folder.dat");
    df = DfOpen(PathOf("folder.dat").c_str(), 1, TS_DF_SCALAR_FLOAT);
    ASSERT_NE(df, nullptr);
    DfEndChunkWrite(df);
    EXPECT_EQ(DfClose(df), 0);
    EXPECT_TRUE(std::filesystem::is_directory(m_dir / "folder.dat"));
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_NE(Warnings()[0].find("Could not save"), std::string::npos);
}

// A file system that takes every byte and records how its files are closed.
namespace {
// Shared state of the fake file system: closes logs each close in call order, answer is what
// ClosingCloseDiscard returns, and the address of handle is the one handle every open hands out.
struct ClosingFs
{
    inline static std::vector<std::string> closes;
    inline static int answer = 1;
    inline static int handle;
};
// The name and flags are ignored, so no file is ever touched on disk.
void* ClosingOpenWrite(const char*, int)
{
    return &ClosingFs::handle;
}
void ClosingClose(void*)
{
    ClosingFs::closes.push_back("close");
}
// Logs "discard" when asked to drop the file and "keep" otherwise, then returns the answer set by
// the case.
int ClosingCloseDiscard(void*, int discard)
{
    ClosingFs::closes.push_back(discard ? "discard" : "keep");
    return ClosingFs::answer;
}
void ClosingPutChar(int, void*) {}
// Reports every element as written, so no write fails.
size_t ClosingWrite(const void*, size_t, size_t count, void*)
{
    return count;
}
void ClosingPutLine(const char*, void*) {}
// Both tables fill their slots by position. They differ only in the last slot: kDiscardingFs gives
// ClosingCloseDiscard, kPlainFs leaves it NULL and has only the plain close.
const ts_filesystem kDiscardingFs = {"discarding", NULL, NULL, ClosingOpenWrite, ClosingClose,
                                     NULL, NULL, ClosingPutChar, NULL, ClosingWrite, NULL,
                                     ClosingPutLine, NULL, ClosingCloseDiscard};
const ts_filesystem kPlainFs = {"plain", NULL, NULL, ClosingOpenWrite, ClosingClose, NULL, NULL,
                                ClosingPutChar, NULL, ClosingWrite, NULL, ClosingPutLine, NULL,
                                NULL};
} // namespace

// A file system over one file in memory, whose size it does not tell, read as a stream reads.
namespace {
// bytes is the whole file that every handle reads, and Handle::at is that handle's read position.
struct MemoryFs
{
    inline static std::string bytes;
    struct Handle
    {
        size_t at = 0;
    };
};
// When magics are asked for, the first n_magics bytes go to identify, and its answer becomes the
// mode. A shorter file or an answer of neither form refuses the open; without magics every open
// succeeds.
void* MemoryOpenRead(const char*, int n_magics, ts_fs_identify_cbfn identify, int* mode)
{
    if (n_magics > 0 && identify != NULL) {
        if (MemoryFs::bytes.size() < (size_t)n_magics)
            return NULL;
        *mode = identify((const uint8_t*)MemoryFs::bytes.data(), n_magics);
        if (*mode != TS_FS_MODE_BINARY && *mode != TS_FS_MODE_TEXT)
            return NULL;
    }
    return new MemoryFs::Handle;
}
void MemoryClose(void* raw)
{
    delete (MemoryFs::Handle*)raw;
}
int MemoryEof(void* raw)
{
    // The end is reached once at is at or past the size, and MemoryAdvance can move it past.
    return ((MemoryFs::Handle*)raw)->at >= MemoryFs::bytes.size();
}
size_t MemoryRead(void* buffer, size_t size, size_t count, void* raw)
{
    MemoryFs::Handle* h = (MemoryFs::Handle*)raw;
    // left is 0 when at is past the end, so the unsigned subtraction never wraps.
    const size_t left = h->at < MemoryFs::bytes.size() ? MemoryFs::bytes.size() - h->at : 0;
    // Only whole elements are read. For size 4, 10 bytes left and count 5, n is 2, 8 bytes are
    // copied and 2 stay unread. A size of 0 reads nothing.
    const size_t n = size == 0 ? 0 : std::min(count, left / size);
    std::memcpy(buffer, MemoryFs::bytes.data() + h->at, n * size);
    h->at += n * size;
    return n;
}
int MemoryGetChar(void* raw)
{
    uint8_t c;
    // -1 stands for the end of the file, as with getc.
    return MemoryRead(&c, 1, 1, raw) == 1 ? c : -1;
}
// The position moves with no bounds check, and going past the end shows up later through MemoryEof
// and short reads.
void MemoryAdvance(size_t count, void* raw)
{
    ((MemoryFs::Handle*)raw)->at += count;
}
// The sample's chunks and a long block of 32-bit numbers.
int OnLong(ts_datafile* df, uint32_t, uint32_t, uint32_t)
{
    int count = 0;
    // A NULL buffer makes block_read allocate the block and set count to the number of 4-byte
    // elements.
    uint32_t* v = (uint32_t*)df->prims->block_read(df, NULL, &count, 4, TS_MEMORY_APPLICATION);
    if (v == NULL)
        return 0;
    // The sum is 64-bit because 0 + 1 + ... + 99999 = 4999950000, which is more than 32 bits hold.
    uint64_t sum = 0;
    for (int i = 0; i < count; i++)
        sum += v[i];
    g_log += Format("long %d: sum %llu;", count, (unsigned long long)sum);
    TsResFree(v);
    return 0;
}
// The sample table with chunk 70 added before END.
const ts_chunks_table_entry kLongEntries[] = {
    {18, 0, OnFileInfo}, {54, 0, OnModel}, {23, 1, OnVertices}, {33, 0, OnPixels},
    {61, 0, OnRaw},      {70, 0, OnLong},  {0, 0, OnEnd},
};
const ts_chunks_table kLongTable = {7, kLongEntries};
// Only the read slots are filled, enough for DfOpen with mode 0.
const ts_filesystem kMemoryFs = {"memory",  NULL,          MemoryOpenRead, NULL,       MemoryClose,
                                 MemoryEof, MemoryGetChar, NULL,           MemoryRead, NULL,
                                 NULL,      NULL,          MemoryAdvance,  NULL};
} // namespace

// A binary file is read ahead in runs, of the file's size when the standard file system knows
// it, else of a fixed size: chunks skipped within a run and past it, arrays and blocks across runs
// and the file cut inside a long chunk read alike through either file system.
TEST_F(DatafileTest, BinaryFilesReadAlikeWhateverTheFileSystemTellsOfTheirSize)
{
    const std::string golden = GoldenBinary();
    ByteBuilder b;
    // The first 16 bytes of the golden file are the FILE_INFO chunk: id, length 8 and two 32-bit
    // values.
    b.Text(golden.substr(0, 16));                             // FILE_INFO
    b.U32be(99).U32be(200000).Fill(200000, 7);                // unknown: past a run
    b.U32be(98).U32be(100).Fill(100, 7);                      // unknown: within a run
    // The golden bytes without FILE_INFO and without the 8-byte END at the end.
    b.Text(golden.substr(16, golden.size() - 24));            // the objects
    // Chunk 70's length is 8 + 4 * 100000: the block's element count and element size, then the
    // elements.
    b.U32be(70).U32be(8 + 4 * 100000).U32be(100000).U32be(4); // a block across runs
    for (uint32_t i = 0; i < 100000; i++)
        b.U32be(i);
    b.Text(golden.substr(golden.size() - 8)); // END
    const std::string whole = b.Bytes();
    // The sample log loses its closing "end;" (4 characters), then gets the long block and END.
    const std::string expected =
        kSampleLog.substr(0, kSampleLog.size() - 4) + "long 100000: sum 4999950000;end;";
    const std::string path = m_dir.Write("long.dat", whole).string();
    // 150000 bytes stops inside chunk 99, whose 200000 data bytes run from byte 24 to byte 200024,
    // so the cut falls while that chunk is being skipped.
    const std::string cut = m_dir.Write("cut.dat", whole.substr(0, 150000)).string();

    auto read = [&](const std::string& file, bool memory) {
        MemoryFs::bytes = TempDir::Read(file);
        // TsFilesystemSet returns the file system it replaces, which is put back below so that
        // later reads use the standard one.
        const ts_filesystem* previous = memory ? TsFilesystemSet(&kMemoryFs) : NULL;
        g_log.clear();
        ts_datafile* df = DfOpen(file.c_str(), 0, TS_DF_SCALAR_FLOAT);
        EXPECT_NE(df, nullptr);
        if (df != NULL) {
            // Runs repeat until one returns 0, through END or a failure.
            while (DfChunksInterpret(df, &kLongTable) != 0) {
            }
            if (DfFailed(df))
                g_log += "failed;";
            DfClose(df);
        }
        if (memory)
            TsFilesystemSet(previous);
        return g_log;
    };
    for (bool memory : {false, true}) {
        SCOPED_TRACE(memory ? "memory" : "standard");
        DiagRecord::Clear();
        EXPECT_EQ(read(path, memory), expected);
        EXPECT_TRUE(Warnings().empty());
        // The cut file logs the file info, then fails with one "Unexpected end of file" warning in
        // both file systems.
        EXPECT_EQ(read(cut, memory), "info FILE_TYPE_MODEL 2;failed;");
        ASSERT_EQ(Warnings().size(), 1u);
        EXPECT_NE(Warnings()[0].find("Unexpected end of file"), std::string::npos);
    }
}

TEST_F(DatafileTest, CloseAsksTheFileSystemToDropAWriteWhoseContentFailed)
{
    struct Case
    {
        const char* name;
        const ts_filesystem* fsys;
        bool content_fails;
        int answer;      // what close_discard answers
        const char* how; // how the file was closed
        int result;      // DfClose
    };
    // With a close_discard slot, DfClose returns its answer for good content and 0 for failed
    // content, which is discarded. Without the slot the file gets a plain close and DfClose
    // returns 1 or 0 by the content alone.
    const Case kCases[] = {
        {"good write kept", &kDiscardingFs, false, 1, "keep", 1},
        {"good write that could not be put in place", &kDiscardingFs, false, 0, "keep", 0},
        {"failed content dropped", &kDiscardingFs, true, 0, "discard", 0},
        {"no discard slot: plain close", &kPlainFs, false, 1, "close", 1},
        {"no discard slot, failed content", &kPlainFs, true, 1, "close", 0},
    };
    TsWriteModeSet(TS_FS_MODE_BINARY);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ClosingFs::closes.clear();
        ClosingFs::answer = c.answer;
        const ts_filesystem* previous = TsFilesystemSet(c.fsys);
        // The fake file system ignores the name, so nothing is created on disk.
        ts_datafile* df = DfOpen("any.dat", 1, TS_DF_SCALAR_FLOAT);
        ASSERT_NE(df, nullptr);
        DfFileInfoChunkWrite(df, FILE_TYPE_MODEL);
        if (c.content_fails) {
            static int value;
            DfPush(5, &value, 1);
            DfPop(3, NULL);
        }
        EXPECT_EQ(DfClose(df), c.result);
        // The previous file system is put back before the checks, so a failed check does not leave
        // the fake one in place.
        TsFilesystemSet(previous);
        EXPECT_EQ(ClosingFs::closes, std::vector<std::string>{c.how});
        DiagRecord::Clear();
    }
}

TEST_F(DatafileTest, PrimitivesOfTheOtherDirectionAreInvalidCalls)
{
    std::string path = PathOf("w.dat");
    ts_datafile* df = DfOpen(path.c_str(), 1, TS_DF_SCALAR_FLOAT);
    ASSERT_NE(df, nullptr);
    uint32_t length;
    // A file opened for writing answers read primitives with a fatal failure: chunk_read returns
    // -1.
    EXPECT_EQ(df->prims->chunk_read(df, &length), -1);
    char name[DF_NAME_BUFFER_SIZE];
    // name_read is the second invalid call and the second failure counted below.
    df->prims->name_read(df, name);
    DfClose(df);
    df = DfOpen(path.c_str(), 0, TS_DF_SCALAR_FLOAT);
    ASSERT_EQ(df, nullptr); // an empty file is neither form
    // The read-mode DfOpen of the empty file adds no failure, so both failures come from the read
    // primitives.
    ASSERT_EQ(Failures().size(), 2u);
    for (const std::string& f : Failures()) {
        // Each failure text begins with "FATAL datafile:" and holds the call text on its next
        // line.
        EXPECT_EQ(f.rfind("FATAL datafile:", 0), 0u) << f;
        EXPECT_NE(f.find("\nInvald file primitive call"), std::string::npos) << f;
    }
}

TEST_F(DatafileTest, TextFormIgnoresADecimalCommaLocale)
{
    // The current locale is saved so it can be restored after the comma locale.
    std::string previous = std::setlocale(LC_ALL, nullptr);
    const char* comma = NULL;
    // The first German locale name that setlocale accepts is used; systems name it differently.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
        if (std::setlocale(LC_ALL, name) != NULL) {
            comma = name;
            break;
        }
    }
    if (comma == NULL)
        GTEST_SKIP() << "no de_DE locale installed (scripts/install-deps generates de_DE.UTF-8)";
    std::string path = PathOf("sample.txt");
    WriteSample(path, TS_FS_MODE_TEXT);
    std::string text = TempDir::Read(path);
    std::string log = ReadAllObjects(path);
    // The locale is restored before the checks, so a failed check does not leave the comma locale
    // set for later tests.
    std::setlocale(LC_ALL, previous.c_str());
    // With the comma locale set, the text and the log still match the golden ones, which use
    // decimal points such as -2.5.
    EXPECT_EQ(text, GoldenText());
    EXPECT_EQ(log, kSampleLog);
}
