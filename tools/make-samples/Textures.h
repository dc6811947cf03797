// Textures of the sample content: our own 256-colour palette, procedural images, and the three
// forms they are written in: engine pixelmaps of 8-bit indices (with the palette nested, for use
// through a shade table), engine pixelmaps of RGB 565, and RGB TIFF files for the converted-texture
// path.
//
// Every image tiles (its noise wraps), so a texture repeats without seams on a road or a wall.
#pragma once

#include "tessera.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace samples {

struct Rgb
{
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
};

struct RgbImage
{
    RgbImage(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h)) {}
    Rgb& At(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    const Rgb& At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }

    int width;
    int height;
    std::vector<Rgb> pixels; // row 0 first
};

// [SECTION] The palette
// Entry 0 is black and no other entry is: index 0 stays free for "transparent". Entries 1 to 31
// are greys up to white, then 14 ramps of 16 entries, each from near black through a base colour
// to near white.
using Palette = std::array<Rgb, 256>;
const Palette& SamplePalette();
// The nearest entry from 1 to 255 by squared RGB distance, the first of equal ones.
uint8_t NearestIndex(const Palette& palette, Rgb colour);

// [SECTION] Images
// The procedural textures; w and h in pixels.
RgbImage AsphaltImage(int w, int h);
RgbImage KerbImage(int w, int h);
RgbImage GrassImage(int w, int h);
RgbImage BrickImage(int w, int h);
RgbImage ConcreteImage(int w, int h);
RgbImage FoliageImage(int w, int h);
RgbImage BarkImage(int w, int h);
RgbImage CheckerImage(int w, int h, int squares, Rgb a, Rgb b);
// A pane of glass; framed: with a frame round its edge (a window of a building).
RgbImage WindowImage(int w, int h, bool cracked, bool framed);
RgbImage LiveryImage(int w, int h);
RgbImage TyreImage(int w, int h);
RgbImage RimImage(int w, int h);
// The clothes and skin of the ped in bands by height: the left half for body, legs and head, the
// right half for the arms.
RgbImage PedSkinImage(int w, int h);

// [SECTION] Engine pixelmaps
// A palette pixelmap: one entry per row (1 x 256), TS_PMT_RGBX_888.
ts_pixelmap* MakePalettePixelmap(const std::string& name);
// An 8-bit texture of the image's nearest palette entries, with palette as its map.
ts_pixelmap* MakeIndexedPixelmap(const RgbImage& image, const std::string& name,
                                 ts_pixelmap* palette);
// An RGB 565 texture: (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3), as the TIFF path converts.
ts_pixelmap* MakeRgb565Pixelmap(const RgbImage& image, const std::string& name);
// An 8-bit shade table of 256 columns (one per palette entry) and rows levels: row 0 black, the
// palette colour itself at row 0.75 x rows, a ramp toward white above; each cell the nearest
// palette entry. Its map is palette.
ts_pixelmap* MakeShadeTable(ts_pixelmap* palette, int rows, const std::string& name);

// [SECTION] Files
// An uncompressed RGB TIFF, 8 bits per sample, one strip. False on failure (nothing left behind).
bool WriteTiff(const std::string& path, const RgbImage& image);
// The palette as 768 bytes of red, green, blue (the converted-texture path's palette file).
bool WriteRawPalette(const std::string& path);

} // namespace samples
