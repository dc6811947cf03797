// Fuzz target of the BMP importer (TsFmtBMPLoad); see fuzz_image_harness.h.
#include "fuzz_image_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzz_image::Run(data, size, [] {
        ts_pixelmap* pm = TsFmtBMPLoad("input", 0);
        if (pm != NULL)
            TsPixelmapFree(pm);
    });
}
