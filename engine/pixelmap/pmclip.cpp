// Clipping of points, lines, rectangles, rectangle pairs and bit rectangles against a pixelmap.
// Inputs are relative to the pixelmap's origin; outputs are in its buffer coordinates, so that
// 0 <= x < width and 0 <= y < height for every visible pixel. Products and sums are worked in 64
// bits so that coordinates near the ends of the 32-bit range cannot overflow.
#include "pm_private.h"

// The origin shifts the point into buffer coordinates before the bounds test. A visible point
// gives TS_CLIP_ACCEPT, never PARTIAL.
int PixelmapPointClip(ts_point* out, const ts_point* in, const ts_pixelmap* pm)
{
    out->x = in->x + pm->origin_x;
    out->y = in->y + pm->origin_y;
    if (out->x < 0 || out->y < 0 || out->x >= pm->width || out->y >= pm->height)
        return TS_CLIP_REJECT;
    return TS_CLIP_ACCEPT;
}

// Every kept line returns TS_CLIP_PARTIAL, even when no end moved. The ends may come back swapped,
// because the line is reordered so that x0 <= x1.
int PixelmapLineClip(ts_point* out_s, ts_point* out_e, const ts_point* in_s, const ts_point* in_e,
                     const ts_pixelmap* pm)
{
    int64_t x0 = (int64_t)in_s->x + pm->origin_x, y0 = (int64_t)in_s->y + pm->origin_y;
    int64_t x1 = (int64_t)in_e->x + pm->origin_x, y1 = (int64_t)in_e->y + pm->origin_y;
    // With x0 <= x1, each x edge can cut only one known end, and x1 - x0 is never negative in the
    // divisions below.
    if (x0 > x1) {
        int64_t t = x0;
        x0 = x1;
        x1 = t;
        t = y0;
        y0 = y1;
        y1 = t;
    }
    const int64_t xmax = (int64_t)pm->width - 1;
    const int64_t ymax = (int64_t)pm->height - 1;
    // This rejects a line lying wholly left or right of the buffer.
    if (x1 < 0 || x0 > xmax)
        return TS_CLIP_REJECT;

    if (y0 < y1) {
        // Going down: the first point may leave at the top, the second at the bottom.
        if (y1 < 0 || y0 > ymax)
            return TS_CLIP_REJECT;
        if (y0 < 0) {
            // The cut uses similar triangles, truncating toward zero. For (0,-2) to (10,8), x0
            // gains 10 * 2 / 10 = 2, giving (2,0). y1 - y0 is positive here, since y1 >= 0 > y0.
            x0 += (x1 - x0) * (-y0) / (y1 - y0);
            y0 = 0;
            // If the line enters at the top already right of the buffer, it misses the buffer, and
            // the later cuts could not bring it back.
            if (x0 > xmax)
                return TS_CLIP_REJECT;
        }
        if (y1 > ymax) {
            x1 -= (x1 - x0) * (y1 - ymax) / (y1 - y0);
            y1 = ymax;
            if (x1 < 0)
                return TS_CLIP_REJECT;
        }
        // The x edges are cut after the y edges, on the already shortened line. x1 >= 0 was
        // checked above, so x1 - x0 > 0.
        if (x0 < 0) {
            y0 += (y1 - y0) * (-x0) / (x1 - x0);
            x0 = 0;
        }
        if (x1 > xmax) {
            y1 -= (y1 - y0) * (x1 - xmax) / (x1 - x0);
            x1 = xmax;
        }
    } else {
        // Going up (or level): the mirror image.
        if (y0 < 0 || y1 > ymax)
            return TS_CLIP_REJECT;
        // A level line (y0 == y1) reaches this branch. The tests above reject it when it is off
        // the buffer, so neither y cut runs and no division by zero occurs.
        if (y0 > ymax) {
            x0 += (x1 - x0) * (y0 - ymax) / (y0 - y1);
            y0 = ymax;
            if (x0 > xmax)
                return TS_CLIP_REJECT;
        }
        if (y1 < 0) {
            x1 -= (x1 - x0) * (-y1) / (y0 - y1);
            y1 = 0;
            if (x1 < 0)
                return TS_CLIP_REJECT;
        }
        if (x0 < 0) {
            y0 -= (y0 - y1) * (-x0) / (x1 - x0);
            x0 = 0;
        }
        if (x1 > xmax) {
            y1 += (y0 - y1) * (x1 - xmax) / (x1 - x0);
            x1 = xmax;
        }
    }
    out_s->x = (int32_t)x0;
    out_s->y = (int32_t)y0;
    out_e->x = (int32_t)x1;
    out_e->y = (int32_t)y1;
    return TS_CLIP_PARTIAL;
}

int PixelmapRectangleClip(ts_rectangle* out, const ts_rectangle* in, const ts_pixelmap* pm)
{
    // The sums are worked in 64 bits, so origin plus coordinate and x + w cannot wrap.
    int64_t x = (int64_t)in->x + pm->origin_x, y = (int64_t)in->y + pm->origin_y;
    int64_t w = in->w, h = in->h;
    // x + w < 1 means the right edge is at or left of column 0.
    if (x >= pm->width || y >= pm->height || x + w < 1 || y + h < 1)
        return TS_CLIP_REJECT;
    // This cuts the part left of 0: for width 100, x -10 and w 30 become x 0 and w 20.
    if (x < 0) {
        w += x;
        x = 0;
    }
    if (y < 0) {
        h += y;
        y = 0;
    }
    if (x + w > pm->width)
        w = pm->width - x;
    if (y + h > pm->height)
        h = pm->height - y;
    // This also rejects a rectangle given with zero or negative size.
    if (w <= 0 || h <= 0)
        return TS_CLIP_REJECT;
    out->x = (int32_t)x;
    out->y = (int32_t)y;
    out->w = (int32_t)w;
    out->h = (int32_t)h;
    return TS_CLIP_PARTIAL;
}

int PixelmapRectangleClipTwo(ts_rectangle* out_r, ts_point* out_p, const ts_rectangle* in_r,
                             const ts_point* in_p, const ts_pixelmap* pm_dst,
                             const ts_pixelmap* pm_src)
{
    // The rectangle is in source coordinates and the point is its destination corner; each is
    // shifted by its own pixelmap's origin.
    int64_t sx = (int64_t)in_r->x + pm_src->origin_x, sy = (int64_t)in_r->y + pm_src->origin_y;
    int64_t w = in_r->w, h = in_r->h;
    int64_t dx = (int64_t)in_p->x + pm_dst->origin_x, dy = (int64_t)in_p->y + pm_dst->origin_y;

    if (dx >= pm_dst->width || dy >= pm_dst->height)
        return TS_CLIP_REJECT;
    if (sx >= pm_src->width || sy >= pm_src->height)
        return TS_CLIP_REJECT;
    if (dx + w <= 0 || dy + h <= 0 || sx + w <= 0 || sy + h <= 0)
        return TS_CLIP_REJECT;

    // Against the destination, moving the source corner by the same amounts.
    if (dx < 0) {
        // Every cut moves both corners by the same amount, so source and destination stay aligned
        // pixel for pixel.
        sx -= dx;
        w += dx;
        dx = 0;
    }
    if (dy < 0) {
        sy -= dy;
        h += dy;
        dy = 0;
    }
    if (dx + w > pm_dst->width)
        w = pm_dst->width - dx;
    if (dy + h > pm_dst->height)
        h = pm_dst->height - dy;

    // Against the source, moving the destination point.
    if (sx < 0) {
        // Moving dx right while w shrinks by the same amount leaves dx + w unchanged, so the fit
        // against the destination found above still holds.
        dx -= sx;
        w += sx;
        sx = 0;
    }
    if (sy < 0) {
        dy -= sy;
        h += sy;
        sy = 0;
    }
    if (sx + w > pm_src->width)
        w = pm_src->width - sx;
    if (sy + h > pm_src->height)
        h = pm_src->height - sy;

    // A rectangle that fits only one of the pixelmaps has no width or height left after both
    // passes.
    if (w <= 0 || h <= 0)
        return TS_CLIP_REJECT;
    out_r->x = (int32_t)sx;
    out_r->y = (int32_t)sy;
    out_r->w = (int32_t)w;
    out_r->h = (int32_t)h;
    out_p->x = (int32_t)dx;
    out_p->y = (int32_t)dy;
    return TS_CLIP_PARTIAL;
}

int PixelmapCopyBitsClip(ts_rectangle* out_r, ts_point* out_p, const ts_rectangle* in_r,
                         const ts_point* in_p, const ts_pixelmap* pm)
{
    // Only the destination is clipped. The bit rectangle is not shifted by any origin; it only
    // moves by the amount cut from the destination's left or top.
    int64_t px = (int64_t)in_p->x + pm->origin_x, py = (int64_t)in_p->y + pm->origin_y;
    int64_t rx = in_r->x, ry = in_r->y, w = in_r->w, h = in_r->h;
    if (px >= pm->width || py >= pm->height || px + w <= 0 || py + h <= 0)
        return TS_CLIP_REJECT;
    if (px < 0) {
        // For example, px -3 skips the first three bits of each row: rx grows by 3 and w drops by
        // 3.
        rx -= px;
        w += px;
        px = 0;
    }
    if (py < 0) {
        ry -= py;
        h += py;
        py = 0;
    }
    if (px + w > pm->width)
        w = pm->width - px;
    if (py + h > pm->height)
        h = pm->height - py;
    if (w <= 0 || h <= 0)
        return TS_CLIP_REJECT;
    out_r->x = (int32_t)rx;
    out_r->y = (int32_t)ry;
    out_r->w = (int32_t)w;
    out_r->h = (int32_t)h;
    out_p->x = (int32_t)px;
    out_p->y = (int32_t)py;
    return TS_CLIP_PARTIAL;
}
