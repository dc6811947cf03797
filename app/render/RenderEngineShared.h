// Private to the render engine's sources: the process-wide state that every RenderEngine shares
// (the class's static data), and small helpers its files have in common.
#pragma once

#include "app/render/RenderEngine.h"
#include "app/render/ResourceFolder.h"

#include <string>
#include <vector>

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
    // When not empty, the resource folder used in place of a search (SetResourceFolder).
    std::string resourceFolder;
    // When not empty, the folders searched for the resources in place of the usual ones (tests).
    std::vector<std::string> resourceCandidates;
};

RenderEngineShared& TheRenderShared();

// Queues the quit that start-up failures ask for (kStartFailureExitCode) and remembers it.
void RequestRenderQuit();

// Message boxes of the render engine, through the user-interface facades.
int ShowRenderMessage(const std::string& text, const std::string& caption, unsigned type);
