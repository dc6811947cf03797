// The "MEMORY" output device. Its driver image's entry point makes a device object (a container)
// holding one output facility; the facility's pixelmapNew makes a screen: a memory pixelmap whose
// class is the memory class's methods with the device as its owner, so that the copy dispatch
// sees a screen and an off-screen buffer as pixelmaps of different devices, both accessible.
// Screens, the facility and the templates are resource blocks under the device, so removing the
// device frees everything it made. Matching a screen gives ordinary memory back and depth
// buffers; double buffering copies the back buffer onto the screen.
#include "memdev.h"

#include "driver_object.h"

#include <cstring>

#define MEMDEV_NAME "MEMORY"
#define MEMDEV_FACILITY_NAME "MEMORY-Output"
#define MEMDEV_DEFAULT_WIDTH 640
#define MEMDEV_DEFAULT_HEIGHT 480
#define MEMDEV_DEFAULT_BITS 16
#define MEMDEV_MAX_SIZE 4096
#define MEMDEV_CLUT_ENTRIES 256

namespace {

struct memdev_device
{
    ts_object object;
    ts_object_list* list;
    ts_object* facility;
    ts_tv_template* screen_template;
};

struct memdev_facility
{
    ts_object object;
    memdev_device* device;
};

struct memdev_clut
{
    ts_object object;
    uint32_t entries[MEMDEV_CLUT_ENTRIES];
};

struct memdev_screen
{
    ts_pixelmap pm;
    memdev_device* device;
    memdev_clut* clut; // 8-bit screens only
    int32_t bits;
};

// [SECTION] Colour table

uint32_t clut_entry_set(ts_object* self, int32_t index, uint32_t colour)
{
    if (index < 0 || index >= MEMDEV_CLUT_ENTRIES)
        return TS_RESULT_NOT_FOUND;
    ((memdev_clut*)self)->entries[index] = colour & 0xFFFFFF;
    return TS_RESULT_OK;
}

uint32_t clut_entry_query(ts_object* self, uint32_t* pcolour, int32_t index)
{
    if (index < 0 || index >= MEMDEV_CLUT_ENTRIES)
        return TS_RESULT_NOT_FOUND;
    *pcolour = ((memdev_clut*)self)->entries[index];
    return TS_RESULT_OK;
}

// Entries outside the table are dropped; the rest are set.
uint32_t clut_entry_set_many(ts_object* self, int32_t index, int32_t count, const uint32_t* colours)
{
    if (colours == NULL || count < 0)
        return TS_RESULT_NOT_FOUND;
    for (int32_t i = 0; i < count; i++)
        if (index + i >= 0 && index + i < MEMDEV_CLUT_ENTRIES)
            ((memdev_clut*)self)->entries[index + i] = colours[i] & 0xFFFFFF;
    return TS_RESULT_OK;
}

uint32_t clut_entry_query_many(ts_object* self, uint32_t* colours, int32_t index, int32_t count)
{
    if (colours == NULL || count < 0 || index < 0 || index + count > MEMDEV_CLUT_ENTRIES)
        return TS_RESULT_NOT_FOUND;
    std::memcpy(colours, ((memdev_clut*)self)->entries + index, (size_t)count * 4);
    return TS_RESULT_OK;
}

const char* clut_identifier(ts_object*)
{
    return MEMDEV_NAME "-CLUT";
}

ts_token clut_type(ts_object*)
{
    return TS_TOKEN_OBJECT;
}

int clut_is_type(ts_object*, ts_token type)
{
    return type == TS_TOKEN_OBJECT;
}

const ts_device_clut_dispatch clut_class = [] {
    ts_device_clut_dispatch c = {};
    c.object.identifier = clut_identifier;
    c.object.type = clut_type;
    c.object.isType = clut_is_type;
    c.entrySet = clut_entry_set;
    c.entryQuery = clut_entry_query;
    c.entrySetMany = clut_entry_set_many;
    c.entryQueryMany = clut_entry_query_many;
    return c;
}();

// [SECTION] Screens

void screen_free(ts_object* self)
{
    TsResFree(self);
}

const char* screen_identifier(ts_object* self)
{
    return ((ts_pixelmap*)self)->identifier;
}

ts_token screen_type(ts_object*)
{
    return TS_TOKEN_DEVICE_PIXELMAP;
}

int screen_is_type(ts_object*, ts_token type)
{
    return type == TS_TOKEN_DEVICE_PIXELMAP || type == TS_TOKEN_OBJECT;
}

ts_object* screen_device(ts_object* self)
{
    return &((memdev_screen*)self)->device->object;
}

size_t screen_space(ts_object* self)
{
    return TsResSizeTotal(self);
}

ts_tv_template_entry screen_entries[] = {
    {TS_TOKEN_IDENTIFIER_CSTR, NULL, (intptr_t)offsetof(memdev_screen, pm.identifier),
     TSTV_QUERY | TSTV_ALL, TSTV_CONV_COPY, 0, 0},
    {TS_TOKEN_WIDTH_I32, NULL, (intptr_t)offsetof(memdev_screen, pm.width), TSTV_QUERY | TSTV_ALL,
     TSTV_CONV_U16, 0, 0},
    {TS_TOKEN_HEIGHT_I32, NULL, (intptr_t)offsetof(memdev_screen, pm.height), TSTV_QUERY | TSTV_ALL,
     TSTV_CONV_U16, 0, 0},
    {TS_TOKEN_PIXEL_TYPE_U8, NULL, (intptr_t)offsetof(memdev_screen, pm.type),
     TSTV_QUERY | TSTV_ALL, TSTV_CONV_U8, 0, 0},
    {TS_TOKEN_PIXEL_BITS_I32, NULL, (intptr_t)offsetof(memdev_screen, bits), TSTV_QUERY | TSTV_ALL,
     TSTV_CONV_COPY, 0, 0},
    {TS_TOKEN_CLUT_O, NULL, (intptr_t)offsetof(memdev_screen, clut), TSTV_QUERY, TSTV_CONV_COPY, 0,
     0},
};

ts_tv_template* screen_template(ts_object* self)
{
    memdev_device* dev = ((memdev_screen*)self)->device;
    if (dev->screen_template == NULL)
        dev->screen_template = TsTVTemplateAllocate(
            dev, screen_entries, (int32_t)(sizeof screen_entries / sizeof screen_entries[0]));
    return dev->screen_template;
}

const ts_device_pixelmap_dispatch screen_class = {
    {
        NULL,
        NULL,
        NULL,
        NULL,
        screen_free,
        screen_identifier,
        screen_type,
        screen_is_type,
        screen_device,
        screen_space,
        screen_template,
        _M_ts_object_query,
        _M_ts_object_queryBuffer,
        _M_ts_object_queryMany,
        _M_ts_object_queryManySize,
        _M_ts_object_queryAll,
        _M_ts_object_queryAllSize,
    },
    _M_ts_device_pixelmap_mem_validSource,
    _M_ts_device_pixelmap_mem_resize,
    _M_ts_device_pixelmap_mem_match,
    _M_ts_device_pixelmap_mem_allocateSub,
    _M_ts_device_pixelmap_mem_copyTo,
    _M_ts_device_pixelmap_mem_copyTo,
    _M_ts_device_pixelmap_mem_copyFrom,
    _M_ts_device_pixelmap_mem_fill,
    _M_ts_device_pixelmap_gen_doubleBuffer,
    _M_ts_device_pixelmap_gen_copyDirty,
    _M_ts_device_pixelmap_gen_copyToDirty,
    _M_ts_device_pixelmap_gen_copyFromDirty,
    _M_ts_device_pixelmap_gen_fillDirty,
    _M_ts_device_pixelmap_gen_doubleBufferDirty,
    _M_ts_device_pixelmap_gen_rectangle,
    _M_ts_device_pixelmap_gen_rectangle2,
    _M_ts_device_pixelmap_mem_rectangleCopyTo,
    _M_ts_device_pixelmap_mem_rectangleCopyTo,
    _M_ts_device_pixelmap_mem_rectangleCopyFrom,
    _M_ts_device_pixelmap_mem_rectangleStretchCopyTo,
    _M_ts_device_pixelmap_mem_rectangleStretchCopyTo,
    _M_ts_device_pixelmap_mem_rectangleStretchCopyFrom,
    _M_ts_device_pixelmap_mem_rectangleFill,
    _M_ts_device_pixelmap_mem_pixelSet,
    _M_ts_device_pixelmap_mem_line,
    _M_ts_device_pixelmap_mem_copyBits,
    _M_ts_device_pixelmap_gen_text,
    _M_ts_device_pixelmap_gen_textBounds,
    _M_ts_device_pixelmap_mem_rowSize,
    _M_ts_device_pixelmap_mem_rowQuery,
    _M_ts_device_pixelmap_mem_rowSet,
    _M_ts_device_pixelmap_mem_pixelQuery,
    _M_ts_device_pixelmap_mem_pixelAddressQuery,
    _M_ts_device_pixelmap_mem_pixelAddressSet,
    _M_ts_device_pixelmap_mem_originSet,
    _M_ts_device_pixelmap_mem_flush,
    _M_ts_device_pixelmap_mem_synchronise,
    _M_ts_device_pixelmap_mem_directLock,
    _M_ts_device_pixelmap_mem_directUnlock,
};

// The pixel type for the attributes; false for a depth the device cannot show.
bool screen_type_for(const ts_token_value* tv, uint8_t* ptype, int32_t* pbits)
{
    int32_t bits = MEMDEV_DEFAULT_BITS;
    int32_t type = -1;
    for (; tv != NULL && tv->t != 0; tv++) {
        if (tv->t == TS_TOKEN_PIXEL_BITS_I32)
            bits = tv->v.i32;
        else if (tv->t == TS_TOKEN_PIXEL_TYPE_U8)
            type = (int32_t)(tv->v.u32 & 0xFF);
    }
    if (type >= 0) {
        if (type >= TS_PMT_MAX || pmTypeInfo[type].bits < 8)
            return false;
        *ptype = (uint8_t)type;
        *pbits = pmTypeInfo[type].bits;
        return true;
    }
    switch (bits) {
    case 8:
        *ptype = TS_PMT_INDEX_8;
        break;
    case 15:
        *ptype = TS_PMT_RGB_555;
        break;
    case 16:
        *ptype = TS_PMT_RGB_565;
        break;
    case 24:
        *ptype = TS_PMT_RGB_888;
        break;
    case 32:
        *ptype = TS_PMT_RGBX_888;
        break;
    default:
        return false;
    }
    *pbits = bits;
    return true;
}

int32_t tv_int(const ts_token_value* tv, ts_token token, int32_t fallback)
{
    for (; tv != NULL && tv->t != 0; tv++)
        if (tv->t == token)
            return tv->v.i32;
    return fallback;
}

uint32_t facility_pixelmap_new(ts_object* self, ts_pixelmap** ppm, const ts_token_value* tv)
{
    memdev_device* dev = ((memdev_facility*)self)->device;
    int32_t width = tv_int(tv, TS_TOKEN_WIDTH_I32, MEMDEV_DEFAULT_WIDTH);
    int32_t height = tv_int(tv, TS_TOKEN_HEIGHT_I32, MEMDEV_DEFAULT_HEIGHT);
    uint8_t type = 0;
    int32_t bits = 0;
    if (width < 1 || width > MEMDEV_MAX_SIZE || height < 1 || height > MEMDEV_MAX_SIZE) {
        TsWarning("MEMORY device: a screen of %d x %d pixels is not possible", width, height);
        return TS_RESULT_NOT_FOUND;
    }
    if (!screen_type_for(tv, &type, &bits)) {
        TsWarning("MEMORY device: the pixel depth asked for is not supported");
        return TS_RESULT_NOT_FOUND;
    }

    // The memory class lays the rows out; the screen record is a larger block under the device.
    ts_pixelmap* layout =
        TsPixelmapAllocate(type, (uint16_t)width, (uint16_t)height, NULL, TS_PMAF_NO_PIXELS);
    if (layout == NULL)
        return TS_RESULT_NOT_FOUND;
    memdev_screen* screen =
        (memdev_screen*)TsResAllocate(dev, sizeof(memdev_screen), TS_MEMORY_PIXELMAP);
    if (screen == NULL) {
        TsPixelmapFree(layout);
        return TS_RESULT_NO_MEMORY;
    }
    screen->pm = *layout;
    TsPixelmapFree(layout);
    screen->pm.dispatch = &screen_class;
    screen->pm.identifier = MEMDEV_NAME;
    screen->device = dev;
    screen->bits = bits;
    screen->pm.pixels =
        TsResAllocate(screen, (size_t)screen->pm.row_bytes * (size_t)height, TS_MEMORY_PIXELS);
    if (screen->pm.pixels == NULL) {
        TsResFree(screen);
        return TS_RESULT_NO_MEMORY;
    }
    if (type == TS_PMT_INDEX_8) {
        screen->clut =
            (memdev_clut*)TsResAllocate(screen, sizeof(memdev_clut), TS_MEMORY_OBJECT_DATA);
        if (screen->clut == NULL) {
            TsResFree(screen);
            return TS_RESULT_NO_MEMORY;
        }
        screen->clut->object.dispatch = &clut_class.object;
    }
    *ppm = &screen->pm;
    return TS_RESULT_OK;
}

// [SECTION] The output facility

void facility_free(ts_object* self)
{
    TsResFree(self);
}

const char* facility_identifier(ts_object*)
{
    return MEMDEV_FACILITY_NAME;
}

ts_token facility_type(ts_object*)
{
    return TS_TOKEN_OUTPUT_FACILITY;
}

int facility_is_type(ts_object*, ts_token type)
{
    return type == TS_TOKEN_OUTPUT_FACILITY || type == TS_TOKEN_OBJECT;
}

ts_object* facility_device(ts_object* self)
{
    return &((memdev_facility*)self)->device->object;
}

// The facility answers no attribute queries: any size and depth asked for matches it, and
// pixelmapNew refuses what it cannot make.
const ts_output_facility_dispatch facility_class = [] {
    ts_output_facility_dispatch c = {};
    c.container.object.free = facility_free;
    c.container.object.identifier = facility_identifier;
    c.container.object.type = facility_type;
    c.container.object.isType = facility_is_type;
    c.container.object.device = facility_device;
    c.pixelmapNew = facility_pixelmap_new;
    return c;
}();

// [SECTION] The device

uint32_t is_last_begun(void* child, void* arg)
{
    return child == arg ? 1 : 0;
}

// The screens go with the device; the device list must not keep one of them as the last begun.
void device_free(ts_object* self)
{
    ts_pixelmap* last = TsDevLastBeginQuery();
    if (last != NULL && TsResChildEnum(self, is_last_begun, last) != 0)
        TsDevLastBeginSet(NULL);
    TsResFree(self);
}

const char* device_identifier(ts_object*)
{
    return MEMDEV_NAME;
}

ts_token device_type(ts_object*)
{
    return TS_TOKEN_DEVICE;
}

int device_is_type(ts_object*, ts_token type)
{
    return type == TS_TOKEN_DEVICE || type == TS_TOKEN_OBJECT_CONTAINER || type == TS_TOKEN_OBJECT;
}

ts_object_list* device_list(ts_object* self)
{
    return ((memdev_device*)self)->list;
}

const ts_object_container_dispatch device_class = [] {
    ts_object_container_dispatch c = {};
    c.object.free = device_free;
    c.object.identifier = device_identifier;
    c.object.type = device_type;
    c.object.isType = device_is_type;
    c.listQuery = device_list;
    driver_container_defaults(c);
    return c;
}();

// The driver's entry point; the device takes no arguments of its own.
ts_object* memdev_begin(const char*)
{
    memdev_device* dev =
        (memdev_device*)TsResAllocate(NULL, sizeof(memdev_device), TS_MEMORY_OBJECT_DATA);
    if (dev == NULL)
        return NULL;
    dev->object.dispatch = &device_class.object;
    dev->list = TsObjectListAllocate(dev);
    memdev_facility* facility =
        (memdev_facility*)TsResAllocate(dev, sizeof(memdev_facility), TS_MEMORY_OBJECT_DATA);
    if (dev->list == NULL || facility == NULL) {
        TsResFree(dev);
        return NULL;
    }
    facility->object.dispatch = &facility_class.container.object;
    facility->device = dev;
    dev->facility = &facility->object;
    if (_M_ts_object_container_addFront(&dev->object, &facility->object) != TS_RESULT_OK) {
        TsResFree(dev);
        return NULL;
    }
    return &dev->object;
}

} // namespace

uint32_t MemoryDeviceRegister(void)
{
    return TsImageBuiltinAddDriver(MEMDEV_NAME, memdev_begin);
}
