// Things a name may stand for besides a file (a socket, a device), and a watch that tells which
// names of a folder were opened, for tests of code that must refuse them without opening them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A socket bound at path, closed when the helper goes; Made() false when the system refused.
class BoundSocket
{
public:
    explicit BoundSocket(const std::filesystem::path& path);
    ~BoundSocket();
    BoundSocket(const BoundSocket&) = delete;
    BoundSocket& operator=(const BoundSocket&) = delete;
    bool Made() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// Makes a character device at path that reads as /dev/null does; false where the process may
// not (not root, or a file system that holds no devices).
bool MakeNullDevice(const std::filesystem::path& path);

// The names in a folder opened (for reading or writing, not merely looked up) while the watch
// runs. Telling() is false where the system reports a name taken without opening it (O_PATH) as
// opened too, as older kernels do: there the watch tells nothing.
class OpenWatch
{
public:
    explicit OpenWatch(const std::filesystem::path& folder);
    ~OpenWatch();
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    static bool Telling();
    // The names opened since the watch began (or since the last call), in order.
    std::vector<std::string> Opened();

private:
    int m_fd = -1;
};
