// The working folder command's step after its dialog.
#include "app/tools/WorkingFolder.h"

#include "app/document/DocumentFixture.h"
#include "support/TempDir.h"

#include <filesystem>

using WorkingFolderTest = DocumentTest;

// An empty answer still counts as done (1), but neither the document's folder nor the process's
// current directory may change.
TEST_F(WorkingFolderTest, EmptyTextChangesNothing)
{
    const std::string before = doc->GetWorkingFolder();
    const auto cwd = std::filesystem::current_path();
    EXPECT_EQ(ApplyWorkingFolder(doc.get(), ""), 1);
    EXPECT_EQ(doc->GetWorkingFolder(), before);
    EXPECT_EQ(std::filesystem::current_path(), cwd);
}

TEST_F(WorkingFolderTest, FolderBecomesTheWorkingFolder)
{
    TempDir dir;
    // The document keeps the text exactly as given, while the process directory is compared with
    // the canonical form, since the two spellings of the same folder can differ.
    EXPECT_EQ(ApplyWorkingFolder(doc.get(), dir.Path().string()), 1);
    EXPECT_EQ(doc->GetWorkingFolder(), dir.Path().string());
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(dir.Path()));
}

TEST_F(WorkingFolderTest, FolderThatCannotBeEnteredIsReportedAndChangesNothing)
{
    TempDir dir;
    const std::string before = doc->GetWorkingFolder();
    // The fake message box is given an OK answer in advance, ready for the one report the failing
    // call makes.
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    // A child of a freshly made temporary folder does not exist, so entering it fails and the call
    // returns 0.
    EXPECT_EQ(ApplyWorkingFolder(doc.get(), (dir.Path() / "missing").string()), 0);
    ASSERT_EQ(ui.MessageBox().Calls().size(), 1u);
    EXPECT_EQ(ui.MessageBox().Calls()[0].text, "Error setting working directory!");
    EXPECT_EQ(ui.MessageBox().Calls()[0].caption, "");
    EXPECT_EQ(ui.MessageBox().Calls()[0].type, platform::kMbOk);
    EXPECT_EQ(doc->GetWorkingFolder(), before);
}
