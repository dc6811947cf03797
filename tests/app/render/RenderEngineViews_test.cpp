// Viewports of the render engine: the rectangles of every layout at an odd window size, which
// viewport a window point falls in and where it lands inside it, the active viewport's mark, the
// pixels RenderViews draws (outlines, camera labels, the "Information" viewport), partial
// requests, the stand-in look the scene renders go through, refits of the cameras, and resizes
// down to nothing.
#include "RenderEngineFixture.h"

#include "app/render/SceneDrawStandIn.h"

#include <functional>
#include <map>

namespace {

// Every camera a scene render was asked to draw through, in order.
std::vector<ts_actor*> g_rendered;

// Installed as the render hook in SetUp. Only the camera argument is kept, so the tests check
// which cameras were drawn through, and in what order, rather than the scene's pixels.
void RecordRender(ts_pixelmap*, ts_pixelmap*, ts_actor*, ts_actor* camera)
{
    g_rendered.push_back(camera);
}

// A window-pixel rectangle. In the layout table a negative width (the `none` value) marks a bit
// that has no viewport in that layout.
struct Rect
{
    int x, y, w, h;
};

class RenderEngineViewsTest : public RenderEngineTest
{
protected:
    // The engine must report exactly one start before the hook is added. Each test then begins
    // with a running engine and an empty render record.
    void SetUp() override
    {
        RenderEngineTest::SetUp();
        // g_rendered is a namespace-level global, so without this clear, renders recorded by an
        // earlier test would add to this test's counts.
        g_rendered.clear();
        Start();
        ASSERT_EQ(Started(), 1);
        AddRenderHook(RecordRender);
    }

    // RenderViews draws into the back buffer and then presents it, so the pixel checks read this
    // buffer, or the screen when presenting is what is tested.
    ts_pixelmap* Back() { return engine->GetBackBuffer(); }

    // Whether any pixel of the rectangle (window pixels) has the colour.
    bool AnyPixel(int x0, int y0, int x1, int y1, uint32_t colour)
    {
        // The bounds are half-open: x1 and y1 are excluded. The scan stops at the first matching
        // pixel.
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++)
                if (Pixel(Back(), x, y) == colour)
                    return true;
        return false;
    }
};

} // namespace

// The window is 641 x 481, as layout 2's single rectangle shows. Halves round down to 320 and 240,
// so in layout 1 column 640 and row 480 belong to no quarter. Spans across the full width, like
// layout 3's bottom viewport, take all 641 columns.
TEST_F(RenderEngineViewsTest, LayoutRectanglesAtAnOddSize)
{
    const Rect none = {-1, -1, -1, -1};
    struct Case
    {
        uint32_t layout;
        Rect viewports[4]; // bits 1, 2, 4, 8
    };
    static const Case kCases[] = {
        {1, {{0, 0, 320, 240}, {320, 0, 320, 240}, {0, 240, 320, 240}, {320, 240, 320, 240}}},
        {2, {{0, 0, 641, 481}, none, none, none}},
        {3, {{0, 0, 320, 240}, {320, 0, 320, 240}, {0, 240, 641, 240}, none}},
        {4, {{0, 0, 641, 240}, none, {0, 240, 320, 240}, {320, 240, 320, 240}}},
        {5, {{0, 0, 320, 481}, {320, 0, 320, 240}, none, {320, 240, 320, 240}}},
        {6, {{0, 0, 320, 240}, {320, 0, 320, 481}, {0, 240, 320, 240}, none}},
    };
    const uint32_t bits[4] = {1, 2, 4, 8};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.layout);
        engine->SetViewportLayout(c.layout);
        // Setting any layout leaves viewport 1 as the active one.
        EXPECT_EQ(engine->GetActiveViewport(), 1u);
        for (int i = 0; i < 4; i++) {
            SCOPED_TRACE(bits[i]);
            const Rect& want = c.viewports[i];
            ts_pixelmap* colour = engine->GetViewportBuffer(bits[i]);
            ts_pixelmap* depth = engine->GetViewportDepthBuffer(bits[i]);
            // In the single layout every bit maps to the whole back buffer and depth buffer rather
            // than to a sub-buffer.
            if (c.layout == 2) {
                EXPECT_EQ(colour, Back());
                EXPECT_EQ(depth, engine->GetDepthBuffer());
                continue;
            }
            // A bit the layout lacks has neither a buffer nor a camera.
            if (want.w < 0) {
                EXPECT_EQ(colour, nullptr);
                EXPECT_EQ(engine->GetViewportCamera(bits[i], nullptr), nullptr);
                continue;
            }
            ASSERT_NE(colour, nullptr);
            ASSERT_NE(depth, nullptr);
            EXPECT_EQ(colour->base_x, want.x);
            EXPECT_EQ(colour->base_y, want.y);
            EXPECT_EQ(colour->width, want.w);
            EXPECT_EQ(colour->height, want.h);
            // The colour buffer's origin is its centre, rounded down: a 320-wide quarter gets
            // origin_x 160, and the 641-wide bottom of layout 3 gets 320.
            EXPECT_EQ(colour->origin_x, want.w / 2);
            EXPECT_EQ(colour->origin_y, want.h / 2);
            EXPECT_EQ(depth->base_x, want.x);
            EXPECT_EQ(depth->base_y, want.y);
            EXPECT_EQ(depth->width, want.w);
            // Unlike the colour buffer, the depth buffer keeps its origin at (0, 0).
            EXPECT_EQ(depth->origin_x, 0);
            EXPECT_EQ(depth->origin_y, 0);
        }
    }
    // 641 / 2 and 481 / 2 round down to the back buffer's centre of (320, 240).
    EXPECT_EQ(Back()->origin_x, 320);
    EXPECT_EQ(Back()->origin_y, 240);
}

// A point on a dividing line belongs to the left or upper viewport, and local coordinates are the
// window point minus the viewport's base. So x 320 is x 320 of viewport 1, but x 321 is x 1 of
// viewport 2, whose base is 320. The window's last pixel (640, 480) lands in viewport 8 at (320,
// 240).
TEST_F(RenderEngineViewsTest, WindowPointsByLayout)
{
    struct Case
    {
        uint32_t layout;
        int x, y;
        uint32_t bit;
        int lx, ly;
    };
    static const Case kCases[] = {
        {1, 0, 0, 1, 0, 0},         {1, 320, 100, 1, 320, 100}, // on the vertical dividing line:
                                                                // the left viewport
        {1, 321, 100, 2, 1, 100},   {1, 100, 240, 1, 100, 240}, // on the horizontal line: the upper
                                                                // viewport
        {1, 100, 241, 4, 100, 1},   {1, 321, 241, 8, 1, 1},     {1, 640, 480, 8, 320, 240},
        {2, 640, 480, 1, 640, 480}, {3, 320, 240, 1, 320, 240}, {3, 321, 100, 2, 1, 100},
        {3, 500, 241, 4, 500, 1},   {4, 600, 240, 1, 600, 240}, {4, 100, 241, 4, 100, 1},
        {4, 320, 300, 4, 320, 60},  {4, 321, 241, 8, 1, 1},     {5, 320, 400, 1, 320, 400},
        {5, 321, 240, 2, 1, 240},   {5, 321, 241, 8, 1, 1},     {6, 321, 400, 2, 1, 400},
        {6, 320, 240, 1, 320, 240}, {6, 100, 241, 4, 100, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(::testing::Message() << "layout " << c.layout << " at " << c.x << "," << c.y);
        engine->SetViewportLayout(c.layout);
        engine->SetActiveViewport(1);
        EXPECT_EQ(engine->HitTestViewport(c.x, c.y), c.bit);
        // HitTestViewport only reports the bit; SetActiveViewportAt both returns it and makes it
        // active.
        EXPECT_EQ(engine->GetActiveViewport(), 1u) << "a hit test changes nothing";
        EXPECT_EQ(engine->SetActiveViewportAt(c.x, c.y), c.bit);
        EXPECT_EQ(engine->GetActiveViewport(), c.bit);
        int x = c.x, y = c.y;
        // ToViewportPoint returns 1 and rewrites x and y in place as coordinates local to the
        // viewport under the point.
        EXPECT_EQ(engine->ToViewportPoint(&x, &y), 1);
        EXPECT_EQ(x, c.lx);
        EXPECT_EQ(y, c.ly);
    }
}

TEST_F(RenderEngineViewsTest, LayoutZeroHasNoViewports)
{
    engine->SetViewportLayout(0);
    for (uint32_t bit : {1u, 2u, 4u, 8u})
        EXPECT_EQ(engine->GetViewportBuffer(bit), nullptr);
    const uint32_t active = engine->GetActiveViewport();
    // With no viewport under the point, SetActiveViewportAt returns the unchanged active bit,
    // while HitTestViewport returns 0.
    EXPECT_EQ(engine->SetActiveViewportAt(500, 400), active);
    EXPECT_EQ(engine->HitTestViewport(500, 400), 0u);
    int x = 500, y = 400;
    // With no viewport, ToViewportPoint returns 0 and leaves x and y as they were.
    EXPECT_EQ(engine->ToViewportPoint(&x, &y), 0);
    EXPECT_EQ(x, 500);
    // Nothing is cleared or rendered for a partial request.
    TsPixelmapFill(Back(), 0x1111);
    // RenderViews still returns 1 even though no viewport matched and nothing was drawn.
    EXPECT_EQ(engine->RenderViews(2), 1);
    EXPECT_EQ(Pixel(Back(), 500, 400), 0x1111u);
    EXPECT_TRUE(g_rendered.empty());
}

TEST_F(RenderEngineViewsTest, RenderViewsDrawsOutlinesLabelsAndTheActiveMark)
{
    const uint32_t background = 0x0842;
    engine->SetBackgroundColour(background);
    // A request of 0 asks for every viewport of the layout.
    EXPECT_EQ(engine->RenderViews(0), 1);

    // Through the four cameras, in viewport order.
    const std::vector<ts_actor*> want = {
        engine->GetCameraOfKind(kViewRight), engine->GetCameraOfKind(kViewTop),
        engine->GetCameraOfKind(kViewFront), engine->GetCameraOfKind(kView3D)};
    // Layout 1's default assignment, bits 1, 2, 4 and 8 in turn.
    EXPECT_EQ(g_rendered, want);

    struct Probe
    {
        const char* what;
        int x, y;
        uint32_t colour;
    };
    // Outlines are drawn in colour 255 on each quarter's edge pixels. The active mark sits one
    // pixel inside viewport 1's outline. Column 640 and row 480 lie in no quarter, so they keep
    // the background the clear left.
    static const Probe kProbes[] = {
        {"viewport 1 outline, corner", 0, 0, 255},
        {"viewport 1 outline, right side", 319, 200, 255},
        {"viewport 1 outline, bottom", 100, 239, 255},
        {"active mark inset by one", 1, 200, 255},
        {"active mark, right", 318, 200, 255},
        {"viewport 2 outline", 320, 200, 255},
        {"no mark in viewport 2", 321, 200, background},
        {"viewport 8 outline", 639, 300, 255},
        {"last column stays as cleared", 640, 300, background},
        {"last row stays as cleared", 100, 480, background},
        {"label box outline", 4, 5, 255},
        {"label box of viewport 2", 324, 5, 255},
    };
    for (const Probe& p : kProbes) {
        SCOPED_TRACE(p.what);
        EXPECT_EQ(Pixel(Back(), p.x, p.y), p.colour);
    }
    // The label's text (colour 255) inside its box, and the box is what a hit test finds.
    EXPECT_TRUE(AnyPixel(6, 7, 40, 16, 255));
    // On a camera label box, the hit test adds kViewportOnLabel to the viewport's bit.
    EXPECT_EQ(engine->HitTestViewport(8, 9), 1u + kViewportOnLabel);
    EXPECT_EQ(engine->HitTestViewport(328, 9), 2u + kViewportOnLabel);
    EXPECT_EQ(engine->HitTestViewport(100, 100), 1u);
    // The screen shows the back buffer.
    EXPECT_EQ(Pixel(engine->GetScreen(), 1, 200), 255u);
    // The screen matches the back buffer after RenderViews, including the uncovered column.
    EXPECT_EQ(Pixel(engine->GetScreen(), 640, 300), background);
}

TEST_F(RenderEngineViewsTest, ViewportWithoutCameraShowsInformation)
{
    // Each of these kinds has no camera. GetViewportCamera returns null yet still reports the kind
    // through its out parameter, overwriting the 99 placed there first.
    for (uint32_t kind : {0u, 5u, 6u, 7u, 12345u}) {
        SCOPED_TRACE(kind);
        g_rendered.clear();
        engine->AssignViewKind(2, kind);
        uint32_t got = 99;
        EXPECT_EQ(engine->GetViewportCamera(2, &got), nullptr);
        EXPECT_EQ(got, kind);
        engine->RenderViews(0);
        // The other three viewports still render through their cameras.
        EXPECT_EQ(g_rendered.size(), 3u) << "no render through viewport 2";
        EXPECT_EQ(Pixel(Back(), 320, 200), 255u) << "still outlined";
        // The Information text and its dashes are drawn in 0xFFFF, and the rows from 27 down stay
        // free of that colour.
        EXPECT_TRUE(AnyPixel(326, 6, 420, 15, 0xFFFF)) << "Information";
        EXPECT_TRUE(AnyPixel(326, 16, 420, 26, 0xFFFF)) << "the dashes below it";
        EXPECT_FALSE(AnyPixel(326, 27, 420, 40, 0xFFFF));
        // Without a camera there is no label box, so the hit test gives the plain bit.
        EXPECT_EQ(engine->HitTestViewport(328, 9), 2u) << "no camera label";
    }
}

TEST_F(RenderEngineViewsTest, PartialRequestsTouchOnlyTheirViewports)
{
    TsPixelmapFill(Back(), 0x1111);
    // Only viewport 2 (the Top camera) is cleared and rendered. Its pixel (500, 100) reads 0,
    // while viewport 1 and the uncovered column keep the fill.
    engine->RenderViews(2);
    EXPECT_EQ(g_rendered, std::vector<ts_actor*>{engine->GetCameraOfKind(kViewTop)});
    EXPECT_EQ(Pixel(Back(), 100, 100), 0x1111u);
    EXPECT_EQ(Pixel(Back(), 500, 100), 0u);
    EXPECT_EQ(Pixel(Back(), 640, 100), 0x1111u) << "outside every viewport";

    // Layout 3 has no viewport 8: nothing is cleared, rendered or outlined, but the back buffer
    // is still presented.
    engine->SetViewportLayout(3);
    g_rendered.clear();
    TsPixelmapFill(Back(), 0x1111);
    TsPixelmapFill(engine->GetScreen(), 0x2222);
    engine->RenderViews(8);
    EXPECT_TRUE(g_rendered.empty());
    // The check samples every 40th pixel across the whole window rather than every pixel.
    for (int y = 0; y < kHeight; y += 40)
        for (int x = 0; x < kWidth; x += 40)
            ASSERT_EQ(Pixel(Back(), x, y), 0x1111u) << x << "," << y;
    // The screen shows 0x1111, the untouched back buffer, which proves presenting still happened.
    EXPECT_EQ(Pixel(engine->GetScreen(), 10, 10), 0x1111u);

    // In the single layout any request draws the one viewport.
    engine->SetViewportLayout(2);
    g_rendered.clear();
    engine->RenderViews(4);
    // Any bit maps to the single viewport, so bit 4 renders it once.
    EXPECT_EQ(g_rendered.size(), 1u);
}

TEST_F(RenderEngineViewsTest, SuspendedOrWorldlessRenderingDrawsNothing)
{
    TsPixelmapFill(Back(), 0x1111);
    // Suspension is set through a static call, so it is reset straight after use to keep it from
    // reaching later tests.
    RenderEngine::SetRenderSuspended(1);
    EXPECT_EQ(engine->RenderViews(0), 1);
    RenderEngine::SetRenderSuspended(0);
    EXPECT_EQ(Pixel(Back(), 100, 100), 0x1111u);
    // A default-constructed engine that was never started still returns 1 and records no render.
    RenderEngine other;
    EXPECT_EQ(other.RenderViews(0), 1);
    EXPECT_TRUE(g_rendered.empty());
}

TEST_F(RenderEngineViewsTest, TheSceneRendersGoThroughTheStandInInstalled)
{
    // A stand-in that notes how many scene renders ran inside each of its calls.
    struct CountingStandIn final : SceneDrawStandIn
    {
        // One entry per DrawScene call: how many scene renders ran inside it.
        std::vector<size_t> rendersInside;
        void DrawScene(const std::function<void()>& render) override
        {
            // The count is the growth of g_rendered across the render() call it wraps.
            const size_t before = g_rendered.size();
            render();
            rendersInside.push_back(g_rendered.size() - before);
        }
    } standIn;
    engine->SetSceneDrawStandIn(&standIn);
    EXPECT_EQ(engine->GetSceneDrawStandIn(), &standIn);

    // One call a request, around every viewport it renders; the overlays come after it.
    engine->RenderViews(0);
    engine->RenderViews(2);
    // The full request wraps all four viewport renders in one call, and the bit-2 request wraps
    // its single render: 4 + 1 gives the 5 renders in all.
    EXPECT_EQ(standIn.rendersInside, (std::vector<size_t>{4, 1}));
    EXPECT_EQ(g_rendered.size(), 5u);
    EXPECT_EQ(Pixel(Back(), 1, 200), 255u) << "outlined as ever";
    // No render, no call.
    RenderEngine::SetRenderSuspended(1);
    engine->RenderViews(0);
    RenderEngine::SetRenderSuspended(0);
    // A suspended render makes no call, so the list keeps its 2 entries.
    EXPECT_EQ(standIn.rendersInside.size(), 2u);

    // Taken away: the scene is rendered as it is.
    engine->SetSceneDrawStandIn(nullptr);
    engine->RenderViews(0);
    EXPECT_EQ(standIn.rendersInside.size(), 2u);
    EXPECT_EQ(g_rendered.size(), 9u);
}

TEST_F(RenderEngineViewsTest, ActiveViewportMarkMoves)
{
    engine->RenderViews(0);
    ASSERT_EQ(Pixel(Back(), 1, 200), 255u);
    // SetActiveViewport redraws the marks at once, with no RenderViews call. The old mark's pixel
    // goes to 0, the outline stays 255, and the change is also presented to the screen.
    EXPECT_EQ(engine->SetActiveViewport(2), 1);
    EXPECT_EQ(engine->GetActiveViewport(), 2u);
    EXPECT_EQ(Pixel(Back(), 1, 200), 0u) << "old mark erased";
    EXPECT_EQ(Pixel(Back(), 0, 200), 255u) << "outline kept";
    EXPECT_EQ(Pixel(Back(), 321, 200), 255u) << "new mark";
    EXPECT_EQ(Pixel(engine->GetScreen(), 321, 200), 255u) << "presented";
}

// The highest set bit picks the viewport, and x and y are clamped to 0..width-1 and 0..height-1 of
// that viewport, not to its window position. In layout 1, bit 2 leaves (100, 100) unchanged
// although viewport 2 starts at x 320. In layout 3, viewport 4 is 641 wide, so 700 becomes 640 and
// -3 becomes 0. With 4|8 the highest bit 8 has no viewport, so nothing changes even though 4
// exists.
TEST_F(RenderEngineViewsTest, ClampToViewportTakesTheHighestBit)
{
    struct Case
    {
        uint32_t layout, bits;
        int x, y, wx, wy;
    };
    static const Case kCases[] = {
        {1, 1 | 8, -5, 1000, 0, 239}, {1, 1, 400, 10, 319, 10},
        {1, 2, 100, 100, 100, 100},   {3, 8, -5, 1000, -5, 1000}, // no viewport 8: unchanged
        {3, 4 | 8, 700, -3, 700, -3}, // the highest bit has no viewport: unchanged
        {3, 4, 700, -3, 640, 0},      {2, 8, 700, 500, 640, 480},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(::testing::Message() << c.layout << "/" << c.bits);
        engine->SetViewportLayout(c.layout);
        int x = c.x, y = c.y;
        engine->ClampToViewport(c.bits, &x, &y);
        EXPECT_EQ(x, c.wx);
        EXPECT_EQ(y, c.wy);
    }
}

TEST_F(RenderEngineViewsTest, CamerasAreRefittedToTheirViewports)
{
    engine->SetViewportLayout(2);
    engine->Resize(300, 150, 300, 150);
    ts_camera* perspective = static_cast<ts_camera*>(engine->GetCameraOfKind(kView3D)->type_data);
    ts_camera* parallel = static_cast<ts_camera*>(engine->GetCameraOfKind(kViewTop)->type_data);
    // The preset height lets the check show that the height is kept and the width is derived from
    // it.
    parallel->height = 2.0f;
    engine->AssignViewKind(1, kView3D);
    // 300 / 150 gives aspect 2; the parallel camera keeps height 2 and gets width 2 * 2 = 4.
    EXPECT_EQ(perspective->aspect, 2.0f);
    engine->AssignViewKind(1, kViewTop);
    EXPECT_EQ(parallel->width, 4.0f);
    EXPECT_EQ(parallel->height, 2.0f);

    // A resize refits the cameras of the viewports that have one.
    engine->SetViewportLayout(1);
    engine->AssignViewKind(1, kView3D);
    engine->AssignViewKind(2, kViewTop);
    // Layout 1 splits 400 x 100 into 200 x 50 quarters, so the ratio is 4. The perspective aspect
    // becomes 4, and the parallel width becomes the kept height 2 * 4 = 8.
    engine->Resize(400, 100, 400, 100);
    EXPECT_FLOAT_EQ(perspective->aspect, 200.0f / 50.0f);
    EXPECT_FLOAT_EQ(parallel->width, 8.0f);
}

TEST_F(RenderEngineViewsTest, FitCameraExtentsWidensTheSmallerSide)
{
    // Layout 1's quarters are 200 x 100 here, the same 2:1 shape as the window. A side is widened
    // to match it: 2 x 2 has ratio 1 < 2, so the width becomes 2 * 2 = 4. 10 x 2 has ratio 5 > 2,
    // so the height becomes 10 / 2 = 5. The aspect is set to 1 each time.
    engine->Resize(400, 200, 400, 200);
    ts_actor* top = engine->GetCameraOfKind(kViewTop);
    ts_camera* c = static_cast<ts_camera*>(top->type_data);
    struct Case
    {
        float w, h, ww, wh;
    };
    static const Case kCases[] = {
        {2, 2, 4, 2},   // narrower than the buffer: the width grows
        {10, 2, 10, 5}, // wider: the height grows
        {4, 2, 4, 2},   // the buffer's own shape
    };
    for (const Case& k : kCases) {
        c->width = k.w;
        c->height = k.h;
        c->aspect = 1.46f;
        engine->FitCameraExtents(top);
        EXPECT_FLOAT_EQ(c->width, k.ww);
        EXPECT_FLOAT_EQ(c->height, k.wh);
        EXPECT_EQ(c->aspect, 1.0f);
    }
    // A minimised window: nothing to fit to.
    engine->Resize(0, 0, 0, 0);
    // At zero size the extents stay as they were.
    c->width = 2;
    c->height = 2;
    engine->FitCameraExtents(top);
    EXPECT_EQ(c->width, 2.0f);
}

TEST_F(RenderEngineViewsTest, ResizeToZeroHeightFreesTheViewports)
{
    // A zero height frees every viewport buffer. RenderViews still returns 1, and the active
    // viewport reads kViewportRebuilding.
    engine->Resize(kWidth, 0, kWidth, 0);
    for (uint32_t bit : {1u, 2u, 4u, 8u})
        EXPECT_EQ(engine->GetViewportBuffer(bit), nullptr);
    EXPECT_EQ(engine->RenderViews(0), 1);
    EXPECT_EQ(engine->GetActiveViewport(), kViewportRebuilding);

    engine->SetViewportLayout(2);
    engine->Resize(kWidth, 0, kWidth, 0);
    // The single layout's viewport is the back buffer itself, which stays allocated at zero
    // height.
    EXPECT_EQ(engine->GetViewportBuffer(1), Back());
    EXPECT_NE(Back(), nullptr);

    // Back to a size: the viewports are there again.
    engine->SetViewportLayout(1);
    engine->Resize(200, 100, 200, 100);
    ASSERT_NE(engine->GetViewportBuffer(8), nullptr);
    // Each quarter is 200 / 2 = 100 wide.
    EXPECT_EQ(engine->GetViewportBuffer(8)->width, 100);
    EXPECT_EQ(engine->GetScreen()->width, 200);
}

TEST_F(RenderEngineViewsTest, PaletteObjectSetsThePaletteAndItsName)
{
    ts_pixelmap* palette = TsPixelmapAllocate(TS_PMT_RGBX_888, 1, 256, nullptr, 0);
    // A null palette is ignored along with its name, so the file name stays empty.
    engine->SetPaletteObject(nullptr, "ignored.pal");
    EXPECT_EQ(engine->GetPalette(), nullptr);
    EXPECT_EQ(engine->GetPaletteFileName(), "");
    engine->SetPaletteObject(palette, "C:\\data\\main.pal");
    EXPECT_EQ(engine->GetPalette(), palette);
    // The static GetCurrentPalette returns the same object as the engine's own getter.
    EXPECT_EQ(RenderEngine::GetCurrentPalette(), palette);
    EXPECT_EQ(engine->GetPaletteFileName(), "C:\\data\\main.pal");
    // The background is set independently of the palette, and setting it to null clears it.
    engine->SetBackground(palette);
    EXPECT_EQ(engine->GetBackground(), palette);
    engine->SetBackground(nullptr);
    EXPECT_EQ(engine->GetBackground(), nullptr);
}
