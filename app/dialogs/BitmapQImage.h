// The plain images the glue makes of pixelmaps (BitmapImage) as Qt images: the one conversion
// every dialog and pane that shows a texture, a thumbnail or a preview goes through.
#pragma once

#include <QImage>

struct BitmapImage;

// What an 8-bit image without a palette of its own is shown through. Textures in the choosers
// borrow the editor's current palette, as the engine would draw them; the material pictures of
// the editor's previews and menus stay dark rather than guess.
enum class MissingPalette {
    CurrentPalette, // the editor's current palette (a grey ramp when there is none either)
    Black,          // every entry the image lacks is black
};

// A copy of the image: 16-bit images as RGB 565, 8-bit ones through their own palette or, without
// one, as missing says. A null image for an empty one or bits other than 8 and 16.
QImage QImageFromBitmap(const BitmapImage& bitmap,
                        MissingPalette missing = MissingPalette::CurrentPalette);
