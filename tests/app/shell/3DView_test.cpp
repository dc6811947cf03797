// The 3D view offscreen: what it shows is the back buffer after a paint, a resize and in every
// layout; it hands its render engine to the document; the hints it acts on and the ones it does
// not; the cameras aimed at the selection (against an independent look-at); and its cursors.
#include "ViewFixture.h"

#include "app/document/BackgroundObject.h"
#include "app/document/PaletteObject.h"
#include "app/document/ScreenDepth.h"

#include <Eigen/Dense>
#include <QCursor>
#include <QPaintEvent>

namespace {

TEST_F(ViewTest, CreationHandsTheEngineToTheDocumentAndTheFactorToTheFrame)
{
    EXPECT_EQ(doc->GetRenderEngine(), engine);
    EXPECT_EQ(C3DView::GetModuleRenderEngine(), engine);
    EXPECT_EQ(engine->GetWorld(), doc->GetWorldActor());
    EXPECT_EQ(engine->GetEngineRoot()->parent, doc->GetWorldActor());
    EXPECT_FLOAT_EQ(frame->GetActionFactor(), 1.0f);
    EXPECT_FLOAT_EQ(doc->GetActionFactor(), 1.0f);
    // The view starts with the default selection tolerance, as a float.
    EXPECT_FLOAT_EQ(view->GetSelectionTolerance(), float(kDefaultSelectionTolerance));
    // The window device gives a 16-bit screen: no warning.
    EXPECT_EQ(GetScreenColourDepth(), 16);
    // Creation shows no message box, and s_quits stays empty.
    EXPECT_TRUE(ui.MessageBox().Calls().empty());
    EXPECT_TRUE(s_quits.empty());
}

TEST_F(ViewTest, GoingAwayTakesTheEngineFromTheDocumentAndSavesTheSettings)
{
    // Resetting the frame takes the view with it. The raw view pointer is cleared so that nothing
    // uses it afterwards.
    frame.reset();
    view = nullptr;
    EXPECT_EQ(doc->GetRenderEngine(), nullptr);
    EXPECT_EQ(C3DView::GetModuleRenderEngine(), nullptr);
    // Going away writes the settings into the config folder under the test directory.
    EXPECT_FALSE(std::filesystem::is_empty(dir / "config"));
}

TEST_F(ViewTest, GrabShowsTheBackBufferAfterPaintResizeAndEachLayout)
{
    AddObject("box", Box("box", 0.3f, 0.2f, 0.1f));
    // repaint paints at once, so the back buffer is current when the grab is taken.
    view->repaint();
    EXPECT_TRUE(EqualsBackBuffer(Grab()));

    // An odd size such as 501 × 373 checks that widths that are not round numbers still match.
    // processEvents passes the resize on to the engine.
    view->setFixedSize(501, 373);
    QApplication::processEvents();
    ASSERT_EQ(engine->GetBackBuffer()->width, 501);
    EXPECT_TRUE(EqualsBackBuffer(Grab()));

    // Runs every layout from kLayoutQuad through kLayoutLast, kLayoutLast included.
    for (uint32_t layout = kLayoutQuad; layout <= kLayoutLast; layout++) {
        SCOPED_TRACE(layout);
        engine->SetViewportLayout(layout);
        EXPECT_TRUE(EqualsBackBuffer(Grab()));
    }
}

TEST_F(ViewTest, APaintRendersTheViewportsItsRectangleMeets)
{
    struct Case
    {
        const char* name;
        QRect rect;
        uint32_t bits;
    };
    // In the 640 × 480 quad layout, viewport 1 is top left, 2 top right, 4 bottom left and 8
    // bottom right. A rectangle across the middle meets all four (0xF).
    const Case kCases[] = {
        {"top left corner", QRect(0, 0, 10, 10), kViewport1},
        {"across the middle", QRect(310, 230, 20, 20), 0xF},
        {"right half", QRect(400, 0, 100, 480), kViewport2 | kViewport8},
        {"bottom strip", QRect(0, 300, 640, 10), kViewport4 | kViewport8},
        {"outside every viewport", QRect(700, 700, 10, 10), 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(view->ViewportBitsInRect(c.rect), c.bits);
    }
    // A rectangle that meets none renders all viewports (and presents once).
    const int before = view->presents;
    // A paint rectangle that meets no viewport renders all of them and presents exactly once.
    view->OnPaint(QRect(700, 700, 10, 10));
    EXPECT_EQ(view->presents, before + 1);
}

TEST_F(ViewTest, RedrawHintsRenderAndOthersDoNot)
{
    struct Case
    {
        Hint hint;
        bool renders;
    };
    // Five hints render and five do not. The aim hint renders only when there is a selection to
    // aim at.
    const Case kCases[] = {
        {Hint::MaterialChanged, true},
        {Hint::WorldObjectAdded, true},
        {Hint::ObjectChanged, true},
        {Hint::Redraw, true},
        {Hint::GameDataChanged, true},
        {Hint::MaterialAdded, false},
        {Hint::LightChanged, false},
        {Hint::HierarchyRebuilt, false},
        {Hint::SelectionToleranceChanged, false},
        {Hint::AimCameras, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(int(c.hint));
        const int before = view->presents;
        doc->UpdateAllViews(nullptr, c.hint);
        // Rendering is detected by a rise in the present count.
        EXPECT_EQ(view->presents > before, c.renders);
    }
}

TEST_F(ViewTest, ToleranceHintCopiesTheFramesValueAndPresentsNothing)
{
    // The frame holds the tolerance. The view only copies it when the hint arrives.
    frame->SetSelectionTolerance(40);
    const int before = view->presents;
    doc->UpdateAllViews(nullptr, Hint::SelectionToleranceChanged);
    EXPECT_FLOAT_EQ(view->GetSelectionTolerance(), 40.0f);
    EXPECT_EQ(view->presents, before);
}

TEST_F(ViewTest, PaletteAndBackgroundHintsReachTheEngine)
{
    // A 1 × 256 pixelmap stands in as the palette.
    ts_pixelmap* palette = TsPixelmapAllocate(TS_PMT_RGBX_888, 1, 256, nullptr, 0);
    CPaletteObject item(palette);
    doc->UpdateAllViews(nullptr, Hint::PaletteApplied, &item);
    EXPECT_EQ(engine->GetPalette(), palette);
    // No palette object: the palette stays.
    doc->UpdateAllViews(nullptr, Hint::PaletteApplied, static_cast<CPaletteObject*>(nullptr));
    EXPECT_EQ(engine->GetPalette(), palette);

    ts_pixelmap* picture = TsPixelmapAllocate(TS_PMT_RGB_565, 8, 8, nullptr, 0);
    CBackgroundObject background(picture);
    doc->UpdateAllViews(nullptr, Hint::BackgroundApplied, &background);
    EXPECT_EQ(engine->GetBackground(), picture);
    // The view and frame go first, and the pixelmaps the engine was handed are freed only after
    // them.
    frame.reset();
    view = nullptr;
    TsPixelmapFree(picture);
    TsPixelmapFree(palette);
}

// [SECTION] Aiming the cameras

struct Aim
{
    uint32_t kind;
    Eigen::Vector3f eye; // relative to the box's centre, in half sizes h
    Eigen::Vector3f up;  // the camera's up in the world
};

TEST_F(ViewTest, AimHintPutsEveryCameraAtItsSideOfTheCubeLookingAtTheCentre)
{
    // A 1 x 1 x 4 box centred at (10, 5, -3): the cube has side 4, half-size 2.
    CWorldObject* object = AddObject("post", Box("post", 0.5f, 0.5f, 2.0f), 10, 5, -3);
    ASSERT_EQ(doc->SelectWorldObject(object), 1);
    const int before = view->presents;
    doc->UpdateAllViews(nullptr, Hint::AimCameras);
    EXPECT_GT(view->presents, before);

    const Eigen::Vector3f centre(10, 5, -3);
    const float h = 2;
    // The six side cameras sit at distance h from the centre, and the 3D camera at 2h along each
    // axis. Top and bottom use -z as up, because +y would lie along their line of sight.
    const Aim kAims[] = {
        {kViewRight, {h, 0, 0}, {0, 1, 0}},          {kViewTop, {0, h, 0}, {0, 0, -1}},
        {kViewFront, {0, 0, h}, {0, 1, 0}},          {kViewLeft, {-h, 0, 0}, {0, 1, 0}},
        {kViewBottom, {0, -h, 0}, {0, 0, -1}},       {kViewBack, {0, 0, -h}, {0, 1, 0}},
        {kView3D, {2 * h, 2 * h, 2 * h}, {0, 1, 0}},
    };
    for (const Aim& aim : kAims) {
        SCOPED_TRACE(aim.kind);
        ts_actor* camera = engine->GetCameraOfKind(aim.kind);
        ts_matrix34 m;
        // The camera's matrix, expressed in the world actor's frame.
        TsActorToActorMatrix34(&m, camera, doc->GetWorldActor());
        // The look-at of the eye, the target and the up vector, built independently.
        const Eigen::Vector3f eye = centre + aim.eye;
        const Eigen::Vector3f f = (centre - eye).normalized();
        const Eigen::Vector3f s = f.cross(aim.up).normalized();
        const Eigen::Vector3f u = s.cross(f);
        // The rows are right, up, backward and the eye, so the camera looks along its own -z. For
        // the Front camera, f = (0, 0, -1), s = (1, 0, 0) and u = (0, 1, 0).
        const Eigen::Vector3f rows[4] = {s, u, -f, eye};
        for (int r = 0; r < 4; r++)
            for (int k = 0; k < 3; k++)
                EXPECT_NEAR(m.m[r][k], rows[r][k], 1e-4f) << "row " << r << " column " << k;
        const auto* data = static_cast<const ts_camera*>(camera->type_data);
        // Only parallel cameras have a width and height to check.
        if (data->type != TS_CAMERA_PERSPECTIVE) {
            // Side 4, then widened to the buffer's shape.
            EXPECT_FLOAT_EQ(std::min(data->width, data->height), 4.0f);
            EXPECT_NEAR(data->width / data->height, float(kWidth) / float(kHeight), 1e-5f);
        }
    }
}

TEST_F(ViewTest, AimHintWithoutExtentGivesTheCamerasASideOfOne)
{
    // An actor with no model under it: an empty box.
    ts_actor* actor = TsActorAllocate(TS_ACTOR_NONE, nullptr);
    actor->identifier = TsResStrDup(actor, "empty");
    doc->AddActorObject(actor);
    ASSERT_EQ(doc->SelectActor(actor), 1);
    doc->UpdateAllViews(nullptr, Hint::AimCameras);
    const auto* top = static_cast<const ts_camera*>(engine->GetCameraOfKind(kViewTop)->type_data);
    // An empty extent falls back to a side of 1.
    EXPECT_FLOAT_EQ(std::min(top->width, top->height), 1.0f);

    // A box of one point: the same.
    CWorldObject* point = AddObject("point", Box("point", 0, 0, 0), 1, 2, 3);
    ASSERT_EQ(doc->SelectWorldObject(point), 1);
    doc->UpdateAllViews(nullptr, Hint::AimCameras);
    EXPECT_FLOAT_EQ(std::min(top->width, top->height), 1.0f);
    ts_matrix34 m;
    TsActorToActorMatrix34(&m, engine->GetCameraOfKind(kViewTop), doc->GetWorldActor());
    EXPECT_NEAR(m.m[3][0], 1, 1e-5f);
    // A side of 1 gives a half size of 0.5, so the top camera sits at (1, 2 + 0.5, 3).
    EXPECT_NEAR(m.m[3][1], 2.5f, 1e-5f);
    EXPECT_NEAR(m.m[3][2], 3, 1e-5f);
}

TEST_F(ViewTest, AimHintWithoutSelectionOrObjectChangesNothing)
{
    ts_actor* top = engine->GetCameraOfKind(kViewTop);
    const ts_transform before = top->t;
    int presents = view->presents;
    // With nothing selected, the hint presents nothing and the top camera's transform stays bit
    // for bit the same.
    doc->UpdateAllViews(nullptr, Hint::AimCameras);
    EXPECT_EQ(view->presents, presents);
    EXPECT_EQ(std::memcmp(&before, &top->t, sizeof before), 0);

    // A selected actor that belongs to no object.
    ts_actor* loose = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
    loose->model = Box("loose", 1, 1, 1);
    TsActorAdd(doc->GetWorldActor(), loose);
    SelectionSet* items = AllocSelectionSet(kSelectActors, 1);
    SelectionItem item = {};
    item.value = loose;
    AddToSelectionSet(items, &item);
    engine->EditSelection(kSelectionObjects | kSelectionAdd, items);
    FreeSelectionSet(items);
    ASSERT_EQ(Count(kSelectionObjects), 1u);
    presents = view->presents;
    // Even with this actor selected, the hint neither presents nor moves the camera.
    doc->UpdateAllViews(nullptr, Hint::AimCameras);
    EXPECT_EQ(view->presents, presents);
    EXPECT_EQ(std::memcmp(&before, &top->t, sizeof before), 0);
}

// [SECTION] Cursors

TEST_F(ViewTest, CursorFollowsTheToolInOrderOfPrecedence)
{
    struct Case
    {
        const char* name;
        uint32_t flags;
        int cursor; // 0: none set
    };
    // The tool cursor goes by pick, then translate, then rotate, then scale. The reserved pick bit
    // counts as pick.
    const Case kCases[] = {
        {"pick before translate", kStatePickMode | kStateTranslate, C3DView::kPickCursor},
        {"reserved pick mode", kStatePickModeC | kStateScale, C3DView::kPickCursor},
        {"translate before rotate", kStateTranslate | kStateRotate, C3DView::kTranslateCursor},
        {"rotate before scale", kStateRotate | kStateScale, C3DView::kRotateCursor},
        {"scale", kStateScale | kStateObjectLevel, C3DView::kScaleCursor},
        {"no tool", kStateObjectLevel, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SetState(c.flags);
        view->unsetCursor();
        // UpdateCursor returns 1 when it set a cursor and 0 when no tool applies.
        EXPECT_EQ(view->UpdateCursor(), c.cursor != 0 ? 1 : 0);
        if (c.cursor != 0) {
            // Cursors are compared through their pixmaps' cache keys.
            EXPECT_EQ(view->cursor().pixmap().cacheKey(),
                      view->GetToolCursor(c.cursor).pixmap().cacheKey());
        }
        EXPECT_FALSE(view->GetToolCursor(C3DView::kPickCursor).pixmap().isNull());
    }
}

TEST_F(ViewTest, PickModeHintRefreshesTheCursorOfTheActiveViewOnly)
{
    SetState(kStatePickMode);
    view->unsetCursor();
    doc->UpdateAllViews(nullptr, Hint::PickModeChanged);
    EXPECT_EQ(view->cursor().pixmap().cacheKey(),
              view->GetToolCursor(C3DView::kPickCursor).pixmap().cacheKey());

    // With the log made the active view, this view ignores the hint and keeps the arrow that
    // unsetCursor left.
    frame->SetActiveView(&log);
    view->unsetCursor();
    doc->UpdateAllViews(nullptr, Hint::PickModeChanged);
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
}

// [SECTION] Screen depth

TEST_F(ViewTest, AScreenOfAnotherDepthIsWarnedAboutAndRecorded)
{
    frame.reset();
    view = nullptr;
    // The device setup asks for an 8-bit screen, which makes the new view warn about it.
    RenderEngine::SetDeviceSetups("DDRAW,b=8", "3DFX_WIN");
    // The queued OK answers the warning box, so creating the view does not wait for input.
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    {
        // The inner scope destroys the 8-bit view before the depth is set back.
        CountingView eightBit(doc.get());
        ASSERT_NE(eightBit.GetRenderEngine()->GetScreen(), nullptr);
        EXPECT_EQ(eightBit.GetRenderEngine()->GetScreen()->type, TS_PMT_INDEX_8);
        EXPECT_EQ(GetScreenColourDepth(), 8);
        ASSERT_EQ(ui.MessageBox().Calls().size(), 1u);
        EXPECT_EQ(ui.MessageBox().Calls()[0].caption, "Warning");
        EXPECT_EQ(ui.MessageBox().Calls()[0].text,
                  "This program is designed to run in 16-bit screen modes.\nContinuing may cause "
                  "strange things to happen.....");
    }
    // Setting the depth back to 16 means later tests see the same depth as a normal 16-bit screen.
    SetScreenColourDepth(16);
}

} // namespace
