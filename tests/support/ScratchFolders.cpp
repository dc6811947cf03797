/*
 * Points the settings home and current folder at subfolders of the test's folder; the old current
 * folder is taken in the initializer, before the constructor moves away from it, so the destructor
 * can return there.
 */
#include "support/ScratchFolders.h"

#include <cstdlib>

static constexpr const char* kConfigVariable = "TRELLIK_CONFIG_HOME";

ScratchFolders::ScratchFolders(const TempDir& dir) : m_oldFolder(std::filesystem::current_path())
{
    std::filesystem::create_directories(dir / "config");
    std::filesystem::create_directories(dir / "work");
    std::filesystem::current_path(dir / "work");
    const char* old = std::getenv(kConfigVariable);
    m_hadConfig = old != nullptr;
    m_oldConfig = old != nullptr ? old : "";
    setenv(kConfigVariable, (dir / "config").c_str(), 1);
}

ScratchFolders::~ScratchFolders()
{
    std::filesystem::current_path(m_oldFolder);
    // A variable absent before is unset again, not left set to an empty string.
    if (m_hadConfig)
        setenv(kConfigVariable, m_oldConfig.c_str(), 1);
    else
        unsetenv(kConfigVariable);
}
