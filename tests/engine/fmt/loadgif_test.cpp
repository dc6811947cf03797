// GIF importer: ImageMagick-written files, interlaced and not, against netpbm's decode; hand-built
// GIF89a files with extension blocks, local colour tables and bad LZW codes; texts and a corrupt
// sweep.
#include "fmt_fixture.h"

namespace {

// LZW data that a decoder reads without the dictionary ever widening the code: a clear code
// before every two literals (code size 2 or more; pixels below 2^size).
std::string LzwLiterals(int code_size, const std::vector<int>& pixels)
{
    // With code size 2 the clear code is 4, the end code is 5 and every code is 3 bits wide.
    // Literal pixels must stay below the clear code.
    const int clear = 1 << code_size, end = clear + 1, width = code_size + 1;
    std::vector<int> codes;
    for (size_t i = 0; i < pixels.size(); i++) {
        // A clear goes before each even-indexed pixel, so at most two literals follow it. A
        // standard decoder then adds at most one table entry (6 for code size 2) before the next
        // clear and never needs 4-bit codes. For example, pixels {0, 1, 2} give the codes 4 0 1 4
        // 2 5.
        if (i % 2 == 0)
            codes.push_back(clear);
        codes.push_back(pixels[i]);
    }
    // The end code closes the stream after the last literal. An empty pixel list gives the end
    // code alone.
    codes.push_back(end);
    std::string bytes;
    uint32_t acc = 0;
    int nbits = 0;
    // Codes are packed least significant bit first: each new code goes above the bits still
    // pending, and whole bytes leave from the bottom. For pixels {0, 1}, the codes 4 0 1 5 give
    // acc 0x44 after 9 bits, so 0x44 is written; then 5 lands above the one leftover bit and 0x0A
    // is flushed.
    for (int c : codes) {
        acc |= (uint32_t)c << nbits;
        nbits += width;
        while (nbits >= 8) {
            bytes.push_back((char)(acc & 0xFF));
            acc >>= 8;
            nbits -= 8;
        }
    }
    // Fewer than 8 leftover bits go out as one last byte whose high bits are zero.
    if (nbits > 0)
        bytes.push_back((char)acc);
    return bytes;
}

// Image data: the code size byte, the data in sub-blocks of at most 255 bytes, the terminator.
std::string ImageData(int code_size, const std::string& lzw)
{
    ByteBuilder b;
    b.U8((uint8_t)code_size);
    // Each sub-block is led by its length byte, so 600 bytes become blocks of 255, 255 and 90. An
    // empty stream writes no sub-block.
    for (size_t at = 0; at < lzw.size(); at += 255) {
        std::string part = lzw.substr(at, 255);
        b.U8((uint8_t)part.size()).Text(part);
    }
    // The zero-length block ends the image data.
    b.U8(0);
    return b.Bytes();
}

// A GIF89a of w x h with a 4-entry global table (0 black, 1 red, 2 green, 3 blue), a comment and a
// graphic control extension, then the image.
std::string Gif(int w, int h, const std::vector<int>& pixels, uint8_t image_flags = 0,
                const std::string& local_table = "")
{
    ByteBuilder b;
    // Flags 0x81 set the global table bit with size field 1, which gives 2^(1+1) = 4 entries;
    // background index and aspect are 0. The bytes up to the image descriptor total 46 (13 header,
    // 12 table, 13 comment, 8 control), and the bad-file offsets below rely on this.
    b.Text("GIF89a").U16le((uint16_t)w).U16le((uint16_t)h).U8(0x81).U8(0).U8(0);
    b.U8(0).U8(0).U8(0).U8(255).U8(0).U8(0).U8(0).U8(255).U8(0).U8(0).U8(0).U8(255);
    // This comment extension has two data sub-blocks and a terminator, so the loader must walk
    // sub-blocks to reach the image.
    b.U8('!').U8(0xFE).U8(5).Text("hello").U8(3).Text("abc").U8(0);
    b.U8('!').U8(0xF9).U8(4).U8(0).U16le(0).U8(0).U8(0);
    // image_flags 0x40 asks for interlaced rows. 0x80 plus a size field announces a local table,
    // whose bytes the caller supplies in local_table.
    b.U8(',').U16le(0).U16le(0).U16le((uint16_t)w).U16le((uint16_t)h).U8(image_flags);
    b.Text(local_table);
    // The minimum code size is always 2, so pixel values must be 0 to 3 even when a larger local
    // table is given.
    b.Text(ImageData(2, LzwLiterals(2, pixels)));
    b.U8(';');
    return b.Bytes();
}

// Reads the 8-bit index of each pixel row by row, stepping by row_bytes so that any row padding is
// skipped.
std::vector<int> Indexes(ts_pixelmap* pm)
{
    std::vector<int> v;
    for (int y = 0; y < pm->height; y++)
        for (int x = 0; x < pm->width; x++)
            v.push_back(((const uint8_t*)pm->pixels)[y * pm->row_bytes + x]);
    return v;
}

} // namespace

TEST_F(FmtTest, GifInterlacedAndNotMatchNetpbm)
{
    if (!ToolPresent(kConvert) || !ToolPresent("/usr/bin/giftopnm"))
        GTEST_SKIP() << "ImageMagick or netpbm is not installed: run scripts/install-deps";
    Picture source;
    std::string src = Write("src.ppm", SourcePpm(20, &source));
    std::vector<Picture> loaded;
    // One pass writes a plain GIF and one an interlaced GIF.
    for (const char* args : {"", "-interlace GIF"}) {
        SCOPED_TRACE(args);
        std::string path = PathOf("image.gif");
        ASSERT_EQ(RunTool(std::string(kConvert) + " '" + src + "' " + args + " gif:'" + path + "'"),
                  0);
        ts_pixelmap* pm = TsFmtGIFLoad(path.c_str(), 0);
        ASSERT_NE(pm, nullptr) << (Warnings().empty() ? "" : Warnings()[0]);
        EXPECT_EQ(pm->type, TS_PMT_INDEX_8);
        ASSERT_NE(pm->map, nullptr);
        EXPECT_STREQ(pm->identifier, path.c_str());
        Picture decoded = PictureOf(pm);
        Picture reference = NetpbmDecode("/usr/bin/giftopnm", path, PathOf("reference.ppm"));
        ASSERT_EQ(reference.width, 13);
        EXPECT_EQ(decoded.pixels, reference.pixels);
        // The 20-colour source fits a GIF palette, so it must come back exactly.
        EXPECT_EQ(decoded.pixels, source.pixels);
        loaded.push_back(decoded);
        TsPixelmapFree(pm);
    }
    // Interlacing changes only the row order in the file, not the decoded picture.
    EXPECT_EQ(loaded[0].pixels, loaded[1].pixels);
}

TEST_F(FmtTest, GifWithExtensionsBeforeTheImageLoads)
{
    std::vector<int> pixels = {0, 1, 2, 3, 3, 2};
    ts_pixelmap* pm = TsFmtGIFLoad(Write("a.gif", Gif(3, 2, pixels)).c_str(), 0);
    ASSERT_NE(pm, nullptr) << (Warnings().empty() ? "" : Warnings()[0]);
    EXPECT_EQ(Indexes(pm), pixels);
    // Pixel (1, 0) is index 1, the red global entry; pixel (0, 1) is the fourth pixel, index 3,
    // which is blue.
    EXPECT_EQ(PixelColour(pm, 1, 0), (Rgb{255, 0, 0}));
    EXPECT_EQ(PixelColour(pm, 0, 1), (Rgb{0, 0, 255}));
    TsPixelmapFree(pm);
}

TEST_F(FmtTest, GifInterlacedRowsGoInFourPasses)
{
    // 1 x 10: rows arrive in the order 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
    std::vector<int> order = {0, 8, 4, 2, 6, 1, 3, 5, 7, 9};
    std::vector<int> stream;
    // Each stream pixel carries row % 4 of the row it belongs to. Pass 1 takes rows 0 and 8, pass
    // 2 row 4, pass 3 rows 2 and 6, and pass 4 the odd rows. Placed correctly, the image reads 0 1
    // 2 3 0 1 2 3 0 1 from top to bottom.
    for (int row : order)
        stream.push_back(row % 4);
    ts_pixelmap* pm = TsFmtGIFLoad(Write("i.gif", Gif(1, 10, stream, 0x40)).c_str(), 0);
    ASSERT_NE(pm, nullptr);
    std::vector<int> expect;
    for (int y = 0; y < 10; y++)
        expect.push_back(y % 4);
    EXPECT_EQ(Indexes(pm), expect);
    TsPixelmapFree(pm);
}

TEST_F(FmtTest, GifLocalTableLargerThanGlobalGetsItsOwnPalette)
{
    ByteBuilder local;
    // There are eight local entries, with entry i = (10i, 20i, 30i).
    for (int i = 0; i < 8; i++)
        local.U8((uint8_t)(i * 10)).U8((uint8_t)(i * 20)).U8((uint8_t)(i * 30));
    // Flags 0x82 set the local table bit with size field 2, giving 2^3 = 8 entries. Pixels 3 and 1
    // must take (30, 60, 90) and (10, 20, 30) from the local table, not global blue and red.
    ts_pixelmap* pm =
        TsFmtGIFLoad(Write("l.gif", Gif(2, 1, {3, 1}, 0x82, local.Bytes())).c_str(), 0);
    ASSERT_NE(pm, nullptr);
    EXPECT_EQ(PixelColour(pm, 0, 0), (Rgb{30, 60, 90}));
    EXPECT_EQ(PixelColour(pm, 1, 0), (Rgb{10, 20, 30}));
    TsPixelmapFree(pm);
}

TEST_F(FmtTest, GifBadFilesReportTheirText)
{
    std::string good = Gif(3, 2, {0, 1, 2, 3, 3, 2});
    // The first ',' is the image separator at offset 46, because no earlier byte of this file has
    // that value. From it, image + 9 is the descriptor flags, image + 10 the code size and image +
    // 11 the first sub-block length.
    size_t image = good.find(',');
    // Code size 9, a code beyond the dictionary, data cut before the end code.
    std::string size9 = good;
    // A minimum code size of 9 is above the 8 bits a GIF pixel can have.
    size9[image + 10] = 9;
    // Read least significant bit first, the byte 0x3C gives the 3-bit codes 4 (clear) and then 7.
    // After a clear the next free entry is 6, so 7 names nothing.
    std::string beyond = good.substr(0, image + 10) + ImageData(2, std::string("\x3C", 1)) + ";";
    // This keeps the code size and the first sub-block length byte, but none of the data that
    // length announces.
    std::string cut = good.substr(0, image + 12);
    struct Case
    {
        const char* name;
        std::string bytes;
        const char* text;
    };
    // 'cut global table' keeps 13 header bytes and 3 of the 12 table bytes. 'no image' puts the
    // trailer straight after the global table. 'cut local table' sets flags 0x81, which announces
    // 12 table bytes, but supplies only 2.
    const Case kCases[] = {
        {"not GIF", "GIX" + good.substr(3), "'%s' is not a valid GIF file"},
        {"short", "GIF89a", "Unable to read header information from '%s'"},
        {"cut global table", good.substr(0, 16), "Unable to read global palette data from '%s'"},
        {"no image", good.substr(0, 25) + ";", "Unable to read block descriptor from '%s'"},
        {"code size 9", size9, "Unable to read image data from '%s'"},
        {"code beyond the dictionary", beyond, "Unable to read image data from '%s'"},
        {"cut data", cut, "Unable to read image data from '%s'"},
        {"cut local table", good.substr(0, image + 9) + std::string(1, '\x81') + "\x01\x02",
         "Unable to read local palette data from '%s'"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Reports are cleared for each case, so the single warning checked belongs to that case.
        ClearReports();
        std::string path = Write("bad.gif", c.bytes);
        EXPECT_EQ(TsFmtGIFLoad(path.c_str(), 0), nullptr);
        char expected[512];
        std::snprintf(expected, sizeof expected, c.text, path.c_str());
        ASSERT_EQ(Warnings().size(), 1u);
        EXPECT_EQ(Warnings()[0], std::string("Warning: ") + expected);
    }
}

TEST_F(FmtTest, GifCorruptInputSweep)
{
    // The hand-built file is interlaced, so damaged data also reaches the row placement.
    std::vector<std::string> files = {Gif(3, 2, {0, 1, 2, 3, 3, 2}, 0x40)};
    if (ToolPresent(kConvert)) {
        // Real LZW with growing codes and repeated strings.
        Picture source;
        std::string src = Write("src.ppm", SourcePpm(20, &source));
        std::string path = PathOf("im.gif");
        // The ImageMagick file joins the list only if the tool ran successfully; otherwise only
        // the hand-built file is swept.
        if (RunTool(std::string(kConvert) + " '" + src + "' gif:'" + path + "'") == 0)
            files.push_back(TempDir::Read(path));
    }
    for (const std::string& good : files) {
        ts_pixelmap* pm = TsFmtGIFLoad(Write("good.gif", good).c_str(), 0);
        // Each base file must load before it is damaged, so any failure in the sweep comes from
        // the damage.
        ASSERT_NE(pm, nullptr);
        TsPixelmapFree(pm);
        CorruptSweep(this, TsFmtGIFLoad, good, 40, PathOf("bad.gif"));
    }
}
