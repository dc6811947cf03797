// The symmetric double-step line: both ends are plotted first, then each round advances two
// pixels from each end towards the middle, choosing between the four two-pixel patterns by the
// decision variable; the last 0-3 pixels follow the pattern the final decision selects. Every
// pixel of the line is plotted exactly once. Included by pm_private.h, and by the software
// renderer, whose edges must be exactly the pixelmap line's pixels.
#pragma once

#include <cstdlib>

template <typename Plot>
void pm_double_step_line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Plot plot)
{
    // dx and dy are the spans along x and y; after the swap below dx is always the longer one, so
    // the line has dx + 1 pixels along its main axis.
    int32_t dx = std::abs(x1 - x0);
    int32_t dy = std::abs(y1 - y0);
    // A zero-length line is a single pixel. Returning here also keeps dx >= 1 for the counts
    // below.
    if (dx == 0 && dy == 0) {
        plot(x0, y0);
        return;
    }
    // The minor-axis direction is +1 when x and y change the same way, else -1. Swapping axes or
    // ends leaves that relation unchanged, so it holds in (a, b) too. A level line gets -1 but
    // never steps.
    int32_t step = ((x1 - x0 > 0) == (y1 - y0 > 0)) ? 1 : -1;

    // Work in (a, b): a is the main coordinate, b the minor one.
    bool swapped = dy > dx;
    // Steep lines are worked with x and y exchanged, so the main axis always advances by one per
    // pixel; put exchanges them back.
    int32_t a0 = swapped ? y0 : x0, b0 = swapped ? x0 : y0;
    int32_t a1 = swapped ? y1 : x1, b1 = swapped ? x1 : y1;
    if (swapped) {
        int32_t t = dx;
        dx = dy;
        dy = t;
    }
    int32_t xa, ya, xb, yb;
    // The ends are ordered so that xa walks up and xb walks down along the main axis.
    if (a0 > a1) {
        xa = a1, ya = b1, xb = a0, yb = b0;
    } else {
        xa = a0, ya = b0, xb = a1, yb = b1;
    }
    auto put = [&](int32_t a, int32_t b) {
        if (swapped)
            plot(b, a);
        else
            plot(a, b);
    };

    put(xa, ya);
    put(xb, yb);
    // The dx - 1 pixels between the ends go four per round, and rest (0-3) is what remains. For
    // (0,0)-(10,3): count 2, rest 1, incr2 -8, c 6, d 2. Round one plots (1,0),(2,1),(9,3),(8,2)
    // and d becomes -6. Round two plots (3,1),(4,1),(7,2),(6,2) and d becomes 6. The rest, with d
    // == c, plots (5,2).
    int32_t count = (dx - 1) / 4;
    int32_t rest = (dx - 1) % 4;
    int32_t incr2 = 4 * dy - 2 * dx;

    // incr2 < 0 means dy < dx / 2, so each two-pixel step rises at most once: flat, step then
    // flat, or flat then step. c splits the last two by where the step falls.
    if (incr2 < 0) {
        int32_t c = 2 * dy;
        int32_t incr1 = 2 * c;
        int32_t d = incr1 - dx;
        for (int32_t i = 0; i < count; i++) {
            ++xa;
            --xb;
            if (d < 0) {
                put(xa, ya);
                put(++xa, ya);
                put(xb, yb);
                put(--xb, yb);
                d += incr1;
            } else {
                if (d < c) {
                    put(xa, ya);
                    put(++xa, ya += step);
                    put(xb, yb);
                    put(--xb, yb -= step);
                } else {
                    put(xa, ya += step);
                    put(++xa, ya);
                    put(xb, yb -= step);
                    put(--xb, yb);
                }
                d += incr2;
            }
        }
        // Of the leftover pixels, the first two come from the a end and the third from the b end,
        // all in the pattern the final d picks.
        if (rest > 0) {
            if (d < 0) {
                put(++xa, ya);
                if (rest > 1)
                    put(++xa, ya);
                if (rest > 2)
                    put(--xb, yb);
            } else if (d < c) {
                put(++xa, ya);
                if (rest > 1)
                    put(++xa, ya += step);
                if (rest > 2)
                    put(--xb, yb);
            } else {
                put(++xa, ya += step);
                if (rest > 1)
                    put(++xa, ya);
                if (rest > 2)
                    put(--xb, yb -= step);
            }
        }
    } else {
        // The slope is at least one half, so each two-pixel step rises at least once. d > 0 picks
        // the double step, and c (never positive here) splits the two single-step patterns.
        int32_t c = 2 * (dy - dx);
        int32_t incr1 = 2 * c;
        int32_t d = incr1 + dx;
        for (int32_t i = 0; i < count; i++) {
            ++xa;
            --xb;
            if (d > 0) {
                put(xa, ya += step);
                put(++xa, ya += step);
                put(xb, yb -= step);
                put(--xb, yb -= step);
                d += incr1;
            } else {
                if (d < c) {
                    put(xa, ya);
                    put(++xa, ya += step);
                    put(xb, yb);
                    put(--xb, yb -= step);
                } else {
                    put(xa, ya += step);
                    put(++xa, ya);
                    put(xb, yb -= step);
                    put(--xb, yb);
                }
                d += incr2;
            }
        }
        if (rest > 0) {
            if (d > 0) {
                put(++xa, ya += step);
                if (rest > 1)
                    put(++xa, ya += step);
                if (rest > 2)
                    put(--xb, yb -= step);
            } else if (d < c) {
                put(++xa, ya);
                if (rest > 1)
                    put(++xa, ya += step);
                if (rest > 2)
                    put(--xb, yb);
            } else {
                put(++xa, ya += step);
                if (rest > 1)
                    put(++xa, ya);
                // When d == c the two single-step patterns tie; the b end steps only when d is
                // strictly above c.
                if (rest > 2) {
                    if (d > c)
                        put(--xb, yb -= step);
                    else
                        put(--xb, yb);
                }
            }
        }
    }
}
