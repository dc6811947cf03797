#include "app/shell/MainFrm.h"

#include "app/shell/Splash.h"

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent)
{
    // The splash window shows while the rest of the window is made.
    CSplashWnd::ShowSplashScreen(this);
    setWindowTitle(QStringLiteral("Trellik"));
    resize(1024, 768);
}
