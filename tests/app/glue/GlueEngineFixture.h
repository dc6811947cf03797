// Fixture of the glue tests that need the engine: begins it around each test with a diagnostic
// handler that records reports instead of ending the process, frees the actor trees a test makes
// and puts the glue's state back as it is before start-up.
#pragma once

#include "app/glue/GlueState.h"
#include "support/RecordingDiag.h"
#include "support/TestActors.h"
#include "tessera.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using GlueDiag = RecordingDiag;

class GlueEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RecordingDiag::Install();
        ASSERT_EQ(TsBegin(), uint32_t(TS_RESULT_OK));
        ResetGlueState();
    }

    void TearDown() override
    {
        for (ts_actor* root : m_roots)
            TsActorFree(root);
        ResetGlueState();
        TsEnd();
    }

    static const std::vector<std::string>& Warnings() { return GlueDiag::warnings; }
    static const std::vector<std::string>& Failures() { return GlueDiag::failures; }

    // An actor named name (null: no identifier) added under parent, or a new root freed after the
    // test when parent is null. Children are added in front, so the newest child comes first.
    ts_actor* Actor(const char* name, ts_actor* parent = nullptr)
    {
        return NewTestActor(name, parent, TS_ACTOR_NONE, m_roots);
    }

private:
    std::vector<ts_actor*> m_roots;
};
