// Reading back the names of the hidden files made beside targets (AtomicFileNames.h); making
// them is AtomicFile.cpp's.
#include "platform/AtomicFileNames.h"

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>

namespace platform::atomic_detail {

namespace {

bool AllDigits(const std::string& text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

} // namespace

bool ParseSiblingName(const std::string& name, SiblingParts* parts)
{
    if (name.size() < 2 || name[0] != '.')
        return false;
    std::string rest;
    for (const char* suffix : {kTemporarySuffix, kKeptSuffix, kRecordSuffix}) {
        const std::string s = suffix;
        if (name.size() > s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0) {
            parts->suffix = s;
            rest = name.substr(1, name.size() - 1 - s.size());
            break;
        }
    }
    // rest is "<stem>.<pid>-<n>".
    const size_t dot = rest.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return false;
    const std::string number = rest.substr(dot + 1);
    const size_t dash = number.find('-');
    if (dash == std::string::npos || !AllDigits(number.substr(0, dash)) ||
        !AllDigits(number.substr(dash + 1)) || dash > 9)
        return false;
    parts->stem = rest.substr(0, dot);
    parts->pid = std::stol(number.substr(0, dash));
    return true;
}

std::string PathKey(const std::string& path)
{
    struct stat st;
    if (stat(FolderPart(path).c_str(), &st) != 0)
        return path;
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + "/" + NamePart(path);
}

std::string AbsolutePath(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    return error ? path : full.lexically_normal().string();
}

} // namespace platform::atomic_detail
