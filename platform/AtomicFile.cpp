// The temporary file is named ".<target name>.<pid>-<n>.tmp" and made with O_EXCL, so two writers
// of one target never share a temporary file. It takes the permissions of the target it replaces,
// or those of a new file under the process umask.
#include "platform/AtomicFile.h"

#include "platform/FileErrors.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kTempNameTries = 100;
// Keeps the temporary name within the file system's name limit for long target names.
constexpr size_t kTempNameStem = 200;

std::string FolderPart(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NamePart(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Makes a fresh temporary file beside target; returns its descriptor (or -1) and its path.
int MakeTemp(const std::string& target, std::string* temp)
{
    static std::atomic<unsigned> counter{0};
    const std::string folder = FolderPart(target);
    const std::string stem = NamePart(target).substr(0, kTempNameStem);
    const std::string prefix = (folder == "/" ? "/" : folder + "/") + "." + stem + ".";
    for (int i = 0; i < kTempNameTries; i++) {
        *temp = prefix + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".tmp";
        const int fd = open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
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

} // namespace

AtomicFile::AtomicFile(const std::string& target) : m_target(target)
{
    const int fd = target.empty() ? -1 : MakeTemp(target, &m_temp);
    if (fd < 0) {
        NoteFileError(target.empty() ? ENOENT : errno, target);
        m_temp.clear();
        m_failed = true;
        return;
    }
    struct stat st;
    if (stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        fchmod(fd, st.st_mode & 07777);
    m_stream = fdopen(fd, "wb");
    if (!m_stream) {
        NoteFileError(errno, target);
        close(fd);
        Discard();
    }
}

AtomicFile::~AtomicFile()
{
    Discard();
}

bool AtomicFile::Failed() const
{
    return m_failed || (m_stream && ferror(m_stream));
}

bool AtomicFile::Commit()
{
    if (!m_stream || Failed()) {
        // A write that failed earlier fails again as the rest is flushed, which tells why.
        if (m_stream && ferror(m_stream) && fflush(m_stream) != 0)
            NoteFileError(errno, m_target);
        Discard();
        return false;
    }
    bool ok = fflush(m_stream) == 0 && !ferror(m_stream) && fsync(fileno(m_stream)) == 0;
    if (!ok)
        NoteFileError(errno, m_target);
    const bool closed = fclose(m_stream) == 0;
    if (ok && !closed)
        NoteFileError(errno, m_target);
    ok = closed && ok;
    m_stream = nullptr;
    if (ok && rename(m_temp.c_str(), m_target.c_str()) != 0) {
        NoteFileError(errno, m_target);
        ok = false;
    }
    if (!ok) {
        Discard();
        return false;
    }
    m_temp.clear();
    SyncFolder(FolderPart(m_target));
    return true;
}

void AtomicFile::Discard()
{
    if (m_stream) {
        fclose(m_stream);
        m_stream = nullptr;
    }
    if (!m_temp.empty()) {
        unlink(m_temp.c_str());
        m_temp.clear();
        m_failed = true;
    }
}

bool WriteFileAtomic(const std::string& path, const void* data, size_t size)
{
    AtomicFile file(path);
    if (!file.Stream())
        return false;
    if (size > 0 && fwrite(data, 1, size, file.Stream()) != size)
        return false;
    return file.Commit();
}

} // namespace platform
