// The standard file system, "Standard IO": C streams.
//
// - Names are resolved as files made on Windows write them ("\" as "/", each component matched
//   exactly, else without regard to case). A plain name (no ":", "/" or "\") that does not open
//   is looked for along the search path. A name longer than a path buffer (511 characters) is
//   refused rather than cut, so a cut name never opens some other file.
// - Only a regular file is read (platform/RegularFile.h): a name that stands for a fifo, a device,
//   a socket or a folder fails at once with errno kNotRegularFile, and is not looked for further
//   along the search path (the user is told what the name found, not that nothing was there).
// - Writing goes to a temporary file beside the target that replaces the target only when the
//   file is closed with every byte written: a failed or interrupted save leaves the old file.
// - Text mode behaves as text streams do on the system the files come from: a line end is
//   written as CR LF, and CR LF reads as LF. The line reader also drops a CR before the LF in
//   binary mode, and returns a last line that has no line end.
#include "fw_file_hints.h"
#include "fw_state.h"

#include "platform/AtomicFile.h"
#include "platform/FileErrors.h"
#include "platform/Paths.h"

#include <cerrno>
#include <cstdio>
#include <new>
#include <sys/stat.h>

#define STD_PATH_SIZE 512
#define STD_MAGICS_MAX 16
// Attribute bits of this file system (their meaning is not used by the engine).
#define STD_ATTRIBUTES 31

fw_search_path_query_fn fw_search_path_query;

struct std_file
{
    FILE* fp;                     // the stream read or written
    platform::AtomicFile* atomic; // writing: owns fp
    int text;                     // text mode
    char path[STD_PATH_SIZE];     // as opened, for reports
};

static uint32_t std_attributes(void)
{
    return STD_ATTRIBUTES;
}

static bool is_separator(char c)
{
    return c == ':' || c == '/' || c == '\\';
}

// A read-only open, which never waits: OpenResolved reads regular files only.
static FILE* std_try_open(const char* path)
{
    return platform::OpenResolved(path, "rb");
}

static bool std_refused_as_not_regular(void)
{
    return errno == platform::kNotRegularFile;
}

// Opens name, else name along the search path; the path that opened is left in path.
static FILE* std_find(const char* name, char* path)
{
    size_t name_length = TsStrLen(name);
    if (name_length >= STD_PATH_SIZE)
        return NULL;
    TsMemCpy(path, name, name_length + 1);
    FILE* fp = std_try_open(path);
    if (fp != NULL || std_refused_as_not_regular())
        return fp;

    for (const char* p = name; *p; p++)
        if (is_separator(*p))
            return NULL;

    char search[STD_PATH_SIZE + 1];
    if (fw_search_path_query == NULL || fw_search_path_query(search, sizeof search) != 0)
        return NULL;
    search[STD_PATH_SIZE] = 0;

    const char* element = search;
    for (;;) {
        const char* end = element;
        while (*end && *end != ';')
            end++;
        size_t length = (size_t)(end - element);
        bool slash = length > 0 && !is_separator(end[-1]);
        if (length + (slash ? 1 : 0) + name_length < STD_PATH_SIZE) {
            TsMemCpy(path, element, length);
            if (slash)
                path[length++] = '/';
            TsMemCpy(path + length, name, name_length + 1);
            fp = std_try_open(path);
            if (fp != NULL || std_refused_as_not_regular())
                return fp;
        }
        if (*end == 0)
            return NULL;
        element = end + 1;
    }
}

static std_file* std_file_new(FILE* fp, const char* path, int text)
{
    std_file* sf = new (std::nothrow) std_file;
    if (sf == NULL)
        return NULL;
    sf->fp = fp;
    sf->atomic = NULL;
    sf->text = text;
    TsStrNCpy(sf->path, path, STD_PATH_SIZE - 1);
    sf->path[STD_PATH_SIZE - 1] = 0;
    return sf;
}

static void* std_open_read(const char* name, int n_magics, ts_fs_identify_cbfn identify, int* pmode)
{
    FW_UCHECK(name != NULL, NULL);
    FW_UCHECK(n_magics >= 0 && n_magics <= STD_MAGICS_MAX, NULL);
    char path[STD_PATH_SIZE];
    FILE* fp = std_find(name, path);
    if (fp == NULL)
        return NULL;

    int mode = pmode != NULL ? *pmode : TS_FS_MODE_BINARY;
    if (n_magics != 0) {
        uint8_t magics[STD_MAGICS_MAX];
        if (std::fread(magics, 1, (size_t)n_magics, fp) != (size_t)n_magics) {
            std::fclose(fp);
            return NULL;
        }
        if (identify != NULL)
            mode = identify(magics, n_magics);
        if (pmode != NULL)
            *pmode = mode;
    }

    if (mode == TS_FS_MODE_UNKNOWN) {
        std::fclose(fp);
        return NULL;
    }
    if (mode != TS_FS_MODE_BINARY && mode != TS_FS_MODE_TEXT) {
        std::fclose(fp);
        TsFailure("TsStdFileOpenRead: invalid open_mode %d", mode);
        return NULL;
    }
    // Back to the start, as a fresh open in the mode found would be.
    if (std::fseek(fp, 0, SEEK_SET) != 0) {
        std::fclose(fp);
        return NULL;
    }
    std_file* sf = std_file_new(fp, path, mode == TS_FS_MODE_TEXT);
    if (sf == NULL)
        std::fclose(fp);
    return sf;
}

static void* std_open_write(const char* name, int mode)
{
    FW_UCHECK(name != NULL, NULL);
    platform::AtomicFile* atomic =
        new (std::nothrow) platform::AtomicFile(platform::ResolvePath(name));
    if (atomic == NULL)
        return NULL;
    if (atomic->Failed() || atomic->Stream() == NULL) {
        delete atomic;
        return NULL;
    }
    std_file* sf = std_file_new(atomic->Stream(), name, mode == TS_FS_MODE_TEXT);
    if (sf == NULL) {
        delete atomic;
        return NULL;
    }
    sf->atomic = atomic;
    return sf;
}

// The close with an answer: 0 when the written file was dropped or could not be put in place
// (reported as a warning).
static int std_close_discard(void* raw, int discard)
{
    std_file* sf = (std_file*)raw;
    if (sf == NULL)
        return 0;
    bool saved = true;
    if (sf->atomic != NULL) {
        if (discard) {
            saved = false; // going away without a commit leaves the old file
        } else {
            // A commit that fails notes its reason as it fails (FileErrors.h).
            saved = sf->atomic->Commit();
            if (!saved)
                TsWarning("Could not save %s%s", sf->path, platform::LastFileErrorLine().c_str());
        }
        delete sf->atomic;
    } else {
        std::fclose(sf->fp);
    }
    delete sf;
    return saved ? 1 : 0;
}

static void std_close(void* raw)
{
    std_close_discard(raw, 0);
}

static int std_eof(void* raw)
{
    std_file* sf = (std_file*)raw;
    return std::feof(sf->fp) ? 1 : 0;
}

static int std_getchr(void* raw)
{
    std_file* sf = (std_file*)raw;
    int c = getc_unlocked(sf->fp);
    if (c == '\r' && sf->text) {
        int next = getc_unlocked(sf->fp);
        if (next == '\n')
            return '\n';
        if (next != EOF)
            ungetc(next, sf->fp);
    }
    return c == EOF ? -1 : c;
}

static void std_putchr(int c, void* raw)
{
    std_file* sf = (std_file*)raw;
    if (c == '\n' && sf->text)
        putc_unlocked('\r', sf->fp);
    putc_unlocked(c, sf->fp);
}

static size_t std_read(void* buffer, size_t size, size_t count, void* raw)
{
    std_file* sf = (std_file*)raw;
    if (!sf->text)
        return std::fread(buffer, size, count, sf->fp);
    if (size == 0)
        return 0;
    uint8_t* p = (uint8_t*)buffer;
    size_t elements = 0;
    for (; elements < count; elements++) {
        for (size_t i = 0; i < size; i++) {
            int c = std_getchr(raw);
            if (c < 0)
                return elements;
            *p++ = (uint8_t)c;
        }
    }
    return elements;
}

// Text mode: each LF goes out as CR LF.
static size_t std_write(const void* buffer, size_t size, size_t count, void* raw)
{
    std_file* sf = (std_file*)raw;
    if (!sf->text)
        return std::fwrite(buffer, size, count, sf->fp);
    if (size == 0)
        return 0;
    const char* p = (const char*)buffer;
    size_t total = size * count;
    size_t start = 0;
    for (size_t i = 0; i < total; i++) {
        if (p[i] != '\n')
            continue;
        if (std::fwrite(p + start, 1, i - start, sf->fp) != i - start ||
            std::fwrite("\r\n", 1, 2, sf->fp) != 2)
            return i / size;
        start = i + 1;
    }
    size_t rest = std::fwrite(p + start, 1, total - start, sf->fp);
    return (start + rest) / size;
}

static int std_getline(char* buffer, size_t size, void* raw)
{
    std_file* sf = (std_file*)raw;
    FW_CHECK(sf, 0);
    size_t n = 0;
    int c = EOF;
    while (n + 1 < size && (c = getc_unlocked(sf->fp)) != EOF) {
        if (c == '\n')
            break;
        buffer[n++] = (char)c;
    }
    if (n > 0 && buffer[n - 1] == '\r' && c == '\n')
        n--;
    buffer[n] = 0;
    return (int)n;
}

static void std_putline(const char* text, void* raw)
{
    std_file* sf = (std_file*)raw;
    std::fputs(text, sf->fp);
    std::fputs(sf->text ? "\r\n" : "\n", sf->fp);
}

static void std_advance(size_t count, void* raw)
{
    std_file* sf = (std_file*)raw;
    std::fseek(sf->fp, (long)count, SEEK_CUR);
}

const ts_filesystem fw_std_filesystem = {
    "Standard IO", std_attributes, std_open_read, std_open_write, std_close,
    std_eof,       std_getchr,     std_putchr,    std_read,       std_write,
    std_getline,   std_putline,    std_advance,   std_close_discard,
};

size_t fw_file_bytes_left(ts_file* f)
{
    if (f == NULL || f->fsys != &fw_std_filesystem || f->writing || f->raw_file == NULL)
        return SIZE_MAX;
    std_file* sf = (std_file*)f->raw_file;
    struct stat st;
    if (sf->text || fstat(fileno(sf->fp), &st) != 0 || !S_ISREG(st.st_mode))
        return SIZE_MAX;
    const long at = std::ftell(sf->fp);
    if (at < 0 || (uintmax_t)at > (uintmax_t)st.st_size)
        return SIZE_MAX;
    return (size_t)(st.st_size - at);
}
