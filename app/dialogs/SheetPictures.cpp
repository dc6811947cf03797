/*
 * Turns engine pixelmaps, glue bitmaps and five fixed picture numbers into QPixmaps for the
 * property sheets. Pixelmaps go through CreateBitmapFromPixelmap and then QImageFromBitmap. Button
 * pictures are painted with QPainter on a light grey 30 x 30 true-colour image and then reduced to
 * a fixed 16-colour table. SheetBitmap turns away unknown numbers before anything is drawn, so the
 * drawing helpers only ever see the five known ones.
 */
#include "app/dialogs/SheetPictures.h"

#include "app/dialogs/BitmapQImage.h"
#include "app/document/ScreenDepth.h"
#include "app/glue/Previews.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>

namespace {

constexpr int kBitmapSize = 30;
constexpr int kDirectLight = 173;
constexpr int kPointLight = 174;
constexpr int kSpotLight = 175;
constexpr int kParallelCamera = 179;
constexpr int kPerspectiveCamera = 180;

// The picture is drawn in the 16 colours of a 4-bit bitmap, the standard ones.
QImage SixteenColours(const QImage& image)
{
    // The table is built once, on first call; the order of its entries fixes the palette index
    // each colour gets in the indexed image.
    static const QList<QRgb> kColours = {
        qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
        qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
        qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
    };
    // ThresholdDither maps each pixel to a table colour without dithering, so the flat shapes stay
    // solid; the (192, 192, 192) background is itself a table entry and comes through unchanged.
    return image.convertToFormat(QImage::Format_Indexed8, kColours, Qt::ThresholdDither);
}

void DrawLight(QPainter& p, int resource)
{
    const QColor yellow(255, 255, 0), black(0, 0, 0), grey(128, 128, 128);
    p.setPen(QPen(black, 1));
    switch (resource) {
    case kDirectLight:
        // Parallel rays from the top left.
        p.setPen(QPen(QColor(128, 128, 0), 2));
        // The three slanted rays run from (3, 3) to (11, 25), (11, 3) to (19, 25) and (19, 3) to
        // (27, 25), ending on the top edge of the grey base drawn next.
        for (int i = 0; i < 3; i++)
            p.drawLine(3 + i * 8, 3, 11 + i * 8, 25);
        p.setBrush(grey);
        p.setPen(black);
        p.drawRect(2, 25, 26, 3);
        break;
    case kPointLight:
        // A bulb with rays all round.
        p.setPen(QPen(QColor(128, 128, 0), 2));
        for (int i = 0; i < 8; i++) {
            // Save and restore put the transform back after each ray, so every rotation turns
            // about the centre (15, 15) instead of adding to the last one; 8 steps of 45 degrees
            // make the full turn.
            p.save();
            p.translate(15, 15);
            p.rotate(i * 45.0);
            // Each ray runs from radius 8 to 13, leaving a gap outside the radius-6 bulb drawn
            // afterwards.
            p.drawLine(8, 0, 13, 0);
            p.restore();
        }
        p.setPen(black);
        p.setBrush(yellow);
        p.drawEllipse(QPoint(15, 15), 6, 6);
        break;
    case kSpotLight: {
        // A lamp shining a cone down.
        p.setPen(Qt::NoPen);
        p.setBrush(yellow);
        p.drawPolygon(QPolygon({QPoint(11, 8), QPoint(19, 8), QPoint(28, 28), QPoint(2, 28)}));
        p.setPen(black);
        p.setBrush(grey);
        // Because it is drawn after the cone, the lamp housing (y 2 to 9) covers the cone's narrow
        // top at y 8.
        p.drawRect(10, 2, 10, 7);
        break;
    }
    default:
        break;
    }
}

void DrawCamera(QPainter& p, int resource)
{
    const QColor black(0, 0, 0), blue(0, 0, 255);
    p.setPen(black);
    p.setBrush(QColor(128, 128, 128));
    // The camera body spans x 2 to 13, so the lens lines below start at its right edge.
    p.drawRect(2, 11, 11, 8);
    p.setPen(QPen(blue, 1));
    if (resource == kParallelCamera) {
        // A parallel camera shows three horizontal lines level with the body's top, middle and
        // bottom; the perspective camera instead draws a triangle opening from the lens point (13,
        // 15) out to x 28.
        for (int y : {11, 15, 19})
            p.drawLine(13, y, 28, y);
    } else {
        p.drawLine(13, 15, 28, 3);
        p.drawLine(13, 15, 28, 27);
        p.drawLine(28, 3, 28, 27);
    }
}

} // namespace

QPixmap PixmapOfPixelmap(ts_pixelmap* pixelmap, int width, int height)
{
    // Zero or negative sizes return a null pixmap before any conversion.
    if (pixelmap == nullptr || width <= 0 || height <= 0)
        return QPixmap();
    // Any depth other than 8 is asked for as 16 bits; a 32-bit screen, for example, gets a 16-bit
    // bitmap.
    const int depth = GetScreenColourDepth() == 8 ? 8 : 16;
    std::unique_ptr<BitmapImage> bitmap =
        CreateBitmapFromPixelmap(pixelmap, uint16_t(width), uint16_t(height), depth, 0);
    // An indexed pixelmap without a true-colour palette cannot be drawn at 16 bits.
    if (bitmap == nullptr && depth != 8)
        bitmap = CreateBitmapFromPixelmap(pixelmap, uint16_t(width), uint16_t(height), 8, 0);
    if (bitmap == nullptr)
        return QPixmap();
    return QPixmap::fromImage(QImageFromBitmap(*bitmap));
}

QPixmap PixmapOfBitmap(const BitmapImage& bitmap)
{
    return QPixmap::fromImage(QImageFromBitmap(bitmap));
}

QPixmap SheetBitmap(int resource)
{
    if (resource != kDirectLight && resource != kPointLight && resource != kSpotLight &&
        resource != kParallelCamera && resource != kPerspectiveCamera)
        return QPixmap();
    QImage image(kBitmapSize, kBitmapSize, QImage::Format_RGB32);
    image.fill(QColor(192, 192, 192));
    {
        // The painter lives in its own block so it has finished with the image before the image is
        // converted.
        QPainter p(&image);
        if (resource == kParallelCamera || resource == kPerspectiveCamera)
            DrawCamera(p, resource);
        else
            DrawLight(p, resource);
    }
    return QPixmap::fromImage(SixteenColours(image));
}
