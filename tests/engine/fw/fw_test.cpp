// Framework and engine core begin and end: what begin fills, what end clears, misuse codes, the
// tables kept across begin, and the standard failure ending the core (in a child process).
#include "fw/device_private.h"
#include "fw_fixture.h"

#include <cstdlib>

namespace {

// The static zero object has all its bytes zero, padding included, so this byte comparison catches
// any field that end left set.
bool FwIsAllZero()
{
    static const ts_framework zero{};
    return std::memcmp(&fw, &zero, sizeof fw) == 0;
}

// Unlike FwTest, this starts with no handler installed, so begin installs the standard one unless
// a test sets a table first.
class FwBeginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::memset(&fw, 0, sizeof fw);
        DiagRecord::Clear();
    }
    void TearDown() override
    {
        // Core end comes first because it also ends the framework. The framework end then covers
        // tests that began only the framework. Either call only returns NOT_BEGUN when nothing is
        // running.
        TsCoreEnd();
        TsFwEnd();
        std::memset(&fw, 0, sizeof fw);
    }
};

} // namespace

// Begin installs the standard handler, file system and allocator, sets binary as the open mode,
// creates the anchor, registers every framework class, and puts 16 device slots under the anchor
// as one driver resource.
TEST_F(FwBeginTest, BeginFillsTheStateAndEndClearsAllOfIt)
{
    ASSERT_EQ(TsFwBegin(), (uint32_t)TS_RESULT_OK);
    EXPECT_EQ(fw.active, 1u);
    EXPECT_EQ(fw.diag, &fw_std_diaghandler);
    EXPECT_EQ(fw.fsys, &fw_std_filesystem);
    EXPECT_EQ(fw.mem, &fw_std_allocator);
    EXPECT_STREQ(fw.fsys->identifier, "Standard IO");
    EXPECT_EQ(fw.open_mode, (uint32_t)TS_FS_MODE_BINARY);
    ASSERT_NE(fw.res, nullptr);
    EXPECT_EQ(TsResClass(fw.res), TS_MEMORY_ANCHOR);
    EXPECT_EQ(TsResClassCount(NULL), (uint32_t)FW_RESOURCE_CLASS_COUNT);
    ASSERT_NE(fw.dev_slots, nullptr);
    EXPECT_EQ(TsResClass(fw.dev_slots), TS_MEMORY_DRIVER);
    EXPECT_EQ(TsResSize(fw.dev_slots), 16 * sizeof(fw_device_slot));
    EXPECT_EQ(TsResIsChild(fw.res, fw.dev_slots), 1);
    EXPECT_EQ(fw.ndev_slots, 16u);
    EXPECT_EQ(fw.drivers_added, 0u);

    // Something owned by the framework goes with it.
    ASSERT_NE(TsResAllocate(fw.res, 100, TS_MEMORY_APPLICATION), nullptr);
    // End frees the 100-byte block along with the anchor and zeroes the whole state.
    ASSERT_EQ(TsFwEnd(), (uint32_t)TS_RESULT_OK);
    EXPECT_TRUE(FwIsAllZero());
}

TEST_F(FwBeginTest, MisuseReturnsItsCodeAndChangesNothing)
{
    EXPECT_EQ(TsFwEnd(), (uint32_t)TS_RESULT_NOT_BEGUN);
    EXPECT_TRUE(FwIsAllZero());
    ASSERT_EQ(TsFwBegin(), (uint32_t)TS_RESULT_OK);
    // This is a byte copy, so a second begin that touched any field would show up in the memcmp.
    ts_framework before;
    std::memcpy(&before, &fw, sizeof fw);
    EXPECT_EQ(TsFwBegin(), (uint32_t)TS_RESULT_ALREADY_BEGUN);
    EXPECT_EQ(std::memcmp(&before, &fw, sizeof fw), 0);

    // Only the framework was begun, not the core, so core end refuses and the framework stays
    // active.
    EXPECT_EQ(TsCoreEnd(), (uint32_t)TS_RESULT_NOT_BEGUN);
    EXPECT_EQ(fw.active, 1u);
}

TEST_F(FwBeginTest, TablesSetBeforeBeginSurviveItAndEndDropsThem)
{
    // Nothing is installed before begin, so the previous handler returned is NULL, and begin keeps
    // this one instead of installing the standard handler.
    EXPECT_EQ(TsDiagHandlerSet(&kRecordingHandler), nullptr);
    ASSERT_EQ(TsFwBegin(), (uint32_t)TS_RESULT_OK);
    EXPECT_EQ(fw.diag, &kRecordingHandler);
    ASSERT_EQ(TsFwEnd(), (uint32_t)TS_RESULT_OK);
    // Nothing is installed after end: setting a table returns NULL as the previous one.
    EXPECT_EQ(TsDiagHandlerSet(NULL), nullptr);
    EXPECT_EQ(TsFilesystemSet(NULL), nullptr);
    EXPECT_EQ(TsAllocatorSet(NULL), nullptr);
    // The call above installed the standard file system (NULL means standard), so this second call
    // returns it.
    EXPECT_EQ(TsFilesystemSet(NULL), &fw_std_filesystem);
}

TEST_F(FwBeginTest, BeginEndCyclesRestartCleanly)
{
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        ASSERT_EQ(TsFwBegin(), (uint32_t)TS_RESULT_OK);
        EXPECT_NE(TsScratchAllocate(64), nullptr);
        // The buffer is freed through the pointer the state keeps for it.
        TsScratchFree(fw.scratch_ptr);
        // The class count is the same on every cycle, so registrations do not pile up across begin
        // and end.
        EXPECT_EQ(TsResClassCount(NULL), (uint32_t)FW_RESOURCE_CLASS_COUNT);
        ASSERT_EQ(TsFwEnd(), (uint32_t)TS_RESULT_OK);
        EXPECT_TRUE(FwIsAllZero());
    }
}

TEST_F(FwBeginTest, CoreBeginsAndEndsTheFramework)
{
    // With the recording handler, any failure during the cycle is recorded for the check at the
    // end instead of ending the process.
    TsDiagHandlerSet(&kRecordingHandler);
    ASSERT_EQ(TsCoreBegin(), (uint32_t)TS_RESULT_OK);
    EXPECT_EQ(fw.active, 1u);
    void* anchor = fw.res;
    EXPECT_EQ(TsCoreBegin(), (uint32_t)TS_RESULT_ALREADY_BEGUN);
    // A second begin leaves the anchor in place.
    EXPECT_EQ(fw.res, anchor);
    ASSERT_EQ(TsCoreEnd(), (uint32_t)TS_RESULT_OK);
    EXPECT_TRUE(FwIsAllZero());
    EXPECT_EQ(TsCoreEnd(), (uint32_t)TS_RESULT_NOT_BEGUN);
    // The core begins again after it has ended.
    ASSERT_EQ(TsCoreBegin(), (uint32_t)TS_RESULT_OK);
    EXPECT_EQ(TsCoreEnd(), (uint32_t)TS_RESULT_OK);
    EXPECT_TRUE(DiagRecord::failures.empty());
}

// [SECTION] The standard failure ends the core before it prints

namespace {

// Runs at exit and shows whether the core was still active by then.
void ReportCoreEnded()
{
    std::fputs(fw.active ? "core still running\n" : "core was ended\n", stderr);
}

// A file system whose close raises a failure: ending the core while a file is open then reports
// from inside the standard handler's own failure.
int g_closes;
// Any non-null handle works; the counter's address is used so close has something to receive.
void* FailOpenWrite(const char*, int)
{
    return &g_closes;
}
// Raising a failure from close makes ending the core report again from inside the standard
// handler's failure.
void FailClose(void*)
{
    g_closes++;
    TsFailure("close failed");
}
// Only the identifier, the open-for-write entry and the close entry are filled.
const ts_filesystem kFailingCloseFs = {"failing close",
                                       NULL,
                                       NULL,
                                       FailOpenWrite,
                                       FailClose,
                                       NULL,
                                       NULL,
                                       NULL,
                                       NULL,
                                       NULL,
                                       NULL,
                                       NULL,
                                       NULL,
                                       NULL};

} // namespace

using FwBeginDeathTest = FwBeginTest;

TEST_F(FwBeginDeathTest, StandardFailureEndsTheCoreThenPrintsAndExits)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // FwBeginTest installs no handler, so the child's core uses the standard handler. The atexit
    // output printed after the failure text shows the core had already ended when the process
    // exited with status 10.
    EXPECT_EXIT(
        {
            TsCoreBegin();
            std::atexit(ReportCoreEnded);
            TsFailure("boom %d", 7);
        },
        ::testing::ExitedWithCode(10), "Failure: boom 7\ncore was ended\n");
}

TEST_F(FwBeginDeathTest, FailureWhileEndingTheCoreIsPrintedWithoutReentry)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The file system set before core begin is kept. Exit status 3 separates a failed open from
    // the expected 10. The output shows the close failure printed before the first failure's text,
    // and the process exits with 10 rather than ending the core again.
    EXPECT_EXIT(
        {
            TsFilesystemSet(&kFailingCloseFs);
            TsCoreBegin();
            ts_file* f = TsFileOpenWrite("x", TS_FS_MODE_BINARY);
            if (f == NULL)
                std::exit(3);
            std::atexit(ReportCoreEnded);
            TsFailure("first");
        },
        ::testing::ExitedWithCode(10), "Failure: close failed\nFailure: first\ncore was ended\n");
}
