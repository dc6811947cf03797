// What AtomicFile and AtomicFileGroup share: the parts of a target's path and the files of their
// own made beside it. Not for other code.
//
// A file made beside target is named ".<target name>.<pid>-<n><suffix>" and made with O_EXCL, so
// two writers never share one. Being in the target's own folder, it is on the target's file
// system, where a rename over the target is atomic.
#pragma once

#include <string>

namespace platform::atomic_detail {

std::string FolderPart(const std::string& path);
std::string NamePart(const std::string& path);

// Makes a new empty file beside target (".tmp" or ".old" as suffix); its descriptor (-1 with
// errno set when it could not be made) and its path.
int MakeSibling(const std::string& target, const char* suffix, std::string* path);

// A fresh name beside target that no file has now, for a link or a rename to make; false with
// errno set when none was found.
bool FreeSiblingName(const std::string& target, const char* suffix, std::string* path);

// Makes what was renamed into folder last across a crash, as far as the system allows.
void SyncFolder(const std::string& folder);

} // namespace platform::atomic_detail
