// Shared by the image fuzz targets: the input served as the one file of an in-memory file system,
// a diagnostic handler for which any failure (an assertion, a fatal error) aborts so the fuzzer
// reports it, and a harness that begins the engine core, runs one load and frees what it gave.
// Content trouble must come back as a warning and NULL, with no leak and nothing touched outside
// the buffers (the sanitizers watch). With FUZZ_REPLAY_MAIN the program replays files instead
// (fuzz_replay_main.h).
#pragma once

#include "fuzz_replay_main.h"
#include "pixelmap/pm_private.h"
#include "tessera.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace fuzz_image {

struct MemFile
{
    size_t pos;
    int eof;
};

inline const uint8_t* g_data;
inline size_t g_size;
inline MemFile g_file;

inline uint32_t MemAttributes()
{
    return 0;
}

inline void* MemOpenRead(const char*, int n_magics, ts_fs_identify_cbfn identify, int* mode)
{
    if ((size_t)n_magics > g_size)
        return NULL;
    if (n_magics != 0 && identify != NULL)
        *mode = identify(g_data, n_magics);
    if (*mode != TS_FS_MODE_BINARY && *mode != TS_FS_MODE_TEXT)
        return NULL;
    g_file = {0, 0};
    return &g_file;
}

inline void* MemOpenWrite(const char*, int)
{
    return NULL;
}

inline void MemClose(void*) {}

inline int MemEof(void* raw)
{
    return ((MemFile*)raw)->eof;
}

inline int MemGetChar(void* raw)
{
    MemFile* f = (MemFile*)raw;
    if (f->pos >= g_size) {
        f->eof = 1;
        return -1;
    }
    return g_data[f->pos++];
}

inline void MemPutChar(int, void*) {}

inline size_t MemRead(void* buffer, size_t size, size_t count, void* raw)
{
    MemFile* f = (MemFile*)raw;
    if (size == 0)
        return 0;
    size_t left = g_size - f->pos;
    size_t whole = left / size < count ? left / size : count;
    size_t bytes = whole < count ? left : whole * size;
    if (whole < count)
        f->eof = 1;
    if (bytes != 0)
        std::memcpy(buffer, g_data + f->pos, bytes);
    f->pos += bytes;
    return whole;
}

inline size_t MemWrite(const void*, size_t, size_t, void*)
{
    return 0;
}

inline int MemGetLine(char* buffer, size_t size, void* raw)
{
    size_t n = 0;
    int c = -1;
    while (n + 1 < size && (c = MemGetChar(raw)) >= 0 && c != '\n')
        buffer[n++] = (char)c;
    if (n > 0 && buffer[n - 1] == '\r' && c == '\n')
        n--;
    buffer[n] = 0;
    return (int)n;
}

inline void MemPutLine(const char*, void*) {}

inline void MemAdvance(size_t count, void* raw)
{
    MemFile* f = (MemFile*)raw;
    f->pos = count > g_size - f->pos ? g_size : f->pos + count;
}

inline const ts_filesystem kMemFs = {"memory",   MemAttributes, MemOpenRead, MemOpenWrite, MemClose,
                                     MemEof,     MemGetChar,    MemPutChar,  MemRead,      MemWrite,
                                     MemGetLine, MemPutLine,    MemAdvance, NULL};

inline void Warning(const char*) {}

inline void Failure(const char* message)
{
    std::fprintf(stderr, "%s\n", message);
    std::abort();
}

inline const ts_diaghandler kHandler = {"fuzz", Warning, Failure};

// Runs load over the input. The engine core is begun once for the whole run (beginning it costs
// far more than a load) and ended at exit, so that the leak check at exit sees only what the loads
// left; whatever a load leaves allocated under the pixelmap module shows as growth of its total,
// which aborts.
template <typename Load> int Run(const uint8_t* data, size_t size, Load load)
{
    static bool begun = false;
    if (!begun) {
        TsDiagHandlerSet(&kHandler);
        TsFilesystemSet(&kMemFs);
        TsCoreBegin();
        std::atexit([] { TsCoreEnd(); });
        begun = true;
    }
    g_data = data;
    g_size = size;
    void* anchor = pm_state.res;
    size_t before = TsResSizeTotal(anchor);
    load();
    if (TsResSizeTotal(anchor) != before) {
        std::fprintf(stderr, "a load left memory under the pixelmap anchor\n");
        std::abort();
    }
    return 0;
}

} // namespace fuzz_image
