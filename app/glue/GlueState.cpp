// The glue's one state record.
#include "app/glue/GlueState.h"

#include "app/glue/EditorPicking.h"
#include "app/glue/SceneRender.h"

static GlueState g_glue;

GlueState& TheGlueState()
{
    return g_glue;
}

void ResetGlueState()
{
    if (g_glue.framePool != nullptr)
        TsPoolFree(g_glue.framePool);
    while (g_glue.renderHooks != nullptr) {
        RenderHookNode* next = g_glue.renderHooks->next;
        delete g_glue.renderHooks;
        g_glue.renderHooks = next;
    }
    // Assigning a fresh record resets every field once the pool and hook nodes are freed; stock
    // models and materials are dropped, not freed.
    g_glue = GlueState{};
}
