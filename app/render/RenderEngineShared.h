// Private to the render engine's sources: the process-wide state that every RenderEngine shares
// (the class's static data), and small helpers its files have in common.
#pragma once

#include "app/render/RenderEngine.h"

#include <string>

struct RenderEngineShared
{
    uint32_t stateFlags = 0;
    uint32_t hookOptionFlags = kDefaultHookOptionFlags;
    ts_pixelmap* internalShadeTable = nullptr;
    ts_pixelmap* currentPalette = nullptr;
    FindHookTarget* findHookTarget = nullptr;
    int suspended = 0;
    bool quitPending = false;
    RenderEngine::QuitRequestHandler quitHandler = nullptr;
    std::string windowSetup = "DDRAW";
    std::string fullScreenSetup = "3DFX_WIN";
    // When not empty, the resource folder used in place of the one found from the program (tests).
    std::string resourceFolder;
};

RenderEngineShared& TheRenderShared();

// Queues the quit that start-up failures ask for (exit code 0) and remembers it.
void RequestRenderQuit();

// The folder of the editor's own resource files (grids, stock models): the first "res" folder
// holding "YellGrid.pix" at or above the program's folder; empty when there is none.
std::string FindResourceFolder();

// Message boxes of the render engine, through the user-interface facades.
int ShowRenderMessage(const std::string& text, const std::string& caption, unsigned type);
