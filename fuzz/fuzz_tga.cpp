// Fuzz target of the TGA importer (TsFmtTGALoad); see fuzz_image_harness.h.
#include "fuzz_image_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzz_image::Run(data, size, [] {
        ts_pixelmap* pm = TsFmtTGALoad("input", TS_FMT_TGA_ALPHA);
        if (pm != NULL)
            TsPixelmapFree(pm);
    });
}
