// Engine fixture for the records that fill themselves from an engine actor: begins the engine with
// a handler that records failures, and builds small actor trees whose models have set boxes.
#pragma once

#include "support/RecordingDiag.h"
#include "support/TestActors.h"
#include "tessera.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace actorkit {

inline std::vector<std::string>& failures = RecordingDiag::failures;

class EngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RecordingDiag::Install();
        ASSERT_EQ(TsBegin(), uint32_t(TS_RESULT_OK));
    }

    void TearDown() override
    {
        for (ts_actor* root : m_roots)
            TsActorFree(root);
        for (ts_model* model : m_models)
            TsModelFree(model);
        EXPECT_TRUE(failures.empty()) << failures.front();
        TsEnd();
    }

    // A model with no faces whose box is the one given.
    ts_model* Model(const ts_bounds3& box)
    {
        ts_model* model = TsModelAllocate("box", 0, 0);
        model->bounds = box;
        m_models.push_back(model);
        return model;
    }

    // An actor named name (null: no identifier) under parent (null: a new root, freed after the
    // test), of the model type when model is given, moved by (x, y, z).
    ts_actor* Actor(const char* name, ts_actor* parent, ts_model* model = nullptr,
                    float x = 0.0f, float y = 0.0f, float z = 0.0f)
    {
        ts_actor* actor = NewTestActor(name, parent,
                                       model != nullptr ? TS_ACTOR_MODEL : TS_ACTOR_NONE, m_roots);
        actor->model = model;
        actor->t.type = TS_TRANSFORM_MATRIX34;
        TsMatrix34Translate(&actor->t.t.mat, x, y, z);
        return actor;
    }

private:
    std::vector<ts_actor*> m_roots;
    std::vector<ts_model*> m_models;
};

} // namespace actorkit
