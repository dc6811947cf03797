/*
 * Checks, for each button set a message-box type can name, that IsMessageBoxAnswer accepts exactly
 * the ids of those buttons and that the headless answer is one of them; icon flags are ORed into
 * some types and must not change the buttons.
 */
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(MessageBox, AnswersBelongToTheButtonsOfTheType)
{
    struct Case
    {
        const char* name;
        unsigned type;
        std::vector<int> buttons;
        int headless;
    };
    const Case kCases[] = {
        {"OK", kMbOk | kMbIconStop, {kIdOk}, kIdOk},
        {"OK Cancel", kMbOkCancel, {kIdOk, kIdCancel}, kIdCancel},
        {"Abort Retry Ignore", kMbAbortRetryIgnore, {kIdAbort, kIdRetry, kIdIgnore}, kIdAbort},
        {"Yes No Cancel", kMbYesNoCancel | kMbIconQuestion, {kIdYes, kIdNo, kIdCancel}, kIdCancel},
        {"Yes No", kMbYesNo | kMbIconQuestion, {kIdYes, kIdNo}, kIdNo},
        {"Retry Cancel", kMbRetryCancel | kMbIconExclamation, {kIdRetry, kIdCancel}, kIdCancel},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Each id from kIdOk through kIdNo is tried, so every id outside the type's buttons must
        // be refused.
        for (int answer = kIdOk; answer <= kIdNo; answer++) {
            const bool expected =
                std::find(c.buttons.begin(), c.buttons.end(), answer) != c.buttons.end();
            EXPECT_EQ(IsMessageBoxAnswer(c.type, answer), expected) << answer;
        }
        EXPECT_EQ(HeadlessMessageBoxAnswer(c.type), c.headless);
        EXPECT_TRUE(IsMessageBoxAnswer(c.type, c.headless));
    }
}
