// The compressed file system over zlib's gz streams.
//
// A written stream is a gz stream over a duplicate of the descriptor of an AtomicFile's temporary
// file: closing the gz stream flushes the compressed bytes and closes the duplicate, and the
// AtomicFile then syncs the temporary file and renames it over the target. The AtomicFile's own
// stream is never written, so it has nothing buffered of its own, and knows nothing of a write the
// system refused: the first such refusal is noted here, with its errno (FileErrors.h).
#include "app/glue/ZlibFilesystem.h"

#include "platform/AtomicFile.h"
#include "platform/FileErrors.h"
#include "platform/Paths.h"
#include "platform/RegularFile.h"

#include <zlib.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#include <string>
#include <fcntl.h>
#include <unistd.h>

namespace {

struct ZlibStream
{
    gzFile gz = nullptr;
    platform::AtomicFile* atomic = nullptr; // writing: the temporary file that replaces the target
    bool failed = false;                    // writing: a byte did not go out (noted once)
    int error = 0;                          // writing: the errno noted for this file, if any
    std::string path;                       // as opened, for reports
};

// The most one gz call reads or writes: its length is an unsigned, its answer an int.
constexpr size_t kMaxTransfer = size_t(INT_MAX);
constexpr size_t kAdvanceChunk = 4096;

ZlibStream* stream_of(void* raw)
{
    return static_cast<ZlibStream*>(raw);
}

// Bytes of count elements of size bytes, or 0 when they do not fit one gz call.
size_t transfer_bytes(size_t size, size_t count)
{
    if (size == 0 || count == 0 || count > kMaxTransfer / size)
        return 0;
    return size * count;
}

// A write failed; when the system refused it, errno (still that of the refusal) is noted with the
// file, for the first failure only.
void note_failure(ZlibStream* zs)
{
    const int code = errno;
    int status = Z_OK;
    gzerror(zs->gz, &status);
    if (!zs->failed && status == Z_ERRNO) {
        platform::NoteFileError(code, zs->path);
        zs->error = code;
    }
    zs->failed = true;
}

uint32_t zlib_attributes(void)
{
    return kZlibFilesystemAttributes;
}

void* zlib_open_read(const char* name, int, ts_fs_identify_cbfn, int*)
{
    if (name == nullptr)
        return nullptr;
    ZlibStream* zs = new (std::nothrow) ZlibStream;
    if (zs == nullptr)
        return nullptr;
    zs->path = platform::ResolvePath(name);
    // A cache file that is a fifo would hold the open (and a device the reads): regular files only.
    const int fd = platform::OpenRegularFile(zs->path);
    if (fd >= 0) {
        zs->gz = gzdopen(fd, "rb");
        if (zs->gz != nullptr)
            return zs;
        close(fd);
    }
    const int refusal = errno;
    delete zs;
    errno = refusal;
    return nullptr;
}

void* zlib_open_write(const char* name, int mode)
{
    if (name == nullptr || mode == TS_FS_MODE_TEXT)
        return nullptr;
    ZlibStream* zs = new (std::nothrow) ZlibStream;
    if (zs == nullptr)
        return nullptr;
    zs->path = platform::ResolvePath(name);
    zs->atomic = new (std::nothrow) platform::AtomicFile(zs->path);
    if (zs->atomic != nullptr && !zs->atomic->Failed() && zs->atomic->Stream() != nullptr) {
        int fd = fcntl(zs->atomic->Descriptor(), F_DUPFD_CLOEXEC, 0);
        if (fd >= 0) {
            zs->gz = gzdopen(fd, "wb");
            if (zs->gz != nullptr)
                return zs;
            close(fd);
        }
    }
    delete zs->atomic; // removes the temporary file
    delete zs;
    return nullptr;
}

int zlib_close_discard(void* raw, int discard)
{
    ZlibStream* zs = stream_of(raw);
    if (zs == nullptr)
        return 0;
    const int closed = gzclose(zs->gz);
    const int closeError = errno;
    int saved = 1;
    if (zs->atomic != nullptr) {
        // The last bytes go out as the stream closes: a refusal then is the save's reason.
        if (closed == Z_ERRNO && !zs->failed && !discard) {
            platform::NoteFileError(closeError, zs->path);
            zs->error = closeError;
        }
        if (discard) {
            saved = 0; // going away without a commit leaves the old file
        } else if (zs->failed || closed != Z_OK || !zs->atomic->Commit()) {
            // Here it was the commit that failed, which notes its reason as it fails.
            if (!zs->failed && closed == Z_OK)
                zs->error = platform::LastFileError().code;
            saved = 0;
            TsWarning("Could not save %s%s", zs->path.c_str(),
                      platform::FileErrorLine(zs->error, zs->path).c_str());
        }
        delete zs->atomic;
    }
    delete zs;
    return saved;
}

void zlib_close(void* raw)
{
    zlib_close_discard(raw, 0);
}

int zlib_eof(void* raw)
{
    return gzeof(stream_of(raw)->gz) ? 1 : 0;
}

int zlib_getchr(void* raw)
{
    return gzgetc(stream_of(raw)->gz); // 0 to 255, or -1 at the end or on an error
}

void zlib_putchr(int c, void* raw)
{
    ZlibStream* zs = stream_of(raw);
    if (gzputc(zs->gz, c) < 0)
        note_failure(zs);
}

size_t zlib_read(void* buffer, size_t size, size_t count, void* raw)
{
    const size_t bytes = transfer_bytes(size, count);
    if (bytes == 0)
        return 0;
    const int got = gzread(stream_of(raw)->gz, buffer, unsigned(bytes));
    return got > 0 ? size_t(got) / size : 0;
}

size_t zlib_write(const void* buffer, size_t size, size_t count, void* raw)
{
    ZlibStream* zs = stream_of(raw);
    if (size == 0 || count == 0)
        return 0;
    const size_t bytes = transfer_bytes(size, count);
    if (bytes == 0) {
        zs->failed = true;
        return 0;
    }
    const int written = gzwrite(zs->gz, buffer, unsigned(bytes));
    if (written <= 0 || size_t(written) != bytes) {
        note_failure(zs);
        return written > 0 ? size_t(written) / size : 0;
    }
    return count;
}

int zlib_getline(char* buffer, size_t size, void* raw)
{
    if (size == 0)
        return 0;
    gzFile gz = stream_of(raw)->gz;
    size_t n = 0;
    int c = -1;
    while (n + 1 < size && (c = gzgetc(gz)) >= 0) {
        if (c == '\n')
            break;
        buffer[n++] = char(c);
    }
    if (n > 0 && buffer[n - 1] == '\r' && c == '\n')
        n--;
    buffer[n] = '\0';
    return int(n);
}

void zlib_putline(const char* text, void* raw)
{
    const size_t length = std::strlen(text);
    if (length > 0)
        zlib_write(text, 1, length, raw);
    zlib_putchr('\n', raw);
}

void zlib_advance(size_t count, void* raw)
{
    gzFile gz = stream_of(raw)->gz;
    char discard[kAdvanceChunk];
    while (count > 0) {
        const size_t step = count < sizeof discard ? count : sizeof discard;
        const int got = gzread(gz, discard, unsigned(step));
        if (got <= 0)
            return;
        count -= size_t(got);
    }
}

} // namespace

const ts_filesystem ZlibFilesystem = {
    "Zlib filesystem", zlib_attributes, zlib_open_read, zlib_open_write, zlib_close,
    zlib_eof,          zlib_getchr,     zlib_putchr,    zlib_read,       zlib_write,
    zlib_getline,      zlib_putline,    zlib_advance,   zlib_close_discard,
};
