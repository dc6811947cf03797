/*
 * Builds the about box's two texts from the system. Total memory comes from the MemTotal line of a
 * meminfo file. Free space comes from statvfs on a folder, and its mount point is found by walking
 * up the folder's parents while they stay on the same device. Each reading reports success on its
 * own, so MakeAboutBoxTexts can show "Unavailable" in one field and still fill the other. Sizes
 * stay in 64-bit bytes and are divided by 1024 only when formatted.
 */
#include "app/document/AboutBox.h"

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace {

constexpr uint64_t kKilobyte = 1024;

// A format takes one number and, when text is given, one string; snprintf cuts off output longer
// than 255 characters.
std::string Format(const char* format, unsigned long long value, const char* text)
{
    char buffer[256];
    if (text != nullptr)
        std::snprintf(buffer, sizeof buffer, format, value, text);
    else
        std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// The folder at which the file system holding path is mounted: the highest folder above it that
// is still on the same device.
std::string MountPointOf(const std::string& path)
{
    std::error_code error;
    std::filesystem::path at = std::filesystem::canonical(path, error);
    if (error)
        return path;
    struct stat st;
    if (stat(at.c_str(), &st) != 0)
        return at.string();
    const dev_t device = st.st_dev;
    // The second test stops at the root, whose parent path is itself.
    while (at.has_parent_path() && at.parent_path() != at) {
        const std::filesystem::path up = at.parent_path();
        if (stat(up.c_str(), &st) != 0 || st.st_dev != device)
            break;
        at = up;
    }
    return at.string();
}

} // namespace

std::string FormatMemoryText(bool known, uint64_t totalBytes)
{
    if (!known)
        return kAboutUnavailable;
    // Whole kilobytes are rounded down: 8589934592 bytes show as "8388608 KB" and 1023 bytes as "0
    // KB".
    return Format(kAboutMemoryFormat, static_cast<unsigned long long>(totalBytes / kKilobyte),
                  nullptr);
}

std::string FormatDiskText(bool known, uint64_t freeBytes, const std::string& mountPoint)
{
    if (!known)
        return kAboutUnavailable;
    return Format(kAboutDiskFormat, static_cast<unsigned long long>(freeBytes / kKilobyte),
                  mountPoint.c_str());
}

bool ReadTotalMemory(const std::string& meminfoPath, uint64_t* bytes)
{
    std::ifstream in(meminfoPath);
    std::string line;
    while (std::getline(in, line)) {
        // The first line starting with "MemTotal:" decides the result, and a file that does not
        // open or has no such line gives false.
        if (line.rfind("MemTotal:", 0) != 0)
            continue;
        // Nine characters skip the "MemTotal:" prefix itself.
        std::istringstream fields(line.substr(9));
        unsigned long long kilobytes = 0;
        std::string unit;
        if (!(fields >> kilobytes))
            return false;
        fields >> unit;
        // A missing unit is taken as kilobytes, and any unit other than "kB" is refused.
        if (!unit.empty() && unit != "kB")
            return false;
        // A figure whose byte count would not fit in 64 bits is refused.
        if (kilobytes > UINT64_MAX / kKilobyte)
            return false;
        *bytes = uint64_t(kilobytes) * kKilobyte;
        return true;
    }
    return false;
}

bool ReadFreeDiskSpace(const std::string& folder, uint64_t* bytes, std::string* mountPoint)
{
    struct statvfs fs;
    if (statvfs(folder.c_str(), &fs) != 0)
        return false;
    // f_bavail counts blocks of the fragment size, and f_bsize is used when that size is zero.
    const uint64_t unit = fs.f_frsize != 0 ? uint64_t(fs.f_frsize) : uint64_t(fs.f_bsize);
    // Free space is blocks times block size, held at UINT64_MAX rather than wrapping: 1000000
    // blocks of 4096 bytes give 4096000000 bytes, shown as "4000000 KB".
    const uint64_t blocks = uint64_t(fs.f_bavail);
    *bytes = unit != 0 && blocks > UINT64_MAX / unit ? UINT64_MAX : blocks * unit;
    *mountPoint = MountPointOf(folder);
    return true;
}

AboutBoxTexts MakeAboutBoxTexts(const std::string& meminfoPath, const std::string& folder)
{
    AboutBoxTexts texts;
    uint64_t memory = 0;
    const bool memoryKnown = ReadTotalMemory(meminfoPath, &memory);
    texts.memory = FormatMemoryText(memoryKnown, memory);
    uint64_t free = 0;
    std::string mount;
    const bool diskKnown = ReadFreeDiskSpace(folder, &free, &mount);
    texts.disk = FormatDiskText(diskKnown, free, mount);
    return texts;
}
