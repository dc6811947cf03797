// Engine fixture for the geometry tests: begins the engine (framework and scene database) with a
// handler that records warnings and failures, and ends it after each test, freeing every model.
#pragma once

#include "support/RecordingDiag.h"
#include "tessera.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace geometry_test {

inline std::vector<std::string>& warnings = RecordingDiag::warnings;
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
        EXPECT_TRUE(failures.empty()) << failures.front();
        TsEnd();
    }
};

} // namespace geometry_test
