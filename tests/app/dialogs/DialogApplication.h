// One application object for the dialog tests of a program (Qt allows only one); made on first use.
#pragma once

#include <QApplication>

inline QApplication& DialogApplication()
{
    static int argc = 1;
    static char name[] = "trellik";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}
