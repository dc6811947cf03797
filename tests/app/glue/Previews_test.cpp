// Previews: a centred model with clear corners, turned by its angle, a model whose bounds end at
// the origin, a material on the default cube, buffers that cannot be made; and pixelmaps as plain
// images: resampling, clipping, palettes, packed rows and the refused pairs of type and bits.
#include "app/glue/Previews.h"

#include "GlueRenderFixture.h"

#include <cstring>
#include <vector>

namespace {

class PreviewsTest : public GlueRenderTest
{
protected:
    // A cube of half size h about (cx, cy, cz), registered.
    ts_model* Cube(float h, float cx = 0, float cy = 0, float cz = 0)
    {
        const ts_vector3 size = {{2 * h, 2 * h, 2 * h}};
        ts_model* m = Own(CreateStockModel(kStockCuboid, nullptr, &size, nullptr));
        for (int i = 0; i < m->nvertices; i++) {
            m->vertices[i].p.v[0] += cx;
            m->vertices[i].p.v[1] += cy;
            m->vertices[i].p.v[2] += cz;
        }
        TsModelAdd(m);
        return m;
    }

    // The centre of the pixels that differ from the background.
    static std::pair<double, double> Centroid(ts_pixelmap* pm, uint32_t background)
    {
        double sx = 0, sy = 0, n = 0;
        for (int y = 0; y < pm->height; y++)
            for (int x = 0; x < pm->width; x++)
                if (Pixel(pm, x, y) != background) {
                    sx += x + 0.5;
                    sy += y + 0.5;
                    n++;
                }
        return {n > 0 ? sx / n : -1, n > 0 ? sy / n : -1};
    }

    static int Covered(ts_pixelmap* pm, uint32_t background)
    {
        int n = 0;
        for (int y = 0; y < pm->height; y++)
            for (int x = 0; x < pm->width; x++)
                n += Pixel(pm, x, y) != background;
        return n;
    }

    // An indexed pixelmap of w x h whose pixel (x, y) is 16 y + x, with a palette of the type
    // whose entry i is 0x00iiiiii (or, for RGB 565, i).
    ts_pixelmap* Indexed(uint16_t w, uint16_t h, int paletteType)
    {
        ts_pixelmap* pm = Own(TsPixelmapAllocate(TS_PMT_INDEX_8, w, h, nullptr, 0));
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                TsPixelmapPixelSet(pm, x, y, uint32_t(16 * y + x));
        if (paletteType >= 0) {
            ts_pixelmap* pal = Own(TsPixelmapAllocate(uint8_t(paletteType), 1, 256, nullptr, 0));
            for (uint32_t i = 0; i < 256; i++)
                TsPixelmapPixelSet(pal, 0, int32_t(i),
                                   paletteType == TS_PMT_RGB_565 ? i : i * 0x010101u);
            pm->map = pal;
        }
        return pm;
    }

    static uint16_t At16(const BitmapImage& b, int x, int y)
    {
        uint16_t v;
        std::memcpy(&v, &b.rows[size_t(y) * b.width * 2 + size_t(x) * 2], 2);
        return v;
    }
};

} // namespace

TEST_F(PreviewsTest, AModelIsCentredWithClearCorners)
{
    // Off the origin on purpose: the preview centres the model on its bounds.
    ts_model* cube = Cube(1, 3, -2, 5);
    for (ts_angle angle : {ts_angle(0), ts_angle(9000)}) {
        SCOPED_TRACE(angle);
        ts_pixelmap* pm = Own(RenderModelPreview(cube, TS_PMT_RGB_565, 64, 64, angle));
        ASSERT_NE(pm, nullptr);
        EXPECT_EQ(pm->type, TS_PMT_RGB_565);
        EXPECT_EQ(pm->width, 64);
        EXPECT_EQ(pm->origin_x, 32);
        EXPECT_EQ(pm->origin_y, 32);
        for (auto [x, y] : {std::pair{0, 0}, {63, 0}, {0, 63}, {63, 63}})
            EXPECT_EQ(Pixel(pm, x, y), 0xFFFFu) << "corner " << x << ", " << y;
        EXPECT_GT(Covered(pm, 0xFFFF), 100);
        const auto [cx, cy] = Centroid(pm, 0xFFFF);
        EXPECT_NEAR(cx, 32, 3);
        EXPECT_NEAR(cy, 32, 3);
    }
    EXPECT_EQ(world->children, light) << "the preview's actors are gone";
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(PreviewsTest, TheAngleTurnsTheModel)
{
    // A flat panel facing +z, seen from (2.2, 2.2, 1.1): the cosine towards the eye is 1/3; turned
    // a quarter about Y it faces +x, where the cosine is 2/3, and covers about twice the pixels.
    ts_model* panel = Panel(-1, -1, 1, 1, 0.5f);
    ts_pixelmap* facing = Own(RenderModelPreview(panel, TS_PMT_RGB_565, 64, 64, 0));
    ts_pixelmap* turned = Own(RenderModelPreview(panel, TS_PMT_RGB_565, 64, 64, 16384));
    ASSERT_NE(facing, nullptr);
    ASSERT_NE(turned, nullptr);
    EXPECT_GT(Covered(facing, 0xFFFF), 100);
    const double ratio = double(Covered(turned, 0xFFFF)) / Covered(facing, 0xFFFF);
    EXPECT_GT(ratio, 1.6);
    EXPECT_LT(ratio, 2.4);
}

TEST_F(PreviewsTest, BoundsEndingAtTheOriginTakeTheDefaultView)
{
    ts_model* cube = Cube(0.5f, -0.5f, -0.5f, -0.5f);
    TsModelUpdate(cube, TS_MODU_ALL);
    ASSERT_EQ(cube->bounds.max.v[0], 0.0f);
    ts_pixelmap* pm = Own(RenderModelPreview(cube, TS_PMT_RGB_565, 48, 48, 0));
    ASSERT_NE(pm, nullptr);
    EXPECT_GT(Covered(pm, 0xFFFF), 50);
    const auto [cx, cy] = Centroid(pm, 0xFFFF);
    EXPECT_NEAR(cx, 24, 3);
    EXPECT_NEAR(cy, 24, 3);
}

TEST_F(PreviewsTest, AMaterialIsShownOnTheDefaultCube)
{
    ts_material* red = TsMaterialAllocate("red");
    red->colour = 0xFF0000;
    TsMaterialAdd(red);
    for (ts_material* m : {red, static_cast<ts_material*>(nullptr)}) {
        SCOPED_TRACE(m != nullptr ? "red" : "default");
        ts_pixelmap* pm = Own(RenderMaterialPreview(m, TS_PMT_RGB_565, 64, 64, 4000));
        ASSERT_NE(pm, nullptr);
        EXPECT_EQ(Pixel(pm, 0, 0), 0u);
        EXPECT_EQ(Pixel(pm, 63, 63), 0u);
        const uint32_t centre = Pixel(pm, 32, 32);
        EXPECT_NE(centre, 0u);
        if (m == red) {
            EXPECT_EQ(centre & 0x07FF, 0u) << "only red";
        }
        const auto [cx, cy] = Centroid(pm, 0);
        EXPECT_NEAR(cx, 32, 3);
        EXPECT_NEAR(cy, 32, 3);
    }
    TsMaterialRemove(red);
    TsMaterialFree(red);
}

TEST_F(PreviewsTest, PreviewsThatCannotBeMadeGiveNull)
{
    ts_model* cube = Cube(1);
    EXPECT_EQ(RenderModelPreview(nullptr, TS_PMT_RGB_565, 32, 32, 0), nullptr);
    EXPECT_EQ(RenderModelPreview(cube, TS_PMT_RGB_565, 0, 32, 0), nullptr);
    // No depth buffer goes with a pixelmap of less than a byte per pixel.
    EXPECT_EQ(RenderModelPreview(cube, TS_PMT_INDEX_1, 32, 32, 0), nullptr);
    TsZbEnd();
    EXPECT_EQ(RenderModelPreview(cube, TS_PMT_RGB_565, 32, 32, 0), nullptr) << "no renderer";
    EXPECT_EQ(RenderMaterialPreview(nullptr, TS_PMT_RGB_565, 32, 32, 0), nullptr);
    TsZbBegin();
    GlueDiag::warnings.clear();
}

TEST_F(PreviewsTest, IndexedImagesAreResampledToTheNearestPixel)
{
    ts_pixelmap* src = Indexed(4, 4, TS_PMT_RGBX_888);
    auto image = CreateBitmapFromPixelmap(src, 8, 8, 8, 0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 8);
    EXPECT_EQ(image->height, 8);
    EXPECT_EQ(image->bits, 8);
    ASSERT_EQ(image->rows.size(), 64u);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++)
            EXPECT_EQ(image->rows[size_t(y * 8 + x)], 16 * (y / 2) + x / 2) << x << ", " << y;
    ASSERT_EQ(image->palette.size(), 256u);
    EXPECT_EQ(image->palette[5], 0x050505u);

    // Down and uneven: pixel x samples x * 4 / 3.
    auto small = CreateBitmapFromPixelmap(src, 3, 2, 8, 0);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->rows, (std::vector<uint8_t>{0, 1, 2, 32, 33, 34}));
    auto noPalette = CreateBitmapFromPixelmap(Indexed(2, 2, -1), 2, 2, 8, 0);
    ASSERT_NE(noPalette, nullptr);
    EXPECT_TRUE(noPalette->palette.empty()) << "the screen's palette applies";
}

TEST_F(PreviewsTest, KeepingTheSizeClipsToTheTopLeft)
{
    ts_pixelmap* src = Indexed(5, 3, TS_PMT_RGBX_888);
    src->origin_x = 2; // the origin does not move the image
    auto clipped = CreateBitmapFromPixelmap(src, 3, 8, 8, 1);
    ASSERT_NE(clipped, nullptr);
    EXPECT_EQ(clipped->width, 3);
    EXPECT_EQ(clipped->height, 3);
    EXPECT_EQ(clipped->rows, (std::vector<uint8_t>{0, 1, 2, 16, 17, 18, 32, 33, 34}));
}

TEST_F(PreviewsTest, SixteenBitImagesComeThroughAPaletteOrFromRgb565)
{
    ts_pixelmap* src = Indexed(2, 2, TS_PMT_RGBX_888);
    TsPixelmapPixelSet(src->map, 0, 17, 0xFF8040);
    auto image = CreateBitmapFromPixelmap(src, 2, 2, 16, 0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->bits, 16);
    ASSERT_EQ(image->rows.size(), 8u);
    // 0xFF8040: red 0xF8 << 8, green 0x80 << 3, blue 0x40 >> 3; the lowest green bit stays 0.
    EXPECT_EQ(At16(*image, 1, 1), 0xF800 | 0x0400 | 0x0008);
    EXPECT_EQ(At16(*image, 0, 0), 0u);
    EXPECT_EQ(At16(*image, 1, 0), (0x01 >> 3) | ((0x01 & 0xF8) << 3));

    ts_pixelmap* rgb = Own(TsPixelmapAllocate(TS_PMT_RGB_565, 3, 1, nullptr, 0));
    for (int x = 0; x < 3; x++)
        TsPixelmapPixelSet(rgb, x, 0, uint32_t(0x1234 + x));
    auto wide = CreateBitmapFromPixelmap(rgb, 6, 1, 16, 0);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->rows.size(), 12u);
    for (int x = 0; x < 6; x++)
        EXPECT_EQ(At16(*wide, x, 0), 0x1234 + x / 2);
}

TEST_F(PreviewsTest, UnsupportedPairsGiveNull)
{
    ts_pixelmap* rgb = Own(TsPixelmapAllocate(TS_PMT_RGB_565, 4, 4, nullptr, 0));
    ts_pixelmap* rgbx = Own(TsPixelmapAllocate(TS_PMT_RGBX_888, 4, 4, nullptr, 0));
    struct Case
    {
        const char* name;
        ts_pixelmap* pm;
        uint16_t w, h;
        int bits;
    };
    const Case kCases[] = {
        {"RGB 565 as 8 bits", rgb, 4, 4, 8},
        {"a palette of 16-bit entries", Indexed(4, 4, TS_PMT_RGB_565), 4, 4, 16},
        {"no palette", Indexed(4, 4, -1), 4, 4, 16},
        {"a 32-bit source", rgbx, 4, 4, 16},
        {"24 bits", rgb, 4, 4, 24},
        {"no size", rgb, 0, 4, 16},
        {"no source", nullptr, 4, 4, 16},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(CreateBitmapFromPixelmap(c.pm, c.w, c.h, c.bits, 0), nullptr) << c.name;
}
