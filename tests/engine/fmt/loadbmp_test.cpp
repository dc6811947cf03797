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

// A 2 x 2 BMP whose info header has header_bytes bytes (the 40-byte layout, extended with zero
// bytes or, for 16 bytes, cut after the bit count).
std::string BmpWithHeader(uint32_t header_bytes, int bits, uint32_t compression)
{
    ByteBuilder h;
    h.U32le(header_bytes).U32le(2).U32le(2).U16le(1).U16le((uint16_t)bits);
    if (header_bytes > 16)
        h.U32le(compression).U32le(0).U32le(0).U32le(0).U32le(0).U32le(0);
    std::string header = h.Bytes();
    header.resize(header_bytes, '\0');
    uint32_t offset = 14 + header_bytes;
    ByteBuilder b;
    b.Text("BM").U32le(offset + 16).U32le(0).U32le(offset).Text(header).Fill(16, 0);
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

    // RLE8, 4 x 3: a run of 1, a delta up 1, an absolute run of 3 (odd: one pad byte) that ends
    // the row, a delta up to the end of the top row (a jump may reach a row's end), the end mark.
    ByteBuilder rle8;
    rle8.U8(1).U8(9).U8(0).U8(2).U8(0).U8(1);
    rle8.U8(0).U8(3).U8(4).U8(5).U8(6).U8(0);
    rle8.U8(0).U8(2).U8(0).U8(1).U8(0).U8(1);
    path = Write("rle8.bmp", BmpFile(8, 1, 4, 3, Grey(256), rle8.Bytes()));
    pm = TsFmtBMPLoad(path.c_str(), 0);
    ASSERT_NE(pm, nullptr);
    EXPECT_EQ(Indexes(pm), (std::vector<int>{0, 0, 0, 0, 0, 4, 5, 6, 9, 0, 0, 0}));
    TsPixelmapFree(pm);
    EXPECT_TRUE(Warnings().empty());
}

// Run-length data must stay inside the image and fill it. Each stream is for a 3 x 2 RLE8 image
// (bottom row first; a raw row would be padded to 4 bytes); only the end mark may be missing, and
// only once the image is filled.
TEST_F(FmtTest, BmpRunLengthDataMustStayInsideAndFillTheImage)
{
    struct Case
    {
        const char* name;
        std::vector<int> stream;
        bool loads;
    };
    const Case kCases[] = {
        {"two rows and the end mark", {3, 1, 0, 0, 3, 2, 0, 1}, true},
        {"no end mark once the last row is full", {3, 1, 0, 0, 3, 2}, true},
        {"no end mark after the last row's end", {3, 1, 0, 0, 3, 2, 0, 0}, true},
        {"a jump to the last row's end", {3, 1, 0, 2, 0, 1}, true},
        {"runs over the rows' padding, as encoders write them", {4, 1, 0, 0, 4, 2, 0, 1}, true},
        {"cut between two records", {3, 1, 0, 0}, false},
        {"cut before the last row is full", {3, 1, 0, 0, 2, 2}, false},
        {"cut inside a record", {3, 1, 0, 0, 3}, false},
        {"cut inside an absolute run", {3, 1, 0, 0, 0, 3, 1, 2}, false},
        {"a run past the row's padding", {5, 1, 0, 0, 3, 2, 0, 1}, false},
        {"a run after a full row", {3, 1, 2, 1, 0, 1}, false},
        {"an absolute run past the row's padding", {2, 1, 0, 3, 1, 2, 3, 0, 0, 1}, false},
        {"a jump past the last column", {0, 2, 4, 0, 0, 1}, false},
        {"a jump past the last row", {0, 2, 0, 2, 0, 1}, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ClearReports();
        ByteBuilder data;
        for (int v : c.stream)
            data.U8((uint8_t)v);
        std::string path = Write("rle.bmp", BmpFile(8, 1, 3, 2, Grey(4), data.Bytes()));
        ts_pixelmap* pm = TsFmtBMPLoad(path.c_str(), 0);
        EXPECT_EQ(pm != nullptr, c.loads);
        if (pm != NULL) {
            EXPECT_TRUE(Warnings().empty());
            TsPixelmapFree(pm);
        } else {
            ASSERT_EQ(Warnings().size(), 1u);
            EXPECT_EQ(Warnings()[0],
                      "Warning: Unable to read compressed image data from '" + path + "'");
        }
    }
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

// Raw 8- and 24-bit rows are read from the file straight into the image: in one block where the
// file's rows are as long as the image's (the bytes past each row's pixels cleared, whatever the
// file's padding holds), else row by row; rows top first or bottom first, in files smaller and
// larger than what is read before the rows. A palette past 256 entries or rows behind a gap go
// through the whole file in memory; the results are the same.
TEST_F(FmtTest, BmpRawRowsReadIntoTheImageAsTheFileHoldsThem)
{
    struct Case
    {
        int bits, width, height;
    };
    const Case kCases[] = {{8, 1, 1},  {8, 3, 2},     {8, 1021, 7},  {24, 1, 1},
                           {24, 5, 3}, {24, 1021, 5}, {24, 1023, 4}, {24, 1024, 97}};
    uint32_t seed = 5;
    for (const Case& c : kCases) {
        const size_t used = (size_t)c.width * c.bits / 8;
        const size_t file_row = ((size_t)c.width * c.bits + 31) / 32 * 4;
        std::string rows;
        for (int y = 0; y < c.height; y++)
            for (size_t k = 0; k < file_row; k++) {
                seed = seed * 1664525u + 1013904223u;
                rows.push_back(k < used ? (char)(seed >> 24) : '\xEE');
            }
        const std::vector<Rgb> palette = c.bits == 8 ? Grey(256) : std::vector<Rgb>{};
        // The same image behind a gap of 5000 bytes, and with a palette of 300 entries.
        ByteBuilder gap;
        const uint32_t offset = 14 + 40 + 5000;
        gap.Text("BM").U32le(offset + (uint32_t)rows.size()).U32le(0).U32le(offset);
        gap.U32le(40).U32le((uint32_t)c.width).U32le((uint32_t)c.height).U16le(1);
        gap.U16le((uint16_t)c.bits).U32le(0).U32le(0).U32le(0).U32le(0).U32le(0).U32le(0);
        gap.Fill(5000, 0).Text(rows);
        std::vector<Rgb> long_palette = Grey(256);
        long_palette.resize(300, Rgb{1, 2, 3});
        for (bool top_down : {false, true}) {
            SCOPED_TRACE(std::to_string(c.bits) + " bits, " + std::to_string(c.width) + " x " +
                         std::to_string(c.height) + (top_down ? ", top first" : ""));
            const int32_t h = top_down ? -c.height : c.height;
            const std::string files[] = {BmpFile(c.bits, 0, c.width, h, palette, rows),
                                         BmpFile(c.bits, 0, c.width, h, long_palette, rows)};
            for (const std::string& file : files) {
                ts_pixelmap* pm = TsFmtBMPLoad(Write("rows.bmp", file).c_str(), 0);
                ASSERT_NE(pm, nullptr);
                ASSERT_EQ(pm->width, c.width);
                ASSERT_EQ(pm->height, c.height);
                for (int y = 0; y < c.height; y++) {
                    const uint8_t* row = (const uint8_t*)pm->pixels + (size_t)y * pm->row_bytes;
                    const int from = top_down ? y : c.height - 1 - y;
                    ASSERT_EQ(std::memcmp(row, rows.data() + (size_t)from * file_row, used), 0)
                        << "row " << y;
                    for (size_t k = used; k < (size_t)pm->row_bytes; k++)
                        ASSERT_EQ(row[k], 0) << "row " << y << " byte " << k;
                }
                if (c.bits == 8) {
                    EXPECT_EQ(((const uint8_t*)pm->map->pixels)[4 * 7], 70); // entry 7's blue
                }
                TsPixelmapFree(pm);
            }
        }
        ts_pixelmap* pm = TsFmtBMPLoad(Write("gap.bmp", gap.Bytes()).c_str(), 0);
        ASSERT_NE(pm, nullptr);
        const uint8_t* last = (const uint8_t*)pm->pixels + (size_t)(c.height - 1) * pm->row_bytes;
        EXPECT_EQ(std::memcmp(last, rows.data(), used), 0);
        TsPixelmapFree(pm);

        // Rows one byte short are reported, as from memory.
        const std::string cut =
            BmpFile(c.bits, 0, c.width, c.height, palette, rows.substr(0, rows.size() - 1));
        ClearReports();
        const std::string path = Write("cut.bmp", cut);
        EXPECT_EQ(TsFmtBMPLoad(path.c_str(), 0), nullptr);
        ASSERT_EQ(Warnings().size(), 1u);
        EXPECT_EQ(Warnings()[0], "Warning: Unable to read image data from '" + path + "'");
    }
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

    // Core headers with palettes shorter than their bit count's: the palette fills the room
    // before the pixels (8 bits with 2 entries, 4 bits with 3); the other entries stay black.
    struct Short
    {
        int bits, entries;
        uint8_t pixels;
    };
    for (const Short& c : {Short{8, 2, 1}, Short{4, 3, 0x21}}) {
        SCOPED_TRACE(c.bits);
        ByteBuilder sb;
        sb.Text("BM").U32le(0).U32le(0).U32le(14 + 12 + 3 * c.entries);
        sb.U32le(12).U16le(2).U16le(1).U16le(1).U16le((uint16_t)c.bits);
        for (int i = 0; i < c.entries; i++)
            sb.U8((uint8_t)(10 * i)).U8((uint8_t)(10 * i + 1)).U8((uint8_t)(10 * i + 2));
        sb.U8(c.pixels).U8(0).U8(0).U8(0);
        pm = TsFmtBMPLoad(Write("short.bmp", sb.Bytes()).c_str(), 0);
        ASSERT_NE(pm, nullptr);
        if (c.bits == 8) {
            EXPECT_EQ(PixelColour(pm, 0, 0), (Rgb{12, 11, 10}));
        } else {
            EXPECT_EQ(PixelColour(pm, 0, 0), (Rgb{22, 21, 20}));
            EXPECT_EQ(PixelColour(pm, 1, 0), (Rgb{12, 11, 10}));
        }
        EXPECT_EQ(((const uint8_t*)pm->map->pixels)[4 * 3 + 2], 0); // past the palette: black
        TsPixelmapFree(pm);
    }
    EXPECT_TRUE(Warnings().empty());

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
        {"2 bit", BmpFile(2, 0, 2, 2, Grey(4), px), "2 bit BMP '%s' not supported"},
        {"64 bit", BmpFile(64, 0, 2, 2, {}, std::string(32, '\0')),
         "64 bit BMP '%s' not supported"},
        {"alpha bit fields", BmpFile(24, 6, 2, 2, {}, px),
         "BMP compression type ALPHABITFIELDS not supported in '%s'"},
        {"JPEG inside", BmpFile(0, 4, 2, 2, {}, px),
         "BMP compression type JPEG not supported in '%s'"},
        {"PNG inside", BmpFile(0, 5, 2, 2, {}, px),
         "BMP compression type PNG not supported in '%s'"},
        {"16-byte second-generation header", BmpWithHeader(16, 8, 0),
         "BMP header of 16 bytes in '%s' not supported"},
        {"64-byte second-generation header", BmpWithHeader(64, 8, 0),
         "BMP header of 64 bytes in '%s' not supported"},
        {"52-byte header", BmpWithHeader(52, 24, 0),
         "BMP header of 52 bytes in '%s' not supported"},
        {"56-byte header", BmpWithHeader(56, 24, 0),
         "BMP header of 56 bytes in '%s' not supported"},
        {"108-byte header", BmpWithHeader(108, 24, 0),
         "BMP header of 108 bytes in '%s' not supported"},
        {"124-byte header", BmpWithHeader(124, 24, 0),
         "BMP header of 124 bytes in '%s' not supported"},
        {"bit count 3", BmpFile(3, 0, 2, 2, {}, px), "'%s' is not a valid BMP file"},
        {"compression 7", BmpFile(8, 7, 2, 2, Grey(2), px), "'%s' is not a valid BMP file"},
        {"header of 20 bytes", BmpWithHeader(20, 8, 0), "'%s' is not a valid BMP file"},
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
    // 4 x 2, bottom row first: a run of 2, a jump right 1, a run of 1, the end of the row; then an
    // absolute run of 4 and the end mark.
    ByteBuilder rle8, rle4;
    rle8.U8(2).U8(1).U8(0).U8(2).U8(1).U8(0).U8(1).U8(7).U8(0).U8(0);
    rle8.U8(0).U8(4).U8(1).U8(2).U8(3).U8(4).U8(0).U8(1);
    rle4.U8(2).U8(0x11).U8(0).U8(2).U8(1).U8(0).U8(1).U8(0x70).U8(0).U8(0);
    rle4.U8(0).U8(4).U8(0x12).U8(0x34).U8(0).U8(1);
    const std::string files[] = {
        BmpFile(8, 1, 4, 2, Grey(4), rle8.Bytes()),
        BmpFile(4, 2, 4, 2, Grey(16), rle4.Bytes()),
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
