// The engine's file functions over the installed file system.
//
// Each open file is a ts_file: a FILE block under the framework anchor holding the file system's
// raw handle and that file system, which serves the file to its end even when another file system
// is installed meanwhile (a raw handle means nothing to any other). The FILE class's free callback
// closes the raw handle, so closing the file and freeing any ancestor of it (the anchor at
// framework end) both close it, exactly once: the handle is cleared as it is closed.
#include "fw_state.h"

void fw_file_free(void* block, uint8_t /*res_class*/, size_t /*size*/)
{
    // A FILE block made by other means than an open (too small to be a file) holds no handle.
    if (TsResSize(block) < sizeof(ts_file))
        return;
    ts_file* f = (ts_file*)block;
    if (f->raw_file == NULL)
        return;
    FW_CHECK(f->fsys != NULL && f->fsys->close != NULL);
    void* raw = f->raw_file;
    f->raw_file = NULL;
    f->fsys->close(raw);
}

static ts_file* file_new(void* raw, const char* name, uint32_t writing, uint32_t mode)
{
    size_t length = TsStrLen(name);
    ts_file* f = (ts_file*)TsResAllocate(fw.res, sizeof(ts_file) + length + 1, TS_MEMORY_FILE);
    if (f == NULL) {
        fw.fsys->close(raw);
        return NULL;
    }
    char* copy = (char*)(f + 1);
    TsMemCpy(copy, name, length + 1);
    f->raw_file = raw;
    f->fsys = fw.fsys;
    f->writing = writing;
    f->mode = mode;
    f->name = copy;
    return f;
}

uint32_t TsFileAttributes(void)
{
    FW_CHECK(fw.fsys != NULL, 0);
    FW_CHECK(fw.fsys->attributes != NULL, 0);
    return fw.fsys->attributes();
}

ts_file* TsFileOpenRead(const char* name, int n_magics, ts_fs_identify_cbfn identify, int* mode)
{
    FW_UCHECK(name != NULL, NULL);
    FW_CHECK(fw.fsys != NULL, NULL);
    FW_CHECK(fw.fsys->open_read != NULL, NULL);
    int local_mode = TS_FS_MODE_BINARY;
    void* raw = fw.fsys->open_read(name, n_magics, identify, mode != NULL ? mode : &local_mode);
    if (raw == NULL)
        return NULL;
    return file_new(raw, name, 0, mode != NULL ? (uint32_t)*mode : TS_FS_MODE_BINARY);
}

ts_file* TsFileOpenWrite(const char* name, int mode)
{
    FW_UCHECK(name != NULL, NULL);
    FW_UCHECK("Invalid mode passed to TsFileOpenWrite.\n\r Must be TS_FS_MODE_TEXT or "
              "TS_FS_MODE_BINARY." &&
                  ((mode == TS_FS_MODE_TEXT) || (mode == TS_FS_MODE_BINARY)),
              NULL);
    FW_CHECK(fw.fsys != NULL, NULL);
    FW_CHECK(fw.fsys->open_write != NULL, NULL);
    void* raw = fw.fsys->open_write(name, mode);
    if (raw == NULL)
        return NULL;
    return file_new(raw, name, 1, (uint32_t)mode);
}

bool fw_file_close_checked(ts_file* f, bool discard)
{
    FW_CHECK(f != NULL, false);
    bool saved = true;
    if (f->raw_file != NULL && f->fsys != NULL && f->fsys->close_discard != NULL) {
        void* raw = f->raw_file;
        f->raw_file = NULL;
        saved = f->fsys->close_discard(raw, discard ? 1 : 0) != 0;
    }
    TsResFree(f);
    return saved;
}

void TsFileClose(ts_file* f)
{
    FW_UCHECK(f != NULL);
    FW_CHECK(f->fsys != NULL);
    FW_CHECK(f->fsys->close != NULL);
    TsResFree(f);
}

int TsFileCloseChecked(ts_file* f)
{
    FW_UCHECK(f != NULL, 0);
    return fw_file_close_checked(f, false) ? 1 : 0;
}

int TsFileEof(ts_file* f)
{
    FW_UCHECK(f != NULL, 1);
    FW_CHECK(f->fsys != NULL, 1);
    FW_CHECK(f->fsys->eof != NULL, 1);
    return f->fsys->eof(f->raw_file);
}

int TsFileGetChar(ts_file* f)
{
    FW_UCHECK(f != NULL, -1);
    FW_CHECK(f->fsys != NULL, -1);
    FW_CHECK(f->fsys->getchr != NULL, -1);
    return f->fsys->getchr(f->raw_file);
}

void TsFilePutChar(int c, ts_file* f)
{
    FW_UCHECK(f != NULL);
    FW_CHECK(f->fsys != NULL);
    FW_CHECK(f->fsys->putchr != NULL);
    f->fsys->putchr(c, f->raw_file);
}

size_t TsFileRead(void* buffer, size_t size, size_t count, ts_file* f)
{
    FW_UCHECK(f != NULL, 0);
    FW_UCHECK(buffer != NULL, 0);
    FW_CHECK(f->fsys != NULL, 0);
    FW_CHECK(f->fsys->read != NULL, 0);
    return f->fsys->read(buffer, size, count, f->raw_file);
}

size_t TsFileWrite(const void* buffer, size_t size, size_t count, ts_file* f)
{
    FW_UCHECK(f != NULL, 0);
    FW_UCHECK(buffer != NULL, 0);
    FW_CHECK(f->fsys != NULL, 0);
    FW_CHECK(f->fsys->write != NULL, 0);
    return f->fsys->write(buffer, size, count, f->raw_file);
}

int TsFileGetLine(char* buffer, size_t size, ts_file* f)
{
    FW_UCHECK(f != NULL, 0);
    FW_UCHECK(buffer != NULL && size > 0, 0);
    FW_UCHECK(((ts_file*)f)->raw_file, 0);
    FW_CHECK(f->fsys != NULL, 0);
    FW_CHECK(f->fsys->getline != NULL, 0);
    return f->fsys->getline(buffer, size, f->raw_file);
}

void TsFilePutLine(const char* text, ts_file* f)
{
    FW_UCHECK(f != NULL);
    FW_UCHECK(text != NULL);
    FW_CHECK(f->fsys != NULL);
    FW_CHECK(f->fsys->putline != NULL);
    f->fsys->putline(text, f->raw_file);
}

void TsFileAdvance(size_t count, ts_file* f)
{
    FW_UCHECK(f != NULL);
    FW_CHECK(f->fsys != NULL);
    FW_CHECK(f->fsys->advance != NULL);
    f->fsys->advance(count, f->raw_file);
}

// Formats into the scratch string when the text fits, else into a block of its own, so that a
// long text is written whole.
int TsFilePrintf(ts_file* f, const char* format, ...)
{
    FW_UCHECK(f != NULL, 0);
    FW_CHECK(f->fsys != NULL, 0);
    FW_CHECK(f->fsys->write != NULL, 0);
    char* text = TsScratchString();
    size_t size = TsScratchStringSize();
    va_list args;
    va_start(args, format);
    int n = fw_vsnprintf(text, size, format, args);
    va_end(args);
    if (n < 0)
        return 0;
    if ((size_t)n < size)
        return (int)f->fsys->write(text, 1, (size_t)n, f->raw_file);

    char* big = (char*)TsMemAllocate((size_t)n + 1, TS_MEMORY_STRING);
    if (big == NULL)
        return 0;
    va_start(args, format);
    fw_vsnprintf(big, (size_t)n + 1, format, args);
    va_end(args);
    int written = (int)f->fsys->write(big, 1, (size_t)n, f->raw_file);
    TsMemFree(big);
    return written;
}
