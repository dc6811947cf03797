// Fuzz target of the model and material file readers (TsModelLoadMany, TsMaterialLoadMany,
// either form); see fuzz_scene_harness.h. Every model handed back is walked: its faces' vertex
// numbers are read and its arrays touched up to their counts, so a short array shows.
#include "fuzz_scene_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzz_scene::Run(data, size, [] {
        ts_model* models[4] = {};
        uint32_t n = TsModelLoadMany("input", models, 4);
        for (uint32_t i = 0; i < n; i++) {
            ts_model* m = models[i];
            volatile float sum = 0;
            for (uint32_t v = 0; v < m->nvertices; v++)
                sum = sum + m->vertices[v].map.v[1];
            for (uint32_t f = 0; f < m->nfaces; f++)
                sum = sum + m->faces[f].vertices[2];
            TsModelFree(m);
        }
        ts_material* materials[4] = {};
        n = TsMaterialLoadMany("input", materials, 4);
        for (uint32_t i = 0; i < n; i++)
            TsMaterialFree(materials[i]);
    });
}
