// The window output device "DDRAW": the engine's screen shown in a window of the user interface.
// The drivers know no toolkit; the window is reached through the small WindowSurface interface,
// which the shell implements with a widget.
#pragma once

#include "tessera.h"

// What a present hands the surface: the screen's own memory, laid out as the screen lays it out.
// The memory stays the screen's: it is valid until the surface is told to detach from it.
struct WindowSurfaceFrame
{
    const void* pixels;      // row 0 of the screen
    int32_t width;           // pixels
    int32_t height;          // rows
    int32_t row_bytes;       // bytes from one row to the next (a multiple of 4)
    uint8_t type;            // TS_PMT_RGB_565 or TS_PMT_INDEX_8
    const uint32_t* colours; // 8-bit screens: 256 colours 0x00RRGGBB; otherwise NULL
};

// A place in the user interface that shows a screen. The device calls it only from the thread
// that uses the engine.
class WindowSurface
{
public:
    virtual ~WindowSurface() = default;

    // The size a screen for this surface should have, in the surface's logical pixels (so that
    // positions in the window are positions in the screen).
    virtual void SurfaceSize(int32_t* width, int32_t* height) const = 0;
    // The screen memory holds a new frame: show it from now on, at this layout, until the next
    // present or a detach from these pixels. Returning does not mean it was painted yet.
    virtual void Present(const WindowSurfaceFrame& frame) = 0;
    // The memory at pixels (handed over by an earlier present) is about to be freed: stop
    // showing it when it is what the surface shows; otherwise nothing changes.
    virtual void Detach(const void* pixels) = 0;
};

// Registers the built-in driver image "DDRAW" (call once at start-up, before the engine first
// searches its devices). TS_RESULT_OK, or TS_RESULT_NO_MEMORY when the built-in table is full.
//
// Starting it: TsDevBeginVar(&screen, "DDRAW", TS_TOKEN_WINDOW_HANDLE_H, (WindowSurface*)surface,
// TS_TOKEN_WINDOW_FULLSCREEN_B, 0, 0). The pointer must be the WindowSurface itself (cast a
// class that implements it before passing it through the variable arguments). The screen is
// a memory pixelmap of the surface's size (at least 1 x 1, at most 8192 x 8192; WIDTH_I32 and
// HEIGHT_I32 are not used): RGB 565, or 8-bit indexed for PIXEL_TYPE_U8 3 or PIXEL_BITS_I32 8,
// with a colour table (CLUT_O) of 256 entries 0x00RRGGBB that a present hands over. Matching it
// gives memory back buffers of its type and size and memory depth buffers.
//
// Refused with TS_RESULT_NOT_FOUND and no message (as a device that does not exist, so the caller
// reports it): a start without a surface, and a full-screen start (WINDOW_FULLSCREEN_B non-zero),
// which this device does not offer. Another depth is refused with a warning.
//
// The screen: TsPixelmapDoubleBuffer (screen, back) copies the back buffer onto the screen and
// presents it (the dirty-rectangle form too); a buffer of another type or size is neither copied
// nor presented (TS_RESULT_PIXELMAP_NOT_SUPPORTED from the method). TsPixelmapResize follows the
// window: new memory, presented at once (cleared); the same size keeps the screen as it is; a width
// or height of 0 (a minimised window) keeps the screen and returns success; more than 8192 fails
// and keeps it. Freeing the screen (TsPixelmapFree, or its device going in TsDevRemove or
// TsCoreEnd) detaches it from its surface first.
uint32_t WindowDeviceRegister(void);

// Call when a surface is destroyed while a screen may still use it: every screen of the device
// forgets it (their frames are no longer shown anywhere; they keep working as memory).
void WindowDeviceSurfaceGone(WindowSurface* surface);
