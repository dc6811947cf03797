/*
 * A fixed 64 by 24 boxed label that shows one colour. Draw fills a picture with a 16-bit word and
 * shows it; Clear drops both the shown pixmap and the kept picture.
 */
#include "app/dialogs/ColourSwatch.h"

#include <QPixmap>

namespace {

constexpr int kSwatchWidth = 64;
constexpr int kSwatchHeight = 24;

} // namespace

ColourSwatch::ColourSwatch(int id, QWidget* parent) : QLabel(parent)
{
    setObjectName(QString::number(id));
    setFixedSize(kSwatchWidth, kSwatchHeight);
    setFrameShape(QFrame::Box);
}

void ColourSwatch::Draw(uint32_t word565)
{
    // contentsRect leaves out the box frame, so the fill stays inside the frame.
    m_picture = QImage(contentsRect().size(), QImage::Format_RGB16);
    // A 16-bit picture takes the low 16 bits as the pixel.
    m_picture.fill(uint(word565 & 0xFFFF));
    clear();
    setPixmap(QPixmap::fromImage(m_picture));
    m_drawn = true;
}

void ColourSwatch::Clear()
{
    clear();
    m_picture = QImage();
    m_drawn = false;
}
