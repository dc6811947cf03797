// Shared by the scene fuzz targets (model, actor and 3D Studio ASCII files): the input served as
// the one file of the in-memory file system of fuzz_image_harness.h, the same aborting failure
// handler, and a harness that begins the whole engine once, runs one load and checks that what the
// load gave back, once freed, leaves the scene database's anchor as it found it. A model "box" and
// a material "mat" are registered, so names in the input may find something. The engine is ended
// at exit.
#pragma once

#include "fuzz_image_harness.h"
#include "v1db/v1db_private.h"

namespace fuzz_scene {

template <typename Load> int Run(const uint8_t* data, size_t size, Load load)
{
    static bool begun = false;
    if (!begun) {
        TsDiagHandlerSet(&fuzz_image::kHandler);
        TsFilesystemSet(&fuzz_image::kMemFs);
        TsBegin();
        TsModelAdd(TsModelAllocate("box", 3, 1));
        TsMaterialAdd(TsMaterialAllocate("mat"));
        std::atexit([] { TsEnd(); }); // so that the leak check at exit sees the engine ended
        begun = true;
    }
    fuzz_image::g_data = data;
    fuzz_image::g_size = size;
    size_t before = TsResSizeTotal(v1db.res);
    load();
    if (TsResSizeTotal(v1db.res) != before) {
        std::fprintf(stderr, "a load left memory under the scene database's anchor\n");
        std::abort();
    }
    return 0;
}

} // namespace fuzz_scene
