// CDataTypeDialog, CMultipleListElementAddDialog and CObjectLoadDataOptionsDialog.
// The game data's small dialogs offscreen: the data type choice, the add-multiple dialog and the
// data load options, their initial states and what OK hands back.
#include "app/dialogs/DataTypeDialog.h"
#include "app/dialogs/DialogFields.h"
#include "app/dialogs/MultipleListElementAddDialog.h"
#include "app/dialogs/ObjectLoadDataOptionsDialog.h"

#include "platform/ScriptedUi.h"
#include "support/qt/Controls.h"
#include "support/qt/OffscreenApplication.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Each test gets an offscreen application and a scripted UI that reports any unplanned call, such
// as an unexpected message box, as a failure.
class DataDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ui.SetUnexpectedCallHandler(
            [](const std::string& what) { ADD_FAILURE() << "unexpected: " << what; });
    }

    OffscreenApplication application;
    platform::ScriptedUi ui;
};

} // namespace

TEST_F(DataDialogsTest, DataTypeStartsOnTheCarAndOffersThreeChoices)
{
    CDataTypeDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "Select a data type...");
    // One row per button: its id, its expected label with the & accelerator marker, and whether it
    // can be pressed.
    struct Case
    {
        int id;
        const char* text;
        bool enabled;
    };
    const Case cases[] = {
        {kDataTypeCarButton, "Setup C&ar Data", true},
        {kDataTypeTrackButton, "Setup &Track Data", true},
        {kDataTypeNonCarButton, "Non-Car (NOT IMPLEMENTED)", false},
        {kDataTypePedestrianButton, "Setup &Pedestrian Data", true},
        {kDataTypeArenaButton, "Arena (NOT IMPLEMENTED)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto* button = Control<QPushButton>(dialog, c.id);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), c.text);
        EXPECT_EQ(button->isEnabled(), c.enabled);
        // Only the car button starts checked.
        EXPECT_EQ(button->isChecked(), c.id == kDataTypeCarButton);
    }
    dialog.show();
    // On screen, top to bottom: car, track, pedestrian, arena, non-car.
    int last = -1;
    // The on-screen order differs from the id order in the table: non-car comes last, below arena.
    // Each top edge must lie strictly below the one before.
    for (int id : {kDataTypeCarButton, kDataTypeTrackButton, kDataTypePedestrianButton,
                   kDataTypeArenaButton, kDataTypeNonCarButton}) {
        const int y = Control<QPushButton>(dialog, id)->geometry().top();
        EXPECT_GT(y, last) << id;
        last = y;
    }
    // Clicking a disabled button changes nothing, so car stays the checked choice.
    QTest::mouseClick(Control<QPushButton>(dialog, kDataTypeNonCarButton), Qt::LeftButton);
    EXPECT_TRUE(Control<QPushButton>(dialog, kDataTypeCarButton)->isChecked())
        << "a disabled choice stays off";
    QTest::mouseClick(Control<QPushButton>(dialog, kDataTypePedestrianButton), Qt::LeftButton);
    QTest::mouseClick(Control<QPushButton>(dialog, kOkButton), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // After choosing pedestrian and OK, the reported type is 3.
    EXPECT_EQ(dialog.m_chosenType, 3);
}

TEST_F(DataDialogsTest, DataTypeCancelKeepsTheChoice)
{
    CDataTypeDialog dialog;
    dialog.show();
    QTest::mouseClick(Control<QPushButton>(dialog, kDataTypeTrackButton), Qt::LeftButton);
    QTest::mouseClick(Control<QPushButton>(dialog, kCancelButton), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // Cancel leaves m_chosenType at 0, the car's value, even though track was clicked before it.
    EXPECT_EQ(dialog.m_chosenType, 0);
}

TEST_F(DataDialogsTest, AddMultipleInitialStateAndValues)
{
    CMultipleListElementAddDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "Add multiple list elements...");
    // At start the dialog is in "add n" mode with a count of 1 and the base actor included.
    EXPECT_TRUE(Control<QRadioButton>(dialog, kMultipleAddCountChoice)->isChecked());
    EXPECT_EQ(Control<QRadioButton>(dialog, kMultipleAddCountChoice)->text(),
              "&Add 'n' elemets to the list.");
    EXPECT_FALSE(Control<QRadioButton>(dialog, kMultipleAddPerChildChoice)->isChecked());
    EXPECT_EQ(Control<QRadioButton>(dialog, kMultipleAddPerChildChoice)->text(),
              "A&dd an element corresponding to each child actor.");
    EXPECT_EQ(Control<QLineEdit>(dialog, kMultipleAddCount)->text(), "1");
    EXPECT_TRUE(Control<QCheckBox>(dialog, kMultipleAddIncludeBase)->isChecked());
    EXPECT_EQ(Control<QCheckBox>(dialog, kMultipleAddIncludeBase)->text(), "&Include base actor.");
    dialog.show();

    // Spaces around the count are accepted: " 12 " reads as 12.
    Control<QLineEdit>(dialog, kMultipleAddCount)->setText(" 12 ");
    // Clicking the ticked box clears it, so includeBaseActor comes back false.
    QTest::mouseClick(Control<QCheckBox>(dialog, kMultipleAddIncludeBase), Qt::LeftButton);
    QTest::mouseClick(Control<QPushButton>(dialog, kOkButton), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_values.count, 12);
    EXPECT_EQ(dialog.m_values.mode, kAddCountElements);
    EXPECT_FALSE(dialog.m_values.includeBaseActor);
}

TEST_F(DataDialogsTest, AddMultipleRefusesCountsItCannotUse)
{
    // One row per attempt: the count text, whether the per-child choice is set, and the message
    // expected, or null when OK should succeed.
    struct Case
    {
        const char* text;
        bool perChild;
        const char* message; // null: accepted
    };
    // Text that is not an integer, decimals, empty text and a number too large for an int all give
    // the general message. 0 and 256 lie just outside 1..255 and give the range message, and 255,
    // the top of the range, is accepted.
    const Case cases[] = {
        {"abc", false, "Please enter an integer."},
        {"1.5", false, "Please enter an integer."},
        {"", true, "Please enter an integer."},
        {"0", false, "Please enter an integer between 1 and 255."},
        {"256", false, "Please enter an integer between 1 and 255."},
        {"99999999999", false, "Please enter an integer."},
        {"255", false, nullptr},
        {"0", true, nullptr}, // the count is not used for child actors
    };
    // A fresh dialog for each row, so one row's state cannot carry into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CMultipleListElementAddDialog dialog;
        dialog.show();
        Control<QLineEdit>(dialog, kMultipleAddCount)->setText(QString::fromUtf8(c.text));
        if (c.perChild)
            Control<QRadioButton>(dialog, kMultipleAddPerChildChoice)->setChecked(true);
        // An answer is queued only when a box is expected, so a box in an accepting row falls to
        // the unexpected-call handler and fails.
        if (c.message != nullptr)
            ui.MessageBox().QueueAnswer(platform::kIdOk);
        // Calls build up across rows in the one scripted UI, so each row counts from the number
        // seen before its click.
        const size_t boxes = ui.MessageBox().Calls().size();
        QTest::mouseClick(Control<QPushButton>(dialog, kOkButton), Qt::LeftButton);
        if (c.message != nullptr) {
            ASSERT_EQ(ui.MessageBox().Calls().size(), boxes + 1);
            EXPECT_EQ(ui.MessageBox().Calls().back().text, c.message);
            EXPECT_TRUE(dialog.isVisible()) << "stays open";
            // A refused OK leaves m_values as built, with a count of 1, whatever was typed.
            EXPECT_EQ(dialog.m_values.count, 1) << "values unchanged";
        } else {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
        }
    }
}

TEST_F(DataDialogsTest, DataLoadOptionsStartOnCar)
{
    CObjectLoadDataOptionsDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "Data Load Options");
    const char* const names[] = {"Car", "Non car", "Character", "Track", "Arena"};
    for (int i = 0; i < 5; ++i) {
        // The five type radios have consecutive ids starting at kLoadDataFirstType, in the order
        // of names.
        auto* radio = Control<QRadioButton>(dialog, kLoadDataFirstType + i);
        ASSERT_NE(radio, nullptr);
        EXPECT_EQ(radio->text(), names[i]);
        EXPECT_EQ(radio->isChecked(), i == 0);
    }
    dialog.show();
    QTest::mouseClick(Control<QRadioButton>(dialog, kLoadDataFirstType + 3), Qt::LeftButton);
    QTest::mouseClick(Control<QPushButton>(dialog, kOkButton), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Choosing index 3, "Track", makes m_type 3.
    EXPECT_EQ(dialog.m_type, 3);
}
