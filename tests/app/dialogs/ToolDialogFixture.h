// Fixture of the tool dialogs' window tests: the object tools' fixture (engine, document, hint
// recorder, scripted facades, model actors) with the application object a window needs, and the
// controls found and clicked by id (support/qt/Controls.h).
#pragma once

#include "app/tools/ObjectToolsFixture.h"
#include "support/qt/Controls.h"
#include "support/qt/OffscreenApplication.h"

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

    // The dialog drawn offscreen: a picture of its size with something on it.
    static void ExpectDrawn(QWidget& dialog)
    {
        const QImage picture = dialog.grab().toImage();
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), dialog.size());
        EXPECT_GT(picture.width(), 50);
        EXPECT_GT(picture.height(), 20);
    }

    OffscreenApplication application;
};

} // namespace tool_dialog_test
