// Fuzz target of the GIF importer (TsFmtGIFLoad); see fuzz_image_harness.h.
#include "fuzz_image_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzz_image::Run(data, size, [] {
        ts_pixelmap* pm = TsFmtGIFLoad("input", 0);
        if (pm != NULL)
            TsPixelmapFree(pm);
    });
}
