// Files with their bytes and dates, for the tests of what a save writes and what it leaves alone.
// The dates are set back an hour first, so that a write shows whatever the file system's clock
// and its resolution. No test framework here.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <tuple>
#include <vector>

namespace filedates {

namespace fs = std::filesystem;

// Each file with its bytes and its date; no date for a file that could not be dated (missing),
// which then counts as neither untouched nor rewritten.
using FileStates =
    std::vector<std::tuple<fs::path, std::string, std::optional<fs::file_time_type>>>;

inline std::string Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The regular files directly in folder.
inline std::vector<fs::path> FilesIn(const fs::path& folder)
{
    std::vector<fs::path> files;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    return files;
}

// The files as they are, after their dates were set back an hour.
inline FileStates AgedFiles(const std::vector<fs::path>& files)
{
    FileStates states;
    std::error_code error;
    for (const fs::path& path : files) {
        const fs::file_time_type now = fs::last_write_time(path, error);
        if (error) {
            states.emplace_back(path, std::string(), std::nullopt);
            continue;
        }
        const fs::file_time_type then = now - std::chrono::hours(1);
        fs::last_write_time(path, then, error);
        states.emplace_back(path, Bytes(path), then);
    }
    return states;
}

// Whether every file keeps its bytes and its date.
inline bool Untouched(const FileStates& states)
{
    std::error_code error;
    for (const auto& [path, bytes, time] : states)
        if (!time || Bytes(path) != bytes || fs::last_write_time(path, error) != *time || error)
            return false;
    return true;
}

// Whether every file was written again.
inline bool Rewritten(const FileStates& states)
{
    std::error_code error;
    for (const auto& [path, bytes, time] : states)
        if (!time || fs::last_write_time(path, error) == *time || error)
            return false;
    return true;
}

} // namespace filedates
