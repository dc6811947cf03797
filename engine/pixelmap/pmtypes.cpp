// The pixel type table: bits per pixel, element size for the byte order of files, row alignment in
// pixels and channel bits of each of the 32 types.
#include "pm_private.h"

#define I TS_PMCH_INDEX
#define C TS_PMCH_RGB
#define D TS_PMCH_DEPTH
#define A TS_PMCH_ALPHA
#define Y TS_PMCH_YUV

const ts_pixelmap_type_info pmTypeInfo[TS_PMT_MAX] = {
    {1, 1, 32, I},     // TS_PMT_INDEX_1
    {2, 1, 16, I},     // TS_PMT_INDEX_2
    {4, 1, 8, I},      // TS_PMT_INDEX_4
    {8, 1, 4, I},      // TS_PMT_INDEX_8
    {16, 2, 2, C},     // TS_PMT_RGB_555
    {16, 2, 2, C},     // TS_PMT_RGB_565
    {24, 3, 4, C},     // TS_PMT_RGB_888
    {32, 4, 1, C},     // TS_PMT_RGBX_888
    {32, 4, 1, C | A}, // TS_PMT_RGBA_8888
    {16, 1, 2, Y},     // TS_PMT_YUYV_8888
    {32, 1, 1, Y},     // TS_PMT_YUV_888
    {16, 2, 4, D},     // TS_PMT_DEPTH_16
    {32, 4, 4, D},     // TS_PMT_DEPTH_32
    {8, 1, 4, A},      // TS_PMT_ALPHA_8
    {16, 2, 2, I | A}, // TS_PMT_INDEXA_88
    {16, 2, 2, I | A}, // 15
    {16, 2, 2, I | A}, // 16
    {16, 2, 2, I | A}, // 17
    {16, 2, 2, I | A}, // 18
    {16, 2, 2, I | A}, // 19
    {16, 2, 2, I | A}, // 20
    {8, 1, 4, C},      // 21
    {8, 1, 4, D},      // 22: TS_PMT_DEPTH_8
    {32, 4, 1, C | A}, // 23
    {4, 1, 8, A},      // 24
    {8, 1, 4, I | A},  // 25
    {8, 1, 4, I | A},  // 26
    {16, 2, 2, D},     // 27
    {32, 4, 1, D},     // 28
    {16, 2, 2, D},     // 29
    {16, 2, 2, D},     // 30
    {16, 2, 2, C | A}, // 31
};
