// CTextInputDialog, CWorkingDirectoryDialog, CUndoDialog, CPaletteEditorDialog, CTestDialog and
// CTestDialog2.
// The small dialogs offscreen: text input, the working folder (dialog and command), the undo
// list, and the dialogs nothing opens.
#include "app/dialogs/DialogFields.h"
#include "app/dialogs/PaletteEditorDialog.h"
#include "app/dialogs/TestDialog.h"
#include "app/dialogs/TestDialog2.h"
#include "app/dialogs/TextInputDialog.h"
#include "app/dialogs/UndoDialog.h"
#include "app/dialogs/WorkingDirectoryDialog.h"

#include "ModalRun.h"
#include "app/document/DocumentFixture.h"
#include "support/TempDir.h"
#include "support/qt/Controls.h"
#include "support/qt/OffscreenApplication.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>

namespace {

// Finds OK by kOkButton and clicks it with the left mouse button.
void ClickOk(QWidget* dialog)
{
    QTest::mouseClick(Control<QPushButton>(dialog, kOkButton), Qt::LeftButton);
}

class SmallDialogsTest : public DocumentTest
{
protected:
    // A member, so the offscreen application exists before any dialog in a test body is built.
    OffscreenApplication app;
};

} // namespace

TEST_F(SmallDialogsTest, TextInputRefusesAnEmptyTextSilently)
{
    CTextInputDialog dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Enter identifier");
    auto* edit = Control<QLineEdit>(&dialog, kTextInputText);
    ASSERT_NE(edit, nullptr);
    // The edit takes at most 256 characters; typing 300 below leaves 256.
    EXPECT_EQ(edit->maxLength(), 256);

    // The unexpected-call handler fails the test on any box.
    ClickOk(&dialog);
    // With empty text OK neither closes the dialog nor shows a box, and the result stays 0.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_TRUE(ui.MessageBox().Calls().empty());

    QTest::keyClicks(edit, QString(300, QLatin1Char('x')));
    EXPECT_EQ(edit->text().size(), 256);
    edit->setText("New Folder");
    ClickOk(&dialog);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    // OK copies the accepted text into m_text.
    EXPECT_EQ(dialog.m_text, "New Folder");
}

TEST_F(SmallDialogsTest, TextInputShowsTheTextItStartsWithAndCancelKeepsIt)
{
    CTextInputDialog dialog;
    dialog.m_text = "MODEL";
    // OnNextModal runs the callback on the window that exec opens next, so the modal dialog can be
    // driven from inside; here it edits the text and then cancels.
    OnNextModal([](QWidget* window) {
        auto* edit = Control<QLineEdit>(window, kTextInputText);
        EXPECT_EQ(edit->text(), "MODEL");
        edit->setText("changed");
        QTest::mouseClick(Control<QPushButton>(window, kCancelButton), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.exec(), int(QDialog::Rejected));
    // Cancel leaves m_text as it was before exec, even though the edit was changed.
    EXPECT_EQ(dialog.m_text, "MODEL");
}

TEST_F(SmallDialogsTest, WorkingDirectoryDialogShowsTheFolderAndTakesANewOne)
{
    CWorkingDirectoryDialog dialog(doc.get());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Working Directory...");
    auto* current = Control<QLineEdit>(&dialog, kWorkingDirectoryCurrent);
    ASSERT_NE(current, nullptr);
    // The current folder is read-only and shows the document's working folder.
    EXPECT_TRUE(current->isReadOnly());
    EXPECT_EQ(current->text().toStdString(), doc->GetWorkingFolder());
    Control<QLineEdit>(&dialog, kWorkingDirectoryNew)->setText("/tmp");
    Control<QCheckBox>(&dialog, kWorkingDirectoryLoadAll)->setChecked(true);
    EXPECT_EQ(Control<QCheckBox>(&dialog, kWorkingDirectoryLoadAll)->text(), "&Load all materials");
    ClickOk(&dialog);
    EXPECT_EQ(dialog.m_newFolder, "/tmp");
    // OK copies the new folder text, and the ticked box becomes 1.
    EXPECT_EQ(dialog.m_loadAllMaterials, 1);
}

TEST_F(SmallDialogsTest, WorkingFolderCommand)
{
    TempDir dir;
    const std::string before = doc->GetWorkingFolder();
    struct Case
    {
        const char* name;
        std::string typed;
        bool ok;
        std::string after;
        bool error;
    };
    // The four cases, in order: empty text, Cancel, a folder that does not exist under the
    // temporary one, and the temporary folder itself; only the third expects a box.
    const Case kCases[] = {
        {"empty new folder changes nothing", "", true, before, false},
        {"cancel changes nothing", dir.Path().string(), false, before, false},
        {"a folder that cannot be entered is reported", (dir.Path() / "missing").string(), true,
         before, true},
        {"a folder becomes the working folder", dir.Path().string(), true, dir.Path().string(),
         false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The answer is queued before the run, because the box comes up while RunWorkingDirectory
        // is still inside the modal dialog.
        if (c.error)
            ui.MessageBox().QueueAnswer(platform::kIdOk);
        const size_t boxes = ui.MessageBox().Calls().size();
        OnNextModal([&](QWidget* window) {
            Control<QLineEdit>(window, kWorkingDirectoryNew)
                ->setText(QString::fromStdString(c.typed));
            // c.ok clicks the control with id 1, otherwise the one with id 2.
            QTest::mouseClick(Control<QPushButton>(window, c.ok ? 1 : 2), Qt::LeftButton);
        });
        // Opens the dialog modally; the callback queued above fills it in and closes it.
        RunWorkingDirectory(doc.get(), nullptr);
        EXPECT_EQ(doc->GetWorkingFolder(), c.after);
        // Exactly one new box for the error case and none otherwise.
        ASSERT_EQ(ui.MessageBox().Calls().size(), boxes + (c.error ? 1 : 0));
        if (c.error) {
            EXPECT_EQ(ui.MessageBox().Calls().back().text, "Error setting working directory!");
        }
    }
}

TEST_F(SmallDialogsTest, UndoListShowsTheStepsNewestFirst)
{
    {
        // Scoped, so this empty dialog is destroyed before any undo record is pushed.
        CUndoDialog empty;
        empty.show();
        EXPECT_EQ(empty.GetListControl()->count(), 0);
        EXPECT_EQ(empty.GetListControl()->objectName(), "2053");
    }
    ts_actor* wheel = Actor("wheel");
    // First record: a transform step on the wheel with the translation flag and an identity
    // matrix.
    UndoRecord* r = AllocUndoRecord();
    r->kind = kUndoTransformStep;
    r->actor = wheel;
    r->flags = kUndoSetMode | kUndoTranslation;
    r->newTransform.type = TS_TRANSFORM_MATRIX34;
    TsMatrix34Identity(&r->newTransform.t.mat);
    PushUndoRecord(r);
    r = AllocUndoRecord();
    // Second record: a callback step with no actor and undo and redo that do nothing.
    r->kind = kUndoCallbackStep;
    r->actor = nullptr;
    r->flags = 0;
    r->redo = [](UndoRecord*) {};
    r->undo = [](UndoRecord*) {};
    r->context = nullptr;
    PushUndoRecord(r);

    CUndoDialog dialog;
    dialog.show();
    QListWidget* list = dialog.GetListControl();
    // Newest first, so row 0 is the callback step, shown blank, and row 1 is the transform.
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "") << "a step that is not a transform is an empty line";
    EXPECT_EQ(list->item(1)->text(), "Translation of 'wheel'");
    ClickOk(&dialog);
    EXPECT_FALSE(dialog.isVisible());
    // The callback returns 1 for each record it is given; after OK the walk is expected to return
    // 1.
    EXPECT_EQ(ForEachUndoRecord([](UndoRecord*, void*) { return 1; }, nullptr), 1)
        << "nothing is undone";
}

TEST_F(SmallDialogsTest, TestDialogRadiosMovePanelsInAndBack)
{
    CTestDialog dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Test Dialog");
    EXPECT_EQ(dialog.GetTemplateId(), 430u);
    EXPECT_EQ(dialog.GetFrameId(), kTestDialogFrame);
    EXPECT_EQ(dialog.GetAreaId(), kTestDialogArea);
    // Before any radio is clicked no panel is current, and both panels are hidden.
    EXPECT_EQ(dialog.GetCurrentPanel(), -1);
    QWidget* first = Control<QWidget>(&dialog, kTestDialogFirstPanel);
    QWidget* second = Control<QWidget>(&dialog, kTestDialogSecondPanel);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(second->isVisible());

    struct Step
    {
        int radio;
        QWidget* shown;
        QWidget* home;
    };
    // Each step clicks a radio and expects its panel current, visible and enabled, and the other
    // one hidden and disabled; the third step checks that going back works.
    const Step kSteps[] = {{kTestDialogFirstRadio, first, second},
                           {kTestDialogSecondRadio, second, first},
                           {kTestDialogFirstRadio, first, second}};
    for (const Step& s : kSteps) {
        SCOPED_TRACE(s.radio);
        Control<QRadioButton>(&dialog, s.radio)->click();
        EXPECT_EQ(dialog.GetPanelArea()->currentWidget(), s.shown);
        EXPECT_TRUE(s.shown->isVisible());
        EXPECT_TRUE(s.shown->isEnabled());
        EXPECT_FALSE(s.home->isVisible());
        EXPECT_FALSE(s.home->isEnabled());
    }
}

TEST_F(SmallDialogsTest, DialogsNothingOpensAreBuilt)
{
    // Only built, never shown: the tree holds one root item with a single child.
    CTestDialog2 tree;
    EXPECT_EQ(tree.windowTitle(), "TreeTest");
    QTreeWidget* control = Control<QTreeWidget>(&tree, kTestDialog2Tree);
    ASSERT_NE(control, nullptr);
    ASSERT_EQ(control->topLevelItemCount(), 1);
    EXPECT_EQ(control->topLevelItem(0)->text(0), "TestItem");
    ASSERT_EQ(control->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(control->topLevelItem(0)->child(0)->text(0), "Pingu");

    CPaletteEditorDialog palette;
    EXPECT_EQ(palette.windowTitle(), "Palette");
    // The loops count through the ids from red to blue, which takes the slider ids and the box ids
    // to be consecutive.
    for (int id = kPaletteEditorRedSlider; id <= kPaletteEditorBlueSlider; id++)
        EXPECT_NE(Control<QSlider>(&palette, id), nullptr) << id;
    for (int id = kPaletteEditorRedBox; id <= kPaletteEditorBlueBox; id++) {
        auto* box = Control<QLineEdit>(&palette, id);
        ASSERT_NE(box, nullptr) << id;
        EXPECT_TRUE(box->isReadOnly());
    }
    QStringList buttons;
    // Button texts are gathered regardless of order, then each expected label is looked up.
    for (QPushButton* b : palette.findChildren<QPushButton*>())
        buttons << b->text();
    for (const char* text : {"Load...", "Save...", "Blend"})
        EXPECT_TRUE(buttons.contains(text)) << text;
}
