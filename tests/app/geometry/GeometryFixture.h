// Engine fixture for the geometry tests: begins the engine (framework and scene database) with a
// handler that records warnings and failures, and ends it after each test, freeing every model.
#pragma once

#include "tessera.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace geometry_test {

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

inline const ts_diaghandler kRecordingHandler = {"geometry test handler", RecordWarning,
                                                 RecordFailure};

class EngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        warnings.clear();
        failures.clear();
        TsDiagHandlerSet(&kRecordingHandler);
        ASSERT_EQ(TsBegin(), uint32_t(TS_RESULT_OK));
    }

    void TearDown() override
    {
        EXPECT_TRUE(failures.empty()) << failures.front();
        TsEnd();
    }
};

} // namespace geometry_test
