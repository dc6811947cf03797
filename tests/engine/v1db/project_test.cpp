// Screen projection and depth conversions: projected vertices land on the expected pixels (the
// worked example of docs/renderer.md), outcodes, the cached matrix, depth and camera-Z tables.
#include "fake_renderer.h"
#include "v1db/actor_private.h"

#include <cmath>

namespace {

// A scene render in progress on a 320 x 240 buffer whose origin is its centre, seen through a
// perspective camera (field of view 8190, aspect 1, hither 1, yon 10).
class Projection : public V1dbTest
{
protected:
    ts_actor* camera = NULL;
    ts_camera* data = NULL;

    void SetUp() override
    {
        V1dbTest::SetUp();
        TsZbBegin();
        camera = TsActorAllocate(TS_ACTOR_CAMERA, NULL);
        data = (ts_camera*)camera->type_data;
        v1db.rendering = V1DB_RENDERING_ZB;
        v1db.vp_width = 160;
        v1db.vp_ox = 160.5f;
        v1db.vp_height = -120;
        v1db.vp_oy = 120.5f;
        UseCamera();
    }
    void TearDown() override
    {
        v1db.rendering = V1DB_RENDERING_NONE;
        TsScreenZOffsetSet(0);
        TsActorFree(camera);
        TsZbEnd();
        V1dbTest::TearDown();
    }
    void UseCamera()
    {
        ASSERT_NE(CameraToScreenMatrix4(&v1db.model_to_screen, camera), 0u);
        v1db.model_to_screen_valid = 1;
    }
};

TEST_F(Projection, VertexLandsOnTheExpectedPixel)
{
    const ts_vector3 point = {{1, 0.5f, -5}};
    ts_vector2 s2;
    EXPECT_EQ(TsPointToScreenXY(&s2, &point), 0); // Z < 0 for a visible point
    EXPECT_NEAR(s2.v[0], 237.7758f, 1e-3f);
    EXPECT_NEAR(s2.v[1], 91.5216f, 1e-3f);
    EXPECT_EQ(int(std::floor(s2.v[0])), 237);
    EXPECT_EQ(int(std::floor(s2.v[1])), 91);
    ts_vector3 s3;
    EXPECT_EQ(TsPointToScreenXYZO(&s3, &point), TS_OUTCODE_START);
    EXPECT_NEAR(s3.v[2], 25485.444f, 0.05f);
    EXPECT_EQ(TsZbScreenZToDepth(s3.v[2], data) >> 16, 0xE38Du);

    // Back from the pixel at that depth: a point on the same ray, about 5 away.
    ts_pixelmap* screen = TsPixelmapAllocate(TS_PMT_RGB_565, 320, 240, NULL, 0);
    ASSERT_NE(screen, nullptr);
    ts_vector3 back;
    TsScreenXYZToCamera(&back, camera, screen, 237, 91, s3.v[2]);
    EXPECT_NEAR(back.v[0], 1, 0.02f);
    EXPECT_NEAR(back.v[1], 0.5f, 0.02f);
    EXPECT_NEAR(back.v[2], -5, 0.01f);
    TsScreenXYZToCamera(&back, camera, screen, 160, 120, 0);
    EXPECT_EQ(back.v[0], 0.0f);
    EXPECT_EQ(back.v[1], 0.0f);
    TsPixelmapFree(screen);

    // The origin of the model: row 3 of the matrix. Put the model at the point.
    ts_matrix34 place;
    TsMatrix34Translate(&place, 1, 0.5f, -5);
    TsMatrix4Pre34(&v1db.model_to_screen, &place);
    ts_vector2 o;
    TsOriginToScreenXY(&o);
    EXPECT_NEAR(o.v[0], 237.7758f, 1e-3f);
    ts_vector3 o3;
    EXPECT_EQ(TsOriginToScreenXYZO(&o3), TS_OUTCODE_START);
    EXPECT_NEAR(o3.v[1], 91.5216f, 1e-3f);

    // The screen-Z bias moves only z.
    TsScreenZOffsetSet(3);
    ts_vector3 biased;
    TsOriginToScreenXYZO(&biased);
    EXPECT_NEAR(biased.v[2], o3.v[2] - 4.5f, 1e-2f);
    EXPECT_EQ(biased.v[0], o3.v[0]);
    TsScreenZOffsetSet(99);
    TsOriginToScreenXYZO(&biased);
    EXPECT_EQ(biased.v[2], o3.v[2]);
}

TEST_F(Projection, OutcodeTable)
{
    TsMatrix4Identity(&v1db.model_to_screen); // (X, Y, Z, W) = (x, y, z, 1)
    struct Case
    {
        const char* name;
        ts_vector3 p;
        uint32_t code;
    };
    const Case cases[] = {
        {"inside", {{0, 0, 0}}, 0x0FFF0000u},
        {"on the left plane is inside", {{-1, 0, 0}}, 0x0FFF0000u},
        {"on the right plane is outside", {{1, 0, 0}}, 0x0FFD0002u},
        {"left only", {{-1.5f, 0, 0}}, 0x0FFE0001u},
        {"top", {{0, 1, 0}}, 0x0FFB0004u},
        {"bottom", {{0, -2, 0}}, 0x0FF70008u},
        {"far", {{0, 0, 1}}, 0x0FEF0010u},
        {"near", {{0, 0, -3}}, 0x0FDF0020u},
        {"corner", {{2, 2, 2}}, 0x0FE90016u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ts_vector3 s = {{-7, -7, -7}};
        uint32_t code = TsPointToScreenXYZO(&s, &c.p);
        EXPECT_EQ(code, c.code);
        if ((code & TS_OUTCODE_OUTSIDE_MASK) == 0)
            EXPECT_NEAR(s.v[0], 160 * c.p.v[0] + 160.5f, 1e-4f);
        else
            EXPECT_EQ(s.v[0], -7.0f); // untouched
    }
    // Many: each point its own code; screens written only when inside.
    const ts_vector3 points[] = {{{-1.5f, 0, 0}}, {{0.5f, 0.5f, 0}}};
    ts_vector3 screens[2] = {{{-7, -7, -7}}, {{-7, -7, -7}}};
    uint32_t codes[2] = {};
    TsPointToScreenXYZOMany(screens, codes, points, 2);
    EXPECT_EQ(codes[0], 0x0FFE0001u);
    EXPECT_EQ(codes[1], 0x0FFF0000u);
    EXPECT_EQ(screens[0].v[0], -7.0f);
    EXPECT_EQ(screens[1].v[0], 240.5f);
    EXPECT_EQ(screens[1].v[1], 60.5f);
    ts_vector2 flat[2];
    TsPointToScreenXYMany(flat, points, 2);
    EXPECT_EQ(flat[0].v[0], -79.5f);
}

TEST_F(Projection, CacheIsRefilledFromTheRendererOncePerModel)
{
    fake::Renderer* r = (fake::Renderer*)v1db.renderer;
    TsMatrix34Translate(&r->model_to_view, 3, 0, 0);
    v1db.model_to_screen_valid = 0;
    ts_matrix34 mv;
    TsModelToViewQuery(&mv);
    EXPECT_EQ(mv.m[3][0], 3.0f);
    ts_vector2 o;
    TsOriginToScreenXY(&o); // the fake has no view-to-screen matrix: identity
    EXPECT_EQ(v1db.model_to_screen_valid, 1);
    EXPECT_EQ(o.v[0], 160 * 3 + 160.5f);
    TsMatrix34Translate(&r->model_to_view, 0, 0, 0);
    TsOriginToScreenXY(&o); // still the cached matrix
    EXPECT_EQ(o.v[0], 160 * 3 + 160.5f);
    // Outside a scene render the queries are refused.
    v1db.rendering = V1DB_RENDERING_NONE;
    EXPECT_EQ(TsOriginToScreenXY(&o), 0);
    EXPECT_EQ(Failures().size(), 1u);
}

TEST_F(Projection, DepthConversionTables)
{
    EXPECT_EQ(TsZbDepthToScreenZ(0x80000000u, data), 0.0f);
    EXPECT_EQ(TsZbDepthToScreenZ(0x80018000u, data), 1.5f);
    EXPECT_EQ(TsZbDepthToScreenZ(0u, data), -32768.0f);
    struct ZbCase
    {
        float sz;
        uint32_t depth;
    };
    const ZbCase zb[] = {{0, 0x80000000u},     {1.5f, 0x80018000u},  {-1.5f, 0x7FFE8000u},
                         {40000, 0xFFFFFFFFu}, {32768, 0xFFFFFFFFu}, {-32768, 0u},
                         {-40000, 0u},         {32767, 0xFFFF0000u}};
    for (const ZbCase& c : zb) {
        SCOPED_TRACE(c.sz);
        EXPECT_EQ(TsZbScreenZToDepth(c.sz, data), c.depth);
    }
    // Z-sort depths are linear between hither (1) and yon (10).
    EXPECT_EQ(TsZsDepthToScreenZ(5.5f, data), 0.0f);
    EXPECT_EQ(TsZsDepthToScreenZ(1, data), -32768.0f);
    EXPECT_EQ(TsZsDepthToScreenZ(11, data), 32768.0f);
    EXPECT_NEAR(TsZsDepthToScreenZ(10 - 4.5f / 2, data), 16384.0f, 0.01f);
    EXPECT_EQ(TsZsScreenZToDepth(0, data), 5.5f);
    EXPECT_EQ(TsZsScreenZToDepth(-40000, data), 1.0f);
    EXPECT_EQ(TsZsScreenZToDepth(32768, data), 10.0f);
    EXPECT_NEAR(TsZsScreenZToDepth(TsZsDepthToScreenZ(3, data), data), 3.0f, 1e-4f);
}

TEST_F(Projection, ScreenZToCameraForBothCameraTypes)
{
    for (uint8_t type : {TS_CAMERA_PARALLEL, TS_CAMERA_PERSPECTIVE}) {
        SCOPED_TRACE(int(type));
        data->type = type;
        data->width = 4;
        data->height = 3;
        EXPECT_EQ(TsScreenZToCamera(camera, -32768), -1.0f);
        EXPECT_EQ(TsScreenZToCamera(camera, 40000), -10.0f);
        EXPECT_NEAR(TsScreenZToCamera(camera, 32767.9f), -10.0f, 1e-2f);
        // A projected depth comes back to the camera z it came from (within 1/32768 of range).
        UseCamera();
        TsMatrix4Identity(&v1db.model_to_screen);
        ASSERT_NE(CameraToScreenMatrix4(&v1db.model_to_screen, camera), 0u);
        for (float z : {-1.5f, -5.0f, -9.0f}) {
            ts_vector3 p = {{0, 0, z}}, s;
            TsPointToScreenXYZO(&s, &p);
            EXPECT_NEAR(TsScreenZToCamera(camera, s.v[2]), z, 3e-3f);
        }
    }
    EXPECT_TRUE(Failures().empty());
    data->type = TS_CAMERA_PARALLEL_PLAIN;
    EXPECT_EQ(TsScreenZToCamera(camera, 0), 0.0f);
    EXPECT_EQ(Failures().size(), 1u);
}

} // namespace
