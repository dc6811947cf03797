// Private state and helpers of the pixelmap module, shared by its front end, the memory class,
// the generic methods and the module's begin and end.
#pragma once

#include "ts_pixelmap.h"

#ifndef TS_ASIZE
#define TS_ASIZE(a) (sizeof(a) / sizeof((a)[0]))
#endif

// Assertion with its own report text (the texts name the original argument names).
#define PM_UASSERT_TEXT(e, text) ((e) ? (void)0 : _TsUAssert(text, TS_SOURCE_NAME, __LINE__))

struct pm_module_state
{
    uint32_t begun;
    void* res;                    // the module's anchor: parent of every pixelmap it allocates
    ts_tv_template* mem_template; // the memory class's query template, made on first use
};

extern pm_module_state pm_state;

// The memory class.
extern const ts_device_pixelmap_dispatch pm_mem_dispatch;

// Gives a pixelmap without a class the memory class.
void pm_check_dispatch(ts_pixelmap* pm);

// Bytes per pixel of a type (0 for types under 8 bits).
static inline uint32_t pm_bytes_per_pixel(uint8_t type)
{
    return type < TS_PMT_MAX ? pmTypeInfo[type].bits / 8u : 0u;
}

// Row bytes of a fresh row of width pixels: whole alignment units of the type.
static inline int32_t pm_row_bytes_for(uint8_t type, int32_t width)
{
    const ts_pixelmap_type_info& info = pmTypeInfo[type];
    int32_t units = (width + info.align - 1) / info.align;
    return units * info.align * info.bits / 8;
}

// The address of the pixel (x, y) in buffer coordinates (origin already added).
static inline uint8_t* pm_pixel_address(const ts_pixelmap* pm, int32_t x, int32_t y)
{
    return (uint8_t*)pm->pixels + (intptr_t)(pm->base_y + y) * pm->row_bytes +
           (intptr_t)(pm->base_x + x) * pm_bytes_per_pixel(pm->type);
}

// Writes or reads one pixel of 1 to 4 bytes (3 bytes as the colour's low, middle, high byte).
static inline void pm_pixel_write(uint8_t* p, uint32_t bpp, uint32_t colour)
{
    switch (bpp) {
    case 1:
        p[0] = (uint8_t)colour;
        break;
    case 2:
        p[0] = (uint8_t)colour;
        p[1] = (uint8_t)(colour >> 8);
        break;
    case 3:
        p[0] = (uint8_t)colour;
        p[1] = (uint8_t)(colour >> 8);
        p[2] = (uint8_t)(colour >> 16);
        break;
    case 4:
        p[0] = (uint8_t)colour;
        p[1] = (uint8_t)(colour >> 8);
        p[2] = (uint8_t)(colour >> 16);
        p[3] = (uint8_t)(colour >> 24);
        break;
    default:
        break;
    }
}

static inline uint32_t pm_pixel_read(const uint8_t* p, uint32_t bpp)
{
    switch (bpp) {
    case 1:
        return p[0];
    case 2:
        return p[0] | (uint32_t)p[1] << 8;
    case 3:
        return p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16;
    case 4:
        return p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
    default:
        return 0;
    }
}

// Fills count pixels of bpp bytes from dst with the colour.
void pm_fill_run(uint8_t* dst, size_t count, uint32_t bpp, uint32_t colour);

// The symmetric double-step line between two points, calling plot(x, y) once per pixel. The
// caller has clipped both ends.
template <typename Plot>
void pm_double_step_line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Plot plot);

// Text width by the rule of TsPixelmapTextWidth.
uint16_t pm_text_width(const ts_font* font, const char* text);

#include "pm_line.h"
