// The files opened last, most recent first, kept in the user's settings under the application's
// key ("SOFTWARE\KORVANE\QUORVEL\Recent File List", values "File1" to "File4").
#pragma once

#include <cstddef>
#include <string>
#include <vector>

inline constexpr const char* kRecentFileKey = "SOFTWARE\\KORVANE\\QUORVEL\\Recent File List";
inline constexpr size_t kRecentFileCount = 4;

class RecentFileList
{
public:
    explicit RecentFileList(size_t size = kRecentFileCount) : m_size(size) {}

    // Reads the list from the settings (an empty list when there is none).
    void Load();
    // Writes the list to the settings; false when they cannot be written.
    bool Save() const;

    // Puts the path (made absolute) first, once; the oldest beyond the size drops off.
    void Add(const std::string& path);
    // Takes the path out when it is there.
    void Remove(const std::string& path);

    const std::vector<std::string>& Files() const { return m_files; }

private:
    size_t m_size;
    std::vector<std::string> m_files;
};
