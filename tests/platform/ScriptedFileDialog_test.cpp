/*
 * Tests a scripted file dialog. It answers Show calls from a queue of choices and cancels, taken
 * in order, and records each request with the result it got. A call it cannot answer (nothing
 * queued, or several paths for a one-file dialog) goes to an unexpected-call handler and is
 * cancelled. The fixture's handler collects these reports so a test can check them instead of
 * stopping.
 */
#include "platform/ScriptedFileDialog.h"

#include <gtest/gtest.h>

using namespace platform;

class ScriptedFileDialogTest : public ::testing::Test
{
protected:
    // The handler is installed before any test calls Show, so every complaint lands in
    // m_unexpected.
    ScriptedFileDialogTest()
    {
        m_dialog.SetUnexpectedCallHandler(
            [this](const std::string& what) { m_unexpected.push_back(what); });
    }

    ScriptedFileDialog m_dialog;
    std::vector<std::string> m_unexpected;
};

TEST_F(ScriptedFileDialogTest, AnswersFromTheQueueAndRecordsEveryRequest)
{
    m_dialog.QueueChoice(std::vector<std::string>{"/data/a.mat", "/data/b.mat"});
    // Queued answers are used in order: the first Show gets the two paths, the second a cancel,
    // the third the single path.
    m_dialog.QueueCancel();
    m_dialog.QueueChoice("/data/out.qvp");
    const FileDialogRequest open{.mode = FileDialogMode::Open,
                                 .title = "Please locate material: 'ROAD'...",
                                 .filter = "Tessera Material Files (*.mat)|*.mat||",
                                 .defaultExtension = "mat",
                                 .severalFiles = true};
    FileDialogResult result = m_dialog.Show(open);
    EXPECT_TRUE(result.accepted);
    EXPECT_EQ(result.paths, (std::vector<std::string>{"/data/a.mat", "/data/b.mat"}));
    result = m_dialog.Show(open);
    EXPECT_FALSE(result.accepted);
    EXPECT_TRUE(result.paths.empty());
    result = m_dialog.Show({.mode = FileDialogMode::Save, .initialName = "test"});
    EXPECT_EQ(result.paths, std::vector<std::string>{"/data/out.qvp"});

    EXPECT_TRUE(m_unexpected.empty());
    ASSERT_EQ(m_dialog.Calls().size(), 3u);
    EXPECT_EQ(m_dialog.Calls()[0].request.title, "Please locate material: 'ROAD'...");
    EXPECT_EQ(m_dialog.Calls()[0].request.defaultExtension, "mat");
    EXPECT_TRUE(m_dialog.Calls()[0].request.severalFiles);
    EXPECT_FALSE(m_dialog.Calls()[1].result.accepted);
    EXPECT_EQ(m_dialog.Calls()[2].request.mode, FileDialogMode::Save);
    EXPECT_EQ(m_dialog.Calls()[2].request.initialName, "test");
}

TEST_F(ScriptedFileDialogTest, ComplainsAboutADialogItDidNotExpect)
{
    // With nothing queued, Show reports "no answer queued" and returns a result that is not
    // accepted.
    EXPECT_FALSE(m_dialog.Show({.title = "Open"}).accepted);
    // Several paths for a dialog that allows one: reported, and the dialog is cancelled.
    m_dialog.QueueChoice(std::vector<std::string>{"/a", "/b"});
    EXPECT_FALSE(m_dialog.Show({.mode = FileDialogMode::Save, .title = "Save As"}).accepted);
    // The refused two-path answer is still taken off the queue.
    EXPECT_EQ(m_dialog.PendingAnswers(), 0u);
    ASSERT_EQ(m_unexpected.size(), 2u);
    EXPECT_NE(m_unexpected[0].find("no answer queued"), std::string::npos) << m_unexpected[0];
    EXPECT_NE(m_unexpected[1].find("2 paths"), std::string::npos) << m_unexpected[1];
}
