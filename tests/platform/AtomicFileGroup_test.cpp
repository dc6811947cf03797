/*
 * Tests how an AtomicFileGroup holds back atomic writes until its Commit. Constructing a group
 * makes it Current(), and each WriteFileAtomic that joins the group leaves a hidden temporary file
 * beside its target. Commit renames those files into place together, or puts back every file it
 * had replaced. A group that ends without a commit discards its pending files, and an inner group
 * hands its files to the outer one. Each test runs twice, once with hard links and once with
 * copies for keeping the old files.
 */
#include "platform/AtomicFileGroup.h"

#include "platform/AtomicFile.h"
#include "platform/FileErrors.h"

#include "support/TempDir.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// The pending temporary file of target, found beside it.
fs::path PendingFileOf(const fs::path& target)
{
    // For target "c.txt" the prefix is ".c.txt."; a pending file matches when its name starts with
    // that prefix and its extension is ".tmp".
    const std::string prefix = "." + target.filename().string() + ".";
    for (const fs::directory_entry& e : fs::directory_iterator(target.parent_path())) {
        const std::string name = e.path().filename().string();
        if (name.rfind(prefix, 0) == 0 && e.path().extension() == ".tmp")
            return e.path();
    }
    // An empty path means no pending file was found, which the caller asserts against.
    return {};
}

bool Write(const fs::path& path, const std::string& bytes)
{
    // No membership is passed, so while a group is current this write joins it instead of
    // replacing the target at once.
    return WriteFileAtomic(path.string(), bytes.data(), bytes.size());
}

// Runs each test with hard links, then again as on a file system without them.
class AtomicFileGroupTest : public ::testing::TestWithParam<bool>
{
protected:
    // The hard-link switch is set through a static call and outlives the test, so TearDown turns
    // it back on for the tests that follow.
    void SetUp() override { AtomicFileGroup::SetHardLinksUsed(GetParam()); }
    void TearDown() override { AtomicFileGroup::SetHardLinksUsed(true); }

    // Each test gets a fresh directory, so the exact file listings checked below hold only that
    // test's files.
    TempDir dir;
};

} // namespace

TEST_P(AtomicFileGroupTest, FilesWaitForTheGroupAndGoInPlaceTogether)
{
    const fs::path a = dir.Write("a.txt", "old a");
    const fs::path b = dir / "b.txt"; // new
    AtomicFileGroup group;
    // Constructing the group is enough to make it current; no registration call is needed.
    EXPECT_EQ(AtomicFileGroup::Current(), &group);
    ASSERT_TRUE(Write(a, "new a"));
    ASSERT_TRUE(Write(b, "new b"));
    EXPECT_EQ(TempDir::Read(a), "old a") << "a file of the group went in place alone";
    EXPECT_FALSE(fs::exists(b));
    // Pending targets are listed in the order they were written.
    EXPECT_EQ(group.PendingTargets(), (std::vector<std::string>{a.string(), b.string()}));
    ASSERT_TRUE(group.Commit());
    EXPECT_EQ(AtomicFileGroup::Current(), nullptr);
    EXPECT_EQ(TempDir::Read(a), "new a");
    EXPECT_EQ(TempDir::Read(b), "new b");
    // After a commit, neither temporary files nor kept copies remain in the folder.
    EXPECT_EQ(TempDir::Names(dir.Path()), (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST_P(AtomicFileGroupTest, AGroupThatGoesWithoutACommitChangesNothing)
{
    const fs::path a = dir.Write("a.txt", "old a");
    {
        AtomicFileGroup group;
        ASSERT_TRUE(Write(a, "new a"));
        ASSERT_TRUE(Write(dir / "b.txt", "new b"));
    }
    // Destroying the group without a commit clears Current() and discards both pending writes.
    EXPECT_EQ(AtomicFileGroup::Current(), nullptr);
    EXPECT_EQ(TempDir::Read(a), "old a");
    // b.txt had no old file, so nothing of it may exist afterwards.
    EXPECT_EQ(TempDir::Names(dir.Path()), std::vector<std::string>{"a.txt"});
}

TEST_P(AtomicFileGroupTest, ARenameThatFailsPartWayPutsBackWhatWasReplaced)
{
    const fs::path a = dir.Write("a.txt", "old a");
    const fs::path b = dir / "b.txt"; // new
    const fs::path c = dir.Write("c.txt", "old c");
    const fs::path d = dir.Write("d.txt", "old d");
    // A mode of 0640 and a date 400 days back let the test check that a rollback restores both,
    // including when old files are kept as copies.
    ASSERT_EQ(chmod(a.c_str(), 0640), 0);
    const fs::file_time_type dated = fs::last_write_time(a) - std::chrono::hours(24 * 400);
    fs::last_write_time(a, dated);
    AtomicFileGroup group;
    for (const fs::path& target : {a, b, c, d})
        ASSERT_TRUE(Write(target, "new " + target.filename().string()));
    // The third file's rename fails: its temporary file is gone.
    const fs::path pendingC = PendingFileOf(c);
    ASSERT_FALSE(pendingC.empty());
    // Deleting c's temporary file makes the third rename fail with ENOENT after a and b were
    // already replaced.
    fs::remove(pendingC);
    // The error is cleared first, so any error seen next must come from Commit.
    ClearFileError();
    EXPECT_FALSE(group.Commit());
    EXPECT_EQ(LastFileError().code, ENOENT);
    EXPECT_EQ(LastFileError().path, c.string());
    // LeftAsItWas() reports that every replaced target was put back.
    EXPECT_TRUE(group.LeftAsItWas());
    EXPECT_EQ(NotPlacedText(group),
              "The new files could not replace the old ones, which are kept.");
    EXPECT_EQ(TempDir::Read(a), "old a");
    EXPECT_EQ(TempDir::Read(c), "old c");
    EXPECT_EQ(TempDir::Read(d), "old d");
    // b.txt, a target with no old file, is removed during the rollback.
    EXPECT_EQ(TempDir::Names(dir.Path()), (std::vector<std::string>{"a.txt", "c.txt", "d.txt"}))
        << "a new target is removed again, and nothing temporary is left";
    struct stat st;
    ASSERT_EQ(stat(a.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "the old file's permissions are back";
    EXPECT_EQ(fs::last_write_time(a), dated) << "and its date";
}

TEST_P(AtomicFileGroupTest, EveryTargetHoldsItsOldOrItsNewBytesAtEveryStep)
{
    const std::vector<std::string> names = {"a.txt", "b.txt", "c.txt"};
    for (const std::string& name : names)
        dir.Write(name, "old " + name);
    int steps = 0;
    // The seam runs before each step with its kind and number; returning Go lets the step proceed,
    // so every target is checked at every step.
    AtomicFileGroup::SetStepSeam([&](AtomicFileGroup::Step, int) {
        steps++;
        for (const std::string& name : names) {
            const std::string bytes = TempDir::Read(dir / name);
            EXPECT_TRUE(bytes == "old " + name || bytes == "new " + name)
                << name << " holds '" << bytes << "' at step " << steps;
        }
        return AtomicFileGroup::StepAction::Go;
    });
    AtomicFileGroup group;
    for (const std::string& name : names)
        ASSERT_TRUE(Write(dir / name, "new " + name));
    EXPECT_TRUE(group.Commit());
    AtomicFileGroup::SetStepSeam({});
    // Three targets give 3 keeps, 3 record writes, 3 renames and 3 removals, 12 steps in all.
    EXPECT_EQ(steps, 3 + 3 + 3 + 3)
        << "kept; recorded (the kept files, the file lines, done); renamed; removed";
    EXPECT_EQ(TempDir::Names(dir.Path()), names);
}

TEST_P(AtomicFileGroupTest, AFolderInATargetsPlaceFailsTheWriteAtOnce)
{
    const fs::path a = dir.Write("a.txt", "old a");
    // A folder in place of b.txt must make b's write fail.
    fs::create_directories(dir / "b.txt");
    AtomicFileGroup group;
    ASSERT_TRUE(Write(a, "new a"));
    ClearFileError();
    // The write fails immediately with EISDIR instead of at Commit, and b never joins the group.
    EXPECT_FALSE(Write(dir / "b.txt", "new b"));
    EXPECT_EQ(LastFileError().code, EISDIR);
    EXPECT_EQ(group.PendingTargets(), std::vector<std::string>{a.string()});
    // A folder that comes after the hand-over fails the commit, which changes nothing.
    fs::create_directories(dir / "c.txt");
    // Adopt hands an already written file to the group as c.txt's pending file; Commit then fails
    // on the folder, keeps a.txt old, and leaves nothing of the adopted file behind.
    group.Adopt(dir.Write(".c.pending", "new c").string(), (dir / "c.txt").string());
    EXPECT_FALSE(group.Commit());
    EXPECT_EQ(LastFileError().code, EISDIR);
    EXPECT_EQ(TempDir::Read(a), "old a");
    EXPECT_EQ(TempDir::Names(dir.Path()), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
}

TEST_P(AtomicFileGroupTest, ASecondWriteOfATargetReplacesTheFirst)
{
    const fs::path a = dir.Write("a.txt", "old a");
    AtomicFileGroup group;
    ASSERT_TRUE(Write(a, "first"));
    // Another spelling of the same target.
    ASSERT_TRUE(Write(dir.Path() / "." / "a.txt", "second"));
    EXPECT_EQ(group.PendingTargets().size(), 1u);
    ASSERT_TRUE(group.Commit());
    EXPECT_EQ(TempDir::Read(a), "second");
    EXPECT_EQ(TempDir::Names(dir.Path()), std::vector<std::string>{"a.txt"});
}

TEST_P(AtomicFileGroupTest, AnInnerGroupHandsItsFilesToTheOuterOne)
{
    const fs::path a = dir.Write("a.txt", "old a");
    const fs::path b = dir.Write("b.txt", "old b");
    {
        AtomicFileGroup outer;
        {
            AtomicFileGroup inner;
            ASSERT_TRUE(Write(a, "new a"));
            // Committing an inner group does not rename anything; it passes a's write to the outer
            // group, which becomes current again.
            ASSERT_TRUE(inner.Commit());
            EXPECT_EQ(AtomicFileGroup::Current(), &outer);
        }
        {
            AtomicFileGroup dropped;
            // This inner group ends without a commit, so b's write is dropped and never reaches
            // the outer group.
            ASSERT_TRUE(Write(b, "new b"));
        }
        EXPECT_EQ(TempDir::Read(a), "old a") << "the outer group decides";
        EXPECT_EQ(outer.PendingTargets(), std::vector<std::string>{a.string()});
        ASSERT_TRUE(outer.Commit());
    }
    EXPECT_EQ(TempDir::Read(a), "new a");
    EXPECT_EQ(TempDir::Read(b), "old b");
    EXPECT_EQ(TempDir::Names(dir.Path()), (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST_P(AtomicFileGroupTest, AFileThatStandsAloneGoesInPlaceAtOnce)
{
    const fs::path a = dir.Write("a.txt", "old a");
    AtomicFileGroup group;
    // StandsAlone skips the current group, so the target is replaced during the call itself.
    ASSERT_TRUE(WriteFileAtomic(a.string(), "new", 3, GroupMembership::StandsAlone));
    EXPECT_EQ(TempDir::Read(a), "new");
    EXPECT_TRUE(group.PendingTargets().empty());
}

TEST_P(AtomicFileGroupTest, AFailedWriteNeverJoinsTheGroup)
{
    const fs::path a = dir.Write("a.txt", "old a");
    AtomicFileGroup group;
    {
        AtomicFile file(a.string());
        ASSERT_NE(file.Stream(), nullptr);
        std::fputc('x', file.Stream());
        // Reading from the write-only stream sets its error flag, so Commit fails and the file
        // never joins the group.
        std::fgetc(file.Stream()); // sets the stream's error flag, as a failed write would
        EXPECT_FALSE(file.Commit());
    }
    EXPECT_TRUE(group.PendingTargets().empty());
    // A group with nothing pending commits successfully and changes nothing.
    EXPECT_TRUE(group.Commit());
    EXPECT_EQ(TempDir::Read(a), "old a");
    EXPECT_EQ(TempDir::Names(dir.Path()), std::vector<std::string>{"a.txt"});
}

TEST_P(AtomicFileGroupTest, AFifoInATargetsPlaceIsNotReplacedAndALinkIsReplacedByTheFile)
{
    const fs::path a = dir.Write("a.txt", "old a");
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    {
        AtomicFileGroup group;
        ASSERT_TRUE(Write(a, "new a"));
        ASSERT_TRUE(Write(dir / "pipe", "new pipe"));
        ClearFileError();
        EXPECT_FALSE(group.Commit());
        // A fifo target fails the commit with kNotRegularFile, and a.txt, already handled by the
        // group, is put back.
        EXPECT_EQ(LastFileError().code, kNotRegularFile);
        EXPECT_EQ(LastFileError().path, (dir / "pipe").string());
    }
    EXPECT_EQ(TempDir::Read(a), "old a");
    EXPECT_TRUE(fs::is_fifo(dir / "pipe"));
    EXPECT_EQ(TempDir::Names(dir.Path()), (std::vector<std::string>{"a.txt", "pipe"}));

    // A target that is a link becomes a file of its own; what it led to keeps its bytes.
    fs::remove(dir / "pipe");
    // The link is relative, so it points at a.txt in the same folder.
    fs::create_symlink("a.txt", dir / "link.txt");
    {
        AtomicFileGroup group;
        ASSERT_TRUE(Write(dir / "link.txt", "new link"));
        ASSERT_TRUE(group.Commit());
    }
    // The rename replaces the link itself, so a.txt keeps its old bytes.
    EXPECT_FALSE(fs::is_symlink(dir / "link.txt"));
    EXPECT_EQ(TempDir::Read(dir / "link.txt"), "new link");
    EXPECT_EQ(TempDir::Read(a), "old a");
    EXPECT_EQ(TempDir::Names(dir.Path()), (std::vector<std::string>{"a.txt", "link.txt"}));
}

INSTANTIATE_TEST_SUITE_P(Keeping, AtomicFileGroupTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // The parameter names each run "HardLinks" or "Copies" in test
                             // output.
                             return std::string(info.param ? "HardLinks" : "Copies");
                         });
