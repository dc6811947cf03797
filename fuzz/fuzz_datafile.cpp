// Fuzz target of the data-file reader: the input is served as a file by an in-memory file system,
// its first eight bytes choose the form, and the chunk interpreter runs a table whose handlers use
// every read primitive (structures of every member type, arrays, names, blocks of every element
// size into new and into given memory, the data-file stack), under both scalar types.
//
// Content failures are warnings and must leave no leak; any failure report (an assertion, a fatal
// error) aborts, so the fuzzer reports it. Built by fuzz/CMakeLists.txt; with FUZZ_REPLAY_MAIN the
// program replays the files named on its command line instead.
#include "fuzz_replay_main.h"
#include "tessera.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// [SECTION] In-memory file system

struct MemFile
{
    const uint8_t* data;
    size_t size;
    size_t pos;
    int eof;
};

// The input of the current call; every open serves all of it from its first byte, so both reads in
// LLVMFuzzerTestOneInput see the same bytes.
const uint8_t* g_data;
size_t g_size;
MemFile g_file;

uint32_t MemAttributes()
{
    return 0;
}

// An input shorter than n_magics never opens. When there are magic bytes and an identify callback,
// it chooses *mode from the first n_magics bytes; otherwise *mode keeps the caller's value. Only
// binary or text mode opens.
void* MemOpenRead(const char*, int n_magics, ts_fs_identify_cbfn identify, int* mode)
{
    if ((size_t)n_magics > g_size)
        return NULL;
    if (n_magics != 0 && identify != NULL)
        *mode = identify(g_data, n_magics);
    if (*mode != TS_FS_MODE_BINARY && *mode != TS_FS_MODE_TEXT)
        return NULL;
    // The one g_file is reset on each open (position 0, eof clear), so only one file can be open
    // at a time.
    g_file = {g_data, g_size, 0, 0};
    return &g_file;
}

void* MemOpenWrite(const char*, int)
{
    return NULL;
}

void MemClose(void*) {}

int MemEof(void* raw)
{
    return ((MemFile*)raw)->eof;
}

// Returns a byte as 0..255, or -1 at the end, where it also sets eof.
int MemGetChar(void* raw)
{
    MemFile* f = (MemFile*)raw;
    if (f->pos >= f->size) {
        f->eof = 1;
        return -1;
    }
    return f->data[f->pos++];
}

void MemPutChar(int, void*) {}

// Counts whole elements only, but still copies a trailing partial element. Example: size 4, count
// 3, 10 bytes left gives whole 2; all 10 bytes are copied, pos moves to the end, eof is set, and 2
// is returned.
size_t MemRead(void* buffer, size_t size, size_t count, void* raw)
{
    MemFile* f = (MemFile*)raw;
    // A zero element size reads nothing and leaves eof as it was.
    if (size == 0)
        return 0;
    size_t left = f->size - f->pos;
    size_t whole = left / size < count ? left / size : count;
    if (whole < count) {
        f->eof = 1;
        std::memcpy(buffer, f->data + f->pos, left);
        f->pos = f->size;
        return whole;
    }
    std::memcpy(buffer, f->data + f->pos, whole * size);
    f->pos += whole * size;
    return whole;
}

size_t MemWrite(const void*, size_t, size_t, void*)
{
    return 0;
}

// Stores at most size - 1 characters. The newline is consumed but not stored, and the length is
// returned. Example: "ab\r\n" gives "ab" and 2. A line longer than the buffer leaves its rest for
// the next call.
int MemGetLine(char* buffer, size_t size, void* raw)
{
    MemFile* f = (MemFile*)raw;
    size_t n = 0;
    int c = -1;
    while (n + 1 < size && (c = MemGetChar(raw)) >= 0 && c != '\n')
        buffer[n++] = (char)c;
    // A carriage return is dropped only when a newline ended the line; one cut off by a full
    // buffer or the end of input stays.
    if (n > 0 && buffer[n - 1] == '\r' && c == '\n')
        n--;
    buffer[n] = 0;
    (void)f;
    return (int)n;
}

void MemPutLine(const char*, void*) {}

// Skipping past the end clamps to the end without setting eof.
void MemAdvance(size_t count, void* raw)
{
    MemFile* f = (MemFile*)raw;
    f->pos = count > f->size - f->pos ? f->size : f->pos + count;
}

// Opens for writing fail and writes do nothing, so only the reading side is exercised.
const ts_filesystem kMemFs = {"memory", MemAttributes, MemOpenRead, MemOpenWrite, MemClose,
                              MemEof,   MemGetChar,    MemPutChar,  MemRead,      MemWrite,
                              MemGetLine, MemPutLine,  MemAdvance, NULL};

// [SECTION] Diagnostics

void Warning(const char*) {}

// Aborts so the fuzzer reports any assertion or fatal error, while Warning stays silent so that
// content failures let the run go on.
void Failure(const char* message)
{
    std::fprintf(stderr, "%s\n", message);
    std::abort();
}

const ts_diaghandler kHandler = {"fuzz", Warning, Failure};

// [SECTION] Descriptors and handlers

struct Inner
{
    int16_t x;
    uint32_t colour;
    char* text;
};

struct All
{
    int8_t i8;
    uint8_t u8;
    int16_t i16;
    uint16_t u16;
    int32_t i32;
    uint32_t u32;
    int32_t fixed;
    uint16_t angle;
    float f;
    double d;
    uint32_t scalar; // a float or a 16.16 value by the scalar type
    uint32_t fraction, ufraction;
    uint8_t e8;
    uint16_t e16;
    int32_t e32;
    Inner inner;
    uint32_t colour;
    uint32_t v2[2], v3[3], v4[4];
    int16_t ffrac;
    uint16_t fufrac;
    float flfrac, flufrac;
    int32_t fv2[2], fv3[3], fv4[4];
    float flv2[2], flv3[3], flv4[4];
};

// Includes a negative value so the 8-, 16- and 32-bit enum members all meet a signed name.
const ts_file_enum_member kNames[] = {{0, "ZERO"}, {1, "ONE"}, {-1, "MINUS"}};
const ts_file_enum kEnum = {3, kNames};

const ts_file_struct_member kInnerMembers[] = {
    {FSM_INT_16, offsetof(Inner, x), "x", NULL},
    {FSM_COLOUR, offsetof(Inner, colour), "colour", NULL},
    {FSM_ASCIZ, offsetof(Inner, text), "text", NULL},
};
const ts_file_struct kInner = {"inner", 3, kInnerMembers, sizeof(Inner)};

// A member with no sub-descriptor, named after its field.
#define M(type, field) {type, offsetof(All, field), #field, NULL}
const ts_file_struct_member kAllMembers[] = {
    M(FSM_INT_8, i8),
    M(FSM_UINT_8, u8),
    M(FSM_INT_16, i16),
    M(FSM_UINT_16, u16),
    M(FSM_INT_32, i32),
    M(FSM_UINT_32, u32),
    M(FSM_FIXED, fixed),
    M(FSM_ANGLE, angle),
    M(FSM_FLOAT, f),
    M(FSM_DOUBLE, d),
    M(FSM_SCALAR, scalar),
    M(FSM_FRACTION, fraction),
    M(FSM_UFRACTION, ufraction),
    {FSM_ENUM_8, offsetof(All, e8), "e8", &kEnum},
    {FSM_ENUM_16, offsetof(All, e16), "e16", &kEnum},
    {FSM_ENUM_32, offsetof(All, e32), "e32", &kEnum},
    {FSM_STRUCT, offsetof(All, inner), "inner", &kInner},
    M(FSM_COLOUR, colour),
    M(FSM_VECTOR2, v2),
    M(FSM_VECTOR3, v3),
    M(FSM_VECTOR4, v4),
    M(FSM_FIXED_FRACTION, ffrac),
    M(FSM_FIXED_UFRACTION, fufrac),
    M(FSM_FLOAT_FRACTION, flfrac),
    M(FSM_FLOAT_UFRACTION, flufrac),
    M(FSM_FIXED_VECTOR2, fv2),
    M(FSM_FIXED_VECTOR3, fv3),
    M(FSM_FIXED_VECTOR4, fv4),
    M(FSM_FLOAT_VECTOR2, flv2),
    M(FSM_FLOAT_VECTOR3, flv3),
    M(FSM_FLOAT_VECTOR4, flv4),
};
#undef M
// The count comes from the array itself, so adding a member keeps it in step.
const ts_file_struct kAll = {"all", sizeof kAllMembers / sizeof kAllMembers[0], kAllMembers,
                             sizeof(All)};

// Stack entry types the handlers use.
constexpr int kStackObject = 4;
uint8_t g_object; // pushed by ACTOR, popped by ACTOR_ADD_CHILD

int OnInfo(ts_datafile* df, uint32_t, uint32_t, uint32_t)
{
    ts_file_info info;
    df->prims->struct_read(df, &DfFileInfoStruct, &info);
    return 0;
}

int OnName(ts_datafile* df, uint32_t, uint32_t, uint32_t)
{
    char name[256];
    df->prims->name_read(df, name);
    return 0;
}

// Reads at most four structures whatever count the chunk gives, so a large count cannot overrun
// the array. The memset leaves unread members zero.
int OnStructs(ts_datafile* df, uint32_t, uint32_t, uint32_t count)
{
    All all[4];
    std::memset(all, 0, sizeof all);
    DfStructReadArray(df, &kAll, all, count < 4 ? (int)count : 4);
    return 0;
}

int OnOneStruct(ts_datafile* df, uint32_t, uint32_t, uint32_t)
{
    All all;
    std::memset(&all, 0, sizeof all);
    df->prims->struct_read(df, &kAll, &all);
    return 0;
}

// One handler per element size (1, 2, 3, 4 and 8 in kEntries). The reader allocates the block, and
// it is freed here with TsResFree so that no leak remains.
template <int Size> int OnNewBlock(ts_datafile* df, uint32_t, uint32_t, uint32_t)
{
    int count = 0;
    void* block = df->prims->block_read(df, NULL, &count, Size, TS_MEMORY_APPLICATION);
    if (block != NULL)
        TsResFree(block);
    return 0;
}

int OnGivenBlock(ts_datafile* df, uint32_t, uint32_t, uint32_t)
{
    // Given memory of 64 elements of 2 bytes; count passes in that capacity.
    uint16_t memory[64];
    int count = 64;
    df->prims->block_read(df, memory, &count, 2, TS_MEMORY_APPLICATION);
    return 0;
}

int OnPush(ts_datafile*, uint32_t, uint32_t, uint32_t)
{
    DfPush(kStackObject, &g_object, 1);
    return 0;
}

int OnPop(ts_datafile*, uint32_t, uint32_t, uint32_t)
{
    // The input decides chunk order, so this pop may come with no push before it.
    DfPop(kStackObject, NULL);
    return 0;
}

// Chunk 0 ends a run through DfEndChunkRead.
const ts_chunks_table_entry kEntries[] = {
    {18, 0, OnInfo},          {54, 0, OnName},          {23, 1, OnStructs},
    {50, 0, OnOneStruct},     {33, 0, OnNewBlock<1>},   {3, 1, OnNewBlock<2>},
    {24, 0, OnNewBlock<4>},   {25, 0, OnNewBlock<8>},   {61, 0, OnNewBlock<3>},
    {34, 1, OnGivenBlock},    {35, 0, OnPush},          {42, 0, OnPop},
    {0, 0, DfEndChunkRead},
};
const ts_chunks_table kTable = {sizeof kEntries / sizeof kEntries[0], kEntries};

void ReadAs(uint32_t scalar_type)
{
    ts_datafile* df = DfOpen("input", 0, scalar_type);
    if (df == NULL)
        return;
    // Runs end at the first one that returns 0, or after 1000, so a long input cannot loop without
    // end.
    for (int run = 0; run < 1000 && DfChunksInterpret(df, &kTable) != 0; run++) {
    }
    DfClose(df);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_data = data;
    g_size = size;
    // The handler and file system are set before TsFwBegin. Beginning and ending the framework
    // inside each call lets leaks from one input show up at its own end.
    TsDiagHandlerSet(&kHandler);
    TsFilesystemSet(&kMemFs);
    TsFwBegin();
    // The same bytes are read under both scalar types, so FSM_SCALAR and the fixed and float
    // members are decoded both ways.
    ReadAs(TS_DF_SCALAR_FLOAT);
    ReadAs(TS_DF_SCALAR_FIXED);
    TsFwEnd();
    return 0;
}
