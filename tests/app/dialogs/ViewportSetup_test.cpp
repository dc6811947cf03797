// The viewport setup dialog offscreen: its controls, values in and out, a style click's preset,
// and OK (Enter) refused for near and far values the cameras cannot use, Escape cancelling.
#include "app/dialogs/ViewportSetup.h"

#include "platform/ScriptedUi.h"
#include "support/qt/OffscreenApplication.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace {

class ViewportSetupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Unexpected calls on the scripted UI are ignored rather than failing the test; message
        // boxes are still counted and checked through ui.MessageBox().
        ui.SetUnexpectedCallHandler([](const std::string&) {});
        dialog = std::make_unique<CViewportSetup>();
        ViewportSetupValues v;
        v.style = 0;
        v.views[0] = 2;
        v.views[1] = 0;
        v.views[2] = 1;
        v.views[3] = kViewItemNoCamera;
        v.nearZ = 0.01f;
        v.farZ = 400.0f;
        dialog->SetValues(v);
        dialog->show();
    }

    QToolButton* Style(int control)
    {
        // The style, view, near and far controls carry the object names "style<id>", "view<id>",
        // "near<id>" and "far<id>", so a missing name gives nullptr rather than a crash.
        return dialog->findChild<QToolButton*>(QString("style%1").arg(control));
    }
    QComboBox* View(int control)
    {
        return dialog->findChild<QComboBox*>(QString("view%1").arg(control));
    }
    QLineEdit* Near()
    {
        return dialog->findChild<QLineEdit*>(QStringLiteral("near%1").arg(kViewportNear));
    }
    QLineEdit* Far()
    {
        return dialog->findChild<QLineEdit*>(QStringLiteral("far%1").arg(kViewportFar));
    }

    OffscreenApplication app; // made before the dialog and gone after it
    platform::ScriptedUi ui;
    std::unique_ptr<CViewportSetup> dialog;
};

} // namespace

TEST_F(ViewportSetupTest, ControlsShowTheValues)
{
    // Six style buttons, each with an icon, the first checked for style 0. Each of the four lists
    // has nine items, with the current index taken straight from views[].
    for (int control = kViewportFirstStyle; control < kViewportFirstStyle + 6; control++) {
        ASSERT_NE(Style(control), nullptr) << control;
        EXPECT_FALSE(Style(control)->icon().isNull());
    }
    EXPECT_TRUE(Style(kViewportFirstStyle)->isChecked());
    const int items[4] = {2, 0, 1, kViewItemNoCamera};
    for (int i = 0; i < 4; i++) {
        QComboBox* combo = View(kViewportFirstView + i);
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->count(), 9);
        EXPECT_EQ(combo->currentIndex(), items[i]);
    }
    EXPECT_EQ(View(kViewportFirstView)->itemText(0), "Top");
    EXPECT_EQ(View(kViewportFirstView)->itemText(7), "None");
    ASSERT_NE(Near(), nullptr);
    ASSERT_NE(Far(), nullptr);
    // The floats come back in their shortest form: 0.01 and 400, not 400.000.
    EXPECT_EQ(Near()->text(), "0.01");
    EXPECT_EQ(Far()->text(), "400");
}

TEST_F(ViewportSetupTest, StyleClickPutsItsPresetIntoTheLists)
{
    // Style 3's preset puts (3, 6, 6, 6) into the four lists and maps to layout 2 through
    // ViewportLayoutOfStyle.
    QTest::mouseClick(Style(kViewportFirstStyle + 3), Qt::LeftButton);
    EXPECT_TRUE(Style(kViewportFirstStyle + 3)->isChecked());
    const int bottom3d[4] = {3, 6, 6, 6};
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(View(kViewportFirstView + i)->currentIndex(), bottom3d[i]) << i;
    EXPECT_EQ(dialog->Values().style, 3);
    EXPECT_EQ(ViewportLayoutOfStyle(dialog->Values().style), 2u);
    // The distances the user typed survive the click.
    EXPECT_EQ(Far()->text(), "400");
}

TEST_F(ViewportSetupTest, EnterAcceptsUsableValues)
{
    // Return in the far field accepts and closes. Only the second view changes; the fourth keeps
    // kViewItemNoCamera and the distances come back as typed.
    View(kViewportFirstView + 1)->setCurrentIndex(kViewItemNone);
    Near()->setText("0.5");
    Far()->setText("250");
    QTest::keyClick(Far(), Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->isVisible());
    const ViewportSetupValues& v = dialog->Values();
    EXPECT_EQ(v.style, 0);
    EXPECT_EQ(v.views[1], kViewItemNone);
    EXPECT_EQ(v.views[3], kViewItemNoCamera);
    EXPECT_EQ(v.nearZ, 0.5f);
    EXPECT_EQ(v.farZ, 250.0f);
    EXPECT_TRUE(ui.MessageBox().Calls().empty());
}

TEST_F(ViewportSetupTest, UnusableDistancesKeepTheDialogOpen)
{
    struct Case
    {
        const char* nearText;
        const char* farText;
    };
    // Refused pairs: a near of 0 or below, a near equal to or above far, and either field empty.
    static const Case kCases[] = {{"0", "400"},   {"-1", "400"}, {"400", "400"},
                                  {"500", "400"}, {"", "400"},   {"1", ""}};
    size_t boxes = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.nearText) + " / " + c.farText);
        Near()->setText(c.nearText);
        Far()->setText(c.farText);
        // The result is set back to Rejected before each key press, so a case can only pass if
        // Enter does not accept.
        dialog->setResult(QDialog::Rejected);
        QTest::keyClick(Near(), Qt::Key_Enter);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        // Exactly one message box per refused case, with the clipping text and the dialog's
        // caption.
        ASSERT_EQ(ui.MessageBox().Calls().size(), ++boxes);
        EXPECT_EQ(ui.MessageBox().Calls().back().text, kViewportSetupClippingMessage);
        EXPECT_EQ(ui.MessageBox().Calls().back().caption, kViewportSetupCaption);
    }
}

TEST_F(ViewportSetupTest, EscapeCancels)
{
    // Escape closes as Rejected even with an unusable near of 0, and no message box is shown: the
    // check runs only on accept.
    Near()->setText("0");
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(ui.MessageBox().Calls().empty());
}
