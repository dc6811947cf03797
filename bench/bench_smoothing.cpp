// Automatic smoothing groups of generated ground: a grid of squares whose height steps up and
// down in blocks of four, so that the faces fall into many groups meeting at creases.
// - Single: one model of 8,192 to 65,280 faces (the most a model holds), growing as n or
//   n log n, never as the square of the faces.
// - Tree: 100,000 faces in four models under a small tree of actors, the way the preprocessor's
//   column method runs it. Target: under 1 s.
#include "app/glue/GlueState.h"
#include "app/tools/SmoothingGroups.h"
#include "tessera.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void Quiet(const char*) {}
const ts_diaghandler kQuietHandler = {"benchmark handler", Quiet, Quiet};

struct Engine
{
    Engine()
    {
        TsDiagHandlerSet(&kQuietHandler);
        TsBegin();
        ResetGlueState();
    }
    ~Engine()
    {
        ResetGlueState();
        TsEnd();
    }
};

constexpr int kWidth = 128; // squares across

// A prepared model of about `faces` faces (two per square, kWidth squares across).
ts_model* Ground(int faces, const std::string& name)
{
    const int w = kWidth, h = faces / (2 * kWidth);
    ts_model* m = TsModelAllocate(name.c_str(), (w + 1) * (h + 1), 2 * w * h);
    m->flags = TS_MODF_UPDATEABLE;
    for (int z = 0; z <= h; ++z)
        for (int x = 0; x <= w; ++x) {
            const float step = float(((x / 4) + (z / 4)) % 2) * 2.0f;
            m->vertices[z * (w + 1) + x].p = ts_vector3{{float(x), step, float(z)}};
        }
    int f = 0;
    for (int z = 0; z < h; ++z)
        for (int x = 0; x < w; ++x) {
            const uint16_t a = uint16_t(z * (w + 1) + x), b = uint16_t(a + 1),
                           c = uint16_t(a + w + 1), d = uint16_t(c + 1);
            ts_face& f0 = m->faces[f++];
            f0.vertices[0] = a;
            f0.vertices[1] = c;
            f0.vertices[2] = b;
            ts_face& f1 = m->faces[f++];
            f1.vertices[0] = b;
            f1.vertices[1] = c;
            f1.vertices[2] = d;
        }
    TsModelUpdate(m, TS_MODU_ALL);
    return m;
}

void BM_SmoothingGroupsOfOneModel(benchmark::State& state)
{
    Engine engine;
    ts_model* model = Ground(int(state.range(0)), "ground");
    for (auto _ : state)
        CalculateSmoothingGroups(model);
    state.SetComplexityN(model->nfaces);
    state.counters["faces"] = model->nfaces;
}
BENCHMARK(BM_SmoothingGroupsOfOneModel)
    ->Arg(8192)
    ->Arg(16384)
    ->Arg(32768)
    ->Arg(2 * kWidth * 255)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

void BM_SmoothingGroupsOfATree(benchmark::State& state)
{
    Engine engine;
    // root -> two actors -> two models each: four models of 25,000 faces.
    ts_actor* root = TsActorAllocate(TS_ACTOR_NONE, nullptr);
    int faces = 0;
    for (int i = 0; i < 2; ++i) {
        ts_actor* branch = TsActorAllocate(TS_ACTOR_NONE, nullptr);
        TsActorAdd(root, branch);
        for (int j = 0; j < 2; ++j) {
            ts_actor* leaf = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
            leaf->model = Ground(25000, "leaf" + std::to_string(2 * i + j));
            faces += leaf->model->nfaces;
            TsActorAdd(branch, leaf);
        }
    }
    for (auto _ : state)
        CalculateHierarchySmoothingGroups(root);
    state.counters["faces"] = faces;
    TsActorFree(root);
}
BENCHMARK(BM_SmoothingGroupsOfATree)->Unit(benchmark::kMillisecond);

} // namespace
