// The scene render through the software renderer: a pick at a pixel hits the model exactly where
// the render drew it, in a split-screen viewport (a sub-pixelmap away from the buffer's corner)
// and for each kind of camera.
#include "memdev.h"
#include "softrend.h"
#include "tessera.h"

#include "support/RecordingDiag.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string>& reports = RecordingDiag::reports;

int hits = 0;

int FaceHit(ts_model*, ts_material*, ts_vector3*, ts_vector3*, ts_scalar, int, int, int,
            ts_vector3*, ts_vector2*, void*)
{
    hits++;
    return 0;
}

int ModelHit(ts_actor*, ts_model* model, ts_material* material, ts_vector3* pos, ts_vector3* dir,
             ts_scalar t_near, ts_scalar t_far, void*)
{
    return TsModelPick2D(model, material, pos, dir, t_near, t_far, FaceHit, NULL);
}

class SoftwareScene : public ::testing::Test
{
protected:
    ts_pixelmap* screen = NULL;
    ts_pixelmap* colour = NULL;
    ts_pixelmap* depth = NULL;

    void SetUp() override
    {
        ASSERT_EQ(MemoryDeviceRegister(), (uint32_t)TS_RESULT_OK);
        ASSERT_EQ(SoftRendererRegister(), (uint32_t)TS_RESULT_OK);
        RecordingDiag::Install();
        ASSERT_EQ(TsBegin(), (uint32_t)TS_RESULT_OK);
        ASSERT_EQ(TsDevBegin(&screen, "MEMORY,w=320,h=240,b=16"), (uint32_t)TS_RESULT_OK);
        TsZbBegin();
        ASSERT_NE(TsDbRendererQuery(), nullptr);
        colour = TsPixelmapAllocate(TS_PMT_RGB_565, 320, 240, NULL, 0);
        depth = TsPixelmapAllocate(TS_PMT_DEPTH_16, 320, 240, NULL, 0);
        ASSERT_NE(colour, nullptr);
        ASSERT_NE(depth, nullptr);
    }
    void TearDown() override
    {
        TsPixelmapFree(depth);
        TsPixelmapFree(colour);
        TsZbEnd();
        TsEnd();
        TsImageBuiltinRemove("softrend");
        TsImageBuiltinRemove("MEMORY");
    }
    static void Clear(ts_pixelmap* pm, uint8_t byte)
    {
        for (int j = 0; j < pm->height; j++)
            std::memset((uint8_t*)pm->pixels + (ptrdiff_t)j * pm->row_bytes, byte,
                        size_t(pm->row_bytes < 0 ? -pm->row_bytes : pm->row_bytes));
    }
    // Pixel (i, j) of a sub-pixelmap, from its own top-left corner.
    static uint16_t Pixel(const ts_pixelmap* pm, int i, int j)
    {
        uint16_t v;
        std::memcpy(&v,
                    (const uint8_t*)pm->pixels + (ptrdiff_t)(pm->base_y + j) * pm->row_bytes +
                        (pm->base_x + i) * 2,
                    2);
        return v;
    }
};

// A prepared n x n grid from -size to size in the plane z = 0, facing +z; of its faces (two per
// cell, row by row) only those from first_face on, count of them (-1: all).
ts_model* Grid(int n, float size, int first_face = 0, int count = -1)
{
    if (count < 0)
        count = 2 * n * n - first_face;
    ts_model* m = TsModelAllocate("grid", (n + 1) * (n + 1), count);
    m->flags = TS_MODF_UPDATEABLE | TS_MODF_DONT_WELD;
    for (int j = 0; j <= n; j++)
        for (int i = 0; i <= n; i++)
            m->vertices[j * (n + 1) + i].p =
                ts_vector3{{-size + 2 * size * i / n, -size + 2 * size * j / n, 0}};
    int f = 0;
    for (int j = 0; j < n; j++)
        for (int i = 0; i < n; i++) {
            uint16_t a = uint16_t(j * (n + 1) + i), b = uint16_t(a + 1), c = uint16_t(a + n + 1),
                     d = uint16_t(c + 1);
            const uint16_t tri[2][3] = {{a, b, d}, {a, d, c}};
            for (const auto& t : tri) {
                const int at = f++ - first_face;
                if (at < 0 || at >= count)
                    continue;
                for (int k = 0; k < 3; k++)
                    m->faces[at].vertices[k] = t[k];
                m->faces[at].smoothing = 1;
            }
        }
    TsModelAdd(m);
    return m;
}

TEST_F(SoftwareScene, PickHitsExactlyWhereTheRenderDrew)
{
    ts_actor* world = TsActorAllocate(TS_ACTOR_NONE, NULL);
    ts_actor* actor = TsActorAdd(world, TsActorAllocate(TS_ACTOR_MODEL, NULL));
    actor->model = Grid(4, 1.5f);
    ts_matrix34 x, y, m;
    TsMatrix34RotateX(&x, 6000);
    TsMatrix34RotateY(&y, -4000);
    TsMatrix34Mul(&m, &x, &y);
    TsMatrix34PostTranslate(&m, 0.4f, -0.3f, 0);
    actor->t.t.mat = m;
    ts_actor* camera = TsActorAdd(world, TsActorAllocate(TS_ACTOR_CAMERA, NULL));
    ts_camera* cam = (ts_camera*)camera->type_data;
    cam->yon_z = 100;
    cam->aspect = 4.0f / 3.0f;
    TsMatrix34Translate(&m, 0, 0, 8);
    camera->t.t.mat = m;

    // The right-hand half of the lower half, origin at its centre as the editor's viewports.
    colour->origin_x = 160;
    colour->origin_y = 120;
    ts_pixelmap* vp = TsPixelmapAllocateSub(colour, 0, 0, 160, 120);
    ts_pixelmap* dvp = TsPixelmapAllocateSub(depth, 160, 120, 160, 120);
    ASSERT_NE(vp, nullptr);
    ASSERT_NE(dvp, nullptr);
    ASSERT_EQ(vp->base_x, 160);
    ASSERT_EQ(vp->base_y, 120);
    vp->origin_x = 80;
    vp->origin_y = 60;

    struct Case
    {
        const char* name;
        uint8_t type;
        float width, height;
    };
    const Case cases[] = {
        {"perspective", TS_CAMERA_PERSPECTIVE, 0, 0},
        {"parallel", TS_CAMERA_PARALLEL, 4, 4},
        {"parallel without aspect", TS_CAMERA_PARALLEL_PLAIN, 2.5f, 2.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cam->type = c.type;
        cam->width = c.width;
        cam->height = c.height;
        Clear(colour, 0);
        Clear(depth, 0xFF);
        TsZbSceneRender(world, camera, vp, dvp);
        const int w = vp->width, h = vp->height;
        std::vector<char> drawn(size_t(w * h));
        int count = 0;
        for (int j = 0; j < h; j++)
            for (int i = 0; i < w; i++)
                count += drawn[size_t(j * w + i)] = Pixel(vp, i, j) != 0;
        EXPECT_GT(count, 1000);
        // The renderer snaps corners to 1/16 pixel and the pick does not: only pixels on the
        // outline (a neighbour differs) may disagree, and only a few of them.
        int outline = 0, outline_mismatches = 0;
        for (int j = 0; j < h; j++)
            for (int i = 0; i < w; i++) {
                bool here = drawn[size_t(j * w + i)];
                bool on_outline = false;
                const int step[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                for (const auto& d : step) {
                    int ni = i + d[0], nj = j + d[1];
                    if (ni >= 0 && nj >= 0 && ni < w && nj < h &&
                        drawn[size_t(nj * w + ni)] != here)
                        on_outline = true;
                }
                outline += on_outline;
                hits = 0;
                TsScenePick2D(world, camera, vp, i - vp->origin_x, j - vp->origin_y, ModelHit,
                              NULL);
                if (here == (hits > 0))
                    continue;
                if (on_outline)
                    outline_mismatches++;
                else
                    ADD_FAILURE() << "pixel " << i << ", " << j << (here ? " drawn" : " empty")
                                  << " picks " << hits;
            }
        EXPECT_LT(outline_mismatches * 10, outline) << outline_mismatches << " of " << outline;
        // Nothing was drawn outside the viewport.
        EXPECT_EQ(Pixel(colour, 159, 119), 0);
        EXPECT_EQ(Pixel(colour, 0, 0), 0);
    }
    for (const std::string& r : reports)
        ADD_FAILURE() << r;
    TsPixelmapFree(dvp);
    TsPixelmapFree(vp);
    TsActorFree(world);
}

// A grid of 51,200 faces in one material has more edges than one prepared group can number: its
// faces are dealt over several groups, which draw exactly what the same faces draw as separate
// models, and a pick finds the model wherever it was drawn.
TEST_F(SoftwareScene, AMaterialTooLargeForOneGroupDrawsAndPicksAsOne)
{
    const int n = 160, nfaces = 2 * n * n;
    ts_actor* world = TsActorAllocate(TS_ACTOR_NONE, NULL);
    ts_actor* camera = TsActorAdd(world, TsActorAllocate(TS_ACTOR_CAMERA, NULL));
    ts_camera* cam = (ts_camera*)camera->type_data;
    cam->yon_z = 100;
    cam->aspect = 4.0f / 3.0f;
    ts_matrix34 m, x;
    TsMatrix34Translate(&m, 0, 0, 8);
    camera->t.t.mat = m;
    TsMatrix34RotateX(&x, -7000);
    TsMatrix34PostTranslate(&x, 0.2f, 0.1f, 0);

    // The whole grid as one model.
    ts_actor* whole = TsActorAdd(world, TsActorAllocate(TS_ACTOR_MODEL, NULL));
    whole->model = Grid(n, 3.5f);
    whole->t.t.mat = x;
    const v11model* prepared = (const v11model*)whole->model->prepared;
    ASSERT_NE(prepared, nullptr);
    ASSERT_GT(prepared->ngroups, 1);
    int faces = 0;
    std::vector<int> seen(nfaces, 0);
    for (int g = 0; g < prepared->ngroups; g++) {
        const v11group& grp = prepared->groups[g];
        EXPECT_EQ(grp.material, nullptr);
        faces += grp.nfaces;
        for (int f = 0; f < grp.nfaces; f++) {
            seen[grp.face_user[f]]++;
            for (int k = 0; k < 3; k++) {
                ASSERT_LT(grp.faces[f].vertices[k], grp.nvertices);
                EXPECT_LT(grp.faces[f].edges[k], grp.nedges);
                // The prepared corner is the model's vertex.
                const ts_vertex& v =
                    whole->model->vertices[grp.vertex_user[grp.faces[f].vertices[k]]];
                EXPECT_EQ(v.p.v[0], grp.vertices[grp.faces[f].vertices[k]].p.v[0]);
                EXPECT_EQ(whole->model->faces[grp.face_user[f]].vertices[k],
                          grp.vertex_user[grp.faces[f].vertices[k]]);
            }
        }
    }
    EXPECT_EQ(faces, nfaces);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), nfaces) << "every face in one group";

    auto render = [&](std::vector<uint16_t>* pixels, std::vector<uint16_t>* depths) {
        Clear(colour, 0);
        Clear(depth, 0xFF);
        TsZbSceneRender(world, camera, colour, depth);
        for (int j = 0; j < colour->height; j++)
            for (int i = 0; i < colour->width; i++) {
                pixels->push_back(Pixel(colour, i, j));
                depths->push_back(Pixel(depth, i, j));
            }
    };
    std::vector<uint16_t> drawn, drawn_depth;
    render(&drawn, &drawn_depth);
    EXPECT_GT(std::count_if(drawn.begin(), drawn.end(), [](uint16_t v) { return v != 0; }), 20000);

    // Where the pick finds the model: at the drawn pixels away from the outline.
    const int w = colour->width, h = colour->height;
    int probes = 0;
    for (int j = 1; j + 1 < h; j += 7)
        for (int i = 1; i + 1 < w; i += 5) {
            bool here = drawn[size_t(j * w + i)] != 0, edge = false;
            for (int d = -1; d <= 1; d += 2)
                edge = edge || (drawn[size_t(j * w + i + d)] != 0) != here ||
                       (drawn[size_t((j + d) * w + i)] != 0) != here;
            if (edge)
                continue;
            hits = 0;
            TsScenePick2D(world, camera, colour, i - colour->origin_x, j - colour->origin_y,
                          ModelHit, NULL);
            EXPECT_EQ(hits > 0, here) << "pixel " << i << ", " << j;
            probes += here;
        }
    EXPECT_GT(probes, 300);

    // The same faces as three models of at most 21,844 faces each (each fits one group).
    TsActorFree(TsActorRemove(whole));
    for (int first = 0; first < nfaces; first += 21844) {
        ts_actor* part = TsActorAdd(world, TsActorAllocate(TS_ACTOR_MODEL, NULL));
        part->model = Grid(n, 3.5f, first, std::min(21844, nfaces - first));
        part->t.t.mat = x;
        ASSERT_NE(part->model->prepared, nullptr);
        EXPECT_EQ(((const v11model*)part->model->prepared)->ngroups, 1);
    }
    std::vector<uint16_t> parts, parts_depth;
    render(&parts, &parts_depth);
    EXPECT_TRUE(parts == drawn) << "the colours differ";
    EXPECT_TRUE(parts_depth == drawn_depth) << "the depths differ";

    for (const std::string& r : reports)
        ADD_FAILURE() << r;
    TsActorFree(world);
}

} // namespace
