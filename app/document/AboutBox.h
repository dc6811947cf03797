// What the about box shows: the machine's total memory and the free space of the file system that
// holds the current folder, both in kilobytes and counted in 64 bits (so sizes of 4 GiB and more
// show as they are).
#pragma once

#include <cstdint>
#include <string>

// The texts of the two fields.
inline constexpr const char* kAboutMemoryFormat = "%llu KB";
inline constexpr const char* kAboutDiskFormat = "%llu KB Free on %s";
inline constexpr const char* kAboutUnavailable = "Unavailable";
// Where the memory figure is read.
inline constexpr const char* kMemoryInfoFile = "/proc/meminfo";

struct AboutBoxTexts
{
    std::string memory;
    std::string disk;
};

// "<bytes / 1024> KB", or "Unavailable" when not known.
std::string FormatMemoryText(bool known, uint64_t totalBytes);
// "<bytes / 1024> KB Free on <mount point>", or "Unavailable" when not known.
std::string FormatDiskText(bool known, uint64_t freeBytes, const std::string& mountPoint);

// The total memory from a meminfo file's "MemTotal:" line; false when it cannot be read.
bool ReadTotalMemory(const std::string& meminfoPath, uint64_t* bytes);
// The space the user may still write on the file system of folder, and the folder where that
// file system is mounted; false when the folder's file system cannot be asked.
bool ReadFreeDiskSpace(const std::string& folder, uint64_t* bytes, std::string* mountPoint);

// Both texts, for this machine and the current folder.
AboutBoxTexts MakeAboutBoxTexts(const std::string& meminfoPath = kMemoryInfoFile,
                                const std::string& folder = ".");
