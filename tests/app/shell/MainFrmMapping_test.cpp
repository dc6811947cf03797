// The axis buttons, the pens, the plane menu and the Mapping tools bar of the main frame.
#include "FrameFixture.h"

#include "app/dialogs/ManualMappingDialog.h"

#include <QAction>
#include <QDockWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QSpinBox>

#include <algorithm>
#include <iterator>
#include <set>

namespace {

// These are short names for the three axis bits used in the tables below.
constexpr uint32_t kX = kStateAxisX, kY = kStateAxisY, kZ = kStateAxisZ;
// Bits no axis command touches, to see that they stay.
constexpr uint32_t kOther = kStateTranslate | kStateDragWireframe;

// The texts are returned in the menu's action order, so the comparison checks the order as well as
// the entries.
std::vector<QString> MenuTexts(const QMenu* menu)
{
    std::vector<QString> texts;
    for (const QAction* action : menu->actions())
        texts.push_back(action->text());
    return texts;
}

} // namespace

// A single-axis button clears its axis when that axis is the only one set, and otherwise leaves it
// alone. A pair command always sets exactly its two axes. All other bits are kept.
TEST_F(FrameOperationsTest, AxisButtonsAndPlanesSetTheirAxes)
{
    struct Case
    {
        const char* name;
        uint32_t command;
        uint32_t before;
        uint32_t after;
    };
    const Case kCases[] = {
        {"X from none", kCmdAxisX, 0, kX},
        {"X again: none", kCmdAxisX, kX, 0},
        {"X over X and Y: X alone", kCmdAxisX, kX | kY, kX},
        {"X over Z", kCmdAxisX, kZ, kX},
        {"Y alone: none", kCmdAxisY, kY, 0},
        {"Y over all three", kCmdAxisY, kX | kY | kZ, kY},
        {"Z alone: none", kCmdAxisZ, kZ, 0},
        {"Z over Y", kCmdAxisZ, kY, kZ},
        {"Ctrl+6 with Z on", kCmdAxesXY, kZ, kX | kY},
        {"Ctrl+6 with X and Y", kCmdAxesXY, kX | kY, kX | kY},
        {"Ctrl+7", kCmdAxesXZ, kY, kX | kZ},
        {"Ctrl+8", kCmdAxesYZ, kX | kY | kZ, kY | kZ},
    };
    // Each case starts from its own flags, with kOther added, so no case depends on the one
    // before.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        RenderEngine::SetStateFlags(kOther | c.before);
        frame->OnCommand(c.command);
        EXPECT_EQ(RenderEngine::GetStateFlags(), kOther | c.after);
    }
}

// Turning a pen on clears the object, vertex and edge levels and sets pick mode, and pen 2 also
// sets the face level. Turning a pen off clears only its own bit.
TEST_F(FrameOperationsTest, PensSetTheirModesAndStayIndependent)
{
    constexpr uint32_t kPen1 = kStateRoadMapPen, kPen2 = kStateMaterialPen;
    constexpr uint32_t kObject = kStateObjectLevel, kFace = kStateFaceLevel,
                       kVertex = kStateVertexLevel, kEdge = kStateEdgeLevel, kPick = kStatePickMode;
    struct Case
    {
        const char* name;
        uint32_t command;
        uint32_t before;
        uint32_t after;
    };
    const Case kCases[] = {
        {"pen 1 on", kCmdPen1, kOther | kObject | kVertex | kEdge, kOther | kPen1 | kPick},
        {"pen 1 off touches nothing else", kCmdPen1, kOther | kPen1 | kFace, kOther | kFace},
        {"pen 2 on", kCmdPen2, kOther | kObject | kVertex | kEdge, kOther | kPen2 | kPick | kFace},
        {"pen 2 off", kCmdPen2, kOther | kPen2 | kPick, kOther | kPick},
        {"pen 2 on beside pen 1", kCmdPen2, kPen1 | kPick,
         kPen1 | kPen2 | kPick | kFace},
        {"pen 1 on beside pen 2", kCmdPen1, kPen2 | kPick | kFace, kPen1 | kPen2 | kPick},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        RenderEngine::SetStateFlags(c.before);
        frame->OnCommand(c.command);
        EXPECT_EQ(RenderEngine::GetStateFlags(), c.after);
    }
    // Pen 1, then pen 2: both on, face level, no object, vertex or edge level.
    RenderEngine::SetStateFlags(kObject | kVertex | kEdge);
    frame->OnCommand(kCmdPen1);
    frame->OnCommand(kCmdPen2);
    EXPECT_EQ(RenderEngine::GetStateFlags(), kPen1 | kPen2 | kPick | kFace);
}

TEST_F(FrameOperationsTest, ThePlaneMenuOffersTheThreePlanes)
{
    // With only Z set, entry 1 gives X | Z and entry 2 then gives Y | Z. Each entry replaces the
    // axes rather than adding to them.
    RenderEngine::SetStateFlags(kZ);
    QMenu* menu = frame->OnPlaneMenu();
    ASSERT_NE(menu, nullptr);
    // The menu is parented to the frame and is closed at the end of the test.
    EXPECT_EQ(menu->parent(), frame.get());
    EXPECT_EQ(MenuTexts(menu), (std::vector<QString>{QStringLiteral("X Y"), QStringLiteral("X Z"),
                                                     QStringLiteral("Y Z")}));
    menu->actions().at(1)->trigger();
    EXPECT_EQ(RenderEngine::GetStateFlags(), kX | kZ);
    menu->actions().at(2)->trigger();
    EXPECT_EQ(RenderEngine::GetStateFlags(), kY | kZ);
    menu->close();
}

// Each case sets the mode's buttons and compares both the pure rule and the real buttons on the
// Mapping bar.
TEST_F(FrameOperationsTest, NudgeButtonsFollowTheMappingMode)
{
    // Up, down, right, left, up-right, up-left, down-right, down-left.
    struct Case
    {
        uint32_t mode;
        bool enabled[8];
    };
    const Case kCases[] = {
        {kMapSlideMode, {true, true, true, true, true, true, true, true}},
        {kMapSpinMode, {false, false, true, true, false, false, false, false}},
        {kMapScaleMode, {true, true, true, true, true, true, true, true}},
        {kMapShearMode, {true, true, true, true, false, false, false, false}},
        {kMapSlideMode, {true, true, true, true, true, true, true, true}}, // after shear: all
    };
    const uint32_t kNudges[8] = {kMapNudgeUp,        kMapNudgeDown,    kMapNudgeRight,
                                 kMapNudgeLeft,      kMapNudgeUpRight, kMapNudgeUpLeft,
                                 kMapNudgeDownRight, kMapNudgeDownLeft};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.mode);
        frame->EnableNudgeButtons(c.mode);
        for (int i = 0; i < 8; i++) {
            EXPECT_EQ(NudgeButtonEnabled(c.mode, kNudges[i]), c.enabled[i]) << kNudges[i];
            QWidget* button = CMainFrame::GetBarControl(frame->GetMappingBar(), kNudges[i]);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->isEnabled(), c.enabled[i]) << kNudges[i];
        }
    }
    // NudgeButtonEnabled returns false for an id that is not a mode and for one that is not a
    // nudge.
    EXPECT_FALSE(NudgeButtonEnabled(kMapLiveUpdate, kMapNudgeUp));
    EXPECT_FALSE(NudgeButtonEnabled(kMapSlideMode, kMapSnap));
}

// Without the manual mapping dialog every bar control is still enabled. Commands, spins and
// notifications then return without changing the state or logging.
TEST_F(FrameOperationsTest, MappingBarControlsDoNothingWithoutAnOpenDialog)
{
    ASSERT_FALSE(frame->IsManualMappingOpen());
    // Every control of the bar is routed (enabled).
    const uint32_t kBarControls[] = {kMapSpinUTiles,
                                     kMapSpinVTiles,
                                     kMapMirror,
                                     kMapFlip,
                                     kMapNudgeUp,
                                     kMapNudgeDown,
                                     kMapNudgeRight,
                                     kMapNudgeLeft,
                                     kMapNudgeUpRight,
                                     kMapNudgeUpLeft,
                                     kMapNudgeDownRight,
                                     kMapNudgeDownLeft,
                                     kMapSlideMode,
                                     kMapSpinMode,
                                     kMapScaleMode,
                                     kMapShearMode,
                                     kMapResetMapping,
                                     kMapLiveUpdate,
                                     kMapSnap,
                                     kMapAlignHoriz,
                                     kMapAlignVert,
                                     kMapCropKeepIn,
                                     kMapCropKeepOut,
                                     kMapSpin90,
                                     kMapSpin90Anti,
                                     kMapMaxFit,
                                     kMapDecreaseIncrement,
                                     kMapIncreaseIncrement,
                                     kMapProjectionMenu};
    for (uint32_t id : kBarControls) {
        QWidget* control = CMainFrame::GetBarControl(frame->GetMappingBar(), id);
        ASSERT_NE(control, nullptr) << id;
        EXPECT_TRUE(control->isEnabled()) << id;
    }
    log.Clear();
    const uint32_t before = RenderEngine::GetStateFlags();
    // With no dialog, the spin mode button leaves nudge up enabled.
    frame->OnCommand(kMapSpinMode);
    EXPECT_TRUE(CMainFrame::GetBarControl(frame->GetMappingBar(), kMapNudgeUp)->isEnabled())
        << "no dialog: the mode button changes nothing";
    for (const MenuItemRow& row : kProjectionMenu)
        frame->OnCommand(row.command);
    // There is no projection menu without a dialog, the tile spin returns 0, and the spin
    // notification returns true.
    EXPECT_EQ(frame->OnProjectionMenu(), nullptr);
    EXPECT_EQ(frame->OnMappingTileSpin(kMapSpinUTiles, 1, 1), 0);
    EXPECT_TRUE(frame->OnNotify(kMapSpinVTiles, CommandKind::SpinDelta, {1, 2, -1}));
    EXPECT_TRUE(log.entries.empty());
    EXPECT_EQ(RenderEngine::GetStateFlags(), before);

    // The twelve projections are twelve different commands, in the menu's order.
    std::set<uint32_t> commands;
    for (const MenuItemRow& row : kProjectionMenu)
        commands.insert(row.command);
    EXPECT_EQ(commands.size(), 12u);
    // Entry 3's text and the commands of entries 3 and 11 are fixed values that the menu's order
    // is checked against.
    EXPECT_STREQ(kProjectionMenu[3].text, "X- Y-");
    EXPECT_EQ(kProjectionMenu[3].command, 301u);
    EXPECT_EQ(kProjectionMenu[11].command, 296u);
}

TEST_F(FrameOperationsTest, SpinPositionsTakeTheLow16BitsAndNotifyNobody)
{
    auto* u =
        qobject_cast<QSpinBox*>(CMainFrame::GetBarControl(frame->GetMappingBar(), kMapSpinUTiles));
    auto* v =
        qobject_cast<QSpinBox*>(CMainFrame::GetBarControl(frame->GetMappingBar(), kMapSpinVTiles));
    ASSERT_NE(u, nullptr);
    ASSERT_NE(v, nullptr);
    QSignalSpy uChanged(u, &QSpinBox::valueChanged);
    // Only the low 16 bits are used: 0x10005 & 0xFFFF = 5.
    frame->SetMappingSpinPositions(0x10005, 42);
    EXPECT_EQ(u->value(), 5);
    EXPECT_EQ(v->value(), 42);
    // Setting the positions emits no valueChanged, so no step reaches a handler.
    EXPECT_EQ(uChanged.count(), 0);
    // The user's next step is measured from the position set.
    u->setValue(7);
    // The lastValue property follows the spin's value, so the next step is counted from 7.
    EXPECT_EQ(u->property("lastValue").toInt(), 7);
}

// [SECTION] With the manual mapping view open

namespace {

// The map co-ordinates of every point of the view.
std::vector<float> PointMaps(CManualMappingDialog& view)
{
    // Two floats are stored per point, u then v, in point order, so two layouts compare entry by
    // entry.
    std::vector<float> maps;
    for (uint32_t i = 0; i < view.Model().Points().size(); i++) {
        const ts_vector2* map = view.Model().PointMap(i);
        maps.push_back(map->v[0]);
        maps.push_back(map->v[1]);
    }
    return maps;
}

} // namespace

TEST_F(FrameOperationsTest, TheBarDrivesTheOpenManualMappingView)
{
    CWorldObject* box = AddObject("box", Box("boxmodel", 1, 2, 3));
    // Faces 0 to 11 are every face of the default box.
    SelectItems(kSelectionFaces, box->GetActor(), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    frame->OnCommand(kCmdEditSelectionMapping);
    auto* view =
        qobject_cast<CManualMappingDialog*>(frame->GetToolDialog(ToolDialog::ManualMapping));
    ASSERT_NE(view, nullptr);
    QDockWidget* bar = frame->GetMappingBar();
    ASSERT_TRUE(bar->isVisible());

    // The spins show the view's tiles.
    auto* u = qobject_cast<QSpinBox*>(CMainFrame::GetBarControl(bar, kMapSpinUTiles));
    auto* v = qobject_cast<QSpinBox*>(CMainFrame::GetBarControl(bar, kMapSpinVTiles));
    EXPECT_EQ(u->value(), view->Model().GetUTiles());
    EXPECT_EQ(v->value(), view->Model().GetVTiles());
    // A step of the spin reaches the view; one the view refuses puts the spin back.
    const int tiles = view->Model().GetUTiles();
    u->setValue(tiles + 1);
    EXPECT_EQ(view->Model().GetUTiles(), tiles + 1);
    // The step here is minus the whole count. The call returns 1, and both the view's tiles and
    // the spin stay at tiles + 1.
    EXPECT_EQ(frame->OnMappingTileSpin(kMapSpinUTiles, tiles + 1, -(tiles + 1)), 1);
    EXPECT_EQ(view->Model().GetUTiles(), tiles + 1);
    EXPECT_EQ(u->value(), tiles + 1);
    v->setValue(v->value() + 2);
    EXPECT_EQ(view->Model().GetVTiles(), v->value());

    // The modes: the spin mode leaves only left and right, slide brings all back.
    frame->OnCommand(kMapSpinMode);
    // Spin mode is action mode 1 and slide mode is 0.
    EXPECT_EQ(view->Model().GetActionMode(), 1);
    EXPECT_FALSE(CMainFrame::GetBarControl(bar, kMapNudgeUp)->isEnabled());
    EXPECT_TRUE(CMainFrame::GetBarControl(bar, kMapNudgeLeft)->isEnabled());
    frame->OnCommand(kMapSlideMode);
    EXPECT_EQ(view->Model().GetActionMode(), 0);
    for (uint32_t id : kNudgeButtons)
        EXPECT_TRUE(CMainFrame::GetBarControl(bar, id)->isEnabled()) << id;

    // Each of the twelve projections of the menu lays the points out its own way.
    QMenu* menu = frame->OnProjectionMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 12);
    std::vector<std::vector<float>> layouts;
    for (QAction* item : menu->actions()) {
        item->trigger();
        layouts.push_back(PointMaps(*view));
    }
    menu->close();
    // Every pair of the twelve layouts is compared, 12 × 11 / 2 = 66 comparisons, so no two
    // projections may give the same map.
    for (size_t i = 0; i < layouts.size(); i++)
        for (size_t j = i + 1; j < layouts.size(); j++)
            EXPECT_NE(layouts[i], layouts[j]) << i << " and " << j;

    // A button forwards its operation: the mirror turns u about the middle.
    const std::vector<float> before = PointMaps(*view);
    // The first mirror changes the map, and the second brings every co-ordinate back to within
    // 1e-5.
    frame->OnCommand(kMapMirror);
    EXPECT_NE(PointMaps(*view), before);
    frame->OnCommand(kMapMirror);
    const std::vector<float> back = PointMaps(*view);
    ASSERT_EQ(back.size(), before.size());
    for (size_t i = 0; i < back.size(); i++)
        EXPECT_NEAR(back[i], before[i], 1e-5f) << i;
    // Closing the view ends the test without a dialog left open.
    view->close();
}

// [SECTION] The named handlers of the bar

namespace {

using FrameHandler = void (CMainFrame::*)();
using ViewOperation = void (CManualMappingDialog::*)();
using UserStep = void (*)(ManualMappingModel&);

// Selects every n-th point and no other (a projection deselects them all).
void SelectEvery(ManualMappingModel& model, size_t n)
{
    // With n = 4, points 0, 4, 8 and so on are selected and all others are deselected.
    for (size_t i = 0; i < model.Points().size(); i++)
        model.Points()[i].selected = i % n == 0;
}

// Each handler of the bar and the view's operation it runs, after what the user did in the view
// first (if anything). The order makes each step change what the one before left (but the three
// buttons that do nothing): projections, turns and nudges in every mode, the increments, selected
// points snapped and aligned, the fit, the reset and the crops by a rubber band.
struct HandlerCase
{
    // before runs on the view's model before the step. changesNothing states whether the step is
    // expected to leave the view unchanged.
    const char* name;
    FrameHandler handler;
    ViewOperation operation;
    UserStep before = nullptr;
    bool changesNothing = false;
};
// The order is the order of the states compared below. Moving a row changes which state each step
// starts from in both runs alike.
const HandlerCase kHandlerCases[] = {
    {"project X Y", &CMainFrame::OnMappingProjectFromXY, &CManualMappingDialog::ProjectFromXY},
    {"project X Z", &CMainFrame::OnMappingProjectFromXZ, &CManualMappingDialog::ProjectFromXZ},
    {"project Y Z", &CMainFrame::OnMappingProjectFromYZ, &CManualMappingDialog::ProjectFromYZ},
    {"project X Y-", &CMainFrame::OnMappingProjectFromXNegY,
     &CManualMappingDialog::ProjectFromXNegY},
    {"project X Z-", &CMainFrame::OnMappingProjectFromXNegZ,
     &CManualMappingDialog::ProjectFromXNegZ},
    {"project Y Z-", &CMainFrame::OnMappingProjectFromYNegZ,
     &CManualMappingDialog::ProjectFromYNegZ},
    {"project X- Y", &CMainFrame::OnMappingProjectFromNegXY,
     &CManualMappingDialog::ProjectFromNegXY},
    {"project X- Z", &CMainFrame::OnMappingProjectFromNegXZ,
     &CManualMappingDialog::ProjectFromNegXZ},
    {"project Y- Z", &CMainFrame::OnMappingProjectFromNegYZ,
     &CManualMappingDialog::ProjectFromNegYZ},
    {"project X- Y-", &CMainFrame::OnMappingProjectFromNegXNegY,
     &CManualMappingDialog::ProjectFromNegXNegY},
    {"project X- Z-", &CMainFrame::OnMappingProjectFromNegXNegZ,
     &CManualMappingDialog::ProjectFromNegXNegZ},
    {"project Y- Z-", &CMainFrame::OnMappingProjectFromNegYNegZ,
     &CManualMappingDialog::ProjectFromNegYNegZ},
    {"mirror", &CMainFrame::OnMappingMirror, &CManualMappingDialog::Mirror},
    {"flip", &CMainFrame::OnMappingFlip, &CManualMappingDialog::Flip},
    {"turn", &CMainFrame::OnMappingSpin90, &CManualMappingDialog::Spin90},
    {"1307", &CMainFrame::OnMappingCommand1307, &CManualMappingDialog::UnusedCommand1307,
     [](ManualMappingModel& m) { SelectEvery(m, 4); }, true},
    {"1308", &CMainFrame::OnMappingCommand1308, &CManualMappingDialog::UnusedCommand1308, nullptr,
     true},
    {"1693", &CMainFrame::OnMappingCommand1693, &CManualMappingDialog::UnusedCommandPS, nullptr,
     true},
    {"smaller steps", &CMainFrame::OnMappingDecreaseIncrement,
     &CManualMappingDialog::DecreaseIncrement},
    {"nudge up", &CMainFrame::OnMappingNudgeUp, &CManualMappingDialog::NudgeUp},
    {"nudge down", &CMainFrame::OnMappingNudgeDown, &CManualMappingDialog::NudgeDown},
    {"nudge left", &CMainFrame::OnMappingNudgeLeft, &CManualMappingDialog::NudgeLeft},
    {"nudge right", &CMainFrame::OnMappingNudgeRight, &CManualMappingDialog::NudgeRight},
    {"nudge up left", &CMainFrame::OnMappingNudgeUpLeft, &CManualMappingDialog::NudgeUpLeft},
    {"nudge up right", &CMainFrame::OnMappingNudgeUpRight, &CManualMappingDialog::NudgeUpRight},
    {"nudge down left", &CMainFrame::OnMappingNudgeDownLeft, &CManualMappingDialog::NudgeDownLeft},
    {"nudge down right", &CMainFrame::OnMappingNudgeDownRight,
     &CManualMappingDialog::NudgeDownRight},
    {"spin mode", &CMainFrame::OnMappingSpinMode, &CManualMappingDialog::SetSpinMode},
    {"spin left", &CMainFrame::OnMappingNudgeLeft, &CManualMappingDialog::NudgeLeft},
    {"scale mode", &CMainFrame::OnMappingScaleMode, &CManualMappingDialog::SetScaleMode},
    {"scale up", &CMainFrame::OnMappingNudgeUp, &CManualMappingDialog::NudgeUp},
    {"shear mode", &CMainFrame::OnMappingShearMode, &CManualMappingDialog::SetShearMode},
    {"shear right", &CMainFrame::OnMappingNudgeRight, &CManualMappingDialog::NudgeRight},
    {"slide mode", &CMainFrame::OnMappingSlideMode, &CManualMappingDialog::SetSlideMode},
    {"larger steps", &CMainFrame::OnMappingIncreaseIncrement,
     &CManualMappingDialog::IncreaseIncrement},
    {"turn back", &CMainFrame::OnMappingSpin90Anti, &CManualMappingDialog::Spin90Anti},
    {"snap", &CMainFrame::OnMappingSnap, &CManualMappingDialog::Snap,
     [](ManualMappingModel& m) { SelectEvery(m, 5); }},
    {"align horizontally", &CMainFrame::OnMappingAlignHoriz, &CManualMappingDialog::AlignHoriz,
     [](ManualMappingModel& m) { SelectEvery(m, 2); }},
    {"align vertically", &CMainFrame::OnMappingAlignVert, &CManualMappingDialog::AlignVert,
     [](ManualMappingModel& m) { SelectEvery(m, 3); }},
    {"fit", &CMainFrame::OnMappingMaxFit, &CManualMappingDialog::MaxFit},
    {"live update", &CMainFrame::OnMappingToggleLiveUpdate,
     &CManualMappingDialog::ToggleLiveUpdate},
    {"reset", &CMainFrame::OnMappingReset, &CManualMappingDialog::ResetMapping},
    {"crop, keep inside", &CMainFrame::OnMappingCropKeepIn, &CManualMappingDialog::CropKeepIn,
     [](ManualMappingModel& m) {
         // Screen positions are updated before the band, which covers the top-left quarter of the
         // client area. The keep-out crop that follows has no step of its own.
         m.UpdateScreenPositions();
         m.FinishBand(0, 0, m.GetClientWidth() / 2, m.GetClientHeight() / 2);
     }},
    {"crop, keep outside", &CMainFrame::OnMappingCropKeepOut, &CManualMappingDialog::CropKeepOut},
};

// What an operation of the view can change: the points' co-ordinates and flags, the tile window,
// the mode, the step and live update.
struct ViewState
{
    // There are two flags per point, cropped then selected. The defaulted == compares every
    // member, floats included, exactly.
    std::vector<float> maps;
    std::vector<bool> flags;
    int uTiles, vTiles;
    float uOffset, vOffset;
    int mode;
    float increment;
    bool live;
    bool operator==(const ViewState&) const = default;
};

ViewState StateOf(CManualMappingDialog& view)
{
    ManualMappingModel& model = view.Model();
    // The initializers follow the order of the members. The flags are filled in by the loop below.
    ViewState state{PointMaps(view),       {},
                    model.GetUTiles(),     model.GetVTiles(),
                    model.GetUOffset(),    model.GetVOffset(),
                    model.GetActionMode(), model.GetIncrement(),
                    model.IsLiveUpdate()};
    for (const MappingPoint& point : model.Points()) {
        state.flags.push_back(point.cropped);
        state.flags.push_back(point.selected);
    }
    return state;
}

} // namespace

TEST_F(FrameOperationsTest, EachNamedHandlerOfTheBarRunsItsOwnOperation)
{
    CWorldObject* box = AddObject("box", Box("boxmodel", 1, 2, 3));
    CMaterialObject* red = doc->CreateMaterial("red", nullptr);
    // SelectMaterial returns 1, and red is current for the steps that need a material.
    ASSERT_EQ(doc->SelectMaterial(red), 1);
    SelectItems(kSelectionFaces, box->GetActor(), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});

    // Without an open view none of them does anything.
    log.Clear();
    const uint32_t flags = RenderEngine::GetStateFlags();
    // Each handler is called through its member pointer while no view is open.
    for (const HandlerCase& c : kHandlerCases)
        (frame.get()->*c.handler)();
    EXPECT_EQ(frame->OnMappingSpinUTiles(1, 1), 0);
    EXPECT_EQ(frame->OnMappingSpinVTiles(1, 1), 0);
    EXPECT_FALSE(frame->IsManualMappingOpen());
    EXPECT_TRUE(log.entries.empty());
    EXPECT_EQ(RenderEngine::GetStateFlags(), flags);

    // The same steps taken through the handlers and through the view's own operations, each run
    // from a fresh layout of the same faces, leave the view the same after every step. The fresh
    // layout is fitted to tiles fitted to the co-ordinates before: those are put back for the
    // second run.
    const ts_model* copy = engine->GetSelection(kSelectionFaces)->highlightModel;
    ASSERT_NE(copy, nullptr);
    const std::vector<ts_vertex> start(copy->vertices, copy->vertices + copy->nvertices);
    std::vector<ViewState> byHandler, byOperation;
    for (bool handlers : {true, false}) {
        SCOPED_TRACE(handlers ? "handlers" : "operations");
        // Both runs must use the same copy, or restoring its vertices would not reset the second
        // run.
        ASSERT_EQ(engine->GetSelection(kSelectionFaces)->highlightModel, copy);
        ASSERT_EQ(copy->nvertices, start.size());
        // The first run's steps change these vertices, so they are restored before the view opens.
        std::copy(start.begin(), start.end(), copy->vertices);
        frame->ManualMapSelection();
        auto* view =
            qobject_cast<CManualMappingDialog*>(frame->GetToolDialog(ToolDialog::ManualMapping));
        ASSERT_NE(view, nullptr);
        ASSERT_FALSE(view->Model().Points().empty());
        std::vector<ViewState>& states = handlers ? byHandler : byOperation;
        // States[0] is the fresh layout. Each step appends one more state.
        states.push_back(StateOf(*view));
        for (const HandlerCase& c : kHandlerCases) {
            SCOPED_TRACE(c.name);
            if (c.before != nullptr)
                c.before(view->Model());
            // The state is taken after the user step, so the check below covers only the
            // operation.
            const ViewState prepared = StateOf(*view);
            if (handlers)
                (frame.get()->*c.handler)();
            else
                (view->*c.operation)();
            states.push_back(StateOf(*view));
            // Each step shows: an operation run in its place would not go unseen.
            EXPECT_EQ(states.back() == prepared, c.changesNothing);
        }
        // The tile spins reach the view too.
        if (handlers) {
            // The handlers' second argument is the value the view's own spins take.
            EXPECT_EQ(frame->OnMappingSpinUTiles(1, 2), 0);
            EXPECT_EQ(frame->OnMappingSpinVTiles(1, 1), 0);
        } else {
            EXPECT_EQ(view->SpinUTiles(2), 0);
            EXPECT_EQ(view->SpinVTiles(1), 0);
        }
        states.push_back(StateOf(*view));
        // The view is closed and deleted so that the next run's ManualMapSelection opens a new
        // one.
        QPointer<CManualMappingDialog> gone(view);
        view->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(gone.isNull());
    }
    // With 44 cases each run holds 1 + 44 + 1 = 46 states.
    ASSERT_EQ(byHandler.size(), byOperation.size());
    EXPECT_TRUE(byHandler[0] == byOperation[0]) << "both runs start from the same layout";
    for (size_t i = 1; i < byHandler.size(); i++) {
        // State i follows case i - 1 for i from 1 to 44. i = 45 is the tile spins.
        const char* step = i <= std::size(kHandlerCases) ? kHandlerCases[i - 1].name : "tile spins";
        EXPECT_TRUE(byHandler[i] == byOperation[i]) << step;
    }
}
