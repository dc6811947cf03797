// Settling what a save that did not finish left beside its files.
//
// A group of atomic files (AtomicFileGroup.h) that is cut short (the process ended, the renames
// were refused half-way) leaves its record, new files still waiting, old files kept under hidden
// names, and targets of which some hold the new bytes and some the old. Before files are opened
// (or replaced again) the leftovers of every ended save that concerns them are settled:
// - A record that was cut short while it was written, or that says the save was being undone,
//   or one of whose new files is gone: the kept old files go back over their targets (a target
//   that had no old file is removed again when it holds this save's new bytes).
// - A record whose new files are all there (each still waiting, or in place with the size the
//   record gives it): the save is completed, as the user asked; those files were finished and
//   synced before the first target was replaced.
// - A record that says the save was done: only its kept files are removed.
// - Hidden files of the given files without a record: a new file is removed; a kept old file
//   goes back where its target is missing (older builds moved targets aside), else it is
//   removed.
// Then every leftover of that save is gone. A leftover whose writer is still running (another
// process, or a group still open in this one) is left alone.
//
// When a folder that would change cannot be written, nothing changes: the files are opened as
// they are, the leftovers stay, and the reason is returned.
#pragma once

#include <string>
#include <vector>

namespace platform {

enum class EndedSaveOutcome {
    Completed,  // the new files are in place
    PutBack,    // the files are as they were before the save
    LeftAsItIs, // nothing could be changed: the leftovers are still there
};

// What was found and done about one ended save (the hidden files without a record count as one).
struct EndedSave
{
    EndedSaveOutcome outcome = EndedSaveOutcome::Completed;
    int error = 0;    // LeftAsItIs: the system's reason
    std::string path; // LeftAsItIs: the file or folder that refused
};

// Settles the ended saves that concern any of files (paths of targets, found by their folder
// and name); empty when there were none.
std::vector<EndedSave> SettleEndedSaves(const std::vector<std::string>& files);

} // namespace platform
