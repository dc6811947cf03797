/*
 * Tests a scripted message box. It returns queued button ids in order and records each box's text,
 * caption, type and answer. A box it cannot answer goes to the box's own handler if one is set,
 * else to a process-wide handler, else to a default that aborts naming the box.
 */
#include "platform/ScriptedMessageBox.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(ScriptedMessageBox, AnswersFromTheQueueAndRecordsEveryBox)
{
    ScriptedMessageBox box;
    std::vector<std::string> unexpected;
    box.SetUnexpectedCallHandler([&](const std::string& what) { unexpected.push_back(what); });
    box.QueueAnswer(kIdYes);
    box.QueueAnswer(kIdOk);
    EXPECT_EQ(box.Show("Save?", "Error!", kMbYesNo | kMbIconQuestion), kIdYes);
    // Each Show takes exactly one answer from the queue.
    EXPECT_EQ(box.PendingAnswers(), 1u);
    EXPECT_EQ(box.Show("Done.", "Info...", kMbOk | kMbIconInformation), kIdOk);
    EXPECT_EQ(box.PendingAnswers(), 0u);
    EXPECT_TRUE(unexpected.empty());
    ASSERT_EQ(box.Calls().size(), 2u);
    EXPECT_EQ(box.Calls()[0].text, "Save?");
    EXPECT_EQ(box.Calls()[0].caption, "Error!");
    EXPECT_EQ(box.Calls()[0].type, kMbYesNo | kMbIconQuestion);
    EXPECT_EQ(box.Calls()[0].answer, kIdYes);
    EXPECT_EQ(box.Calls()[1].caption, "Info...");
}

TEST(ScriptedMessageBox, ComplainsAboutABoxItDidNotExpect)
{
    ScriptedMessageBox box;
    std::vector<std::string> unexpected;
    box.SetUnexpectedCallHandler([&](const std::string& what) { unexpected.push_back(what); });
    // No answer queued: reported, then answered as a headless run would.
    EXPECT_EQ(box.Show("Really?", "Sorry.", kMbYesNo), kIdNo);
    // An answer that is not a button of the box: reported and used up.
    box.QueueAnswer(kIdYes);
    // The wrong answer is used up, and the box still returns kIdOk, its only button.
    EXPECT_EQ(box.Show("Failed.", "Error!", kMbOk), kIdOk);
    EXPECT_EQ(box.PendingAnswers(), 0u);
    ASSERT_EQ(unexpected.size(), 2u);
    EXPECT_NE(unexpected[0].find("'Sorry.': Really?"), std::string::npos) << unexpected[0];
    EXPECT_NE(unexpected[1].find("not one of its buttons"), std::string::npos) << unexpected[1];
    EXPECT_EQ(box.Calls().size(), 2u);
}

TEST(ScriptedMessageBox, FallsBackToTheProcessWideHandler)
{
    std::string seen;
    SetUnexpectedCallHandler([&](const std::string& what) { seen = what; });
    ScriptedMessageBox box;
    box.Show("text", "caption", kMbOk);
    // Clears the process-wide handler, so later tests fall back to the default that aborts.
    SetUnexpectedCallHandler(nullptr);
    EXPECT_NE(seen.find("caption"), std::string::npos);
}

TEST(ScriptedMessageBoxDeathTest, DefaultHandlerAborts)
{
    // The threadsafe style re-runs the test binary in the child to reach the statement, which
    // avoids forking a process that may hold threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScriptedMessageBox box;
    EXPECT_DEATH(box.Show("Unasked", "Caption", kMbOk), "unexpected call.*Unasked");
}
