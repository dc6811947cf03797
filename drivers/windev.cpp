// The window device "DDRAW". Its screens are the shared memory screens (screen_device.h) with a
// surface to show them on: every generic method works on the screen's memory, and the surface is
// handed that memory (never a copy) whenever it holds a new frame or a new layout.
//
// Invariants:
// - A screen that has a surface is in the list of live screens; the surface is dropped (and the
//   screen unlisted) when the screen's memory goes, after the surface was told to detach.
// - The surface is told to detach from a block of pixels before that block is freed (screen
//   freed, device removed, screen resized), so it never paints freed memory.
#include "windev.h"

#include "screen_device.h"

#define WINDEV_NAME "DDRAW"
#define WINDEV_MAX_SIZE 8192

namespace {

struct windev_screen
{
    screen_record base;
    WindowSurface* surface; // NULL once the surface is gone
    windev_screen* prev;    // the live screens with a surface
    windev_screen* next;
};

windev_screen* live_screens;

void screen_link(windev_screen* s)
{
    s->prev = NULL;
    s->next = live_screens;
    if (live_screens != NULL)
        live_screens->prev = s;
    live_screens = s;
}

void screen_unlink(windev_screen* s)
{
    if (s->prev != NULL)
        s->prev->next = s->next;
    else if (live_screens == s)
        live_screens = s->next;
    if (s->next != NULL)
        s->next->prev = s->prev;
    s->prev = NULL;
    s->next = NULL;
}

// [SECTION] Presenting

void screen_present(windev_screen* s)
{
    const ts_pixelmap& pm = s->base.pm;
    if (s->surface == NULL || pm.pixels == NULL)
        return;
    WindowSurfaceFrame frame = {
        pm.pixels,    pm.width, pm.height,
        pm.row_bytes, pm.type,  s->base.clut != NULL ? s->base.clut->entries : NULL,
    };
    s->surface->Present(frame);
}

void screen_detach(windev_screen* s)
{
    if (s->surface != NULL && s->base.pm.pixels != NULL)
        s->surface->Detach(s->base.pm.pixels);
}

// The shared free and the device's free call this before the screen's memory goes.
void windev_screen_release(screen_record* record)
{
    windev_screen* s = (windev_screen*)record;
    if (s->surface == NULL)
        return;
    screen_detach(s);
    s->surface = NULL;
    screen_unlink(s);
}

// [SECTION] Screen methods

// Only a buffer of the screen's type and size can be presented: the memory class neither
// converts nor stretches.
bool presentable(const ts_pixelmap* self, const ts_pixelmap* src)
{
    return src != NULL && src->type == self->type && src->width == self->width &&
           src->height == self->height;
}

// Copies the back buffer onto the screen and presents it.
uint32_t windev_double_buffer(ts_pixelmap* self, ts_pixelmap* src)
{
    if (!presentable(self, src))
        return TS_RESULT_PIXELMAP_NOT_SUPPORTED;
    uint32_t result = DispatchCopy(self, src);
    if (result == TS_RESULT_OK)
        screen_present((windev_screen*)self);
    return result;
}

// Copies the rectangles of the back buffer onto the screen and presents it.
uint32_t windev_double_buffer_dirty(ts_pixelmap* self, ts_pixelmap* src, const ts_rectangle* dirty,
                                    int32_t num_rects)
{
    if (!presentable(self, src))
        return TS_RESULT_PIXELMAP_NOT_SUPPORTED;
    uint32_t result = _M_ts_device_pixelmap_gen_doubleBufferDirty(self, src, dirty, num_rects);
    if (result == TS_RESULT_OK)
        screen_present((windev_screen*)self);
    return result;
}

// Follows the window: new (cleared) memory laid out for the new size and presented; a minimised
// window (a side of 0) keeps the screen, and so does the same size.
uint32_t windev_resize(ts_pixelmap* self, int32_t width, int32_t height)
{
    if (width < 0 || height < 0 || width > WINDEV_MAX_SIZE || height > WINDEV_MAX_SIZE)
        return TS_RESULT_NOT_FOUND;
    if (width == 0 || height == 0 || (width == self->width && height == self->height))
        return TS_RESULT_OK;
    windev_screen* s = (windev_screen*)self;
    screen_detach(s);
    uint32_t result = _M_ts_device_pixelmap_mem_resize(self, width, height);
    screen_present(s);
    return result;
}

const ts_device_pixelmap_dispatch screen_class = [] {
    ts_device_pixelmap_dispatch c = screen_class_defaults();
    c.resize = windev_resize;
    c.doubleBuffer = windev_double_buffer;
    c.doubleBufferDirty = windev_double_buffer_dirty;
    return c;
}();

// [SECTION] The facility's pixelmapNew

WindowSurface* tv_surface(const ts_token_value* tv)
{
    for (; tv != NULL && tv->t != 0; tv++)
        if (tv->t == TS_TOKEN_WINDOW_HANDLE_H)
            return (WindowSurface*)tv->v.h;
    return NULL;
}

// RGB 565 unless 8-bit indexed is asked for; false for any other depth.
bool windev_type_for(const ts_token_value* tv, uint8_t* ptype, int32_t* pbits)
{
    int32_t type = -1;
    int32_t bits = 16;
    for (; tv != NULL && tv->t != 0; tv++) {
        if (tv->t == TS_TOKEN_PIXEL_TYPE_U8)
            type = (int32_t)(tv->v.u32 & 0xFF);
        else if (tv->t == TS_TOKEN_PIXEL_BITS_I32)
            bits = tv->v.i32;
    }
    if (type < 0)
        type = bits == 8 ? TS_PMT_INDEX_8 : bits == 16 ? TS_PMT_RGB_565 : -1;
    if (type != TS_PMT_INDEX_8 && type != TS_PMT_RGB_565)
        return false;
    *ptype = (uint8_t)type;
    *pbits = type == TS_PMT_INDEX_8 ? 8 : 16;
    return true;
}

int32_t clamp_size(int32_t n)
{
    return n < 1 ? 1 : n > WINDEV_MAX_SIZE ? WINDEV_MAX_SIZE : n;
}

uint32_t windev_pixelmap_new(screen_device* dev, ts_pixelmap** ppm, const ts_token_value* tv)
{
    WindowSurface* surface = tv_surface(tv);
    if (surface == NULL || screen_tv_int(tv, TS_TOKEN_WINDOW_FULLSCREEN_B, 0) != 0)
        return TS_RESULT_NOT_FOUND;
    uint8_t type = 0;
    int32_t bits = 0;
    if (!windev_type_for(tv, &type, &bits)) {
        TsWarning("DDRAW device: the pixel depth asked for is not supported");
        return TS_RESULT_NOT_FOUND;
    }
    int32_t width = 0, height = 0;
    surface->SurfaceSize(&width, &height);
    windev_screen* s = (windev_screen*)screen_new(dev, &screen_class, sizeof(windev_screen), type,
                                                  bits, clamp_size(width), clamp_size(height));
    if (s == NULL)
        return TS_RESULT_NO_MEMORY;
    s->surface = surface;
    screen_link(s);
    screen_present(s);
    *ppm = &s->base.pm;
    return TS_RESULT_OK;
}

const screen_device_kind windev_kind = {
    WINDEV_NAME,         WINDEV_NAME "-Output", WINDEV_NAME "-CLUT",
    windev_pixelmap_new, windev_screen_release,
};

// The driver's entry point; the device takes no arguments of its own.
ts_object* windev_begin(const char*)
{
    return screen_device_begin(&windev_kind);
}

} // namespace

uint32_t WindowDeviceRegister(void)
{
    return TsImageBuiltinAddDriver(WINDEV_NAME, windev_begin);
}

void WindowDeviceSurfaceGone(WindowSurface* surface)
{
    if (surface == NULL)
        return;
    windev_screen* s = live_screens;
    while (s != NULL) {
        windev_screen* next = s->next;
        if (s->surface == surface) {
            s->surface = NULL;
            screen_unlink(s);
        }
        s = next;
    }
}
