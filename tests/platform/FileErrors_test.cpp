// The reasons the editor gives below its own messages when a file cannot be read or written: the
// texts of the OS errors it names, the probes of a file that does not open and of one that was not
// written, and the note a failed atomic write leaves.
#include "platform/FileErrors.h"

#include "platform/AtomicFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(FileErrors, TheReasonsTheEditorNames)
{
    struct Case
    {
        int code;
        const char* text;
    };
    static const Case kCases[] = {
        {ENOENT, "No such file or folder"},
        {ENOTDIR, "No such file or folder"},
        {EACCES, "Permission denied"},
        {EPERM, "Permission denied"},
        {EISDIR, "Is a folder"},
        {ENOSPC, "No space left on the device"},
        {EDQUOT, "No space left on the device"},
        {EROFS, "Read-only file system"},
        {EIO, "Input/output error"},
        {EFBIG, ""},
        {0, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(platform::FileErrorText(c.code), c.text);
        EXPECT_EQ(platform::FileErrorLine(c.code, "/a/b.kdf"),
                  c.text[0] != '\0' ? std::string("\n") + c.text + ": /a/b.kdf" : "");
    }
}

TEST(FileErrors, AFileThatDoesNotOpenIsAskedWhy)
{
    TempDir dir;
    const fs::path file = dir.Write("car.kdf", "Car\r\n");
    fs::create_directories(dir / "folder.kdf");
    EXPECT_EQ(platform::ReadError(file.string()), 0);
    EXPECT_EQ(platform::ReadError((dir / "CAR.KDF").string()), 0) << "found as the editor finds it";
    EXPECT_EQ(platform::ReadError((dir / "missing.kdf").string()), ENOENT);
    EXPECT_EQ(platform::ReadError((dir / "missing" / "car.kdf").string()), ENOENT);
    EXPECT_EQ(platform::ReadError((dir / "folder.kdf").string()), platform::kNotRegularFile);
    EXPECT_EQ(platform::ReadError((file / "inside").string()), ENOTDIR);
    if (geteuid() != 0) {
        fs::permissions(file, fs::perms::none);
        EXPECT_EQ(platform::ReadError(file.string()), EACCES);
    }
}

TEST(FileErrors, AFailedAtomicWriteNotesWhy)
{
    TempDir dir;
    platform::ClearFileError();
    EXPECT_EQ(platform::LastFileError().code, 0);
    {
        // A temporary file cannot be made in a folder that is not there.
        platform::AtomicFile file((dir / "missing" / "car.dat").string());
        EXPECT_TRUE(file.Failed());
    }
    EXPECT_EQ(platform::LastFileError().code, ENOENT);
    EXPECT_EQ(platform::LastFileError().path, (dir / "missing" / "car.dat").string());

    // A folder where the file should go: the rename over it fails.
    platform::ClearFileError();
    fs::create_directories(dir / "car.act");
    EXPECT_FALSE(platform::WriteFileAtomic((dir / "car.act").string(), "x", 1));
    EXPECT_EQ(platform::LastFileError().code, EISDIR);
    EXPECT_EQ(platform::LastFileError().path, (dir / "car.act").string());
    EXPECT_EQ(platform::LastFileErrorLine(), "\nIs a folder: " + (dir / "car.act").string());
    EXPECT_TRUE(fs::is_directory(dir / "car.act")) << "the folder is left as it was";

    platform::ClearFileError();
    EXPECT_TRUE(platform::WriteFileAtomic((dir / "car.kdf").string(), "x", 1));
    EXPECT_EQ(platform::LastFileError().code, 0) << "a write that works notes nothing";
    EXPECT_EQ(platform::LastFileErrorLine(), "");
}
