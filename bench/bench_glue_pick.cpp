// The editor's picks over the scene of bench_v1db_pick.cpp: ten wavy grids of about 10,000 faces
// each, stacked in depth in front of a perspective camera, 100,000 faces in all. A click (PickScene
// with no size) tests every face under the ray; a rectangle over the whole view in face mode
// projects every vertex and returns every face. Targets: the click under 10 ms, the rectangle
// under 20 ms (its list of 100,000 results made and freed included).
#include "app/glue/EditorPicking.h"
#include "tessera.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

struct Engine
{
    Engine() { TsBegin(); }
    ~Engine() { TsEnd(); }
};

// A w x h grid (two triangles per cell) on a wave, prepared.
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
                for (int k = 0; k < 3; k++)
                    m->faces[f].vertices[k] = t[k];
                f++;
            }
        }
    TsModelAdd(m);
    return m;
}

struct Scene
{
    static constexpr int kWidth = 70, kHeight = 71, kLayers = 10;
    ts_model* grid = nullptr;
    ts_actor* world = nullptr;
    ts_actor* camera = nullptr;
    ts_pixelmap* viewport = nullptr;

    Scene()
    {
        grid = Grid(kWidth, kHeight);
        world = TsActorAllocate(TS_ACTOR_NONE, nullptr);
        for (int i = 0; i < kLayers; i++) {
            ts_actor* a = TsActorAdd(world, TsActorAllocate(TS_ACTOR_MODEL, nullptr));
            a->model = grid;
            TsMatrix34Translate(&a->t.t.mat, -kWidth / 2.0f, -kHeight / 2.0f, -5.0f * i);
        }
        camera = TsActorAdd(world, TsActorAllocate(TS_ACTOR_CAMERA, nullptr));
        static_cast<ts_camera*>(camera->type_data)->yon_z = 1000;
        TsMatrix34Translate(&camera->t.t.mat, 0, 0, 120);
        viewport = TsPixelmapAllocate(TS_PMT_RGB_565, 640, 480, nullptr, 0);
        viewport->origin_x = 320;
        viewport->origin_y = 240;
    }
    ~Scene()
    {
        TsPixelmapFree(viewport);
        TsActorFree(world);
        TsModelRemove(grid);
        TsModelFree(grid);
    }
};

void BM_PickSceneClick(benchmark::State& state)
{
    Engine engine;
    Scene scene;
    size_t hits = 0;
    for (auto _ : state) {
        FreePickResults();
        hits = 0;
        for (PickResult* r =
                 PickScene(kPickFaces, scene.world, scene.camera, scene.viewport, 323, 238, 0, 0);
             r != nullptr; r = r->next)
            hits++;
        benchmark::DoNotOptimize(hits);
    }
    FreePickResults();
    if (hits < size_t(Scene::kLayers))
        state.SkipWithError("the ray missed a layer");
    state.counters["faces"] = double(Scene::kLayers) * scene.grid->nfaces;
}
BENCHMARK(BM_PickSceneClick)->Unit(benchmark::kMillisecond);

void BM_PickSceneRectangleOverTheView(benchmark::State& state)
{
    Engine engine;
    Scene scene;
    size_t hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (PickResult* r =
                 PickScene(kPickFaces, scene.world, scene.camera, scene.viewport, 0, 0, 639, 479);
             r != nullptr; r = r->next)
            hits++;
        FreePickResults();
        benchmark::DoNotOptimize(hits);
    }
    if (hits != size_t(Scene::kLayers) * scene.grid->nfaces)
        state.SkipWithError("not every face was inside the view");
    state.counters["results"] = double(hits);
}
BENCHMARK(BM_PickSceneRectangleOverTheView)->Unit(benchmark::kMillisecond);

} // namespace
