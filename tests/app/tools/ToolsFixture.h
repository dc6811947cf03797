// Engine fixture of the tool computations' tests: begins the engine around each test with a
// handler that records warnings and failures, installs the scripted user-interface facades, and
// offers a model builder.
#pragma once

#include "platform/ScriptedUi.h"
#include "tessera.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace tools_test {

inline std::vector<std::string> warnings;
inline std::vector<std::string> failures;

inline void RecordWarning(const char* message)
{
    warnings.emplace_back(message);
}

inline void RecordFailure(const char* message)
{
    failures.emplace_back(message);
}

inline const ts_diaghandler kRecordingHandler = {"tools test handler", RecordWarning,
                                                 RecordFailure};

struct Tri
{
    uint16_t a, b, c;
};

class ToolsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        warnings.clear();
        failures.clear();
        TsDiagHandlerSet(&kRecordingHandler);
        ASSERT_EQ(TsBegin(), uint32_t(TS_RESULT_OK));
        m_ui.SetUnexpectedCallHandler([](const std::string& what) { ADD_FAILURE() << what; });
        m_ui.Progress().Start("test");
    }

    void TearDown() override
    {
        EXPECT_TRUE(failures.empty()) << failures.front();
        TsEnd();
    }

    platform::ScriptedUi& Ui() { return m_ui; }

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
