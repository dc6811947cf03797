// Pixelmap files: any number of pixelmaps in one chunked data file, each a PIXELMAP chunk (the
// record through the "ts_pixelmap" descriptor), optionally its palette nested behind it (the
// palette's own PIXELMAP and PIXELS chunks, then ADD_MAP), its PIXELS block and END.
//
// Invariants of what is written: row_bytes in the file is width x bytes per pixel; the rows follow
// each other from the pixelmap's row 0 down, unpadded, whatever the orientation in memory; a
// mip-mapped pixelmap is one block holding the whole square chain.
//
// Invariants of what is read: a pixelmap handed back has a type of the type table, row_bytes of
// width x bytes per pixel (fitting the record), the LINEAR flag, and a pixel block of exactly the
// bytes its size (or its mip chain) needs, owned by it; its palette, when it has one, was checked
// the same way and is its resource child. Anything else fails the load with a warning, and every
// pixelmap of the unfinished run is freed.
#include "pm_private.h"
#include "pmfile_format.h"

// [SECTION] Descriptors

static const ts_file_enum_member pm_type_names[PMF_NAMED_TYPES] = {
    {TS_PMT_INDEX_1, "TS_PMT_INDEX_1"},     {TS_PMT_INDEX_2, "TS_PMT_INDEX_2"},
    {TS_PMT_INDEX_4, "TS_PMT_INDEX_4"},     {TS_PMT_INDEX_8, "TS_PMT_INDEX_8"},
    {TS_PMT_RGB_555, "TS_PMT_RGB_555"},     {TS_PMT_RGB_565, "TS_PMT_RGB_565"},
    {TS_PMT_RGB_888, "TS_PMT_RGB_888"},     {TS_PMT_RGBX_888, "TS_PMT_RGBX_888"},
    {TS_PMT_RGBA_8888, "TS_PMT_RGBA_8888"}, {TS_PMT_YUYV_8888, "TS_PMT_YUYV_8888"},
    {TS_PMT_YUV_888, "TS_PMT_YUV_888"},     {TS_PMT_DEPTH_16, "TS_PMT_DEPTH_16"},
    {TS_PMT_DEPTH_32, "TS_PMT_DEPTH_32"},   {TS_PMT_ALPHA_8, "TS_PMT_ALPHA_8"},
    {TS_PMT_INDEXA_88, "TS_PMT_INDEXA_88"},
};
static const ts_file_enum pm_type_enum = {PMF_NAMED_TYPES, pm_type_names};

static const ts_file_struct_member pm_members[] = {
    {FSM_ENUM_8, offsetof(ts_pixelmap, type), "type", &pm_type_enum},
    {FSM_UINT_16, offsetof(ts_pixelmap, row_bytes), "row_bytes", NULL},
    {FSM_UINT_16, offsetof(ts_pixelmap, width), "width", NULL},
    {FSM_UINT_16, offsetof(ts_pixelmap, height), "height", NULL},
    {FSM_UINT_16, offsetof(ts_pixelmap, origin_x), "origin_x", NULL},
    {FSM_UINT_16, offsetof(ts_pixelmap, origin_y), "origin_y", NULL},
    {FSM_UINT_16, offsetof(ts_pixelmap, mip_offset), "mip_offset", NULL},
    {FSM_ASCIZ, offsetof(ts_pixelmap, identifier), "identifier", NULL},
};
static const ts_file_struct pm_struct = {"ts_pixelmap", TS_ASIZE(pm_members), pm_members,
                                         sizeof(ts_pixelmap)};

static const ts_file_struct_member pm_old_members[] = {
    {FSM_ENUM_8, offsetof(ts_pixelmap, type), "type", &pm_type_enum},
    {FSM_UINT_16, offsetof(ts_pixelmap, row_bytes), "row_bytes", NULL},
    {FSM_UINT_16, offsetof(ts_pixelmap, width), "width", NULL},
    {FSM_UINT_16, offsetof(ts_pixelmap, height), "height", NULL},
    {FSM_UINT_16, offsetof(ts_pixelmap, origin_x), "origin_x", NULL},
    {FSM_UINT_16, offsetof(ts_pixelmap, origin_y), "origin_y", NULL},
    {FSM_ASCIZ, offsetof(ts_pixelmap, identifier), "identifier", NULL},
};
static const ts_file_struct pm_old_struct = {"ts_old_pixelmap", TS_ASIZE(pm_old_members),
                                             pm_old_members, sizeof(ts_pixelmap)};

// [SECTION] Sizes

// Bytes of a mip chain whose first level is width pixels square.
static uint64_t mip_chain_bytes(uint32_t width, uint32_t bpp)
{
    uint64_t bytes = 0;
    for (uint32_t w = width; w >= 1; w /= 2)
        bytes += (uint64_t)w * w * bpp;
    return bytes;
}

static bool is_power_of_two(uint32_t v)
{
    return v != 0 && (v & (v - 1)) == 0;
}

// The bytes the pixel block of a pixelmap holds in a file.
static uint64_t stored_bytes(const ts_pixelmap* pm)
{
    uint32_t bpp = pm_bytes_per_pixel(pm->type);
    if (pm->mip_offset != 0)
        return mip_chain_bytes(pm->width, bpp);
    return (uint64_t)pm->width * bpp * pm->height;
}

// [SECTION] Writing

static bool write_pixels(ts_datafile* df, ts_pixelmap* pm)
{
    const ts_file_primitives* p = df->prims;
    uint32_t bpp = pm_bytes_per_pixel(pm->type);
    int size = pmTypeInfo[pm->type].file_size;
    size_t row = (size_t)pm->width * bpp;
    const uint8_t* first = pm_pixel_address(pm, 0, 0);

    if (pm->mip_offset != 0) {
        int elements = (int)(mip_chain_bytes(pm->width, bpp) / (uint64_t)size);
        p->chunk_write(df, PMF_CHUNK_PIXELS, p->block_size(df, first, elements, elements, 1, size));
        p->block_write(df, first, elements, elements, 1, size);
        return true;
    }
    int run = (int)(row / (size_t)size);
    if (pm->row_bytes >= 0 || pm->height <= 1) {
        int stride = pm->height <= 1 ? (int)row : pm->row_bytes;
        p->chunk_write(df, PMF_CHUNK_PIXELS,
                       p->block_size(df, first, run, stride, pm->height, size));
        p->block_write(df, first, run, stride, pm->height, size);
        return true;
    }
    // Rows that run backwards in memory are gathered into file order first.
    uint8_t* rows = (uint8_t*)TsMemAllocate(row * pm->height, TS_MEMORY_SCRATCH);
    if (rows == NULL)
        return false;
    for (uint32_t y = 0; y < pm->height; y++)
        TsMemCpy(rows + y * row, pm_pixel_address(pm, 0, (int32_t)y), row);
    int total = run * pm->height;
    p->chunk_write(df, PMF_CHUNK_PIXELS, p->block_size(df, rows, total, total, 1, size));
    p->block_write(df, rows, total, total, 1, size);
    TsMemFree(rows);
    return true;
}

// False when the pixelmap (or its palette) could not be written whole: the save then fails and the
// old file stays, rather than a file with a pixelmap less.
static bool write_pixelmap(ts_datafile* df, ts_pixelmap* pm, int depth)
{
    PM_UASSERT_TEXT(depth < PMF_MAP_DEPTH_MAX, "palettes nested too deep (a map refers back)");
    if (depth >= PMF_MAP_DEPTH_MAX)
        return false;
    ts_pixelmap* locked = TsPixelmapDirectLock(pm, 1);
    if (locked == NULL)
        return false;
    PM_UASSERT_TEXT(pm->pixels != NULL, "pp->pixels");
    if (pm->pixels == NULL) {
        TsPixelmapDirectUnlock(pm);
        return false;
    }
    uint32_t bpp = pm_bytes_per_pixel(pm->type);
    if (pm->mip_offset != 0) {
        PM_UASSERT_TEXT(
            pm->width == pm->height && pm->row_bytes == (int32_t)(pm->width * bpp) &&
                is_power_of_two(pm->width),
            "File system currently only supports contiguos mipmaps with no padding that are powers "
            "of two in size. : (pixelmap->width==pixelmap->height)&& "
            "(pixelmap->row_bytes==pixelmap->width*bytes)&& "
            "(!(pixelmap->width&(pixelmap->width-1)))");
        if (!(pm->width == pm->height && pm->row_bytes == (int32_t)(pm->width * bpp) &&
              is_power_of_two(pm->width))) {
            TsPixelmapDirectUnlock(pm);
            return false;
        }
    }

    const ts_file_primitives* p = df->prims;
    ts_pixelmap record = *pm;
    record.row_bytes = (int16_t)(pm->width * bpp);
    p->chunk_write(df, PMF_CHUNK_PIXELMAP, p->struct_size(df, &pm_struct, &record));
    p->struct_write(df, &pm_struct, &record);
    bool whole = true;
    if (pm->map != NULL) {
        whole = write_pixelmap(df, pm->map, depth + 1);
        p->chunk_write(df, PMF_CHUNK_ADD_MAP, 0);
    }
    whole = write_pixels(df, pm) && whole;
    TsPixelmapDirectUnlock(pm);
    return whole;
}

uint32_t TsPixelmapSaveMany(const char* filename, ts_pixelmap** pixelmaps, uint16_t num)
{
    TS_UASSERT(filename != NULL);
    TS_UASSERT(pixelmaps != NULL);
    if (filename == NULL || pixelmaps == NULL)
        return 0;
    for (uint32_t i = 0; i < num; i++) {
        ts_pixelmap* pm = pixelmaps[i];
        PM_UASSERT_TEXT(pm != NULL, "pixelmaps[i] != NULL");
        if (pm == NULL)
            return 0;
        // Pixels under 8 bits would be stored as rows of no bytes: refuse rather than lose them
        // (palettes included).
        for (int depth = 0; pm != NULL && depth < PMF_MAP_DEPTH_MAX; pm = pm->map, depth++) {
            if (pm->type >= TS_PMT_MAX || pm_bytes_per_pixel(pm->type) == 0) {
                TsWarning("Pixelmap '%s' of type %d cannot be saved",
                          pm->identifier != NULL ? pm->identifier : "", pm->type);
                return 0;
            }
        }
    }
    ts_datafile* df = DfOpen(filename, 1, TS_DF_SCALAR_FIXED);
    if (df == NULL)
        return 0;
    DfFileInfoChunkWrite(df, PMF_FILE_TYPE);
    for (uint32_t i = 0; i < num; i++) {
        if (!write_pixelmap(df, pixelmaps[i], 0))
            df->failed = 1;
        DfEndChunkWrite(df);
    }
    // A save that failed leaves the old file and counts nothing saved.
    return DfClose(df) ? num : 0;
}

uint32_t TsPixelmapSave(const char* filename, ts_pixelmap* pixelmap)
{
    return TsPixelmapSaveMany(filename, &pixelmap, 1);
}

// [SECTION] Reading

// Fails the data file with a warning (the data-file layer's own failures are warnings too).
static void pmf_fail(ts_datafile* df, const char* text, int value)
{
    if (df->failed)
        return;
    TsWarning(text, value);
    df->failed = 1;
}

static int read_pixelmap_chunk(ts_datafile* df, const ts_file_struct* desc)
{
    ts_pixelmap* pm = TsPixelmapAllocate(TS_PMT_INDEX_8, 0, 0, NULL, TS_PMAF_NO_PIXELS);
    if (pm == NULL) {
        df->failed = 1;
        return 0;
    }
    void* parent = df->res;
    df->res = pm;
    df->prims->struct_read(df, desc, pm);
    df->res = parent;
    // What the structure read must not hand on: pointers and the class are the reader's own.
    pm->pixels = NULL;
    pm->map = NULL;
    if (df->failed) {
        TsPixelmapFree(pm);
        return 0;
    }
    if (pm->type >= TS_PMT_MAX) {
        pmf_fail(df, "Unknown pixelmap type %d", pm->type);
        TsPixelmapFree(pm);
        return 0;
    }
    // Pixels under 8 bits are never saved (they would be rows of no bytes): refuse them here too,
    // rather than make a pixelmap with a size and no pixels.
    if (pm_bytes_per_pixel(pm->type) == 0) {
        pmf_fail(df, "Pixelmap type %d cannot be loaded", pm->type);
        TsPixelmapFree(pm);
        return 0;
    }
    uint32_t row = (uint32_t)pm->width * pm_bytes_per_pixel(pm->type);
    if (row > INT16_MAX) {
        pmf_fail(df, "Pixelmap rows of %d bytes are too long", (int)row);
        TsPixelmapFree(pm);
        return 0;
    }
    if (pm->mip_offset != 0 && (pm->width != pm->height || !is_power_of_two(pm->width))) {
        pmf_fail(df, "Mip-mapped pixelmap of width %d is not a square power of two", pm->width);
        TsPixelmapFree(pm);
        return 0;
    }
    pm->row_bytes = (int16_t)row;
    pm->flags = TS_PMF_LINEAR;
    pm->base_x = 0;
    pm->base_y = 0;
    DfPush(PMF_DFST_PIXELMAP, pm, 1);
    return 0;
}

static int pixelmap_chunk_read(ts_datafile* df, uint32_t, uint32_t, uint32_t)
{
    return read_pixelmap_chunk(df, &pm_struct);
}

static int old_pixelmap_chunk_read(ts_datafile* df, uint32_t, uint32_t, uint32_t)
{
    return read_pixelmap_chunk(df, &pm_old_struct);
}

static int pixels_chunk_read(ts_datafile* df, uint32_t, uint32_t, uint32_t)
{
    ts_pixelmap* pm = (ts_pixelmap*)DfTop(PMF_DFST_PIXELMAP, NULL);
    if (pm == NULL)
        return 0;
    int size = pmTypeInfo[pm->type].file_size;
    void* parent = df->res;
    df->res = pm;
    int count = 0;
    void* pixels = df->prims->block_read(df, NULL, &count, size, TS_MEMORY_PIXELS);
    df->res = parent;
    if (pixels == NULL)
        return 0;
    uint64_t want = stored_bytes(pm);
    if ((uint64_t)count * (uint64_t)size != want) {
        TsResFree(pixels);
        pmf_fail(df, "Pixel block of %d bytes does not match its pixelmap",
                 (int)((uint64_t)count * (uint64_t)size));
        return 0;
    }
    if (pm->pixels != NULL)
        TsResFree(pm->pixels);
    pm->pixels = pixels;
    pm->flags |= TS_PMF_LINEAR;
    return 0;
}

// A pixelmap is complete once it holds the pixels its size needs.
static bool pixelmap_complete(const ts_pixelmap* pm)
{
    return pm->pixels != NULL || stored_bytes(pm) == 0;
}

static int add_map_chunk_read(ts_datafile* df, uint32_t, uint32_t, uint32_t)
{
    ts_pixelmap* map = (ts_pixelmap*)DfPop(PMF_DFST_PIXELMAP, NULL);
    if (map == NULL)
        return 0;
    ts_pixelmap* pm = (ts_pixelmap*)DfTop(PMF_DFST_PIXELMAP, NULL);
    if (pm == NULL || !pixelmap_complete(map)) {
        TsPixelmapFree(map);
        if (pm != NULL)
            pmf_fail(df, "Palette without pixels (%d)", 0);
        return 0;
    }
    if (pm->map != NULL)
        TsPixelmapFree(pm->map);
    pm->map = map;
    TsResAdd(pm, map);
    return 0;
}

static const ts_chunks_table_entry pm_chunk_entries[] = {
    {PMF_CHUNK_END, 0, DfEndChunkRead},
    {PMF_CHUNK_PIXELMAP, 0, pixelmap_chunk_read},
    {PMF_CHUNK_PIXELS, 0, pixels_chunk_read},
    {PMF_CHUNK_ADD_MAP, 0, add_map_chunk_read},
    {PMF_CHUNK_OLD_PIXELMAP, 0, old_pixelmap_chunk_read},
};
static const ts_chunks_table pm_chunks = {TS_ASIZE(pm_chunk_entries), pm_chunk_entries};

// Frees every pixelmap left on the stack above the data file.
static void free_stacked_pixelmaps(void)
{
    while (DfTopType() == PMF_DFST_PIXELMAP)
        TsPixelmapFree((ts_pixelmap*)DfPop(PMF_DFST_PIXELMAP, NULL));
}

uint32_t TsPixelmapLoadMany(const char* filename, ts_pixelmap** pixelmaps, uint16_t num)
{
    TS_UASSERT(filename != NULL);
    TS_UASSERT(pixelmaps != NULL);
    if (filename == NULL || pixelmaps == NULL)
        return 0;
    ts_datafile* df = DfOpen(filename, 0, TS_DF_SCALAR_FIXED);
    if (df == NULL)
        return 0;
    uint32_t count = 0;
    bool refused = false;
    while (count < num && !refused) {
        int result = DfChunksInterpret(df, &pm_chunks);
        if (DfFailed(df)) {
            refused = true;
            break;
        }
        if (DfTopType() == PMF_DFST_PIXELMAP) {
            ts_pixelmap* pm = (ts_pixelmap*)DfPop(PMF_DFST_PIXELMAP, NULL);
            // A pixelmap still below it never got its palette (ADD_MAP) or its END: the file
            // was cut or built wrongly, and the top one is not what the file meant to hand back.
            bool nested = DfTopType() == PMF_DFST_PIXELMAP;
            if (nested || !pixelmap_complete(pm)) {
                TsWarning(nested ? "Pixelmap '%s' is not complete" : "Pixelmap '%s' has no pixels",
                          pm->identifier ? pm->identifier : "");
                TsPixelmapFree(pm);
                refused = true;
                break;
            }
            pixelmaps[count++] = pm;
        }
        if (result == 0)
            break;
    }
    // A damaged or cut file is refused whole: nothing half-read is handed back.
    if (refused) {
        for (uint32_t i = 0; i < count; i++) {
            TsPixelmapFree(pixelmaps[i]);
            pixelmaps[i] = NULL;
        }
        count = 0;
    }
    free_stacked_pixelmaps();
    DfClose(df);
    return count;
}

ts_pixelmap* TsPixelmapLoad(const char* filename)
{
    ts_pixelmap* pm = NULL;
    return TsPixelmapLoadMany(filename, &pm, 1) == 1 ? pm : NULL;
}
