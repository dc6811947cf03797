// Fuzz target of the actor file reader (TsActorLoadMany, either form); see fuzz_scene_harness.h.
// Every hierarchy handed back is walked (depths, transforms, type data of its kind), then freed.
#include "fuzz_scene_harness.h"

namespace {

void Walk(ts_actor* a, uint16_t depth)
{
    if (a->depth != depth || a->type >= TS_ACTOR_MAX) {
        std::fprintf(stderr, "a loaded actor is out of shape\n");
        std::abort();
    }
    ts_matrix34 m;
    TsTransformToMatrix34(&m, &a->t);
    if (a->type == TS_ACTOR_CAMERA && a->type_data != NULL) {
        volatile float aspect = ((ts_camera*)a->type_data)->aspect;
        (void)aspect;
    }
    for (ts_actor* c = a->children; c != NULL; c = c->next)
        Walk(c, uint16_t(depth + 1));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzz_scene::Run(data, size, [] {
        ts_actor* actors[4] = {};
        uint32_t n = TsActorLoadMany("input", actors, 4);
        for (uint32_t i = 0; i < n; i++) {
            Walk(actors[i], 0);
            TsActorFree(actors[i]);
        }
    });
}
