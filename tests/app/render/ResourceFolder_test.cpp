// Where the editor's resource files are looked for: the environment's folder first, then beside
// the program, the installed data folders, the source tree's res/ last; the first folder that
// holds them wins, and when none does the message names every folder tried.
#include "app/render/RenderEngine.h"
#include "app/render/ResourceFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Sets or clears TRELLIK_RES_DIR for as long as it lives.
class ResourceVariable
{
public:
    explicit ResourceVariable(const std::optional<std::string>& value)
    {
        if (const char* old = std::getenv(kResourceFolderVariable))
            m_old = old;
        if (value)
            setenv(kResourceFolderVariable, value->c_str(), 1);
        else
            unsetenv(kResourceFolderVariable);
    }
    ~ResourceVariable()
    {
        if (m_old)
            setenv(kResourceFolderVariable, m_old->c_str(), 1);
        else
            unsetenv(kResourceFolderVariable);
        RenderEngine::ResetSharedState();
    }

private:
    std::optional<std::string> m_old;
};

fs::path ProgramFolder()
{
    return fs::read_symlink("/proc/self/exe").parent_path();
}

fs::path SourceResources()
{
    return (fs::path(TRELLIK_SOURCE_DIR) / "res").lexically_normal();
}

// A folder under dir that holds the file every resource folder holds.
fs::path ResourceFolderIn(const TempDir& dir, const std::string& name)
{
    fs::create_directories(dir / name);
    dir.Write(name + "/YellGrid.pix", "grid");
    return dir / name;
}

} // namespace

TEST(ResourceFolder, TheSearchOrderStartsWithTheVariableAndEndsWithTheSourceTree)
{
    TempDir dir;
    {
        ResourceVariable variable(dir.Path().string());
        const std::vector<std::string> folders = ResourceFolderCandidates();
        ASSERT_GE(folders.size(), 4u);
        EXPECT_EQ(folders[0], dir.Path().lexically_normal().string());
        EXPECT_EQ(folders[1], (ProgramFolder() / "res").string());
        // The data folder of the prefix the program lies in (share/trellik/res beside bin/).
        const fs::path installed = folders[2];
        EXPECT_EQ(installed.filename(), "res");
        EXPECT_EQ(installed.parent_path().filename(), "trellik");
        EXPECT_EQ(installed.string().rfind(ProgramFolder().parent_path().string(), 0), 0u)
            << installed;
        EXPECT_EQ(folders.back(), SourceResources().string());
        // Each folder once.
        std::vector<std::string> sorted = folders;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    }
    for (const std::optional<std::string>& unset : {std::optional<std::string>(), {""}}) {
        ResourceVariable variable(unset);
        const std::vector<std::string> folders = ResourceFolderCandidates();
        ASSERT_FALSE(folders.empty());
        EXPECT_EQ(folders[0], (ProgramFolder() / "res").string()) << "no variable, no folder";
    }
    {
        // A relative folder is named from the current folder.
        ResourceVariable variable("some/res");
        EXPECT_EQ(ResourceFolderCandidates()[0], (fs::current_path() / "some/res").string());
    }
}

TEST(ResourceFolder, TheFirstFolderHoldingTheResourcesWins)
{
    TempDir dir;
    const std::string empty = (dir / "empty").string();
    fs::create_directories(empty);
    const std::string missing = (dir / "missing").string();
    const std::string first = ResourceFolderIn(dir, "first").string();
    const std::string second = ResourceFolderIn(dir, "second").string();
    // A folder named like the file does not count.
    fs::create_directories(dir / "folder/YellGrid.pix");
    const std::string folder = (dir / "folder").string();

    struct Case
    {
        const char* name;
        std::vector<std::string> folders;
        std::string found;
    };
    const Case kCases[] = {
        {"none given", {}, ""},
        {"none holds them", {missing, empty, folder}, ""},
        {"a later one holds them", {missing, empty, folder, second}, second},
        {"the first of two", {first, second}, first},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FirstResourceFolder(c.folders), c.found);
    }
}

TEST(ResourceFolder, TheVariableNamesTheFolderUsedWhenItHoldsTheResources)
{
    TempDir dir;
    {
        const fs::path own = ResourceFolderIn(dir, "own");
        ResourceVariable variable(own.string());
        EXPECT_EQ(FindResourceFolder(), own.string());
    }
    {
        // A variable naming a folder without them is passed over: this program finds the source
        // tree's (or an installed) folder after it.
        fs::create_directories(dir / "empty");
        ResourceVariable variable((dir / "empty").string());
        const std::string found = FindResourceFolder();
        EXPECT_FALSE(found.empty());
        EXPECT_NE(found, (dir / "empty").string());
        EXPECT_TRUE(fs::is_regular_file(fs::path(found) / "YellGrid.pix"));
    }
}

TEST(ResourceFolder, AFolderSetForTheRunIsKeptUntilTheSharedStateIsReset)
{
    TempDir dir;
    const fs::path own = ResourceFolderIn(dir, "own");
    ResourceVariable variable(std::nullopt);
    SetResourceFolder(own.string());
    EXPECT_EQ(FindResourceFolder(), own.string());
    RenderEngine::ResetSharedState();
    EXPECT_NE(FindResourceFolder(), own.string());
}

TEST(ResourceFolder, TheMessageNamesEveryFolderTriedAndTheVariable)
{
    const std::string text = MissingResourceFolderMessage({"/opt/a/res", "/usr/share/trellik/res"});
    EXPECT_NE(text.find("YellGrid.pix"), std::string::npos) << text;
    EXPECT_NE(text.find("\n    /opt/a/res\n    /usr/share/trellik/res\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("TRELLIK_RES_DIR"), std::string::npos) << text;
}
