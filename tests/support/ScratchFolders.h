// The settings folder and the current folder of one test: while the helper lives, dir/config is
// the editor's settings home (TRELLIK_CONFIG_HOME) and dir/work the current folder, both made
// when missing; the old current folder and settings home (or its absence) come back when it goes.
#pragma once

#include "support/TempDir.h"

#include <filesystem>
#include <string>

class ScratchFolders
{
public:
    explicit ScratchFolders(const TempDir& dir);
    ~ScratchFolders();
    ScratchFolders(const ScratchFolders&) = delete;
    ScratchFolders& operator=(const ScratchFolders&) = delete;

private:
    std::filesystem::path m_oldFolder;
    std::string m_oldConfig;
    bool m_hadConfig = false;
};
