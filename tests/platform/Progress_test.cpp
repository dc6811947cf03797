// The progress interface's plain functions reach the facade in force with the window's rules.
#include "platform/Progress.h"

#include "platform/ScriptedUi.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(ProgressInterface, ForwardsToTheFacadeInForce)
{
    ScriptedUi ui;
    // Text set before StartProgress is replaced by "Starting..." when the window opens.
    InitProgress();
    SetProgressText("before"); // No window yet: nothing shows.
    StartProgress();
    EXPECT_TRUE(ui.Progress().IsOpen());
    EXPECT_EQ(ui.Progress().Title(), kProgressTitle);
    EXPECT_EQ(ui.Progress().Text(), "Starting...");
    // A range of 0 to 3 with step 1 puts the position at 2 after two steps.
    SetProgressRange(0, 3, 1);
    StepProgress();
    StepProgress();
    LogProgressMessage("one");
    LogProgressMessage("two");
    SetProgressText("Working");
    EXPECT_EQ(ui.Progress().Position(), 2);
    EXPECT_EQ(ui.Progress().Text(), "Working");
    EXPECT_EQ(ui.Progress().LogLines(), (std::vector<std::string>{"one", "two"}));
    EndProgress();
    EXPECT_FALSE(ui.Progress().IsOpen());
    StepProgress();
    EXPECT_EQ(ui.Progress().Position(), 2) << "closed: a step does nothing";
    StartProgress();
    // The window opened just above is still open here, and ExitProgress must close it.
    ExitProgress();
    EXPECT_FALSE(ui.Progress().IsOpen()) << "shut-down closes a window left open";
}

TEST(ProgressInterface, HeadlessFormDoesNothing)
{
    // An empty facade leaves the headless form, whose calls must not fail even with an inverted
    // range and a zero step, and which never reports a cancel.
    SetUi({});
    StartProgress();
    SetProgressRange(5, 1, 0);
    StepProgress();
    EXPECT_FALSE(Ui().progress->CheckCancel());
    EndProgress();
}
