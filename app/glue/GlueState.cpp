// The glue's one state record.
#include "app/glue/GlueState.h"

static GlueState g_glue;

GlueState& TheGlueState()
{
    return g_glue;
}

void ResetGlueState()
{
    if (g_glue.framePool != nullptr)
        TsPoolFree(g_glue.framePool);
    g_glue = GlueState{};
}
