// The record a group of atomic files keeps of everything it makes, and how a later process reads
// one back and tells whether the save that wrote it is still running. Not for other code than the
// group's and the settling of ended saves (EndedSaves.h).
//
// A group's record exists before the group makes its first hidden file and goes only after its
// last one is gone, so nothing a group leaves is ever without a record that names it. It is a
// small text file named as the group's other hidden files are, with ".saving"
// (".<target name>.<pid>-<n>.saving", AtomicFileNames.h), beside a target in the folder that
// holds every target of the group (a target in a folder below it, such as the textures of an
// exported set, is named from there). Each line is synced before what it names is made:
//
//     Trellik save record 2
//     writer <pid> <boot id> <process start, in clock ticks after boot>
//     new <target> <new file> <the target as it was: size:mtime in ns, or ->
//     ...
//     kept <target> <kept old file>
//     ...
//     file <target> <new file> <its size:checksum> <the kept old file's size:checksum, or ->
//     ...
//     end
//     done | undo
//
// "new" names a file before it is written, "kept" an old target before it is linked or copied
// beside itself. The file lines say what each new file and each kept old file holds; they are
// written with "end" once every file is whole, and the first target is replaced only after them.
// "done" is added once the last target was replaced, "undo" when a replacement failed and the
// group began to put the old files back.
//
// Fields are separated by a tab; paths are relative to the record's folder, with "%", tab and
// line ends written as "%25", "%09", "%0D" and "%0A" (no path the system names holds a NUL).
// Lines end in CRLF. A checksum is the CRC-32 of the file's bytes, in eight hex digits.
//
// A record found in a folder is data, not orders: reading one accepts only what a group writes
// (no byte the writer escapes standing raw in a field, no NUL; the paths below the record's
// folder, each new and kept file the hidden sibling of its own target, the lines in the order
// above), and refuses the rest as a whole.
#pragma once

#include <cstdint>
#include <functional>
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

// What a target was before a save touched it: enough to tell that it is still that file.
struct FileStamp
{
    bool exists = false;
    long long size = 0;
    long long mtimeNs = 0;
    bool operator==(const FileStamp&) const = default;
};
FileStamp StampOf(const std::string& path);

// What a file holds: its size and the checksum of its bytes.
struct FileDigest
{
    long long size = -1; // -1: no file
    uint32_t crc = 0;
    bool operator==(const FileDigest&) const = default;
};
// The digest of the regular file at path, opened as RegularFile.h opens (no link followed, nothing
// but a regular file opened); false with errno set when there is none or it cannot be read.
bool DigestOf(const std::string& path, FileDigest* digest);
// The digest of what the open descriptor fd reads from its start; false with errno set.
bool DigestOfOpen(int fd, FileDigest* digest);

// [SECTION] The lines of a record (paths absolute)

struct RecordNew
{
    std::string target;
    std::string file;
    FileStamp before; // the target when the new file was named
};

struct RecordKept
{
    std::string target;
    std::string file;
};

// A file line: what the new file of a target and its kept old file hold.
struct RecordFile
{
    std::string target;
    std::string file; // the new file that replaces target
    FileDigest fresh; // what file holds
    FileDigest old;   // what the kept old file holds; size -1 when the target had none
};

enum class SaveState {
    Placing, // no "done" and no "undo"
    Done,    // every target was replaced; only kept files may be left
    Undo,    // a replacement failed: the old files go back
};

struct SaveRecord
{
    std::string path; // the record file itself
    SaveWriter writer;
    bool hasWriter = false;
    std::vector<RecordNew> news;
    std::vector<RecordKept> kept;
    std::vector<RecordFile> files;
    bool complete = false; // the "end" line was written: targets may have been replaced
    SaveState state = SaveState::Placing;

    // Every target any line names.
    std::vector<std::string> Targets() const;
};

// Why a record is no record to act on.
enum class RecordFault {
    None,
    Damaged, // not as a group writes one: another version, lines out of order, a bad field, a
             // NUL or a raw line end
    Outside, // a path that leaves the record's folder (absolute, "..")
};

// Reads text, the record found at path (absolute): its lines, or why it is none. A last line
// without its line end was cut short and does not count.
RecordFault ParseSaveRecord(const std::string& path, const std::string& text, SaveRecord* record);

// This process as a record names its writer.
SaveWriter ThisWriter();

// Whether the process that made a hidden file (named with its pid, AtomicFileNames.h) may still
// be running its save: a record's writer line when there is one, else the pid of its name and the
// file's change time (a process that started after the file changed did not make it).
bool RecordWriterAlive(const SaveRecord& record);
bool HiddenFileWriterAlive(const std::string& path, long pid);

// [SECTION] Writing one

// The record of one group, written as the group goes. The file is made with its first line and
// locked (flock) while it is open, so that no other process settles it meanwhile; it stays on
// this process's list of running saves until closed.
class SaveRecordWriter
{
public:
    SaveRecordWriter() = default;
    ~SaveRecordWriter();
    SaveRecordWriter(const SaveRecordWriter&) = delete;
    SaveRecordWriter& operator=(const SaveRecordWriter&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    const std::string& Path() const { return m_path; }

    // Before the first line: the record goes beside target (absolute) rather than beside the
    // first target named.
    void PlaceBeside(const std::string& target) { m_beside = target; }

    // Each adds its lines and syncs them, making the record first when there is none, and moving
    // it to the folder that holds every target when target lies outside its folder. False with
    // errno set; the record is then as it was.
    bool AddNew(const std::string& target, const std::string& file);
    bool AddKept(const std::vector<RecordKept>& kept);
    // The file lines and "end".
    bool AddFiles(const std::vector<RecordFile>& files);
    bool Mark(SaveState state);

    // Releases the record and leaves it where it is (a save cut short, or one that leaves files
    // for the next open to settle).
    void Close();
    // Removes the record and closes it; false (the record stays, closed) when it cannot be.
    bool Remove();
    // The end of a group's files: removes each of files with remove (one already gone counts as
    // removed), then, when every one went and keep is not set, the record; else closes the
    // record, which stays for the next open to settle what it names. False when the record
    // stays.
    bool RemoveAfter(const std::vector<std::string>& files,
                     const std::function<bool(const std::string&)>& remove, bool keep = false);

private:
    bool Append(const std::string& lines);
    bool MakeIn(const std::string& folder, const std::string& nameTarget);
    std::string Text(const std::string& folder) const;

    std::string m_beside;
    std::string m_folder;
    std::string m_path;
    int m_fd = -1;
    std::vector<RecordNew> m_news;
    std::vector<RecordKept> m_kept;
    std::vector<RecordFile> m_files;
    std::vector<std::string> m_marks;
    bool m_ended = false;
};

// [SECTION] The saves this process is running
// The records of the groups open in this process: their own pid, but not to be settled.
void NoteRunning(const std::string& path);
void ForgetRunning(const std::string& path);
bool IsRunning(const std::string& path);

} // namespace platform::atomic_detail
