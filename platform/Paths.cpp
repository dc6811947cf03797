/*
 * Maps Windows-style paths onto the disk and splits names apart. ResolvePath walks the path one
 * component at a time; where a component is missing as given, it takes the first case-insensitive
 * match in the sorted folder listing. The open, list, stat and folder-making calls all resolve
 * their path first. The name helpers cut at either separator and take the extension from the file
 * name only.
 */
#include "platform/Paths.h"

#include "platform/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

char Lower(char c)
{
    // ASCII letters only; other bytes, such as UTF-8 sequences, compare exactly.
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool EqualNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Lower(x) == Lower(y); });
}

// All entry names of a folder but "." and "..", sorted; empty when it cannot be read.
std::vector<std::string> ReadFolder(const std::string& folder)
{
    std::vector<std::string> names;
    // An empty folder means the current one, which is what a relative path's first component is
    // resolved against.
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(dir);
    // Sorting makes the case-insensitive match in ResolvePath pick the first equal name in byte
    // order, whatever order readdir returns.
    std::sort(names.begin(), names.end());
    return names;
}

size_t LastSeparator(const std::string& path)
{
    return path.find_last_of("/\\");
}

} // namespace

std::string ResolvePath(const std::string& path)
{
    std::string given = path;
    std::replace(given.begin(), given.end(), '\\', '/');
    std::string resolved;
    size_t pos = 0;
    bool matching = true;
    // The "<=" lets the last component, which has no slash after it, be handled too; a trailing
    // slash then ends in an empty component.
    while (pos <= given.size()) {
        const size_t slash = std::min(given.find('/', pos), given.size());
        std::string component = given.substr(pos, slash - pos);
        // Empty, "." and ".." components are copied as given. Once a component has matched
        // nothing, all the rest are copied unchanged.
        if (matching && !component.empty() && component != "." && component != "..") {
            // Example: "Models\Road.DAT" with "models/road.dat" on disk. "Models" is missing, so
            // the current folder's listing yields "models"; then "models/Road.DAT" is missing, so
            // the listing of "models/" yields "road.dat".
            if (!Exists(resolved + component)) {
                matching = false;
                for (const std::string& name : ReadFolder(resolved)) {
                    if (EqualNoCase(name, component)) {
                        component = name;
                        matching = true;
                        break;
                    }
                }
            }
        }
        resolved += component;
        // The slash follows the component at once, so resolved is always a ready prefix for the
        // next component's existence check and listing.
        if (slash < given.size())
            resolved += '/';
        pos = slash + 1;
    }
    return resolved;
}

FILE* OpenResolved(const std::string& path, const char* mode)
{
    // What a user or a set names is read from a regular file only: a fifo would hold the open.
    if (mode != nullptr && mode[0] == 'r' && std::strchr(mode, '+') == nullptr)
        return FopenRegular(ResolvePath(path), mode);
    // Write, append and update modes ("r+b" too) open through plain fopen, since they must be able
    // to create the file.
    return fopen(ResolvePath(path).c_str(), mode);
}

std::string FileNameOf(const std::string& path)
{
    const size_t sep = LastSeparator(path);
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

std::string BaseName(const std::string& path)
{
    const std::string name = FileNameOf(path);
    // rfind finds no dot in "README", and substr(0, npos) keeps the whole name.
    return name.substr(0, name.rfind('.'));
}

std::string Extension(const std::string& path)
{
    const std::string name = FileNameOf(path);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string FolderOf(const std::string& path)
{
    const size_t sep = LastSeparator(path);
    if (sep == std::string::npos)
        return std::string();
    // A separator at position 0 keeps the root "/" rather than returning an empty folder.
    return path.substr(0, sep == 0 ? 1 : sep);
}

bool MatchPattern(const std::string& pattern, const std::string& name)
{
    if (pattern == "*.*")
        return true;
    // Greedy match with one back-track point: the last "*" seen and where it started to match.
    size_t p = 0, n = 0, star = std::string::npos, starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            // The star first matches nothing; starName is where its run starts, so a later
            // mismatch can lengthen that run by one.
            star = p++;
            starName = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || Lower(pattern[p]) == Lower(name[n]))) {
            p++;
            n++;
        } else if (star != std::string::npos) {
            // Backtrack: retry after the star with the star covering one more character. For "*.x"
            // against "a.x", '.' fails against 'a', so the star takes "a" and ".x" then matches.
            p = star + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty rest, so "a*" matches "a".
    while (p < pattern.size() && pattern[p] == '*')
        p++;
    return p == pattern.size();
}

std::vector<std::string> ListFolder(const std::string& folder, const std::string& pattern)
{
    std::vector<std::string> names = ReadFolder(ResolvePath(folder));
    // MatchPattern gets the pattern as given; only the folder is resolved.
    std::erase_if(names, [&](const std::string& name) { return !MatchPattern(pattern, name); });
    return names;
}

bool ResolvedPathExists(const std::string& path)
{
    struct stat st;
    return stat(ResolvePath(path).c_str(), &st) == 0;
}

bool FileModificationTime(const std::string& path, int64_t* seconds)
{
    struct stat st;
    if (stat(ResolvePath(path).c_str(), &st) != 0)
        return false;
    *seconds = int64_t(st.st_mtime);
    return true;
}

bool FileModificationTime(const std::string& path, std::chrono::nanoseconds* time)
{
    struct stat st;
    if (stat(ResolvePath(path).c_str(), &st) != 0)
        return false;
    *time = std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec);
    return true;
}

bool MakeFolders(const std::string& path, std::vector<std::string>* made)
{
    const std::string resolved = ResolvePath(path);
    // An empty path names no folder, so mkdir is never tried on it.
    if (resolved.empty()) {
        errno = ENOENT;
        return false;
    }
    // The first refusal is why the folder is not there: those after it only follow from it.
    int refusal = 0;
    const auto makeOne = [&](const std::string& folder) {
        if (mkdir(folder.c_str(), 0777) == 0) {
            if (made != nullptr)
                made->push_back(folder);
        } else if (errno != EEXIST && refusal == 0) {
            refusal = errno;
        }
    };
    for (size_t slash = resolved.find('/', 1); slash != std::string::npos;
         slash = resolved.find('/', slash + 1))
        makeOne(resolved.substr(0, slash));
    makeOne(resolved);
    struct stat st;
    if (stat(resolved.c_str(), &st) != 0) {
        // With no refusal noted, the stat's own errno is kept.
        errno = refusal != 0 ? refusal : errno;
        return false;
    }
    // A non-folder at the path ends in ENOTDIR, even though mkdir only reported EEXIST for it.
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

std::string UserCacheFolder()
{
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg != nullptr && xdg[0] == '/') // A relative XDG folder is to be ignored.
        return std::string(xdg) + "/trellik";
    std::string home;
    // $HOME is preferred; the password database is asked only when it is unset or empty.
    if (const char* h = std::getenv("HOME"))
        home = h;
    if (home.empty())
        if (const passwd* pw = getpwuid(getuid()))
            home = pw->pw_dir ? pw->pw_dir : "";
    return home.empty() ? std::string() : home + "/.cache/trellik";
}

} // namespace platform
