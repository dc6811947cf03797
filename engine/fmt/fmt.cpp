// Shared by the image importers: reading a whole file through the engine's file system, reports on
// the non-fatal path, and the pixelmaps and palettes the importers hand back.
#include "fmt_private.h"

#include "fw/fw_file_hints.h"
#include "platform/FileErrors.h"

#include <cerrno>

// Bytes read per step while the file's size is not known.
#define FMT_READ_STEP (64u << 10)

ts_file* fmt_file_open(const char* name)
{
    errno = 0;
    ts_file* f = TsFileOpenRead(name, 0, NULL, NULL);
    if (f == NULL)
        fmt_report(errno == platform::kNotRegularFile ? FMT_TEXT_NOT_REGULAR : FMT_TEXT_OPEN, name);
    return f;
}

bool fmt_file_read_rest(ts_file* f, const char* name, const uint8_t* prefix, size_t nprefix,
                        fmt_file* out)
{
    *out = {};
    // A file of known size is read once into a block one byte larger (where the read's end
    // shows); otherwise, or when it grew meanwhile, the block doubles. The block is not cleared:
    // only the bytes read are used.
    const size_t left = fw_file_bytes_left(f);
    const size_t expected =
        left != SIZE_MAX && left < SIZE_MAX / 2 - nprefix ? nprefix + left : SIZE_MAX;
    size_t capacity = 0;
    uint8_t* data = NULL;
    size_t size = 0;
    for (;;) {
        if (capacity == size || (expected == SIZE_MAX && capacity - size < FMT_READ_STEP)) {
            size_t grown = capacity != 0          ? capacity * 2
                           : expected != SIZE_MAX ? expected + 1
                                                  : nprefix + FMT_READ_STEP;
            uint8_t* bigger = (uint8_t*)fw_mem_allocate_uncleared(grown, TS_MEMORY_SCRATCH);
            if (bigger == NULL) {
                if (data != NULL)
                    TsMemFree(data);
                TsFileClose(f);
                fmt_report(FMT_TEXT_OPEN, name);
                return false;
            }
            if (data == NULL) { // the bytes read before go in front
                if (nprefix != 0)
                    TsMemCpy(bigger, prefix, nprefix);
                size = nprefix;
            } else {
                TsMemCpy(bigger, data, size);
                TsMemFree(data);
            }
            data = bigger;
            capacity = grown;
        }
        size_t n = TsFileRead(data + size, 1, capacity - size, f);
        size += n;
        if (n == 0 || TsFileEof(f))
            break;
    }
    TsFileClose(f);
    out->data = data;
    out->size = size;
    return true;
}

bool fmt_file_read(const char* name, fmt_file* out)
{
    *out = {};
    ts_file* f = fmt_file_open(name);
    return f != NULL && fmt_file_read_rest(f, name, NULL, 0, out);
}

void fmt_file_free(fmt_file* file)
{
    if (file->data != NULL)
        TsMemFree(file->data);
    *file = {};
}

void fmt_report(const char* text, const char* name)
{
    TsWarning(text, name);
}

ts_pixelmap* fmt_image_allocate(uint8_t type, uint32_t width, uint32_t height, const char* name)
{
    const ts_pixelmap_type_info& info = pmTypeInfo[type];
    uint64_t units = ((uint64_t)width + info.align - 1) / info.align;
    uint64_t row = units * info.align * info.bits / 8;
    if (width == 0 || height == 0 || width > UINT16_MAX || height > UINT16_MAX || row > INT16_MAX ||
        row * height > FMT_IMAGE_BYTES_MAX) {
        fmt_report(FMT_TEXT_TOO_LARGE, name);
        return NULL;
    }
    ts_pixelmap* pm = TsPixelmapAllocate(type, (uint16_t)width, (uint16_t)height, NULL, 0);
    if (pm == NULL)
        return NULL;
    pm->identifier = TsResStrDup(pm, name);
    return pm;
}

ts_pixelmap* fmt_palette_allocate(const char* name)
{
    ts_pixelmap* pal = TsPixelmapAllocate(TS_PMT_RGBX_888, 1, FMT_PALETTE_ENTRIES, NULL, 0);
    if (pal == NULL)
        return NULL;
    pal->identifier = TsResStrDup(pal, name);
    return pal;
}

void fmt_palette_set(ts_pixelmap* palette, uint32_t index, uint8_t r, uint8_t g, uint8_t b,
                     uint8_t x)
{
    if (palette == NULL || index >= palette->height)
        return;
    uint8_t* p = fmt_row(palette, index);
    p[0] = b;
    p[1] = g;
    p[2] = r;
    p[3] = x;
}

void fmt_palette_attach(ts_pixelmap* image, ts_pixelmap* palette)
{
    if (palette == NULL)
        return;
    image->map = palette;
    TsResAdd(image, palette);
}
