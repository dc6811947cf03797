// The pixelmap module's begin and end: its resource anchor (parent of every pixelmap it
// allocates), the resource classes PIXELMAP and PIXELS (pixel blocks aligned to 32 bytes), and
// the module state.
#include "pm_private.h"

#include <cstring>

pm_module_state pm_state;

static ts_resource_class pm_resource_classes[] = {
    {NULL, "PIXELMAP", TS_MEMORY_PIXELMAP, NULL, 0},
    {NULL, "PIXELS", TS_MEMORY_PIXELS, NULL, 32},
};

uint32_t TsPixelmapBegin(void)
{
    if (pm_state.begun)
        return TS_RESULT_ALREADY_BEGUN;
    std::memset(&pm_state, 0, sizeof pm_state);
    pm_state.res = TsResAllocate(NULL, 0, TS_MEMORY_ANCHOR);
    // The framework keeps registered classes until it ends; a module begun again after an end
    // finds its classes still there.
    for (ts_resource_class& rclass : pm_resource_classes)
        if (TsResClassFind(rclass.identifier) == NULL)
            TsResClassAdd(&rclass);
    pm_state.begun = 1;
    return TS_RESULT_OK;
}

uint32_t TsPixelmapEnd(void)
{
    if (!pm_state.begun)
        return TS_RESULT_NOT_BEGUN;
    if (pm_state.res != NULL)
        TsResFree(pm_state.res);
    std::memset(&pm_state, 0, sizeof pm_state);
    return TS_RESULT_OK;
}
