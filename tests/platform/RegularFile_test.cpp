// Reads of what a user or a set names open regular files only: a fifo, a device, a socket and a
// folder are refused at once with kNotRegularFile (a fifo's open never waits for a writer), and
// every reason line names the file. The opens that go through the helper (OpenResolved, ReadError)
// refuse the same.
#include "platform/RegularFile.h"

#include "platform/FileErrors.h"
#include "platform/Paths.h"
#include "support/FifoWatchdog.h"
#include "support/FileKinds.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A folder holding one of each kind of thing a name may stand for.
class RegularFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_file = m_dir.Write("car.kdf", "Car\r\n");
        std::string why;
        ASSERT_TRUE(MakeFifo(m_dir / "fifo.kdf", &why)) << why;
        fs::create_directories(m_dir / "folder.kdf");
        fs::create_symlink("/dev/zero", m_dir / "device.kdf");
        fs::create_symlink(m_file, m_dir / "link.kdf");
        m_socket = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(m_socket, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = (m_dir / "socket.kdf").string();
        ASSERT_LT(path.size(), sizeof address.sun_path);
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        ASSERT_EQ(bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    }
    void TearDown() override
    {
        if (m_socket >= 0)
            close(m_socket);
    }

    TempDir m_dir;
    fs::path m_file;
    int m_socket = -1;
};

struct KindCase
{
    const char* name;
    const char* file;
    int code; // errno of a refusal, 0 for an open
};

const KindCase kKinds[] = {
    {"a regular file opens", "car.kdf", 0},
    {"a link to a regular file opens", "link.kdf", 0},
    {"a fifo without a writer is refused at once", "fifo.kdf", platform::kNotRegularFile},
    {"a folder is refused", "folder.kdf", platform::kNotRegularFile},
    {"a device (through a link) is refused", "device.kdf", platform::kNotRegularFile},
    {"a socket is refused", "socket.kdf", platform::kNotRegularFile},
    {"a missing file keeps the system's reason", "missing.kdf", ENOENT},
};

} // namespace

TEST_F(RegularFileTest, OnlyARegularFileOpensAndNothingWaits)
{
    FifoWatchdog watchdog({m_dir / "fifo.kdf"});
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(c.name);
        const std::string path = (m_dir / c.file).string();

        errno = 0;
        const int fd = platform::OpenRegularFile(path);
        EXPECT_EQ(fd >= 0, c.code == 0);
        if (fd >= 0) {
            // The descriptor reads as a plain open's does: blocking, not inherited.
            EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
            EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
            char bytes[8] = {};
            EXPECT_EQ(read(fd, bytes, sizeof bytes), 5);
            close(fd);
        } else {
            EXPECT_EQ(errno, c.code);
        }

        errno = 0;
        FILE* stream = platform::FopenRegular(path, "rb");
        EXPECT_EQ(stream != nullptr, c.code == 0);
        if (stream != nullptr)
            std::fclose(stream);
        else
            EXPECT_EQ(errno, c.code);

        // The opens of names as data files write them go the same way.
        errno = 0;
        FILE* resolved = platform::OpenResolved(path, "rb");
        EXPECT_EQ(resolved != nullptr, c.code == 0);
        if (resolved != nullptr)
            std::fclose(resolved);
        else
            EXPECT_EQ(errno, c.code);
        EXPECT_EQ(platform::ReadError(path), c.code);
    }
    EXPECT_FALSE(watchdog.Released()) << "a read waited on the fifo";
}

TEST_F(RegularFileTest, NothingButARegularFileIsEverOpened)
{
    // Opening a device may act on it: one in the folder itself (where one can be made here) is
    // refused as a fifo, a socket and a folder are, without being opened; with O_NOFOLLOW a link
    // is refused too.
    FifoWatchdog watchdog({m_dir / "fifo.kdf"});
    std::vector<std::string> refused = {"fifo.kdf", "socket.kdf", "folder.kdf"};
    if (MakeNullDevice(m_dir / "null.kdf"))
        refused.push_back("null.kdf");
    OpenWatch watch(m_dir.Path());
    for (const std::string& name : refused) {
        SCOPED_TRACE(name);
        errno = 0;
        EXPECT_EQ(platform::OpenRegularFile((m_dir / name).string()), -1);
        EXPECT_EQ(errno, platform::kNotRegularFile);
    }
    errno = 0;
    EXPECT_EQ(platform::OpenRegularFile((m_dir / "link.kdf").string(), O_RDONLY | O_NOFOLLOW), -1);
    EXPECT_EQ(errno, platform::kNotRegularFile);
    const int fd = platform::OpenRegularFile(m_file.string(), O_RDONLY | O_NOFOLLOW);
    EXPECT_GE(fd, 0);
    if (fd >= 0)
        close(fd);
    if (OpenWatch::Telling()) {
        EXPECT_EQ(watch.Opened(), std::vector<std::string>{"car.kdf"}) << "only the file opened";
    }
    EXPECT_FALSE(watchdog.Released()) << "a read waited on the fifo";
}

TEST_F(RegularFileTest, APathWithANulIsRefusedRatherThanCut)
{
    // Read up to its NUL, the path would name the file.
    const std::string cut = m_file.string() + std::string(1, '\0') + ".old";
    errno = 0;
    EXPECT_EQ(platform::OpenRegularFile(cut), -1);
    EXPECT_EQ(errno, EINVAL);
    errno = 0;
    EXPECT_EQ(platform::FopenRegular(cut, "rb"), nullptr);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_FALSE(platform::Exists(cut));
    EXPECT_FALSE(platform::IsRegularFile(cut));
    EXPECT_TRUE(platform::IsRegularFile(m_file.string()));
}

TEST_F(RegularFileTest, NamesFoundWithoutRegardToCaseAreRefusedAlike)
{
    FifoWatchdog watchdog({m_dir / "fifo.kdf"});
    EXPECT_EQ(platform::OpenResolved((m_dir / "FIFO.KDF").string(), "rb"), nullptr);
    EXPECT_EQ(errno, platform::kNotRegularFile);
    EXPECT_EQ(platform::ReadError((m_dir / "Folder.KDF").string()), platform::kNotRegularFile);
    EXPECT_FALSE(watchdog.Released()) << "a read waited on the fifo";
}

TEST_F(RegularFileTest, OpensThatWouldWriteOrMakeAFileAreNotTaken)
{
    struct Case
    {
        const char* name;
        int flags;
    };
    static const Case kCases[] = {
        {"write", O_WRONLY},
        {"read and write", O_RDWR},
        {"create", O_RDONLY | O_CREAT},
        {"truncate", O_RDONLY | O_TRUNC},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        errno = 0;
        EXPECT_EQ(platform::OpenRegularFile((m_dir / "new.kdf").string(), c.flags), -1);
        EXPECT_EQ(errno, EINVAL);
    }
    for (const char* mode : {"wb", "ab", "r+b", "w"}) {
        SCOPED_TRACE(mode);
        errno = 0;
        EXPECT_EQ(platform::FopenRegular(m_file.string(), mode), nullptr);
        EXPECT_EQ(errno, EINVAL);
    }
    EXPECT_FALSE(fs::exists(m_dir / "new.kdf"));
    EXPECT_EQ(TempDir::Read(m_file), "Car\r\n") << "nothing was written";
}

TEST(RegularFileReason, TheLineNamesTheFileFirst)
{
    EXPECT_EQ(platform::FileErrorText(platform::kNotRegularFile), "is not a regular file");
    EXPECT_EQ(platform::FileErrorLine(platform::kNotRegularFile, "/a/car.kdf"),
              "\n/a/car.kdf is not a regular file.");
    platform::ClearFileError();
    platform::NoteFileError(platform::kNotRegularFile, "/a/car.kdf");
    EXPECT_EQ(platform::LastFileErrorLine(), "\n/a/car.kdf is not a regular file.");
    platform::ClearFileError();
}

TEST_F(RegularFileTest, TheLineOfALoadNamesOnlyWhatIsNoRegularFile)
{
    FifoWatchdog watchdog({m_dir / "fifo.kdf"});
    const std::string fifo = (m_dir / "fifo.kdf").string();
    const std::string folder = (m_dir / "folder.kdf").string();
    EXPECT_EQ(platform::NotRegularFileLine(fifo), "\n" + fifo + " is not a regular file.");
    EXPECT_EQ(platform::NotRegularFileLine(folder), "\n" + folder + " is not a regular file.");
    EXPECT_EQ(platform::NotRegularFileLine(m_file.string()), "");
    EXPECT_EQ(platform::NotRegularFileLine((m_dir / "missing.kdf").string()), "");
    EXPECT_FALSE(watchdog.Released()) << "a read waited on the fifo";
}
