// Enable lists of lights, clip planes and horizon planes, the environment, and the parts their
// set-up hands to the renderer.
#include "fake_renderer.h"

#include <cmath>

namespace {

// Each test gets a fresh root actor, `world`. The set-up calls below only reach actors added
// beneath it. `identity` is passed as their transform, so positions and planes reach the renderer
// unchanged.
class Enables : public V1dbTest
{
protected:
    ts_actor* world = NULL;
    ts_matrix34 identity;

    void SetUp() override
    {
        V1dbTest::SetUp();
        world = TsActorAllocate(TS_ACTOR_NONE, NULL);
        TsMatrix34Identity(&identity);
    }
    void TearDown() override
    {
        // The root is freed while the engine is still running, before V1dbTest::TearDown ends it.
        TsActorFree(world);
        V1dbTest::TearDown();
    }
    // `kind` is written into the light's type byte as given, so a flag can be ORed into it
    // (TS_LIGHT_SPOT | TS_LIGHT_VIEW below) and so can a value that is no light kind at all (3).
    ts_actor* Light(uint8_t kind)
    {
        ts_actor* l = TsActorAdd(world, TsActorAllocate(TS_ACTOR_LIGHT, NULL));
        ((ts_light*)l->type_data)->type = kind;
        return l;
    }
};

bool Has(const std::string& s, const char* part)
{
    return s.find(part) != std::string::npos;
}

// Enabling the same actor twice takes one slot, and disabling an actor that was never enabled does
// nothing. Clip planes have six slots: the seventh enable only warns, without any failure.
TEST_F(Enables, ListsKeepOneSlotPerActorAndRefuseWhenFull)
{
    ts_actor* l = Light(TS_LIGHT_DIRECT);
    TsLightDisable(l); // never enabled: nothing
    EXPECT_EQ(v1db.enabled_lights.count, 0);
    TsLightEnable(l);
    TsLightEnable(l);
    EXPECT_EQ(v1db.enabled_lights.count, 1);
    TsLightDisable(l);
    EXPECT_EQ(v1db.enabled_lights.count, 0);

    // Only six slots exist for these seven planes, so the enable of planes[6] is refused and the
    // count stays at 6.
    ts_actor* planes[7];
    for (ts_actor*& p : planes) {
        p = TsActorAdd(world, TsActorAllocate(TS_ACTOR_CLIP_PLANE, NULL));
        TsClipPlaneEnable(p);
    }
    EXPECT_EQ(v1db.enabled_clip_planes.count, 6);
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_TRUE(Has(Warnings()[0], "too many enabled clip planes"));
    EXPECT_TRUE(Failures().empty());
    // A freed slot is reused; freeing an enabled actor takes it out of its list.
    TsClipPlaneDisable(planes[2]);
    // planes[6] was refused earlier. It now takes slot 2, the slot freed just before.
    TsClipPlaneEnable(planes[6]);
    EXPECT_EQ(v1db.enabled_clip_planes.enabled[2], planes[6]);
    TsActorFree(TsActorRemove(planes[6]));
    EXPECT_EQ(v1db.enabled_clip_planes.enabled[2], nullptr);
    EXPECT_EQ(v1db.enabled_clip_planes.count, 5);

    // The horizon plane is never added under `world`. Setting it as the environment returns the
    // previous environment, which is none. Afterwards TsEnvironmentSet(NULL) also returns null, so
    // freeing h cleared the environment as well as its horizon-plane slot.
    ts_actor* h = TsActorAllocate(TS_ACTOR_HORIZON_PLANE, NULL);
    TsHorizonPlaneEnable(h);
    EXPECT_EQ(v1db.enabled_horizon_planes.count, 1);
    EXPECT_EQ(TsEnvironmentSet(h), nullptr);
    TsActorFree(h);
    EXPECT_EQ(v1db.enabled_horizon_planes.count, 0);
    EXPECT_EQ(TsEnvironmentSet(NULL), nullptr);
}

TEST_F(Enables, LightsBecomeNumberedPartsAndLeftoverSlotsAreCleared)
{
    TsZbBegin();
    ts_actor* a = Light(TS_LIGHT_DIRECT);
    ts_actor* b = Light(TS_LIGHT_SPOT | TS_LIGHT_VIEW);
    ts_actor* c = Light(TS_LIGHT_POINT_LOCAL_2);
    ts_actor* odd = Light(3); // not a kind: skipped, takes no index
    ts_actor* outside = TsActorAllocate(TS_ACTOR_LIGHT, NULL); // not below world
    ((ts_light*)b->type_data)->cone_outer = 16384;
    // All five are enabled, yet only a, b and c become parts. Indices are given in walk order and
    // skip `odd`, so c ends up as LIGHT 2 rather than 3.
    for (ts_actor* l : {a, b, odd, c, outside})
        TsLightEnable(l);
    // The journal is cleared so that only the calls made by this set-up are counted.
    fake::journal.clear();
    TsSetupLights(world, &identity, TS_TRANSFORM_IDENTITY);
    std::vector<std::string> calls = fake::Calls("Part");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_TRUE(Has(calls[0], "PartSetMany LIGHT 0 COLOUR_RGB=0xffffff,ATTENUATION_C_F=1,"));
    EXPECT_TRUE(Has(calls[0], "SPACE_T=MODEL,TYPE_T=DIRECT,DIRECTION_V3_F="));
    EXPECT_TRUE(Has(calls[1], "LIGHT 1 ") && Has(calls[1], "SPACE_T=VIEW,TYPE_T=SPOT"));
    // The fake prints floats with %g, so the outer cone value is matched either as exactly 0 or as
    // some negative number.
    EXPECT_TRUE(Has(calls[1], "SPOT_OUTER_F=0,") || Has(calls[1], "SPOT_OUTER_F=-"));
    EXPECT_TRUE(Has(calls[2], "LIGHT 2 ") && Has(calls[2], "TYPE_T=POINT_LOCAL_2,POSITION_V3_F"));
    // max_light is one past the highest light index handed over: 0, 1 and 2 give 3.
    EXPECT_EQ(v1db.max_light, 3);

    // One light in the next frame: slots 1 and 2 are switched off.
    TsLightDisable(b);
    TsLightDisable(c);
    fake::journal.clear();
    TsSetupLights(world, &identity, TS_TRANSFORM_IDENTITY);
    calls = fake::Calls("Part");
    // The first entry is light a's parameter list, whatever it holds. Slots 1 and 2 each get a
    // plain TYPE_T=NONE, because the last frame reached 3; max_light then falls to 1.
    const std::vector<std::string> want = {calls.empty() ? "" : calls[0],
                                           "PartSet LIGHT 1 TYPE_T=NONE",
                                           "PartSet LIGHT 2 TYPE_T=NONE"};
    EXPECT_EQ(calls, want);
    EXPECT_EQ(v1db.max_light, 1);
    // `outside` was never added under `world`, so this test frees it by hand.
    TsActorFree(outside);
    TsZbEnd();
}

TEST_F(Enables, SpotConeAndLightWithoutData)
{
    TsZbBegin();
    ts_actor* s = Light(TS_LIGHT_SPOT);
    ((ts_light*)s->type_data)->cone_outer = 16384;
    ((ts_light*)s->type_data)->cone_inner = 0;
    ts_actor* bare = TsActorAdd(world, TsActorAllocate(TS_ACTOR_LIGHT, NULL));
    // A light without type data yields the single warning checked below and no part. That is why
    // exactly one PartSetMany is expected.
    bare->type_data = NULL;
    TsLightEnable(s);
    TsLightEnable(bare);
    fake::journal.clear();
    TsSetupLights(world, &identity, TS_TRANSFORM_IDENTITY);
    std::vector<std::string> calls = fake::Calls("PartSetMany");
    ASSERT_EQ(calls.size(), 1u);
    size_t at = calls[0].find("SPOT_OUTER_F=");
    ASSERT_NE(at, std::string::npos);
    // 13 is the length of "SPOT_OUTER_F=". std::stod reads the number after it and stops at the
    // comma.
    EXPECT_NEAR(std::stod(calls[0].substr(at + 13)), 0.0, 1e-5);
    EXPECT_TRUE(Has(calls[0], "SPOT_INNER_F=1"));
    EXPECT_EQ(Warnings().size(), 1u);
    TsZbEnd();
}

TEST_F(Enables, ClipPlanesReachTheRendererInScreenSpace)
{
    TsZbBegin();
    ts_actor* p = TsActorAdd(world, TsActorAllocate(TS_ACTOR_CLIP_PLANE, NULL));
    // The plane z = -5 of view space, facing the camera: (0, 0, 1, 5) . (x, y, z, 1) = 0.
    *(ts_vector4*)p->type_data = ts_vector4{{0, 0, 1, 5}};
    TsClipPlaneEnable(p);
    ts_matrix4 view_to_screen;
    TsMatrix4Perspective(&view_to_screen, 8190, 1, -1, -10);
    fake::journal.clear();
    // The view-to-screen matrix is passed so that the plane can be handed over in screen space.
    TsSetupClipPlanes(world, &identity, TS_TRANSFORM_IDENTITY, &view_to_screen);
    std::vector<std::string> calls = fake::Calls("Part");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(Has(calls[0], "PartSetMany CLIP 0 TYPE_T=PLANE,PLANE_V4_F="));
    EXPECT_EQ(v1db.max_clip, 1);

    // The plane handed over is the view plane through the inverse projection: a point on the
    // view plane, projected, gives 0; a nearer one is on the positive side.
    ts_matrix4 screen_to_view;
    // The expected screen plane is rebuilt here from the inverse projection, independently of the
    // database.
    TsMatrix4Inverse(&screen_to_view, &view_to_screen);
    ts_vector4 screen_plane;
    TsMatrix4TApply(&screen_plane, (ts_vector4*)p->type_data, &screen_to_view);
    // In view space (0,0,1,5)·(x,y,z,1) = z+5. This gives 0 at z = -5 and 3 at z = -2, and the
    // projected dot product must keep those signs.
    for (float z : {-5.0f, -2.0f}) {
        ts_vector3 v = {{0.3f, -0.2f, z}};
        ts_vector4 s;
        TsMatrix4ApplyP(&s, &v, &view_to_screen);
        float d = 0;
        for (int i = 0; i < 4; i++)
            d += screen_plane.v[i] * s.v[i];
        if (z == -5.0f)
            EXPECT_NEAR(d, 0, 1e-3f);
        else
            EXPECT_GT(d, 0);
    }
    // max_clip was 1, so the next set-up clears slot 0 alone.
    TsClipPlaneDisable(p);
    fake::journal.clear();
    TsSetupClipPlanes(world, &identity, TS_TRANSFORM_IDENTITY, &view_to_screen);
    EXPECT_EQ(fake::Calls("Part"), std::vector<std::string>{"PartSet CLIP 0 TYPE_T=NONE"});
    TsZbEnd();
}

// With no environment the hint is DONT_CARE. With the root as environment, a matrix is sent and
// then hint NONE. With an actor outside the root, the hint falls back to DONT_CARE.
TEST_F(Enables, EnvironmentHint)
{
    TsZbBegin();
    fake::journal.clear();
    TsSetupEnvironment(world, &identity, TS_TRANSFORM_IDENTITY);
    EXPECT_EQ(fake::Calls("Part"),
              std::vector<std::string>{"PartSet MATRIX 0 VIEW_TO_ENVIRONMENT_HINT_T=DONT_CARE"});
    TsEnvironmentSet(world);
    fake::journal.clear();
    TsSetupEnvironment(world, &identity, TS_TRANSFORM_IDENTITY);
    std::vector<std::string> calls = fake::Calls("Part");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(Has(calls[0], "VIEW_TO_ENVIRONMENT_M34_F"));
    EXPECT_EQ(calls[1], "PartSet MATRIX 0 VIEW_TO_ENVIRONMENT_HINT_T=NONE");
    // An environment actor outside the world is skipped.
    ts_actor* lone = TsActorAllocate(TS_ACTOR_NONE, NULL);
    TsEnvironmentSet(lone);
    fake::journal.clear();
    TsSetupEnvironment(world, &identity, TS_TRANSFORM_IDENTITY);
    EXPECT_EQ(fake::Calls("Part"),
              std::vector<std::string>{"PartSet MATRIX 0 VIEW_TO_ENVIRONMENT_HINT_T=DONT_CARE"});
    // Freeing the actor that is the environment clears enabled_environment.
    TsActorFree(lone);
    EXPECT_EQ(v1db.enabled_environment, nullptr);
    TsZbEnd();
}

} // namespace
