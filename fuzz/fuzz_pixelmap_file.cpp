// Fuzz target of the pixelmap file reader (TsPixelmapLoadMany, either form); see
// fuzz_image_harness.h. Every pixelmap handed back is checked to hold the pixels its size needs.
#include "fuzz_image_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzz_image::Run(data, size, [] {
        ts_pixelmap* pms[4] = {};
        uint32_t n = TsPixelmapLoadMany("input", pms, 4);
        for (uint32_t i = 0; i < n; i++) {
            ts_pixelmap* pm = pms[i];
            // Touch the last pixel byte of the last row: the sanitizers catch a short block.
            if (pm->pixels != NULL && pm->height > 0 && pm->row_bytes > 0) {
                volatile uint8_t last =
                    ((const uint8_t*)pm->pixels)[(size_t)pm->row_bytes * pm->height - 1];
                (void)last;
            }
            TsPixelmapFree(pm);
        }
    });
}
