// The window device and the software renderer, registered as the program's start registers them.
// Registration lasts for the process: the first call registers both, later calls do nothing.
#pragma once

#include "softrend.h"
#include "windev.h"

inline void RegisterBuiltInDevices()
{
    static const bool registered = [] {
        WindowDeviceRegister();
        SoftRendererRegister();
        return true;
    }();
    (void)registered;
}
