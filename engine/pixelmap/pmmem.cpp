// The memory class: pixelmaps whose pixels live in ordinary memory (textures, palettes, shade
// tables, off-screen colour and depth buffers). A memory pixelmap is a PIXELMAP block under the
// module's anchor; the pixels it allocates are a PIXELS block under the record, so freeing the
// record frees them, while a buffer the caller supplied is only referenced. A sub-pixelmap is a
// second record sharing its parent's pixels and addressing its area through base_x, base_y.
//
// Fills and copies pick one of three paths: one run over the whole buffer when the rows are
// unpadded and equally laid out, else one run per row. The runs use the C library's block moves
// and a pattern fill that stores whole 8-byte words, which is what makes them fast. Row copies
// use memmove and walk the rows in the order that keeps overlapping areas of one buffer intact.
// [SECTION] Run loops
// [SECTION] Object slots
// [SECTION] Allocation, sub-pixelmaps, resize and match
// [SECTION] Copies and fills
// [SECTION] Pixels, lines and bits
// [SECTION] The class table
#include "pm_private.h"

#include <cstring>

// [SECTION] Run loops

// The pattern block holds whole pixels of 1, 2, 3 and 4 bytes and whole 8-byte words.
#define PM_PATTERN_BYTES 192

// Writes count pixels of bpp bytes each, all set to colour, and gets its speed from two paths. If
// the pixel's bytes are all equal a single memset does it; otherwise a 192-byte pattern of
// repeated pixels is built once and copied block by block. Because 192 is a multiple of each bpp
// from 1 to 4, every block starts on a pixel boundary and the pattern stays in phase. For example,
// bpp 3 and count 100 give 300 bytes: one full block, then a 108-byte tail of 36 pixels.
void pm_fill_run(uint8_t* dst, size_t count, uint32_t bpp, uint32_t colour)
{
    // A zero pixel size or an empty run writes nothing, so callers need no guard of their own.
    if (bpp == 0 || count == 0)
        return;
    // Only the low bpp bytes of colour are ever looked at by the equality test below.
    uint8_t b0 = (uint8_t)colour, b1 = (uint8_t)(colour >> 8), b2 = (uint8_t)(colour >> 16),
            b3 = (uint8_t)(colour >> 24);
    // When every byte of the pixel is the same, byte order cannot matter. For example, colour
    // 0x8080 at bpp 2 becomes memset with 0x80.
    bool bytes_equal = bpp == 1 || (bpp == 2 && b0 == b1) || (bpp == 3 && b0 == b1 && b1 == b2) ||
                       (bpp == 4 && b0 == b1 && b1 == b2 && b2 == b3);
    size_t nbytes = count * bpp;
    if (bytes_equal) {
        std::memset(dst, b0, nbytes);
        return;
    }
    // Aligned to 8 so the pattern can be read as whole 8-byte words by the block copies.
    alignas(8) uint8_t pattern[PM_PATTERN_BYTES];
    // Each pixel in the pattern is laid out by pm_pixel_write, so the bytes match what a single
    // pixel write would store.
    for (size_t i = 0; i < PM_PATTERN_BYTES; i += bpp)
        pm_pixel_write(pattern + i, bpp, colour);
    // Copies full blocks while at least 192 bytes remain, advancing by one block each time.
    while (nbytes >= PM_PATTERN_BYTES) {
        std::memcpy(dst, pattern, PM_PATTERN_BYTES);
        dst += PM_PATTERN_BYTES;
        nbytes -= PM_PATTERN_BYTES;
    }
    // The remainder is under 192 bytes and starts on a pixel boundary, so a prefix of the pattern
    // is correct; it may be zero bytes.
    std::memcpy(dst, pattern, nbytes);
}

// Moves rows row bytes long, in the order that lets overlapping areas of one buffer copy as if
// through a temporary.
static void copy_rows(uint8_t* dst, intptr_t dst_stride, const uint8_t* src, intptr_t src_stride,
                      size_t row, int32_t rows)
{
    // A zero row count, a negative row count or zero-length rows leave dst untouched.
    if (rows <= 0 || row == 0)
        return;
    // Same-buffer overlaps: start with the rows that lie furthest in the direction of the move.
    bool backwards = (dst > src) == (dst_stride > 0);
    // With dst above src and positive strides, the copy goes from the last row to the first, so no
    // source row is overwritten before it is read. With a negative stride the same address order
    // means forward. Each row uses memmove, so a sideways shift within one row is also handled.
    if (backwards) {
        for (int32_t j = rows - 1; j >= 0; j--)
            std::memmove(dst + j * dst_stride, src + j * src_stride, row);
    } else {
        for (int32_t j = 0; j < rows; j++)
            std::memmove(dst + j * dst_stride, src + j * src_stride, row);
    }
}

// Fills one run per row; the stride may be negative for an inverted pixelmap, and the rows are
// walked in row order either way.
static void fill_rows(uint8_t* dst, intptr_t stride, size_t count, uint32_t bpp, int32_t rows,
                      uint32_t colour)
{
    for (int32_t j = 0; j < rows; j++)
        pm_fill_run(dst + j * stride, count, bpp, colour);
}

// True when the pixelmap is one linear block of whole-pixel rows with no padding.
static bool unpadded(const ts_pixelmap* pm)
{
    // A bpp of 0 marks a type without whole-byte pixels, which never counts as unpadded.
    uint32_t bpp = pm_bytes_per_pixel(pm->type);
    uint32_t need = TS_PMF_LINEAR | TS_PMF_ROW_WHOLEPIXELS;
    // The sign of row_bytes is ignored. For example, width 10 at bpp 3 is unpadded with row_bytes
    // 30 or -30, but padded with 32.
    return (pm->flags & need) == need && bpp != 0 &&
           (uint32_t)(pm->row_bytes < 0 ? -pm->row_bytes : pm->row_bytes) == pm->width * bpp;
}

// The lowest address of rows y .. y + rows - 1 starting at column x (buffer coordinates).
static uint8_t* lowest_row(const ts_pixelmap* pm, int32_t x, int32_t y, int32_t rows)
{
    // In an inverted buffer, row y + rows - 1 has the lowest address. For example, rows 2..4 of an
    // inverted map begin in memory at row 4, so a single forward run over them must start there.
    return pm->row_bytes < 0 ? pm_pixel_address(pm, x, y + rows - 1) : pm_pixel_address(pm, x, y);
}

// [SECTION] Object slots

static void mem_free(ts_object* self)
{
    TsResFree(self);
}

static const char* mem_identifier(ts_object* self)
{
    // Returns the stored field as it is; the allocator here does not set it.
    return ((ts_pixelmap*)self)->identifier;
}

static ts_token mem_type(ts_object*)
{
    // Every memory pixelmap reports the device pixelmap token.
    return TS_TOKEN_DEVICE_PIXELMAP;
}

static int mem_is_type(ts_object*, ts_token type)
{
    // Accepts the device pixelmap token or the generic object token; any other token gives 0.
    return type == TS_TOKEN_DEVICE_PIXELMAP || type == TS_TOKEN_OBJECT;
}

static ts_object* mem_device(ts_object*)
{
    // A memory pixelmap has no device object, so null is returned.
    return NULL;
}

static size_t mem_space(ts_object* self)
{
    // Reports whatever the resource system totals for the record's block.
    return TsResSizeTotal(self);
}

// Each entry maps a token to a field offset for queries. The conversions match the field sizes:
// 16-bit for width and height, 8-bit for the type.
static ts_tv_template_entry mem_template_entries[] = {
    {TS_TOKEN_IDENTIFIER_CSTR, NULL, (intptr_t)offsetof(ts_pixelmap, identifier),
     TSTV_QUERY | TSTV_ALL, TSTV_CONV_COPY, 0, 0},
    {TS_TOKEN_WIDTH_I32, NULL, (intptr_t)offsetof(ts_pixelmap, width), TSTV_QUERY | TSTV_ALL,
     TSTV_CONV_U16, 0, 0},
    {TS_TOKEN_HEIGHT_I32, NULL, (intptr_t)offsetof(ts_pixelmap, height), TSTV_QUERY | TSTV_ALL,
     TSTV_CONV_U16, 0, 0},
    {TS_TOKEN_PIXEL_TYPE_U8, NULL, (intptr_t)offsetof(ts_pixelmap, type), TSTV_QUERY | TSTV_ALL,
     TSTV_CONV_U8, 0, 0},
};

static ts_tv_template* mem_template_query(ts_object*)
{
    // Built on the first query and cached in module state, so all memory pixelmaps share one
    // template allocated under the module anchor.
    if (pm_state.mem_template == NULL)
        pm_state.mem_template = TsTVTemplateAllocate(pm_state.res, mem_template_entries,
                                                     (int32_t)TS_ASIZE(mem_template_entries));
    return pm_state.mem_template;
}

// [SECTION] Allocation, sub-pixelmaps, resize and match

// Lays out rows of width pixels of the record's type; false when they do not fit row_bytes.
static bool set_row_bytes(ts_pixelmap* pm, int32_t width)
{
    // The byte length comes from pm_row_bytes_for for this type and width.
    int32_t rb = pm_row_bytes_for(pm->type, width);
    // row_bytes is a 16-bit signed field, so a row needing, say, 40000 bytes is refused.
    if (rb > INT16_MAX)
        return false;
    pm->row_bytes = (int16_t)rb;
    // Sets the flag when the row's bits divide evenly into pixels. For example, a 10-byte row of
    // 4-bit pixels holds exactly 20 pixels, but 80 bits of 24-bit pixels do not divide evenly. The
    // flag is only ever added here, never cleared.
    if (((int32_t)rb * 8) % pmTypeInfo[pm->type].bits == 0)
        pm->flags |= TS_PMF_ROW_WHOLEPIXELS;
    return true;
}

// Makes row 0 the last row in memory. For example, height 4 and row_bytes 32 move pixels forward
// 96 bytes and set row_bytes to -32. With no buffer, only the sign changes.
static void invert(ts_pixelmap* pm)
{
    if (pm->pixels != NULL)
        pm->pixels = (uint8_t*)pm->pixels + (intptr_t)pm->row_bytes * (pm->height - 1);
    pm->row_bytes = (int16_t)-pm->row_bytes;
}

// Allocates a record under the module anchor and sets its dispatch, type, size and row layout. Its
// pixels are then the caller's buffer, a PIXELS block of row_bytes * h bytes, or, with
// TS_PMAF_NO_PIXELS, nothing assigned here. Any failure frees the record and returns null.
// TS_PMAF_INVERTED flips the layout last, so it applies to a caller's buffer as well.
ts_pixelmap* DevicePixelmapMemAllocate(uint8_t type, uint16_t w, uint16_t h, void* pixels,
                                       int flags)
{
    PM_UASSERT_TEXT(type < TS_ASIZE(pmTypeInfo), "type < TS_ASIZE(pmTypeInfo)");
    // The assert may be compiled out, so the range check is repeated before pmTypeInfo is indexed.
    if (type >= TS_ASIZE(pmTypeInfo))
        return NULL;
    ts_pixelmap* pm =
        (ts_pixelmap*)TsResAllocate(pm_state.res, sizeof(ts_pixelmap), TS_MEMORY_PIXELMAP);
    if (pm == NULL)
        return NULL;
    pm->dispatch = &pm_mem_dispatch;
    pm->type = type;
    pm->flags = TS_PMF_LINEAR;
    pm->width = w;
    pm->height = h;
    // A row too long for row_bytes is reported through TsFailure before the record is freed.
    if (!set_row_bytes(pm, w)) {
        TsFailure("Pixelmap rows of %u pixels are too long", (unsigned)w);
        TsResFree(pm);
        return NULL;
    }
    // With TS_PMAF_NO_PIXELS the caller attaches a buffer later, as match does for depth buffers.
    if (!(flags & TS_PMAF_NO_PIXELS)) {
        if (pixels != NULL) {
            pm->pixels = pixels;
        } else {
            // The buffer is sized from the unsigned row length before any inversion, and h of 0
            // asks for a zero-size block.
            pm->pixels = TsResAllocate(pm, (size_t)pm->row_bytes * h, TS_MEMORY_PIXELS);
            if (pm->pixels == NULL) {
                TsResFree(pm);
                return NULL;
            }
        }
    }
    pm->pixels_qualifier = TS_PM_QUALIFIER_FLAT;
    if (flags & TS_PMAF_INVERTED)
        invert(pm);
    return pm;
}

uint32_t _M_ts_device_pixelmap_mem_allocateSub(ts_pixelmap* self, ts_pixelmap** newpm,
                                               const ts_rectangle* rect)
{
    ts_rectangle r;
    // Coordinates in rect are relative to self; a rectangle wholly outside gives NOT_FOUND and
    // allocates nothing.
    if (PixelmapRectangleClip(&r, rect, self) == TS_CLIP_REJECT)
        return TS_RESULT_NOT_FOUND;
    // The sub record goes under the module anchor, not under self, so it is not one of self's
    // children. This is why resize never frees a parent's buffer through it.
    ts_pixelmap* sub =
        (ts_pixelmap*)TsResAllocate(pm_state.res, sizeof(ts_pixelmap), TS_MEMORY_PIXELMAP);
    if (sub == NULL)
        return TS_RESULT_NO_MEMORY;
    *sub = *self;
    // Offsets add up, so a sub of a sub still addresses the shared buffer directly. For example,
    // parent base (10,5) and a clipped rect at (3,2) give base (13,7).
    sub->base_x = (uint16_t)(self->base_x + r.x);
    sub->base_y = (uint16_t)(self->base_y + r.y);
    sub->width = (uint16_t)r.w;
    sub->height = (uint16_t)r.h;
    sub->origin_x = 0;
    sub->origin_y = 0;
    // The copied record is then cut loose from the parent's origin and stored buffer; it keeps the
    // pixels, row_bytes, type and remaining flags.
    sub->stored_buffer = NULL;
    sub->dispatch = &pm_mem_dispatch;
    // Narrower rows no longer cover the whole stride, so the area is not one block. A full-width
    // strip keeps LINEAR and can still be filled in one run.
    if (sub->width != self->width)
        sub->flags &= (uint8_t)~TS_PMF_LINEAR;
    *newpm = sub;
    return TS_RESULT_OK;
}

// Lets resize ask TsResChildEnum whether a given block is one of the record's children.
struct child_search
{
    void* block;
    int found;
};

static uint32_t child_is(void* child, void* arg)
{
    child_search* s = (child_search*)arg;
    // Only sets found; returning 0 for every child leaves the outcome to the enumeration.
    if (child == s->block)
        s->found = 1;
    return 0;
}

uint32_t _M_ts_device_pixelmap_mem_resize(ts_pixelmap* self, int32_t width, int32_t height)
{
    // Sizes must fit the 16-bit width and height fields.
    if (width < 0 || width > UINT16_MAX || height < 0 || height > UINT16_MAX)
        return TS_RESULT_NOT_FOUND;
    // The new layout is worked out on a copy, so self is unchanged when the row would be too long.
    ts_pixelmap probe = *self;
    probe.row_bytes = 0;
    if (!set_row_bytes(&probe, width))
        return TS_RESULT_NOT_FOUND;

    bool inverted = self->row_bytes < 0;
    if (self->pixels != NULL) {
        // For an inverted map, pixels points at the last row, and the block itself starts lower.
        // For example, height 4 and row_bytes -32 put the block 96 bytes below pixels.
        void* start = inverted
                          ? (uint8_t*)self->pixels + (intptr_t)self->row_bytes * (self->height - 1)
                          : self->pixels;
        // Only a buffer the record owns goes; a caller's or a parent's buffer stays theirs.
        child_search s = {start, 0};
        TsResChildEnum(self, child_is, &s);
        if (s.found)
            TsResFree(start);
    }
    // The old contents are not carried over: the new buffer is allocated fresh.
    self->pixels = NULL;
    self->width = (uint16_t)width;
    self->height = (uint16_t)height;
    // Flags are ORed in, so any flag already set on the record stays set.
    self->flags = (uint8_t)(self->flags | probe.flags);
    self->row_bytes = probe.row_bytes;
    // The new buffer is the record's own: it starts at (0,0).
    self->base_x = 0;
    self->base_y = 0;
    // If this fails, width and height already hold the new values and pixels stays null. The
    // drawing methods that check for a null buffer then do nothing.
    self->pixels = TsResAllocate(self, (size_t)self->row_bytes * height, TS_MEMORY_PIXELS);
    self->pixels_qualifier = TS_PM_QUALIFIER_FLAT;
    if (self->pixels == NULL)
        return TS_RESULT_NO_MEMORY;
    // The new buffer keeps the record's old orientation.
    if (inverted)
        invert(self);
    return TS_RESULT_OK;
}

uint32_t _M_ts_device_pixelmap_mem_match(ts_pixelmap* self, ts_pixelmap** newpm, ts_token_value* tv)
{
    ts_token use = 0;
    uint32_t type = self->type;
    int32_t bits = 0;
    int32_t width = self->width;
    int32_t height = self->height;
    // Reads tokens up to a zero token; a null list keeps every default taken from self. A later
    // duplicate overrides an earlier one, and unknown tokens are skipped.
    for (; tv != NULL && tv->t != 0; tv++) {
        switch (tv->t) {
        case TS_TOKEN_USE_T:
            use = tv->v.t;
            break;
        case TS_TOKEN_PIXEL_TYPE_U8:
            // Only the low byte of the value is kept as the type.
            type = tv->v.u32 & 0xFF;
            break;
        case TS_TOKEN_PIXEL_BITS_I32:
            bits = tv->v.i32;
            break;
        case TS_TOKEN_WIDTH_I32:
            width = tv->v.i32;
            break;
        case TS_TOKEN_HEIGHT_I32:
            height = tv->v.i32;
            break;
        default:
            break;
        }
    }
    if (width < 0 || width > UINT16_MAX || height < 0 || height > UINT16_MAX || type >= TS_PMT_MAX)
        return TS_RESULT_NOT_FOUND;
    // The new pixelmap copies self's orientation.
    int flags = self->row_bytes < 0 ? TS_PMAF_INVERTED : 0;
    ts_pixelmap* pm = NULL;

    switch (use) {
    case TS_TOKEN_DEPTH: {
        uint8_t depth_type;
        // A bits value of 0, meaning not given, is taken as 8.
        if (bits == 0 || bits == 8)
            depth_type = TS_PMT_DEPTH_8;
        else if (bits == 16)
            depth_type = TS_PMT_DEPTH_16;
        else if (bits == 32)
            depth_type = TS_PMT_DEPTH_32;
        else
            return TS_RESULT_NOT_FOUND;
        // The depth rows hold as many pixels as the matched pixelmap's rows do (so both can be
        // walked with one row index), and at least the requested width.
        uint32_t self_bpp = pm_bytes_per_pixel(self->type);
        // A type without whole-byte pixels cannot provide a row pixel count.
        if (self_bpp == 0)
            return TS_RESULT_NOT_FOUND;
        uint32_t new_bpp = pm_bytes_per_pixel(depth_type);
        uint32_t abs_rb = (uint32_t)(self->row_bytes < 0 ? -self->row_bytes : self->row_bytes);
        // Rounds up. For example, a 3-byte type with 32-byte rows gives 11 pixels; a width of 10
        // keeps it at 11, and 16-bit depth then needs 22-byte rows.
        uint32_t row_pixels = (abs_rb + self_bpp - 1) / self_bpp;
        if (row_pixels < (uint32_t)width)
            row_pixels = (uint32_t)width;
        uint32_t rb = row_pixels * new_bpp;
        if (rb > INT16_MAX)
            return TS_RESULT_NOT_FOUND;
        // Allocated without pixels so the buffer can follow the wider row_bytes below rather than
        // the one set_row_bytes picks.
        pm = DevicePixelmapMemAllocate(depth_type, (uint16_t)width, (uint16_t)height, NULL,
                                       TS_PMAF_NO_PIXELS);
        if (pm == NULL)
            return TS_RESULT_NO_MEMORY;
        pm->row_bytes = (int16_t)rb;
        pm->pixels = TsResAllocate(pm, (size_t)rb * height, TS_MEMORY_PIXELS);
        if (pm->pixels == NULL) {
            TsResFree(pm);
            return TS_RESULT_NO_MEMORY;
        }
        // LINEAR holds only without padding; in the example above, 10 * 2 is not 22, so it is
        // cleared.
        if ((uint32_t)width * new_bpp == rb)
            pm->flags |= TS_PMF_LINEAR;
        else
            pm->flags &= (uint8_t)~TS_PMF_LINEAR;
        // Inverted only after the buffer exists, so pixels ends up at the last row.
        if (flags & TS_PMAF_INVERTED)
            invert(pm);
        break;
    }
    // Each of these uses gives a plain memory pixelmap of the requested type and size with its own
    // buffer.
    case TS_TOKEN_HIDDEN:
    case TS_TOKEN_OFFSCREEN:
    case TS_TOKEN_CLONE:
    case TS_TOKEN_HIDDEN_BUFFER:
    case TS_TOKEN_NO_RENDER:
        pm = DevicePixelmapMemAllocate((uint8_t)type, (uint16_t)width, (uint16_t)height, NULL,
                                       flags);
        if (pm == NULL)
            return TS_RESULT_NO_MEMORY;
        break;
    default:
        return TS_RESULT_NOT_FOUND;
    }
    // Both kinds of result take self's origin.
    pm->origin_x = self->origin_x;
    pm->origin_y = self->origin_y;
    *newpm = pm;
    return TS_RESULT_OK;
}

// Accepts any object as a source.
uint32_t _M_ts_device_pixelmap_mem_validSource(ts_pixelmap*, ts_object*)
{
    return TS_RESULT_OK;
}

// [SECTION] Copies and fills

// Copies the whole of src onto the whole of dst (same type and size).
static void whole_copy(ts_pixelmap* dst, ts_pixelmap* src)
{
    // The pixel size comes from dst; both callers first require equal types and sizes.
    uint32_t bpp = pm_bytes_per_pixel(dst->type);
    // With equal strides the two buffers have the same orientation, so their lowest rows match up.
    // A single memmove then covers everything; for example, 640 x 480 at 2 bytes is 614400 bytes
    // in one call.
    if (dst->row_bytes == src->row_bytes && unpadded(dst) && unpadded(src)) {
        std::memmove(lowest_row(dst, 0, 0, dst->height), lowest_row(src, 0, 0, src->height),
                     (size_t)dst->width * bpp * dst->height);
        return;
    }
    // Otherwise the copy goes row by row from row 0, each side with its own stride.
    copy_rows(pm_pixel_address(dst, 0, 0), dst->row_bytes, pm_pixel_address(src, 0, 0),
              src->row_bytes, (size_t)dst->width * bpp, dst->height);
}

// Here self is the destination; a type or size mismatch asserts, then returns NOT_FOUND.
uint32_t _M_ts_device_pixelmap_mem_copyTo(ts_pixelmap* self, ts_pixelmap* src)
{
    bool ok = self->type == src->type && self->width == src->width && self->height == src->height;
    PM_UASSERT_TEXT(ok, "(self->pm_type == src->pm_type) && (self->pm_width == src->pm_width) && "
                        "(self->pm_height == src->pm_height)");
    if (!ok)
        return TS_RESULT_NOT_FOUND;
    whole_copy(self, src);
    return TS_RESULT_OK;
}

// Here the roles are reversed: self is the source and dest receives the pixels.
uint32_t _M_ts_device_pixelmap_mem_copyFrom(ts_pixelmap* self, ts_pixelmap* dest)
{
    bool ok =
        self->type == dest->type && self->width == dest->width && self->height == dest->height;
    PM_UASSERT_TEXT(ok, "(self->pm_type == dest->pm_type) && (self->pm_width == dest->pm_width) "
                        "&& (self->pm_height == dest->pm_height)");
    if (!ok)
        return TS_RESULT_NOT_FOUND;
    whole_copy(dest, self);
    return TS_RESULT_OK;
}

uint32_t _M_ts_device_pixelmap_mem_fill(ts_pixelmap* self, uint32_t colour)
{
    uint32_t bpp = pm_bytes_per_pixel(self->type);
    // A pixelmap without a buffer is left alone and still reports OK.
    if (self->pixels == NULL)
        return TS_RESULT_OK;
    if (unpadded(self)) {
        // An unpadded map is one block, so a single run of width * height pixels from the lowest
        // row fills it.
        pm_fill_run(lowest_row(self, 0, 0, self->height), (size_t)self->width * self->height, bpp,
                    colour);
        return TS_RESULT_OK;
    }
    fill_rows(pm_pixel_address(self, 0, 0), self->row_bytes, self->width, bpp, self->height,
              colour);
    return TS_RESULT_OK;
}

uint32_t _M_ts_device_pixelmap_mem_rectangleFill(ts_pixelmap* self, const ts_rectangle* rect,
                                                 uint32_t colour)
{
    ts_rectangle r;
    if (self->pixels == NULL || PixelmapRectangleClip(&r, rect, self) == TS_CLIP_REJECT)
        return TS_RESULT_OK;
    uint32_t bpp = pm_bytes_per_pixel(self->type);
    // A clipped rectangle as wide as an unpadded map is a contiguous band. For example, rows
    // 10..19 of a 100-pixel-wide map form one run of 1000 pixels.
    if (r.w == self->width && unpadded(self)) {
        pm_fill_run(lowest_row(self, 0, r.y, r.h), (size_t)r.w * r.h, bpp, colour);
        return TS_RESULT_OK;
    }
    // Otherwise each row of the clipped area is filled separately.
    fill_rows(pm_pixel_address(self, r.x, r.y), self->row_bytes, (size_t)r.w, bpp, r.h, colour);
    return TS_RESULT_OK;
}

// Copies the clipped rectangle r of src to p of dst.
static void rect_copy(ts_pixelmap* dst, const ts_point* p, ts_pixelmap* src, const ts_rectangle* r)
{
    uint32_t bpp = pm_bytes_per_pixel(dst->type);
    // The single move needs full-width rows, equal strides and no padding on both sides.
    if (r->w == dst->width && r->w == src->width && dst->row_bytes == src->row_bytes &&
        unpadded(dst) && unpadded(src)) {
        std::memmove(lowest_row(dst, 0, p->y, r->h), lowest_row(src, 0, r->y, r->h),
                     (size_t)r->w * bpp * r->h);
        return;
    }
    // Otherwise copy_rows orders the rows so an overlapping copy within one buffer comes out
    // intact.
    copy_rows(pm_pixel_address(dst, p->x, p->y), dst->row_bytes, pm_pixel_address(src, r->x, r->y),
              src->row_bytes, (size_t)r->w * bpp, r->h);
}

uint32_t _M_ts_device_pixelmap_mem_rectangleCopyTo(ts_pixelmap* self, const ts_point* p,
                                                   ts_pixelmap* src, const ts_rectangle* r)
{
    PM_UASSERT_TEXT(self->type == src->type, "self->pm_type == src->pm_type");
    if (self->type != src->type)
        return TS_RESULT_NOT_FOUND;
    ts_rectangle cr;
    ts_point cp;
    // The destination is passed first, then the source; an empty result copies nothing and returns
    // OK.
    if (PixelmapRectangleClipTwo(&cr, &cp, r, p, self, src) == TS_CLIP_REJECT)
        return TS_RESULT_OK;
    rect_copy(self, &cp, src, &cr);
    return TS_RESULT_OK;
}

uint32_t _M_ts_device_pixelmap_mem_rectangleCopyFrom(ts_pixelmap* self, const ts_point* p,
                                                     ts_pixelmap* dest, const ts_rectangle* r)
{
    PM_UASSERT_TEXT(self->type == dest->type, "self->pm_type == dest->pm_type");
    if (self->type != dest->type)
        return TS_RESULT_NOT_FOUND;
    ts_rectangle cr;
    ts_point cp;
    // Same as rectangleCopyTo with self as the source, so dest goes first.
    if (PixelmapRectangleClipTwo(&cr, &cp, r, p, dest, self) == TS_CLIP_REJECT)
        return TS_RESULT_OK;
    rect_copy(dest, &cp, self, &cr);
    return TS_RESULT_OK;
}

uint32_t _M_ts_device_pixelmap_mem_rectangleStretchCopyTo(ts_pixelmap*, const ts_rectangle*,
                                                          ts_pixelmap*, const ts_rectangle*)
{
    return TS_RESULT_NOT_FOUND;
}

uint32_t _M_ts_device_pixelmap_mem_rectangleStretchCopyFrom(ts_pixelmap*, const ts_rectangle*,
                                                            ts_pixelmap*, const ts_rectangle*)
{
    return TS_RESULT_NOT_FOUND;
}

uint32_t _M_ts_device_pixelmap_mem_doubleBuffer(ts_pixelmap*, ts_pixelmap*)
{
    return TS_RESULT_PIXELMAP_NOT_SUPPORTED;
}

uint32_t _M_ts_device_pixelmap_mem_copyDirty(ts_pixelmap*, ts_pixelmap*, const ts_rectangle*,
                                             int32_t)
{
    return TS_RESULT_PIXELMAP_NOT_SUPPORTED;
}

uint32_t _M_ts_device_pixelmap_mem_copyToDirty(ts_pixelmap*, ts_pixelmap*, const ts_rectangle*,
                                               int32_t)
{
    return TS_RESULT_PIXELMAP_NOT_SUPPORTED;
}

uint32_t _M_ts_device_pixelmap_mem_copyFromDirty(ts_pixelmap*, ts_pixelmap*, const ts_rectangle*,
                                                 int32_t)
{
    return TS_RESULT_PIXELMAP_NOT_SUPPORTED;
}

uint32_t _M_ts_device_pixelmap_mem_fillDirty(ts_pixelmap*, uint32_t, const ts_rectangle*, int32_t)
{
    return TS_RESULT_PIXELMAP_NOT_SUPPORTED;
}

uint32_t _M_ts_device_pixelmap_mem_doubleBufferDirty(ts_pixelmap*, ts_pixelmap*,
                                                     const ts_rectangle*, int32_t)
{
    return TS_RESULT_PIXELMAP_NOT_SUPPORTED;
}

// [SECTION] Pixels, lines and bits

uint32_t _M_ts_device_pixelmap_mem_pixelSet(ts_pixelmap* self, const ts_point* p, uint32_t colour)
{
    ts_point q;
    // An off-map point or a missing buffer is silently ignored.
    if (self->pixels == NULL || PixelmapPointClip(&q, p, self) == TS_CLIP_REJECT)
        return TS_RESULT_OK;
    pm_pixel_write(pm_pixel_address(self, q.x, q.y), pm_bytes_per_pixel(self->type), colour);
    return TS_RESULT_OK;
}

uint32_t _M_ts_device_pixelmap_mem_pixelQuery(ts_pixelmap* self, uint32_t* pcolour,
                                              const ts_point* p)
{
    ts_point q;
    // Unlike pixelSet, an off-map point or missing buffer gives NOT_FOUND.
    if (self->pixels == NULL || PixelmapPointClip(&q, p, self) == TS_CLIP_REJECT)
        return TS_RESULT_NOT_FOUND;
    uint32_t bpp = pm_bytes_per_pixel(self->type);
    // With a zero pixel size, pcolour is not written, though OK is still returned.
    if (bpp != 0)
        *pcolour = pm_pixel_read(pm_pixel_address(self, q.x, q.y), bpp);
    return TS_RESULT_OK;
}

uint32_t _M_ts_device_pixelmap_mem_line(ts_pixelmap* self, const ts_point* s, const ts_point* e,
                                        uint32_t colour)
{
    ts_point a, b;
    // The clipped endpoints keep every plotted point inside the pixelmap.
    if (self->pixels == NULL || PixelmapLineClip(&a, &b, s, e, self) == TS_CLIP_REJECT)
        return TS_RESULT_OK;
    uint32_t bpp = pm_bytes_per_pixel(self->type);
    if (bpp == 0)
        return TS_RESULT_OK;
    // The lambda is called for each point on the line and captures self, bpp and colour by value.
    pm_double_step_line(a.x, a.y, b.x, b.y, [self, bpp, colour](int32_t x, int32_t y) {
        pm_pixel_write(pm_pixel_address(self, x, y), bpp, colour);
    });
    return TS_RESULT_OK;
}

// Draws colour wherever a bit is set in a 1-bit array whose rows are stride bytes apart; clear
// bits leave their pixels unchanged. r is the clipped area in bit coordinates, and q is where it
// lands on self.
uint32_t _M_ts_device_pixelmap_mem_copyBits(ts_pixelmap* self, const ts_point* p,
                                            const uint8_t* bits, uint16_t stride,
                                            const ts_rectangle* bit_rect, uint32_t colour)
{
    ts_rectangle r;
    ts_point q;
    if (self->pixels == NULL || PixelmapCopyBitsClip(&r, &q, bit_rect, p, self) == TS_CLIP_REJECT)
        return TS_RESULT_OK;
    uint32_t bpp = pm_bytes_per_pixel(self->type);
    if (bpp == 0)
        return TS_RESULT_OK;
    // A bit rectangle must start inside the bit array.
    if (r.x < 0 || r.y < 0)
        return TS_RESULT_NOT_FOUND;
    // A byte of bits at a time, masked at the first and last byte of the span.
    static const uint8_t start_mask[8] = {0xFF, 0x7F, 0x3F, 0x1F, 0x0F, 0x07, 0x03, 0x01};
    static const uint8_t end_mask[9] = {0x00, 0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE, 0xFF};
    // For example, r.x 5 and r.w 10 give first_byte 0, last_bit 15 and last_byte 1. Byte 0 is then
    // masked with start_mask[5] and byte 1 with end_mask[7].
    int32_t first_byte = r.x / 8;
    int32_t last_bit = r.x + r.w; // one past the last
    int32_t last_byte = (last_bit - 1) / 8;
    for (int32_t j = 0; j < r.h; j++) {
        const uint8_t* row = bits + (size_t)(r.y + j) * stride;
        uint8_t* out_row = pm_pixel_address(self, q.x, q.y + j);
        for (int32_t byte = first_byte; byte <= last_byte; byte++) {
            uint8_t v = row[byte];
            if (byte == first_byte)
                v &= start_mask[r.x % 8];
            if (byte == last_byte)
                v &= end_mask[last_bit - byte * 8];
            // A byte with no bits left in the span is skipped.
            if (v == 0)
                continue;
            for (int32_t b = 0; b < 8; b++) {
                // Bits are read from the most significant first; i is the offset from the span's
                // first bit, so bit 5 of byte 0 in the example above is pixel 0.
                if (v & (0x80 >> b)) {
                    int32_t i = byte * 8 + b - r.x;
                    pm_pixel_write(out_row + (size_t)i * bpp, bpp, colour);
                }
            }
        }
    }
    return TS_RESULT_OK;
}

uint32_t _M_ts_device_pixelmap_mem_rowSize(ts_pixelmap*, size_t*)
{
    // Returns OK without writing the size.
    return TS_RESULT_OK;
}

uint32_t _M_ts_device_pixelmap_mem_rowQuery(ts_pixelmap*, void*, size_t, uint32_t)
{
    return TS_RESULT_OK;
}

uint32_t _M_ts_device_pixelmap_mem_rowSet(ts_pixelmap*, void*, size_t, uint32_t)
{
    return TS_RESULT_OK;
}

uint32_t _M_ts_device_pixelmap_mem_pixelAddressQuery(ts_pixelmap* self, void** paddress,
                                                     uint32_t* pqualifier, const ts_point* p)
{
    ts_point q;
    // The address is computed from whatever pixels holds, with no check for a missing buffer;
    // either output may be null.
    if (PixelmapPointClip(&q, p, self) == TS_CLIP_REJECT)
        return TS_RESULT_NOT_FOUND;
    if (paddress != NULL)
        *paddress = pm_pixel_address(self, q.x, q.y);
    if (pqualifier != NULL)
        *pqualifier = self->pixels_qualifier;
    return TS_RESULT_OK;
}

uint32_t _M_ts_device_pixelmap_mem_pixelAddressSet(ts_pixelmap* self, void* address,
                                                   uint32_t* pqualifier)
{
    // A null address leaves the pointer as it was. The old buffer is not freed here, and the new
    // one does not become a child of the record.
    if (address != NULL)
        self->pixels = address;
    if (pqualifier != NULL)
        self->pixels_qualifier = *pqualifier;
    return TS_RESULT_OK;
}

uint32_t _M_ts_device_pixelmap_mem_originSet(ts_pixelmap* self, const ts_point* p)
{
    // Stored as 16-bit values, so larger coordinates are truncated.
    self->origin_x = (int16_t)p->x;
    self->origin_y = (int16_t)p->y;
    return TS_RESULT_OK;
}

uint32_t _M_ts_device_pixelmap_mem_flush(ts_pixelmap*)
{
    // Returns OK with no effect; synchronise, directLock and directUnlock below do the same.
    return TS_RESULT_OK;
}

uint32_t _M_ts_device_pixelmap_mem_synchronise(ts_pixelmap*, ts_token, int32_t)
{
    return TS_RESULT_OK;
}

uint32_t _M_ts_device_pixelmap_mem_directLock(ts_pixelmap*, int32_t)
{
    return TS_RESULT_OK;
}

uint32_t _M_ts_device_pixelmap_mem_directUnlock(ts_pixelmap*)
{
    return TS_RESULT_OK;
}

// [SECTION] The class table

const ts_device_pixelmap_dispatch pm_mem_dispatch = {
    {
        NULL,
        NULL,
        NULL,
        NULL,
        mem_free,
        mem_identifier,
        mem_type,
        mem_is_type,
        mem_device,
        mem_space,
        mem_template_query,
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
    _M_ts_device_pixelmap_mem_copyTo, // copy: the same loops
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
    _M_ts_device_pixelmap_mem_rectangleCopyTo, // rectangleCopy: the same loops
    _M_ts_device_pixelmap_mem_rectangleCopyTo,
    _M_ts_device_pixelmap_mem_rectangleCopyFrom,
    _M_ts_device_pixelmap_mem_rectangleStretchCopyTo, // not done by memory pixelmaps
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
