// Paths as files made on Windows write them.
//
// Data files, settings and dialogs may name a file "Models\Road.DAT" while the disk holds
// "models/road.dat". ResolvePath() turns back-slashes into slashes and matches each component
// exactly, else without regard to letter case, against what exists; every open of a data file
// goes through it. The name helpers accept either separator and cut a base name at the last "."
// of the file name only, never inside a folder name.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// The path with "\" as "/" and each existing component spelled as on disk. A component is taken
// as given when it exists so; else the first (in byte order) entry of its folder that equals it
// ignoring ASCII case. From the first component that matches nothing on, the rest is kept as
// given (so a new file keeps its name). Never fails; a drive letter ("C:") is left alone.
std::string ResolvePath(const std::string& path);

// fopen() of ResolvePath(path); null with errno set on failure. A mode that only reads ("rb")
// opens a regular file only, never opening nor waiting on anything else (FopenRegular,
// RegularFile.h: errno kNotRegularFile for a fifo, a device, a socket or a folder).
FILE* OpenResolved(const std::string& path, const char* mode);

// "C:\tex\ROAD.TIF" -> "ROAD"; "a.b/c" -> "c"; "x.tar.gz" -> "x.tar"; ".cfg" -> "".
std::string BaseName(const std::string& path);
// "C:\tex\ROAD.TIF" -> ".TIF" (with its dot); "a.b/c" -> "".
std::string Extension(const std::string& path);
// The part before the last separator, as given: "C:\tex\ROAD.TIF" -> "C:\tex"; "a.txt" -> "";
// "/a.txt" -> "/".
std::string FolderOf(const std::string& path);
// The last component with its extension: "C:\tex\ROAD.TIF" -> "ROAD.TIF".
std::string FileNameOf(const std::string& path);

// Whether name matches a pattern of "*" (any run) and "?" (one character), ignoring ASCII case.
// "*.*" matches every name, as on Windows.
bool MatchPattern(const std::string& pattern, const std::string& name);

// The names (not paths) of the entries of a folder, files and folders alike but without "." and
// "..", that match pattern; sorted by byte order. The folder is resolved first. Empty when the
// folder cannot be read.
std::vector<std::string> ListFolder(const std::string& folder, const std::string& pattern);

// Whether ResolvePath(path) names something there (a link is followed to what it leads to).
bool ResolvedPathExists(const std::string& path);

// The modification time of a file in seconds since 1970; false when it does not exist.
bool FileModificationTime(const std::string& path, int64_t* seconds);
// The same at the file system's full resolution, in nanoseconds since 1970.
bool FileModificationTime(const std::string& path, std::chrono::nanoseconds* time);

// Makes a folder and any missing parents (resolved first); true when the folder exists afterwards,
// else false with errno set to the system's reason. Each folder it made is added to *made (parents
// first) when made is given, so that an operation that fails can remove them again.
bool MakeFolders(const std::string& path, std::vector<std::string>* made = nullptr);

// The editor's per-user cache folder: $XDG_CACHE_HOME/trellik, or ~/.cache/trellik when the
// variable is unset, empty or relative. Empty when no home folder is known either. Nothing is
// created.
std::string UserCacheFolder();

} // namespace platform
