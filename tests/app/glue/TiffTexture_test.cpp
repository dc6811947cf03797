// Reading TIFFs: the conversion tables of the palette, quantised and 16-bit forms, the palettes
// from colour maps and from the default palette file, layouts that are refused, and damaged files
// (cut at every byte, tags corrupted, bits flipped), which must come back as status 4 with nothing
// left allocated.
#include "app/glue/TiffTexture.h"

#include "GlueEngineFixture.h"
#include "TiffWriter.h"
#include "pixelmap/pm_private.h"
#include "support/TempDir.h"

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Shifts image coordinates by the pixelmap's origin before reading.
uint32_t Pixel(ts_pixelmap* pm, int x, int y)
{
    return TsPixelmapPixelGet(pm, x - pm->origin_x, y - pm->origin_y);
}

// A colour map of 256 entries, all black unless set.
struct ColourMap
{
    // 256 entries per channel, the full range of an 8-bit index.
    std::vector<uint16_t> red = std::vector<uint16_t>(256, 0);
    std::vector<uint16_t> green = std::vector<uint16_t>(256, 0);
    std::vector<uint16_t> blue = std::vector<uint16_t>(256, 0);
    void Set(int i, uint16_t r, uint16_t g, uint16_t b)
    {
        red[i] = r;
        green[i] = g;
        blue[i] = b;
    }
};

} // namespace

// Writes test images into a temporary folder and measures pixelmap memory, so a test can check
// that a failed conversion frees all it allocated.
class TiffTextureTest : public GlueEngineTest
{
protected:
    std::string Write(const std::string& name, const TiffSpec& spec)
    {
        const std::string path = (m_dir / name).string();
        EXPECT_TRUE(WriteTiff(path, spec)) << name;
        return path;
    }

    // Total bytes held in the pixelmap resource pool; equal totals before and after a call show
    // nothing was left allocated.
    size_t PixelmapBytes() { return TsResSizeTotal(pm_state.res); }

    TempDir m_dir;
};

// [SECTION] The palette form and colour maps

TEST_F(TiffTextureTest, PaletteFormCopiesIndicesAndMasksByAlpha)
{
    ColourMap map;
    TiffSpec one{.width = 3, .height = 1, .samples = 1, .photometric = PHOTOMETRIC_PALETTE};
    one.pixels = {0, 7, 255};
    // An all-black map, since only the indices are checked.
    one.red = map.red, one.green = map.green, one.blue = map.blue;
    TiffSpec two = one;
    two.samples = 2;
    // Four pixels of index and alpha. (9, 127) and (200, 0) fall below 128 and become 0, while (9,
    // 128) and (200, 255) keep their index, giving 0, 9, 200, 0.
    two.width = 4;
    // (index, alpha) pairs: alpha 127 masks, 128 keeps.
    two.pixels = {9, 127, 9, 128, 200, 255, 200, 0};

    struct Case
    {
        const char* name;
        TiffSpec spec;
        std::vector<uint32_t> indices;
    };
    const Case kCases[] = {
        {"one sample", one, {0, 7, 255}},
        {"index and alpha", two, {0, 9, 200, 0}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        int status = -1;
        // Both cases write the same file name, overwriting the previous case.
        ts_pixelmap* pm = ConvertPaletteTiff(Write("p.tif", c.spec).c_str(), 0, &status);
        ASSERT_NE(pm, nullptr);
        EXPECT_EQ(status, kTextureLoaded);
        EXPECT_EQ(pm->type, TS_PMT_INDEX_8);
        EXPECT_EQ(pm->map, nullptr) << "no palette without kTextureAttachPalette";
        for (size_t x = 0; x < c.indices.size(); x++)
            EXPECT_EQ(Pixel(pm, int(x), 0), c.indices[x]) << x;
        TsPixelmapFree(pm);
    }
}

TEST_F(TiffTextureTest, ColourMapsBecomePalettesWithOnlyIndexZeroBlack)
{
    ColourMap map;
    map.Set(0, 0xFF00, 0, 0);           // red, but entry 0 is black in a 32-bit palette
    map.Set(5, 0xFFFF, 0x8000, 0x40FF); // -> bytes 255, 128, 64
    map.Set(7, 0, 0, 0);                // black: (1, 1, 1) in a 32-bit palette
    map.Set(9, 0x00FF, 0x00FF, 0x00FF); // too dark for 8 bits: black, so (1, 1, 1)
    TiffSpec spec{.width = 2, .height = 2, .samples = 1, .photometric = PHOTOMETRIC_PALETTE};
    spec.pixels = {0, 5, 7, 9};
    spec.red = map.red, spec.green = map.green, spec.blue = map.blue;
    const std::string path = Write("map.tif", spec);

    int status = -1;
    // kTextureAttachPalette builds a 32-bit palette from the colour map and attaches it.
    ts_pixelmap* pm = ConvertPaletteTiff(path.c_str(), kTextureAttachPalette, &status);
    ASSERT_NE(pm, nullptr);
    ASSERT_NE(pm->map, nullptr);
    ts_pixelmap* palette = pm->map;
    // The test later frees only pm; the palette is its child resource.
    EXPECT_TRUE(TsResIsChild(pm, palette)) << "the palette goes with the pixelmap";
    EXPECT_STREQ(palette->identifier, "palette");
    EXPECT_EQ(palette->type, TS_PMT_RGBX_888);
    EXPECT_EQ(palette->width, 1);
    EXPECT_EQ(palette->height, 256);
    EXPECT_EQ(Pixel(palette, 0, 0), 0x000000u);
    // Each 16-bit channel keeps its high byte: 0xFFFF, 0x8000 and 0x40FF give 0xFF, 0x80 and 0x40.
    EXPECT_EQ(Pixel(palette, 0, 5), 0xFF8040u);
    EXPECT_EQ(Pixel(palette, 0, 7), 0x010101u);
    EXPECT_EQ(Pixel(palette, 0, 9), 0x010101u);
    // Entry 200 was never set, so it is black, and like every black entry but 0 it becomes
    // 0x010101.
    EXPECT_EQ(Pixel(palette, 0, 200), 0x010101u);
    TsPixelmapFree(pm);

    // kTexturePalette565 makes a 5-6-5 palette instead.
    pm = ConvertPaletteTiff(path.c_str(), kTextureAttachPalette | kTexturePalette565, &status);
    ASSERT_NE(pm, nullptr);
    palette = pm->map;
    EXPECT_EQ(palette->type, TS_PMT_RGB_565);
    EXPECT_EQ(Pixel(palette, 0, 0), 0xF800u) << "no black rule in 16 bits";
    // Each channel keeps its top bits: red masks to 0xF800, green 0x8000 >> 10 = 32 placed at bit
    // 5, and blue 0x40FF >> 11 = 8. Together that is 0xFC08.
    EXPECT_EQ(Pixel(palette, 0, 5), (0xFFFFu & 0xF800) | (0x8000u >> 10) << 5 | (0x40FFu >> 11));
    EXPECT_EQ(Pixel(palette, 0, 7), 0u);
    TsPixelmapFree(pm);
}

TEST_F(TiffTextureTest, APaletteTiffWithoutColourMapFailsWhenThePaletteIsWanted)
{
    // A greyscale image carries no colour map.
    TiffSpec spec{.width = 2, .height = 1, .samples = 1, .photometric = PHOTOMETRIC_MINISBLACK};
    spec.pixels = {1, 2};
    const std::string path = Write("grey.tif", spec);
    int status = -1;
    ts_pixelmap* pm = ConvertPaletteTiff(path.c_str(), 0, &status);
    ASSERT_NE(pm, nullptr) << "the indices alone read";
    TsPixelmapFree(pm);
    // Measured after the successful load was freed, so the failed call must leave the total
    // unchanged.
    const size_t before = PixelmapBytes();
    EXPECT_EQ(ConvertPaletteTiff(path.c_str(), kTextureAttachPalette, &status), nullptr);
    EXPECT_EQ(status, kTextureTiffFailed);
    EXPECT_EQ(PixelmapBytes(), before);
}

// [SECTION] The RGB forms

TEST_F(TiffTextureTest, RgbToSixteenBitsByTheTables)
{
    // Four RGBA colours. The 3-sample case ignores the fourth value and expects alpha 255.
    const std::vector<std::array<uint8_t, 4>> colours = {
        {255, 255, 255, 255}, {0, 0, 0, 0}, {200, 100, 50, 127}, {8, 4, 248, 128}};
    struct Case
    {
        const char* name;
        uint16_t samples;
        uint32_t flags;
        uint8_t type;
        std::function<uint32_t(const std::array<uint8_t, 4>&)> expect;
    };
    const Case kCases[] = {
        {"RGB 565", 3, 0, TS_PMT_RGB_565,
         [](const auto& c) {
             // Keeps the top 5, 6 and 5 bits of red, green and blue.
             return uint32_t(c[0] >> 3) << 11 | uint32_t(c[1] >> 2) << 5 | c[2] >> 3;
         }},
        {"ARGB 4444", 4, 0, kPixelTypeArgb4444,
         [](const auto& c) {
             // Alpha on top, then 4 bits per channel. (200, 100, 50, 127) gives 7, 12, 6, 3, that
             // is 0x7C63.
             return uint32_t(c[3] >> 4) << 12 | uint32_t(c[0] >> 4) << 8 |
                    uint32_t(c[1] >> 4) << 4 | c[2] >> 4;
         }},
        {"ARGB 1555, alpha from 128", 4, kTextureAlpha1555, kPixelTypeArgb1555,
         [](const auto& c) {
             // One alpha bit, set from 128 up, then 5 bits per channel. (8, 4, 248, 128) gives
             // 0x8000 | 1 << 10 | 0 | 31 = 0x841F.
             return uint32_t(c[3] >= 128) << 15 | uint32_t(c[0] >> 3) << 10 |
                    uint32_t(c[1] >> 3) << 5 | c[2] >> 3;
         }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TiffSpec spec{.width = uint32_t(colours.size()), .height = 1, .samples = c.samples};
        spec.pixels =
            MakePixels(spec, [&](uint32_t x, uint32_t, uint16_t s) { return colours[x][s]; });
        int status = -1;
        ts_pixelmap* pm = ConvertRgbTiff16(Write("rgb.tif", spec).c_str(), c.flags, &status);
        ASSERT_NE(pm, nullptr);
        EXPECT_EQ(status, kTextureLoaded);
        EXPECT_EQ(pm->type, c.type);
        for (size_t x = 0; x < colours.size(); x++) {
            std::array<uint8_t, 4> colour = colours[x];
            // With no alpha sample, the expectation treats the pixel as opaque.
            if (c.samples == 3)
                colour[3] = 255;
            EXPECT_EQ(Pixel(pm, int(x), 0), c.expect(colour)) << x;
        }
        TsPixelmapFree(pm);
    }
}

TEST_F(TiffTextureTest, QuantisingTakesTheNearestEntryButNeverIndexZero)
{
    struct Case
    {
        const char* name;
        uint8_t paletteType;
    };
    const Case kCases[] = {{"32-bit palette", TS_PMT_RGBX_888}, {"16-bit palette", TS_PMT_RGB_565}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // One column of 256 entries, the palette shape the quantiser reads.
        ts_pixelmap* palette = TsPixelmapAllocate(c.paletteType, 1, 256, nullptr, 0);
        auto set = [&](int i, uint32_t r, uint32_t g, uint32_t b) {
            // Values are packed in the palette's own format, so the same colours serve both cases.
            const uint32_t v = c.paletteType == TS_PMT_RGB_565
                                   ? (r & 0xF8) << 8 | (g & 0xFC) << 3 | b >> 3
                                   : r << 16 | g << 8 | b;
            TsPixelmapPixelSet(palette, 0, i, v);
        };
        for (int i = 0; i < 256; i++)
            set(i, 248, 248, 248); // every entry white unless set
        set(0, 16, 32, 64);        // exact, yet never chosen
        set(1, 200, 0, 0);
        set(2, 0, 200, 0);
        set(3, 200, 0, 0); // equal to entry 1: the first wins
        set(4, 16, 36, 56);

        const std::vector<std::array<uint8_t, 4>> pixels = {{16, 32, 64, 255},
                                                            {190, 8, 8, 255},
                                                            {0, 255, 0, 128},
                                                            {0, 255, 0, 127},
                                                            {255, 255, 255, 200}};
        // Pixel 0 matches entry 0 exactly, but 0 is never chosen, so the next nearest entry 4
        // wins. Pixel 1 is equally near entries 1 and 3, and the first is taken. Pixel 2 at alpha
        // 128 takes entry 2, and pixel 3 at alpha 127 is masked to 0. Pixel 4 takes entry 5, the
        // first of the white entries.
        const std::vector<uint32_t> expect = {4, 1, 2, 0, 5};
        TiffSpec spec{.width = uint32_t(pixels.size()), .height = 1, .samples = 4};
        spec.pixels =
            MakePixels(spec, [&](uint32_t x, uint32_t, uint16_t s) { return pixels[x][s]; });
        int status = -1;
        ts_pixelmap* pm = QuantiseRgbTiff(Write("q.tif", spec).c_str(), palette, 0, &status);
        ASSERT_NE(pm, nullptr);
        EXPECT_EQ(status, kTextureLoaded);
        EXPECT_EQ(pm->type, TS_PMT_INDEX_8);
        for (size_t x = 0; x < expect.size(); x++)
            EXPECT_EQ(Pixel(pm, int(x), 0), expect[x]) << x;
        TsPixelmapFree(pm);

        // Three samples: no alpha, every pixel takes its nearest entry.
        spec.samples = 3;
        spec.pixels =
            MakePixels(spec, [&](uint32_t x, uint32_t, uint16_t s) { return pixels[x][s]; });
        pm = QuantiseRgbTiff(Write("q3.tif", spec).c_str(), palette, 0, &status);
        ASSERT_NE(pm, nullptr);
        // Pixel 3 has no alpha now, so it is not masked and takes entry 2.
        EXPECT_EQ(Pixel(pm, 3, 0), 2u);
        TsPixelmapFree(pm);
        TsPixelmapFree(palette);
    }
}

TEST_F(TiffTextureTest, CompressedAndStripedFilesReadAlike)
{
    // A 9 x 7 RGB image whose values vary by position and sample, so a misplaced byte shows.
    TiffSpec plain{.width = 9, .height = 7, .samples = 3};
    plain.pixels = MakePixels(
        plain, [](uint32_t x, uint32_t y, uint16_t s) { return x * 29 + y * 7 + s * 80; });
    struct Case
    {
        const char* name;
        uint16_t compression;
        uint32_t rowsPerStrip;
    };
    const Case kCases[] = {{"deflate", COMPRESSION_ADOBE_DEFLATE, 0},
                           {"LZW, a strip per row", COMPRESSION_LZW, 1},
                           {"packbits, strips of 3", COMPRESSION_PACKBITS, 3}};
    // The uncompressed file's result is the reference; a null status pointer is passed, since the
    // status is not wanted.
    ts_pixelmap* expect = ConvertRgbTiff16(Write("plain.tif", plain).c_str(), 0, nullptr);
    ASSERT_NE(expect, nullptr);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TiffSpec spec = plain;
        spec.compression = c.compression;
        spec.rowsPerStrip = c.rowsPerStrip;
        ts_pixelmap* pm = ConvertRgbTiff16(Write("c.tif", spec).c_str(), 0, nullptr);
        ASSERT_NE(pm, nullptr);
        // Every pixel is compared against the reference.
        for (int y = 0; y < 7; y++)
            for (int x = 0; x < 9; x++)
                EXPECT_EQ(Pixel(pm, x, y), Pixel(expect, x, y));
        TsPixelmapFree(pm);
    }
    TsPixelmapFree(expect);
}

// [SECTION] The default palette

TEST_F(TiffTextureTest, DefaultPaletteInBothFormsAndItsFailures)
{
    // 256 entries of 3 bytes, the size a palette file must have.
    std::string act(768, '\0');
    auto set = [&](int i, uint8_t r, uint8_t g, uint8_t b) {
        act[3 * i] = char(r), act[3 * i + 1] = char(g), act[3 * i + 2] = char(b);
    };
    set(0, 9, 9, 9);
    set(5, 255, 130, 67);
    // Written in mixed case as Palette/default.act, yet found from the root.
    m_dir.Write("Root/Palette/default.act", act);
    const std::string root = (m_dir / "Root").string();

    int status = -1;
    ts_pixelmap* palette = LoadDefaultPalette(root.c_str(), 0, &status);
    ASSERT_NE(palette, nullptr);
    EXPECT_STREQ(palette->identifier, "DEFAULT.ACT");
    EXPECT_EQ(palette->type, TS_PMT_RGBX_888);
    // Entry 0 is black whatever the file holds, here (9, 9, 9).
    EXPECT_EQ(Pixel(palette, 0, 0), 0u) << "entry 0 is black";
    EXPECT_EQ(Pixel(palette, 0, 5), 0xFF8243u);
    EXPECT_EQ(Pixel(palette, 0, 6), 0x010101u) << "any other black entry";
    TsPixelmapFree(palette);

    palette = LoadDefaultPalette(root.c_str(), kTexturePalette565, &status);
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->type, TS_PMT_RGB_565);
    // The 16-bit form has no black rule: entry 0 keeps (9, 9, 9), packed as 8 << 8 | 8 << 3 | 1 =
    // 0x0841.
    EXPECT_EQ(Pixel(palette, 0, 0), (9u & 0xF8) << 8 | (9u & 0xFC) << 3 | 9u >> 3);
    EXPECT_EQ(Pixel(palette, 0, 5), (255u & 0xF8) << 8 | (130u & 0xFC) << 3 | 67u >> 3);
    // Black entry 6 stays 0 in 16 bits.
    EXPECT_EQ(Pixel(palette, 0, 6), 0u);
    TsPixelmapFree(palette);

    // A file one byte short, and a root with no palette at all, must both fail.
    m_dir.Write("Short/PALETTE/DEFAULT.ACT", act.substr(0, 767));
    for (const std::string& bad : {(m_dir / "Short").string(), (m_dir / "None").string()}) {
        SCOPED_TRACE(bad);
        status = -1;
        EXPECT_EQ(LoadDefaultPalette(bad.c_str(), 0, &status), nullptr);
        EXPECT_EQ(status, kTexturePaletteFailed);
    }
}

// [SECTION] Reading by photometric interpretation

TEST_F(TiffTextureTest, LoadTiffAsPixelmapGoesByPhotometric)
{
    TiffSpec rgb{.width = 2, .height = 1, .samples = 3};
    // Red then blue.
    rgb.pixels = {255, 0, 0, 0, 0, 255};
    ts_pixelmap* pm = LoadTiffAsPixelmap(Write("rgb.tif", rgb).c_str(), 0);
    ASSERT_NE(pm, nullptr);
    EXPECT_EQ(pm->type, TS_PMT_RGB_565);
    EXPECT_EQ(Pixel(pm, 0, 0), 0xF800u);
    TsPixelmapFree(pm);

    TiffSpec rgba = rgb;
    rgba.samples = 4;
    // Opaque red, then blue with alpha 0: 0xFF00 and 0x000F.
    rgba.pixels = {255, 0, 0, 255, 0, 0, 255, 0};
    pm = LoadTiffAsPixelmap(Write("rgba.tif", rgba).c_str(), 0);
    ASSERT_NE(pm, nullptr);
    EXPECT_EQ(pm->type, kPixelTypeArgb4444);
    EXPECT_EQ(Pixel(pm, 0, 0), 0xFF00u);
    EXPECT_EQ(Pixel(pm, 1, 0), 0x000Fu);
    TsPixelmapFree(pm);

    ColourMap map;
    map.Set(1, 0xFFFF, 0, 0);
    TiffSpec palette{.width = 2, .height = 1, .samples = 1, .photometric = PHOTOMETRIC_PALETTE};
    palette.pixels = {1, 0};
    palette.red = map.red, palette.green = map.green, palette.blue = map.blue;
    // The second argument picks a 5-6-5 map instead of a 32-bit one.
    for (int sixteen : {0, 1}) {
        SCOPED_TRACE(sixteen);
        pm = LoadTiffAsPixelmap(Write("pal.tif", palette).c_str(), sixteen);
        ASSERT_NE(pm, nullptr);
        EXPECT_STREQ(pm->identifier, "pixelmap");
        ASSERT_NE(pm->map, nullptr) << "the colour map always comes along";
        EXPECT_EQ(pm->map->type, sixteen ? TS_PMT_RGB_565 : TS_PMT_RGBX_888);
        EXPECT_EQ(Pixel(pm->map, 0, 1), sixteen ? 0xF800u : 0xFF0000u);
        TsPixelmapFree(pm);
    }

    TiffSpec grey{.width = 2, .height = 1, .samples = 1, .photometric = PHOTOMETRIC_MINISBLACK};
    grey.pixels = {1, 2};
    // Greyscale images are not read here, and neither is a missing file.
    EXPECT_EQ(LoadTiffAsPixelmap(Write("grey.tif", grey).c_str(), 0), nullptr);
    EXPECT_EQ(LoadTiffAsPixelmap((m_dir / "none.tif").c_str(), 0), nullptr);
}

// [SECTION] Refused and damaged files

namespace {

// The three conversions of a file, each expected to give status 4 and null.
void ExpectEveryFormFails(const std::string& path, ts_pixelmap* palette)
{
    // The status is reset before each call, so every check reads what that call set.
    int status = -1;
    EXPECT_EQ(ConvertPaletteTiff(path.c_str(), kTextureAttachPalette, &status), nullptr);
    EXPECT_EQ(status, kTextureTiffFailed);
    status = -1;
    EXPECT_EQ(ConvertRgbTiff16(path.c_str(), 0, &status), nullptr);
    EXPECT_EQ(status, kTextureTiffFailed);
    status = -1;
    EXPECT_EQ(QuantiseRgbTiff(path.c_str(), palette, 0, &status), nullptr);
    EXPECT_EQ(status, kTextureTiffFailed);
    // This call takes no status.
    EXPECT_EQ(LoadTiffAsPixelmap(path.c_str(), 0), nullptr);
}

} // namespace

TEST_F(TiffTextureTest, LayoutsThatAreNotReadGiveStatusFour)
{
    ColourMap map;
    // A palette image with three samples, a layout the palette form refuses.
    TiffSpec palette3{.samples = 3, .photometric = PHOTOMETRIC_PALETTE};
    palette3.red = map.red, palette3.green = map.green, palette3.blue = map.blue;
    struct Case
    {
        const char* name;
        TiffSpec spec;
        bool paletteForm;
    };
    const Case kCases[] = {
        {"16 bits per sample", TiffSpec{.samples = 3, .bits = 16}, false},
        {"separate planes", TiffSpec{.samples = 3, .planar = PLANARCONFIG_SEPARATE}, false},
        {"tiles", TiffSpec{.width = 16, .height = 16, .samples = 3, .tile = 16}, false},
        {"one sample for RGB", TiffSpec{.samples = 1, .photometric = PHOTOMETRIC_MINISBLACK},
         false},
        {"three samples for the palette form", palette3, true},
        {"five samples", TiffSpec{.samples = 5}, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TiffSpec spec = c.spec;
        // Pixel data sized from each spec: width x height x samples x bits / 8 bytes of filler.
        spec.pixels.assign(size_t(spec.width) * spec.height * spec.samples * spec.bits / 8, 100);
        const std::string path = Write("layout.tif", spec);
        int status = -1;
        if (c.paletteForm)
            EXPECT_EQ(ConvertPaletteTiff(path.c_str(), 0, &status), nullptr);
        else
            EXPECT_EQ(ConvertRgbTiff16(path.c_str(), 0, &status), nullptr);
        EXPECT_EQ(status, kTextureTiffFailed);
    }
    // A missing file gives the same status as a refused layout.
    int status = -1;
    EXPECT_EQ(ConvertRgbTiff16((m_dir / "missing.tif").c_str(), 0, &status), nullptr);
    EXPECT_EQ(status, kTextureTiffFailed);
}

// Keeps three valid images as byte strings for the damage tests, plus a palette for the quantiser.
class DamagedTiffTest : public TiffTextureTest
{
protected:
    void SetUp() override
    {
        TiffTextureTest::SetUp();
        ColourMap map;
        map.Set(3, 0xFFFF, 0xFFFF, 0);
        TiffSpec palette{.width = 5, .height = 3, .samples = 2, .photometric = PHOTOMETRIC_PALETTE};
        palette.pixels =
            MakePixels(palette, [](uint32_t x, uint32_t y, uint16_t s) { return s ? 255 : x + y; });
        palette.red = map.red, palette.green = map.green, palette.blue = map.blue;
        TiffSpec rgb{.width = 5, .height = 3, .samples = 4};
        rgb.pixels = MakePixels(
            rgb, [](uint32_t x, uint32_t y, uint16_t s) { return x * 40 + y * 9 + s * 60; });
        TiffSpec packed = rgb;
        packed.compression = COMPRESSION_ADOBE_DEFLATE;
        // One row per deflated strip, so the file holds several compressed strips.
        packed.rowsPerStrip = 1;
        // The files are written, then read back into memory; each test writes damaged copies from
        // these bytes.
        m_files = {{"palette", ReadBytes(Write("palette.tif", palette))},
                   {"rgba", ReadBytes(Write("rgba.tif", rgb))},
                   {"rgba deflated, a strip per row", ReadBytes(Write("packed.tif", packed))}};
        // Allocated once here and freed in TearDown.
        m_palette = TsPixelmapAllocate(TS_PMT_RGBX_888, 1, 256, nullptr, 0);
    }

    void TearDown() override
    {
        TsPixelmapFree(m_palette);
        TiffTextureTest::TearDown();
    }

    std::vector<std::pair<std::string, std::string>> m_files;
    ts_pixelmap* m_palette = nullptr;
};

TEST_F(DamagedTiffTest, EveryCutGivesStatusFourAndLeavesNothing)
{
    const std::string path = (m_dir / "cut.tif").string();
    for (const auto& [name, bytes] : m_files) {
        SCOPED_TRACE(name);
        const size_t before = PixelmapBytes();
        // Every prefix, from empty up to one byte short of the whole file.
        for (size_t cut = 0; cut < bytes.size(); cut++) {
            SCOPED_TRACE(cut);
            WriteBytes(path, bytes.substr(0, cut));
            ExpectEveryFormFails(path, m_palette);
            // Stops at the first failing cut so the same failure is not reported for thousands of
            // cuts.
            if (HasFailure())
                return;
        }
        // The leak check covers all cuts of one file.
        EXPECT_EQ(PixelmapBytes(), before);
    }
}

TEST_F(DamagedTiffTest, CorruptedTagsGiveStatusFour)
{
    struct Case
    {
        const char* name;
        uint16_t tag;
        uint32_t value;
    };
    static const Case kCases[] = {
        {"width far beyond the data", TIFFTAG_IMAGEWIDTH, 0xFFFF},
        {"width of more pixels than read", TIFFTAG_IMAGEWIDTH, 5000},
        {"no width", TIFFTAG_IMAGEWIDTH, 0},
        {"more rows than the strips hold", TIFFTAG_IMAGELENGTH, 4},
        {"too many rows", TIFFTAG_IMAGELENGTH, 0xFFFF},
        {"16 bits per sample", TIFFTAG_BITSPERSAMPLE, 16},
        {"nine samples", TIFFTAG_SAMPLESPERPIXEL, 9},
        {"separate planes", TIFFTAG_PLANARCONFIG, PLANARCONFIG_SEPARATE},
        {"unknown compression", TIFFTAG_COMPRESSION, 0x7777},
        {"strip beyond the file", TIFFTAG_STRIPOFFSETS, 0x7FFFFFF0},
    };
    const std::string path = (m_dir / "tag.tif").string();
    for (const auto& [name, bytes] : m_files) {
        if (name != "palette" && name != "rgba")
            continue; // one strip: the tag values are inline
        SCOPED_TRACE(name);
        for (const Case& c : kCases) {
            SCOPED_TRACE(c.name);
            // WithTagValue returns the bytes with the tag's value replaced; unchanged bytes would
            // mean the tag was not found.
            const std::string corrupt = WithTagValue(bytes, c.tag, c.value);
            ASSERT_NE(corrupt, bytes) << "the tag is in the file";
            WriteBytes(path, corrupt);
            ExpectEveryFormFails(path, m_palette);
        }
    }
}

TEST_F(DamagedTiffTest, FlippedBitsNeverCrashOrLeak)
{
    const std::string path = (m_dir / "flip.tif").string();
    for (const auto& [name, bytes] : m_files) {
        SCOPED_TRACE(name);
        const size_t before = PixelmapBytes();
        for (size_t at = 0; at < bytes.size(); at++) {
            {
                // One bit of every byte, a different one from byte to byte.
                std::string flipped = bytes;
                // Flips bit at % 8 of byte at, so bits 0 to 7 are used in turn.
                flipped[at] = char(flipped[at] ^ (1 << (at % 8)));
                WriteBytes(path, flipped);
                int status = -1;
                // Each result that comes back is freed, so the leak check below measures only what
                // the failures leave.
                for (ts_pixelmap* pm :
                     {ConvertPaletteTiff(path.c_str(), kTextureAttachPalette, &status),
                      ConvertRgbTiff16(path.c_str(), kTextureAlpha1555, &status),
                      QuantiseRgbTiff(path.c_str(), m_palette, 0, &status),
                      LoadTiffAsPixelmap(path.c_str(), 1)}) {
                    if (pm != nullptr)
                        TsPixelmapFree(pm);
                }
                // The status checked is the one left by QuantiseRgbTiff, the last call that takes
                // one, since a braced list is evaluated in order.
                EXPECT_TRUE(status == kTextureLoaded || status == kTextureTiffFailed) << at;
            }
        }
        // The total must be unchanged after all the flips of one file.
        EXPECT_EQ(PixelmapBytes(), before);
    }
}
