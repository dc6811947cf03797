// The reason texts are the editor's own, not strerror's: those follow the user's message locale,
// and the boxes around them are in English.
#include "platform/FileErrors.h"

#include "platform/Paths.h"
#include "platform/RegularFile.h"

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

namespace platform {

namespace {

// The single process-wide note, built at first use; every reader and writer below goes through
// this one object.
FileError& Note()
{
    static FileError note;
    return note;
}

} // namespace

std::string FileErrorText(int code)
{
    switch (code) {
    case ENOENT:
    case ENOTDIR:
        return "No such file or folder";
    case EACCES:
    case EPERM:
        return "Permission denied";
    case EISDIR:
        return "Is a folder";
    case ENOSPC:
    case EDQUOT:
        return "No space left on the device";
    case EROFS:
        return "Read-only file system";
    case EIO:
        return "Input/output error";
    case kNotRegularFile:
        return "is not a regular file";
    default:
        return std::string();
    }
}

std::string FileErrorLine(int code, const std::string& path)
{
    const std::string text = FileErrorText(code);
    if (text.empty())
        return text;
    // Word order differs: "x is not a regular file." instead of "reason: x".
    if (code == kNotRegularFile)
        return "\n" + path + " " + text + ".";
    return "\n" + text + ": " + path;
}

int ReadError(const std::string& path)
{
    // An empty path counts as missing, without asking the file system.
    if (path.empty())
        return ENOENT;
    const int fd = OpenRegularFile(ResolvePath(path));
    if (fd < 0)
        return errno;
    // The probe only needs the open's outcome, so the descriptor is closed at once.
    close(fd);
    return 0;
}

std::string NotRegularFileLine(const std::string& path)
{
    const int code = ReadError(path);
    // Any other failure, or a successful open, gives no line here, so the caller's own reason
    // stands.
    return code == kNotRegularFile ? FileErrorLine(code, path) : std::string();
}

void NoteFileError(int code, const std::string& path)
{
    // A zero code is ignored, so reporting a success never erases a failure noted earlier.
    if (code == 0)
        return;
    Note().code = code;
    Note().path = path;
}

FileError LastFileError()
{
    return Note();
}

void ClearFileError()
{
    Note() = FileError();
}

std::string LastFileErrorLine()
{
    // With nothing noted the code is 0, which has no text, so the line is empty.
    return FileErrorLine(Note().code, Note().path);
}

} // namespace platform
