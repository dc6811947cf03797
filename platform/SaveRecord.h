// The record a group of atomic files keeps while it puts its files in place, and how a later
// process tells whether the save that wrote one is still running. Not for other code than the
// group's and the settling of ended saves (EndedSaves.h).
//
// A record is a small text file beside the first target, named as the group's other hidden files
// are but with ".saving" (".<target name>.<pid>-<n>.saving", AtomicFileNames.h). It is written
// and synced, with its folder, before the first target is replaced, and removed after the last
// kept old file is gone, so whenever a target holds new bytes and a kept old file may still be
// lying about, a record names them all:
//
//     Trellik save record 1
//     writer <pid> <boot id> <process start, in clock ticks after boot>
//     file <new file's size> <target> <new file> <kept old file, or nothing>
//     ...
//     end
//     done | undo
//
// Fields are separated by a tab; a path is relative to the record's folder when it lies under it
// (so a folder moved with its files still settles), else absolute, with "%", tab and line ends
// written as "%25", "%09", "%0D" and "%0A". Lines end in CRLF (read with or without the CR).
// A record without its "end" line was cut short while it was written: no target was replaced.
// "done" is added after the last target was replaced, "undo" when a replacement failed and the
// group began to put the old files back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::atomic_detail {

// The process that wrote a record: enough to tell it from a later process with the same id.
struct SaveWriter
{
    long pid = 0;
    std::string boot;             // the system's boot id: the same pid in another boot is another
    unsigned long long start = 0; // when the process started, in clock ticks after boot
};

// One target of a record.
struct SaveEntry
{
    std::string target;
    std::string written; // the new file, waiting to replace target
    long long size = 0;  // the new file's size
    std::string kept;    // the old target kept beside it; empty when there was none
};

enum class SaveState {
    Placing, // replacing targets: no "done" and no "undo"
    Done,    // every target was replaced; only kept files may be left
    Undo,    // a replacement failed: the old files go back
};

struct SaveRecord
{
    std::string path; // the record file itself
    SaveWriter writer;
    bool hasWriter = false;
    std::vector<SaveEntry> entries;
    bool complete = false; // the "end" line was written
    SaveState state = SaveState::Placing;
};

// This process as a record names its writer.
SaveWriter ThisWriter();

// Makes a new record beside firstTarget for entries (absolute paths) and syncs it; the open
// descriptor (for the later marks) and *path, or -1 with errno set.
int WriteSaveRecord(const std::string& firstTarget, const std::vector<SaveEntry>& entries,
                    std::string* path);

// Adds the "done" or "undo" line to the record open on fd and syncs it; false with errno set.
bool MarkSaveRecord(int fd, SaveState state);

// Reads the record at path; false when it is no record (not even its first two lines).
bool ReadSaveRecord(const std::string& path, SaveRecord* record);

// Whether the process that made a hidden file (named with its pid, AtomicFileNames.h) may still
// be writing it: a record's writer line when there is one, else the pid of its name and the
// file's change time (a process that started after the file changed did not make it).
bool RecordWriterAlive(const SaveRecord& record);
bool HiddenFileWriterAlive(const std::string& path, long pid);

// [SECTION] The saves this process is running
// The hidden files of the groups open in this process: their own pid, but not to be settled.
void NoteRunning(const std::string& path);
void ForgetRunning(const std::string& path);
bool IsRunning(const std::string& path);

} // namespace platform::atomic_detail
