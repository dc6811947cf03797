// Generic pixelmap methods, written only in terms of other methods of the pixelmap's own class
// (rectangle copies, rectangleFill, line, pixelSet, copyBits), the null methods that accept
// everything and do nothing, and the fallbacks of the copy dispatch. Any class may put these in
// its table; the memory class takes its double buffering, dirty operations, outlines and text
// from here.
#include "pm_private.h"

// [SECTION] Whole copies and fills

static void whole_copy_args(ts_point* p, ts_rectangle* r, const ts_pixelmap* dst,
                            const ts_pixelmap* src)
{
    // Points in these calls are origin-relative, so minus the origin is buffer position 0,0. A
    // destination with origin (10,5) gets p = (-10,-5), its buffer's top-left. The source
    // rectangle likewise starts at its own buffer top-left and spans its full width and height.
    p->x = -dst->origin_x;
    p->y = -dst->origin_y;
    r->x = -src->origin_x;
    r->y = -src->origin_y;
    r->w = src->width;
    r->h = src->height;
}

uint32_t _M_ts_device_pixelmap_gen_copy(ts_pixelmap* self, ts_pixelmap* src)
{
    ts_point p;
    ts_rectangle r;
    whole_copy_args(&p, &r, self, src);
    // The copy goes through self's own rectangleCopy, so a class that supplies only rectangle
    // copies also gets whole copies from this method.
    return self->dispatch->rectangleCopy(self, &p, src, &r);
}

uint32_t _M_ts_device_pixelmap_gen_copyTo(ts_pixelmap* self, ts_pixelmap* src)
{
    ts_point p;
    ts_rectangle r;
    whole_copy_args(&p, &r, self, src);
    return self->dispatch->rectangleCopyTo(self, &p, src, &r);
}

uint32_t _M_ts_device_pixelmap_gen_copyFrom(ts_pixelmap* self, ts_pixelmap* dest)
{
    ts_point p;
    ts_rectangle r;
    // Here self is the source, so the roles are swapped: the point is placed in dest's coordinates
    // and the rectangle covers all of self.
    whole_copy_args(&p, &r, dest, self);
    return self->dispatch->rectangleCopyFrom(self, &p, dest, &r);
}

uint32_t _M_ts_device_pixelmap_gen_fill(ts_pixelmap* self, uint32_t colour)
{
    // The rectangle starts at minus the origin, the buffer's top-left, and covers every pixel of
    // the pixelmap.
    ts_rectangle r = {-self->origin_x, -self->origin_y, self->width, self->height};
    return self->dispatch->rectangleFill(self, &r, colour);
}

uint32_t _M_ts_device_pixelmap_gen_doubleBuffer(ts_pixelmap* self, ts_pixelmap* src)
{
    // Equal sizes take the plain copy, whose result is not passed on. Any other sizes stretch the
    // whole source over the whole of self.
    if (self->width == src->width && self->height == src->height) {
        TsPixelmapCopy(self, src);
        return TS_RESULT_OK;
    }
    ts_rectangle d = {-self->origin_x, -self->origin_y, self->width, self->height};
    ts_rectangle s = {-src->origin_x, -src->origin_y, src->width, src->height};
    return DispatchRectangleStretchCopy(self, &d, src, &s);
}

// [SECTION] Dirty rectangles

static bool same_size(const ts_pixelmap* a, const ts_pixelmap* b)
{
    // Only width and height are compared; type and origin may differ.
    return a->width == b->width && a->height == b->height;
}

// A dirty-rectangle copy between pixelmaps of one size copies each rectangle in place; between
// pixelmaps of different sizes it falls back to the whole-pixelmap operation.
template <auto Whole, auto Part>
static uint32_t copy_dirty(ts_pixelmap* self, ts_pixelmap* other, const ts_rectangle* dirty,
                           int32_t num_rects)
{
    // With different sizes the dirty list is ignored and the whole operation runs instead, since a
    // rectangle of one pixelmap does not name the same pixels in the other.
    if (!same_size(self, other))
        return (self->dispatch->*Whole)(self, other);
    for (int32_t i = 0; i < num_rects; i++) {
        // Each rectangle is copied to its own position, so the dirty area lands at the same
        // coordinates in both pixelmaps.
        ts_point p = {dirty[i].x, dirty[i].y};
        uint32_t r = (self->dispatch->*Part)(self, &p, other, &dirty[i]);
        // The first failing rectangle stops the loop and its code is returned, leaving later
        // rectangles uncopied. A count of zero or less copies nothing and succeeds.
        if (r != TS_RESULT_OK)
            return r;
    }
    return TS_RESULT_OK;
}

uint32_t _M_ts_device_pixelmap_gen_copyDirty(ts_pixelmap* self, ts_pixelmap* src,
                                             const ts_rectangle* dirty, int32_t num_rects)
{
    return copy_dirty<&ts_device_pixelmap_dispatch::copy,
                      &ts_device_pixelmap_dispatch::rectangleCopy>(self, src, dirty, num_rects);
}

uint32_t _M_ts_device_pixelmap_gen_copyToDirty(ts_pixelmap* self, ts_pixelmap* src,
                                               const ts_rectangle* dirty, int32_t num_rects)
{
    return copy_dirty<&ts_device_pixelmap_dispatch::copyTo,
                      &ts_device_pixelmap_dispatch::rectangleCopyTo>(self, src, dirty, num_rects);
}

uint32_t _M_ts_device_pixelmap_gen_copyFromDirty(ts_pixelmap* self, ts_pixelmap* dest,
                                                 const ts_rectangle* dirty, int32_t num_rects)
{
    return copy_dirty<&ts_device_pixelmap_dispatch::copyFrom,
                      &ts_device_pixelmap_dispatch::rectangleCopyFrom>(self, dest, dirty,
                                                                       num_rects);
}

uint32_t _M_ts_device_pixelmap_gen_fillDirty(ts_pixelmap* self, uint32_t colour,
                                             const ts_rectangle* dirty, int32_t num_rects)
{
    // Fills each rectangle in order and stops at the first failure, returning its code. Unlike the
    // copies there is no size check, since only one pixelmap is involved.
    for (int32_t i = 0; i < num_rects; i++) {
        uint32_t r = self->dispatch->rectangleFill(self, &dirty[i], colour);
        if (r != TS_RESULT_OK)
            return r;
    }
    return TS_RESULT_OK;
}

uint32_t _M_ts_device_pixelmap_gen_doubleBufferDirty(ts_pixelmap* self, ts_pixelmap* src,
                                                     const ts_rectangle* dirty, int32_t num_rects)
{
    // Different sizes fall back to doubleBuffer, which stretches; equal sizes copy each dirty
    // rectangle unscaled with rectangleCopy.
    return copy_dirty<&ts_device_pixelmap_dispatch::doubleBuffer,
                      &ts_device_pixelmap_dispatch::rectangleCopy>(self, src, dirty, num_rects);
}

// [SECTION] Outlines and lines

static uint32_t outline(ts_pixelmap* self, const ts_rectangle* rect, uint32_t colour_tl,
                        uint32_t colour_br)
{
    ts_point p0 = {rect->x, rect->y};
    // p1 is the last pixel inside the rectangle: {2,3,4,2} gives corners (2,3) and (5,4).
    ts_point p1 = {rect->x + rect->w - 1, rect->y + rect->h - 1};
    ts_point top_right = {p1.x, p0.y};
    ts_point bottom_left = {p0.x, p1.y};
    // Top and left edges use colour_tl, bottom and right use colour_br. A corner shared by two
    // edges takes the colour of the later line, so top-right and bottom-left end up colour_br.
    // Drawing stops at the first line that fails.
    uint32_t r = self->dispatch->line(self, &p0, &top_right, colour_tl);
    if (r == TS_RESULT_OK)
        r = self->dispatch->line(self, &p0, &bottom_left, colour_tl);
    if (r == TS_RESULT_OK)
        r = self->dispatch->line(self, &bottom_left, &p1, colour_br);
    if (r == TS_RESULT_OK)
        r = self->dispatch->line(self, &top_right, &p1, colour_br);
    return r;
}

uint32_t _M_ts_device_pixelmap_gen_rectangle(ts_pixelmap* self, const ts_rectangle* rect,
                                             uint32_t colour)
{
    return outline(self, rect, colour, colour);
}

uint32_t _M_ts_device_pixelmap_gen_rectangle2(ts_pixelmap* self, const ts_rectangle* rect,
                                              uint32_t colour_tl, uint32_t colour_br)
{
    return outline(self, rect, colour_tl, colour_br);
}

uint32_t _M_ts_device_pixelmap_gen_line(ts_pixelmap* self, const ts_point* s, const ts_point* e,
                                        uint32_t colour)
{
    ts_point a, b;
    // A line wholly outside the pixelmap draws nothing and still reports success.
    if (PixelmapLineClip(&a, &b, s, e, self) == TS_CLIP_REJECT)
        return TS_RESULT_OK;
    // The clipped ends are in buffer coordinates; pixelSet wants them origin-relative again.
    pm_double_step_line(a.x, a.y, b.x, b.y, [self, colour](int32_t x, int32_t y) {
        ts_point p = {x - self->origin_x, y - self->origin_y};
        // Each pixel goes through the class's own pixelSet; its result is not checked.
        self->dispatch->pixelSet(self, &p, colour);
    });
    return TS_RESULT_OK;
}

// [SECTION] Bits and text

uint32_t _M_ts_device_pixelmap_gen_copyBits(ts_pixelmap* self, const ts_point* p,
                                            const uint8_t* bits, uint16_t stride,
                                            const ts_rectangle* bit_rect, uint32_t colour)
{
    for (int32_t j = 0; j < bit_rect->h; j++) {
        // stride is the byte length of one source row. bit_rect picks the bits to draw, counted in
        // bit columns and rows.
        const uint8_t* row = bits + (size_t)(bit_rect->y + j) * stride;
        for (int32_t i = 0; i < bit_rect->w; i++) {
            int32_t bit = bit_rect->x + i;
            // Bits are read most significant first: bit 10 is byte 1, mask 0x20. Only set bits are
            // drawn; clear bits leave the destination as it was.
            if (row[bit / 8] & (0x80 >> (bit % 8))) {
                // Bit (i, j) of the rectangle lands at p offset by (i, j), whatever bit_rect's own
                // x and y.
                ts_point q = {p->x + i, p->y + j};
                self->dispatch->pixelSet(self, &q, colour);
            }
        }
    }
    return TS_RESULT_OK;
}

uint32_t _M_ts_device_pixelmap_gen_text(ts_pixelmap* self, const ts_point* p, ts_font* font,
                                        const char* text, uint32_t colour)
{
    if (font == NULL || text == NULL)
        return TS_RESULT_OK;
    // x and y are the string's position in buffer coordinates, used only to decide what is
    // visible.
    int32_t x = p->x + self->origin_x;
    int32_t y = p->y + self->origin_y;
    // Nothing is drawn when the string starts at or below the bottom edge, a full glyph height or
    // more above the top, or at or right of the right edge.
    if (!(-(int32_t)font->glyph_y < y && y < self->height && x < self->width))
        return TS_RESULT_OK;
    ts_point at = *p;
    for (const char* c = text; *c != '\0'; c++) {
        // The character is taken unsigned, so codes above 127 index the width and encoding tables
        // from 128 up.
        uint8_t code = (uint8_t)*c;
        // Proportional fonts take each character's own width, others the fixed glyph_x. A negative
        // width counts as zero.
        int32_t w = (font->flags & TS_FONTF_PROPORTIONAL) ? font->width[code] : font->glyph_x;
        if (w < 0)
            w = 0;
        // Glyphs lying wholly left of the pixelmap, and empty glyphs, are skipped but still
        // advance the pen.
        if (x + w > 0 && w > 0) {
            ts_rectangle r = {0, 0, w, font->glyph_y};
            // Each glyph is a bitmap whose rows are (w + 7) / 8 bytes long, so a 10-pixel glyph
            // has 2-byte rows. encoding gives the glyph's byte offset into glyph_data.
            self->dispatch->copyBits(self, &at, font->glyph_data + font->encoding[code],
                                     (uint16_t)((w + 7) / 8), &r, colour);
        }
        // Characters are spaced by their width plus one pixel, so even a zero-width glyph advances
        // one pixel. Drawing stops once the pen passes the right edge.
        x += w + 1;
        at.x += w + 1;
        if (x > self->width)
            break;
    }
    return TS_RESULT_OK;
}

uint32_t _M_ts_device_pixelmap_gen_textBounds(ts_pixelmap*, ts_rectangle* rect, ts_font* font,
                                              const char* text)
{
    rect->x = 0;
    rect->y = 0;
    // font must not be null, since only text is checked. The bounds start at 0,0 and are one glyph
    // height tall.
    rect->w = text == NULL ? 0 : pm_text_width(font, text);
    rect->h = font->glyph_y;
    return TS_RESULT_OK;
}

uint32_t _M_ts_device_pixelmap_gen_flush(ts_pixelmap*)
{
    // The generic flush, synchronise and lock methods have nothing to do and report success.
    return TS_RESULT_OK;
}

uint32_t _M_ts_device_pixelmap_gen_synchronise(ts_pixelmap*, ts_token, int32_t)
{
    return TS_RESULT_OK;
}

uint32_t _M_ts_device_pixelmap_gen_directLock(ts_pixelmap*, int32_t)
{
    return TS_RESULT_OK;
}

uint32_t _M_ts_device_pixelmap_gen_directUnlock(ts_pixelmap*)
{
    return TS_RESULT_OK;
}

// [SECTION] Null methods

uint32_t _M_ts_device_pixelmap_null_resize(ts_pixelmap*, int32_t, int32_t)
{
    // Null methods accept any arguments and report success. They change nothing, output arguments
    // included.
    return TS_RESULT_OK;
}
uint32_t _M_ts_device_pixelmap_null_copyTo(ts_pixelmap*, ts_pixelmap*)
{
    return TS_RESULT_OK;
}
uint32_t _M_ts_device_pixelmap_null_copyFrom(ts_pixelmap*, ts_pixelmap*)
{
    return TS_RESULT_OK;
}
uint32_t _M_ts_device_pixelmap_null_fill(ts_pixelmap*, uint32_t)
{
    return TS_RESULT_OK;
}
uint32_t _M_ts_device_pixelmap_null_doubleBuffer(ts_pixelmap*, ts_pixelmap*)
{
    return TS_RESULT_OK;
}
uint32_t _M_ts_device_pixelmap_null_copyDirty(ts_pixelmap*, ts_pixelmap*, const ts_rectangle*,
                                              int32_t)
{
    return TS_RESULT_OK;
}
uint32_t _M_ts_device_pixelmap_null_copyToDirty(ts_pixelmap*, ts_pixelmap*, const ts_rectangle*,
                                                int32_t)
{
    return TS_RESULT_OK;
}
uint32_t _M_ts_device_pixelmap_null_copyFromDirty(ts_pixelmap*, ts_pixelmap*, const ts_rectangle*,
                                                  int32_t)
{
    return TS_RESULT_OK;
}
uint32_t _M_ts_device_pixelmap_null_fillDirty(ts_pixelmap*, uint32_t, const ts_rectangle*, int32_t)
{
    return TS_RESULT_OK;
}
uint32_t _M_ts_device_pixelmap_null_doubleBufferDirty(ts_pixelmap*, ts_pixelmap*,
                                                      const ts_rectangle*, int32_t)
{
    return TS_RESULT_OK;
}
uint32_t _M_ts_device_pixelmap_null_rectangleCopyTo(ts_pixelmap*, const ts_point*, ts_pixelmap*,
                                                    const ts_rectangle*)
{
    return TS_RESULT_OK;
}
uint32_t _M_ts_device_pixelmap_null_rectangleCopyFrom(ts_pixelmap*, const ts_point*, ts_pixelmap*,
                                                      const ts_rectangle*)
{
    return TS_RESULT_OK;
}
uint32_t _M_ts_device_pixelmap_null_rectangleStretchCopyTo(ts_pixelmap*, const ts_rectangle*,
                                                           ts_pixelmap*, const ts_rectangle*)
{
    return TS_RESULT_OK;
}
uint32_t _M_ts_device_pixelmap_null_rectangleStretchCopyFrom(ts_pixelmap*, const ts_rectangle*,
                                                             ts_pixelmap*, const ts_rectangle*)
{
    return TS_RESULT_OK;
}
uint32_t _M_ts_device_pixelmap_null_rectangleFill(ts_pixelmap*, const ts_rectangle*, uint32_t)
{
    return TS_RESULT_OK;
}
uint32_t _M_ts_device_pixelmap_null_pixelSet(ts_pixelmap*, const ts_point*, uint32_t)
{
    return TS_RESULT_OK;
}
uint32_t _M_ts_device_pixelmap_null_copyBits(ts_pixelmap*, const ts_point*, const uint8_t*,
                                             uint16_t, const ts_rectangle*, uint32_t)
{
    return TS_RESULT_OK;
}
uint32_t _M_ts_device_pixelmap_null_pixelQuery(ts_pixelmap*, uint32_t*, const ts_point*)
{
    return TS_RESULT_OK;
}
uint32_t _M_ts_device_pixelmap_null_pixelAddressQuery(ts_pixelmap*, void**, uint32_t*,
                                                      const ts_point*)
{
    return TS_RESULT_OK;
}
uint32_t _M_ts_device_pixelmap_null_pixelAddressSet(ts_pixelmap*, void*, uint32_t*)
{
    return TS_RESULT_OK;
}

// [SECTION] Copy fallbacks

uint32_t GeneralCopy(ts_pixelmap*, ts_pixelmap*)
{
    // The copy fallbacks perform nothing and report that the pair of pixelmaps is not supported.
    return TS_RESULT_PIXELMAP_NOT_SUPPORTED;
}

uint32_t GeneralRectangleCopy(ts_pixelmap*, const ts_point*, ts_pixelmap*, const ts_rectangle*)
{
    return TS_RESULT_PIXELMAP_NOT_SUPPORTED;
}

uint32_t GeneralRectangleStretchCopy(ts_pixelmap*, const ts_rectangle*, ts_pixelmap*,
                                     const ts_rectangle*)
{
    return TS_RESULT_PIXELMAP_NOT_SUPPORTED;
}
