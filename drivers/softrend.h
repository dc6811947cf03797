// The built-in software renderer. Its driver image "softrend" makes a device holding the renderer
// facility "Default-Renderer" and the geometry formats "Default-Format" (prepared models and
// lighting), so the engine's unchanged default searches find it. It draws into memory pixelmaps
// of type RGB 565 or 8-bit indexed, with an optional 16-bit depth buffer; the conventions it
// follows are in docs/renderer.md. Draws of edges into the same buffers may go on being drawn after
// they return, until the renderer's flush (which the engine calls whenever its walk of the actors
// returns, and at the end of each scene) or its next draw of another kind.
#pragma once

#include "tessera.h"

// Registers the built-in driver image "softrend" (call once at start-up, before the engine first
// searches for a renderer). TS_RESULT_OK, or TS_RESULT_NO_MEMORY when the built-in table is full.
uint32_t SoftRendererRegister(void);

// How many threads may share the rasterisation of a draw: at most count, and never more than the
// processors; 0 (the default) gives one per processor, 1 draws on the calling thread alone. The
// environment variable TRELLIK_RENDER_THREADS, when it holds a number, is used instead. The
// pixels are the same whatever the count; the threads, once made, are kept for later draws.
void SoftRendererThreadsSet(uint32_t count);
// The count last set (0 when none was).
uint32_t SoftRendererThreadsQuery(void);
