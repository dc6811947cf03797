// GIF importer: the first image of the file becomes TS_PMT_INDEX_8 with the global (or a larger
// local) colour table as its palette. Extension blocks before the image (graphic control,
// comments, application data) are skipped, so GIF89a files load.
//
// LZW codes are read least significant bit first from the data sub-blocks; the dictionary holds
// at most 4096 codes (no entry is added once it is full, and the code width stops at 12 bits).
// Every string is unwound into a stack of 4096 entries, which no chain of prefixes can exceed,
// and every pixel lands in the row buffer only while the row has room.
#include "fmt_private.h"
#include "ts_fmt.h"

namespace {

// Codes from the data sub-blocks, least significant bit first.
struct gif_bits
{
    fmt_cursor* c;
    uint32_t block_left; // bytes left in the current sub-block
    bool ended;          // a zero-length sub-block (or the end of the file) was met
    uint32_t acc;
    uint32_t nbits;
};

struct gif_lzw
{
    uint16_t prefix[GIF_CODES];
    uint8_t suffix[GIF_CODES];
    uint8_t stack[GIF_CODES];
};

// Where decoded pixels go: a row buffer copied to the image row by row, in interlace order.
struct gif_output
{
    ts_pixelmap* pm;
    uint8_t* row;
    uint32_t x;
    uint32_t rows_done;
    uint32_t pass;
    uint32_t y;
    bool interlaced;
};

} // namespace

static bool gif_code(gif_bits* b, uint32_t width, uint32_t* code)
{
    while (b->nbits < width) {
        if (b->block_left == 0) {
            uint8_t n = fmt_u8(b->c);
            if (b->c->failed || n == 0) {
                b->ended = true;
                return false;
            }
            b->block_left = n;
        }
        uint8_t byte = fmt_u8(b->c);
        if (b->c->failed) {
            b->ended = true;
            return false;
        }
        b->block_left--;
        b->acc |= (uint32_t)byte << b->nbits;
        b->nbits += 8;
    }
    *code = b->acc & ((1u << width) - 1);
    b->acc >>= width;
    b->nbits -= width;
    return true;
}

static const uint8_t gif_pass_start[4] = {0, 4, 2, 1};
static const uint8_t gif_pass_step[4] = {8, 8, 4, 2};

static void gif_row_done(gif_output* o)
{
    if (o->y < o->pm->height)
        TsMemCpy(fmt_row(o->pm, o->y), o->row, o->pm->width);
    o->rows_done++;
    o->x = 0;
    if (!o->interlaced) {
        o->y++;
        return;
    }
    o->y += gif_pass_step[o->pass];
    while (o->y >= o->pm->height && o->pass < 3) {
        o->pass++;
        o->y = gif_pass_start[o->pass];
    }
}

static inline void gif_put(gif_output* o, uint8_t pixel)
{
    if (o->rows_done >= o->pm->height)
        return;
    o->row[o->x++] = pixel;
    if (o->x == o->pm->width)
        gif_row_done(o);
}

// Decodes the image data; true when the end code came or every row was filled.
static bool gif_decode(fmt_cursor* c, uint32_t code_size, gif_output* o, gif_lzw* lzw)
{
    const uint32_t clear = 1u << code_size;
    const uint32_t end = clear + 1;
    gif_bits bits = {c, 0, false, 0, 0};
    uint32_t width = code_size + 1;
    uint32_t next = clear + 2;
    int32_t previous = -1;
    uint8_t first = 0;
    for (;;) {
        uint32_t code;
        if (!gif_code(&bits, width, &code))
            return o->rows_done >= o->pm->height;
        if (code == clear) {
            width = code_size + 1;
            next = clear + 2;
            previous = -1;
            continue;
        }
        if (code == end)
            return true;
        if (previous < 0) {
            if (code > clear)
                return false;
            first = (uint8_t)code;
            gif_put(o, first);
            previous = (int32_t)code;
            continue;
        }
        if (code > next || (code == next && next >= GIF_CODES))
            return false;
        uint32_t sp = 0;
        uint32_t cur = code;
        if (code == next) {
            lzw->stack[sp++] = first;
            cur = (uint32_t)previous;
        }
        while (cur > clear) {
            if (sp >= GIF_CODES)
                return false;
            lzw->stack[sp++] = lzw->suffix[cur];
            cur = lzw->prefix[cur];
        }
        if (cur == clear || sp >= GIF_CODES)
            return false;
        first = (uint8_t)cur;
        lzw->stack[sp++] = first;
        while (sp > 0)
            gif_put(o, lzw->stack[--sp]);
        if (next < GIF_CODES) {
            lzw->prefix[next] = (uint16_t)previous;
            lzw->suffix[next] = first;
            next++;
            if (next == (1u << width) && width < GIF_CODE_BITS_MAX)
                width++;
        }
        previous = (int32_t)code;
    }
}

// Reads a colour table of 2^(size+1) entries into the palette.
static bool gif_read_table(fmt_cursor* c, uint32_t entries, ts_pixelmap* palette)
{
    const uint8_t* p = fmt_bytes(c, (size_t)entries * 3);
    if (p == NULL)
        return false;
    for (uint32_t i = 0; i < entries; i++, p += 3)
        fmt_palette_set(palette, i, p[0], p[1], p[2], 0);
    return true;
}

static bool gif_skip_sub_blocks(fmt_cursor* c)
{
    for (;;) {
        uint8_t n = fmt_u8(c);
        if (c->failed)
            return false;
        if (n == 0)
            return true;
        if (!fmt_skip(c, n))
            return false;
    }
}

static ts_pixelmap* gif_load(fmt_cursor* c, const char* name)
{
    const uint8_t* h = fmt_bytes(c, GIF_HEADER_BYTES);
    if (h == NULL) {
        fmt_report(FMT_TEXT_HEADER, name);
        return NULL;
    }
    if (h[0] != 'G' || h[1] != 'I' || h[2] != 'F') {
        fmt_report(FMT_TEXT_NOT_GIF, name);
        return NULL;
    }
    ts_pixelmap* palette = NULL;
    uint32_t global_entries = 0;
    if (h[GIF_HEADER_FLAGS] & GIF_COLOUR_TABLE) {
        global_entries = 2u << (h[GIF_HEADER_FLAGS] & GIF_TABLE_SIZE_MASK);
        if ((palette = fmt_palette_allocate(name)) == NULL)
            return NULL;
        if (!gif_read_table(c, global_entries, palette)) {
            fmt_report(FMT_TEXT_GLOBAL_PALETTE, name);
            TsPixelmapFree(palette);
            return NULL;
        }
    }

    const uint8_t* d = NULL;
    for (;;) {
        uint8_t block = fmt_u8(c);
        if (!c->failed && block == GIF_EXTENSION) {
            if (fmt_skip(c, 1) && gif_skip_sub_blocks(c))
                continue;
        } else if (!c->failed && block == GIF_IMAGE) {
            d = fmt_bytes(c, GIF_DESCRIPTOR_BYTES);
        }
        break;
    }
    if (d == NULL) {
        fmt_report(FMT_TEXT_BLOCK_DESCRIPTOR, name);
        if (palette != NULL)
            TsPixelmapFree(palette);
        return NULL;
    }
    uint8_t flags = d[GIF_DESCRIPTOR_FLAGS];
    if (flags & GIF_COLOUR_TABLE) {
        uint32_t local_entries = 2u << (flags & GIF_TABLE_SIZE_MASK);
        if (palette == NULL || local_entries > global_entries) {
            if (palette != NULL)
                TsPixelmapFree(palette);
            if ((palette = fmt_palette_allocate(name)) == NULL)
                return NULL;
        }
        if (!gif_read_table(c, local_entries, palette)) {
            fmt_report(FMT_TEXT_LOCAL_PALETTE, name);
            TsPixelmapFree(palette);
            return NULL;
        }
    }
    uint8_t code_size = fmt_u8(c);
    // n codes of at least 3 bits give at most 1 + 2 + ... + n pixels (each new string is one
    // longer than a known one): an image the data cannot fill is refused before it is allocated.
    uint64_t codes = (uint64_t)fmt_left(c) * 8 / (GIF_CODE_SIZE_MIN + 1) + 1;
    uint64_t pixels =
        (uint64_t)fmt_le16(d + GIF_DESCRIPTOR_WIDTH) * fmt_le16(d + GIF_DESCRIPTOR_HEIGHT);
    ts_pixelmap* pm = NULL;
    if (!c->failed && code_size >= GIF_CODE_SIZE_MIN && code_size <= GIF_CODE_SIZE_MAX &&
        pixels <= codes * (codes + 1) / 2)
        pm = fmt_image_allocate(TS_PMT_INDEX_8, fmt_le16(d + GIF_DESCRIPTOR_WIDTH),
                                fmt_le16(d + GIF_DESCRIPTOR_HEIGHT), name);
    else
        fmt_report(FMT_TEXT_IMAGE_DATA, name);
    if (pm == NULL) {
        if (palette != NULL)
            TsPixelmapFree(palette);
        return NULL;
    }
    fmt_palette_attach(pm, palette);

    gif_lzw* lzw = (gif_lzw*)TsMemAllocate(sizeof(gif_lzw), TS_MEMORY_SCRATCH);
    uint8_t* row = (uint8_t*)TsMemAllocate(pm->width, TS_MEMORY_SCRATCH);
    bool ok = false;
    if (lzw != NULL && row != NULL) {
        gif_output out = {pm, row, 0, 0, 0, 0, (flags & GIF_INTERLACED) != 0};
        ok = gif_decode(c, code_size, &out, lzw);
        if (!ok)
            fmt_report(FMT_TEXT_IMAGE_DATA, name);
    }
    if (lzw != NULL)
        TsMemFree(lzw);
    if (row != NULL)
        TsMemFree(row);
    if (!ok) {
        TsPixelmapFree(pm);
        return NULL;
    }
    return pm;
}

ts_pixelmap* TsFmtGIFLoad(const char* name, uint32_t)
{
    TS_UASSERT(name != NULL);
    if (name == NULL)
        return NULL;
    fmt_file file;
    if (!fmt_file_read(name, &file))
        return NULL;
    fmt_cursor c = {file.data, file.size, 0, false};
    ts_pixelmap* pm = gif_load(&c, name);
    fmt_file_free(&file);
    return pm;
}
