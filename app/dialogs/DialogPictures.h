// Pictures for dialogs: the engine's plain images (BitmapImage) as Qt images, and filled swatches.
#pragma once

#include <QImage>

#include <cstdint>

struct BitmapImage;

// The image as a Qt image of its size: 16-bit rows as RGB 565, 8-bit rows through its palette
// (black for entries it lacks). A null image for anything else.
QImage BitmapToQImage(const BitmapImage& bitmap);
// A width x height image of one RGB 565 colour.
QImage SwatchImage(uint16_t colour, int width, int height);
