// The framework state record, its begin and end, the engine core's begin and end, and the
// installation of the diagnostic handler and the file system.
//
// Order matters and is fixed:
// - Framework begin: standard tables where none is set; binary write mode; empty class registry
//   with REGISTRY and ANCHOR placed in the class index by hand; the anchor; the framework classes
//   in table order; empty image list and the device slots; active; then the modules that live in
//   the framework (tokens, system configuration, the drivers-added flag, the core image
//   "TSCORE1").
// - Framework end: the core image goes, then the anchor with everything the framework owns, then
//   the whole of fw is cleared (tables included).
// - Core begin: framework, host services, pixelmap module, begun flag, begin hook.
// - Core end: end hook, begun flag, every device, pixelmap module, host services, framework.
// Modules that join later put their calls into the named steps below, which keep this order.
#include "device_private.h"
#include "fw_state.h"
#include "image_private.h"
#include "pixelmap/ts_pixelmap.h"
#include "sys_conf_private.h"
#include "token_private.h"

#include <cstring>

ts_framework fw;

// Whether the engine core has begun (apart from fw: framework end does not touch it).
static uint32_t core_begun;

const ts_diaghandler* TsDiagHandlerSet(const ts_diaghandler* handler)
{
    const ts_diaghandler* previous = fw.diag;
    fw.diag = handler ? handler : &fw_std_diaghandler;
    return previous;
}

const ts_filesystem* TsFilesystemSet(const ts_filesystem* fsys)
{
    const ts_filesystem* previous = fw.fsys;
    fw.fsys = fsys ? fsys : &fw_std_filesystem;
    return previous;
}

// [SECTION] Modules begun by the framework

static void fw_tokens_begin(void)
{
    fw_token_begin();
}

static void fw_system_config_begin(void)
{
    TsSystemConfigBegin();
    fw_search_path_query = fw_system_config_search_path;
}

// [SECTION] Modules begun by the engine core

static void core_host_services_begin(void)
{
    HostBegin();
}

static void core_host_services_end(void)
{
    HostEnd();
}

static void core_pixelmap_module_begin(void)
{
    TsPixelmapBegin();
}

static void core_pixelmap_module_end(void)
{
    TsPixelmapEnd();
}

static void core_begin_hook(void)
{
    TsBeginHook();
}

static void core_end_hook(void)
{
    TsEndHook();
}

// Finds any device (TsDevFind with no pattern) and removes it, again and again until the find
// reports none.
static void core_devices_remove(void)
{
    fw_devices_remove_all();
}

// [SECTION] Framework begin and end

uint32_t TsFwBegin(void)
{
    if (fw.active)
        return TS_RESULT_ALREADY_BEGUN;

    if (fw.diag == NULL)
        TsDiagHandlerSet(NULL);
    if (fw.fsys == NULL)
        TsFilesystemSet(NULL);
    if (fw.mem == NULL)
        TsAllocatorSet(NULL);

    fw.open_mode = TS_FS_MODE_BINARY;

    // Registering a class allocates a registry entry under the anchor, and allocating the anchor
    // needs its class: these two go into the index by hand.
    TsRegistryNew(&fw.resource_classes);
    fw.resource_class_index[TS_MEMORY_REGISTRY] = &fw_resource_classes[0];
    fw.resource_class_index[TS_MEMORY_ANCHOR] = &fw_resource_classes[1];
    fw.res = TsResAllocate(NULL, 0, TS_MEMORY_ANCHOR);
    for (ts_resource_class& rclass : fw_resource_classes)
        TsResClassAdd(&rclass);

    TsNewList(&fw.images);
    fw.dev_slots =
        TsResAllocate(fw.res, FW_DEVICE_SLOTS * sizeof(fw_device_slot), TS_MEMORY_DRIVER);
    fw.ndev_slots = FW_DEVICE_SLOTS;

    fw.active = 1;

    fw_tokens_begin();
    fw_system_config_begin();
    fw.drivers_added = 0;
    fw_core_image_add();
    return TS_RESULT_OK;
}

uint32_t TsFwEnd(void)
{
    if (!fw.active)
        return TS_RESULT_NOT_BEGUN;

    fw_core_image_remove();
    fw_datafile_stack_clear();
    if (fw.res != NULL)
        TsResFree(fw.res);
    std::memset(&fw, 0, sizeof fw);
    return TS_RESULT_OK;
}

// [SECTION] Engine core begin and end

uint32_t TsCoreBegin(void)
{
    if (core_begun)
        return TS_RESULT_ALREADY_BEGUN;
    TsFwBegin();
    core_host_services_begin();
    core_pixelmap_module_begin();
    core_begun = 1;
    core_begin_hook();
    return TS_RESULT_OK;
}

// The standard diagnostic handler's failure calls this before it prints; a failure raised while
// the core is ending comes back to that handler, which prints it and returns, so this never runs
// twice at once: the flag is cleared before anything that may report.
uint32_t TsCoreEnd(void)
{
    if (!core_begun)
        return TS_RESULT_NOT_BEGUN;
    core_end_hook();
    core_begun = 0;
    core_devices_remove();
    core_pixelmap_module_end();
    core_host_services_end();
    TsFwEnd();
    return TS_RESULT_OK;
}
