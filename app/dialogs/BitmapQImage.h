// The plain images the glue makes of pixelmaps (BitmapImage) as Qt images, for the dialogs that
// show textures.
#pragma once

#include <QImage>

struct BitmapImage;

// A copy of the image: 16-bit images as RGB 565, 8-bit ones through their own palette or, without
// one, through the editor's current palette (a grey ramp when there is none either). A null image
// for an empty one or bits other than 8 and 16.
QImage QImageFromBitmap(const BitmapImage& bitmap);
