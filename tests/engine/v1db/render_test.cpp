// Scene rendering against the recording fake renderer: begin set-up, the walk (style and model
// inheritance, culling by bounds, balanced matrix pushes, the camera path), the render-bounds
// callback rectangles, the reported-and-skipped models, and Z-sort tables drawn far to near.
#include "scene_helpers.h"

#include <algorithm>
#include <array>

namespace {

using Journal = std::vector<std::string>;

// An exact match of a whole entry, not a prefix.
bool Has(const Journal& j, const std::string& entry)
{
    return std::find(j.begin(), j.end(), entry) != j.end();
}

// The entries of j that start with one of the prefixes, in order.
Journal Only(const Journal& j, std::initializer_list<const char*> prefixes)
{
    Journal out;
    for (const std::string& s : j)
        for (const char* p : prefixes)
            if (s.rfind(p, 0) == 0) {
                out.push_back(s);
                break;
            }
    return out;
}

// The fake renderer's push nesting. A finished render that leaves 0 has popped every push it made.
int Depth()
{
    return ((fake::Renderer*)v1db.renderer)->depth;
}

// All four rows are compared, so the translation in row 3 is checked along with the three axis
// rows.
void ExpectMatrixNear(const ts_matrix34& a, const ts_matrix34& b)
{
    for (int i = 0; i < 4; i++)
        for (int k = 0; k < 3; k++)
            EXPECT_NEAR(a.m[i][k], b.m[i][k], 1e-4f) << "row " << i << " column " << k;
}

using Render = SceneTest;

// "<entry> <label of the default material's state>".
std::string D(const std::string& entry)
{
    // Models with no material of their own render with the default material, so expected entries
    // carry its label.
    return entry + " " + fake::Label(v1db.default_material->stored_state);
}

TEST_F(Render, BeginSetsOutputViewportCameraAndLights)
{
    ts_actor* light = Add(world, TS_ACTOR_LIGHT);
    TsLightEnable(light);
    // The buffer is 320 wide, so its centre is 160. An origin at 100 puts the axis 60 pixels left,
    // which gives origin x = -60 / 160 = -0.375 of the half-width.
    colour->origin_x = 100; // off-centre: the camera axis moves with it
    // Set beforehand so the test can see begin clear it.
    v1db.model_to_screen_valid = 1;
    fake::journal.clear();
    TsZbSceneRenderBegin(world, camera, colour, depth);
    EXPECT_EQ(v1db.rendering, V1DB_RENDERING_ZB);
    EXPECT_EQ(v1db.model_to_screen_valid, 0);
    EXPECT_FLOAT_EQ(v1db.origin.v[0], -60.0f / 160.0f);
    EXPECT_FLOAT_EQ(v1db.origin.v[1], 0.0f);
    EXPECT_FLOAT_EQ(v1db.vp_ox, 160.5f);
    EXPECT_FLOAT_EQ(v1db.vp_width, 160.0f);
    EXPECT_FLOAT_EQ(v1db.vp_oy, 120.5f);
    EXPECT_FLOAT_EQ(v1db.vp_height, -120.0f);
    const Journal expected = {
        "PartSet OUTPUT 0 COLOUR_BUFFER_O=pixelmap",
        "PartSet OUTPUT 0 DEPTH_BUFFER_O=pixelmap",
        "PartSet HIDDEN_SURFACE 0 TYPE_T=NONE",
        "PartSet MATRIX 0 VIEW_TO_SCREEN_M4_F=matrix",
        "PartSet MATRIX 0 VIEW_TO_SCREEN_HINT_T=PERSPECTIVE",
        "PartSet MATRIX 0 MODEL_TO_VIEW_M34_F=matrix",
        "PartSet MATRIX 0 MODEL_TO_VIEW_HINT_T=LENGTH_PRESERVING",
        "ModelInvert",
    };
    // The fixed prefix must be followed by at least the light entry.
    ASSERT_GE(fake::journal.size(), expected.size() + 1);
    EXPECT_EQ(Journal(fake::journal.begin(), fake::journal.begin() + expected.size()), expected);
    // Lights and the environment follow, from the world-to-view matrix.
    EXPECT_EQ(fake::journal[expected.size()].rfind("PartSetMany LIGHT 0 ", 0), 0u);
    EXPECT_TRUE(Has(fake::journal, "PartSet MATRIX 0 VIEW_TO_ENVIRONMENT_HINT_T=DONT_CARE"));
    // The world-to-view matrix is the inverse of the camera's placement.
    ts_matrix34 expect;
    // The camera sits at z = 10, so its inverse is a translation by -10 along z.
    TsMatrix34Translate(&expect, 0, 0, -10);
    ExpectMatrixNear(((fake::Renderer*)v1db.renderer)->model_to_view, expect);
    TsZbSceneRenderEnd();
    EXPECT_EQ(v1db.rendering, V1DB_RENDERING_NONE);
    EXPECT_EQ(fake::journal.back(), "Flush");
}

TEST_F(Render, SubPixelmapViewportsMapFromTheirOwnCorner)
{
    // The sub-pixelmap is placed relative to the colour buffer's centred origin. Its base is
    // therefore to the right of the buffer's left edge.
    ts_pixelmap* right = TsPixelmapAllocateSub(colour, 0, -120, 160, 120);
    ASSERT_NE(right, nullptr);
    right->origin_x = 80;
    right->origin_y = 60;
    ASSERT_GT(right->base_x, 0);
    TsZbSceneRenderBegin(world, camera, right, NULL);
    // The viewport centre comes from the sub-pixelmap's own origin (80, 60) plus half a pixel, not
    // from the parent buffer's.
    EXPECT_FLOAT_EQ(v1db.vp_ox, 80.5f);
    EXPECT_FLOAT_EQ(v1db.vp_oy, 60.5f);
    TsZbSceneRenderEnd();
    TsPixelmapFree(right);
}

TEST_F(Render, WalkInheritsStylesCullsAndPairsEveryPush)
{
    ts_model* a = scene::Cube("a", 1);
    ts_model* b = scene::Cube("b", 1);
    ts_model* c = scene::Cube("c", 1);
    ts_model* d = scene::Cube("d", 1);
    // group (edges, moved) { a; b (hidden) { c }; box (rejected) { d } }
    ts_actor* group = Add(world, TS_ACTOR_NONE);
    scene::Translate(group, 1, 0, 0);
    group->render_style = TS_RSTYLE_EDGES;
    ts_actor* aa = Add(group, TS_ACTOR_MODEL, a);
    ts_actor* bb = Add(group, TS_ACTOR_MODEL, b);
    bb->render_style = TS_RSTYLE_NONE;
    Add(bb, TS_ACTOR_MODEL, c);
    ts_actor* box = Add(group, TS_ACTOR_BOUNDS);
    *(ts_bounds3*)box->type_data = ts_bounds3{{{50, 50, 50}}, {{51, 51, 51}}};
    Add(box, TS_ACTOR_MODEL, d);
    Add(world, TS_ACTOR_LIGHT); // a leaf light: no push
    // This gives the leaf light a transform of its own. The expected journal still has no push for
    // it.
    scene::Translate(world->children, 0, 0, 0);
    // Only the box actor's bounds start at x >= 50, so it alone is rejected and every model box is
    // partly visible.
    fake::bounds_rule = [](const ts_bounds3* b) -> ts_token {
        return b->min.v[0] >= 50 ? TS_TOKEN_REJECT : TS_TOKEN_PARTIAL;
    };
    (void)aa;
    const Journal j = Only(RenderJournal(), {"StatePush 2", "StatePop 2", "Render", "BoundsTest"});
    const Journal expected = {
        // Children are walked newest first: box, b, a.
        "StatePush 2", "BoundsTest REJECT", "BoundsTest PARTIAL", D("Render LINE a"), "StatePop 2",
    };
    // d is never tested because its parent box was rejected. b's NONE style hides both b and its
    // child c, so neither is tested. a inherits EDGES from group and draws as lines.
    EXPECT_EQ(j, expected);
    // The one push for the translated group is popped again.
    EXPECT_EQ(Depth(), 0);
    EXPECT_TRUE(Warnings().empty());
    EXPECT_TRUE(Failures().empty());
}

// An accepted box draws through RenderOnScreen, without clipping. A partial box uses the clipping
// Render, and a rejected box draws nothing.
TEST_F(Render, ModelsDrawByTheirBoundsTest)
{
    struct Case
    {
        ts_token answer;
        const char* expected; // NULL: nothing drawn
    };
    const Case cases[] = {
        {TS_TOKEN_ACCEPT, "RenderOnScreen TRIANGLE m"},
        {TS_TOKEN_PARTIAL, "Render TRIANGLE m"},
        {TS_TOKEN_REJECT, NULL},
    };
    ts_model* m = scene::Cube("m", 1);
    Add(world, TS_ACTOR_MODEL, m);
    for (const Case& k : cases) {
        SCOPED_TRACE(fake::Name(k.answer));
        fake::bounds_answer = k.answer;
        const Journal j = Only(RenderJournal(), {"Render"});
        if (k.expected == NULL) {
            EXPECT_TRUE(j.empty());
        } else {
            ASSERT_EQ(j.size(), 1u);
            EXPECT_EQ(j[0].rfind(k.expected, 0), 0u) << j[0];
        }
    }
}

TEST_F(Render, BoundsCorrectActorOnScreenSkipsFurtherTestsAndAMissingBoxTestsNothing)
{
    ts_model* m = scene::Cube("m", 1);
    ts_actor* box = Add(world, TS_ACTOR_BOUNDS_CORRECT);
    Add(Add(box, TS_ACTOR_NONE), TS_ACTOR_MODEL, m);
    fake::bounds_answer = TS_TOKEN_ACCEPT;
    Journal j = Only(RenderJournal(), {"Render", "BoundsTest"});
    // Once the box actor is accepted, the model beneath it draws on screen with no bounds test of
    // its own.
    EXPECT_EQ(j, (Journal{"BoundsTest ACCEPT", D("RenderOnScreen TRIANGLE m")}));

    // Without its box the actor is no test: its children are tested as usual.
    box->type_data = NULL;
    // With no box, the only test is the model's own, which gives PARTIAL.
    fake::bounds_answer = TS_TOKEN_PARTIAL;
    j = Only(RenderJournal(), {"Render", "BoundsTest"});
    EXPECT_EQ(j, (Journal{"BoundsTest PARTIAL", D("Render TRIANGLE m")}));
    EXPECT_EQ(Depth(), 0);
}

TEST_F(Render, ActorsInheritModelAndMaterialFromTheirParents)
{
    ts_model* m = scene::Cube("m", 1);
    ts_material* red = TsMaterialAllocate("red");
    TsMaterialAdd(red);
    ASSERT_NE(red->stored_state, nullptr);
    ts_actor* parent = Add(world, TS_ACTOR_NONE);
    parent->model = m;
    parent->material = red;
    // The child takes both the model and the material from its parent.
    Add(parent, TS_ACTOR_MODEL); // no model, no material of its own
    const Journal j = Only(RenderJournal(), {"Render"});
    ASSERT_EQ(j.size(), 1u);
    EXPECT_EQ(j[0], std::string("Render TRIANGLE m ") + fake::Label(red->stored_state));

    // A world of default values draws the default model with the default material.
    parent->model = NULL;
    parent->material = NULL;
    // The default model's geometry is given a name, so its render entry reads "default" instead of
    // "?".
    fake::geometry_names[v1db.default_model->prepared] = "default";
    EXPECT_EQ(Only(RenderJournal(), {"Render"}),
              (Journal{std::string("Render TRIANGLE default ") +
                       fake::Label(v1db.default_material->stored_state)}));
}

TEST_F(Render, StylesChooseThePrimitiveAndBoundingStylesDrawTheBox)
{
    ts_model* m = scene::Cube("m", 1);
    m->bounds = ts_bounds3{{{-1, -2, -3}}, {{4, 5, 6}}};
    ts_actor* a = Add(world, TS_ACTOR_MODEL, m);
    struct Case
    {
        uint8_t style;
        const char* entry;
    };
    // Bounding styles draw a generated box in place of the model. It has no registered name, so
    // its entry shows "?".
    const Case cases[] = {
        {TS_RSTYLE_DEFAULT, "Render TRIANGLE m"},
        {TS_RSTYLE_FACES, "Render TRIANGLE m"},
        {TS_RSTYLE_EDGES, "Render LINE m"},
        {TS_RSTYLE_POINTS, "Render POINT m"},
        {TS_RSTYLE_BOUNDING_FACES, "Render TRIANGLE ?"},
        {TS_RSTYLE_BOUNDING_EDGES, "Render LINE ?"},
        {TS_RSTYLE_BOUNDING_POINTS, "Render POINT ?"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(int(k.style));
        a->render_style = k.style;
        const Journal j = Only(RenderJournal(), {"Render"});
        ASSERT_EQ(j.size(), 1u);
        EXPECT_EQ(j[0].rfind(k.entry, 0), 0u) << j[0];
    }
    // The box of the last render: corners by bits, planes at the bounds, twelve visible edges.
    const v11model* box = (const v11model*)fake::last_geometry;
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->ngroups, 1);
    const v11group& g = box->groups[0];
    ASSERT_EQ(g.nvertices, 8);
    ASSERT_EQ(g.nfaces, 12);
    // Corner index bits choose the bounds end: 5 = 1 + 4 takes max x 4, min y -2 and max z 6.
    EXPECT_EQ(g.vertices[5].p.v[0], 4.0f);
    EXPECT_EQ(g.vertices[5].p.v[1], -2.0f);
    EXPECT_EQ(g.vertices[5].p.v[2], 6.0f);
    EXPECT_EQ(g.vertices[5].map.v[0], 1.0f);
    EXPECT_EQ(g.vertices[5].map.v[1], 0.0f);
    // Faces come in pairs per plane: first the max planes at 4, 5, 6, then the min planes. A min
    // plane faces outward, so x = -1 with normal (-1, 0, 0) gives distance 1.
    const float d[12] = {4, 4, 5, 5, 6, 6, 1, 1, 2, 2, 3, 3};
    std::vector<int> edges;
    for (int f = 0; f < 12; f++) {
        EXPECT_EQ(g.faces[f].eqn.v[3], d[f]) << "face " << f;
        // Every corner of the face lies on its plane.
        for (int k = 0; k < 3; k++) {
            const ts_vector3& p = g.vertices[g.faces[f].vertices[k]].p;
            const ts_vector4& e = g.faces[f].eqn;
            EXPECT_FLOAT_EQ(e.v[0] * p.v[0] + e.v[1] * p.v[1] + e.v[2] * p.v[2], e.v[3]);
            // Edge 0 marks a hidden edge, such as a face diagonal. The 12 distinct visible edges
            // plus that unused index 0 make nedges 13.
            if (g.faces[f].edges[k] != 0)
                edges.push_back(g.faces[f].edges[k]);
        }
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    EXPECT_EQ(edges.size(), 12u);
    EXPECT_EQ(g.nedges, 13);
}

TEST_F(Render, AddedSubtreeTakesItsAncestorsTransformsAndStyle)
{
    ts_model* m = scene::Cube("m", 1);
    ts_actor* top = Add(world, TS_ACTOR_NONE);
    scene::Translate(top, 1, 2, 3);
    top->render_style = TS_RSTYLE_POINTS;
    ts_actor* mid = Add(top, TS_ACTOR_NONE);
    ts_matrix34 turn;
    TsMatrix34RotateY(&turn, 16384);
    scene::Place(mid, turn, TS_TRANSFORM_MATRIX34_LP);
    ts_actor* leaf = Add(mid, TS_ACTOR_MODEL, m);
    scene::Translate(leaf, 0, 0, -2);

    TsZbSceneRenderBegin(world, camera, colour, depth);
    fake::journal.clear();
    // Adding just the leaf still applies its ancestors' transforms and top's POINTS style. The
    // model-to-view matrix must equal leaf-to-camera.
    TsZbSceneRenderAdd(leaf);
    TsZbSceneRenderEnd();
    const Journal j = Only(fake::journal, {"StatePush 2", "StatePop 2", "Render"});
    EXPECT_EQ(j, (Journal{"StatePush 2", "StatePush 2", D("Render POINT m"), "StatePop 2",
                          "StatePop 2"}));
    ts_matrix34 expect;
    TsActorToActorMatrix34(&expect, leaf, camera);
    ExpectMatrixNear(fake::last_model_to_view, expect);
    EXPECT_EQ(Depth(), 0);

    // The plain render reaches the same matrix through the walk.
    RenderJournal();
    ExpectMatrixNear(fake::last_model_to_view, expect);
}

TEST_F(Render, CameraPathRunsFromTheCameraUpToTheWorld)
{
    ts_actor* rig = Add(world, TS_ACTOR_NONE);
    scene::Translate(rig, 5, 0, 0);
    TsActorRemove(camera);
    TsActorAdd(rig, camera);
    TsZbSceneRenderBegin(world, camera, colour, depth);
    // Entry [depth] holds the actor at that depth; the camera's own matrix is the identity.
    EXPECT_EQ(v1db.camera_path[2].a, camera);
    EXPECT_EQ(v1db.camera_path[2].transform_type, TS_TRANSFORM_IDENTITY);
    EXPECT_EQ(v1db.camera_path[1].a, rig);
    EXPECT_EQ(v1db.camera_path[0].a, nullptr);
    EXPECT_EQ(v1db.camera_path[1].m.m[3][2], 10.0f);
    EXPECT_EQ(v1db.camera_path[0].m.m[3][0], 5.0f);
    EXPECT_EQ(v1db.camera_path[0].m.m[3][2], 10.0f);
    TsZbSceneRenderEnd();
    EXPECT_TRUE(Failures().empty());
}

TEST_F(Render, CameraOutsideTheWorldIsReportedAndTheRenderGoesOn)
{
    ts_model* m = scene::Cube("m", 1);
    Add(world, TS_ACTOR_MODEL, m);
    ts_actor* outside = TsActorAllocate(TS_ACTOR_CAMERA, NULL);
    fake::journal.clear();
    TsZbSceneRender(world, outside, colour, depth);
    ASSERT_EQ(Failures().size(), 1u);
    // The failure is reported, yet the one model in the world is still drawn.
    EXPECT_EQ(Failures()[0], "Failure: camera is not in world hierachy");
    EXPECT_EQ(Only(fake::journal, {"Render"}).size(), 1u);
    TsActorFree(outside);
}

// Declared with the exact parameters of the bounds callback so that it can be passed as one.
void CountBounds(ts_actor*, ts_model*, ts_material*, void*, uint8_t, ts_matrix4*, int32_t b[4]);
std::vector<std::array<int32_t, 4>> rectangles;
void CountBounds(ts_actor*, ts_model*, ts_material*, void*, uint8_t, ts_matrix4* m, int32_t b[4])
{
    // An ASSERT failure returns only from this callback, not from the test.
    ASSERT_NE(m, nullptr);
    rectangles.push_back({b[0], b[1], b[2], b[3]});
}

TEST_F(Render, BoundsCallbackGetsClampedOriginRelativeRectangles)
{
    ts_model* m = scene::Cube("m", 1);
    Add(world, TS_ACTOR_MODEL, m);
    EXPECT_EQ(TsZbSetRenderBoundsCallback(CountBounds), nullptr);
    struct Case
    {
        const char* name;
        float drawn[4];
        bool called;
        int32_t rect[4];
    };
    // Drawn extents are floored and made relative to the buffer origin (160, 120). For "inside",
    // 10.7 gives 10 - 160 = -150 and 40.5 gives 40 - 120 = -80. The clamped case maps 400 to 319,
    // which gives 159. An empty rectangle, where min exceeds max, calls nothing.
    const Case cases[] = {
        {"inside", {10.7f, 20.2f, 30.9f, 40.5f}, true, {-150, -100, -130, -80}},
        {"clamped to the buffer", {-5, -7, 400, 300}, true, {-160, -120, 159, 119}},
        {"nothing drawn", {65535, 65535, -1, -1}, false, {}},
        {"one pixel", {0, 0, 0, 0}, true, {-160, -120, -160, -120}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        rectangles.clear();
        std::copy(k.drawn, k.drawn + 4, fake::bounds_rect);
        const Journal j = Only(RenderJournal(), {"StateDefault", "Render"});
        // The model is drawn once whether or not the callback runs.
        EXPECT_EQ(j, (Journal{"StateDefault 20", D("Render TRIANGLE m")}));
        ASSERT_EQ(rectangles.size(), k.called ? 1u : 0u);
        if (k.called) {
            EXPECT_EQ(rectangles[0],
                      (std::array<int32_t, 4>{k.rect[0], k.rect[1], k.rect[2], k.rect[3]}));
        }
    }
}

TEST_F(Render, BoundsCallbackSettersNeedTheirModeBegun)
{
    // The Z-sort setter refuses before TsZsBegin and leaves the callback unset.
    EXPECT_EQ(TsZsSetRenderBoundsCallback(CountBounds), nullptr);
    ASSERT_EQ(Failures().size(), 1u);
    EXPECT_EQ(Failures()[0], "Failure: TsZsSetRenderBoundsCallback called before TsZsBegin");
    EXPECT_EQ(v1db.bounds_call, nullptr);
}

int custom_calls = 0;
void Custom(ts_actor*, ts_model*, ts_material*, void*, uint8_t, int on_screen)
{
    custom_calls++;
    // The test's default bounds answer reaches the custom callback as its on_screen token.
    EXPECT_EQ(on_screen, int(TS_TOKEN_PARTIAL));
}

TEST_F(Render, ModelsThatCannotDrawAreReportedAndLeftOut)
{
    ts_model* good = scene::Cube("good", 1);
    ts_model* custom = scene::Cube("custom", 1);
    custom->flags |= TS_MODF_CUSTOM;
    ts_model* raw = TsModelAllocate("raw", 0, 0); // never prepared
    Add(world, TS_ACTOR_MODEL, good);
    Add(world, TS_ACTOR_MODEL, raw);
    Add(world, TS_ACTOR_MODEL, custom);

    // A custom model draws through its callback only.
    custom->custom = Custom;
    custom_calls = 0;
    // The custom model calls its callback instead of drawing. The never-prepared model is warned
    // about and skipped.
    Journal j = Only(RenderJournal(), {"Render"});
    EXPECT_EQ(custom_calls, 1);
    EXPECT_EQ(j, (Journal{D("Render TRIANGLE good")}));
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_EQ(Warnings()[0], "Tried to render un-prepared model raw");

    // Without its callback it is reported and left out.
    custom->custom = NULL;
    j = Only(RenderJournal(), {"Render"});
    EXPECT_EQ(j, (Journal{D("Render TRIANGLE good")}));
    // The second render adds two warnings. Index 1 is the custom model's, because the newest-first
    // walk reaches it before raw.
    ASSERT_EQ(Warnings().size(), 3u);
    EXPECT_EQ(Warnings()[1], "Custom model custom has no call-back : model->custom != NULL");
    EXPECT_TRUE(Failures().empty());
    EXPECT_EQ(Depth(), 0);
    TsModelFree(raw);
}

TEST_F(Render, TinyColourBufferIsReportedAndTheRenderRunsEmpty)
{
    Add(world, TS_ACTOR_MODEL, scene::Cube("m", 1));
    ts_pixelmap* tiny = TsPixelmapAllocate(TS_PMT_RGB_565, 1, 40, NULL, 0);
    fake::journal.clear();
    // At width 1, width / 2 is 0, so setting the origin would divide by zero. Begin warns,
    // rendering stays NONE, and the add and model render below draw nothing.
    TsZbSceneRenderBegin(world, camera, tiny, NULL);
    TsZbSceneRenderAdd(world->children);
    TsZbModelRender(world->children, v1db.default_model, v1db.default_material, 0, TS_TOKEN_ACCEPT,
                    1);
    TsZbSceneRenderEnd();
    EXPECT_TRUE(fake::journal.empty());
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_EQ(Warnings()[0],
              "SetOrigin divide by zero error : TsIntToScalar(buffer->width/2) != 0");
    EXPECT_TRUE(Failures().empty());
    EXPECT_EQ(v1db.rendering, V1DB_RENDERING_NONE);
    // The next render draws again.
    EXPECT_EQ(Only(RenderJournal(), {"Render"}).size(), 1u);
    TsPixelmapFree(tiny);
}

TEST_F(Render, BeginWhileRenderingIsRefused)
{
    TsZbSceneRenderBegin(world, camera, colour, depth);
    // A second begin is refused while the first is in progress.
    TsZbSceneRenderBegin(world, camera, colour, depth);
    ASSERT_EQ(Failures().size(), 1u);
    EXPECT_NE(Failures()[0].find("v1db.rendering == RENDERING_NONE"), std::string::npos);
    // A whole render refused inside another leaves the one in progress alone.
    fake::journal.clear();
    TsZbSceneRender(world, camera, colour, depth);
    // The nested whole render is refused too: the mode stays ZB and nothing reaches the renderer.
    EXPECT_EQ(Failures().size(), 2u);
    EXPECT_EQ(v1db.rendering, V1DB_RENDERING_ZB);
    EXPECT_TRUE(fake::journal.empty());
    TsZbSceneRenderEnd();
}

// [SECTION] Z-sort

class ZSort : public SceneTest
{
protected:
    // Memory for the Z-sort mode, handed to TsZsBegin with its size.
    alignas(8) unsigned char heap[256] = {};

    void SetUp() override
    {
        SceneTest::SetUp();
        TsZsBegin(0, heap, sizeof heap);
    }
    void TearDown() override
    {
        TsZsOrderTablePrimaryDisable();
        TsZsEnd();
        SceneTest::TearDown();
    }
    // A model actor at distance z in front of the camera, drawn into table.
    ts_actor* At(ts_model* m, float z, ts_order_table* table)
    {
        ts_actor* a = Add(world, TS_ACTOR_MODEL, m);
        // The camera is at z = 10, so an actor at 10 - z stands at distance z in front of it.
        scene::Translate(a, 0, 0, 10 - z);
        TsZsActorOrderTableSet(a, table);
        return a;
    }
};

TEST_F(ZSort, TablesAreDrawnFarToNearAfterTheScene)
{
    ts_model* m = scene::Cube("m", 0.5f);
    const uint32_t flags = TS_ORDER_TABLE_RANGE_EVERY_MODEL | TS_ORDER_TABLE_SORT_MIDDLE;
    ts_order_table* near_t = TsZsOrderTableAllocate(8, flags, 1);
    ts_order_table* far_t = TsZsOrderTableAllocate(8, flags, 1);
    ts_order_table* mid_t = TsZsOrderTableAllocate(8, flags, 1);
    At(m, 20, far_t);
    At(m, 3, near_t);
    At(m, 9, mid_t);
    fake::journal.clear();
    TsZsSceneRender(world, camera, colour);
    EXPECT_TRUE(Has(fake::journal, "PartSet HIDDEN_SURFACE 0 TYPE_T=BUCKET_SORT"));
    EXPECT_TRUE(Has(fake::journal, "PartSet OUTPUT 0 DEPTH_BUFFER_O=null"));
    // Each model names its table before it draws; the tables follow far first.
    EXPECT_EQ(Only(fake::journal, {"PartSet HIDDEN_SURFACE 0 V1ORDER_TABLE_P"}).size(), 4u);
    ASSERT_EQ(fake::bucket_calls.size(), 3u);
    // The tables are flushed by distance, far (20) then mid (9) then near (3), regardless of the
    // order the actors were added.
    EXPECT_EQ(fake::bucket_calls[0].first, far_t->table);
    EXPECT_EQ(fake::bucket_calls[1].first, mid_t->table);
    EXPECT_EQ(fake::bucket_calls[2].first, near_t->table);
    // The second value is the table size given at allocation.
    EXPECT_EQ(fake::bucket_calls[0].second, 8u);
    // The range of a table is the w (distance) range of its model's box.
    EXPECT_NEAR(far_t->min_z, 19.5f, 1e-4f);
    EXPECT_NEAR(far_t->max_z, 20.5f, 1e-4f);
    EXPECT_NEAR(far_t->sort_z, 20.0f, 1e-4f);
    EXPECT_EQ(far_t->visits, 0);
    // After the render the list of tables in use is empty and each visit count is reset.
    EXPECT_EQ(v1db.order_table_list, nullptr);
    EXPECT_EQ(fake::journal.back(), "Flush");
}

TEST_F(ZSort, InsertFunctionIsHandedOverPerModel)
{
    int marker = 0;
    // No insert function was set before, so null is returned.
    EXPECT_EQ(TsZsInsertFunctionSet(&marker), nullptr);
    At(scene::Cube("m", 0.5f), 5, NULL); // the default table
    fake::journal.clear();
    TsZsSceneRender(world, camera, colour);
    EXPECT_TRUE(Has(fake::journal, "PartSetMany HIDDEN_SURFACE 0 V1INSERT_FUNCTION_P=ptr,"
                                   "V1INSERT_ARG1_P=ptr,V1INSERT_ARG2_P=ptr,V1INSERT_ARG3_P=ptr"));
    // The default table covers the camera's range.
    EXPECT_EQ(v1db.default_order_table->min_z, cam->hither_z);
    EXPECT_EQ(v1db.default_order_table->max_z, cam->yon_z);
    // Clearing the function returns the one set earlier.
    EXPECT_EQ(TsZsInsertFunctionSet(NULL), &marker);
}

TEST_F(ZSort, WithADepthBufferOnlySeeThroughModelsAreSorted)
{
    ts_model* solid = scene::Cube("solid", 0.5f);
    ts_model* glass = scene::Cube("glass", 0.5f);
    glass->flags |= TS_MODF_USES_SEE_THROUGH;
    At(solid, 4, NULL);
    At(glass, 6, NULL);
    fake::journal.clear();
    TsZsbSceneRender(world, camera, colour, depth);
    const Journal expected = {
        "PartSet OUTPUT 0 DEPTH_BUFFER_O=null",
        "PartSet OUTPUT 0 DEPTH_BUFFER_O=pixelmap",
        "PartSet HIDDEN_SURFACE 0 V1ORDER_TABLE_P=ptr", // the default table at begin
        "PartSet HIDDEN_SURFACE 0 TYPE_T=BUCKET_AND_BUFFER",
        "PartSet HIDDEN_SURFACE 0 V1ORDER_TABLE_P=ptr", // glass only
    };
    // With a depth buffer, the solid model is drawn buffered without naming a table. Only the
    // see-through glass model selects the default table, so that table is flushed once.
    EXPECT_EQ(Only(fake::journal, {"PartSet OUTPUT 0 DEPTH", "PartSet HIDDEN_SURFACE 0 V1ORDER",
                                   "PartSet HIDDEN_SURFACE 0 TYPE"}),
              expected);
    ASSERT_EQ(fake::bucket_calls.size(), 1u);
    EXPECT_EQ(fake::bucket_calls[0].first, v1db.default_order_table->table);
}

TEST_F(ZSort, MissingBucketFormatIsReportedWithoutDrawing)
{
    At(scene::Cube("m", 0.5f), 5, NULL);
    // The render fails at once: no bucket is flushed and the mode is back to NONE.
    v1db.format_buckets = NULL;
    TsZsSceneRender(world, camera, colour);
    ASSERT_EQ(Failures().size(), 1u);
    EXPECT_EQ(Failures()[0], "Failure: Renderer does not support buckets");
    EXPECT_TRUE(fake::bucket_calls.empty());
    EXPECT_EQ(v1db.rendering, V1DB_RENDERING_NONE);
}

} // namespace
