// Several files saved as one: all of them put in place, or none.
//
// While a group is open on a thread, every AtomicFile committed on that thread (unless it stands
// alone) is finished, synced and handed to the group instead of being renamed over its target.
// The group's Commit() then puts every file in place, or, when one cannot be, puts back what it
// had already replaced and leaves every target as it was. A group that goes without a Commit()
// removes the files it was handed, so a save that fails half-way leaves no file changed and no
// temporary file behind.
//
// Putting in place: each old target is first kept under a hard link beside it, then the new files
// are renamed over their targets in the order they were handed over; when a rename fails, the
// kept links are renamed back over the targets already replaced (a target that was new is
// removed). Where the file system cannot link, the old target is moved aside under that name
// just before its new file takes its place, which undoes the same way. Only a crash in the middle
// leaves a kept old file behind, under a hidden name beside its target.
//
// Groups nest: an inner group's Commit() hands its files to the group around it, which decides.
// Groups are scoped objects: the last opened is the first to go.
#pragma once

#include <string>
#include <vector>

namespace platform {

class AtomicFileGroup
{
public:
    // Opens the group: from now on it collects the thread's committed files.
    AtomicFileGroup();
    // Without a Commit(): removes every file handed over; the targets stay as they were.
    ~AtomicFileGroup();
    AtomicFileGroup(const AtomicFileGroup&) = delete;
    AtomicFileGroup& operator=(const AtomicFileGroup&) = delete;

    // The innermost open group of the thread; null when none is open.
    static AtomicFileGroup* Current();

    // Takes written, a finished file in target's folder, to replace target on Commit(); the group
    // owns it from now on. A file handed over before for the same target is removed: the later
    // write is the one that counts.
    void Adopt(const std::string& written, const std::string& target);

    // Closes the group (it collects nothing more) and puts its files in place: true when every
    // one is in place, or, in a group inside another, has been handed to that one. False when one
    // could not be: every target is then as it was, every file handed over is removed, and the
    // failure's errno is noted with its target (FileErrors.h).
    bool Commit();

    // The targets waiting for Commit(), in the order they were handed over.
    std::vector<std::string> PendingTargets() const;

    // Off: old targets are moved aside rather than linked, as on a file system without hard links.
    // For tests of that path; on by default.
    static void SetHardLinksUsed(bool used);

private:
    struct Pending
    {
        std::string written;
        std::string target;
        std::string key; // the target as the file system knows it, to find a second write
    };

    void Close();
    bool PutInPlace();
    void RemovePending();

    std::vector<Pending> m_pending;
    AtomicFileGroup* m_outer;
    bool m_open = true;
};

} // namespace platform
