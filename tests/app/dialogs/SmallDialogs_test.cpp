// CTextInputDialog, CWorkingDirectoryDialog, CUndoDialog, CPaletteEditorDialog, CTestDialog and
// CTestDialog2.
// The small dialogs offscreen: text input, the working folder (dialog and command), the undo
// list, and the dialogs nothing opens.
#include "app/dialogs/PaletteEditorDialog.h"
#include "app/dialogs/SettingsCommands.h"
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

void ClickOk(QWidget* dialog)
{
    QTest::mouseClick(Control<QPushButton>(dialog, 1), Qt::LeftButton);
}

class SmallDialogsTest : public DocumentTest
{
protected:
    OffscreenApplication app;
};

} // namespace

TEST_F(SmallDialogsTest, TextInputRefusesAnEmptyTextSilently)
{
    CTextInputDialog dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Enter identifier");
    auto* edit = Control<QLineEdit>(&dialog, 1153);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->maxLength(), 256);

    // The unexpected-call handler fails the test on any box.
    ClickOk(&dialog);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_TRUE(ui.MessageBox().Calls().empty());

    QTest::keyClicks(edit, QString(300, QLatin1Char('x')));
    EXPECT_EQ(edit->text().size(), 256);
    edit->setText("New Folder");
    ClickOk(&dialog);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(dialog.m_text, "New Folder");
}

TEST_F(SmallDialogsTest, TextInputShowsTheTextItStartsWithAndCancelKeepsIt)
{
    CTextInputDialog dialog;
    dialog.m_text = "MODEL";
    OnNextModal([](QWidget* window) {
        auto* edit = Control<QLineEdit>(window, 1153);
        EXPECT_EQ(edit->text(), "MODEL");
        edit->setText("changed");
        QTest::mouseClick(Control<QPushButton>(window, 2), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.exec(), int(QDialog::Rejected));
    EXPECT_EQ(dialog.m_text, "MODEL");
}

TEST_F(SmallDialogsTest, WorkingDirectoryDialogShowsTheFolderAndTakesANewOne)
{
    CWorkingDirectoryDialog dialog(doc.get());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Working Directory...");
    auto* current = Control<QLineEdit>(&dialog, 1286);
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(current->isReadOnly());
    EXPECT_EQ(current->text().toStdString(), doc->GetWorkingFolder());
    Control<QLineEdit>(&dialog, 1287)->setText("/tmp");
    Control<QCheckBox>(&dialog, 1322)->setChecked(true);
    EXPECT_EQ(Control<QCheckBox>(&dialog, 1322)->text(), "&Load all materials");
    ClickOk(&dialog);
    EXPECT_EQ(dialog.m_newFolder, "/tmp");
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
        if (c.error)
            ui.MessageBox().QueueAnswer(platform::kIdOk);
        const size_t boxes = ui.MessageBox().Calls().size();
        OnNextModal([&](QWidget* window) {
            Control<QLineEdit>(window, 1287)->setText(QString::fromStdString(c.typed));
            QTest::mouseClick(Control<QPushButton>(window, c.ok ? 1 : 2), Qt::LeftButton);
        });
        RunWorkingDirectory(doc.get(), nullptr);
        EXPECT_EQ(doc->GetWorkingFolder(), c.after);
        ASSERT_EQ(ui.MessageBox().Calls().size(), boxes + (c.error ? 1 : 0));
        if (c.error) {
            EXPECT_EQ(ui.MessageBox().Calls().back().text, "Error setting working directory!");
        }
    }
}

TEST_F(SmallDialogsTest, UndoListShowsTheStepsNewestFirst)
{
    {
        CUndoDialog empty;
        empty.show();
        EXPECT_EQ(empty.GetListControl()->count(), 0);
        EXPECT_EQ(empty.GetListControl()->objectName(), "2053");
    }
    ts_actor* wheel = Actor("wheel");
    UndoRecord* r = AllocUndoRecord();
    r->kind = kUndoTransformStep;
    r->actor = wheel;
    r->flags = kUndoSetMode | kUndoTranslation;
    r->newTransform.type = TS_TRANSFORM_MATRIX34;
    TsMatrix34Identity(&r->newTransform.t.mat);
    PushUndoRecord(r);
    r = AllocUndoRecord();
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
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "") << "a step that is not a transform is an empty line";
    EXPECT_EQ(list->item(1)->text(), "Translation of 'wheel'");
    ClickOk(&dialog);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(ForEachUndoRecord([](UndoRecord*, void*) { return 1; }, nullptr), 1)
        << "nothing is undone";
}

TEST_F(SmallDialogsTest, TestDialogRadiosMovePanelsInAndBack)
{
    CTestDialog dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Test Dialog");
    EXPECT_EQ(dialog.GetTemplateId(), 430u);
    EXPECT_EQ(dialog.GetFrameId(), 1697);
    EXPECT_EQ(dialog.GetAreaId(), 1698);
    EXPECT_EQ(dialog.GetCurrentPanel(), -1);
    QWidget* first = Control<QWidget>(&dialog, 1699);
    QWidget* second = Control<QWidget>(&dialog, 1700);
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
    const Step kSteps[] = {{1696, first, second}, {1695, second, first}, {1696, first, second}};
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
    CTestDialog2 tree;
    EXPECT_EQ(tree.windowTitle(), "TreeTest");
    QTreeWidget* control = Control<QTreeWidget>(&tree, 1760);
    ASSERT_NE(control, nullptr);
    ASSERT_EQ(control->topLevelItemCount(), 1);
    EXPECT_EQ(control->topLevelItem(0)->text(0), "TestItem");
    ASSERT_EQ(control->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(control->topLevelItem(0)->child(0)->text(0), "Pingu");

    CPaletteEditorDialog palette;
    EXPECT_EQ(palette.windowTitle(), "Palette");
    for (int id = 1029; id <= 1031; id++)
        EXPECT_NE(Control<QSlider>(&palette, id), nullptr) << id;
    for (int id = 1032; id <= 1034; id++) {
        auto* box = Control<QLineEdit>(&palette, id);
        ASSERT_NE(box, nullptr) << id;
        EXPECT_TRUE(box->isReadOnly());
    }
    QStringList buttons;
    for (QPushButton* b : palette.findChildren<QPushButton*>())
        buttons << b->text();
    for (const char* text : {"Load...", "Save...", "Blend"})
        EXPECT_TRUE(buttons.contains(text)) << text;
}
