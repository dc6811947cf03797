// Pictures of the property sheets: an engine pixelmap drawn into a picture control, and the
// bitmaps on the light and camera kind buttons.
#pragma once

#include "tessera.h"

#include <QPixmap>

struct BitmapImage;

// The pixelmap resampled to width x height at the screen's depth (CreateBitmapFromPixelmap); an
// indexed pixelmap without a palette of its own is shown through the editor's current palette, in
// greys without one (QImageFromBitmap). A null pixmap for a null pixelmap or one of a type that
// cannot be shown.
QPixmap PixmapOfPixelmap(ts_pixelmap* pixelmap, int width, int height);

// A plain image of the glue (a material's thumbnail) as a pixmap; null for an empty one.
QPixmap PixmapOfBitmap(const BitmapImage& bitmap);

// The 30 x 30, 16-colour pictures of the kind buttons: 173 direct, 174 point and 175 spot light;
// 179 parallel and 180 perspective camera. A null pixmap for any other number.
QPixmap SheetBitmap(int resource);
