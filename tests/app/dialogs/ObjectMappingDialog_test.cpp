// The object mapping dialog offscreen: its lists and their entries, the defaults, and a choice
// read back as the engine's map type.
#include "app/dialogs/ObjectMappingDialog.h"

#include "support/qt/OffscreenApplication.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QStringList Entries(QComboBox* combo)
{
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i)
        entries << combo->itemText(i);
    return entries;
}

} // namespace

TEST(ObjectMappingDialogTest, ListsTheTypesAndAxesWithAPlaneAlongXAndYFirst)
{
    OffscreenApplication app;
    CObjectMappingDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "Object mapping");
    auto* type = dialog.findChild<QComboBox*>("combo2017");
    auto* axis0 = dialog.findChild<QComboBox*>("combo1042");
    auto* axis1 = dialog.findChild<QComboBox*>("combo1043");
    ASSERT_NE(type, nullptr);
    ASSERT_NE(axis0, nullptr);
    ASSERT_NE(axis1, nullptr);
    EXPECT_EQ(Entries(type), (QStringList{"Plane", "Disc", "Cylindrical", "Spherical"}));
    const QStringList axes{"X", "Y", "Z", "-X", "-Y", "-Z"};
    EXPECT_EQ(Entries(axis0), axes);
    EXPECT_EQ(Entries(axis1), axes);
    const ObjectMappingValues v = dialog.Values();
    EXPECT_EQ(v.type, 0);
    EXPECT_EQ(v.axis0, 0);
    EXPECT_EQ(v.axis1, 1);
}

TEST(ObjectMappingDialogTest, ChoosingDiscPassesMapTypeThree)
{
    OffscreenApplication app;
    CObjectMappingDialog dialog;
    dialog.show();
    auto* type = dialog.findChild<QComboBox*>("combo2017");
    type->setFocus();
    QTest::keyClick(type, Qt::Key_Down); // Plane -> Disc
    dialog.findChild<QComboBox*>("combo1043")->setCurrentIndex(5);
    QTest::mouseClick(dialog.findChild<QPushButton*>("apply1"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Values().type, kObjectMapDisc);
    EXPECT_EQ(EngineMapType(dialog.Values().type), 3);
    EXPECT_EQ(dialog.Values().axis1, 5);

    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton*>("cancel2"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}
