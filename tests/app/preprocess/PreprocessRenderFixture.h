// Fixture of the preprocessor tests that draw: the preprocess fixture with the headless MEMORY
// device's screen and the software renderer running, and helpers that make flat coloured
// quads over the ground.
#pragma once

#include "PreprocessFixture.h"

#include "drivers/memdev.h"
#include "drivers/softrend.h"

namespace preprocess_test {

class PreprocessRenderTest : public PreprocessTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(MemoryDeviceRegister(), uint32_t(TS_RESULT_OK));
        ASSERT_EQ(SoftRendererRegister(), uint32_t(TS_RESULT_OK));
        PreprocessTest::SetUp();
        ts_pixelmap* screen = nullptr;
        ASSERT_EQ(TsDevBegin(&screen, "MEMORY,w=64,h=48,b=16"), uint32_t(TS_RESULT_OK));
        TsZbBegin();
        ASSERT_NE(TsDbRendererQuery(), nullptr);
    }

    void TearDown() override
    {
        TsZbEnd();
        PreprocessTest::TearDown();
        TsImageBuiltinRemove("softrend");
        TsImageBuiltinRemove("MEMORY");
    }

public:
    // An unlit two-sided material of the colour (0xRRGGBB), registered.
    static ts_material* Colour(const char* name, uint32_t rgb)
    {
        ts_material* m = TsMaterialAllocate(name);
        m->colour = rgb;
        m->flags = TS_MATF_TWO_SIDED;
        TsMaterialAdd(m);
        return m;
    }

    // A registered level quad model from (x0, z0) to (x1, z1) at height y.
    static ts_model* LevelQuad(float x0, float z0, float x1, float z1, float y,
                               ts_material* material, const char* name = "quad")
    {
        ts_model* m = MakeModel({V(x0, y, z0), V(x1, y, z0), V(x0, y, z1), V(x1, y, z1)},
                                {{0, 1, 3}, {0, 3, 2}}, name, material);
        TsModelAdd(m);
        return m;
    }

    // The pixel at (x, y) from the image's top-left corner.
    static uint32_t Pixel(ts_pixelmap* pm, int x, int y)
    {
        return TsPixelmapPixelGet(pm, x - pm->origin_x, y - pm->origin_y);
    }
};

// Where a map transform puts a world point: (column, row).
inline ts_vector2 MapPixel(const ts_matrix34& m, float x, float y, float z)
{
    ts_vector3 p = V(x, y, z), q;
    TsMatrix34ApplyP(&q, &p, &m);
    return ts_vector2{{q.v[0], q.v[1]}};
}

} // namespace preprocess_test
