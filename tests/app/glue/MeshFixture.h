// Fixture of the glue tests that edit meshes and actor trees: the scene fixture with small models
// and materials written out by hand, freed after the test, and helpers that read models back.
#pragma once

#include "GlueSceneFixture.h"

#include <array>
#include <cmath>
#include <vector>

// A vertex written as position and map co-ordinates.
struct Vtx
{
    float x, y, z;
    float u = 0.0f, v = 0.0f;
};

using Tri = std::array<uint16_t, 3>;

class GlueMeshTest : public GlueSceneTest
{
protected:
    // Materials are freed with the engine.
    ts_material* Material(const char* name) { return TsMaterialAllocate(name); }

    // A model of the vertices and faces (every face in material, flags updateable), freed after the
    // test.
    ts_model* Mesh(const char* name, const std::vector<Vtx>& verts, const std::vector<Tri>& faces,
                   ts_material* material = nullptr)
    {
        ts_model* m = TsModelAllocate(name, int32_t(verts.size()), int32_t(faces.size()));
        m->flags = TS_MODF_UPDATEABLE;
        for (size_t i = 0; i < verts.size(); i++) {
            m->vertices[i].p = ts_vector3{{verts[i].x, verts[i].y, verts[i].z}};
            m->vertices[i].map = ts_vector2{{verts[i].u, verts[i].v}};
        }
        for (size_t f = 0; f < faces.size(); f++) {
            for (int k = 0; k < 3; k++)
                m->faces[f].vertices[k] = faces[f][size_t(k)];
            m->faces[f].material = material;
            m->faces[f].smoothing = 1;
        }
        return Own(m);
    }

    // A model actor of the model under parent (a new root, freed after the test, when null).
    ts_actor* ModelActor(const char* name, ts_model* model, ts_actor* parent = nullptr)
    {
        ts_actor* a = Actor(name, parent);
        a->type = TS_ACTOR_MODEL;
        a->model = model;
        return a;
    }

    static std::vector<Tri> Faces(const ts_model* m)
    {
        std::vector<Tri> out;
        for (int f = 0; f < m->nfaces; f++)
            out.push_back(Tri{m->faces[f].vertices[0], m->faces[f].vertices[1],
                              m->faces[f].vertices[2]});
        return out;
    }

    static ts_vector3 Pos(const ts_model* m, int v) { return m->vertices[v].p; }

    // p through the matrix (row vectors).
    static ts_vector3 Apply(const ts_matrix34& m, const ts_vector3& p)
    {
        ts_vector3 out;
        TsMatrix34ApplyP(&out, &p, &m);
        return out;
    }

    // The positions of the model's face corners, corner by corner, in the space of `to` (the
    // model belongs to actor `from`).
    static std::vector<ts_vector3> WorldCorners(ts_actor* from, ts_actor* to)
    {
        ts_matrix34 m;
        TsActorToActorMatrix34(&m, from, to);
        std::vector<ts_vector3> out;
        const ts_model* model = from->model;
        for (int f = 0; f < model->nfaces; f++)
            for (uint16_t v : model->faces[f].vertices)
                out.push_back(Apply(m, model->vertices[v].p));
        return out;
    }

    static void ExpectNear(const ts_vector3& a, const ts_vector3& b, float tolerance = 1e-4f)
    {
        for (int k = 0; k < 3; k++)
            EXPECT_NEAR(a.v[k], b.v[k], tolerance) << "component " << k;
    }

    // Every face corner names a vertex of the model.
    static bool CornersInRange(const ts_model* m)
    {
        for (int f = 0; f < m->nfaces; f++)
            for (uint16_t v : m->faces[f].vertices)
                if (v >= m->nvertices)
                    return false;
        return true;
    }
};
