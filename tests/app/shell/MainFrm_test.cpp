// The main window starts and quits cleanly without a display.
#include "app/shell/MainFrm.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

TEST(MainFrame, StartsAndQuitsHeadless)
{
    int argc = 1;
    char name[] = "trellik";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);

    CMainFrame frame;
    frame.show();
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Trellik"));
    QTimer::singleShot(0, &app, [&] { frame.close(); app.quit(); });
    EXPECT_EQ(app.exec(), 0);
}
