// Saves of a set of four files cut short at every step of their group (in this process through
// the group's test seam, and in a forked child that really ends), then settled as the next open
// settles them: byte for byte all old or all new, and nothing hidden left behind.
#include "platform/EndedSaves.h"

#include "platform/AtomicFile.h"
#include "platform/AtomicFileGroup.h"
#include "platform/FileErrors.h"

#include "support/FileKinds.h"
#include "support/FolderContents.h"
#include "support/ReadOnlyFolder.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

using namespace platform;
namespace fs = std::filesystem;
using Step = AtomicFileGroup::Step;
using StepAction = AtomicFileGroup::StepAction;

namespace {

const std::vector<std::string> kSetNames = {"car.mat", "car.dat", "car.act", "car.kdf"};

// The paths of the set's files in dir, as an open asks about them.
std::vector<std::string> SetFilesIn(const TempDir& dir)
{
    std::vector<std::string> files;
    for (const std::string& name : kSetNames)
        files.push_back((dir / name).string());
    return files;
}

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
        SetSettleSeam({});
        SetNameSwapsUsed(true);
    }

    // The set as it was before the save; without: a file the set did not have yet.
    static void WriteOldSet(const TempDir& dir, const std::string& without = "")
    {
        for (const std::string& name : kSetNames)
            if (name != without)
                dir.Write(name, OldBytes(name));
    }

    static std::vector<std::string> SetFiles(const TempDir& dir) { return SetFilesIn(dir); }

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

    // The name of the record a save left in dir; empty when there is none.
    static std::string RecordIn(const TempDir& dir)
    {
        for (const std::string& name : TempDir::Names(dir.Path()))
            if (fs::path(name).extension() == ".saving")
                return name;
        return {};
    }

    // Copies what from holds into to, with the files' dates.
    static void CopyFolder(const fs::path& from, const fs::path& to)
    {
        for (const fs::directory_entry& e : fs::directory_iterator(from)) {
            fs::copy(e.path(), to / e.path().filename());
            fs::last_write_time(to / e.path().filename(), fs::last_write_time(e.path()));
        }
    }

    // Whether every old and every new file of the set is still somewhere in dir.
    static bool HoldsBothSides(const TempDir& dir)
    {
        std::vector<std::string> held;
        for (const std::string& name : TempDir::Names(dir.Path()))
            held.push_back(TempDir::Read(dir / name));
        for (const std::string& name : kSetNames)
            for (const std::string& bytes : {OldBytes(name), NewBytes(name)})
                if (std::find(held.begin(), held.end(), bytes) == held.end())
                    return false;
        return true;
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

// Every step of one save of the set, in the order the group takes them, and what a save cut
// short right after it becomes at the next open.
enum class Settled { PutBack, Completed, Quietly };
struct CutCase
{
    Step step;
    int nth;
    Settled settled;
};

std::vector<CutCase> EveryStep(int kept)
{
    std::vector<CutCase> cases;
    cases.push_back({Step::Record, 1, Settled::PutBack}); // the kept files named
    for (int i = 1; i <= kept; i++)
        cases.push_back({Step::Keep, i, Settled::PutBack});
    cases.push_back({Step::Record, 2, Settled::Completed}); // the file lines, and "end"
    for (int i = 1; i <= 4; i++)
        cases.push_back({Step::Rename, i, Settled::Completed});
    cases.push_back({Step::Record, 3, Settled::Quietly}); // marked done
    for (int i = 1; i <= kept; i++)
        cases.push_back({Step::Remove, i, Settled::Quietly});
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
            if (c.settled == Settled::Quietly) {
                EXPECT_TRUE(settled.empty()) << "a save that was done is cleaned up quietly";
            } else {
                ASSERT_EQ(settled.size(), 1u);
                EXPECT_EQ(settled[0].outcome, c.settled == Settled::PutBack
                                                  ? EndedSaveOutcome::PutBack
                                                  : EndedSaveOutcome::Completed);
            }
            const bool isNew = c.settled != Settled::PutBack;
            EXPECT_EQ(SetState(dir, without), isNew ? "new" : "old");
            const std::vector<std::string> names =
                isNew ? SetNamesPresent() : SetNamesPresent(without);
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

TEST_P(EndedSaves, AKeptFileThatCannotBeRemovedGoesQuietlyAtTheNextOpen)
{
    TempDir dir;
    WriteOldSet(dir);
    EXPECT_TRUE(SaveNewSetCut(dir, At(Step::Remove, 2, StepAction::Fail)))
        << "the save itself succeeded";
    EXPECT_EQ(SetState(dir), "new");
    EXPECT_EQ(TempDir::Names(dir.Path()).size(), 6u) << "the kept file and the record stay";
    EXPECT_TRUE(SettleEndedSaves(SetFiles(dir)).empty()) << "the save did finish";
    EXPECT_EQ(SetState(dir), "new");
    EXPECT_EQ(TempDir::Names(dir.Path()), SetNamesPresent());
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

TEST_P(EndedSaves, ARecordCutAtEveryByteLosesNoFileOfEitherSide)
{
    // A save ended right after its record was whole (nothing replaced yet), and one ended after
    // its second rename (two targets new, two old); each record then cut at every length, as a
    // damaged disk may leave it. Whatever is left, no file of either side is lost, and the open
    // claims a completed or put-back save only when the set is whole.
    for (const CutCase& at : {CutCase{Step::Record, 2, Settled::Completed},
                              CutCase{Step::Rename, 2, Settled::Completed}}) {
        TempDir saved;
        WriteOldSet(saved);
        EXPECT_FALSE(SaveNewSetCut(saved, At(at.step, at.nth, StepAction::Crash)));
        const std::string record = RecordIn(saved);
        ASSERT_FALSE(record.empty());
        const std::string text = TempDir::Read(saved / record);
        for (size_t cut = 0; cut <= text.size(); cut++) {
            SCOPED_TRACE(std::string("ended after ") + StepName(at.step) + " " +
                         std::to_string(at.nth) + ", record cut at byte " + std::to_string(cut));
            TempDir dir;
            CopyFolder(saved.Path(), dir.Path());
            fs::resize_file(dir / record, cut);
            const std::vector<EndedSave> settled = SettleEndedSaves(SetFiles(dir));
            ASSERT_LE(settled.size(), 1u);
            const EndedSaveOutcome outcome =
                settled.empty() ? EndedSaveOutcome::Refused : settled[0].outcome;
            if (outcome == EndedSaveOutcome::Completed || outcome == EndedSaveOutcome::PutBack) {
                EXPECT_EQ(SetState(dir), outcome == EndedSaveOutcome::Completed ? "new" : "old");
                EXPECT_EQ(TempDir::Names(dir.Path()), SetNamesPresent());
            } else {
                EXPECT_EQ(outcome, EndedSaveOutcome::Refused);
                EXPECT_EQ(TempDir::Names(dir.Path()), TempDir::Names(saved.Path()))
                    << "nothing is removed";
                EXPECT_TRUE(HoldsBothSides(dir));
            }
            if (cut == text.size()) {
                EXPECT_EQ(outcome, EndedSaveOutcome::Completed);
            }
        }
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

TEST_P(EndedSaves, HiddenFilesThatNoRecordNamesAreNeverTouched)
{
    // Hidden files named as a save names its own, with no record: a user's own backup, files
    // of a save whose record is gone, a link out of the folder, a fifo. None is the settling's.
    TempDir outside;
    outside.Write("victim", "not a leftover");
    TempDir dir;
    WriteOldSet(dir, "car.kdf");
    dir.Write(".car.kdf.2024-12.old", "the user's own backup");
    dir.Write(".car.dat.7-8.tmp", NewBytes("car.dat"));
    dir.Write(".car.act.7-9.old", "older act");
    fs::create_symlink(outside / "victim", dir / ".car.mat.7-10.tmp");
    ASSERT_EQ(mkfifo((dir / ".car.mat.7-11.old").c_str(), 0600), 0);
    const std::vector<std::string> names = TempDir::Names(dir.Path());
    EXPECT_TRUE(SettleEndedSaves(SetFiles(dir)).empty());
    EXPECT_EQ(TempDir::Names(dir.Path()), names);
    EXPECT_EQ(SetState(dir, "car.kdf"), "old");
    EXPECT_EQ(TempDir::Read(dir / ".car.kdf.2024-12.old"), "the user's own backup");
    EXPECT_EQ(TempDir::Read(outside / "victim"), "not a leftover");
}

TEST_P(EndedSaves, ASetWithALongNameSettlesEachKeptFileToItsOwnTarget)
{
    // From 199 characters on, the four files of a set share the stem of their hidden files'
    // names; up to the longest name a folder allows.
    for (const size_t length : {size_t(199), size_t(200), size_t(230), size_t(NAME_MAX - 4)}) {
        SCOPED_TRACE("a base name of " + std::to_string(length) + " characters");
        const std::string base(length, 'c');
        std::vector<std::string> names;
        for (const char* extension : {".mat", ".dat", ".act", ".kdf"})
            names.push_back(base + extension);
        const auto save = [&](const TempDir& dir) {
            AtomicFileGroup group;
            for (const std::string& name : names)
                if (!WriteFileAtomic((dir / name).string(), ("new " + name).data(),
                                     4 + name.size()))
                    return false;
            return group.Commit();
        };
        const auto files = [&](const TempDir& dir) {
            std::vector<std::string> paths;
            for (const std::string& name : names)
                paths.push_back((dir / name).string());
            return paths;
        };
        // The old set, then a save of the new one that ends after its second rename.
        const auto saveCut = [&](const TempDir& dir) {
            for (const std::string& name : names)
                dir.Write(name, "old " + name);
            AtomicFileGroup::SetStepSeam(At(Step::Rename, 2, StepAction::Crash));
            EXPECT_FALSE(save(dir));
            AtomicFileGroup::SetStepSeam({});
        };
        {
            TempDir dir;
            saveCut(dir);
            const std::vector<EndedSave> settled = SettleEndedSaves(files(dir));
            ASSERT_EQ(settled.size(), 1u);
            EXPECT_EQ(settled[0].outcome, EndedSaveOutcome::Completed);
            for (const std::string& name : names)
                EXPECT_EQ(TempDir::Read(dir / name), "new " + name);
            std::vector<std::string> sorted = names;
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(TempDir::Names(dir.Path()), sorted);
        }
        {
            // The materials, already new, went missing since: their kept file stays where it is
            // rather than going over another file of the set.
            TempDir dir;
            saveCut(dir);
            fs::remove(dir / names[0]);
            const std::vector<std::string> before = TempDir::Names(dir.Path());
            const std::vector<EndedSave> settled = SettleEndedSaves(files(dir));
            ASSERT_EQ(settled.size(), 1u);
            EXPECT_EQ(settled[0].outcome, EndedSaveOutcome::Refused);
            EXPECT_EQ(settled[0].refusal, RecordRefusal::Mismatch);
            EXPECT_EQ(TempDir::Names(dir.Path()), before);
            EXPECT_EQ(TempDir::Read(dir / names[3]), "old " + names[3]);
        }
    }
}

TEST_P(EndedSaves, TwoProcessesOpeningOneLeftoverSettleItOnce)
{
    if (!GetParam())
        GTEST_SKIP() << "the keeping of old files plays no part";
    for (int trial = 0; trial < 200; trial++) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        TempDir dir;
        WriteOldSet(dir);
        EXPECT_FALSE(SaveNewSetCut(dir, At(Step::Rename, 2, StepAction::Crash)));
        // Its writer is another process of another boot, long ended.
        const fs::path record = dir / RecordIn(dir);
        std::string text = TempDir::Read(record);
        const size_t writer = text.find("\nwriter\t");
        const size_t end = text.find("\r\n", writer + 1);
        ASSERT_NE(end, std::string::npos);
        text.replace(writer + 1, end - writer - 1, "writer\t1\tanother-boot\t1");
        dir.Write(record.filename().string(), text);
        // Two opens at once; each tells what it said: 0 nothing, 1 completed, 2 anything else.
        pid_t openers[2];
        for (pid_t& opener : openers) {
            opener = fork();
            ASSERT_GE(opener, 0);
            if (opener == 0) {
                const std::vector<EndedSave> settled = SettleEndedSaves(SetFiles(dir));
                if (settled.empty())
                    _exit(0);
                _exit(settled.size() == 1 && settled[0].outcome == EndedSaveOutcome::Completed ? 1
                                                                                               : 2);
            }
        }
        int said[3] = {};
        for (pid_t opener : openers) {
            int status = 0;
            ASSERT_EQ(waitpid(opener, &status, 0), opener);
            ASSERT_TRUE(WIFEXITED(status));
            said[WEXITSTATUS(status)]++;
        }
        EXPECT_EQ(said[1], 1) << "one of them completed the save";
        EXPECT_EQ(said[0], 1) << "the other said nothing";
        EXPECT_EQ(SetState(dir), "new");
        EXPECT_EQ(TempDir::Names(dir.Path()), SetNamesPresent());
    }
}

// [SECTION] Files changed while they are being settled

TEST_P(EndedSaves, AFileReplacedBetweenItsCheckAndItsMoveStopsTheSettlingThere)
{
    // Another process renames a link into the name of a file the settling checked, just before
    // the settling moves or removes it: at each step of a completion and of a put-back, with a
    // target that had an old file and one that had none, swapping names in one step and not.
    // The renames refused from the second on, and every removal: the first target stays new.
    const AtomicFileGroup::StepSeam renamesRefused = [](Step s, int n) {
        return (s == Step::Rename && n >= 2) || s == Step::Remove ? StepAction::Fail
                                                                  : StepAction::Go;
    };
    struct Case
    {
        const char* name;
        std::string without; // a file the set did not have before the save
        AtomicFileGroup::StepSeam cut;
    };
    const Case cases[] = {
        {"a completion", "", At(Step::Rename, 2, StepAction::Crash)},
        {"a completion of a new target", "car.mat", At(Step::Record, 2, StepAction::Crash)},
        {"a put-back", "", renamesRefused},
        {"a put-back of a new target", "car.mat", renamesRefused},
    };
    TempDir outside;
    outside.Write("victim", "not the set's");
    for (const bool swaps : {true, false}) {
        SetNameSwapsUsed(swaps);
        for (const Case& c : cases) {
            const auto leave = [&](const TempDir& dir) {
                WriteOldSet(dir, c.without);
                EXPECT_FALSE(SaveNewSetCut(dir, c.cut));
            };
            int steps = 0;
            {
                TempDir dir;
                leave(dir);
                SetSettleSeam([&](const std::string&) { steps++; });
                SettleEndedSaves(SetFiles(dir));
                SetSettleSeam({});
            }
            ASSERT_GT(steps, 0) << c.name;
            for (int at = 1; at <= steps; at++) {
                SCOPED_TRACE(std::string(c.name) + ", a file replaced at step " +
                             std::to_string(at) + (swaps ? "" : ", names not swapped"));
                TempDir dir;
                leave(dir);
                std::string replaced;
                std::map<std::string, std::string> afterwards;
                int step = 0;
                SetSettleSeam([&](const std::string& path) {
                    if (++step != at)
                        return;
                    replaced = fs::path(path).filename().string();
                    fs::rename(path, outside / "moved away");
                    fs::create_symlink(outside / "victim", dir / "link");
                    fs::rename(dir / "link", path);
                    afterwards = FolderContents(dir.Path());
                });
                const std::vector<EndedSave> settled = SettleEndedSaves(SetFiles(dir));
                SetSettleSeam({});
                ASSERT_FALSE(replaced.empty());
                ASSERT_EQ(settled.size(), 1u);
                EXPECT_EQ(settled[0].outcome, EndedSaveOutcome::Changed);
                EXPECT_EQ(FolderContents(dir.Path()), afterwards)
                    << "nothing was moved or removed from there on";
                EXPECT_FALSE(RecordIn(dir).empty()) << "the record stays for the next open";
                for (const std::string& name : kSetNames) {
                    const fs::path target = dir / name;
                    if (name == replaced || (name == c.without && !fs::exists(target)))
                        continue;
                    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target))) << name;
                    const std::string bytes = TempDir::Read(target);
                    EXPECT_TRUE(bytes == OldBytes(name) || bytes == NewBytes(name)) << name;
                }
                EXPECT_EQ(TempDir::Read(outside / "victim"), "not the set's");
                fs::remove(outside / "moved away");
            }
        }
    }
    SetNameSwapsUsed(true);
}

INSTANTIATE_TEST_SUITE_P(Keeping, EndedSaves, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "HardLinks" : "Copies");
                         });

// [SECTION] Records that no save of ours wrote

namespace {

// A record as a folder from elsewhere may hold one: its writer of another boot, long ended.
// Records are named with a pid no process has, so that even one without a writer line is no
// live writer's.
std::string ForeignRecord(const std::vector<std::string>& lines, const char* header = nullptr)
{
    std::string text = std::string(header ? header : "Trellik save record 2") +
                       "\r\nwriter\t1\tanother-boot\t1\r\n";
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// A record's field for bytes: their size and checksum.
std::string DigestField(const std::string& bytes)
{
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08lx",
                  crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size())));
    return std::to_string(bytes.size()) + ":" + crc;
}

} // namespace

TEST(ForeignRecords, ARecordChangesNothingItDoesNotProve)
{
    // The sample set's folder with other files in it, a folder of other files beside it and a
    // file in the parent; a record beside the set names what no save of the set would.
    const std::string kdf = "old car.kdf";
    const std::string mine = "a hidden file shipped with the folder";
    struct Case
    {
        const char* name;
        std::vector<std::string> lines;
        RecordRefusal refusal;
        std::function<void(const fs::path& set)> prepare;
        const char* header = nullptr;
    };
    const auto none = [](const fs::path&) {};
    const std::string tmp = ".car.kdf.1-1.tmp";
    const std::string old = ".car.kdf.1-2.old";
    const std::string newLine = "new\tcar.kdf\t" + tmp + "\t-";
    const Case cases[] = {
        {"a new file by an absolute path",
         {"new\tcar.kdf\t@/other/victim.txt\t-"},
         RecordRefusal::Outside,
         none},
        {"a new file above the folder",
         {"new\tcar.kdf\t../other/victim.txt\t-"},
         RecordRefusal::Outside,
         none},
        {"a target above the folder",
         {"new\t../other/victim.txt\t../other/.victim.txt.1-1.tmp\t-"},
         RecordRefusal::Outside,
         none},
        {"a target in the parent folder",
         {"new\t../parent.txt\t../.parent.txt.1-1.tmp\t-"},
         RecordRefusal::Outside,
         none},
        {"a climb through an escape",
         {"new\tcar.kdf\t..%2Fother%2Fvictim.txt\t-"},
         RecordRefusal::Damaged,
         none},
        {"dots through an escape",
         {"new\t%2E%2E/other/victim.txt\tcar.kdf\t-"},
         RecordRefusal::Damaged,
         none},
        {"the target as its own new file",
         {"new\tcar.kdf\tcar.kdf\t-"},
         RecordRefusal::Damaged,
         none},
        {"a file of the set as a kept file",
         {newLine, "kept\tcar.kdf\tcar.dat"},
         RecordRefusal::Damaged,
         none},
        {"a kept file of another name",
         {newLine, "kept\tcar.kdf\t.README.txt.1-2.old"},
         RecordRefusal::Damaged,
         none},
        {"a record of another version",
         {newLine},
         RecordRefusal::Damaged,
         none,
         "Trellik save record 1"},
        {"a target that this save made, judged by its size",
         {newLine, "file\tcar.kdf\t" + tmp + "\t" + std::to_string(kdf.size()) + ":00000000\t-",
          "end", "undo"},
         RecordRefusal::Mismatch,
         none},
        {"another set's file replaced by a shipped one",
         {newLine, "new\tother.dat\t.other.dat.1-3.tmp\t-", "kept\tother.dat\t.other.dat.1-4.old",
          "file\tcar.kdf\t" + tmp + "\t" + DigestField(mine) + "\t-",
          "file\tother.dat\t.other.dat.1-3.tmp\t" + DigestField(mine) + "\t" + DigestField(mine),
          "end", "undo"},
         RecordRefusal::Mismatch,
         [&](const fs::path& set) {
             std::ofstream(set / ".other.dat.1-4.old") << mine;
             std::ofstream(set / tmp) << mine;
         }},
        {"a file of no set removed",
         {"new\tREADME.txt\t.README.txt.1-1.tmp\t-",
          "file\tREADME.txt\t.README.txt.1-1.tmp\t7:00000000\t-", "end", "undo"},
         RecordRefusal::Mismatch,
         none},
        {"a hidden link as a new file",
         {newLine, "file\tcar.kdf\t" + tmp + "\t" + DigestField("victim") + "\t-", "end"},
         RecordRefusal::NotRegular,
         [&](const fs::path& set) { fs::create_symlink("../other/victim.txt", set / tmp); }},
        {"a hidden link as a kept file",
         {newLine, "kept\tcar.kdf\t" + old,
          "file\tcar.kdf\t" + tmp + "\t" + DigestField(kdf) + "\t" + DigestField("victim"), "end",
          "undo"},
         RecordRefusal::NotRegular,
         [&](const fs::path& set) { fs::create_symlink("../other/victim.txt", set / old); }},
        {"a fifo as a new file",
         {newLine, "file\tcar.kdf\t" + tmp + "\t" + DigestField(mine) + "\t-", "end"},
         RecordRefusal::NotRegular,
         [&](const fs::path& set) { ASSERT_EQ(mkfifo((set / tmp).c_str(), 0600), 0); }},
        {"a folder as a new file",
         {newLine, "file\tcar.kdf\t" + tmp + "\t" + DigestField(mine) + "\t-", "end"},
         RecordRefusal::NotRegular,
         [&](const fs::path& set) { fs::create_directory(set / tmp); }},
        {"a fifo as the target",
         {"new\tcar.mat\t.car.mat.1-1.tmp\t-",
          "file\tcar.mat\t.car.mat.1-1.tmp\t" + DigestField(mine) + "\t-", "end"},
         RecordRefusal::NotRegular,
         [&](const fs::path& set) {
             fs::remove(set / "car.mat");
             ASSERT_EQ(mkfifo((set / "car.mat").c_str(), 0600), 0);
             std::ofstream(set / ".car.mat.1-1.tmp") << mine;
         }},
        {"a target through a linked folder",
         {"new\tcar.kdf\t" + tmp + "\t-", "new\tlinked/victim.txt\tlinked/.victim.txt.1-3.tmp\t-",
          "file\tcar.kdf\t" + tmp + "\t" + DigestField(mine) + "\t-",
          "file\tlinked/victim.txt\tlinked/.victim.txt.1-3.tmp\t" + DigestField(mine) + "\t-",
          "end"},
         RecordRefusal::Outside,
         [&](const fs::path& set) {
             fs::create_directory_symlink("../other", set / "linked");
             std::ofstream(set / tmp) << mine;
         }},
        {"lines out of order", {"end", newLine}, RecordRefusal::Damaged, none},
        {"a line the record does not know",
         {newLine, "remove\tcar.kdf"},
         RecordRefusal::Damaged,
         none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir root;
        const fs::path set = root / "set";
        for (const std::string& name : kSetNames)
            root.Write("set/" + name, "old " + name);
        root.Write("set/README.txt", "read me");
        root.Write("set/other.dat", "another set's data");
        root.Write("other/victim.txt", "victim");
        root.Write("parent.txt", "the parent's");
        c.prepare(set);
        std::vector<std::string> lines = c.lines;
        for (std::string& line : lines)
            if (const size_t at = line.find('@'); at != std::string::npos)
                line.replace(at, 1, root.Path().string());
        std::ofstream(set / ".car.kdf.999999999-900.saving") << ForeignRecord(lines, c.header);
        const std::map<std::string, std::string> before = FolderContents(root.Path());

        std::vector<std::string> files;
        for (const std::string& name : kSetNames)
            files.push_back((set / name).string());
        const std::vector<EndedSave> settled = SettleEndedSaves(files);
        ASSERT_EQ(settled.size(), 1u);
        EXPECT_EQ(settled[0].outcome, EndedSaveOutcome::Refused);
        EXPECT_EQ(settled[0].refusal, c.refusal);
        EXPECT_EQ(FolderContents(root.Path()), before) << "nothing changed";
    }
}

TEST(ForeignRecords, ALinkOrFifoAsTheRecordIsNeverFollowed)
{
    TempDir root;
    for (const std::string& name : kSetNames)
        root.Write("set/" + name, "old " + name);
    root.Write("other/record", ForeignRecord({"new\tcar.kdf\t.car.kdf.1-1.tmp\t-"}));
    fs::create_symlink("../other/record", root / "set/.car.kdf.999999999-900.saving");
    ASSERT_EQ(mkfifo((root / "set/.car.dat.999999999-901.saving").c_str(), 0600), 0);
    const std::map<std::string, std::string> before = FolderContents(root.Path());
    std::vector<std::string> files;
    for (const std::string& name : kSetNames)
        files.push_back((root / "set" / name).string());
    const std::vector<EndedSave> settled = SettleEndedSaves(files);
    ASSERT_EQ(settled.size(), 2u);
    for (const EndedSave& save : settled) {
        EXPECT_EQ(save.outcome, EndedSaveOutcome::Refused);
        EXPECT_EQ(save.refusal, RecordRefusal::NotRegular);
    }
    EXPECT_EQ(FolderContents(root.Path()), before);
}

TEST(ForeignRecords, AnEmptyRecordGoesOnlyWhenItsWriterLeftNothingElse)
{
    TempDir dir;
    for (const std::string& name : kSetNames)
        dir.Write(name, "old " + name);
    std::vector<std::string> files;
    for (const std::string& name : kSetNames)
        files.push_back((dir / name).string());
    // Made and cut before its first line: nothing of that save is here but the record.
    dir.Write(".car.mat.999999999-900.saving", "");
    EXPECT_TRUE(SettleEndedSaves(files).empty());
    EXPECT_EQ(TempDir::Names(dir.Path()),
              (std::vector<std::string>{"car.act", "car.dat", "car.kdf", "car.mat"}));
    // Beside files its writer made: the record lost its lines, and nothing is touched.
    dir.Write(".car.mat.999999999-900.saving", "");
    dir.Write(".car.mat.999999999-901.old", "old car.mat");
    const std::vector<std::string> names = TempDir::Names(dir.Path());
    const std::vector<EndedSave> settled = SettleEndedSaves(files);
    ASSERT_EQ(settled.size(), 1u);
    EXPECT_EQ(settled[0].refusal, RecordRefusal::Damaged);
    EXPECT_EQ(TempDir::Names(dir.Path()), names);
}

TEST(ForeignRecords, ANulOrARawByteTheWriterEscapesInAnyFieldIsDamage)
{
    // A record that would complete a save of car.kdf, beside the set with a user's own hidden
    // backup and another set's unfinished save; each field of it in turn holding a NUL or a byte
    // the writer escapes (tab, CR, LF, "%"), raw, before a last letter. Cut at the NUL, a path
    // would name the user's backup or the other set's files. (The boot id is written as the
    // system gives it, unescaped: a "%" there is no fault.)
    const std::string oldKdf = "old car.kdf";
    const std::string newKdf = "the new car.kdf";
    const std::string tmp = ".car.kdf.1-1.tmp";
    const std::string kept = ".car.kdf.1-2.old";
    const std::vector<std::vector<std::string>> lines = {
        {"writer", "1", "another-boot", "1"},
        {"new", "car.kdf", tmp, "-"},
        {"kept", "car.kdf", kept},
        {"file", "car.kdf", tmp, DigestField(newKdf), DigestField(oldKdf)},
        {"end"},
    };
    const auto text = [&](size_t line, size_t field, const std::string& added) {
        std::string record = "Trellik save record 2\r\n";
        for (size_t l = 0; l < lines.size(); l++) {
            for (size_t f = 0; f < lines[l].size(); f++)
                record += (f == 0 ? "" : "\t") + lines[l][f] +
                          (l == line && f == field ? added : std::string());
            record += "\r\n";
        }
        return record;
    };
    const auto prepare = [&](const TempDir& dir) {
        for (const std::string& name : kSetNames)
            dir.Write(name, name == "car.kdf" ? oldKdf : "old " + name);
        dir.Write(tmp, newKdf);
        dir.Write(kept, oldKdf);
        dir.Write(".car.kdf.2024-12.old", "the user's own backup");
        dir.Write(".car.kdf", "the user's notes");
        dir.Write(".other.dat.7-1.tmp", "another set's new file");
        dir.Write(".other.dat.7-2.saving", "another set's record");
    };
    {
        // As it stands, the record is acted on.
        TempDir dir;
        prepare(dir);
        dir.Write(".car.kdf.999999999-900.saving", text(0, 0, ""));
        const std::vector<EndedSave> settled = SettleEndedSaves({(dir / "car.kdf").string()});
        ASSERT_EQ(settled.size(), 1u);
        EXPECT_EQ(settled[0].outcome, EndedSaveOutcome::Completed);
        EXPECT_EQ(TempDir::Read(dir / "car.kdf"), newKdf);
    }
    for (const char* raw : {"\0", "\t", "\r", "\n", "%"}) {
        const std::string added = std::string(raw, raw[0] == '\0' ? 1 : std::strlen(raw)) + "x";
        for (size_t line = 0; line < lines.size(); line++) {
            for (size_t field = line == lines.size() - 1 ? 0 : 1; field < lines[line].size();
                 field++) {
                if (raw[0] == '%' && line == 0 && field == 2)
                    continue;
                SCOPED_TRACE("byte " + std::to_string(int(raw[0])) + " in field " +
                             std::to_string(field) + " of the " + lines[line][0] + " line");
                TempDir dir;
                prepare(dir);
                dir.Write(".car.kdf.999999999-900.saving", text(line, field, added));
                const std::map<std::string, std::string> before = FolderContents(dir.Path());
                const std::vector<EndedSave> settled = SettleEndedSaves(SetFilesIn(dir));
                ASSERT_EQ(settled.size(), 1u);
                EXPECT_EQ(settled[0].outcome, EndedSaveOutcome::Refused);
                EXPECT_EQ(settled[0].refusal, RecordRefusal::Damaged);
                EXPECT_EQ(FolderContents(dir.Path()), before) << "nothing changed";
            }
        }
    }
}

TEST(ForeignRecords, TheUsersBackupIsNoFileOfASaveThroughANul)
{
    // A record of a save cut before "end" that names, through a NUL, a target that is missing
    // and its own new file, which the system would read as the user's backup.
    TempDir dir;
    for (const std::string& name : kSetNames)
        dir.Write(name, "old " + name);
    dir.Write(".car.kdf.2024-12.old", "the user's own backup");
    const std::string nul(1, '\0');
    dir.Write(".car.kdf.999999999-900.saving",
              "Trellik save record 2\r\nwriter\t1\tanother-boot\t1\r\nnew\tcar.kdf.2024-12.old" +
                  nul + "x\t.car.kdf.2024-12.old" + nul + "x.999999999-2.tmp\t-\r\n");
    const std::map<std::string, std::string> before = FolderContents(dir.Path());
    const std::vector<EndedSave> settled = SettleEndedSaves(SetFilesIn(dir));
    ASSERT_EQ(settled.size(), 1u);
    EXPECT_EQ(settled[0].outcome, EndedSaveOutcome::Refused);
    EXPECT_EQ(settled[0].refusal, RecordRefusal::Damaged);
    EXPECT_EQ(FolderContents(dir.Path()), before);
}

TEST(ForeignRecords, ADeviceAFifoOrASocketIsRefusedWithoutBeingOpened)
{
    // Each named as the record, as a new file and as a kept file of a whole record.
    const std::string tmp = ".car.kdf.1-1.tmp";
    const std::string kept = ".car.kdf.1-2.old";
    const std::string record = ".car.kdf.999999999-900.saving";
    const std::string recordText = ForeignRecord(
        {"new\tcar.kdf\t" + tmp + "\t-", "kept\tcar.kdf\t" + kept,
         "file\tcar.kdf\t" + tmp + "\t" + DigestField("new") + "\t" + DigestField("old car.kdf"),
         "end"});
    enum class Kind { Device, Fifo, Socket };
    for (const Kind kind : {Kind::Device, Kind::Fifo, Kind::Socket}) {
        for (const std::string& place : {record, tmp, kept}) {
            const char* kindName = kind == Kind::Device ? "a device"
                                   : kind == Kind::Fifo ? "a fifo"
                                                        : "a socket";
            SCOPED_TRACE(std::string(kindName) + " named " + place);
            TempDir dir;
            for (const std::string& name : kSetNames)
                dir.Write(name, "old " + name);
            for (const auto& [name, bytes] :
                 {std::pair{tmp, std::string("new")}, std::pair{kept, std::string("old car.kdf")},
                  std::pair{record, recordText}})
                if (name != place)
                    dir.Write(name, bytes);
            std::unique_ptr<BoundSocket> socket;
            if (kind == Kind::Device && !MakeNullDevice(dir / place)) {
                std::cout << "No device can be made here: devices are left out.\n";
                break;
            }
            if (kind == Kind::Fifo) {
                ASSERT_EQ(mkfifo((dir / place).c_str(), 0600), 0);
            }
            if (kind == Kind::Socket) {
                socket = std::make_unique<BoundSocket>(dir / place);
                ASSERT_TRUE(socket->Made());
            }
            const std::map<std::string, std::string> before = FolderContents(dir.Path());
            OpenWatch watch(dir.Path());
            const std::vector<EndedSave> settled = SettleEndedSaves(SetFilesIn(dir));
            const std::vector<std::string> opened = watch.Opened();
            ASSERT_EQ(settled.size(), 1u);
            EXPECT_EQ(settled[0].outcome, EndedSaveOutcome::Refused);
            EXPECT_EQ(settled[0].refusal, RecordRefusal::NotRegular);
            EXPECT_EQ(FolderContents(dir.Path()), before);
            if (OpenWatch::Telling()) {
                EXPECT_EQ(std::count(opened.begin(), opened.end(), place), 0) << "never opened";
            }
        }
    }
}
