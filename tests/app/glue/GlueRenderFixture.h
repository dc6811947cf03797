// Fixture of the glue tests that render: the scene fixture plus a 320 x 240 RGB 565 screen of the
// headless MEMORY device (origin at its centre) with a 16-bit depth buffer, the software renderer
// running with the editor's label callback installed, a world with a white light shining down -z,
// and helpers that make cameras, flat panels and the expected projections.
#pragma once

#include "GlueSceneFixture.h"

#include "drivers/memdev.h"
#include "drivers/softrend.h"

#include <cmath>
#include <string>
#include <vector>

class GlueRenderTest : public GlueSceneTest
{
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;
    static constexpr int kOx = 160;
    static constexpr int kOy = 120;

    void SetUp() override
    {
        ASSERT_EQ(MemoryDeviceRegister(), uint32_t(TS_RESULT_OK));
        ASSERT_EQ(SoftRendererRegister(), uint32_t(TS_RESULT_OK));
        GlueSceneTest::SetUp();
        ASSERT_EQ(TsDevBegin(&screen, "MEMORY,w=320,h=240,b=16"), uint32_t(TS_RESULT_OK));
        ASSERT_NE(screen, nullptr);
        screen->origin_x = kOx;
        screen->origin_y = kOy;
        TsZbBegin();
        ASSERT_NE(TsDbRendererQuery(), nullptr);
        depth = TsPixelmapMatch(screen, TS_PMMATCH_DEPTH_16);
        ASSERT_NE(depth, nullptr);
        depth->origin_x = kOx;
        depth->origin_y = kOy;
        TsZbSetRenderBoundsCallback(CollectScreenLabels);
        world = Actor("world");
        light = TsActorAdd(world, TsActorAllocate(TS_ACTOR_LIGHT, nullptr));
        TsLightEnable(light);
    }

    void TearDown() override
    {
        if (depth != nullptr)
            TsPixelmapFree(depth);
        TsDbSetRenderBoundsCallback(nullptr);
        TsZbEnd();
        GlueSceneTest::TearDown();
        TsImageBuiltinRemove("softrend");
        TsImageBuiltinRemove("MEMORY");
    }

    // A camera at (x, y, z) looking down -z: perspective (type 1, 45 degrees, aspect 1) or
    // parallel (type 3, a view of size x size).
    ts_actor* Camera(uint8_t type, float x, float y, float z, float hither = 1, float yon = 101,
                     float size = 10)
    {
        ts_actor* a = TsActorAdd(world, TsActorAllocate(TS_ACTOR_CAMERA, nullptr));
        ts_camera* c = static_cast<ts_camera*>(a->type_data);
        c->type = type;
        c->field_of_view = 8190;
        c->hither_z = hither;
        c->yon_z = yon;
        c->aspect = 1;
        c->width = size;
        c->height = size;
        TsMatrix34Translate(&a->t.t.mat, x, y, z);
        return a;
    }

    // A square panel facing +z: corners (x0, y0), (x1, y0), (x0, y1), (x1, y1) at z, two faces
    // (0, 1, 3) and (0, 3, 2), registered (so prepared) and freed after the test.
    ts_model* Panel(float x0, float y0, float x1, float y1, float z = 0, const char* name = "panel")
    {
        ts_model* m = Own(TsModelAllocate(name, 4, 2));
        m->flags = TS_MODF_UPDATEABLE;
        const float corners[4][2] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
        for (int i = 0; i < 4; i++) {
            m->vertices[i].p = ts_vector3{{corners[i][0], corners[i][1], z}};
            m->vertices[i].map = ts_vector2{{float(i & 1), float(i >> 1)}};
        }
        const uint16_t faces[2][3] = {{0, 1, 3}, {0, 3, 2}};
        for (int f = 0; f < 2; f++)
            for (int k = 0; k < 3; k++)
                m->faces[f].vertices[k] = faces[f][k];
        TsModelAdd(m);
        return m;
    }

    ts_actor* ModelActor(const char* name, ts_model* model, ts_actor* parent = nullptr)
    {
        ts_actor* a = Actor(name, parent != nullptr ? parent : world);
        a->type = TS_ACTOR_MODEL;
        a->model = model;
        return a;
    }

    // Where the screen puts a view-space point through a type 1 camera (45 degrees, aspect 1), or a
    // type 3 camera of view size size, in pixels from the buffer's top-left corner.
    static ts_vector2 Project(uint8_t type, float xv, float yv, float zv, float size = 10)
    {
        double X, Y, W;
        if (type == TS_CAMERA_PERSPECTIVE) {
            const double half = 4095 * 2 * M_PI / 65536;
            const double c = std::cos(half) / std::sin(half);
            X = c * xv;
            Y = c * yv;
            W = -zv;
        } else {
            X = xv / size;
            Y = yv / size;
            W = 1;
        }
        return ts_vector2{{float(kOx * X / W + kOx + 0.5), float(-kOy * Y / W + kOy + 0.5)}};
    }

    static uint32_t Pixel(ts_pixelmap* pm, int x, int y)
    {
        return TsPixelmapPixelGet(pm, x - pm->origin_x, y - pm->origin_y);
    }

    void Clear()
    {
        TsPixelmapFill(screen, 0);
        TsPixelmapFill(depth, 0xFFFFFFFF);
    }

    // The box {min x, min y, max x, max y} of the pixels that are not 0, or all -1.
    static std::vector<int> Drawn(ts_pixelmap* pm)
    {
        std::vector<int> box = {-1, -1, -1, -1};
        for (int y = 0; y < pm->height; y++)
            for (int x = 0; x < pm->width; x++)
                if (Pixel(pm, x, y) != 0) {
                    if (box[0] < 0 || x < box[0])
                        box[0] = x;
                    if (box[1] < 0 || y < box[1])
                        box[1] = y;
                    box[2] = std::max(box[2], x);
                    box[3] = std::max(box[3], y);
                }
        return box;
    }

    ts_pixelmap* screen = nullptr;
    ts_pixelmap* depth = nullptr;
    ts_actor* world = nullptr;
    ts_actor* light = nullptr;
};
