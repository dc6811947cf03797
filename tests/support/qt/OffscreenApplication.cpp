#include "support/qt/OffscreenApplication.h"

OffscreenApplication::OffscreenApplication()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (QApplication::instance() == nullptr) {
        // Qt keeps the arguments for the application's life, so they outlive this call.
        static int argc = 1;
        static char name[] = "trellik";
        static char* argv[] = {name, nullptr};
        m_app = std::make_unique<QApplication>(argc, argv);
    }
}

OffscreenApplication::~OffscreenApplication() = default;
