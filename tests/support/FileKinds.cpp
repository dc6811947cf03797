/*
 * Makes special files that tests put where a regular file is expected, and watches one folder for
 * opens through inotify. A socket or watch handle keeps -1 when its setup fails, and its
 * destructor closes only a valid descriptor. Telling() checks once per process whether the watch
 * reports real opens and only those.
 */
#include "support/FileKinds.h"

#include "support/TempDir.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;

BoundSocket::BoundSocket(const fs::path& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = path.string();
    // sun_path must hold the name and its terminating zero, so a name of that length or longer
    // leaves the socket unmade.
    if (name.size() >= sizeof address.sun_path)
        return;
    std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
    m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A failed bind closes the socket, so a held descriptor means the path now exists as a bound
    // socket.
    if (m_fd >= 0 && bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(m_fd);
        m_fd = -1;
    }
}

BoundSocket::~BoundSocket()
{
    if (m_fd >= 0)
        close(m_fd);
}

bool MakeNullDevice(const fs::path& path)
{
    struct stat null;
    if (stat("/dev/null", &null) != 0 || mknod(path.c_str(), S_IFCHR | 0666, null.st_rdev) != 0)
        return false;
    // A file system mounted without devices holds the node but refuses to open it: no use here.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // A node that cannot be opened is removed, so false never leaves a node behind.
    if (fd < 0) {
        unlink(path.c_str());
        return false;
    }
    close(fd);
    return true;
}

OpenWatch::OpenWatch(const fs::path& folder)
{
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd >= 0 && inotify_add_watch(m_fd, folder.c_str(), IN_OPEN) < 0) {
        close(m_fd);
        m_fd = -1;
    }
}

OpenWatch::~OpenWatch()
{
    if (m_fd >= 0)
        close(m_fd);
}

std::vector<std::string> OpenWatch::Opened()
{
    std::vector<std::string> names;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t got; m_fd >= 0 && (got = read(m_fd, buffer, sizeof buffer)) > 0;) {
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0)
                names.emplace_back(event->name);
            // Each record is the fixed header followed by len name bytes, so this steps to the
            // next event.
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    return names;
}

bool OpenWatch::Telling()
{
    static const bool telling = [] {
        TempDir dir;
        const fs::path file = dir.Write("file", "");
        OpenWatch watch(dir.Path());
        // An O_PATH open only looks the file up; if the watch reports it, the watch counts more
        // than real opens and is not telling.
        const int looked = open(file.c_str(), O_PATH | O_CLOEXEC);
        if (looked >= 0)
            close(looked);
        if (!watch.Opened().empty())
            return false;
        const int opened = open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (opened >= 0)
            close(opened);
        // Telling only if the real read open is reported, once, under the file's name.
        return watch.Opened() == std::vector<std::string>{"file"};
    }();
    return telling;
}
