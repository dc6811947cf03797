// CNewObjectDialog, CLoadOptionsDialog, CObjectSaveDialog, CSaveObjectDialog, CObjectOptimiseDialog,
// CObjectOptimisationResultsDialog, CWeldVerticesDialog, CDetachFacesDialog,
// CGrowSelectionByOrientationDialog, CRulerDialog, CAnimationPlayerDialog and CButtonDialog.
// The object family's dialogs offscreen: new object (its model choice and its refusals), the
// optimise options and results, and the dialogs no command opens, built and driven as a user
// would.
#include "app/dialogs/AnimationPlayerDialog.h"
#include "app/dialogs/ButtonDialog.h"
#include "app/dialogs/DetachFacesDialog.h"
#include "app/dialogs/DialogFields.h"
#include "app/dialogs/GrowSelectionByOrientationDialog.h"
#include "app/dialogs/LoadOptionsDialog.h"
#include "app/dialogs/ModelSelectionDialog.h"
#include "app/dialogs/NewObjectDialog.h"
#include "app/dialogs/ObjectOptimisationResultsDialog.h"
#include "app/dialogs/ObjectOptimiseDialog.h"
#include "app/dialogs/ObjectSaveDialog.h"
#include "app/dialogs/RulerDialog.h"
#include "app/dialogs/SaveObjectDialog.h"
#include "app/dialogs/WeldVerticesDialog.h"

#include "ToolDialogFixture.h"
#include "app/document/WorldObject.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

using namespace tool_dialog_test;

namespace {

// Fixture with nothing of its own: the tests use ToolDialogTest's offscreen setup, the message-box
// stub reached through ui, and the Control, Click and ExpectDrawn helpers.
class ObjectDialogsTest : public ToolDialogTest
{
};

} // namespace

TEST_F(ObjectDialogsTest, NewObjectStartsWithItsDefaultsAndTheParentsName)
{
    // A parent actor named "chassis" fills the read-only parent field. The second dialog, built
    // with nullptr, shows an empty parent name for an object at the root.
    CWorldObject* parent = AddTree(ModelActor("chassis", nullptr));
    CNewObjectDialog dialog(parent);
    dialog.show();
    ExpectDrawn(dialog);
    EXPECT_EQ(Control<QLineEdit>(dialog, kNewObjectIdentifier)->text(), "New object");
    EXPECT_EQ(Control<QLineEdit>(dialog, kNewObjectModelName)->text(), "(none)");
    EXPECT_TRUE(Control<QLineEdit>(dialog, kNewObjectModelName)->isReadOnly());
    EXPECT_EQ(Control<QLineEdit>(dialog, kNewObjectParentName)->text(), "chassis");
    EXPECT_TRUE(Control<QRadioButton>(dialog, kNewObjectModelKind)->isChecked());
    auto* types = Control<QComboBox>(dialog, kNewObjectDataType);
    // The size is asserted, not just expected, so the itemText reads below never go past a shorter
    // list.
    ASSERT_EQ(types->count(), 6);
    EXPECT_EQ(types->itemText(0), "No Data");
    EXPECT_EQ(types->itemText(3), "Vrakk2 Non-car");

    CNewObjectDialog atTheRoot(nullptr);
    EXPECT_EQ(Control<QLineEdit>(atTheRoot, kNewObjectParentName)->text(), "");
}

TEST_F(ObjectDialogsTest, NewObjectChoosesAModelThroughTheModelSelection)
{
    // TsModelAdd registers the model so the real selection dialog lists it by name. It is removed
    // and freed only at the end, once m_values.chosenModel no longer has to point at it.
    ts_model* wheel = Tetrahedron("wheel");
    TsModelAdd(wheel);
    CNewObjectDialog dialog(nullptr);
    dialog.show();
    Control<QLineEdit>(dialog, kNewObjectIdentifier)->setText("Front wheel");
    // The real model selection: pick "wheel" in it once it is up.
    QTimer::singleShot(0, [] {
        auto* selection = qobject_cast<CModelSelectionDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(selection, nullptr);
        // The list is found by an object name that is its numeric id written as text.
        auto* list = selection->findChild<QListWidget*>(QString::number(kModelSelectionList));
        const auto found = list->findItems("wheel", Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        list->setCurrentItem(found[0]);
        selection->accept();
    });
    Click(dialog, kNewObjectChooseModel);
    EXPECT_EQ(Control<QLineEdit>(dialog, kNewObjectModelName)->text(), "wheel");
    EXPECT_EQ(Control<QLineEdit>(dialog, kNewObjectIdentifier)->text(), "Front wheel")
        << "typed text survives";
    // Picking list index 2 comes back as dataType 2, so the stored data type is the list position.
    Control<QComboBox>(dialog, kNewObjectDataType)->setCurrentIndex(2);
    Click(dialog, kOkButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_values.identifier, "Front wheel");
    EXPECT_EQ(dialog.m_values.chosenModel, wheel);
    EXPECT_EQ(dialog.m_values.dataType, 2);
    // The kind radio was never touched, so the default model kind is what OK hands back.
    EXPECT_EQ(dialog.m_values.kind, kNewModelObject);
    TsModelRemove(wheel);
    TsModelFree(wheel);
}

TEST_F(ObjectDialogsTest, NewObjectModelChoicesAndRefusals)
{
    // The model is allocated with no identifier, so the name field shows "(no identifier)" once it
    // is chosen.
    ts_model* unnamed = TsModelAllocate(nullptr, 0, 0);
    ts_model* next = unnamed;
    CNewObjectDialog dialog(nullptr);
    // SetModelChooser puts this lambda in place of the selection dialog. next is captured by
    // reference, so each later assignment decides what the following Choose click gets; nullptr
    // plays the part of a cancelled selection.
    dialog.SetModelChooser([&next](QWidget*) { return next; });
    dialog.show();

    Click(dialog, kNewObjectChooseModel);
    EXPECT_EQ(Control<QLineEdit>(dialog, kNewObjectModelName)->text(), "(no identifier)");
    // A selection cancelled keeps the model chosen before.
    next = nullptr;
    Click(dialog, kNewObjectChooseModel);
    EXPECT_EQ(Control<QLineEdit>(dialog, kNewObjectModelName)->text(), "(no identifier)");
    EXPECT_EQ(dialog.m_values.chosenModel, unnamed);

    // An empty object takes no model, and keeps the one chosen.
    Click(dialog, kNewObjectEmptyKind);
    // The answer is queued before the click that raises the box, because the box is shown from
    // inside that click.
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    Click(dialog, kNewObjectChooseModel);
    // Only one box has been raised so far: the two earlier choices raised none.
    ASSERT_EQ(ui.MessageBox().Calls().size(), 1u);
    EXPECT_EQ(ui.MessageBox().Calls()[0].text, "Empty objects may not have an associated model.");
    EXPECT_EQ(ui.MessageBox().Calls()[0].caption, "Warning!");
    EXPECT_EQ(ui.MessageBox().Calls()[0].type, platform::kMbOk | platform::kMbIconInformation);
    EXPECT_EQ(dialog.m_values.chosenModel, unnamed);

    // With the identifier cleared, OK raises a second box and the dialog stays open. After "Lamp"
    // is typed, OK accepts with the empty kind picked above.
    Control<QLineEdit>(dialog, kNewObjectIdentifier)->clear();
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    Click(dialog, kOkButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(ui.MessageBox().Calls()[1].text, "Please supply an identifier for this object.");
    EXPECT_EQ(ui.MessageBox().Calls()[1].caption, "Error!");
    Control<QLineEdit>(dialog, kNewObjectIdentifier)->setText("Lamp");
    Click(dialog, kOkButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_values.kind, kNewEmptyObject);
    // The model is freed only after the dialog is finished, since chosenModel still held it up to
    // the last check.
    TsModelFree(unnamed);
}

TEST_F(ObjectDialogsTest, OptimiseOptionsAndResults)
{
    CObjectOptimiseDialog options;
    options.show();
    EXPECT_EQ(options.windowTitle(), "Optimisation options...");
    ExpectDrawn(options);
    EXPECT_TRUE(Control<QRadioButton>(options, kObjectOptimiseDescendants)->isChecked());
    // Each entry pairs a kind check box's id with its label and expected tick. The ids run on from
    // kObjectOptimiseFirstKind.
    struct Box
    {
        int id;
        const char* text;
        bool ticked;
    };
    const Box boxes[] = {{kObjectOptimiseFirstKind, "Vertices", true},
                         {kObjectOptimiseFirstKind + 1, "Faces", false},
                         {kObjectOptimiseFirstKind + 2, "Edges", false}};
    for (const Box& b : boxes) {
        auto* check = Control<QCheckBox>(options, b.id);
        EXPECT_EQ(check->text(), b.text);
        EXPECT_EQ(check->isChecked(), b.ticked);
        // All three kind boxes are disabled, so a user can change only the scope radios.
        EXPECT_FALSE(check->isEnabled());
    }
    // Moving from the default Descendants scope to Single is what m_values.scope reports after OK.
    Click(options, kObjectOptimiseSingle);
    Click(options, kOkButton);
    EXPECT_EQ(options.result(), QDialog::Accepted);
    EXPECT_EQ(options.m_values.scope, kOptimiseSingleObject);

    CObjectOptimisationResultsDialog results;
    // The fields pick up values written after construction but before show(). The untouched dialog
    // below shows "0" in both fields.
    results.m_values.facesRemoved = 12;
    results.m_values.verticesRemoved = 30;
    results.show();
    EXPECT_EQ(results.windowTitle(), "Optimisation results...");
    ExpectDrawn(results);
    EXPECT_EQ(Control<QLineEdit>(results, kOptimisationResultsFaces)->text(), "12");
    EXPECT_EQ(Control<QLineEdit>(results, kOptimisationResultsVertices)->text(), "30");
    CObjectOptimisationResultsDialog nothing;
    nothing.show();
    EXPECT_EQ(Control<QLineEdit>(nothing, kOptimisationResultsFaces)->text(), "0");
    EXPECT_EQ(Control<QLineEdit>(nothing, kOptimisationResultsVertices)->text(), "0");
}

TEST_F(ObjectDialogsTest, DetachWeldAndGrowAskTheirQuestions)
{
    CDetachFacesDialog detach;
    detach.show();
    EXPECT_EQ(detach.windowTitle(), "Detach Faces...");
    ExpectDrawn(detach);
    EXPECT_TRUE(Control<QRadioButton>(detach, kDetachChildControl)->isChecked());
    EXPECT_EQ(Control<QLineEdit>(detach, kDetachFacesName)->text(), "NEW_DETACHED_OBJECT");
    // Clicking Independent leaves m_choice at 0 after OK, and the typed "DOOR" replaces the
    // default name in m_identifier.
    Click(detach, kDetachIndependentControl);
    Control<QLineEdit>(detach, kDetachFacesName)->setText("DOOR");
    Click(detach, kOkButton);
    EXPECT_EQ(detach.m_choice, 0);
    EXPECT_EQ(detach.m_identifier, "DOOR");

    CWeldVerticesDialog weld;
    weld.show();
    EXPECT_EQ(weld.windowTitle(), "Weld Vertices...");
    ExpectDrawn(weld);
    EXPECT_EQ(Control<QRadioButton>(weld, kWeldToNominated)->text(),
              "To a nominated existing vertex");
    // The weld dialog is checked only for its title, one radio label, and Cancel giving Rejected.
    Click(weld, kCancelButton);
    EXPECT_EQ(weld.result(), QDialog::Rejected);

    CGrowSelectionByOrientationDialog grow;
    grow.show();
    EXPECT_EQ(grow.windowTitle(), "Orientation Tollerance...");
    ExpectDrawn(grow);
    auto* tolerance = Control<QSpinBox>(grow, kGrowSelectionAngle);
    // The spin box starts at 4 with a maximum of 90. The chosen 45 comes back as the string "45"
    // in m_tolerance, not as a number.
    EXPECT_EQ(tolerance->value(), 4);
    EXPECT_EQ(tolerance->maximum(), 90);
    tolerance->setValue(45);
    Click(grow, kOkButton);
    EXPECT_EQ(grow.m_tolerance, "45");
}

TEST_F(ObjectDialogsTest, TheRulerIsModelessAndGoesWhenClosed)
{
    QWidget frame;
    frame.resize(300, 200);
    frame.show();
    // The ruler has a shown parent frame. A QPointer tracks it, because the ruler deletes itself
    // on close rather than being deleted by the test.
    QPointer<CRulerDialog> ruler = new CRulerDialog(&frame);
    // Create shows the ruler modelessly, so the test keeps control without any modal loop.
    EXPECT_TRUE(ruler->Create());
    EXPECT_FALSE(ruler->isModal());
    ruler->SetLength("12.5");
    EXPECT_EQ(Control<QLineEdit>(*ruler, kRulerLength)->text(), "12.5");
    EXPECT_TRUE(Control<QLineEdit>(*ruler, kRulerLength)->isReadOnly());
    ExpectDrawn(*ruler);
    ruler->close();
    // The deletion that follows close arrives as a DeferredDelete event. No event loop runs here,
    // so the test flushes those events itself before checking the pointer.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ruler.isNull());

    QPointer<CRulerDialog> escaped = new CRulerDialog(&frame);
    escaped->Create();
    // Escape is sent straight to the dialog. It goes the same way as close(), through a deferred
    // delete.
    QTest::keyClick(escaped.data(), Qt::Key_Escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(escaped.isNull()) << "Escape closes it too";
}

TEST_F(ObjectDialogsTest, ObjectSaveKeepsTheModelBoxesApartAndWantsAName)
{
    CObjectSaveDialog dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Save");
    ExpectDrawn(dialog);
    // All seven boxes start unticked.
    for (int id : {kObjectSaveHierarchy, kObjectSaveModels, kObjectSaveSingleModel,
                   kObjectSaveMaterials, kObjectSavePixelmaps, kObjectSaveData, kObjectSaveUseName})
        EXPECT_FALSE(Control<QCheckBox>(dialog, id)->isChecked()) << id;
    // Models and Single model exclude each other. Ticking either one unticks the other, in both
    // orders.
    Click(dialog, kObjectSaveModels);
    Click(dialog, kObjectSaveSingleModel);
    EXPECT_FALSE(Control<QCheckBox>(dialog, kObjectSaveModels)->isChecked());
    EXPECT_TRUE(Control<QCheckBox>(dialog, kObjectSaveSingleModel)->isChecked());
    Click(dialog, kObjectSaveModels);
    EXPECT_FALSE(Control<QCheckBox>(dialog, kObjectSaveSingleModel)->isChecked());

    // With Use name ticked, OK needs a base filename. An empty name raises the error box and
    // leaves the dialog open; after "car" is typed, OK accepts.
    Click(dialog, kObjectSaveUseName);
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    Click(dialog, kOkButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(ui.MessageBox().Calls().back().text, "Please supply a base filename.");
    EXPECT_EQ(ui.MessageBox().Calls().back().caption, "Error!");
    Control<QLineEdit>(dialog, kObjectSaveName)->setText("car");
    Click(dialog, kOkButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Ticks come back as 1 or 0.
    EXPECT_EQ(dialog.m_values.models, 1);
    EXPECT_EQ(dialog.m_values.singleModel, 0);
    EXPECT_EQ(dialog.m_values.useBaseName, 1);
    EXPECT_EQ(dialog.m_values.baseName, "car");
}

TEST_F(ObjectDialogsTest, SaveAndLoadOptionsHandBackTheirChoices)
{
    CSaveObjectDialog save;
    save.show();
    EXPECT_EQ(save.windowTitle(), "Save Options");
    ExpectDrawn(save);
    EXPECT_TRUE(Control<QRadioButton>(save, kSaveTypeModelAndChildren)->isChecked());
    // The Everything radio and the three boxes below are shown disabled, so a user cannot pick
    // them.
    EXPECT_FALSE(Control<QRadioButton>(save, kSaveTypeEverything)->isEnabled());
    for (int id : {kSaveObjectPreprocess, kSaveObjectCharacterData, kSaveObjectTrackData})
        EXPECT_FALSE(Control<QCheckBox>(save, id)->isEnabled()) << id;
    Click(save, kSaveTypeNoActorData);
    Click(save, kSaveObjectNonCarData);
    Click(save, kOkButton);
    // The No actor data radio reports type 4. The non-car data tick comes back as 1 and car data
    // as 0.
    EXPECT_EQ(save.m_values.type, 4);
    EXPECT_EQ(save.m_values.carData, 0);
    EXPECT_EQ(save.m_values.nonCarData, 1);

    CLoadOptionsDialog load;
    load.show();
    EXPECT_EQ(load.windowTitle(), "Loading Options");
    ExpectDrawn(load);
    EXPECT_TRUE(Control<QRadioButton>(load, kLoadTypeStandard)->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(load, kLoadPlaneMapping)->isEnabled());
    EXPECT_FALSE(Control<QCheckBox>(load, kLoadRecentre)->isEnabled());
    // The fudge box is clicked first. Clicking a load type radio accepts and hides the dialog at
    // once, so any click after it would come too late.
    Click(load, kLoadFudge3dsAxis);
    Click(load, kLoadTypeTrack);
    EXPECT_EQ(load.result(), QDialog::Accepted) << "a type closes the dialog at once";
    EXPECT_FALSE(load.isVisible());
    // typeControl holds the control id of the chosen radio, not its position.
    EXPECT_EQ(load.m_values.typeControl, kLoadTypeTrack);
    EXPECT_EQ(load.m_values.fudge3dsAxis, 1);
}

TEST_F(ObjectDialogsTest, ThePictureButtonShowsItsDownPictureWhilePressed)
{
    CButtonDialog dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Buttons");
    ExpectDrawn(dialog);
    QPushButton* button = dialog.GetPictureButton();
    ASSERT_NE(button, nullptr);
    // The button's object name is pinned as the text "1819".
    EXPECT_EQ(button->objectName(), "1819");
    ASSERT_FALSE(dialog.GetUpPicture().isNull());
    ASSERT_FALSE(dialog.GetDownPicture().isNull());
    // The two pictures differ when drawn at 32x16. Without this, the cacheKey checks below could
    // pass with both icons being the same image.
    EXPECT_NE(dialog.GetUpPicture().pixmap(32, 16).toImage(),
              dialog.GetDownPicture().pixmap(32, 16).toImage());
    EXPECT_EQ(button->icon().cacheKey(), dialog.GetUpPicture().cacheKey());
    // A press swaps the button's icon to the down picture and a release swaps it back. Each icon
    // is matched to its picture by QIcon cacheKey.
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_EQ(button->icon().cacheKey(), dialog.GetDownPicture().cacheKey());
    QTest::mouseRelease(button, Qt::LeftButton);
    EXPECT_EQ(button->icon().cacheKey(), dialog.GetUpPicture().cacheKey());

    // The player is only constructed. Its object name is pinned, and it creates no child widgets
    // at all.
    CAnimationPlayerDialog player;
    EXPECT_EQ(player.objectName(), "516");
    EXPECT_TRUE(player.findChildren<QWidget*>().isEmpty()) << "it binds no control";
}
