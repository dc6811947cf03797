// Fuzz target of the TIFF readers of the texture cache (the palette form, the quantised and the
// 16-bit RGB forms, and the read by photometric interpretation); see fuzz_image_harness.h. The
// input is served as an anonymous in-memory file, since libtiff reads from a path. A reader must
// give null with status 4 (or a pixelmap holding the pixels its size needs), leave nothing
// allocated and touch nothing outside its buffers.
#include "fuzz_image_harness.h"

#include "app/glue/TiffTexture.h"

#include <sys/mman.h>
#include <unistd.h>

#include <string>

static void check_and_free(ts_pixelmap* pm, int status)
{
    if (pm == NULL) {
        if (status != kTextureTiffFailed && status != kTextureNoMemory && status != -1)
            std::abort();
        return;
    }
    const size_t bytes = (size_t)pm->row_bytes * pm->height;
    volatile uint8_t last = ((const uint8_t*)pm->pixels)[bytes - 1];
    (void)last;
    TsPixelmapFree(pm);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const int fd = memfd_create("fuzz_tiff", 0);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (fd < 0 || ftruncate(fd, 0) != 0 ||
        (size != 0 && pwrite(fd, data, size, 0) != (ssize_t)size))
        return 0;
    return fuzz_image::Run(data, size, [] {
        ts_pixelmap* palette = TsPixelmapAllocate(TS_PMT_RGB_565, 1, 256, NULL, 0);
        int status = -1;
        check_and_free(ConvertPaletteTiff(path.c_str(), kTextureAttachPalette, &status), status);
        status = -1;
        check_and_free(ConvertRgbTiff16(path.c_str(), kTextureAlpha1555, &status), status);
        status = -1;
        check_and_free(QuantiseRgbTiff(path.c_str(), palette, 0, &status), status);
        check_and_free(LoadTiffAsPixelmap(path.c_str(), 1), -1);
        TsPixelmapFree(palette);
    });
}
