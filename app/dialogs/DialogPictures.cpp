// Pictures for dialogs.
#include "app/dialogs/DialogPictures.h"

#include <QColor>

QImage SwatchImage(uint16_t colour, int width, int height)
{
    // A zero or negative size becomes 1, so the image is never null; RGB16 is 565, so colour is
    // stored in each pixel as it is.
    QImage image(width > 0 ? width : 1, height > 0 ? height : 1, QImage::Format_RGB16);
    for (int y = 0; y < image.height(); y++) {
        auto* row = reinterpret_cast<uint16_t*>(image.scanLine(y));
        for (int x = 0; x < image.width(); x++)
            row[x] = colour;
    }
    return image;
}
