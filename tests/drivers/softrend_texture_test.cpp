// The software renderer's textures: texel choice through the map matrix, WRAP, MIRROR and CLAMP
// on both axes, perspective-correct against affine interpolation on a receding checkerboard,
// shade tables on both outputs, palettes, lit texels, texel formats and Z-transparency.
#include "softrend_draw.h"

namespace softrend_test {
namespace {

// Fixture helpers for the texture tests: each binds state on the renderer made by Start, so a test
// calls Start first and sets a texture, a map matrix and modes before Draw; tests that loop over
// cases call TearDown and SetUp to begin each case from default state.
class SoftTextureTest : public SoftDrawTest
{
protected:
    // The pixelmap is handed over through Buffer as the primitive's colour map, and every later
    // draw samples it until another map is set.
    void Texture(ts_pixelmap* pm)
    {
        SetP(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_COLOUR_MAP_O, Buffer(pm));
    }
    void MapMatrix(float m00, float m01, float m10, float m11, float m20, float m21)
    {
        // Rows 0 and 1 weigh the quad's own u and v, and row 2 is added as an offset, which is how
        // the 1/16 offsets in the tests shift the sample points.
        ts_matrix23 m = {{{m00, m01}, {m10, m11}, {m20, m21}}};
        SetP(TS_TOKEN_SURFACE, 0, TS_TOKEN_MAP_MATRIX_M23_F, &m);
    }
    void Clear(uint16_t colour = 0)
    {
        FillColour(colour);
        // Every 0xFF byte pair makes a depth of 0xFFFF, the farthest, so any drawn pixel passes
        // the depth test and a depth still reading 0xFFFF after a draw means the pixel was not
        // written.
        std::memset(depth_->pixels, 0xFF, (size_t)depth_->row_bytes * depth_->height);
    }
    // Spans the whole of clip space at z = 0, so every pixel of the screen is covered; the tests
    // later read its written depth as 0x8000.
    void FullQuad(Mesh* q) { q->Quad(-1, -1, 1, 1, 0); }
};

TEST_F(SoftTextureTest, TexelCentresFollowTheMapMatrix)
{
    // A face-on quad has no depth change, so affine and perspective sampling must pick exactly the
    // same texels.
    for (bool perspective : {false, true}) {
        SCOPED_TRACE(perspective);
        ASSERT_NE(Start(8, 8, 8), nullptr);
        // Sixteen distinct non-zero values, so a pixel's value names its texel: texel (i, j) holds
        // 1 + i + 4j.
        Texture(Indexed(4, 4, [](int i, int j) { return 1 + i + 4 * j; }));
        // Pixel centres land a quarter texel into the texels (u = i / 8 + 1 / 16).
        MapMatrix(1, 0, 0, 1, 1.0f / 16, 1.0f / 16);
        SetB(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_PERSPECTIVE_B, perspective);
        Mesh q;
        FullQuad(&q);
        Draw(q.Build());
        for (int j = 0; j < 8; j++)
            for (int i = 0; i < 8; i++)
                EXPECT_EQ(Pixel8(i, j), 1 + i / 2 + 4 * (j / 2)) << i << "," << j;
        // Rebuilds the fixture so the second pass does not inherit the first pass's screen or
        // state.
        TearDown();
        SetUp();
    }
    // The matrix swaps u and v.
    ASSERT_NE(Start(8, 8, 8), nullptr);
    Texture(Indexed(4, 4, [](int i, int j) { return 1 + i + 4 * j; }));
    MapMatrix(0, 1, 1, 0, 1.0f / 16, 1.0f / 16);
    Mesh q;
    FullQuad(&q);
    Draw(q.Build());
    // Swapped, pixel (7, 0) takes its column from j = 0 and its row from i = 7, texel (0, 3),
    // which holds 1 + 4 x 3.
    EXPECT_EQ(Pixel8(7, 0), 1 + 4 * 3);
    EXPECT_EQ(Pixel8(0, 7), 1 + 3);
}

TEST_F(SoftTextureTest, LimitsWrapMirrorAndClampOnBothAxes)
{
    struct Case
    {
        int n; // texture size along the axis
        int t; // texel co-ordinate before the limit
        // Expected texel under each limit; for n = 8, t = -2 wraps to 6, mirrors to 1 (-1 reflects
        // to 0, -2 to 1) and clamps to 0, and mirroring repeats every 2n, so t = 16 gives 0.
        int wrap, mirror, clamp;
    };
    const Case cases[] = {
        {8, -2, 6, 1, 0}, {8, 8, 0, 7, 7},  {8, -9, 7, 7, 0},  {8, -1, 7, 0, 0}, {8, 0, 0, 0, 0},
        {8, 7, 7, 7, 7},  {8, 15, 7, 0, 7}, {8, 16, 0, 0, 7},  {8, 19, 3, 3, 7}, {6, -2, 4, 1, 0},
        {6, 6, 0, 5, 5},  {6, 13, 1, 1, 5}, {6, -12, 0, 0, 0}, {6, -7, 5, 5, 0},
    };
    const ts_token limits[] = {TS_TOKEN_WRAP, TS_TOKEN_MIRROR, TS_TOKEN_CLAMP};
    for (int axis = 0; axis < 2; axis++)
        for (int n : {8, 6}) {
            // A 32-pixel row shows t from -12 at pixel 0 to 19 at pixel 31, which covers every
            // case in the table.
            ASSERT_NE(Start(32, 2, 8), nullptr);
            // Texel k holds k + 1, along a row (u) or down a column (v).
            ts_pixelmap* tex = axis == 0 ? Indexed(n, 1, [](int i, int) { return i + 1; })
                                         : Indexed(1, n, [](int, int j) { return j + 1; });
            Texture(tex);
            // At pixel i the texel co-ordinate is i - 11.5: texel i - 12.
            const float scale = 32.0f / (float)n, offset = -11.5f / (float)n;
            // For the v axis the matrix feeds the quad's u into v, so the single row of pixels
            // still walks down the one-column texture.
            if (axis == 0)
                MapMatrix(scale, 0, 0, 0, offset, 0);
            else
                MapMatrix(0, scale, 0, 0, 0, offset);
            Mesh q;
            FullQuad(&q);
            for (int l = 0; l < 3; l++) {
                SetT(TS_TOKEN_PRIMITIVE, 0,
                     axis == 0 ? TS_TOKEN_MAP_WIDTH_LIMIT_T : TS_TOKEN_MAP_HEIGHT_LIMIT_T,
                     limits[l]);
                // Cleared before each limit so no pixel from the previous limit survives to pass
                // the check.
                Clear();
                Draw(q.Build());
                for (const Case& c : cases) {
                    // Only the cases for the texture size now drawn apply.
                    if (c.n != n)
                        continue;
                    const int expected[] = {c.wrap, c.mirror, c.clamp};
                    // Texel k holds k + 1, hence the + 1 on the expected texel.
                    EXPECT_EQ(Pixel8(c.t + 12, 0), expected[l] + 1)
                        << "axis " << axis << " n " << n << " t " << c.t << " limit " << l;
                }
            }
            TearDown();
            SetUp();
        }
}

// A checkerboard floor seen in perspective: the expected texel of every pixel comes from
// intersecting the pixel's ray with the floor.
class SoftPerspectiveTest : public SoftTextureTest
{
protected:
    static constexpr int kW = 128, kH = 96;
    // The floor runs from kNear to kFar in front of the eye and kHalf either side of x = 0.
    static constexpr float kNear = 1.5f, kFar = 30.0f, kHalf = 4.0f;

    void DrawFloor(ts_token mode)
    {
        // Pure blue in RGB565 is neither checker colour, so an uncovered pixel can never count as
        // a match.
        Clear(0x001F);
        Unlit();
        Texture(Rgb565(8, 8, [](int i, int j) { return ((i + j) & 1) ? 0xFFFF : 0x0000; }));
        ts_matrix4 v2s = Perspective(1, 1, 100);
        SetP(TS_TOKEN_MATRIX, 0, TS_TOKEN_VIEW_TO_SCREEN_M4_F, &v2s);
        // Three modes: the boolean alone for perspective, the SUBDIVIDE token with the boolean
        // off, and neither for affine.
        SetB(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_PERSPECTIVE_B, mode == TS_TOKEN_PERSPECTIVE_B);
        SetT(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_PERSPECTIVE_T,
             mode == TS_TOKEN_SUBDIVIDE ? TS_TOKEN_SUBDIVIDE : TS_TOKEN_NONE);
        Mesh m;
        // Arguments are position, then u and v, then the normal (0, 1, 0): u runs across x and v
        // from near to far, so both span the 8-texel checkerboard once.
        uint16_t a = m.Vertex(-kHalf, -1, -kNear, 0, 0, 0, 1, 0);
        uint16_t b = m.Vertex(kHalf, -1, -kNear, 1, 0, 0, 1, 0);
        uint16_t c = m.Vertex(kHalf, -1, -kFar, 1, 1, 0, 1, 0);
        uint16_t d = m.Vertex(-kHalf, -1, -kFar, 0, 1, 0, 1, 0);
        m.Face(a, b, c);
        m.Face(a, c, d);
        Draw(m.Build());
    }
    // Pixels well inside the floor and away from texel boundaries, and how many of them show
    // the wrong texel.
    void Mismatches(int* checked, int* wrong)
    {
        *checked = *wrong = 0;
        for (int j = 0; j < kH; j++)
            for (int i = 0; i < kW; i++) {
                // Pixel centres in normalised screen co-ordinates, yw positive upward.
                const double xw = (i - kW / 2) / (double)(kW / 2);
                const double yw = (kH / 2 - j) / (double)(kH / 2);
                // Rows at or above the horizon never meet the floor.
                if (yw >= 0)
                    continue;
                // The ray through screen height yw meets y = -1 at -z = -1 / yw, e.g. yw = -0.5
                // gives depth 2.
                const double depth = -1 / yw; // -z where the ray meets y = -1 (c = 1)
                const double x = xw * depth;
                // Pixels near the floor's near, far and side edges are left out, so edge
                // rasterisation does not count.
                if (depth < kNear + 0.1 || depth > kFar - 0.5 || std::fabs(x) > kHalf - 0.1)
                    continue;
                // Texel co-ordinates linear in world position: x = -4 gives 0 and x = 4 gives 8;
                // depth 1.5 gives 0 and 30 gives 8.
                const double tx = 8 * (x + kHalf) / (2 * kHalf);
                const double ty = 8 * (depth - kNear) / (kFar - kNear);
                // A pixel within 0.08 texel of a boundary, such as t = 2.05, may round either way
                // and is skipped.
                auto near_edge = [](double t) { return std::fabs(t - std::floor(t + 0.5)) < 0.08; };
                if (near_edge(tx) || near_edge(ty))
                    continue;
                const int ix = (int)std::floor(tx), iy = (int)std::floor(ty);
                const uint16_t expected = ((ix + iy) & 1) ? 0xFFFF : 0x0000;
                (*checked)++;
                if (Pixel16(i, j) != expected)
                    (*wrong)++;
            }
    }
};

TEST_F(SoftPerspectiveTest, RecedingCheckerboardIsPerspectiveCorrect)
{
    ASSERT_NE(Start(kW, kH, 16), nullptr);
    int checked = 0, wrong = 0;
    DrawFloor(TS_TOKEN_PERSPECTIVE_B);
    WritePng(screen_, "checkerboard_perspective.png");
    Mismatches(&checked, &wrong);
    // Enough pixels must pass the filters for the zero-mismatch check to mean something.
    EXPECT_GT(checked, 1500);
    EXPECT_EQ(wrong, 0);
    // A copy of whole rows, padding included, which the subdivided draw must match byte for byte.
    std::vector<uint8_t> perspective((uint8_t*)screen_->pixels,
                                     (uint8_t*)screen_->pixels + screen_->row_bytes * kH);
    // Subdivision is drawn perspective-correct too.
    DrawFloor(TS_TOKEN_SUBDIVIDE);
    EXPECT_EQ(std::memcmp(perspective.data(), screen_->pixels, perspective.size()), 0);
    // Affine interpolation visibly bends the checks.
    DrawFloor(TS_TOKEN_NONE);
    WritePng(screen_, "checkerboard_affine.png");
    Mismatches(&checked, &wrong);
    // Mismatches resets both counts, so this compares the affine draw's own counts.
    EXPECT_GT(wrong, checked / 10);
}

TEST_F(SoftTextureTest, SixteenBitShadeTableRowFollowsTheLevel)
{
    struct Case
    {
        const char* name;
        int lights;  // white lights along the normal
        float dir_x; // their x direction (z = 0.5 or 1)
        bool lighting, modulate;
        int row;
    };
    // The 16-bit rows scale with the level over 192: 0.45 x 192 = 86.4 gives row 86, row 19 is
    // about a tenth of 192, and a level past the table stops at row 255.
    const Case cases[] = {
        {"unlit: fully lit row", 0, 0, false, true, 192},
        {"level 0.45", 1, 0.8660254f, true, true, 86},
        {"ambient only", 0, 0, true, true, 19},
        {"highlight clamps at the last row", 3, 0, true, true, 255},
        {"not modulated: fully lit row", 1, 0.8660254f, true, false, 192},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(Start(8, 8, 16), nullptr);
        Texture(Indexed(4, 4, [](int i, int j) { return 1 + i + 4 * j; }));
        SetP(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_INDEX_SHADE_O,
             Buffer(Rgb565(256, 256, [](int i, int j) { return j << 8 | i; })));
        MapMatrix(1, 0, 0, 1, 1.0f / 16, 1.0f / 16);
        SetB(TS_TOKEN_SURFACE, 0, TS_TOKEN_LIGHTING_B, c.lighting);
        SetB(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_MODULATE_B, c.modulate);
        for (int k = 0; k < c.lights; k++)
            DirectLight(k, c.dir_x, 0, c.dir_x != 0 ? 0.5f : 1);
        Mesh q;
        FullQuad(&q);
        Draw(q.Build());
        // Pixel (0, 0) samples texel value 1 and pixel (7, 7) value 16, so the low byte checks
        // that the column is the texel index.
        EXPECT_EQ(Pixel16(0, 0), c.row << 8 | 1);
        EXPECT_EQ(Pixel16(7, 7), c.row << 8 | 16);
        TearDown();
        SetUp();
    }
}

TEST_F(SoftTextureTest, PrelitTablesUseTheLuminanceOfTheColour)
{
    ASSERT_NE(Start(8, 8, 16), nullptr);
    // Every texel is 9, so any pixel shows column 9 of the table.
    Texture(Indexed(4, 4, [](int, int) { return 9; }));
    SetP(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_INDEX_SHADE_O,
         Buffer(Rgb565(256, 256, [](int i, int j) { return j << 8 | i; })));
    SetT(TS_TOKEN_SURFACE, 0, TS_TOKEN_COLOUR_SOURCE_T, TS_TOKEN_GEOMETRY);
    Mesh q;
    q.Quad(-1, -1, 1, 1, 0, 0x808080);
    Draw(q.Build());
    // Y = 128 / 255: row floor(0.75 x 0.502 x 256 + 0.5) = 96.
    EXPECT_EQ(Pixel16(3, 3), 96 << 8 | 9);
}

TEST_F(SoftTextureTest, EightBitShadeTablesAndTheirColumnClamp)
{
    ASSERT_NE(Start(8, 8, 8), nullptr);
    Texture(Indexed(4, 4, [](int i, int) { return 2 * i + 1; })); // 1, 3, 5, 7
    // 4 columns, 64 rows: entry row x 4 + column.
    SetP(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_INDEX_SHADE_O,
         Buffer(Indexed(4, 64, [](int i, int j) { return 4 * j + i; })));
    MapMatrix(1, 0, 0, 1, 1.0f / 16, 1.0f / 16);
    Unlit();
    Mesh q;
    FullQuad(&q);
    Draw(q.Build());
    // Pixel 0 samples texel 0, which holds 1; pixel 2 samples texel 1, which holds 3.
    EXPECT_EQ(Pixel8(0, 0), 48 * 4 + 1); // level 1: row 48 of 64
    EXPECT_EQ(Pixel8(2, 0), 48 * 4 + 3);
    EXPECT_EQ(Pixel8(4, 0), 48 * 4 + 3); // texel 5 beyond the table: last column
    // A 16-bit table does not serve 8-bit output: the texel index itself.
    Clear();
    // Clear then swap the table; the drawn pixels must then show the plain indices 5 and 7.
    SetP(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_INDEX_SHADE_O,
         Buffer(Rgb565(256, 256, [](int i, int j) { return j << 8 | i; })));
    Draw(q.Build());
    EXPECT_EQ(Pixel8(4, 0), 5);
    EXPECT_EQ(Pixel8(6, 0), 7);
}

TEST_F(SoftTextureTest, EightBitTableOnSixteenBitOutputGoesThroughAPalette)
{
    ASSERT_NE(Start(8, 8, 16), nullptr);
    ts_pixelmap* tex = Indexed(4, 4, [](int, int) { return 2; });
    // Palette entry i is pure green of level i.
    Palette(tex, 256, [](int i) { return (uint32_t)i << 8; }); // greens
    // Only row 192, the fully lit row, is non-zero, so the expected 102 = 2 + 100 also checks that
    // the fully lit row was used.
    ts_pixelmap* table = Indexed(256, 256, [](int i, int j) { return j == 192 ? i + 100 : 0; });
    Texture(tex);
    SetP(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_INDEX_SHADE_O, Buffer(table));
    Unlit();
    Mesh q;
    FullQuad(&q);
    Draw(q.Build());
    // Index 102 through the texture's palette (the table has none): green 102.
    EXPECT_EQ(Pixel16(4, 4), (102 >> 2) << 5);
    // The table's own palette wins.
    Palette(table, 256, [](int i) { return (uint32_t)i << 16; }); // reds
    // Set again after the palette is attached, so the next draw uses the table together with its
    // palette.
    SetP(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_INDEX_SHADE_O, Buffer(table));
    Draw(q.Build());
    // Red has five bits, so 102 keeps 102 >> 3 at bit 11.
    EXPECT_EQ(Pixel16(4, 4), (102 >> 3) << 11);
}

TEST_F(SoftTextureTest, TexelColoursAreLitAsTheSurfaceColour)
{
    struct Case
    {
        const char* name;
        uint8_t type;
        uint32_t raw; // the texel as stored
        uint32_t rgb; // its colour
    };
    // 555 stores five bits per channel with red at bit 10, so 0x7C00 | 0x1F is full red and full
    // blue, 0xFF00FF; the 8888 alpha of 0xFF keeps the texel opaque.
    const Case cases[] = {
        {"565", TS_PMT_RGB_565, 0xFFFF, 0xFFFFFF},
        {"555", TS_PMT_RGB_555, 0x7C00 | 0x1F, 0xFF00FF},
        {"888", TS_PMT_RGB_888, 0x1080F0, 0x1080F0},
        {"8888", TS_PMT_RGBA_8888, 0xFF1080F0, 0x1080F0},
        {"8-bit through its palette", TS_PMT_INDEX_8, 5, 0x40C020},
    };
    for (const Case& c : cases) {
        for (bool decal : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (decal ? " decal" : " lit"));
            ASSERT_NE(Start(8, 8, 16), nullptr);
            ts_pixelmap* tex = TsPixelmapAllocate(c.type, 2, 2, NULL, 0);
            ASSERT_NE(tex, nullptr);
            const int bytes = c.type == TS_PMT_INDEX_8     ? 1
                              : c.type == TS_PMT_RGB_888   ? 3
                              : c.type == TS_PMT_RGBA_8888 ? 4
                                                           : 2;
            // Copies the first bytes of raw into each of the four texels; on a little-endian
            // machine those are its low-order bytes.
            for (int j = 0; j < 2; j++)
                for (int i = 0; i < 2; i++)
                    std::memcpy((uint8_t*)tex->pixels + j * tex->row_bytes + bytes * i, &c.raw,
                                bytes);
            if (c.type == TS_PMT_INDEX_8)
                Palette(tex, 256, [&](int i) { return i == 5 ? c.rgb : 0u; });
            Texture(tex);
            SetB(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_DECAL_B, decal);
            DirectLight(0, 0.8660254f, 0, 0.5f); // level 0.45
            Mesh q;
            FullQuad(&q);
            Draw(q.Build());
            int got[3];
            Channels(Pixel16(4, 4), got);
            for (int k = 0; k < 3; k++) {
                // k = 0, 1 and 2 take red, green and blue from bits 16, 8 and 0.
                const int channel = (int)((c.rgb >> (16 - 8 * k)) & 0xFF);
                const float want = decal ? (float)channel : channel * 0.45f;
                // The tolerance of 9 takes in RGB565 rounding, whose red and blue steps are about
                // 8.
                EXPECT_NEAR(got[k], want, 9) << k;
            }
            tex->map = NULL; // the palette is the fixture's
            TsPixelmapFree(tex);
            TearDown();
            SetUp();
        }
    }
}

TEST_F(SoftTextureTest, ZeroTexelsAreTransparentOnlyWhenAsked)
{
    for (int bits : {8, 16}) {
        SCOPED_TRACE(bits);
        ASSERT_NE(Start(8, 8, bits), nullptr);
        Unlit();
        // Columns 0 and 1 hold index 0 and columns 2 and 3 hold 7; pixel 1 falls in texel 0 and
        // pixel 6 in texel 3.
        Texture(Indexed(4, 4, [](int i, int) { return i < 2 ? 0 : 7; }));
        MapMatrix(1, 0, 0, 1, 1.0f / 16, 1.0f / 16);
        Mesh q;
        FullQuad(&q);
        SetB(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_ZTRANSPARENCY_B, true);
        Clear(bits == 8 ? 99 : 0x1234);
        Draw(q.Build());
        const uint16_t background = bits == 8 ? 99 : 0x1234;
        auto pixel = [&](int i, int j) { return bits == 8 ? Pixel8(i, j) : Pixel16(i, j); };
        EXPECT_EQ(pixel(1, 1), background);
        // A transparent texel writes neither colour nor depth.
        EXPECT_EQ(Depth(1, 1), 0xFFFF);
        EXPECT_NE(pixel(6, 1), background);
        EXPECT_EQ(Depth(6, 1), 0x8000);
        // Without Z-transparency index 0 is an ordinary texel.
        SetB(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_ZTRANSPARENCY_B, false);
        Clear(background);
        Draw(q.Build());
        EXPECT_NE(pixel(1, 1), background);
        EXPECT_EQ(Depth(1, 1), 0x8000);
        TearDown();
        SetUp();
    }
    // Texels with alpha below one half are transparent regardless.
    ASSERT_NE(Start(8, 8, 16), nullptr);
    Unlit();
    ts_pixelmap* tex = TsPixelmapAllocate(TS_PMT_RGBA_8888, 1, 1, NULL, 0);
    // Alpha 0x7F is just below one half, and Z-transparency is off here after SetUp.
    uint32_t texel = 0x7FFFFFFF;
    std::memcpy(tex->pixels, &texel, 4);
    Texture(tex);
    Mesh q;
    FullQuad(&q);
    Draw(q.Build());
    EXPECT_EQ(Pixel16(4, 4), 0);
    // The untouched depth shows the texel was dropped, not drawn black.
    EXPECT_EQ(Depth(4, 4), 0xFFFF);
    TsPixelmapFree(tex);
}

TEST_F(SoftTextureTest, EnvironmentMapsReflectTheViewAboutTheNormal)
{
    ASSERT_NE(Start(8, 8, 8), nullptr);
    Texture(Indexed(4, 4, [](int i, int j) { return 1 + i + 4 * j; }));
    Mesh q;
    FullQuad(&q);
    // Face on, the reflection is (0, 0, 1): the sphere rule gives u = 270 / 360, v = 1 - 90 / 180.
    SetT(TS_TOKEN_SURFACE, 0, TS_TOKEN_MAPPING_SOURCE_T, TS_TOKEN_ENVIRONMENT_INFINITE);
    Draw(q.Build());
    // u = 0.75 and v = 0.5 on a 4 x 4 texture give texel (3, 2), which holds 1 + 3 + 8, and the
    // same at every pixel.
    EXPECT_EQ(Pixel8(0, 0), 1 + 3 + 4 * 2);
    EXPECT_EQ(Pixel8(7, 7), 1 + 3 + 4 * 2);
    // Normals tilted toward +X turn the reflection: u moves off 0.75.
    for (v11vertex& v : q.vertices)
        v.n = {{0.7071068f, 0, 0.7071068f}};
    Draw(q.Build());
    EXPECT_NE(Pixel8(4, 4), 1 + 3 + 4 * 2);
}

TEST_F(SoftTextureTest, UnusableMapsDrawTheSurfaceColour)
{
    ASSERT_NE(Start(8, 8, 16), nullptr);
    Unlit();
    SetU(TS_TOKEN_SURFACE, 0, TS_TOKEN_COLOUR_RGB, 0xFF0000);
    // An RGBX 888 pixelmap bound as the colour map is not used as a texture, so the quad takes the
    // surface colour.
    ts_pixelmap* palette = TsPixelmapAllocate(TS_PMT_RGBX_888, 1, 4, NULL, 0);
    std::memset(palette->pixels, 0x55, (size_t)palette->row_bytes * 4);
    Texture(palette);
    Mesh q;
    FullQuad(&q);
    Draw(q.Build());
    // Full red 0xFF0000 in RGB565 is 0xF800; the 0x55 fill would give some other colour.
    EXPECT_EQ(Pixel16(4, 4), 0xF800);
    TsPixelmapFree(palette);
}

} // namespace
} // namespace softrend_test
