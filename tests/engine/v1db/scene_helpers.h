// Scenes for the render and pick tests: a world with a camera, a colour buffer whose origin is its
// centre (as the editor's viewports), and small prepared models.
#pragma once

#include "fake_renderer.h"

#include <cmath>

namespace scene {

inline void Place(ts_actor* a, const ts_matrix34& m, uint16_t kind = TS_TRANSFORM_MATRIX34)
{
    a->t.type = kind;
    a->t.t.mat = m;
}

inline void Translate(ts_actor* a, float x, float y, float z)
{
    ts_matrix34 m;
    TsMatrix34Translate(&m, x, y, z);
    Place(a, m, TS_TRANSFORM_MATRIX34_LP);
}

inline void Identity(ts_actor* a)
{
    a->t.type = TS_TRANSFORM_IDENTITY;
    TsMatrix34Identity(&a->t.t.mat);
}

// A prepared, registered n x n grid of squares (two triangles each) in the plane z = 0 from
// (-size, -size) to (size, size), facing +z; its prepared form is named in the fake's journal.
inline ts_model* Grid(const char* name, int n, float size)
{
    int nv = (n + 1) * (n + 1);
    ts_model* m = TsModelAllocate(name, nv, 2 * n * n);
    if (m == NULL)
        return NULL;
    m->flags = TS_MODF_UPDATEABLE | TS_MODF_DONT_WELD;
    for (int j = 0; j <= n; j++)
        for (int i = 0; i <= n; i++) {
            ts_vertex& v = m->vertices[j * (n + 1) + i];
            v.p = ts_vector3{{-size + 2 * size * i / n, -size + 2 * size * j / n, 0}};
            v.map = ts_vector2{{float(i) / n, float(j) / n}};
        }
    int f = 0;
    for (int j = 0; j < n; j++)
        for (int i = 0; i < n; i++) {
            uint16_t a = uint16_t(j * (n + 1) + i), b = uint16_t(a + 1), c = uint16_t(a + n + 1),
                     d = uint16_t(c + 1);
            m->faces[f].vertices[0] = a;
            m->faces[f].vertices[1] = b;
            m->faces[f].vertices[2] = d;
            m->faces[f + 1].vertices[0] = a;
            m->faces[f + 1].vertices[1] = d;
            m->faces[f + 1].vertices[2] = c;
            m->faces[f].smoothing = m->faces[f + 1].smoothing = 1;
            f += 2;
        }
    TsModelAdd(m);
    fake::geometry_names[m->prepared] = name;
    return m;
}

// The cube -h..h on each axis.
inline ts_model* Cube(const char* name, float h)
{
    ts_model* m = TsModelAllocate(name, 8, 12);
    if (m == NULL)
        return NULL;
    m->flags = TS_MODF_UPDATEABLE;
    const ts_model* d = v1db.default_model;
    for (int i = 0; i < 8; i++)
        for (int k = 0; k < 3; k++)
            m->vertices[i].p.v[k] = d->vertices[i].p.v[k] * h;
    for (int i = 0; i < 12; i++) {
        for (int k = 0; k < 3; k++)
            m->faces[i].vertices[k] = d->faces[i].vertices[k];
        m->faces[i].smoothing = 1;
    }
    TsModelAdd(m);
    fake::geometry_names[m->prepared] = name;
    return m;
}

} // namespace scene

// The renderer begun, a world, a perspective camera at (0, 0, 10) looking down -z (hither 1,
// yon 100) and a 320 x 240 colour buffer with its origin at the centre.
class SceneTest : public V1dbTest
{
protected:
    ts_actor* world = NULL;
    ts_actor* camera = NULL;
    ts_camera* cam = NULL;
    ts_pixelmap* colour = NULL;
    ts_pixelmap* depth = NULL;

    void SetUp() override
    {
        V1dbTest::SetUp();
        TsZbBegin();
        ASSERT_NE(v1db.renderer, nullptr);
        world = TsActorAllocate(TS_ACTOR_NONE, NULL);
        camera = TsActorAdd(world, TsActorAllocate(TS_ACTOR_CAMERA, NULL));
        cam = (ts_camera*)camera->type_data;
        cam->yon_z = 100;
        scene::Translate(camera, 0, 0, 10);
        colour = TsPixelmapAllocate(TS_PMT_RGB_565, 320, 240, NULL, 0);
        depth = TsPixelmapAllocate(TS_PMT_DEPTH_16, 320, 240, NULL, 0);
        ASSERT_NE(colour, nullptr);
        colour->origin_x = 160;
        colour->origin_y = 120;
    }
    void TearDown() override
    {
        TsDbSetRenderBoundsCallback(NULL);
        TsPixelmapFree(depth);
        TsPixelmapFree(colour);
        TsActorFree(world);
        TsZbEnd();
        V1dbTest::TearDown();
    }
    ts_actor* Add(ts_actor* parent, uint8_t type, ts_model* model = NULL)
    {
        ts_actor* a = TsActorAdd(parent, TsActorAllocate(type, NULL));
        a->model = model;
        scene::Identity(a);
        return a;
    }
    // The journal of one whole Z-buffer render of the world.
    std::vector<std::string> RenderJournal()
    {
        fake::journal.clear();
        TsZbSceneRender(world, camera, colour, depth);
        return fake::journal;
    }
};
