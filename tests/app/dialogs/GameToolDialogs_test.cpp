// CVrakk2WheelsDialog and CMapDialog.
// The game tools' dialogs offscreen: the wheels dialog keeps each corner's actor and flag, puts
// the list back after a name that matches nothing and stays open while a corner has no actor; the
// map dialog's lists, its default file, its browse button and what OK hands back.
#include "app/dialogs/DialogFields.h"
#include "app/dialogs/MapDialog.h"
#include "app/dialogs/Vrakk2WheelsDialog.h"

#include "app/document/DocumentEngineFixture.h"
#include "support/qt/Controls.h"
#include "support/qt/OffscreenApplication.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Reads every item's text in index order, so a whole list can be compared against one QStringList;
// a box with no items gives an empty list.
QStringList Entries(QComboBox* list)
{
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->itemText(i);
    return entries;
}

// Builds root, then car under it, then the four corner actors under car. Only FL and RL are kept,
// because the tests compare stored corners with them by address. Names are matched exactly as
// typed: "fl" is refused below while "FL" is found.
class WheelsDialogTest : public DocumentEngineTest
{
protected:
    void SetUp() override
    {
        DocumentEngineTest::SetUp();
        root = Actor("root");
        ts_actor* car = Actor("car", root);
        fl = Actor("FL", car);
        Actor("FR", car);
        rl = Actor("RL", car);
        Actor("RR", car);
    }

    // The corner list, name box and check box of the dialog.
    void Controls(CVrakk2WheelsDialog& dialog)
    {
        // The controls are found by their field ids. An ASSERT in a void helper returns only from
        // the helper, so a failure here is recorded but the calling test carries on.
        wheel = Control<QComboBox>(dialog, kWheelsCorner);
        name = Control<QLineEdit>(dialog, kWheelsActorName);
        steerable = Control<QCheckBox>(dialog, kWheelsSteerable);
        ASSERT_TRUE(wheel != nullptr && name != nullptr && steerable != nullptr);
    }

    // Types the corner's values, then moves the list to next.
    void Enter(const char* actor, bool steer, int next)
    {
        // Name and flag are set before the index moves. Moving the list is what stores the typed
        // values into the corner being left and loads the next corner, so setting the index first
        // would store the old values.
        name->setText(QString::fromUtf8(actor));
        steerable->setChecked(steer);
        wheel->setCurrentIndex(next);
    }

    OffscreenApplication application;
    // root is what each dialog is built over; fl and rl are compared by address with the stored
    // corners.
    ts_actor* root = nullptr;
    ts_actor* fl = nullptr;
    ts_actor* rl = nullptr;
    // These belong to the running test's dialog and are set by Controls; they are only valid while
    // that dialog lives.
    QComboBox* wheel = nullptr;
    QLineEdit* name = nullptr;
    QCheckBox* steerable = nullptr;
};

} // namespace

TEST_F(WheelsDialogTest, ControlsAndStart)
{
    CVrakk2WheelsDialog dialog(root);
    EXPECT_EQ(dialog.windowTitle(), "Wheels");
    Controls(dialog);
    EXPECT_EQ(Entries(wheel),
              QStringList({"Front left", "Front right", "Rear left", "Rear right"}));
    EXPECT_EQ(wheel->currentIndex(), 0);
    EXPECT_EQ(name->text(), "(none)");
    EXPECT_TRUE(steerable->isChecked());
    EXPECT_EQ(steerable->text(), "&Steerable");
    auto* hidden = Control<QPushButton>(dialog, kWheelsBrowse);
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(hidden->text(), "...");
    // Visibility only means something once the dialog is shown: the browse button exists with its
    // text but stays hidden.
    dialog.show();
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_EQ(Control<QPushButton>(dialog, kOkButton)->text(), "&Done");
    EXPECT_EQ(Control<QPushButton>(dialog, kCancelButton)->text(), "&Cancel");
    ASSERT_NE(dialog.findChild<QGroupBox*>(), nullptr);
    EXPECT_EQ(dialog.findChild<QGroupBox*>()->title(), "Properties");
}

TEST_F(WheelsDialogTest, KeepsEachCornersActorAndFlag)
{
    CVrakk2WheelsDialog dialog(root);
    Controls(dialog);
    dialog.show();
    // FL, ticked, goes into corner 0 and the list moves to corner 1.
    Enter("FL", true, 1);
    // A corner never visited shows "(none)" unticked.
    EXPECT_EQ(name->text(), "(none)");
    EXPECT_FALSE(steerable->isChecked());
    // Corner 1 takes FR and the list goes back to 0, which reloads FL ticked.
    Enter("FR", true, 0);
    EXPECT_EQ(name->text(), "FL");
    EXPECT_TRUE(steerable->isChecked());
    wheel->setCurrentIndex(1);
    EXPECT_EQ(name->text(), "FR");
    EXPECT_TRUE(steerable->isChecked());
    // Corner 1 is overwritten with RR, unticked, before the list moves to corner 3, which has
    // never been visited.
    Enter("RR", false, 3);
    EXPECT_EQ(name->text(), "(none)");
    // RR goes into corner 3 as well, then RL into corner 2, and the list lands on corner 1 again.
    Enter("RR", false, 2);
    Enter("RL", false, 1);
    EXPECT_EQ(name->text(), "RR") << "the corner was given another actor";
    // Giving one actor to two corners raises no message box in this dialog.
    EXPECT_TRUE(ui.MessageBox().Calls().empty());

    QTest::mouseClick(Control<QPushButton>(dialog, kOkButton), Qt::LeftButton);
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    // Done also stores the corner on show (corner 1, RR), so the result is FL, RR, RL, RR, with
    // only corner 0 steerable; the flags come back as the ints 1 and 0.
    const char* const expected[] = {"FL", "RR", "RL", "RR"};
    const int steer[] = {1, 0, 0, 0};
    for (int slot = 0; slot < 4; ++slot) {
        SCOPED_TRACE(slot);
        ASSERT_NE(dialog.m_values.corners[size_t(slot)].actor, nullptr);
        EXPECT_STREQ(dialog.m_values.corners[size_t(slot)].actor->identifier, expected[slot]);
        EXPECT_EQ(dialog.m_values.corners[size_t(slot)].steerable, steer[slot]);
    }
}

TEST_F(WheelsDialogTest, AnUnknownNamePutsTheListBack)
{
    CVrakk2WheelsDialog dialog(root);
    Controls(dialog);
    dialog.show();
    // The answer is queued before the box is raised, so the scripted message box has something to
    // return.
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    // "fl" differs from "FL" only in case and matches no actor.
    Enter("fl", true, 2);
    ASSERT_EQ(ui.MessageBox().Calls().size(), 1u);
    const platform::MessageBoxCall& call = ui.MessageBox().Calls()[0];
    EXPECT_EQ(call.text,
              "Could not locate the specified actor!\nPlease check the actor name and try again.");
    EXPECT_EQ(call.caption, "Error!");
    EXPECT_EQ(call.type, platform::kMbOk | platform::kMbIconInformation);
    EXPECT_EQ(wheel->currentIndex(), 0) << "the list shows the corner being edited";
    EXPECT_EQ(name->text(), "fl");
    // With the right name, the move to corner 2 goes through and corner 0 holds the FL actor
    // itself.
    Enter("FL", true, 2);
    EXPECT_EQ(dialog.m_values.corners[0].actor, fl);
    EXPECT_EQ(wheel->currentIndex(), 2);
}

TEST_F(WheelsDialogTest, DoneNeedsAllFourCorners)
{
    CVrakk2WheelsDialog dialog(root);
    Controls(dialog);
    dialog.show();
    // Corners 0 and 1 are stored by the moves. Corner 2 only gets its name typed, and corner 3 is
    // never set.
    Enter("FL", true, 1);
    Enter("FR", true, 2);
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    name->setText("RL");
    // Done first stores the shown corner 2, then finds corner 3 empty. One box is raised and the
    // dialog stays up.
    QTest::mouseClick(Control<QPushButton>(dialog, kOkButton), Qt::LeftButton);
    ASSERT_EQ(ui.MessageBox().Calls().size(), 1u);
    EXPECT_EQ(ui.MessageBox().Calls()[0].text, "Missing wheel actor!");
    EXPECT_EQ(ui.MessageBox().Calls()[0].caption, "Error");
    EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
    EXPECT_EQ(dialog.m_values.corners[2].actor, rl) << "the shown corner was stored";

    // A name that matches nothing at Done is reported, and the corners are checked as they are.
    wheel->setCurrentIndex(3);
    // Moving to corner 3 stores RL into corner 2 again. Two answers are queued because the next
    // Done raises two boxes: first for the unknown name, then for the still-empty corner 3. That
    // takes the count from 1 to 3.
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    name->setText("nothing");
    QTest::mouseClick(Control<QPushButton>(dialog, kOkButton), Qt::LeftButton);
    ASSERT_EQ(ui.MessageBox().Calls().size(), 3u);
    EXPECT_EQ(ui.MessageBox().Calls()[1].caption, "Error!");
    EXPECT_EQ(ui.MessageBox().Calls()[2].text, "Missing wheel actor!");
    // With RR in corner 3, all four corners hold an actor and Done closes the dialog as accepted.
    name->setText("RR");
    QTest::mouseClick(Control<QPushButton>(dialog, kOkButton), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(WheelsDialogTest, CancelClosesWithoutChecking)
{
    // Cancel is taken with every corner still empty and raises no box.
    CVrakk2WheelsDialog dialog(root);
    dialog.show();
    QTest::mouseClick(Control<QPushButton>(dialog, kCancelButton), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(ui.MessageBox().Calls().empty());
}

// [SECTION] Map dialog

class MapDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Any call on the scripted facade that no test queued an answer for becomes a test failure
        // naming the call.
        ui.SetUnexpectedCallHandler(
            [](const std::string& what) { ADD_FAILURE() << "unexpected: " << what; });
    }

    OffscreenApplication application;
    // Holds the queued answers and the recorded calls for message boxes and file dialogs.
    platform::ScriptedUi ui;
};

TEST_F(MapDialogTest, ListsDefaultsAndWhatOkHandsBack)
{
    QWidget frame;
    // The dialog is given the frame as its parent widget.
    CMapDialog dialog(&frame);
    EXPECT_EQ(dialog.parentWidget(), &frame);
    EXPECT_EQ(Entries(Control<QComboBox>(dialog, kMapResolutionList)),
              QStringList({"640x480", "640x400", "320x200"}));
    EXPECT_EQ(Entries(Control<QComboBox>(dialog, kMapDepthList)), QStringList({"16bit", "8bit"}));
    EXPECT_EQ(Entries(Control<QComboBox>(dialog, kMapRotationList)),
              QStringList({"0", "90", "180", "270"}));
    // All three lists start on their first entry: 640x480, 16bit and 0.
    for (int id : {kMapResolutionList, kMapDepthList, kMapRotationList})
        EXPECT_EQ(Control<QComboBox>(dialog, id)->currentIndex(), 0) << id;
    EXPECT_EQ(Control<QLineEdit>(dialog, kMapFileName)->text(), "map.pix");
    EXPECT_EQ(Control<QPushButton>(dialog, kMapBrowse)->text(), "Browse...");

    // The choices are the last entries, 320x200, 8bit and 270. OK hands back their indexes 2, 1
    // and 3, not the texts, and the file name as typed. This dialog accepts 8bit; the refusal
    // comes later, in the track map tool.
    Control<QComboBox>(dialog, kMapResolutionList)->setCurrentIndex(2);
    Control<QComboBox>(dialog, kMapDepthList)->setCurrentIndex(1);
    Control<QComboBox>(dialog, kMapRotationList)->setCurrentIndex(3);
    Control<QLineEdit>(dialog, kMapFileName)->setText("/maps/track.pix");
    dialog.show();
    QTest::mouseClick(Control<QPushButton>(dialog, kOkButton), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_options.resolutionChoice, 2);
    EXPECT_EQ(dialog.m_options.depthChoice, 1);
    EXPECT_EQ(dialog.m_options.rotationChoice, 3);
    EXPECT_EQ(dialog.m_options.outputFileName, "/maps/track.pix");
}

TEST_F(MapDialogTest, BrowseChoosesTheOutputFile)
{
    CMapDialog dialog;
    dialog.show();
    // The first browse is cancelled and must leave the default name in the box.
    ui.FileDialog().QueueCancel();
    QTest::mouseClick(Control<QPushButton>(dialog, kMapBrowse), Qt::LeftButton);
    EXPECT_EQ(Control<QLineEdit>(dialog, kMapFileName)->text(), "map.pix")
        << "cancel keeps the name";
    ui.FileDialog().QueueChoice("/maps/oval.pix");
    QTest::mouseClick(Control<QPushButton>(dialog, kMapBrowse), Qt::LeftButton);
    EXPECT_EQ(Control<QLineEdit>(dialog, kMapFileName)->text(), "/maps/oval.pix");
    ASSERT_EQ(ui.FileDialog().Calls().size(), 2u);
    // Calls[0] is the cancelled first browse, so its initial name is still the default. The filter
    // uses the bar-separated form, ending in a double bar.
    const platform::FileDialogRequest& request = ui.FileDialog().Calls()[0].request;
    EXPECT_EQ(request.mode, platform::FileDialogMode::Save);
    EXPECT_EQ(request.filter, "Pixelmap Files (*.pix)|*.pix||");
    EXPECT_EQ(request.defaultExtension, "pix");
    EXPECT_EQ(request.initialName, "map.pix");
    EXPECT_EQ(dialog.result(), 0) << "browsing does not close the dialog";

    QTest::mouseClick(Control<QPushButton>(dialog, kCancelButton), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}
