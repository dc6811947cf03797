// The file functions and the standard file system: opening with magic bytes and identification,
// the search path, Windows-made names, line reading, text-mode line ends, closing exactly once,
// and saving that keeps the old file until the new one is whole.
#include "fw_fixture.h"

#include "fw/fw_file_hints.h"

#include "platform/FileErrors.h"
#include "support/FifoWatchdog.h"
#include "support/TempDir.h"

#include <cerrno>

#include <unistd.h>

namespace {

class FileTest : public FwBegunTest
{
protected:
    void TearDown() override
    {
        fw_search_path_query = NULL;
        FwBegunTest::TearDown();
    }

    std::string PathOf(const std::string& name) const { return (m_dir / name).string(); }

    TempDir m_dir;
};

int IdentifyByFirstByte(const uint8_t* magics, int n)
{
    EXPECT_EQ(n, 4);
    return magics[0] == 'T' ? TS_FS_MODE_TEXT : magics[0] == 'B' ? TS_FS_MODE_BINARY : 5;
}

int IdentifyUnknown(const uint8_t*, int)
{
    return TS_FS_MODE_UNKNOWN;
}

std::string g_search_path;
uint32_t SearchPath(char* buffer, size_t size)
{
    TsSprintfN(buffer, size, "%s", g_search_path.c_str());
    return TS_RESULT_OK;
}

std::string ReadAll(ts_file* f)
{
    std::string text;
    for (int c; (c = TsFileGetChar(f)) >= 0;)
        text.push_back((char)c);
    return text;
}

} // namespace

TEST_F(FileTest, OpenReadIdentifiesByMagicAndStartsAtTheBeginning)
{
    m_dir.Write("t.dat", "Text file");
    m_dir.Write("b.dat", "Bin");
    m_dir.Write("x.dat", "Xylophone");

    int mode = TS_FS_MODE_BINARY;
    ts_file* f = TsFileOpenRead(PathOf("t.dat").c_str(), 4, IdentifyByFirstByte, &mode);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(mode, TS_FS_MODE_TEXT);
    EXPECT_EQ(f->mode, (uint32_t)TS_FS_MODE_TEXT);
    EXPECT_EQ(f->writing, 0u);
    EXPECT_EQ(TsResClass(f), TS_MEMORY_FILE);
    EXPECT_EQ(TsResIsChild(fw.res, f), 1);
    EXPECT_STREQ(f->name, PathOf("t.dat").c_str());
    EXPECT_EQ(ReadAll(f), "Text file");
    EXPECT_NE(TsFileEof(f), 0);
    TsFileClose(f);

    // Shorter than the magic bytes, not recognised, or not there: no file, nothing reported.
    EXPECT_EQ(TsFileOpenRead(PathOf("b.dat").c_str(), 4, IdentifyByFirstByte, &mode), nullptr);
    EXPECT_EQ(TsFileOpenRead(PathOf("x.dat").c_str(), 4, IdentifyUnknown, &mode), nullptr);
    EXPECT_EQ(mode, TS_FS_MODE_UNKNOWN);
    EXPECT_EQ(TsFileOpenRead(PathOf("none.dat").c_str(), 0, NULL, NULL), nullptr);
    EXPECT_TRUE(Failures().empty());

    // A mode no file system knows is a failure.
    EXPECT_EQ(TsFileOpenRead(PathOf("x.dat").c_str(), 4, IdentifyByFirstByte, &mode), nullptr);
    ASSERT_EQ(Failures().size(), 1u);
    EXPECT_EQ(Failures()[0], "Failure: TsStdFileOpenRead: invalid open_mode 5");
}

TEST_F(FileTest, OpenReadWithoutModePointerIsBinary)
{
    m_dir.Write("b.dat", "a\r\nb");
    ts_file* f = TsFileOpenRead(PathOf("b.dat").c_str(), 0, NULL, NULL);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->mode, (uint32_t)TS_FS_MODE_BINARY);
    EXPECT_EQ(ReadAll(f), "a\r\nb");
    TsFileClose(f);
}

TEST_F(FileTest, WindowsNamesResolve)
{
    m_dir.Write("Models/Road.DAT", "road");
    std::string name = m_dir.Path().string() + "\\models\\ROAD.dat";
    ts_file* f = TsFileOpenRead(name.c_str(), 0, NULL, NULL);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ReadAll(f), "road");
    TsFileClose(f);
}

TEST_F(FileTest, PlainNamesAreSearchedAlongThePathInOrder)
{
    // Elements a, b/, an empty one and c: try name, a/name, b/name, name, c:name in that order.
    // The folders are absolute; the name itself and the empty element are in the working folder.
    std::string root = m_dir.Path().string();
    g_search_path = root + "/a;" + root + "/b/;;" + root + "/c:";
    fw_search_path_query = SearchPath;
    m_dir.Write("w/f.dat", "name");
    m_dir.Write("a/f.dat", "a");
    m_dir.Write("b/f.dat", "b");
    m_dir.Write("c:f.dat", "c:"); // the drive-letter join adds no "/"
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir((root + "/w").c_str()), 0);

    // Each step finds the first candidate left, then removes it.
    for (const char* expect : {"name", "a", "b", "c:"}) {
        SCOPED_TRACE(expect);
        ts_file* f = TsFileOpenRead("f.dat", 0, NULL, NULL);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(ReadAll(f), expect);
        TsFileClose(f);
        std::string found = std::string(expect) == "name" ? "w/f.dat"
                            : std::string(expect) == "c:" ? "c:f.dat"
                                                          : std::string(expect) + "/f.dat";
        std::filesystem::remove(m_dir / found);
    }
    EXPECT_EQ(TsFileOpenRead("f.dat", 0, NULL, NULL), nullptr);

    // A name with a folder part is not searched.
    m_dir.Write("a/x/f.dat", "a");
    EXPECT_EQ(TsFileOpenRead("x/f.dat", 0, NULL, NULL), nullptr);
    EXPECT_EQ(TsFileOpenRead("x\\f.dat", 0, NULL, NULL), nullptr);
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_TRUE(Failures().empty());
}

// A name that stands for a fifo, a folder or a device opens nothing, at once: a fifo without a
// writer never holds the open, and the reason is left in errno for the reader's report.
TEST_F(FileTest, OnlyRegularFilesOpenForReading)
{
    std::string why;
    ASSERT_TRUE(MakeFifo(m_dir / "fifo.dat", &why)) << why;
    std::filesystem::create_directories(m_dir / "folder.dat");
    std::filesystem::create_symlink("/dev/zero", m_dir / "device.dat");
    FifoWatchdog watchdog({m_dir / "fifo.dat"});
    for (const char* name : {"fifo.dat", "FOLDER.DAT", "device.dat"}) {
        SCOPED_TRACE(name);
        for (int magics : {0, 4}) {
            errno = 0;
            int mode = TS_FS_MODE_BINARY;
            EXPECT_EQ(TsFileOpenRead(PathOf(name).c_str(), magics,
                                     magics != 0 ? IdentifyByFirstByte : NULL, &mode),
                      nullptr);
            EXPECT_EQ(errno, platform::kNotRegularFile);
        }
    }
    EXPECT_FALSE(watchdog.Released()) << "an open waited on the fifo";
    EXPECT_TRUE(Failures().empty());
}

// What a plain name found is reported, not passed over for a file of that name further along the
// search path.
TEST_F(FileTest, APlainNameThatIsNoRegularFileIsNotSearchedFurther)
{
    std::string root = m_dir.Path().string();
    g_search_path = root + "/a";
    fw_search_path_query = SearchPath;
    m_dir.Write("a/f.dat", "a");
    std::filesystem::create_directories(m_dir / "w");
    std::string why;
    ASSERT_TRUE(MakeFifo(m_dir / "w" / "f.dat", &why)) << why;
    FifoWatchdog watchdog({m_dir / "w" / "f.dat"});
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir((root + "/w").c_str()), 0);
    errno = 0;
    EXPECT_EQ(TsFileOpenRead("f.dat", 0, NULL, NULL), nullptr);
    EXPECT_EQ(errno, platform::kNotRegularFile);
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_FALSE(watchdog.Released()) << "an open waited on the fifo";
}

TEST_F(FileTest, OverlongNamesAreRefusedNotCut)
{
    std::string name = PathOf(std::string(600, 'n'));
    EXPECT_EQ(TsFileOpenRead(name.c_str(), 0, NULL, NULL), nullptr);
    EXPECT_TRUE(Failures().empty());
}

TEST_F(FileTest, GetLineDropsLineEndsAndReturnsALastLineWithoutOne)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    };
    const Case kCases[] = {
        {"lf", "abc\n", {"abc"}},
        {"no line end", "abc\nde", {"abc", "de"}},
        {"crlf", "abc\r\nde\r\n", {"abc", "de"}},
        {"empty line", "a\n\nb\n", {"a", "", "b"}},
        {"lone cr kept", "a\rb\n", {"a\rb"}},
        {"long line in parts", "abcdefgh\n", {"abcde", "fgh"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        m_dir.Write("l.txt", c.bytes);
        for (int mode : {TS_FS_MODE_BINARY, TS_FS_MODE_TEXT}) {
            ts_file* f = TsFileOpenRead(PathOf("l.txt").c_str(), 0, NULL, &mode);
            ASSERT_NE(f, nullptr);
            char line[6];
            for (const std::string& expected : c.lines) {
                EXPECT_EQ(TsFileGetLine(line, sizeof line, f), (int)expected.size());
                EXPECT_EQ(std::string(line), expected);
            }
            EXPECT_EQ(TsFileGetLine(line, sizeof line, f), 0);
            EXPECT_NE(TsFileEof(f), 0);
            TsFileClose(f);
        }
    }
}

TEST_F(FileTest, TextModeWritesCrLfAndReadsItBack)
{
    std::string path = PathOf("t.txt");
    ts_file* f = TsFileOpenWrite(path.c_str(), TS_FS_MODE_TEXT);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->writing, 1u);
    TsFilePutLine("one", f);
    TsFilePutChar('\n', f);
    EXPECT_EQ(TsFilePrintf(f, "%d\n%s\n", 2, "three"), 8);
    EXPECT_EQ(TsFileWrite("x\ny", 1, 3, f), 3u);
    TsFileClose(f);
    EXPECT_EQ(TempDir::Read(path), "one\r\n\r\n2\r\nthree\r\nx\r\ny");

    int mode = TS_FS_MODE_TEXT;
    f = TsFileOpenRead(path.c_str(), 0, NULL, &mode);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ReadAll(f), "one\n\n2\nthree\nx\ny");
    TsFileClose(f);

    f = TsFileOpenWrite(path.c_str(), TS_FS_MODE_BINARY);
    ASSERT_NE(f, nullptr);
    TsFilePutLine("one", f);
    EXPECT_EQ(TsFileWrite("x\ny", 1, 3, f), 3u);
    TsFileClose(f);
    EXPECT_EQ(TempDir::Read(path), "one\nx\ny");
}

TEST_F(FileTest, ReadWriteAndAdvanceCountWholeElements)
{
    std::string path = PathOf("b.bin");
    ts_file* f = TsFileOpenWrite(path.c_str(), TS_FS_MODE_BINARY);
    ASSERT_NE(f, nullptr);
    const uint32_t words[3] = {1, 2, 3};
    EXPECT_EQ(TsFileWrite(words, 4, 3, f), 3u);
    TsFilePutChar(0x7F, f);
    TsFileClose(f);

    f = TsFileOpenRead(path.c_str(), 0, NULL, NULL);
    ASSERT_NE(f, nullptr);
    TsFileAdvance(4, f);
    uint32_t got[3] = {};
    EXPECT_EQ(TsFileRead(got, 4, 3, f), 2u); // 9 bytes left: two whole words
    EXPECT_EQ(got[0], 2u);
    EXPECT_EQ(got[1], 3u);
    EXPECT_NE(TsFileEof(f), 0);
    TsFileClose(f);
}

TEST_F(FileTest, PrintfWritesLongTextWhole)
{
    std::string path = PathOf("long.txt");
    std::string text(2000, 'z');
    ts_file* f = TsFileOpenWrite(path.c_str(), TS_FS_MODE_BINARY);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(TsFilePrintf(f, "<%s>", text.c_str()), 2002);
    TsFileClose(f);
    EXPECT_EQ(TempDir::Read(path), "<" + text + ">");
}

TEST_F(FileTest, SaveReplacesTheOldFileOnlyWhenClosed)
{
    std::string path = m_dir.Write("keep.dat", "old").string();
    ts_file* f = TsFileOpenWrite(path.c_str(), TS_FS_MODE_BINARY);
    ASSERT_NE(f, nullptr);
    TsFileWrite("new contents", 1, 12, f);
    EXPECT_EQ(TempDir::Read(path), "old");
    TsFileClose(f);
    EXPECT_EQ(TempDir::Read(path), "new contents");

    // A folder that does not exist gives no file.
    EXPECT_EQ(TsFileOpenWrite(PathOf("no/such/x.dat").c_str(), TS_FS_MODE_BINARY), nullptr);
    // An invalid mode is a caller's error.
    EXPECT_EQ(TsFileOpenWrite(path.c_str(), 2), nullptr);
    ASSERT_EQ(Failures().size(), 1u);
    EXPECT_EQ(Failures()[0].rfind("ASSERTION FAILED file.cpp:", 0), 0u);
    EXPECT_NE(Failures()[0].find("Invalid mode passed to TsFileOpenWrite."), std::string::npos);
    EXPECT_EQ(TempDir::Read(path), "new contents");
}

TEST_F(FileTest, CheckedCloseTellsWhetherTheFileWasPutInPlace)
{
    std::string path = m_dir.Write("keep.dat", "old").string();
    ts_file* f = TsFileOpenWrite(path.c_str(), TS_FS_MODE_BINARY);
    ASSERT_NE(f, nullptr);
    TsFileWrite("new", 1, 3, f);
    EXPECT_EQ(TsFileCloseChecked(f), 1);
    EXPECT_EQ(TempDir::Read(path), "new");

    ts_file* r = TsFileOpenRead(path.c_str(), 0, NULL, NULL);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(TsFileCloseChecked(r), 1);

    // A folder where the file should go: the new contents cannot be renamed over it.
    std::filesystem::create_directories(m_dir / "taken");
    ts_file* g = TsFileOpenWrite(PathOf("taken").c_str(), TS_FS_MODE_BINARY);
    ASSERT_NE(g, nullptr);
    TsFileWrite("x", 1, 1, g);
    EXPECT_EQ(TsFileCloseChecked(g), 0);
    EXPECT_TRUE(std::filesystem::is_directory(m_dir / "taken"));
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_NE(Warnings()[0].find("Could not save"), std::string::npos);
    // The system's reason is given below.
    EXPECT_NE(Warnings()[0].find("\nIs a folder: " + PathOf("taken")), std::string::npos)
        << Warnings()[0];
    EXPECT_TRUE(Failures().empty());
}

TEST_F(FileTest, OpenFilesGoWithTheFrameworkAndTheirOldFileStays)
{
    std::string path = m_dir.Write("keep.dat", "old").string();
    ts_file* w = TsFileOpenWrite(path.c_str(), TS_FS_MODE_BINARY);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(TsFileOpenRead(path.c_str(), 0, NULL, NULL), nullptr);
    TsFileWrite("new", 1, 3, w);
    // Ending the framework closes both (ASan reports a leaked stream otherwise); the written
    // file was whole, so it replaces the old one.
    TsFwEnd();
    EXPECT_EQ(TempDir::Read(path), "new");
}

// [SECTION] Closing exactly once, through a recording file system

namespace {

int g_opens, g_closes;
int g_handle;
uint32_t FakeAttributes()
{
    return 7;
}
void* FakeOpenRead(const char*, int, ts_fs_identify_cbfn, int* mode)
{
    g_opens++;
    *mode = TS_FS_MODE_TEXT;
    return &g_handle;
}
void FakeClose(void* raw)
{
    EXPECT_EQ(raw, &g_handle);
    g_closes++;
}
const ts_filesystem kFakeFs = {"fake", FakeAttributes, FakeOpenRead, NULL, FakeClose, NULL, NULL,
                               NULL,   NULL,           NULL,         NULL, NULL,      NULL,
                               NULL};

} // namespace

TEST_F(FileTest, ClosingAndFreeingAParentCloseTheRawHandleOnce)
{
    EXPECT_EQ(TsFilesystemSet(&kFakeFs), &fw_std_filesystem);
    EXPECT_EQ(TsFileAttributes(), 7u);
    g_opens = g_closes = 0;

    int mode = TS_FS_MODE_BINARY;
    ts_file* f = TsFileOpenRead("any", 0, NULL, &mode);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->mode, (uint32_t)TS_FS_MODE_TEXT);
    TsFileClose(f);
    EXPECT_EQ(g_closes, 1);

    void* parent = TsResAllocate(fw.res, 8, TS_MEMORY_APPLICATION);
    f = TsFileOpenRead("any", 0, NULL, NULL);
    ASSERT_NE(f, nullptr);
    TsResAdd(parent, f);
    TsResFree(parent);
    EXPECT_EQ(g_closes, 2);

    // A file stays with the file system that opened it.
    ASSERT_NE(TsFileOpenRead("any", 0, NULL, NULL), nullptr);
    TsFilesystemSet(NULL);
    TsFwEnd();
    EXPECT_EQ(g_closes, 3);
    EXPECT_EQ(g_opens, 3);
}

TEST_F(FileTest, WrappersRefuseANullFile)
{
    char line[4];
    EXPECT_EQ(TsFileEof(NULL), 1);
    EXPECT_EQ(TsFileGetChar(NULL), -1);
    EXPECT_EQ(TsFileRead(line, 1, 1, NULL), 0u);
    EXPECT_EQ(TsFileGetLine(line, sizeof line, NULL), 0);
    EXPECT_EQ(TsFilePrintf(NULL, "x"), 0);
    EXPECT_EQ(Failures().size(), 5u);
    for (const std::string& f : Failures())
        EXPECT_NE(f.find("\"f != NULL\""), std::string::npos) << f;
}

namespace {

// The bytes a file still holds, for readers that read a whole file at once: known for a regular
// file read in binary by the standard file system, unknown otherwise.
TEST_F(FileTest, BytesLeftAreKnownForRegularFilesReadInBinary)
{
    const std::string path = PathOf("bytes.bin");
    const std::string content(70000, 'x');
    {
        FILE* out = std::fopen(path.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fwrite(content.data(), 1, content.size(), out);
        std::fclose(out);
    }
    ts_file* f = TsFileOpenRead(path.c_str(), 0, NULL, NULL);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(fw_file_bytes_left(f), 70000u);
    char buffer[100];
    EXPECT_EQ(TsFileRead(buffer, 1, sizeof buffer, f), sizeof buffer);
    EXPECT_EQ(fw_file_bytes_left(f), 70000u - sizeof buffer);
    TsFileClose(f);

    int mode = TS_FS_MODE_TEXT;
    f = TsFileOpenRead(path.c_str(), 0, NULL, &mode);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->mode, (uint32_t)TS_FS_MODE_TEXT);
    EXPECT_EQ(fw_file_bytes_left(f), SIZE_MAX) << "text mode counts no bytes";
    TsFileClose(f);
    EXPECT_EQ(fw_file_bytes_left(NULL), SIZE_MAX);

    ts_file* w = TsFileOpenWrite(PathOf("out.bin").c_str(), TS_FS_MODE_BINARY);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(fw_file_bytes_left(w), SIZE_MAX);
    TsFileClose(w);
}

} // namespace
