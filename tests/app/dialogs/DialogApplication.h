// The application object a dialog test needs: made for the test when none exists and gone at its
// end, so no application outlives the test that made it (Qt allows one at a time).
#pragma once

#include <QApplication>

#include <memory>

class DialogApplication
{
public:
    DialogApplication()
    {
        static int argc = 1;
        static char name[] = "trellik";
        static char* argv[] = {name, nullptr};
        if (QApplication::instance() == nullptr)
            m_app = std::make_unique<QApplication>(argc, argv);
    }

private:
    std::unique_ptr<QApplication> m_app;
};
