// The edit modes: each mode command's effect on the state flags word and on the Tools bar's twelve
// check buttons, the active-material picture, and the commands beside them (wireframe, grid,
// highlight, deselect, delete, the quick dialogs' refusals).
#include "FrameCommandFixture.h"

#include "app/dialogs/DialogFields.h"
#include "app/dialogs/GridDialog.h"
#include "app/dialogs/ModalRun.h"
#include "app/dialogs/ScaleDialog.h"
#include "app/dialogs/TranslateDialog.h"
#include "app/document/MaterialObject.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolBar>

#include <bitset>

namespace {

// The Tools bar's check buttons and the bits they mirror, in the editor's order.
struct ButtonBit
{
    // Command id of the button, which GetBarControl uses to find it on the Tools bar.
    uint32_t id;
    // The one flags bit the button's check mark mirrors. For example 0x49 reads as objects (0x40),
    // translate (0x8) and axis X (0x1), with pick off.
    uint32_t bit;
};
// Checks and ChecksOf both walk this array, so their two strings line up position by position and
// compare as plain strings.
constexpr ButtonBit kButtons[12] = {
    {kToolPick, 0x8000},
    {kToolTranslate, 0x8},
    {kToolRotate, 0x10},
    {kToolScale, 0x20},
    {kToolObjects, 0x40},
    {kToolFaces, 0x100},
    {kToolVertices, 0x200},
    {kToolRoadMapPen, 0x1000000},
    {kToolMaterialPen, 0x800000},
    {kToolAxisX, 0x1},
    {kToolAxisY, 0x2},
    {kToolAxisZ, 0x4},
};

// Adds two readers to the frame command fixture: one reads the Tools bar back and one predicts the
// bar from a flags word.
class ModeTest : public FrameCommandTest
{
protected:
    QAbstractButton* Button(uint32_t id) const
    {
        // Null when the bar has no control with that id or the control is no QAbstractButton,
        // since qobject_cast yields null on a type mismatch.
        return qobject_cast<QAbstractButton*>(CMainFrame::GetBarControl(frame->GetToolsBar(), id));
    }
    // The check states of the twelve buttons as a string of 0 and 1, in the table's order.
    std::string Checks() const
    {
        std::string s;
        for (const ButtonBit& b : kButtons) {
            QAbstractButton* button = Button(b.id);
            // A missing button reads as unchecked, so a lost button only fails a case that expects
            // its bit on.
            s += button != nullptr && button->isChecked() ? '1' : '0';
        }
        return s;
    }
    // What the buttons should show for a word.
    static std::string ChecksOf(uint32_t word)
    {
        std::string s;
        // Example: 0x108 sets translate (0x8) and faces (0x100), giving "010001000000".
        for (const ButtonBit& b : kButtons)
            s += (word & b.bit) != 0 ? '1' : '0';
        return s;
    }
};

} // namespace

// Each case writes a raw word, runs its commands, then checks the word and that the bar was
// brought in line with it.
TEST_F(ModeTest, ModeCommandsSetTheirBitsAndTheToolsBarFollows)
{
    struct Case
    {
        const char* name;
        // Written straight into the engine, behind the bar's back, so matching check marks
        // afterwards must come from the commands' own resync.
        uint32_t before;
        std::vector<uint32_t> commands;
        uint32_t after;
    };
    const Case kCases[] = {
        {"Tab from X gives Y", 0x49, {kCmdCycleAxis}, 0x4A},
        {"Tab twice from X gives Z", 0x49, {kCmdCycleAxis, kCmdCycleAxis}, 0x4C},
        {"Tab three times from X gives no axis",
         0x49,
         {kCmdCycleAxis, kCmdCycleAxis, kCmdCycleAxis},
         0x48},
        {"Tab four times from X gives X again",
         0x49,
         {kCmdCycleAxis, kCmdCycleAxis, kCmdCycleAxis, kCmdCycleAxis},
         0x49},
        {"Tab with Y and Z gives Z alone", 0x4E, {kCmdCycleAxis}, 0x4C},
        {"pick then T: translate on, pick off", 0x50, {kToolPick, kCmdTranslateMode}, 0x48},
        {"T then pick: both on", 0x50, {kCmdTranslateMode, kToolPick}, 0x8048},
        {"pick keeps the tool and ends the reserved modes", 0x36050, {kCmdSpaceKey}, 0x8050},
        {"R at face level goes to object level", 0x108, {kCmdRotateMode}, 0x50},
        {"the rotate button keeps face level", 0x108, {kToolRotate}, 0x110},
        {"C twice from face level: level C, then objects",
         0x108,
         {kCmdToggleModeC, kCmdToggleModeC},
         0x48},
        {"M twice from vertex level: level M, then objects",
         0x208,
         {kCmdToggleModeM, kCmdToggleModeM},
         0x48},
        {"scale ends the reserved modes and pick", 0x3E048, {kCmdScaleMode}, 0x60},
        {"S and the scale button agree", 0x48, {kToolScale}, 0x60},
        {"faces, vertices and edges one at a time",
         0x48,
         {kCmdFaceLevel, kCmdVertexLevel, kCmdEdgeLevel},
         0x408},
        {"the level buttons", 0x448, {kToolFaces, kToolVertices, kToolObjects}, 0x48},
        {"the pens show on their buttons", 0x1800008, {kCmdObjectLevel}, 0x1800048},
        {"T and the translate button agree", 0x60, {kToolTranslate}, 0x48},
    };
    // All cases share one frame, so each one sets its full starting word rather than relying on
    // the previous case.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        RenderEngine::SetStateFlags(c.before);
        for (uint32_t id : c.commands)
            ASSERT_TRUE(frame->OnCommand(id)) << id;
        // Compared as bitsets so a mismatch prints the bits instead of two decimal numbers.
        EXPECT_EQ(std::bitset<32>(RenderEngine::GetStateFlags()), std::bitset<32>(c.after));
        EXPECT_EQ(Checks(), ChecksOf(c.after));
    }
    // No case may raise a message box, and with nothing selected all four selection counts stay
    // zero.
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(Counts(), (std::vector<uint32_t>{0, 0, 0, 0}));
}

// The ruler flips its own bit without resyncing the bar, while the Space key changes the word and
// resyncs.
TEST_F(ModeTest, TheRulerLeavesTheToolsBarAndPickTellsTheViews)
{
    RenderEngine::SetStateFlags(0x48);
    // Syncs the bar to 0x48 so shown is a known baseline.
    frame->SyncToolsBar();
    const std::string shown = Checks();
    // A word changed behind the bar's back stays unshown through the ruler command.
    RenderEngine::SetStateFlags(0x8048);
    frame->OnCommand(kCmdToggleRuler);
    // The ruler toggles 0x1000: 0x8048 becomes 0x9048, and the second press restores 0x8048.
    EXPECT_EQ(RenderEngine::GetStateFlags(), 0x9048u);
    EXPECT_EQ(Checks(), shown);
    frame->OnCommand(kCmdToggleRuler);
    EXPECT_EQ(RenderEngine::GetStateFlags(), 0x8048u);

    // Cleared so only the Space key's hints are checked.
    log.entries.clear();
    frame->OnCommand(kCmdSpaceKey);
    // Here Space clears pick (0x8048 to 0x48), the reverse of the table case where it set pick.
    EXPECT_EQ(RenderEngine::GetStateFlags(), 0x48u);
    EXPECT_EQ(log.Hints(), std::vector<Hint>{Hint::PickModeChanged});
    // Unlike the ruler, Space brings the bar back in line with the word.
    EXPECT_EQ(Checks(), ChecksOf(0x48));
}

// The active-material button's icon tracks the document's current material, and the button runs no
// command of its own.
TEST_F(ModeTest, TheActiveMaterialButtonShowsTheLastMaterialsLargeThumbnail)
{
    QAbstractButton* picture = Button(kToolActiveMaterial);
    ASSERT_NE(picture, nullptr);
    frame->SyncToolsBar();
    // Before any material is selected, a sync leaves the button without an icon.
    EXPECT_TRUE(picture->icon().isNull()) << "no material chosen yet";

    CMaterialObject* red = doc->CreateMaterial("red", nullptr);
    ASSERT_NE(red, nullptr);
    ASSERT_EQ(doc->SelectMaterial(red), 1);
    // Any command that resyncs the bar would do. Object level is used because the word already
    // holds no other level here.
    frame->OnCommand(kCmdObjectLevel);
    ASSERT_FALSE(picture->icon().isNull());
    // The 60 by 60 size is the button's icon size, and a pixmap drawn from the icon at that size
    // keeps it.
    EXPECT_EQ(picture->iconSize(), QSize(60, 60));
    const QImage shown = picture->icon().pixmap(60, 60).toImage();
    EXPECT_EQ(shown.size(), QSize(60, 60));

    // The button itself does nothing.
    log.entries.clear();
    // Reported as handled, yet no hint follows.
    EXPECT_TRUE(frame->OnCommand(kToolActiveMaterial));
    EXPECT_TRUE(log.entries.empty());
}

// The first wireframe command turns default and points styles into edges. The second command
// forces faces, and the first command on faces gives edges again.
TEST_F(ModeTest, WireframeTurnsADefaultSceneToEdgesAndEdgesToFaces)
{
    CWorldObject* a = AddObject("a");
    CWorldObject* b = AddObject("b");
    CWorldObject* root = doc->GetRootWorldObject();
    // The root starts on the default style and b on points, so the first toggle is tried on two
    // different starting styles.
    root->GetActor()->render_style = TS_RSTYLE_DEFAULT;
    b->GetActor()->render_style = TS_RSTYLE_POINTS;
    log.entries.clear();
    frame->OnCommand(kCmdToggleWireframe);
    // Every object, the root included, ends on edges.
    for (CWorldObject* o : {root, a, b})
        EXPECT_EQ(o->GetRenderStyle(), TS_RSTYLE_EDGES);
    // A single ObjectChanged hint covers the whole scene.
    EXPECT_EQ(log.Hints(), std::vector<Hint>{Hint::ObjectChanged});
    frame->OnCommand(kCmdToggleWireframe2);
    for (CWorldObject* o : {root, a, b})
        EXPECT_EQ(o->GetRenderStyle(), TS_RSTYLE_FACES);
    frame->OnCommand(kCmdToggleWireframe);
    // Checked on b, whose starting style was points: faces now turn back to edges.
    EXPECT_EQ(b->GetRenderStyle(), TS_RSTYLE_EDGES);
}

TEST_F(ModeTest, GridKeyShowsAndHidesTheGrid)
{
    // The starting state is read rather than assumed, so the test holds whichever default the
    // document has.
    const int shown = doc->IsGridShown();
    frame->OnCommand(kCmdToggleGridShow);
    EXPECT_NE(doc->IsGridShown(), shown);
    // At least one GridChanged hint is required; the exact count is not pinned.
    EXPECT_GT(log.Count(Hint::GridChanged), 0);
    frame->OnCommand(kCmdToggleGridShow);
    EXPECT_EQ(doc->IsGridShown(), shown);
}

// The highlight toggle acts on the selection kind of the current level, and a level without a kind
// leaves the highlight alone.
TEST_F(ModeTest, HighlightFollowsTheLevelAndDoesNothingAtLevelC)
{
    CWorldObject* a = AddObject("a");
    // Faces with a material of their own show whether the highlight covers them.
    CMaterialObject* paint = doc->CreateMaterial("paint", nullptr);
    ts_model* model = a->GetActor()->model;
    // Every face of a gets the paint material.
    for (int f = 0; f < model->nfaces; f++)
        model->faces[f].material = paint->GetMaterial();
    SelectFaces(a, 2);
    // 0x108 is face level with translate.
    RenderEngine::SetStateFlags(0x108);
    const uint32_t before = engine->GetSelectionHighlight(kSelectionFaces);
    // The value must be one of the two known states for the toggle comparisons below to mean
    // anything.
    ASSERT_TRUE(before == kSelectionHighlightOn || before == kSelectionHighlightOff);
    frame->OnCommand(kCmdToggleSelectionHighlight);
    const uint32_t toggled = engine->GetSelectionHighlight(kSelectionFaces);
    EXPECT_NE(toggled, before);
    frame->OnCommand(kCmdToggleSelectionHighlight);
    EXPECT_EQ(engine->GetSelectionHighlight(kSelectionFaces), before);

    // Levels C and M have no selection kind.
    for (uint32_t level : {0x80u, 0x800u}) {
        // Objects and faces are both off, with only level C (0x80) or M (0x800) beside translate,
        // so the face highlight must stay at before.
        RenderEngine::SetStateFlags(0x08 | level);
        frame->OnCommand(kCmdToggleSelectionHighlight);
        EXPECT_EQ(engine->GetSelectionHighlight(kSelectionFaces), before);
    }
}

// Each Deselect press clears one layer: first what the level points at, then the objects, and
// finally it reports an empty removal.
TEST_F(ModeTest, DeselectClearsWhatTheLevelPointsAtThenEverything)
{
    CWorldObject* a = AddObject("a");
    CWorldObject* b = AddObject("b");
    CWorldObject* c = AddObject("c");
    SelectObjects({a, b, c});
    SelectFaces(a, 1);
    // Index 0 of Counts holds the selected objects and index 1 the selected faces.
    ASSERT_EQ(Counts(), (std::vector<uint32_t>{3, 1, 0, 0}));
    RenderEngine::SetStateFlags(0x48);

    struct Step
    {
        std::vector<uint32_t> counts;
        uint32_t hintKind;
        uint32_t setKind;
    };
    // At object level with faces selected, the first press clears only the faces and the second
    // the objects. The third, with nothing left, still sends a hint of kind kHintItemRemoved with
    // set kind 64.
    const Step kSteps[] = {
        {{3, 0, 0, 0}, kHintSetGiven, kSelectFaces},
        {{0, 0, 0, 0}, kHintSetGiven, kSelectActors},
        {{0, 0, 0, 0}, kHintItemRemoved, 64},
    };
    for (const Step& step : kSteps) {
        log.entries.clear();
        frame->OnCommand(kCmdDeselectEverything);
        EXPECT_EQ(Counts(), step.counts);
        // Every press sends exactly two hints, a redraw and then the selection change, in that
        // order.
        ASSERT_EQ(log.entries.size(), 2u);
        EXPECT_EQ(log.entries[0].hint, Hint::Redraw);
        EXPECT_EQ(log.entries[1].hint, Hint::SelectionChanged);
        EXPECT_EQ(log.entries[1].selectionKind, step.hintKind);
        EXPECT_EQ(log.entries[1].setKind, step.setKind);
    }

    // At vertex level without vertices everything goes; at face level only the faces.
    SelectObjects({b});
    // b stays selected as an object and three faces of a are selected.
    SelectFaces(a, 3);
    RenderEngine::SetStateFlags(0x108);
    frame->OnCommand(kCmdDeselectEverything);
    // At face level only the faces go, and b's object selection remains.
    EXPECT_EQ(Counts(), (std::vector<uint32_t>{1, 0, 0, 0}));
    SelectFaces(a, 3);
    // Vertex level with no vertices selected: one press clears faces and objects alike.
    RenderEngine::SetStateFlags(0x208);
    log.entries.clear();
    frame->OnCommand(kCmdDeselectEverything);
    EXPECT_EQ(Counts(), (std::vector<uint32_t>{0, 0, 0, 0}));
    // The last hint is the empty-removal kind, not a set kind.
    EXPECT_EQ(log.entries.back().selectionKind, kHintItemRemoved);
}

// Delete asks only for a single object or for faces, removes only the object, and does nothing at
// other levels.
TEST_F(ModeTest, DeleteAsksForOneObjectOnlyAndNeverDeletesFaces)
{
    CWorldObject* a = AddObject("a");
    CWorldObject* b = AddObject("b");
    RenderEngine::SetStateFlags(0x48);

    // Two objects: nothing is asked (an unasked box fails the test) and nothing goes.
    SelectObjects({a, b});
    // No answer is queued, so any box would fail the test.
    frame->OnCommand(kCmdDeleteSelected);
    EXPECT_EQ(TopLevelCount(), 2u);
    EXPECT_EQ(Counts()[0], 2u);

    // One object: No keeps it, Yes deletes it.
    SelectObjects({a});
    // The No is queued before the command, and the box takes it.
    ui.MessageBox().QueueAnswer(platform::kIdNo);
    frame->OnCommand(kCmdDeleteSelected);
    EXPECT_EQ(TopLevelCount(), 2u);
    ASSERT_EQ(ui.MessageBox().Calls().size(), 1u);
    EXPECT_EQ(ui.MessageBox().Calls()[0].text,
              "Are you sure you wish to delete the selected object?");
    EXPECT_EQ(ui.MessageBox().Calls()[0].caption, "Delete object...");
    EXPECT_EQ(ui.MessageBox().Calls()[0].type, platform::kMbYesNo | platform::kMbIconQuestion);
    ui.MessageBox().QueueAnswer(platform::kIdYes);
    log.entries.clear();
    frame->OnCommand(kCmdDeleteSelected);
    EXPECT_EQ(TopLevelCount(), 1u);
    // a is gone, and b is now the root's first child.
    EXPECT_EQ(doc->GetRootWorldObject()->GetChildren()[0], b);
    // Deleting the object also empties every selection count.
    EXPECT_EQ(Counts(), (std::vector<uint32_t>{0, 0, 0, 0}));
    EXPECT_EQ(log.Count(Hint::WorldObjectRemoved), 1);

    // Faces: asked, and either answer changes nothing.
    SelectFaces(b, 2);
    RenderEngine::SetStateFlags(0x108);
    // Both answers leave b's two selected faces and its model's twelve faces as they were.
    for (int answer : {platform::kIdYes, platform::kIdNo}) {
        ui.MessageBox().QueueAnswer(answer);
        frame->OnCommand(kCmdDeleteSelected);
        EXPECT_EQ(ui.MessageBox().Calls().back().text,
                  "Are you sure you wish to delete the selected faces?");
        EXPECT_EQ(ui.MessageBox().Calls().back().caption, "Delete faces...");
        EXPECT_EQ(Counts()[1], 2u);
        EXPECT_EQ(b->GetActor()->model->nfaces, 12);
    }
    // Other levels: nothing.
    RenderEngine::SetStateFlags(0x208);
    // Vertex level asks nothing: the four boxes are the two object questions and the two face
    // questions.
    frame->OnCommand(kCmdDeleteSelected);
    EXPECT_EQ(ui.MessageBox().Calls().size(), 4u);
}

TEST_F(ModeTest, QuickDialogsNeedOneSelectedObjectAndEmptyCommandsDoNothing)
{
    // With nothing selected, each of the two ids answers with a box captioned "Sorry.".
    for (uint32_t id : {33153u, 261u}) {
        SCOPED_TRACE(id);
        // One answer is queued per box, since an unasked box fails the test.
        ui.MessageBox().QueueAnswer(platform::kIdOk);
        frame->OnCommand(id);
        ASSERT_FALSE(ui.MessageBox().Calls().empty());
        EXPECT_EQ(ui.MessageBox().Calls().back().caption, "Sorry.");
    }
    const size_t boxes = ui.MessageBox().Calls().size();
    RenderEngine::SetStateFlags(0x48);
    log.entries.clear();
    // Each of the four is reported handled, yet word, hints and boxes stay as they were.
    for (uint32_t id : {33186u, 33187u, 33154u, 1764u})
        EXPECT_TRUE(frame->OnCommand(id));
    EXPECT_EQ(RenderEngine::GetStateFlags(), 0x48u);
    EXPECT_TRUE(log.entries.empty());
    EXPECT_EQ(ui.MessageBox().Calls().size(), boxes);
}

TEST_F(ModeTest, QuickDialogsWorkOnTheSelectedObjectAndRedrawAfterwards)
{
    CWorldObject* crate = AddObject("crate");
    SelectObjects({crate});
    // m[3][0] is the element the dialog's X field moves. It is read first so the check can be
    // relative.
    const float x = crate->GetActor()->t.t.mat.m[3][0];
    // OnNextModal runs the callback on the next modal window. Fields and buttons are found by
    // object names built from their numeric ids.
    OnNextModal([](QWidget* window) {
        ASSERT_NE(qobject_cast<CTranslateDialog*>(window), nullptr);
        window->findChild<QLineEdit*>(QString::number(kTranslateX))->setText(QStringLiteral("2.5"));
        window->findChild<QPushButton*>(QString::number(kOkButton))->click();
    });
    // The mark is gone after the command only if the back buffer was drawn over, which is how the
    // redraw is detected.
    MarkBackBuffer();
    frame->OnCommand(kCmdTranslateObjectDialog);
    // Typing 2.5 into X moves the element by exactly 2.5.
    EXPECT_FLOAT_EQ(crate->GetActor()->t.t.mat.m[3][0], x + 2.5f);
    EXPECT_FALSE(BackBufferMarked());

    // Cancelled, it still redraws.
    OnNextModal([](QWidget* window) {
        ASSERT_NE(qobject_cast<CScaleDialog*>(window), nullptr);
        window->findChild<QPushButton*>(QString::number(kCancelButton))->click();
    });
    MarkBackBuffer();
    frame->OnCommand(kCmdScaleObjectDialog);
    // Cancel still redraws.
    EXPECT_FALSE(BackBufferMarked());
    OnNextModal([](QWidget* window) {
        window->findChild<QLineEdit*>(QString::number(kScaleFactor))->setText(QStringLiteral("2"));
        window->findChild<QPushButton*>(QString::number(kOkButton))->click();
    });
    frame->OnCommand(kCmdScaleObjectDialog);
    // Factor 2 must give exactly 2.0, so the diagonal element is expected at 1 before, untouched
    // by the cancelled run.
    EXPECT_FLOAT_EQ(crate->GetActor()->t.t.mat.m[0][0], 2.0f);
}

TEST_F(ModeTest, GridConfigurationRunsTheGridDialogOverTheDocument)
{
    OnNextModal([](QWidget* window) {
        ASSERT_NE(qobject_cast<CGridDialog*>(window), nullptr);
        // Only the X tile count changes; the other fields keep the values the dialog filled in.
        window->findChild<QSpinBox*>(QString::number(kGridXTiles))->setValue(4);
        window->findChild<QPushButton*>(QString::number(kOkButton))->click();
    });
    frame->OnCommand(kCmdGridConfiguration);
    float width = 0, depth = 0;
    int xCells = 0, zCells = 0;
    // All four values come back through pointers; only the X cell count is checked.
    doc->GetGridParameters(&width, &depth, &xCells, &zCells);
    EXPECT_EQ(xCells, 4);
    EXPECT_GT(log.Count(Hint::GridChanged), 0);
}

// Real clicks go through Qt to the commands, and after each click the bar shows the word, not the
// button's own toggled state.
TEST_F(ModeTest, ClickingTheToolsBarRunsItsCommandsAndTheButtonsShowTheWordNotTheClick)
{
    // An ASSERT inside the lambda returns only from the lambda, so a missing or disabled button
    // fails the test while later steps still run.
    auto click = [this](uint32_t id) {
        QAbstractButton* button = Button(id);
        ASSERT_NE(button, nullptr) << id;
        ASSERT_TRUE(button->isEnabled()) << id;
        // A real mouse click toggles the checkable button itself before the command runs.
        QTest::mouseClick(button, Qt::LeftButton);
    };
    RenderEngine::SetStateFlags(0x48);
    frame->SyncToolsBar();
    click(kToolFaces);
    EXPECT_EQ(RenderEngine::GetStateFlags(), 0x108u);
    EXPECT_EQ(Checks(), ChecksOf(0x108));
    // A checked level button clicked again stays checked: the level is still on.
    click(kToolFaces);
    // The word stays 0x108, and the resync puts back the check mark that the click toggled off.
    EXPECT_EQ(RenderEngine::GetStateFlags(), 0x108u);
    EXPECT_EQ(Checks(), ChecksOf(0x108));
    // Rotate keeps face level (0x108 to 0x110), then pick adds 0x8000, giving 0x8110.
    click(kToolRotate);
    click(kToolPick);
    EXPECT_EQ(RenderEngine::GetStateFlags(), 0x8110u);
    EXPECT_EQ(Checks(), ChecksOf(0x8110));

    // The active-material button does nothing, checked or not.
    click(kToolActiveMaterial);
    EXPECT_EQ(RenderEngine::GetStateFlags(), 0x8110u);

    // Import asks for a data file; New object runs its dialog.
    ui.FileDialog().QueueCancel();
    // The cancelled file dialog imports nothing, but its request is recorded.
    click(kCmdImportDataFileButton);
    ASSERT_EQ(ui.FileDialog().Calls().size(), 1u);
    EXPECT_EQ(ui.FileDialog().Calls()[0].request.defaultExtension, "kdf");
    bool asked = false;
    OnNextModal([&](QWidget* window) {
        asked = true;
        window->findChild<QPushButton*>(QString::number(kCancelButton))->click();
    });
    // The new-object dialog comes up modal and is cancelled, so no object is made.
    click(kCmdNewObject);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(BoxTexts().empty());
}
