// Saves under a new name that a full disk refuses, as a user meets them over the sample ped: the
// ped export, Object > Save object as and File > Save As fail, and the ped keeps the name of its
// own set (the window its title). What the user does next goes where they ask: a retry of the
// export, into the same folder or another, holds every texture, and Object > Save object writes
// the ped's own set and nothing where the write failed.
#include "EditorFixture.h"

#include "app/shell/FrameOperations.h"
#include "platform/WriteFault.h"

#include <cerrno>

using namespace journeys;

namespace {

class FailedSaveAsJourney : public EditorTest
{
protected:
    // Opens the sample ped through File > Open and gives its object, selected as the open leaves
    // it.
    CWorldObject* OpenSamplePed()
    {
        OpenThroughMenu(Sample("ped") / "ped.kdf");
        EXPECT_TRUE(Boxes().empty());
        const std::vector<CWorldObject*>& tops = doc->GetRootWorldObject()->GetChildren();
        EXPECT_EQ(tops.size(), 1u);
        return tops.empty() ? nullptr : tops.front();
    }

    // The ped export's template, below the folder the editor started in (the first folder of
    // the engine's search path).
    void WritePedTemplate()
    {
        fs::create_directories(fs::current_path() / "Data");
        WriteFile(fs::current_path() / "Data" / "ActivePed.txt", "// Active ped\r\n");
    }

    // Tools > Save ped into folder (as walker.txt), the set's data file refused by a full disk
    // when full is set. The boxes shown are answered.
    void ExportPedTo(const fs::path& folder, bool full)
    {
        fs::create_directories(folder);
        if (full) {
            platform::FailWriteOnce((folder / "walker.kdf").string(), 1, ENOSPC);
            ui->MessageBox().QueueAnswer(platform::kIdOk);
        }
        ui->FileDialog().QueueChoice((folder / "walker.txt").string());
        Trigger(kCmdSavePed);
        platform::ClearWriteFault();
    }

    // Object > Save object, its word answered.
    void SaveObjectThroughMenu()
    {
        ui->MessageBox().QueueAnswer(platform::kIdOk);
        Trigger(kCmdSaveObject);
    }

    // The sample's texture, as the export copies it.
    std::string SkinPicture() const { return ReadFile(Sample("ped") / "tiffrgb" / "pedskin.tif"); }
};

} // namespace

TEST_F(FailedSaveAsJourney, APedExportTheDiskRefusesIsTriedAgainWithItsTextures)
{
    Start();
    WritePedTemplate();
    CWorldObject* ped = OpenSamplePed();
    ASSERT_NE(ped, nullptr);
    const std::string home = ped->GetBaseName();
    ASSERT_FALSE(SkinPicture().empty());

    // Room for the texture, none for the set: the export says why, and leaves nothing there.
    const fs::path full = m_dir / "full";
    ExportPedTo(full, true);
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes().back(), "Error!|Error saving data!\nNo space left on the device: " +
                                  (full / "walker.kdf").string());
    EXPECT_EQ(ped->GetBaseName(), home);
    EXPECT_TRUE(fs::is_empty(full));

    // Object > Save object writes the ped (it is one now) into its own set, not where the export
    // failed.
    const FileStates own = AgedFiles(SetFilesOf(Sample("ped"), "ped"));
    SaveObjectThroughMenu();
    EXPECT_EQ(Boxes().back(), "Success|Object saved.");
    EXPECT_TRUE(Rewritten(own));
    EXPECT_NE(ReadFile(Sample("ped") / "ped.kdf").find("Bip01 Head"), std::string::npos);
    EXPECT_TRUE(fs::is_empty(full));
    EXPECT_FALSE(doc->IsObjectChanged(ped));

    // Tried again into another folder: the set and its texture are there, and the ped lives
    // there from now on.
    const size_t shown = Boxes().size();
    const fs::path other = m_dir / "other";
    ExportPedTo(other, false);
    EXPECT_EQ(Boxes().size(), shown) << Boxes().back();
    EXPECT_EQ(ReadFile(other / "tiffrgb" / "pedskin.TIF"), SkinPicture());
    EXPECT_TRUE(fs::exists(other / "walker.kdf"));
    EXPECT_EQ(ped->GetBaseName(), (other / "walker").string());

    // Refused again on a full disk, then tried again into the same folder: not taken for the
    // ped's own folder, and the texture is there.
    const fs::path again = m_dir / "again";
    ExportPedTo(again, true);
    EXPECT_EQ(ped->GetBaseName(), (other / "walker").string());
    EXPECT_TRUE(fs::is_empty(again));
    const size_t refused = Boxes().size();
    ExportPedTo(again, false);
    EXPECT_EQ(Boxes().size(), refused) << Boxes().back();
    EXPECT_EQ(ReadFile(again / "tiffrgb" / "pedskin.TIF"), SkinPicture());
    EXPECT_TRUE(fs::exists(again / "walker.kdf"));
    EXPECT_EQ(ped->GetBaseName(), (again / "walker").string());
    EXPECT_EQ(ui->FileDialog().PendingAnswers(), 0u);
}

TEST_F(FailedSaveAsJourney, ASaveAsTheDiskRefusesKeepsTheObjectsOwnName)
{
    Start();
    CWorldObject* ped = OpenSamplePed();
    ASSERT_NE(ped, nullptr);
    const std::string home = ped->GetBaseName();
    const QString title = frame->windowTitle();
    const std::string documentPath = manager->GetPathName();
    const fs::path copy = m_dir / "copy";
    fs::create_directories(copy);

    // Object > Save object as, then File > Save As (Ctrl+F2), each refused by a full disk.
    struct Case
    {
        const char* name;
        std::function<void()> run;
        const char* lastWord; // the box the command ends with, after the data step's own
    };
    const Case kCases[] = {
        {"Object > Save object as", [&] { Trigger(kCmdSaveObjectAs); },
         "Error!|Error saving file.\nNo space left on the device: "},
        {"File > Save As", [&] { PressKey(Qt::Key_F2, Qt::ControlModifier); }, nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const fs::path target = copy / "copy.kdf";
        platform::FailWriteOnce(target.string(), 1, ENOSPC);
        ui->FileDialog().QueueChoice(target.string());
        ui->MessageBox().QueueAnswer(platform::kIdOk);
        if (c.lastWord != nullptr)
            ui->MessageBox().QueueAnswer(platform::kIdOk);
        const size_t before = Boxes().size();
        c.run();
        platform::ClearWriteFault();
        const std::vector<std::string> shown = Boxes();
        ASSERT_EQ(shown.size(), before + (c.lastWord != nullptr ? 2 : 1));
        EXPECT_EQ(shown[before],
                  "Error!|Error saving data!\nNo space left on the device: " + target.string());
        if (c.lastWord != nullptr) {
            EXPECT_EQ(shown.back(), c.lastWord + target.string());
        }
        EXPECT_EQ(ped->GetBaseName(), home);
        EXPECT_EQ(manager->GetPathName(), documentPath);
        EXPECT_EQ(frame->windowTitle(), title);
        EXPECT_TRUE(fs::is_empty(copy));
    }

    // Object > Save object writes the ped's own set, and nothing where the save failed.
    const FileStates own = AgedFiles(SetFilesOf(Sample("ped"), "ped"));
    SaveObjectThroughMenu();
    EXPECT_EQ(Boxes().back(), "Success|Object saved.");
    EXPECT_TRUE(Rewritten(own));
    EXPECT_TRUE(fs::is_empty(copy));
    EXPECT_EQ(ui->FileDialog().PendingAnswers(), 0u);
}
