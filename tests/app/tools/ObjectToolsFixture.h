// Fixture of the object tools' tests: the document fixture (engine, render engine, document, a view
// that records hints, scripted facades) with helpers that make model actors, put actor trees into
// the document and read positions in world space.
#pragma once

#include "app/document/DocumentFixture.h"
#include "app/document/WorldObject.h"
#include "support/ActorTrees.h"
#include "tessera.h"

#include <gtest/gtest.h>

#include <vector>

namespace object_tools_test {

inline ts_vector3 V(float x, float y, float z)
{
    return ts_vector3{{x, y, z}};
}

class ObjectToolsTest : public DocumentTest
{
protected:
    // An updateable tetrahedron with its four faces wound alike, its corners offset by (x, y, z).
    static ts_model* Tetrahedron(const char* name, float x = 0, float y = 0, float z = 0)
    {
        static const float kCorners[4][3] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}};
        static const uint16_t kFaces[4][3] = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
        ts_model* m = TsModelAllocate(name, 4, 4);
        for (int i = 0; i < 4; ++i)
            m->vertices[i].p = V(kCorners[i][0] + x, kCorners[i][1] + y, kCorners[i][2] + z);
        for (int f = 0; f < 4; ++f)
            for (int k = 0; k < 3; ++k)
                m->faces[f].vertices[k] = kFaces[f][k];
        m->flags |= TS_MODF_UPDATEABLE;
        TsModelUpdate(m, TS_MODU_ALL);
        return m;
    }

    // A model actor (or an empty one for a null model) named name, under parent or free.
    static ts_actor* ModelActor(const char* name, ts_model* model, ts_actor* parent = nullptr)
    {
        return actor_trees::NamedActor(name, model, parent);
    }

    // Puts the actor tree under the document's root; its object.
    CWorldObject* AddTree(ts_actor* top)
    {
        EXPECT_EQ(doc->AddActorObject(top), 1);
        CWorldObject* object = doc->FindWorldObjectByActor(top);
        EXPECT_NE(object, nullptr);
        recorder.Clear();
        return object;
    }

    // The model's vertices in the world (through every placement above the actor).
    static std::vector<ts_vector3> WorldVertices(ts_actor* actor)
    {
        ts_matrix34 m;
        TsActorToActorMatrix34(&m, actor, nullptr);
        std::vector<ts_vector3> out;
        for (int i = 0; i < actor->model->nvertices; ++i) {
            ts_vector3 p;
            TsMatrix34ApplyP(&p, &actor->model->vertices[i].p, &m);
            out.push_back(p);
        }
        return out;
    }

    static std::vector<ts_vector3> Vertices(const ts_model* model)
    {
        std::vector<ts_vector3> out;
        for (int i = 0; i < model->nvertices; ++i)
            out.push_back(model->vertices[i].p);
        return out;
    }

    static void ExpectNear(const std::vector<ts_vector3>& a, const std::vector<ts_vector3>& b,
                           float tolerance = 1e-4f)
    {
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(a[i].v[k], b[i].v[k], tolerance) << "vertex " << i << " axis " << k;
    }

    static void ExpectIdentity(const ts_actor* actor)
    {
        EXPECT_EQ(actor->t.type, TS_TRANSFORM_MATRIX34);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_FLOAT_EQ(actor->t.t.mat.m[r][c], r == c ? 1.0f : 0.0f) << r << ", " << c;
    }
};

} // namespace object_tools_test
