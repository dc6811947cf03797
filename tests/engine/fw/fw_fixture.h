// Test fixture of the framework: the framework state that resource memory, pools, the scratch
// buffer and the registries need, set up the way the framework's begin sets it up (standard
// allocator, empty class registry, REGISTRY and ANCHOR placed in the class index by hand, the
// anchor block, the framework classes registered in order), with a diagnostic handler that records
// every report instead of ending the process. Tear-down frees the anchor and clears the state.
#pragma once

#include "fw/fw_state.h"
#include "tessera.h"

#include "support/RecordingDiag.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using DiagRecord = RecordingDiag;
inline const ts_diaghandler& kRecordingHandler = kRecordingDiagHandler;

// Sets up and clears the framework state around each test.
inline void FwSetUpMinimal()
{
    std::memset(&fw, 0, sizeof fw);
    TsAllocatorSet(NULL);
    TsDiagHandlerSet(&kRecordingHandler);
    TsRegistryNew(&fw.resource_classes);
    fw.resource_class_index[TS_MEMORY_REGISTRY] = &fw_resource_classes[0];
    fw.resource_class_index[TS_MEMORY_ANCHOR] = &fw_resource_classes[1];
    fw.res = TsResAllocate(NULL, 0, TS_MEMORY_ANCHOR);
    for (ts_resource_class& rclass : fw_resource_classes)
        TsResClassAdd(&rclass);
    DiagRecord::Clear();
}

inline void FwTearDownMinimal()
{
    if (fw.res != NULL)
        TsResFree(fw.res);
    std::memset(&fw, 0, sizeof fw);
}

class FwTest : public ::testing::Test
{
protected:
    void SetUp() override { FwSetUpMinimal(); }
    void TearDown() override { FwTearDownMinimal(); }

    static const std::vector<std::string>& Failures() { return DiagRecord::failures; }
    static const std::vector<std::string>& Warnings() { return DiagRecord::warnings; }

    // True when exactly one failure was reported and it is an assertion of the condition.
    static bool AssertedOnce(const std::string& condition)
    {
        return DiagRecord::failures.size() == 1 &&
               DiagRecord::failures[0].rfind("ASSERTION FAILED ", 0) == 0 &&
               DiagRecord::failures[0].find(": \"" + condition + "\"\n") != std::string::npos;
    }
};

// The framework begun by TsFwBegin, with the recording handler installed before begin (begin keeps
// it); tear-down ends the framework. For the file system, data files and begin/end themselves.
class FwBegunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::memset(&fw, 0, sizeof fw);
        TsDiagHandlerSet(&kRecordingHandler);
        DiagRecord::Clear();
        ASSERT_EQ(TsFwBegin(), (uint32_t)TS_RESULT_OK);
    }
    void TearDown() override
    {
        TsFwEnd();
        std::memset(&fw, 0, sizeof fw);
    }

    static const std::vector<std::string>& Failures() { return DiagRecord::failures; }
    static const std::vector<std::string>& Warnings() { return DiagRecord::warnings; }
};
