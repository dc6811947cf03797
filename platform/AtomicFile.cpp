// The temporary file is made beside the target (AtomicFileNames.h), named in the record of the
// group open on the thread first when there is one. It takes the permissions of the target it
// replaces, or those of a new file under the process umask.
#include "platform/AtomicFile.h"

#include "platform/AtomicFileGroup.h"
#include "platform/AtomicFileNames.h"
#include "platform/FileErrors.h"
#include "platform/WriteFault.h"

#include <cerrno>
#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

using atomic_detail::FolderPart;
using atomic_detail::SyncFolder;

AtomicFile::AtomicFile(const std::string& target, GroupMembership membership)
    : m_target(target), m_membership(membership)
{
    // Inside a group the temporary file is named in the group's record before it is made.
    AtomicFileGroup* group =
        membership == GroupMembership::Joins ? AtomicFileGroup::Current() : nullptr;
    int fd = -1;
    if (target.empty())
        errno = ENOENT;
    else if (group != nullptr)
        fd = group->MakeNewFile(target, &m_temp);
    else
        fd = atomic_detail::MakeSibling(target, atomic_detail::kTemporarySuffix, &m_temp);
    if (fd < 0) {
        NoteFileError(errno, target);
        m_temp.clear();
        m_failed = true;
        return;
    }
    struct stat st;
    if (stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        fchmod(fd, st.st_mode & 07777);
    m_fd = fd;
    const cookie_io_functions_t functions = {nullptr, WriteToFile, SeekInFile, CloseFile};
    m_stream = fopencookie(this, "w", functions);
    if (!m_stream) {
        NoteFileError(errno, target);
        close(fd);
        m_fd = -1;
        Discard();
    }
}

AtomicFile::~AtomicFile()
{
    Discard();
}

bool AtomicFile::Failed() const
{
    return m_failed || m_writeError != 0 || (m_stream && ferror(m_stream));
}

ssize_t AtomicFile::WriteToFile(void* cookie, const char* bytes, size_t size)
{
    auto* self = static_cast<AtomicFile*>(cookie);
    size_t done = 0;
    while (done < size) {
        const int fault = TakeWriteFault(self->m_target, ++self->m_writes);
        const ssize_t n =
            fault != 0 ? (errno = fault, -1) : write(self->m_fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // The first refusal is the reason: a later flush of the same bytes may well succeed
            // (a device that failed once), or fail for another reason.
            if (self->m_writeError == 0) {
                self->m_writeError = n < 0 ? errno : EIO;
                NoteFileError(self->m_writeError, self->m_target);
            }
            break;
        }
        done += size_t(n);
    }
    // Fewer bytes than asked marks the stream as failed (the stream wants no negative answer).
    return ssize_t(done);
}

int AtomicFile::SeekInFile(void* cookie, off64_t* offset, int whence)
{
    const off_t at = lseek(static_cast<AtomicFile*>(cookie)->m_fd, off_t(*offset), whence);
    if (at < 0)
        return -1;
    *offset = at;
    return 0;
}

int AtomicFile::CloseFile(void* cookie)
{
    auto* self = static_cast<AtomicFile*>(cookie);
    const int closed = close(self->m_fd);
    self->m_fd = -1;
    return closed;
}

bool AtomicFile::Commit()
{
    if (!m_stream || Failed()) {
        // Noted again: the reporter may have cleared the note since the write failed.
        NoteFileError(m_writeError, m_target);
        Discard();
        return false;
    }
    bool ok = fflush(m_stream) == 0 && !ferror(m_stream) && m_writeError == 0;
    if (!ok)
        NoteFileError(m_writeError != 0 ? m_writeError : errno, m_target);
    if (ok && fsync(m_fd) != 0) {
        NoteFileError(errno, m_target);
        ok = false;
    }
    const bool closed = fclose(m_stream) == 0;
    if (ok && !closed)
        NoteFileError(errno, m_target);
    ok = closed && ok;
    m_stream = nullptr;
    AtomicFileGroup* group =
        m_membership == GroupMembership::Joins ? AtomicFileGroup::Current() : nullptr;
    if (ok && group != nullptr) {
        // The rename comes later, with the group's other files: what would refuse it is looked
        // for now, so that the step that wrote the file is the one that fails.
        struct stat st;
        if (lstat(m_target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            NoteFileError(EISDIR, m_target);
            Discard();
            return false;
        }
        group->Adopt(m_temp, m_target);
        m_temp.clear();
        return true;
    }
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
        // What the stream still holds is dropped: flushing it into a file about to be removed
        // could only fail for nothing and note a reason that belongs to no reported failure.
        __fpurge(m_stream);
        fclose(m_stream);
        m_stream = nullptr;
    }
    if (!m_temp.empty()) {
        unlink(m_temp.c_str());
        m_temp.clear();
        m_failed = true;
    }
}

bool WriteFileAtomic(const std::string& path, const void* data, size_t size,
                     GroupMembership membership)
{
    AtomicFile file(path, membership);
    if (!file.Stream())
        return false;
    if (size > 0 && fwrite(data, 1, size, file.Stream()) != size)
        return false;
    return file.Commit();
}

} // namespace platform
