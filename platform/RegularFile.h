// Opening a file that a user or a set names, for reading, only when it is a regular file.
//
// A name may stand for a fifo, a device, a socket or a folder: a set's folder may come from
// anywhere (an archive, a shared drive), and a user may pick anything in a file dialog. A plain
// open of a fifo for reading waits until something writes to it, and a read of a device or a fifo
// may never end, so the editor would hang. Every read of a file that a user or a set names opens
// it here, and nothing ever waits on one that is not a regular file:
// - what the name stands for is looked at first, so a device is never opened at all (opening one
//   may act on it);
// - the open does not block (O_NONBLOCK: a fifo's open returns at once), and what it opened is
//   looked at again through the descriptor, so a file swapped in after the first look is caught;
// - anything but a regular file is closed and refused with kNotRegularFile (FileErrors.h), whose
//   text names it: "<path> is not a regular file.";
// - the descriptor handed back blocks again, as a plain open's would.
//
// Writes do not come here: every file is written through AtomicFile, which makes a new file.
#pragma once

#include "platform/FileErrors.h"

#include <cstdio>
#include <fcntl.h>
#include <string>

namespace platform {

// A read-only descriptor of path (taken as given, not resolved), which is a regular file; -1 with
// errno set on failure: kNotRegularFile for anything else that is there, the system's reason when
// the open fails, EINVAL for flags that would write or make a file. flags are O_RDONLY and
// whatever else the caller wants of the open (O_CLOEXEC, O_NOCTTY are always added). The caller
// closes the descriptor.
int OpenRegularFile(const std::string& path, int flags = O_RDONLY);

// A C stream over OpenRegularFile(path) in mode, which must read only ("r", "rb", "rt"); null with
// errno set as there (EINVAL for a mode that writes). The caller closes the stream.
FILE* FopenRegular(const std::string& path, const char* mode);

} // namespace platform
