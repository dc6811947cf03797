// A point pick of the editor: TsScenePick2D through a perspective camera, and TsModelPick2D on
// every model whose box the ray crosses. The scene is ten wavy grids of about 10,000 faces each,
// stacked in depth under the picked pixel, so the ray crosses every box and all 100,000 faces are
// tested. Target: under 10 ms per pick.
#include "tessera.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

struct Engine
{
    Engine() { TsBegin(); }
    ~Engine() { TsEnd(); }
};

// A w x h grid (two triangles per cell) on a wave, with its face planes and bounds.
ts_model* Grid(int w, int h)
{
    ts_model* m = TsModelAllocate("grid", (w + 1) * (h + 1), 2 * w * h);
    m->flags = TS_MODF_UPDATEABLE;
    for (int y = 0; y <= h; y++)
        for (int x = 0; x <= w; x++) {
            ts_vertex& v = m->vertices[y * (w + 1) + x];
            v.p = ts_vector3{{float(x), float(y), std::sin(0.3f * x) * std::cos(0.2f * y)}};
            v.map = ts_vector2{{x / float(w), y / float(h)}};
        }
    int f = 0;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            uint16_t a = uint16_t(y * (w + 1) + x), b = uint16_t(a + 1);
            uint16_t c = uint16_t(a + w + 1), d = uint16_t(c + 1);
            const uint16_t tri[2][3] = {{a, b, d}, {a, d, c}};
            for (const auto& t : tri) {
                ts_face& face = m->faces[f++];
                for (int k = 0; k < 3; k++)
                    face.vertices[k] = t[k];
                TsPlaneEquation(&face.eqn, &m->vertices[t[0]].p, &m->vertices[t[1]].p,
                                &m->vertices[t[2]].p);
            }
        }
    m->bounds.min = ts_vector3{{0, 0, -1}};
    m->bounds.max = ts_vector3{{float(w), float(h), 1}};
    return m;
}

struct Count
{
    int hits;
};

int FaceHit(ts_model*, ts_material*, ts_vector3*, ts_vector3*, ts_scalar, int, int, int,
            ts_vector3*, ts_vector2*, void* arg)
{
    ((Count*)arg)->hits++;
    return 0;
}

int ModelHit(ts_actor*, ts_model* model, ts_material* material, ts_vector3* pos, ts_vector3* dir,
             ts_scalar t_near, ts_scalar t_far, void* arg)
{
    return TsModelPick2D(model, material, pos, dir, t_near, t_far, FaceHit, arg);
}

void BM_ScenePick2DHundredThousandFaces(benchmark::State& state)
{
    Engine engine;
    const int w = 70, h = 71, layers = 10;
    ts_model* grid = Grid(w, h);
    ts_actor* world = TsActorAllocate(TS_ACTOR_NONE, NULL);
    for (int i = 0; i < layers; i++) {
        ts_actor* a = TsActorAdd(world, TsActorAllocate(TS_ACTOR_MODEL, NULL));
        a->model = grid;
        ts_matrix34 m;
        TsMatrix34Translate(&m, -w / 2.0f, -h / 2.0f, -5.0f * i);
        a->t.t.mat = m;
    }
    ts_actor* camera = TsActorAdd(world, TsActorAllocate(TS_ACTOR_CAMERA, NULL));
    ts_camera* cam = (ts_camera*)camera->type_data;
    cam->yon_z = 1000;
    ts_matrix34 place;
    TsMatrix34Translate(&place, 0, 0, 120);
    camera->t.t.mat = place;
    ts_pixelmap* viewport = TsPixelmapAllocate(TS_PMT_RGB_565, 640, 480, NULL, 0);
    viewport->origin_x = 320;
    viewport->origin_y = 240;
    Count count = {0};
    for (auto _ : state) {
        count.hits = 0;
        TsScenePick2D(world, camera, viewport, 3, -2, ModelHit, &count);
        benchmark::DoNotOptimize(count.hits);
    }
    if (count.hits < layers)
        state.SkipWithError("the ray missed a layer");
    state.counters["faces"] = double(layers) * grid->nfaces;
    TsPixelmapFree(viewport);
    TsActorFree(world);
}
BENCHMARK(BM_ScenePick2DHundredThousandFaces)->Unit(benchmark::kMillisecond);

} // namespace
