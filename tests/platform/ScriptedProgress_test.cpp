/*
 * Tests a scripted progress window. It records every call as a string in Calls(), whether the
 * window is open or not. It keeps the range, position, text, title and log as a window would.
 * CheckCancel is answered from a queue of presses, only while the window is open.
 */
#include "platform/ScriptedProgress.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(ScriptedProgress, RecordsCallsAndKeepsTheWindowState)
{
    ScriptedProgress progress;
    progress.Step(); // Closed: recorded, no effect.
    progress.Start("Please wait...");
    EXPECT_TRUE(progress.IsOpen());
    // Start sets the text to "Starting..." and the high end to 100, whatever title it is given.
    EXPECT_EQ(progress.Text(), "Starting...");
    EXPECT_EQ(progress.High(), 100);
    progress.SetRange(10, 20, 5);
    progress.Step();
    progress.SetText("Loading models");
    progress.Log("first");
    progress.Log("second");
    EXPECT_EQ(progress.Low(), 10);
    // Position 15 is low 10 plus one Step of 5.
    EXPECT_EQ(progress.Position(), 15);
    EXPECT_EQ(progress.Text(), "Loading models");
    // A second start resets the range and text but keeps the log.
    progress.Start("Again");
    EXPECT_EQ(progress.Position(), 0);
    EXPECT_EQ(progress.Title(), "Again");
    EXPECT_EQ(progress.LogLines(), (std::vector<std::string>{"first", "second"}));
    progress.Close();
    progress.Log("after close");
    EXPECT_FALSE(progress.IsOpen());
    // A Log after Close shows in Calls but is not added to LogLines.
    EXPECT_EQ(progress.LogLines().size(), 2u);
    EXPECT_EQ(progress.Calls(), (std::vector<std::string>{
                                    "Step", "Start: Please wait...", "SetRange: 10 20 5", "Step",
                                    "SetText: Loading models", "Log: first", "Log: second",
                                    "Start: Again", "Close", "Log: after close"}));
}

TEST(ScriptedProgress, CancelAnswersComeFromTheQueueOncePerPress)
{
    ScriptedProgress progress;
    progress.QueueCancel(true);
    EXPECT_FALSE(progress.CheckCancel()) << "closed: nothing to cancel, the press stays queued";
    progress.Start("Please wait...");
    EXPECT_TRUE(progress.CheckCancel());
    EXPECT_FALSE(progress.CheckCancel()) << "one press answers once";
    progress.QueueCancel(false);
    progress.QueueCancel(true);
    // Each queued value answers one check, in order, so a queued false is used up as a no.
    EXPECT_FALSE(progress.CheckCancel());
    EXPECT_TRUE(progress.CheckCancel());
    EXPECT_EQ(progress.Calls().back(), "CheckCancel");
}
