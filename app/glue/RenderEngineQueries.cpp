// The render engine's answers to the glue, through whatever the render engine installed.
#include "app/glue/RenderEngineQueries.h"

static RenderEngineQueries* g_queries = nullptr;

RenderEngineQueries* SetRenderEngineQueries(RenderEngineQueries* queries)
{
    RenderEngineQueries* previous = g_queries;
    g_queries = queries;
    return previous;
}

ts_pixelmap* QueryInternalShadeTable()
{
    return g_queries != nullptr ? g_queries->GetInternalShadeTable() : nullptr;
}

ts_pixelmap* QueryCurrentPalette()
{
    return g_queries != nullptr ? g_queries->GetCurrentPalette() : nullptr;
}
