// BitmapImage to QImage (see the header).
#include "app/dialogs/BitmapQImage.h"

#include "app/glue/Previews.h"
#include "app/render/RenderEngine.h"
#include "tessera.h"

#include <QList>

namespace {

// The colours of the editor's current palette (32-bit or 24-bit entries, row after row), at most
// 256; none when there is no such palette.
QList<QRgb> CurrentPaletteColours()
{
    QList<QRgb> colours;
    const ts_pixelmap* palette = RenderEngine::GetCurrentPalette();
    if (palette == nullptr || palette->pixels == nullptr)
        return colours;
    // Only 24-bit and 32-bit palettes are read: 4 bytes per entry for the wide types, 3 otherwise.
    const bool wide = palette->type == TS_PMT_RGBX_888 || palette->type == TS_PMT_RGBA_8888;
    if (!wide && palette->type != TS_PMT_RGB_888)
        return colours;
    const int bytes = wide ? 4 : 3;
    // Entries are read row by row from the base offset and stop at 256; a 16 x 16 palette gives
    // exactly 256.
    for (int y = 0; y < palette->height && colours.size() < 256; y++) {
        const auto* row = static_cast<const uint8_t*>(palette->pixels) +
                          ptrdiff_t(palette->base_y + y) * palette->row_bytes;
        for (int x = 0; x < palette->width && colours.size() < 256; x++) {
            const uint8_t* p = row + (palette->base_x + x) * bytes;
            // Bytes are taken as blue, green, red in memory order, so p[2] is red.
            colours.push_back(qRgb(p[2], p[1], p[0]));
        }
    }
    return colours;
}

} // namespace

QImage QImageFromBitmap(const BitmapImage& bitmap, MissingPalette missing)
{
    const int w = bitmap.width, h = bitmap.height;
    if (w == 0 || h == 0)
        return QImage();
    // 16-bit rows are read as RGB16 with a tight stride of w * 2 bytes. copy() detaches the image
    // from bitmap.rows, which the constructed QImage only points into.
    if (bitmap.bits == 16 && bitmap.rows.size() >= size_t(w) * size_t(h) * 2)
        return QImage(bitmap.rows.data(), w, h, w * 2, QImage::Format_RGB16).copy();
    if (bitmap.bits == 8 && bitmap.rows.size() >= size_t(w) * size_t(h)) {
        QImage image(bitmap.rows.data(), w, h, w, QImage::Format_Indexed8);
        // Entries that nothing fills stay opaque black.
        QList<QRgb> table(256, 0xFF000000u);
        // With CurrentPalette the table starts as a grey ramp, overlaid by the editor's palette
        // when the bitmap has none. The bitmap's own palette then wins for each entry it has.
        if (missing == MissingPalette::CurrentPalette) {
            for (int i = 0; i < 256; i++)
                table[i] = qRgb(i, i, i);
            if (bitmap.palette.empty()) {
                const QList<QRgb> current = CurrentPaletteColours();
                for (qsizetype i = 0; i < current.size(); i++)
                    table[i] = current[i];
            }
        }
        for (size_t i = 0; i < bitmap.palette.size() && i < 256; i++)
            table[qsizetype(i)] = 0xFF000000u | bitmap.palette[i];
        image.setColorTable(table);
        return image.copy();
    }
    // Any other depth, or rows shorter than the size needs, gives a null image.
    return QImage();
}
