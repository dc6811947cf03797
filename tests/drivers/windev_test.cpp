// The window device "DDRAW" against a surface that records what it is handed: the screen's size
// and type at begin, the back and depth buffers matched to it, what a present hands over (the
// screen's own memory, its layout and colours), resizes, the starts it refuses, and the detach
// that comes before the screen's memory goes, whichever way it goes.
#include "memdev.h"
#include "support/RecordingDiag.h"
#include "windev.h"

#include <gtest/gtest.h>

#include <cstring>
#include <list>
#include <string>
#include <vector>

namespace {

// A reference to the shared record of diagnostic reports, so that clearing or reading it here acts
// on the list that RecordingDiag fills.
std::vector<std::string>& g_reports = RecordingDiag::reports;

// A surface that copies every frame it is handed, so a test can see what would have been shown.
class RecordingSurface : public WindowSurface
{
public:
    // One entry per call the device makes on the surface: a present fills the frame, rows and
    // colours, and a detach fills only the detached pointer with present left false.
    struct Call
    {
        bool present = false;          // else a detach
        WindowSurfaceFrame frame = {}; // present
        std::vector<uint8_t> rows;     // present: the visible bytes of each row, row after row
        std::vector<uint32_t> colours; // present, 8-bit: the 256 colours
        const void* detached = NULL;   // detach
    };

    // Width and height are what SurfaceSize hands the device, so the screen begun on this surface
    // takes this size.
    int32_t width;
    int32_t height;
    // Calls in the order the device made them, which lets tests check that a detach comes before
    // the next present.
    std::vector<Call> calls;

    RecordingSurface(int32_t w, int32_t h) : width(w), height(h) {}

    // The device asks the surface for its size through this call, and a begin gives a screen of
    // exactly these sizes (cut and floored as the begin cases show).
    void SurfaceSize(int32_t* w, int32_t* h) const override
    {
        *w = width;
        *h = height;
    }
    // Copies the pixels at the moment of the call, because the screen's memory is drawn on again
    // afterwards; frame.pixels keeps the pointer itself so tests can check identity.
    void Present(const WindowSurfaceFrame& frame) override
    {
        Call c;
        c.present = true;
        c.frame = frame;
        // Only the visible bytes of a row are kept, one per pixel for 8-bit and two otherwise, so
        // row padding never enters a comparison: a width of 97 at 16 bits keeps 194 of 196 bytes.
        size_t visible = (size_t)frame.width * (frame.type == TS_PMT_INDEX_8 ? 1 : 2);
        for (int32_t j = 0; j < frame.height; j++) {
            const uint8_t* row = (const uint8_t*)frame.pixels + (ptrdiff_t)j * frame.row_bytes;
            c.rows.insert(c.rows.end(), row, row + visible);
        }
        // Only 8-bit frames carry colours, and exactly 256 are copied from them.
        if (frame.colours != NULL)
            c.colours.assign(frame.colours, frame.colours + 256);
        calls.push_back(c);
    }
    // Only the pointer is recorded, so the device may free that memory right after the call.
    void Detach(const void* pixels) override
    {
        Call c;
        c.detached = pixels;
        calls.push_back(c);
    }

    // calls.back() on an empty vector is undefined, so callers first make sure some call was
    // recorded.
    const Call& Last() const { return calls.back(); }
    // Counts presents only; detaches are skipped, so a resize adds one here and not two.
    size_t Presents() const
    {
        size_t n = 0;
        for (const Call& c : calls)
            n += c.present ? 1 : 0;
        return n;
    }
};

// The visible bytes of a pixelmap's rows, as the recording surface keeps them.
std::vector<uint8_t> RowsOf(const ts_pixelmap* pm)
{
    std::vector<uint8_t> out;
    // Uses the same visible-byte rule as RecordingSurface::Present, so a pixelmap's rows and a
    // recorded present compare byte for byte.
    size_t visible = (size_t)pm->width * (pm->type == TS_PMT_INDEX_8 ? 1 : 2);
    for (int j = 0; j < pm->height; j++) {
        const uint8_t* row = (const uint8_t*)pm->pixels + (ptrdiff_t)j * pm->row_bytes;
        out.insert(out.end(), row, row + visible);
    }
    return out;
}

// Calls the object's own query method through its dispatch table; the value is zeroed first so
// that union members the query leaves unset read as 0, and the result code goes to *result.
ts_value Query(ts_pixelmap* pm, ts_token token, uint32_t* result)
{
    ts_value v;
    v.u = 0;
    *result = pm->dispatch->object.query((ts_object*)pm, &v, token);
    return v;
}

class WindowDeviceTest : public ::testing::Test
{
protected:
    // Both devices are registered before the core begins; the memory device is the class that
    // matched back buffers use, and the handler is installed first so that reports from begin are
    // recorded.
    void SetUp() override
    {
        ASSERT_EQ(WindowDeviceRegister(), (uint32_t)TS_RESULT_OK);
        ASSERT_EQ(MemoryDeviceRegister(), (uint32_t)TS_RESULT_OK);
        RecordingDiag::Install();
        ASSERT_EQ(TsCoreBegin(), (uint32_t)TS_RESULT_OK);
    }
    // The core's end runs first and detaches screens still begun while their surfaces exist; the
    // two builtins are then removed so that each test's SetUp registers them again.
    void TearDown() override
    {
        TsCoreEnd();
        TsImageBuiltinRemove("DDRAW");
        TsImageBuiltinRemove("MEMORY");
    }

    // A surface that outlives every screen of the test (the core's end detaches the screens
    // still begun).
    RecordingSurface& NewSurface(int32_t w, int32_t h) { return surfaces_.emplace_back(w, h); }

    // The editor's start: the surface as WINDOW_HANDLE_H, not full screen.
    static uint32_t Begin(ts_pixelmap** screen, WindowSurface* surface)
    {
        // The full-screen attribute is passed as 0 explicitly, and the trailing 0 ends the
        // attribute list.
        return TsDevBeginVar(screen, "DDRAW", TS_TOKEN_WINDOW_HANDLE_H, surface,
                             TS_TOKEN_WINDOW_FULLSCREEN_B, 0, 0);
    }

private:
    // A std::list keeps the references NewSurface returns valid as more surfaces are added, since
    // emplace_back never moves list elements.
    std::list<RecordingSurface> surfaces_;
};

// [SECTION] Begin

TEST_F(WindowDeviceTest, ScreenHasTheSurfaceSizeAndTheTypeAskedFor)
{
    struct Case
    {
        const char* name;
        int32_t surface_w, surface_h;
        ts_token token; // an attribute besides the surface, or 0
        int32_t value;
        uint8_t type;
        int32_t width, height, row_bytes;
    };
    // Rows are padded to 4 bytes: 641 × 2 = 1282 becomes 1284, and 33 × 1 becomes 36. Width
    // attributes are ignored in favour of the surface size, 0 × 0 becomes 1 × 1 (2 bytes padded to
    // 4), and 9000 is cut to 8192, giving 16384 bytes.
    static const Case kCases[] = {
        {"RGB 565 by default", 320, 200, 0, 0, TS_PMT_RGB_565, 320, 200, 640},
        {"odd width: rows padded to 4 bytes", 641, 481, 0, 0, TS_PMT_RGB_565, 641, 481, 1284},
        {"8-bit by pixel type", 100, 50, TS_TOKEN_PIXEL_TYPE_U8, TS_PMT_INDEX_8, TS_PMT_INDEX_8,
         100, 50, 100},
        {"8-bit by bits", 33, 7, TS_TOKEN_PIXEL_BITS_I32, 8, TS_PMT_INDEX_8, 33, 7, 36},
        {"16 bits", 8, 8, TS_TOKEN_PIXEL_BITS_I32, 16, TS_PMT_RGB_565, 8, 8, 16},
        {"RGB 565 by pixel type", 8, 8, TS_TOKEN_PIXEL_TYPE_U8, TS_PMT_RGB_565, TS_PMT_RGB_565, 8,
         8, 16},
        {"sizes given are not used", 64, 48, TS_TOKEN_WIDTH_I32, 640, TS_PMT_RGB_565, 64, 48, 128},
        {"an empty surface gives 1 x 1", 0, 0, 0, 0, TS_PMT_RGB_565, 1, 1, 4},
        {"a huge surface is cut to the most", 9000, 5, 0, 0, TS_PMT_RGB_565, 8192, 5, 16384},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Each case has its own surface on the stack, and the screen is freed before the surface
        // goes out of scope at the end of the iteration.
        RecordingSurface surface(c.surface_w, c.surface_h);
        ts_pixelmap* screen = NULL;
        // Cases without an attribute use the editor's start; the others pass the extra attribute
        // in place of the full-screen one.
        uint32_t result = c.token == 0
                              ? Begin(&screen, &surface)
                              : TsDevBeginVar(&screen, "DDRAW", TS_TOKEN_WINDOW_HANDLE_H,
                                              (WindowSurface*)&surface, c.token, c.value, 0);
        ASSERT_EQ(result, (uint32_t)TS_RESULT_OK);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->type, c.type);
        EXPECT_EQ(screen->width, c.width);
        EXPECT_EQ(screen->height, c.height);
        EXPECT_EQ(screen->row_bytes, c.row_bytes);
        EXPECT_STREQ(screen->identifier, "DDRAW");
        // The device reports the screen just begun as the last begin.
        EXPECT_EQ(TsDevLastBeginQuery(), screen);
        uint32_t r = 0;
        // Bits follow the type: 8 for INDEX_8 and 16 for RGB_565. A colour table object exists
        // only for 8-bit screens.
        EXPECT_EQ(Query(screen, TS_TOKEN_PIXEL_BITS_I32, &r).i32,
                  c.type == TS_PMT_INDEX_8 ? 8 : 16);
        EXPECT_EQ(Query(screen, TS_TOKEN_WIDTH_I32, &r).i32, c.width);
        ts_object* clut = Query(screen, TS_TOKEN_CLUT_O, &r).o;
        EXPECT_EQ(clut != NULL, c.type == TS_PMT_INDEX_8);

        // The screen is shown from its start: its own memory, cleared.
        ASSERT_EQ(surface.calls.size(), 1u);
        const RecordingSurface::Call& shown = surface.Last();
        ASSERT_TRUE(shown.present);
        EXPECT_EQ(shown.frame.pixels, screen->pixels);
        EXPECT_EQ(shown.frame.width, c.width);
        EXPECT_EQ(shown.frame.height, c.height);
        EXPECT_EQ(shown.frame.row_bytes, c.row_bytes);
        EXPECT_EQ(shown.frame.type, c.type);
        EXPECT_EQ(shown.colours.size(), c.type == TS_PMT_INDEX_8 ? 256u : 0u);
        // A cleared screen means every visible byte of the first present is zero.
        EXPECT_EQ(shown.rows, std::vector<uint8_t>(shown.rows.size(), 0));
        TsPixelmapFree(screen);
    }
    EXPECT_TRUE(g_reports.empty());
}

TEST_F(WindowDeviceTest, ScreenIsADeviceScreenWhoseMemoryEveryMethodReaches)
{
    RecordingSurface& surface = NewSurface(64, 48);
    ts_pixelmap* screen = NULL;
    ASSERT_EQ(Begin(&screen, &surface), (uint32_t)TS_RESULT_OK);
    ts_object* dev = NULL;
    ASSERT_EQ(TsDevFind(&dev, "DDRAW"), (uint32_t)TS_RESULT_OK);
    // The screen belongs to the DDRAW device object, and the NO_ACCESS flag is not set, so the
    // generic drawing calls below write straight into its memory.
    EXPECT_EQ(screen->dispatch->object.device((ts_object*)screen), dev);
    EXPECT_EQ(screen->dispatch->object.type((ts_object*)screen),
              (ts_token)TS_TOKEN_DEVICE_PIXELMAP);
    EXPECT_FALSE(screen->flags & TS_PMF_NO_ACCESS);

    // The diagonal ends at (63,47), which therefore holds the line colour, while (63,0) lies off
    // the line and keeps the fill.
    TsPixelmapFill(screen, 0xF800);
    TsPixelmapLine(screen, 0, 0, 63, 47, 0x07E0);
    TsPixelmapText(screen, 2, 2, 0x001F, NULL, "Lap");
    EXPECT_EQ(TsPixelmapPixelGet(screen, 63, 47), 0x07E0u);
    EXPECT_EQ(TsPixelmapPixelGet(screen, 63, 0), 0xF800u);
    // The sub view covers x 32..63, so its fill reaches (40,40) on the screen through the shared
    // memory.
    ts_pixelmap* view = TsPixelmapAllocateSub(screen, 32, 0, 32, 48);
    ASSERT_NE(view, nullptr);
    TsPixelmapFill(view, 0x7777);
    EXPECT_EQ(TsPixelmapPixelGet(screen, 40, 40), 0x7777u);
    TsPixelmapFree(view);
    // Drawing on the screen directly presents nothing.
    EXPECT_EQ(surface.Presents(), 1u);
    EXPECT_TRUE(g_reports.empty());
}

TEST_F(WindowDeviceTest, StartsItRefusesFailAsNotFoundAndTheDeviceStartsAgainAfterwards)
{
    RecordingSurface& surface = NewSurface(64, 48);
    struct Case
    {
        const char* name;
        const char* device;
        WindowSurface* surface;
        ts_token token;
        int32_t value;
        bool warns;
    };
    // Only the requests for unsupported pixel types warn; a missing surface and a full-screen
    // request are refused silently.
    const Case kCases[] = {
        {"no surface", "DDRAW", NULL, 0, 0, false},
        {"full screen", "DDRAW", &surface, TS_TOKEN_WINDOW_FULLSCREEN_B, 1, false},
        {"24 bits", "DDRAW", &surface, TS_TOKEN_PIXEL_BITS_I32, 24, true},
        {"RGB 555", "DDRAW", &surface, TS_TOKEN_PIXEL_TYPE_U8, TS_PMT_RGB_555, true},
        {"4-bit indexed", "DDRAW", &surface, TS_TOKEN_PIXEL_TYPE_U8, TS_PMT_INDEX_4, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Reports are cleared for each case so that the count checked below belongs to that case
        // alone.
        g_reports.clear();
        ts_pixelmap* screen = NULL;
        // With no extra token the list ends right after the surface, since a second 0 would be
        // read as another token.
        uint32_t result =
            c.token == 0 ? TsDevBeginVar(&screen, c.device, TS_TOKEN_WINDOW_HANDLE_H, c.surface, 0)
                         : TsDevBeginVar(&screen, c.device, TS_TOKEN_WINDOW_HANDLE_H, c.surface,
                                         c.token, c.value, 0);
        EXPECT_EQ(result, (uint32_t)TS_RESULT_NOT_FOUND);
        EXPECT_EQ(screen, nullptr);
        EXPECT_EQ(TsDevLastBeginQuery(), nullptr);
        EXPECT_EQ(g_reports.size(), c.warns ? 1u : 0u);
        if (c.warns && !g_reports.empty()) {
            // rfind with position 0 equal to 0 checks that the report starts with this prefix.
            EXPECT_EQ(g_reports[0].rfind("Warning: DDRAW device: ", 0), 0u) << g_reports[0];
        }
    }
    // A start with no attributes at all has no surface either.
    ts_pixelmap* bare = NULL;
    EXPECT_EQ(TsDevBegin(&bare, "DDRAW"), (uint32_t)TS_RESULT_NOT_FOUND);

    // The full-screen device has no counterpart: its start finds no image of that name.
    g_reports.clear();
    ts_pixelmap* full = NULL;
    // No device of this name is registered, so the begin and the find both fail as not found, even
    // with a complete attribute list.
    EXPECT_EQ(TsDevBeginVar(&full, "3DFX_WIN", TS_TOKEN_WINDOW_FULLSCREEN_B, 1,
                            TS_TOKEN_WINDOW_HANDLE_H, (WindowSurface*)&surface, TS_TOKEN_WIDTH_I32,
                            640, TS_TOKEN_HEIGHT_I32, 480, TS_TOKEN_PIXEL_BITS_I32, 16,
                            TS_TOKEN_PIXEL_TYPE_U8, TS_PMT_RGB_565, 0),
              (uint32_t)TS_RESULT_NOT_FOUND);
    EXPECT_EQ(full, nullptr);
    ts_object* dev = NULL;
    EXPECT_EQ(TsDevFind(&dev, "3DFX_WIN"), (uint32_t)TS_RESULT_NOT_FOUND);
    EXPECT_TRUE(g_reports.empty());
    // None of the refused starts, including those that named this surface, made any call on it.
    EXPECT_TRUE(surface.calls.empty()) << "a refused start shows nothing";

    ts_pixelmap* screen = NULL;
    // After every refusal above, an ordinary start on the same surface still succeeds and presents
    // once.
    ASSERT_EQ(Begin(&screen, &surface), (uint32_t)TS_RESULT_OK);
    EXPECT_EQ(screen->width, 64);
    EXPECT_EQ(surface.Presents(), 1u);
}

// [SECTION] Back and depth buffers, presenting

TEST_F(WindowDeviceTest, MatchesGiveMemoryBuffersOfTheScreensTypeAndSize)
{
    // Each type gets its own surface from NewSurface, so the surface outlives the screen freed at
    // the end of the iteration.
    for (uint8_t type : {(uint8_t)TS_PMT_RGB_565, (uint8_t)TS_PMT_INDEX_8}) {
        SCOPED_TRACE((int)type);
        RecordingSurface& surface = NewSurface(201, 99);
        ts_pixelmap* screen = NULL;
        ASSERT_EQ(TsDevBeginVar(&screen, "DDRAW", TS_TOKEN_WINDOW_HANDLE_H,
                                (WindowSurface*)&surface, TS_TOKEN_PIXEL_TYPE_U8, type, 0),
                  (uint32_t)TS_RESULT_OK);
        // The origin is set before matching to show that the back buffer copies it.
        screen->origin_x = 100;
        screen->origin_y = 49;
        ts_pixelmap* back = TsPixelmapMatch(screen, TS_PMMATCH_OFFSCREEN);
        ASSERT_NE(back, nullptr);
        ts_pixelmap* depth = TsPixelmapMatch(back, TS_PMMATCH_DEPTH_16);
        ASSERT_NE(depth, nullptr);
        EXPECT_EQ(back->type, type);
        EXPECT_EQ(back->width, 201);
        EXPECT_EQ(back->height, 99);
        EXPECT_EQ(back->row_bytes, screen->row_bytes);
        EXPECT_EQ(back->origin_x, 100);
        EXPECT_EQ(back->origin_y, 49);
        // A null device means the back buffer is of the memory class, not a device screen.
        EXPECT_EQ(back->dispatch->object.device((ts_object*)back), nullptr) << "memory class";
        EXPECT_EQ(depth->type, TS_PMT_DEPTH_16);
        EXPECT_EQ(depth->width, 201);
        EXPECT_EQ(depth->height, 99);
        // Only a lower bound is checked, because the depth buffer's rows may be padded: at least
        // 402 bytes for 201 pixels.
        EXPECT_GE(depth->row_bytes, 2 * 201);
        // Matching the screen for depth works too.
        ts_pixelmap* depth2 = TsPixelmapMatch(screen, TS_PMMATCH_DEPTH_16);
        ASSERT_NE(depth2, nullptr);
        EXPECT_EQ(depth2->type, TS_PMT_DEPTH_16);
        TsPixelmapFree(depth2);
        TsPixelmapFree(depth);
        TsPixelmapFree(back);
        TsPixelmapFree(screen);
    }
    EXPECT_TRUE(g_reports.empty());
}

TEST_F(WindowDeviceTest, DoubleBufferCopiesTheBackBufferAndPresentsTheScreensMemory)
{
    RecordingSurface& surface = NewSurface(97, 40);
    ts_pixelmap* screen = NULL;
    ASSERT_EQ(Begin(&screen, &surface), (uint32_t)TS_RESULT_OK);
    ts_pixelmap* back = TsPixelmapMatch(screen, TS_PMMATCH_OFFSCREEN);
    ASSERT_NE(back, nullptr);
    TsPixelmapFill(back, 0x001F);
    TsPixelmapText(back, 2, 2, 0xFFFF, NULL, "Lap 1");
    TsPixelmapLine(back, 0, 39, 96, 0, 0xF81F);

    // The back buffer is copied into the screen's memory and then that memory is presented, which
    // is the second present after the one from begin.
    TsPixelmapDoubleBuffer(screen, back);
    EXPECT_EQ(RowsOf(screen), RowsOf(back));
    ASSERT_EQ(surface.Presents(), 2u);
    const RecordingSurface::Call& shown = surface.Last();
    ASSERT_TRUE(shown.present);
    EXPECT_EQ(shown.frame.pixels, screen->pixels) << "the screen's memory, not a copy";
    EXPECT_EQ(shown.frame.width, 97);
    EXPECT_EQ(shown.frame.height, 40);
    // 97 × 2 = 194 bytes, padded to 196.
    EXPECT_EQ(shown.frame.row_bytes, 196);
    EXPECT_EQ(shown.frame.type, TS_PMT_RGB_565);
    EXPECT_EQ(shown.frame.colours, nullptr);
    EXPECT_EQ(shown.rows, RowsOf(back));

    // The dirty-rectangle form copies its rectangle and presents too.
    TsPixelmapFill(back, 0x1234);
    // The rectangle at (10,10) of size 4 × 4 covers x and y 10..13, so (11,12) gets the new fill
    // while (14,12), just outside, keeps 0x001F.
    TsPixelmapDirtyRectangleDoubleBuffer(screen, back, 10, 10, 4, 4);
    EXPECT_EQ(surface.Presents(), 3u);
    EXPECT_EQ(TsPixelmapPixelGet(screen, 11, 12), 0x1234u);
    EXPECT_EQ(TsPixelmapPixelGet(screen, 14, 12), 0x001Fu);
    // Even the rectangle form presents the whole screen.
    EXPECT_EQ(surface.Last().rows, RowsOf(screen));

    // A buffer of another size or type is neither copied nor presented.
    ts_pixelmap* small = TsPixelmapAllocate(TS_PMT_RGB_565, 10, 4, NULL, 0);
    ts_pixelmap* indexed = TsPixelmapAllocate(TS_PMT_INDEX_8, 97, 40, NULL, 0);
    TsPixelmapFill(small, 0x4321);
    TsPixelmapFill(indexed, 7);
    for (ts_pixelmap* other : {small, indexed}) {
        // The dispatch entry is called directly to read its result; the public wrapper's result is
        // not checked here.
        EXPECT_EQ(screen->dispatch->doubleBuffer(screen, other),
                  (uint32_t)TS_RESULT_PIXELMAP_NOT_SUPPORTED);
        TsPixelmapDirtyRectangleDoubleBuffer(screen, other, 0, 0, 2, 2);
    }
    EXPECT_EQ(surface.Presents(), 3u);
    // Neither mismatched buffer reached the screen, so (0,0) keeps the earlier fill, and the
    // present count stays at 3.
    EXPECT_EQ(TsPixelmapPixelGet(screen, 0, 0), 0x001Fu);
    TsPixelmapFree(small);
    TsPixelmapFree(indexed);
    EXPECT_TRUE(g_reports.empty());
}

TEST_F(WindowDeviceTest, EightBitPresentHandsOverTheColourTable)
{
    RecordingSurface& surface = NewSurface(16, 16);
    ts_pixelmap* screen = NULL;
    ASSERT_EQ(TsDevBeginVar(&screen, "DDRAW", TS_TOKEN_WINDOW_HANDLE_H, (WindowSurface*)&surface,
                            TS_TOKEN_PIXEL_TYPE_U8, TS_PMT_INDEX_8, 0),
              (uint32_t)TS_RESULT_OK);
    EXPECT_EQ(surface.Last().colours, std::vector<uint32_t>(256, 0)) << "black at first";
    // The palette source is one pixel wide and 256 tall, with one RGBX entry per index.
    ts_pixelmap* pal = TsPixelmapAllocate(TS_PMT_RGBX_888, 1, 256, NULL, 0);
    for (int i = 0; i < 256; i++)
        TsPixelmapPixelSet(pal, 0, i, (uint32_t)(i << 16 | (255 - i) << 8 | i / 2));
    TsPixelmapPaletteSet(screen, pal);
    // Only the low 24 bits are kept, so 0xAAFF8000 reaches the surface as 0xFF8000.
    TsPixelmapPaletteEntrySet(screen, 3, 0xAAFF8000); // the top byte is not a colour
    ts_pixelmap* back = TsPixelmapMatch(screen, TS_PMMATCH_OFFSCREEN);
    ASSERT_NE(back, nullptr);
    // Each pixel takes the index j*16+i, so all 256 indices appear exactly once.
    for (int j = 0; j < 16; j++)
        for (int i = 0; i < 16; i++)
            TsPixelmapPixelSet(back, i, j, (uint32_t)(j * 16 + i));
    size_t before = surface.Presents();
    TsPixelmapDoubleBuffer(screen, back);
    ASSERT_EQ(surface.Presents(), before + 1);
    const RecordingSurface::Call& shown = surface.Last();
    EXPECT_EQ(shown.frame.type, TS_PMT_INDEX_8);
    EXPECT_EQ(shown.frame.row_bytes, 16);
    EXPECT_EQ(shown.rows, RowsOf(back));
    ASSERT_EQ(shown.colours.size(), 256u);
    EXPECT_EQ(shown.colours[200], (uint32_t)(200 << 16 | 55 << 8 | 100));
    EXPECT_EQ(shown.colours[3], 0xFF8000u);
    EXPECT_EQ(shown.colours[0], (uint32_t)(255 << 8));
    EXPECT_TRUE(g_reports.empty());
}

// [SECTION] Resizing

TEST_F(WindowDeviceTest, ResizeLaysOutNewMemoryAndPresentsIt)
{
    RecordingSurface& surface = NewSurface(64, 48);
    ts_pixelmap* screen = NULL;
    ASSERT_EQ(Begin(&screen, &surface), (uint32_t)TS_RESULT_OK);
    ts_pixelmap* back = TsPixelmapMatch(screen, TS_PMMATCH_OFFSCREEN);
    ts_pixelmap* depth = TsPixelmapMatch(back, TS_PMMATCH_DEPTH_16);
    TsPixelmapFill(back, 0x5555);
    TsPixelmapDoubleBuffer(screen, back);

    const void* old_pixels = screen->pixels;
    // The earlier calls are dropped so that only the resize's own calls remain.
    surface.calls.clear();
    ASSERT_EQ(TsPixelmapResize(screen, 131, 70), screen);
    EXPECT_EQ(screen->width, 131);
    EXPECT_EQ(screen->height, 70);
    // 131 × 2 = 262 bytes, padded to 264.
    EXPECT_EQ(screen->row_bytes, 264);
    // First the surface lets go of the old memory, then it is handed the new.
    ASSERT_EQ(surface.calls.size(), 2u);
    EXPECT_FALSE(surface.calls[0].present);
    EXPECT_EQ(surface.calls[0].detached, old_pixels);
    ASSERT_TRUE(surface.calls[1].present);
    EXPECT_EQ(surface.calls[1].frame.pixels, screen->pixels);
    EXPECT_EQ(surface.calls[1].frame.width, 131);
    EXPECT_EQ(surface.calls[1].frame.height, 70);
    EXPECT_EQ(surface.calls[1].frame.row_bytes, 264);

    // Then the back and depth buffers, and a frame of the new size.
    ASSERT_EQ(TsPixelmapResize(back, 131, 70), back);
    ASSERT_EQ(TsPixelmapResize(depth, 131, 70), depth);
    TsPixelmapFill(back, 0x0F0F);
    TsPixelmapDoubleBuffer(screen, back);
    EXPECT_EQ(surface.Last().rows, RowsOf(back));
    EXPECT_EQ(surface.Last().frame.width, 131);

    // The same size, a minimised window and too large a size keep the screen as it is.
    struct Case
    {
        const char* name;
        int32_t w, h;
        bool ok;
    };
    // Zero sizes, as from a minimised window, and the same size return the screen unchanged; 8193
    // is above the most a dimension may have (8192, as in the begin cases), and it and a negative
    // size return NULL.
    static const Case kKeeps[] = {
        {"same size", 131, 70, true}, {"no width", 0, 70, true},     {"no height", 131, 0, true},
        {"minimised", 0, 0, true},    {"too wide", 8193, 70, false}, {"negative", -1, 70, false},
    };
    for (const Case& c : kKeeps) {
        SCOPED_TRACE(c.name);
        surface.calls.clear();
        const void* pixels = screen->pixels;
        EXPECT_EQ(TsPixelmapResize(screen, c.w, c.h), c.ok ? screen : nullptr);
        EXPECT_EQ(screen->pixels, pixels);
        EXPECT_EQ(screen->width, 131);
        EXPECT_EQ(screen->height, 70);
        // The contents from the last double buffer survive each of these calls, and none of them
        // reaches the surface.
        EXPECT_EQ(TsPixelmapPixelGet(screen, 5, 5), 0x0F0Fu);
        EXPECT_TRUE(surface.calls.empty());
    }
    EXPECT_TRUE(g_reports.empty());
}

// [SECTION] Letting go of the screen's memory

TEST_F(WindowDeviceTest, FreeingTheScreenDetachesItFirst)
{
    RecordingSurface& surface = NewSurface(32, 32);
    ts_pixelmap* screen = NULL;
    ASSERT_EQ(Begin(&screen, &surface), (uint32_t)TS_RESULT_OK);
    const void* pixels = screen->pixels;
    // Freeing the screen detaches the surface from the screen's memory pointer and clears the last
    // begin.
    TsPixelmapFree(screen);
    ASSERT_FALSE(surface.calls.empty());
    EXPECT_FALSE(surface.Last().present);
    EXPECT_EQ(surface.Last().detached, pixels);
    EXPECT_EQ(TsDevLastBeginQuery(), nullptr);
}

TEST_F(WindowDeviceTest, RemovingTheDeviceDetachesEveryScreen)
{
    struct Case
    {
        const char* name;
        bool core_end; // else TsDevRemove
    };
    for (const Case& c : {Case{"device removed", false}, Case{"core ended", true}}) {
        SCOPED_TRACE(c.name);
        // Each surface sees exactly two calls: the present from begin and the detach from the
        // removal or the core's end.
        RecordingSurface a(32, 32), b(16, 8);
        ts_pixelmap* screen_a = NULL;
        ts_pixelmap* screen_b = NULL;
        ASSERT_EQ(Begin(&screen_a, &a), (uint32_t)TS_RESULT_OK);
        ASSERT_EQ(Begin(&screen_b, &b), (uint32_t)TS_RESULT_OK);
        const void* pixels_a = screen_a->pixels;
        const void* pixels_b = screen_b->pixels;
        if (c.core_end) {
            TsCoreEnd();
        } else {
            ts_object* dev = NULL;
            ASSERT_EQ(TsDevFind(&dev, "DDRAW"), (uint32_t)TS_RESULT_OK);
            EXPECT_EQ(TsDevRemove(dev), (uint32_t)TS_RESULT_OK);
        }
        EXPECT_EQ(TsDevLastBeginQuery(), nullptr);
        ASSERT_EQ(a.calls.size(), 2u);
        EXPECT_EQ(a.Last().detached, pixels_a);
        ASSERT_EQ(b.calls.size(), 2u);
        EXPECT_EQ(b.Last().detached, pixels_b);
        // After the core ends, the handler is set again and the core begun anew, so the next
        // iteration and TearDown find a begun core.
        if (c.core_end) {
            TsDiagHandlerSet(&kRecordingDiagHandler);
            ASSERT_EQ(TsCoreBegin(), (uint32_t)TS_RESULT_OK);
        }
    }
}

TEST_F(WindowDeviceTest, AGoneSurfaceIsNeverCalledAgain)
{
    // The surface is allocated on the heap so it can be deleted while its screen is still alive;
    // WindowDeviceSurfaceGone is called before the delete, and a NULL argument must be accepted.
    RecordingSurface* surface = new RecordingSurface(32, 32);
    RecordingSurface& other = NewSurface(32, 32);
    ts_pixelmap* screen = NULL;
    ts_pixelmap* kept = NULL;
    ASSERT_EQ(Begin(&screen, surface), (uint32_t)TS_RESULT_OK);
    ASSERT_EQ(Begin(&kept, &other), (uint32_t)TS_RESULT_OK);
    WindowDeviceSurfaceGone(surface);
    delete surface;
    WindowDeviceSurfaceGone(NULL);

    // The screen goes on as memory; nothing reaches the deleted surface (the sanitizers would
    // see it).
    ts_pixelmap* back = TsPixelmapMatch(screen, TS_PMMATCH_OFFSCREEN);
    TsPixelmapFill(back, 0x1111);
    TsPixelmapDoubleBuffer(screen, back);
    EXPECT_EQ(TsPixelmapPixelGet(screen, 3, 3), 0x1111u);
    ASSERT_EQ(TsPixelmapResize(screen, 20, 20), screen);
    TsPixelmapFree(screen);

    // The other surface's screen is untouched.
    TsPixelmapDoubleBuffer(kept, back);
    EXPECT_EQ(other.Presents(), 2u);
    TsPixelmapFree(kept);
    // Freeing the kept screen ends its record with a detach.
    EXPECT_EQ(other.Last().present, false);
}

// The device switch the editor makes: every device removed, the full-screen device refused, then
// "DDRAW" again in the same surface, with new back and depth buffers; nothing leaks.
TEST_F(WindowDeviceTest, WindowDeviceStartsAgainAfterAFailedSwitchToFullScreen)
{
    RecordingSurface& surface = NewSurface(80, 60);
    ts_pixelmap* screen = NULL;
    ASSERT_EQ(Begin(&screen, &surface), (uint32_t)TS_RESULT_OK);
    ts_pixelmap* back = TsPixelmapMatch(screen, TS_PMMATCH_OFFSCREEN);
    ts_pixelmap* depth = TsPixelmapMatch(back, TS_PMMATCH_DEPTH_16);
    ASSERT_NE(depth, nullptr);
    const void* pixels = screen->pixels;

    ts_object* dev = NULL;
    // TsDevFind with a NULL name finds any remaining device, so the loop removes devices until
    // none is left, and DDRAW's removal detaches the screen.
    while (TsDevFind(&dev, NULL) == TS_RESULT_OK)
        TsDevRemove(dev);
    EXPECT_EQ(surface.Last().detached, pixels);
    // The matched buffers are freed only after the devices have gone.
    TsPixelmapFree(depth);
    TsPixelmapFree(back);
    ts_pixelmap* full = NULL;
    EXPECT_EQ(TsDevBeginVar(&full, "3DFX_WIN", TS_TOKEN_WINDOW_FULLSCREEN_B, 1,
                            TS_TOKEN_WINDOW_HANDLE_H, (WindowSurface*)&surface, 0),
              (uint32_t)TS_RESULT_NOT_FOUND);
    // DDRAW with full screen set is refused as not found, just like the unknown full-screen
    // device.
    EXPECT_EQ(TsDevBeginVar(&full, "DDRAW", TS_TOKEN_WINDOW_HANDLE_H, (WindowSurface*)&surface,
                            TS_TOKEN_WINDOW_FULLSCREEN_B, 1, 0),
              (uint32_t)TS_RESULT_NOT_FOUND);

    // The old screen went with the device, so the pointer is reset before the new start on the
    // same surface.
    screen = NULL;
    ASSERT_EQ(Begin(&screen, &surface), (uint32_t)TS_RESULT_OK);
    back = TsPixelmapMatch(screen, TS_PMMATCH_OFFSCREEN);
    depth = TsPixelmapMatch(back, TS_PMMATCH_DEPTH_16);
    ASSERT_NE(depth, nullptr);
    TsPixelmapFill(back, 0x2222);
    TsPixelmapDoubleBuffer(screen, back);
    EXPECT_EQ(surface.Last().frame.pixels, screen->pixels);
    EXPECT_EQ(surface.Last().rows, RowsOf(back));
    TsPixelmapFree(depth);
    TsPixelmapFree(back);
    TsPixelmapFree(screen);
    EXPECT_TRUE(g_reports.empty());
}

} // namespace
