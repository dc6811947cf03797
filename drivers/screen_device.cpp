// The device, facility, screen and colour-table objects that the built-in output devices share
// (see screen_device.h for the invariants).
#include "screen_device.h"

#include "driver_object.h"

#include <cstring>

namespace {

// [SECTION] Colour table

uint32_t clut_entry_set(ts_object* self, int32_t index, uint32_t colour)
{
    // Rejects any index outside the table, leaving the entry as it was. Only the low 24 bits of
    // the colour are kept, so 0xFF123456 is stored as 0x123456, in the 0x00RRGGBB form that
    // entries are queried back in.
    if (index < 0 || index >= SCREEN_CLUT_ENTRIES)
        return TS_RESULT_NOT_FOUND;
    ((screen_clut*)self)->entries[index] = colour & 0xFFFFFF;
    return TS_RESULT_OK;
}

// An index out of range gives TS_RESULT_NOT_FOUND and leaves *pcolour unwritten.
uint32_t clut_entry_query(ts_object* self, uint32_t* pcolour, int32_t index)
{
    if (index < 0 || index >= SCREEN_CLUT_ENTRIES)
        return TS_RESULT_NOT_FOUND;
    *pcolour = ((screen_clut*)self)->entries[index];
    return TS_RESULT_OK;
}

// Entries outside the table are dropped; the rest are set.
uint32_t clut_entry_set_many(ts_object* self, int32_t index, int32_t count, const uint32_t* colours)
{
    // A null array or a negative count is refused outright; a count of zero sets nothing and still
    // returns TS_RESULT_OK.
    if (colours == NULL || count < 0)
        return TS_RESULT_NOT_FOUND;
    // Each position is checked on its own, so a run that starts before or ends past the table is
    // clipped: index -2 with count 5 sets entries 0 to 2 from colours[2] to colours[4].
    for (int32_t i = 0; i < count; i++)
        if (index + i >= 0 && index + i < SCREEN_CLUT_ENTRIES)
            ((screen_clut*)self)->entries[index + i] = colours[i] & 0xFFFFFF;
    return TS_RESULT_OK;
}

uint32_t clut_entry_query_many(ts_object* self, uint32_t* colours, int32_t index, int32_t count)
{
    // Unlike the setter, the query is all or nothing: the whole run must lie inside the table.
    // With 256 entries, index 250 and count 10 reach 260 and are refused, with nothing copied.
    if (colours == NULL || count < 0 || index < 0 || index + count > SCREEN_CLUT_ENTRIES)
        return TS_RESULT_NOT_FOUND;
    // Four bytes per entry, the size of each uint32_t in colours.
    std::memcpy(colours, ((screen_clut*)self)->entries + index, (size_t)count * 4);
    return TS_RESULT_OK;
}

const char* clut_identifier(ts_object* self)
{
    // The name is the device kind's clut_name, set by screen_new when the table is made.
    return ((screen_clut*)self)->name;
}

ts_token clut_type(ts_object*)
{
    return TS_TOKEN_OBJECT;
}

int clut_is_type(ts_object*, ts_token type)
{
    return type == TS_TOKEN_OBJECT;
}

// Only the identity and entry methods are filled and free is left unset; the table is allocated
// under its screen in screen_new and goes when the screen's resources are freed.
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

void screen_release(screen_record* screen)
{
    // The device kind's hook lets a driver let go of what it holds for a screen; a kind with no
    // hook, as MEMORY's, has nothing to let go of.
    if (screen->device->kind->screen_release != NULL)
        screen->device->kind->screen_release(screen);
}

void screen_free(ts_object* self)
{
    // The hook runs before the record is freed, so it still sees the screen's fields and pixels.
    screen_release((screen_record*)self);
    TsResFree(self);
}

const char* screen_identifier(ts_object* self)
{
    // screen_new points this at the device kind's name.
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

ts_object* screen_device_of(ts_object* self)
{
    // Each screen keeps its device, so this answers without a search.
    return &((screen_record*)self)->device->object;
}

size_t screen_space(ts_object* self)
{
    return TsResSizeTotal(self);
}

// Offsets are into screen_record, so every screen of a device shares one table of entries. CLUT_O
// lacks TSTV_ALL, so it is answered when asked for by name but is not among the attributes that
// the query-all methods return.
ts_tv_template_entry screen_entries[] = {
    {TS_TOKEN_IDENTIFIER_CSTR, NULL, (intptr_t)offsetof(screen_record, pm.identifier),
     TSTV_QUERY | TSTV_ALL, TSTV_CONV_COPY, 0, 0},
    {TS_TOKEN_WIDTH_I32, NULL, (intptr_t)offsetof(screen_record, pm.width), TSTV_QUERY | TSTV_ALL,
     TSTV_CONV_U16, 0, 0},
    {TS_TOKEN_HEIGHT_I32, NULL, (intptr_t)offsetof(screen_record, pm.height), TSTV_QUERY | TSTV_ALL,
     TSTV_CONV_U16, 0, 0},
    {TS_TOKEN_PIXEL_TYPE_U8, NULL, (intptr_t)offsetof(screen_record, pm.type),
     TSTV_QUERY | TSTV_ALL, TSTV_CONV_U8, 0, 0},
    {TS_TOKEN_PIXEL_BITS_I32, NULL, (intptr_t)offsetof(screen_record, bits), TSTV_QUERY | TSTV_ALL,
     TSTV_CONV_COPY, 0, 0},
    {TS_TOKEN_CLUT_O, NULL, (intptr_t)offsetof(screen_record, clut), TSTV_QUERY, TSTV_CONV_COPY, 0,
     0},
};

ts_tv_template* screen_template(ts_object* self)
{
    screen_device* dev = ((screen_record*)self)->device;
    // The template is built on the first query by any of the device's screens, allocated under the
    // device, and reused by all of them afterwards.
    if (dev->screen_template == NULL)
        dev->screen_template = TsTVTemplateAllocate(
            dev, screen_entries, (int32_t)(sizeof screen_entries / sizeof screen_entries[0]));
    return dev->screen_template;
}

// [SECTION] The output facility

struct screen_facility
{
    ts_object object;
    screen_device* device;
};

uint32_t facility_pixelmap_new(ts_object* self, ts_pixelmap** ppm, const ts_token_value* tv)
{
    screen_device* dev = ((screen_facility*)self)->device;
    // The facility makes nothing itself; the device kind's pixelmap_new checks the attributes and
    // builds the screen.
    return dev->kind->pixelmap_new(dev, ppm, tv);
}

void facility_free(ts_object* self)
{
    TsResFree(self);
}

const char* facility_identifier(ts_object* self)
{
    // MEMORY's kind gives "MEMORY-Output" here.
    return ((screen_facility*)self)->device->kind->facility_name;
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
    return &((screen_facility*)self)->device->object;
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
    // The nonzero result on a match is what device_free tests for when it enumerates the device's
    // children.
    return child == arg ? 1 : 0;
}

// The screens are the device's only PIXELMAP children.
uint32_t release_if_screen(void* child, void*)
{
    // Children of other classes, such as the facility, are passed over.
    if (TsResClass(child) == TS_MEMORY_PIXELMAP)
        screen_release((screen_record*)child);
    return 0;
}

// The screens go with the device: whoever shows one lets go first, and the device list must not
// keep one of them as the last begun.
void device_free(ts_object* self)
{
    // If the last begun screen belongs to this device, it is cleared first, so the device list is
    // not left pointing at a screen about to be freed.
    ts_pixelmap* last = TsDevLastBeginQuery();
    if (last != NULL && TsResChildEnum(self, is_last_begun, last) != 0)
        TsDevLastBeginSet(NULL);
    // The children are walked only when the kind has a release hook to call on each screen.
    if (((screen_device*)self)->kind->screen_release != NULL)
        TsResChildEnum(self, release_if_screen, NULL);
    // Freeing the device takes its children with it: list, facility, template, screens and their
    // pixels and colour tables.
    TsResFree(self);
}

const char* device_identifier(ts_object* self)
{
    return ((screen_device*)self)->kind->name;
}

ts_token device_type(ts_object*)
{
    return TS_TOKEN_DEVICE;
}

int device_is_type(ts_object*, ts_token type)
{
    // A device also counts as a container, which is how its facility is found through the
    // container methods.
    return type == TS_TOKEN_DEVICE || type == TS_TOKEN_OBJECT_CONTAINER || type == TS_TOKEN_OBJECT;
}

ts_object_list* device_list(ts_object* self)
{
    // The list is made in screen_device_begin and holds the facility.
    return ((screen_device*)self)->list;
}

const ts_object_container_dispatch device_class = [] {
    ts_object_container_dispatch c = {};
    c.object.free = device_free;
    c.object.identifier = device_identifier;
    c.object.type = device_type;
    c.object.isType = device_is_type;
    c.listQuery = device_list;
    // The container defaults work over whatever device_list returns, so they must be set alongside
    // listQuery.
    driver_container_defaults(c);
    return c;
}();

} // namespace

// [SECTION] Shared entry points

ts_device_pixelmap_dispatch screen_class_defaults(void)
{
    // Returned by value so a driver can change slots before storing its own class; memdev keeps it
    // unchanged as a const. All drawing, copying and row access use the engine's memory pixelmap
    // methods, which suit screens whose pixels lie in ordinary memory.
    return {
        {
            NULL,
            NULL,
            NULL,
            NULL,
            screen_free,
            screen_identifier,
            screen_type,
            screen_is_type,
            screen_device_of,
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
}

screen_record* screen_new(screen_device* dev, const ts_device_pixelmap_dispatch* screen_class,
                          size_t record_size, uint8_t type, int32_t bits, int32_t width,
                          int32_t height)
{
    // The memory class lays the rows out; the screen record is a larger block under the device.
    ts_pixelmap* layout =
        TsPixelmapAllocate(type, (uint16_t)width, (uint16_t)height, NULL, TS_PMAF_NO_PIXELS);
    if (layout == NULL)
        return NULL;
    // record_size lets a driver put a larger record in front of screen_record; the block is a
    // PIXELMAP-class child of the device, which is how release_if_screen recognises screens.
    screen_record* screen = (screen_record*)TsResAllocate(dev, record_size, TS_MEMORY_PIXELMAP);
    if (screen == NULL) {
        TsPixelmapFree(layout);
        return NULL;
    }
    // The copy takes the memory class's layout fields (row_bytes and the rest); with
    // TS_PMAF_NO_PIXELS the layout has no pixels of its own, so freeing it next leaves the copy
    // whole.
    screen->pm = *layout;
    TsPixelmapFree(layout);
    // The screen answers through the driver's class, with the device as owner, not through the
    // memory class the layout came from.
    screen->pm.dispatch = screen_class;
    screen->pm.identifier = dev->kind->name;
    screen->device = dev;
    screen->bits = bits;
    // Pixels are row_bytes times height, a child of the screen; if row_bytes is 1280 for a 640 x
    // 480 RGB 565 screen, that is 614,400 bytes.
    screen->pm.pixels =
        TsResAllocate(screen, (size_t)screen->pm.row_bytes * (size_t)height, TS_MEMORY_PIXELS);
    if (screen->pm.pixels == NULL) {
        // Freeing the screen record on any later failure also frees anything already allocated
        // under it.
        TsResFree(screen);
        return NULL;
    }
    // Only 8-bit indexed screens get a colour table; other screens have none to answer CLUT_O
    // with.
    if (type == TS_PMT_INDEX_8) {
        screen->clut =
            (screen_clut*)TsResAllocate(screen, sizeof(screen_clut), TS_MEMORY_OBJECT_DATA);
        if (screen->clut == NULL) {
            TsResFree(screen);
            return NULL;
        }
        screen->clut->object.dispatch = &clut_class.object;
        screen->clut->name = dev->kind->clut_name;
    }
    return screen;
}

ts_object* screen_device_begin(const screen_device_kind* kind)
{
    // The device has no parent resource; it lives until its free method runs.
    screen_device* dev =
        (screen_device*)TsResAllocate(NULL, sizeof(screen_device), TS_MEMORY_OBJECT_DATA);
    if (dev == NULL)
        return NULL;
    dev->object.dispatch = &device_class.object;
    dev->kind = kind;
    dev->list = TsObjectListAllocate(dev);
    screen_facility* facility =
        (screen_facility*)TsResAllocate(dev, sizeof(screen_facility), TS_MEMORY_OBJECT_DATA);
    // Both allocations are checked together; freeing the device frees whichever child did succeed.
    if (dev->list == NULL || facility == NULL) {
        TsResFree(dev);
        return NULL;
    }
    facility->object.dispatch = &facility_class.container.object;
    facility->device = dev;
    dev->facility = &facility->object;
    // Adding the facility to the device's list is what lets the engine find the output facility
    // through the container methods.
    if (_M_ts_object_container_addFront(&dev->object, &facility->object) != TS_RESULT_OK) {
        TsResFree(dev);
        return NULL;
    }
    return &dev->object;
}

int32_t screen_tv_int(const ts_token_value* tv, ts_token token, int32_t fallback)
{
    // The list ends at a zero token; the first match wins, and a null list gives the fallback.
    for (; tv != NULL && tv->t != 0; tv++)
        if (tv->t == token)
            return tv->v.i32;
    return fallback;
}
