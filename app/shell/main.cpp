// The editor's entry point.
#include "app/render/RenderEngine.h"
#include "app/shell/Trellik.h"
#include "platform/HeapSettings.h"
#include "softrend.h"
#include "windev.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <clocale>

int main(int argc, char** argv)
{
    // Models freed and loaded again reuse their memory instead of faulting in fresh pages.
    platform::KeepLargeBlocksForReuse();
    CTrellikApp app(argc, argv);
    // Qt sets the user's locale; file code reads and writes numbers in the C locale.
    std::setlocale(LC_NUMERIC, "C");
    // The engine finds its window device by name, among the images built into the program.
    WindowDeviceRegister();
    SoftRendererRegister();
    // A device that does not start ends the editor once its event loop runs.
    RenderEngine::SetQuitRequestHandler([](int exitCode) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [exitCode] { QCoreApplication::exit(exitCode); },
            Qt::QueuedConnection);
    });

    return app.Run();
}
