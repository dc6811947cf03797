// The widget of the window device, offscreen: a lit cube rendered by the software renderer into
// the back buffer and presented must come out of QWidget::grab() pixel for pixel as the back
// buffer holds it (RGB 565 widened by Qt and cut back to 565 is exact; 8-bit through the
// screen's colours), after a resize of the widget and the buffers too; what the widget paints
// is the screen's own memory; and freeing the screen or the widget leaves nothing dangling.
#include "app/shell/SurfaceWidget.h"

#include "softrend.h"
#include "support/RecordingDiag.h"
#include "support/qt/OffscreenApplication.h"
#include "tessera.h"
#include "windev.h"

#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

std::vector<std::string>& g_reports = RecordingDiag::reports;

// Pixel (i, j) of a memory pixelmap, from its top-left corner.
uint32_t Value(const ts_pixelmap* pm, int i, int j)
{
    const uint8_t* row = (const uint8_t*)pm->pixels + (ptrdiff_t)j * pm->row_bytes;
    if (pm->type == TS_PMT_INDEX_8)
        return row[i];
    uint16_t v;
    std::memcpy(&v, row + 2 * i, 2);
    return v;
}

// The cube -h..h with its twelve faces facing outward.
ts_model* Cube(float h)
{
    static const uint16_t kFaces[12][3] = {{5, 6, 7}, {5, 4, 6}, {7, 6, 2}, {7, 2, 3},
                                           {1, 5, 7}, {1, 7, 3}, {3, 0, 1}, {3, 2, 0},
                                           {1, 0, 4}, {1, 4, 5}, {0, 6, 4}, {0, 2, 6}};
    ts_model* m = TsModelAllocate("cube", 8, 12);
    m->flags = TS_MODF_UPDATEABLE | TS_MODF_DONT_WELD;
    for (int v = 0; v < 8; v++)
        m->vertices[v].p = ts_vector3{{(v & 4) ? h : -h, (v & 2) ? h : -h, (v & 1) ? h : -h}};
    for (int f = 0; f < 12; f++) {
        for (int k = 0; k < 3; k++)
            m->faces[f].vertices[k] = kFaces[f][k];
        m->faces[f].smoothing = 1;
    }
    TsModelAdd(m);
    return m;
}

// Rotations about x, then y, then the translation (angles in 1/65536 turn).
ts_matrix34 Placement(ts_angle rx, ts_angle ry, float x, float y, float z)
{
    ts_matrix34 a, b, ab;
    TsMatrix34RotateX(&a, rx);
    TsMatrix34RotateY(&b, ry);
    TsMatrix34Mul(&ab, &a, &b);
    TsMatrix34PostTranslate(&ab, x, y, z);
    return ab;
}

class SurfaceWidgetTest : public ::testing::Test
{
protected:
    std::optional<OffscreenApplication> app;
    std::unique_ptr<SurfaceWidget> widget;
    ts_pixelmap* screen = NULL;
    ts_pixelmap* back = NULL;
    ts_pixelmap* depth = NULL;
    ts_actor* world = NULL;
    ts_actor* camera = NULL;

    void SetUp() override
    {
        app.emplace();
        ASSERT_EQ(WindowDeviceRegister(), (uint32_t)TS_RESULT_OK);
        ASSERT_EQ(SoftRendererRegister(), (uint32_t)TS_RESULT_OK);
        RecordingDiag::Install();
        ASSERT_EQ(TsBegin(), (uint32_t)TS_RESULT_OK);
        widget = std::make_unique<SurfaceWidget>();
        widget->resize(160, 120);
        widget->show();
    }
    void TearDown() override
    {
        if (world != NULL)
            TsActorFree(world);
        for (ts_pixelmap* pm : {depth, back, screen})
            if (pm != NULL)
                TsPixelmapFree(pm);
        TsZbEnd();
        TsEnd();
        TsImageBuiltinRemove("softrend");
        TsImageBuiltinRemove("DDRAW");
        widget.reset();
        app.reset();
        for (const std::string& m : g_reports)
            ADD_FAILURE() << "reported: " << m;
    }

    // The editor's device start in the widget: screen, back buffer, depth buffer, renderer.
    void Start(uint8_t type)
    {
        ASSERT_EQ(TsDevBeginVar(&screen, "DDRAW", TS_TOKEN_WINDOW_HANDLE_H, widget->Surface(),
                                TS_TOKEN_WINDOW_FULLSCREEN_B, 0, TS_TOKEN_PIXEL_TYPE_U8, type, 0),
                  (uint32_t)TS_RESULT_OK);
        ASSERT_EQ(screen->type, type);
        back = TsPixelmapMatch(screen, TS_PMMATCH_OFFSCREEN);
        ASSERT_NE(back, nullptr);
        depth = TsPixelmapMatch(back, TS_PMMATCH_DEPTH_16);
        ASSERT_NE(depth, nullptr);
        TsZbBegin();
        ASSERT_NE(TsDbRendererQuery(), nullptr);
        back->origin_x = int16_t(back->width / 2);
        back->origin_y = int16_t(back->height / 2);
    }

    // A lit cube turned to show three faces, and a camera looking at it.
    void Scene()
    {
        world = TsActorAllocate(TS_ACTOR_NONE, NULL);
        camera = TsActorAdd(world, TsActorAllocate(TS_ACTOR_CAMERA, NULL));
        ts_camera* c = (ts_camera*)camera->type_data;
        c->type = TS_CAMERA_PERSPECTIVE;
        c->hither_z = 1;
        c->yon_z = 20;
        camera->t.type = TS_TRANSFORM_MATRIX34_LP;
        camera->t.t.mat = Placement(0, 0, 0, 0, 6);
        ts_actor* light = TsActorAdd(world, TsActorAllocate(TS_ACTOR_LIGHT, NULL));
        light->t.type = TS_TRANSFORM_MATRIX34_LP;
        light->t.t.mat = Placement(2000, -3000, 0, 0, 0);
        TsLightEnable(light);
        ts_actor* cube = TsActorAdd(world, TsActorAllocate(TS_ACTOR_MODEL, NULL));
        cube->model = Cube(1);
        cube->t.type = TS_TRANSFORM_MATRIX34_LP;
        cube->t.t.mat = Placement(4000, 6000, 0, 0, 0);
    }

    // Clears the buffers as the editor does, renders, and presents.
    void RenderAndPresent(uint32_t background)
    {
        ((ts_camera*)camera->type_data)->aspect = float(back->width) / float(back->height);
        TsPixelmapFill(back, background);
        TsPixelmapFill(depth, 0xFFFFFFFF);
        TsZbSceneRender(world, camera, back, depth);
        TsPixelmapDoubleBuffer(screen, back);
    }

    // The back buffer's distinct values: a cube lit from aside shows several shades.
    std::set<uint32_t> Values() const
    {
        std::set<uint32_t> values;
        for (int j = 0; j < back->height; j++)
            for (int i = 0; i < back->width; i++)
                values.insert(Value(back, i, j));
        return values;
    }

    // The widget's grab against the back buffer, RGB 565 screens.
    ::testing::AssertionResult GrabEqualsBackBuffer() const
    {
        QImage shot = widget->grab().toImage().convertToFormat(QImage::Format_RGB16);
        if (shot.width() != back->width || shot.height() != back->height)
            return ::testing::AssertionFailure()
                   << "grab of " << shot.width() << " x " << shot.height();
        int wrong = 0;
        std::string first;
        for (int j = 0; j < back->height; j++) {
            const uint16_t* row = reinterpret_cast<const uint16_t*>(shot.constScanLine(j));
            for (int i = 0; i < back->width; i++)
                if (row[i] != Value(back, i, j) && wrong++ == 0)
                    first = std::to_string(i) + ", " + std::to_string(j);
        }
        if (wrong == 0)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << wrong << " pixels differ, the first at " << first;
    }
};

TEST_F(SurfaceWidgetTest, GrabOfAPresentedCubeEqualsTheBackBuffer)
{
    Start(TS_PMT_RGB_565);
    EXPECT_EQ(screen->width, 160);
    EXPECT_EQ(screen->height, 120);
    Scene();
    RenderAndPresent(0x0841);
    EXPECT_GE(Values().size(), 4u) << "background and three lit faces";
    EXPECT_TRUE(GrabEqualsBackBuffer());
    // What the widget paints is the screen's memory itself.
    EXPECT_EQ(widget->Image().constBits(), screen->pixels);
    EXPECT_EQ(widget->Image().format(), QImage::Format_RGB16);

    // An expose paints the last presented frame: a new render not yet presented does not show.
    std::vector<uint32_t> shown;
    for (int j = 0; j < back->height; j++)
        for (int i = 0; i < back->width; i++)
            shown.push_back(Value(back, i, j));
    TsPixelmapFill(back, 0xF800);
    QImage shot = widget->grab().toImage().convertToFormat(QImage::Format_RGB16);
    EXPECT_EQ(reinterpret_cast<const uint16_t*>(shot.constScanLine(60))[80], shown[60 * 160 + 80]);
}

TEST_F(SurfaceWidgetTest, AfterAResizeOfWidgetAndBuffersTheGrabStillEqualsTheBackBuffer)
{
    Start(TS_PMT_RGB_565);
    Scene();
    RenderAndPresent(0x0841);
    ASSERT_TRUE(GrabEqualsBackBuffer());

    // Until the screen follows, the old frame shows at the top left and the rest is black.
    widget->resize(211, 157);
    QImage early = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(early.size(), QSize(211, 157));
    EXPECT_EQ(early.pixel(200, 150), qRgb(0, 0, 0));
    EXPECT_EQ(early.pixel(2, 2),
              QImage(widget->Image()).convertToFormat(QImage::Format_RGB32).pixel(2, 2));

    int32_t w = 0, h = 0;
    widget->SurfaceSize(&w, &h);
    ASSERT_EQ(TsPixelmapResize(screen, w, h), screen);
    ASSERT_EQ(TsPixelmapResize(back, w, h), back);
    ASSERT_EQ(TsPixelmapResize(depth, w, h), depth);
    back->origin_x = int16_t(w / 2);
    back->origin_y = int16_t(h / 2);
    EXPECT_EQ(widget->Image().constBits(), screen->pixels) << "laid over the new memory";
    EXPECT_EQ(widget->Image().size(), QSize(211, 157));
    RenderAndPresent(0x2104);
    EXPECT_GE(Values().size(), 4u);
    EXPECT_TRUE(GrabEqualsBackBuffer());

    // Smaller again.
    widget->resize(90, 64);
    widget->SurfaceSize(&w, &h);
    ASSERT_EQ(TsPixelmapResize(screen, w, h), screen);
    ASSERT_EQ(TsPixelmapResize(back, w, h), back);
    ASSERT_EQ(TsPixelmapResize(depth, w, h), depth);
    back->origin_x = int16_t(w / 2);
    back->origin_y = int16_t(h / 2);
    RenderAndPresent(0);
    EXPECT_TRUE(GrabEqualsBackBuffer());
}

TEST_F(SurfaceWidgetTest, EightBitScreenShowsThroughItsColours)
{
    Start(TS_PMT_INDEX_8);
    ts_pixelmap* palette = TsPixelmapAllocate(TS_PMT_RGBX_888, 1, 256, NULL, 0);
    std::vector<uint32_t> colours(256);
    for (int i = 0; i < 256; i++) {
        colours[size_t(i)] =
            uint32_t((i * 37) & 0xFF) << 16 | uint32_t(255 - i) << 8 | uint32_t((i * 11) & 0xFF);
        TsPixelmapPixelSet(palette, 0, i, colours[size_t(i)]);
    }
    TsPixelmapPaletteSet(screen, palette);
    TsPixelmapFree(palette);
    Scene();
    RenderAndPresent(1);
    std::set<uint32_t> values = Values();
    EXPECT_GE(values.size(), 4u);
    EXPECT_EQ(widget->Image().constBits(), screen->pixels);
    EXPECT_EQ(widget->Image().format(), QImage::Format_Indexed8);

    QImage shot = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), QSize(160, 120));
    int wrong = 0;
    for (int j = 0; j < 120; j++)
        for (int i = 0; i < 160; i++)
            if ((shot.pixel(i, j) & 0xFFFFFF) != colours[Value(back, i, j)])
                wrong++;
    EXPECT_EQ(wrong, 0);

    // A new colour table shows with the next present.
    TsPixelmapPaletteEntrySet(screen, 1, 0x00123456);
    TsPixelmapDoubleBuffer(screen, back);
    shot = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shot.pixel(0, 0) & 0xFFFFFF, 0x123456u);
    EXPECT_EQ(widget->Image().constBits(), screen->pixels) << "the colours change, not the memory";
}

TEST_F(SurfaceWidgetTest, FreeingTheScreenLeavesTheWidgetBlack)
{
    Start(TS_PMT_RGB_565);
    TsPixelmapFill(back, 0xFFFF);
    TsPixelmapDoubleBuffer(screen, back);
    ASSERT_FALSE(widget->Image().isNull());
    TsPixelmapFree(depth);
    TsPixelmapFree(back);
    TsPixelmapFree(screen);
    depth = back = screen = NULL;
    EXPECT_TRUE(widget->Image().isNull());
    QImage shot = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shot.pixel(80, 60), qRgb(0, 0, 0));

    // The device starts again in the same widget.
    Start(TS_PMT_RGB_565);
    TsPixelmapFill(back, 0x07E0);
    TsPixelmapDoubleBuffer(screen, back);
    shot = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shot.pixel(80, 60), qRgb(0, 255, 0));
}

TEST_F(SurfaceWidgetTest, AWidgetDestroyedFirstIsForgottenByItsScreen)
{
    Start(TS_PMT_RGB_565);
    widget.reset();
    // The screen goes on as memory; nothing reaches the destroyed widget.
    TsPixelmapFill(back, 0x1234);
    TsPixelmapDoubleBuffer(screen, back);
    EXPECT_EQ(TsPixelmapPixelGet(screen, 1, 1), 0x1234u);
    EXPECT_EQ(TsPixelmapResize(screen, 20, 20), screen);
}

} // namespace
