// Opening a file that a user or a set names, for reading, only when it is a regular file; and
// what stands at a path, never looked at through a link at its end.
//
// A name may stand for a fifo, a device, a socket or a folder: a set's folder may come from
// anywhere (an archive, a shared drive), and a user may pick anything in a file dialog. A plain
// open of a fifo for reading waits until something writes to it, a read of a device or a fifo
// may never end, and opening a device can act on it (a tape rewinds, a terminal or a port is
// taken). Every read of a file that a user or a set names, and every file a save or the settling
// of an ended save reads, opens it here, and nothing else is ever opened:
// - the name is first taken without opening what it stands for (O_PATH), and only a regular file
//   is then opened, through that very handle, so a device or fifo is never opened, and one
//   swapped in under the name meanwhile is not the file opened;
// - anything but a regular file is refused with kNotRegularFile, whose text names it
//   (FileErrors.h): "<path> is not a regular file.";
// - the descriptor handed back blocks, as a plain open's would.
//
// A path is given to the system as it stands: one that holds a NUL, which every system call
// would read as its end, is refused (EINVAL) rather than cut, so that what is checked is what
// is opened.
//
// Writes do not come here: every file is written through AtomicFile, which makes a new file.
#pragma once

#include <cstdio>
#include <fcntl.h>
#include <string>

namespace platform {

// Why a read was refused: the name stands for something that is not a regular file (a fifo, a
// device, a socket, a folder; with O_NOFOLLOW, a link). It lies above every code the system
// gives (those end below 4096), so no system call ever means it.
inline constexpr int kNotRegularFile = 4097;

// Whether path reaches the system as it stands: no NUL in it.
bool IsWholePath(const std::string& path);

// A read-only descriptor of path (taken as given, not resolved), which is a regular file; -1 with
// errno set on failure: kNotRegularFile for anything else that is there, the system's reason when
// the open fails, EINVAL for a path that is not whole or flags that would write or make a file.
// flags are O_RDONLY and whatever else the caller wants of the open (O_NOFOLLOW: a link at the
// end is refused as no regular file; O_CLOEXEC, O_NOCTTY are always added). The caller closes
// the descriptor.
int OpenRegularFile(const std::string& path, int flags = O_RDONLY);

// A C stream over OpenRegularFile(path) in mode, which must read only ("r", "rb", "rt"); null with
// errno set as there (EINVAL for a mode that writes). The caller closes the stream.
FILE* FopenRegular(const std::string& path, const char* mode);

// Whether something (a link included) stands at path, and whether that is a regular file; a link
// at the end of path is not followed. False for a path that is not whole.
bool Exists(const std::string& path);
bool IsRegularFile(const std::string& path);

} // namespace platform
