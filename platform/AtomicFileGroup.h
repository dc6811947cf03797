// Several files saved as one: all of them put in place, or none.
//
// While a group is open on a thread, every AtomicFile committed on that thread (unless it stands
// alone) is finished, synced and handed to the group instead of being renamed over its target.
// The group's Commit() then puts every file in place, or, when one cannot be, puts back what it
// had already replaced and leaves every target as it was. A group that goes without a Commit()
// removes the files it was handed, so a save that fails half-way leaves no file changed and no
// temporary file behind.
//
// Everything a group makes beside its targets is named in its record (SaveRecord.h) before it is
// made: the record is made with the group's first new file, and goes after its last hidden file.
//
// Putting in place:
// 1. What an ended save left beside the targets is settled first (EndedSaves.h), so that a save
//    never leaves older leftovers behind.
// 2. Each old target is kept beside it under a hidden name: a hard link, or, where the file
//    system cannot link, a copy with the old file's permissions and dates, written and synced.
//    A target is never moved away, so at every moment it holds its old bytes or its new ones.
// 3. The file lines, which tell what each new and kept file holds (size and checksum), are added
//    to the record with "end", and synced with every folder of the group.
// 4. The new files are renamed over their targets in the order they were handed over.
// 5. The record is marked done, the kept files are removed, then the record. A kept file that
//    cannot be removed stays named in the record, which stays, and the next open removes both.
// When a rename fails, the record is marked for undoing and the kept files are renamed back over
// the targets already replaced (a target that was new is removed); when that is refused too, the
// record stays, the group tells which targets are new and which old, and the next open or save
// of those files puts the old ones back. A process that ends anywhere in between leaves a record
// from which the next open completes or undoes the save.
//
// Groups nest: an inner group's Commit() hands its files to the group around it, which decides;
// the outermost group keeps the record. Groups are scoped objects: the last opened is the first
// to go.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace platform {

namespace atomic_detail {
class SaveRecordWriter;
}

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

    // Makes a new empty file beside target for a write of it (AtomicFile.h), named in the
    // record first; its descriptor and path, or -1 with errno set.
    int MakeNewFile(const std::string& target, std::string* path);

    // Before the group's first file: its record goes beside target (the set a group writes
    // into a folder below it as well, so that the set's next open finds the record).
    void RecordBeside(const std::string& target);

    // Takes written, a finished file, to replace target on Commit(); the group owns it from now
    // on. A file made by MakeNewFile() is used as it is; any other (on target's file system) is
    // first moved beside target under a name of the record's, and when that fails, the group's
    // Commit() fails. A file handed over before for the same target is removed: the later write
    // is the one that counts.
    void Adopt(const std::string& written, const std::string& target);

    // Closes the group (it collects nothing more) and puts its files in place: true when every
    // one is in place, or, in a group inside another, has been handed to that one. False when one
    // could not be: every target is then as it was, every file handed over is removed, and the
    // failure's errno is noted with its target (FileErrors.h).
    bool Commit();

    // The targets waiting for Commit(), in the order they were handed over.
    std::vector<std::string> PendingTargets() const;

    // After a Commit() that failed: whether every target is as it was. When not, the old files
    // could not all be put back: NewTargets() hold the new files, OldTargets() the old ones, and
    // the old files of the new targets are kept beside them until the next open or save of those
    // files settles them; UndoRecorded() tells whether the record says to put them back (when
    // even that could not be written, the settling completes the save when its new files are
    // whole). NotPlacedText() words it for the user.
    bool LeftAsItWas() const { return m_newTargets.empty(); }
    // After a Commit() that failed: whether any target had an old file to keep.
    bool HadOldFiles() const { return m_hadOldFiles; }
    const std::vector<std::string>& NewTargets() const { return m_newTargets; }
    const std::vector<std::string>& OldTargets() const { return m_oldTargets; }
    bool UndoRecorded() const { return m_undoRecorded; }

    // Off: old targets are kept as copies rather than linked, as on a file system without hard
    // links. For tests of that path; on by default.
    static void SetHardLinksUsed(bool used);

    // For tests: the steps of putting in place, each asked about before it is taken (counted
    // from 1 per kind and per Commit()). Fail: the step is not taken and fails (EIO), as a
    // failing disk would make it. Crash: the step is taken, then the group stops as if the
    // process ended there: nothing more is done or cleaned up, the group is no longer among this
    // process's running saves, and Commit() returns false. An empty seam lets every step go.
    enum class Step {
        Keep,   // an old target linked or copied to its kept name
        Record, // lines added to the record: the kept files, the file lines and "end", done or
                // undo
        Rename, // a new file renamed over its target, or a kept file back over it
        Remove, // a kept file (or a target that was new) removed
    };
    enum class StepAction { Go, Fail, Crash };
    using StepSeam = std::function<StepAction(Step step, int nth)>;
    static void SetStepSeam(StepSeam seam);

private:
    struct Pending
    {
        std::string written;
        std::string target;
        std::string key; // the target as the file system knows it, to find a second write
    };

    class Placing;

    void Close();
    AtomicFileGroup* Outermost();
    bool PutInPlace();
    void RemovePending();
    // Without files to put in place: removes what the record names, then the record.
    void DropRecord();

    std::vector<Pending> m_pending;
    AtomicFileGroup* m_outer;
    // The outermost group's: its record, the new files named in it, and the errno of a file that
    // could not be adopted.
    std::unique_ptr<atomic_detail::SaveRecordWriter> m_record;
    std::set<std::string> m_named;
    int m_adoptError = 0;
    std::string m_adoptFailed;
    bool m_open = true;
    std::vector<std::string> m_newTargets;
    std::vector<std::string> m_oldTargets;
    bool m_undoRecorded = false;
    bool m_hadOldFiles = false;
};

// What a failure message says below its first line after a Commit() that failed: that the old
// files are kept (that the new ones could not be put in place, where there were no old ones), or,
// when some targets were left new, which files are new, which old, and what becomes of them.
// Without the system's reason (FileErrors.h).
std::string NotPlacedText(const AtomicFileGroup& group);
// The whole message: heading, NotPlacedText() and the reason noted for the failure.
std::string NotPlacedMessage(const std::string& heading, const AtomicFileGroup& group);

} // namespace platform
