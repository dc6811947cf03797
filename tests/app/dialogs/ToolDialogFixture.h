// Fixture of the tool dialogs' window tests: the object tools' fixture (engine, document, hint
// recorder, scripted facades, model actors) with the application object a window needs, and
// helpers that find a dialog's controls by id and click them.
#pragma once

#include "DialogApplication.h"
#include "app/tools/ObjectToolsFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>

namespace tool_dialog_test {

class ToolDialogTest : public object_tools_test::ObjectToolsTest
{
protected:
    void TearDown() override
    {
        QApplication::processEvents();
        ObjectToolsTest::TearDown();
    }

    // The control of the dialog with the id (its object name), failing the test when missing.
    template <class T> static T* Control(const QWidget& dialog, int id)
    {
        T* control = dialog.findChild<T*>(QString::number(id));
        EXPECT_NE(control, nullptr) << "control " << id;
        return control;
    }
    static void Click(const QWidget& dialog, int id)
    {
        auto* button = Control<QAbstractButton>(dialog, id);
        ASSERT_NE(button, nullptr);
        // Near the left end: a radio button or check box answers only on its mark and text.
        const QPoint at(std::min(8, button->width() / 2), button->height() / 2);
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, at);
    }
    // The dialog drawn offscreen: a picture of its size with something on it.
    static void ExpectDrawn(QWidget& dialog)
    {
        const QImage picture = dialog.grab().toImage();
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), dialog.size());
        EXPECT_GT(picture.width(), 50);
        EXPECT_GT(picture.height(), 20);
    }

    DialogApplication application;
};

} // namespace tool_dialog_test
