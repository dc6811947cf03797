// Fuzz target of the 3D Studio ASCII importer (TsFmtASCLoad); see fuzz_scene_harness.h. Every
// face of every model handed back must name vertices of its model.
#include "fuzz_scene_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzz_scene::Run(data, size, [] {
        ts_model* models[4] = {};
        uint32_t n = TsFmtASCLoad("input", models, 4);
        for (uint32_t i = 0; i < n; i++) {
            ts_model* m = models[i];
            for (uint32_t f = 0; f < m->nfaces; f++)
                for (uint16_t v : m->faces[f].vertices)
                    if (v >= m->nvertices && !(v == 0 && m->nvertices == 0)) {
                        std::fprintf(stderr, "a face names a vertex beyond its model\n");
                        std::abort();
                    }
            TsModelFree(m);
        }
    });
}
