/*
 * Checks the process-wide facades that Ui() returns. With nothing installed, each one answers at
 * once. A ScriptedUi installs its own facades for its scope and puts the earlier ones back when it
 * ends. SetUi fills any null member with the headless form.
 */
#include "platform/Ui.h"

#include "platform/ScriptedUi.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Ui, HeadlessFacadesNeverBlock)
{
    UiFacades& ui = Ui();
    EXPECT_EQ(ui.messageBox->Show("text", "caption", kMbOk), kIdOk);
    // The headless box declines: a yes/no question gets no, and a retry/cancel question gets
    // cancel.
    EXPECT_EQ(ui.messageBox->Show("text", "caption", kMbYesNo), kIdNo);
    EXPECT_EQ(ui.messageBox->Show("text", "caption", kMbRetryCancel), kIdCancel);
    EXPECT_FALSE(ui.fileDialog->Show({.title = "Open"}).accepted);
    ui.progress->Start("title");
    ui.progress->Step();
    ui.progress->Close();
}

TEST(Ui, ScriptedUiIsInForceForItsLifetime)
{
    IMessageBox* headless = Ui().messageBox;
    {
        ScriptedUi scripted;
        // Any call that has no queued answer reaches this handler, which fails the test.
        scripted.SetUnexpectedCallHandler([](const std::string& what) { ADD_FAILURE() << what; });
        EXPECT_EQ(Ui().messageBox, &scripted.MessageBox());
        EXPECT_EQ(Ui().fileDialog, &scripted.FileDialog());
        EXPECT_EQ(Ui().progress, &scripted.Progress());
        scripted.MessageBox().QueueAnswer(kIdRetry);
        EXPECT_EQ(Ui().messageBox->Show("Retry?", "Problem.", kMbRetryCancel), kIdRetry);
        Ui().progress->Start("Please wait...");
        EXPECT_TRUE(scripted.Progress().IsOpen());
    }
    EXPECT_EQ(Ui().messageBox, headless);
}

TEST(Ui, NullMembersInstallTheHeadlessForms)
{
    ScriptedProgress progress;
    SetUi({nullptr, nullptr, &progress});
    EXPECT_NE(Ui().messageBox, nullptr);
    EXPECT_NE(Ui().fileDialog, nullptr);
    EXPECT_EQ(Ui().progress, &progress);
    // An empty set puts the headless form back in every member, progress included.
    SetUi({});
    EXPECT_NE(Ui().progress, &progress);
    EXPECT_NE(Ui().progress, nullptr);
}
