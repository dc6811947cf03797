// The hidden files that atomic saves make beside their targets: how they are named, made and
// found again. Not for other code than AtomicFile, AtomicFileGroup, the save record and the
// settling of ended saves; what stands at a path is asked of RegularFile.h.
//
// A file made beside target is named ".<target name>.<pid>-<n><suffix>" and made with O_EXCL, so
// two writers never share one. Being in the target's own folder, it is on the target's file
// system, where a rename over the target is atomic. Nothing here follows a link at the end of a
// path: a link, fifo or folder is never taken for a file.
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

// [SECTION] Paths

std::string FolderPart(const std::string& path);
std::string NamePart(const std::string& path);
std::string JoinPath(const std::string& folder, const std::string& name);
// The path made absolute against the current folder and lexically normal.
std::string AbsolutePath(const std::string& path);
// Whether path is folder or lies below it (both absolute and normal).
bool PathWithin(const std::string& folder, const std::string& path);
// The folder (device and inode) and the name: two spellings of one path give one key; the path
// itself when its folder cannot be reached.
std::string PathKey(const std::string& path);

// [SECTION] Making them

// A fresh name beside target (one of the suffixes above) that no file has now; false with errno
// set when none was found (EINVAL for a target that holds a NUL, RegularFile.h).
bool FreeSiblingName(const std::string& target, const char* suffix, std::string* path);
// Makes a new empty file beside target; its descriptor (-1 with errno set when it could not be
// made) and its path.
int MakeSibling(const std::string& target, const char* suffix, std::string* path);
// Makes what was renamed into folder last across a crash, as far as the system allows.
void SyncFolder(const std::string& folder);

// [SECTION] Finding them again

// The parts of a hidden file's name made above: the target's name (cut to kSiblingStemLength),
// the pid of the process that made it and the suffix. False for any other name.
struct SiblingParts
{
    std::string stem;
    long pid = 0;
    std::string suffix;
};
bool ParseSiblingName(const std::string& name, SiblingParts* parts);
// Whether path is named as a hidden file with suffix made beside target: in its folder, with its
// stem. Never target itself.
bool IsSiblingOf(const std::string& path, const std::string& target, const char* suffix);

} // namespace platform::atomic_detail
