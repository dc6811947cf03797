// The pixelmap front end: the functions the engine and the editor call. Each gives a pixelmap
// without a class the memory class, then calls the method of the pixelmap's own class; copies
// between pixelmaps go through the copy dispatch, which picks whose method does the work from the
// two classes' devices and the NO_ACCESS flags. Method failures turn into NULL where a pixelmap
// is returned; drawing functions drop them.
#include "pm_private.h"

#include <cstdarg>

// A NULL pixelmap is passed over unchanged, and a pixelmap that already has a class keeps it.
void pm_check_dispatch(ts_pixelmap* pm)
{
    if (pm != NULL && pm->dispatch == NULL)
        pm->dispatch = &pm_mem_dispatch;
}

// This needs pm->dispatch set. The results are compared by address to decide whether two pixelmaps
// share a device.
static ts_object* device_of(ts_pixelmap* pm)
{
    return pm->dispatch->object.device((ts_object*)pm);
}

// [SECTION] Copy dispatch

uint32_t DispatchCopy(ts_pixelmap* dst, ts_pixelmap* src)
{
    // On the same device, the destination class copies on its own. Otherwise the class that can
    // reach the other's pixels does the work: the destination reads a source without
    // TS_PMF_NO_ACCESS, or else the source writes into a destination without it. When both have
    // the flag, GeneralCopy is used.
    if (device_of(dst) == device_of(src))
        return dst->dispatch->copy(dst, src);
    if (!(src->flags & TS_PMF_NO_ACCESS))
        return dst->dispatch->copyTo(dst, src);
    // copyFrom is called on the source class, with the source first and the destination second.
    if (!(dst->flags & TS_PMF_NO_ACCESS))
        return src->dispatch->copyFrom(src, dst);
    return GeneralCopy(dst, src);
}

// Dirty copies use the same choice. The general fallback copies only the first dirty rectangle and
// puts it at the same coordinates in the destination; TsPixelmapDirtyRectangleCopy passes one
// rectangle.
static uint32_t dispatch_dirty_copy(ts_pixelmap* dst, ts_pixelmap* src, const ts_rectangle* dirty,
                                    int32_t num_rects)
{
    if (device_of(dst) == device_of(src))
        return dst->dispatch->copyDirty(dst, src, dirty, num_rects);
    if (!(src->flags & TS_PMF_NO_ACCESS))
        return dst->dispatch->copyToDirty(dst, src, dirty, num_rects);
    if (!(dst->flags & TS_PMF_NO_ACCESS))
        return src->dispatch->copyFromDirty(src, dst, dirty, num_rects);
    ts_point p = {dirty[0].x, dirty[0].y};
    return GeneralRectangleCopy(dst, &p, src, &dirty[0]);
}

// The order is the same as in DispatchCopy. rectangleCopyFrom takes the source first, then the
// point, the destination and the source rectangle.
uint32_t DispatchRectangleCopy(ts_pixelmap* dst, const ts_point* p, ts_pixelmap* src,
                               const ts_rectangle* r)
{
    if (device_of(dst) == device_of(src))
        return dst->dispatch->rectangleCopy(dst, p, src, r);
    if (!(src->flags & TS_PMF_NO_ACCESS))
        return dst->dispatch->rectangleCopyTo(dst, p, src, r);
    if (!(dst->flags & TS_PMF_NO_ACCESS))
        return src->dispatch->rectangleCopyFrom(src, p, dst, r);
    return GeneralRectangleCopy(dst, p, src, r);
}

// Stretch copies follow the same choice. d and s are whole rectangles, so the scale comes from
// their sizes.
uint32_t DispatchRectangleStretchCopy(ts_pixelmap* dst, const ts_rectangle* d, ts_pixelmap* src,
                                      const ts_rectangle* s)
{
    if (device_of(dst) == device_of(src))
        return dst->dispatch->rectangleStretchCopy(dst, d, src, s);
    if (!(src->flags & TS_PMF_NO_ACCESS))
        return dst->dispatch->rectangleStretchCopyTo(dst, d, src, s);
    if (!(dst->flags & TS_PMF_NO_ACCESS))
        return src->dispatch->rectangleStretchCopyFrom(src, d, dst, s);
    return GeneralRectangleStretchCopy(dst, d, src, s);
}

// [SECTION] Allocation, match and free

ts_pixelmap* TsPixelmapAllocate(uint8_t type, uint16_t w, uint16_t h, void* pixels, int flags)
{
    // Pixelmaps made here always get the memory class.
    return DevicePixelmapMemAllocate(type, w, h, pixels, flags);
}

ts_pixelmap* TsPixelmapAllocateSub(ts_pixelmap* pm, int32_t x, int32_t y, int32_t w, int32_t h)
{
    TS_UASSERT(pm != NULL);
    if (pm == NULL)
        return NULL;
    pm_check_dispatch(pm);
    ts_rectangle r = {x, y, w, h};
    ts_pixelmap* sub = NULL;
    // Any result but TS_RESULT_OK gives NULL.
    if (pm->dispatch->allocateSub(pm, &sub, &r) != TS_RESULT_OK)
        return NULL;
    return sub;
}

void TsPixelmapFree(ts_pixelmap* pm)
{
    TS_UASSERT(pm != NULL);
    if (pm == NULL)
        return;
    pm_check_dispatch(pm);
    // The device list must not keep a screen that is gone.
    if (TsDevLastBeginQuery() == pm)
        TsDevLastBeginSet(NULL);
    // The class's own free releases the pixelmap, so pm must not be used after this.
    pm->dispatch->object.free((ts_object*)pm);
}

ts_pixelmap* TsPixelmapResize(ts_pixelmap* pm, int32_t width, int32_t height)
{
    TS_UASSERT(pm != NULL);
    if (pm == NULL)
        return NULL;
    pm_check_dispatch(pm);
    // On success the same pixelmap is returned, not a new one, so callers may keep their pointer.
    if (pm->dispatch->resize(pm, width, height) != TS_RESULT_OK)
        return NULL;
    return pm;
}

// Each row of the match table holds the use token sent to the class and, when nonzero, the depth
// bits sent with it.
struct match_kind
{
    ts_token use;
    int32_t bits; // 0: none given
};

// The table is indexed by match type, so its order must follow the TS_PMMATCH values. Rows with
// equal contents send identical lists to the class.
static const match_kind match_kinds[TS_PMMATCH_MAX] = {
    {TS_TOKEN_OFFSCREEN, 0}, {TS_TOKEN_DEPTH, 16},        {TS_TOKEN_DEPTH, 0},
    {TS_TOKEN_HIDDEN, 0},    {TS_TOKEN_HIDDEN_BUFFER, 0}, {TS_TOKEN_NO_RENDER, 0},
    {TS_TOKEN_DEPTH, 8},     {TS_TOKEN_DEPTH, 32},        {TS_TOKEN_DEPTH, 16},
    {TS_TOKEN_DEPTH, 32},    {TS_TOKEN_DEPTH, 16},        {TS_TOKEN_DEPTH, 16},
};

// The variants with a size or type know the first six match types only.
#define PM_MATCH_VARIANT_KINDS 6

// The whole value is cleared before the 32-bit field is written, so wider union members hold the
// value with no leftover bytes. It returns the next free slot so that calls chain; each list here
// ends with a token of 0.
static ts_token_value* tv_add(ts_token_value* tv, ts_token t, int32_t value)
{
    tv->t = t;
    tv->v.u = 0;
    tv->v.i32 = value;
    return tv + 1;
}

// result stays NULL unless the class succeeds.
static ts_pixelmap* do_match(ts_pixelmap* pm, ts_token_value* tv)
{
    ts_pixelmap* result = NULL;
    if (pm->dispatch->match(pm, &result, tv) != TS_RESULT_OK)
        return NULL;
    return result;
}

ts_pixelmap* TsPixelmapMatch(ts_pixelmap* pm, uint8_t match_type)
{
    TS_UASSERT(pm != NULL);
    if (pm == NULL)
        return NULL;
    pm_check_dispatch(pm);
    PM_UASSERT_TEXT(match_type < TS_PMMATCH_MAX,
                    "Invalid match type : match_type < TS_PMMATCH_MAX");
    if (match_type >= TS_PMMATCH_MAX)
        return NULL;
    // The array has room for the use, the optional depth bits and the closing 0 token.
    ts_token_value tv[3];
    ts_token_value* end = tv;
    end = tv_add(end, TS_TOKEN_USE_T, 0);
    // tv_add stores an integer, but the use is a token, so it is written into v.t afterwards.
    tv[0].v.t = match_kinds[match_type].use;
    if (match_kinds[match_type].bits != 0)
        end = tv_add(end, TS_TOKEN_PIXEL_BITS_I32, match_kinds[match_type].bits);
    tv_add(end, 0, 0);
    return do_match(pm, tv);
}

// Builds the list of a variant: the use (for the first six match types), the depth bits, then
// the pixel type and the size when asked for.
static ts_pixelmap* match_variant(ts_pixelmap* pm, uint8_t match_type, bool typed,
                                  uint8_t pixelmap_type, bool sized, int32_t width, int32_t height)
{
    // The array holds up to the use, bits, type, width, height and the closing entry.
    ts_token_value tv[6];
    ts_token_value* end = tv;
    // Match types from six up send no use token, only the type and size asked for.
    if (match_type < PM_MATCH_VARIANT_KINDS) {
        end = tv_add(end, TS_TOKEN_USE_T, 0);
        end[-1].v.t = match_kinds[match_type].use;
        if (match_kinds[match_type].bits != 0)
            end = tv_add(end, TS_TOKEN_PIXEL_BITS_I32, match_kinds[match_type].bits);
    }
    if (typed)
        end = tv_add(end, TS_TOKEN_PIXEL_TYPE_U8, pixelmap_type);
    if (sized) {
        end = tv_add(end, TS_TOKEN_WIDTH_I32, width);
        end = tv_add(end, TS_TOKEN_HEIGHT_I32, height);
    }
    tv_add(end, 0, 0);
    ts_pixelmap* result = do_match(pm, tv);
    if (result == NULL)
        return NULL;
    // The class may return a pixelmap that only comes near the request. One of another size or
    // type is freed, and the call fails.
    if ((sized && (result->width != width || result->height != height)) ||
        (typed && result->type != pixelmap_type)) {
        TsPixelmapFree(result);
        return NULL;
    }
    return result;
}

// Each bad argument is asserted and then refused with false, so a build with assertions off still
// rejects it. Only the typed variants check the pixel type against the match type.
static bool check_match_args(ts_pixelmap* pm, uint8_t match_type, bool typed, uint8_t pixelmap_type)
{
    TS_UASSERT(pm != NULL);
    if (pm == NULL)
        return false;
    pm_check_dispatch(pm);
    PM_UASSERT_TEXT(match_type < TS_PMMATCH_MAX,
                    "Invalid match type : match_type < TS_PMMATCH_MAX");
    if (match_type >= TS_PMMATCH_MAX)
        return false;
    if (!typed)
        return true;
    PM_UASSERT_TEXT(pixelmap_type < TS_PMT_MAX,
                    "Invalid pixelmap type : pixelmap_type < TS_PMT_MAX");
    if (pixelmap_type >= TS_PMT_MAX)
        return false;
    // A 16-bit depth match accepts only the 16-bit depth type; the wider test below then passes
    // for it too.
    if (match_type == TS_PMMATCH_DEPTH_16) {
        PM_UASSERT_TEXT(pixelmap_type == TS_PMT_DEPTH_16,
                        "Pixelmap type incompatible with match type : pixelmap_type == "
                        "TS_PMT_DEPTH_16");
        if (pixelmap_type != TS_PMT_DEPTH_16)
            return false;
    }
    if (match_type == TS_PMMATCH_DEPTH_16 || match_type == TS_PMMATCH_DEPTH) {
        // Depth matches need a depth pixel type of either width.
        bool ok = pixelmap_type == TS_PMT_DEPTH_16 || pixelmap_type == TS_PMT_DEPTH_32;
        PM_UASSERT_TEXT(ok, "Pixelmap type incompatible with match type : (pixelmap_type == "
                            "TS_PMT_DEPTH_16) || (pixelmap_type == TS_PMT_DEPTH_32)");
        if (!ok)
            return false;
    }
    return true;
}

ts_pixelmap* TsPixelmapMatchSized(ts_pixelmap* pm, uint8_t match_type, int32_t width,
                                  int32_t height)
{
    // The sized variant checks no type and keeps whatever type the class returns.
    if (!check_match_args(pm, match_type, false, 0))
        return NULL;
    return match_variant(pm, match_type, false, 0, true, width, height);
}

ts_pixelmap* TsPixelmapMatchTyped(ts_pixelmap* pm, uint8_t match_type, uint8_t pixelmap_type)
{
    if (!check_match_args(pm, match_type, true, pixelmap_type))
        return NULL;
    return match_variant(pm, match_type, true, pixelmap_type, false, 0, 0);
}

ts_pixelmap* TsPixelmapMatchTypedSized(ts_pixelmap* pm, uint8_t match_type, uint8_t pixelmap_type,
                                       int32_t width, int32_t height)
{
    if (!check_match_args(pm, match_type, true, pixelmap_type))
        return NULL;
    return match_variant(pm, match_type, true, pixelmap_type, true, width, height);
}

ts_pixelmap* TsPixelmapClone(ts_pixelmap* pm)
{
    TS_UASSERT(pm != NULL);
    if (pm == NULL)
        return NULL;
    pm_check_dispatch(pm);
    // Clone asks the class for a match whose only entry is the use TS_TOKEN_CLONE.
    ts_token_value tv[2];
    tv_add(tv, TS_TOKEN_USE_T, 0);
    tv[0].v.t = TS_TOKEN_CLONE;
    tv_add(tv + 1, 0, 0);
    return do_match(pm, tv);
}

// [SECTION] Drawing

void TsPixelmapFill(ts_pixelmap* dst, uint32_t colour)
{
    // Drawing calls take dst with no NULL check; any failure the class reports is dropped.
    pm_check_dispatch(dst);
    dst->dispatch->fill(dst, colour);
}

void TsPixelmapRectangle(ts_pixelmap* dst, int32_t x, int32_t y, int32_t w, int32_t h,
                         uint32_t colour)
{
    pm_check_dispatch(dst);
    ts_rectangle r = {x, y, w, h};
    dst->dispatch->rectangle(dst, &r, colour);
}

void TsPixelmapRectangle2(ts_pixelmap* dst, int32_t x, int32_t y, int32_t w, int32_t h,
                          uint32_t colour_tl, uint32_t colour_br)
{
    pm_check_dispatch(dst);
    ts_rectangle r = {x, y, w, h};
    dst->dispatch->rectangle2(dst, &r, colour_tl, colour_br);
}

void TsPixelmapRectangleFill(ts_pixelmap* dst, int32_t x, int32_t y, int32_t w, int32_t h,
                             uint32_t colour)
{
    pm_check_dispatch(dst);
    ts_rectangle r = {x, y, w, h};
    dst->dispatch->rectangleFill(dst, &r, colour);
}

void TsPixelmapCopy(ts_pixelmap* dst, ts_pixelmap* src)
{
    pm_check_dispatch(dst);
    pm_check_dispatch(src);
    DispatchCopy(dst, src);
}

void TsPixelmapRectangleCopy(ts_pixelmap* dst, int32_t dx, int32_t dy, ts_pixelmap* src, int32_t sx,
                             int32_t sy, int32_t w, int32_t h)
{
    pm_check_dispatch(dst);
    pm_check_dispatch(src);
    ts_point p = {dx, dy};
    ts_rectangle r = {sx, sy, w, h};
    DispatchRectangleCopy(dst, &p, src, &r);
}

void TsPixelmapRectangleStretchCopy(ts_pixelmap* dst, int32_t dx, int32_t dy, int32_t dw,
                                    int32_t dh, ts_pixelmap* src, int32_t sx, int32_t sy,
                                    int32_t sw, int32_t sh)
{
    pm_check_dispatch(dst);
    pm_check_dispatch(src);
    ts_rectangle d = {dx, dy, dw, dh};
    ts_rectangle s = {sx, sy, sw, sh};
    DispatchRectangleStretchCopy(dst, &d, src, &s);
}

void TsPixelmapStretchCopy(ts_pixelmap* dst, ts_pixelmap* src)
{
    pm_check_dispatch(dst);
    pm_check_dispatch(src);
    // Equal sizes need no scaling, so the plain copy path and its own dispatch are used.
    if (dst->width == src->width && dst->height == src->height) {
        TsPixelmapCopy(dst, src);
        return;
    }
    // Coordinates are relative to the origin, so starting at minus the origin covers the buffer
    // from column and row 0. For example, origin_x 5 gives x -5.
    ts_rectangle d = {-dst->origin_x, -dst->origin_y, dst->width, dst->height};
    ts_rectangle s = {-src->origin_x, -src->origin_y, src->width, src->height};
    DispatchRectangleStretchCopy(dst, &d, src, &s);
}

void TsPixelmapDirtyRectangleCopy(ts_pixelmap* dst, ts_pixelmap* src, int32_t x, int32_t y,
                                  int32_t w, int32_t h)
{
    pm_check_dispatch(dst);
    pm_check_dispatch(src);
    // A dirty copy needs two buffers of one size; other sizes are refused after the assertion.
    bool same = src->width == dst->width && src->height == dst->height;
    PM_UASSERT_TEXT(same, "(src->width == dst->width) && (src->height == dst->height)");
    if (!same)
        return;
    ts_rectangle r = {x, y, w, h};
    dispatch_dirty_copy(dst, src, &r, 1);
}

void TsPixelmapDirtyRectangleClear(ts_pixelmap* dst, int32_t x, int32_t y, int32_t w, int32_t h,
                                   uint32_t colour)
{
    pm_check_dispatch(dst);
    ts_rectangle r = {x, y, w, h};
    // One dirty rectangle is passed, although the count argument allows more.
    dst->dispatch->fillDirty(dst, colour, &r, 1);
}

void TsPixelmapDirtyRectangleDoubleBuffer(ts_pixelmap* dst, ts_pixelmap* src, int32_t x, int32_t y,
                                          int32_t w, int32_t h)
{
    pm_check_dispatch(dst);
    pm_check_dispatch(src);
    ts_rectangle r = {x, y, w, h};
    dst->dispatch->doubleBufferDirty(dst, src, &r, 1);
}

void TsPixelmapDoubleBuffer(ts_pixelmap* dst, ts_pixelmap* src)
{
    pm_check_dispatch(dst);
    pm_check_dispatch(src);
    dst->dispatch->doubleBuffer(dst, src);
}

void TsPixelmapPixelSet(ts_pixelmap* dst, int32_t x, int32_t y, uint32_t colour)
{
    pm_check_dispatch(dst);
    ts_point p = {x, y};
    dst->dispatch->pixelSet(dst, &p, colour);
}

uint32_t TsPixelmapPixelGet(ts_pixelmap* dst, int32_t x, int32_t y)
{
    pm_check_dispatch(dst);
    ts_point p = {x, y};
    uint32_t colour = 0;
    // A failed query reads as 0, the same as a pixel of colour 0.
    if (dst->dispatch->pixelQuery(dst, &colour, &p) != TS_RESULT_OK)
        return 0;
    return colour;
}

void TsPixelmapLine(ts_pixelmap* dst, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                    uint32_t colour)
{
    pm_check_dispatch(dst);
    ts_point s = {x1, y1};
    ts_point e = {x2, y2};
    dst->dispatch->line(dst, &s, &e, colour);
}

void TsPixelmapCopyBits(ts_pixelmap* dst, int32_t x, int32_t y, const uint8_t* src,
                        int32_t s_stride, int32_t start_bit, int32_t end_bit, int32_t nrows,
                        uint32_t colour)
{
    pm_check_dispatch(dst);
    ts_point p = {x, y};
    // Bits start_bit up to end_bit of each row become the rectangle's x range, and rows 0 to nrows
    // its y range. Start 3 and end 11 give x 3 and w 8. The stride is narrowed to 16 bits.
    ts_rectangle r = {start_bit, 0, end_bit - start_bit, nrows};
    dst->dispatch->copyBits(dst, &p, src, (uint16_t)s_stride, &r, colour);
}

// [SECTION] Text

uint16_t pm_text_width(const ts_font* font, const char* text)
{
    // NULL text measures as one glyph width, and empty text measures 0.
    if (text == NULL)
        return font->glyph_x;
    if (*text == '\0')
        return 0;
    uint32_t width = 0;
    // Each character counts its width plus a 1-pixel gap, and the final minus one drops the gap
    // after the last. A fixed font with glyph_x 7 gives (7 + 1) * 3 - 1 = 23 for three characters.
    // The result is narrowed to 16 bits.
    if (font->flags & TS_FONTF_PROPORTIONAL) {
        for (const char* c = text; *c != '\0'; c++)
            width += (uint32_t)(font->width[(uint8_t)*c] + 1);
    } else {
        width = (uint32_t)(font->glyph_x + 1) * (uint32_t)TsStrLen(text);
    }
    return (uint16_t)(width - 1);
}

void TsPixelmapText(ts_pixelmap* dst, int32_t x, int32_t y, uint32_t colour, ts_font* font,
                    const char* text)
{
    pm_check_dispatch(dst);
    // A NULL font means TsFontProp7x9, here and in the width and height queries.
    if (font == NULL)
        font = TsFontProp7x9;
    ts_point p = {x, y};
    dst->dispatch->text(dst, &p, font, text, colour);
}

void TsPixelmapTextF(ts_pixelmap* dst, int32_t x, int32_t y, uint32_t colour, ts_font* font,
                     const char* fmt, ...)
{
    // The text is formatted into the scratch string, with its size as the bound, and then drawn as
    // plain text.
    char* buffer = TsScratchString();
    va_list args;
    va_start(args, fmt);
    TsVSprintfN(buffer, TsScratchStringSize(), fmt, args);
    va_end(args);
    TsPixelmapText(dst, x, y, colour, font, buffer);
}

// The pixelmap is not used; the width depends on the font and the text only.
uint16_t TsPixelmapTextWidth(ts_pixelmap*, ts_font* font, const char* text)
{
    if (font == NULL)
        font = TsFontProp7x9;
    return pm_text_width(font, text);
}

uint16_t TsPixelmapTextHeight(ts_pixelmap*, ts_font* font)
{
    if (font == NULL)
        font = TsFontProp7x9;
    return font->glyph_y;
}

// [SECTION] Type queries

uint16_t TsPixelmapFileSize(ts_pixelmap* pm)
{
    // A type at or past TS_PMT_MAX gives 0.
    return pm->type < TS_PMT_MAX ? pmTypeInfo[pm->type].file_size : 0;
}

uint16_t TsPixelmapPixelSize(ts_pixelmap* pm)
{
    return pm->type < TS_PMT_MAX ? pmTypeInfo[pm->type].bits : 0;
}

uint16_t TsPixelmapChannels(ts_pixelmap* pm)
{
    return pm->type < TS_PMT_MAX ? pmTypeInfo[pm->type].channels : 0;
}

// [SECTION] Palettes

static ts_object* clut_of(ts_pixelmap* pm)
{
    // This asks the class for its colour table object. v is cleared first, and a failed query
    // gives NULL.
    ts_value v;
    v.u = 0;
    if (pm->dispatch->object.query((ts_object*)pm, &v, TS_TOKEN_CLUT_O) != TS_RESULT_OK)
        return NULL;
    return v.o;
}

void TsPixelmapPaletteSet(ts_pixelmap* pm, ts_pixelmap* pal)
{
    TS_UASSERT(pm != NULL);
    TS_UASSERT(pal != NULL);
    if (pm == NULL || pal == NULL)
        return;
    // The palette pixelmap is read as one column: its height is the colour count, and its pixels
    // are taken as 32-bit colours written from entry 0. pm gets its class in
    // TsPixelmapPaletteEntrySetMany, not here.
    TsPixelmapPaletteEntrySetMany(pm, 0, pal->height, (const uint32_t*)pal->pixels);
}

void TsPixelmapPaletteEntrySet(ts_pixelmap* pm, int32_t index, uint32_t colour)
{
    pm_check_dispatch(pm);
    ts_object* clut = clut_of(pm);
    // A class that reports no colour table ignores palette changes without an error.
    if (clut != NULL)
        ((const ts_device_clut_dispatch*)clut->dispatch)->entrySet(clut, index, colour);
}

void TsPixelmapPaletteEntrySetMany(ts_pixelmap* pm, int32_t index, int32_t ncolours,
                                   const uint32_t* colours)
{
    pm_check_dispatch(pm);
    ts_object* clut = clut_of(pm);
    if (clut != NULL)
        ((const ts_device_clut_dispatch*)clut->dispatch)
            ->entrySetMany(clut, index, ncolours, colours);
}

// [SECTION] Direct access

ts_pixelmap* TsPixelmapDirectLock(ts_pixelmap* pm, int32_t block)
{
    TS_UASSERT(pm != NULL);
    if (pm == NULL)
        return NULL;
    pm_check_dispatch(pm);
    // Returns pm itself on success, and NULL when the class refuses the lock.
    if (pm->dispatch->directLock(pm, block) != TS_RESULT_OK)
        return NULL;
    return pm;
}

ts_pixelmap* TsPixelmapDirectUnlock(ts_pixelmap* pm)
{
    TS_UASSERT(pm != NULL);
    if (pm == NULL)
        return NULL;
    pm_check_dispatch(pm);
    if (pm->dispatch->directUnlock(pm) != TS_RESULT_OK)
        return NULL;
    return pm;
}
