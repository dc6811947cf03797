// The built-in software renderer. Its driver image "softrend" makes a device holding the renderer
// facility "Default-Renderer" and the geometry formats "Default-Format" (prepared models and
// lighting), so the engine's unchanged default searches find it. It draws into memory pixelmaps
// of type RGB 565 or 8-bit indexed, with an optional 16-bit depth buffer; the conventions it
// follows are in docs/renderer.md.
#pragma once

#include "tessera.h"

// Registers the built-in driver image "softrend" (call once at start-up, before the engine first
// searches for a renderer). TS_RESULT_OK, or TS_RESULT_NO_MEMORY when the built-in table is full.
uint32_t SoftRendererRegister(void);
