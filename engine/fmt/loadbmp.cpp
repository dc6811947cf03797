// BMP importer: 4- and 8-bit images, raw or run-length (RLE8, RLE4), become TS_PMT_INDEX_8 with
// their palette; raw 24-bit images become TS_PMT_RGB_888 (bytes B, G, R as in the file). Both the
// 40-byte info header and the older 12-byte core header are read; the core header's palette is
// as long as the room before the pixels (at most the bit count's full palette). Valid files of
// the variants not read here (other bit counts and compressions, the other header sizes) are
// refused with a text that names the variant.
//
// Rows are stored bottom-up (a negative height in the info header means top-down rows), each
// padded to 4 bytes. Run-length data must stay inside the image and fill it: a run or a jump
// that leaves the image, or data that ends before the last row is reached, is a damaged file.
// Only the end mark may be missing once the image is filled. Runs may cover a row's padding (the
// pixels a raw row of the width carries up to its 4-byte boundary), as common encoders write
// them; those pixels are dropped.
#include "fmt_private.h"
#include "fw/fw_file_hints.h"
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

// A file of raw 8- or 24-bit rows is read in two parts: its headers and palette (with the first
// rows) into a small buffer, then the rows straight into the image, one block of them when the
// file's rows are as long as the image's. Other files are read whole and decoded from memory.
#define BMP_HEAD_BYTES 4096u

// Where the rows come from when they are read from the file.
struct bmp_direct
{
    ts_file* f;         // just past the bytes the cursor holds
    uint64_t file_size; // the whole file's
};

// True when the file's first n bytes (of file_size) show raw 8- or 24-bit rows that lie within
// the file, behind headers and a palette of at most 256 entries that lie within those bytes.
// Anything else, damaged files among them, is left to the reading of the whole file.
static bool bmp_rows_direct(const uint8_t* head, size_t n, uint64_t file_size)
{
    if (n < BMP_FILE_HEADER_BYTES + BMP_INFO_HEADER_BYTES || head[0] != 'B' || head[1] != 'M')
        return false;
    const uint8_t* p = head + BMP_FILE_HEADER_BYTES;
    const uint32_t data_offset = fmt_le32(head + BMP_DATA_OFFSET);
    const int32_t width = (int32_t)fmt_le32(p + 4), height = (int32_t)fmt_le32(p + 8);
    const uint32_t bits = fmt_le16(p + 14), compression = fmt_le32(p + 16);
    const uint32_t colours = fmt_le32(p + 32);
    if (fmt_le32(p) != BMP_INFO_HEADER_BYTES || (bits != 8 && bits != 24) ||
        compression != BMP_COMPRESSION_RGB || width <= 0 || height == 0 || height == INT32_MIN ||
        colours > FMT_PALETTE_ENTRIES)
        return false;
    const uint32_t entries = bits == 8 ? (colours != 0 ? colours : FMT_PALETTE_ENTRIES) : colours;
    const uint64_t rows = ((uint64_t)width * bits + 31) / 32 * BMP_ROW_ALIGN *
                          (uint64_t)(height < 0 ? -(int64_t)height : height);
    return data_offset >= BMP_FILE_HEADER_BYTES + BMP_INFO_HEADER_BYTES + 4 * entries &&
           data_offset <= n && rows <= file_size - data_offset;
}

// Turns the rows of the image over: the first becomes the last.
static void bmp_rows_turn(ts_pixelmap* pm)
{
    const size_t bytes = (size_t)pm->row_bytes;
    uint8_t part[256];
    for (uint32_t i = 0, j = pm->height - 1u; i < j; i++, j--) {
        uint8_t* a = fmt_row(pm, i);
        uint8_t* b = fmt_row(pm, j);
        for (size_t at = 0; at < bytes; at += sizeof part) {
            const size_t k = bytes - at < sizeof part ? bytes - at : sizeof part;
            TsMemCpy(part, a + at, k);
            TsMemCpy(a + at, b + at, k);
            TsMemCpy(b + at, part, k);
        }
    }
}

// Raw 8- or 24-bit rows from the cursor's bytes and then straight from the file.
static bool bmp_read_direct(fmt_cursor* c, ts_pixelmap* pm, const bmp_info& info, bool top_down,
                            const bmp_direct& direct)
{
    const size_t file_row = ((size_t)pm->width * info.bits + 31) / 32 * BMP_ROW_ALIGN;
    const size_t used = (size_t)pm->width * (info.bits / 8);
    const size_t held = fmt_left(c);
    if (file_row == (size_t)pm->row_bytes) {
        // All rows as one block, in the file's order; what lies past each row's pixels is cleared.
        uint8_t* pixels = (uint8_t*)pm->pixels;
        const size_t total = file_row * pm->height;
        const size_t first = held < total ? held : total;
        TsMemCpy(pixels, c->data + c->pos, first);
        if (first < total &&
            TsFileRead(pixels + first, 1, total - first, direct.f) != total - first)
            return false;
        if (used < file_row)
            for (uint32_t y = 0; y < pm->height; y++)
                TsMemSet(fmt_row(pm, y) + used, 0, file_row - used);
        if (!top_down)
            bmp_rows_turn(pm);
        return true;
    }
    // Row by row: from the cursor's bytes while they last, then from the file.
    uint8_t buffer[(INT16_MAX / BMP_ROW_ALIGN + 1) * BMP_ROW_ALIGN];
    if (file_row > sizeof buffer)
        return false;
    for (uint32_t i = 0; i < pm->height; i++) {
        const uint8_t* p = buffer;
        const size_t part = fmt_left(c);
        if (part >= file_row) {
            p = fmt_bytes(c, file_row);
        } else {
            TsMemCpy(buffer, c->data + c->pos, part);
            c->pos += part;
            if (TsFileRead(buffer + part, 1, file_row - part, direct.f) != file_row - part)
                return false;
        }
        TsMemCpy(fmt_row(pm, top_down ? i : pm->height - 1 - i), p, used);
    }
    return true;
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

// RLE8 (nibbles false) and RLE4 (nibbles true) records, the first row the bottom one. False when
// the data is damaged: a run or jump that leaves the image, a record cut short, or data that ends
// before the image is filled.
static bool bmp_read_rle(fmt_cursor* c, ts_pixelmap* pm, bool nibbles)
{
    const int64_t width = pm->width;
    const int64_t bits = nibbles ? 4 : 8;
    const int64_t padded = (width * bits + 31) / 32 * BMP_ROW_ALIGN * 8 / bits;
    int64_t x = 0;
    int64_t y = (int64_t)pm->height - 1;
    while (y >= 0) {
        const uint8_t* rec = fmt_bytes(c, 2);
        if (rec == NULL) {
            // The data ends between records: whole only when the last row is filled.
            return c->pos == c->size && y == 0 && x >= width;
        }
        uint32_t count = rec[0];
        uint8_t value = rec[1];
        if (count > 0) {
            if (x + count > padded)
                return false;
            uint8_t* row = fmt_row(pm, (uint32_t)y);
            for (uint32_t i = 0; i < count; i++, x++)
                if (x < width)
                    row[x] = nibbles ? ((i & 1) ? (value & 0x0F) : (value >> 4)) : value;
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
            // A jump may reach the end of a row, never beyond it or past the last row.
            if (x > width || y < 0)
                return false;
        } else {
            uint32_t n = value;
            size_t bytes = nibbles ? (n + 1) / 2 : n;
            const uint8_t* p = fmt_bytes(c, bytes + (bytes & 1));
            if (p == NULL || x + n > padded)
                return false;
            uint8_t* row = fmt_row(pm, (uint32_t)y);
            for (uint32_t i = 0; i < n; i++, x++)
                if (x < width)
                    row[x] = nibbles ? ((i & 1) ? (p[i / 2] & 0x0F) : (p[i / 2] >> 4)) : p[i];
        }
    }
    return true;
}

// Decodes the file whose bytes the cursor holds, or (direct not NULL) the file whose first bytes
// it holds, bmp_rows_direct having found them to be of raw rows read from the file.
static ts_pixelmap* bmp_decode(fmt_cursor* c, const char* name, const bmp_direct* direct)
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
    if (info.header_bytes == BMP_V2_SHORT_HEADER_BYTES ||
        info.header_bytes == BMP_V2_HEADER_BYTES || info.header_bytes == BMP_V3_HEADER_BYTES ||
        info.header_bytes == BMP_V3_ALPHA_HEADER_BYTES ||
        info.header_bytes == BMP_V4_HEADER_BYTES || info.header_bytes == BMP_V5_HEADER_BYTES) {
        TsWarning(FMT_TEXT_BMP_HEADER, (int)info.header_bytes, name);
        return NULL;
    }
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

    // Images held in another format's stream (their bit count is 0).
    if (info.compression == BMP_COMPRESSION_JPEG || info.compression == BMP_COMPRESSION_PNG) {
        fmt_report(info.compression == BMP_COMPRESSION_JPEG ? FMT_TEXT_BMP_JPEG : FMT_TEXT_BMP_PNG,
                   name);
        return NULL;
    }
    switch (info.bits) {
    case 1:
        fmt_report(FMT_TEXT_BMP_1_BIT, name);
        return NULL;
    case 2:
        fmt_report(FMT_TEXT_BMP_2_BIT, name);
        return NULL;
    case 16:
        fmt_report(FMT_TEXT_BMP_16_BIT, name);
        return NULL;
    case 32:
        fmt_report(FMT_TEXT_BMP_32_BIT, name);
        return NULL;
    case 64:
        fmt_report(FMT_TEXT_BMP_64_BIT, name);
        return NULL;
    case 4:
    case 8:
    case 24:
        break;
    default:
        fmt_report(FMT_TEXT_NOT_BMP, name);
        return NULL;
    }
    if (info.compression == BMP_COMPRESSION_BITFIELDS ||
        info.compression == BMP_COMPRESSION_ALPHABITFIELDS) {
        fmt_report(info.compression == BMP_COMPRESSION_BITFIELDS ? FMT_TEXT_BMP_BITFIELDS
                                                                 : FMT_TEXT_BMP_ALPHABITFIELDS,
                   name);
        return NULL;
    }
    if (info.compression > BMP_COMPRESSION_ALPHABITFIELDS) {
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
    // The core header has no count of colours: its palette fills the room before the pixels, up
    // to the full palette of its bit count.
    if (info.header_bytes == BMP_CORE_HEADER_BYTES && data_offset != 0 && data_offset >= c->pos) {
        uint64_t room = (data_offset - c->pos) / info.entry_bytes;
        if (room < entries)
            entries = (uint32_t)room;
    }
    // Raw rows must all be in the file before memory is taken for them.
    if (info.compression == BMP_COMPRESSION_RGB) {
        uint64_t data_start =
            data_offset != 0 ? data_offset : c->pos + (uint64_t)entries * info.entry_bytes;
        uint64_t file_row = ((uint64_t)info.width * info.bits + 31) / 32 * BMP_ROW_ALIGN;
        const uint64_t size = direct != NULL ? direct->file_size : c->size;
        if (data_start > size || file_row * (uint64_t)height > size - data_start) {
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
    if (direct != NULL)
        ok = bmp_read_direct(c, pm, info, top_down, *direct);
    else if (info.compression == BMP_COMPRESSION_RGB)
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
    ts_file* f = fmt_file_open(name);
    if (f == NULL)
        return NULL;
    const size_t size = fw_file_bytes_left(f);
    uint8_t head[BMP_HEAD_BYTES];
    size_t n = 0;
    if (size != SIZE_MAX) {
        n = TsFileRead(head, 1, size < sizeof head ? size : sizeof head, f);
        if (bmp_rows_direct(head, n, size)) {
            fmt_cursor c = {head, n, 0, false};
            const bmp_direct direct = {f, size};
            ts_pixelmap* pm = bmp_decode(&c, name, &direct);
            TsFileClose(f);
            return pm;
        }
    }
    fmt_file file;
    if (!fmt_file_read_rest(f, name, head, n, &file))
        return NULL;
    fmt_cursor c = {file.data, file.size, 0, false};
    ts_pixelmap* pm = bmp_decode(&c, name, NULL);
    fmt_file_free(&file);
    return pm;
}
