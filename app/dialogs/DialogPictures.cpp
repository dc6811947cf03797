// Pictures for dialogs.
#include "app/dialogs/DialogPictures.h"

#include "app/glue/Previews.h"

#include <QColor>
#include <QList>

QImage BitmapToQImage(const BitmapImage& bitmap)
{
    const int w = bitmap.width, h = bitmap.height;
    if (w == 0 || h == 0)
        return QImage();
    if (bitmap.bits == 16 && bitmap.rows.size() >= size_t(w) * size_t(h) * 2)
        return QImage(bitmap.rows.data(), w, h, w * 2, QImage::Format_RGB16).copy();
    if (bitmap.bits == 8 && bitmap.rows.size() >= size_t(w) * size_t(h)) {
        QImage image(bitmap.rows.data(), w, h, w, QImage::Format_Indexed8);
        QList<QRgb> table(256, qRgb(0, 0, 0));
        for (size_t i = 0; i < bitmap.palette.size() && i < 256; i++)
            table[qsizetype(i)] = 0xFF000000u | bitmap.palette[i];
        image.setColorTable(table);
        return image.copy();
    }
    return QImage();
}

QImage SwatchImage(uint16_t colour, int width, int height)
{
    QImage image(width > 0 ? width : 1, height > 0 ? height : 1, QImage::Format_RGB16);
    for (int y = 0; y < image.height(); y++) {
        auto* row = reinterpret_cast<uint16_t*>(image.scanLine(y));
        for (int x = 0; x < image.width(); x++)
            row[x] = colour;
    }
    return image;
}
