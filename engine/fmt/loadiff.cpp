// IFF importer: ILBM (bit-planes) and PBM (chunky bytes) pictures, raw or ByteRun1-compressed,
// become TS_PMT_INDEX_8 with the CMAP as palette.
//
// Row layout follows the published format: each ILBM plane row is word-aligned ((width + 15) / 16
// words), planes follow each other in the row (with an interleaved mask plane after them when the
// header says so, which is read over); a PBM row is width bytes padded to an even count. ByteRun1
// never writes past the row it unpacks.
//
// The display mode (CAMG) of an ILBM matters in its two special 6-plane modes: "extra half-brite"
// pixels 32 to 63 show colours 0 to 31 at half brightness, which the palette is given; a
// "hold-and-modify" pixel changes one component of the colour before it, which an indexed image
// cannot hold, so such pictures are refused.
#include "fmt_private.h"
#include "ts_fmt.h"

namespace {

struct iff_bmhd
{
    bool present;
    uint32_t width;
    uint32_t height;
    uint32_t planes;
    uint32_t masking;
    uint32_t compression;
};

} // namespace

// The extra half-brite entries: the halves of the entries before them.
static void iff_build_half_brite(ts_pixelmap* palette)
{
    for (uint32_t i = 0; i < IFF_EHB_COLOURS; i++) {
        const uint8_t* from = fmt_row(palette, i);
        fmt_palette_set(palette, IFF_EHB_COLOURS + i, from[2] >> 1, from[1] >> 1, from[0] >> 1, 0);
    }
}

static bool iff_id_is(const uint8_t* p, const char* id)
{
    return p[0] == (uint8_t)id[0] && p[1] == (uint8_t)id[1] && p[2] == (uint8_t)id[2] &&
           p[3] == (uint8_t)id[3];
}

// Unpacks ByteRun1 data into one row of size bytes.
static bool iff_unpack_row(fmt_cursor* c, uint8_t* row, size_t size)
{
    size_t x = 0;
    while (x < size) {
        uint8_t n = fmt_u8(c);
        if (c->failed)
            return false;
        if (n < 128) {
            size_t count = (size_t)n + 1;
            const uint8_t* p = fmt_bytes(c, count);
            if (p == NULL)
                return false;
            size_t fit = count < size - x ? count : size - x;
            TsMemCpy(row + x, p, fit);
            x += fit;
        } else if (n > 128) {
            size_t count = 257u - n;
            uint8_t v = fmt_u8(c);
            if (c->failed)
                return false;
            size_t fit = count < size - x ? count : size - x;
            TsMemSet(row + x, v, fit);
            x += fit;
        }
    }
    return true;
}

// Bytes of one row of the body: PBM rows even-padded, ILBM plane rows word-aligned.
static size_t iff_row_size(const iff_bmhd& bmhd, bool pbm)
{
    if (pbm && bmhd.planes == 8)
        return ((size_t)bmhd.width + 1) & ~(size_t)1;
    size_t plane_row = ((size_t)bmhd.width + 15) / 16 * 2;
    return plane_row * (bmhd.planes + (bmhd.masking == IFF_MASK_PLANE ? 1 : 0));
}

static bool iff_read_body(fmt_cursor* c, ts_pixelmap* pm, const iff_bmhd& bmhd, bool pbm,
                          uint8_t* row)
{
    uint32_t width = bmhd.width;
    size_t plane_row = ((size_t)width + 15) / 16 * 2;
    bool chunky = pbm && bmhd.planes == 8;
    size_t row_size = iff_row_size(bmhd, pbm);
    for (uint32_t y = 0; y < bmhd.height; y++) {
        if (bmhd.compression != 0) {
            if (!iff_unpack_row(c, row, row_size))
                return false;
        } else {
            const uint8_t* p = fmt_bytes(c, row_size);
            if (p == NULL)
                return false;
            TsMemCpy(row, p, row_size);
        }
        uint8_t* dst = fmt_row(pm, y);
        if (chunky) {
            TsMemCpy(dst, row, width);
            continue;
        }
        for (uint32_t x = 0; x < width; x++) {
            uint8_t pixel = 0;
            uint8_t bit = (uint8_t)(0x80 >> (x & 7));
            for (uint32_t p = 0; p < bmhd.planes; p++)
                if (row[p * plane_row + x / 8] & bit)
                    pixel |= (uint8_t)(1u << p);
            dst[x] = pixel;
        }
    }
    return true;
}

static ts_pixelmap* iff_decode(fmt_cursor* c, const char* name)
{
    const uint8_t* h = fmt_bytes(c, IFF_HEADER_BYTES);
    if (h == NULL) {
        fmt_report(FMT_TEXT_HEADER, name);
        return NULL;
    }
    if (!iff_id_is(h, "FORM") && !iff_id_is(h, "LIST") && !iff_id_is(h, "CAT ")) {
        fmt_report(FMT_TEXT_NOT_IFF, name);
        return NULL;
    }
    bool pbm = iff_id_is(h + 8, "PBM ");

    iff_bmhd bmhd = {};
    uint32_t camg = 0; // display mode of an ILBM
    ts_pixelmap* palette = NULL;
    ts_pixelmap* pm = NULL;
    const char* error = NULL;
    bool reported = false; // the failure was reported where it happened
    while (error == NULL && pm == NULL && fmt_left(c) > 0) {
        const uint8_t* id = fmt_bytes(c, 4);
        if (id == NULL) {
            error = FMT_TEXT_BLOCK_DESCRIPTOR;
            break;
        }
        const uint8_t* lp = fmt_bytes(c, 4);
        if (lp == NULL) {
            error = FMT_TEXT_BLOCK_LENGTH;
            break;
        }
        uint32_t length = fmt_be32(lp);
        size_t padded = (size_t)length + (length & 1);
        size_t start = c->pos;
        if (iff_id_is(id, "BMHD")) {
            const uint8_t* b = length >= IFF_BMHD_BYTES ? fmt_bytes(c, IFF_BMHD_BYTES) : NULL;
            if (b == NULL) {
                error = FMT_TEXT_BITMAP_HEADER;
                break;
            }
            bmhd.present = true;
            bmhd.width = fmt_be16(b + IFF_BMHD_WIDTH);
            bmhd.height = fmt_be16(b + IFF_BMHD_HEIGHT);
            bmhd.planes = b[IFF_BMHD_PLANES];
            bmhd.masking = b[IFF_BMHD_MASKING];
            bmhd.compression = b[IFF_BMHD_COMPRESSION];
            if (bmhd.planes == 0 || bmhd.planes > IFF_PLANES_MAX) {
                error = FMT_TEXT_IFF_PLANES;
                break;
            }
        } else if (iff_id_is(id, "CAMG") && length >= IFF_CAMG_BYTES && !pbm) {
            const uint8_t* p = fmt_bytes(c, IFF_CAMG_BYTES);
            if (p == NULL)
                break; // a cut chunk before the body: reported as a missing body below
            camg = fmt_be32(p);
        } else if (iff_id_is(id, "CMAP") && length <= IFF_CMAP_BYTES_MAX) {
            const uint8_t* p = fmt_bytes(c, length);
            if (p == NULL) {
                error = FMT_TEXT_PALETTE;
                break;
            }
            if (palette == NULL && (palette = fmt_palette_allocate(name)) == NULL) {
                reported = true;
                break;
            }
            for (uint32_t i = 0; i < length / 3; i++)
                fmt_palette_set(palette, i, p[3 * i], p[3 * i + 1], p[3 * i + 2], 0);
        } else if (iff_id_is(id, "BODY")) {
            if (!bmhd.present) {
                error = FMT_TEXT_BITMAP_HEADER;
                break;
            }
            if (camg & IFF_CAMG_HAM) {
                error = FMT_TEXT_IFF_HAM;
                break;
            }
            // The body must be able to fill the image before memory is taken for it.
            uint64_t body = (uint64_t)iff_row_size(bmhd, pbm) * bmhd.height;
            uint64_t room =
                (uint64_t)fmt_left(c) * (bmhd.compression != 0 ? FMT_RUN_EXPANSION / 2 : 1);
            if (body > room) {
                error = bmhd.compression != 0 ? FMT_TEXT_COMPRESSED_DATA : FMT_TEXT_IMAGE_DATA;
                break;
            }
            pm = fmt_image_allocate(TS_PMT_INDEX_8, bmhd.width, bmhd.height, name);
            if (pm == NULL) {
                reported = true;
                break;
            }
            size_t row_bytes = (((size_t)bmhd.width + 15) / 16 * 2) * (IFF_PLANES_MAX + 1);
            uint8_t* row = (uint8_t*)TsMemAllocate(row_bytes, TS_MEMORY_SCRATCH);
            bool ok = row != NULL && iff_read_body(c, pm, bmhd, pbm, row);
            if (row != NULL)
                TsMemFree(row);
            if (!ok) {
                error = bmhd.compression != 0 ? FMT_TEXT_COMPRESSED_DATA : FMT_TEXT_IMAGE_DATA;
                TsPixelmapFree(pm);
                pm = NULL;
            }
            break;
        }
        // Every other chunk (and the rest of a longer BMHD) is skipped by its padded length.
        size_t used = c->pos - start;
        if (padded > used && !fmt_skip(c, padded - used)) {
            // A cut last chunk ends the file.
            break;
        }
    }
    if (pm == NULL) {
        if (palette != NULL)
            TsPixelmapFree(palette);
        if (reported)
            return NULL;
        if (error == NULL && !bmhd.present)
            error = FMT_TEXT_BITMAP_HEADER;
        else if (error == NULL)
            error = FMT_TEXT_IMAGE_DATA;
        fmt_report(error, name);
        return NULL;
    }
    if ((camg & IFF_CAMG_EHB) && bmhd.planes == IFF_EHB_PLANES && palette != NULL)
        iff_build_half_brite(palette);
    fmt_palette_attach(pm, palette);
    return pm;
}

ts_pixelmap* TsFmtIFFLoad(const char* name, uint32_t)
{
    TS_UASSERT(name != NULL);
    if (name == NULL)
        return NULL;
    fmt_file file;
    if (!fmt_file_read(name, &file))
        return NULL;
    fmt_cursor c = {file.data, file.size, 0, false};
    ts_pixelmap* pm = iff_decode(&c, name);
    fmt_file_free(&file);
    return pm;
}
