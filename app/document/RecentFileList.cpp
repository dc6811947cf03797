/*
 * Keeps a short list of paths, most recent first, and mirrors it to numbered values in the
 * settings store. Load reads the slots in order; Add and Remove change only the list in memory;
 * Save writes back just the slots that differ.
 */
#include "app/document/RecentFileList.h"

#include "platform/SettingsStore.h"

#include <algorithm>
#include <filesystem>

namespace {

std::string ValueName(size_t index)
{
    // Slots are numbered from one, so index 0 is "File1".
    return "File" + std::to_string(index + 1);
}

std::string Absolute(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    // A path that cannot be made absolute is kept as given. Otherwise dot segments are folded, so
    // "a/../b.kdf" in "/work" becomes "/work/b.kdf".
    return error ? path : full.lexically_normal().string();
}

} // namespace

void RecentFileList::Load()
{
    m_files.clear();
    for (size_t i = 0; i < m_size; ++i) {
        std::string path;
        if (platform::SettingsStore::ReadString(kRecentFileKey, ValueName(i), &path) &&
            !path.empty() && std::find(m_files.begin(), m_files.end(), path) == m_files.end())
            m_files.push_back(path);
    }
}

bool RecentFileList::Save() const
{
    bool ok = true;
    for (size_t i = 0; i < m_size; ++i) {
        // Slots past the end of the list are written empty when they hold something, so a
        // shortened list leaves no old entries behind.
        const std::string path = i < m_files.size() ? m_files[i] : std::string();
        std::string stored;
        const bool had = platform::SettingsStore::ReadString(kRecentFileKey, ValueName(i), &stored);
        if (had && stored == path)
            continue;
        if (!had && path.empty())
            continue;
        // Every slot is tried even after an earlier write failed; the result is false if any write
        // failed.
        ok = platform::SettingsStore::WriteString(kRecentFileKey, ValueName(i), path) && ok;
    }
    return ok;
}

void RecentFileList::Add(const std::string& path)
{
    if (path.empty())
        return;
    const std::string full = Absolute(path);
    m_files.erase(std::remove(m_files.begin(), m_files.end(), full), m_files.end());
    m_files.insert(m_files.begin(), full);
    if (m_files.size() > m_size)
        m_files.resize(m_size);
}

void RecentFileList::Remove(const std::string& path)
{
    const std::string full = Absolute(path);
    m_files.erase(std::remove_if(m_files.begin(), m_files.end(),
                                 [&](const std::string& f) { return f == path || f == full; }),
                  m_files.end());
}
