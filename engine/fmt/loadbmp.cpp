// BMP importer: 4- and 8-bit images, raw or run-length (RLE8, RLE4), become TS_PMT_INDEX_8 with
// their palette; raw 24-bit images become TS_PMT_RGB_888 (bytes B, G, R as in the file). Both the
// 40-byte info header and the older 12-byte core header are read.
//
// Rows are stored bottom-up (a negative height in the info header means top-down rows), each
// padded to 4 bytes. Run-length records that move or run outside the image write nothing there;
// decoding stops when the current row leaves the image.
#include "fmt_private.h"
#include "ts_fmt.h"

namespace {

struct bmp_info
{
    uint32_t header_bytes;
    int32_t width;
    int32_t height;
    uint32_t bits;
    uint32_t compression;
    uint32_t colours_used;
    uint32_t entry_bytes; // of a palette entry
};

} // namespace

// Writes pixel (x, y) when it lies inside the image.
static inline void bmp_put(ts_pixelmap* pm, int64_t x, int64_t y, uint8_t value)
{
    if (x >= 0 && y >= 0 && x < pm->width && y < pm->height)
        fmt_row(pm, (uint32_t)y)[x] = value;
}

static bool bmp_read_raw(fmt_cursor* c, ts_pixelmap* pm, const bmp_info& info, bool top_down)
{
    uint32_t width = pm->width;
    size_t file_row = ((size_t)width * info.bits + 31) / 32 * BMP_ROW_ALIGN;
    size_t bpp = info.bits / 8;
    for (uint32_t i = 0; i < pm->height; i++) {
        const uint8_t* p = fmt_bytes(c, file_row);
        if (p == NULL)
            return false;
        uint8_t* row = fmt_row(pm, top_down ? i : pm->height - 1 - i);
        if (info.bits == 4) {
            for (uint32_t x = 0; x < width; x++)
                row[x] = (x & 1) ? (p[x / 2] & 0x0F) : (p[x / 2] >> 4);
        } else {
            TsMemCpy(row, p, (size_t)width * bpp);
        }
    }
    return true;
}

// RLE8 (nibbles false) and RLE4 (nibbles true) records, the first row the bottom one.
static bool bmp_read_rle(fmt_cursor* c, ts_pixelmap* pm, bool nibbles)
{
    int64_t x = 0;
    int64_t y = (int64_t)pm->height - 1;
    while (y >= 0) {
        const uint8_t* rec = fmt_bytes(c, 2);
        if (rec == NULL)
            return c->pos == c->size; // the data ends between records: no end mark
        uint32_t count = rec[0];
        uint8_t value = rec[1];
        if (count > 0) {
            for (uint32_t i = 0; i < count; i++, x++)
                bmp_put(pm, x, y, nibbles ? ((i & 1) ? (value & 0x0F) : (value >> 4)) : value);
            continue;
        }
        if (value == BMP_RLE_END_OF_LINE) {
            x = 0;
            y--;
        } else if (value == BMP_RLE_END_OF_BITMAP) {
            return true;
        } else if (value == BMP_RLE_DELTA) {
            const uint8_t* d = fmt_bytes(c, 2);
            if (d == NULL)
                return false;
            x += d[0];
            y -= d[1];
        } else {
            uint32_t n = value;
            size_t bytes = nibbles ? (n + 1) / 2 : n;
            const uint8_t* p = fmt_bytes(c, bytes + (bytes & 1));
            if (p == NULL)
                return false;
            for (uint32_t i = 0; i < n; i++, x++)
                bmp_put(pm, x, y, nibbles ? ((i & 1) ? (p[i / 2] & 0x0F) : (p[i / 2] >> 4)) : p[i]);
        }
    }
    return true;
}

static ts_pixelmap* bmp_decode(fmt_cursor* c, const char* name)
{
    const uint8_t* fh = fmt_bytes(c, BMP_FILE_HEADER_BYTES);
    if (fh == NULL) {
        fmt_report(FMT_TEXT_HEADER, name);
        return NULL;
    }
    if (fh[0] != 'B' || fh[1] != 'M') {
        fmt_report(FMT_TEXT_NOT_BMP, name);
        return NULL;
    }
    uint32_t data_offset = fmt_le32(fh + BMP_DATA_OFFSET);

    bmp_info info = {};
    const uint8_t* sp = fmt_bytes(c, 4);
    if (sp == NULL) {
        fmt_report(FMT_TEXT_INFO_HEADER, name);
        return NULL;
    }
    info.header_bytes = fmt_le32(sp);
    if (info.header_bytes == BMP_CORE_HEADER_BYTES) {
        const uint8_t* p = fmt_bytes(c, BMP_CORE_HEADER_BYTES - 4);
        if (p == NULL) {
            fmt_report(FMT_TEXT_INFO_HEADER, name);
            return NULL;
        }
        info.width = (int16_t)fmt_le16(p);
        info.height = (int16_t)fmt_le16(p + 2);
        info.bits = fmt_le16(p + 6);
        info.entry_bytes = 3;
    } else if (info.header_bytes == BMP_INFO_HEADER_BYTES) {
        const uint8_t* p = fmt_bytes(c, BMP_INFO_HEADER_BYTES - 4);
        if (p == NULL) {
            fmt_report(FMT_TEXT_INFO_HEADER, name);
            return NULL;
        }
        info.width = (int32_t)fmt_le32(p);
        info.height = (int32_t)fmt_le32(p + 4);
        info.bits = fmt_le16(p + 10);
        info.compression = fmt_le32(p + 12);
        info.colours_used = fmt_le32(p + 28);
        info.entry_bytes = 4;
    } else {
        fmt_report(FMT_TEXT_NOT_BMP, name);
        return NULL;
    }

    switch (info.bits) {
    case 1:
        fmt_report(FMT_TEXT_BMP_1_BIT, name);
        return NULL;
    case 16:
        fmt_report(FMT_TEXT_BMP_16_BIT, name);
        return NULL;
    case 32:
        fmt_report(FMT_TEXT_BMP_32_BIT, name);
        return NULL;
    case 4:
    case 8:
    case 24:
        break;
    default:
        fmt_report(FMT_TEXT_NOT_BMP, name);
        return NULL;
    }
    if (info.compression == BMP_COMPRESSION_BITFIELDS) {
        fmt_report(FMT_TEXT_BMP_BITFIELDS, name);
        return NULL;
    }
    if (info.compression > BMP_COMPRESSION_BITFIELDS) {
        fmt_report(FMT_TEXT_NOT_BMP, name);
        return NULL;
    }
    if (info.bits == 24 && info.compression != BMP_COMPRESSION_RGB) {
        fmt_report(FMT_TEXT_BMP_24_COMPRESSED, name);
        return NULL;
    }
    bool top_down = info.height < 0;
    int64_t height = top_down ? -(int64_t)info.height : info.height;
    if (info.width <= 0 || height == 0 || (top_down && info.compression != BMP_COMPRESSION_RGB)) {
        fmt_report(FMT_TEXT_NOT_BMP, name);
        return NULL;
    }

    bool indexed = info.bits <= 8;
    uint32_t entries =
        info.colours_used != 0 ? info.colours_used : (indexed ? 1u << info.bits : 0u);
    // Raw rows must all be in the file before memory is taken for them.
    if (info.compression == BMP_COMPRESSION_RGB) {
        uint64_t data_start =
            data_offset != 0 ? data_offset : c->pos + (uint64_t)entries * info.entry_bytes;
        uint64_t file_row = ((uint64_t)info.width * info.bits + 31) / 32 * BMP_ROW_ALIGN;
        if (data_start > c->size || file_row * (uint64_t)height > c->size - data_start) {
            fmt_report(FMT_TEXT_IMAGE_DATA, name);
            return NULL;
        }
    }
    ts_pixelmap* pm = fmt_image_allocate(indexed ? TS_PMT_INDEX_8 : TS_PMT_RGB_888,
                                         (uint32_t)info.width, (uint32_t)height, name);
    if (pm == NULL)
        return NULL;
    ts_pixelmap* palette = NULL;
    if (indexed) {
        if ((palette = fmt_palette_allocate(name)) == NULL) {
            TsPixelmapFree(pm);
            return NULL;
        }
        fmt_palette_attach(pm, palette);
    }
    // Entries past the palette's 256 are read over, not stored.
    if ((size_t)entries > fmt_left(c) / info.entry_bytes) {
        fmt_report(FMT_TEXT_PALETTE, name);
        TsPixelmapFree(pm);
        return NULL;
    }
    const uint8_t* pal = fmt_bytes(c, (size_t)entries * info.entry_bytes);
    for (uint32_t i = 0; palette != NULL && i < entries && i < FMT_PALETTE_ENTRIES; i++) {
        const uint8_t* e = pal + (size_t)i * info.entry_bytes;
        fmt_palette_set(palette, i, e[2], e[1], e[0], info.entry_bytes == 4 ? e[3] : 0);
    }
    if (data_offset != 0) {
        if (data_offset < c->pos || data_offset > c->size) {
            fmt_report(FMT_TEXT_IMAGE_DATA, name);
            TsPixelmapFree(pm);
            return NULL;
        }
        c->pos = data_offset;
    }

    bool ok;
    if (info.compression == BMP_COMPRESSION_RGB)
        ok = bmp_read_raw(c, pm, info, top_down);
    else
        ok = bmp_read_rle(c, pm, info.compression == BMP_COMPRESSION_RLE4);
    if (!ok) {
        fmt_report(info.compression == BMP_COMPRESSION_RGB ? FMT_TEXT_IMAGE_DATA
                                                           : FMT_TEXT_COMPRESSED_DATA,
                   name);
        TsPixelmapFree(pm);
        return NULL;
    }
    return pm;
}

ts_pixelmap* TsFmtBMPLoad(const char* name, uint32_t)
{
    TS_UASSERT(name != NULL);
    if (name == NULL)
        return NULL;
    fmt_file file;
    if (!fmt_file_read(name, &file))
        return NULL;
    fmt_cursor c = {file.data, file.size, 0, false};
    ts_pixelmap* pm = bmp_decode(&c, name);
    fmt_file_free(&file);
    return pm;
}
