// Pixelmap files: golden bytes of the chunks (record, unpadded rows, byte order per type, nested
// palette, mip chain), round trips in both forms, inverted and sub-pixelmaps, several pixelmaps per
// file, and damaged files (cut at every byte, wrong blocks, unknown types) failing cleanly.
#include "pm_fixture.h"

#include "pixelmap/pmfile_format.h"
#include "support/ByteBuilder.h"
#include "support/TempDir.h"

namespace {

// Each test gets its own TempDir, and every path the tests save to or load from is built inside it
// by PathOf.
class PmFileTest : public PixelmapTest
{
protected:
    std::string PathOf(const std::string& name) const { return (m_dir / name).string(); }
    // Returns a copy of the recorded warnings, so a later clear of the recorder does not change a
    // list already taken.
    std::vector<std::string> Warnings() const { return PmDiag::warnings; }
    TempDir m_dir;
};

// Builds the FILE_INFO chunk of 16 bytes as four big-endian words: the same id, length, payload
// shape as the other chunks, with the length 8 covering the last two words.
ByteBuilder& FileInfo(ByteBuilder& b)
{
    return b.U32be(18).U32be(8).U32be(PMF_FILE_TYPE).U32be(2);
}

// The PIXELMAP chunk of a record as the writer stores it.
ByteBuilder& PixelmapChunk(ByteBuilder& b, uint8_t type, uint16_t row_bytes, uint16_t w, uint16_t h,
                           uint16_t mip, const std::string& name)
{
    // The payload is 13 bytes (the type byte and six 16-bit fields) plus the name and its
    // terminator: the name "a" gives 15, so 23 bytes with the header, and an empty name gives 14,
    // so 22.
    b.U32be(PMF_CHUNK_PIXELMAP).U32be(13 + 1 + (uint32_t)name.size());
    return b.U8(type).U16be(row_bytes).U16be(w).U16be(h).U16be(0).U16be(0).U16be(mip).CString(name);
}

// Writes the listed bytes at the start of row y, stepping by row_bytes, so padding after them is
// left as it was.
void SetBytes(ts_pixelmap* pm, uint32_t y, std::initializer_list<int> bytes)
{
    uint8_t* row = (uint8_t*)pm->pixels + (intptr_t)y * pm->row_bytes;
    int i = 0;
    for (int b : bytes)
        row[i++] = (uint8_t)b;
}

// Copies only width times bytes per pixel from the row and leaves out padding: an INDEX_8 row of
// width 3 and row_bytes 4 gives 3 bytes.
std::string RowBytes(ts_pixelmap* pm, uint32_t y)
{
    uint32_t n = pm->width * BytesPerPixel(pm->type);
    return std::string((const char*)pm->pixels + (intptr_t)y * pm->row_bytes, n);
}

} // namespace

TEST_F(PmFileTest, IndexedRowsAreStoredUnpadded)
{
    ts_pixelmap* pm = TsPixelmapAllocate(TS_PMT_INDEX_8, 3, 2, NULL, 0);
    // The allocator pads the 3-byte row to 4, which the file must drop.
    ASSERT_EQ(pm->row_bytes, 4);
    pm->identifier = "a";
    SetBytes(pm, 0, {1, 2, 3});
    SetBytes(pm, 1, {4, 5, 6});
    std::string path = PathOf("a.pix");
    EXPECT_EQ(TsPixelmapSave(path.c_str(), pm), 1u);

    ByteBuilder golden;
    FileInfo(golden);
    PixelmapChunk(golden, TS_PMT_INDEX_8, 3, 3, 2, 0, "a");
    // The PIXELS length 14 is the element count (6) and element size (1) words plus the 6 pixel
    // bytes; the two zero words after it close the file.
    golden.U32be(PMF_CHUNK_PIXELS).U32be(14).U32be(6).U32be(1).U8(1).U8(2).U8(3).U8(4).U8(5).U8(6);
    golden.U32be(0).U32be(0);
    EXPECT_EQ(TempDir::Read(path), golden.Bytes());

    ts_pixelmap* loaded = TsPixelmapLoad(path.c_str());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->row_bytes, 3);
    EXPECT_EQ(loaded->type, TS_PMT_INDEX_8);
    EXPECT_TRUE(loaded->flags & TS_PMF_LINEAR);
    EXPECT_STREQ(loaded->identifier, "a");
    EXPECT_EQ(RowBytes(loaded, 0), "\x01\x02\x03");
    EXPECT_EQ(RowBytes(loaded, 1), "\x04\x05\x06");
    EXPECT_EQ(TsResSize(loaded->pixels), 8u); // 6 bytes, rounded up by the resource layer
    TsPixelmapFree(loaded);
    // The identifier points at a literal the test owns, so it is unhooked before the pixelmap is
    // freed.
    pm->identifier = NULL;
    TsPixelmapFree(pm);
}

TEST_F(PmFileTest, PixelBytesAreBigEndianElements)
{
    struct Case
    {
        const char* name;
        uint8_t type;
        std::vector<int> memory; // one pixel in memory order
        std::vector<int> file;   // the same pixel in the file
    };
    // Memory order is little-endian per element and the file holds each whole pixel big-endian, so
    // a 3- or 4-byte pixel comes out with its bytes reversed.
    const Case kCases[] = {
        {"565 word", TS_PMT_RGB_565, {0x34, 0x12}, {0x12, 0x34}},
        {"888 B G R", TS_PMT_RGB_888, {0x01, 0x02, 0x03}, {0x03, 0x02, 0x01}},
        {"X888 B G R X", TS_PMT_RGBX_888, {0x01, 0x02, 0x03, 0x04}, {0x04, 0x03, 0x02, 0x01}},
        {"depth 16", TS_PMT_DEPTH_16, {0xCD, 0xAB}, {0xAB, 0xCD}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ts_pixelmap* pm = TsPixelmapAllocate(c.type, 1, 1, NULL, 0);
        for (size_t i = 0; i < c.memory.size(); i++)
            ((uint8_t*)pm->pixels)[i] = (uint8_t)c.memory[i];
        // Every case saves to the same path, so each save replaces the previous case's file.
        std::string path = PathOf("p.pix");
        ASSERT_EQ(TsPixelmapSave(path.c_str(), pm), 1u);
        std::string bytes = TempDir::Read(path);
        // FILE_INFO 16, PIXELMAP 8 + 14, PIXELS 8 + 8, then the pixel.
        size_t at = 16 + 22 + 16;
        // Guards the indexing below against a file too short to hold the pixel.
        ASSERT_GE(bytes.size(), at + c.file.size());
        for (size_t i = 0; i < c.file.size(); i++)
            EXPECT_EQ((uint8_t)bytes[at + i], c.file[i]) << i;
        ts_pixelmap* loaded = TsPixelmapLoad(path.c_str());
        ASSERT_NE(loaded, nullptr);
        for (size_t i = 0; i < c.memory.size(); i++)
            EXPECT_EQ(((uint8_t*)loaded->pixels)[i], c.memory[i]);
        TsPixelmapFree(loaded);
        TsPixelmapFree(pm);
    }
}

TEST_F(PmFileTest, PaletteIsNestedBeforeThePixels)
{
    ts_pixelmap* pm = TsPixelmapAllocate(TS_PMT_INDEX_8, 1, 1, NULL, 0);
    ts_pixelmap* pal = TsPixelmapAllocate(TS_PMT_RGBX_888, 1, 2, NULL, 0);
    SetBytes(pal, 0, {1, 2, 3, 0});
    SetBytes(pal, 1, {4, 5, 6, 0});
    SetBytes(pm, 0, {1});
    // The palette is linked by hand, so it has to be unlinked before the two are freed apart.
    pm->map = pal;
    std::string path = PathOf("pal.pix");
    ASSERT_EQ(TsPixelmapSave(path.c_str(), pm), 1u);

    ByteBuilder golden;
    FileInfo(golden);
    PixelmapChunk(golden, TS_PMT_INDEX_8, 1, 1, 1, 0, "");
    PixelmapChunk(golden, TS_PMT_RGBX_888, 4, 1, 2, 0, "");
    // The palette's rows 1,2,3,0 and 4,5,6,0 are written as big-endian words of their
    // little-endian values; the length 16 is two header words plus 8 pixel bytes.
    golden.U32be(PMF_CHUNK_PIXELS).U32be(16).U32be(2).U32be(4).U32be(0x00030201).U32be(0x00060504);
    // ADD_MAP with no payload sits between the palette's pixels and the owner's pixels.
    golden.U32be(PMF_CHUNK_ADD_MAP).U32be(0);
    golden.U32be(PMF_CHUNK_PIXELS).U32be(9).U32be(1).U32be(1).U8(1);
    golden.U32be(0).U32be(0);
    EXPECT_EQ(TempDir::Read(path), golden.Bytes());

    ts_pixelmap* loaded = TsPixelmapLoad(path.c_str());
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->map, nullptr);
    EXPECT_EQ(loaded->map->height, 2);
    EXPECT_EQ(RowBytes(loaded->map, 1), std::string("\x04\x05\x06\x00", 4));
    // Only loaded is freed below, and the palette is checked to be a resource child of it.
    EXPECT_TRUE(TsResIsChild(loaded, loaded->map));
    TsPixelmapFree(loaded);
    pm->map = NULL;
    TsPixelmapFree(pal);
    TsPixelmapFree(pm);
}

TEST_F(PmFileTest, InvertedAndSubPixelmapsStoreRowZeroFirst)
{
    // An inverted allocation has a negative row stride.
    ts_pixelmap* inv = TsPixelmapAllocate(TS_PMT_RGB_565, 2, 3, NULL, TS_PMAF_INVERTED);
    ASSERT_LT(inv->row_bytes, 0);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 2; x++)
            TsPixelmapPixelSet(inv, x, y, (uint32_t)(y * 16 + x + 1));
    ts_pixelmap* big = TsPixelmapAllocate(TS_PMT_RGB_565, 8, 8, NULL, 0);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++)
            TsPixelmapPixelSet(big, x, y, (uint32_t)((y - 2) * 16 + (x - 5) + 1));
    ts_pixelmap* sub = TsPixelmapAllocateSub(big, 5, 2, 2, 3);
    ASSERT_NE(sub, nullptr);
    ts_pixelmap* both[2] = {inv, sub};
    std::string path = PathOf("rows.pix");
    ASSERT_EQ(TsPixelmapSaveMany(path.c_str(), both, 2), 2u);
    ts_pixelmap* loaded[2] = {};
    ASSERT_EQ(TsPixelmapLoadMany(path.c_str(), loaded, 2), 2u);
    for (ts_pixelmap* pm : loaded) {
        // Both the negative stride and the window of a wider parent load back as plain pixelmaps
        // with a positive stride and row zero first.
        EXPECT_GT(pm->row_bytes, 0);
        EXPECT_EQ(pm->width, 2);
        EXPECT_EQ(pm->height, 3);
        for (int y = 0; y < 3; y++)
            for (int x = 0; x < 2; x++)
                EXPECT_EQ(TsPixelmapPixelGet(pm, x, y), (uint32_t)(y * 16 + x + 1));
        TsPixelmapFree(pm);
    }
    TsPixelmapFree(sub);
    TsPixelmapFree(big);
    TsPixelmapFree(inv);
}

TEST_F(PmFileTest, SeveralPixelmapsAndTheTextForm)
{
    ts_pixelmap* pms[3];
    for (int i = 0; i < 3; i++) {
        // Widths 1, 2 and 3 filled with 7, 8 and 9 tell the three records apart.
        pms[i] = TsPixelmapAllocate(TS_PMT_INDEX_8, (uint16_t)(i + 1), 2, NULL, 0);
        TsPixelmapFill(pms[i], (uint32_t)(i + 7));
    }
    for (int mode : {TS_FS_MODE_BINARY, TS_FS_MODE_TEXT}) {
        SCOPED_TRACE(mode);
        TsWriteModeSet(mode);
        std::string path = PathOf("three.pix");
        ASSERT_EQ(TsPixelmapSaveMany(path.c_str(), pms, 3), 3u);
        if (mode == TS_FS_MODE_TEXT) {
            EXPECT_NE(TempDir::Read(path).find("*0x0000003d"), std::string::npos);
        }
        // A single load reads only the first record, width 1 filled with 7.
        ts_pixelmap* first = TsPixelmapLoad(path.c_str());
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->width, 1);
        EXPECT_EQ(TsPixelmapPixelGet(first, 0, 1), 7u);
        TsPixelmapFree(first);
        ts_pixelmap* two[2] = {};
        // Loading two of three returns the first two; the second has width 2 and value 8.
        ASSERT_EQ(TsPixelmapLoadMany(path.c_str(), two, 2), 2u);
        EXPECT_EQ(two[1]->width, 2);
        EXPECT_EQ(TsPixelmapPixelGet(two[1], 1, 1), 8u);
        TsPixelmapFree(two[0]);
        TsPixelmapFree(two[1]);
    }
    // The mode set in the loop stays in effect after it, so binary is restored here.
    TsWriteModeSet(TS_FS_MODE_BINARY);
    for (ts_pixelmap* pm : pms)
        TsPixelmapFree(pm);
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(PmFileTest, MipChainIsOneBlock)
{
    ts_pixelmap* pm = TsPixelmapAllocate(TS_PMT_RGB_565, 4, 4, NULL, TS_PMAF_NO_PIXELS);
    // Holds the levels of 16, 4 and 1 pixels at 2 bytes each: 42 bytes.
    std::vector<uint8_t> chain((16 + 4 + 1) * 2);
    for (size_t i = 0; i < chain.size(); i++)
        chain[i] = (uint8_t)i;
    pm->pixels = chain.data();
    // 8 is exactly 4 pixels of 2 bytes, so the chain has no padding.
    pm->row_bytes = 8;
    // The second level starts after the 16 pixels of the first: 16 times 2 is 32.
    pm->mip_offset = 32;
    std::string path = PathOf("mip.pix");
    ASSERT_EQ(TsPixelmapSave(path.c_str(), pm), 1u);
    std::string bytes = TempDir::Read(path);
    // PIXELS: 21 elements of 2 bytes.
    EXPECT_EQ(bytes.substr(16 + 22, 16),
              ByteBuilder().U32be(PMF_CHUNK_PIXELS).U32be(50).U32be(21).U32be(2).Bytes());
    ts_pixelmap* loaded = TsPixelmapLoad(path.c_str());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->mip_offset, 32);
    EXPECT_EQ(std::memcmp(loaded->pixels, chain.data(), chain.size()), 0);
    TsPixelmapFree(loaded);

    // A padded chain is refused with the assertion's text, and then the save writes nothing: a
    // file never holds fewer pixelmaps than it was given.
    pm->row_bytes = 12;
    EXPECT_EQ(TsPixelmapSave(PathOf("bad.pix").c_str(), pm), 0u);
    EXPECT_FALSE(std::filesystem::exists(PathOf("bad.pix")));
    ASSERT_FALSE(Failures().empty());
    EXPECT_NE(Failures()[0].find("File system currently only supports contiguos mipmaps"),
              std::string::npos);
    PmDiag::failures.clear();
    // The pixels belong to the vector, so the pointer is cleared before the free.
    pm->pixels = NULL;
    TsPixelmapFree(pm);
}

// One of several pixelmaps that cannot be written (it has no pixels) fails the whole save: the old
// file keeps every pixelmap it had.
TEST_F(PmFileTest, APixelmapThatCannotBeWrittenKeepsTheOldFile)
{
    ts_pixelmap* good = TsPixelmapAllocate(TS_PMT_INDEX_8, 2, 2, NULL, 0);
    ts_pixelmap* empty = TsPixelmapAllocate(TS_PMT_INDEX_8, 2, 2, NULL, TS_PMAF_NO_PIXELS);
    ASSERT_EQ(empty->pixels, nullptr);
    const std::string path = PathOf("two.pix");
    // The same pixelmap is saved twice to make the first version of the file.
    ts_pixelmap* both[2] = {good, good};
    ASSERT_EQ(TsPixelmapSaveMany(path.c_str(), both, 2), 2u);
    const std::string old = TempDir::Read(path);
    both[1] = empty;
    // The second pixelmap has no pixels, so the whole save returns 0 and the previous bytes stay
    // on disk.
    EXPECT_EQ(TsPixelmapSaveMany(path.c_str(), both, 2), 0u);
    EXPECT_FALSE(Failures().empty()) << "the missing pixels are reported";
    PmDiag::failures.clear();
    EXPECT_EQ(TempDir::Read(path), old);
    TsPixelmapFree(good);
    TsPixelmapFree(empty);
}

TEST_F(PmFileTest, SubBytePixelmapsAreRefused)
{
    // Four bits a pixel is below the byte a pixel the file needs; the save gives one warning and
    // creates no file.
    ts_pixelmap* pm = TsPixelmapAllocate(TS_PMT_INDEX_4, 4, 4, NULL, 0);
    std::string path = PathOf("nib.pix");
    EXPECT_EQ(TsPixelmapSave(path.c_str(), pm), 0u);
    EXPECT_EQ(Warnings().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(path));
    TsPixelmapFree(pm);
}

TEST_F(PmFileTest, ASaveThatCannotBePutInPlaceSavesNothing)
{
    ts_pixelmap* pm = TsPixelmapAllocate(TS_PMT_INDEX_8, 2, 2, NULL, 0);
    // A directory with the target's name stands where the file should go: the save fails with one
    // warning and the directory is left standing.
    std::filesystem::create_directory(PathOf("folder.pix"));
    EXPECT_EQ(TsPixelmapSave(PathOf("folder.pix").c_str(), pm), 0u);
    EXPECT_TRUE(std::filesystem::is_directory(PathOf("folder.pix")));
    EXPECT_EQ(Warnings().size(), 1u);
    TsPixelmapFree(pm);
}

TEST_F(PmFileTest, DamagedFilesFailCleanly)
{
    ByteBuilder good;
    FileInfo(good);
    PixelmapChunk(good, TS_PMT_RGB_565, 4, 2, 2, 0, "t");
    PixelmapChunk(good, TS_PMT_RGBX_888, 4, 1, 1, 0, "p");
    // A 1 by 1 palette of one 4-byte element; the chunk is 20 bytes with its header.
    good.U32be(PMF_CHUNK_PIXELS).U32be(12).U32be(1).U32be(4).U32be(0x11223344);
    good.U32be(PMF_CHUNK_ADD_MAP).U32be(0);
    // Four 2-byte elements of the 2 by 2 owner packed in two words; the chunk is 24 bytes with its
    // header.
    good.U32be(PMF_CHUNK_PIXELS).U32be(16).U32be(4).U32be(2).U32be(1).U32be(2);
    good.U32be(0).U32be(0);
    std::string path = PathOf("d.pix");
    TempDir::Read(path);
    // Each call rewrites the file with the given bytes and loads it again.
    auto load = [&](const std::string& bytes) {
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return TsPixelmapLoad(path.c_str());
    };
    ts_pixelmap* pm = load(good.Bytes());
    ASSERT_NE(pm, nullptr);
    ASSERT_NE(pm->map, nullptr);
    TsPixelmapFree(pm);

    struct Case
    {
        const char* name;
        size_t at;
        std::string with;
    };
    // FILE_INFO 16, each PIXELMAP 23, the palette's PIXELS 20, ADD_MAP 8, the owner's PIXELS 24.
    const size_t type_at = 16 + 8, block_count_at = 16 + 23 + 23 + 8;
    // last_count_at is the element count of the owner's PIXELS, and the word 4 bytes after it is
    // the element size.
    const size_t last_count_at = 16 + 23 + 23 + 20 + 8 + 8;
    // The last case sets the high byte of the width 2 to 0xFF, giving 0xFF02, 65282 pixels, far
    // past the 4-byte rows and the block.
    const Case kCases[] = {
        {"unknown type", type_at, "\x40"},
        {"type under a byte a pixel", type_at, std::string(1, (char)TS_PMT_INDEX_4)},
        {"block too short", last_count_at, std::string("\0\0\0\x03", 4)},
        {"block of the wrong element size", last_count_at + 4, std::string("\0\0\0\x01", 4)},
        {"palette block too long", block_count_at, std::string("\0\0\0\x02", 4)},
        {"width beyond the record", type_at + 3, "\xFF"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        PmDiag::warnings.clear();
        std::string bad = good.Bytes();
        // Each patch overwrites as many bytes as it brings, so offsets after it keep their places.
        bad.replace(c.at, c.with.size(), c.with);
        pm = load(bad);
        EXPECT_EQ(pm, nullptr);
        if (pm != NULL)
            TsPixelmapFree(pm);
        EXPECT_FALSE(Warnings().empty());
    }
    // A pixelmap whose PIXELS chunk is missing, and one whose ADD_MAP has no owner.
    ByteBuilder no_pixels;
    FileInfo(no_pixels);
    // The record goes straight to END without a PIXELS chunk.
    PixelmapChunk(no_pixels, TS_PMT_INDEX_8, 1, 1, 1, 0, "n").U32be(0).U32be(0);
    EXPECT_EQ(load(no_pixels.Bytes()), nullptr);
    ByteBuilder orphan;
    FileInfo(orphan);
    // The ADD_MAP follows a single pixelmap, so there is no owner to attach it to.
    PixelmapChunk(orphan, TS_PMT_INDEX_8, 0, 0, 0, 0, "o").U32be(PMF_CHUNK_ADD_MAP).U32be(0);
    EXPECT_EQ(load(orphan.Bytes()), nullptr);

    // Cut at every byte: no pixelmap (not even one whose END alone is missing), and a cut that
    // holds part of a pixelmap (past FILE_INFO) says that the file was cut short.
    for (size_t cut = 0; cut < good.Size(); cut++) {
        SCOPED_TRACE(cut);
        PmDiag::warnings.clear();
        pm = load(good.Bytes().substr(0, cut));
        EXPECT_EQ(pm, nullptr);
        if (pm != NULL)
            TsPixelmapFree(pm);
        // A cut at 16 or less holds at most the FILE_INFO chunk and needs no warning; any longer
        // cut must end in the cut-short warning.
        if (cut > 16) {
            ASSERT_FALSE(Warnings().empty());
            EXPECT_EQ(Warnings().back(), "Warning: Unexpected end of file in '" + path + "'");
        }
    }
    // No damaged or cut file may raise an assertion; every case fails only through warnings.
    EXPECT_TRUE(Failures().empty());
}
