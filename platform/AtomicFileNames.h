// What AtomicFile and AtomicFileGroup share: the parts of a target's path and the files of their
// own made beside it. Not for other code.
//
// A file made beside target is named ".<target name>.<pid>-<n><suffix>" and made with O_EXCL, so
// two writers never share one. Being in the target's own folder, it is on the target's file
// system, where a rename over the target is atomic.
#pragma once

#include <cstddef>
#include <string>

namespace platform::atomic_detail {

// What a hidden file beside a target is, by the suffix of its name.
inline constexpr const char* kTemporarySuffix = ".tmp"; // a new file, not yet in place
inline constexpr const char* kKeptSuffix = ".old";      // an old target kept while it is replaced
inline constexpr const char* kRecordSuffix = ".saving"; // a group's record (SaveRecord.h)
// How much of a long target name goes into its hidden files' names, which must stay within the
// file system's name limit.
inline constexpr size_t kSiblingStemLength = 200;

std::string FolderPart(const std::string& path);
std::string NamePart(const std::string& path);

// Makes a new empty file beside target (one of the suffixes above); its descriptor (-1 with
// errno set when it could not be made) and its path.
int MakeSibling(const std::string& target, const char* suffix, std::string* path);

// A fresh name beside target that no file has now, for a link or a rename to make; false with
// errno set when none was found.
bool FreeSiblingName(const std::string& target, const char* suffix, std::string* path);

// Makes what was renamed into folder last across a crash, as far as the system allows.
void SyncFolder(const std::string& folder);

// [SECTION] Finding them again (AtomicFileNames.cpp)

// The parts of a hidden file's name made by MakeSibling: the target's name (cut to
// kSiblingStemLength), the pid of the process that made it and the suffix. False for any other
// name.
struct SiblingParts
{
    std::string stem;
    long pid = 0;
    std::string suffix;
};
bool ParseSiblingName(const std::string& name, SiblingParts* parts);

// The folder (device and inode) and the name: two spellings of one path give one key; the path
// itself when its folder cannot be reached.
std::string PathKey(const std::string& path);

// The path made absolute against the current folder and lexically normal.
std::string AbsolutePath(const std::string& path);

} // namespace platform::atomic_detail
