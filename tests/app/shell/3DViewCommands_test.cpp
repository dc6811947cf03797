// The 3D view's context menus (built as data, shown as real popup menus), its command table,
// Maximise and Minimise, the forwarded commands, and the keyboard: camera moves by the action
// factor, the keypad's factor cycling, fast drawing while a key is held.
#include "ViewFixture.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

#include <functional>

namespace {

// Runs action on the popup menu once it is up (the menu's own event loop is running then).
void WhenMenuShows(std::function<void(QMenu*)> action)
{
    // Owned by the application, which goes after each test.
    auto* timer = new QTimer(QApplication::instance());
    // The timer polls every 10 ms, because showing the popup blocks the test until the menu
    // closes. The timer stops and schedules its own deletion before running the action, so the
    // action runs once per menu.
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            timer->stop();
            timer->deleteLater();
            action(menu);
        }
    });
    timer->start();
}

// Closes the menu without choosing anything, so the test can inspect what was built.
void CloseMenu(QMenu* menu)
{
    menu->close();
}

// Clicks the item with the text.
std::function<void(QMenu*)> Choose(const QString& text)
{
    // Clicks the centre of the matching item's geometry. If no item matches, the menu is closed so
    // its event loop ends instead of leaving the test waiting.
    return [text](QMenu* menu) {
        for (QAction* a : menu->actions())
            if (a->text() == text) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                return;
            }
        menu->close();
    };
}

void RightClick(QWidget* w, QPoint p)
{
    QTest::mousePress(w, Qt::RightButton, {}, p);
    QTest::mouseRelease(w, Qt::RightButton, {}, p);
}

// Separators become "-" so a whole menu compares as one list of strings.
std::vector<std::string> Texts(const std::vector<ViewMenuItem>& items)
{
    std::vector<std::string> texts;
    for (const ViewMenuItem& i : items)
        texts.push_back(i.IsSeparator() ? "-" : i.text);
    return texts;
}

// A point on the camera label of viewport 1.
constexpr QPoint kLabel1(8, 8);

// [SECTION] Menus

TEST(ViewMenus, ViewportMenuOnALabel)
{
    // A label hit in viewport 2 of the quad layout gives the view menu. Only the current kind,
    // Front, is checked. Minimise is greyed with id 0, and separators and Cancel also have id 0.
    const auto items =
        C3DView::BuildContextMenu(kViewport2 | kViewportOnLabel, kLayoutQuad, kViewFront);
    EXPECT_EQ(Texts(items),
              (std::vector<std::string>{"Maximise", "Minimise", "-", "3D", "Top", "Front", "Right",
                                        "Bottom", "Back", "Left", "-", "Setup...", "-", "Cancel"}));
    const uint32_t ids[] = {kCmdMaximise,
                            0,
                            0,
                            kCmdView3D,
                            kCmdViewTop,
                            kCmdViewFront,
                            kCmdViewRight,
                            kCmdViewBottom,
                            kCmdViewBack,
                            kCmdViewLeft,
                            0,
                            kCmdViewportSetup,
                            0,
                            0};
    for (size_t i = 0; i < items.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i].id, ids[i]);
        EXPECT_EQ(items[i].checked, items[i].text == "Front");
    }
    EXPECT_FALSE(items[0].greyed);
    EXPECT_TRUE(items[1].greyed);
    EXPECT_FALSE(items.back().greyed);
}

TEST(ViewMenus, InTheOneViewportLayoutMaximiseIsGreyed)
{
    // In the single layout the roles swap: Maximise is greyed with id 0, and Minimise is live.
    const auto items =
        C3DView::BuildContextMenu(kViewport1 | kViewportOnLabel, kLayoutSingle, kView3D);
    EXPECT_TRUE(items[0].greyed);
    EXPECT_EQ(items[0].id, 0u);
    EXPECT_FALSE(items[1].greyed);
    EXPECT_EQ(items[1].id, kCmdMinimise);
    EXPECT_TRUE(items[3].checked); // "3D"
}

TEST(ViewMenus, ToolMenuElsewhere)
{
    // Without the label bit the hit gives the tool menu, in which nothing is checked or greyed.
    const auto items = C3DView::BuildContextMenu(kViewport4, kLayoutQuad, kViewFront);
    EXPECT_EQ(Texts(items), (std::vector<std::string>{"Translate", "Rotate", "Scale", "Pick", "-",
                                                      "Manual map", "Road map", "Edit mapping", "-",
                                                      "Smoothing groups...", "-", "Cancel"}));
    const uint32_t ids[] = {
        kCmdTranslate,   kCmdRotate, kCmdScale,           kCmdPick, 0, kCmdManualMap, kCmdRoadMap,
        kCmdEditMapping, 0,          kCmdSmoothingGroups, 0,        0};
    for (size_t i = 0; i < items.size(); i++) {
        EXPECT_EQ(items[i].id, ids[i]);
        EXPECT_FALSE(items[i].checked);
        EXPECT_FALSE(items[i].greyed);
    }
}

// A real right-click on viewport 1's label records the built items, the hit bits and the layout,
// which the test reads after the menu is closed.
TEST_F(ViewTest, LabelRightClickInTheOneViewportLayoutShowsMaximiseGreyed)
{
    engine->SetViewportLayout(kLayoutSingle);
    engine->RenderViews(kViewportsAll);
    WhenMenuShows(CloseMenu);
    RightClick(view, kLabel1);
    const auto& items = view->GetLastMenu();
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items[0].text, "Maximise");
    EXPECT_TRUE(items[0].greyed);
    EXPECT_EQ(items[1].id, kCmdMinimise);
    EXPECT_EQ(view->GetMenuHit(), kViewport1 | kViewportOnLabel);
    EXPECT_EQ(view->GetMenuLayout(), kLayoutSingle);
}

TEST_F(ViewTest, ChoosingAViewFromTheMenuShowsItInThatViewport)
{
    // Choosing Back assigns kViewBack to viewport 1. The next check shows that the viewport is
    // kept after the menu closes, so kCmdViewNone clears that same viewport's camera and reports
    // kind 6.
    engine->RenderViews(kViewportsAll);
    WhenMenuShows(Choose("Back"));
    RightClick(view, kLabel1);
    uint32_t kind = 0;
    engine->GetViewportCamera(kViewport1, &kind);
    EXPECT_EQ(kind, kViewBack);
    // The menu remembers the viewport: a later command acts on it too.
    ASSERT_TRUE(view->OnCommand(kCmdViewNone));
    EXPECT_EQ(engine->GetViewportCamera(kViewport1, &kind), nullptr);
    EXPECT_EQ(kind, 6u);
}

TEST_F(ViewTest, ToolMenuPickCommandSetsPickAtFaceLevel)
{
    // Starting from object level, translate, pick mode B and vertex level, Pick leaves pick mode,
    // face level and translate. Object level, vertex level and pick mode B are all cleared.
    SetState(kStateObjectLevel | kStateTranslate | kStatePickModeB | kStateVertexLevel);
    WhenMenuShows(Choose("Pick"));
    RightClick(view, Centre(kViewport4));
    const uint32_t f = RenderEngine::GetStateFlags();
    EXPECT_EQ(f, kStatePickMode | kStateFaceLevel | kStateTranslate);
}

TEST_F(ViewTest, NoMenuWhileAToolModeIsOnAndARedrawAtLevelC)
{
    struct Case
    {
        const char* name;
        uint32_t flags;
        bool renders;
    };
    // Either tool mode suppresses the menu with no redraw. Level C also suppresses the menu but
    // does present a frame, which the count of presents shows.
    const Case kCases[] = {
        {"tool mode 13", kStateToolModeA, false},
        {"tool mode 14", kStateToolModeB, false},
        {"level C", kStateLevelC, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SetState(c.flags);
        const int presents = view->presents;
        RightClick(view, Centre(kViewport4));
        EXPECT_TRUE(view->GetLastMenu().empty());
        EXPECT_EQ(view->presents > presents, c.renders);
    }
}

// [SECTION] Commands

TEST_F(ViewTest, MinimiseBeforeAnyMaximiseGivesTheConstructedViews)
{
    // F7 is the accelerator of Minimise.
    EXPECT_EQ(kViewAccelerators[0].key, int(Qt::Key_F7));
    EXPECT_EQ(kViewAccelerators[0].command, kCmdMinimise);
    // With no earlier Maximise, Minimise builds the quad layout with Top, Front, Right and 3D in
    // viewports 1, 2, 4 and 8. The grabbed window must match the engine's back buffer.
    engine->SetViewportLayout(kLayoutSingle);
    ASSERT_TRUE(view->OnCommand(kCmdMinimise));
    EXPECT_EQ(engine->GetViewportLayout(), kLayoutQuad);
    const uint32_t expected[4] = {kViewTop, kViewFront, kViewRight, kView3D};
    const uint32_t bits[4] = {kViewport1, kViewport2, kViewport4, kViewport8};
    for (int i = 0; i < 4; i++) {
        uint32_t kind = 0;
        EXPECT_NE(engine->GetViewportCamera(bits[i], &kind), nullptr);
        EXPECT_EQ(kind, expected[i]);
    }
    EXPECT_TRUE(EqualsBackBuffer(Grab()));
}

TEST_F(ViewTest, MaximiseShowsTheMenusViewAloneAndMinimiseBringsTheLayoutBack)
{
    // In layout 3 the wide bottom viewport is bit 4. A click at half height plus 8 hits it, and
    // Maximise moves its Bottom camera into viewport 1 of the single layout. Minimise then
    // restores the layout, Bottom in viewport 4 and Right in viewport 1.
    engine->SetViewportLayout(kLayoutTwoAboveOneBelow);
    engine->AssignViewKind(kViewport4, kViewBottom);
    engine->RenderViews(kViewportsAll);
    // The menu's viewport is the bottom one (the wide one of layout 3).
    WhenMenuShows(Choose("Maximise"));
    RightClick(view, QPoint(8, kHeight / 2 + 8));
    EXPECT_EQ(engine->GetViewportLayout(), kLayoutSingle);
    uint32_t kind = 0;
    engine->GetViewportCamera(kViewport1, &kind);
    EXPECT_EQ(kind, kViewBottom);

    ASSERT_TRUE(view->OnCommand(kCmdMinimise));
    EXPECT_EQ(engine->GetViewportLayout(), kLayoutTwoAboveOneBelow);
    engine->GetViewportCamera(kViewport4, &kind);
    EXPECT_EQ(kind, kViewBottom);
    engine->GetViewportCamera(kViewport1, &kind);
    EXPECT_EQ(kind, kViewRight);
}

TEST_F(ViewTest, ForwardedCommandsReachTheFrame)
{
    // Each tool command replaces the whole state with object level plus that tool, dropping face
    // level, pick mode and tool mode B.
    SetState(kStateFaceLevel | kStatePickMode | kStateToolModeB | kStateScale);
    ASSERT_TRUE(view->OnCommand(kCmdRotate));
    EXPECT_EQ(RenderEngine::GetStateFlags(), kStateObjectLevel | kStateRotate);
    ASSERT_TRUE(view->OnCommand(kCmdTranslate));
    EXPECT_EQ(RenderEngine::GetStateFlags(), kStateObjectLevel | kStateTranslate);
    ASSERT_TRUE(view->OnCommand(kCmdScale));
    EXPECT_EQ(RenderEngine::GetStateFlags(), kStateObjectLevel | kStateScale);

    // The mapping tools are the frame's; this frame has no document to map (the frame's own
    // tests open them over one).
    for (uint32_t id : {kCmdManualMap, kCmdRoadMap, kCmdEditMapping, kCmdSmoothingGroups})
        ASSERT_TRUE(view->OnCommand(id));
    EXPECT_FALSE(frame->IsManualMappingOpen());
    EXPECT_TRUE(ui.MessageBox().Calls().empty());
    EXPECT_FALSE(view->OnCommand(999));
}

TEST_F(ViewTest, WithoutAFrameForwardedCommandsDoNothing)
{
    // With the frame gone, a standalone CountingView's forwarded commands leave the state at face
    // level. Pick still adds pick mode on its own.
    frame.reset();
    view = nullptr;
    CountingView alone(doc.get());
    SetState(kStateFaceLevel);
    alone.OnCommand(kCmdRotate);
    alone.OnCommand(kCmdManualMap);
    EXPECT_EQ(RenderEngine::GetStateFlags(), kStateFaceLevel);
    EXPECT_TRUE(ui.MessageBox().Calls().empty());
    // Pick needs no frame.
    alone.OnCommand(kCmdPick);
    EXPECT_EQ(RenderEngine::GetStateFlags(), kStateFaceLevel | kStatePickMode);
}

// [SECTION] Keys

void Key(QWidget* w, Qt::Key key, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QTest::keyClick(w, key, m);
}

// The keypad star steps the factor up a fixed list and stops at 10; the keypad slash steps it down
// 10, 5, 1, 0.5, 0.1, 0.01 and stops at 0.01. The first star giving 5 shows the factor starts at
// 1. The new factor reaches the frame and the document too.
TEST_F(ViewTest, KeypadStarAndSlashCycleTheActionFactor)
{
    std::vector<float> up;
    for (int i = 0; i < 6; i++) {
        Key(view, Qt::Key_Asterisk, Qt::KeypadModifier);
        up.push_back(view->GetActionFactor());
    }
    EXPECT_EQ(up, (std::vector<float>{5, 10, 10, 10, 10, 10}));
    std::vector<float> down;
    for (int i = 0; i < 6; i++) {
        Key(view, Qt::Key_Slash, Qt::KeypadModifier);
        down.push_back(view->GetActionFactor());
    }
    EXPECT_EQ(down, (std::vector<float>{5, 1, 0.5f, 0.1f, 0.01f, 0.01f}));
    EXPECT_FLOAT_EQ(frame->GetActionFactor(), 0.01f);
    EXPECT_FLOAT_EQ(doc->GetActionFactor(), 0.01f);
    // From the smallest up again: 0.1, 0.5, 1.
    for (float expected : {0.1f, 0.5f, 1.0f}) {
        Key(view, Qt::Key_Asterisk, Qt::KeypadModifier);
        EXPECT_FLOAT_EQ(view->GetActionFactor(), expected);
    }
    // The star of the main keyboard is not the keypad's.
    Key(view, Qt::Key_Asterisk);
    EXPECT_FLOAT_EQ(view->GetActionFactor(), 1.0f);
}

TEST_F(ViewTest, ArrowsTurnThe3DCameraByTheFactorsAngle)
{
    engine->SetActiveViewport(kViewport8);
    ts_actor* camera = engine->GetCameraOfKind(kView3D);
    struct Case
    {
        const char* name;
        std::vector<Qt::Key> keypad; // presses of the keypad before the arrow
        ts_angle angle;
    };
    // 0.1 gives max(2, 0.067) = 2 degrees; 10 gives 6.67 degrees.
    const Case kCases[] = {
        {"factor 0.1", {Qt::Key_Slash, Qt::Key_Slash}, 364},
        {"factor 10",
         {Qt::Key_Asterisk, Qt::Key_Asterisk, Qt::Key_Asterisk, Qt::Key_Asterisk},
         1213},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        for (Qt::Key k : c.keypad)
            Key(view, k, Qt::KeypadModifier);
        // The expected matrix is the camera's matrix before the key, pre-rotated about Y by the
        // case's angle. Left must produce it to within 1e-5.
        ts_matrix34 expected = Matrix(camera);
        TsMatrix34PreRotateY(&expected, c.angle);
        Key(view, Qt::Key_Left);
        const ts_matrix34 m = Matrix(camera);
        for (int r = 0; r < 4; r++)
            for (int k = 0; k < 3; k++)
                EXPECT_NEAR(m.m[r][k], expected.m[r][k], 1e-5f);
        // The keypad twin (Num Lock on) turns the other way back.
        Key(view, Qt::Key_6, Qt::KeypadModifier);
        const ts_matrix34 back = Matrix(camera);
        // Keypad 6 must undo the turn by pre-rotating by the negative angle. The looser 1e-4
        // tolerance allows for error from the two rotations.
        ts_matrix34 undone = expected;
        TsMatrix34PreRotateY(&undone, ts_angle(-c.angle));
        for (int r = 0; r < 4; r++)
            for (int k = 0; k < 3; k++)
                EXPECT_NEAR(back.m[r][k], undone.m[r][k], 1e-4f);
    }
}

TEST_F(ViewTest, ParallelCamerasPanAndZoom)
{
    engine->SetActiveViewport(kViewport2); // Top
    ts_actor* top = engine->GetCameraOfKind(kViewTop);
    auto* data = static_cast<ts_camera*>(top->type_data);
    const float width = data->width, height = data->height;
    // On the Top camera, A scales width and height by 0.9, and Z then scales them by 1.1.
    Key(view, Qt::Key_A);
    EXPECT_FLOAT_EQ(data->width, width * 0.9f);
    EXPECT_FLOAT_EQ(data->height, height * 0.9f);
    Key(view, Qt::Key_Z);
    EXPECT_FLOAT_EQ(data->height, height * 0.9f * 1.1f);

    struct Case
    {
        Qt::Key key;
        float x, z; // the move with factor 1 in the Top view
    };
    // With factor 1 the arrows move the Top camera by one unit along x or z and never along y. Up
    // moves toward negative z.
    const Case kCases[] = {
        {Qt::Key_Left, -1, 0}, {Qt::Key_Right, 1, 0}, {Qt::Key_Up, 0, -1}, {Qt::Key_Down, 0, 1}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.key);
        const ts_vector3 before = Position(top);
        Key(view, c.key);
        const ts_vector3 after = Position(top);
        EXPECT_NEAR(after.v[0] - before.v[0], c.x, 1e-5f);
        EXPECT_NEAR(after.v[1] - before.v[1], 0, 1e-5f);
        EXPECT_NEAR(after.v[2] - before.v[2], c.z, 1e-5f);
    }
    // End and PgDn look for cameras named "Top View", "Front View" or "Side View": the engine's
    // cameras are not, so nothing moves.
    const ts_vector3 before = Position(top);
    Key(view, Qt::Key_End);
    Key(view, Qt::Key_PageDown);
    const ts_vector3 after = Position(top);
    // The positions are compared byte for byte, so even a tiny move would fail.
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

TEST_F(ViewTest, LevelMKeepsTheCameraStill)
{
    // At level M, Left leaves the 3D camera's matrix exactly as it was, yet a frame is still
    // presented.
    SetState(kStateLevelM);
    engine->SetActiveViewport(kViewport8);
    ts_actor* camera = engine->GetCameraOfKind(kView3D);
    const ts_matrix34 before = Matrix(camera);
    const int presents = view->presents;
    Key(view, Qt::Key_Left);
    EXPECT_EQ(std::memcmp(&before, &camera->t.t.mat, sizeof before), 0);
    EXPECT_GT(view->presents, presents);
}

TEST_F(ViewTest, AHeldKeyDrawsFastFromItsFirstRepeat)
{
    CWorldObject* object = AddObject("box", Box("box", 0.2f, 0.2f, 0.2f));
    SetState(kStateObjectLevel | kStateTranslate | kStateDragWireframe);
    engine->SetActiveViewport(kViewport8);
    const int style = object->GetRenderStyle();
    WatchStyleDrawn(object);
    // Builds each key event by hand so its autorepeat flag can be set.
    auto send = [&](QEvent::Type type, bool repeat) {
        QKeyEvent event(type, Qt::Key_Up, Qt::NoModifier, QString(), repeat);
        QApplication::sendEvent(view, &event);
    };
    // The first press sets the repeat count to 1 and draws normally, in the object's own style.
    send(QEvent::KeyPress, false);
    EXPECT_EQ(view->GetKeyRepeatCount(), 1);
    EXPECT_FALSE(view->IsFastDrawActive());
    EXPECT_EQ(StylesDrawn(), std::vector<int>{style});
    // The first repeat (its release is part of the repeat and changes nothing) draws the box as
    // edges; the box itself keeps its own style all the while.
    send(QEvent::KeyRelease, true);
    send(QEvent::KeyPress, true);
    EXPECT_EQ(view->GetKeyRepeatCount(), 2);
    EXPECT_TRUE(view->IsFastDrawActive());
    EXPECT_EQ(StylesDrawn(), std::vector<int>{TS_RSTYLE_EDGES});
    EXPECT_EQ(object->GetRenderStyle(), style);
    send(QEvent::KeyRelease, true);
    send(QEvent::KeyPress, true);
    EXPECT_EQ(StylesDrawn(), std::vector<int>{TS_RSTYLE_EDGES});
    // Any render while the key is held, whoever asks for it, draws fast too.
    engine->RenderViews(kViewportsAll);
    EXPECT_EQ(StylesDrawn(), std::vector<int>(4, TS_RSTYLE_EDGES));
    EXPECT_EQ(object->GetRenderStyle(), style);
    EXPECT_FALSE(doc->IsModified());
    // Let go: drawn in its own style again.
    send(QEvent::KeyRelease, false);
    EXPECT_EQ(view->GetKeyRepeatCount(), 0);
    EXPECT_FALSE(view->IsFastDrawActive());
    EXPECT_EQ(StylesDrawn(), std::vector<int>{style});
    EXPECT_EQ(object->GetRenderStyle(), style);
}

TEST_F(ViewTest, OtherKeyReleasesRedrawEverything)
{
    // Releasing Q, a key that triggers no action in any of these tests, still presents a new
    // frame.
    const int presents = view->presents;
    Key(view, Qt::Key_Q);
    EXPECT_GT(view->presents, presents);
}

} // namespace
