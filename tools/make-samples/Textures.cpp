// Textures: the palette, the procedural images and their pixelmap and TIFF forms.
#include "tools/make-samples/Textures.h"

#include "tools/make-samples/SampleMath.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace samples {

// [SECTION] Helpers

static uint8_t Channel(double value)
{
    // Clamps to the byte range and rounds half up, so 254.6 gives floor(255.1) = 255 and -3 gives
    // 0; every colour helper below passes its result through here.
    return uint8_t(std::floor(Clamp(value, 0.0, 255.0) + 0.5));
}

// Blends each channel with Lerp and rounds with Channel; t = 0 gives a, t = 1 gives b, and any
// blended value outside 0 to 255 is clamped by Channel.
static Rgb Mix(Rgb a, Rgb b, double t)
{
    return {Channel(Lerp(a.r, b.r, t)), Channel(Lerp(a.g, b.g, t)), Channel(Lerp(a.b, b.b, t))};
}

// The colour brightened (delta > 0) or darkened by delta on every channel.
static Rgb Shift(Rgb c, double delta)
{
    return {Channel(c.r + delta), Channel(c.g + delta), Channel(c.b + delta)};
}

// Multiplies every channel by factor; BuildPalette and MakeShadeTable use factors from 0 to 1 to
// darken toward black.
static Rgb Scale(Rgb c, double factor)
{
    return {Channel(c.r * factor), Channel(c.g * factor), Channel(c.b * factor)};
}

// Fills every pixel from colour(u, v, x, y) with u, v the pixel's centre in [0, 1).
template <class Colour> static RgbImage Paint(int w, int h, Colour colour)
{
    RgbImage image(w, h);
    // Fills row by row; for w = 4 the u values are 0.125, 0.375, 0.625 and 0.875, never 0 or 1.
    // The integer x and y are passed as well so painters can look up per-pixel lattice values.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.At(x, y) = colour((x + 0.5) / w, (y + 0.5) / h, x, y);
    return image;
}

// [SECTION] The palette

static Palette BuildPalette()
{
    // Zero-initialised, so every entry starts black; the loops below then set all 256 entries (1 +
    // 31 + 14 × 16).
    Palette p{};
    p[0] = {0, 0, 0};
    // Greys 1 to 31 rise evenly to white: i = 1 gives Channel(8.23) = 8, and i = 31 gives 255.
    for (int i = 1; i < 32; ++i) {
        const uint8_t grey = Channel(i * 255.0 / 31.0);
        p[size_t(i)] = {grey, grey, grey};
    }
    static const Rgb kBases[14] = {
        {200, 32, 28},  {232, 120, 24}, {236, 208, 40},  {140, 196, 44}, {44, 148, 44},
        {92, 104, 40},  {28, 148, 140}, {84, 152, 228},  {32, 60, 188},  {112, 52, 168},
        {200, 52, 148}, {124, 78, 40},  {224, 170, 132}, {168, 72, 52},
    };
    const Rgb white = {255, 255, 255};
    // Ramp r fills entries 32 + 16r onward. For k up to 11 (t ≤ 0.75) the base is scaled by t /
    // 0.75, so k = 0 is a twelfth of the base and k = 11 is the base itself. Above that the base
    // is blended toward white, reaching 70% white at k = 15.
    for (int ramp = 0; ramp < 14; ++ramp) {
        for (int k = 0; k < 16; ++k) {
            const double t = (k + 1) / 16.0;
            Rgb c = t <= 0.75 ? Scale(kBases[ramp], t / 0.75)
                              : Mix(kBases[ramp], white, (t - 0.75) / 0.25 * 0.7);
            // A dark ramp entry that rounds to pure black is raised to {1, 1, 1}, so index 0 stays
            // the only black entry.
            if (c.r == 0 && c.g == 0 && c.b == 0)
                c = {1, 1, 1};
            p[size_t(32 + ramp * 16 + k)] = c;
        }
    }
    return p;
}

const Palette& SamplePalette()
{
    // Built on the first call as a function-local static and shared by every later caller.
    static const Palette palette = BuildPalette();
    return palette;
}

// Scans linearly from first to 255, and the strict < keeps the lowest index among ties. The start
// value 1 << 30 is above the largest possible distance, 3 × 255² = 195075, so the first entry
// scanned always replaces it.
static uint8_t NearestFrom(const Palette& palette, Rgb colour, int first)
{
    int best = first;
    int bestDistance = 1 << 30;
    for (int i = first; i < 256; ++i) {
        const Rgb& e = palette[size_t(i)];
        const int dr = int(e.r) - colour.r;
        const int dg = int(e.g) - colour.g;
        const int db = int(e.b) - colour.b;
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return uint8_t(best);
}

uint8_t NearestIndex(const Palette& palette, Rgb colour)
{
    // Starts at 1, so the reserved index 0 is never returned, even for pure black, which maps to
    // its nearest other entry.
    return NearestFrom(palette, colour, 1);
}

// [SECTION] Images

RgbImage AsphaltImage(int w, int h)
{
    const Rgb base = {82, 82, 86};
    return Paint(w, h, [&](double u, double v, int x, int y) {
        // Broad tiling noise moves the grey up and down (by up to ±18 for n in [0, 1]). Per-pixel
        // lattice values then speckle a few pixels lighter (above 0.96) or darker (below 0.03).
        const double n = TileNoise(u, v, 8, 4, 11);
        Rgb c = Shift(base, (n - 0.5) * 36.0);
        const double grain = LatticeValue(x, y, 12);
        if (grain > 0.96)
            c = Shift(c, 34.0);
        else if (grain < 0.03)
            c = Shift(c, -22.0);
        return c;
    });
}

RgbImage KerbImage(int w, int h)
{
    const Rgb red = {200, 34, 30};
    const Rgb white = {236, 234, 228};
    return Paint(w, h, [&](double u, double v, int x, int y) {
        // The left half is red and the right half white, so each repeat of the texture gives one
        // block of each. Noise varies the tone, and rare pixels are darkened by 40.
        Rgb c = u < 0.5 ? red : white;
        c = Shift(c, (TileNoise(u, v, 4, 3, 21) - 0.5) * 24.0);
        if (LatticeValue(x, y, 22) > 0.97)
            c = Shift(c, -40.0);
        return c;
    });
}

RgbImage GrassImage(int w, int h)
{
    const Rgb dark = {46, 92, 30};
    const Rgb light = {98, 150, 52};
    return Paint(w, h, [&](double u, double v, int x, int y) {
        // Noise blends from dark to light grass, and lattice values pick single pixels as lighter
        // blade tips or darker gaps.
        const double n = TileNoise(u, v, 4, 4, 31);
        Rgb c = Mix(dark, light, n);
        const double blade = LatticeValue(x, y, 32);
        if (blade > 0.9)
            c = Shift(c, 26.0);
        else if (blade < 0.08)
            c = Shift(c, -18.0);
        return c;
    });
}

RgbImage BrickImage(int w, int h)
{
    const int courses = 8;
    const int bricksPerCourse = 4;
    const Rgb mortar = {186, 180, 170};
    return Paint(w, h, [&](double u, double v, int, int) {
        // Example: v = 0.2 gives cv = 1.6, course 1 (odd, offset half a brick), fv = 0.6. With u =
        // 0.1, cu = 0.9, brick 0, fu = 0.9, so the pixel is brick. It would be mortar only with fv
        // < 0.125 or fu < 0.0625.
        const double cv = v * courses;
        const int course = int(std::floor(cv));
        const double offset = (course % 2) * 0.5;
        const double cu = u * bricksPerCourse + offset;
        const int brick = int(std::floor(cu)) % bricksPerCourse;
        const double fu = cu - std::floor(cu);
        const double fv = cv - course;
        if (fv < 1.0 / 8.0 || fu < 1.0 / 16.0)
            return Shift(mortar, (TileNoise(u, v, 8, 2, 41) - 0.5) * 20.0);
        // Each brick takes one tone from its (brick, course) cell before the fine noise is added.
        // On odd courses the modulo makes the half brick cut at the right edge the same brick as
        // the half at the left edge, so the tile stays seamless.
        const double tone = LatticeValue(brick, course, 42);
        const Rgb c = {Channel(140 + 40 * tone), Channel(58 + 22 * tone), Channel(44 + 14 * tone)};
        return Shift(c, (TileNoise(u, v, 16, 2, 43) - 0.5) * 24.0);
    });
}

RgbImage ConcreteImage(int w, int h)
{
    const Rgb base = {168, 166, 160};
    return Paint(w, h, [&](double u, double v, int x, int y) {
        Rgb c = Shift(base, (TileNoise(u, v, 4, 4, 51) - 0.5) * 28.0);
        // The first column and the first row are darkened by 36, drawing a joint line at every
        // repeat of the tile.
        if (x == 0 || y == 0)
            c = Shift(c, -36.0);
        if (LatticeValue(x, y, 52) > 0.97)
            c = Shift(c, -20.0);
        return c;
    });
}

RgbImage FoliageImage(int w, int h)
{
    const Rgb dark = {24, 64, 22};
    const Rgb light = {92, 146, 48};
    return Paint(w, h, [&](double u, double v, int x, int y) {
        const double clumps = TileNoise(u, v, 4, 2, 61);
        const double leaves = TileNoise(u, v, 16, 2, 62);
        // Two noise scales are summed with weights 0.6 and 0.6 less 0.1, and the sum can go past 0
        // or 1, so it is clamped before use as the blend factor.
        Rgb c = Mix(dark, light, Clamp(clumps * 0.6 + leaves * 0.6 - 0.1, 0.0, 1.0));
        if (LatticeValue(x, y, 63) > 0.95)
            c = Shift(c, 30.0);
        return c;
    });
}

RgbImage BarkImage(int w, int h)
{
    const Rgb dark = {58, 38, 22};
    const Rgb light = {116, 82, 50};
    return Paint(w, h, [&](double u, double v, int, int) {
        // The coordinates are stretched more across u than along v, so the variation runs in
        // streaks along v; a finer layer adds detail at 0.3 weight.
        const double streaks = ValueNoise(u * 16.0, v * 2.0, 16, 2, 71);
        const double fine = ValueNoise(u * 32.0, v * 8.0, 32, 8, 72);
        return Mix(dark, light, Clamp(streaks * 0.8 + fine * 0.3, 0.0, 1.0));
    });
}

RgbImage CheckerImage(int w, int h, int squares, Rgb a, Rgb b)
{
    return Paint(w, h, [&](double u, double v, int, int) {
        // squares cells per side, so 8 squares on 64 pixels gives 8-pixel squares; the cell at (0,
        // 0) takes colour a.
        const int i = int(std::floor(u * squares));
        const int j = int(std::floor(v * squares));
        return ((i + j) % 2 == 0) ? a : b;
    });
}

RgbImage WindowImage(int w, int h, bool cracked, bool framed)
{
    const Rgb top = {118, 140, 160};
    const Rgb bottom = {36, 46, 62};
    const Rgb frame = {92, 92, 96};
    // The frame is w / 16 thick and at least 1 pixel when framed: 4 pixels at w = 64. Unframed it
    // is 0, so the frame test never passes.
    const int border = framed ? std::max(1, w / 16) : 0;
    RgbImage image = Paint(w, h, [&](double u, double v, int x, int y) {
        if (x < border || y < border || x >= w - border || y >= h - border)
            return frame;
        Rgb c = Mix(top, bottom, v);
        // This is the fractional part of u + v; pixels where it lies between 0.30 and 0.36 form a
        // diagonal glint band, lightened by 40.
        const double diagonal = u + v - std::floor(u + v);
        if (diagonal > 0.30 && diagonal < 0.36)
            c = Shift(c, 40.0);
        return c;
    });
    if (!cracked)
        return image;
    // Cracks: walks from a point of impact, each a few dozen steps in a jittered direction.
    Random random(81);
    const double cx = w * 0.45;
    const double cy = h * 0.55;
    const Rgb crack = {222, 224, 230};
    const int rays = 9;
    for (int r = 0; r < rays; ++r) {
        double angle = 2.0 * kPi * (r + random.Range(-0.3, 0.3)) / rays;
        double x = cx;
        double y = cy;
        // Each ray walks w / 2 steps plus random.Below(w / 2) more, moving one unit per step.
        const int steps = w / 2 + random.Below(w / 2);
        for (int s = 0; s < steps; ++s) {
            const int px = int(std::floor(x));
            const int py = int(std::floor(y));
            // A ray stops when it reaches the frame or the image edge, so cracks never overwrite
            // the frame and At is never indexed outside the image.
            if (px < border || py < border || px >= w - border || py >= h - border)
                break;
            image.At(px, py) = crack;
            // The heading drifts by up to ±0.25 radians per step, giving a wandering line rather
            // than a straight one.
            angle += random.Range(-0.25, 0.25);
            x += Cos(angle);
            y += Sin(angle);
        }
    }
    return image;
}

RgbImage LiveryImage(int w, int h)
{
    const Rgb paint = {190, 26, 26};
    const Rgb stripe = {240, 240, 236};
    return Paint(w, h, [&](double u, double v, int, int) {
        // Two white stripes, v 0.40–0.46 and 0.54–0.60, lie symmetric about the middle; light
        // noise of up to ±5 keeps the paint from being flat.
        const bool inStripe = (v > 0.40 && v < 0.46) || (v > 0.54 && v < 0.60);
        const Rgb c = inStripe ? stripe : paint;
        return Shift(c, (TileNoise(u, v, 4, 2, 91) - 0.5) * 10.0);
    });
}

RgbImage TyreImage(int w, int h)
{
    const Rgb rubber = {34, 34, 36};
    const Rgb groove = {16, 16, 17};
    return Paint(w, h, [&](double u, double v, int x, int y) {
        // The tread has 24 blocks around u. The first 22% of each block is groove except on the
        // shoulders (v below 0.12 or above 0.88), and a centre groove at v 0.48–0.52 runs round
        // regardless.
        const double block = u * 24.0 - std::floor(u * 24.0);
        const bool shoulder = v < 0.12 || v > 0.88;
        Rgb c = (!shoulder && block < 0.22) || (v > 0.48 && v < 0.52) ? groove : rubber;
        if (LatticeValue(x, y, 101) > 0.93)
            c = Shift(c, 10.0);
        return c;
    });
}

RgbImage RimImage(int w, int h)
{
    const Rgb metal = {192, 194, 200};
    const Rgb hole = {38, 38, 44};
    const Rgb hub = {120, 122, 130};
    const int spokes = 5;
    return Paint(w, h, [&](double u, double v, int, int) {
        // Radial tests are measured from the texture centre: within 0.1 is the hub, and beyond
        // 0.42 is a darkened outer lip.
        const double dx = u - 0.5;
        const double dy = v - 0.5;
        const double r = std::sqrt(dx * dx + dy * dy);
        if (r < 0.1)
            return hub;
        if (r > 0.42)
            return Shift(metal, -30.0);
        for (int k = 0; k < spokes; ++k) {
            // Spoke k is a half-line from the centre at angle 2πk/5, 0.11 wide; along > 0 keeps
            // only the outward half. Its brightening 12(0.42 - r) is 3.84 at the hub edge and 0 at
            // the lip.
            const double a = 2.0 * kPi * k / spokes;
            const double along = dx * Cos(a) + dy * Sin(a);
            const double across = -dx * Sin(a) + dy * Cos(a);
            if (along > 0.0 && std::fabs(across) < 0.055)
                return Shift(metal, 12.0 * (0.42 - r));
        }
        // Between the spokes there is a dark hole out to r = 0.36, then a solid metal ring to
        // 0.42.
        return r < 0.36 ? hole : metal;
    });
}

RgbImage PedSkinImage(int w, int h)
{
    const Rgb shoes = {64, 42, 30};
    const Rgb denim = {52, 72, 122};
    const Rgb belt = {40, 30, 22};
    const Rgb shirt = {178, 52, 40};
    const Rgb skin = {224, 172, 136};
    const Rgb hair = {72, 46, 26};
    return Paint(w, h, [&](double u, double v, int, int) {
        // The bands are tested in ascending v: shoes below 0.13, jeans to 0.47, belt to 0.49,
        // checked shirt to 0.77, skin to 0.92, then hair. Each test relies on the earlier ones
        // having failed.
        if (u >= 0.5) {
            // Arms: a sleeve above the elbow, bare below.
            return v > 0.6 ? Shift(shirt, (TileNoise(u, v, 8, 2, 111) - 0.5) * 16.0) : skin;
        }
        if (v < 0.13)
            return shoes;
        if (v < 0.47)
            return Shift(denim, (TileNoise(u, v, 8, 3, 112) - 0.5) * 24.0);
        if (v < 0.49)
            return belt;
        if (v < 0.77) {
            // The shirt is a check of 16 columns by 32 rows, with every other cell 30 darker.
            const bool check = (int(std::floor(u * 16.0)) + int(std::floor(v * 32.0))) % 2 == 0;
            return check ? shirt : Shift(shirt, -30.0);
        }
        if (v < 0.92)
            return skin;
        return hair;
    });
}

// [SECTION] Engine pixelmaps

static ts_pixelmap* NewPixelmap(uint8_t type, int w, int h, const std::string& name)
{
    // Returns null on allocation failure before touching identifier. Width and height are narrowed
    // to uint16_t, so they must fit in 16 bits.
    ts_pixelmap* pm = TsPixelmapAllocate(type, uint16_t(w), uint16_t(h), nullptr, 0);
    if (pm == nullptr)
        return nullptr;
    pm->identifier = TsResStrDup(pm, name.c_str());
    return pm;
}

static uint8_t* Row(ts_pixelmap* pm, int y)
{
    // Rows step by row_bytes rather than by width times pixel size, and the ptrdiff_t cast keeps y
    // × row_bytes out of int arithmetic.
    return static_cast<uint8_t*>(pm->pixels) + ptrdiff_t(y) * pm->row_bytes;
}

ts_pixelmap* MakePalettePixelmap(const std::string& name)
{
    // There is one pixel per row, so entry i is row i. Each word is 0x00RRGGBB copied by memcpy in
    // host byte order; for example {200, 32, 28} gives 0x00C8201C.
    ts_pixelmap* pm = NewPixelmap(TS_PMT_RGBX_888, 1, 256, name);
    if (pm == nullptr)
        return nullptr;
    const Palette& palette = SamplePalette();
    for (int i = 0; i < 256; ++i) {
        const Rgb& c = palette[size_t(i)];
        const uint32_t word = uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
        std::memcpy(Row(pm, i), &word, sizeof(word));
    }
    return pm;
}

ts_pixelmap* MakeIndexedPixelmap(const RgbImage& image, const std::string& name,
                                 ts_pixelmap* palette)
{
    // Colours are matched against SamplePalette, not against the palette argument, so that
    // pixelmap must hold the same entries (as MakePalettePixelmap's does). Index 0 never appears,
    // and map points at the caller's pixelmap rather than a copy.
    ts_pixelmap* pm = NewPixelmap(TS_PMT_INDEX_8, image.width, image.height, name);
    if (pm == nullptr)
        return nullptr;
    const Palette& colours = SamplePalette();
    for (int y = 0; y < image.height; ++y) {
        uint8_t* row = Row(pm, y);
        for (int x = 0; x < image.width; ++x)
            row[x] = NearestIndex(colours, image.At(x, y));
    }
    pm->map = palette;
    return pm;
}

ts_pixelmap* MakeRgb565Pixelmap(const RgbImage& image, const std::string& name)
{
    ts_pixelmap* pm = NewPixelmap(TS_PMT_RGB_565, image.width, image.height, name);
    if (pm == nullptr)
        return nullptr;
    for (int y = 0; y < image.height; ++y) {
        uint8_t* row = Row(pm, y);
        for (int x = 0; x < image.width; ++x) {
            const Rgb& c = image.At(x, y);
            // Keeps the top 5, 6 and 5 bits; for example (200, 34, 30) gives 25 << 11 | 8 << 5 | 3
            // = 0xC903.
            const uint16_t pixel = uint16_t((c.r >> 3) << 11 | (c.g >> 2) << 5 | (c.b >> 3));
            std::memcpy(row + 2 * x, &pixel, sizeof(pixel));
        }
    }
    return pm;
}

ts_pixelmap* MakeShadeTable(ts_pixelmap* palette, int rows, const std::string& name)
{
    // There are 256 columns, one per palette index, and rows levels of brightness; each cell holds
    // the palette index closest to that entry at that level.
    ts_pixelmap* pm = NewPixelmap(TS_PMT_INDEX_8, 256, rows, name);
    if (pm == nullptr)
        return nullptr;
    const Palette& colours = SamplePalette();
    const Rgb white = {255, 255, 255};
    for (int j = 0; j < rows; ++j) {
        // t = j / rows never reaches 1, so the top row falls short of white. With rows = 64, row
        // 48 holds the colours themselves (t = 0.75), and row 63 is at t ≈ 0.984, about 94% white.
        const double t = double(j) / rows;
        uint8_t* row = Row(pm, j);
        for (int i = 0; i < 256; ++i) {
            const Rgb c = colours[size_t(i)];
            const Rgb shade = t < 0.75 ? Scale(c, t / 0.75) : Mix(c, white, (t - 0.75) / 0.25);
            // Matching starts at 0 here, unlike NearestIndex, so the all-black row 0 maps to index
            // 0, and very dark shades may too.
            row[i] = NearestFrom(colours, shade, 0);
        }
    }
    pm->map = palette;
    return pm;
}

// [SECTION] Files

bool WriteTiff(const std::string& path, const RgbImage& image)
{
    // Writes to path + ".part" and renames it only after every scanline has succeeded, so a failed
    // write leaves nothing at path; the part file is removed on any failure.
    const std::string temporary = path + ".part";
    TIFF* tiff = TIFFOpen(temporary.c_str(), "w");
    if (tiff == nullptr)
        return false;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(image.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(image.height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, uint16_t(3));
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_RGB));
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_NONE));
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, uint16_t(ORIENTATION_TOPLEFT));
    // Rows per strip equal to the height puts the whole image in one strip.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, uint32_t(image.height));
    std::vector<uint8_t> row(size_t(image.width) * 3);
    bool ok = true;
    for (int y = 0; y < image.height && ok; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Rgb& c = image.At(x, y);
            row[size_t(x) * 3 + 0] = c.r;
            row[size_t(x) * 3 + 1] = c.g;
            row[size_t(x) * 3 + 2] = c.b;
        }
        // TIFFWriteScanline returns 1 on success; the first failure ends the row loop through ok.
        ok = TIFFWriteScanline(tiff, row.data(), uint32_t(y), 0) == 1;
    }
    // The file is closed on both outcomes before the rename or removal.
    TIFFClose(tiff);
    std::error_code error;
    if (ok)
        std::filesystem::rename(temporary, path, error);
    if (!ok || error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

bool WriteRawPalette(const std::string& path)
{
    const std::string temporary = path + ".part";
    FILE* f = std::fopen(temporary.c_str(), "wb");
    if (f == nullptr)
        return false;
    bool ok = true;
    // 256 entries × 3 bytes give 768 bytes in entry order. Once a write fails, ok stays false and
    // the && skips the later writes.
    for (const Rgb& c : SamplePalette()) {
        const uint8_t bytes[3] = {c.r, c.g, c.b};
        ok = ok && std::fwrite(bytes, 1, 3, f) == 3;
    }
    // fclose is evaluated before ok, so the file is always closed, and a failing close also fails
    // the write.
    ok = std::fclose(f) == 0 && ok;
    std::error_code error;
    if (ok)
        std::filesystem::rename(temporary, path, error);
    if (!ok || error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

} // namespace samples
