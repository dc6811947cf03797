#include "platform/RegularFile.h"

#include <cerrno>
#include <cstring>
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

} // namespace

int OpenRegularFile(const std::string& path, int flags)
{
    if ((flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC | O_EXCL)) != 0) {
        errno = EINVAL;
        return -1;
    }
    // A first look, so that a device is refused before it is opened; the open reports a name that
    // is not there (or may not be looked at) in its own words.
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        errno = kNotRegularFile;
        return -1;
    }
    const int fd = open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return -1;
    // What was opened is what counts: the name may have been given to something else meanwhile.
    if (fstat(fd, &st) != 0) {
        CloseKeepingErrno(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        close(fd);
        errno = kNotRegularFile;
        return -1;
    }
    if ((flags & O_NONBLOCK) == 0) {
        const int status = fcntl(fd, F_GETFL);
        if (status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
            CloseKeepingErrno(fd);
            return -1;
        }
    }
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

} // namespace platform
