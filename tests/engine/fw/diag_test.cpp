// Diagnostics: the exact report texts, their bound, the handler slots, the standard handler (in a
// child process, since its failure ends the process), the last-error slot and the log.
#include "fw_fixture.h"

#include <csignal>

using DiagTest = FwTest;

// Each case clears the recorder, runs one report and expects exactly one text in one list. Plain
// failures, fatal reports and both assertion kinds land with the failures, and warnings land with
// the warnings. A fatal report puts "source:line" on its own line before the message, and an
// assertion text ends in a newline of its own.
TEST_F(DiagTest, ReportsHandTheHandlerTheExactTexts)
{
    // A null failure text marks a case whose report must reach the warning slot instead.
    struct Case
    {
        const char* name;
        void (*report)();
        const char* failure;
        const char* warning;
    };
    static const Case kCases[] = {
        {"failure", [] { TsFailure("x"); }, "Failure: x", nullptr},
        {"failure formats", [] { TsFailure("size=%d, type=%s", 12, "t"); },
         "Failure: size=12, type=t", nullptr},
        {"warning", [] { TsWarning("x"); }, nullptr, "Warning: x"},
        {"fatal", [] { TsFatal("pool", 12, "bad %d", 3); }, "FATAL pool:12\nbad 3", nullptr},
        {"assertion", [] { _TsAssert("size != 0", "bswap", 85); },
         "ASSERTION FAILED bswap:85: \"size != 0\"\n", nullptr},
        {"argument assertion", [] { _TsUAssert("vres != NULL", "resource", 7); },
         "ASSERTION FAILED resource:7: \"vres != NULL\"\n", nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The recorder keeps every report until cleared, so without this the size checks would
        // count texts from earlier cases.
        DiagRecord::Clear();
        c.report();
        if (c.failure) {
            ASSERT_EQ(Failures().size(), 1u);
            EXPECT_EQ(Failures()[0], c.failure);
            EXPECT_TRUE(Warnings().empty());
        } else {
            ASSERT_EQ(Warnings().size(), 1u);
            EXPECT_EQ(Warnings()[0], c.warning);
            EXPECT_TRUE(Failures().empty());
        }
    }
}

// Every text is cut at 127 characters, prefix included. "Failure: " and "Warning: " take 9,
// leaving 118 letters. "FATAL source:1\n" takes 15, leaving 112. The assertion prefix up to the
// opening quote takes 28, leaving 99, so its closing quote and newline are lost.
TEST_F(DiagTest, ReportsAreCutTo127Characters)
{
    const std::string longText(300, 'a');
    TsFailure("%s", longText.c_str());
    TsWarning("%s", longText.c_str());
    TsFatal("source", 1, "%s", longText.c_str());
    _TsAssert(longText.c_str(), "source", 1);
    // The failure, the fatal report and the assertion go to the failure slot, and only the warning
    // goes to the warning slot.
    ASSERT_EQ(Failures().size(), 3u);
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_EQ(Failures()[0], "Failure: " + std::string(118, 'a'));
    EXPECT_EQ(Warnings()[0], "Warning: " + std::string(118, 'a'));
    EXPECT_EQ(Failures()[1], "FATAL source:1\n" + std::string(112, 'a'));
    EXPECT_EQ(Failures()[2], "ASSERTION FAILED source:1: \"" + std::string(99, 'a'));
}

TEST_F(DiagTest, AssertionMacrosNameTheFileWithoutItsFolder)
{
    // The macro sits on the next line, so the two lines must stay together for the expected line
    // number to match.
    int line = __LINE__ + 1;
    TS_UASSERT(1 + 1 == 3);
    ASSERT_EQ(Failures().size(), 1u);
    EXPECT_EQ(Failures()[0],
              "ASSERTION FAILED diag_test.cpp:" + std::to_string(line) + ": \"1 + 1 == 3\"\n");
    // A true condition reports nothing, so the count stays at the one failure from above.
    TS_ASSERT(1 + 1 == 2);
    EXPECT_EQ(Failures().size(), 1u);
}

// The fixture installed the recording handler, so the first set returns it. The last set puts it
// back and hands over the standard handler that NULL had installed.
TEST_F(DiagTest, HandlerSetReturnsThePreviousAndNullInstallsTheStandardOne)
{
    static const ts_diaghandler other = {"Other", DiagRecord::Warning, DiagRecord::Failure};
    EXPECT_EQ(TsDiagHandlerSet(&other), &kRecordingHandler);
    const ts_diaghandler* previous = TsDiagHandlerSet(NULL);
    EXPECT_EQ(previous, &other);
    const ts_diaghandler* standard = TsDiagHandlerSet(&kRecordingHandler);
    ASSERT_NE(standard, nullptr);
    EXPECT_STREQ(standard->identifier, "Stdio DiagHandler");
}

TEST_F(DiagTest, StandardWarningWritesTheLineToTheErrorStreamAndReturns)
{
    // NULL installs the standard handler for this test only; the fixture's tear-down clears the
    // state.
    TsDiagHandlerSet(NULL);
    testing::internal::CaptureStderr();
    TsWarning("low on %s", "paint");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Warning: low on paint\n");
}

TEST_F(DiagTest, WithNoHandlerInstalledReportsGoToTheStandardHandler)
{
    // The slot is cleared directly rather than through the setter, so no standard handler is
    // installed. Reports must still print.
    fw.diag = NULL;
    testing::internal::CaptureStderr();
    TsWarning("no handler");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Warning: no handler\n");
}

using DiagDeathTest = FwTest;

TEST_F(DiagDeathTest, StandardFailurePrintsAndExitsWithStatus10)
{
    // The threadsafe style starts the child by re-running the test binary instead of forking the
    // running process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TsDiagHandlerSet(NULL);
    EXPECT_EXIT(TsFailure("out of %s", "paint"), testing::ExitedWithCode(10),
                "Failure: out of paint\n");
    // The assertion text already ends in a newline and the standard handler adds another, hence
    // the two newlines.
    EXPECT_EXIT(_TsAssert("pool != NULL", "pool", 12), testing::ExitedWithCode(10),
                "ASSERTION FAILED pool:12: \"pool != NULL\"\n\n");
}

TEST_F(DiagDeathTest, FailureWithNoHandlerInstalledStillEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    fw.diag = NULL;
    EXPECT_EXIT(TsFailure("after the end"), testing::ExitedWithCode(10), "Failure: after the end");
}

TEST_F(DiagDeathTest, HandlerSlotThatIsNullAbortsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A handler whose entries are null makes any report abort the process, so nothing is expected
    // on the error stream.
    static const ts_diaghandler mute = {"Mute", nullptr, nullptr};
    TsDiagHandlerSet(&mute);
    EXPECT_EXIT(TsFailure("lost"), testing::KilledBySignal(SIGABRT), "");
    EXPECT_EXIT(TsWarning("lost"), testing::KilledBySignal(SIGABRT), "");
    EXPECT_EXIT(_TsAssert("x", "y", 1), testing::KilledBySignal(SIGABRT), "");
}

TEST_F(DiagTest, LastErrorKeepsTypeAndValue)
{
    int target = 0;
    TsLastErrorSet(0x1002, &target);
    void* value = nullptr;
    EXPECT_EQ(TsLastErrorGet(&value), 0x1002u);
    EXPECT_EQ(value, &target);
    // With NULL for the value pointer, only the type comes back.
    EXPECT_EQ(TsLastErrorGet(NULL), 0x1002u);
}

TEST_F(DiagTest, LogWritesTheFormattedTextAndCountsIt)
{
    testing::internal::CaptureStderr();
    int n = TsLogPrintf("%d models, %.1f ms\n", 3, 2.5);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "3 models, 2.5 ms\n");
    // "3 models, 2.5 ms\n" is 1+8+4+3+1 = 17 characters.
    EXPECT_EQ(n, 17);

    const std::string longText(600, 'z');
    testing::internal::CaptureStderr();
    n = TsLogPrintf("%s", longText.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(511, 'z'));
    // Text beyond 511 characters is dropped, and the count is what was written (511), not the 600
    // that were formatted.
    EXPECT_EQ(n, 511);
}
