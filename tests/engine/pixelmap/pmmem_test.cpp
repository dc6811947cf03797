// Memory pixelmaps against a naive per-pixel model: fills, rectangle fills, whole and rectangle
// copies for 1, 2, 3 and 4 bytes per pixel over odd widths, sub-pixelmaps and inverted rows, each
// run on a buffer of random bytes and compared byte for byte (padding and the parent's other
// pixels included) with the same operation done one pixel at a time in the test.
#include "pm_fixture.h"

#include <random>

namespace {

// A pixelmap over a buffer the test owns, with a guard zone around it.
struct Buffer
{
    std::vector<uint8_t> bytes;
    ts_pixelmap* pm = NULL;
    // Guard bytes sit on each side of the pixels. The whole vector is compared, so a write that
    // strays past either end of the pixel area shows up.
    static constexpr size_t kGuard = 64;

    Buffer(uint8_t type, uint16_t w, uint16_t h, bool inverted, std::mt19937& rng)
    {
        // A map with no pixels, made only to learn row_bytes for this format and width. The buffer
        // is row_bytes times the height, plus the two guards.
        ts_pixelmap* probe = TsPixelmapAllocate(type, w, h, NULL, TS_PMAF_NO_PIXELS);
        size_t size = (size_t)probe->row_bytes * h;
        TsPixelmapFree(probe);
        bytes.resize(size + 2 * kGuard);
        // Random contents make any byte an operation wrongly changes, or wrongly leaves alone,
        // differ from the model.
        for (uint8_t& b : bytes)
            b = (uint8_t)rng();
        // The map draws into the test's bytes just after the front guard.
        pm = TsPixelmapAllocate(type, w, h, bytes.data() + kGuard, inverted ? TS_PMAF_INVERTED : 0);
    }
};

// The address of a pixel by the record's formula, computed here independently.
uint8_t* NaiveAddress(const ts_pixelmap* pm, int x, int y)
{
    // Takes buffer coordinates, after the origin is applied; base_x and base_y place a
    // sub-pixelmap inside its parent. The intptr_t casts keep the products signed and
    // pointer-wide, so a negative term moves the address back rather than wrapping.
    return (uint8_t*)pm->pixels + (intptr_t)(pm->base_y + y) * pm->row_bytes +
           (intptr_t)(pm->base_x + x) * BytesPerPixel(pm->type);
}

void NaiveWrite(uint8_t* p, uint32_t bpp, uint32_t colour)
{
    // Writes the low byte first: 0x112233 in three bytes is written 33, 22, 11.
    for (uint32_t i = 0; i < bpp; i++)
        p[i] = (uint8_t)(colour >> (8 * i));
}

// The same pixelmap record laid over another copy of the bytes.
ts_pixelmap Shadow(const ts_pixelmap* pm, const std::vector<uint8_t>& from,
                   std::vector<uint8_t>& to)
{
    // The same record, with pixels moved to the same offset in the other vector, so the model
    // writes into the expected bytes using the same layout.
    ts_pixelmap s = *pm;
    s.pixels = to.data() + ((const uint8_t*)pm->pixels - from.data());
    return s;
}

void NaiveRectFill(const ts_pixelmap* pm, int x, int y, int w, int h, uint32_t colour)
{
    for (int j = y; j < y + h; j++)
        for (int i = x; i < x + w; i++) {
            // Converts logical to buffer coordinates and skips pixels outside the map one at a
            // time, which is the clipping the real fill must reproduce.
            int bx = i + pm->origin_x, by = j + pm->origin_y;
            if (bx >= 0 && by >= 0 && bx < pm->width && by < pm->height)
                NaiveWrite(NaiveAddress(pm, bx, by), BytesPerPixel(pm->type), colour);
        }
}

void NaiveRectCopy(const ts_pixelmap* dst, int dx, int dy, const ts_pixelmap* src, int sx, int sy,
                   int w, int h)
{
    // Both maps are taken to share a format, so the destination's pixel size serves for both.
    uint32_t bpp = BytesPerPixel(dst->type);
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++) {
            // A pixel is copied only when it lies inside both maps, so a cut on one side drops the
            // same pixels from the other.
            int bx = dx + i + dst->origin_x, by = dy + j + dst->origin_y;
            int ax = sx + i + src->origin_x, ay = sy + j + src->origin_y;
            if (bx < 0 || by < 0 || bx >= dst->width || by >= dst->height)
                continue;
            if (ax < 0 || ay < 0 || ax >= src->width || ay >= src->height)
                continue;
            std::memcpy(NaiveAddress(dst, bx, by), NaiveAddress(src, ax, ay), bpp);
        }
}

const uint8_t kTypes[] = {TS_PMT_INDEX_8, TS_PMT_RGB_565, TS_PMT_RGB_888, TS_PMT_RGBX_888};
// None of these widths is a multiple of 2, and 33 runs one past 32.
const uint16_t kWidths[] = {1, 3, 5, 7, 13, 33};

uint32_t ColourFor(uint8_t type, std::mt19937& rng)
{
    uint32_t c = (uint32_t)rng();
    uint32_t bpp = BytesPerPixel(type);
    // Four-byte formats keep the whole value, because a 32-bit shift of a 32-bit unsigned value is
    // undefined. The other formats are masked to their byte count, for example 0xFFFF for two
    // bytes.
    return bpp == 4 ? c : c & ((1u << (8 * bpp)) - 1);
}

TEST_F(PixelmapTest, FillsMatchTheModel)
{
    std::mt19937 rng(11);
    for (uint8_t type : kTypes)
        for (uint16_t w : kWidths)
            for (bool inverted : {false, true}) {
                SCOPED_TRACE(testing::Message() << "type " << int(type) << " width " << w
                                                << (inverted ? " inverted" : ""));
                Buffer b(type, w, 5, inverted, rng);
                // expected starts as a copy of the random bytes, and the model writes into it; the
                // two vectors must end equal, guards included.
                std::vector<uint8_t> expected = b.bytes;
                ts_pixelmap model = Shadow(b.pm, b.bytes, expected);
                uint32_t colour = ColourFor(type, rng);
                TsPixelmapFill(b.pm, colour);
                NaiveRectFill(&model, 0, 0, w, 5, colour);
                ASSERT_EQ(b.bytes, expected);

                // Rectangles partly outside, with an origin.
                b.pm->origin_x = model.origin_x = 1;
                b.pm->origin_y = model.origin_y = -1;
                for (int k = 0; k < 6; k++) {
                    // x runs from -3 to w and y from -2 to 6, widths from 0 to w + 2 and heights
                    // from 0 to 5, so empty, partly outside and wholly outside rectangles all
                    // occur.
                    int x = (int)(rng() % (w + 4)) - 3, y = (int)(rng() % 9) - 2;
                    int rw = (int)(rng() % (w + 3)), rh = (int)(rng() % 6);
                    colour = ColourFor(type, rng);
                    TsPixelmapRectangleFill(b.pm, x, y, rw, rh, colour);
                    NaiveRectFill(&model, x, y, rw, rh, colour);
                    ASSERT_EQ(b.bytes, expected) << x << "," << y << " " << rw << "x" << rh;
                }
            }
    EXPECT_TRUE(Failures().empty());
}

TEST_F(PixelmapTest, ThreeByteFillsWithEqualAndUnequalBytes)
{
    std::mt19937 rng(5);
    // A colour whose three bytes are equal and one whose bytes differ, over widths from 1 to 130,
    // must both give the model's bytes.
    for (uint32_t colour : {0x444444u, 0x123456u})
        for (uint16_t w : {1, 2, 9, 70, 130}) {
            Buffer b(TS_PMT_RGB_888, w, 3, false, rng);
            std::vector<uint8_t> expected = b.bytes;
            ts_pixelmap model = Shadow(b.pm, b.bytes, expected);
            TsPixelmapFill(b.pm, colour);
            NaiveRectFill(&model, 0, 0, w, 3, colour);
            EXPECT_EQ(b.bytes, expected) << w;
        }
}

TEST_F(PixelmapTest, SubPixelmapsTouchOnlyTheirArea)
{
    std::mt19937 rng(3);
    for (uint8_t type : kTypes)
        for (bool inverted : {false, true}) {
            SCOPED_TRACE(testing::Message() << "type " << int(type) << (inverted ? " inv" : ""));
            Buffer b(type, 13, 9, inverted, rng);
            // With origin x 2, logical x -1 is buffer x 1, which becomes the sub-pixelmap's
            // base_x.
            b.pm->origin_x = 2;
            ts_pixelmap* sub = TsPixelmapAllocateSub(b.pm, -1, 2, 7, 5);
            ASSERT_NE(sub, nullptr);
            EXPECT_EQ(sub->base_x, 1);
            EXPECT_EQ(sub->base_y, 2);
            EXPECT_EQ(sub->width, 7);
            EXPECT_EQ(sub->origin_x, 0);
            // Seven of the parent's 13 columns per row leave gaps between rows, so the
            // sub-pixelmap is not linear. It shares the parent's pixel pointer and finds its area
            // through base_x and base_y.
            EXPECT_EQ(sub->flags & TS_PMF_LINEAR, 0);
            EXPECT_EQ(sub->pixels, b.pm->pixels);

            std::vector<uint8_t> expected = b.bytes;
            ts_pixelmap model = Shadow(sub, b.bytes, expected);
            uint32_t colour = ColourFor(type, rng);
            TsPixelmapFill(sub, colour);
            // Only the 7 by 5 area may change; the rest of the parent and the guards must keep
            // their random bytes.
            NaiveRectFill(&model, 0, 0, 7, 5, colour);
            ASSERT_EQ(b.bytes, expected);
            // This rectangle runs past the sub-pixelmap's right and top edges. Only columns 5 and
            // 6 of rows 0 and 1 may change, and not the parent's pixels beside them.
            TsPixelmapRectangleFill(sub, 5, -1, 9, 3, colour ^ 0x5A);
            NaiveRectFill(&model, 5, -1, 9, 3, colour ^ 0x5A);
            ASSERT_EQ(b.bytes, expected);
            TsPixelmapFree(sub);
        }
    // A full-width sub-pixelmap stays linear; one clipped away is refused.
    ts_pixelmap* pm = TsPixelmapAllocate(TS_PMT_INDEX_8, 8, 8, NULL, 0);
    ts_pixelmap* rows = TsPixelmapAllocateSub(pm, 0, 3, 8, 2);
    // Rows of the full width follow each other in memory, so this sub-pixelmap keeps the linear
    // flag.
    EXPECT_NE(rows->flags & TS_PMF_LINEAR, 0);
    // x 8 is past the 8 columns and a width of 0 is empty, so each call gives NULL.
    EXPECT_EQ(TsPixelmapAllocateSub(pm, 8, 0, 4, 4), nullptr);
    EXPECT_EQ(TsPixelmapAllocateSub(pm, 2, 2, 0, 4), nullptr);
}

TEST_F(PixelmapTest, CopiesMatchTheModel)
{
    std::mt19937 rng(7);
    for (uint8_t type : kTypes)
        for (uint16_t w : kWidths)
            for (int layout = 0; layout < 4; layout++) {
                // Bit 0 inverts the destination and bit 1 the source, so all four combinations of
                // row order are tried.
                bool dst_inv = layout & 1, src_inv = layout & 2;
                SCOPED_TRACE(testing::Message()
                             << "type " << int(type) << " width " << w << " layout " << layout);
                Buffer d(type, w, 6, dst_inv, rng);
                Buffer s(type, w, 6, src_inv, rng);
                std::vector<uint8_t> expected = d.bytes;
                ts_pixelmap model = Shadow(d.pm, d.bytes, expected);
                TsPixelmapCopy(d.pm, s.pm);
                // NaiveRectCopy reads the real source and writes only the model.
                NaiveRectCopy(&model, 0, 0, s.pm, 0, 0, w, 6);
                ASSERT_EQ(d.bytes, expected);

                d.pm->origin_y = model.origin_y = 2;
                // The model reads s.pm directly, so its origin needs setting only once, while d.pm
                // and model must both get the same origin.
                s.pm->origin_x = -1;
                for (int k = 0; k < 6; k++) {
                    // The ranges reach past each map on both sides and include zero sizes.
                    int dx = (int)(rng() % (w + 4)) - 3, dy = (int)(rng() % 10) - 5;
                    int sx = (int)(rng() % (w + 4)) - 2, sy = (int)(rng() % 8) - 2;
                    int rw = (int)(rng() % (w + 3)), rh = (int)(rng() % 7);
                    TsPixelmapRectangleCopy(d.pm, dx, dy, s.pm, sx, sy, rw, rh);
                    NaiveRectCopy(&model, dx, dy, s.pm, sx, sy, rw, rh);
                    ASSERT_EQ(d.bytes, expected);
                }
            }
    EXPECT_TRUE(Failures().empty());
}

TEST_F(PixelmapTest, CopiesIntoAndOutOfSubPixelmaps)
{
    std::mt19937 rng(9);
    for (uint8_t type : kTypes) {
        SCOPED_TRACE(int(type));
        Buffer parent(type, 17, 8, true, rng);
        Buffer src(type, 5, 3, false, rng);
        ts_pixelmap* sub = TsPixelmapAllocateSub(parent.pm, 3, 4, 5, 3);
        std::vector<uint8_t> expected = parent.bytes;
        ts_pixelmap model = Shadow(sub, parent.bytes, expected);
        // The sub-pixelmap sits in an inverted parent, and the copy may fill only its 5 by 3 area.
        TsPixelmapCopy(sub, src.pm);
        NaiveRectCopy(&model, 0, 0, src.pm, 0, 0, 5, 3);
        ASSERT_EQ(parent.bytes, expected);
        // And back out: from the sub-pixelmap into a fresh map.
        Buffer out(type, 5, 3, false, rng);
        // Copying back out of the sub-pixelmap must give the source's pixels again.
        TsPixelmapCopy(out.pm, sub);
        for (int y = 0; y < 3; y++)
            for (int x = 0; x < 5; x++)
                EXPECT_EQ(TsPixelmapPixelGet(out.pm, x, y), TsPixelmapPixelGet(src.pm, x, y));
    }
}

TEST_F(PixelmapTest, OverlappingCopiesInOneBufferWorkAsThroughATemporary)
{
    for (bool inverted : {false, true})
        for (int shift : {-2, -1, 1, 3}) {
            SCOPED_TRACE(testing::Message() << shift << (inverted ? " inverted" : ""));
            ts_pixelmap* pm =
                TsPixelmapAllocate(TS_PMT_RGB_565, 11, 11, NULL, inverted ? TS_PMAF_INVERTED : 0);
            // y * 16 + x gives each of the 121 pixels its own value, so any pixel read from the
            // wrong place shows.
            for (int y = 0; y < 11; y++)
                for (int x = 0; x < 11; x++)
                    TsPixelmapPixelSet(pm, x, y, (uint32_t)(y * 16 + x));
            // Source and destination overlap in the same buffer. Negative shifts move the block up
            // and left, positive ones down and right, and inverted rows also reverse the memory
            // order of the rows.
            TsPixelmapRectangleCopy(pm, 2 + shift, 2 + shift, pm, 2, 2, 5, 5);
            for (int y = 0; y < 5; y++)
                for (int x = 0; x < 5; x++)
                    ASSERT_EQ(TsPixelmapPixelGet(pm, 2 + shift + x, 2 + shift + y),
                              (uint32_t)((y + 2) * 16 + x + 2));
            TsPixelmapFree(pm);
        }
}

TEST_F(PixelmapTest, CopyAssertsOnDifferentTypesOrSizes)
{
    ts_pixelmap* a = TsPixelmapAllocate(TS_PMT_INDEX_8, 4, 4, NULL, 0);
    ts_pixelmap* b = TsPixelmapAllocate(TS_PMT_RGB_565, 4, 4, NULL, 0);
    TsPixelmapFill(a, 9);
    // The maps differ in format, so the copy asserts and leaves a as it was.
    TsPixelmapCopy(a, b);
    EXPECT_TRUE(AssertedOnce("(self->pm_type == src->pm_type) && (self->pm_width == "
                             "src->pm_width) && (self->pm_height == src->pm_height)"));
    EXPECT_EQ(TsPixelmapPixelGet(a, 0, 0), 9u);
    // Cleared so that the next AssertedOnce sees only the rectangle copy's assertion.
    PmDiag::failures.clear();
    TsPixelmapRectangleCopy(a, 0, 0, b, 0, 0, 2, 2);
    // The rectangle copy checks only the formats.
    EXPECT_TRUE(AssertedOnce("self->pm_type == src->pm_type"));
}

TEST_F(PixelmapTest, PixelsOfEverySizeAndOutside)
{
    struct Case
    {
        uint8_t type;
        uint32_t colour;
        std::vector<uint8_t> bytes;
    };
    // Each colour is stored low byte first, in as many bytes as its format holds.
    const Case kCases[] = {
        {TS_PMT_INDEX_8, 0xAB, {0xAB}},
        {TS_PMT_RGB_565, 0xF81F, {0x1F, 0xF8}},
        {TS_PMT_RGB_888, 0x112233, {0x33, 0x22, 0x11}},
        {TS_PMT_RGBX_888, 0x80112233, {0x33, 0x22, 0x11, 0x80}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(int(c.type));
        ts_pixelmap* pm = TsPixelmapAllocate(c.type, 3, 3, NULL, 0);
        TsPixelmapFill(pm, 0);
        TsPixelmapPixelSet(pm, 2, 1, c.colour);
        EXPECT_EQ(TsPixelmapPixelGet(pm, 2, 1), c.colour);
        // Pixel (2, 1) is one row and two pixels in.
        const uint8_t* p = (const uint8_t*)pm->pixels + pm->row_bytes + 2 * c.bytes.size();
        EXPECT_EQ(std::vector<uint8_t>(p, p + c.bytes.size()), c.bytes);

        std::vector<uint8_t> before((uint8_t*)pm->pixels, (uint8_t*)pm->pixels + 3 * pm->row_bytes);
        ts_point outside = {3, 0};
        // (3, 0) is one past the last column. pixelSet returns success but writes nothing there,
        // and the PixelSet call at x -1 must write nothing either.
        EXPECT_EQ(pm->dispatch->pixelSet(pm, &outside, c.colour), (uint32_t)TS_RESULT_OK);
        TsPixelmapPixelSet(pm, -1, 2, c.colour);
        EXPECT_EQ(
            std::vector<uint8_t>((uint8_t*)pm->pixels, (uint8_t*)pm->pixels + 3 * pm->row_bytes),
            before);
        uint32_t colour = 77;
        // Outside the map, pixelQuery reports TS_RESULT_NOT_FOUND and leaves the colour as given.
        EXPECT_EQ(pm->dispatch->pixelQuery(pm, &colour, &outside), (uint32_t)TS_RESULT_NOT_FOUND);
        EXPECT_EQ(colour, 77u);
    }
}

TEST_F(PixelmapTest, PixelAddressesAndOrigin)
{
    ts_pixelmap* pm = TsPixelmapAllocate(TS_PMT_RGB_888, 6, 4, NULL, 0);
    ts_point origin = {2, 1};
    // originSet stores the point as origin_x and origin_y.
    pm->dispatch->originSet(pm, &origin);
    EXPECT_EQ(pm->origin_x, 2);
    EXPECT_EQ(pm->origin_y, 1);
    void* address = NULL;
    uint32_t qualifier = 99;
    ts_point p = {1, 2}; // buffer pixel (3, 3)
    ASSERT_EQ(pm->dispatch->pixelAddressQuery(pm, &address, &qualifier, &p),
              (uint32_t)TS_RESULT_OK);
    // Buffer (3, 3) is three rows in, and three pixels of 3 bytes each put it 9 bytes into the
    // row.
    EXPECT_EQ(address, (uint8_t*)pm->pixels + 3 * pm->row_bytes + 9);
    EXPECT_EQ(qualifier, (uint32_t)TS_PM_QUALIFIER_FLAT);
    ts_point off = {4, 0};
    // (4, 0) is buffer x 6, past the 6 columns; the qualifier pointer may be NULL here.
    EXPECT_EQ(pm->dispatch->pixelAddressQuery(pm, &address, NULL, &off),
              (uint32_t)TS_RESULT_NOT_FOUND);

    uint8_t other[24 * 4] = {};
    uint32_t q = 5;
    // pixelAddressSet replaces both the pixel pointer and the qualifier.
    pm->dispatch->pixelAddressSet(pm, other, &q);
    EXPECT_EQ(pm->pixels, other);
    EXPECT_EQ(pm->pixels_qualifier, 5u);
    // With a NULL address, the pixel pointer is left as it was.
    pm->dispatch->pixelAddressSet(pm, NULL, NULL);
    EXPECT_EQ(pm->pixels, other);
    pm->pixels = NULL; // the record's own block still goes with it
}

TEST_F(PixelmapTest, DirtyRectanglesCopyAndClearOnlyTheirArea)
{
    ts_pixelmap* front = TsPixelmapAllocate(TS_PMT_INDEX_8, 8, 6, NULL, 0);
    ts_pixelmap* back = TsPixelmapAllocate(TS_PMT_INDEX_8, 8, 6, NULL, 0);
    TsPixelmapFill(front, 1);
    TsPixelmapFill(back, 2);
    // Copies back's columns 1 and 2 of rows 1 to 3 onto front.
    TsPixelmapDirtyRectangleCopy(front, back, 1, 1, 2, 3);
    // Clears columns 5 and 6 of rows 0 and 1 to 9.
    TsPixelmapDirtyRectangleClear(front, 5, 0, 2, 2, 9);
    // The 5 by 5 area from (6, 5) is clipped to columns 6 and 7 of row 5, the only part inside the
    // 8 by 6 map.
    TsPixelmapDirtyRectangleDoubleBuffer(front, back, 6, 5, 5, 5);
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < 8; x++) {
            uint32_t expected = 1;
            if (x >= 1 && x < 3 && y >= 1 && y < 4)
                expected = 2;
            if (x >= 5 && x < 7 && y < 2)
                expected = 9;
            if (x >= 6 && y >= 5)
                expected = 2;
            EXPECT_EQ(TsPixelmapPixelGet(front, x, y), expected) << x << "," << y;
        }
    // Whole double buffer of equal sizes copies.
    TsPixelmapDoubleBuffer(front, back);
    EXPECT_EQ(TsPixelmapPixelGet(front, 0, 0), 2u);
}

} // namespace
