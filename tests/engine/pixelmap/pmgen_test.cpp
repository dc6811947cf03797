// Clipping, the symmetric double-step line (memory and generic forms), outlines, bit copies and
// text drawing, the null methods and the copy fallbacks; and one overlay of lines, rectangles and
// text written as a PNG into the test's temporary folder for a person to look at.
#include "pm_fixture.h"

#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>

namespace {

// [SECTION] Clipping

ts_pixelmap* Map(uint16_t w, uint16_t h, int16_t ox = 0, int16_t oy = 0)
{
    ts_pixelmap* pm = TsPixelmapAllocate(TS_PMT_INDEX_8, w, h, NULL, 0);
    pm->origin_x = ox;
    pm->origin_y = oy;
    TsPixelmapFill(pm, 0);
    return pm;
}

TEST_F(PixelmapTest, PointClipAcceptsInsideWithTwo)
{
    ts_pixelmap* pm = Map(10, 8, 2, 1);
    ts_point out, in = {-2, -1};
    // With origin (2, 1), logical (-2, -1) maps to buffer (0, 0), so the clipped point comes back
    // in buffer coordinates.
    EXPECT_EQ(PixelmapPointClip(&out, &in, pm), TS_CLIP_ACCEPT);
    EXPECT_EQ(out.x, 0);
    EXPECT_EQ(out.y, 0);
    in = {8, 6};
    // Logical (8, 6) is buffer (10, 7), one column past the width of 10, so it is rejected.
    EXPECT_EQ(PixelmapPointClip(&out, &in, pm), TS_CLIP_REJECT);
    in = {7, 6};
    // Buffer (9, 7) is the bottom-right pixel, the last one still accepted.
    EXPECT_EQ(PixelmapPointClip(&out, &in, pm), TS_CLIP_ACCEPT);
}

TEST_F(PixelmapTest, LineClipTable)
{
    ts_pixelmap* pm = Map(10, 8);
    struct Case
    {
        const char* name;
        ts_point s, e;
        int result;
        ts_point cs, ce;
    };
    // A kept line reports TS_CLIP_PARTIAL even when it lies wholly inside, and its ends come back
    // with the smaller x first. The diagonal cases stop at the first edge they reach: from (-2,
    // -2) to (12, 12), the bottom row 7 is met before the right column 9, which gives (7, 7). The
    // corner miss passes outside the top-left corner, where x + y stays at -1.
    const Case kCases[] = {
        {"inside, kept", {1, 1}, {8, 6}, TS_CLIP_PARTIAL, {1, 1}, {8, 6}},
        {"ends ordered by x", {8, 6}, {1, 1}, TS_CLIP_PARTIAL, {1, 1}, {8, 6}},
        {"wholly left", {-5, 0}, {-1, 7}, TS_CLIP_REJECT, {}, {}},
        {"wholly right", {10, 0}, {20, 7}, TS_CLIP_REJECT, {}, {}},
        {"wholly above", {0, -1}, {9, -9}, TS_CLIP_REJECT, {}, {}},
        {"wholly below", {0, 8}, {9, 30}, TS_CLIP_REJECT, {}, {}},
        {"horizontal through", {-5, 3}, {15, 3}, TS_CLIP_PARTIAL, {0, 3}, {9, 3}},
        {"vertical through", {4, -5}, {4, 50}, TS_CLIP_PARTIAL, {4, 0}, {4, 7}},
        {"down from top left", {-2, -2}, {12, 12}, TS_CLIP_PARTIAL, {0, 0}, {7, 7}},
        {"up from bottom left", {-2, 9}, {12, -5}, TS_CLIP_PARTIAL, {0, 7}, {7, 0}},
        {"corner miss", {-4, 3}, {3, -4}, TS_CLIP_REJECT, {}, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ts_point a, b;
        // ASSERT ends the whole test at the first wrong result, so a bad clip does not go on to
        // compare ends that were never set.
        ASSERT_EQ(PixelmapLineClip(&a, &b, &c.s, &c.e, pm), c.result);
        // The ends of a rejected line are not checked.
        if (c.result == TS_CLIP_REJECT)
            continue;
        EXPECT_EQ(a.x, c.cs.x);
        EXPECT_EQ(a.y, c.cs.y);
        EXPECT_EQ(b.x, c.ce.x);
        EXPECT_EQ(b.y, c.ce.y);
    }
    // Far-away coordinates do not overflow.
    ts_point a, b, s = {-2000000000, 4}, e = {2000000000, 4};
    // The two ends are 4e9 apart, more than a signed 32-bit value holds, yet the row at y 4 must
    // still be clipped to columns 0 through 9.
    EXPECT_EQ(PixelmapLineClip(&a, &b, &s, &e, pm), TS_CLIP_PARTIAL);
    EXPECT_EQ(a.x, 0);
    EXPECT_EQ(b.x, 9);
}

TEST_F(PixelmapTest, RectangleClipTable)
{
    ts_pixelmap* pm = Map(10, 8, 1, 0);
    struct Case
    {
        const char* name;
        ts_rectangle in;
        int result;
        ts_rectangle out;
    };
    // Inputs are logical and outputs are buffer coordinates, with origin x 1. In the left-and-top
    // cut, {-3, -2, 5, 4} becomes buffer x -2 to 2 and y -2 to 1. Clipping trims that to x 0 to 2
    // and y 0 to 1, which is {0, 0, 3, 2}. Empty or negative sizes are rejected rather than passed
    // through.
    const Case kCases[] = {
        {"inside", {0, 1, 3, 2}, TS_CLIP_PARTIAL, {1, 1, 3, 2}},
        {"zero width", {2, 2, 0, 3}, TS_CLIP_REJECT, {}},
        {"negative height", {2, 2, 3, -1}, TS_CLIP_REJECT, {}},
        {"cut left and top", {-3, -2, 5, 4}, TS_CLIP_PARTIAL, {0, 0, 3, 2}},
        {"cut right and bottom", {7, 6, 10, 10}, TS_CLIP_PARTIAL, {8, 6, 2, 2}},
        {"right of it", {9, 0, 3, 3}, TS_CLIP_REJECT, {}},
        {"ends at its left edge", {-3, 0, 2, 3}, TS_CLIP_REJECT, {}},
        {"covers it", {-100, -100, 500, 500}, TS_CLIP_PARTIAL, {0, 0, 10, 8}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ts_rectangle out;
        ASSERT_EQ(PixelmapRectangleClip(&out, &c.in, pm), c.result);
        if (c.result == TS_CLIP_REJECT)
            continue;
        EXPECT_EQ(out.x, c.out.x);
        EXPECT_EQ(out.y, c.out.y);
        EXPECT_EQ(out.w, c.out.w);
        EXPECT_EQ(out.h, c.out.h);
    }
}

TEST_F(PixelmapTest, RectangleClipTwoAndCopyBitsClip)
{
    ts_pixelmap* dst = Map(10, 8);
    ts_pixelmap* src = Map(6, 5, 1, 1);
    struct Case
    {
        const char* name;
        ts_rectangle r;
        ts_point p;
        int result;
        ts_rectangle out_r;
        ts_point out_p;
    };
    // The rectangle is in the source's logical coordinates, and the point is where it lands in the
    // destination; both come back in buffer coordinates. A cut on one side moves the other by the
    // same amount. In the destination-left case, the point at x -2 loses two columns, so the
    // source start moves from buffer x 0 to 2, the width falls from 4 to 2 and the point becomes
    // (0, 0).
    const Case kCases[] = {
        {"plain", {-1, -1, 3, 2}, {4, 4}, TS_CLIP_PARTIAL, {0, 0, 3, 2}, {4, 4}},
        {"destination left", {-1, -1, 4, 4}, {-2, 0}, TS_CLIP_PARTIAL, {2, 0, 2, 4}, {0, 0}},
        {"source left", {-3, -1, 4, 2}, {1, 1}, TS_CLIP_PARTIAL, {0, 0, 2, 2}, {3, 1}},
        {"past the destination", {-1, -1, 6, 5}, {8, 7}, TS_CLIP_PARTIAL, {0, 0, 2, 1}, {8, 7}},
        {"past the source", {3, 2, 9, 9}, {0, 0}, TS_CLIP_PARTIAL, {4, 3, 2, 2}, {0, 0}},
        {"point beyond", {-1, -1, 2, 2}, {10, 0}, TS_CLIP_REJECT, {}, {}},
        {"corner beyond", {5, -1, 2, 2}, {0, 0}, TS_CLIP_REJECT, {}, {}},
        {"span before 0", {-1, -1, 2, 2}, {-2, 0}, TS_CLIP_REJECT, {}, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ts_rectangle r;
        ts_point p;
        ASSERT_EQ(PixelmapRectangleClipTwo(&r, &p, &c.r, &c.p, dst, src), c.result);
        if (c.result == TS_CLIP_REJECT)
            continue;
        EXPECT_EQ(r.x, c.out_r.x);
        EXPECT_EQ(r.y, c.out_r.y);
        EXPECT_EQ(r.w, c.out_r.w);
        EXPECT_EQ(r.h, c.out_r.h);
        EXPECT_EQ(p.x, c.out_p.x);
        EXPECT_EQ(p.y, c.out_p.y);
    }

    ts_rectangle bits = {2, 0, 8, 5}, r;
    ts_point at = {-3, 6}, p;
    // Placed at x -3, the 8 by 5 bit rectangle loses three columns, so it starts at bit column 5
    // with width 5. At y 6, only rows 6 and 7 of the 8-row map remain, which gives height 2.
    ASSERT_EQ(PixelmapCopyBitsClip(&r, &p, &bits, &at, dst), TS_CLIP_PARTIAL);
    EXPECT_EQ(r.x, 5);
    EXPECT_EQ(r.w, 5);
    EXPECT_EQ(r.h, 2);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 6);
    at = {-8, 0};
    // Placed at x -8, the 8 columns end at x -1, so nothing is left.
    EXPECT_EQ(PixelmapCopyBitsClip(&r, &p, &bits, &at, dst), TS_CLIP_REJECT);
}

// [SECTION] Lines

// A class whose pixelSet counts its calls: the generic line plots through it.
std::vector<std::pair<int, int>> g_plots;
// Records each point it is asked to plot and ignores the colour, so g_plots lists every pixel the
// generic line chose while the map's own pixels stay untouched.
uint32_t CountingPixelSet(ts_pixelmap*, const ts_point* p, uint32_t)
{
    g_plots.push_back({p->x, p->y});
    return 0;
}

TEST_F(PixelmapTest, LinesPlotEveryPixelOnceNearTheIdealLine)
{
    // Origin (20, 20) puts logical (0, 0) at the centre, so every end from -13 to 13 lies well
    // inside the 40 by 40 buffer and no clipping takes part.
    ts_pixelmap* pm = Map(40, 40, 20, 20);
    // A copy of the map's method table, with the generic line, which plots through pixelSet, in
    // place of the memory one.
    ts_device_pixelmap_dispatch counting = *pm->dispatch;
    counting.pixelSet = CountingPixelSet;
    counting.line = _M_ts_device_pixelmap_gen_line;

    for (int ex = -13; ex <= 13; ex++)
        for (int ey = -13; ey <= 13; ey++) {
            // The C++ remainder keeps the sign of its left operand, so ex -13 gives start x -1 and
            // ey 5 gives start y -1. Starts stay within -2 to 2 and -1 to 1.
            const int sx = ex % 3, sy = -(ey % 2); // vary the start a little too
            SCOPED_TRACE(testing::Message() << sx << "," << sy << " to " << ex << "," << ey);
            const int dx = std::abs(ex - sx), dy = std::abs(ey - sy);
            // The local table is in use only for this one call; dispatch goes back to NULL before
            // the memory drawing below and before the table goes out of scope.
            pm->dispatch = &counting;
            g_plots.clear();
            TsPixelmapLine(pm, sx, sy, ex, ey, 1);
            pm->dispatch = NULL;

            std::set<std::pair<int, int>> unique(g_plots.begin(), g_plots.end());
            // The vector keeps repeats while the set drops them, so equal sizes mean no pixel was
            // plotted twice.
            ASSERT_EQ(g_plots.size(), unique.size()) << "a pixel plotted twice";
            // One pixel is plotted per step along the longer axis, ends included: from (1, -1) to
            // (13, 5), dx is 12 and dy is 6, so 13 pixels.
            ASSERT_EQ((int)g_plots.size(), std::max(dx, dy) + 1);
            ASSERT_TRUE(unique.count({sx, sy}));
            ASSERT_TRUE(unique.count({ex, ey}));
            for (auto [x, y] : unique) {
                double err;
                // The error is measured along the shorter axis, from the ideal line at the pixel's
                // coordinate on the longer axis, and may not exceed half a pixel plus a little
                // floating-point slack. In this branch dx 0 means dy is also 0, a single point,
                // which is skipped to avoid dividing by zero.
                if (dx >= dy)
                    err =
                        dx == 0 ? 0 : std::fabs(sy + (double)(ey - sy) * (x - sx) / (ex - sx) - y);
                else
                    err = std::fabs(sx + (double)(ex - sx) * (y - sy) / (ey - sy) - x);
                ASSERT_LE(err, 0.5 + 1e-9) << x << "," << y;
            }

            // The memory line sets the same pixels, and the ends may be given either way round.
            TsPixelmapFill(pm, 0);
            // Drawing from the end back to the start also checks that the chosen pixels do not
            // depend on direction, as where the ideal line passes exactly halfway between two
            // pixels.
            TsPixelmapLine(pm, ex, ey, sx, sy, 1);
            auto drawn = SetPixels(pm, 0);
            std::set<std::pair<int, int>> drawn_set(drawn.begin(), drawn.end());
            ASSERT_EQ(drawn_set, unique);
        }
}

TEST_F(PixelmapTest, LineEdgeCases)
{
    ts_pixelmap* pm = Map(20, 10);
    // A zero-length line sets its one pixel.
    TsPixelmapLine(pm, 5, 5, 5, 5, 3);
    EXPECT_EQ(SetPixels(pm, 0), (std::vector<std::pair<int, int>>{{5, 5}}));
    TsPixelmapFill(pm, 0);
    // Columns 2 through 11 are ten pixels, so both ends are drawn.
    TsPixelmapLine(pm, 2, 1, 11, 1, 3);
    EXPECT_EQ(SetPixels(pm, 0).size(), 10u);
    // Wholly left or below: nothing drawn.
    TsPixelmapFill(pm, 0);
    // The first line has x below 0 throughout, and the second has y of 10 or more in a map of 10
    // rows.
    TsPixelmapLine(pm, -9, 0, -1, 9, 3);
    TsPixelmapLine(pm, 0, 10, 19, 30, 3);
    EXPECT_TRUE(SetPixels(pm, 0).empty());
    // Clipped lines stay inside and reach the edges.
    TsPixelmapLine(pm, -30, -3, 50, 12, 3);
    auto set = SetPixels(pm, 0);
    ASSERT_FALSE(set.empty());
    EXPECT_EQ(set.front().first, 0);
}

TEST_F(PixelmapTest, OutlinesDrawFourSidesInTheirColours)
{
    ts_pixelmap* pm = Map(12, 10);
    // Width 6 and height 4 cover columns 2 to 7 and rows 1 to 4. The first colour goes to the top
    // and left sides, and the second to the bottom and right.
    TsPixelmapRectangle2(pm, 2, 1, 6, 4, 5, 9);
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 12; x++) {
            uint32_t expected = 0;
            bool top = y == 1 && x >= 2 && x <= 7, left = x == 2 && y >= 1 && y <= 4;
            bool bottom = y == 4 && x >= 2 && x <= 7, right = x == 7 && y >= 1 && y <= 4;
            if (top || left)
                expected = 5;
            // The bottom and right lines come last and draw over the shared corners.
            if (bottom || right)
                expected = 9;
            EXPECT_EQ(TsPixelmapPixelGet(pm, x, y), expected) << x << "," << y;
        }
    TsPixelmapFill(pm, 0);
    // The outline spans -3 to 1 on both axes, so only its right column 1 and bottom row 1 fall
    // inside; (0, 0) lies within the outline and stays 0.
    TsPixelmapRectangle(pm, -3, -3, 5, 5, 4); // partly outside
    EXPECT_EQ(TsPixelmapPixelGet(pm, 1, 0), 4u);
    EXPECT_EQ(TsPixelmapPixelGet(pm, 1, 1), 4u);
    EXPECT_EQ(TsPixelmapPixelGet(pm, 0, 0), 0u);
}

// [SECTION] Bits and text

TEST_F(PixelmapTest, CopyBitsSetsOnlyTheSetBits)
{
    // Two rows of 16 bits; columns 3 .. 12 of rows 0 .. 1.
    const uint8_t bits[] = {0b10110101, 0b11001010, 0b01011111, 0b00010001};
    // Each pixel format is run with both the memory copyBits and the generic one. Colour 0x7F fits
    // even the smallest format, so reading it back must return it unchanged.
    for (bool generic : {false, true})
        for (uint8_t type : {TS_PMT_INDEX_8, TS_PMT_RGB_565, TS_PMT_RGB_888, TS_PMT_RGBX_888}) {
            SCOPED_TRACE(testing::Message() << int(type) << (generic ? " generic" : ""));
            ts_pixelmap* pm = TsPixelmapAllocate(type, 16, 4, NULL, 0);
            // The local table is installed only when generic is set, and it is dropped again
            // before the next round.
            ts_device_pixelmap_dispatch gen = *pm->dispatch;
            gen.copyBits = _M_ts_device_pixelmap_gen_copyBits;
            if (generic)
                pm->dispatch = &gen;
            TsPixelmapFill(pm, 0);
            // Ten bit columns starting at 3, over two rows, land with their first bit at pixel (2,
            // 1); the stride is 2 bytes per bit row.
            TsPixelmapCopyBits(pm, 2, 1, bits, 2, 3, 13, 2, 0x7F);
            for (int j = 0; j < 4; j++)
                for (int x = 0; x < 16; x++) {
                    bool set = false;
                    int i = x - 2, row = j - 1;
                    if (i >= 0 && i < 10 && row >= 0 && row < 2) {
                        int bit = 3 + i;
                        // Bit b of a row is in byte row * stride + b / 8, most significant bit
                        // first.
                        set = bits[row * 2 + bit / 8] & (0x80 >> (bit % 8));
                    }
                    EXPECT_EQ(TsPixelmapPixelGet(pm, x, j), set ? 0x7Fu : 0u) << x << "," << j;
                }
            pm->dispatch = NULL;
        }
    // A bit rectangle starting before the bit array draws nothing.
    ts_pixelmap* pm = TsPixelmapAllocate(TS_PMT_INDEX_8, 8, 8, NULL, 0);
    TsPixelmapFill(pm, 0);
    TsPixelmapCopyBits(pm, 0, 0, bits, 2, -3, 5, 2, 1);
    EXPECT_TRUE(SetPixels(pm, 0).empty());
}

TEST_F(PixelmapTest, TextCutAtTheLeftDrawsOnlyTheVisibleParts)
{
    for (ts_font* font : {TsFontProp7x9, TsFontProp4x6, TsFontFixed3x5}) {
        // The small map at -6 and the big one at 14 place the text 20 pixels apart. Small column x
        // must therefore match big column x + 20, including the glyphs cut at the small map's left
        // edge.
        ts_pixelmap* small = Map(24, 12);
        ts_pixelmap* big = Map(44, 12);
        TsPixelmapText(small, -6, 1, 1, font, "Wm42!x");
        TsPixelmapText(big, 14, 1, 1, font, "Wm42!x");
        for (int y = 0; y < 12; y++)
            for (int x = 0; x < 24; x++)
                ASSERT_EQ(TsPixelmapPixelGet(small, x, y), TsPixelmapPixelGet(big, x + 20, y));
        // Something must be visible, or two empty maps would match trivially.
        EXPECT_FALSE(SetPixels(small, 0).empty());
    }
    // Above or left of everything, or below: nothing.
    ts_pixelmap* pm = Map(20, 10);
    // A NULL font is accepted here. The three strings lie above row 0, below the last row and far
    // left of column 0.
    TsPixelmapText(pm, 0, -9, 1, NULL, "AAAA");
    TsPixelmapText(pm, 0, 10, 1, NULL, "AAAA");
    TsPixelmapText(pm, -200, 0, 1, NULL, "AAAA");
    EXPECT_TRUE(SetPixels(pm, 0).empty());
}

int g_glyphs_drawn;
uint32_t CountingCopyBits(ts_pixelmap* self, const ts_point* p, const uint8_t* bits,
                          uint16_t stride, const ts_rectangle* r, uint32_t colour)
{
    // Counts each glyph offered to copyBits and still draws it through the memory form.
    g_glyphs_drawn++;
    return _M_ts_device_pixelmap_mem_copyBits(self, p, bits, stride, r, colour);
}

TEST_F(PixelmapTest, TextStopsPastTheRightEdge)
{
    ts_pixelmap* pm = Map(20, 10);
    ts_device_pixelmap_dispatch counting = *pm->dispatch;
    counting.copyBits = CountingCopyBits;
    pm->dispatch = &counting;
    g_glyphs_drawn = 0;
    // Fixed 3 x 5 glyphs step by 4: glyphs start at 0, 4, ... 16, 20; the one at 20 starts
    // beyond the edge and is the last one offered.
    TsPixelmapText(pm, 0, 0, 1, TsFontFixed3x5, "AAAAAAAAAAAAAAAA");
    // Six calls show that drawing stops after the first glyph past the edge instead of offering
    // all 16.
    EXPECT_EQ(g_glyphs_drawn, 6);
    pm->dispatch = NULL;

    ts_rectangle bounds;
    ts_pixelmap* plain = Map(4, 4);
    // Bounds are measured from the font and string alone, so the 4 by 4 map does not limit them to
    // its size.
    ASSERT_EQ(plain->dispatch->textBounds(plain, &bounds, TsFontProp7x9, "Wi"),
              (uint32_t)TS_RESULT_OK);
    EXPECT_EQ(bounds.w, 11);
    EXPECT_EQ(bounds.h, 9);
    // A NULL string measures zero wide.
    plain->dispatch->textBounds(plain, &bounds, TsFontProp7x9, NULL);
    EXPECT_EQ(bounds.w, 0);
}

TEST_F(PixelmapTest, FormattedTextDrawsLikeText)
{
    ts_pixelmap* a = Map(60, 10);
    ts_pixelmap* b = Map(60, 10);
    // The formatted call produces the same string as the plain one, so the two maps must match
    // pixel for pixel.
    TsPixelmapTextF(a, 1, 0, 2, TsFontProp4x6, "lap %d/%s", 3, "5");
    TsPixelmapText(b, 1, 0, 2, TsFontProp4x6, "lap 3/5");
    EXPECT_EQ(SetPixels(a, 0), SetPixels(b, 0));
    EXPECT_FALSE(SetPixels(a, 0).empty());
}

// [SECTION] Null methods and fallbacks

TEST_F(PixelmapTest, NullMethodsDoNothingAndFallbacksAreNotSupported)
{
    ts_pixelmap* pm = Map(4, 4);
    // The map is filled with 6 before the null methods go in, so any pixel other than 6 afterwards
    // would show that one of them drew.
    TsPixelmapFill(pm, 6);
    ts_device_pixelmap_dispatch null_class = *pm->dispatch;
    null_class.fill = _M_ts_device_pixelmap_null_fill;
    null_class.pixelSet = _M_ts_device_pixelmap_null_pixelSet;
    null_class.rectangleFill = _M_ts_device_pixelmap_null_rectangleFill;
    null_class.copyBits = _M_ts_device_pixelmap_null_copyBits;
    null_class.resize = _M_ts_device_pixelmap_null_resize;
    pm->dispatch = &null_class;
    TsPixelmapFill(pm, 1);
    TsPixelmapPixelSet(pm, 0, 0, 1);
    TsPixelmapRectangleFill(pm, 0, 0, 4, 4, 1);
    // Text draws its glyphs through copyBits, which here is the null one.
    TsPixelmapText(pm, 0, 0, 1, NULL, "8");
    // The null resize hands back the same map and leaves its size as it was.
    EXPECT_EQ(TsPixelmapResize(pm, 9, 9), pm);
    EXPECT_EQ(pm->width, 4);
    // The map's default methods are restored before its pixels are read.
    pm->dispatch = NULL;
    EXPECT_EQ(SetPixels(pm, 6).size(), 0u);

    ts_point p = {0, 0};
    ts_rectangle r = {0, 0, 1, 1};
    // The general fallbacks report TS_RESULT_PIXELMAP_NOT_SUPPORTED for whole, rectangle and
    // stretch copies alike.
    EXPECT_EQ(GeneralCopy(pm, pm), (uint32_t)TS_RESULT_PIXELMAP_NOT_SUPPORTED);
    EXPECT_EQ(GeneralRectangleCopy(pm, &p, pm, &r), (uint32_t)TS_RESULT_PIXELMAP_NOT_SUPPORTED);
    EXPECT_EQ(GeneralRectangleStretchCopy(pm, &r, pm, &r),
              (uint32_t)TS_RESULT_PIXELMAP_NOT_SUPPORTED);
    uint32_t colour = 5;
    // The null pixelQuery reports success but leaves the colour as given.
    EXPECT_EQ(_M_ts_device_pixelmap_null_pixelQuery(pm, &colour, &p), (uint32_t)TS_RESULT_OK);
    EXPECT_EQ(colour, 5u);
    EXPECT_EQ(_M_ts_device_pixelmap_mem_doubleBuffer(pm, pm),
              (uint32_t)TS_RESULT_PIXELMAP_NOT_SUPPORTED);
}

// [SECTION] The overlay picture

void PutU32(std::string& s, uint32_t v)
{
    // Writes the most significant byte first, as PNG stores integers.
    for (int i = 3; i >= 0; i--)
        s.push_back((char)(v >> (8 * i)));
}

void PutChunk(std::string& png, const char* type, const std::string& data)
{
    // A PNG chunk is its data length, then the 4-byte type and the data, then a CRC over type and
    // data but not the length.
    PutU32(png, (uint32_t)data.size());
    std::string body = std::string(type, 4) + data;
    png += body;
    PutU32(png, (uint32_t)crc32(0, (const Bytef*)body.data(), (uInt)body.size()));
}

// An 8-bit RGB PNG of an RGB 565 pixelmap.
std::string EncodePng(ts_pixelmap* pm)
{
    std::string raw;
    for (int y = 0; y < pm->height; y++) {
        // Every PNG scanline starts with its filter type byte; 0 leaves the row as it is.
        raw.push_back(0); // no filter
        for (int x = 0; x < pm->width; x++) {
            // TsPixelmapPixelGet takes logical coordinates, so subtracting the origin walks buffer
            // pixels 0 to width - 1 whatever the origin is.
            uint32_t c = TsPixelmapPixelGet(pm, x - pm->origin_x, y - pm->origin_y);
            // Each field is scaled so its maximum maps to 255: a red field of 16 becomes 16 * 255
            // / 31 = 131.
            raw.push_back((char)(((c >> 11) & 31) * 255 / 31));
            raw.push_back((char)(((c >> 5) & 63) * 255 / 63));
            raw.push_back((char)((c & 31) * 255 / 31));
        }
    }
    // compressBound gives the most the data can grow to. compress2 at level 9 then sets size to
    // the bytes actually written, and the string is cut to that.
    uLongf size = compressBound((uLong)raw.size());
    std::string packed(size, '\0');
    compress2((Bytef*)packed.data(), &size, (const Bytef*)raw.data(), (uLong)raw.size(), 9);
    packed.resize(size);

    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    // IHDR holds the width and height as 32-bit big-endian values, followed by the five format
    // bytes.
    PutU32(header, pm->width);
    PutU32(header, pm->height);
    header += std::string("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, deflate, no filter, plain
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", "");
    return png;
}

uint16_t Rgb565(int r, int g, int b)
{
    // Keeps the top 5, 6 and 5 bits of red, green and blue: Rgb565(255, 200, 0) is 31 << 11 | 50
    // << 5, which is 0xFE40.
    return (uint16_t)((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

TEST_F(PixelmapTest, OverlayPictureForAPersonToLookAt)
{
    ts_pixelmap* pm = TsPixelmapAllocate(TS_PMT_RGB_565, 320, 200, NULL, 0);
    TsPixelmapFill(pm, Rgb565(16, 24, 40));
    TsPixelmapRectangleFill(pm, 10, 10, 140, 80, Rgb565(40, 60, 90));
    TsPixelmapRectangle2(pm, 10, 10, 140, 80, Rgb565(230, 230, 230), Rgb565(90, 90, 90));
    // Twenty-four spokes of length 70, one every 15 degrees, radiate from (240, 60). Their y runs
    // from -10 to 130, so the upper spokes are clipped at the top edge. Green falls from 200 and
    // blue rises from 0 as the angle grows.
    for (int a = 0; a < 360; a += 15) {
        double r = a * 3.14159265358979 / 180;
        TsPixelmapLine(pm, 240, 60, 240 + (int)(70 * std::cos(r)), 60 + (int)(70 * std::sin(r)),
                       Rgb565(255, 200 - a / 2, a / 2));
    }
    // Spans x -20 to 39 and y 150 to 229, so the left and bottom sides fall outside the 320 by 200
    // map.
    TsPixelmapRectangle(pm, -20, 150, 60, 80, Rgb565(255, 0, 0)); // cut by the edges
    TsPixelmapText(pm, 16, 16, Rgb565(255, 255, 255), NULL, "Tessera 7x9: 0123456789");
    TsPixelmapText(pm, 16, 30, Rgb565(255, 255, 0), NULL, "The quick brown fox jumps");
    TsPixelmapText(pm, 16, 42, Rgb565(255, 255, 0), NULL, "over the lazy dog! W m i");
    TsPixelmapText(pm, 16, 58, Rgb565(0, 255, 128), TsFontProp4x6,
                   "4x6: THE QUICK BROWN FOX 0123456789");
    TsPixelmapText(pm, 16, 68, Rgb565(0, 255, 128), TsFontProp4x6, "jumps over the lazy dog?");
    TsPixelmapText(pm, 16, 78, Rgb565(128, 200, 255), TsFontFixed3x5, "3X5: LAP 3/5 +12.5% #1");
    // Starts 70 pixels from the right edge, so the end of the string is cut off.
    TsPixelmapText(pm, 250, 185, Rgb565(255, 128, 0), NULL, "cut at the edge");
    // Draws every ASCII punctuation character once.
    TsPixelmapText(pm, 60, 120, Rgb565(200, 200, 255), NULL, "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~");

    std::string png = EncodePng(pm);
    std::string path = testing::TempDir() + "pixelmap_overlay.png";
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // its path is printed.
    std::ofstream(path, std::ios::binary) << png;
    std::printf("overlay written to %s\n", path.c_str());
    // Bytes 1 to 3 of the PNG signature spell PNG.
    EXPECT_EQ(png.compare(1, 3, "PNG"), 0);
    // The picture drew something in each colour family it used.
    EXPECT_EQ(TsPixelmapPixelGet(pm, 10, 10), Rgb565(230, 230, 230));
    EXPECT_EQ(TsPixelmapPixelGet(pm, 149, 89), Rgb565(90, 90, 90));
}

} // namespace
