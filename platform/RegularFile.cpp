// A name is taken with O_PATH, which opens nothing (no device's driver is asked, no fifo waits),
// and the file is then opened again through /proc/self/fd, which reaches the very file the handle
// holds, whatever the name stands for by then. Where /proc cannot be reached, the name is opened
// and must give the same file as the handle.
#include "platform/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Closes fd, keeping the errno of the failure that made the caller give it up.
void CloseKeepingErrno(int fd)
{
    const int saved = errno;
    close(fd);
    errno = saved;
}

// The file the handle holds, opened with flags; -1 with errno set.
int Reopen(int handle, const struct stat& looked, const std::string& path, int flags)
{
    const std::string self = "/proc/self/fd/" + std::to_string(handle);
    int fd = open(self.c_str(), flags);
    if (fd >= 0 || errno != ENOENT)
        return fd;
    // No /proc: the name is opened without waiting (a fifo may have been given the name since),
    // and must still be the file looked at; then it blocks again unless asked not to.
    fd = open(path.c_str(), flags | O_NONBLOCK);
    if (fd < 0)
        return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || st.st_dev != looked.st_dev || st.st_ino != looked.st_ino ||
        !S_ISREG(st.st_mode)) {
        close(fd);
        errno = kNotRegularFile;
        return -1;
    }
    const int status = fcntl(fd, F_GETFL);
    if ((flags & O_NONBLOCK) == 0 &&
        (status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0)) {
        CloseKeepingErrno(fd);
        return -1;
    }
    return fd;
}

} // namespace

bool IsWholePath(const std::string& path)
{
    return path.find('\0') == std::string::npos;
}

int OpenRegularFile(const std::string& path, int flags)
{
    if ((flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC | O_EXCL)) != 0 ||
        !IsWholePath(path)) {
        errno = EINVAL;
        return -1;
    }
    const int handle = open(path.c_str(), O_PATH | O_CLOEXEC | (flags & O_NOFOLLOW));
    if (handle < 0)
        return -1;
    struct stat st;
    if (fstat(handle, &st) != 0) {
        CloseKeepingErrno(handle);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        close(handle);
        errno = kNotRegularFile;
        return -1;
    }
    const int fd = Reopen(handle, st, path, (flags & ~O_NOFOLLOW) | O_CLOEXEC | O_NOCTTY);
    CloseKeepingErrno(handle);
    return fd;
}

FILE* FopenRegular(const std::string& path, const char* mode)
{
    if (mode == nullptr || mode[0] != 'r' || std::strpbrk(mode, "+wax") != nullptr) {
        errno = EINVAL;
        return nullptr;
    }
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return nullptr;
    FILE* stream = fdopen(fd, mode);
    if (stream == nullptr)
        CloseKeepingErrno(fd);
    return stream;
}

bool Exists(const std::string& path)
{
    struct stat st;
    return IsWholePath(path) && lstat(path.c_str(), &st) == 0;
}

bool IsRegularFile(const std::string& path)
{
    struct stat st;
    return IsWholePath(path) && lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace platform
