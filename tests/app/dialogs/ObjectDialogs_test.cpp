// CNewObjectDialog, CLoadOptionsDialog, CObjectSaveDialog, CSaveObjectDialog, CObjectOptimiseDialog,
// CObjectOptimisationResultsDialog, CWeldVerticesDialog, CDetachFacesDialog,
// CGrowSelectionByOrientationDialog, CRulerDialog, CAnimationPlayerDialog and CButtonDialog.
// The object family's dialogs offscreen: new object (its model choice and its refusals), the
// optimise options and results, and the dialogs no command opens, built and driven as a user
// would.
#include "app/dialogs/AnimationPlayerDialog.h"
#include "app/dialogs/ButtonDialog.h"
#include "app/dialogs/DetachFacesDialog.h"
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

class ObjectDialogsTest : public ToolDialogTest
{
};

} // namespace

TEST_F(ObjectDialogsTest, NewObjectStartsWithItsDefaultsAndTheParentsName)
{
    CWorldObject* parent = AddTree(ModelActor("chassis", nullptr));
    CNewObjectDialog dialog(parent);
    dialog.show();
    ExpectDrawn(dialog);
    EXPECT_EQ(Control<QLineEdit>(dialog, 1153)->text(), "New object");
    EXPECT_EQ(Control<QLineEdit>(dialog, 1473)->text(), "(none)");
    EXPECT_TRUE(Control<QLineEdit>(dialog, 1473)->isReadOnly());
    EXPECT_EQ(Control<QLineEdit>(dialog, 1474)->text(), "chassis");
    EXPECT_TRUE(Control<QRadioButton>(dialog, 1154)->isChecked());
    auto* types = Control<QComboBox>(dialog, 1042);
    ASSERT_EQ(types->count(), 6);
    EXPECT_EQ(types->itemText(0), "No Data");
    EXPECT_EQ(types->itemText(3), "Vrakk2 Non-car");

    CNewObjectDialog atTheRoot(nullptr);
    EXPECT_EQ(Control<QLineEdit>(atTheRoot, 1474)->text(), "");
}

TEST_F(ObjectDialogsTest, NewObjectChoosesAModelThroughTheModelSelection)
{
    ts_model* wheel = Tetrahedron("wheel");
    TsModelAdd(wheel);
    CNewObjectDialog dialog(nullptr);
    dialog.show();
    Control<QLineEdit>(dialog, 1153)->setText("Front wheel");
    // The real model selection: pick "wheel" in it once it is up.
    QTimer::singleShot(0, [] {
        auto* selection = qobject_cast<CModelSelectionDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(selection, nullptr);
        auto* list = selection->findChild<QListWidget*>("1578");
        const auto found = list->findItems("wheel", Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        list->setCurrentItem(found[0]);
        selection->accept();
    });
    Click(dialog, 1476);
    EXPECT_EQ(Control<QLineEdit>(dialog, 1473)->text(), "wheel");
    EXPECT_EQ(Control<QLineEdit>(dialog, 1153)->text(), "Front wheel") << "typed text survives";
    Control<QComboBox>(dialog, 1042)->setCurrentIndex(2);
    Click(dialog, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_values.identifier, "Front wheel");
    EXPECT_EQ(dialog.m_values.chosenModel, wheel);
    EXPECT_EQ(dialog.m_values.dataType, 2);
    EXPECT_EQ(dialog.m_values.kind, kNewModelObject);
    TsModelRemove(wheel);
    TsModelFree(wheel);
}

TEST_F(ObjectDialogsTest, NewObjectModelChoicesAndRefusals)
{
    ts_model* unnamed = TsModelAllocate(nullptr, 0, 0);
    ts_model* next = unnamed;
    CNewObjectDialog dialog(nullptr);
    dialog.SetModelChooser([&next](QWidget*) { return next; });
    dialog.show();

    Click(dialog, 1476);
    EXPECT_EQ(Control<QLineEdit>(dialog, 1473)->text(), "(no identifier)");
    // A selection cancelled keeps the model chosen before.
    next = nullptr;
    Click(dialog, 1476);
    EXPECT_EQ(Control<QLineEdit>(dialog, 1473)->text(), "(no identifier)");
    EXPECT_EQ(dialog.m_values.chosenModel, unnamed);

    // An empty object takes no model, and keeps the one chosen.
    Click(dialog, 1749);
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    Click(dialog, 1476);
    ASSERT_EQ(ui.MessageBox().Calls().size(), 1u);
    EXPECT_EQ(ui.MessageBox().Calls()[0].text, "Empty objects may not have an associated model.");
    EXPECT_EQ(ui.MessageBox().Calls()[0].caption, "Warning!");
    EXPECT_EQ(ui.MessageBox().Calls()[0].type, platform::kMbOk | platform::kMbIconInformation);
    EXPECT_EQ(dialog.m_values.chosenModel, unnamed);

    Control<QLineEdit>(dialog, 1153)->clear();
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    Click(dialog, 1);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(ui.MessageBox().Calls()[1].text, "Please supply an identifier for this object.");
    EXPECT_EQ(ui.MessageBox().Calls()[1].caption, "Error!");
    Control<QLineEdit>(dialog, 1153)->setText("Lamp");
    Click(dialog, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_values.kind, kNewEmptyObject);
    TsModelFree(unnamed);
}

TEST_F(ObjectDialogsTest, OptimiseOptionsAndResults)
{
    CObjectOptimiseDialog options;
    options.show();
    EXPECT_EQ(options.windowTitle(), "Optimisation options...");
    ExpectDrawn(options);
    EXPECT_TRUE(Control<QRadioButton>(options, 2011)->isChecked());
    struct Box
    {
        int id;
        const char* text;
        bool ticked;
    };
    const Box boxes[] = {{2013, "Vertices", true}, {2014, "Faces", false}, {2015, "Edges", false}};
    for (const Box& b : boxes) {
        auto* check = Control<QCheckBox>(options, b.id);
        EXPECT_EQ(check->text(), b.text);
        EXPECT_EQ(check->isChecked(), b.ticked);
        EXPECT_FALSE(check->isEnabled());
    }
    Click(options, 2012);
    Click(options, 1);
    EXPECT_EQ(options.result(), QDialog::Accepted);
    EXPECT_EQ(options.m_values.scope, kOptimiseSingleObject);

    CObjectOptimisationResultsDialog results;
    results.m_values.facesRemoved = 12;
    results.m_values.verticesRemoved = 30;
    results.show();
    EXPECT_EQ(results.windowTitle(), "Optimisation results...");
    ExpectDrawn(results);
    EXPECT_EQ(Control<QLineEdit>(results, 2017)->text(), "12");
    EXPECT_EQ(Control<QLineEdit>(results, 2016)->text(), "30");
    CObjectOptimisationResultsDialog nothing;
    nothing.show();
    EXPECT_EQ(Control<QLineEdit>(nothing, 2017)->text(), "0");
    EXPECT_EQ(Control<QLineEdit>(nothing, 2016)->text(), "0");
}

TEST_F(ObjectDialogsTest, DetachWeldAndGrowAskTheirQuestions)
{
    CDetachFacesDialog detach;
    detach.show();
    EXPECT_EQ(detach.windowTitle(), "Detach Faces...");
    ExpectDrawn(detach);
    EXPECT_TRUE(Control<QRadioButton>(detach, 1152)->isChecked());
    EXPECT_EQ(Control<QLineEdit>(detach, 1153)->text(), "NEW_DETACHED_OBJECT");
    Click(detach, 1151);
    Control<QLineEdit>(detach, 1153)->setText("DOOR");
    Click(detach, 1);
    EXPECT_EQ(detach.m_choice, 0);
    EXPECT_EQ(detach.m_identifier, "DOOR");

    CWeldVerticesDialog weld;
    weld.show();
    EXPECT_EQ(weld.windowTitle(), "Weld Vertices...");
    ExpectDrawn(weld);
    EXPECT_EQ(Control<QRadioButton>(weld, 1149)->text(), "To a nominated existing vertex");
    Click(weld, 2);
    EXPECT_EQ(weld.result(), QDialog::Rejected);

    CGrowSelectionByOrientationDialog grow;
    grow.show();
    EXPECT_EQ(grow.windowTitle(), "Orientation Tollerance...");
    ExpectDrawn(grow);
    auto* tolerance = Control<QSpinBox>(grow, 1169);
    EXPECT_EQ(tolerance->value(), 4);
    EXPECT_EQ(tolerance->maximum(), 90);
    tolerance->setValue(45);
    Click(grow, 1);
    EXPECT_EQ(grow.m_tolerance, "45");
}

TEST_F(ObjectDialogsTest, TheRulerIsModelessAndGoesWhenClosed)
{
    QWidget frame;
    frame.resize(300, 200);
    frame.show();
    QPointer<CRulerDialog> ruler = new CRulerDialog(&frame);
    EXPECT_TRUE(ruler->Create());
    EXPECT_FALSE(ruler->isModal());
    ruler->SetLength("12.5");
    EXPECT_EQ(Control<QLineEdit>(*ruler, 1182)->text(), "12.5");
    EXPECT_TRUE(Control<QLineEdit>(*ruler, 1182)->isReadOnly());
    ExpectDrawn(*ruler);
    ruler->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ruler.isNull());

    QPointer<CRulerDialog> escaped = new CRulerDialog(&frame);
    escaped->Create();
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
    for (int id : {1602, 1603, 1604, 1605, 1599, 1600, 1601})
        EXPECT_FALSE(Control<QCheckBox>(dialog, id)->isChecked()) << id;
    Click(dialog, 1603);
    Click(dialog, 1604);
    EXPECT_FALSE(Control<QCheckBox>(dialog, 1603)->isChecked());
    EXPECT_TRUE(Control<QCheckBox>(dialog, 1604)->isChecked());
    Click(dialog, 1603);
    EXPECT_FALSE(Control<QCheckBox>(dialog, 1604)->isChecked());

    Click(dialog, 1601);
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    Click(dialog, 1);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(ui.MessageBox().Calls().back().text, "Please supply a base filename.");
    EXPECT_EQ(ui.MessageBox().Calls().back().caption, "Error!");
    Control<QLineEdit>(dialog, 1606)->setText("car");
    Click(dialog, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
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
    EXPECT_TRUE(Control<QRadioButton>(save, 1029)->isChecked());
    EXPECT_FALSE(Control<QRadioButton>(save, 1030)->isEnabled());
    for (int id : {1406, 1407, 1408})
        EXPECT_FALSE(Control<QCheckBox>(save, id)->isEnabled()) << id;
    Click(save, 1031);
    Click(save, 1450);
    Click(save, 1);
    EXPECT_EQ(save.m_values.type, 4);
    EXPECT_EQ(save.m_values.carData, 0);
    EXPECT_EQ(save.m_values.nonCarData, 1);

    CLoadOptionsDialog load;
    load.show();
    EXPECT_EQ(load.windowTitle(), "Loading Options");
    ExpectDrawn(load);
    EXPECT_TRUE(Control<QRadioButton>(load, 1433)->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(load, 1392)->isEnabled());
    EXPECT_FALSE(Control<QCheckBox>(load, 1397)->isEnabled());
    Click(load, 1390);
    Click(load, 1437);
    EXPECT_EQ(load.result(), QDialog::Accepted) << "a type closes the dialog at once";
    EXPECT_FALSE(load.isVisible());
    EXPECT_EQ(load.m_values.typeControl, 1437);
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
    EXPECT_EQ(button->objectName(), "1819");
    ASSERT_FALSE(dialog.GetUpPicture().isNull());
    ASSERT_FALSE(dialog.GetDownPicture().isNull());
    EXPECT_NE(dialog.GetUpPicture().pixmap(32, 16).toImage(),
              dialog.GetDownPicture().pixmap(32, 16).toImage());
    EXPECT_EQ(button->icon().cacheKey(), dialog.GetUpPicture().cacheKey());
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_EQ(button->icon().cacheKey(), dialog.GetDownPicture().cacheKey());
    QTest::mouseRelease(button, Qt::LeftButton);
    EXPECT_EQ(button->icon().cacheKey(), dialog.GetUpPicture().cacheKey());

    CAnimationPlayerDialog player;
    EXPECT_EQ(player.objectName(), "516");
    EXPECT_TRUE(player.findChildren<QWidget*>().isEmpty()) << "it binds no control";
}
