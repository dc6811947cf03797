// The object mapping dialog offscreen: its lists and their entries, the defaults, and a choice
// read back as the engine's map type.
#include "app/dialogs/ObjectMappingDialog.h"

#include "app/dialogs/DialogFields.h"
#include "support/qt/OffscreenApplication.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Gathers a combo box's item texts in order, so a whole list can be compared in one check.
QStringList Entries(QComboBox* combo)
{
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i)
        entries << combo->itemText(i);
    return entries;
}

// A list by its id, which makes its object name.
QComboBox* List(const QDialog& dialog, int id)
{
    // The name is "combo" followed by the id. findChild gives nullptr when no such child exists,
    // which the first test asserts against.
    return dialog.findChild<QComboBox*>(QStringLiteral("combo%1").arg(id));
}

} // namespace

TEST(ObjectMappingDialogTest, ListsTheTypesAndAxesWithAPlaneAlongXAndYFirst)
{
    // Each test makes its own offscreen application before building any widget.
    OffscreenApplication app;
    CObjectMappingDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "Object mapping");
    auto* type = List(dialog, kObjectMappingType);
    auto* axis0 = List(dialog, kObjectMappingAxis0);
    auto* axis1 = List(dialog, kObjectMappingAxis1);
    ASSERT_NE(type, nullptr);
    ASSERT_NE(axis0, nullptr);
    ASSERT_NE(axis1, nullptr);
    EXPECT_EQ(Entries(type), (QStringList{"Plane", "Disc", "Cylindrical", "Spherical"}));
    const QStringList axes{"X", "Y", "Z", "-X", "-Y", "-Z"};
    EXPECT_EQ(Entries(axis0), axes);
    EXPECT_EQ(Entries(axis1), axes);
    // The defaults are read without showing the dialog: the Plane type, first axis X and second
    // axis Y.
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
    auto* type = List(dialog, kObjectMappingType);
    type->setFocus();
    // Down moves one entry, from Plane to Disc. Index 5 on the second axis is "-Z" in the axis
    // list above.
    QTest::keyClick(type, Qt::Key_Down); // Plane -> Disc
    List(dialog, kObjectMappingAxis1)->setCurrentIndex(5);
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("apply%1").arg(kOkButton)),
                      Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Values().type, kObjectMapDisc);
    // The engine's numbering is not the list position. Disc is the second entry, yet EngineMapType
    // turns the dialog's value into 3.
    EXPECT_EQ(EngineMapType(dialog.Values().type), 3);
    EXPECT_EQ(dialog.Values().axis1, 5);

    // The same dialog is shown again and cancelled, which sets its result back to Rejected.
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cancel%1").arg(kCancelButton)),
                      Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}
