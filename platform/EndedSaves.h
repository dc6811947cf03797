// Settling what a save that did not finish left beside its files.
//
// A group of atomic files (AtomicFileGroup.h) that is cut short (the process ended, the renames
// were refused half-way) leaves its record (SaveRecord.h), new files still waiting, old files
// kept under hidden names, and targets of which some hold the new bytes and some the old. Before
// files are opened (or replaced again) the record of every ended save that concerns them is
// settled, one at a time, in these steps:
// 1. Find the records beside the files.
// 2. Take each: it is opened as RegularFile.h opens (never a link, fifo or device), read and
//    locked. A record whose writer is still running (another process, or a group still open in
//    this one) is left alone, and one that another process is settling is left to it.
// 3. Check it whole, and decide what to do: it reads as a group writes one, every path it names
//    stays below its folder and goes through no link, and every file it names is a regular file
//    or none. Each of those files is held open from here until it is moved or removed (opened as
//    RegularFile.h opens), and what it holds (size, checksum) and which file it is (device,
//    inode) are taken from that open. From those, and from what the record vouches for (each new
//    and kept file's size and checksum, each target's size and date before the save):
//    - a record cut short before "end": no target was replaced; when every target is still as
//      it was, the new and kept files it names go;
//    - a record whose targets all hold their new bytes or, still old, have their new file
//      waiting whole: the save is completed, as the user asked;
//    - else, or when it says "undo": the targets that were replaced get their kept old files
//      back (a target that had none is removed), then the waiting new files go;
//    - a record marked "done": its kept old files go, quietly;
//    - a record that fits none of these (a file changed since, a kept file that is not the old
//      one) changes nothing.
//    A record that fails any check changes nothing, and says why.
// 4. Act: every folder that would change is tried first; then the renames, the removals and
//    last the record. After each rename the new name must hold the very file held for it (and
//    the file it replaced must be the one held for that name); a file is removed only while it
//    is the one held, and a kept old file only once its target was seen, by identity, to hold
//    the bytes the record vouches for. When a file is not the one that was checked (another
//    process changed the folder meanwhile), what was just moved goes back, and the settling
//    stops there: nothing more is moved or removed, and the record stays.
// 5. Report what was done.
// Nothing is ever removed that is the only copy of the old files or of the new ones, and a
// hidden file that no record names is never touched.
//
// When a folder that would change cannot be written, nothing changes: the files are opened as
// they are, the record stays, and the reason is returned.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

enum class EndedSaveOutcome {
    Completed,  // the new files are in place
    PutBack,    // the files are as they were before the save
    LeftAsItIs, // nothing could be changed: error and path say why
    Refused,    // the record failed a check and nothing was changed: refusal says why
    Changed,    // the files changed while they were being settled, which stopped there: path is
                // the file that was not as checked
};

// Why a record was not acted on.
enum class RecordRefusal {
    None,
    Outside,    // it names a path outside its folder, or one through a link
    Damaged,    // it is not as a save writes one
    NotRegular, // it, or a file it names, is not a regular file
    Mismatch,   // the files are not those it vouches for
};

// The end of "the record of that save ..." for a refusal: "names files outside its folder",
// "is damaged", ...
const char* RecordRefusalText(RecordRefusal refusal);

// What was found and done about one ended save. A save marked done, whose kept files are only
// cleaned up, is not told.
struct EndedSave
{
    EndedSaveOutcome outcome = EndedSaveOutcome::Completed;
    int error = 0;    // LeftAsItIs: the system's reason
    std::string path; // LeftAsItIs: the file or folder that refused; Changed: the file changed
    RecordRefusal refusal = RecordRefusal::None;
};

// Settles the ended saves that concern any of files (paths of targets, found by their folder
// and name); empty when there were none.
std::vector<EndedSave> SettleEndedSaves(const std::vector<std::string>& files);

// For tests: called with the path of each file the settling is about to move or remove, as the
// step begins (after the file was checked, before it is looked at again and moved); another
// process may change the folder there. An empty seam does nothing.
using SettleSeam = std::function<void(const std::string& path)>;
void SetSettleSeam(SettleSeam seam);
// For tests: off, files are renamed as on a file system that cannot swap two names in one step
// (each rename is checked before and after it). On by default.
void SetNameSwapsUsed(bool used);

} // namespace platform
