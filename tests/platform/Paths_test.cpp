/*
 * Checks the path helpers: name splitting at the last dot of the last component with either slash
 * as separator, case-insensitive wildcard matching, and, on a temporary tree, resolving
 * back-slashed paths in any letter case to the spelling on disk. The on-disk tests also cover
 * opening and listing through that resolution, modification times and folder creation, and the
 * user cache folder taken from the environment. The PathsOnDisk fixture builds a fresh tree for
 * each test and keeps its root without a trailing separator, so cases append paths that begin with
 * a slash.
 */
#include "platform/Paths.h"

#include "support/TempDir.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

TEST(Paths, NameHelpersCutAtTheLastDotOfTheFileName)
{
    struct Case
    {
        const char* path;
        const char* base;
        const char* extension;
        const char* folder;
        const char* file;
    };
    // A dot in a folder name is ignored and a back-slash separates like a slash; "/root.txt" keeps
    // "/" as its folder, ".hidden" is all extension with an empty base, and "folder/" has an empty
    // file name with the separator dropped from the folder.
    static const Case kCases[] = {
        {"C:\\tex\\ROAD.TIF", "ROAD", ".TIF", "C:\\tex", "ROAD.TIF"},
        {"models/car.v2/body", "body", "", "models/car.v2", "body"},
        {"dir.d\\name", "name", "", "dir.d", "name"},
        {"archive.tar.gz", "archive.tar", ".gz", "", "archive.tar.gz"},
        {"/root.txt", "root", ".txt", "/", "root.txt"},
        {"trailing.", "trailing", ".", "", "trailing."},
        {".hidden", "", ".hidden", "", ".hidden"},
        {"folder/", "", "", "folder", ""},
        {"", "", "", "", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(BaseName(c.path), c.base);
        EXPECT_EQ(Extension(c.path), c.extension);
        EXPECT_EQ(FolderOf(c.path), c.folder);
        EXPECT_EQ(FileNameOf(c.path), c.file);
    }
}

TEST(Paths, PatternsIgnoreCase)
{
    struct Case
    {
        const char* name;
        const char* pattern;
        const char* text;
        bool match;
    };
    // "*.*" matches a name with no dot at all, unlike a literal reading, while "*.mat" must reach
    // the end of the name, so "x.mat.bak" fails.
    static const Case kCases[] = {
        {"star matches empty", "*", "", true},
        {"question needs one", "?", "", false},
        {"case is ignored", "*.tif", "ROAD.TIF", true},
        {"extension must end the name", "*.tif", "road.tiff", false},
        {"star backtracks", "a*b*c", "aXbYbZc", true},
        {"star backtracks and fails", "a*b*c", "aXbYbZ", false},
        {"question in the middle", "r?ad.*", "road.pix", true},
        {"star dot star matches a name without a dot", "*.*", "README", true},
        {"literal tail", "*.mat", "x.mat.bak", false},
        {"exact name", "Tessera.ini", "tessera.INI", true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MatchPattern(c.pattern, c.text), c.match);
    }
}

class PathsOnDisk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Write makes the parent folders; "Deeper.tif/x" makes Deeper.tif a folder, so the listing
        // below shows that a folder whose name matches a pattern is listed too.
        m_dir.Write("Models/Road.DAT", "road");
        m_dir.Write("Models/Sub Folder/car.tif", "car");
        m_dir.Write("Models/Sub Folder/CAR2.TIF", "car2");
        m_dir.Write("Models/Sub Folder/notes.txt", "notes");
        m_dir.Write("Models/Sub Folder/Deeper.tif/x", "");
        m_root = m_dir.Path().string();
    }

    TempDir m_dir;
    std::string m_root;
};

TEST_F(PathsOnDisk, ResolvesBackSlashesAndLetterCase)
{
    struct Case
    {
        const char* name;
        const char* given;
        const char* resolved;
    };
    // Found components take the disk spelling, and once one is missing it and all that follow keep
    // the given spelling. Dot components are kept as written rather than collapsed, and ".." steps
    // back so "road.dat" resolves inside Models. A trailing back-slash becomes a slash.
    static const Case kCases[] = {
        {"exact", "/Models/Road.DAT", "/Models/Road.DAT"},
        {"back-slashes and case", "\\MODELS\\road.dat", "/Models/Road.DAT"},
        {"space in a folder name", "/models/sub folder/CAR.TIF", "/Models/Sub Folder/car.tif"},
        {"missing file keeps its spelling", "/models/New.Dat", "/Models/New.Dat"},
        {"missing folder keeps the tail", "/models/NoSuch/ROAD.dat", "/Models/NoSuch/ROAD.dat"},
        {"dot components", "/models/./SUB FOLDER/../road.dat", "/Models/./Sub Folder/../Road.DAT"},
        {"trailing separator", "/models\\", "/Models/"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ResolvePath(m_root + c.given), m_root + c.resolved);
    }
}

TEST_F(PathsOnDisk, ResolvesRelativePathsFromTheCurrentFolder)
{
    char saved[4096];
    ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
    // The working folder is restored before checking the result, so a failed expectation cannot
    // leave the process in the temporary folder; a relative input gives a relative result.
    ASSERT_EQ(chdir(m_root.c_str()), 0);
    const std::string resolved = ResolvePath("models\\ROAD.dat");
    ASSERT_EQ(chdir(saved), 0);
    EXPECT_EQ(resolved, "Models/Road.DAT");
}

TEST_F(PathsOnDisk, PrefersTheExactSpellingOverAnotherCase)
{
    // Models now holds both road.dat and Road.DAT, which a case-sensitive file system allows, so
    // the exact spelling must decide.
    m_dir.Write("Models/road.dat", "lower");
    EXPECT_EQ(ResolvePath(m_root + "/Models/road.dat"), m_root + "/Models/road.dat");
    EXPECT_EQ(ResolvePath(m_root + "/Models/Road.DAT"), m_root + "/Models/Road.DAT");
    // With no exact match the first in byte order wins, so the choice never varies.
    EXPECT_EQ(ResolvePath(m_root + "/Models/ROAD.DAT"), m_root + "/Models/Road.DAT");
}

TEST_F(PathsOnDisk, OpensThroughTheResolvedPath)
{
    FILE* file = OpenResolved(m_root + "\\MODELS\\ROAD.DAT", "rb");
    ASSERT_NE(file, nullptr);
    char text[8] = {};
    // At most 7 bytes are read into a zeroed 8-byte buffer, so the 4 bytes of "road" stay
    // terminated.
    EXPECT_EQ(std::fread(text, 1, sizeof text - 1, file), 4u);
    EXPECT_STREQ(text, "road");
    std::fclose(file);
    EXPECT_EQ(OpenResolved(m_root + "/models/none.dat", "rb"), nullptr);
}

TEST_F(PathsOnDisk, ListsAFolderWithACaseInsensitivePattern)
{
    const std::string folder = m_root + "\\MODELS\\sub folder";
    // Names come sorted in byte order, capitals before lower case, so "CAR2.TIF" precedes
    // "Deeper.tif" and "car.tif"; a missing folder gives an empty list.
    EXPECT_EQ(ListFolder(folder, "*.tif"),
              (std::vector<std::string>{"CAR2.TIF", "Deeper.tif", "car.tif"}));
    EXPECT_EQ(ListFolder(folder, "*"),
              (std::vector<std::string>{"CAR2.TIF", "Deeper.tif", "car.tif", "notes.txt"}));
    EXPECT_EQ(ListFolder(folder, "*.pix"), std::vector<std::string>{});
    EXPECT_EQ(ListFolder(m_root + "/nowhere", "*"), std::vector<std::string>{});
}

TEST_F(PathsOnDisk, GivesModificationTimes)
{
    const std::string path = m_root + "/Models/Road.DAT";
    // The first time is the access time and the second the modification time, so different values
    // show which one is reported.
    timespec times[2] = {{1000000000, 0}, {1234567890, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    int64_t seconds = 0;
    EXPECT_TRUE(FileModificationTime(m_root + "\\models\\road.dat", &seconds));
    EXPECT_EQ(seconds, 1234567890);
    EXPECT_FALSE(FileModificationTime(m_root + "/models/none.dat", &seconds));
}

TEST_F(PathsOnDisk, GivesModificationTimesToTheNanosecond)
{
    const std::string path = m_root + "/Models/Road.DAT";
    // 1234567890 seconds plus 123456789 nanoseconds gives 1234567890123456789 nanoseconds.
    timespec times[2] = {{1000000000, 0}, {1234567890, 123456789}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    std::chrono::nanoseconds time{};
    EXPECT_TRUE(FileModificationTime(m_root + "\\models\\road.dat", &time));
    EXPECT_EQ(time.count(), 1234567890123456789LL);
    EXPECT_FALSE(FileModificationTime(m_root + "/models/none.dat", &time));
    EXPECT_EQ(time.count(), 1234567890123456789LL) << "a failed query leaves the time alone";
}

TEST_F(PathsOnDisk, MakesFoldersIntoTheExistingSpelling)
{
    std::vector<std::string> made;
    // "models" resolves to the existing "Models", so only New and Deeper are made, in that order,
    // and they are listed as full paths.
    EXPECT_TRUE(MakeFolders(m_root + "\\models\\New\\Deeper", &made));
    struct stat st;
    EXPECT_EQ(stat((m_root + "/Models/New/Deeper").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(made,
              (std::vector<std::string>{m_root + "/Models/New", m_root + "/Models/New/Deeper"}))
        << "what it made, parents first";
    made.clear();
    EXPECT_TRUE(MakeFolders(m_root + "/Models/New/Deeper", &made)) << "an existing folder is fine";
    EXPECT_TRUE(made.empty());
    errno = 0;
    // Road.DAT is a file, so making a folder under it fails with ENOTDIR in errno and nothing
    // recorded as made.
    EXPECT_FALSE(MakeFolders(m_root + "/Models/Road.DAT/x", &made)) << "a file is in the way";
    EXPECT_EQ(errno, ENOTDIR);
    EXPECT_TRUE(made.empty());
    EXPECT_FALSE(MakeFolders(""));
}

TEST(Paths, UserCacheFolderFollowsXdgElseHome)
{
    struct Case
    {
        const char* name;
        const char* xdg; // null: unset
        const char* home;
        const char* folder;
    };
    // The folder is $XDG_CACHE_HOME/trellik only when that is an absolute path; unset, empty or
    // relative falls back to $HOME/.cache/trellik.
    static const Case kCases[] = {
        {"xdg set", "/tmp/cache-x", "/home/u", "/tmp/cache-x/trellik"},
        {"xdg unset", nullptr, "/home/u", "/home/u/.cache/trellik"},
        {"xdg empty", "", "/home/u", "/home/u/.cache/trellik"},
        {"xdg relative is ignored", "cache", "/home/u", "/home/u/.cache/trellik"},
    };
    const char* oldXdg = std::getenv("XDG_CACHE_HOME");
    // The value is copied at once because setenv below can overwrite the text getenv pointed to.
    const std::string savedXdg = oldXdg ? oldXdg : "";
    const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        if (c.xdg)
            setenv("XDG_CACHE_HOME", c.xdg, 1);
        else
            unsetenv("XDG_CACHE_HOME");
        setenv("HOME", c.home, 1);
        EXPECT_EQ(UserCacheFolder(), c.folder);
    }
    if (oldXdg)
        setenv("XDG_CACHE_HOME", savedXdg.c_str(), 1);
    else
        unsetenv("XDG_CACHE_HOME");
    setenv("HOME", savedHome.c_str(), 1);
}
