// The application object a window test needs: on the offscreen platform unless the environment
// names another, made when none exists and gone with this object, so no application outlives the
// test that made it (Qt allows one at a time). Where one exists already, this object leaves it be.
#pragma once

#include <QApplication>

#include <memory>

class OffscreenApplication
{
public:
    OffscreenApplication();
    ~OffscreenApplication();
    OffscreenApplication(const OffscreenApplication&) = delete;
    OffscreenApplication& operator=(const OffscreenApplication&) = delete;

private:
    std::unique_ptr<QApplication> m_app;
};
