// The application object a window test needs: on the offscreen platform unless the environment
// names another, made when none exists and gone with this object, so no application outlives the
// test that made it (Qt allows one at a time).
#pragma once

#include <QApplication>

#include <memory>

class OffscreenApplication
{
public:
    OffscreenApplication()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        if (QApplication::instance() == nullptr) {
            static int argc = 1;
            static char name[] = "trellik";
            static char* argv[] = {name, nullptr};
            m_app = std::make_unique<QApplication>(argc, argv);
        }
    }
    OffscreenApplication(const OffscreenApplication&) = delete;
    OffscreenApplication& operator=(const OffscreenApplication&) = delete;

private:
    std::unique_ptr<QApplication> m_app;
};
