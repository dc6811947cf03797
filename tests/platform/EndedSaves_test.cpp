// Saves of a set of four files cut short at every step of their group (in this process through
// the group's test seam, and in a forked child that really ends), then settled as the next open
// settles them: byte for byte all old or all new, and nothing hidden left behind.
#include "platform/EndedSaves.h"

#include "platform/AtomicFile.h"
#include "platform/AtomicFileGroup.h"
#include "platform/FileErrors.h"

#include "support/ReadOnlyFolder.h"
#include "support/TempDir.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace platform;
namespace fs = std::filesystem;
using Step = AtomicFileGroup::Step;
using StepAction = AtomicFileGroup::StepAction;

namespace {

const std::vector<std::string> kSetNames = {"car.mat", "car.dat", "car.act", "car.kdf"};

std::string OldBytes(const std::string& name)
{
    return "old " + name;
}

std::string NewBytes(const std::string& name)
{
    return "the new bytes of " + name; // another size than the old ones
}

// A seam that does what it is told at one step and lets every other go.
AtomicFileGroup::StepSeam At(Step step, int nth, StepAction action)
{
    return [=](Step s, int n) { return s == step && n == nth ? action : StepAction::Go; };
}

// Each test with hard links, then again as on a file system without them.
class EndedSaves : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override { AtomicFileGroup::SetHardLinksUsed(GetParam()); }
    void TearDown() override
    {
        AtomicFileGroup::SetStepSeam({});
        AtomicFileGroup::SetHardLinksUsed(true);
    }

    // The set as it was before the save; without: a file the set did not have yet.
    static void WriteOldSet(const TempDir& dir, const std::string& without = "")
    {
        for (const std::string& name : kSetNames)
            if (name != without)
                dir.Write(name, OldBytes(name));
    }

    static std::vector<std::string> SetFiles(const TempDir& dir)
    {
        std::vector<std::string> files;
        for (const std::string& name : kSetNames)
            files.push_back((dir / name).string());
        return files;
    }

    // Saves the new set as one group; Commit()'s result.
    static bool SaveNewSet(const TempDir& dir)
    {
        AtomicFileGroup group;
        for (const std::string& name : kSetNames) {
            const std::string bytes = NewBytes(name);
            if (!WriteFileAtomic((dir / name).string(), bytes.data(), bytes.size()))
                return false;
        }
        return group.Commit();
    }

    // SaveNewSet() with seam deciding each step of the group.
    static bool SaveNewSetCut(const TempDir& dir, const AtomicFileGroup::StepSeam& seam)
    {
        AtomicFileGroup::SetStepSeam(seam);
        const bool saved = SaveNewSet(dir);
        AtomicFileGroup::SetStepSeam({});
        return saved;
    }

    // Settles the set as an open does: one save settled with outcome, the whole set new when it
    // was completed and old when it was put back, and nothing left beside it.
    static void ExpectSettled(const TempDir& dir, EndedSaveOutcome outcome)
    {
        const std::vector<EndedSave> settled = SettleEndedSaves(SetFiles(dir));
        ASSERT_EQ(settled.size(), 1u);
        EXPECT_EQ(settled[0].outcome, outcome);
        EXPECT_EQ(SetState(dir), outcome == EndedSaveOutcome::Completed ? "new" : "old");
        EXPECT_EQ(TempDir::Names(dir.Path()), SetNamesPresent());
    }

    // "old" or "new" when every file of the set is so (a missing file counts as old when the
    // set did not have it), else what each holds.
    static std::string SetState(const TempDir& dir, const std::string& without = "")
    {
        bool allOld = true, allNew = true;
        std::string each;
        for (const std::string& name : kSetNames) {
            const fs::path path = dir / name;
            const std::string bytes = TempDir::Read(path);
            const bool isOld = name == without ? !fs::exists(path) : bytes == OldBytes(name);
            allOld = allOld && isOld;
            allNew = allNew && bytes == NewBytes(name);
            each += name + "=" + (fs::exists(path) ? bytes : "missing") + " ";
        }
        return allOld ? "old" : allNew ? "new" : each;
    }

    static std::vector<std::string> SetNamesPresent(const std::string& without = "")
    {
        std::vector<std::string> names;
        for (const std::string& name : kSetNames)
            if (name != without)
                names.push_back(name);
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Every step of one save of the set, in the order the group takes them, and whether a save cut
// short right after it is completed (else it is undone).
struct CutCase
{
    Step step;
    int nth;
    bool completed;
};

std::vector<CutCase> EveryStep(int kept)
{
    std::vector<CutCase> cases;
    for (int i = 1; i <= kept; i++)
        cases.push_back({Step::Keep, i, false});
    cases.push_back({Step::Record, 1, true});
    for (int i = 1; i <= 4; i++)
        cases.push_back({Step::Rename, i, true});
    cases.push_back({Step::Record, 2, true}); // marked done
    for (int i = 1; i <= kept; i++)
        cases.push_back({Step::Remove, i, true});
    return cases;
}

const char* StepName(Step step)
{
    switch (step) {
    case Step::Keep:
        return "keep";
    case Step::Record:
        return "record";
    case Step::Rename:
        return "rename";
    case Step::Remove:
        return "remove";
    }
    return "?";
}

} // namespace

TEST_P(EndedSaves, ASaveCutShortAtAnyStepIsCompletedOrUndoneWhole)
{
    // The set had every file, or not yet its materials (a target with no old file).
    for (const std::string without : {"", "car.mat"}) {
        const int kept = without.empty() ? 4 : 3;
        for (const CutCase& c : EveryStep(kept)) {
            SCOPED_TRACE(std::string("cut after ") + StepName(c.step) + " " +
                         std::to_string(c.nth) + (without.empty() ? "" : ", no old materials"));
            TempDir dir;
            WriteOldSet(dir, without);
            EXPECT_FALSE(SaveNewSetCut(dir, At(c.step, c.nth, StepAction::Crash)));
            ASSERT_GT(TempDir::Names(dir.Path()).size(), SetNamesPresent(without).size())
                << "the cut save left files of its own";

            const std::vector<EndedSave> settled = SettleEndedSaves(SetFiles(dir));
            ASSERT_EQ(settled.size(), 1u);
            EXPECT_EQ(settled[0].outcome,
                      c.completed ? EndedSaveOutcome::Completed : EndedSaveOutcome::PutBack);
            EXPECT_EQ(SetState(dir, without), c.completed ? "new" : "old");
            const std::vector<std::string> names =
                c.completed ? SetNamesPresent() : SetNamesPresent(without);
            EXPECT_EQ(TempDir::Names(dir.Path()), names) << "nothing hidden is left";
            EXPECT_TRUE(SettleEndedSaves(SetFiles(dir)).empty()) << "settled once only";
        }
    }
}

TEST_P(EndedSaves, RenamesRefusedFromTheSecondOnLeaveAMixThatTheNextOpenPutsBack)
{
    TempDir dir;
    WriteOldSet(dir);
    // The disk refuses renames from the second on, the old files' way back included.
    AtomicFileGroup::SetStepSeam([](Step s, int n) {
        return s == Step::Rename && n >= 2 ? StepAction::Fail : StepAction::Go;
    });
    {
        AtomicFileGroup group;
        for (const std::string& name : kSetNames) {
            const std::string bytes = NewBytes(name);
            ASSERT_TRUE(WriteFileAtomic((dir / name).string(), bytes.data(), bytes.size()));
        }
        ClearFileError();
        EXPECT_FALSE(group.Commit());
        EXPECT_EQ(LastFileError().code, EIO);
        EXPECT_EQ(LastFileError().path, (dir / "car.dat").string());
        EXPECT_FALSE(group.LeftAsItWas());
        EXPECT_EQ(group.NewTargets(), std::vector<std::string>{(dir / "car.mat").string()});
        EXPECT_EQ(group.OldTargets(),
                  (std::vector<std::string>{(dir / "car.dat").string(), (dir / "car.act").string(),
                                            (dir / "car.kdf").string()}));
        EXPECT_EQ(NotPlacedText(group),
                  "The new files could not replace the old ones, and the old ones could not all be "
                  "put back.\nThese files are new: car.mat\nThese files are old: car.dat, car.act, "
                  "car.kdf"
                  "\nTheir old files are kept and will be put back the next time these files are "
                  "opened or saved.");
    }
    AtomicFileGroup::SetStepSeam({});
    EXPECT_EQ(TempDir::Read(dir / "car.mat"), NewBytes("car.mat"));
    ExpectSettled(dir, EndedSaveOutcome::PutBack);
}

TEST_P(EndedSaves, AKeptFileThatCannotBeRemovedGoesAtTheNextOpen)
{
    TempDir dir;
    WriteOldSet(dir);
    EXPECT_TRUE(SaveNewSetCut(dir, At(Step::Remove, 2, StepAction::Fail)))
        << "the save itself succeeded";
    EXPECT_EQ(SetState(dir), "new");
    EXPECT_EQ(TempDir::Names(dir.Path()).size(), 6u) << "the kept file and the record stay";
    ExpectSettled(dir, EndedSaveOutcome::Completed);
}

TEST_P(EndedSaves, AFolderThatCannotBeWrittenKeepsItsLeftoversAndSaysWhy)
{
    TempDir dir;
    WriteOldSet(dir);
    EXPECT_FALSE(SaveNewSetCut(dir, At(Step::Rename, 2, StepAction::Crash)));
    const std::vector<std::string> before = TempDir::Names(dir.Path());
    const std::string mat = TempDir::Read(dir / "car.mat");
    {
        ReadOnlyFolder readOnly(dir.Path());
        if (!readOnly.Refuses())
            GTEST_SKIP() << "the folder cannot be made read-only here";
        const std::vector<EndedSave> settled = SettleEndedSaves(SetFiles(dir));
        ASSERT_EQ(settled.size(), 1u);
        EXPECT_EQ(settled[0].outcome, EndedSaveOutcome::LeftAsItIs);
        EXPECT_EQ(settled[0].error, EACCES);
        EXPECT_EQ(settled[0].path, dir.Path().string());
        EXPECT_EQ(TempDir::Names(dir.Path()), before) << "nothing changed";
        EXPECT_EQ(TempDir::Read(dir / "car.mat"), mat);
    }
    // Once it can be written, the save is completed.
    ExpectSettled(dir, EndedSaveOutcome::Completed);
}

TEST_P(EndedSaves, ANewSaveSettlesWhatAnEndedOneLeftFirst)
{
    TempDir dir;
    WriteOldSet(dir);
    EXPECT_FALSE(SaveNewSetCut(dir, At(Step::Rename, 2, StepAction::Crash)));
    AtomicFileGroup group;
    ASSERT_TRUE(WriteFileAtomic((dir / "car.kdf").string(), "newer", 5));
    ASSERT_TRUE(group.Commit());
    EXPECT_EQ(TempDir::Read(dir / "car.kdf"), "newer");
    EXPECT_EQ(TempDir::Read(dir / "car.act"), NewBytes("car.act"))
        << "the ended save was completed";
    EXPECT_EQ(TempDir::Names(dir.Path()), SetNamesPresent());
}

TEST_P(EndedSaves, ARecordCutShortWhileItWasWrittenUndoesTheSave)
{
    // The record as the save wrote it, cut at every byte: only a whole record completes. (The
    // hidden files' numbers grow from save to save, and the record's length with them.)
    for (size_t cut = 0, whole = 1; cut <= whole; cut++) {
        SCOPED_TRACE("record cut at byte " + std::to_string(cut));
        TempDir dir;
        WriteOldSet(dir);
        EXPECT_FALSE(SaveNewSetCut(dir, At(Step::Record, 1, StepAction::Crash)));
        whole = 0;
        for (const std::string& name : TempDir::Names(dir.Path())) {
            if (name.size() > 7 && name.compare(name.size() - 7, 7, ".saving") == 0) {
                whole = fs::file_size(dir / name);
                fs::resize_file(dir / name, std::min(cut, whole));
            }
        }
        ASSERT_GT(whole, 0u);
        SettleEndedSaves(SetFiles(dir));
        EXPECT_EQ(SetState(dir), cut >= whole ? "new" : "old");
        EXPECT_EQ(TempDir::Names(dir.Path()), SetNamesPresent());
    }
}

TEST_P(EndedSaves, AGroupOverAFolderAndItsSubfolderIsSettledFromTheFolder)
{
    TempDir dir;
    WriteOldSet(dir);
    dir.Write("tiffrgb/car.tif", "old tif");
    AtomicFileGroup::SetStepSeam(At(Step::Rename, 2, StepAction::Crash));
    {
        AtomicFileGroup group;
        ASSERT_TRUE(WriteFileAtomic((dir / "tiffrgb/car.tif").string(), "new tif!", 8));
        for (const std::string& name : kSetNames) {
            const std::string bytes = NewBytes(name);
            ASSERT_TRUE(WriteFileAtomic((dir / name).string(), bytes.data(), bytes.size()));
        }
        EXPECT_FALSE(group.Commit());
    }
    AtomicFileGroup::SetStepSeam({});
    const std::vector<EndedSave> settled = SettleEndedSaves(SetFiles(dir));
    ASSERT_EQ(settled.size(), 1u);
    EXPECT_EQ(settled[0].outcome, EndedSaveOutcome::Completed);
    EXPECT_EQ(SetState(dir), "new");
    EXPECT_EQ(TempDir::Read(dir / "tiffrgb/car.tif"), "new tif!");
    EXPECT_EQ(TempDir::Names(dir / "tiffrgb"), std::vector<std::string>{"car.tif"});
    std::vector<std::string> names = SetNamesPresent();
    names.push_back("tiffrgb");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(TempDir::Names(dir.Path()), names);
}

TEST_P(EndedSaves, HiddenFilesWithoutARecordAreRemovedOrPutBack)
{
    TempDir dir;
    WriteOldSet(dir, "car.kdf");
    // Left by ended saves of this pid's earlier life: an older build's target moved aside, a new
    // file never put in place, an old file kept beside a target that is there.
    const std::string pid = std::to_string(getpid());
    dir.Write(".car.kdf." + pid + "-7.old", OldBytes("car.kdf"));
    dir.Write(".car.dat." + pid + "-8.tmp", NewBytes("car.dat"));
    dir.Write(".car.act." + pid + "-9.old", "older act");
    dir.Write(".other.kdf." + pid + "-1.tmp", "another set's");
    const std::vector<EndedSave> settled = SettleEndedSaves(SetFiles(dir));
    ASSERT_EQ(settled.size(), 1u);
    EXPECT_EQ(settled[0].outcome, EndedSaveOutcome::PutBack);
    EXPECT_EQ(SetState(dir), "old");
    std::vector<std::string> names = SetNamesPresent();
    names.insert(names.begin(), ".other.kdf." + pid + "-1.tmp");
    EXPECT_EQ(TempDir::Names(dir.Path()), names) << "another set's file is not touched";
}

TEST_P(EndedSaves, AGroupStillOpenInThisProcessIsLeftAlone)
{
    TempDir dir;
    WriteOldSet(dir);
    AtomicFileGroup group;
    for (const std::string& name : kSetNames) {
        const std::string bytes = NewBytes(name);
        ASSERT_TRUE(WriteFileAtomic((dir / name).string(), bytes.data(), bytes.size()));
    }
    EXPECT_TRUE(SettleEndedSaves(SetFiles(dir)).empty());
    ASSERT_TRUE(group.Commit());
    EXPECT_EQ(SetState(dir), "new");
    EXPECT_EQ(TempDir::Names(dir.Path()), SetNamesPresent());
}

// A child process that saves the set and ends, or stops, in the middle of it.
TEST_P(EndedSaves, AProcessThatEndsMidSaveLeavesASaveTheNextOpenCompletes)
{
    for (const bool stops : {false, true}) {
        SCOPED_TRACE(stops ? "stopped, then killed" : "ended");
        TempDir dir;
        WriteOldSet(dir);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            AtomicFileGroup::SetStepSeam([stops](Step s, int n) {
                if (s == Step::Rename && n == 3) {
                    if (!stops)
                        _exit(0);
                    raise(SIGSTOP);
                }
                return StepAction::Go;
            });
            SaveNewSet(dir);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, stops ? WUNTRACED : 0), child);
        if (stops) {
            ASSERT_TRUE(WIFSTOPPED(status));
            const std::vector<std::string> during = TempDir::Names(dir.Path());
            EXPECT_TRUE(SettleEndedSaves(SetFiles(dir)).empty()) << "its writer is alive";
            EXPECT_EQ(TempDir::Names(dir.Path()), during);
            kill(child, SIGKILL);
            ASSERT_EQ(waitpid(child, &status, 0), child);
        }
        EXPECT_EQ(TempDir::Read(dir / "car.mat"), NewBytes("car.mat"));
        EXPECT_EQ(TempDir::Read(dir / "car.act"), OldBytes("car.act"));
        ExpectSettled(dir, EndedSaveOutcome::Completed);
    }
}

INSTANTIATE_TEST_SUITE_P(Keeping, EndedSaves, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "HardLinks" : "Copies");
                         });
