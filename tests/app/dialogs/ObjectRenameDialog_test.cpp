// The rename dialog offscreen: its opening state and mode labels, and the rename command run
// modally over a document's selection: OK renames and rebuilds the tree, the wipe question and
// rule 4 without a base keep it open, Cancel changes nothing.
#include "app/dialogs/DialogFields.h"
#include "app/dialogs/ObjectRenameDialog.h"

#include "ModalRun.h"
#include "app/document/DocumentFixture.h"
#include "app/document/WorldObject.h"
#include "support/qt/Controls.h"
#include "support/qt/OffscreenApplication.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// doc, recorder and ui come from DocumentTest. The app member gives every test an offscreen
// application.
class ObjectRenameDialogTest : public DocumentTest
{
protected:
    // Adds a top-level actor to the document. With a model name it also gives the actor an empty
    // model and registers it; AddWorldObject returning 1 marks success.
    CWorldObject* Object(const char* actorName, const char* modelName)
    {
        auto* object = new CWorldObject(actorName, TS_ACTOR_MODEL);
        if (modelName != nullptr) {
            object->GetActor()->model = TsModelAllocate(modelName, 0, 0);
            TsModelAdd(object->GetActor()->model);
        }
        EXPECT_EQ(doc->AddWorldObject(nullptr, object), 1);
        return object;
    }

    // Clears the actor's identifier.
    static void Unname(CWorldObject* object)
    {
        // The pointer is nulled after TsResFree, so the actor keeps no freed identifier.
        TsResFree(object->GetActor()->identifier);
        object->GetActor()->identifier = nullptr;
    }

    OffscreenApplication app;
};

TEST_F(ObjectRenameDialogTest, OpensInModeZero)
{
    CWorldObject* object = Object("abcd", nullptr);
    CObjectRenameDialog dialog(object);
    EXPECT_EQ(dialog.windowTitle(), "Rename Object(s)...");
    EXPECT_TRUE(Control<QRadioButton>(&dialog, kRenameModeRadios[0])->isChecked());
    EXPECT_TRUE(Control<QRadioButton>(&dialog, kRenameBasedOnActorRadio)->isChecked());
    EXPECT_TRUE(Control<QCheckBox>(&dialog, kRenameActorsCheck)->isChecked());
    EXPECT_TRUE(Control<QCheckBox>(&dialog, kRenameModelsCheck)->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(&dialog, kRenameHierarchyCheck)->isChecked());
    EXPECT_EQ(Control<QLabel>(&dialog, kRenameModeLabels[4])->text(),
              "Replace chars before '.' with:");
    // Only the label of the checked mode is enabled: mode 0's label at first, mode 4's after its
    // radio is clicked below.
    for (int id : kRenameModeLabels)
        EXPECT_EQ(Control<QLabel>(&dialog, id)->isEnabled(), id == kRenameModeLabels[0]) << id;

    dialog.show();
    Click(Control<QRadioButton>(&dialog, kRenameModeRadios[4]));
    for (int id : kRenameModeLabels)
        EXPECT_EQ(Control<QLabel>(&dialog, id)->isEnabled(), id == kRenameModeLabels[4]) << id;
    // ReadControls copies the controls into the values, so GetValues reports mode 4.
    dialog.ReadControls();
    EXPECT_EQ(dialog.GetValues().mode, 4);
}

TEST_F(ObjectRenameDialogTest, RenameCommandRenamesAndRebuildsTheTree)
{
    CWorldObject* object = Object("abcd", "m.dat");
    ASSERT_EQ(doc->SelectWorldObject(object), 1);
    recorder.Clear();
    // The handler runs on the modal dialog that RunObjectRename opens. Mode 1 with "x" turns
    // "abcd" into "xabcd"; the model is renamed from the actor too, since the models box starts
    // ticked.
    OnNextModal([](QWidget* dialog) {
        Click(Control<QRadioButton>(dialog, kRenameModeRadios[1]));
        QTest::keyClicks(Control<QLineEdit>(dialog, kRenameTextBox), "x");
        Click(Control<QPushButton>(dialog, kOkButton));
    });
    EXPECT_EQ(RunObjectRename(doc.get(), nullptr), QDialog::Accepted);
    EXPECT_STREQ(object->GetIdentifier(), "xabcd");
    EXPECT_STREQ(object->GetActor()->model->identifier, "xabcd");
    // Exactly one recorded code, 321, follows a successful rename.
    EXPECT_EQ(recorder.Codes(), std::vector<int>{321});
}

TEST_F(ObjectRenameDialogTest, WipeAnsweredNoStaysOpen)
{
    CWorldObject* object = Object("abcd", nullptr);
    ASSERT_EQ(doc->SelectWorldObject(object), 1);
    recorder.Clear();
    bool stayed = false;
    // In the opening mode OK asks the wipe question. The queued No keeps the dialog open, stayed
    // records that while it is still up, and Cancel then ends the run with Rejected and the name
    // unchanged.
    ui.MessageBox().QueueAnswer(platform::kIdNo);
    OnNextModal([&stayed](QWidget* dialog) {
        Click(Control<QPushButton>(dialog, kOkButton));
        stayed = dialog->isVisible();
        Click(Control<QPushButton>(dialog, kCancelButton));
    });
    EXPECT_EQ(RunObjectRename(doc.get(), nullptr), QDialog::Rejected);
    EXPECT_TRUE(stayed);
    EXPECT_STREQ(object->GetIdentifier(), "abcd");
    EXPECT_TRUE(recorder.hints.empty());
    ASSERT_EQ(ui.MessageBox().Calls().size(), 1u);
    EXPECT_EQ(ui.MessageBox().Calls()[0].text, "Are you sure you wish to wipe the identifier(s)?");
}

TEST_F(ObjectRenameDialogTest, ReplaceBeforeDotWithoutABaseStaysOpen)
{
    CWorldObject* object = Object("x", "m.dat");
    // The actor's identifier is cleared, so with Based on actor there is no base for replacing the
    // characters before '.'. OK stays open with result Rejected and the model name untouched.
    Unname(object);
    CObjectRenameDialog dialog(object);
    dialog.show();
    Click(Control<QRadioButton>(&dialog, kRenameModeRadios[4]));
    QTest::keyClicks(Control<QLineEdit>(&dialog, kRenameTextBox), "Z");
    Click(Control<QPushButton>(&dialog, kOkButton));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_STREQ(object->GetActor()->model->identifier, "m.dat");
    // Based on the model there is a base: it closes.
    Click(Control<QRadioButton>(&dialog, kRenameBasedOnModelRadio));
    Click(Control<QPushButton>(&dialog, kOkButton));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_STREQ(object->GetActor()->identifier, "Z.dat");
}

TEST_F(ObjectRenameDialogTest, HierarchyModelsOnly)
{
    CWorldObject* car = Object("car", "car.dat");
    auto* wheel = new CWorldObject("wheel", TS_ACTOR_MODEL);
    wheel->GetActor()->model = TsModelAllocate("w.dat", 0, 0);
    ASSERT_EQ(doc->AddWorldObject(car, wheel), 1);
    CObjectRenameDialog dialog(car);
    dialog.show();
    // Mode 2 appends "_L". Ticking Hierarchy reaches the child wheel, and unticking Actors leaves
    // both actor names alone. Each model takes its actor's name plus the text: car.dat becomes
    // car_L and w.dat becomes wheel_L.
    Click(Control<QRadioButton>(&dialog, kRenameModeRadios[2]));
    QTest::keyClicks(Control<QLineEdit>(&dialog, kRenameTextBox), "_L");
    Click(Control<QCheckBox>(&dialog, kRenameHierarchyCheck));
    Click(Control<QCheckBox>(&dialog, kRenameActorsCheck));
    Click(Control<QPushButton>(&dialog, kOkButton));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_STREQ(car->GetIdentifier(), "car");
    EXPECT_STREQ(car->GetActor()->model->identifier, "car_L");
    EXPECT_STREQ(wheel->GetIdentifier(), "wheel");
    EXPECT_STREQ(wheel->GetActor()->model->identifier, "wheel_L");
}

TEST_F(ObjectRenameDialogTest, NothingSelected)
{
    // Two objects are added and neither is selected.
    Object("a", nullptr);
    Object("b", nullptr);
    // The document's own "Sorry." box.
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    recorder.Clear();
    // With nothing selected, the command returns Rejected after the document's own box and sends
    // no hints.
    EXPECT_EQ(RunObjectRename(doc.get(), nullptr), QDialog::Rejected);
    EXPECT_TRUE(recorder.hints.empty());
}

} // namespace
