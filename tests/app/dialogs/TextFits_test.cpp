// Every dialog these tests show is looked over as it comes up: a button, check box, radio button
// or one-line label too narrow for its text at the font in force fails the test that showed it.
// The dialogs lay themselves out in the sizes of their controls' texts, so none may cut one.
#include "support/TextFits.h"
#include "support/qt/OffscreenApplication.h"

#include <QDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using text_fits::WatchDialogs;
Q_COREAPP_STARTUP_FUNCTION(WatchDialogs)

TEST(TextFitsTest, ANarrowButtonOrLabelIsFoundAndALaidOutOneIsNot)
{
    OffscreenApplication app;
    QDialog dialog;
    auto* layout = new QGridLayout(&dialog);
    auto* fits = new QPushButton(QStringLiteral("Add &multiple"), &dialog);
    layout->addWidget(fits, 0, 0);
    auto* label = new QLabel(QStringLiteral("Suspension give"), &dialog);
    layout->addWidget(label, 1, 0);
    dialog.resize(dialog.sizeHint());
    dialog.show();
    EXPECT_TRUE(text_fits::CutTexts(&dialog).empty());

    // Narrowed by hand (not shown again, so the watch stays quiet), both are cut.
    delete layout;
    fits->setGeometry(0, 0, 40, fits->sizeHint().height());
    label->setGeometry(0, 40, 40, label->sizeHint().height());
    const std::vector<std::string> cut = text_fits::CutTexts(&dialog);
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_EQ(cut[0].rfind("QPushButton 'Add &multiple' needs ", 0), 0u) << cut[0];
    EXPECT_EQ(cut[1].rfind("QLabel 'Suspension give' needs ", 0), 0u) << cut[1];
}

namespace {

// A dialog whose button is far too narrow for its text, shown.
void ShowADialogWithACutButton()
{
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Narrow"));
    auto* button = new QPushButton(QStringLiteral("Add multiple"), &dialog);
    button->setGeometry(0, 0, 30, 24);
    dialog.resize(40, 30);
    dialog.show();
}

} // namespace

TEST(TextFitsTest, ADialogShownWithACutTextFailsTheTestThatShowedIt)
{
    OffscreenApplication app;
    EXPECT_NONFATAL_FAILURE(ShowADialogWithACutButton(),
                            "QDialog \"Narrow\" cuts QPushButton 'Add multiple'");
}

TEST(TextFitsTest, AMessageBoxWrapsALongTextItselfAndPassesTheWatch)
{
    OffscreenApplication app;
    // Wider than any box is laid out before it shows, and several lines.
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Error!"),
                    QStringLiteral("A message a good deal longer than a message box is wide before "
                                   "it has measured its text. Folders tried:\n    /tmp/first\n"
                                   "    /tmp/second"),
                    QMessageBox::Ok);
    box.show();
    QApplication::processEvents();
    EXPECT_TRUE(text_fits::CutTexts(&box).empty());
}
