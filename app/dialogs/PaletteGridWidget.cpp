// PaletteGridWidget: the palette picker's grid.
#include "app/dialogs/PaletteGridWidget.h"

#include "app/render/RenderEngine.h"
#include "app/tools/PalettePickerModel.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// The right and bottom margins equal the left offset kPaletteGridX; the constructor uses this
// value in setFixedSize.
constexpr int kMargin = kPaletteGridX;

// The top byte is forced to FF, so a plain 0xRRGGBB value becomes an opaque colour.
QColor ColourOf(uint32_t rgb)
{
    return QColor::fromRgb(QRgb(0xFF000000u | rgb));
}

// A 565 value as the colour a 16-bit swatch shows.
QColor ColourOf565(uint16_t c)
{
    // Each field's top bits are copied into its low bits so that the full-scale value reaches 255.
    // For example, r = 31 gives 248 | 7 = 255, g = 63 gives 252 | 3 = 255, and r = 1 gives 8.
    const int r = (c >> 11) & 0x1F, g = (c >> 5) & 0x3F, b = c & 0x1F;
    return QColor((r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2));
}

// The frame outline of an entry: through (X - 2, Y - 2) and (X + 12, Y + 12) (a rectangle's
// outline covers its width plus one pixel).
QRect FrameRect(int entry)
{
    const int x = PaletteCellX(entry) - kPaletteFrameOutset;
    const int y = PaletteCellY(entry) - kPaletteFrameOutset;
    const int size = kPaletteSwatchSize + 2 * kPaletteFrameOutset - 1;
    return QRect(x, y, size, size);
}

} // namespace

// Mouse tracking sends move events even with no button held, which the model's hover handling
// needs. The fixed size is the grid offset, plus kPaletteColumns cells of kPaletteCellPitch, plus
// the margin, in each direction.
PaletteGridWidget::PaletteGridWidget(PalettePickerModel& model, QWidget* parent)
    : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("paletteGrid"));
    setMouseTracking(true);
    const int span = kPaletteColumns * kPaletteCellPitch;
    setFixedSize(kPaletteGridX + span + kMargin, kPaletteGridY + span + kMargin);
}

// Render paints into an image the size of the widget. It paints the erase colour first, then every
// swatch, then the solid frames, and last the hover frames. The hover pass comes last so that it
// inverts the swatches and solid frames beneath it.
QImage PaletteGridWidget::Render() const
{
    QImage image(size(), QImage::Format_RGB32);
    image.fill(ColourOf(kPaletteEraseColour));
    QPainter p(&image);
    // The current palette is fetched on every render, so the swatches follow whatever palette is
    // current at paint time.
    ts_pixelmap* palette = RenderEngine::GetCurrentPalette();
    for (int e = 0; e < kPaletteEntries; e++)
        p.fillRect(PaletteCellX(e), PaletteCellY(e), kPaletteSwatchSize, kPaletteSwatchSize,
                   ColourOf565(PaletteSwatchColour(palette, e)));
    // The solid frames, then the hover frames inverting what lies under them.
    for (int e = 0; e < kPaletteEntries; e++) {
        const PaletteFrame frame = m_model.GetFrame(e);
        if (frame == PaletteFrame::None)
            continue;
        // A Selection frame is drawn in the selection colour. Any other frame that is not None is
        // drawn in the erase colour.
        QPen pen(ColourOf(frame == PaletteFrame::Selection ? kPaletteSelectionColour
                                                           : kPaletteEraseColour));
        pen.setWidth(kPaletteSolidFrameWidth);
        // Miter joins keep the corners of the wide frame square.
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(FrameRect(e));
    }
    // With RasterOp_NotDestination, each pixel under the outline becomes the inverse of what is
    // already there and the pen colour does not show. Drawing the same outline twice would
    // therefore restore the original pixels.
    p.setCompositionMode(QPainter::RasterOp_NotDestination);
    p.setPen(QPen(ColourOf(kPaletteHoverColour), 1));
    for (int e = 0; e < kPaletteEntries; e++)
        if (m_model.IsInverted(e))
            p.drawRect(FrameRect(e));
    return image;
}

void PaletteGridWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, Render());
}

// The widget's coordinates go to the model unchanged, because the model uses the same grid
// geometry. The widget repaints and calls changed on every move, whether or not anything changed.
void PaletteGridWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    m_model.OnMouseMove(at.x(), at.y());
    update();
    // changed is tested first because calling an empty std::function throws.
    if (changed)
        changed();
}

void PaletteGridWidget::mousePressEvent(QMouseEvent* event)
{
    // Only the left button reaches the model. Other buttons go to QWidget's default handling.
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    m_model.OnLButtonDown(at.x(), at.y());
    update();
    if (changed)
        changed();
}

void PaletteGridWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    m_model.OnLButtonUp(at.x(), at.y());
    update();
    if (changed)
        changed();
}

void PaletteGridWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    // OnLButtonDblClk returns whether the double click ends the choice. chosen runs after changed,
    // and only when both the result is true and a handler is set.
    const bool done = m_model.OnLButtonDblClk(at.x(), at.y());
    update();
    if (changed)
        changed();
    if (done && chosen)
        chosen();
}
