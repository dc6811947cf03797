// The software renderer's approximations: opacity blending on both outputs, the screen door,
// linear fog toward a colour or through a fog table, and a material whose extra lists hold
// tokens the renderer does not know.
#include "softrend_draw.h"

namespace softrend_test {
namespace {

// Adds to the drawing fixture a clear that resets depth as well as colour.
class SoftBlendTest : public SoftDrawTest
{
protected:
    void Clear(uint32_t colour)
    {
        FillColour(colour);
        // Every depth byte set to 0xFF puts the quad's depth of 0x8000 nearer everywhere, so each
        // pixel is drawn or blended.
        std::memset(depth_->pixels, 0xFF, (size_t)depth_->row_bytes * depth_->height);
    }
};

TEST_F(SoftBlendTest, SixteenBitBlendMixesWithTheDestination)
{
    struct Case
    {
        float alpha;
        int red, blue; // 8-bit channels before packing
    };
    // Red source over blue destination: at 0.25, red 255 × 0.25 ≈ 64 and blue 255 × 0.75 ≈ 191;
    // alpha 1 leaves only red, 0 only blue.
    const Case cases[] = {{0.5f, 128, 128}, {0.25f, 64, 191}, {1, 255, 0}, {0, 0, 255}};
    ASSERT_NE(Start(8, 8, 16), nullptr);
    Unlit();
    SetU(TS_TOKEN_SURFACE, 0, TS_TOKEN_COLOUR_RGB, 0xFF0000);
    SetB(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_BLEND_B, true);
    Mesh q;
    q.Quad(-1, -1, 1, 1, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alpha);
        Clear(0x001F);
        SetF(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_OPACITY_F, c.alpha);
        Draw(q.Build());
        int got[3];
        Channels(Pixel16(3, 3), got);
        // A tolerance of 8 covers the rounding of the 5-bit red and blue channels of RGB 565.
        EXPECT_NEAR(got[0], c.red, 8);
        EXPECT_EQ(got[1], 0);
        EXPECT_NEAR(got[2], c.blue, 8);
        EXPECT_EQ(Depth(3, 3), 0x8000); // blended fragments write depth
    }
}

TEST_F(SoftBlendTest, TexturedFogAndBlendCombine)
{
    // A red texel, half fogged toward green, then blended half over blue.
    ASSERT_NE(Start(8, 8, 16), nullptr);
    Unlit();
    // A 2 × 2 texture filled with 0xF800, full red in RGB 565.
    SetP(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_COLOUR_MAP_O,
         Buffer(Rgb565(2, 2, [](int, int) { return 0xF800; })));
    SetB(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_BLEND_B, true);
    SetF(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_OPACITY_F, 0.5f);
    SetT(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_FOG_T, TS_TOKEN_LINEAR);
    SetF(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_FOG_MIN_F, 2);
    SetF(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_FOG_MAX_F, 4);
    SetU(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_FOG_RGB, 0x00FF00);
    ts_matrix4 v2s;
    TsMatrix4Identity(&v2s);
    v2s.m[2][2] = 0.1f;
    SetP(TS_TOKEN_MATRIX, 0, TS_TOKEN_VIEW_TO_SCREEN_M4_F, &v2s);
    ts_matrix34 m2v;
    // At distance 3, fog running from 2 to 4 is half strength.
    TsMatrix34Translate(&m2v, 0, 0, -3);
    SetP(TS_TOKEN_MATRIX, 0, TS_TOKEN_MODEL_TO_VIEW_M34_F, &m2v);
    Clear(0x001F);
    Mesh q;
    q.Quad(-1, -1, 1, 1, 0);
    Draw(q.Build());
    int got[3];
    Channels(Pixel16(4, 4), got);
    // Half fog toward green turns red 255 into about 128 red and 128 green; blending half over
    // blue halves those to 64 each and adds 128 blue.
    EXPECT_NEAR(got[0], 64, 8);
    EXPECT_NEAR(got[1], 64, 8);
    EXPECT_NEAR(got[2], 128, 8);
}

TEST_F(SoftBlendTest, EightBitBlendWithoutTableIsAScreenDoor)
{
    ASSERT_NE(Start(8, 8, 8), nullptr);
    Unlit();
    SetB(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_BLEND_B, true);
    Mesh q;
    q.Quad(-1, -1, 1, 1, 0);
    // Per 4 × 4 block alpha × 16 pixels should be drawn: 8, 4, 12 and 16.
    for (float alpha : {0.5f, 0.25f, 0.75f, 1.0f}) {
        SCOPED_TRACE(alpha);
        Clear(0);
        SetF(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_OPACITY_F, alpha);
        Draw(q.Build());
        // Per 4 x 4 block, alpha x 16 of the pixels; the holes keep their depth.
        for (int by = 0; by < 8; by += 4)
            for (int bx = 0; bx < 8; bx += 4) {
                int drawn = 0, deep = 0;
                for (int j = by; j < by + 4; j++)
                    for (int i = bx; i < bx + 4; i++) {
                        // A drawn pixel reads 33, the index the blend-table test below also takes
                        // as its source.
                        drawn += Pixel8(i, j) == 33;
                        deep += Depth(i, j) == 0x8000;
                    }
                EXPECT_EQ(drawn, (int)(alpha * 16));
                EXPECT_EQ(deep, drawn);
            }
    }
}

TEST_F(SoftBlendTest, ScreenDoorTableMasksEvenWithoutBlending)
{
    ASSERT_NE(Start(8, 8, 16), nullptr);
    Unlit();
    // A 4 × 4 screen door table of all zeros.
    SetP(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_SCREEN_DOOR_O,
         Buffer(Indexed(4, 4, [](int, int) { return 0; })));
    SetF(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_OPACITY_F, 0.75f);
    Mesh q;
    q.Quad(-1, -1, 1, 1, 0);
    Draw(q.Build());
    int drawn = 0;
    for (int j = 0; j < 8; j++)
        for (int i = 0; i < 8; i++)
            drawn += Pixel16(i, j) == 0xFFFF;
    // Opacity 0.75 leaves 48 of the 64 pixels drawn, three quarters, even though blending is off.
    EXPECT_EQ(drawn, 48);
}

TEST_F(SoftBlendTest, EightBitBlendTableTakesSourceColumnAndDestinationRow)
{
    ASSERT_NE(Start(8, 8, 8), nullptr);
    Unlit();
    SetB(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_BLEND_B, true);
    SetF(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_OPACITY_F, 0.5f);
    SetP(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_INDEX_BLEND_O,
         Buffer(Indexed(256, 256, [](int i, int j) { return (i + 2 * j) & 0xFF; })));
    Clear(10);
    Mesh q;
    q.Quad(-1, -1, 1, 1, 0);
    Draw(q.Build());
    EXPECT_EQ(Pixel8(5, 5), 33 + 2 * 10); // source: the ramp index of level 1
}

TEST_F(SoftBlendTest, LinearFogFadesTowardTheFogColourWithDistance)
{
    ASSERT_NE(Start(8, 8, 16), nullptr);
    Unlit();
    SetT(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_FOG_T, TS_TOKEN_LINEAR);
    SetF(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_FOG_MIN_F, 2);
    SetF(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_FOG_MAX_F, 4);
    SetU(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_FOG_RGB, 0x0000FF);
    ts_matrix4 v2s;
    TsMatrix4Identity(&v2s);
    v2s.m[2][2] = 0.1f; // a parallel view 10 deep
    SetP(TS_TOKEN_MATRIX, 0, TS_TOKEN_VIEW_TO_SCREEN_M4_F, &v2s);
    Mesh q;
    q.Quad(-1, -1, 1, 1, 0);
    // Above 255, so the first distance always passes the check that red never grows.
    int previous_red = 256;
    // Up to the fog minimum of 2 nothing is fogged, 3 is halfway, and from 4 on the fog is full.
    const float distances[] = {1, 2, 2.5f, 3, 3.5f, 4, 6};
    for (float d : distances) {
        SCOPED_TRACE(d);
        Clear(0);
        ts_matrix34 m2v;
        TsMatrix34Translate(&m2v, 0, 0, -d);
        SetP(TS_TOKEN_MATRIX, 0, TS_TOKEN_MODEL_TO_VIEW_M34_F, &m2v);
        Draw(q.Build());
        int got[3];
        Channels(Pixel16(4, 4), got);
        EXPECT_LE(got[0], previous_red);
        EXPECT_NEAR(got[0], got[1], 8); // red and green fade together
        // Unfogged the quad reads 255 in every channel and the fog colour is pure blue, so only
        // red and green fade.
        EXPECT_EQ(got[2], 255);
        previous_red = got[0];
        if (d <= 2) {
            EXPECT_EQ(got[0], 255);
        } else if (d == 3) {
            EXPECT_NEAR(got[0], 128, 8);
        } else if (d >= 4) {
            EXPECT_EQ(got[0], 0);
        }
    }
    // Eight-bit output looks the fog up in its table: the row of (1 - f).
    TearDown();
    SetUp();
    ASSERT_NE(Start(8, 8, 8), nullptr);
    Unlit();
    SetT(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_FOG_T, TS_TOKEN_LINEAR);
    SetF(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_FOG_MIN_F, 2);
    SetF(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_FOG_MAX_F, 4);
    SetP(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_INDEX_FOG_O,
         Buffer(Indexed(256, 5, [](int i, int j) { return i == 33 ? 100 + j : 0; })));
    SetP(TS_TOKEN_MATRIX, 0, TS_TOKEN_VIEW_TO_SCREEN_M4_F, &v2s);
    const struct
    {
        float d;
        int row;
    } rows[] = {{1, 0}, {3, 2}, {3.5f, 3}, {5, 4}};
    for (const auto& c : rows) {
        ts_matrix34 m2v;
        TsMatrix34Translate(&m2v, 0, 0, -c.d);
        SetP(TS_TOKEN_MATRIX, 0, TS_TOKEN_MODEL_TO_VIEW_M34_F, &m2v);
        Clear(0);
        Draw(q.Build());
        EXPECT_EQ(Pixel8(4, 4), 100 + c.row) << c.d;
    }
}

TEST_F(SoftBlendTest, MaterialExtraListsWithUnknownTokensStillDraw)
{
    ASSERT_NE(Start(8, 8, 16), nullptr);
    ts_material* m = TsMaterialAllocate("glass");
    ASSERT_NE(m, nullptr);
    m->flags = 0; // unlit
    m->colour = 0xFF0000;
    // The surface list holds width and specular values that play no part in this unlit draw.
    ts_token_value surface[] = {{TS_TOKEN_WIDTH_I32, {}}, {TS_TOKEN_SPECULAR_F, {}}, {0, {}}};
    surface[0].v.i32 = 7;
    surface[1].v.f = 0.5f;
    ts_token_value primitive[] = {{TS_TOKEN_HEIGHT_I32, {}},
                                  {TS_TOKEN_BLEND_B, {}},
                                  {TS_TOKEN_OPACITY_F, {}},
                                  {TS_TOKEN_FOG_T, {}},
                                  {0, {}}};
    primitive[0].v.i32 = 3;
    primitive[1].v.b = 1;
    primitive[2].v.f = 0.5f;
    primitive[3].v.t = TS_TOKEN_WRAP; // not a fog kind: ignored
    m->extra_surface = surface;
    m->extra_primitive = primitive;
    // TsMaterialUpdate builds the stored state from the colour and both lists; drawing needs it to
    // exist.
    TsMaterialUpdate(m, TS_MATU_ALL);
    ASSERT_NE(m->stored_state, nullptr);
    Clear(0x001F);
    Mesh q;
    q.Quad(-1, -1, 1, 1, 0);
    q.material = m;
    Draw(q.Build());
    int got[3];
    Channels(Pixel16(4, 4), got);
    // About 128 red and 128 blue means the list's blend and half opacity took effect despite the
    // unusable entries around them.
    EXPECT_NEAR(got[0], 128, 8);
    EXPECT_NEAR(got[2], 128, 8);
    // Both lists are local arrays, so they are detached before the state is released and the
    // material freed.
    m->extra_surface = NULL;
    m->extra_primitive = NULL;
    TsMaterialReleaseState(m);
    TsMaterialFree(m);
}

} // namespace
} // namespace softrend_test
