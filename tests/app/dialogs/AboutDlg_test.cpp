// The about box offscreen: its two fields are there, read-only, holding the machine's figures,
// and OK closes it.
#include "app/dialogs/AboutDlg.h"

#include "app/document/AboutBox.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

// QApplication keeps references to argc and argv, so both are locals that outlive it for the whole
// test.
TEST(AboutDlg, ShowsTheFiguresAndClosesWithOk)
{
    int argc = 1;
    char name[] = "trellik";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);

    CAboutDlg dialog;
    // The two fields are found by the object names the dialog class publishes as constants.
    auto* memory = dialog.findChild<QLineEdit*>(QString::fromLatin1(CAboutDlg::kMemoryField));
    auto* disk = dialog.findChild<QLineEdit*>(QString::fromLatin1(CAboutDlg::kDiskField));
    ASSERT_NE(memory, nullptr);
    ASSERT_NE(disk, nullptr);
    EXPECT_TRUE(memory->isReadOnly());
    EXPECT_TRUE(disk->isReadOnly());
    // The memory figure is computed again and must match exactly. The disk text is only checked
    // for its form.
    const AboutBoxTexts texts = MakeAboutBoxTexts();
    EXPECT_EQ(memory->text().toStdString(), texts.memory);
    EXPECT_TRUE(memory->text().endsWith(QStringLiteral(" KB")));
    EXPECT_TRUE(disk->text().contains(QStringLiteral(" KB Free on ")));
    EXPECT_TRUE(dialog.OnInitDialog());

    // exec blocks in its own loop, so the OK click is posted beforehand and runs once that loop
    // has started; exec then returns Accepted.
    QTimer::singleShot(0, [&] {
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
}
