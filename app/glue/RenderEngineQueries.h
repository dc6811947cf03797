// What the glue asks of the editor's render engine: its internal shade table and the palette last
// set on its screen, which the stock materials draw with. The render engine sits above the glue, so
// it installs an implementation of this interface when it starts; until then, and in tests that
// install none, both answers are null (no shade table, no palette).
#pragma once

#include "tessera.h"

class RenderEngineQueries
{
public:
    virtual ~RenderEngineQueries() = default;
    // The render engine's internal shade-table pixelmap: it exists only on a 16-bit RGB 565 screen,
    // null on an 8-bit indexed one. The render engine keeps it.
    virtual ts_pixelmap* GetInternalShadeTable() = 0;
    // The palette pixelmap last set on the screen, or null. The render engine keeps it.
    virtual ts_pixelmap* GetCurrentPalette() = 0;
};

// Installs the queries (null: none) and returns the ones installed before. The caller keeps the
// object alive while it is installed.
RenderEngineQueries* SetRenderEngineQueries(RenderEngineQueries* queries);

// The installed queries' answers, or null when none are installed.
ts_pixelmap* QueryInternalShadeTable();
ts_pixelmap* QueryCurrentPalette();
