#include "app/shell/MainFrm.h"

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Trellik"));
    resize(1024, 768);
}
