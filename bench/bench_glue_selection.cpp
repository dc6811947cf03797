// Selecting 20,000 faces at once with a highlight copy (AddManyToSelectionSet, as a rectangle over
// a track selects them): the items checked, the highlight copy's 60,000 vertices and 20,000 faces
// built in one go and the copy registered and prepared once, through the software renderer.
// Target: under 50 ms. Making the set and freeing it again are not timed.
#include "app/glue/SelectionSet.h"
#include "drivers/memdev.h"
#include "drivers/softrend.h"
#include "tessera.h"

#include <benchmark/benchmark.h>

#include <cmath>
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

// A 100 x 100 grid: 20,000 faces, prepared.
ts_model* Grid(int n)
{
    ts_model* m = TsModelAllocate("grid", (n + 1) * (n + 1), 2 * n * n);
    m->flags = TS_MODF_UPDATEABLE;
    for (int y = 0; y <= n; y++)
        for (int x = 0; x <= n; x++) {
            ts_vertex& v = m->vertices[y * (n + 1) + x];
            v.p = ts_vector3{{float(x), float(y), std::sin(0.3f * x) * std::cos(0.2f * y)}};
            v.map = ts_vector2{{x / float(n), y / float(n)}};
        }
    int f = 0;
    for (int y = 0; y < n; y++)
        for (int x = 0; x < n; x++) {
            uint16_t a = uint16_t(y * (n + 1) + x), b = uint16_t(a + 1);
            uint16_t c = uint16_t(a + n + 1), d = uint16_t(c + 1);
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

void BM_AddManyFacesWithHighlightCopy(benchmark::State& state)
{
    Engine engine;
    ts_model* grid = Grid(100);
    ts_actor* actor = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
    actor->model = grid;
    std::vector<SelectionItem> items(grid->nfaces);
    for (uint16_t f = 0; f < grid->nfaces; f++) {
        items[f].index = f;
        items[f].model = grid;
        items[f].actor = actor;
    }
    uint32_t count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SelectionSet* set = AllocSelectionSet(kSelectFaces | kSelectionKeepSecond, 8);
        state.ResumeTiming();
        AddManyToSelectionSet(set, uint32_t(items.size()), items.data());
        state.PauseTiming();
        count = set->count;
        FreeSelectionSet(set);
        state.ResumeTiming();
    }
    if (count != items.size())
        state.SkipWithError("not every face was added");
    state.counters["faces"] = double(count);
    TsActorFree(actor);
    TsModelRemove(grid);
    TsModelFree(grid);
}
BENCHMARK(BM_AddManyFacesWithHighlightCopy)->Unit(benchmark::kMillisecond);

} // namespace
