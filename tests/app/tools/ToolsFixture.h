// Engine fixture of the tool computations' tests: begins the engine around each test with a
// handler that records warnings and failures, installs the scripted user-interface facades, and
// offers a model builder, model actors and face selections (freed after the test).
#pragma once

#include "app/glue/GlueState.h"
#include "app/glue/SelectionSet.h"
#include "platform/ScriptedUi.h"
#include "support/RecordingDiag.h"
#include "tessera.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace tools_test {

inline std::vector<std::string>& warnings = RecordingDiag::warnings;
inline std::vector<std::string>& failures = RecordingDiag::failures;

struct Tri
{
    uint16_t a, b, c;
};

class ToolsTest : public ::testing::Test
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
        for (SelectionSet* set : m_sets)
            FreeSelectionSet(set);
        for (ts_actor* actor : m_actors)
            TsActorFree(actor);
        ResetGlueState();
        EXPECT_TRUE(failures.empty()) << failures.front();
        TsEnd();
    }

    platform::ScriptedUi& Ui() { return m_ui; }

    // A root actor of the model, freed after the test.
    ts_actor* ModelActor(ts_model* model, const char* name = "actor")
    {
        ts_actor* actor = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
        actor->identifier = TsResStrDup(actor, name);
        actor->model = model;
        m_actors.push_back(actor);
        return actor;
    }

    // A face set of the listed faces (all of them when the list is empty) of the actor's model,
    // with a highlight copy unless told otherwise; freed after the test.
    SelectionSet* FaceSet(ts_actor* actor, std::vector<uint16_t> list = {}, bool copy = true)
    {
        ts_model* model = actor->model;
        if (list.empty())
            for (uint16_t f = 0; f < model->nfaces; ++f)
                list.push_back(f);
        SelectionSet* set = AllocSelectionSet(kSelectFaces | (copy ? kSelectionKeepSecond : 0u),
                                              uint32_t(list.size()));
        m_sets.push_back(set);
        std::vector<SelectionItem> items(list.size());
        for (size_t i = 0; i < list.size(); ++i) {
            items[i].index = list[i];
            items[i].model = model;
            items[i].actor = actor;
        }
        AddManyToSelectionSet(set, uint32_t(items.size()), items.data());
        return set;
    }

public:
    // An updateable model of the points and triangles, updated so that its face planes are set.
    static ts_model* MakeModel(const std::vector<ts_vector3>& points, const std::vector<Tri>& tris,
                               const char* name = "model")
    {
        ts_model* m = TsModelAllocate(name, int32_t(points.size()), int32_t(tris.size()));
        for (size_t i = 0; i < points.size(); ++i)
            m->vertices[i].p = points[i];
        for (size_t i = 0; i < tris.size(); ++i) {
            m->faces[i].vertices[0] = tris[i].a;
            m->faces[i].vertices[1] = tris[i].b;
            m->faces[i].vertices[2] = tris[i].c;
        }
        m->flags |= TS_MODF_UPDATEABLE;
        TsModelUpdate(m, TS_MODU_ALL);
        return m;
    }

private:
    platform::ScriptedUi m_ui;
    std::vector<SelectionSet*> m_sets;
    std::vector<ts_actor*> m_actors;
};

inline ts_vector3 V(float x, float y, float z)
{
    ts_vector3 v;
    v.v[0] = x;
    v.v[1] = y;
    v.v[2] = z;
    return v;
}

} // namespace tools_test
