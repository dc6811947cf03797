// A save of the sample car that did not finish, as the user meets it: the car opened, edited and
// saved (F2) while the set's group is cut short at one of its steps (the test seam stands for the
// editor ending there), then the editor started again and the car opened through File > Open (or
// imported): the set is whole, old or new, nothing hidden is left beside it, and one box names
// the set and says which. A folder that cannot be written keeps the leftovers and says why; a
// save whose renames were refused half-way names the files it left new and old, and the next
// open puts the old ones back.
#include "EditorFixture.h"

#include "platform/AtomicFileGroup.h"
#include "support/ReadOnlyFolder.h"

#include <fstream>

using namespace journeys;
using Step = platform::AtomicFileGroup::Step;
using StepAction = platform::AtomicFileGroup::StepAction;

namespace {

constexpr const char* kCompleted =
    "Warning...|An earlier save of car.kdf did not finish; it has been completed.";
constexpr const char* kPutBack = "Warning...|An earlier save of car.kdf did not finish; the files "
                                 "as they were before it have been put back.";

class EndedSave : public EditorTest
{
protected:
    void TearDown() override
    {
        platform::AtomicFileGroup::SetStepSeam({});
        platform::AtomicFileGroup::SetHardLinksUsed(true);
        EditorTest::TearDown();
    }

    fs::path Car() const { return Sample("car") / "car.kdf"; }

    // The car opened through File > Open, a part of it edited (its textures flipped, Shift+K)
    // and saved with F2 while seam decides each step of the set's group; the boxes the failed
    // save shows are answered. The set's files before the save in *before.
    void EditAndSaveCut(const platform::AtomicFileGroup::StepSeam& seam,
                        std::map<std::string, std::string>* before)
    {
        Start();
        OpenThroughMenu(Car());
        ASSERT_EQ(doc->GetRootWorldObject()->GetChildren().size(), 1u);
        CWorldObject* part = FirstPartWithModel(doc->GetRootWorldObject()->GetChildren().front());
        ASSERT_NE(part, nullptr);
        ASSERT_EQ(doc->SelectWorldObject(part), 1);
        PressKey(Qt::Key_K, Qt::ShiftModifier);
        *before = SetBytes();
        platform::AtomicFileGroup::SetStepSeam(seam);
        ui->SetUnexpectedCallHandler([](const std::string&) {});
        PressKey(Qt::Key_F2);
        platform::AtomicFileGroup::SetStepSeam({});
        ui->SetUnexpectedCallHandler([](const std::string& what) { ADD_FAILURE() << what; });
    }

    // The editor started again on an empty document, the car opened through File > Open and
    // the box about the ended save answered.
    void Reopen()
    {
        Stop();
        StartAndOpen();
        EXPECT_EQ(ui->MessageBox().PendingAnswers(), 0u) << "a box about the ended save";
    }

    // A fresh copy of the car, with files (by path, hidden ones and records among them) written
    // beside it or around it.
    void CopyCarWith(const std::map<fs::path, std::string>& files)
    {
        fs::remove_all(Sample("car"));
        fs::copy(SamplesFolder() / "car", Sample("car"));
        for (const auto& [path, bytes] : files)
            std::ofstream(path, std::ios::binary) << bytes;
    }

    // The editor started and the car opened through File > Open, its box answered.
    void StartAndOpen()
    {
        Start();
        ui->MessageBox().QueueAnswer(platform::kIdOk);
        OpenThroughMenu(Car());
    }

    // The four files of the set by name, with their bytes.
    std::map<std::string, std::string> SetBytes() const
    {
        std::map<std::string, std::string> bytes;
        for (const fs::path& file : SetFilesOf(Sample("car"), "car"))
            bytes[file.filename().string()] = ReadFile(file);
        return bytes;
    }

    // The set as the cut save meant it: each target's new file, still waiting beside it or
    // already in its place.
    std::map<std::string, std::string> MeantBytes() const
    {
        std::map<std::string, std::string> bytes = SetBytes();
        for (const fs::directory_entry& e : fs::directory_iterator(Sample("car"))) {
            const std::string name = e.path().filename().string();
            for (auto& [target, held] : bytes)
                if (name.rfind("." + target + ".", 0) == 0 && e.path().extension() == ".tmp")
                    held = ReadFile(e.path());
        }
        return bytes;
    }

    // The hidden files beside the set.
    std::vector<std::string> Hidden() const
    {
        std::vector<std::string> hidden;
        for (const fs::directory_entry& e : fs::directory_iterator(Sample("car")))
            if (e.path().filename().string()[0] == '.')
                hidden.push_back(e.path().filename().string());
        return hidden;
    }
};

} // namespace

TEST_F(EndedSave, ASaveCutShortIsSettledWholeWhenTheSetIsOpenedAgain)
{
    struct Case
    {
        const char* name;
        bool links;
        Step step;
        int nth;
        StepAction action;
        bool completed;
    };
    static const Case kCases[] = {
        {"after the first old file was kept", true, Step::Keep, 1, StepAction::Crash, false},
        {"after the second rename", true, Step::Rename, 2, StepAction::Crash, true},
        {"after the second rename, without links", false, Step::Rename, 2, StepAction::Crash, true},
        {"after the record was whole, without links", false, Step::Record, 2, StepAction::Crash,
         true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(Sample("car"));
        fs::copy(SamplesFolder() / "car", Sample("car"));
        platform::AtomicFileGroup::SetHardLinksUsed(c.links);
        std::map<std::string, std::string> before;
        EditAndSaveCut(
            [c](Step s, int n) { return s == c.step && n == c.nth ? c.action : StepAction::Go; },
            &before);
        ASSERT_FALSE(Hidden().empty()) << "the cut save left files of its own";
        const std::map<std::string, std::string> meant = MeantBytes();
        ASSERT_NE(meant, before) << "the edit changed the set";

        Reopen();
        ASSERT_FALSE(Boxes().empty());
        EXPECT_EQ(Boxes().front(), c.completed ? kCompleted : kPutBack);
        EXPECT_EQ(SetBytes(), c.completed ? meant : before);
        EXPECT_EQ(Hidden(), std::vector<std::string>());
        EXPECT_EQ(doc->GetRootWorldObject()->GetChildren().size(), 1u) << "the car opened";
        Stop();
    }
}

TEST_F(EndedSave, AnImportSettlesTheSetItImports)
{
    std::map<std::string, std::string> before;
    EditAndSaveCut(
        [](Step s, int n) {
            return s == Step::Rename && n == 3 ? StepAction::Crash : StepAction::Go;
        },
        &before);
    const std::map<std::string, std::string> meant = MeantBytes();
    Stop();
    Start({(Sample("track") / "TRACK.KDF").string()});
    ui->MessageBox().QueueAnswer(platform::kIdOk);
    ui->FileDialog().QueueChoice(Car().string());
    PressKey(Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(Boxes(), std::vector<std::string>{kCompleted});
    EXPECT_EQ(SetBytes(), meant);
    EXPECT_TRUE(Hidden().empty());
    EXPECT_EQ(doc->GetRootWorldObject()->GetChildren().size(), 2u) << "the car was imported";
}

TEST_F(EndedSave, AFolderThatCannotBeWrittenKeepsTheLeftoversAndTheOpenGoesOn)
{
    std::map<std::string, std::string> before;
    EditAndSaveCut(
        [](Step s, int n) {
            return s == Step::Rename && n == 2 ? StepAction::Crash : StepAction::Go;
        },
        &before);
    const std::vector<std::string> hidden = Hidden();
    const std::map<std::string, std::string> mixed = SetBytes();
    {
        ReadOnlyFolder readOnly(Sample("car"));
        if (!readOnly.Refuses())
            GTEST_SKIP() << "the car's folder cannot be made read-only here";
        Reopen();
        ASSERT_FALSE(Boxes().empty());
        EXPECT_EQ(Boxes().front(),
                  "Warning...|An earlier save of car.kdf did not finish, and the files it left "
                  "could not be settled; they are still there and the set is opened as it is.\n"
                  "Permission denied: " +
                      Sample("car").string());
        EXPECT_EQ(Hidden(), hidden);
        EXPECT_EQ(SetBytes(), mixed);
        EXPECT_EQ(doc->GetRootWorldObject()->GetChildren().size(), 1u) << "the car opened";
    }
    const std::map<std::string, std::string> meant = MeantBytes();
    Reopen();
    EXPECT_EQ(Boxes().front(), kCompleted);
    EXPECT_TRUE(Hidden().empty());
}

TEST_F(EndedSave, RenamesRefusedHalfWayNameTheFilesLeftNewAndTheNextOpenPutsTheOldOnesBack)
{
    // The disk refuses renames from the second on, the way back included.
    std::map<std::string, std::string> before;
    EditAndSaveCut(
        [](Step s, int n) {
            return s == Step::Rename && n >= 2 ? StepAction::Fail : StepAction::Go;
        },
        &before);
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes().front(),
              "Error!|Error saving object files!\nThe new files could not replace the old ones, "
              "and the old ones could not all be put back.\nThese files are new: car.mat\n"
              "These files are old: car.dat, car.act, car.kdf\nTheir old files are kept and will "
              "be put back the next time these files are opened or saved.\nInput/output error: " +
                  (Sample("car") / "car.dat").string());
    EXPECT_TRUE(doc->IsObjectChanged(doc->GetRootWorldObject()->GetChildren().front()));

    Reopen();
    EXPECT_EQ(Boxes().front(), kPutBack);
    EXPECT_EQ(SetBytes(), before);
    EXPECT_TRUE(Hidden().empty());
}

TEST_F(EndedSave, ASaveThatFinishedButKeptAFileIsCleanedUpQuietly)
{
    std::map<std::string, std::string> before;
    EditAndSaveCut(
        [](Step s, int n) {
            return s == Step::Remove && n == 1 ? StepAction::Fail : StepAction::Go;
        },
        &before);
    const std::map<std::string, std::string> saved = SetBytes();
    ASSERT_NE(saved, before) << "the save went through";
    ASSERT_FALSE(Hidden().empty()) << "a kept file and the record stayed";
    Stop();
    Start();
    OpenThroughMenu(Car());
    EXPECT_TRUE(Boxes().empty()) << "nothing to tell";
    EXPECT_EQ(SetBytes(), saved);
    EXPECT_TRUE(Hidden().empty());
}

TEST_F(EndedSave, ARecordThatLeavesTheFolderChangesNothingAndTheOpenSaysWhy)
{
    const fs::path victim = Sample("car").parent_path() / "victim.txt";
    CopyCarWith({{victim, "not the set's"},
                 {Sample("car") / ".car.kdf.999999999-1.saving",
                  "Trellik save record 2\r\nwriter\t1\tanother-boot\t1\r\n"
                  "new\tcar.kdf\t../victim.txt\t-\r\n"}});
    const std::map<std::string, std::string> before = SetBytes();
    StartAndOpen();
    EXPECT_EQ(Boxes(), std::vector<std::string>{
                           "Warning...|An earlier save of car.kdf did not finish, and the files it "
                           "left are left as they are: the record of that save names files "
                           "outside its folder. The set is opened as it is."});
    EXPECT_EQ(ReadFile(victim), "not the set's");
    EXPECT_EQ(SetBytes(), before);
    EXPECT_EQ(Hidden(), std::vector<std::string>{".car.kdf.999999999-1.saving"});
    EXPECT_EQ(doc->GetRootWorldObject()->GetChildren().size(), 1u) << "the car opened";
    fs::remove(victim);
}

TEST_F(EndedSave, ARecordWithANulChangesNothingAndTheOpenSaysItIsDamaged)
{
    // Beside a copy of the car, a user's own backup and notes, and a record of a save cut short
    // whose one line names, through a NUL, a missing target and a new file that the system would
    // read as the backup.
    const std::string nul(1, '\0');
    CopyCarWith({{Sample("car") / ".car.kdf.2024-12.old", "the user's own backup"},
                 {Sample("car") / ".notes", "the user's notes"},
                 {Sample("car") / ".car.kdf.999999999-1.saving",
                  "Trellik save record 2\r\nwriter\t1\tanother-boot\t1\r\n"
                  "new\tcar.kdf.2024-12.old" +
                      nul + "x\t.car.kdf.2024-12.old" + nul + "x.999999999-2.tmp\t-\r\n"}});
    const std::map<std::string, std::string> before = SetBytes();
    StartAndOpen();
    EXPECT_EQ(Boxes(), std::vector<std::string>{
                           "Warning...|An earlier save of car.kdf did not finish, and the files it "
                           "left are left as they are: the record of that save is damaged. The set "
                           "is opened as it is."});
    EXPECT_EQ(ReadFile(Sample("car") / ".car.kdf.2024-12.old"), "the user's own backup");
    EXPECT_EQ(ReadFile(Sample("car") / ".notes"), "the user's notes");
    EXPECT_EQ(SetBytes(), before);
    std::vector<std::string> hidden = Hidden();
    std::sort(hidden.begin(), hidden.end());
    EXPECT_EQ(hidden, (std::vector<std::string>{".car.kdf.2024-12.old",
                                                ".car.kdf.999999999-1.saving", ".notes"}));
    EXPECT_EQ(doc->GetRootWorldObject()->GetChildren().size(), 1u) << "the car opened";
}
