// Every name of a hidden file beside a target is made and read back here (AtomicFileNames.h).
#include "platform/AtomicFileNames.h"

#include "platform/RegularFile.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace platform::atomic_detail {

namespace {

// How many fresh names are tried before giving up. Each try takes the next counter value, so a
// name already taken is passed over rather than tried again.
constexpr int kNameTries = 100;
// The longest pid a name carries: more digits are no pid of ours.
constexpr size_t kMaxPidDigits = 9;

bool AllDigits(const std::string& text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// Builds ".<stem>.<pid>-<n><suffix>" in the target's folder. For example, target "/d/a.txt" with
// pid 42, counter 7 and suffix ".tmp" gives "/d/.a.txt.42-7.tmp".
std::string SiblingName(const std::string& target, const char* suffix)
{
    // One counter for the whole process, atomic so that two threads never draw the same n.
    static std::atomic<unsigned> counter{0};
    return JoinPath(FolderPart(target), "." + NamePart(target).substr(0, kSiblingStemLength) + "." +
                                            std::to_string(getpid()) + "-" +
                                            std::to_string(counter++) + suffix);
}

} // namespace

// [SECTION] Paths

std::string FolderPart(const std::string& path)
{
    const size_t slash = path.rfind('/');
    // A path without a slash lies in the current folder: "a.txt" gives ".".
    if (slash == std::string::npos)
        return ".";
    // "/a" gives "/" rather than an empty folder, and "/d/a" gives "/d".
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NamePart(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    // Keeps a name joined to the root from starting with two slashes.
    return (folder == "/" ? "/" : folder + "/") + name;
}

std::string AbsolutePath(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    // When absolute() fails, the path comes back as given. Normalizing only drops "." and ".." in
    // the text and follows no link.
    return error ? path : full.lexically_normal().string();
}

bool PathWithin(const std::string& folder, const std::string& path)
{
    // The check on the character after the prefix keeps "/d/ab" from counting as within "/d/a".
    // The root holds every path.
    return path == folder || folder == "/" ||
           (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
            path[folder.size()] == '/');
}

std::string PathKey(const std::string& path)
{
    struct stat st;
    // Only the folder is resolved to a device and inode, and the name is kept as spelled. Two
    // targets with unreachable folders are keyed by their own text.
    if (stat(FolderPart(path).c_str(), &st) != 0)
        return path;
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + "/" + NamePart(path);
}

// [SECTION] Making them

bool FreeSiblingName(const std::string& target, const char* suffix, std::string* path)
{
    if (!IsWholePath(target)) {
        errno = EINVAL;
        return false;
    }
    for (int i = 0; i < kNameTries; i++) {
        *path = SiblingName(target, suffix);
        // A name counts as free only when the check failed with ENOENT. A check that failed for
        // any other reason moves on to the next name.
        if (!Exists(*path) && errno == ENOENT)
            return true;
    }
    errno = EEXIST;
    return false;
}

int MakeSibling(const std::string& target, const char* suffix, std::string* path)
{
    if (!IsWholePath(target)) {
        errno = EINVAL;
        return -1;
    }
    for (int i = 0; i < kNameTries; i++) {
        *path = SiblingName(target, suffix);
        // O_EXCL fails when anything at all stands at the name, a dangling link included, so the
        // name is claimed in one step.
        const int fd = open(path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only EEXIST leads to another try. Any other error returns -1 with errno as open left it.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

void SyncFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd); // Best effort: the rename is already done and visible.
        close(fd);
    }
}

// [SECTION] Finding them again

bool ParseSiblingName(const std::string& name, SiblingParts* parts)
{
    if (name.size() < 2 || name[0] != '.')
        return false;
    std::string rest;
    for (const char* suffix : {kTemporarySuffix, kKeptSuffix, kRecordSuffix}) {
        const std::string s = suffix;
        if (name.size() > s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0) {
            parts->suffix = s;
            // Strips the leading dot and the suffix: ".a.txt.42-7.tmp" leaves "a.txt.42-7". When
            // no suffix matched, rest stays empty and the check below refuses it.
            rest = name.substr(1, name.size() - 1 - s.size());
            break;
        }
    }
    // rest is "<stem>.<pid>-<n>".
    const size_t dot = rest.rfind('.');
    // A dot at 0 would mean an empty stem.
    if (dot == std::string::npos || dot == 0)
        return false;
    const std::string number = rest.substr(dot + 1);
    const size_t dash = number.find('-');
    // Needs one to nine pid digits before the dash and at least one digit after it, since
    // AllDigits refuses empty text. The digit limit keeps stol below within range.
    if (dash == std::string::npos || dash > kMaxPidDigits || !AllDigits(number.substr(0, dash)) ||
        !AllDigits(number.substr(dash + 1)))
        return false;
    parts->stem = rest.substr(0, dot);
    parts->pid = std::stol(number.substr(0, dash));
    return true;
}

bool IsSiblingOf(const std::string& path, const std::string& target, const char* suffix)
{
    SiblingParts parts;
    // Compares against the target's name cut to the same length, so targets that agree in their
    // first 200 characters share hidden names.
    return path != target && FolderPart(path) == FolderPart(target) &&
           ParseSiblingName(NamePart(path), &parts) && parts.suffix == suffix &&
           parts.stem == NamePart(target).substr(0, kSiblingStemLength);
}

} // namespace platform::atomic_detail
