// CPreprocessorDialog and CTrackPreprocessorDialog.
// The two preprocessor option dialogs no command opens: their controls, defaults, ranges and what
// OK keeps.
#include "app/dialogs/DialogFields.h"
#include "app/dialogs/PreprocessorDialog.h"
#include "app/dialogs/TrackPreprocessorDialog.h"

#include "platform/ScriptedUi.h"
#include "support/qt/Controls.h"
#include "support/qt/OffscreenApplication.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

// Builds a track dialog without opening it and checks its title, five line-edit defaults, both
// column spin boxes starting at 16 within 1..100, and the OK and Cancel captions.
TEST(TrackPreprocessorDialog, OpensWithItsDefaults)
{
    OffscreenApplication app;
    CTrackPreprocessorDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Track Preprocessor Options"));
    // Pairs a control id with the exact text its line edit should hold on a freshly built dialog.
    struct Edit
    {
        int id;
        const char* text;
    };
    static const Edit kEdits[] = {{kTrackPreprocessorBaseName, "Track"},
                                  {kTrackPreprocessorBuffer, "0"},
                                  {kTrackPreprocessorMaxAspect, "100"},
                                  {kTrackPreprocessorKerbHeight, "0.05"},
                                  {kTrackPreprocessorKerbMaterial, "Mat"}};
    for (const Edit& e : kEdits) {
        // The trace prints the id with any failure, so a wrong default names its control.
        SCOPED_TRACE(e.id);
        QLineEdit* edit = Control<QLineEdit>(dialog, e.id);
        // ASSERT returns from the whole test, so a missing control stops it before the null
        // pointer is read on the next line.
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text().toStdString(), e.text);
    }
    for (int id : {kTrackPreprocessorColumnsX, kTrackPreprocessorColumnsY}) {
        SCOPED_TRACE(id);
        QSpinBox* spin = Control<QSpinBox>(dialog, id);
        ASSERT_NE(spin, nullptr);
        EXPECT_EQ(spin->value(), 16);
        EXPECT_EQ(spin->minimum(), 1);
        EXPECT_EQ(spin->maximum(), 100);
    }
    ASSERT_NE(Control<QPushButton>(dialog, kOkButton), nullptr);
    EXPECT_EQ(Control<QPushButton>(dialog, kOkButton)->text(), QStringLiteral("&OK"));
    EXPECT_EQ(Control<QPushButton>(dialog, kCancelButton)->text(), QStringLiteral("&Cancel"));
}

// The first OK is refused because the max aspect text "1,5" is not a number. The second OK, after
// that text is corrected, copies every field into m_options.
TEST(TrackPreprocessorDialog, OkKeepsTheValuesAndARefusedNumberKeepsItOpen)
{
    OffscreenApplication app;
    platform::ScriptedUi ui;
    // Any UI call the script holds no answer for fails the test instead of waiting on a real
    // window.
    ui.SetUnexpectedCallHandler([](const std::string& what) { ADD_FAILURE() << what; });
    CTrackPreprocessorDialog dialog;
    Control<QLineEdit>(dialog, kTrackPreprocessorBaseName)->setText(QStringLiteral("Docks"));
    // 300 is above the spin box maximum, so QSpinBox clamps it to 100, which the second OK stores
    // as columnsX 100.
    Control<QSpinBox>(dialog, kTrackPreprocessorColumnsX)->setValue(300); // held at 100
    Control<QSpinBox>(dialog, kTrackPreprocessorColumnsY)->setValue(4);
    // The spaces around the number are accepted: the later check finds buffer 2.5.
    Control<QLineEdit>(dialog, kTrackPreprocessorBuffer)->setText(QStringLiteral(" 2.5 "));
    // The comma decimal is refused: the first OK raises exactly one message box and leaves the
    // dialog shown.
    Control<QLineEdit>(dialog, kTrackPreprocessorMaxAspect)->setText(QStringLiteral("1,5"));
    Control<QLineEdit>(dialog, kTrackPreprocessorKerbHeight)->setText(QStringLiteral("0.1"));
    Control<QLineEdit>(dialog, kTrackPreprocessorKerbMaterial)->setText(QStringLiteral("Kerb"));

    // The queued kIdOk answers the single "Please enter a number." box that the refused field
    // raises.
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    // open() shows the dialog without a modal loop, so click() returns and visibility can be
    // checked right after.
    dialog.open();
    Control<QPushButton>(dialog, kOkButton)->click();
    ASSERT_EQ(ui.MessageBox().Calls().size(), 1u);
    EXPECT_EQ(ui.MessageBox().Calls()[0].text, "Please enter a number.");
    EXPECT_TRUE(dialog.isVisible());
    // A refused OK copies no field at all, so baseName still holds its default, although the box
    // now says "Docks".
    EXPECT_EQ(dialog.m_options.baseName, "Track"); // nothing kept yet

    Control<QLineEdit>(dialog, kTrackPreprocessorMaxAspect)->setText(QStringLiteral("1.5"));
    Control<QPushButton>(dialog, kOkButton)->click();
    // The accepted OK hides the dialog and sets its result to Accepted.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.m_options.baseName, "Docks");
    EXPECT_EQ(dialog.m_options.columnsX, 100u);
    EXPECT_EQ(dialog.m_options.columnsY, 4u);
    EXPECT_FLOAT_EQ(dialog.m_options.buffer, 2.5f);
    EXPECT_FLOAT_EQ(dialog.m_options.maxAspect, 1.5f);
    EXPECT_FLOAT_EQ(dialog.m_options.kerbHeight, 0.1f);
    EXPECT_EQ(dialog.m_options.kerbMaterial, "Kerb");
}

// The preprocessor dialog has an empty type list, depth limited to 1..8 and faces up to 65535.
// Cancel keeps the stored options, and a later OK copies the spin values.
TEST(PreprocessorDialog, HasItsControlsAndKeepsThemOnOk)
{
    OffscreenApplication app;
    CPreprocessorDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Preprocessor..."));
    QComboBox* type = Control<QComboBox>(dialog, kPreprocessorTypeList);
    QSpinBox* depth = Control<QSpinBox>(dialog, kPreprocessorMaxDepthField);
    QSpinBox* faces = Control<QSpinBox>(dialog, kPreprocessorMaxFacesField);
    ASSERT_TRUE(type && depth && faces);
    // With no items the combo has no current row, so OK later stores typeIndex -1.
    EXPECT_EQ(type->count(), 0);
    EXPECT_EQ(depth->minimum(), 1);
    EXPECT_EQ(depth->maximum(), 8);
    EXPECT_EQ(faces->maximum(), 65535);
    depth->setValue(5);
    faces->setValue(128);
    dialog.open();
    // Cancel leaves m_options at its default maxDepth 1, although the depth spin box shows 5.
    Control<QPushButton>(dialog, kCancelButton)->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dialog.m_options.maxDepth, 1u);
    // Reopening keeps the values typed before Cancel, so this OK copies 5 and 128 without setting
    // them again.
    dialog.open();
    Control<QPushButton>(dialog, kOkButton)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_options.maxDepth, 5u);
    EXPECT_EQ(dialog.m_options.maxFaces, 128u);
    EXPECT_EQ(dialog.m_options.typeIndex, -1);
}
