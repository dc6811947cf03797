// The software renderer's buckets format: Z-sort scene renders through the engine into a MEMORY
// RGB 565 pixelmap. Primitives are kept in order tables and drawn far to near at the scene end,
// without a depth buffer (Z-sort) or with it (Z-sort with a depth buffer: opaque models at once,
// see-through ones sorted); sort types, tables of their own, a primary table, the insert function
// and the per-frame arena.
#include "memdev.h"
#include "softrend.h"
#include "softrend_private.h"
#include "support/RecordingDiag.h"
#include "tessera.h"
#include "v1db/v1db_private.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string>& reports = RecordingDiag::reports;

const uint16_t kRed = 0xF800, kGreen = 0x07E0, kBlue = 0x001F, kWhite = 0xFFFF;

unsigned char heap[1024];

// A world and a perspective camera at (0, 0, 10) looking down -z with a 90 degree field of view
// and aspect 4:3 into 320 x 240: a point at view distance d (= 10 - z) and (x, y) lands on pixel
// (160 + 120 x / d, 120 - 120 y / d).
class Buckets : public ::testing::Test
{
protected:
    ts_pixelmap* screen = NULL;
    ts_pixelmap* colour = NULL;
    ts_pixelmap* depth = NULL;
    ts_actor* world = NULL;
    ts_actor* camera = NULL;

    void SetUp() override
    {
        ASSERT_EQ(MemoryDeviceRegister(), (uint32_t)TS_RESULT_OK);
        ASSERT_EQ(SoftRendererRegister(), (uint32_t)TS_RESULT_OK);
        RecordingDiag::Install();
        ASSERT_EQ(TsBegin(), (uint32_t)TS_RESULT_OK);
        ASSERT_EQ(TsDevBegin(&screen, "MEMORY,w=320,h=240,b=16"), (uint32_t)TS_RESULT_OK);
        TsZsBegin(0, heap, sizeof heap);
        TsZsbBegin(0, 0, heap, sizeof heap);
        ASSERT_NE(TsDbRendererQuery(), nullptr);
        colour = TsPixelmapAllocate(TS_PMT_RGB_565, 320, 240, NULL, 0);
        depth = TsPixelmapAllocate(TS_PMT_DEPTH_16, 320, 240, NULL, 0);
        ASSERT_NE(colour, nullptr);
        ASSERT_NE(depth, nullptr);
        colour->origin_x = 160; // the camera looks at the origin
        colour->origin_y = 120;
        world = TsActorAllocate(TS_ACTOR_NONE, NULL);
        camera = TsActorAdd(world, TsActorAllocate(TS_ACTOR_CAMERA, NULL));
        ts_camera* cam = (ts_camera*)camera->type_data;
        cam->field_of_view = 16384;
        cam->aspect = 4.0f / 3.0f;
        cam->hither_z = 1;
        cam->yon_z = 100;
        TsMatrix34Translate(&camera->t.t.mat, 0, 0, 10);
        camera->t.type = TS_TRANSFORM_MATRIX34_LP;
    }
    void TearDown() override
    {
        TsActorFree(world);
        TsPixelmapFree(depth);
        TsPixelmapFree(colour);
        TsZsbEnd();
        TsZsEnd();
        TsEnd();
        TsImageBuiltinRemove("softrend");
        TsImageBuiltinRemove("MEMORY");
    }

    softrend::renderer* Renderer() { return (softrend::renderer*)TsDbRendererQuery(); }

    // An unlit, two-sided material of the colour; see_through makes the engine sort it in the
    // mixed mode (an opacity in its extra list) while it still draws solid.
    ts_material* Material(const char* name, uint32_t rgb, bool see_through = false)
    {
        ts_material* m = TsMaterialAllocate(name);
        m->colour = rgb;
        m->flags = TS_MATF_TWO_SIDED;
        if (see_through) {
            static ts_token_value extra[2];
            extra[0].t = TS_TOKEN_OPACITY_F;
            extra[0].v.f = 1.0f;
            extra[1].t = 0;
            extra[1].v.u = 0;
            m->extra_primitive = extra;
        }
        TsMaterialAdd(m);
        return m;
    }

    // A prepared model of triangles given as world corner triples, all of one material.
    ts_model* Model(const char* name, const std::vector<ts_vector3>& corners, ts_material* mat)
    {
        int n = int(corners.size());
        ts_model* m = TsModelAllocate(name, n, n / 3);
        m->flags = TS_MODF_UPDATEABLE | TS_MODF_DONT_WELD;
        for (int i = 0; i < n; i++)
            m->vertices[i].p = corners[i];
        for (int f = 0; f < n / 3; f++) {
            for (int k = 0; k < 3; k++)
                m->faces[f].vertices[k] = uint16_t(3 * f + k);
            m->faces[f].material = mat;
        }
        TsModelAdd(m);
        return m;
    }

    // The rectangle x0..x1, y0..y1 in the plane z.
    ts_model* Quad(const char* name, float x0, float y0, float x1, float y1, float z,
                   ts_material* mat)
    {
        return Model(name,
                     {{{x0, y0, z}},
                      {{x1, y0, z}},
                      {{x1, y1, z}},
                      {{x0, y0, z}},
                      {{x1, y1, z}},
                      {{x0, y1, z}}},
                     mat);
    }

    ts_actor* Actor(ts_model* model, ts_actor* parent = NULL)
    {
        ts_actor* a =
            TsActorAdd(parent != NULL ? parent : world, TsActorAllocate(TS_ACTOR_MODEL, NULL));
        a->model = model;
        return a;
    }

    // A table of 256 buckets over view distances min..max, sorting by type.
    ts_order_table* Table(uint16_t type, float min_z, float max_z, uint32_t flags = 0)
    {
        ts_order_table* t = TsZsOrderTableAllocate(256, flags, type);
        t->min_z = min_z;
        t->max_z = max_z;
        return t;
    }

    void Clear(uint16_t c)
    {
        for (int j = 0; j < colour->height; j++)
            for (int i = 0; i < colour->width; i++)
                std::memcpy((uint8_t*)colour->pixels + j * colour->row_bytes + 2 * i, &c, 2);
        for (int j = 0; j < depth->height; j++)
            std::memset((uint8_t*)depth->pixels + j * depth->row_bytes, 0xFF, 2 * depth->width);
    }

    // The pixel where world point (x, y) at view distance d lands.
    uint16_t At(float x, float y, float d) const
    {
        int i = int(160 + 120 * x / d), j = int(120 - 120 * y / d);
        uint16_t v;
        std::memcpy(&v, (const uint8_t*)colour->pixels + j * colour->row_bytes + 2 * i, 2);
        return v;
    }

    std::vector<uint16_t> Pixels() const
    {
        std::vector<uint16_t> p(size_t(colour->width) * colour->height);
        for (int j = 0; j < colour->height; j++)
            std::memcpy(&p[size_t(j) * colour->width],
                        (const uint8_t*)colour->pixels + j * colour->row_bytes, 2 * colour->width);
        return p;
    }

    void RenderZs()
    {
        Clear(kWhite);
        TsZsSceneRender(world, camera, colour);
    }
};

// Three overlapping squares at view distances 4, 6 and 8, put into the tree in every order: the
// nearer wins everywhere by sort order alone, and nothing is reported.
TEST_F(Buckets, NearerSquareWinsWhateverTheTreeOrder)
{
    ts_model* near_q = Quad("near", -2, -2, 0.5f, 0.5f, 6, Material("red", 0xFF0000));
    ts_model* mid_q = Quad("mid", -1, -1, 1.5f, 1.5f, 4, Material("green", 0x00FF00));
    ts_model* far_q = Quad("far", -0.5f, -0.5f, 3, 3, 2, Material("blue", 0x0000FF));
    // A Z-buffer render names the depth buffer; the Z-sort renders that follow leave it alone.
    TsZbSceneRender(world, camera, colour, depth);
    const ts_model* orders[3][3] = {
        {near_q, mid_q, far_q}, {far_q, mid_q, near_q}, {mid_q, far_q, near_q}};
    for (const auto& order : orders) {
        ts_actor* group = TsActorAdd(world, TsActorAllocate(TS_ACTOR_NONE, NULL));
        for (const ts_model* m : order)
            Actor(const_cast<ts_model*>(m), group);
        RenderZs();
        EXPECT_EQ(At(0, 0, 4), kRed);   // all three overlap
        EXPECT_EQ(At(1, 1, 6), kGreen); // mid over far
        EXPECT_EQ(At(2.5f, 2.5f, 8), kBlue);
        EXPECT_EQ(At(-1.5f, -1.5f, 4), kRed);
        EXPECT_EQ(At(-3.5f, 3.5f, 4), kWhite);
        uint16_t d;
        std::memcpy(&d, (const uint8_t*)depth->pixels + 120 * depth->row_bytes + 2 * 160, 2);
        EXPECT_EQ(d, 0xFFFF);
        TsActorFree(TsActorRemove(group));
    }
    EXPECT_TRUE(reports.empty()) << reports[0];
}

// A long triangle from view distance 2 to 20 (average 8, nearest 2, farthest 20) and a square at
// distance 6 in one table: the sort type of the table decides which is drawn last.
TEST_F(Buckets, SortTypeDecidesTheWinner)
{
    ts_model* tri =
        Model("long", {{{-1, -1, 8}}, {{1, -1, 8}}, {{0, 8, -10}}}, Material("red", 0xFF0000));
    ts_model* square = Quad("square", -3, -3, 3, 3, 4, Material("blue", 0x0000FF));
    struct Case
    {
        uint16_t type;
        uint16_t winner;
    };
    const Case cases[] = {{TS_ORDER_TABLE_SORT_AVERAGE, kBlue},
                          {TS_ORDER_TABLE_SORT_NEAREST, kRed},
                          {TS_ORDER_TABLE_SORT_FARTHEST, kBlue}};
    for (const Case& c : cases) {
        ts_order_table* t = Table(c.type, 1, 100);
        ts_actor* group = TsActorAdd(world, TsActorAllocate(TS_ACTOR_NONE, NULL));
        TsZsActorOrderTableSet(group, t);
        Actor(square, group);
        Actor(tri, group);
        RenderZs();
        // The screen centre is inside both.
        EXPECT_EQ(At(0, 0, 6), c.winner) << "sort type " << c.type;
        EXPECT_EQ(At(-2.5f, 2.5f, 6), kBlue);
        TsActorFree(TsActorRemove(group));
        TsZsOrderTableFree(t);
    }
}

// Square A (distance 20) and square C (distance 5) in the default table, square B (distance 30,
// the farthest of all) in a table of its own whose sort depth is 10. As a list the default table
// (sort depth 0) draws last, so A covers B; with the default table primary, B's table is drawn
// between the primary's buckets beyond 10 (A's) and those nearer (C's), so B covers A. C covers
// both either way.
TEST_F(Buckets, PrimaryTableInterleavesTheOtherTables)
{
    ts_model* a = Quad("A", -8, -8, 4, 4, -10, Material("red", 0xFF0000));
    ts_model* b = Quad("B", -3, -3, 12, 12, -20, Material("green", 0x00FF00));
    ts_model* c = Quad("C", -0.5f, -0.5f, 0.5f, 0.5f, 5, Material("blue", 0x0000FF));
    Actor(a);
    Actor(c);
    ts_order_table* own = Table(TS_ORDER_TABLE_SORT_AVERAGE, 10, 40, TS_ORDER_TABLE_SORT_MIN);
    TsZsActorOrderTableSet(Actor(b), own);

    RenderZs();
    EXPECT_EQ(At(3, 3, 20), kRed);
    EXPECT_EQ(At(0, 0, 5), kBlue);
    EXPECT_EQ(At(9, 9, 30), kGreen);
    EXPECT_EQ(At(-6, -6, 20), kRed);

    TsZsOrderTablePrimaryEnable(NULL);
    RenderZs();
    EXPECT_EQ(At(3, 3, 20), kGreen);
    EXPECT_EQ(At(0, 0, 5), kBlue);
    EXPECT_EQ(At(9, 9, 30), kGreen);
    EXPECT_EQ(At(-6, -6, 20), kRed);
    TsZsOrderTablePrimaryDisable();
    EXPECT_TRUE(reports.empty()) << reports[0];
}

// Z-sort with a depth buffer: two opaque squares draw at once with the depth test (the far one,
// added last, stays behind); a see-through square between them is sorted and drawn at the end,
// tested against the opaque ones: hidden behind the near square, over the far one. A see-through
// square behind everything is hidden wherever an opaque one is.
TEST_F(Buckets, MixedModeTestsOpaqueAndSortsSeeThrough)
{
    ts_model* near_q = Quad("near", -1, -1, 1, 1, 6, Material("red", 0xFF0000));
    ts_model* far_q = Quad("far", -6, -6, 6, 6, -2, Material("blue", 0x0000FF));
    ts_model* glass = Quad("glass", 0, 0, 4, 4, 2, Material("glass", 0x00FF00, true));
    ts_model* back = Quad("back", -30, -30, -10, -10, -20, Material("back", 0xFFFF00, true));
    ASSERT_TRUE(glass->flags & TS_MODF_USES_SEE_THROUGH);
    Actor(near_q);
    Actor(glass);
    Actor(far_q);
    Actor(back);
    Clear(kWhite);
    TsZsbSceneRenderBegin(world, camera, colour, depth);
    TsZsbSceneRenderAdd(world);
    // Before the end only the opaque squares are drawn.
    EXPECT_EQ(At(3, 3, 8), kBlue);
    EXPECT_EQ(At(-25, -25, 30), kWhite);
    TsZsbSceneRenderEnd();
    EXPECT_EQ(At(0.5f, 0.5f, 4), kRed);     // near over glass
    EXPECT_EQ(At(-0.5f, -0.5f, 4), kRed);   // near over far
    EXPECT_EQ(At(3, 3, 8), kGreen);         // glass over far
    EXPECT_EQ(At(-5, -5, 12), kBlue);       // far alone
    EXPECT_EQ(At(-5.5f, -5.5f, 12), kBlue); // back is behind far
    EXPECT_EQ(At(-25, -25, 30), 0xFFE0);    // back alone
    EXPECT_TRUE(reports.empty()) << reports[0];
}

// Edges and points are kept too: a far square's edges and corner points stay under a near square
// and show beside it.
TEST_F(Buckets, EdgesAndPointsAreSorted)
{
    ts_model* far_q = Quad("far", -2, -2, 2, 2, 0, Material("green", 0x00FF00));
    ts_model* near_q = Quad("near", -3, -3, 0, 3, 5, Material("red", 0xFF0000));
    for (uint8_t style : {uint8_t(TS_RSTYLE_EDGES), uint8_t(TS_RSTYLE_POINTS)}) {
        ts_actor* group = TsActorAdd(world, TsActorAllocate(TS_ACTOR_NONE, NULL));
        Actor(near_q, group);
        Actor(far_q, group)->render_style = style;
        RenderZs();
        // The right-hand corners show; the left-hand ones are under the near square.
        EXPECT_EQ(At(2, 2, 10), kGreen) << int(style);
        EXPECT_EQ(At(2, -2, 10), kGreen) << int(style);
        EXPECT_EQ(At(-2, 2, 10), kRed) << int(style);
        EXPECT_EQ(At(1, -1, 10), kWhite) << int(style); // inside, off the diagonal
        TsActorFree(TsActorRemove(group));
    }
}

// The insert function, when set, places each primitive itself, and is told the actor.
ts_actor* g_first = NULL;
int g_calls = 0;

void ReverseInsert(ts_order_table* t, void* primitive, ts_token type, const ts_scalar* depths,
                   void* actor, void* model, void* material)
{
    g_calls++;
    EXPECT_EQ(type, (ts_token)TS_TOKEN_TRIANGLE);
    EXPECT_GT(depths[0], 0.0f);
    EXPECT_NE(model, nullptr);
    EXPECT_NE(material, nullptr);
    // The first actor's primitives go to the nearest bucket, the others to the farthest.
    TsZsOrderTablePrimitiveInsert(t, primitive, actor == g_first ? 0 : uint16_t(t->size - 1));
}

TEST_F(Buckets, InsertFunctionPlacesThePrimitives)
{
    ts_model* far_q = Quad("far", -2, -2, 2, 2, -20, Material("red", 0xFF0000));
    ts_model* near_q = Quad("near", -1, -1, 1, 1, 5, Material("blue", 0x0000FF));
    g_first = Actor(far_q);
    Actor(near_q);
    g_calls = 0;
    TsZsInsertFunctionSet((void*)ReverseInsert);
    RenderZs();
    EXPECT_EQ(g_calls, 4);
    EXPECT_EQ(At(0, 0, 5), kRed);
    TsZsInsertFunctionSet(NULL);
    RenderZs();
    EXPECT_EQ(g_calls, 4);
    EXPECT_EQ(At(0, 0, 5), kBlue);
}

// Frames reuse the arena: the same scene twice gives the same pixels and no new memory; a
// Z-buffer render gives the memory back. The bounds callback sees what a kept model will cover.
int g_rect[4];
int g_bounds_calls = 0;

void Bounds(ts_actor*, ts_model*, ts_material*, void*, uint8_t, ts_matrix4*, int32_t* r)
{
    g_bounds_calls++;
    std::memcpy(g_rect, r, sizeof g_rect);
}

TEST_F(Buckets, FramesReuseTheArena)
{
    ts_model* q = Quad("q", -2, -2, 2, 2, 0, Material("red", 0xFF0000));
    for (int i = 0; i < 40; i++) {
        ts_actor* a = Actor(q);
        TsMatrix34Translate(&a->t.t.mat, float(i % 8) - 4, float(i / 8) - 2, -float(i));
        a->t.type = TS_TRANSFORM_MATRIX34_LP;
    }
    RenderZs();
    const std::vector<uint16_t> first = Pixels();
    const size_t chunks = Renderer()->zsort.chunks.size();
    EXPECT_GE(chunks, 1u);
    for (int frame = 0; frame < 5; frame++) {
        RenderZs();
        EXPECT_EQ(Pixels(), first);
        EXPECT_EQ(Renderer()->zsort.chunks.size(), chunks);
    }
    TsZbSceneRender(world, camera, colour, depth);
    EXPECT_EQ(Renderer()->zsort.chunks.size(), 0u);
    RenderZs();
    EXPECT_EQ(Pixels(), first);

    // One square seen face-on at distance 10: 4 units across, 48 pixels, from its top-left
    // corner at (136, 96), given relative to the buffer's origin (160, 120).
    for (ts_actor* a = world->children; a != NULL;) {
        ts_actor* next = a->next;
        if (a != camera)
            TsActorFree(TsActorRemove(a));
        a = next;
    }
    Actor(q);
    g_bounds_calls = 0;
    TsZsSetRenderBoundsCallback(Bounds);
    RenderZs();
    TsDbSetRenderBoundsCallback(NULL);
    ASSERT_EQ(g_bounds_calls, 1);
    EXPECT_EQ(g_rect[0], 136 - 160);
    EXPECT_EQ(g_rect[1], 96 - 120);
    EXPECT_EQ(g_rect[2], 183 - 160);
    EXPECT_EQ(g_rect[3], 143 - 120);
}

} // namespace
