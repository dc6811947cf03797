// Slicing a character mesh of about 20,000 faces (a humanoid of subdivided boxes) by a fitted
// biped: the 31 cuts, the weld of every piece and patch, the ties and the straightening walk.
// Each run frees the results of the one before, as slicing again does. Target: under 1 s.
#include "Humanoid.h"

#include "app/character/BodySlicing.h"
#include "app/glue/EngineLayer.h"
#include "app/glue/GlueState.h"
#include "tessera.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_SliceHumanoid(benchmark::State& state)
{
    TsBegin();
    const std::string res = std::string(TRELLIK_SOURCE_DIR) + "/res";
    TsSystemConfigSetString(TS_TOKEN_TESSERA_PATH_STR, res.c_str());
    if (InitTesseraLayer() != 1) {
        state.SkipWithError("the stock models did not load");
        TsEnd();
        return;
    }
    ts_model* mesh = humanoid::Make(15);
    ts_actor* actor = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
    actor->model = mesh;
    Body* body = CreateBody(kBodyKindBiped);
    TsActorAdd(actor, body->root);
    humanoid::TPose(body);
    int result = 0;
    for (auto _ : state)
        result |= SliceByBody(actor, body);
    if (result != 0 || body->bones[kHead].piece == nullptr)
        state.SkipWithError("the slicing failed");
    state.counters["faces"] = double(mesh->nfaces);
    ResetBodyToolsState();
    TsActorFree(actor);
    ShutdownTesseraLayer();
    ResetGlueState();
    TsEnd();
}
BENCHMARK(BM_SliceHumanoid)->Unit(benchmark::kMillisecond);

} // namespace
