// The "MEMORY" output device. Its driver image's entry point makes a device object (a container)
// holding one output facility; the facility's pixelmapNew makes a screen: a memory pixelmap whose
// class is the memory class's methods with the device as its owner (screen_device.h). Matching a
// screen gives ordinary memory back and depth buffers; double buffering copies the back buffer
// onto the screen.
#include "memdev.h"

#include "screen_device.h"

#define MEMDEV_NAME "MEMORY"
#define MEMDEV_DEFAULT_WIDTH 640
#define MEMDEV_DEFAULT_HEIGHT 480
#define MEMDEV_DEFAULT_BITS 16
#define MEMDEV_MAX_SIZE 4096

namespace {

const ts_device_pixelmap_dispatch screen_class = screen_class_defaults();

// The pixel type for the attributes; false for a depth the device cannot show.
bool screen_type_for(const ts_token_value* tv, uint8_t* ptype, int32_t* pbits)
{
    int32_t bits = MEMDEV_DEFAULT_BITS;
    int32_t type = -1;
    for (; tv != NULL && tv->t != 0; tv++) {
        if (tv->t == TS_TOKEN_PIXEL_BITS_I32)
            bits = tv->v.i32;
        else if (tv->t == TS_TOKEN_PIXEL_TYPE_U8)
            type = (int32_t)(tv->v.u32 & 0xFF);
    }
    if (type >= 0) {
        if (type >= TS_PMT_MAX || pmTypeInfo[type].bits < 8)
            return false;
        *ptype = (uint8_t)type;
        *pbits = pmTypeInfo[type].bits;
        return true;
    }
    switch (bits) {
    case 8:
        *ptype = TS_PMT_INDEX_8;
        break;
    case 15:
        *ptype = TS_PMT_RGB_555;
        break;
    case 16:
        *ptype = TS_PMT_RGB_565;
        break;
    case 24:
        *ptype = TS_PMT_RGB_888;
        break;
    case 32:
        *ptype = TS_PMT_RGBX_888;
        break;
    default:
        return false;
    }
    *pbits = bits;
    return true;
}

uint32_t memdev_pixelmap_new(screen_device* dev, ts_pixelmap** ppm, const ts_token_value* tv)
{
    int32_t width = screen_tv_int(tv, TS_TOKEN_WIDTH_I32, MEMDEV_DEFAULT_WIDTH);
    int32_t height = screen_tv_int(tv, TS_TOKEN_HEIGHT_I32, MEMDEV_DEFAULT_HEIGHT);
    uint8_t type = 0;
    int32_t bits = 0;
    if (width < 1 || width > MEMDEV_MAX_SIZE || height < 1 || height > MEMDEV_MAX_SIZE) {
        TsWarning("MEMORY device: a screen of %d x %d pixels is not possible", width, height);
        return TS_RESULT_NOT_FOUND;
    }
    if (!screen_type_for(tv, &type, &bits)) {
        TsWarning("MEMORY device: the pixel depth asked for is not supported");
        return TS_RESULT_NOT_FOUND;
    }
    screen_record* screen =
        screen_new(dev, &screen_class, sizeof(screen_record), type, bits, width, height);
    if (screen == NULL)
        return TS_RESULT_NO_MEMORY;
    *ppm = &screen->pm;
    return TS_RESULT_OK;
}

const screen_device_kind memdev_kind = {
    MEMDEV_NAME, MEMDEV_NAME "-Output", MEMDEV_NAME "-CLUT", memdev_pixelmap_new, NULL,
};

// The driver's entry point; the device takes no arguments of its own.
ts_object* memdev_begin(const char*)
{
    return screen_device_begin(&memdev_kind);
}

} // namespace

uint32_t MemoryDeviceRegister(void)
{
    return TsImageBuiltinAddDriver(MEMDEV_NAME, memdev_begin);
}
