// BMP importer: ImageMagick-written files of every supported variant against ImageMagick's own
// decode, hand-built RLE4, RLE8 escapes and top-down files, the unsupported variants' texts, and a
// corrupt-input sweep.
#include "fmt_fixture.h"

namespace {

// A BMP with a 40-byte info header; rows as given (already padded / compressed).
std::string BmpFile(int bits, uint32_t compression, int32_t width, int32_t height,
                    const std::vector<Rgb>& palette, const std::string& data)
{
    ByteBuilder b;
    uint32_t offset = 14 + 40 + 4 * (uint32_t)palette.size();
    b.Text("BM").U32le(offset + (uint32_t)data.size()).U32le(0).U32le(offset);
    b.U32le(40).U32le((uint32_t)width).U32le((uint32_t)height).U16le(1).U16le((uint16_t)bits);
    b.U32le(compression).U32le((uint32_t)data.size()).U32le(2835).U32le(2835);
    b.U32le((uint32_t)palette.size()).U32le(0);
    for (const Rgb& c : palette)
        b.U8((uint8_t)c.b).U8((uint8_t)c.g).U8((uint8_t)c.r).U8(0);
    b.Text(data);
    return b.Bytes();
}

std::vector<Rgb> Grey(int n)
{
    std::vector<Rgb> p;
    for (int i = 0; i < n; i++)
        p.push_back({i * 10, i * 10, i * 10});
    return p;
}

// Indexes of an indexed pixelmap, rows top first.
std::vector<int> Indexes(ts_pixelmap* pm)
{
    std::vector<int> v;
    for (int y = 0; y < pm->height; y++)
        for (int x = 0; x < pm->width; x++)
            v.push_back(((const uint8_t*)pm->pixels)[y * pm->row_bytes + x]);
    return v;
}

} // namespace

TEST_F(FmtTest, BmpVariantsMatchImageMagick)
{
    if (!ToolPresent(kConvert))
        GTEST_SKIP() << "ImageMagick (/usr/bin/convert) is not installed: run scripts/install-deps";
    struct Case
    {
        const char* name;
        int colours;
        const char* args;
        int bits;
        int compression;
    };
    const Case kCases[] = {
        {"8-bit raw", 20, "-type Palette -compress None BMP3:", 8, 0},
        {"8-bit RLE", 20, "-type Palette -compress RLE BMP3:", 8, 1},
        {"4-bit raw", 12, "-type Palette -compress None BMP3:", 4, 0},
        {"24-bit", 20, "-type TrueColor -compress None BMP3:", 24, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Picture source;
        std::string src = Write("src.ppm", SourcePpm(c.colours, &source));
        std::string path = PathOf("image.bmp");
        ASSERT_EQ(RunTool(std::string(kConvert) + " '" + src + "' " + c.args + "'" + path + "'"),
                  0);
        std::string bytes = TempDir::Read(path);
        ASSERT_GE(bytes.size(), 34u);
        ASSERT_EQ((uint8_t)bytes[28], c.bits) << "ImageMagick wrote another variant";
        ASSERT_EQ((uint8_t)bytes[30], c.compression) << "ImageMagick wrote another variant";

        ts_pixelmap* pm = TsFmtBMPLoad(path.c_str(), 0);
        ASSERT_NE(pm, nullptr) << (Warnings().empty() ? "" : Warnings()[0]);
        EXPECT_EQ(pm->type, c.bits == 24 ? TS_PMT_RGB_888 : TS_PMT_INDEX_8);
        EXPECT_STREQ(pm->identifier, path.c_str());
        if (pm->type == TS_PMT_INDEX_8) {
            ASSERT_NE(pm->map, nullptr);
            EXPECT_EQ(pm->map->type, TS_PMT_RGBX_888);
            EXPECT_EQ(pm->map->height, 256);
            EXPECT_STREQ(pm->map->identifier, path.c_str());
        }
        Picture decoded = PictureOf(pm);
        Picture reference = MagickDecode(path, PathOf("reference.ppm"));
        ASSERT_EQ(reference.width, 13);
        EXPECT_EQ(decoded.pixels, reference.pixels);
        EXPECT_EQ(decoded.pixels, source.pixels);
        TsPixelmapFree(pm);
    }
}

TEST_F(FmtTest, BmpRle4AndRle8Escapes)
{
    // RLE4, 5 x 2: bottom row a run of 5 alternating 1,2; top row an absolute run of 3 (two bytes,
    // padded to a word) then a run of 2 of 7.
    ByteBuilder rle4;
    rle4.U8(5).U8(0x12).U8(0).U8(0);
    rle4.U8(0).U8(3).U8(0x34).U8(0x50).U8(2).U8(0x77).U8(0).U8(1);
    std::string path = Write("rle4.bmp", BmpFile(4, 2, 5, 2, Grey(16), rle4.Bytes()));
    ts_pixelmap* pm = TsFmtBMPLoad(path.c_str(), 0);
    ASSERT_NE(pm, nullptr);
    EXPECT_EQ(Indexes(pm), (std::vector<int>{3, 4, 5, 7, 7, 1, 2, 1, 2, 1}));
    TsPixelmapFree(pm);

    // RLE8, 4 x 3: a delta right 1 and up 1, an absolute run of 3 (odd: one pad byte) that runs
    // past the row's end (clipped), a delta far outside (nothing written), the end.
    ByteBuilder rle8;
    rle8.U8(2).U8(9).U8(0).U8(2).U8(1).U8(1);
    rle8.U8(0).U8(3).U8(4).U8(5).U8(6).U8(0);
    rle8.U8(0).U8(2).U8(200).U8(0).U8(3).U8(8).U8(0).U8(1);
    path = Write("rle8.bmp", BmpFile(8, 1, 4, 3, Grey(256), rle8.Bytes()));
    pm = TsFmtBMPLoad(path.c_str(), 0);
    ASSERT_NE(pm, nullptr);
    // Bottom row: 9 9 at x 0-1; delta to (3, row 1): 4 at x 3, 5 and 6 fall off the row.
    EXPECT_EQ(Indexes(pm), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 4, 9, 9, 0, 0}));
    TsPixelmapFree(pm);
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(FmtTest, BmpTopDownRowsMatchBottomUp)
{
    // 3 x 2 8-bit, rows padded to 4 bytes.
    std::string bottom_up =
        BmpFile(8, 0, 3, 2, Grey(4), std::string("\x01\x02\x03\0\x00\x01\x02\0", 8));
    std::string top_down =
        BmpFile(8, 0, 3, -2, Grey(4), std::string("\x00\x01\x02\0\x01\x02\x03\0", 8));
    ts_pixelmap* a = TsFmtBMPLoad(Write("a.bmp", bottom_up).c_str(), 0);
    ts_pixelmap* b = TsFmtBMPLoad(Write("b.bmp", top_down).c_str(), 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Indexes(a), (std::vector<int>{0, 1, 2, 1, 2, 3}));
    EXPECT_EQ(Indexes(a), Indexes(b));
    TsPixelmapFree(a);
    TsPixelmapFree(b);
}

TEST_F(FmtTest, BmpCoreHeaderAndPaletteOverflow)
{
    // Core header: 16-bit sizes, 3-byte palette entries.
    ByteBuilder b;
    b.Text("BM").U32le(0).U32le(0).U32le(14 + 12 + 256 * 3);
    b.U32le(12).U16le(2).U16le(1).U16le(1).U16le(8);
    b.U8(10).U8(20).U8(30).U8(40).U8(50).U8(60).Fill(254 * 3, 0);
    b.U8(1).U8(0).U8(0).U8(0);
    ts_pixelmap* pm = TsFmtBMPLoad(Write("core.bmp", b.Bytes()).c_str(), 0);
    ASSERT_NE(pm, nullptr);
    EXPECT_EQ(PixelColour(pm, 0, 0), (Rgb{60, 50, 40}));
    EXPECT_EQ(PixelColour(pm, 1, 0), (Rgb{30, 20, 10}));
    TsPixelmapFree(pm);

    // 300 palette entries claimed and present: the first 256 are kept, the rest read over.
    std::vector<Rgb> big(300, Rgb{1, 2, 3});
    pm = TsFmtBMPLoad(
        Write("big.bmp", BmpFile(8, 0, 1, 1, big, std::string("\xFF\0\0\0", 4))).c_str(), 0);
    ASSERT_NE(pm, nullptr);
    EXPECT_EQ(PixelColour(pm, 0, 0), (Rgb{1, 2, 3}));
    TsPixelmapFree(pm);
}

TEST_F(FmtTest, BmpUnsupportedVariantsReportTheirText)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        const char* text;
    };
    std::string px(16, '\0');
    const Case kCases[] = {
        {"1 bit", BmpFile(1, 0, 2, 2, Grey(2), px), "1 bit BMP '%s' not supported"},
        {"16 bit", BmpFile(16, 0, 2, 2, {}, px), "16 bit BMP '%s' not supported"},
        {"32 bit", BmpFile(32, 0, 2, 2, {}, px), "32 bit BMP '%s' not supported"},
        {"24 bit RLE", BmpFile(24, 1, 2, 2, {}, px), "24 bit compressed file '%s' not supported"},
        {"bitfields", BmpFile(8, 3, 2, 2, Grey(2), px),
         "BMP compression type BITFIELDS not supported in '%s'"},
        {"not BM", "XM" + BmpFile(8, 0, 2, 2, Grey(2), px).substr(2),
         "'%s' is not a valid BMP file"},
        {"short", "BM\x01", "Unable to read header information from '%s'"},
        {"cut info header", BmpFile(8, 0, 2, 2, {}, "").substr(0, 30),
         "Unable to read bitmap info header from '%s'"},
        {"cut rows", BmpFile(24, 0, 2, 2, {}, px).substr(0, 60),
         "Unable to read image data from '%s'"},
        {"cut RLE", BmpFile(8, 1, 2, 2, Grey(2), std::string("\x00\x05\x01", 3)),
         "Unable to read compressed image data from '%s'"},
        {"too wide", BmpFile(8, 1, 40000, 1, Grey(2), px), "Image in '%s' is too large"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ClearReports();
        std::string path = Write("bad.bmp", c.bytes);
        EXPECT_EQ(TsFmtBMPLoad(path.c_str(), 0), nullptr);
        char expected[512];
        std::snprintf(expected, sizeof expected, c.text, path.c_str());
        ASSERT_EQ(Warnings().size(), 1u);
        EXPECT_EQ(Warnings()[0], std::string("Warning: ") + expected);
    }
    ClearReports();
    EXPECT_EQ(TsFmtBMPLoad(PathOf("missing.bmp").c_str(), 0), nullptr);
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_EQ(Warnings()[0], "Warning: Could not open '" + PathOf("missing.bmp") + "' for reading");
}

TEST_F(FmtTest, BmpCorruptInputSweep)
{
    ByteBuilder rle;
    rle.U8(3).U8(1).U8(0).U8(0).U8(0).U8(4).U8(1).U8(2).U8(3).U8(4).U8(0).U8(2).U8(1).U8(0);
    rle.U8(0).U8(1);
    const std::string files[] = {
        BmpFile(8, 1, 4, 2, Grey(4), rle.Bytes()),
        BmpFile(4, 2, 4, 2, Grey(4), rle.Bytes()),
        BmpFile(4, 0, 5, 2, Grey(16), std::string(8, '\x12')),
        BmpFile(24, 0, 2, 2, {}, std::string(16, '\x40')),
    };
    for (const std::string& good : files) {
        ts_pixelmap* pm = TsFmtBMPLoad(Write("good.bmp", good).c_str(), 0);
        ASSERT_NE(pm, nullptr);
        TsPixelmapFree(pm);
        CorruptSweep(this, TsFmtBMPLoad, good, 54, PathOf("bad.bmp"));
    }
}
