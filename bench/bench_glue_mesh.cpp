// The editor's model passes on large meshes:
// - OptimiseModel on a grid whose every vertex is stored twice (a model as the editor gets it after
//   an import that splits every vertex): 180 x 180 quads, 64,800 faces, plus 200 faces that repeat
//   earlier ones, 65,000 faces over 65,522 vertices. The weld halves the vertices and the
//   de-duplication drops the 200 repeats. Target: under 50 ms.
// - CollapseActorTree of 1,000 model actors four levels deep, each with a 64-face model of its own
//   (64,000 faces, 45,000 vertices in all), including the preparation of the merged model by the
//   software renderer when it is registered. Target: under 100 ms.
// Both run over a range of sizes and report their fitted growth, which must be n log n (or
// better), never n^2. Making the inputs and freeing the results are not timed.
#include "app/glue/ActorTreeCollapse.h"
#include "app/glue/MeshEditing.h"
#include "drivers/memdev.h"
#include "drivers/softrend.h"
#include "tessera.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

namespace {

struct Engine
{
    ts_pixelmap* screen = nullptr;
    Engine()
    {
        MemoryDeviceRegister();
        SoftRendererRegister();
        TsBegin();
        TsDevBegin(&screen, "MEMORY,w=320,h=240,b=16");
        TsZbBegin();
    }
    ~Engine()
    {
        TsZbEnd();
        TsEnd();
    }
};

// [SECTION] Weld

// An n x n grid of quads (two faces each), every vertex stored twice at shuffled places, each face
// using the copies alternately, followed by 2n^2 / 324 faces that repeat the first ones.
ts_model* DoubledGrid(int n)
{
    const int unique = (n + 1) * (n + 1);
    const int gridFaces = 2 * n * n;
    const int repeats = gridFaces / 324;
    ts_model* m = TsModelAllocate("doubled grid", 2 * unique, gridFaces + repeats);
    m->flags = TS_MODF_UPDATEABLE;
    std::vector<uint16_t> slot(size_t(2 * unique));
    std::iota(slot.begin(), slot.end(), uint16_t(0));
    std::shuffle(slot.begin(), slot.end(), std::mt19937(5));
    for (int y = 0; y <= n; y++)
        for (int x = 0; x <= n; x++) {
            const int u = y * (n + 1) + x;
            for (int copy = 0; copy < 2; copy++) {
                ts_vertex& v = m->vertices[slot[size_t(2 * u + copy)]];
                v.p = ts_vector3{{float(x), float(y), std::sin(0.3f * x) * std::cos(0.2f * y)}};
                v.map = ts_vector2{{x / float(n), y / float(n)}};
            }
        }
    int f = 0;
    for (int y = 0; y < n; y++)
        for (int x = 0; x < n; x++) {
            const int a = y * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
            const int tri[2][3] = {{a, b, d}, {a, d, c}};
            for (const auto& t : tri) {
                for (int k = 0; k < 3; k++)
                    m->faces[f].vertices[k] = slot[size_t(2 * t[k] + (f + k) % 2)];
                f++;
            }
        }
    for (int r = 0; r < repeats; r++)
        m->faces[f++] = m->faces[r];
    return m;
}

void BM_OptimiseDoubledGrid(benchmark::State& state)
{
    Engine engine;
    const int n = int(state.range(0));
    ts_model* source = DoubledGrid(n);
    int vertices = 0, faces = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ts_model* m = TsModelAllocate("copy", source->nvertices, source->nfaces);
        std::memcpy(m->vertices, source->vertices, sizeof(ts_vertex) * source->nvertices);
        std::memcpy(m->faces, source->faces, sizeof(ts_face) * source->nfaces);
        state.ResumeTiming();
        OptimiseModel(m);
        state.PauseTiming();
        vertices = m->nvertices;
        faces = m->nfaces;
        TsModelFree(m);
        state.ResumeTiming();
    }
    if (vertices != (n + 1) * (n + 1) || faces != 2 * n * n)
        state.SkipWithError("the weld or the de-duplication missed something");
    state.counters["faces in"] = double(source->nfaces);
    state.counters["vertices in"] = double(source->nvertices);
    state.SetComplexityN(source->nfaces);
    TsModelFree(source);
}
BENCHMARK(BM_OptimiseDoubledGrid)
    ->Arg(45)
    ->Arg(90)
    ->Arg(180)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

// [SECTION] Collapse

// A 4 x 8 grid of quads: 64 faces over 45 vertices, registered.
ts_model* Patch(int i)
{
    ts_model* m = TsModelAllocate("patch", 45, 64);
    m->flags = TS_MODF_UPDATEABLE;
    for (int y = 0; y <= 8; y++)
        for (int x = 0; x <= 4; x++)
            m->vertices[y * 5 + x].p = ts_vector3{{float(x), float(y), float(i % 7)}};
    int f = 0;
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 4; x++) {
            const uint16_t a = uint16_t(y * 5 + x), b = uint16_t(a + 1);
            const uint16_t c = uint16_t(a + 5), d = uint16_t(c + 1);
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

// count model actors, ten children to each actor, level by level; each turned and moved.
ts_actor* Tree(int count, std::vector<ts_model*>& models)
{
    std::vector<ts_actor*> actors;
    for (int i = 0; i < count; i++) {
        ts_actor* a = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
        models.push_back(Patch(i));
        a->model = models.back();
        TsMatrix34RotateY(&a->t.t.mat, ts_angle(i * 977));
        a->t.t.mat.m[3][0] = float(i % 13);
        a->t.t.mat.m[3][2] = float(i % 11);
        if (i > 0)
            TsActorAdd(actors[size_t((i - 1) / 10)], a);
        actors.push_back(a);
    }
    return actors.front();
}

void BM_CollapseTree(benchmark::State& state)
{
    Engine engine;
    const int count = int(state.range(0));
    int faces = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<ts_model*> models;
        ts_actor* root = Tree(count, models);
        state.ResumeTiming();
        const int done = CollapseActorTree(root);
        state.PauseTiming();
        faces = done != 0 && root->model != nullptr ? root->model->nfaces : 0;
        ts_model* merged = root->model;
        TsActorFree(root);
        TsModelRemove(merged);
        TsModelFree(merged);
        for (ts_model* m : models)
            if (m != models.front()) { // the root's own model went with the collapse
                TsModelRemove(m);
                TsModelFree(m);
            }
        state.ResumeTiming();
    }
    if (faces != 64 * count)
        state.SkipWithError("the collapse lost faces");
    state.counters["actors"] = double(count);
    state.counters["faces"] = double(faces);
    state.SetComplexityN(64 * count);
}
BENCHMARK(BM_CollapseTree)
    ->Arg(125)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

} // namespace
