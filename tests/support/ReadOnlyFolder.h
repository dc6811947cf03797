// A folder nothing can be written into, for the life of the helper: its permissions allow no
// writes, and when the tests run as the administrator (whom permissions do not stop) the calling
// thread sets its permission override aside too. Both are put back when the helper goes.
#pragma once

#include <filesystem>

class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const std::filesystem::path& folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // Whether a file made in the folder is refused now (a test that needs it skips otherwise).
    bool Refuses() const;

private:
    std::filesystem::path m_folder;
    std::filesystem::perms m_perms;
    bool m_overrideSetAside = false;
};
