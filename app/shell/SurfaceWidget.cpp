// The window device's surface as a widget (see SurfaceWidget.h).
#include "app/shell/SurfaceWidget.h"

#include <QList>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

SurfaceWidget::SurfaceWidget(QWidget* parent) : QWidget(parent)
{
    // Every pixel is painted here: Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

SurfaceWidget::~SurfaceWidget()
{
    WindowDeviceSurfaceGone(this);
}

void SurfaceWidget::SurfaceSize(int32_t* width, int32_t* height) const
{
    *width = QWidget::width();
    *height = QWidget::height();
}

void SurfaceWidget::Present(const WindowSurfaceFrame& frame)
{
    TakeFrame(frame);
    update();
}

void SurfaceWidget::TakeFrame(const WindowSurfaceFrame& frame)
{
    const QImage::Format format =
        frame.type == TS_PMT_INDEX_8 ? QImage::Format_Indexed8 : QImage::Format_RGB16;
    // The image is laid over the memory again only when the layout changed; the same memory
    // with a new frame in it needs nothing but a paint.
    if (m_image.isNull() || m_image.constBits() != frame.pixels || m_image.format() != format ||
        m_image.width() != frame.width || m_image.height() != frame.height ||
        m_image.bytesPerLine() != frame.row_bytes)
        m_image = QImage(static_cast<const uchar*>(frame.pixels), frame.width, frame.height,
                         frame.row_bytes, format);
    if (format == QImage::Format_Indexed8 && frame.colours != nullptr) {
        QList<QRgb> table(256);
        for (int i = 0; i < 256; i++)
            table[i] = 0xFF000000u | frame.colours[i];
        if (m_image.colorTable() != table)
            m_image.setColorTable(table);
    }
}

void SurfaceWidget::Detach(const void* pixels)
{
    if (m_image.isNull() || m_image.constBits() != pixels)
        return;
    m_image = QImage();
    update();
}

void SurfaceWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    QRegion rest = event->region();
    if (!m_image.isNull()) {
        painter.drawImage(0, 0, m_image);
        rest -= QRect(0, 0, m_image.width(), m_image.height());
    }
    for (const QRect& r : rest)
        painter.fillRect(r, Qt::black);
}
