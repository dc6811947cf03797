// CTranslateDialog, CScaleDialog, CModelAlignmentDialog and CExplodeObjectDialog.
// The translate, quick-scale, model alignment and explode dialogs offscreen: their controls,
// values in and out, what OK, Apply, Cancel, Reset and closing do to the object.
#include "app/dialogs/DialogFields.h"
#include "app/dialogs/ExplodeObjectDialog.h"
#include "app/dialogs/ModelAlignmentDialog.h"
#include "app/dialogs/ScaleDialog.h"
#include "app/dialogs/TranslateDialog.h"

#include "ToolDialogFixture.h"
#include "app/document/WorldObject.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>

#include <cmath>
#include <cstring>

using namespace tool_dialog_test;

namespace {

// Fixture for the transform dialogs: a two-actor tree whose child's world object is the one most
// tests open. The parent's own placement lets the explode tests check that the object itself is
// left alone.
class TransformDialogsTest : public ToolDialogTest
{
protected:
    void SetUp() override
    {
        ToolDialogTest::SetUp();
        // "top" is turned about Z and moved to x = 10, so its frame is not the world's; "part"
        // hangs under it one unit along its local y, so its translation starts as (0, 1, 0).
        top = ModelActor("top", Tetrahedron("top", 4, 0, 0));
        TsMatrix34RotateZ(&top->t.t.mat, 16384);
        top->t.t.mat.m[3][0] = 10;
        actor = ModelActor("part", Tetrahedron("part"), top);
        actor->t.t.mat.m[3][1] = 1;
        // AddTree registers the whole tree and hands back the parent's world object. The child's
        // object is then looked up by its actor, so both point into the same document.
        topObject = AddTree(top);
        object = doc->FindWorldObjectByActor(actor);
    }
    // Reads the actor's local translation, which the fixture and the tests keep in row 3 of its
    // matrix, one column per axis.
    static float T(const ts_actor* a, int axis) { return a->t.t.mat.m[3][axis]; }

    ts_actor* top = nullptr;
    ts_actor* actor = nullptr;
    CWorldObject* topObject = nullptr;
    CWorldObject* object = nullptr;
};

} // namespace

TEST_F(TransformDialogsTest, TranslateMovesOnOkInTheChosenFrame)
{
    CTranslateDialog dialog(object);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Translate object...");
    ExpectDrawn(dialog);
    for (int id : {kTranslateX, kTranslateY, kTranslateZ})
        EXPECT_EQ(Control<QLineEdit>(dialog, id)->text(), "0");
    EXPECT_TRUE(Control<QRadioButton>(dialog, kTranslateByOffsetButton)->isChecked());
    EXPECT_TRUE(Control<QRadioButton>(dialog, kTranslateWorldFrameButton)->isChecked());
    EXPECT_EQ(Control<QRadioButton>(dialog, kTranslateParentFrameButton)->text(),
              "&Parent's reference frame");

    // X = 1.5 in the parent's frame lands straight in the child's local translation, (0, 1)
    // becoming (1.5, 1). The values the dialog hands back record both the number and the chosen
    // frame.
    Control<QLineEdit>(dialog, kTranslateX)->setText("1.5");
    Click(dialog, kTranslateParentFrameButton);
    Click(dialog, kOkButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_values.x, 1.5f);
    EXPECT_EQ(dialog.m_values.frame, kTranslateParentFrame);
    EXPECT_EQ(T(actor, 0), 1.5f);
    EXPECT_EQ(T(actor, 1), 1.0f);
    // OK on the translate dialog sends the views no hint through the recorder.
    EXPECT_TRUE(recorder.hints.empty());
}

TEST_F(TransformDialogsTest, TranslateRefusesATextAndCancelsWithoutAParent)
{
    CTranslateDialog dialog(object);
    dialog.show();
    Control<QLineEdit>(dialog, kTranslateY)->setText("north");
    // The refusal shows a message box, so the scripted box needs an answer queued before the click
    // or the click would find none.
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    Click(dialog, kOkButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(ui.MessageBox().Calls().back().text, "Please enter a number.");
    EXPECT_EQ(T(actor, 1), 1.0f);

    // An object whose actor hangs under nothing has no frame to move in.
    CWorldObject loose("loose", TS_ACTOR_NONE);
    // An actor of type TS_ACTOR_NONE with no parent gives the dialog no frame. OK then ends
    // Rejected even though "3" is a valid number.
    CTranslateDialog atTheTop(&loose);
    atTheTop.show();
    Control<QLineEdit>(atTheTop, kTranslateX)->setText("3");
    Click(atTheTop, kOkButton);
    EXPECT_EQ(atTheTop.result(), QDialog::Rejected);
}

TEST_F(TransformDialogsTest, QuickScaleNeverCompoundsAndRefusesZero)
{
    // A turn about X and y = 2 make every entry of the matrix worth checking, and the copy is the
    // placement both Applies start from.
    TsMatrix34RotateX(&actor->t.t.mat, 3000);
    actor->t.t.mat.m[3][1] = 2;
    const ts_matrix34 original = actor->t.t.mat;
    CScaleDialog dialog(object);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Scale object...");
    ExpectDrawn(dialog);
    EXPECT_EQ(Control<QLineEdit>(dialog, kScaleFactor)->text(), "1");
    EXPECT_FALSE(Control<QPushButton>(dialog, kScaleApply)->isVisible())
        << "hidden as in the template";

    Control<QLineEdit>(dialog, kScaleFactor)->setText("0.5");
    // Two Applies at 0.5 leave the matrix at half, not a quarter: each one scales the placement
    // the dialog opened with. The loop checks all four rows of the three columns, the rotation and
    // the translation alike.
    EXPECT_TRUE(dialog.ApplyScale());
    EXPECT_TRUE(dialog.ApplyScale());
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(actor->t.t.mat.m[r][c], original.m[r][c] * 0.5f, 1e-6f);

    Control<QLineEdit>(dialog, kScaleFactor)->setText("0");
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    // A factor of 0 brings up kZeroScaleMessage and keeps the dialog open. The translation stays
    // at 2 × 0.5 = 1 from the last Apply.
    Click(dialog, kOkButton);
    EXPECT_TRUE(dialog.isVisible()) << "0 keeps the dialog open";
    EXPECT_EQ(ui.MessageBox().Calls().back().text, kZeroScaleMessage);
    EXPECT_NEAR(actor->t.t.mat.m[3][1], 1.0f, 1e-6f) << "still the half of the last Apply";

    // Cancel puts nothing back.
    Click(dialog, kCancelButton);
    // Cancel keeps what Apply already did: y stays 1 rather than going back to 2.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_NEAR(actor->t.t.mat.m[3][1], 1.0f, 1e-6f);

    // A fresh dialog starts from the current y = 1, so a factor of 3 gives 3, not 2 × 3.
    CScaleDialog again(object);
    again.show();
    Control<QLineEdit>(again, kScaleFactor)->setText("3");
    Click(again, kOkButton);
    EXPECT_EQ(again.result(), QDialog::Accepted);
    EXPECT_NEAR(actor->t.t.mat.m[3][1], 3.0f, 1e-5f) << "from the placement it opened with";
}

TEST_F(TransformDialogsTest, AlignmentHandsBackTheChosenIndex)
{
    CModelAlignmentDialog dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Align model");
    ExpectDrawn(dialog);
    auto* list = Control<QComboBox>(dialog, kModelAlignmentAxis);
    // Six axis choices, the first selected at the start.
    ASSERT_EQ(list->count(), 6);
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_EQ(list->itemText(5), "Nagative Z axis (Z-)");
    // Changing the list alone leaves m_choice at 0; only OK copies the index across, here 3.
    list->setCurrentIndex(3);
    EXPECT_EQ(dialog.m_choice, 0) << "the list's change alone stores nothing";
    Click(dialog, kOkButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_choice, 3);
}

TEST_F(TransformDialogsTest, ExplodeViewSpreadsResetsAndPutsBackOnClose)
{
    QWidget frame;
    frame.resize(400, 300);
    frame.show();
    // A QPointer, because the view is given a parent widget but deletes itself on close; the guard
    // turns null once that happens.
    QPointer<CExplodeObjectDialog> view = new CExplodeObjectDialog(topObject, doc.get(), &frame);
    QSignalSpy closed(view.data(), &CExplodeObjectDialog::Closed);
    // Create shows the view modeless, so the test can keep moving the slider while the view is
    // open.
    ASSERT_TRUE(view->Create());
    EXPECT_TRUE(view->isVisible());
    EXPECT_FALSE(view->isModal());
    EXPECT_EQ(view->windowTitle(), "Explode object to view covered parts");
    ExpectDrawn(*view);
    QSlider* slider = Control<QSlider>(*view, kExplodeSlider);
    EXPECT_EQ(slider->minimum(), 1);
    EXPECT_EQ(slider->maximum(), 75);
    EXPECT_EQ(slider->value(), 1);
    // The parent's transform is saved bytewise, to show later that closing touches only the parts'
    // layout.
    const ts_transform topSaved = top->t;

    // At 75 the part has moved more than 0.5 in x plus |y − 1|, and the last hint is ObjectChanged
    // for the whole tree's object. Back at 1 the part sits at (0, 1) again.
    slider->setValue(75);
    EXPECT_GT(std::fabs(T(actor, 0)) + std::fabs(T(actor, 1) - 1), 0.5f);
    EXPECT_EQ(recorder.hints.back().hint, Hint::ObjectChanged);
    EXPECT_EQ(std::get<CWorldObject*>(recorder.hints.back().object), topObject);
    slider->setValue(1);
    EXPECT_NEAR(T(actor, 0), 0, 1e-5f);
    EXPECT_NEAR(T(actor, 1), 1, 1e-5f);

    slider->setValue(40);
    recorder.Clear();
    // Reset puts the slider at 1 and the part back at y = 1, with exactly one hint recorded after
    // the Clear.
    Click(*view, kExplodeReset);
    EXPECT_EQ(slider->value(), 1);
    EXPECT_EQ(T(actor, 1), 1.0f);
    EXPECT_EQ(recorder.Codes(), std::vector<int>{140}) << "one hint for Reset";

    slider->setValue(60);
    // Closing emits Closed once, with 186 as its argument, and puts the saved layout back even
    // though the slider was at 60. The deferred delete has to be flushed before the guard can turn
    // null.
    view->close();
    ASSERT_EQ(closed.count(), 1);
    EXPECT_EQ(closed.at(0).at(0).toUInt(), 186u);
    EXPECT_EQ(T(actor, 1), 1.0f) << "closing puts the saved layout back";
    EXPECT_EQ(std::memcmp(&top->t, &topSaved, sizeof topSaved), 0) << "the object itself stays";
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(view.isNull()) << "the view deletes itself";
}

TEST_F(TransformDialogsTest, ExplodeViewOutlivesItsObject)
{
    auto* view = new CExplodeObjectDialog(topObject, doc.get());
    QPointer<CExplodeObjectDialog> guard = view;
    // The object is deleted while the view is open. The slider, Reset and close still have to run,
    // and the view still has to delete itself.
    view->Create();
    doc->DeleteWorldObject(topObject);
    Control<QSlider>(*view, kExplodeSlider)->setValue(30);
    Click(*view, kExplodeReset);
    view->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}
