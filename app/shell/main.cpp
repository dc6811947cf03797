// The editor's entry point.
#include "app/shell/MainFrm.h"
#include "windev.h"

#include <QApplication>
#include <clocale>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Qt sets the user's locale; file code reads and writes numbers in the C locale.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Trellik"));
    // The engine finds its window device by name, among the images built into the program.
    WindowDeviceRegister();

    CMainFrame frame;
    frame.show();
    return app.exec();
}
