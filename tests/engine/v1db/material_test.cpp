// Materials, maps and tables: the default material, the exact renderer calls of an update, and
// stored buffers.
#include "fake_renderer.h"

namespace {

using Material = V1dbTest;

TEST_F(Material, NewMaterialEqualsTheDefaultButNameAndState)
{
    ts_material* m = TsMaterialAllocate("brick");
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(m->identifier, "brick");
    EXPECT_EQ(m->stored_state, nullptr);
    // The identifier pointer is swapped for the default's, so memcmp compares every other byte of
    // the struct, padding included, against the default material.
    ts_material copy = *m;
    copy.identifier = v1db.default_material->identifier;
    EXPECT_EQ(std::memcmp(&copy, v1db.default_material, sizeof copy), 0);
    EXPECT_EQ(m->colour, 0xFFFFFFu);
    EXPECT_EQ(m->opacity, 255);
    EXPECT_FLOAT_EQ(m->ka, 0.1f);
    EXPECT_FLOAT_EQ(m->kd, 0.7f);
    EXPECT_FLOAT_EQ(m->power, 20.0f);
    EXPECT_EQ(m->flags, TS_MATF_LIGHT);
    EXPECT_EQ(m->index_base, 10);
    EXPECT_EQ(m->index_range, 31);
    EXPECT_FLOAT_EQ(m->map_transform.m[0][0], 1.0f);
    EXPECT_FLOAT_EQ(m->map_transform.m[1][1], 1.0f);
    // A null name is accepted and leaves the identifier null rather than failing.
    EXPECT_EQ(TsMaterialAllocate(NULL)->identifier, nullptr);
}

// With no TsZbBegin, neither update may create a stored state or buffer or reach the fake renderer
// at all.
TEST_F(Material, UpdateWithoutRendererDoesNothing)
{
    ts_material* m = TsMaterialAllocate("m");
    TsMaterialUpdate(m, TS_MATU_ALL);
    ts_pixelmap* pm = Pixelmap("p");
    TsMapUpdate(pm, 0xFFF);
    EXPECT_EQ(m->stored_state, nullptr);
    EXPECT_EQ(pm->stored_buffer, nullptr);
    EXPECT_TRUE(fake::journal.empty());
}

TEST_F(Material, FullUpdateCallSequence)
{
    TsZbBegin();
    ts_material* m = TsMaterialAllocate("m");
    // Cleared so that the expected list holds only the calls made by the update below.
    fake::journal.clear();
    TsMaterialUpdate(m, TS_MATU_ALL);
    // A full update pushes and resets the state, then sends the map matrix, the primitive list,
    // the cull type, the surface list, the map objects and the screen door. It ends by storing a
    // new state and popping. OPACITY_F=1 is 255/255, and the index pair carries the default 10 and
    // 31.
    const std::vector<std::string> expected = {
        "StatePush 80000041",
        "StateDefault 80000041",
        "PartSet SURFACE 0 MAP_MATRIX_M23_F=matrix",
        "PartSetMany PRIMITIVE 0 COLOUR_RGB=0xffffff,OPACITY_F=1,MODULATE_B=TRUE,BLEND_B=FALSE,"
        "SMOOTH_B=FALSE,ZTRANSPARENCY_B=FALSE,PERSPECTIVE_B=FALSE,DECAL_B=FALSE,"
        "DITHER_MAP_B=FALSE,DITHER_COLOUR_B=FALSE,INDEX_BASE_I32=10,INDEX_RANGE_I32=31,"
        "ANTIALIASING_T=NONE,MAP_ANTIALIASING_T=NONE,MAP_INTERPOLATION_T=NONE,"
        "MIP_INTERPOLATION_T=NONE,MAP_WIDTH_LIMIT_T=WRAP,MAP_HEIGHT_LIMIT_T=WRAP,FOG_T=NONE",
        "PartSet CULL 0 TYPE_T=ONE_SIDED",
        "PartSetMany SURFACE 0 COLOUR_RGB=0xffffff,OPACITY_F=1,AMBIENT_F=0.1,DIFFUSE_F=0.7,"
        "SPECULAR_F=0,SPECULAR_POWER_F=20,LIGHTING_B=TRUE,FORCE_FRONT_B=FALSE,"
        "COLOUR_SOURCE_T=SURFACE,MAPPING_SOURCE_T=GEOMETRY_MAP",
        "PartSetMany PRIMITIVE 0 COLOUR_MAP_O=null,INDEX_SHADE_O=null,INDEX_BLEND_O=null,"
        "INDEX_FOG_O=null",
        "PartSetMany PRIMITIVE 0 SCREEN_DOOR_O=null",
        "StateStoredNew 80000041 state#2",
        "StatePop 80000041",
    };
    EXPECT_EQ(fake::journal, expected);

    // A second update restores and saves into the same stored state.
    fake::journal.clear();
    // Because a stored state already exists, the sequence gains a restore before the single
    // changed part and a save after it, in place of StateStoredNew.
    TsMaterialUpdate(m, TS_MATU_MAP_TRANSFORM);
    const std::vector<std::string> again = {
        "StatePush 80000041", "StateDefault 80000041", "StateRestore 80000041 state#2",
        "PartSet SURFACE 0 MAP_MATRIX_M23_F=matrix", "StateSave 80000041 state#2",
        "StatePop 80000041"};
    EXPECT_EQ(fake::journal, again);
    // Releasing frees the stored state through the renderer and clears the pointer, as the last
    // journal entry shows.
    TsMaterialReleaseState(m);
    EXPECT_EQ(m->stored_state, nullptr);
    EXPECT_EQ(fake::journal.back(), "free state#2");
    TsZbEnd();
}

// The lists of a PRIMITIVE or SURFACE update for flag combinations: the pairs that differ from the
// default material's list are given (token=value as the journal writes them).
TEST_F(Material, TokenListsForFlagCombinations)
{
    TsZbBegin();
    struct Case
    {
        const char* name;
        uint32_t flags;
        uint8_t opacity;
        uint32_t map_mode;
        uint16_t update; // TS_MATU_PRIMITIVE or TS_MATU_SURFACE
        std::vector<std::string> pairs; // each must be in the list
        const char* cull;               // expected CULL value with PRIMITIVE, else NULL
    };
    // Opacity 128 gives 128/255 = 0.501961, which is under 1, so blending turns on. Opacity 255
    // gives exactly 1 and no blend.
    const Case cases[] = {
        {"opaque", TS_MATF_LIGHT, 255, 0, TS_MATU_PRIMITIVE, {"BLEND_B=FALSE", "OPACITY_F=1"},
         "ONE_SIDED"},
        {"half opacity blends", TS_MATF_LIGHT, 128, 0, TS_MATU_PRIMITIVE,
         {"BLEND_B=TRUE", "OPACITY_F=0.501961"}, "ONE_SIDED"},
        {"no lighting no prelit: no modulate", 0, 255, 0, TS_MATU_PRIMITIVE, {"MODULATE_B=FALSE"},
         "ONE_SIDED"},
        {"lit and prelit: modulate", TS_MATF_LIGHT | TS_MATF_PRELIT, 255, 0, TS_MATU_PRIMITIVE,
         {"MODULATE_B=TRUE"}, "ONE_SIDED"},
        {"no culling", TS_MATF_ALWAYS_VISIBLE, 255, 0, TS_MATU_PRIMITIVE, {}, "NONE"},
        {"two-sided wins over no culling", TS_MATF_ALWAYS_VISIBLE | TS_MATF_TWO_SIDED, 255, 0,
         TS_MATU_PRIMITIVE, {}, "TWO_SIDED"},
        {"clamp wins over mirror in u", 0, 255, TS_MATM_MIRROR_U | TS_MATM_CLAMP_U,
         TS_MATU_PRIMITIVE, {"MAP_WIDTH_LIMIT_T=CLAMP", "MAP_HEIGHT_LIMIT_T=WRAP"}, "ONE_SIDED"},
        {"mirror in v", 0, 255, TS_MATM_MIRROR_V, TS_MATU_PRIMITIVE,
         {"MAP_WIDTH_LIMIT_T=WRAP", "MAP_HEIGHT_LIMIT_T=MIRROR"}, "ONE_SIDED"},
        {"subdivision replaces perspective", TS_MATF_SUBDIVIDE | TS_MATF_PERSPECTIVE, 255, 0,
         TS_MATU_PRIMITIVE, {"PERSPECTIVE_T=SUBDIVIDE", "SUBDIVIDE_TOLERANCE_I32=7"}, "ONE_SIDED"},
        {"perspective", TS_MATF_PERSPECTIVE, 255, 0, TS_MATU_PRIMITIVE, {"PERSPECTIVE_B=TRUE"},
         "ONE_SIDED"},
        {"fog adds its range and colour", TS_MATF_FOG, 255, 0, TS_MATU_PRIMITIVE,
         {"FOG_T=LINEAR", "FOG_MIN_F=2", "FOG_MAX_F=9", "FOG_RGB=0x123456"}, "ONE_SIDED"},
        {"filters", TS_MATF_MAP_ANTIALIASING | TS_MATF_MIP_INTERPOLATION | TS_MATF_DITHER, 255,
         TS_MATM_ANTIALIASING, TS_MATU_PRIMITIVE,
         {"MAP_ANTIALIASING_T=LINEAR", "MAP_INTERPOLATION_T=NONE", "MIP_INTERPOLATION_T=LINEAR",
          "ANTIALIASING_T=DEFAULT", "DITHER_MAP_B=TRUE", "DITHER_COLOUR_B=TRUE"},
         "ONE_SIDED"},
        {"prelit: no lighting, geometry colour", TS_MATF_LIGHT | TS_MATF_PRELIT, 255, 0,
         TS_MATU_SURFACE, {"LIGHTING_B=FALSE", "COLOUR_SOURCE_T=GEOMETRY"}, NULL},
        {"infinite environment wins", TS_MATF_ENVIRONMENT_I | TS_MATF_ENVIRONMENT_L, 255, 0,
         TS_MATU_SURFACE, {"MAPPING_SOURCE_T=ENVIRONMENT_INFINITE"}, NULL},
        {"local environment", TS_MATF_ENVIRONMENT_L | TS_MATF_FORCE_FRONT, 255, 0,
         TS_MATU_SURFACE, {"MAPPING_SOURCE_T=ENVIRONMENT_LOCAL", "FORCE_FRONT_B=TRUE"}, NULL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ts_material* m = TsMaterialAllocate(c.name);
        m->flags = c.flags;
        m->opacity = c.opacity;
        m->map_mode = c.map_mode;
        // Fog and subdivision values are set in every case, so their pairs can only be present
        // when a flag asks for them.
        m->subdivide_tolerance = 7;
        m->fog_min = 2;
        m->fog_max = 9;
        m->fog_colour = 0x123456;
        fake::journal.clear();
        TsMaterialUpdate(m, c.update);
        std::vector<std::string> lists = fake::Calls("PartSetMany");
        // A single PRIMITIVE or SURFACE bit must produce exactly one PartSetMany list.
        ASSERT_EQ(lists.size(), 1u);
        const std::string& list = lists[0];
        for (const std::string& pair : c.pairs) {
            // Padding both the list and the pair with commas makes the match whole-entry only, so
            // OPACITY_F=1 cannot match inside OPACITY_F=10.
            EXPECT_NE(("," + list + ",").find("," + pair + ","), std::string::npos)
                << pair << " in " << list;
        }
        if (c.flags & TS_MATF_FOG) {
            // FOG_RGB starting one past the last comma means it is the final pair, so the fog
            // pairs are appended after all the others.
            EXPECT_EQ(list.find("FOG_RGB"), list.rfind(",") + 1) << "fog pairs close the list";
        } else if (c.update == TS_MATU_PRIMITIVE) {
            // Without the fog flag, no fog range may appear in a primitive list.
            EXPECT_EQ(list.find("FOG_MIN_F"), std::string::npos);
        }
        // The cull part is sent only with a PRIMITIVE update, so the SURFACE cases expect none.
        std::vector<std::string> cull = fake::Calls("PartSet CULL");
        if (c.cull != NULL) {
            ASSERT_EQ(cull.size(), 1u);
            EXPECT_EQ(cull[0], std::string("PartSet CULL 0 TYPE_T=") + c.cull);
        } else {
            EXPECT_TRUE(cull.empty());
        }
        // Each case's stored state is released before the next case allocates its own material.
        TsMaterialReleaseState(m);
    }
    TsZbEnd();
}

TEST_F(Material, MapsAndExtraListsReachTheRenderer)
{
    TsZbBegin();
    ts_pixelmap* tex = Pixelmap("tex");
    ts_pixelmap* door = Pixelmap("door");
    TsMapUpdate(tex, 0);
    // The table is stored with PREFER_SHARE, and the creation call reports it along with
    // CAN_SHARE. The map update passes 0, which later shows up as PREFER_SHARE_B=FALSE.
    TsTableUpdate(door, TS_BUFFER_PREFER_SHARE);
    EXPECT_EQ(fake::Calls("BufferStoredNew UNKNOWN").back(),
              "BufferStoredNew UNKNOWN buf:door PREFER_SHARE_B=TRUE,CAN_SHARE_B=TRUE");
    // The token list ends at a zero token, and the same one-pair list serves as both extra lists.
    ts_token_value extra[] = {{TS_TOKEN_OPACITY_F, {}}, {0, {}}};
    extra[0].v.f = 0.5f;
    ts_material* m = TsMaterialAllocate("m");
    m->colour_map = tex;
    m->screendoor = door;
    m->extra_surface = extra;
    m->extra_primitive = extra;
    fake::journal.clear();
    // Each update bit yields its own PartSetMany, in the order map objects, screen door, extra
    // surface, extra primitive. Maps that are not set are sent as null.
    TsMaterialUpdate(m, TS_MATU_MAPS | TS_MATU_SCREENDOOR | TS_MATU_EXTRA_SURFACE |
                            TS_MATU_EXTRA_PRIMITIVE);
    const std::vector<std::string> expected = {
        "PartSetMany PRIMITIVE 0 COLOUR_MAP_O=buf:tex,INDEX_SHADE_O=null,INDEX_BLEND_O=null,"
        "INDEX_FOG_O=null",
        "PartSetMany PRIMITIVE 0 SCREEN_DOOR_O=buf:door",
        "PartSetMany SURFACE 0 OPACITY_F=0.5",
        "PartSetMany PRIMITIVE 0 OPACITY_F=0.5",
    };
    EXPECT_EQ(fake::Calls("PartSetMany"), expected);

    // An existing buffer is updated in place; release frees it.
    fake::journal.clear();
    // A second TsMapUpdate on a map that already has a stored buffer issues BufferUpdate instead
    // of BufferStoredNew.
    TsMapUpdate(tex, 0);
    EXPECT_EQ(fake::journal, std::vector<std::string>{
                                 "BufferUpdate buf:tex tex PREFER_SHARE_B=FALSE,CAN_SHARE_B=TRUE"});
    TsBufferRelease(tex);
    TsBufferRelease(door);
    // Releasing door twice still frees only one buffer for it, since the count below stays at two
    // for the two maps.
    TsBufferRelease(door);
    EXPECT_EQ(tex->stored_buffer, nullptr);
    EXPECT_EQ(fake::Calls("free buf:").size(), 2u);
    TsMaterialReleaseState(m);
    TsZbEnd();
}

// Each null pointer adds one failure naming the function and the failed condition, so the second
// failure lands at index 1.
TEST_F(Material, NullArgumentsReportTheirText)
{
    TsMapUpdate(NULL, 0);
    ASSERT_EQ(Failures().size(), 1u);
    EXPECT_NE(Failures()[0].find("Invalid TsMapUpdate pointer : map != NULL"), std::string::npos);
    TsTableUpdate(NULL, 0);
    EXPECT_NE(Failures()[1].find("Invalid TsTableUpdate pointer : table != NULL"),
              std::string::npos);
}

} // namespace
