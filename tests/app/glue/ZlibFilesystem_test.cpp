// The compressed file system: pixelmap files saved through it read back identical and decompress
// with gzip to the plain file, plain files read through it, damaged and cut files fail cleanly,
// text writing is refused, the stream operations one by one, oversized transfers, and saves that
// fail leaving the old file and no temporary file behind.
#include "app/glue/ZlibFilesystem.h"

#include "GlueEngineFixture.h"
#include "platform/FileErrors.h"
#include "support/TempDir.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Installs a file system for a scope and puts the one before it back.
class ScopedFilesystem
{
public:
    explicit ScopedFilesystem(const ts_filesystem* fsys) : m_previous(TsFilesystemSet(fsys)) {}
    ~ScopedFilesystem() { TsFilesystemSet(m_previous); }

private:
    const ts_filesystem* m_previous;
};

// The bytes of a pixelmap's rows, without row padding.
std::string PixelBytes(const ts_pixelmap* pm)
{
    std::string out;
    const uint32_t row = pm->width * uint32_t(pmTypeInfo[pm->type].bits / 8);
    for (uint32_t y = 0; y < pm->height; y++)
        out.append(static_cast<const char*>(pm->pixels) + intptr_t(y) * pm->row_bytes, row);
    return out;
}

void ExpectSamePixelmap(const ts_pixelmap* a, const ts_pixelmap* b)
{
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->type, b->type);
    EXPECT_EQ(a->width, b->width);
    EXPECT_EQ(a->height, b->height);
    EXPECT_STREQ(a->identifier != nullptr ? a->identifier : "",
                 b->identifier != nullptr ? b->identifier : "");
    EXPECT_EQ(PixelBytes(a), PixelBytes(b));
    ASSERT_EQ(a->map == nullptr, b->map == nullptr);
    if (a->map != nullptr)
        ExpectSamePixelmap(a->map, b->map);
}

// How many bytes of a gzip stream's content the bytes hold (all of them for a stream cut only in
// its trailer).
size_t ContentHeld(const std::string& bytes)
{
    z_stream z = {};
    if (inflateInit2(&z, 15 + 16) != Z_OK)
        return 0;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = uInt(bytes.size());
    size_t held = 0;
    char out[4096];
    int result = Z_OK;
    while (result == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(out);
        z.avail_out = sizeof out;
        result = inflate(&z, Z_NO_FLUSH);
        held += sizeof out - z.avail_out;
        if (result == Z_BUF_ERROR && z.avail_in == 0)
            break;
        if (result == Z_BUF_ERROR)
            result = Z_OK;
    }
    inflateEnd(&z);
    return held;
}

// The end chunk that closes an engine data file: id 0, length 0.
constexpr size_t kEndChunkBytes = 8;

bool HaveGzip()
{
    return std::system("command -v gzip > /dev/null 2>&1") == 0;
}

std::vector<std::string> FolderEntries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class ZlibFilesystemTest : public GlueEngineTest
{
protected:
    void SetUp() override
    {
        GlueEngineTest::SetUp();
        // A 16-bit texture with a pattern that does not repeat, and an indexed one with its
        // palette nested.
        m_texture = TsPixelmapAllocate(TS_PMT_RGB_565, 24, 10, nullptr, 0);
        m_texture->identifier = TsResStrDup(m_texture, "texture");
        for (int y = 0; y < 10; y++)
            for (int x = 0; x < 24; x++)
                TsPixelmapPixelSet(m_texture, x, y, uint32_t(x * 37 + y * 1011 + x * y) & 0xFFFF);
        m_indexed = TsPixelmapAllocate(TS_PMT_INDEX_8, 5, 3, nullptr, 0);
        m_indexed->identifier = TsResStrDup(m_indexed, "indexed");
        for (int y = 0; y < 3; y++)
            for (int x = 0; x < 5; x++)
                TsPixelmapPixelSet(m_indexed, x, y, uint32_t(x + 5 * y) & 3);
        m_palette = TsPixelmapAllocate(TS_PMT_RGBX_888, 1, 4, nullptr, 0);
        for (int i = 0; i < 4; i++)
            TsPixelmapPixelSet(m_palette, 0, i, 0x00102030u * uint32_t(i + 1));
        m_indexed->map = m_palette;
    }

    void TearDown() override
    {
        m_indexed->map = nullptr;
        TsPixelmapFree(m_palette);
        TsPixelmapFree(m_indexed);
        TsPixelmapFree(m_texture);
        GlueEngineTest::TearDown();
    }

    std::string PathOf(const std::string& name) const { return (m_dir / name).string(); }

    uint32_t SaveBoth(const std::string& path, const ts_filesystem* fsys)
    {
        ScopedFilesystem installed(fsys);
        ts_pixelmap* both[2] = {m_texture, m_indexed};
        return TsPixelmapSaveMany(path.c_str(), both, 2);
    }

    // Loads up to two pixelmaps through the compressed file system; the count read.
    uint32_t LoadBoth(const std::string& path, ts_pixelmap* loaded[2])
    {
        ScopedFilesystem installed(&ZlibFilesystem);
        loaded[0] = loaded[1] = nullptr;
        return TsPixelmapLoadMany(path.c_str(), loaded, 2);
    }

    void ExpectBoth(ts_pixelmap* loaded[2])
    {
        ExpectSamePixelmap(loaded[0], m_texture);
        ExpectSamePixelmap(loaded[1], m_indexed);
        for (int i = 0; i < 2; i++)
            if (loaded[i] != nullptr)
                TsPixelmapFree(loaded[i]);
    }

    TempDir m_dir;
    ts_pixelmap* m_texture = nullptr;
    ts_pixelmap* m_indexed = nullptr;
    ts_pixelmap* m_palette = nullptr;
};

} // namespace

TEST_F(ZlibFilesystemTest, IsASecondFileSystemTable)
{
    EXPECT_STREQ(ZlibFilesystem.identifier, "Zlib filesystem");
    ScopedFilesystem installed(&ZlibFilesystem);
    EXPECT_EQ(TsFileAttributes(), 11u);
}

TEST_F(ZlibFilesystemTest, SavedPixelmapsReadBackIdenticalAndAreGzipOfThePlainFile)
{
    const std::string packed = PathOf("both.pix");
    const std::string plain = PathOf("plain.pix");
    ASSERT_EQ(SaveBoth(packed, &ZlibFilesystem), 2u);
    ASSERT_EQ(SaveBoth(plain, nullptr), 2u);

    const std::string bytes = TempDir::Read(packed);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(uint8_t(bytes[0]), 0x1f); // gzip magic
    EXPECT_EQ(uint8_t(bytes[1]), 0x8b);
    EXPECT_LT(bytes.size(), TempDir::Read(plain).size());

    ts_pixelmap* loaded[2];
    EXPECT_EQ(LoadBoth(packed, loaded), 2u);
    ExpectBoth(loaded);

    // A plain file of the same content reads the same through the table.
    EXPECT_EQ(LoadBoth(plain, loaded), 2u);
    ExpectBoth(loaded);

    // The compressed file is an ordinary gzip stream of the plain file.
    if (!HaveGzip())
        GTEST_SKIP() << "gzip is not installed";
    const std::string unpacked = PathOf("unpacked.pix");
    ASSERT_EQ(std::system(("gzip -dc '" + packed + "' > '" + unpacked + "'").c_str()), 0);
    EXPECT_EQ(TempDir::Read(unpacked), TempDir::Read(plain));
    EXPECT_TRUE(Warnings().empty());
    EXPECT_TRUE(Failures().empty());
}

TEST_F(ZlibFilesystemTest, AFileMadeByGzipReads)
{
    if (!HaveGzip())
        GTEST_SKIP() << "gzip is not installed";
    const std::string plain = PathOf("made.pix");
    ASSERT_EQ(SaveBoth(plain, nullptr), 2u);
    ASSERT_EQ(std::system(("gzip -9 '" + plain + "'").c_str()), 0);
    ts_pixelmap* loaded[2];
    EXPECT_EQ(LoadBoth(plain + ".gz", loaded), 2u);
    ExpectBoth(loaded);
}

TEST_F(ZlibFilesystemTest, CutAndDamagedFilesFailCleanly)
{
    const std::string packed = PathOf("both.pix");
    ASSERT_EQ(SaveBoth(packed, &ZlibFilesystem), 2u);
    const std::string bytes = TempDir::Read(packed);
    const size_t plainSize = ContentHeld(bytes);
    ASSERT_GT(plainSize, 0u);
    for (size_t cut = 0; cut < bytes.size(); cut++) {
        SCOPED_TRACE(cut);
        const std::string part = bytes.substr(0, cut);
        const std::string path = m_dir.Write("cut.pix", part).string();
        ts_pixelmap* loaded[2];
        const uint32_t n = LoadBoth(path, loaded);
        // A cut that loses pixels never gives both pixelmaps; whatever is read is whole. (The
        // reader stops after the pixelmaps it asked for, so a cut in the end chunk or the gzip
        // trailer loses nothing it reads.)
        if (ContentHeld(part) < plainSize - kEndChunkBytes) {
            EXPECT_LT(n, 2u);
        }
        if (n >= 1)
            ExpectSamePixelmap(loaded[0], m_texture);
        if (n == 2)
            ExpectSamePixelmap(loaded[1], m_indexed);
        for (uint32_t i = 0; i < n; i++)
            TsPixelmapFree(loaded[i]);
    }
    EXPECT_TRUE(Failures().empty());

    // Damaged compressed data and plain nonsense.
    std::string flipped = bytes;
    flipped[bytes.size() / 2] = char(flipped[bytes.size() / 2] ^ 0x55);
    const std::string kDamaged[] = {flipped, std::string("\x1f\x8b\x08\0garbage", 11),
                                    "not a pixelmap file at all"};
    for (const std::string& damaged : kDamaged) {
        const std::string path = m_dir.Write("damaged.pix", damaged).string();
        ts_pixelmap* loaded[2];
        const uint32_t n = LoadBoth(path, loaded);
        for (uint32_t i = 0; i < n; i++)
            TsPixelmapFree(loaded[i]);
        EXPECT_LT(n, 2u);
    }
    EXPECT_TRUE(Failures().empty());

    ScopedFilesystem installed(&ZlibFilesystem);
    EXPECT_EQ(TsPixelmapLoad(PathOf("missing.pix").c_str()), nullptr);
    EXPECT_EQ(TsFileOpenRead(PathOf("missing.pix").c_str(), 0, nullptr, nullptr), nullptr);
}

TEST_F(ZlibFilesystemTest, TextIsNeverWrittenCompressed)
{
    ScopedFilesystem installed(&ZlibFilesystem);
    EXPECT_EQ(TsFileOpenWrite(PathOf("t.txt").c_str(), TS_FS_MODE_TEXT), nullptr);
    TsWriteModeSet(TS_FS_MODE_TEXT);
    EXPECT_EQ(TsPixelmapSave(PathOf("t.pix").c_str(), m_texture), 0u);
    TsWriteModeSet(TS_FS_MODE_BINARY);
    EXPECT_FALSE(fs::exists(PathOf("t.pix")));
    EXPECT_TRUE(FolderEntries(m_dir.Path()).empty());
}

TEST_F(ZlibFilesystemTest, StreamOperationsReadWhatWasWritten)
{
    const std::string path = PathOf("stream.bin");
    {
        ScopedFilesystem installed(&ZlibFilesystem);
        ts_file* f = TsFileOpenWrite(path.c_str(), TS_FS_MODE_BINARY);
        ASSERT_NE(f, nullptr);
        TsFilePutChar(0xFF, f);
        TsFilePutChar(0x00, f);
        TsFilePutLine("abc", f);
        const char crlf[] = "dos\r\n";
        EXPECT_EQ(TsFileWrite(crlf, 1, 5, f), 5u);
        const uint16_t words[3] = {1, 2, 3};
        EXPECT_EQ(TsFileWrite(words, sizeof words[0], 3, f), 3u);
        EXPECT_EQ(TsFileWrite(words, 0, 3, f), 0u);
        TsFilePutLine("", f);
        TsFilePutLine("0123456789", f);
        TsFilePutLine("last", f);
        EXPECT_EQ(TsFilePrintf(f, "%s", "tail"), 4);
        TsFileClose(f);
    }
    std::string expected = std::string("\xff\x00", 2) + "abc\ndos\r\n";
    expected += std::string("\x01\x00\x02\x00\x03\x00", 6);
    expected += "\n0123456789\nlast\ntail";
    {
        const std::string packed = TempDir::Read(path);
        uLongf size = uLongf(expected.size());
        std::string plain(expected.size(), '\0');
        gzFile gz = gzopen(path.c_str(), "rb");
        ASSERT_NE(gz, nullptr);
        EXPECT_EQ(gzread(gz, plain.data(), unsigned(size + 1)), int(size));
        gzclose(gz);
        EXPECT_EQ(plain, expected);
        EXPECT_NE(packed, expected);
    }

    ScopedFilesystem installed(&ZlibFilesystem);
    int mode = TS_FS_MODE_TEXT; // no mode is reported: the caller's stands
    ts_file* f = TsFileOpenRead(path.c_str(), 8, nullptr, &mode);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(mode, TS_FS_MODE_TEXT);
    EXPECT_EQ(TsFileEof(f), 0);
    EXPECT_EQ(TsFileGetChar(f), 255); // a 0xFF byte, not the end
    EXPECT_EQ(TsFileGetChar(f), 0);
    char line[32];
    EXPECT_EQ(TsFileGetLine(line, sizeof line, f), 3);
    EXPECT_STREQ(line, "abc");
    EXPECT_EQ(TsFileGetLine(line, sizeof line, f), 3); // CR LF: the CR goes too
    EXPECT_STREQ(line, "dos");
    uint16_t words[3] = {};
    EXPECT_EQ(TsFileRead(words, sizeof words[0], 3, f), 3u);
    EXPECT_EQ(words[2], 3);
    EXPECT_EQ(TsFileGetLine(line, sizeof line, f), 0); // an empty line
    EXPECT_EQ(TsFileEof(f), 0);
    EXPECT_EQ(TsFileGetLine(line, 5, f), 4); // buffer of 5: four characters
    EXPECT_STREQ(line, "0123");
    TsFileAdvance(6, f); // "456789"
    EXPECT_EQ(TsFileGetChar(f), '\n');
    EXPECT_EQ(TsFileGetLine(line, sizeof line, f), 4);
    EXPECT_STREQ(line, "last");
    char rest[8] = {};
    EXPECT_EQ(TsFileRead(rest, 3, 2, f), 1u); // "tail": one whole element of three
    EXPECT_EQ(std::string(rest, 3), "tai");
    EXPECT_EQ(TsFileEof(f), 1);
    EXPECT_EQ(TsFileGetChar(f), -1);
    EXPECT_EQ(TsFileGetLine(line, sizeof line, f), 0);
    TsFileAdvance(100, f); // past the end: nothing happens
    EXPECT_EQ(TsFileRead(rest, 0, 2, f), 0u);
    TsFileClose(f);
    EXPECT_TRUE(Failures().empty());
}

TEST_F(ZlibFilesystemTest, NamesResolveAsFilesMadeOnWindows)
{
    fs::create_directory(m_dir / "Cache");
    ASSERT_EQ(SaveBoth(PathOf("Cache/TEX.PIX"), &ZlibFilesystem), 2u);
    ts_pixelmap* loaded[2];
    EXPECT_EQ(LoadBoth(PathOf("cache\\tex.pix"), loaded), 2u);
    ExpectBoth(loaded);
}

TEST_F(ZlibFilesystemTest, TransfersTooLargeForOneCallAreRefused)
{
    const std::string path = PathOf("big.bin");
    const std::string old = m_dir.Write("big.bin", "the old file").string();
    ScopedFilesystem installed(&ZlibFilesystem);
    ts_file* f = TsFileOpenWrite(path.c_str(), TS_FS_MODE_BINARY);
    ASSERT_NE(f, nullptr);
    char byte = 'x';
    // Neither product fits zlib's length; the buffer is never touched.
    EXPECT_EQ(TsFileWrite(&byte, size_t(1) << 31, 1, f), 0u);
    EXPECT_EQ(TsFileWrite(&byte, SIZE_MAX / 2, 4, f), 0u);
    EXPECT_EQ(TsFileWrite(&byte, 1, 1, f), 1u);
    TsFileClose(f); // a write fell short: the file is not put in place
    EXPECT_EQ(TempDir::Read(path), "the old file");
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_NE(Warnings()[0].find("Could not save"), std::string::npos);
    EXPECT_EQ(FolderEntries(m_dir.Path()), std::vector<std::string>{"big.bin"});

    f = TsFileOpenRead(path.c_str(), 0, nullptr, nullptr);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(TsFileRead(&byte, size_t(1) << 31, 1, f), 0u);
    EXPECT_EQ(TsFileRead(&byte, SIZE_MAX / 2, 4, f), 0u);
    EXPECT_EQ(TsFileGetChar(f), 't'); // nothing was consumed
    TsFileClose(f);
}

// The warning of a save that could not be put in place names the system's reason; one the system
// did not refuse (zlib's own) gives none, not even one noted before for another file.
TEST_F(ZlibFilesystemTest, TheWarningOfAFailedSaveNamesTheSystemsReason)
{
    fs::create_directory(m_dir / "taken.pix");
    const std::string taken = PathOf("taken.pix");
    ScopedFilesystem installed(&ZlibFilesystem);
    EXPECT_EQ(TsPixelmapSave(taken.c_str(), m_texture), 0u);
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_NE(Warnings()[0].find("Could not save " + taken + "\nIs a folder: " + taken),
              std::string::npos)
        << Warnings()[0];
    EXPECT_TRUE(fs::is_directory(taken));

    platform::NoteFileError(EACCES, taken);
    ts_file* f = TsFileOpenWrite(PathOf("big.bin").c_str(), TS_FS_MODE_BINARY);
    ASSERT_NE(f, nullptr);
    char byte = 'x';
    EXPECT_EQ(TsFileWrite(&byte, size_t(1) << 31, 1, f), 0u);
    TsFileClose(f);
    ASSERT_EQ(Warnings().size(), 2u);
    EXPECT_NE(Warnings()[1].find("Could not save"), std::string::npos);
    EXPECT_EQ(Warnings()[1].find('\n'), std::string::npos) << Warnings()[1];
}

TEST_F(ZlibFilesystemTest, ASaveWhoseContentFailsLeavesTheOldFile)
{
    const std::string path = m_dir.Write("cache.pix", "the old file").string();
    ScopedFilesystem installed(&ZlibFilesystem);
    ts_datafile* df = DfOpen(path.c_str(), 1, TS_DF_SCALAR_FIXED);
    ASSERT_NE(df, nullptr);
    DfFileInfoChunkWrite(df, FILE_TYPE_PIXELMAP);
    // The content fails half way (a misused data-file stack): the close drops the file.
    static int value;
    DfPush(5, &value, 1);
    DfPop(3, nullptr);
    ASSERT_EQ(DfFailed(df), 1);
    EXPECT_EQ(DfClose(df), 0);
    EXPECT_EQ(TempDir::Read(path), "the old file");
    EXPECT_EQ(FolderEntries(m_dir.Path()), std::vector<std::string>{"cache.pix"});

    // A good save replaces it.
    EXPECT_EQ(TsPixelmapSave(path.c_str(), m_texture), 1u);
    ts_pixelmap* loaded = TsPixelmapLoad(path.c_str());
    ExpectSamePixelmap(loaded, m_texture);
    TsPixelmapFree(loaded);
    EXPECT_EQ(FolderEntries(m_dir.Path()), std::vector<std::string>{"cache.pix"});
}

using ZlibFilesystemDeathTest = ZlibFilesystemTest;

// The disk refuses the bytes half way (a file-size limit in a child process): the save fails with
// the system's reason noted, the old file stays and no temporary file is left.
TEST_F(ZlibFilesystemDeathTest, ASaveTheDiskRefusesLeavesTheOldFile)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string path = m_dir.Write("cache.pix", "the old file").string();
    // Pixels that do not compress.
    ts_pixelmap* noise = TsPixelmapAllocate(TS_PMT_RGB_565, 128, 128, nullptr, 0);
    uint32_t seed = 12345;
    for (int y = 0; y < 128; y++)
        for (int x = 0; x < 128; x++) {
            seed = seed * 1664525u + 1013904223u;
            TsPixelmapPixelSet(noise, x, y, seed >> 16);
        }
    auto saveUnderLimit = [&]() {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit;
        limit.rlim_cur = limit.rlim_max = 4096;
        setrlimit(RLIMIT_FSIZE, &limit);
        ScopedFilesystem installed(&ZlibFilesystem);
        const uint32_t saved = TsPixelmapSave(path.c_str(), noise);
        const bool oldKept = TempDir::Read(path) == "the old file";
        const bool tidy = FolderEntries(m_dir.Path()) == std::vector<std::string>{"cache.pix"};
        const bool warned = Warnings().size() == 1 && Warnings()[0].find("Could not save") != std::string::npos;
        // The reason is the system's refusal, noted as it came.
        const bool noted = platform::LastFileError().code == EFBIG &&
                           platform::LastFileError().path == path;
        std::exit(saved == 0 && oldKept && tidy && warned && noted ? 0 : 1);
    };
    EXPECT_EXIT(saveUnderLimit(), ::testing::ExitedWithCode(0), "");
    TsPixelmapFree(noise);
}
