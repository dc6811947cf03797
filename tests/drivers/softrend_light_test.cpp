// The software renderer's lighting: ambient, diffuse and specular terms, light colours,
// attenuation, spot cones, the light kinds, view space, Gouraud interiors, and which normal
// lights a back face under each cull type and FORCE_FRONT_B.
#include "softrend_draw.h"

namespace softrend_test {
namespace {

// Each 565 field of actual within one step of the 0..1 colour (r, g, b) packed as the renderer
// packs it (two steps on the 6-bit green).
::testing::AssertionResult Near565(uint16_t actual, float r, float g, float b)
{
    auto c8 = [](float c) {
        return (int)std::floor(std::min(1.0f, std::max(0.0f, c)) * 255 + 0.5f);
    };
    int er = c8(r) >> 3, eg = c8(g) >> 2, eb = c8(b) >> 3;
    int ar = actual >> 11, ag = (actual >> 5) & 63, ab = actual & 31;
    if (std::abs(ar - er) <= 1 && std::abs(ag - eg) <= 2 && std::abs(ab - eb) <= 1)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel " << ar << "," << ag << "," << ab << " expected "
                                         << er << "," << eg << "," << eb;
}

// A triangle whose centroid is (cx, cy) at z, facing +Z, about 1 unit across.
void Centred(Mesh* m, float cx, float cy, float z = 0)
{
    uint16_t a = m->Vertex(cx - 0.5f, cy - 0.5f, z);
    uint16_t b = m->Vertex(cx + 0.5f, cy - 0.5f, z);
    uint16_t c = m->Vertex(cx, cy + 1.0f, z);
    m->Face(a, b, c);
}

// The pixel of NDC (x, y) on a 16 x 16 screen.
int Col(float x)
{
    return (int)std::floor(8 * x + 8.5f);
}
int Row(float y)
{
    return (int)std::floor(-8 * y + 8.5f);
}

class SoftLightTest : public SoftDrawTest
{
};

TEST_F(SoftLightTest, DirectLightGivesAmbientPlusDiffuseOnTheFlatFace)
{
    struct Case
    {
        const char* name;
        float dir[3];
        float level;
    };
    const Case cases[] = {
        {"face on", {0, 0, 1}, 0.8f},
        {"sixty degrees", {0.8660254f, 0, 0.5f}, 0.45f},
        {"grazing", {1, 0, 0}, 0.1f},
        {"from behind", {0, 0, -1}, 0.1f},
        {"direction not unit length", {0, 0, 5}, 0.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(Start(8, 8, 16), nullptr);
        DirectLight(0, c.dir[0], c.dir[1], c.dir[2]);
        Mesh q;
        q.Quad(-1, -1, 1, 1, 0);
        Draw(q.Build());
        for (int j = 0; j < 8; j += 7)
            for (int i = 0; i < 8; i += 7)
                EXPECT_TRUE(Near565(Pixel16(i, j), c.level, c.level, c.level)) << i << "," << j;
        TearDown();
        SetUp();
    }
    // The worked example: level 0.45 on a white surface is 115 per channel, 0x738E; the ramp
    // gives index 20.
    ASSERT_NE(Start(8, 8, 16), nullptr);
    DirectLight(0, 0.8660254f, 0, 0.5f);
    Mesh q;
    q.Quad(-1, -1, 1, 1, 0);
    Draw(q.Build());
    EXPECT_EQ(Pixel16(3, 3), 0x738E);
    TearDown();
    SetUp();
    ASSERT_NE(Start(8, 8, 8), nullptr);
    DirectLight(0, 0.8660254f, 0, 0.5f);
    Draw(q.Build());
    EXPECT_EQ(Pixel8(3, 3), 20);
}

TEST_F(SoftLightTest, LightAndSurfaceColoursMultiplyPerChannelAndLightsAdd)
{
    ASSERT_NE(Start(8, 8, 16), nullptr);
    SetU(TS_TOKEN_SURFACE, 0, TS_TOKEN_COLOUR_RGB, 0xFF8000);
    DirectLight(0, 0, 0, 1, 0xFF0000);
    Mesh q;
    q.Quad(-1, -1, 1, 1, 0);
    Draw(q.Build());
    const float g = 128 / 255.0f;
    // Red light: red gets ambient and diffuse, green only the (white) ambient.
    EXPECT_TRUE(Near565(Pixel16(4, 4), 0.8f, g * 0.1f, 0));
    // A green light in a second slot adds its diffuse to green.
    DirectLight(3, 0, 0, 1, 0x00FF00);
    Draw(q.Build());
    EXPECT_TRUE(Near565(Pixel16(4, 4), 0.8f, g * 0.8f, 0));
    // Switched off, the slot adds nothing.
    SetT(TS_TOKEN_LIGHT, 3, TS_TOKEN_TYPE_T, TS_TOKEN_NONE);
    Draw(q.Build());
    EXPECT_TRUE(Near565(Pixel16(4, 4), 0.8f, g * 0.1f, 0));
    // Three white lights saturate.
    SetU(TS_TOKEN_SURFACE, 0, TS_TOKEN_COLOUR_RGB, 0xFFFFFF);
    for (int k = 0; k < 3; k++)
        DirectLight(k, 0, 0, 1);
    Draw(q.Build());
    EXPECT_EQ(Pixel16(4, 4), 0xFFFF);
}

TEST_F(SoftLightTest, PointLightsAttenuateWithDistance)
{
    struct Case
    {
        const char* name;
        ts_token kind;
        float c, l, q;
        float level;
    };
    // The light is 2 above the triangle's centroid, straight along its normal.
    const Case cases[] = {
        {"c + l d + q d^2 = 3", TS_TOKEN_POINT, 1, 0.5f, 0.25f, 0.1f + 0.7f / 3},
        {"unattenuated", TS_TOKEN_POINT, 1, 0, 0, 0.8f},
        {"local kind 1 as point", TS_TOKEN_POINT_LOCAL_1, 1, 0.5f, 0.25f, 0.1f + 0.7f / 3},
        {"local kind 2 as point", TS_TOKEN_POINT_LOCAL_2, 0, 0.5f, 0, 0.8f},
        {"no positive divisor: unattenuated", TS_TOKEN_POINT, 0, 0, 0, 0.8f},
        {"negative divisor: unattenuated", TS_TOKEN_POINT, -4, 0, 0, 0.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(Start(16, 16, 16), nullptr);
        ts_vector3 p = {{0, 0, 2}};
        SetT(TS_TOKEN_LIGHT, 0, TS_TOKEN_TYPE_T, c.kind);
        SetP(TS_TOKEN_LIGHT, 0, TS_TOKEN_POSITION_V3_F, &p);
        SetF(TS_TOKEN_LIGHT, 0, TS_TOKEN_ATTENUATION_C_F, c.c);
        SetF(TS_TOKEN_LIGHT, 0, TS_TOKEN_ATTENUATION_L_F, c.l);
        SetF(TS_TOKEN_LIGHT, 0, TS_TOKEN_ATTENUATION_Q_F, c.q);
        Mesh m;
        Centred(&m, 0, 0);
        Draw(m.Build());
        EXPECT_TRUE(Near565(Pixel16(Col(0), Row(0)), c.level, c.level, c.level));
        TearDown();
        SetUp();
    }
}

TEST_F(SoftLightTest, SpotConesCutAndFadeBetweenTheCosines)
{
    // The default cones (outer 2730, inner 1820 angle units) as the engine hands them over.
    const float outer = 0.9659424f, inner = 0.9848152f;
    struct Case
    {
        const char* name;
        float degrees; // off the spot's axis, seen from the light
        float level;
    };
    const float rad = 3.14159265f / 180;
    const float k12 = std::cos(12 * rad);
    const Case cases[] = {
        {"on the axis", 0, 0.8f},
        {"inside the inner cone", 8, 0.1f + 0.7f * std::cos(8 * rad)},
        {"between the cones", 12, 0.1f + 0.7f * 0.647f * k12},
        {"outside the outer cone", 20, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(Start(16, 16, 16), nullptr);
        ts_vector3 p = {{0, 0, 2}}, d = {{0, 0, 1}};
        SetT(TS_TOKEN_LIGHT, 0, TS_TOKEN_TYPE_T, TS_TOKEN_SPOT);
        SetP(TS_TOKEN_LIGHT, 0, TS_TOKEN_POSITION_V3_F, &p);
        SetP(TS_TOKEN_LIGHT, 0, TS_TOKEN_DIRECTION_V3_F, &d);
        SetF(TS_TOKEN_LIGHT, 0, TS_TOKEN_SPOT_OUTER_F, outer);
        SetF(TS_TOKEN_LIGHT, 0, TS_TOKEN_SPOT_INNER_F, inner);
        const float cx = 2 * std::tan(c.degrees * rad);
        Mesh m;
        Centred(&m, cx, 0);
        Draw(m.Build());
        EXPECT_TRUE(Near565(Pixel16(Col(cx), Row(0)), c.level, c.level, c.level));
        TearDown();
        SetUp();
    }
}

TEST_F(SoftLightTest, SpecularAddsTheHighlightAfterTheSurfaceColour)
{
    ASSERT_NE(Start(8, 8, 16), nullptr);
    SetU(TS_TOKEN_SURFACE, 0, TS_TOKEN_COLOUR_RGB, 0x000080);
    SetF(TS_TOKEN_SURFACE, 0, TS_TOKEN_SPECULAR_F, 0.5f);
    SetF(TS_TOKEN_SURFACE, 0, TS_TOKEN_SPECULAR_POWER_F, 2);
    DirectLight(0, 0, 0, 1);
    Mesh q;
    q.Quad(-1, -1, 1, 1, 0);
    Draw(q.Build());
    // N.H = 1: blue 0.502 x 0.8 + 0.5, the others 0.5 of the white light.
    EXPECT_EQ(Pixel16(4, 4), 0x841C);
    // Light at 60 degrees: H is 30 degrees off the normal (parallel view, V = +Z),
    // (N.H)^2 = 0.75, N.L = 0.5.
    DirectLight(0, 0.8660254f, 0, 0.5f);
    Draw(q.Build());
    const float b = 128 / 255.0f;
    EXPECT_TRUE(Near565(Pixel16(4, 4), 0.375f, 0.375f, b * 0.45f + 0.375f));
    // A light behind the face gives no highlight.
    DirectLight(0, 0, 0, -1);
    Draw(q.Build());
    EXPECT_TRUE(Near565(Pixel16(4, 4), 0, 0, b * 0.1f));
}

TEST_F(SoftLightTest, SmoothShadingInterpolatesVertexLighting)
{
    for (int bits : {16, 8}) {
        SCOPED_TRACE(bits);
        ASSERT_NE(Start(16, 16, bits), nullptr);
        SetB(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_SMOOTH_B, true);
        DirectLight(0, 0, 0, 1);
        Mesh q;
        q.Quad(-1, -1, 1, 1, 0);
        // The right-hand vertices turn their normals to +X: lit by ambient only.
        for (v11vertex& v : q.vertices)
            if (v.p.v[0] > 0)
                v.n = {{1, 0, 0}};
        Draw(q.Build());
        for (int i = 0; i < 16; i++) {
            const float x = (i - 8) / 8.0f;
            const float level = 0.8f - 0.7f * (x + 1) / 2;
            if (bits == 16) {
                EXPECT_TRUE(Near565(Pixel16(i, 5), level, level, level)) << i;
            } else {
                int ideal = 10 + (int)std::floor(0.75f * level * 31 + 0.5f);
                EXPECT_NEAR(Pixel8(i, 5), ideal, 1) << i;
            }
        }
        TearDown();
        SetUp();
    }
}

TEST_F(SoftLightTest, BackFacesLightByCullTypeAndForceFront)
{
    struct Case
    {
        const char* name;
        ts_token cull;
        bool force_front;
        bool drawn;
        float level;
    };
    // The face looks away from the eye and from the light: its own normal gives ambient only,
    // the reversed normal full light.
    const Case cases[] = {
        {"one-sided culls it", TS_TOKEN_ONE_SIDED, false, false, 0},
        {"one-sided culls it even forced", TS_TOKEN_ONE_SIDED, true, false, 0},
        {"none lights its own normal", TS_TOKEN_NONE, false, true, 0.1f},
        {"two-sided reverses the normal", TS_TOKEN_TWO_SIDED, false, true, 0.8f},
        {"forced front reverses the normal", TS_TOKEN_NONE, true, true, 0.8f},
    };
    for (bool smooth : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (smooth ? " smooth" : " flat"));
            ASSERT_NE(Start(8, 8, 16), nullptr);
            SetT(TS_TOKEN_CULL, 0, TS_TOKEN_TYPE_T, c.cull);
            SetB(TS_TOKEN_SURFACE, 0, TS_TOKEN_FORCE_FRONT_B, c.force_front);
            SetB(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_SMOOTH_B, smooth);
            DirectLight(0, 0, 0, 1);
            Mesh m;
            uint16_t a = m.Vertex(-1, 1, 0, 0, 0, 0, 0, -1);
            uint16_t b = m.Vertex(-1, -1, 0, 0, 0, 0, 0, -1);
            uint16_t d = m.Vertex(1, -1, 0, 0, 0, 0, 0, -1);
            uint16_t e = m.Vertex(1, 1, 0, 0, 0, 0, 0, -1);
            m.Face(a, d, b); // clockwise seen from +Z: the plane faces -Z
            m.Face(a, e, d);
            Draw(m.Build());
            if (!c.drawn) {
                EXPECT_EQ(Pixel16(4, 4), 0);
                EXPECT_EQ(Depth(4, 4), 0xFFFF);
            } else {
                EXPECT_TRUE(Near565(Pixel16(4, 4), c.level, c.level, c.level));
            }
            TearDown();
            SetUp();
        }
}

TEST_F(SoftLightTest, LightsAreInViewSpace)
{
    ASSERT_NE(Start(16, 16, 16), nullptr);
    // The model sits 5 in front of the camera; the light 3 in front, in view space: 2 from the
    // face along its normal. Read in model space it would be behind the face.
    ts_matrix34 m2v;
    TsMatrix34Translate(&m2v, 0, 0, -5);
    SetP(TS_TOKEN_MATRIX, 0, TS_TOKEN_MODEL_TO_VIEW_M34_F, &m2v);
    ts_matrix4 v2s;
    TsMatrix4Identity(&v2s);
    v2s.m[2][2] = 0.1f;
    SetP(TS_TOKEN_MATRIX, 0, TS_TOKEN_VIEW_TO_SCREEN_M4_F, &v2s);
    ts_vector3 p = {{0, 0, -3}};
    SetT(TS_TOKEN_LIGHT, 0, TS_TOKEN_TYPE_T, TS_TOKEN_POINT);
    SetP(TS_TOKEN_LIGHT, 0, TS_TOKEN_POSITION_V3_F, &p);
    SetF(TS_TOKEN_LIGHT, 0, TS_TOKEN_ATTENUATION_L_F, 0.5f);
    Mesh m;
    Centred(&m, 0, 0);
    Draw(m.Build());
    EXPECT_TRUE(Near565(Pixel16(Col(0), Row(0)), 0.45f, 0.45f, 0.45f));
    // A rotated model: its +X face turned toward the eye is lit by a light along view +Z.
    TearDown();
    SetUp();
    ASSERT_NE(Start(16, 16, 16), nullptr);
    ts_matrix34 rot;
    TsMatrix34RotateY(&rot, 0x4000);
    SetP(TS_TOKEN_MATRIX, 0, TS_TOKEN_MODEL_TO_VIEW_M34_F, &rot);
    DirectLight(0, 0, 0, 1);
    SetT(TS_TOKEN_CULL, 0, TS_TOKEN_TYPE_T, TS_TOKEN_NONE);
    Mesh side;
    // The square x = 0 in model space; lit through its plane normal turned into view space.
    uint16_t a = side.Vertex(0, 1, -1, 0, 0, 1, 0, 0);
    uint16_t b = side.Vertex(0, -1, -1, 0, 0, 1, 0, 0);
    uint16_t c = side.Vertex(0, -1, 1, 0, 0, 1, 0, 0);
    uint16_t d = side.Vertex(0, 1, 1, 0, 0, 1, 0, 0);
    side.Face(a, b, c);
    side.Face(a, c, d);
    Draw(side.Build());
    ts_vector3 n = {{side.faces[0].eqn.v[0], side.faces[0].eqn.v[1], side.faces[0].eqn.v[2]}};
    ts_vector3 nv;
    TsMatrix34ApplyV(&nv, &n, &rot);
    const float level = nv.v[2] > 0 ? 0.8f : 0.1f;
    EXPECT_TRUE(Near565(Pixel16(8, 8), level, level, level)) << nv.v[2];
}

TEST_F(SoftLightTest, UnlitAndPrelitSurfacesIgnoreTheLights)
{
    ASSERT_NE(Start(8, 8, 16), nullptr);
    DirectLight(0, 0.8660254f, 0, 0.5f);
    SetU(TS_TOKEN_SURFACE, 0, TS_TOKEN_COLOUR_RGB, 0x336699);
    Unlit();
    Mesh q;
    q.Quad(-1, -1, 1, 1, 0, 0x07996633);
    Draw(q.Build());
    EXPECT_EQ(Pixel16(4, 4), (0x33 >> 3) << 11 | (0x66 >> 2) << 5 | (0x99 >> 3));
    // Prelit: the face colour, lighting on or off.
    SetB(TS_TOKEN_SURFACE, 0, TS_TOKEN_LIGHTING_B, true);
    SetT(TS_TOKEN_SURFACE, 0, TS_TOKEN_COLOUR_SOURCE_T, TS_TOKEN_GEOMETRY);
    Draw(q.Build());
    EXPECT_EQ(Pixel16(4, 4), (0x99 >> 3) << 11 | (0x66 >> 2) << 5 | (0x33 >> 3));
}

} // namespace
} // namespace softrend_test
