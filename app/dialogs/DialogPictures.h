// Pictures for dialogs: filled swatches (BitmapImage pictures go through BitmapQImage.h).
#pragma once

#include <QImage>

#include <cstdint>

// A width x height image of one RGB 565 colour.
QImage SwatchImage(uint16_t colour, int width, int height);
