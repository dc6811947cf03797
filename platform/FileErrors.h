// Why a file could not be read or written, in the words the editor shows below its own message.
//
// A failed load is asked about afterwards (ReadError probes the file); a failed write records its
// reason where it fails (AtomicFile notes the error of the step that failed), and the code that
// reports the failure takes the note. Only the reasons the editor names have a text: a file that
// is missing, one the user may not touch, a folder where a file was wanted, a full disk, a
// read-only file system, a failing device, and a name read as a file that stands for something
// else (a fifo, a device, a socket, a folder: RegularFile.h). Any other failure (a damaged file)
// adds no line.
//
// One thread: the note is the process's, and a reporter clears it before the work it reports on.
#pragma once

#include "platform/RegularFile.h"

#include <string>

namespace platform {

// "No such file or folder" (ENOENT, ENOTDIR), "Permission denied" (EACCES, EPERM), "Is a folder"
// (EISDIR), "No space left on the device" (ENOSPC, EDQUOT), "Read-only file system" (EROFS),
// "Input/output error" (EIO), "is not a regular file" (kNotRegularFile: said of the file named
// before it); empty for any other code.
std::string FileErrorText(int code);

// The line that goes below a message: "\n" + FileErrorText(code) + ": " + path; empty when the code
// has no text. For kNotRegularFile the file comes first: "\n" + path + " is not a regular file.".
std::string FileErrorLine(int code, const std::string& path);

// Why path cannot be opened for reading now (resolved first, Paths.h): ENOENT, EACCES and the
// like, kNotRegularFile for anything but a regular file (a folder too); 0 when it opens. The probe
// opens as every read does (RegularFile.h), so it never waits on what it finds.
int ReadError(const std::string& path);

// FileErrorLine(kNotRegularFile, path) when path (resolved first) stands for something that is not
// a regular file, else empty: the line a load's message gains where it names no other reason, so a
// fifo or a folder picked as a file is named as such.
std::string NotRegularFileLine(const std::string& path);

// The last failed write noted since the note was cleared: its errno and its path (0 and empty
// when none).
struct FileError
{
    int code = 0;
    std::string path;
};
void NoteFileError(int code, const std::string& path);
FileError LastFileError();
void ClearFileError();

// The line that goes below the message of a failed write: FileErrorLine of the last noted failure
// (empty when none was noted since the note was cleared).
std::string LastFileErrorLine();

} // namespace platform
