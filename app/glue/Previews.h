// Previews: a model or a material drawn into a new pixelmap for dialogs and the material pane, and
// a pixelmap turned into a plain image for the user interface.
#pragma once

#include "tessera.h"

#include <cstdint>
#include <memory>
#include <vector>

// A new pixelmap of the type and size (origin at its centre) showing the model: centred, turned
// about Y by angle, seen at 45 degrees from 2.2 times its bounds' maximum corner (from (2.5, 2.5,
// 2.5) when that corner is the origin), lit by one light, on a background of 0xFFFFFFFF. Null for
// a null model, when no renderer is running, or when the buffers cannot be made. The caller frees
// the pixelmap (TsPixelmapFree). The model is drawn as prepared.
ts_pixelmap* RenderModelPreview(ts_model* model, uint8_t type, uint16_t width, uint16_t height,
                                ts_angle angle);
// The same for a material on the engine's default cube, seen from (2.5, 2.5, 2.5), turned only when
// angle is not 0, on a background of 0. A null material draws with the default material.
ts_pixelmap* RenderMaterialPreview(ts_material* material, uint8_t type, uint16_t width,
                                   uint16_t height, ts_angle angle);

// A plain image the user interface turns into its own: rows top first, packed (width x bits / 8
// bytes each, 16-bit pixels as RGB 565 in the machine's byte order), and for 8-bit images the
// source's palette (0x00RRGGBB per index; empty when the source has no 24- or 32-bit palette, so
// the screen's palette applies).
struct BitmapImage
{
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t bits = 0;
    std::vector<uint8_t> rows;
    std::vector<uint32_t> palette;
};

// The pixelmap as an image of width x height: resampled to that size (nearest pixel: pixel (x, y)
// is source pixel (x srcW / width, y srcH / height), from its top-left corner), or with keepSize
// its top-left part of at most that size. 8-bit indexed sources give 8-bit images, or 16-bit images
// through their palette (which must hold 24- or 32-bit entries); RGB 565 sources give 16-bit
// images. Null for any other pair of pixel type and bits, a null source or a size of 0.
std::unique_ptr<BitmapImage> CreateBitmapFromPixelmap(ts_pixelmap* pixelmap, uint16_t width,
                                                      uint16_t height, int bits, int keepSize);
