/*
 * Tests AtomicFile and WriteFileAtomic on their own, without a group. Writes go to a stream on a
 * temporary file, and Commit renames that file over the target and keeps the old file's
 * permissions. Every failure leaves the old target unchanged and removes the temporary file. The
 * failures covered are a missing or read-only folder, a directory as the target, a stream error, a
 * file-size limit, and a one-off fault armed with FailWriteOnce.
 */
#include "platform/AtomicFile.h"

#include "platform/FileErrors.h"
#include "platform/WriteFault.h"
#include "support/TempDir.h"

#include <cerrno>

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace platform;
namespace fs = std::filesystem;

TEST(AtomicFile, CommitReplacesTheTargetAndLeavesNoTemporaryFile)
{
    TempDir dir;
    const std::string target = dir.Write("a.txt", "old").string();
    AtomicFile file(target);
    ASSERT_NE(file.Stream(), nullptr);
    std::fputs("new", file.Stream());
    // Until Commit, the bytes exist only in the temporary file.
    EXPECT_EQ(TempDir::Read(target), "old") << "the target changed before Commit";
    EXPECT_TRUE(file.Commit());
    EXPECT_FALSE(file.Failed());
    EXPECT_EQ(TempDir::Read(target), "new");
    // The listing shows the temporary file is gone after the rename.
    EXPECT_EQ(TempDir::Names(dir.Path()), std::vector<std::string>{"a.txt"});
}

TEST(AtomicFile, KeepsThePermissionsOfTheFileItReplaces)
{
    TempDir dir;
    const std::string target = dir.Write("a.txt", "old").string();
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    ASSERT_TRUE(WriteFileAtomic(target, "new", 3));
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    // The new file takes the 0640 mode of the file it replaced.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(AtomicFile, WithoutCommitTheTargetIsUntouched)
{
    TempDir dir;
    const std::string target = dir.Write("a.txt", "old").string();
    {
        AtomicFile file(target);
        // Destroying the object without Commit discards the half-written temporary file.
        std::fputs("half written", file.Stream());
    }
    EXPECT_EQ(TempDir::Read(target), "old");
    EXPECT_EQ(TempDir::Names(dir.Path()), std::vector<std::string>{"a.txt"});
}

TEST(AtomicFile, WritesANewFile)
{
    TempDir dir;
    const std::string target = (dir / "new.bin").string();
    const char bytes[] = {'a', '\0', 'b'};
    EXPECT_TRUE(WriteFileAtomic(target, bytes, sizeof bytes));
    EXPECT_EQ(TempDir::Read(target), std::string(bytes, sizeof bytes));
    // A null pointer with size 0 is accepted and leaves the target empty.
    EXPECT_TRUE(WriteFileAtomic(target, nullptr, 0));
    EXPECT_EQ(TempDir::Read(target), "");
}

TEST(AtomicFile, FailedRenameLeavesTheTargetAndRemovesTheTemporaryFile)
{
    TempDir dir;
    // A folder that is not empty cannot be replaced by a file.
    dir.Write("target/keep.txt", "kept");
    // A non-empty directory cannot be renamed over, so Commit's rename must fail.
    AtomicFile file((dir / "target").string());
    ASSERT_NE(file.Stream(), nullptr);
    std::fputs("new", file.Stream());
    EXPECT_FALSE(file.Commit());
    EXPECT_TRUE(file.Failed());
    EXPECT_EQ(TempDir::Read(dir / "target/keep.txt"), "kept");
    EXPECT_EQ(TempDir::Names(dir.Path()), std::vector<std::string>{"target"});
}

TEST(AtomicFile, MissingFolderFailsWithoutAStream)
{
    TempDir dir;
    // When the folder is missing, no temporary file can be made: Stream() is null and Failed() is
    // already true.
    AtomicFile file((dir / "no/such/folder/a.txt").string());
    EXPECT_EQ(file.Stream(), nullptr);
    EXPECT_TRUE(file.Failed());
    EXPECT_FALSE(file.Commit());
    EXPECT_FALSE(WriteFileAtomic((dir / "no/a.txt").string(), "x", 1));
}

TEST(AtomicFile, ReadOnlyFolderLeavesTheOldFile)
{
    // A process running as root ignores folder write bits, so the test would not fail there.
    if (geteuid() == 0)
        GTEST_SKIP() << "running as root: folder permissions do not stop writes";
    TempDir dir;
    const std::string target = dir.Write("ro/a.txt", "old").string();
    // With mode 0555 no temporary file can be created in the folder.
    ASSERT_EQ(chmod((dir / "ro").c_str(), 0555), 0);
    EXPECT_FALSE(WriteFileAtomic(target, "new", 3));
    // Write permission is restored before the checks, so the folder can be changed again
    // afterwards.
    chmod((dir / "ro").c_str(), 0755);
    EXPECT_EQ(TempDir::Read(target), "old");
    EXPECT_EQ(TempDir::Names(dir / "ro"), std::vector<std::string>{"a.txt"});
}

TEST(AtomicFile, WriteErrorFailsTheCommit)
{
    TempDir dir;
    const std::string target = dir.Write("a.txt", "old").string();
    AtomicFile file(target);
    ASSERT_NE(file.Stream(), nullptr);
    std::fputc('x', file.Stream());
    // Reading from a write-only stream sets its error flag, as a failed write would.
    std::fgetc(file.Stream());
    // The error flag is already visible through Failed() before Commit runs.
    EXPECT_TRUE(file.Failed());
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ(TempDir::Read(target), "old");
    EXPECT_EQ(TempDir::Names(dir.Path()), std::vector<std::string>{"a.txt"});
}

// A file-size limit makes the writes fail as a full disk would, whoever runs the test.
TEST(AtomicFile, DiskFullFailsTheCommitAndKeepsTheOldFile)
{
    TempDir dir;
    const std::string target = dir.Write("a.txt", "old").string();
    const std::string big(1 << 20, 'x');
    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default, writing past RLIMIT_FSIZE raises SIGXFSZ, which ends the process; ignoring it
    // makes the write fail with an error instead.
    void (*savedSignal)(int) = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // A 4096-byte limit against a 1 MiB write makes the write run past the limit.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = WriteFileAtomic(target, big.data(), big.size());
    // The limit and the signal handler are restored right after the write, before any expectation
    // runs.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, savedSignal);
    EXPECT_FALSE(written);
    EXPECT_EQ(TempDir::Read(target), "old");
    EXPECT_EQ(TempDir::Names(dir.Path()), std::vector<std::string>{"a.txt"});
}

// A device refuses one write and would take the same bytes at the next try (the seam). The file
// fails with the reason of that refusal, noted as it happens: as the commit flushes the last bytes,
// or among the writes, where the commit's own flush would go through and a writer may stop before
// it commits. The old file stays; the seam fires once.
TEST(AtomicFile, AOneOffWriteFailureFailsTheFileWithItsReason)
{
    TempDir dir;
    const std::string target = dir.Write("a.bin", "old").string();
    const std::string chunk(4096, 'x');
    struct Case
    {
        const char* name;
        int chunks;
        int nth;
        int code;
        bool amongTheWrites;
    };
    // Each case gives a number of 4096-byte chunks, which device write fails, its errno, and
    // whether the failure shows up during the fwrite calls or only at Commit's flush.
    static const Case kCases[] = {
        {"as the commit flushes", 1, 1, EIO, false},
        {"among the writes", 64, 3, ENOSPC, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ClearFileError();
        // The fault is armed for the nth write to this target only and fires once.
        FailWriteOnce(target, c.nth, c.code);
        {
            AtomicFile file(target);
            ASSERT_NE(file.Stream(), nullptr);
            bool allWritten = true;
            for (int i = 0; i < c.chunks; i++)
                allWritten &=
                    std::fwrite(chunk.data(), 1, chunk.size(), file.Stream()) == chunk.size();
            EXPECT_EQ(allWritten, !c.amongTheWrites);
            EXPECT_EQ(file.Failed(), c.amongTheWrites);
            // In the flush case nothing has failed yet, so no error has been recorded.
            EXPECT_EQ(LastFileError().code, c.amongTheWrites ? c.code : 0) << "noted as it failed";
            // Clearing here means the check after the block proves that Commit itself reports the
            // refusal, even when the write had already failed earlier.
            ClearFileError();
            EXPECT_FALSE(file.Commit());
            EXPECT_TRUE(file.Failed());
        }
        // Disarming keeps the fault from reaching later writes.
        ClearWriteFault();
        EXPECT_EQ(LastFileError().code, c.code);
        EXPECT_EQ(LastFileError().path, target);
        EXPECT_EQ(TempDir::Read(target), "old");
        EXPECT_EQ(TempDir::Names(dir.Path()), std::vector<std::string>{"a.bin"});
    }
    // Armed for another file, or for a write that never comes: nothing fails.
    const std::string bytes(256 * 1024 + 5, 'y');
    for (const std::string& armed : {(dir / "b.bin").string(), target}) {
        // A fault armed on another path, or on a write number this write is expected not to reach,
        // must leave the write successful with no error recorded.
        FailWriteOnce(armed, armed == target ? 99 : 1, EIO);
        ClearFileError();
        EXPECT_TRUE(WriteFileAtomic(target, bytes.data(), bytes.size()));
        EXPECT_EQ(LastFileError().code, 0);
        ClearWriteFault();
    }
    // The last successful write left all 256 KiB + 5 bytes in place.
    EXPECT_EQ(TempDir::Read(target), bytes);
}
