// The widget the window device "DDRAW" shows its screen in: the Qt side of the device's surface
// interface. It paints the screen's memory as it is, through an image laid over that memory
// (RGB 565, or 8-bit indexed through the screen's 256 colours): no copy is kept, so an expose
// paints the last presented frame without the engine, and only the device decides when that
// memory changes or goes. Where no screen is shown (none yet, or the widget is larger than the
// screen until the screen follows a resize) it paints black.
//
// Starting the device in it:
//     TsDevBeginVar(&screen, "DDRAW", TS_TOKEN_WINDOW_HANDLE_H, widget->Surface(),
//                   TS_TOKEN_WINDOW_FULLSCREEN_B, 0, 0);
// The screen takes the widget's size in logical pixels, so mouse positions are screen positions.
#pragma once

#include "windev.h"

#include <QImage>
#include <QWidget>

class SurfaceWidget : public QWidget, public WindowSurface
{
    Q_OBJECT

public:
    explicit SurfaceWidget(QWidget* parent = nullptr);
    // Screens still using the widget forget it (they go on as memory).
    ~SurfaceWidget() override;

    // The value of WINDOW_HANDLE_H for a start of "DDRAW" in this widget.
    WindowSurface* Surface() { return this; }
    // What the widget paints: an image over the shown screen's memory, or a null image.
    const QImage& Image() const { return m_image; }

    void SurfaceSize(int32_t* width, int32_t* height) const override;
    void Present(const WindowSurfaceFrame& frame) override;
    void Detach(const void* pixels) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // What Present does short of asking for a paint: the image over the frame's memory. For a
    // subclass that presents while it paints.
    void TakeFrame(const WindowSurfaceFrame& frame);

private:
    QImage m_image;
};
