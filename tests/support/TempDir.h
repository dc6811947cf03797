// A fresh folder for one test, removed with everything in it when the helper goes.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

    // Writes bytes to a file under the folder and returns its full path.
    std::filesystem::path Write(const std::string& name, const std::string& bytes) const;
    // Reads a whole file; empty when it does not exist.
    static std::string Read(const std::filesystem::path& path);
    // The names of what a folder holds (files and folders, hidden ones too), sorted.
    static std::vector<std::string> Names(const std::filesystem::path& folder);

private:
    std::filesystem::path m_path;
};
