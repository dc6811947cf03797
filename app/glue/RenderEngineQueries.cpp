// The render engine's answers to the glue, through whatever the render engine installed.
#include "app/glue/RenderEngineQueries.h"

#include "app/glue/GlueState.h"

RenderEngineQueries* SetRenderEngineQueries(RenderEngineQueries* queries)
{
    // Nothing is deleted here, and ownership stays with the installer, who can later reinstall the
    // returned queries.
    RenderEngineQueries* previous = TheGlueState().renderEngineQueries;
    TheGlueState().renderEngineQueries = queries;
    return previous;
}

ts_pixelmap* QueryInternalShadeTable()
{
    RenderEngineQueries* queries = TheGlueState().renderEngineQueries;
    // The installed queries are read afresh on each call, so installing or clearing them takes
    // effect at the next query.
    return queries != nullptr ? queries->GetInternalShadeTable() : nullptr;
}

ts_pixelmap* QueryCurrentPalette()
{
    RenderEngineQueries* queries = TheGlueState().renderEngineQueries;
    return queries != nullptr ? queries->GetCurrentPalette() : nullptr;
}
