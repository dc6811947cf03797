// Reading TIFFs into pixelmaps: the palette form, the quantised and the 16-bit RGB forms, and the
// palettes made from colour maps and from the default palette file.
//
// A TIFF comes from outside, so every field is checked before anything is allocated for it: the
// layout must be one of those read (8 bits per sample, contiguous samples in strips, the sample
// counts of the form), the size must fit a pixelmap, and every scanline must read in full. libtiff
// is opened with handlers that report nothing, a cap on its single allocations and without memory
// mapping (a file cut while mapped would end the program).
#include "app/glue/TiffTexture.h"

#include "app/glue/StdioFile.h"

#include "platform/Paths.h"
#include "platform/RegularFile.h"

#include <tiffio.h>

#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

// The most libtiff may allocate at once for one file (strip buffers, tag arrays).
static constexpr tmsize_t kMaxTiffAllocation = 64 * 1024 * 1024;
// Pixelmap rows hold at most this many bytes.
static constexpr uint32_t kMaxRowBytes = 0x7FFF;
static constexpr uint32_t kPaletteEntries = 256;
static constexpr size_t kDefaultPaletteBytes = 3 * kPaletteEntries;
static constexpr uint8_t kAlphaOpaqueFrom = 128;
// The colour a black palette entry other than entry 0 becomes, so that only index 0 is black.
static constexpr uint32_t kNearBlack = 0x010101;

static constexpr char kPaletteIdentifier[] = "palette";
static constexpr char kDefaultPaletteIdentifier[] = "DEFAULT.ACT";
static constexpr char kTiffPixelmapIdentifier[] = "pixelmap";

static void set_status(int* status, int value)
{
    if (status != nullptr)
        *status = value;
}

// [SECTION] Opening and checking

static int silent_handler(TIFF*, void*, const char*, const char*, va_list)
{
    return 1; // handled: nothing reaches libtiff's default handlers
}

namespace {

// The forms a TIFF is read in, by the sample counts they take.
enum class TiffForm {
    Palette, // 1 or 2 samples
    Rgb,     // 3 or 4 samples
};

// An open TIFF whose layout has been checked.
class TiffImage
{
public:
    explicit TiffImage(const char* path)
    {
        static const bool silenced = [] {
            // Reports made before a file is open go to the global handlers.
            TIFFSetErrorHandler(nullptr);
            TIFFSetWarningHandler(nullptr);
            return true;
        }();
        (void)silenced;
        if (path == nullptr)
            return;
        TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
        if (options == nullptr)
            return;
        TIFFOpenOptionsSetErrorHandlerExtR(options, silent_handler, nullptr);
        TIFFOpenOptionsSetWarningHandlerExtR(options, silent_handler, nullptr);
        TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxTiffAllocation);
        // A texture that is a fifo would hold the open: only a regular file is read. The TIFF
        // takes the descriptor and closes it with itself.
        const std::string resolved = platform::ResolvePath(path);
        const int fd = platform::OpenRegularFile(resolved);
        if (fd >= 0) {
            m_tif = TIFFFdOpenExt(fd, resolved.c_str(), "rm", options);
            if (m_tif == nullptr)
                close(fd);
        }
        TIFFOpenOptionsFree(options);
    }
    ~TiffImage()
    {
        if (m_tif != nullptr)
            TIFFClose(m_tif);
    }
    TiffImage(const TiffImage&) = delete;
    TiffImage& operator=(const TiffImage&) = delete;

    bool IsOpen() const { return m_tif != nullptr; }

    // Reads and checks the layout for the form; false when it is not one that is read.
    bool Check(TiffForm form)
    {
        uint16_t bits = 0, planar = 0;
        if (TIFFGetField(m_tif, TIFFTAG_IMAGEWIDTH, &m_width) != 1 ||
            TIFFGetField(m_tif, TIFFTAG_IMAGELENGTH, &m_height) != 1 ||
            TIFFGetFieldDefaulted(m_tif, TIFFTAG_SAMPLESPERPIXEL, &m_samples) != 1 ||
            TIFFGetFieldDefaulted(m_tif, TIFFTAG_BITSPERSAMPLE, &bits) != 1 ||
            TIFFGetFieldDefaulted(m_tif, TIFFTAG_PLANARCONFIG, &planar) != 1)
            return false;
        const bool samplesFit = form == TiffForm::Palette ? (m_samples == 1 || m_samples == 2)
                                                          : (m_samples == 3 || m_samples == 4);
        if (!samplesFit || bits != 8 || (m_samples > 1 && planar != PLANARCONFIG_CONTIG) ||
            TIFFIsTiled(m_tif))
            return false;
        if (m_width == 0 || m_height == 0 || m_width > 0xFFFF || m_height > 0xFFFF ||
            uint64_t(m_width) * m_height > kMaxTexturePixels)
            return false;
        if (TIFFScanlineSize64(m_tif) != uint64_t(m_width) * m_samples)
            return false;
        m_row.assign(size_t(m_width) * m_samples, 0);
        m_nextRow = 0;
        return true;
    }

    // The photometric interpretation, 0xFFFF when the file gives none.
    uint16_t Photometric()
    {
        uint16_t photometric = 0;
        return TIFFGetField(m_tif, TIFFTAG_PHOTOMETRIC, &photometric) == 1 ? photometric : 0xFFFF;
    }

    uint32_t Width() const { return m_width; }
    uint32_t Height() const { return m_height; }
    uint16_t Samples() const { return m_samples; }

    // The next scanline in full, or null when it does not read.
    const uint8_t* NextRow()
    {
        if (m_nextRow >= m_height || TIFFReadScanline(m_tif, m_row.data(), m_nextRow, 0) != 1)
            return nullptr;
        m_nextRow++;
        return m_row.data();
    }

    // The colour map (256 entries per channel, as the 8 bits per sample give); false when none.
    bool ColourMap(const uint16_t** red, const uint16_t** green, const uint16_t** blue)
    {
        uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
        if (TIFFGetField(m_tif, TIFFTAG_COLORMAP, &r, &g, &b) != 1 || r == nullptr ||
            g == nullptr || b == nullptr)
            return false;
        *red = r;
        *green = g;
        *blue = b;
        return true;
    }

private:
    TIFF* m_tif = nullptr;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    uint16_t m_samples = 0;
    uint32_t m_nextRow = 0;
    std::vector<uint8_t> m_row;
};

} // namespace

// Whether rows of width pixels of the type fit a pixelmap's row length.
static bool row_fits(uint8_t type, uint32_t width)
{
    const ts_pixelmap_type_info& info = pmTypeInfo[type];
    const uint64_t aligned = (uint64_t(width) + info.align - 1) / info.align * info.align;
    return aligned * info.bits / 8 <= kMaxRowBytes;
}

// A pixelmap for the image, or null with the status: 4 when rows that long cannot be held, 2
// without memory.
static ts_pixelmap* allocate_for(const TiffImage& image, uint8_t type, int* status)
{
    if (!row_fits(type, image.Width())) {
        set_status(status, kTextureTiffFailed);
        return nullptr;
    }
    ts_pixelmap* pm =
        TsPixelmapAllocate(type, uint16_t(image.Width()), uint16_t(image.Height()), nullptr, 0);
    if (pm == nullptr)
        set_status(status, kTextureNoMemory);
    return pm;
}

static uint8_t* row_address(ts_pixelmap* pm, uint32_t y)
{
    return static_cast<uint8_t*>(pm->pixels) + (intptr_t(pm->base_y) + y) * pm->row_bytes +
           intptr_t(pm->base_x) * (pmTypeInfo[pm->type].bits / 8);
}

static void put16(uint8_t* row, uint32_t x, uint16_t value)
{
    std::memcpy(row + 2 * size_t(x), &value, sizeof value);
}

// Whether the image is open and laid out as the form reads it; else false with the status.
static bool check_form(TiffImage& image, TiffForm form, int* status)
{
    if (image.IsOpen() && image.Check(form))
        return true;
    set_status(status, kTextureTiffFailed);
    return false;
}

// A new pixelmap of the type for the checked image, each scanline turned into its row by
// convertRow(in, out); null with the status when the pixelmap cannot be made or a scanline does
// not read in full (the pixelmap is freed).
template <class ConvertRow>
static ts_pixelmap* read_rows(TiffImage& image, uint8_t type, int* status,
                              const ConvertRow& convertRow)
{
    ts_pixelmap* pm = allocate_for(image, type, status);
    if (pm == nullptr)
        return nullptr;
    for (uint32_t y = 0; y < image.Height(); y++) {
        const uint8_t* in = image.NextRow();
        if (in == nullptr) {
            TsPixelmapFree(pm);
            set_status(status, kTextureTiffFailed);
            return nullptr;
        }
        convertRow(in, row_address(pm, y));
    }
    return pm;
}

// [SECTION] Palettes

// Sets entry i of a palette of one column from 8-bit channels: RGB 565 when sixteen, else RGB
// 888, where entry 0 is black and any other black becomes near black.
static void set_palette_entry(ts_pixelmap* palette, uint32_t i, uint32_t r, uint32_t g, uint32_t b,
                              bool sixteen)
{
    uint32_t entry;
    if (sixteen) {
        entry = (r & 0xF8) << 8 | (g & 0xFC) << 3 | b >> 3;
    } else {
        entry = r << 16 | g << 8 | b;
        if (i == 0)
            entry = 0;
        else if (entry == 0)
            entry = kNearBlack;
    }
    TsPixelmapPixelSet(palette, -palette->origin_x, int32_t(i) - palette->origin_y, entry);
}

ts_pixelmap* MakePaletteFromColormap(const uint16_t* red, const uint16_t* green,
                                     const uint16_t* blue, int sixteen)
{
    if (red == nullptr || green == nullptr || blue == nullptr)
        return nullptr;
    ts_pixelmap* palette = TsPixelmapAllocate(sixteen ? TS_PMT_RGB_565 : TS_PMT_RGBX_888, 1,
                                              kPaletteEntries, nullptr, 0);
    if (palette == nullptr)
        return nullptr;
    palette->identifier = TsResStrDup(palette, kPaletteIdentifier);
    if (palette->identifier == nullptr) {
        TsPixelmapFree(palette);
        return nullptr;
    }
    for (uint32_t i = 0; i < kPaletteEntries; i++)
        set_palette_entry(palette, i, red[i] >> 8, green[i] >> 8, blue[i] >> 8, sixteen != 0);
    return palette;
}

ts_pixelmap* LoadDefaultPalette(const char* root, uint32_t flags, int* status)
{
    TS_UASSERT("NULL pointer to a root folder" && root != nullptr);
    if (root == nullptr) {
        set_status(status, kTexturePaletteFailed);
        return nullptr;
    }
    const std::string path = std::string(root) + "\\PALETTE\\DEFAULT.ACT";
    uint8_t bytes[kDefaultPaletteBytes];
    FILE* file = OpenStdioFile(path.c_str(), "rb");
    const bool read = file != nullptr && std::fread(bytes, 1, sizeof bytes, file) == sizeof bytes;
    if (file != nullptr)
        std::fclose(file);
    if (!read) {
        set_status(status, kTexturePaletteFailed);
        return nullptr;
    }
    const bool sixteen = (flags & kTexturePalette565) != 0;
    ts_pixelmap* palette = TsPixelmapAllocate(sixteen ? TS_PMT_RGB_565 : TS_PMT_RGBX_888, 1,
                                              kPaletteEntries, nullptr, 0);
    if (palette != nullptr)
        palette->identifier = TsResStrDup(palette, kDefaultPaletteIdentifier);
    if (palette == nullptr || palette->identifier == nullptr) {
        if (palette != nullptr)
            TsPixelmapFree(palette);
        set_status(status, kTextureNoMemory);
        return nullptr;
    }
    for (uint32_t i = 0; i < kPaletteEntries; i++)
        set_palette_entry(palette, i, bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2], sixteen);
    return palette;
}

// [SECTION] Conversions

// The palette form into a new 8-bit pixelmap; with attach, the colour map becomes its map (RGB 565
// with sixteen). Null with the status on failure.
static ts_pixelmap* read_palette_form(TiffImage& image, bool attach, bool sixteen, int* status)
{
    if (!check_form(image, TiffForm::Palette, status))
        return nullptr;
    ts_pixelmap* pm =
        read_rows(image, TS_PMT_INDEX_8, status, [&image](const uint8_t* in, uint8_t* out) {
            if (image.Samples() == 1) {
                std::memcpy(out, in, image.Width());
            } else {
                for (uint32_t x = 0; x < image.Width(); x++)
                    out[x] = in[2 * x + 1] >= kAlphaOpaqueFrom ? in[2 * x] : 0;
            }
        });
    if (pm == nullptr)
        return nullptr;
    if (attach) {
        const uint16_t *red, *green, *blue;
        if (!image.ColourMap(&red, &green, &blue)) {
            TsPixelmapFree(pm);
            set_status(status, kTextureTiffFailed);
            return nullptr;
        }
        ts_pixelmap* palette = MakePaletteFromColormap(red, green, blue, sixteen ? 1 : 0);
        if (palette == nullptr) {
            TsPixelmapFree(pm);
            set_status(status, kTextureNoMemory);
            return nullptr;
        }
        pm->map = palette;
        TsResAdd(pm, palette);
    }
    set_status(status, kTextureLoaded);
    return pm;
}

ts_pixelmap* ConvertPaletteTiff(const char* path, uint32_t flags, int* status)
{
    TiffImage image(path);
    return read_palette_form(image, (flags & kTextureAttachPalette) != 0,
                             (flags & kTexturePalette565) != 0, status);
}

namespace {

// The colours of palette entries 1 to 255 and the nearest one to a colour.
class NearestColour
{
public:
    explicit NearestColour(ts_pixelmap* palette)
    {
        const uint32_t entries =
            palette->height < kPaletteEntries ? palette->height : kPaletteEntries;
        for (uint32_t i = 1; i < entries; i++) {
            const uint32_t e =
                TsPixelmapPixelGet(palette, -palette->origin_x, int32_t(i) - palette->origin_y);
            Rgb c;
            if (palette->type == TS_PMT_RGB_565)
                c = {int((e >> 8) & 0xF8), int((e >> 3) & 0xFC), int((e << 3) & 0xF8)};
            else
                c = {int((e >> 16) & 0xFF), int((e >> 8) & 0xFF), int(e & 0xFF)};
            m_entries.push_back(c);
        }
    }

    uint8_t Find(int r, int g, int b)
    {
        const uint32_t key = uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
        if (m_lastValid && key == m_lastKey)
            return m_lastIndex;
        uint8_t best = 0;
        int bestDistance = 0;
        for (size_t i = 0; i < m_entries.size(); i++) {
            const int dr = r - m_entries[i].r, dg = g - m_entries[i].g, db = b - m_entries[i].b;
            const int distance = dr * dr + dg * dg + db * db;
            if (best == 0 || distance < bestDistance) {
                best = uint8_t(i + 1);
                bestDistance = distance;
            }
        }
        m_lastValid = true;
        m_lastKey = key;
        m_lastIndex = best;
        return best;
    }

private:
    struct Rgb
    {
        int r, g, b;
    };
    std::vector<Rgb> m_entries;
    bool m_lastValid = false;
    uint32_t m_lastKey = 0;
    uint8_t m_lastIndex = 0;
};

} // namespace

ts_pixelmap* QuantiseRgbTiff(const char* path, ts_pixelmap* palette, uint32_t /*flags*/,
                             int* status)
{
    TS_UASSERT("NULL pointer to a palette" && palette != nullptr);
    if (palette == nullptr) {
        set_status(status, kTexturePaletteFailed);
        return nullptr;
    }
    TiffImage image(path);
    if (!check_form(image, TiffForm::Rgb, status))
        return nullptr;
    NearestColour nearest(palette);
    const uint16_t samples = image.Samples();
    ts_pixelmap* pm =
        read_rows(image, TS_PMT_INDEX_8, status, [&](const uint8_t* in, uint8_t* out) {
            for (uint32_t x = 0; x < image.Width(); x++) {
                const uint8_t* p = in + size_t(x) * samples;
                out[x] =
                    samples == 4 && p[3] < kAlphaOpaqueFrom ? 0 : nearest.Find(p[0], p[1], p[2]);
            }
        });
    if (pm == nullptr)
        return nullptr;
    set_status(status, kTextureLoaded);
    return pm;
}

// The RGB form into a new 16-bit pixelmap: RGB 565 from 3 samples, from 4 ARGB 1555 (alpha1555)
// or ARGB 4444.
static ts_pixelmap* read_rgb16_form(TiffImage& image, bool alpha1555, int* status)
{
    if (!check_form(image, TiffForm::Rgb, status))
        return nullptr;
    const uint16_t samples = image.Samples();
    const uint8_t type = samples == 3 ? TS_PMT_RGB_565
                         : alpha1555  ? kPixelTypeArgb1555
                                      : kPixelTypeArgb4444;
    ts_pixelmap* pm = read_rows(image, type, status, [&](const uint8_t* in, uint8_t* out) {
        for (uint32_t x = 0; x < image.Width(); x++) {
            const uint8_t* p = in + size_t(x) * samples;
            const uint32_t r = p[0], g = p[1], b = p[2];
            uint32_t value;
            if (samples == 3)
                value = (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
            else if (alpha1555)
                value = uint32_t(p[3] >= kAlphaOpaqueFrom) << 15 | (r >> 3) << 10 | (g >> 3) << 5 |
                        b >> 3;
            else
                value = uint32_t(p[3] >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4;
            put16(out, x, uint16_t(value));
        }
    });
    if (pm == nullptr)
        return nullptr;
    set_status(status, kTextureLoaded);
    return pm;
}

ts_pixelmap* ConvertRgbTiff16(const char* path, uint32_t flags, int* status)
{
    TiffImage image(path);
    return read_rgb16_form(image, (flags & kTextureAlpha1555) != 0, status);
}

ts_pixelmap* LoadTiffAsPixelmap(const char* path, int sixteenBitPalette)
{
    TiffImage image(path);
    if (!image.IsOpen())
        return nullptr;
    int status = kTextureLoaded;
    switch (image.Photometric()) {
    case PHOTOMETRIC_RGB:
        return read_rgb16_form(image, false, &status);
    case PHOTOMETRIC_PALETTE: {
        ts_pixelmap* pm = read_palette_form(image, true, sixteenBitPalette != 0, &status);
        if (pm != nullptr) {
            pm->identifier = TsResStrDup(pm, kTiffPixelmapIdentifier);
            if (pm->identifier == nullptr) {
                TsPixelmapFree(pm);
                return nullptr;
            }
        }
        return pm;
    }
    default:
        return nullptr;
    }
}
