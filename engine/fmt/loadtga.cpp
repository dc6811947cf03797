// TGA importer: colour-mapped and true-colour images, raw or run-length, either orientation.
//
// 8-bit images become TS_PMT_INDEX_8 with the colour map as palette (entry k of the map at index
// first index + k); 15- and 16-bit pixels are 5-5-5 (TS_PMT_RGB_555, the attribute bit cleared);
// 24-bit pixels stay B, G, R (TS_PMT_RGB_888); 32-bit ones B, G, R, A (TS_PMT_RGBX_888, or
// TS_PMT_RGBA_8888 with the alpha option). Run-length packets may run on into the next row, as
// the format allows; nothing is written past a row.
#include "fmt_private.h"
#include "ts_fmt.h"

namespace {

struct tga_header
{
    uint8_t id_length;
    uint8_t map_type;
    uint8_t image_type;
    uint16_t map_first;
    uint16_t map_length;
    uint8_t map_entry_bits;
    uint16_t width;
    uint16_t height;
    uint8_t depth;
    uint8_t descriptor;
};

// Run-length state carried from one row to the next.
struct tga_packets
{
    uint32_t left;        // pixels left in the current packet
    bool run;             // the packet repeats one pixel
    const uint8_t* value; // the repeated pixel
};

} // namespace

static tga_header tga_header_parse(const uint8_t* p)
{
    tga_header h;
    h.id_length = p[0];
    h.map_type = p[1];
    h.image_type = p[2];
    h.map_first = fmt_le16(p + 3);
    h.map_length = fmt_le16(p + 5);
    h.map_entry_bits = p[7];
    h.width = fmt_le16(p + 12);
    h.height = fmt_le16(p + 14);
    h.depth = p[16];
    h.descriptor = p[17];
    return h;
}

// Bytes of one colour-map entry or pixel of the given bits.
static uint32_t tga_bytes(uint32_t bits)
{
    return (bits + 7) / 8;
}

static bool tga_read_map(fmt_cursor* c, const tga_header& h, ts_pixelmap* palette)
{
    uint32_t entry = tga_bytes(h.map_entry_bits);
    const uint8_t* p = fmt_bytes(c, (size_t)h.map_length * entry);
    if (p == NULL)
        return false;
    if (palette == NULL)
        return true;
    for (uint32_t k = 0; k < h.map_length; k++, p += entry) {
        uint32_t index = (uint32_t)h.map_first + k;
        if (entry == 2) {
            uint16_t v = fmt_le16(p);
            fmt_palette_set(palette, index, (uint8_t)((v >> 10 & 0x1F) << 3),
                            (uint8_t)((v >> 5 & 0x1F) << 3), (uint8_t)((v & 0x1F) << 3), 0);
        } else if (entry >= 3) {
            fmt_palette_set(palette, index, p[2], p[1], p[0], 0);
        }
    }
    return true;
}

// Fills one row of width pixels of bpp bytes into row, reading raw or run-length data.
static bool tga_read_row(fmt_cursor* c, bool rle, tga_packets* packets, uint8_t* row,
                         uint32_t width, uint32_t bpp)
{
    if (!rle) {
        const uint8_t* p = fmt_bytes(c, (size_t)width * bpp);
        if (p == NULL)
            return false;
        TsMemCpy(row, p, (size_t)width * bpp);
        return true;
    }
    uint32_t x = 0;
    while (x < width) {
        if (packets->left == 0) {
            uint8_t head = fmt_u8(c);
            if (c->failed)
                return false;
            packets->left = (uint32_t)(head & TGA_PACKET_COUNT_MASK) + 1;
            packets->run = (head & TGA_PACKET_RUN) != 0;
            if (packets->run && (packets->value = fmt_bytes(c, bpp)) == NULL)
                return false;
        }
        uint32_t n = packets->left < width - x ? packets->left : width - x;
        if (packets->run) {
            for (uint32_t i = 0; i < n; i++)
                TsMemCpy(row + (size_t)(x + i) * bpp, packets->value, bpp);
        } else {
            const uint8_t* p = fmt_bytes(c, (size_t)n * bpp);
            if (p == NULL)
                return false;
            TsMemCpy(row + (size_t)x * bpp, p, (size_t)n * bpp);
        }
        x += n;
        packets->left -= n;
    }
    return true;
}

// Copies a file row into a pixelmap row: reversed for right-to-left rows, 16-bit pixels without
// their attribute bit.
static void tga_convert_row(uint8_t* dst, const uint8_t* src, uint32_t width, uint32_t bpp,
                            bool right_to_left, bool five_five_five)
{
    for (uint32_t x = 0; x < width; x++) {
        const uint8_t* s = src + (size_t)(right_to_left ? width - 1 - x : x) * bpp;
        uint8_t* d = dst + (size_t)x * bpp;
        for (uint32_t b = 0; b < bpp; b++)
            d[b] = s[b];
        if (five_five_five)
            d[1] &= (uint8_t) ~(TGA_ATTRIBUTE_BIT >> 8);
    }
}

static ts_pixelmap* tga_decode(fmt_cursor* c, const char* name, uint32_t options)
{
    const uint8_t* hp = fmt_bytes(c, TGA_HEADER_BYTES);
    if (hp == NULL) {
        fmt_report(FMT_TEXT_HEADER, name);
        return NULL;
    }
    tga_header h = tga_header_parse(hp);
    bool mapped = h.image_type == TGA_TYPE_MAPPED || h.image_type == TGA_TYPE_RLE_MAPPED;
    bool true_colour =
        h.image_type == TGA_TYPE_TRUE_COLOUR || h.image_type == TGA_TYPE_RLE_TRUE_COLOUR;
    if (!mapped && !true_colour) {
        TsWarning(FMT_TEXT_TGA_TYPE, h.image_type, name);
        return NULL;
    }
    uint8_t type;
    switch (h.depth) {
    case 8:
        type = TS_PMT_INDEX_8;
        break;
    case 15:
    case 16:
        type = TS_PMT_RGB_555;
        break;
    case 24:
        type = TS_PMT_RGB_888;
        break;
    case 32:
        type = (options & TGA_OPTION_ALPHA) ? TS_PMT_RGBA_8888 : TS_PMT_RGBX_888;
        break;
    default:
        TsWarning(FMT_TEXT_TGA_DEPTH, h.depth, name);
        return NULL;
    }
    if (mapped != (h.depth == 8)) {
        TsWarning(FMT_TEXT_TGA_TYPE, h.image_type, name);
        return NULL;
    }
    if (!fmt_skip(c, h.id_length)) {
        fmt_report(FMT_TEXT_HEADER, name);
        return NULL;
    }
    // The data must be able to fill the image before memory is taken for it: raw pixels are all
    // there, and a run-length packet gives at most 128 pixels.
    uint32_t bpp = tga_bytes(h.depth);
    bool rle = h.image_type >= TGA_TYPE_RLE_MAPPED;
    uint64_t map_bytes = h.map_type != 0 ? (uint64_t)h.map_length * tga_bytes(h.map_entry_bits) : 0;
    if (map_bytes > fmt_left(c)) {
        fmt_report(FMT_TEXT_PALETTE, name);
        return NULL;
    }
    uint64_t pixels = (uint64_t)h.width * h.height;
    uint64_t least = rle ? (pixels + FMT_RUN_EXPANSION - 1) / FMT_RUN_EXPANSION : pixels * bpp;
    if (least > fmt_left(c) - map_bytes) {
        fmt_report(rle ? FMT_TEXT_COMPRESSED_DATA : FMT_TEXT_IMAGE_DATA, name);
        return NULL;
    }
    ts_pixelmap* pm = fmt_image_allocate(type, h.width, h.height, name);
    if (pm == NULL)
        return NULL;
    if (h.map_type != 0) {
        ts_pixelmap* palette = NULL;
        if (type == TS_PMT_INDEX_8 && (palette = fmt_palette_allocate(name)) == NULL) {
            TsPixelmapFree(pm);
            return NULL;
        }
        fmt_palette_attach(pm, palette);
        if (!tga_read_map(c, h, palette)) {
            fmt_report(FMT_TEXT_PALETTE, name);
            TsPixelmapFree(pm);
            return NULL;
        }
    }

    bool top_first = (h.descriptor & TGA_DESCRIPTOR_TOP_FIRST) != 0;
    bool right_to_left = (h.descriptor & TGA_DESCRIPTOR_RIGHT_TO_LEFT) != 0;
    bool five_five_five = bpp == 2;
    bool convert = right_to_left || five_five_five;
    uint8_t* buffer = NULL;
    if (convert &&
        (buffer = (uint8_t*)TsMemAllocate((size_t)h.width * bpp, TS_MEMORY_SCRATCH)) == NULL) {
        TsPixelmapFree(pm);
        return NULL;
    }
    tga_packets packets = {0, false, NULL};
    bool ok = true;
    for (uint32_t i = 0; i < h.height && ok; i++) {
        uint32_t y = top_first ? i : h.height - 1 - i;
        uint8_t* row = fmt_row(pm, y);
        ok = tga_read_row(c, rle, &packets, convert ? buffer : row, h.width, bpp);
        if (ok && convert)
            tga_convert_row(row, buffer, h.width, bpp, right_to_left, five_five_five);
    }
    if (buffer != NULL)
        TsMemFree(buffer);
    if (!ok) {
        fmt_report(rle ? FMT_TEXT_COMPRESSED_DATA : FMT_TEXT_IMAGE_DATA, name);
        TsPixelmapFree(pm);
        return NULL;
    }
    return pm;
}

ts_pixelmap* TsFmtTGALoad(const char* name, uint32_t options)
{
    TS_UASSERT(name != NULL);
    if (name == NULL)
        return NULL;
    fmt_file file;
    if (!fmt_file_read(name, &file))
        return NULL;
    fmt_cursor c = {file.data, file.size, 0, false};
    ts_pixelmap* pm = tga_decode(&c, name, options);
    fmt_file_free(&file);
    return pm;
}
