// TGA importer: ImageMagick-written files (colour-mapped, true colour, run-length, both
// orientations) against ImageMagick's decode, hand-built 16-bit 5-5-5 pixels, a colour map with a
// first index, right-to-left rows, packets across rows, the alpha option, texts and a corrupt
// sweep.
#include "fmt_fixture.h"

namespace {

// These are the fields of the 18-byte TGA header. The defaults give a 1 x 1 uncompressed 24-bit
// true-colour image with no colour map.
struct TgaHeader
{
    uint8_t id_length = 0, map_type = 0, image_type = 2;
    uint16_t map_first = 0, map_length = 0;
    uint8_t map_bits = 0;
    uint16_t width = 1, height = 1;
    uint8_t depth = 24, descriptor = 0;
};

std::string TgaFile(const TgaHeader& h, const std::string& rest)
{
    ByteBuilder b;
    b.U8(h.id_length).U8(h.map_type).U8(h.image_type).U16le(h.map_first).U16le(h.map_length);
    // The origin is always written as 0. Descriptor bit 0x20 means rows come top first, and 0x10
    // means each row runs right to left. rest holds everything after the header: image id, colour
    // map and pixels.
    b.U8(h.map_bits).U16le(0).U16le(0).U16le(h.width).U16le(h.height).U8(h.depth).U8(h.descriptor);
    b.Text(rest);
    return b.Bytes();
}

} // namespace

TEST_F(FmtTest, TgaVariantsMatchImageMagick)
{
    // ImageMagick writes the files; netpbm decodes them (this ImageMagick reads back its own
    // bottom-up files with the rows in the order it wrote them, top first).
    if (!ToolPresent(kConvert) || !ToolPresent("/usr/bin/tgatoppm"))
        GTEST_SKIP() << "ImageMagick or netpbm is not installed: run scripts/install-deps";
    struct Case
    {
        const char* name;
        const char* args;
        int image_type;
        int depth;
        bool top_first;
    };
    const Case kCases[] = {
        {"colour-mapped", "-type Palette -compress None", 1, 8, false},
        {"colour-mapped RLE", "-type Palette -compress RLE", 9, 8, false},
        {"true colour", "-type TrueColor -compress None", 2, 24, false},
        {"true colour RLE", "-type TrueColor -compress RLE", 10, 24, false},
        {"true colour top first", "-type TrueColor -compress None -orient TopLeft", 2, 24, true},
        {"32-bit", "-type TrueColorAlpha -compress None", 2, 32, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Picture source;
        std::string src = Write("src.ppm", SourcePpm(20, &source));
        std::string path = PathOf("image.tga");
        ASSERT_EQ(
            RunTool(std::string(kConvert) + " '" + src + "' " + c.args + " tga:'" + path + "'"), 0);
        std::string bytes = TempDir::Read(path);
        ASSERT_GE(bytes.size(), 18u);
        // Header byte 2 is the image type, byte 16 the depth, and byte 17 the descriptor, whose
        // 0x20 bit marks top-first rows.
        ASSERT_EQ((uint8_t)bytes[2], c.image_type) << "ImageMagick wrote another variant";
        ASSERT_EQ((uint8_t)bytes[16], c.depth) << "ImageMagick wrote another variant";
        ASSERT_EQ(((uint8_t)bytes[17] & 0x20) != 0, c.top_first);

        ts_pixelmap* pm = TsFmtTGALoad(path.c_str(), 0);
        ASSERT_NE(pm, nullptr) << (Warnings().empty() ? "" : Warnings()[0]);
        EXPECT_STREQ(pm->identifier, path.c_str());
        Picture decoded = PictureOf(pm);
        Picture reference = NetpbmDecode("/usr/bin/tgatoppm", path, PathOf("reference.ppm"));
        ASSERT_EQ(reference.width, 13);
        EXPECT_EQ(decoded.pixels, reference.pixels);
        TsPixelmapFree(pm);
    }
}

TEST_F(FmtTest, TgaSixteenBitPixelsAreFiveFiveFive)
{
    // 16-bit true colour holds A1 R5 G5 B5: red 31, green 1, blue 2 with the attribute bit set.
    TgaHeader h;
    h.depth = 16;
    ByteBuilder px;
    // The first pixel is 0x8000 | 31<<10 | 1<<5 | 2 = 0xFC22. The second is 0x7FFF, white with the
    // attribute bit clear.
    px.U16le(0x8000 | 31 << 10 | 1 << 5 | 2).U16le(0x7FFF);
    h.width = 2;
    ts_pixelmap* pm = TsFmtTGALoad(Write("a.tga", TgaFile(h, px.Bytes())).c_str(), 0);
    ASSERT_NE(pm, nullptr);
    EXPECT_EQ(pm->type, TS_PMT_RGB_555);
    const uint8_t* p = (const uint8_t*)pm->pixels;
    // The loaded 5-5-5 pixel keeps the colour bits and drops the attribute bit, giving 0x7C22.
    EXPECT_EQ(p[0] | p[1] << 8, 31 << 10 | 1 << 5 | 2);
    // Each 5-bit field of 31 reads back as 248, that is 31 x 8.
    EXPECT_EQ(PixelColour(pm, 1, 0), (Rgb{248, 248, 248}));
    TsPixelmapFree(pm);
}

TEST_F(FmtTest, TgaColourMapFirstIndexIsHonoured)
{
    // Map entries 10 and 11 (24-bit, B G R), pixels 11 and 10, then 15-bit entries.
    TgaHeader h;
    h.map_type = 1;
    h.image_type = 1;
    h.map_first = 10;
    h.map_length = 2;
    h.map_bits = 24;
    h.width = 2;
    h.depth = 8;
    ByteBuilder rest;
    // Map entries are stored B G R, so entry 10 is (1, 2, 3) and entry 11 is (10, 20, 30). Pixels
    // 11 and 10 must be looked up relative to map_first.
    rest.U8(3).U8(2).U8(1).U8(30).U8(20).U8(10).U8(11).U8(10);
    ts_pixelmap* pm = TsFmtTGALoad(Write("map.tga", TgaFile(h, rest.Bytes())).c_str(), 0);
    ASSERT_NE(pm, nullptr);
    EXPECT_EQ(PixelColour(pm, 0, 0), (Rgb{10, 20, 30}));
    EXPECT_EQ(PixelColour(pm, 1, 0), (Rgb{1, 2, 3}));
    TsPixelmapFree(pm);

    h.map_bits = 15;
    ByteBuilder rest15;
    // A 15-bit entry has red in bits 10 to 14 and blue in bits 0 to 4. Entry 10 is full red, entry
    // 11 full blue, and each 31 reads as 248.
    rest15.U16le(31 << 10).U16le(31).U8(10).U8(11);
    pm = TsFmtTGALoad(Write("map15.tga", TgaFile(h, rest15.Bytes())).c_str(), 0);
    ASSERT_NE(pm, nullptr);
    EXPECT_EQ(PixelColour(pm, 0, 0), (Rgb{248, 0, 0}));
    EXPECT_EQ(PixelColour(pm, 1, 0), (Rgb{0, 0, 248}));
    TsPixelmapFree(pm);
}

TEST_F(FmtTest, TgaOrientationsAndPacketsAcrossRows)
{
    // The same 3 x 2 picture (rows top first: 1 2 3 / 4 5 6 as grey 24-bit) in four layouts.
    auto grey = [](ByteBuilder& b, std::initializer_list<int> v) {
        for (int i : v)
            b.U8((uint8_t)i).U8((uint8_t)i).U8((uint8_t)i);
    };
    TgaHeader h;
    h.width = 3;
    h.height = 2;
    ByteBuilder bottom_up, top_first, right_to_left, rle;
    // A bottom-up file stores the bottom row first. Right to left (0x10, still bottom-up) also
    // reverses each row.
    grey(bottom_up, {4, 5, 6, 1, 2, 3});
    grey(top_first, {1, 2, 3, 4, 5, 6});
    grey(right_to_left, {6, 5, 4, 3, 2, 1});
    // Run of 2 of 4, then a raw packet of 4 pixels that runs on into the top row.
    rle.U8(0x81);
    grey(rle, {4});
    rle.U8(0x03);
    grey(rle, {6, 1, 2, 3});
    struct Case
    {
        const char* name;
        uint8_t type, descriptor;
        std::string data;
        std::vector<int> expect;
    };
    const Case kCases[] = {
        {"bottom up", 2, 0x00, bottom_up.Bytes(), {1, 2, 3, 4, 5, 6}},
        {"top first", 2, 0x20, top_first.Bytes(), {1, 2, 3, 4, 5, 6}},
        {"right to left", 2, 0x10, right_to_left.Bytes(), {1, 2, 3, 4, 5, 6}},
        {"packets across rows", 10, 0x00, rle.Bytes(), {1, 2, 3, 4, 4, 6}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        h.image_type = c.type;
        h.descriptor = c.descriptor;
        ts_pixelmap* pm = TsFmtTGALoad(Write("o.tga", TgaFile(h, c.data)).c_str(), 0);
        ASSERT_NE(pm, nullptr);
        std::vector<int> got;
        // The pixels are grey, so the red channel alone identifies each one.
        for (const Rgb& p : PictureOf(pm).pixels)
            got.push_back(p.r);
        EXPECT_EQ(got, c.expect);
        TsPixelmapFree(pm);
    }
}

TEST_F(FmtTest, TgaAlphaOptionAndTexts)
{
    TgaHeader h;
    h.depth = 32;
    // The 32-bit pixel is B 1, G 2, R 3, alpha 0x80.
    std::string path = Write("a.tga", TgaFile(h, "\x01\x02\x03\x80"));
    ts_pixelmap* pm = TsFmtTGALoad(path.c_str(), 0);
    ASSERT_NE(pm, nullptr);
    // Without TS_FMT_TGA_ALPHA the fourth byte is not exposed as alpha. With the flag, the type
    // carries alpha and byte 3 holds 0x80.
    EXPECT_EQ(pm->type, TS_PMT_RGBX_888);
    TsPixelmapFree(pm);
    pm = TsFmtTGALoad(path.c_str(), TS_FMT_TGA_ALPHA);
    ASSERT_NE(pm, nullptr);
    EXPECT_EQ(pm->type, TS_PMT_RGBA_8888);
    EXPECT_EQ(((const uint8_t*)pm->pixels)[3], 0x80);
    TsPixelmapFree(pm);

    struct Case
    {
        const char* name;
        uint8_t type, depth;
        std::string expected;
    };
    // Grey types 3 and 11 and a depth of 12 are each refused with their own text.
    const Case kCases[] = {
        {"grey", 3, 8, "TGA image type 3 in file '%s' not supported"},
        {"RLE grey", 11, 8, "TGA image type 11 in file '%s' not supported"},
        {"12 bits", 2, 12, "12 bit TGA file '%s' not supported"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ClearReports();
        // h keeps its 1 x 1 size from above; only the type and depth change per case.
        h.image_type = c.type;
        h.depth = c.depth;
        std::string bad = Write("bad.tga", TgaFile(h, std::string(8, '\0')));
        EXPECT_EQ(TsFmtTGALoad(bad.c_str(), 0), nullptr);
        char expected[512];
        std::snprintf(expected, sizeof expected, c.expected.c_str(), bad.c_str());
        ASSERT_EQ(Warnings().size(), 1u);
        EXPECT_EQ(Warnings()[0], std::string("Warning: ") + expected);
    }
}

TEST_F(FmtTest, TgaCorruptInputSweep)
{
    TgaHeader mapped;
    // This is a run-length colour-mapped 4 x 2 image with a 2-byte image id and 3 map entries of
    // 24 bits, written as nine 0x40 bytes.
    mapped.map_type = 1;
    mapped.image_type = 9;
    mapped.map_length = 3;
    mapped.map_bits = 24;
    mapped.width = 4;
    mapped.height = 2;
    mapped.depth = 8;
    mapped.id_length = 2;
    ByteBuilder m;
    // The packets are a run of 4 of index 1, a raw packet of pixels 2 and 0, and a run of 2 of
    // index 2: eight pixels in all.
    m.Text("id").Fill(9, 0x40).U8(0x83).U8(1).U8(0x01).U8(2).U8(0).U8(0x81).U8(2);
    TgaHeader rgb;
    rgb.image_type = 10;
    rgb.width = 3;
    rgb.height = 2;
    rgb.depth = 16;
    // 0x30 sets both the top-first and the right-to-left bits.
    rgb.descriptor = 0x30;
    ByteBuilder t;
    // A run of 3 of 0x1234 fills one row, and a raw packet of 3 fills the other.
    t.U8(0x82).U16le(0x1234).U8(0x02).U16le(1).U16le(2).U16le(3);
    for (const std::string& good : {TgaFile(mapped, m.Bytes()), TgaFile(rgb, t.Bytes())}) {
        ts_pixelmap* pm = TsFmtTGALoad(Write("good.tga", good).c_str(), 0);
        ASSERT_NE(pm, nullptr) << (Warnings().empty() ? "" : Warnings()[0]);
        TsPixelmapFree(pm);
        CorruptSweep(this, TsFmtTGALoad, good, 18, PathOf("bad.tga"));
    }
}
