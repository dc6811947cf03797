// Picking: round trips with the projection (a vertex projected during a render is picked at its
// pixel) for every camera type and split-screen viewport, the box tests of the scene walk, and
// the face test of one model.
#include "scene_helpers.h"

#include <cfloat>

namespace {

// One face hit as passed to FaceHit: the face index, the side and corner numbers the pick gives,
// the ray parameter t, the hit point and its map coordinates.
struct Hit
{
    int face;
    int edge;
    int vertex;
    float t;
    ts_vector3 point;
    ts_vector2 map;
};

// Every test here shares this vector; each fixture clears it in SetUp and before each pick.
std::vector<Hit> hits;

// Copies the point and map out of the call and returns 0, a value that does not stop the walk.
int FaceHit(ts_model*, ts_material*, ts_vector3*, ts_vector3*, ts_scalar t, int face, int edge,
            int vertex, ts_vector3* point, ts_vector2* map, void*)
{
    hits.push_back({face, edge, vertex, t, *point, *map});
    return 0;
}

// The scene callback: every face hit of every model under the ray.
int ModelHit(ts_actor*, ts_model* model, ts_material* material, ts_vector3* pos, ts_vector3* dir,
             ts_scalar t_near, ts_scalar t_far, void*)
{
    // Hands the model's ray and t range straight to the face test. Its nonzero result would end
    // the scene walk, as the stop test below shows for the scene callback.
    return TsModelPick2D(model, material, pos, dir, t_near, t_far, FaceHit, NULL);
}

// The corner a hit names, in the face's own order (the pick numbers corners 1 and 2 the other
// way round).
int Corner(int vertex)
{
    // Maps 0 to 0, 1 to 2 and 2 to 1.
    return vertex == 0 ? 0 : 3 - vertex;
}

// Vertices projected while the model was drawn: index and pixel.
struct Projected
{
    int index;
    int x, y;
};
// The render-bounds callbacks fill this during TsZbSceneRender, and the tests read it afterwards.
std::vector<Projected> projected;

// Projects each vertex at its stored position and keeps only those with no outside outcode bit,
// floored to whole pixels.
void ProjectVertices(ts_actor*, ts_model* model, ts_material*, void*, uint8_t, ts_matrix4*,
                     int32_t[4])
{
    for (int i = 0; i < model->nvertices; i++) {
        ts_vector3 s;
        if ((TsPointToScreenXYZO(&s, &model->vertices[i].p) & TS_OUTCODE_OUTSIDE_MASK) == 0)
            projected.push_back({i, int(std::floor(s.v[0])), int(std::floor(s.v[1]))});
    }
}

// The same at the positions drawn: minus the model's pivot.
void ProjectDrawnVertices(ts_actor*, ts_model* model, ts_material*, void*, uint8_t, ts_matrix4*,
                          int32_t[4])
{
    for (int i = 0; i < model->nvertices; i++) {
        ts_vector3 p, s;
        for (int k = 0; k < 3; k++)
            p.v[k] = model->vertices[i].p.v[k] - model->pivot.v[k];
        if ((TsPointToScreenXYZO(&s, &p) & TS_OUTCODE_OUTSIDE_MASK) == 0)
            projected.push_back({i, int(std::floor(s.v[0])), int(std::floor(s.v[1]))});
    }
}

// The fixture puts an 8 by 8 cell grid in the world, rotated about x and y and moved. The camera
// is rotated about x and moved 2 up and 10 back along z.
class Pick : public SceneTest
{
protected:
    ts_model* grid = NULL;
    ts_actor* actor = NULL;
    // The grid has kCells + 1 = 9 vertices per row, 81 in all, numbered row by row.
    static const int kCells = 8;

    void SetUp() override
    {
        SceneTest::SetUp();
        grid = scene::Grid("grid", kCells, 2);
        actor = Add(world, TS_ACTOR_MODEL, grid);
        // Tilted and moved, still facing the camera.
        ts_matrix34 m, x, y;
        TsMatrix34RotateX(&x, 5000);
        TsMatrix34RotateY(&y, -3000);
        TsMatrix34Mul(&m, &x, &y);
        TsMatrix34PostTranslate(&m, 0.3f, -0.2f, -1);
        scene::Place(actor, m);
        // The camera looks slightly down from above.
        TsMatrix34RotateX(&m, -1500);
        TsMatrix34PostTranslate(&m, 0, 2, 10);
        scene::Place(camera, m, TS_TRANSFORM_MATRIX34_LP);
        hits.clear();
        projected.clear();
    }
    // Index 40 gives i = 4, j = 4 and counts as interior. Index 9 gives i = 0 and index 8 gives i
    // = 8, so both are on the border and skipped.
    bool Interior(int index) const
    {
        int i = index % (kCells + 1), j = index / (kCells + 1);
        return i > 0 && i < kCells && j > 0 && j < kCells;
    }
};

// Runs every camera type against every viewport. Each case renders once to collect the projected
// vertices, then picks each interior vertex at its pixel and checks that the nearest hit's corner
// is that vertex.
TEST_F(Pick, ProjectedVertexIsPickedAtItsPixel)
{
    struct CameraCase
    {
        const char* name;
        uint8_t type;
        float width, height; // parallel view size
    };
    // The parallel cameras get a view size, while the perspective ones keep 0.
    const CameraCase cameras[] = {
        {"perspective", TS_CAMERA_PERSPECTIVE, 0, 0},
        {"perspective without offset", TS_CAMERA_PERSPECTIVE_PLAIN, 0, 0},
        {"parallel", TS_CAMERA_PARALLEL, 4, 4},
        {"parallel without aspect", TS_CAMERA_PARALLEL_PLAIN, 3, 3},
    };
    struct ViewportCase
    {
        const char* name;
        int x, y, w, h; // from the colour buffer's origin; w = 0: the whole buffer
        int ox, oy;     // origin of the viewport
    };
    // The quarter viewports are sub-pixelmaps offset from the colour buffer; the last one has an
    // odd size of 161 by 119.
    const ViewportCase viewports[] = {
        {"whole buffer", 0, 0, 0, 0, 160, 120},
        {"whole buffer, origin off the centre", 0, 0, 0, 0, 100, 50},
        {"right-hand quarter", 0, -120, 160, 120, 80, 60},
        {"bottom-left quarter, odd size", -160, 0, 161, 119, 80, 59},
    };
    TsDbSetRenderBoundsCallback(ProjectVertices);
    for (const CameraCase& c : cameras) {
        for (const ViewportCase& v : viewports) {
            SCOPED_TRACE(std::string(c.name) + ", " + v.name);
            cam->type = c.type;
            cam->width = c.width;
            cam->height = c.height;
            cam->aspect = 4.0f / 3.0f;
            ts_pixelmap* vp = colour;
            if (v.w != 0)
                vp = TsPixelmapAllocateSub(colour, v.x, v.y, v.w, v.h);
            ASSERT_NE(vp, nullptr);
            // These are saved because vp is the colour buffer itself in the whole-buffer cases,
            // and its origin is overwritten below.
            const int16_t ox = colour->origin_x, oy = colour->origin_y;
            vp->origin_x = int16_t(v.ox);
            vp->origin_y = int16_t(v.oy);
            projected.clear();
            TsZbSceneRender(world, camera, vp, NULL);
            int tried = 0;
            for (const Projected& p : projected) {
                if (!Interior(p.index))
                    continue;
                // Only the even part of the viewport is tried: 161 by 119 gives 160 by 118 pixels,
                // so the last odd column and row are skipped.
                if (p.x < 0 || p.y < 0 || p.x >= 2 * (vp->width / 2) || p.y >= 2 * (vp->height / 2))
                    continue;
                tried++;
                hits.clear();
                // Pick coordinates are relative to the viewport's origin, so the origin is
                // subtracted from the pixel.
                TsScenePick2D(world, camera, vp, p.x - vp->origin_x, p.y - vp->origin_y, ModelHit,
                              NULL);
                ASSERT_FALSE(hits.empty()) << "vertex " << p.index << " at " << p.x << ", " << p.y;
                // A vertex's pixel can hit several of the faces around it. The hit with the
                // smallest t is chosen, and its corner must be the projected vertex.
                const Hit* nearest = &hits[0];
                for (const Hit& h : hits)
                    if (h.t < nearest->t)
                        nearest = &h;
                EXPECT_EQ(grid->faces[nearest->face].vertices[Corner(nearest->vertex)], p.index)
                    << "vertex " << p.index << " at " << p.x << ", " << p.y;
            }
            EXPECT_GT(tried, 10);
            // Far off the grid (the bottom-right pixel) nothing is hit.
            hits.clear();
            // The last pixel of the even part, 2 * (w / 2) - 1, is also made relative to the
            // origin.
            EXPECT_EQ(TsScenePick2D(world, camera, vp, 2 * (vp->width / 2) - 1 - vp->origin_x,
                                    2 * (vp->height / 2) - 1 - vp->origin_y, ModelHit, NULL),
                      0);
            EXPECT_TRUE(hits.empty());
            if (vp != colour)
                TsPixelmapFree(vp);
            // Puts the colour buffer's origin back for the next case.
            colour->origin_x = ox;
            colour->origin_y = oy;
        }
    }
    EXPECT_TRUE(Warnings().empty());
    // Each recorded failure becomes a test failure that carries its text.
    for (const std::string& f : Failures())
        ADD_FAILURE() << f;
}

// Checks that each prepared face's plane passes through its prepared vertices, with eqn·p equal to
// eqn[3] within 1e-5. It then repeats the pixel round trip with vertices projected at their
// positions minus the pivot.
TEST_F(Pick, AModelWithAPivotIsPickedWhereItIsDrawn)
{
    // Drawn at its positions minus the pivot: the prepared planes, the box gate and the face test
    // all follow it.
    grid->pivot = ts_vector3{{0.75f, -0.5f, 0.25f}};
    // Prepares the model, so grid->prepared holds the groups read below.
    TsModelUpdate(grid, TS_MODU_ALL);
    const v11model* prepared = (const v11model*)grid->prepared;
    ASSERT_NE(prepared, nullptr);
    for (int g = 0; g < prepared->ngroups; g++) {
        const v11group& grp = prepared->groups[g];
        for (int f = 0; f < grp.nfaces; f++) {
            const v11face& face = grp.faces[f];
            for (int c = 0; c < 3; c++) {
                const ts_vector3& p = grp.vertices[face.vertices[c]].p;
                EXPECT_NEAR(face.eqn.v[0] * p.v[0] + face.eqn.v[1] * p.v[1] +
                                face.eqn.v[2] * p.v[2],
                            face.eqn.v[3], 1e-5f);
            }
        }
    }
    TsDbSetRenderBoundsCallback(ProjectDrawnVertices);
    TsZbSceneRender(world, camera, colour, NULL);
    int tried = 0;
    for (const Projected& p : projected) {
        if (!Interior(p.index))
            continue;
        tried++;
        hits.clear();
        TsScenePick2D(world, camera, colour, p.x - colour->origin_x, p.y - colour->origin_y,
                      ModelHit, NULL);
        ASSERT_FALSE(hits.empty()) << "vertex " << p.index;
        const Hit* nearest = &hits[0];
        for (const Hit& h : hits)
            if (h.t < nearest->t)
                nearest = &h;
        EXPECT_EQ(grid->faces[nearest->face].vertices[Corner(nearest->vertex)], p.index);
    }
    EXPECT_GT(tried, 10);
    EXPECT_TRUE(Warnings().empty());
}

// [SECTION] The scene walk

struct ModelCall
{
    ts_actor* actor;
    ts_vector3 pos, dir;
    float t_near, t_far;
};
// Holds one entry per model callback of the scene walk, in call order, with the ray in the model
// actor's own space.
std::vector<ModelCall> calls;
// This is what Record returns: a nonzero value stops the walk and becomes TsScenePick2D's result.
int stop_with = 0;

int Record(ts_actor* a, ts_model*, ts_material*, ts_vector3* pos, ts_vector3* dir, ts_scalar t0,
           ts_scalar t1, void*)
{
    calls.push_back({a, *pos, *dir, t0, t1});
    return stop_with;
}

// The fixture sets up a unit cube model and a plain parallel camera with a view 4 wide and 4 high.
class ScenePick : public SceneTest
{
protected:
    ts_model* cube = NULL;

    void SetUp() override
    {
        SceneTest::SetUp();
        cube = scene::Cube("cube", 1);
        // A parallel camera straight down -z: the ray runs along the axis.
        cam->type = TS_CAMERA_PARALLEL_PLAIN;
        cam->width = 4;
        cam->height = 4;
        calls.clear();
        stop_with = 0;
    }
};

// The cube gets one call, with t scaled so that 0 is the hither plane and 1 is yon. Since 8 / 99
// and 10 / 99 are distances 9 and 11, the planes sit at distances 1 and 100. The ray starts at z =
// 9, on the hither plane in the cube's space, and its direction spans the 99 units to yon.
TEST_F(ScenePick, RayParallelToASlabHitsOnlyInsideIt)
{
    ts_actor* a = Add(world, TS_ACTOR_MODEL, cube);
    EXPECT_EQ(TsScenePick2D(world, camera, colour, 0, 0, Record, NULL), 0);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].actor, a);
    // t runs from the hither plane (0) to yon (1): the cube spans distances 9..11.
    EXPECT_NEAR(calls[0].t_near, 8.0f / 99.0f, 1e-5f);
    EXPECT_NEAR(calls[0].t_far, 10.0f / 99.0f, 1e-5f);
    EXPECT_NEAR(calls[0].pos.v[2], 9.0f, 1e-5f);
    EXPECT_NEAR(calls[0].dir.v[2], -99.0f, 1e-3f);
    // 100 pixels right is x = 2.5, outside the slab of the cube.
    calls.clear();
    EXPECT_EQ(TsScenePick2D(world, camera, colour, 100, 0, Record, NULL), 0);
    EXPECT_TRUE(calls.empty());
}

// A bounds actor whose box at 20..21 misses the ray keeps its child model from reaching the
// callback.
TEST_F(ScenePick, BoundsActorsGateTheirChildren)
{
    ts_actor* box = Add(world, TS_ACTOR_BOUNDS);
    *(ts_bounds3*)box->type_data = ts_bounds3{{{20, 20, -1}}, {{21, 21, 1}}};
    ts_actor* hidden = Add(box, TS_ACTOR_MODEL, cube);
    TsScenePick2D(world, camera, colour, 0, 0, Record, NULL);
    EXPECT_TRUE(calls.empty());
    // A bounds-correct actor without its box tests nothing.
    ts_actor* open = Add(world, TS_ACTOR_BOUNDS_CORRECT);
    open->type_data = NULL;
    TsActorRemove(hidden);
    TsActorAdd(open, hidden);
    TsScenePick2D(world, camera, colour, 0, 0, Record, NULL);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].actor, hidden);
    // A bounds-correct actor with a null box reports no failure.
    EXPECT_TRUE(Failures().empty());
}

TEST_F(ScenePick, EachLevelRestoresThePickMatrixAlsoWhenACallbackStops)
{
    ts_actor* plain = Add(world, TS_ACTOR_MODEL, cube);
    ts_actor* moved = Add(world, TS_ACTOR_NONE);
    scene::Translate(moved, 0.5f, 0, 0);
    ts_actor* inner = Add(moved, TS_ACTOR_MODEL, cube);
    scene::Translate(inner, 0.25f, 0, 0);
    // Walked newest first: moved { inner }, then plain.
    TsScenePick2D(world, camera, colour, 0, 0, Record, NULL);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].actor, inner);
    // Inner sits at x = 0.5 + 0.25 = 0.75, so the ray through x = 0 starts at -0.75 in its space.
    EXPECT_NEAR(calls[0].pos.v[0], -0.75f, 1e-5f);
    EXPECT_EQ(calls[1].actor, plain);
    EXPECT_NEAR(calls[1].pos.v[0], 0.0f, 1e-5f);

    stop_with = 7;
    calls.clear();
    // Record returning 7 stops the walk after the first call, and TsScenePick2D returns that
    // value.
    EXPECT_EQ(TsScenePick2D(world, camera, colour, 0, 0, Record, NULL), 7);
    ASSERT_EQ(calls.size(), 1u);
    stop_with = 0;
    calls.clear();
    // Plain's ray still starts at x = 0 after the stopped walk, so no offset from moved or inner
    // is left behind.
    TsScenePick2D(world, camera, colour, 0, 0, Record, NULL);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NEAR(calls[1].pos.v[0], 0.0f, 1e-5f);
}

// A 40 by 1 pixelmap is under two pixels high, so the pick warns once, calls nothing and returns
// 0.
TEST_F(ScenePick, ViewportUnderTwoPixelsIsReported)
{
    Add(world, TS_ACTOR_MODEL, cube);
    ts_pixelmap* tiny = TsPixelmapAllocate(TS_PMT_RGB_565, 40, 1, NULL, 0);
    EXPECT_EQ(TsScenePick2D(world, camera, tiny, 0, 0, Record, NULL), 0);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(Warnings().size(), 1u);
    EXPECT_TRUE(Failures().empty());
    TsPixelmapFree(tiny);
}

int boxes = 0;
// Checks that the matrix carries the cube's x translation of 5, relative to ref at the origin.
int CountBox(ts_actor*, ts_model*, ts_material*, ts_matrix34* m, ts_bounds3*, void*)
{
    EXPECT_NEAR(m->m[3][0], 5.0f, 1e-5f);
    boxes++;
    return 0;
}

// A box starting at x = 5.5 reaches the cube placed at x = 5 and gives one call. One starting at
// 6.5 gives none, so the count stays at 1.
TEST_F(ScenePick, BoxPickFindsModelsOverlappingTheBox)
{
    ts_actor* a = Add(world, TS_ACTOR_MODEL, cube);
    scene::Translate(a, 5, 0, 0);
    ts_actor* ref = Add(world, TS_ACTOR_NONE);
    boxes = 0;
    ts_bounds3 touching = {{{5.5f, -0.5f, -0.5f}}, {{7, 0.5f, 0.5f}}};
    TsScenePick3D(world, ref, &touching, CountBox, NULL);
    EXPECT_EQ(boxes, 1);
    ts_bounds3 apart = {{{6.5f, -0.5f, -0.5f}}, {{7, 0.5f, 0.5f}}};
    TsScenePick3D(world, ref, &apart, CountBox, NULL);
    EXPECT_EQ(boxes, 1);
}

// [SECTION] One model

class ModelPick : public V1dbTest
{
protected:
    ts_model* tri = NULL;
    ts_material* material = NULL;

    // Face 0 is the triangle (0,0,0) (1,0,0) (0,1,0) facing +z with maps equal to x, y.
    void SetUp() override
    {
        V1dbTest::SetUp();
        tri = TsModelAllocate("tri", 3, 1);
        const float p[3][2] = {{0, 0}, {1, 0}, {0, 1}};
        for (int i = 0; i < 3; i++) {
            tri->vertices[i].p = ts_vector3{{p[i][0], p[i][1], 0}};
            tri->vertices[i].map = ts_vector2{{p[i][0], p[i][1]}};
            tri->faces[0].vertices[i] = uint16_t(i);
        }
        // The plane is computed from the three corners in order, which makes it face +z.
        TsPlaneEquation(&tri->faces[0].eqn, &tri->vertices[0].p, &tri->vertices[1].p,
                        &tri->vertices[2].p);
        material = TsMaterialAllocate("m");
        hits.clear();
    }
    void TearDown() override
    {
        TsModelFree(tri);
        TsMaterialFree(material);
        V1dbTest::TearDown();
    }
    // Casts a ray from (x, y, z) along z by dz over t from 0 to FLT_MAX. With z = 0.5 and dz = -1
    // the plane is met at t = 0.5.
    int PickAt(float x, float y, float z, float dz)
    {
        ts_vector3 pos = {{x, y, z}}, dir = {{0, 0, dz}};
        hits.clear();
        return TsModelPick2D(tri, material, &pos, &dir, 0, FLT_MAX, FaceHit, NULL);
    }
};

// The behind cases start under the face looking up, and they hit only with the two-sided or
// always-visible material flag. A point on the long edge, where x + y = 1, still counts, but x + y
// = 1.5 does not. A zero direction meets no plane. From z = 2 the plane lies at t = 2, where the
// test expects no hit.
TEST_F(ModelPick, HitsFromTheFrontAndFromBehindOnlyWhenTwoSided)
{
    struct Case
    {
        const char* name;
        float x, y, z, dz;
        uint32_t flags;
        bool hit;
    };
    const Case cases[] = {
        {"front", 0.25f, 0.25f, 0.5f, -1, 0, true},
        {"behind, one-sided", 0.25f, 0.25f, -0.5f, 1, 0, false},
        {"behind, two-sided", 0.25f, 0.25f, -0.5f, 1, TS_MATF_TWO_SIDED, true},
        {"behind, always visible", 0.25f, 0.25f, -0.5f, 1, TS_MATF_ALWAYS_VISIBLE, true},
        {"on the long edge", 0.5f, 0.5f, 0.5f, -1, 0, true},
        {"beyond the long edge", 0.75f, 0.75f, 0.5f, -1, 0, false},
        {"left of the face", -0.1f, 0.5f, 0.5f, -1, 0, false},
        {"parallel ray", 0.25f, 0.25f, 0.5f, 0, 0, false},
        {"farther than the ray reaches", 0.25f, 0.25f, 2, -1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        material->flags = c.flags;
        PickAt(c.x, c.y, c.z, c.dz);
        ASSERT_EQ(hits.size(), c.hit ? 1u : 0u);
        if (c.hit) {
            // Every hit is at t = 0.5, and the point's x and the map equal the ray's x and y
            // because the maps equal the positions.
            EXPECT_NEAR(hits[0].t, 0.5f, 1e-6f);
            EXPECT_NEAR(hits[0].point.v[0], c.x, 1e-6f);
            EXPECT_NEAR(hits[0].map.v[0], c.x, 1e-6f);
            EXPECT_NEAR(hits[0].map.v[1], c.y, 1e-6f);
        }
    }
}

TEST_F(ModelPick, NamesTheNearestCornerAndSide)
{
    struct Case
    {
        float x, y;
        int corner; // in the face's order
    };
    // The three points lie near (0,0), (1,0) and (0,1).
    const Case cases[] = {{0.05f, 0.05f, 0}, {0.9f, 0.05f, 1}, {0.05f, 0.9f, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.corner);
        PickAt(c.x, c.y, 0.5f, -1);
        ASSERT_EQ(hits.size(), 1u);
        EXPECT_EQ(Corner(hits[0].vertex), c.corner);
    }
    // Sides, by the pick's numbering: next to v0-v1, v1-v2 and v2-v0.
    const Case sides[] = {{0.45f, 0.02f, 0}, {0.48f, 0.48f, 1}, {0.02f, 0.45f, 2}};
    std::vector<int> edges;
    for (const Case& c : sides) {
        PickAt(c.x, c.y, 0.5f, -1);
        ASSERT_EQ(hits.size(), 1u);
        edges.push_back(hits[0].edge);
    }
    // The side next to v0-v1 is numbered 2, v1-v2 is 1 and v2-v0 is 0.
    EXPECT_EQ(edges, (std::vector<int>{2, 1, 0}));
}

// Face 0 has v0 and v1 at the same point and so no area, although its stored plane still faces +z.
// The pick skips it with one warning and reports only face 1, which the ray at (0.1, 0.1) crosses
// within t 0..1.
TEST_F(ModelPick, FaceWithoutAreaIsReportedAndSkipped)
{
    ts_model* m = TsModelAllocate("flat", 4, 2);
    m->vertices[0].p = ts_vector3{{0, 0, 0}};
    m->vertices[1].p = ts_vector3{{0, 0, 0}};
    m->vertices[2].p = ts_vector3{{0, 1, 0}};
    m->vertices[3].p = ts_vector3{{1, 0, 0}};
    const uint16_t faces[2][3] = {{0, 1, 2}, {0, 3, 2}};
    for (int f = 0; f < 2; f++) {
        for (int k = 0; k < 3; k++)
            m->faces[f].vertices[k] = faces[f][k];
        m->faces[f].eqn = ts_vector4{{0, 0, 1, 0}}; // the plane it had before its corners met
    }
    ts_vector3 pos = {{0.1f, 0.1f, 0.5f}}, dir = {{0, 0, -1}};
    EXPECT_EQ(TsModelPick2D(m, material, &pos, &dir, 0, 1, FaceHit, NULL), 0);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].face, 1);
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_TRUE(Failures().empty());
    TsModelFree(m);
}

} // namespace
