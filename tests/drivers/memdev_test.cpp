// The headless MEMORY device: screens from set-up texts and from token lists, the pixel types of
// each depth, refused sizes and depths, back and depth buffers by matching, double buffering onto
// the screen, and the colour table of an 8-bit screen.
#include "memdev.h"
#include "support/RecordingDiag.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The diagnostics recorded by RecordingDiag; every test expects it empty unless a start is
// refused.
std::vector<std::string>& g_reports = RecordingDiag::reports;

class MemoryDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The device is registered and the recorder installed before the core begins, so reports
        // made during start-up are captured.
        ASSERT_EQ(MemoryDeviceRegister(), (uint32_t)TS_RESULT_OK);
        RecordingDiag::Install();
        ASSERT_EQ(TsCoreBegin(), (uint32_t)TS_RESULT_OK);
    }
    void TearDown() override
    {
        TsCoreEnd();
        // The core ends first, then the built-in image is removed, so each test registers the
        // device afresh.
        TsImageBuiltinRemove("MEMORY");
    }
};

TEST_F(MemoryDeviceTest, SetUpTextGivesAScreenOfThatSizeAndType)
{
    ts_pixelmap* screen = NULL;
    // "w", "h" and "b" in the set-up text give width, height and bits per pixel.
    ASSERT_EQ(TsDevBeginVar(&screen, "MEMORY,w=320,h=240,b=16", 0), (uint32_t)TS_RESULT_OK);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->width, 320);
    EXPECT_EQ(screen->height, 240);
    EXPECT_EQ(screen->type, TS_PMT_RGB_565);
    // Two bytes per 16-bit pixel: 320 × 2 = 640, with no padding at row ends.
    EXPECT_EQ(screen->row_bytes, 640);
    // The screen just started is the one the last-begin query reports.
    EXPECT_EQ(TsDevLastBeginQuery(), screen);
    ts_object* dev = NULL;
    ASSERT_EQ(TsDevFind(&dev, "MEMORY"), (uint32_t)TS_RESULT_OK);
    // The screen's dispatch names the MEMORY device as its owner.
    EXPECT_EQ(screen->dispatch->object.device((ts_object*)screen), dev);
    EXPECT_EQ(screen->dispatch->object.type((ts_object*)screen),
              (ts_token)TS_TOKEN_DEVICE_PIXELMAP);

    // The screen answers its attributes.
    ts_value v;
    v.u = 0;
    ASSERT_EQ(screen->dispatch->object.query((ts_object*)screen, &v, TS_TOKEN_PIXEL_BITS_I32),
              (uint32_t)TS_RESULT_OK);
    EXPECT_EQ(v.i32, 16);

    TsPixelmapFill(screen, 0xF800);
    // The diagonal from (0, 0) ends on (319, 239) in green 0x07E0, while the top-right corner, off
    // the line, keeps the red fill 0xF800.
    TsPixelmapLine(screen, 0, 0, 319, 239, 0x07E0);
    EXPECT_EQ(TsPixelmapPixelGet(screen, 319, 239), 0x07E0u);
    EXPECT_EQ(TsPixelmapPixelGet(screen, 319, 0), 0xF800u);
    EXPECT_TRUE(g_reports.empty());
}

TEST_F(MemoryDeviceTest, DepthsAndTheTokenListForm)
{
    struct Case
    {
        int32_t bits;
        uint8_t type;
    };
    // Each accepted depth with the pixel type it yields: 15 bits gives 555, 32 gives 888 with a
    // padding byte.
    static const Case kCases[] = {
        {8, TS_PMT_INDEX_8},  {15, TS_PMT_RGB_555},  {16, TS_PMT_RGB_565},
        {24, TS_PMT_RGB_888}, {32, TS_PMT_RGBX_888},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.bits);
        ts_pixelmap* screen = NULL;
        // The token-list form: token and value pairs follow the device name and end with 0.
        ASSERT_EQ(TsDevBeginVar(&screen, "MEMORY", TS_TOKEN_WIDTH_I32, 33, TS_TOKEN_HEIGHT_I32, 7,
                                TS_TOKEN_PIXEL_BITS_I32, c.bits, 0),
                  (uint32_t)TS_RESULT_OK);
        EXPECT_EQ(screen->type, c.type);
        EXPECT_EQ(screen->width, 33);
        EXPECT_EQ(screen->height, 7);
        TsPixelmapFree(screen);
        // Once its only screen is freed, no last screen is reported.
        EXPECT_EQ(TsDevLastBeginQuery(), nullptr);
    }
    ts_pixelmap* typed = NULL;
    // A pixel type token picks the type directly, here a depth type, instead of a bit count.
    ASSERT_EQ(
        TsDevBeginVar(&typed, "MEMORY,w=8,h=8", TS_TOKEN_PIXEL_TYPE_U8, (int)TS_PMT_DEPTH_16, 0),
        (uint32_t)TS_RESULT_OK);
    EXPECT_EQ(typed->type, TS_PMT_DEPTH_16);
    ts_pixelmap* defaults = NULL;
    // With no options the screen is 640 × 480 in RGB 565.
    ASSERT_EQ(TsDevBegin(&defaults, "MEMORY"), (uint32_t)TS_RESULT_OK);
    EXPECT_EQ(defaults->width, 640);
    EXPECT_EQ(defaults->height, 480);
    EXPECT_EQ(defaults->type, TS_PMT_RGB_565);
    EXPECT_TRUE(g_reports.empty());
}

TEST_F(MemoryDeviceTest, RefusedSizesAndDepths)
{
    // A zero width, a height of 5000 and a depth of 12 bits are each refused with
    // TS_RESULT_NOT_FOUND, a null screen and one warning.
    const char* kSetUps[] = {"MEMORY,w=0,h=10", "MEMORY,w=10,h=5000", "MEMORY,b=12"};
    for (const char* setup : kSetUps) {
        SCOPED_TRACE(setup);
        // Reports are cleared per case so each refusal's single warning can be counted.
        g_reports.clear();
        ts_pixelmap* screen = NULL;
        EXPECT_EQ(TsDevBegin(&screen, setup), (uint32_t)TS_RESULT_NOT_FOUND);
        EXPECT_EQ(screen, nullptr);
        ASSERT_EQ(g_reports.size(), 1u);
        EXPECT_EQ(g_reports[0].rfind("Warning: MEMORY device: ", 0), 0u) << g_reports[0];
    }
    ts_pixelmap* bits4 = NULL;
    // A 4-bit indexed type is refused in the token form as well.
    EXPECT_EQ(TsDevBeginVar(&bits4, "MEMORY", TS_TOKEN_PIXEL_TYPE_U8, (int)TS_PMT_INDEX_4, 0),
              (uint32_t)TS_RESULT_NOT_FOUND);
}

TEST_F(MemoryDeviceTest, MatchGivesBackAndDepthBuffersAndDoubleBufferCopies)
{
    ts_pixelmap* screen = NULL;
    ASSERT_EQ(TsDevBegin(&screen, "MEMORY,w=64,h=48,b=16"), (uint32_t)TS_RESULT_OK);
    // Matching gives an offscreen buffer of the screen's type and size and a 16-bit depth buffer:
    // 64 pixels × 2 bytes = 128 row bytes.
    ts_pixelmap* back = TsPixelmapMatch(screen, TS_PMMATCH_OFFSCREEN);
    ts_pixelmap* depth = TsPixelmapMatch(screen, TS_PMMATCH_DEPTH_16);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(back->type, TS_PMT_RGB_565);
    EXPECT_EQ(back->width, 64);
    EXPECT_EQ(back->height, 48);
    EXPECT_EQ(depth->type, TS_PMT_DEPTH_16);
    EXPECT_EQ(depth->row_bytes, 128);
    // Unlike the screen, a matched buffer belongs to no device.
    EXPECT_EQ(back->dispatch->object.device((ts_object*)back), nullptr);

    TsPixelmapFill(screen, 0);
    TsPixelmapFill(back, 0x001F);
    TsPixelmapText(back, 2, 2, 0xFFFF, NULL, "Lap 1");
    TsPixelmapDoubleBuffer(screen, back);
    // Sampling every third column of every fifth row checks that the whole back buffer, text
    // included, reached the screen.
    for (int y = 0; y < 48; y += 5)
        for (int x = 0; x < 64; x += 3)
            ASSERT_EQ(TsPixelmapPixelGet(screen, x, y), TsPixelmapPixelGet(back, x, y));

    TsPixelmapFill(back, 0x1234);
    // Only the 4 × 4 rectangle at (10, 10) is copied, columns 10 to 13, so (10, 12) takes the new
    // 0x1234 while (14, 12) keeps the earlier 0x001F.
    TsPixelmapDirtyRectangleDoubleBuffer(screen, back, 10, 10, 4, 4);
    EXPECT_EQ(TsPixelmapPixelGet(screen, 10, 12), 0x1234u);
    EXPECT_EQ(TsPixelmapPixelGet(screen, 14, 12), 0x001Fu);
    // The copy form moves a 2 × 2 block at (20, 0), reaching (21, 1).
    TsPixelmapDirtyRectangleCopy(screen, back, 20, 0, 2, 2);
    EXPECT_EQ(TsPixelmapPixelGet(screen, 21, 1), 0x1234u);

    // A viewport of the screen shares its pixels.
    ts_pixelmap* view = TsPixelmapAllocateSub(screen, 32, 0, 32, 48);
    // The sub-map starts at column 32, so its fill shows at (40, 40) but not at column 31.
    TsPixelmapFill(view, 0x7777);
    EXPECT_EQ(TsPixelmapPixelGet(screen, 40, 40), 0x7777u);
    EXPECT_NE(TsPixelmapPixelGet(screen, 31, 40), 0x7777u);
    EXPECT_TRUE(g_reports.empty());
}

TEST_F(MemoryDeviceTest, IndexedScreenKeepsItsPalette)
{
    ts_pixelmap* screen = NULL;
    ASSERT_EQ(TsDevBegin(&screen, "MEMORY,w=16,h=16,b=8"), (uint32_t)TS_RESULT_OK);
    // A 1 × 256 RGBX pixelmap holds the table, one entry per row: entry i is red i, green 255 − i,
    // blue i / 2.
    ts_pixelmap* pal = TsPixelmapAllocate(TS_PMT_RGBX_888, 1, 256, NULL, 0);
    for (int i = 0; i < 256; i++)
        TsPixelmapPixelSet(pal, 0, i, (uint32_t)(i << 16 | (255 - i) << 8 | i / 2));
    TsPixelmapPaletteSet(screen, pal);
    // A single entry then overrides index 3 with 0xFF8000.
    TsPixelmapPaletteEntrySet(screen, 3, 0x00FF8000);

    ts_value v;
    v.u = 0;
    // TS_TOKEN_CLUT_O gives the colour table object, whose dispatch is read as a CLUT dispatch to
    // fetch entries.
    ASSERT_EQ(screen->dispatch->object.query((ts_object*)screen, &v, TS_TOKEN_CLUT_O),
              (uint32_t)TS_RESULT_OK);
    ASSERT_NE(v.o, nullptr);
    const ts_device_clut_dispatch* clut = (const ts_device_clut_dispatch*)v.o->dispatch;
    uint32_t colour = 0;
    ASSERT_EQ(clut->entryQuery(v.o, &colour, 200), (uint32_t)TS_RESULT_OK);
    // Entry 200 traced: red 200, green 255 − 200 = 55, blue 200 / 2 = 100.
    EXPECT_EQ(colour, (uint32_t)(200 << 16 | 55 << 8 | 100));
    clut->entryQuery(v.o, &colour, 3);
    EXPECT_EQ(colour, 0xFF8000u);
    // Index 256 lies past the 256 entries and is not found.
    EXPECT_EQ(clut->entryQuery(v.o, &colour, 256), (uint32_t)TS_RESULT_NOT_FOUND);
    // Entries past the table are dropped.
    TsPixelmapPaletteEntrySetMany(screen, 250, 10, (const uint32_t*)pal->pixels);
    // Ten entries written from index 250 fit only 250 to 255; entry 255 takes source entry 5: red
    // 5, green 250, blue 2.
    clut->entryQuery(v.o, &colour, 255);
    EXPECT_EQ(colour, (uint32_t)(5 << 16 | 250 << 8 | 2));

    // A 16-bit screen has no colour table.
    ts_pixelmap* rgb = NULL;
    // Without "b" the screen is 16-bit, the default depth.
    ASSERT_EQ(TsDevBegin(&rgb, "MEMORY,w=4,h=4"), (uint32_t)TS_RESULT_OK);
    ASSERT_EQ(rgb->dispatch->object.query((ts_object*)rgb, &v, TS_TOKEN_CLUT_O),
              (uint32_t)TS_RESULT_OK);
    // The query itself succeeds; the null object says there is no table.
    EXPECT_EQ(v.o, nullptr);
    TsPixelmapPaletteSet(rgb, pal); // nothing to set
    EXPECT_TRUE(g_reports.empty());
}

TEST_F(MemoryDeviceTest, RemovingTheDeviceFreesItsScreens)
{
    ts_pixelmap* screen = NULL;
    ASSERT_EQ(TsDevBegin(&screen, "MEMORY,w=8,h=8"), (uint32_t)TS_RESULT_OK);
    ts_object* dev = NULL;
    ASSERT_EQ(TsDevFind(&dev, "MEMORY"), (uint32_t)TS_RESULT_OK);
    // Removing the device also drops its screens, so no last screen remains and the device is no
    // longer found.
    EXPECT_EQ(TsDevRemove(dev), (uint32_t)TS_RESULT_OK);
    EXPECT_EQ(TsDevFind(&dev, "MEMORY"), (uint32_t)TS_RESULT_NOT_FOUND);
    EXPECT_EQ(TsDevLastBeginQuery(), nullptr);
    // A later start adds the device again from its built-in image.
    ASSERT_EQ(TsDevBegin(&screen, "MEMORY,w=8,h=8"), (uint32_t)TS_RESULT_OK);
    // The restarted device hands out a new 8 × 8 screen.
    EXPECT_EQ(screen->width, 8);
}

} // namespace
