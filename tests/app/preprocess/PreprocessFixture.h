// Fixture of the preprocessor's tests: begins the engine around each test with a handler that
// records warnings and failures, installs the scripted user-interface facades (progress open),
// puts the glue's state back, and offers builders of models and actors and geometry measures.
#pragma once

#include "app/glue/GlueState.h"
#include "platform/ScriptedUi.h"
#include "support/DecimalCommaLocale.h"
#include "support/RecordingDiag.h"
#include "tessera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace preprocess_test {

inline std::vector<std::string>& warnings = RecordingDiag::warnings;
inline std::vector<std::string>& failures = RecordingDiag::failures;

struct Tri
{
    uint16_t a, b, c;
};

inline ts_vector3 V(float x, float y, float z)
{
    ts_vector3 v;
    v.v[0] = x;
    v.v[1] = y;
    v.v[2] = z;
    return v;
}

// A model of the points and triangles (flags UPDATEABLE, not prepared, not registered).
inline ts_model* MakeModel(const std::vector<ts_vector3>& points, const std::vector<Tri>& tris,
                           const char* name = "model", ts_material* material = nullptr)
{
    ts_model* m = TsModelAllocate(name, int32_t(points.size()), int32_t(tris.size()));
    for (size_t i = 0; i < points.size(); ++i) {
        m->vertices[i].p = points[i];
        m->vertices[i].map.v[0] = points[i].v[0];
        m->vertices[i].map.v[1] = points[i].v[2];
    }
    for (size_t i = 0; i < tris.size(); ++i) {
        m->faces[i].vertices[0] = tris[i].a;
        m->faces[i].vertices[1] = tris[i].b;
        m->faces[i].vertices[2] = tris[i].c;
        m->faces[i].material = material;
    }
    m->flags |= TS_MODF_UPDATEABLE;
    return m;
}

// A flat grid of nx by nz squares of the given size from (x0, z0), two triangles each, at height y.
inline ts_model* GridModel(int nx, int nz, float size, float x0 = 0, float z0 = 0, float y = 0,
                           const char* name = "grid", ts_material* material = nullptr)
{
    std::vector<ts_vector3> p;
    std::vector<Tri> t;
    for (int z = 0; z <= nz; ++z)
        for (int x = 0; x <= nx; ++x)
            p.push_back(V(x0 + float(x) * size, y, z0 + float(z) * size));
    for (int z = 0; z < nz; ++z)
        for (int x = 0; x < nx; ++x) {
            const uint16_t a = uint16_t(z * (nx + 1) + x);
            const uint16_t c = uint16_t(a + nx + 1);
            t.push_back({a, c, uint16_t(a + 1)});
            t.push_back({uint16_t(a + 1), c, uint16_t(c + 1)});
        }
    return MakeModel(p, t, name, material);
}

// The area of a face projected on the ground (x, z).
inline double FaceAreaXZ(const ts_model* m, const ts_face& f)
{
    const ts_vector3& a = m->vertices[f.vertices[0]].p;
    const ts_vector3& b = m->vertices[f.vertices[1]].p;
    const ts_vector3& c = m->vertices[f.vertices[2]].p;
    return std::fabs(double(b.v[0] - a.v[0]) * double(c.v[2] - a.v[2]) -
                     double(c.v[0] - a.v[0]) * double(b.v[2] - a.v[2])) /
           2.0;
}

inline double ModelAreaXZ(const ts_model* m)
{
    double area = 0;
    for (uint32_t f = 0; m != nullptr && f < m->nfaces; ++f)
        area += FaceAreaXZ(m, m->faces[f]);
    return area;
}

class PreprocessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RecordingDiag::Install();
        ASSERT_EQ(TsBegin(), uint32_t(TS_RESULT_OK));
        ResetGlueState();
        m_ui.SetUnexpectedCallHandler([](const std::string& what) { ADD_FAILURE() << what; });
        m_ui.Progress().Start("test");
    }

    void TearDown() override
    {
        for (ts_actor* root : m_roots)
            if (root->prev == nullptr)
                TsActorFree(root);
        ResetGlueState();
        EXPECT_TRUE(failures.empty()) << failures.front();
        TsEnd();
    }

    platform::ScriptedUi& Ui() { return m_ui; }
    const std::vector<std::string>& Log() { return m_ui.Progress().LogLines(); }
    bool Logged(const std::string& line)
    {
        return std::find(Log().begin(), Log().end(), line) != Log().end();
    }

public:
    // A new actor of the type named name under parent, or a root freed after the test.
    ts_actor* Actor(const char* name, ts_actor* parent = nullptr, uint8_t type = TS_ACTOR_NONE,
                    ts_model* model = nullptr)
    {
        ts_actor* a = TsActorAllocate(type, nullptr);
        if (name != nullptr)
            a->identifier = TsResStrDup(a, name);
        a->model = model;
        if (parent != nullptr)
            TsActorAdd(parent, a);
        else
            m_roots.push_back(a);
        return a;
    }

    // Frees a root made elsewhere after the test (unless it is linked by then).
    void Own(ts_actor* root)
    {
        if (root != nullptr)
            m_roots.push_back(root);
    }

private:
    platform::ScriptedUi m_ui;
    std::vector<ts_actor*> m_roots;
};

} // namespace preprocess_test
