// Settling what a save that did not finish left beside its files.
//
// A group of atomic files (AtomicFileGroup.h) that is cut short (the process ended, the renames
// were refused half-way) leaves its record (SaveRecord.h), new files still waiting, old files
// kept under hidden names, and targets of which some hold the new bytes and some the old. Before
// files are opened (or replaced again) the record of every ended save that concerns them is
// settled, one at a time, in these steps:
// 1. Find the records beside the files.
// 2. Check each whole: it reads as a group writes one, every path it names stays below its
//    folder and goes through no link, and every file it names is a regular file or none. A
//    record that fails any check changes nothing, and says why.
// 3. Take it: a record whose writer is still running (another process, or a group still open
//    in this one) is left alone, and one that another process is settling is left to it.
// 4. Act, only on what the record proves (each new and kept file's size and checksum, each
//    target's size and date before the save):
//    - a record cut short before "end": no target was replaced; when every target is still as
//      it was, the new and kept files it names go;
//    - a record whose targets all hold their new bytes or, still old, have their new file
//      waiting whole: the save is completed, as the user asked;
//    - else, or when it says "undo": the targets that were replaced get their kept old files
//      back (a target that had none is removed), then the waiting new files go;
//    - a record marked "done": its kept old files go, quietly;
//    - a record that fits none of these (a file changed since, a kept file that is not the old
//      one) changes nothing.
//    Nothing is ever removed that is the only copy of the old files or of the new ones, and a
//    hidden file that no record names is never touched.
// 5. Report what was done.
//
// When a folder that would change cannot be written, nothing changes: the files are opened as
// they are, the record stays, and the reason is returned.
#pragma once

#include <string>
#include <vector>

namespace platform {

enum class EndedSaveOutcome {
    Completed,  // the new files are in place
    PutBack,    // the files are as they were before the save
    LeftAsItIs, // nothing could be changed: error and path say why
    Refused,    // the record failed a check and nothing was changed: refusal says why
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
    std::string path; // LeftAsItIs: the file or folder that refused
    RecordRefusal refusal = RecordRefusal::None;
};

// Settles the ended saves that concern any of files (paths of targets, found by their folder
// and name); empty when there were none.
std::vector<EndedSave> SettleEndedSaves(const std::vector<std::string>& files);

} // namespace platform
