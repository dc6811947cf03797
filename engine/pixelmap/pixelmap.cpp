// The pixelmap module's begin and end: its resource anchor (parent of every pixelmap it
// allocates), the resource classes PIXELMAP and PIXELS (pixel blocks aligned to 32 bytes), the
// static image TSPMAP1 through which driver classes find the clipping functions and the default
// methods by name, and the module state.
#include "fw/ts_image_exports.h"
#include "pm_private.h"

#include <cstring>

pm_module_state pm_state;

static const char* const pmap_names[] = {TS_IMAGE_TSPMAP1_EXPORTS(TS_IMAGE_EXPORT_NAME)};
static void* const pmap_functions[] = {TS_IMAGE_TSPMAP1_EXPORTS(TS_IMAGE_EXPORT_FUNCTION)};
static_assert(TS_ASIZE(pmap_names) == 77, "TSPMAP1 has 77 functions");

static ts_image pmap_image;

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
    TsImageStaticInit(&pmap_image, "TSPMAP1", pmap_names, pmap_functions,
                      (uint32_t)TS_ASIZE(pmap_names));
    TsImageAdd(&pmap_image);
    pm_state.begun = 1;
    return TS_RESULT_OK;
}

uint32_t TsPixelmapEnd(void)
{
    if (!pm_state.begun)
        return TS_RESULT_NOT_BEGUN;
    if (pmap_image.node.next != NULL)
        TsImageRemove(&pmap_image);
    pmap_image.node = ts_node{};
    if (pm_state.res != NULL)
        TsResFree(pm_state.res);
    std::memset(&pm_state, 0, sizeof pm_state);
    return TS_RESULT_OK;
}
