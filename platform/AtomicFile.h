// Saving that never destroys the previous file.
//
// An AtomicFile writes into a temporary file beside its target (same folder, so the final rename
// stays on one file system) and renames it over the target only when every byte reached the disk.
// Until Commit() succeeds the target is exactly as it was; when anything fails, or the object goes
// away without a Commit(), the temporary file is removed. The target path is used as given: resolve
// a path from a data file first (Paths.h).
//
// While an AtomicFileGroup is open on the thread, Commit() finishes the temporary file and hands
// it to the group, which puts it in place together with the group's other files, or not at all
// (AtomicFileGroup.h). A file that belongs to no save (the settings) stands alone.
//
// The stream hands its bytes to the system itself, so that the first write the system refuses is
// known with its errno at the moment it fails: that reason is noted at once (FileErrors.h) and is
// the one the file's failure reports, even when a later flush of the same bytes would succeed.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <sys/types.h>

namespace platform {

// Whether a file joins the group of atomic files open on the thread.
enum class GroupMembership {
    Joins,
    StandsAlone,
};

class AtomicFile
{
public:
    // Makes the temporary file at once; Failed() tells whether that worked.
    explicit AtomicFile(const std::string& target,
                        GroupMembership membership = GroupMembership::Joins);
    // Without a successful Commit(): removes the temporary file, leaves the target untouched.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // The stream to write the new contents into; owned by this object and null when the temporary
    // file could not be made or after Commit(). Do not fclose it. It has no descriptor of its own
    // (fileno() gives -1): see Descriptor().
    FILE* Stream() { return m_stream; }

    // The temporary file's descriptor, for a writer that must write through one of its own (a
    // duplicate); -1 when there is no stream. What is written that way bypasses the stream and its
    // note of a failed write: such a writer notes its own.
    int Descriptor() const { return m_stream != nullptr ? m_fd : -1; }

    // Flushes, syncs and closes the temporary file and renames it over the target. Returns false
    // (target untouched, temporary file removed) when a write failed earlier or any step fails.
    // A step that fails (here, making the temporary file, or the first write the system refused)
    // notes its errno with the target (FileErrors.h). Inside a group the finished file goes to the
    // group instead of over the target; a target that a file cannot replace (a folder) fails here
    // all the same.
    bool Commit();

    // True once anything went wrong: the temporary file could not be made, a write into the stream
    // failed, or Commit() failed.
    bool Failed() const;

    const std::string& Target() const { return m_target; }

private:
    void Discard();
    // The stream's functions (glibc's custom streams): the object itself is the cookie.
    static ssize_t WriteToFile(void* cookie, const char* bytes, size_t size);
    static int SeekInFile(void* cookie, off64_t* offset, int whence);
    static int CloseFile(void* cookie);

    std::string m_target;
    std::string m_temp;
    FILE* m_stream = nullptr;
    int m_fd = -1;        // the temporary file's; closed with the stream
    int m_writes = 0;     // writes handed to the system so far
    int m_writeError = 0; // the errno of the first write the system refused
    bool m_failed = false;
    GroupMembership m_membership;
};

// Writes size bytes as the whole new contents of path through an AtomicFile; false on failure,
// with the old file left as it was.
bool WriteFileAtomic(const std::string& path, const void* data, size_t size,
                     GroupMembership membership = GroupMembership::Joins);

} // namespace platform
