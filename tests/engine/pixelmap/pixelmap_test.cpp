// The pixelmap record, its type table and the front end: allocation with the row layout of every
// type, hand-made records, matches and clones, the copy dispatch between classes, palettes
// through a colour table object, text widths of the built-in fonts, and the assertion texts.
#include "pm_fixture.h"

#include <cstdio>

namespace {

// Each type has its own row padding, checked on both a narrow and a wide bitmap. INDEX_8 widths 3,
// 5 and 33 give 4, 8 and 36 bytes, a multiple of 4. RGB_565 width 5 is 10 bytes padded to 12.
// RGB_888 width 5 takes 8 pixels' worth, 24 bytes, while RGBX_888 width 5 is exactly 20.
TEST_F(PixelmapTest, EveryTypeRowHasTheSpecifiedBytes)
{
    struct Case
    {
        uint8_t type;
        uint16_t width;
        int16_t row_bytes;
    };
    static const Case kCases[] = {
        {TS_PMT_INDEX_1, 5, 4},
        {TS_PMT_INDEX_1, 33, 8},
        {TS_PMT_INDEX_2, 5, 4},
        {TS_PMT_INDEX_2, 33, 12},
        {TS_PMT_INDEX_4, 5, 4},
        {TS_PMT_INDEX_4, 33, 20},
        {TS_PMT_INDEX_8, 5, 8},
        {TS_PMT_INDEX_8, 33, 36},
        {TS_PMT_INDEX_8, 3, 4},
        {TS_PMT_RGB_555, 5, 12},
        {TS_PMT_RGB_565, 5, 12},
        {TS_PMT_RGB_565, 33, 68},
        {TS_PMT_RGB_888, 5, 24},
        {TS_PMT_RGB_888, 33, 108},
        {TS_PMT_RGBX_888, 5, 20},
        {TS_PMT_RGBA_8888, 33, 132},
        {TS_PMT_YUYV_8888, 5, 12},
        {TS_PMT_YUV_888, 5, 20},
        {TS_PMT_DEPTH_16, 5, 16},
        {TS_PMT_DEPTH_16, 33, 72},
        {TS_PMT_DEPTH_32, 5, 32},
        {TS_PMT_ALPHA_8, 5, 8},
        {TS_PMT_INDEXA_88, 5, 12},
        {TS_PMT_DEPTH_8, 5, 8},
        {24, 5, 4},
        {31, 5, 12},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "type " << int(c.type) << " width " << c.width);
        ts_pixelmap* pm = TsPixelmapAllocate(c.type, c.width, 3, NULL, 0);
        ASSERT_NE(pm, nullptr);
        EXPECT_EQ(pm->row_bytes, c.row_bytes);
        EXPECT_EQ(pm->type, c.type);
        // Every fresh allocation gets the same two flags, whatever its type.
        EXPECT_EQ(pm->flags, TS_PMF_LINEAR | TS_PMF_ROW_WHOLEPIXELS);
        EXPECT_NE(pm->pixels, nullptr);
        EXPECT_EQ(pm->origin_x, 0);
        EXPECT_EQ(pm->base_x, 0);
        // The pixel block holds at least three rows, and the test requires it to start on a
        // 32-byte boundary.
        EXPECT_GE(TsResSize(pm->pixels), (size_t)c.row_bytes * 3);
        EXPECT_EQ((uintptr_t)pm->pixels % 32, 0u);
        TsPixelmapFree(pm);
    }
    // The fixture collects assertion failures, so an empty list shows none of these allocations
    // asserted.
    EXPECT_TRUE(Failures().empty());
}

TEST_F(PixelmapTest, TypeTableQueriesAndRefusedTypes)
{
    ts_pixelmap* pm = TsPixelmapAllocate(TS_PMT_RGB_888, 4, 4, NULL, 0);
    // For RGB_888, the file size is 3 bytes per pixel and the pixel size is 24 bits.
    EXPECT_EQ(TsPixelmapFileSize(pm), 3);
    EXPECT_EQ(TsPixelmapPixelSize(pm), 24);
    EXPECT_EQ(TsPixelmapChannels(pm), TS_PMCH_RGB);
    // Changing only the type field changes the channel answer, so the queries read the type table
    // at call time.
    pm->type = TS_PMT_RGBA_8888;
    EXPECT_EQ(TsPixelmapChannels(pm), TS_PMCH_RGB | TS_PMCH_ALPHA);

    // A type past the table is refused with a null result and one assertion with the quoted text.
    EXPECT_EQ(TsPixelmapAllocate(TS_PMT_MAX, 4, 4, NULL, 0), nullptr);
    EXPECT_TRUE(AssertedOnce("type < TS_ASIZE(pmTypeInfo)"));
}

TEST_F(PixelmapTest, RowsTooLongForTheRecordAreRefused)
{
    // RGBX_888 rows of 10000 pixels need 40000 bytes, more than the int16_t row_bytes can hold.
    // This refusal records one failure.
    EXPECT_EQ(TsPixelmapAllocate(TS_PMT_RGBX_888, 10000, 2, NULL, 0), nullptr);
    EXPECT_EQ(Failures().size(), 1u);
    ts_pixelmap* pm = TsPixelmapAllocate(TS_PMT_RGBX_888, 8000, 1, NULL, 0);
    ASSERT_NE(pm, nullptr);
    // 8000 pixels is 32000 bytes, which fits, but 9000 would be 36000. The failed resize leaves
    // the record as it was.
    EXPECT_EQ(TsPixelmapResize(pm, 9000, 1), nullptr);
    EXPECT_EQ(pm->width, 8000); // unchanged
}

TEST_F(PixelmapTest, SmallIndexedFillSetsEveryPixel)
{
    ts_pixelmap* pm = TsPixelmapAllocate(TS_PMT_INDEX_8, 3, 4, NULL, 0);
    // Three 8-bit pixels are padded to a 4-byte row.
    ASSERT_EQ(pm->row_bytes, 4);
    std::memset(pm->pixels, 0xEE, 16);
    // The fill writes only the three pixels of each row, so the 0xEE padding byte survives.
    TsPixelmapFill(pm, 0x5A);
    const uint8_t* p = (const uint8_t*)pm->pixels;
    for (int y = 0; y < 4; y++) {
        for (int x = 0; x < 3; x++)
            EXPECT_EQ(p[y * 4 + x], 0x5A);
        EXPECT_EQ(p[y * 4 + 3], 0xEE) << "padding of row " << y;
    }
}

TEST_F(PixelmapTest, InvertedAllocationPointsAtTheLastRow)
{
    ts_pixelmap* pm = TsPixelmapAllocate(TS_PMT_RGB_565, 5, 3, NULL, TS_PMAF_INVERTED);
    ASSERT_NE(pm, nullptr);
    // An inverted allocation stores a negative row_bytes: 5 RGB_565 pixels padded to 12 bytes
    // gives -12.
    EXPECT_EQ(pm->row_bytes, -12);
    TsPixelmapPixelSet(pm, 0, 0, 0x1234);
    TsPixelmapPixelSet(pm, 4, 2, 0xABCD);
    // The highest row in memory is row 0; the lowest is row 2.
    uint8_t* lowest = (uint8_t*)pm->pixels + 2 * pm->row_bytes;
    EXPECT_EQ(lowest[8], 0xCD);
    EXPECT_EQ(lowest[9], 0xAB);
    EXPECT_EQ(((uint8_t*)pm->pixels)[0], 0x34);
    EXPECT_EQ(((uint8_t*)pm->pixels)[1], 0x12);
    // The block that holds the pixels starts at the lowest row.
    EXPECT_TRUE(TsResIsChild(pm, lowest));
}

TEST_F(PixelmapTest, CallerBufferIsKeptAndNoPixelsMeansNone)
{
    uint8_t buffer[4 * 2] = {};
    ts_pixelmap* pm = TsPixelmapAllocate(TS_PMT_INDEX_8, 4, 2, buffer, 0);
    // A caller's buffer is used in place as the pixel memory, not copied.
    EXPECT_EQ(pm->pixels, buffer);
    TsPixelmapFill(pm, 7);
    // Index 7 is the last pixel of row 1, with rows of 4 bytes.
    EXPECT_EQ(buffer[7], 7);
    // Resizing gives the record a buffer of its own and leaves the caller's alone.
    ASSERT_EQ(TsPixelmapResize(pm, 6, 2), pm);
    EXPECT_NE(pm->pixels, buffer);
    // After the resize, 6 pixels padded to 8 bytes live in a new block, and the caller's buffer is
    // left unchanged.
    EXPECT_EQ(pm->row_bytes, 8);
    EXPECT_EQ(buffer[0], 7);
    TsPixelmapFree(pm);

    ts_pixelmap* none = TsPixelmapAllocate(TS_PMT_INDEX_8, 4, 2, NULL, TS_PMAF_NO_PIXELS);
    // With TS_PMAF_NO_PIXELS, no pixel memory is made, and the fill and set calls do nothing and
    // raise no failure.
    EXPECT_EQ(none->pixels, nullptr);
    TsPixelmapFill(none, 1); // nothing to fill
    TsPixelmapPixelSet(none, 0, 0, 1);
    TsPixelmapFree(none);
    EXPECT_TRUE(Failures().empty());
}

TEST_F(PixelmapTest, ResizeKeepsTheOrientation)
{
    ts_pixelmap* pm = TsPixelmapAllocate(TS_PMT_RGBX_888, 3, 3, NULL, TS_PMAF_INVERTED);
    ASSERT_EQ(TsPixelmapResize(pm, 7, 5), pm);
    // The sign is kept across the resize: 7 RGBX pixels of 4 bytes make rows of -28.
    EXPECT_EQ(pm->row_bytes, -28);
    EXPECT_EQ(pm->width, 7);
    EXPECT_EQ(pm->height, 5);
    TsPixelmapFill(pm, 0x01020304);
    // The far corner (6, 4) reads back the fill value, so the resized rows cover the new size.
    EXPECT_EQ(TsPixelmapPixelGet(pm, 6, 4), 0x01020304u);
    uint8_t* lowest = (uint8_t*)pm->pixels + 4 * pm->row_bytes;
    EXPECT_TRUE(TsResIsChild(pm, lowest));

    EXPECT_EQ(TsPixelmapResize(NULL, 1, 1), nullptr);
    // A null record is refused with a null result and a "pm != NULL" assertion.
    EXPECT_TRUE(AssertedOnce("pm != NULL"));
}

TEST_F(PixelmapTest, RecordWithoutClassBecomesAMemoryPixelmap)
{
    // This record is built by hand with a zeroed dispatch and a caller's buffer.
    uint8_t buffer[8 * 2];
    std::memset(buffer, 0, sizeof buffer);
    ts_pixelmap pm;
    std::memset(&pm, 0, sizeof pm);
    pm.pixels = buffer;
    pm.row_bytes = 8;
    pm.type = TS_PMT_RGB_565;
    pm.flags = TS_PMF_LINEAR | TS_PMF_ROW_WHOLEPIXELS;
    pm.width = 4;
    pm.height = 2;
    TsPixelmapPixelSet(&pm, 3, 1, 0xBEEF);
    // The first pixel call gives the record a dispatch, the memory class.
    EXPECT_NE(pm.dispatch, nullptr);
    // Pixel (3, 1) sits at 1 * 8 + 3 * 2 = 14, stored little-endian.
    EXPECT_EQ(buffer[14], 0xEF);
    EXPECT_EQ(buffer[15], 0xBE);
    EXPECT_EQ(TsPixelmapPixelGet(&pm, 3, 1), 0xBEEFu);
    // Outside: nothing read, 0.
    EXPECT_EQ(TsPixelmapPixelGet(&pm, 4, 1), 0u);
}

TEST_F(PixelmapTest, MatchTypesGiveBackAndDepthBuffers)
{
    struct Case
    {
        uint8_t match_type;
        uint8_t type;
    };
    static const Case kCases[] = {
        {TS_PMMATCH_OFFSCREEN, TS_PMT_RGB_565},     {TS_PMMATCH_DEPTH_16, TS_PMT_DEPTH_16},
        {TS_PMMATCH_DEPTH, TS_PMT_DEPTH_8},         {TS_PMMATCH_HIDDEN, TS_PMT_RGB_565},
        {TS_PMMATCH_HIDDEN_BUFFER, TS_PMT_RGB_565}, {TS_PMMATCH_NO_RENDER, TS_PMT_RGB_565},
        {TS_PMMATCH_DEPTH_8, TS_PMT_DEPTH_8},       {TS_PMMATCH_DEPTH_32, TS_PMT_DEPTH_32},
        {TS_PMMATCH_DEPTH_16_2, TS_PMT_DEPTH_16},   {TS_PMMATCH_DEPTH_32_2, TS_PMT_DEPTH_32},
        {TS_PMMATCH_DEPTH_16_3, TS_PMT_DEPTH_16},   {TS_PMMATCH_DEPTH_16_4, TS_PMT_DEPTH_16},
    };
    // The 5x4 size and the origin (2, 1) must carry over to every matched pixelmap.
    ts_pixelmap* screen = TsPixelmapAllocate(TS_PMT_RGB_565, 5, 4, NULL, 0);
    screen->origin_x = 2;
    screen->origin_y = 1;
    for (const Case& c : kCases) {
        SCOPED_TRACE(int(c.match_type));
        // OFFSCREEN and the HIDDEN and NO_RENDER types keep the screen's type. Plain DEPTH gives
        // DEPTH_8, and each sized depth type gives its own type.
        ts_pixelmap* m = TsPixelmapMatch(screen, c.match_type);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->type, c.type);
        EXPECT_EQ(m->width, 5);
        EXPECT_EQ(m->height, 4);
        EXPECT_EQ(m->origin_x, 2);
        EXPECT_EQ(m->origin_y, 1);
        TsPixelmapFree(m);
    }
    EXPECT_TRUE(Failures().empty());
}

TEST_F(PixelmapTest, DepthMatchRowsHoldTheMatchedRowsPixels)
{
    // 5 RGB 565 pixels take 12 bytes: 6 pixels a row, so 16-bit depth rows are 12 bytes and the
    // depth buffer is not unpadded.
    ts_pixelmap* screen = TsPixelmapAllocate(TS_PMT_RGB_565, 5, 4, NULL, TS_PMAF_INVERTED);
    ts_pixelmap* depth = TsPixelmapMatch(screen, TS_PMMATCH_DEPTH_16);
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->row_bytes, -12);
    // This depth buffer is made without TS_PMF_LINEAR. The RGBX case below, whose rows match
    // exactly, has the flag set.
    EXPECT_EQ(depth->flags & TS_PMF_LINEAR, 0);
    TsPixelmapFill(depth, 0xFFFF);
    EXPECT_EQ(TsPixelmapPixelGet(depth, 4, 3), 0xFFFFu);
    // The depth buffer's block also starts at its lowest row, like an inverted allocation.
    EXPECT_TRUE(TsResIsChild(depth, (uint8_t*)depth->pixels + 3 * depth->row_bytes));

    ts_pixelmap* d32 =
        TsPixelmapMatch(TsPixelmapAllocate(TS_PMT_RGBX_888, 6, 2, NULL, 0), TS_PMMATCH_DEPTH_32);
    // Six RGBX pixels make 24-byte rows, exactly six 32-bit depth pixels, so the rows match.
    EXPECT_EQ(d32->row_bytes, 24);
    EXPECT_NE(d32->flags & TS_PMF_LINEAR, 0);

    // A larger depth buffer than the matched rows hold still gets rows of its own width.
    ts_pixelmap* big = TsPixelmapMatchSized(screen, TS_PMMATCH_DEPTH_16, 40, 4);
    ASSERT_NE(big, nullptr);
    // The sized buffer keeps the screen's orientation: 40 pixels of 2 bytes gives -80.
    EXPECT_EQ(big->row_bytes, -80);
}

TEST_F(PixelmapTest, MatchFailures)
{
    ts_pixelmap* pm = TsPixelmapAllocate(TS_PMT_RGB_565, 8, 8, NULL, 0);
    ts_pixelmap* out = NULL;
    // Each token list ends with a zero-filled entry left by the {} initialiser.
    ts_token_value depth24[3] = {};
    depth24[0].t = TS_TOKEN_USE_T;
    depth24[0].v.t = TS_TOKEN_DEPTH;
    depth24[1].t = TS_TOKEN_PIXEL_BITS_I32;
    depth24[1].v.i32 = 24;
    // A depth buffer of 24 bits is not found.
    EXPECT_EQ(pm->dispatch->match(pm, &out, depth24), (uint32_t)TS_RESULT_NOT_FOUND);
    ts_token_value no_use[2] = {};
    no_use[0].t = TS_TOKEN_WIDTH_I32;
    no_use[0].v.i32 = 4;
    // A list with no USE token is also not found.
    EXPECT_EQ(pm->dispatch->match(pm, &out, no_use), (uint32_t)TS_RESULT_NOT_FOUND);
    ts_token_value other_use[2] = {};
    other_use[0].t = TS_TOKEN_USE_T;
    other_use[0].v.t = TS_TOKEN_RENDERER;
    // A USE of anything other than depth is not found either.
    EXPECT_EQ(pm->dispatch->match(pm, &out, other_use), (uint32_t)TS_RESULT_NOT_FOUND);

    // A depth buffer for pixels under a byte has no row layout to follow.
    ts_pixelmap* bits = TsPixelmapAllocate(TS_PMT_INDEX_4, 8, 8, NULL, 0);
    // A 4-bit indexed screen gets no depth buffer, and no assertion is raised.
    EXPECT_EQ(TsPixelmapMatch(bits, TS_PMMATCH_DEPTH_16), nullptr);

    // The variants know the first six match types only.
    EXPECT_EQ(TsPixelmapMatchSized(pm, TS_PMMATCH_DEPTH_8, 8, 8), nullptr);
    EXPECT_TRUE(Failures().empty());

    EXPECT_EQ(TsPixelmapMatch(pm, TS_PMMATCH_MAX), nullptr);
    EXPECT_TRUE(AssertedOnce("Invalid match type : match_type < TS_PMMATCH_MAX"));
}

TEST_F(PixelmapTest, SizedAndTypedVariantsCheckTheirResult)
{
    ts_pixelmap* pm = TsPixelmapAllocate(TS_PMT_RGB_565, 8, 6, NULL, 0);
    // The sized variant takes its width and height from the arguments instead of the screen.
    ts_pixelmap* sized = TsPixelmapMatchSized(pm, TS_PMMATCH_OFFSCREEN, 20, 9);
    ASSERT_NE(sized, nullptr);
    EXPECT_EQ(sized->width, 20);
    EXPECT_EQ(sized->height, 9);
    ts_pixelmap* typed = TsPixelmapMatchTyped(pm, TS_PMMATCH_OFFSCREEN, TS_PMT_INDEX_8);
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->type, TS_PMT_INDEX_8);
    ts_pixelmap* both = TsPixelmapMatchTypedSized(pm, TS_PMMATCH_DEPTH_16, TS_PMT_DEPTH_16, 4, 3);
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both->type, TS_PMT_DEPTH_16);
    EXPECT_EQ(both->width, 4);
    // Plain DEPTH gives an 8-bit depth buffer, which is not the 32-bit type asked for.
    EXPECT_EQ(TsPixelmapMatchTyped(pm, TS_PMMATCH_DEPTH, TS_PMT_DEPTH_32), nullptr);
    EXPECT_TRUE(Failures().empty());

    // Each mismatch asserts once with a text that names the rule broken. Clearing the list between
    // calls keeps AssertedOnce counting one at a time.
    EXPECT_EQ(TsPixelmapMatchTyped(pm, TS_PMMATCH_DEPTH_16, TS_PMT_DEPTH_32), nullptr);
    EXPECT_TRUE(AssertedOnce(
        "Pixelmap type incompatible with match type : pixelmap_type == TS_PMT_DEPTH_16"));
    PmDiag::failures.clear();
    EXPECT_EQ(TsPixelmapMatchTyped(pm, TS_PMMATCH_DEPTH, TS_PMT_RGB_565), nullptr);
    EXPECT_TRUE(AssertedOnce("Pixelmap type incompatible with match type : (pixelmap_type == "
                             "TS_PMT_DEPTH_16) || (pixelmap_type == TS_PMT_DEPTH_32)"));
    PmDiag::failures.clear();
    // 40 is past TS_PMT_MAX, so the type check asserts.
    EXPECT_EQ(TsPixelmapMatchTyped(pm, TS_PMMATCH_OFFSCREEN, 40), nullptr);
    EXPECT_TRUE(AssertedOnce("Invalid pixelmap type : pixelmap_type < TS_PMT_MAX"));
}

TEST_F(PixelmapTest, CloneHasTypeSizeAndOriginButNotThePixels)
{
    ts_pixelmap* pm = TsPixelmapAllocate(TS_PMT_RGB_888, 7, 5, NULL, TS_PMAF_INVERTED);
    pm->origin_x = -3;
    pm->origin_y = 4;
    // The source is filled so that a zero read from the clone shows the pixels were not copied.
    TsPixelmapFill(pm, 0x112233);
    ts_pixelmap* clone = TsPixelmapClone(pm);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->type, TS_PMT_RGB_888);
    EXPECT_EQ(clone->width, 7);
    EXPECT_EQ(clone->height, 5);
    EXPECT_EQ(clone->origin_x, -3);
    EXPECT_EQ(clone->origin_y, 4);
    // A negative row_bytes shows the clone keeps the inverted orientation.
    EXPECT_LT(clone->row_bytes, 0);
    EXPECT_NE(clone->pixels, pm->pixels);
    EXPECT_EQ(TsPixelmapPixelGet(clone, 3, -4), 0u);
}

TEST_F(PixelmapTest, MemoryClassAnswersItsTemplate)
{
    ts_pixelmap* pm = TsPixelmapAllocate(TS_PMT_RGB_565, 12, 9, NULL, 0);
    pm->identifier = "screen";
    const ts_object_dispatch& obj = pm->dispatch->object;
    ts_value v;
    v.u = 0;
    // Queries answer through the object dispatch and write into the union member that matches the
    // token's suffix.
    ASSERT_EQ(obj.query((ts_object*)pm, &v, TS_TOKEN_WIDTH_I32), (uint32_t)TS_RESULT_OK);
    EXPECT_EQ(v.i32, 12);
    ASSERT_EQ(obj.query((ts_object*)pm, &v, TS_TOKEN_HEIGHT_I32), (uint32_t)TS_RESULT_OK);
    EXPECT_EQ(v.i32, 9);
    ASSERT_EQ(obj.query((ts_object*)pm, &v, TS_TOKEN_PIXEL_TYPE_U8), (uint32_t)TS_RESULT_OK);
    EXPECT_EQ(v.u32, (uint32_t)TS_PMT_RGB_565);
    ASSERT_EQ(obj.query((ts_object*)pm, &v, TS_TOKEN_IDENTIFIER_CSTR), (uint32_t)TS_RESULT_OK);
    EXPECT_STREQ(v.cstr, "screen");
    // A memory pixelmap has no colour table, so the CLUT query fails.
    EXPECT_NE(obj.query((ts_object*)pm, &v, TS_TOKEN_CLUT_O), (uint32_t)TS_RESULT_OK);
    EXPECT_EQ(obj.type((ts_object*)pm), (ts_token)TS_TOKEN_DEVICE_PIXELMAP);
    EXPECT_TRUE(obj.isType((ts_object*)pm, TS_TOKEN_OBJECT));
    // It counts as an OBJECT but not as a DEVICE, and it has no device.
    EXPECT_FALSE(obj.isType((ts_object*)pm, TS_TOKEN_DEVICE));
    EXPECT_EQ(obj.device((ts_object*)pm), nullptr);
    EXPECT_STREQ(obj.identifier((ts_object*)pm), "screen");
    // 12 RGB_565 pixels make 24-byte rows, so space covers the record plus 24 * 9 bytes of pixels.
    EXPECT_GE(obj.space((ts_object*)pm), sizeof(ts_pixelmap) + 24 * 9);
}

// [SECTION] Copy dispatch with classes of fake devices

struct Recorder
{
    // Each entry is "method:identifier", telling which method ran and on which pixelmap.
    std::vector<std::string> calls;
};
// The recorder functions get no context pointer, so they log into this global.
Recorder g_rec;
// Two objects with distinct addresses; the copy dispatch compares these addresses to decide
// whether two pixelmaps share a device.
ts_object g_dev_objects[2];

ts_object* DeviceA(ts_object*)
{
    // If both classes use DeviceA, the two pixelmaps count as one device.
    return &g_dev_objects[0];
}
ts_object* DeviceB(ts_object*)
{
    return &g_dev_objects[1];
}
uint32_t RecCopy(ts_pixelmap* self, ts_pixelmap*)
{
    // Logs the method with the pixelmap it was called on, and returns 0 for success.
    g_rec.calls.push_back(std::string("copy:") + self->identifier);
    return 0;
}
uint32_t RecCopyTo(ts_pixelmap* self, ts_pixelmap*)
{
    g_rec.calls.push_back(std::string("copyTo:") + self->identifier);
    return 0;
}
uint32_t RecCopyFrom(ts_pixelmap* self, ts_pixelmap*)
{
    g_rec.calls.push_back(std::string("copyFrom:") + self->identifier);
    return 0;
}
uint32_t RecRectCopy(ts_pixelmap* self, const ts_point*, ts_pixelmap*, const ts_rectangle*)
{
    g_rec.calls.push_back(std::string("rectangleCopy:") + self->identifier);
    return 0;
}
uint32_t RecRectCopyTo(ts_pixelmap* self, const ts_point*, ts_pixelmap*, const ts_rectangle*)
{
    g_rec.calls.push_back(std::string("rectangleCopyTo:") + self->identifier);
    return 0;
}
uint32_t RecRectCopyFrom(ts_pixelmap* self, const ts_point*, ts_pixelmap*, const ts_rectangle*)
{
    g_rec.calls.push_back(std::string("rectangleCopyFrom:") + self->identifier);
    return 0;
}

TEST_F(PixelmapTest, CopyDispatchPicksWhoseMethodWorks)
{
    ts_pixelmap* a = TsPixelmapAllocate(TS_PMT_INDEX_8, 4, 4, NULL, 0);
    ts_pixelmap* b = TsPixelmapAllocate(TS_PMT_INDEX_8, 4, 4, NULL, 0);
    a->identifier = "A";
    b->identifier = "B";
    ts_device_pixelmap_dispatch class_a = *a->dispatch;
    class_a.copy = RecCopy;
    class_a.copyTo = RecCopyTo;
    class_a.copyFrom = RecCopyFrom;
    class_a.rectangleCopy = RecRectCopy;
    class_a.rectangleCopyTo = RecRectCopyTo;
    class_a.rectangleCopyFrom = RecRectCopyFrom;
    // class_b is copied before class_a gets DeviceA, so its device function is chosen per case
    // below.
    ts_device_pixelmap_dispatch class_b = class_a;
    class_a.object.device = DeviceA;

    struct Case
    {
        const char* name;
        bool same_device;
        uint8_t flags_a;
        uint8_t flags_b;
        const char* whole;
        const char* rect;
        uint32_t result;
    };
    // With one device, A's own copy runs even when both are marked NO_ACCESS. With two devices,
    // A's copyTo runs if B is accessible, B's copyFrom runs if only A is, and nothing runs if
    // neither is.
    static const Case kCases[] = {
        {"same device", true, TS_PMF_NO_ACCESS, TS_PMF_NO_ACCESS, "copy:A", "rectangleCopy:A", 0},
        {"source readable", false, 0, 0, "copyTo:A", "rectangleCopyTo:A", 0},
        {"source hidden", false, 0, TS_PMF_NO_ACCESS, "copyFrom:B", "rectangleCopyFrom:B", 0},
        {"both hidden", false, TS_PMF_NO_ACCESS, TS_PMF_NO_ACCESS, "", "",
         TS_RESULT_PIXELMAP_NOT_SUPPORTED},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        class_b.object.device = c.same_device ? DeviceA : DeviceB;
        a->dispatch = &class_a;
        b->dispatch = &class_b;
        a->flags = c.flags_a;
        b->flags = c.flags_b;
        g_rec.calls.clear();
        EXPECT_EQ(DispatchCopy(a, b), c.result);
        ts_point p = {0, 0};
        ts_rectangle r = {0, 0, 2, 2};
        // The rectangle form must choose the same side as the whole copy, so each case expects two
        // log lines.
        EXPECT_EQ(DispatchRectangleCopy(a, &p, b, &r), c.result);
        std::vector<std::string> expected;
        // An empty whole-copy name means no method ran and nothing is logged.
        if (*c.whole)
            expected = {c.whole, c.rect};
        EXPECT_EQ(g_rec.calls, expected);
    }
    a->dispatch = b->dispatch = NULL; // back to the memory class for the free
}

TEST_F(PixelmapTest, StretchCopiesAreNotDoneByMemoryPixelmaps)
{
    ts_pixelmap* a = TsPixelmapAllocate(TS_PMT_INDEX_8, 4, 4, NULL, 0);
    ts_pixelmap* b = TsPixelmapAllocate(TS_PMT_INDEX_8, 8, 8, NULL, 0);
    ts_rectangle d = {0, 0, 4, 4}, s = {0, 0, 8, 8};
    // The memory class has no stretch copy and answers TS_RESULT_NOT_FOUND.
    EXPECT_EQ(DispatchRectangleStretchCopy(a, &d, b, &s), (uint32_t)TS_RESULT_NOT_FOUND);
    TsPixelmapFill(a, 3);
    // The stretch copy and the double buffer both leave a unchanged and raise no assertion.
    TsPixelmapStretchCopy(a, b); // fails quietly
    EXPECT_EQ(TsPixelmapPixelGet(a, 0, 0), 3u);
    TsPixelmapDoubleBuffer(a, b);
    EXPECT_EQ(TsPixelmapPixelGet(a, 0, 0), 3u);
    EXPECT_TRUE(Failures().empty());

    // A dirty-rectangle copy needs the same size on both sides, and 4x4 against 8x8 asserts.
    TsPixelmapDirtyRectangleCopy(a, b, 0, 0, 1, 1);
    EXPECT_TRUE(AssertedOnce("(src->width == dst->width) && (src->height == dst->height)"));
}

// [SECTION] Palettes through a colour table object

struct FakeClut
{
    // object is the first member, so the ts_object pointer handed to the dispatch can be cast back
    // to FakeClut.
    ts_object object;
    std::vector<std::string> calls;
    // Holds the colours from the most recent entrySetMany.
    std::vector<uint32_t> colours;
};
// ScreenQuery has no context, so it finds the colour table through this global.
FakeClut* g_clut;

uint32_t ClutEntrySet(ts_object* self, int32_t index, uint32_t colour)
{
    char text[64];
    // Logs the index and the colour as six hex digits, for example "set 7 ff8000".
    std::snprintf(text, sizeof text, "set %d %06x", index, colour);
    ((FakeClut*)self)->calls.push_back(text);
    return 0;
}
uint32_t ClutEntrySetMany(ts_object* self, int32_t index, int32_t count, const uint32_t* colours)
{
    char text[64];
    std::snprintf(text, sizeof text, "many %d %d", index, count);
    FakeClut* clut = (FakeClut*)self;
    clut->calls.push_back(text);
    // Copies the colours, since the array passed in belongs to the caller.
    clut->colours.assign(colours, colours + count);
    return 0;
}
uint32_t ScreenQuery(ts_object*, ts_value* pvalue, ts_token token)
{
    // Only the CLUT token is answered, and every other query fails.
    if (token != TS_TOKEN_CLUT_O)
        return TS_RESULT_FAIL;
    pvalue->o = &g_clut->object;
    return TS_RESULT_OK;
}

TEST_F(PixelmapTest, PaletteChangesReachTheColourTable)
{
    ts_device_clut_dispatch clut_class = {};
    clut_class.entrySet = ClutEntrySet;
    clut_class.entrySetMany = ClutEntrySetMany;
    FakeClut clut;
    // The table's object dispatch points at the object part of the colour-table class.
    clut.object.dispatch = &clut_class.object;
    g_clut = &clut;

    ts_pixelmap* screen = TsPixelmapAllocate(TS_PMT_INDEX_8, 16, 16, NULL, 0);
    ts_device_pixelmap_dispatch screen_class = *screen->dispatch;
    // Only query is replaced, so the screen's other methods stay those of the memory class.
    screen_class.object.query = ScreenQuery;
    screen->dispatch = &screen_class;

    ts_pixelmap* pal = TsPixelmapAllocate(TS_PMT_RGBX_888, 1, 256, NULL, 0);
    for (int i = 0; i < 256; i++)
        TsPixelmapPixelSet(pal, 0, i, (uint32_t)(i * 0x010203) & 0xFFFFFF);
    // A whole-palette set goes to the table as one entrySetMany of 256 entries from index 0.
    TsPixelmapPaletteSet(screen, pal);
    TsPixelmapPaletteEntrySet(screen, 7, 0xFF8000);
    // The first two palette pixels are sent as entries 10 and 11.
    TsPixelmapPaletteEntrySetMany(screen, 10, 2, (const uint32_t*)pal->pixels);
    EXPECT_EQ(clut.calls, (std::vector<std::string>{"many 0 256", "set 7 ff8000", "many 10 2"}));
    EXPECT_EQ(clut.colours[1], 0x010203u);

    // A memory pixelmap has no colour table: nothing happens.
    ts_pixelmap* plain = TsPixelmapAllocate(TS_PMT_INDEX_8, 4, 4, NULL, 0);
    TsPixelmapPaletteSet(plain, pal);
    // The call count stays at 3, so nothing reached the table.
    EXPECT_EQ(clut.calls.size(), 3u);
    // Restores the memory class before the fixture frees the screen.
    screen->dispatch = NULL;
    EXPECT_TRUE(Failures().empty());
}

// [SECTION] Fonts and text widths

TEST_F(PixelmapTest, BuiltInFontWidths)
{
    struct Case
    {
        const char* name;
        ts_font* font;
        uint8_t code;
        int width;
    };
    const Case kCases[] = {
        {"7x9 space", TsFontProp7x9, ' ', 3}, {"7x9 !", TsFontProp7x9, '!', 1},
        {"7x9 0", TsFontProp7x9, '0', 5},     {"7x9 9", TsFontProp7x9, '9', 5},
        {"7x9 W", TsFontProp7x9, 'W', 9},     {"7x9 i", TsFontProp7x9, 'i', 1},
        {"7x9 m", TsFontProp7x9, 'm', 7},     {"4x6 space", TsFontProp4x6, ' ', 2},
        {"4x6 3", TsFontProp4x6, '3', 4},     {"4x6 M", TsFontProp4x6, 'M', 5},
        {"4x6 i", TsFontProp4x6, 'i', 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The width table is indexed directly by character code.
        EXPECT_EQ(c.font->width[c.code], c.width);
    }
    for (int d = '0'; d <= '9'; d++) {
        EXPECT_EQ(TsFontProp7x9->width[d], 5);
        EXPECT_EQ(TsFontProp4x6->width[d], 4);
    }
    EXPECT_EQ(TsFontProp7x9->glyph_x, 7);
    EXPECT_EQ(TsFontProp7x9->glyph_y, 9);
    EXPECT_EQ(TsFontProp7x9->spacing_x, 8);
    EXPECT_EQ(TsFontProp7x9->spacing_y, 10);
    EXPECT_EQ(TsFontProp4x6->glyph_y, 6);
    // The fixed font has no width table and no proportional flag.
    EXPECT_EQ(TsFontFixed3x5->width, nullptr);
    EXPECT_EQ(TsFontFixed3x5->flags & TS_FONTF_PROPORTIONAL, 0u);
    EXPECT_NE(TsFontProp7x9->flags & TS_FONTF_PROPORTIONAL, 0u);

    // Codes without a drawing show the space glyph.
    for (ts_font* font : {TsFontProp7x9, TsFontProp4x6, TsFontFixed3x5}) {
        // An encoding is an offset into glyph_data. Space and code 200 share offset 0, which is
        // the space glyph.
        EXPECT_EQ(font->encoding[' '], 0);
        EXPECT_EQ(font->encoding[200], 0);
        EXPECT_NE(font->encoding['A'], 0);
        if (font->width != NULL) {
            // An undrawn code also takes the space's width.
            EXPECT_EQ(font->width[200], font->width[' ']);
        }
    }
}

TEST_F(PixelmapTest, GlyphsAreDrawnWithinTheirWidths)
{
    // Every drawn glyph has some set bit, and no bit beyond its width.
    for (ts_font* font : {TsFontProp7x9, TsFontProp4x6, TsFontFixed3x5}) {
        for (int c = 33; c < 127; c++) {
            if (font->encoding[c] == 0)
                continue;
            // A fixed font has no width table, so every glyph is glyph_x wide.
            int w = font->width ? font->width[c] : font->glyph_x;
            // Each glyph row takes whole bytes, so a 9-wide 'W' needs 2 bytes a row.
            int stride = (w + 7) / 8;
            bool any = false;
            for (int row = 0; row < font->glyph_y; row++) {
                for (int b = 0; b < stride * 8; b++) {
                    // Bits run from the most significant bit down, left to right. Any set bit at
                    // or past the width fails the check.
                    bool set = font->glyph_data[font->encoding[c] + row * stride + b / 8] &
                               (0x80 >> (b % 8));
                    any |= set;
                    EXPECT_FALSE(set && b >= w) << "code " << c;
                }
            }
            EXPECT_TRUE(any) << "code " << c;
        }
    }
}

TEST_F(PixelmapTest, TextWidthRules)
{
    struct Case
    {
        const char* name;
        ts_font* font;
        const char* text;
        int width;
    };
    const Case kCases[] = {
        {"null text is the glyph width", TsFontProp7x9, NULL, 7},
        {"empty text", TsFontProp7x9, "", 0},
        {"fixed two characters", TsFontFixed3x5, "ab", 7},
        {"fixed one character", TsFontFixed3x5, "x", 3},
        {"proportional sum", TsFontProp7x9, "Wi", 9 + 1 + 1},
        {"proportional digits", TsFontProp4x6, "2024", 4 * 5 - 1},
        {"null font is the default", NULL, "m!", 7 + 1 + 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TsPixelmapTextWidth(NULL, c.font, c.text), c.width);
    }
    EXPECT_EQ(TsPixelmapTextHeight(NULL, TsFontProp4x6), 6);
    // A null font gives the default font's glyph height of 9.
    EXPECT_EQ(TsPixelmapTextHeight(NULL, NULL), 9);
}

TEST_F(PixelmapTest, FreeingTheLastBegunScreenClearsTheReference)
{
    ts_pixelmap* screen = TsPixelmapAllocate(TS_PMT_RGB_565, 4, 4, NULL, 0);
    ts_pixelmap* other = TsPixelmapAllocate(TS_PMT_RGB_565, 4, 4, NULL, 0);
    TsDevLastBeginSet(screen);
    // Freeing a different pixelmap leaves the last-begun reference alone.
    TsPixelmapFree(other);
    EXPECT_EQ(TsDevLastBeginQuery(), screen);
    // Freeing the pixelmap it names clears the reference to null.
    TsPixelmapFree(screen);
    EXPECT_EQ(TsDevLastBeginQuery(), nullptr);
    TsPixelmapFree(NULL);
    EXPECT_TRUE(AssertedOnce("pm != NULL"));
}

TEST_F(PixelmapTest, DriverImagesFindTheMethodsByName)
{
    ts_image* image = TsImageReference("TSPMAP1");
    ASSERT_NE(image, nullptr);
    // The pixelmap image exports 77 functions, and each lookup by name returns the function's own
    // address.
    EXPECT_EQ(image->n_functions, 77u);
    EXPECT_EQ(TsImageLookupName(image, "_PixelmapLineClip", 0), (void*)PixelmapLineClip);
    EXPECT_EQ(TsImageLookupName(image, "__M_ts_device_pixelmap_mem_fill", 0),
              (void*)_M_ts_device_pixelmap_mem_fill);
    EXPECT_EQ(TsImageLookupName(image, "_M_ts_device_pixelmap_gen_text", 0),
              (void*)_M_ts_device_pixelmap_gen_text);
    EXPECT_EQ(TsImageLookupName(image, "__M_ts_device_pixelmap_null_resize", 0),
              (void*)_M_ts_device_pixelmap_null_resize);
    // Each reference is paired with a dereference.
    TsImageDereference(image);
    // The module's end takes the image out of the list.
    TsPixelmapEnd();
    // The image stays out of the list until the module is begun again.
    EXPECT_EQ(TsImageReference("TSPMAP1"), nullptr);
    TsPixelmapBegin();
    image = TsImageReference("TSPMAP1");
    EXPECT_NE(image, nullptr);
    TsImageDereference(image);
}

TEST_F(PixelmapTest, DirectLockAndModuleEnd)
{
    ts_pixelmap* pm = TsPixelmapAllocate(TS_PMT_INDEX_8, 4, 4, NULL, 0);
    // Both lock and unlock return the record they were given.
    EXPECT_EQ(TsPixelmapDirectLock(pm, 1), pm);
    EXPECT_EQ(TsPixelmapDirectUnlock(pm), pm);
    EXPECT_EQ(TsPixelmapDirectLock(NULL, 1), nullptr);
    EXPECT_TRUE(AssertedOnce("pm != NULL"));
    // The pixelmaps left behind go with the module.
    EXPECT_EQ(TsPixelmapBegin(), (uint32_t)TS_RESULT_ALREADY_BEGUN);
}

} // namespace
