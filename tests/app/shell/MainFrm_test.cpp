// The main window: its command table reaching every handler by action, key and bar control, the
// keys a text field keeps, the menus, the bars, the status panes, the tool-dialog pointers, the
// Selection bar, the timers and the project commands; the game tools it runs show their material
// in its status text. Frames without a document need no engine;
// FrameTest gives a frame over a document with its panes and 3D view.
#include "app/dialogs/DialogFields.h"
#include "app/dialogs/WorkingDirectoryDialog.h"
#include "app/shell/FrameOperations.h"
#include "app/shell/MainFrm.h"

#include "LiveFrameFixture.h"
#include "ViewFixture.h"
#include "app/character/Body.h"
#include "app/character/BodyCommands.h"
#include "app/dialogs/GameTools.h"
#include "app/dialogs/GridDialog.h"
#include "app/dialogs/ManualMappingDialog.h"
#include "app/dialogs/MaterialSelectionDialog.h"
#include "app/dialogs/ModalRun.h"
#include "app/dialogs/SmoothingGroupsDialog.h"
#include "app/document/MaterialObject.h"
#include "app/document/RecentFileList.h"
#include "app/document/TrellikDoc.h"
#include "app/document/WorldObject.h"
#include "app/glue/SelectionSet.h"
#include "app/render/RenderEngine.h"
#include "app/shell/3DView.h"
#include "app/shell/MView.h"
#include "app/shell/ProjectView.h"
#include "platform/ScriptedUi.h"
#include "support/qt/OffscreenApplication.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// What a spy handler heard: the row's id and kind and the notification's arguments.
struct Heard
{
    // Id of the row whose handler ran.
    uint32_t id;
    // Which kind of row ran: a command, an update pass or a notification.
    CommandKind kind;
    // Held by value, so the arguments stay after the frame's call returns.
    CommandArgs args;
};

// The editor's table with every handler replaced by one that records what reached it.
std::vector<FrameCommand> SpyTable(std::vector<Heard>* heard)
{
    // A copy of the real table, so ids, kinds and keys are the editor's own and only the handlers
    // differ.
    std::vector<FrameCommand> table = CMainFrame::CommandTable();
    for (FrameCommand& row : table) {
        const uint32_t id = row.id;
        const CommandKind kind = row.kind;
        // id and kind are captured by value because the loop reuses row. heard is only a pointer,
        // so the vector must outlive the frame that holds this table.
        row.handler = [heard, id, kind](CMainFrame&, const CommandArgs& args) {
            heard->push_back({id, kind, args});
        };
    }
    return table;
}

// The commands heard, without the update passes.
std::vector<uint32_t> Commands(const std::vector<Heard>& heard)
{
    // Update rows run whenever the frame refreshes its controls, which can happen during any key
    // or click. Only Command rows are kept for comparison.
    std::vector<uint32_t> ids;
    for (const Heard& h : heard)
        if (h.kind == CommandKind::Command)
            ids.push_back(h.id);
    return ids;
}

QKeySequence Sequence(const CommandKey& key)
{
    // Builds the one-key sequence for a table key. It is used to find duplicate keys and to name a
    // key in failure messages.
    return QKeySequence(QKeyCombination(Qt::KeyboardModifiers(key.modifiers), Qt::Key(key.key)));
}

// A frame without a document, shown and active, with a plain focusable widget in its middle.
class BareFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The application is made before any widget, and kept out of the members' own lifetime so
        // TearDown can end it after the frame.
        m_app.emplace();
        // Any dialog or message box the scripted UI was not told to expect fails the test.
        ui.SetUnexpectedCallHandler([](const std::string& what) { ADD_FAILURE() << what; });
    }

    void TearDown() override
    {
        // The frame and its child widgets must go before the application does.
        frame.reset();
        m_app.reset();
    }

    void MakeFrame(std::vector<FrameCommand> table = CMainFrame::CommandTable())
    {
        // The two nulls leave the frame without a document. The given table decides which handler
        // each command reaches.
        frame = std::make_unique<CMainFrame>(nullptr, nullptr, std::move(table));
        // The frame, as parent, owns the centre widget. The widget takes focus, so key clicks
        // reach a widget inside the window.
        centre = new QWidget(frame.get());
        centre->setFocusPolicy(Qt::StrongFocus);
        frame->setCentralWidget(centre);
        frame->show();
        QApplication::setActiveWindow(frame.get());
        // Window shortcuts fire only while their window is active, so the test stops here if the
        // frame never becomes active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        centre->setFocus();
        // Lets the pending show and focus events run before a test sends keys.
        QApplication::processEvents();
    }

    platform::ScriptedUi ui;
    std::unique_ptr<CMainFrame> frame;
    QWidget* centre = nullptr;

private:
    // Kept in an optional so SetUp can make the application and TearDown can end it at a chosen
    // point.
    std::optional<OffscreenApplication> m_app;
};

} // namespace

// [SECTION] The command table

TEST(CommandTable, NoTwoRowsShareAnIdAndKindAndNoKeySendsTwoCommands)
{
    // The (id, kind) pairs seen so far. A second insert of the same pair returns false and fails
    // the check.
    std::set<std::pair<uint32_t, int>> rows;
    std::set<QKeySequence> keys;
    for (const FrameCommand& row : CMainFrame::CommandTable()) {
        // One id may have a Command row and an Update row, but not two rows of one kind.
        EXPECT_TRUE(rows.insert({row.id, int(row.kind)}).second) << row.id;
        EXPECT_TRUE(row.handler) << row.id;
        // Only command rows may carry keys. Update and notification rows are never bound to a key.
        if (row.kind != CommandKind::Command) {
            EXPECT_TRUE(row.keys.empty()) << row.id;
        }
        // Keys are compared as sequences across the whole table, so a key bound to two rows is
        // caught even when the rows have different ids.
        for (const CommandKey& key : row.keys)
            EXPECT_TRUE(keys.insert(Sequence(key)).second)
                << Sequence(key).toString().toStdString() << " of " << row.id;
    }
}

TEST(CommandTable, TheViewsKeysAreBoundToTheViewsCommands)
{
    // Every key the views list must be bound to the command the views expect. A key that no row
    // has leaves found false, and a row that binds it to another command fails the inner check.
    for (const ViewAccelerator& accelerator : kViewAccelerators) {
        bool found = false;
        for (const FrameCommand& row : CMainFrame::CommandTable())
            for (const CommandKey& key : row.keys)
                if (key.key == accelerator.key && key.modifiers == accelerator.modifiers) {
                    EXPECT_EQ(row.id, accelerator.command);
                    found = true;
                }
        EXPECT_TRUE(found) << accelerator.command;
    }
}

TEST_F(BareFrameTest, EveryRowReachesItsHandlerByActionAndByEachOfItsKeys)
{
    std::vector<Heard> heard;
    MakeFrame(SpyTable(&heard));
    // The rows come from the real table while the frame runs the spy copy, which has the same ids,
    // kinds and keys.
    for (const FrameCommand& row : CMainFrame::CommandTable()) {
        if (row.kind != CommandKind::Command)
            continue;
        SCOPED_TRACE(row.id);
        QAction* action = frame->GetCommandAction(row.id);
        ASSERT_NE(action, nullptr);
        heard.clear();
        // trigger() runs the action as the menu would. Exactly one command must be heard, and it
        // must be this row's.
        action->trigger();
        EXPECT_EQ(Commands(heard), std::vector<uint32_t>{row.id});
        for (const CommandKey& key : row.keys) {
            SCOPED_TRACE(Sequence(key).toString().toStdString());
            heard.clear();
            // Focus goes back to the centre before each key, because a text field keeps some keys
            // for itself.
            centre->setFocus();
            QTest::keyClick(centre, Qt::Key(key.key), Qt::KeyboardModifiers(key.modifiers));
            EXPECT_EQ(Commands(heard), std::vector<uint32_t>{row.id});
        }
    }

    // Update rows run in every update pass; notification rows by their kind only.
    heard.clear();
    // One update pass must run every Update row. The set counts an id that runs more than once as
    // one.
    frame->UpdateCommandUI();
    std::set<uint32_t> updated;
    for (const Heard& h : heard)
        if (h.kind == CommandKind::Update)
            updated.insert(h.id);
    for (const FrameCommand& row : CMainFrame::CommandTable()) {
        if (row.kind == CommandKind::Update) {
            EXPECT_EQ(updated.count(row.id), 1u) << row.id;
        }
    }
    heard.clear();
    // A notification goes to the row with the control's id and the notification's kind. The spin
    // has a SpinDelta row, so the call returns true. It has no ComboChange row, so that call
    // returns false.
    EXPECT_TRUE(frame->OnNotify(kSelectionToleranceSpin, CommandKind::SpinDelta, {25, 5, -1}));
    EXPECT_FALSE(frame->OnNotify(kSelectionToleranceSpin, CommandKind::ComboChange, {}));
    EXPECT_FALSE(frame->OnCommand(4242)) << "an id without a row";
    // The update rows that ran between the calls are dropped. What is left is the one spin
    // notification, with position 25 and delta 5.
    std::erase_if(heard, [](const Heard& h) { return h.kind == CommandKind::Update; });
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].args.position, 25);
    EXPECT_EQ(heard[0].args.delta, 5);
}

TEST_F(BareFrameTest, BarControlsSendTheirRowsAndUnroutedOnesAreGreyed)
{
    std::vector<Heard> heard;
    MakeFrame(SpyTable(&heard));
    // The Character tools bar starts hidden, so it is shown before its buttons are clicked.
    QDockWidget* character = frame->GetCharacterBar();
    ASSERT_NE(character, nullptr);
    character->show();
    const uint32_t kButtons[] = {kCmdOpenBodyFile,  kCmdSaveBodyFile,     kCmdSliceActiveBody,
                                 kCmdBodyMirroring, kCmdExportActiveBody, kCmdBodyModeBit1,
                                 kCmdBodyModeBit2,  kCmdBodyModeBit4};
    // Each button is enabled, and a click sends exactly its own command.
    for (uint32_t id : kButtons) {
        SCOPED_TRACE(id);
        auto* button = qobject_cast<QAbstractButton*>(CMainFrame::GetBarControl(character, id));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isEnabled());
        heard.clear();
        button->click();
        EXPECT_EQ(Commands(heard), std::vector<uint32_t>{id});
    }
    // The body modes are one at a time.
    auto* mode2 =
        qobject_cast<QAbstractButton*>(CMainFrame::GetBarControl(character, kCmdBodyModeBit2));
    auto* mode4 =
        qobject_cast<QAbstractButton*>(CMainFrame::GetBarControl(character, kCmdBodyModeBit4));
    // Bit4 was clicked last, so only it is checked. Bit2, clicked earlier, is not.
    EXPECT_FALSE(mode2->isChecked());
    EXPECT_TRUE(mode4->isChecked());

    auto* bones = qobject_cast<QComboBox*>(CMainFrame::GetBarControl(character, kBodyBoneCombo));
    ASSERT_NE(bones, nullptr);
    // The combo holds 21 bones, with "L Knee" at index 5.
    EXPECT_EQ(bones->count(), 21);
    EXPECT_EQ(bones->itemText(5), QStringLiteral("L Knee"));
    heard.clear();
    bones->setCurrentIndex(5);
    // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice, so
    // the test emits the signal itself.
    emit bones->activated(5);
    std::erase_if(heard, [](const Heard& h) { return h.kind == CommandKind::Update; });
    ASSERT_EQ(heard.size(), 1u);
    // The choice reaches the combo's ComboChange row, with the index in args.index.
    EXPECT_EQ(heard[0].kind, CommandKind::ComboChange);
    EXPECT_EQ(heard[0].args.index, 5);

    // The Tools bar's transform buttons have no row here yet: greyed, as a command without a
    // handler is.
    auto* translate =
        qobject_cast<QToolButton*>(CMainFrame::GetBarControl(frame->GetToolsBar(), kToolTranslate));
    ASSERT_NE(translate, nullptr);
    // The button's enabled state follows HasRow, so the check holds whether or not a row exists.
    EXPECT_EQ(translate->isEnabled(), frame->HasRow(kToolTranslate));
}

TEST_F(BareFrameTest, ATextFieldKeepsTheKeysItTypesAndCtrlKeysStillWork)
{
    std::vector<Heard> heard;
    MakeFrame(SpyTable(&heard));
    auto* field = new QLineEdit(centre);
    field->show();
    field->setFocus();
    QApplication::processEvents();
    // The field must hold focus, or the keys below would reach the frame's shortcuts through the
    // centre.
    ASSERT_EQ(QApplication::focusWidget(), field);

    heard.clear();
    // T, R and S are the transform commands, Shift+Space the camera reset, F5 edit mapping.
    QTest::keyClicks(field, QStringLiteral("trs"));
    QTest::keyClick(field, Qt::Key_Space);
    QTest::keyClick(field, Qt::Key_Space, Qt::ShiftModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Home);
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClick(field, Qt::Key_Return);
    // T, R, S and Shift+Space are all bound, yet none reaches a command while the field has focus.
    EXPECT_TRUE(Commands(heard).empty());
    // Traced: "trs" is typed, then two spaces, since Shift+Space types one too. Backspace removes
    // the last space, Home goes to the start and Delete removes the t, leaving "rs ".
    EXPECT_EQ(field->text(), QStringLiteral("rs "));

    // Keys with Ctrl and function keys are no typing.
    QTest::keyClick(field, Qt::Key_J, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_F5);
    // Ctrl+J shows the Character tools and F5 edits the mapping, in that order.
    EXPECT_EQ(Commands(heard),
              (std::vector<uint32_t>{kCmdShowCharacterTools, kCmdEditSelectionMapping}));

    // The same letter outside a text field is the command.
    heard.clear();
    centre->setFocus();
    QTest::keyClick(centre, Qt::Key_T);
    EXPECT_EQ(Commands(heard), std::vector<uint32_t>{kCmdTranslateMode});

    // A spin box keeps its digits and keys too.
    frame->ShowSelectionBar();
    auto* spin = qobject_cast<QSpinBox*>(
        CMainFrame::GetBarControl(frame->GetSelectionBar(), kSelectionToleranceSpin));
    ASSERT_NE(spin, nullptr);
    QApplication::setActiveWindow(frame.get());
    spin->setFocus();
    heard.clear();
    QTest::keyClick(spin, Qt::Key_S);
    QTest::keyClick(spin, Qt::Key_R);
    // S and R stay with the spin box and reach no command.
    EXPECT_TRUE(Commands(heard).empty());
}

TEST_F(BareFrameTest, MenusHoldTheirFamiliesAndNoTitleTakesAnAltKeyOfTheTable)
{
    MakeFrame();
    std::vector<QString> titles;
    // Only visible menus are counted here, so a hidden menu may sit anywhere on the bar.
    for (QAction* menu : frame->menuBar()->actions())
        if (menu->isVisible())
            titles.push_back(menu->text());
    const std::vector<QString> kExpected = {QStringLiteral("&File"),     QStringLiteral("&Edit"),
                                            QStringLiteral("&View"),     QStringLiteral("&Object"),
                                            QStringLiteral("&Material"), QStringLiteral("M&apping"),
                                            QStringLiteral("Too&ls"),    QStringLiteral("&Help")};
    EXPECT_EQ(titles, kExpected);

    // The editor's Alt+letter keys (those of commands still to come included) stay free.
    const std::string kAltLetters = "QTPGSIZNDYJB";
    // Every menu, hidden ones included, must have a mnemonic. The ASSERT stops the test at a title
    // without &.
    for (QAction* menu : frame->menuBar()->actions()) {
        const QString text = menu->text();
        const qsizetype at = text.indexOf(QLatin1Char('&'));
        ASSERT_GE(at, 0);
        // The letter after & is upper-cased, so "M&apping" gives A and "Too&ls" gives L.
        const char mnemonic = char(text.at(at + 1).toUpper().toLatin1());
        EXPECT_EQ(kAltLetters.find(mnemonic), std::string::npos) << text.toStdString();
        // Qt::Key_A to Qt::Key_Z are consecutive, so Key_A + (mnemonic - 'A') is that letter's
        // key. No table row may bind it with Alt.
        for (const FrameCommand& row : CMainFrame::CommandTable())
            for (const CommandKey& key : row.keys)
                EXPECT_FALSE(key.modifiers == Qt::AltModifier &&
                             key.key == Qt::Key_A + (mnemonic - 'A'))
                    << text.toStdString() << " and " << row.id;
    }

    // Each command is in its family's menu, shown with its first key.
    QAction* preferences = frame->GetCommandAction(kCmdPreferences);
    ASSERT_NE(preferences, nullptr);
    // The action shows the row's first key as its shortcut.
    EXPECT_EQ(preferences->shortcut(), QKeySequence(QStringLiteral("Shift+P")));
    QMenu* tools = nullptr;
    for (QAction* menu : frame->menuBar()->actions())
        if (menu->text() == QStringLiteral("Too&ls"))
            tools = menu->menu();
    ASSERT_NE(tools, nullptr);
    EXPECT_TRUE(tools->actions().contains(preferences));
    // File Open has two keys, and its action carries both.
    EXPECT_EQ(frame->GetCommandAction(kCmdFileOpen)->shortcuts().size(), 2);
}

TEST_F(BareFrameTest, FileMenuListsTheRecentFilesBeforeExit)
{
    MakeFrame();
    RecentFileList recent;
    // Added oldest first, so newest.kdf, added later, heads the list.
    recent.Add("/tracks/b/second.kdf");
    recent.Add("/tracks/a/newest.kdf");
    frame->SetDocumentManager(nullptr, &recent);
    // The File menu is taken as the menu bar's first action.
    QMenu* file = frame->menuBar()->actions().at(0)->menu();
    ASSERT_NE(file, nullptr);
    for (int pass = 0; pass < 2; pass++) {
        SCOPED_TRACE(pass);
        // The list is built as the menu is about to show. Two passes show it is rebuilt each time,
        // not added to.
        emit file->aboutToShow();
        QStringList texts;
        for (QAction* action : file->actions())
            if (!action->isSeparator())
                texts.push_back(action->text());
        ASSERT_GE(texts.size(), 3);
        // Only file names show, numbered from &1, and the list stands just before Exit.
        EXPECT_EQ(texts.at(texts.size() - 3), QStringLiteral("&1 newest.kdf"));
        EXPECT_EQ(texts.at(texts.size() - 2), QStringLiteral("&2 second.kdf"));
        EXPECT_EQ(texts.back(), QStringLiteral("E&xit")) << "rebuilt, not added twice";
    }
    recent.Remove("/tracks/a/newest.kdf");
    recent.Remove("/tracks/b/second.kdf");
    emit file->aboutToShow();
    // With the list empty, no numbered item is left.
    for (QAction* action : file->actions())
        EXPECT_FALSE(action->text().startsWith(QLatin1Char('&') + QString::number(1)));
}

TEST_F(BareFrameTest, ToolsBarIsDockedLeftAndTheHiddenBarsFloatWithDistinctIds)
{
    MakeFrame();
    QToolBar* tools = frame->GetToolsBar();
    ASSERT_NE(tools, nullptr);
    // The Tools bar is docked on the left, titled and visible from the start.
    EXPECT_EQ(frame->toolBarArea(tools), Qt::LeftToolBarArea);
    EXPECT_EQ(tools->windowTitle(), QStringLiteral("Tools"));
    EXPECT_TRUE(tools->isVisible());
    // Every button of the Tools bar with a picture of its own has it.
    for (uint32_t id : {kToolPick, kCmdFileOpen, kCmdFileSave, kToolTranslate, kToolRotate,
                        kToolScale, kToolObjects, kToolFaces, kToolVertices, kToolRoadMapPen,
                        kToolMaterialPen, kToolAxisX, kToolAxisY, kToolAxisZ, kCmdPlaneMenu}) {
        auto* button = qobject_cast<QToolButton*>(CMainFrame::GetBarControl(tools, id));
        ASSERT_NE(button, nullptr) << id;
        EXPECT_FALSE(button->icon().isNull()) << id;
    }

    QDockWidget* mapping = frame->GetMappingBar();
    QDockWidget* character = frame->GetCharacterBar();
    ASSERT_NE(mapping, nullptr);
    ASSERT_NE(character, nullptr);
    // The two bars need distinct object names, since QMainWindow::saveState tells dock widgets
    // apart by object name.
    EXPECT_NE(mapping->objectName(), character->objectName());
    for (QDockWidget* bar : {mapping, character}) {
        // Both bars begin floating and hidden.
        EXPECT_TRUE(bar->isFloating());
        EXPECT_FALSE(bar->isVisible());
    }
    EXPECT_EQ(mapping->windowTitle(), QStringLiteral("Mapping tools..."));
    EXPECT_EQ(character->windowTitle(), QStringLiteral("Character tools..."));
    // The U and V tile spins run from 1 to 100 and start at 1.
    for (uint32_t id : {kMapSpinUTiles, kMapSpinVTiles}) {
        auto* spin = qobject_cast<QSpinBox*>(CMainFrame::GetBarControl(mapping, id));
        ASSERT_NE(spin, nullptr);
        EXPECT_EQ(spin->minimum(), 1);
        EXPECT_EQ(spin->maximum(), 100);
        EXPECT_EQ(spin->value(), 1);
    }
    auto* slide = qobject_cast<QAbstractButton*>(CMainFrame::GetBarControl(mapping, kMapSlideMode));
    ASSERT_NE(slide, nullptr);
    EXPECT_TRUE(slide->isChecked());

    // Ctrl+J shows the Character tools bar; the Tools bar's command hides and shows it.
    frame->OnCommand(kCmdShowCharacterTools);
    EXPECT_TRUE(character->isVisible());
    // kToolsBarId toggles the Tools bar, and the action's check mark follows the bar's visibility.
    frame->OnCommand(kToolsBarId);
    EXPECT_FALSE(tools->isVisible());
    EXPECT_FALSE(frame->GetCommandAction(kToolsBarId)->isChecked());
    frame->OnCommand(kToolsBarId);
    EXPECT_TRUE(tools->isVisible());
    EXPECT_TRUE(frame->GetCommandAction(kToolsBarId)->isChecked());
}

// [SECTION] Status panes

TEST_F(BareFrameTest, StatusPanesShowTheirTextsFromTheStart)
{
    MakeFrame();
    // The texts before any document or selection.
    EXPECT_EQ(frame->GetStatusPaneText(kPaneObject), QStringLiteral("Obj: (no object selected)"));
    EXPECT_EQ(frame->GetStatusPaneText(kPaneMaterial),
              QStringLiteral("Mat: (no material selected)"));
    EXPECT_EQ(frame->GetStatusPaneText(kPaneActionFactor),
              QStringLiteral("Action Scaling : 1.000"));
    EXPECT_EQ(frame->GetStatusPaneText(kPaneCounts), QStringLiteral("O:0 F:0 E:0 V:0"));
    // An unknown pane id gives an empty string.
    EXPECT_EQ(frame->GetStatusPaneText(4242), QString());

    frame->SetActionFactor(2.5f);
    // The factor is shown with three decimals: 2.5 reads 2.500.
    EXPECT_EQ(frame->GetStatusPaneText(kPaneActionFactor),
              QStringLiteral("Action Scaling : 2.500"));
    // Objects, faces, edges, vertices, whatever the setter's order.
    frame->SetSelectionCounts(1, 2, 3, 4);
    // Without a document the given counts are the ones shown, once an update pass has written them
    // to the pane.
    frame->UpdateCommandUI();
    EXPECT_EQ(frame->GetStatusPaneText(kPaneCounts), QStringLiteral("O:1 F:2 E:3 V:4"));
    // A null object or material gives the "no ... selected" text.
    frame->SetObjectStatusText(nullptr);
    frame->SetMaterialStatusText(nullptr);
    EXPECT_EQ(frame->GetObjectStatusText(), QStringLiteral("Obj: (no object selected)"));
    EXPECT_EQ(frame->GetMaterialStatusText(), QStringLiteral("Mat: (no material selected)"));
}

// [SECTION] Tool dialogs, Selection bar and timers

TEST_F(BareFrameTest, AClosingCodeClearsOnlyItsPointerAndAnUnknownOneNone)
{
    MakeFrame();
    const ToolDialog kKinds[] = {ToolDialog::MaterialSelection,    ToolDialog::ObjectProperties,
                                 ToolDialog::LightProperties,      ToolDialog::TextureProperties,
                                 ToolDialog::ShadeTableProperties, ToolDialog::BlendTableProperties,
                                 ToolDialog::CameraProperties,     ToolDialog::GeneralProperties,
                                 ToolDialog::ExplodeView,          ToolDialog::SmoothingGroups,
                                 ToolDialog::MaterialEditor,       ToolDialog::ManualMapping};
    // The closing code of each kind above, in the same order.
    const unsigned kCodes[] = {167, 139, 119, 148, 155, 156, 118, 235, 186, 262, 116, 312};
    std::vector<std::unique_ptr<QDialog>> dialogs;
    for (ToolDialog kind : kKinds) {
        dialogs.push_back(std::make_unique<QDialog>(frame.get()));
        frame->SetToolDialog(kind, dialogs.back().get());
    }
    EXPECT_TRUE(frame->IsManualMappingOpen());
    // Codes that belong to no kind, 0 included, clear nothing.
    frame->ToolDialogClosed(999);
    frame->ToolDialogClosed(0);
    for (size_t i = 0; i < std::size(kKinds); i++)
        EXPECT_EQ(frame->GetToolDialog(kKinds[i]), dialogs[i].get());
    for (size_t i = 0; i < std::size(kKinds); i++) {
        SCOPED_TRACE(kCodes[i]);
        EXPECT_EQ(ToolDialogCode(kKinds[i]), kCodes[i]);
        // Kinds are closed in order. After code i, every pointer up to i is null and every later
        // one is still set.
        frame->ToolDialogClosed(kCodes[i]);
        for (size_t j = 0; j < std::size(kKinds); j++)
            EXPECT_EQ(frame->GetToolDialog(kKinds[j]) == nullptr, j <= i);
    }
    // IsManualMappingOpen follows the manual-mapping pointer, which the last code, 312, cleared.
    EXPECT_FALSE(frame->IsManualMappingOpen());

    // A dialog that goes without telling leaves no dangling pointer.
    auto* gone = new QDialog(frame.get());
    frame->SetToolDialog(ToolDialog::ExplodeView, gone);
    delete gone;
    // The frame's pointer is cleared when the dialog is destroyed, even though ToolDialogClosed
    // was never called.
    EXPECT_EQ(frame->GetToolDialog(ToolDialog::ExplodeView), nullptr);
}

TEST_F(BareFrameTest, BrowsingMaterialsBringsAnOpenDialogForwardInsteadOfASecond)
{
    MakeFrame();
    auto* open = new QDialog(frame.get());
    frame->SetToolDialog(ToolDialog::MaterialSelection, open);
    // Both browse commands find the open dialog and show it instead of making a second one. No box
    // is shown.
    frame->OnCommand(kCmdBrowseMaterials);
    frame->OnCommand(kCmdBrowseMaterialsKey);
    EXPECT_TRUE(ui.MessageBox().Calls().empty());
    EXPECT_TRUE(open->isVisible());
    EXPECT_EQ(frame->GetToolDialog(ToolDialog::MaterialSelection), open);
    // 167 is the material selection's code, so its pointer is cleared before the dialog is
    // deleted.
    frame->ToolDialogClosed(167);
    delete open;
    // Without a document there are no materials to browse.
    frame->OnCommand(kCmdBrowseMaterials);
    // With no document, nothing is opened and nothing is said.
    EXPECT_EQ(frame->GetToolDialog(ToolDialog::MaterialSelection), nullptr);
    EXPECT_TRUE(ui.MessageBox().Calls().empty());
}

TEST_F(BareFrameTest, SelectionBarOffAndOnKeepsTheTolerance)
{
    MakeFrame();
    // The tolerance exists before the bar does. The bar is made only on demand.
    EXPECT_EQ(frame->GetSelectionTolerance(), kDefaultSelectionTolerance);
    EXPECT_EQ(frame->GetSelectionBar(), nullptr);
    frame->OnCommand(kCmdToggleSelectionBar);
    QDockWidget* bar = frame->GetSelectionBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->windowTitle(), QStringLiteral("Selection"));
    EXPECT_TRUE(bar->isFloating());
    // The bar floats and may dock only on the left.
    EXPECT_EQ(bar->allowedAreas(), Qt::LeftDockWidgetArea);
    auto* spin = qobject_cast<QSpinBox*>(CMainFrame::GetBarControl(bar, kSelectionToleranceSpin));
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->minimum(), 0);
    EXPECT_EQ(spin->maximum(), 360);
    // The spin runs from 0 to 360 and starts at 25.
    EXPECT_EQ(spin->value(), 25);
    // Making it again while it is up keeps the one bar.
    frame->ShowSelectionBar();
    EXPECT_EQ(frame->GetSelectionBar(), bar);

    spin->setValue(40);
    // The spin writes the tolerance as it changes: 40, then 39 after one step down.
    EXPECT_EQ(frame->GetSelectionTolerance(), 40);
    spin->stepDown();
    EXPECT_EQ(frame->GetSelectionTolerance(), 39);
    // Toggling off destroys the bar. Toggling on makes a new bar from the kept tolerance.
    frame->OnCommand(kCmdToggleSelectionBar);
    EXPECT_EQ(frame->GetSelectionBar(), nullptr);
    frame->OnCommand(kCmdToggleSelectionBar);
    ASSERT_NE(frame->GetSelectionBar(), nullptr);
    spin = qobject_cast<QSpinBox*>(
        CMainFrame::GetBarControl(frame->GetSelectionBar(), kSelectionToleranceSpin));
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->value(), 39) << "the last tolerance, not 25";
    // Destroying twice is allowed and leaves no bar.
    frame->DestroySelectionBar();
    frame->DestroySelectionBar();
    EXPECT_EQ(frame->GetSelectionBar(), nullptr);
}

TEST_F(BareFrameTest, RedrawTimerRunsBetweenItsTwoCommands)
{
    MakeFrame();
    EXPECT_FALSE(frame->IsTimerRunning(kRedrawTimerId));
    // Stopping before any start does nothing.
    frame->OnCommand(kCmdStopRedrawTimer);
    EXPECT_FALSE(frame->IsTimerRunning(kRedrawTimerId));
    // Without a document there is no object to redraw: it does not start.
    frame->OnCommand(kCmdStartRedrawTimer);
    EXPECT_FALSE(frame->IsTimerRunning(kRedrawTimerId));
    // The frame's timers themselves.
    frame->SetTimer(kRedrawTimerId, kRedrawTimerMs);
    EXPECT_TRUE(frame->IsTimerRunning(kRedrawTimerId));
    // SetTimer starts the timer directly, and a second SetTimer with the same id leaves it
    // running.
    frame->SetTimer(kRedrawTimerId, kRedrawTimerMs);
    EXPECT_TRUE(frame->IsTimerRunning(kRedrawTimerId));
    frame->OnCommand(kCmdStopRedrawTimer);
    EXPECT_FALSE(frame->IsTimerRunning(kRedrawTimerId));
    // A second stop is allowed.
    frame->OnCommand(kCmdStopRedrawTimer);
    // Without a document a tick does nothing.
    frame->OnTimer(kRedrawTimerId);
    // Without a document the palette query returns false.
    EXPECT_FALSE(frame->OnQueryNewPalette());
}

TEST_F(BareFrameTest, WithoutADocumentTheGridCommandDoesNothing)
{
    MakeFrame();
    // Without a document the command shows no box and opens no modal dialog.
    frame->OnCommand(kCmdGridDialog);
    EXPECT_TRUE(ui.MessageBox().Calls().empty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// [SECTION] A frame over a document

namespace {

// A frame over the document, made by the test (MakeFrame).
using FrameTest = LiveFrameTest;

} // namespace

TEST_F(FrameTest, PanesStandInNestedSplittersWithTheViewActive)
{
    // Each FrameTest makes its frame itself, so a test can fill the document first.
    MakeFrame();
    QSplitter* outer = frame->GetOuterSplitter();
    QSplitter* nested = frame->GetNestedSplitter();
    ASSERT_NE(outer, nullptr);
    ASSERT_NE(nested, nullptr);
    // The outer splitter stacks the nested one over the material pane. The nested one puts the
    // project view left of the 3D view.
    EXPECT_EQ(outer->orientation(), Qt::Vertical);
    EXPECT_EQ(nested->orientation(), Qt::Horizontal);
    ASSERT_EQ(outer->count(), 2);
    ASSERT_EQ(nested->count(), 2);
    EXPECT_EQ(outer->widget(0), nested);
    EXPECT_EQ(outer->widget(1), frame->GetMaterialPane());
    EXPECT_EQ(nested->widget(0), frame->GetProjectView());
    EXPECT_EQ(nested->widget(1), frame->Get3DView());
    EXPECT_EQ(frame->GetActiveView(), frame->Get3DView());
    // The 3D view draws with the document's render engine.
    EXPECT_EQ(frame->Get3DView()->GetRenderEngine(), doc->GetRenderEngine());
    // The project pane keeps its width as the window grows; the 3D view takes the rest.
    const int before = nested->sizes()[0];
    // The project pane's width before the window grows, compared after the resize.
    frame->resize(1000, 700);
    QApplication::processEvents();
    EXPECT_EQ(nested->sizes()[0], before);
    // The material pane stays smaller than the panes above it.
    EXPECT_LT(outer->sizes()[1], outer->sizes()[0]);
}

TEST_F(FrameTest, StatusTextsNameTheObjectAndMaterialOrSayTheyHaveNoName)
{
    MakeFrame();
    // The actor owns its identifier, duplicated into the actor's resources.
    ts_actor* actor = TsActorAllocate(TS_ACTOR_NONE, nullptr);
    actor->identifier = TsResStrDup(actor, "crate");
    CWorldObject named(actor);
    CWorldObject nameless; // no actor, so no identifier
    CMaterialObject material("tarmac");
    CMaterialObject unnamed;

    struct Case
    {
        CWorldObject* object;
        CMaterialObject* material;
        const char* objectText;
        const char* materialText;
    };
    // Named items show their names, nameless ones show (NO IDENTIFIER), and null pointers say
    // nothing is selected.
    const Case kCases[] = {
        {&named, &material, "Obj: crate", "Mat: tarmac"},
        {&nameless, &unnamed, "Obj: (NO IDENTIFIER)", "Mat: (NO IDENTIFIER)"},
        {nullptr, nullptr, "Obj: (no object selected)", "Mat: (no material selected)"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.objectText);
        frame->SetObjectStatusText(c.object);
        frame->SetMaterialStatusText(c.material);
        // The pane texts are written in the update pass, so one runs before each check.
        frame->UpdateCommandUI();
        EXPECT_EQ(frame->GetStatusPaneText(kPaneObject).toStdString(), c.objectText);
        EXPECT_EQ(frame->GetStatusPaneText(kPaneMaterial).toStdString(), c.materialText);
    }

    // The mouse position goes to the project pane's information line.
    frame->SetCoordinateText(ts_vector3{{1.5f, -2.0f, 0.25f}});
    // Each coordinate is printed with six decimals.
    EXPECT_EQ(frame->GetProjectView()->GetInformationText(),
              QStringLiteral("X:1.500000 Y:-2.000000 Z:0.250000"));

    // The counts are read from the render engine's selection as the pane updates.
    frame->SetSelectionCounts(7, 7, 7, 7);
    // With a document the counts come from the engine's selection, which is empty, so the 7s given
    // are replaced by 0s.
    frame->UpdateCommandUI();
    EXPECT_EQ(frame->GetStatusPaneText(kPaneCounts), QStringLiteral("O:0 F:0 E:0 V:0"));
}

TEST_F(FrameTest, AClosedToolDialogRedrawsTheViewsWhateverItsCode)
{
    MakeFrame();
    // An unknown code and the manual mapping's code both redraw the views.
    for (unsigned code : {999u, 312u}) {
        SCOPED_TRACE(code);
        // The mark must be gone after each call, showing the views were drawn again.
        MarkBackBuffer();
        frame->ToolDialogClosed(code);
        EXPECT_FALSE(BackBufferMarked());
    }
}

TEST_F(FrameTest, TheMaterialBrowserShowsItsPickInTheStatusText)
{
    // The material exists before the frame is made, so the browser lists it.
    doc->CreateMaterial("grass", nullptr);
    MakeFrame();
    // The key command opens the browser modeless and keeps it as the frame's material-selection
    // dialog.
    frame->OnCommand(kCmdBrowseMaterialsKey);
    auto* browser = qobject_cast<CMaterialSelectionDialog*>(
        frame->GetToolDialog(ToolDialog::MaterialSelection));
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->isVisible());
    EXPECT_FALSE(browser->IsModal());
    // The menu command finds the open browser and makes no second one.
    frame->OnCommand(kCmdBrowseMaterials);
    EXPECT_EQ(frame->GetToolDialog(ToolDialog::MaterialSelection), browser) << "one at a time";

    QListWidget* list = browser->GetTabList(0);
    ASSERT_EQ(list->count(), 1);
    // A click on the one item picks it. The status text then names it, and the document's
    // GetRecentMaterial(-1) returns the pick.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(0)).center());
    EXPECT_EQ(frame->GetMaterialStatusText(), QStringLiteral("Mat: grass"));
    EXPECT_EQ(doc->GetRecentMaterial(-1), browser->GetPickedMaterial());

    QPointer<CMaterialSelectionDialog> guard(browser);
    // Closing clears the frame's pointer at once. The dialog itself is deleted only when the
    // posted deferred deletes run.
    browser->close();
    EXPECT_EQ(frame->GetToolDialog(ToolDialog::MaterialSelection), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

TEST_F(FrameTest, OnlyTheRedrawTimerAsksForARedraw)
{
    MakeFrame();
    log.Clear();
    // Timer ids other than the redraw timer's, 0 included, log nothing.
    frame->OnTimer(333);
    frame->OnTimer(0);
    EXPECT_TRUE(log.entries.empty());
    frame->OnTimer(kRedrawTimerId);
    EXPECT_EQ(log.Hints(), std::vector<Hint>{Hint::Redraw});

    // Started over a selected object with a model, it ticks by itself.
    ts_model* model = TsModelAllocate("tri", 3, 1);
    // A one-face model of three vertices. The face is given vertices 1 and 2 here.
    model->faces[0].vertices[1] = 1;
    model->faces[0].vertices[2] = 2;
    TsModelAdd(model);
    ts_actor* actor = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
    actor->identifier = TsResStrDup(actor, "tri");
    actor->model = model;
    // The timer starts only over a selected object with a model, unlike the bare frame's attempt.
    doc->AddActorObject(actor);
    doc->SelectActor(actor);
    log.Clear();
    frame->OnStartRedrawTimer();
    // Events run during the wait, so the timer ticks. At least two redraws must come within 350
    // ms.
    QTest::qWait(350);
    frame->OnStopRedrawTimer();
    EXPECT_GE(log.Count(Hint::Redraw), 2);
    const size_t ticks = log.entries.size();
    // After the stop, no further entry comes within 250 ms.
    QTest::qWait(250);
    EXPECT_EQ(log.entries.size(), ticks);
}

TEST_F(FrameTest, TheGridCommandRunsTheGridDialogOverTheDocument)
{
    MakeFrame();
    bool shown = false;
    OnNextModal([&](QWidget* window) {
        auto* grid = qobject_cast<CGridDialog*>(window);
        ASSERT_NE(grid, nullptr);
        shown = true;
        // Controls are found by their numeric object names. OK applies 4 cells along X.
        grid->findChild<QSpinBox*>(QString::number(kGridXTiles))->setValue(4);
        grid->findChild<QPushButton*>(QString::number(kOkButton))->click();
    });
    log.Clear();
    EXPECT_TRUE(frame->OnCommand(kCmdGridDialog));
    EXPECT_TRUE(shown);
    float width = 0, depth = 0;
    int xCells = 0, zCells = 0;
    // The grid parameters come back through out-pointers. Only xCells is checked.
    doc->GetGridParameters(&width, &depth, &xCells, &zCells);
    EXPECT_EQ(xCells, 4);
    EXPECT_GT(log.Count(Hint::GridChanged), 0);
}

TEST_F(FrameTest, ToleranceSpinSendsTheToleranceHint)
{
    MakeFrame();
    log.Clear();
    // 25 moved by -5 gives 20. The handler returns 0 and sends exactly one tolerance hint.
    EXPECT_EQ(frame->OnSelectionToleranceSpin(25, -5), 0);
    EXPECT_EQ(frame->GetSelectionTolerance(), 20);
    EXPECT_EQ(log.Hints(), std::vector<Hint>{Hint::SelectionToleranceChanged});
    frame->OnCommand(kCmdResetCameras);
    // Resetting the cameras ends with an aim hint.
    EXPECT_EQ(log.Hints().back(), Hint::AimCameras);
}

TEST_F(FrameTest, PaletteQueryReappliesTheEnginesPaletteOnlyForOtherWindows)
{
    MakeFrame();
    EXPECT_TRUE(frame->OnQueryNewPalette()) << "a document is there, with or without a palette";
    MarkBackBuffer();
    // Palette changes by the 3D view or by the frame itself redraw nothing, so the mark on the
    // back buffer stays.
    frame->OnPaletteChanged(frame->Get3DView());
    frame->OnPaletteChanged(frame.get());
    EXPECT_TRUE(BackBufferMarked()) << "a change by the frame or its child is left alone";
}

TEST_F(FrameTest, SaveProjectNeverWritesAFileOfAFixedNameButAsks)
{
    MakeFrame();
    // The working folder must stay empty throughout, since no project is written there.
    const std::filesystem::path work = std::filesystem::current_path();
    // No project yet: Save asks as Save As; a cancel writes nothing.
    ui.FileDialog().QueueCancel();
    frame->OnCommand(kCmdSaveProject);
    // The first Save, with no project yet, asks once, as Save As, with the project filter and
    // extension.
    ASSERT_EQ(ui.FileDialog().Calls().size(), 1u);
    const platform::FileDialogRequest& asked = ui.FileDialog().Calls()[0].request;
    EXPECT_EQ(asked.mode, platform::FileDialogMode::Save);
    EXPECT_EQ(asked.title, "Save Project As...");
    EXPECT_EQ(asked.filter, "Quorvel Project Files (*.qvp)|*.qvp||");
    EXPECT_EQ(asked.defaultExtension, "qvp");
    EXPECT_TRUE(std::filesystem::is_empty(work));

    const std::string first = (dir / "first.qvp").string();
    ui.FileDialog().QueueChoice(first);
    frame->OnCommand(kCmdSaveProject);
    // The chosen path is written and becomes the frame's project.
    EXPECT_TRUE(std::filesystem::exists(first));
    EXPECT_EQ(frame->GetProjectPath(), first);
    std::filesystem::remove(first);
    // The file is removed so this Save shows it writes again, to the same path and without a
    // dialog.
    frame->OnCommand(kCmdSaveProject);
    EXPECT_TRUE(std::filesystem::exists(first)) << "Save writes the project's own file";
    EXPECT_EQ(ui.FileDialog().Calls().size(), 2u) << "without asking";

    // Opening another project makes it the one Save writes.
    const std::string second = (dir / "second.qvp").string();
    // The document writes the second project directly, so Open has a file to read.
    ASSERT_TRUE(doc->StoreProject(second));
    ui.FileDialog().QueueChoice(second);
    frame->OnCommand(kCmdOpenProject);
    EXPECT_EQ(ui.FileDialog().Calls().back().request.title, "Open Project...");
    EXPECT_EQ(frame->GetProjectPath(), second);
    std::filesystem::remove(second);
    frame->OnCommand(kCmdSaveProject);
    EXPECT_TRUE(std::filesystem::exists(second));
    // No file named test appears in the working folder.
    EXPECT_FALSE(std::filesystem::exists(work / "test"));
    EXPECT_TRUE(std::filesystem::is_empty(work));
}

TEST_F(FrameTest, AProjectFileThatCannotBeReadOrWrittenIsReportedAndChangesNothing)
{
    MakeFrame();
    const std::string missing = (dir / "missing.qvp").string();
    ui.FileDialog().QueueChoice(missing);
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    // The missing file is reported by a box that names its path, and the frame keeps no project
    // path.
    frame->OnCommand(kCmdOpenProject);
    ASSERT_EQ(ui.MessageBox().Calls().size(), 1u);
    EXPECT_NE(ui.MessageBox().Calls()[0].text.find(missing), std::string::npos);
    EXPECT_EQ(frame->GetProjectPath(), "");

    const std::string unwritable = (dir / "no such folder" / "p.qvp").string();
    ui.FileDialog().QueueChoice(unwritable);
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    frame->OnCommand(kCmdSaveProjectAs);
    ASSERT_EQ(ui.MessageBox().Calls().size(), 2u);
    // The message gives the path twice: once after the heading and once after the error text.
    EXPECT_EQ(ui.MessageBox().Calls()[1].text, "The project file could not be written:\n" +
                                                   unwritable +
                                                   "\nNo such file or folder: " + unwritable);
    EXPECT_EQ(frame->GetProjectPath(), "");
    // Nothing is written, and the project path stays empty.
    EXPECT_FALSE(std::filesystem::exists(unwritable));
}

TEST_F(FrameTest, CharacterCommandsWorkOnTheDocumentsSelection)
{
    MakeFrame();
    // InitBodyTools and ExitBodyTools bracket the body commands of this test.
    InitBodyTools();
    // Nothing selected: the document tells the user and no body is made.
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    frame->OnCommand(kCmdToggleDefaultBody);
    EXPECT_EQ(GetActiveBody(), nullptr);
    ASSERT_EQ(ui.MessageBox().Calls().size(), 1u);
    // The bone combo without a body says so.
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    // The combo's choice arrives as index 5 in the third argument. With no body, a box says "No
    // active body!".
    frame->OnNotify(kBodyBoneCombo, CommandKind::ComboChange, {0, 0, 5});
    ASSERT_EQ(ui.MessageBox().Calls().size(), 2u);
    EXPECT_EQ(ui.MessageBox().Calls()[1].text, "No active body!");
    ExitBodyTools();
}

TEST_F(FrameTest, SettingsCommandsRunTheirDialogsOverTheDocument)
{
    MakeFrame();
    // Shift+P: the Preferences sheet; OK applies the first page, which re-renders.
    QString title;
    OnNextModal([&](QWidget* window) {
        title = window->windowTitle();
        QTest::mouseClick(window->findChild<QPushButton*>(QString::number(kOkButton)),
                          Qt::LeftButton);
    });
    // The colour is set before the sheet opens and must still be there after OK, which applies the
    // first page and re-renders.
    doc->GetRenderEngine()->SetBackgroundColour(0x07C0);
    // The key goes to the frame, whose Shift+P shortcut opens the sheet.
    QTest::keyClick(frame.get(), Qt::Key_P, Qt::ShiftModifier);
    EXPECT_EQ(title, "Preferences");
    EXPECT_EQ(doc->GetRenderEngine()->GetBackgroundColour(), 0x07C0u);

    // The registry browser: OK rebuilds the object tree.
    OnNextModal([&](QWidget* window) {
        title = window->windowTitle();
        QTest::mouseClick(window->findChild<QPushButton*>(QString::number(kOkButton)),
                          Qt::LeftButton);
    });
    log.Clear();
    frame->OnCommand(kCmdEngineRegistry);
    EXPECT_EQ(title, "Tessera Registry");
    // OK in the registry browser rebuilds the object tree exactly once.
    EXPECT_EQ(log.Count(Hint::HierarchyRebuilt), 1);

    // The working folder: a new folder becomes the document's.
    const std::string folder = (dir / "config").string();
    OnNextModal([&](QWidget* window) {
        // The new folder is typed into its field, which is found by its numeric object name.
        window->findChild<QLineEdit*>(QString::number(kWorkingDirectoryNew))
            ->setText(QString::fromStdString(folder));
        QTest::mouseClick(window->findChild<QPushButton*>(QString::number(kOkButton)),
                          Qt::LeftButton);
    });
    frame->OnCommand(kCmdWorkingFolder);
    EXPECT_EQ(doc->GetWorkingFolder(), folder);
}

TEST(MainFrame, StartsAndQuitsHeadless)
{
    // argc lives through the whole test, because QApplication keeps a reference to it.
    int argc = 1;
    char name[] = "trellik";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);

    // A default frame, made after the application.
    CMainFrame frame;
    frame.show();
    // [*] marks where Qt shows the modified mark in a window title.
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Trellik[*]"));
    // Runs once the event loop starts. It closes the frame and quits, so exec returns 0.
    QTimer::singleShot(0, &app, [&] {
        frame.close();
        app.quit();
    });
    EXPECT_EQ(app.exec(), 0);
}

// [SECTION] Game tools

TEST_F(ViewTest, QuickMapShowsTheChosenMaterialInTheFramesStatusText)
{
    CWorldObject* object = AddObject("track", Box("track", 10, 0.5f, 5));
    doc->SelectWorldObject(object);
    CMaterialObject* grass = doc->CreateMaterial("grass", nullptr);
    ASSERT_NE(grass, nullptr);
    // The chooser picks grass without a dialog. It is reset afterwards, so later tests get the
    // frame's own chooser.
    SetMaterialChooser([grass](QWidget*, CTrellikDoc&) { return MaterialChoice{true, grass}; });
    QuickMapTrack(frame.get(), *doc);
    SetMaterialChooser({});
    EXPECT_EQ(object->GetActor()->material, grass->GetMaterial());
    // QuickMapTrack puts the chosen material on the selected object and names it in the frame's
    // status text.
    EXPECT_EQ(frame->GetMaterialStatusText(), QStringLiteral("Mat: grass"));
}

TEST_F(ViewTest, TheGameToolsChooseTheirMaterialInTheSelectionDialog)
{
    CWorldObject* object = AddObject("track", Box("track", 10, 0.5f, 5));
    doc->SelectWorldObject(object);
    doc->CreateMaterial("tarmac", nullptr);
    CMaterialObject* grass = doc->CreateMaterial("grass", nullptr);
    // The frame installed the dialog as the game tools' chooser when it was made.
    QTimer::singleShot(0, [] {
        // Runs inside the chooser's modal loop, which QuickMapTrack enters because no chooser is
        // set in this test.
        auto* chooser = qobject_cast<CMaterialSelectionDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        EXPECT_TRUE(chooser->IsModal());
        QListWidget* list = chooser->GetTabList(chooser->GetCurrentTab());
        const auto found = list->findItems(QStringLiteral("grass"), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        const QPoint at = list->visualItemRect(found.front()).center();
        // A click picks grass in the current tab, and a double-click accepts it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    });
    QuickMapTrack(frame.get(), *doc);
    EXPECT_EQ(object->GetActor()->material, grass->GetMaterial());
    EXPECT_EQ(frame->GetMaterialStatusText(), QStringLiteral("Mat: grass"));
}

// [SECTION] Mapping tools

namespace {

// Two triangles of a 2 x 1 quad in the XZ plane, mapped onto part of the texture, in an object of
// the document; its faces become the render engine's face selection.
ts_actor* SelectedQuad(CTrellikDoc& doc)
{
    ts_model* m = TsModelAllocate("quad", 4, 2);
    m->flags = TS_MODF_UPDATEABLE;
    // The (x, z) corners of a 2 x 1 rectangle at y = 0. Each map is a tenth of the position, so
    // vertex 1 at x = 2 maps to u = 0.2.
    const float p[4][2] = {{0, 0}, {2, 0}, {2, 1}, {0, 1}};
    for (int v = 0; v < 4; ++v) {
        m->vertices[v].p = ts_vector3{{p[v][0], 0, p[v][1]}};
        m->vertices[v].map = ts_vector2{{0.1f * p[v][0], 0.1f * p[v][1]}};
    }
    // The two faces share vertices 0 and 2, the diagonal.
    const uint16_t f[2][3] = {{0, 2, 1}, {0, 3, 2}};
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 3; ++k)
            m->faces[i].vertices[k] = f[i][k];
    // The model is marked updateable and updated before it is added.
    TsModelUpdate(m, TS_MODU_ALL);
    TsModelAdd(m);
    ts_actor* actor = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
    actor->identifier = TsResStrDup(actor, "quad");
    actor->model = m;
    doc.AddActorObject(actor);
    // A face selection with room for two, holding faces 0 and 1 of this actor. It is handed to the
    // engine and then freed.
    SelectionSet* items = AllocSelectionSet(kSelectFaces, 2);
    for (uint16_t i = 0; i < 2; ++i) {
        SelectionItem item{};
        item.index = i;
        item.model = m;
        item.actor = actor;
        AddToSelectionSet(items, &item);
    }
    doc.GetRenderEngine()->EditSelection(kSelectionFaces | kSelectionAdd, items);
    FreeSelectionSet(items);
    return actor;
}

} // namespace

TEST_F(FrameTest, ManualMapGivesTheFacesTheMaterialAndOpensTheViewOnce)
{
    MakeFrame();
    SelectedQuad(*doc);
    CMaterialObject* grass = doc->CreateMaterial("grass", nullptr);
    doc->SelectMaterial(grass);
    ts_material* material = grass->GetMaterial();
    // A flag bit set before the command. The check after closing shows this bit is kept.
    material->flags |= 0x0800;
    // A material is current, so the chooser must never be asked.
    SetMaterialChooser([](QWidget*, CTrellikDoc&) {
        ADD_FAILURE() << "a current material needs no choice";
        return MaterialChoice{};
    });

    // The 3D view's menu command reaches the frame.
    ASSERT_TRUE(frame->Get3DView()->OnCommand(kCmdManualMap));
    auto* view =
        qobject_cast<CManualMappingDialog*>(frame->GetToolDialog(ToolDialog::ManualMapping));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(frame->IsManualMappingOpen());
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(frame->GetMappingBar()->isVisible());
    // While the view is open, the material carries 0x2000 beside the 0x0800 set above.
    EXPECT_EQ(material->flags & 0x2800u, 0x2800u);
    // The faces show the material through the selection until it is committed to the model.
    SelectionSet* faces = doc->GetRenderEngine()->GetSelection(kSelectionFaces);
    EXPECT_EQ(faces->savedMaterials[0], material);
    EXPECT_EQ(faces->highlightModel->faces[1].material, material);
    EXPECT_GT(log.Count(Hint::Redraw), 0);
    // A fresh layout fitted to the tiles: the quad's long side spans the tile across.
    float minU, maxU, minV, maxV;
    view->GetUVExtents(&minU, &maxU, &minV, &maxV);
    // The U extent equals the U tile count.
    EXPECT_NEAR(maxU - minU, float(view->Model().GetUTiles()), 1e-5f);

    // While it is open, neither mapping command opens another.
    frame->OnCommand(kCmdEditSelectionMapping);
    // The edit command and ManualMapSelection both find the open view and leave it as it is.
    frame->ManualMapSelection();
    EXPECT_EQ(frame->GetToolDialog(ToolDialog::ManualMapping), view);

    // Closing forgets the view and clears only the flag the command set.
    QPointer<CManualMappingDialog> gone(view);
    QTest::keyClick(view, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    EXPECT_FALSE(frame->IsManualMappingOpen());
    // Only 0x2000 is cleared. The bit the test set stays.
    EXPECT_EQ(material->flags & 0x2800u, 0x0800u);
    // Reset so later tests use the frame's own chooser.
    SetMaterialChooser({});
}

TEST_F(FrameTest, EditMappingKeepsTheMappingAndNeedsNoMaterial)
{
    MakeFrame();
    ts_actor* quad = SelectedQuad(*doc);
    frame->OnCommand(kCmdEditSelectionMapping);
    auto* view =
        qobject_cast<CManualMappingDialog*>(frame->GetToolDialog(ToolDialog::ManualMapping));
    ASSERT_NE(view, nullptr);
    // Six points, three corners per face. Point 1 is face 0's second corner, vertex 2 at x = 2,
    // whose u is 0.2.
    ASSERT_EQ(view->Model().Points().size(), 6u);
    EXPECT_FLOAT_EQ(view->Model().PointMap(1)->v[0], 0.2f);
    // Editing leaves the faces without a material.
    EXPECT_EQ(quad->model->faces[0].material, nullptr);
    view->close();
}

TEST_F(FrameTest, MappingWithoutAMaterialEndsWhenNoneIsChosen)
{
    MakeFrame();
    SelectedQuad(*doc);
    int asked = 0;
    // Each request is counted and returns no choice.
    SetMaterialChooser([&asked](QWidget*, CTrellikDoc&) {
        ++asked;
        return MaterialChoice{};
    });
    SetModalDialogRunner([](QDialog&) {
        ADD_FAILURE() << "no dialog without a material";
        return int(QDialog::Rejected);
    });
    // ManualMapSelection and the 3D view's road-map command each ask once. With no material,
    // neither goes on to a dialog.
    frame->ManualMapSelection();
    frame->Get3DView()->OnCommand(kCmdRoadMap);
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(frame->IsManualMappingOpen());
    SetMaterialChooser({});
    SetModalDialogRunner({});
}

TEST_F(FrameTest, RoadMapRunsTheRoadDialogOverTheFacesWithTheChosenMaterial)
{
    MakeFrame();
    ts_actor* quad = SelectedQuad(*doc);
    CMaterialObject* tarmac = doc->CreateMaterial("tarmac", nullptr);
    SetMaterialChooser([tarmac](QWidget*, CTrellikDoc&) { return MaterialChoice{true, tarmac}; });
    QDialog* shown = nullptr;
    // The road dialog is recorded and rejected without running.
    SetModalDialogRunner([&shown](QDialog& dialog) {
        shown = &dialog;
        EXPECT_EQ(dialog.windowTitle(), "Road Mapping...");
        return int(QDialog::Rejected);
    });
    frame->RoadMapSelection();
    EXPECT_NE(shown, nullptr);
    // The material was put on the selection before the dialog. Committing the faces writes it to
    // the model even though the dialog was rejected.
    CommitSelectionFaces(doc->GetRenderEngine()->GetSelection(kSelectionFaces), 0, 0);
    EXPECT_EQ(quad->model->faces[1].material, tarmac->GetMaterial());
    // The chosen material becomes the document's recent material and shows in the status text.
    EXPECT_EQ(doc->GetRecentMaterial(-1), tarmac);
    EXPECT_EQ(frame->GetMaterialStatusText(), QStringLiteral("Mat: tarmac"));
    SetMaterialChooser({});
    SetModalDialogRunner({});
}

TEST_F(FrameTest, SmoothingGroupsOpensOneDialogAndRefreshesIt)
{
    MakeFrame();
    ts_actor* quad = SelectedQuad(*doc);
    // Both faces are in the group of bit 0x0004, which is GroupBox(2), since 1 << 2 = 4.
    quad->model->faces[0].smoothing = 0x0004;
    quad->model->faces[1].smoothing = 0x0004;
    frame->OnCommand(kCmdFrameSmoothingGroups);
    auto* dialog =
        qobject_cast<CSmoothingGroupsDialog*>(frame->GetToolDialog(ToolDialog::SmoothingGroups));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    // Both faces are in group 2, so its box is fully checked.
    EXPECT_EQ(dialog->GroupBox(2)->checkState(), Qt::Checked);

    // The other command and the 3D view's refresh the same dialog.
    quad->model->faces[1].smoothing = 0;
    frame->OnCommand(kCmdSmoothingGroups2);
    EXPECT_EQ(frame->GetToolDialog(ToolDialog::SmoothingGroups), dialog);
    // One face is now out of the group, so the box is partly checked. The second command reuses
    // the open dialog.
    EXPECT_EQ(dialog->GroupBox(2)->checkState(), Qt::PartiallyChecked);
    // The 3D view's command also reuses the open dialog.
    frame->Get3DView()->OnCommand(kCmdSmoothingGroups);
    EXPECT_EQ(frame->GetToolDialog(ToolDialog::SmoothingGroups), dialog);

    dialog->close();
    // Closing ends in a deferred delete, after which the frame's pointer is null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frame->GetToolDialog(ToolDialog::SmoothingGroups), nullptr);
}
