// The binary form of data files: big-endian numbers, nothing between fields.
//
//     chunk   id u32, length u32 (bytes that follow in the chunk)
//     count   u32
//     block   element count u32, element size u32, the elements, each most significant byte first
//     name    the text's bytes and a 0 byte
//     struct  the members in descriptor order, each in its stored width (see the member table)
//
// Reading checks everything the file claims before acting on it: a block is allocated in full
// only when it is small, larger ones are read in growing steps so that memory follows what the
// file really holds; a chunk header, structure, name, block or skipped chunk cut by the end of
// the file makes it a file cut short.
//
// Reading takes the file ahead in runs of many bytes (the whole file when it is small), so that
// the many small reads of chunk headers, counts and names cost a few reads of the file; arrays of
// fixed-size structures decode straight from the bytes held, and long blocks are read straight
// into their place. Whole arrays and blocks are written with one call per run of bytes.
#include "datafile_private.h"

#include <algorithm>

// [SECTION] Byte order in memory

static uint16_t load_be16(const uint8_t* p)
{
    return (uint16_t)(p[0] << 8 | p[1]);
}

static uint32_t load_be32(const uint8_t* p)
{
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

static void store_be16(uint8_t* p, uint16_t v)
{
    p[0] = (uint8_t)(v >> 8);
    p[1] = (uint8_t)v;
}

static void store_be32(uint8_t* p, uint32_t v)
{
    p[0] = (uint8_t)(v >> 24);
    p[1] = (uint8_t)(v >> 16);
    p[2] = (uint8_t)(v >> 8);
    p[3] = (uint8_t)v;
}

static float load_be_float(const uint8_t* p)
{
    uint32_t bits = load_be32(p);
    float f;
    __builtin_memcpy(&f, &bits, 4);
    return f;
}

static void store_be_float(uint8_t* p, float f)
{
    uint32_t bits;
    __builtin_memcpy(&bits, &f, 4);
    store_be32(p, bits);
}

// Members in memory may sit at any offset: go through a copy (the compiler's, which becomes a
// plain load or store).
template <typename T> static T member_get(const void* m)
{
    T v;
    __builtin_memcpy(&v, m, sizeof v);
    return v;
}

template <typename T> static void member_set(void* m, T v)
{
    __builtin_memcpy(m, &v, sizeof v);
}

// [SECTION] Member sizes

// Bytes a member of a mapped type takes in the file; 0 for asciz (variable) and struct.
static uint32_t member_wire_size(int type)
{
    switch (type) {
    case FSM_INT_8:
    case FSM_UINT_8:
    case FSM_ENUM_8:
        return 1;
    case FSM_INT_16:
    case FSM_UINT_16:
    case FSM_ENUM_16:
    case FSM_ANGLE:
        return 2;
    case FSM_COLOUR:
        return 3;
    case FSM_INT_32:
    case FSM_UINT_32:
    case FSM_ENUM_32:
    case FSM_FIXED:
    case FSM_FLOAT:
    case FSM_FIXED_FRACTION:
    case FSM_FIXED_UFRACTION:
    case FSM_FLOAT_FRACTION:
    case FSM_FLOAT_UFRACTION:
        return 4;
    case FSM_DOUBLE:
    case FSM_FIXED_VECTOR2:
    case FSM_FLOAT_VECTOR2:
        return 8;
    case FSM_FIXED_VECTOR3:
    case FSM_FLOAT_VECTOR3:
        return 12;
    case FSM_FIXED_VECTOR4:
    case FSM_FLOAT_VECTOR4:
        return 16;
    default:
        return 0;
    }
}

static int vector_length(int type)
{
    switch (type) {
    case FSM_FIXED_VECTOR2:
    case FSM_FLOAT_VECTOR2:
        return 2;
    case FSM_FIXED_VECTOR3:
    case FSM_FLOAT_VECTOR3:
        return 3;
    default:
        return 4;
    }
}

// Bytes a structure takes in the file; with counted set, as chunk lengths count it (a colour as 4
// although 3 are written).
static uint32_t struct_bytes(ts_datafile* df, const ts_file_struct* desc, const void* base,
                             bool counted)
{
    uint32_t total = 0;
    for (uint32_t i = 0; i < desc->nmembers; i++) {
        const ts_file_struct_member& member = desc->members[i];
        const char* m = (const char*)base + member.offset;
        int type = df_member_type_mapped(df, member.type);
        if (type == FSM_STRUCT) {
            total += struct_bytes(df, (const ts_file_struct*)member.extra, m, counted);
        } else if (type == FSM_ASCIZ) {
            const char* text = member_get<const char*>(m);
            total += (uint32_t)(text != NULL ? TsStrLen(text) : 0) + 1;
        } else if (type == FSM_COLOUR && counted) {
            total += 4;
        } else if (type >= 0) {
            total += member_wire_size(type);
        }
    }
    return total;
}

// Bytes every structure of the descriptor takes in the file; 0 when that varies (an asciz
// member) or a member cannot be stored.
static uint32_t struct_fixed_bytes(ts_datafile* df, const ts_file_struct* desc)
{
    uint32_t total = 0;
    for (uint32_t i = 0; i < desc->nmembers; i++) {
        const ts_file_struct_member& member = desc->members[i];
        int type = df_member_type_mapped(df, member.type);
        uint32_t size = type == FSM_STRUCT
                            ? struct_fixed_bytes(df, (const ts_file_struct*)member.extra)
                            : member_wire_size(type);
        if (size == 0)
            return 0;
        total += size;
    }
    return total;
}

// [SECTION] Encoding

static uint8_t* encode_fixed(uint8_t* p, int32_t v, double one)
{
    store_be_float(p, (float)(v / one));
    return p + 4;
}

static uint8_t* encode_struct(ts_datafile* df, const ts_file_struct* desc, const void* base,
                              uint8_t* p)
{
    for (uint32_t i = 0; i < desc->nmembers; i++) {
        const ts_file_struct_member& member = desc->members[i];
        const char* m = (const char*)base + member.offset;
        int type = df_member_type_mapped(df, member.type);
        switch (type) {
        case FSM_INT_8:
        case FSM_UINT_8:
        case FSM_ENUM_8:
            *p++ = member_get<uint8_t>(m);
            break;
        case FSM_INT_16:
        case FSM_UINT_16:
        case FSM_ENUM_16:
        case FSM_ANGLE:
            store_be16(p, member_get<uint16_t>(m));
            p += 2;
            break;
        case FSM_INT_32:
        case FSM_UINT_32:
        case FSM_ENUM_32:
        case FSM_FLOAT:
        case FSM_FLOAT_FRACTION:
        case FSM_FLOAT_UFRACTION:
            store_be32(p, member_get<uint32_t>(m));
            p += 4;
            break;
        case FSM_DOUBLE: {
            uint64_t bits = member_get<uint64_t>(m);
            store_be32(p, (uint32_t)(bits >> 32));
            store_be32(p + 4, (uint32_t)bits);
            p += 8;
            break;
        }
        case FSM_FIXED:
            p = encode_fixed(p, member_get<int32_t>(m), DF_FIXED_ONE);
            break;
        case FSM_FIXED_FRACTION:
            p = encode_fixed(p, member_get<int16_t>(m), DF_FIXED_FRACTION_ONE);
            break;
        case FSM_FIXED_UFRACTION:
            p = encode_fixed(p, member_get<uint16_t>(m), DF_FIXED_UFRACTION_ONE);
            break;
        case FSM_FIXED_VECTOR2:
        case FSM_FIXED_VECTOR3:
        case FSM_FIXED_VECTOR4:
            for (int k = 0; k < vector_length(type); k++)
                p = encode_fixed(p, member_get<int32_t>(m + 4 * k), DF_FIXED_ONE);
            break;
        case FSM_FLOAT_VECTOR2:
        case FSM_FLOAT_VECTOR3:
        case FSM_FLOAT_VECTOR4:
            for (int k = 0; k < vector_length(type); k++, p += 4)
                store_be32(p, member_get<uint32_t>(m + 4 * k));
            break;
        case FSM_COLOUR: {
            uint32_t rgb = member_get<uint32_t>(m);
            *p++ = (uint8_t)(rgb >> 16);
            *p++ = (uint8_t)(rgb >> 8);
            *p++ = (uint8_t)rgb;
            break;
        }
        case FSM_ASCIZ: {
            const char* text = member_get<const char*>(m);
            size_t length = text != NULL ? TsStrLen(text) : 0;
            if (length != 0)
                TsMemCpy(p, text, length);
            p += length;
            *p++ = 0;
            break;
        }
        case FSM_STRUCT:
            p = encode_struct(df, (const ts_file_struct*)member.extra, m, p);
            break;
        default: // a generic member under an unknown scalar type: reported, nothing written
            break;
        }
    }
    return p;
}

// [SECTION] Reading ahead

// Largest run read at once; a file of known size that is smaller is read in one run of its size.
#define BIN_AHEAD_BYTES (256u << 10)
// The run when the file's size is not known.
#define BIN_AHEAD_UNKNOWN_BYTES (64u << 10)
// Runs are asked for in whole pages, so that a buffered stream passes each to one read.
#define BIN_AHEAD_PAGE 4096u

static df_read_ahead* ahead_of(ts_datafile* df)
{
    return &((df_open_file*)df)->ahead;
}

// Bytes held and not yet taken.
static size_t ahead_held(const df_read_ahead* a)
{
    return a->end - a->pos;
}

// Makes at least want bytes (want <= BIN_AHEAD_PAGE) available at a->data + a->pos, reading more
// of the file as needed. Returns the bytes available: fewer than want only at the end of the file
// (or without memory, which fails the data file).
static size_t ahead_fill(ts_datafile* df, size_t want)
{
    df_read_ahead* a = ahead_of(df);
    size_t held = ahead_held(a);
    if (held >= want)
        return held;
    if (a->data == NULL) {
        const size_t left = fw_file_bytes_left(df->h);
        size_t capacity = BIN_AHEAD_UNKNOWN_BYTES;
        if (left != SIZE_MAX)
            capacity = left >= BIN_AHEAD_BYTES ? BIN_AHEAD_BYTES
                                               : (left / BIN_AHEAD_PAGE + 1) * BIN_AHEAD_PAGE;
        a->data = (uint8_t*)fw_res_allocate_uncleared(df, capacity, TS_MEMORY_DATAFILE);
        if (a->data == NULL) {
            df->failed = 1;
            return 0;
        }
        a->capacity = capacity;
        a->pos = a->end = 0;
    }
    if (held != 0 && a->pos != 0)
        __builtin_memmove(a->data, a->data + a->pos, held);
    a->pos = 0;
    a->end = held;
    // The room left, down to whole pages while that still gives what is wanted.
    size_t ask = a->capacity - held;
    if (ask - ask % BIN_AHEAD_PAGE >= want - held)
        ask -= ask % BIN_AHEAD_PAGE;
    a->end += TsFileRead(a->data + held, 1, ask, df->h);
    return a->end;
}

// Takes up to n bytes into dst; the number taken, fewer than n only at the end of the file.
static size_t ahead_take_some(ts_datafile* df, void* dst, size_t n)
{
    df_read_ahead* a = ahead_of(df);
    uint8_t* out = (uint8_t*)dst;
    size_t taken = 0;
    while (taken < n) {
        size_t held = ahead_held(a);
        if (held == 0) {
            if (df->failed)
                return taken;
            // The whole pages of what is left of a long read go straight to their place.
            const size_t direct = (n - taken) - (n - taken) % BIN_AHEAD_PAGE;
            if (direct >= BIN_AHEAD_BYTES / 2) {
                const size_t got = TsFileRead(out + taken, 1, direct, df->h);
                taken += got;
                if (got < direct)
                    return taken;
                continue;
            }
            held = ahead_fill(df, 1);
            if (held == 0)
                return taken;
        }
        size_t k = std::min(held, n - taken);
        __builtin_memcpy(out + taken, a->data + a->pos, k);
        a->pos += k;
        taken += k;
    }
    return taken;
}

// Takes n bytes into dst; the number taken, fewer than n only at the end of the file (the read
// then went past it).
static size_t ahead_take(ts_datafile* df, void* dst, size_t n)
{
    const size_t taken = ahead_take_some(df, dst, n);
    if (taken < n)
        ahead_of(df)->past_end = true;
    return taken;
}

// [SECTION] Decoding

// Where a structure is decoded from: memory already read, or the file itself.
struct bin_source
{
    ts_datafile* df;
    const uint8_t* p; // NULL: read from the file
    size_t left;
};

static bool source_bytes(bin_source* src, uint8_t* dst, size_t n)
{
    if (src->p == NULL)
        return ahead_take(src->df, dst, n) == n;
    if (src->left < n)
        return false;
    TsMemCpy(dst, src->p, n);
    src->p += n;
    src->left -= n;
    return true;
}

static int source_byte(bin_source* src)
{
    uint8_t c;
    return source_bytes(src, &c, 1) ? c : -1;
}

// Reads a zero-terminated text of at most DF_NAME_MAX characters into buffer; the rest of a
// longer one is passed over so that what follows is read in its place. False when the bytes end
// before the terminator (buffer then holds what was read).
static bool read_zero_terminated(bin_source* src, char* buffer)
{
    int n = 0;
    int c;
    while ((c = source_byte(src)) > 0) {
        if (n < DF_NAME_MAX)
            buffer[n++] = (char)c;
    }
    buffer[n] = 0;
    return c == 0;
}

static int32_t decode_fixed(const uint8_t* p, double one)
{
    return df_double_to_i32(load_be_float(p) * one);
}

static bool decode_struct(ts_datafile* df, const ts_file_struct* desc, void* base, bin_source* src)
{
    for (uint32_t i = 0; i < desc->nmembers; i++) {
        const ts_file_struct_member& member = desc->members[i];
        char* m = (char*)base + member.offset;
        int type = df_member_type_mapped(df, member.type);
        if (type < 0)
            return false;
        if (type == FSM_STRUCT) {
            if (!decode_struct(df, (const ts_file_struct*)member.extra, m, src))
                return false;
            continue;
        }
        if (type == FSM_ASCIZ) {
            char text[DF_NAME_BUFFER];
            if (!read_zero_terminated(src, text))
                return false;
            member_set<char*>(m, TsResStrDup(df_parent(df), text));
            continue;
        }
        uint8_t b[16];
        if (!source_bytes(src, b, member_wire_size(type)))
            return false;
        switch (type) {
        case FSM_INT_8:
        case FSM_UINT_8:
        case FSM_ENUM_8:
            member_set<uint8_t>(m, b[0]);
            break;
        case FSM_INT_16:
        case FSM_UINT_16:
        case FSM_ENUM_16:
        case FSM_ANGLE:
            member_set<uint16_t>(m, load_be16(b));
            break;
        case FSM_INT_32:
        case FSM_UINT_32:
        case FSM_ENUM_32:
        case FSM_FLOAT:
        case FSM_FLOAT_FRACTION:
        case FSM_FLOAT_UFRACTION:
            member_set<uint32_t>(m, load_be32(b));
            break;
        case FSM_DOUBLE:
            member_set<uint64_t>(m, (uint64_t)load_be32(b) << 32 | load_be32(b + 4));
            break;
        case FSM_FIXED:
            member_set<int32_t>(m, decode_fixed(b, DF_FIXED_ONE));
            break;
        case FSM_FIXED_FRACTION:
            member_set<uint16_t>(m, (uint16_t)decode_fixed(b, DF_FIXED_FRACTION_ONE));
            break;
        case FSM_FIXED_UFRACTION:
            member_set<uint16_t>(m, (uint16_t)decode_fixed(b, DF_FIXED_UFRACTION_ONE));
            break;
        case FSM_FIXED_VECTOR2:
        case FSM_FIXED_VECTOR3:
        case FSM_FIXED_VECTOR4:
            for (int k = 0; k < vector_length(type); k++)
                member_set<int32_t>(m + 4 * k, decode_fixed(b + 4 * k, DF_FIXED_ONE));
            break;
        case FSM_FLOAT_VECTOR2:
        case FSM_FLOAT_VECTOR3:
        case FSM_FLOAT_VECTOR4:
            for (int k = 0; k < vector_length(type); k++)
                member_set<uint32_t>(m + 4 * k, load_be32(b + 4 * k));
            break;
        case FSM_COLOUR: {
            uint32_t old = member_get<uint32_t>(m);
            uint32_t rgb = (uint32_t)b[0] << 16 | (uint32_t)b[1] << 8 | b[2];
            member_set<uint32_t>(m, (old & 0xFF000000u) | rgb);
            break;
        }
        default:
            break;
        }
    }
    return true;
}

// [SECTION] Struct primitives

static void bin_struct_write(ts_datafile* df, const ts_file_struct* desc, void* base)
{
    FW_UCHECK(desc != NULL && base != NULL);
    if (df->failed)
        return;
    uint32_t bytes = struct_bytes(df, desc, base, false);
    uint8_t local[256];
    uint8_t* buffer =
        bytes <= sizeof local ? local : (uint8_t*)TsMemAllocate(bytes, TS_MEMORY_SCRATCH);
    if (buffer == NULL)
        return;
    uint8_t* end = encode_struct(df, desc, base, buffer);
    TsFileWrite(buffer, 1, (size_t)(end - buffer), df->h);
    if (buffer != local)
        TsMemFree(buffer);
}

static void bin_struct_read(ts_datafile* df, const ts_file_struct* desc, void* base)
{
    FW_UCHECK(desc != NULL && base != NULL);
    if (df->failed)
        return;
    bin_source src = {df, NULL, 0};
    if (!decode_struct(df, desc, base, &src) && !df->failed)
        df_fail_truncated(df, "Unexpected EOF in strructure");
}

static uint32_t bin_struct_size(ts_datafile* df, const ts_file_struct* desc, void* base)
{
    FW_UCHECK(desc != NULL && base != NULL, 0);
    return struct_bytes(df, desc, base, true);
}

// Structures per bulk step of an array.
#define BIN_ARRAY_STEP_BYTES (64u * 1024u)

int df_binary_struct_write_array(ts_datafile* df, const ts_file_struct* desc, void* base, int n)
{
    uint32_t size = struct_fixed_bytes(df, desc);
    if (size == 0 || n <= 1 || df->failed) {
        char* p = (char*)base;
        for (int i = 0; i < n; i++, p += desc->mem_size)
            bin_struct_write(df, desc, p);
        return n;
    }
    uint32_t step = BIN_ARRAY_STEP_BYTES / size > 0 ? BIN_ARRAY_STEP_BYTES / size : 1;
    uint8_t* buffer = (uint8_t*)TsMemAllocate((size_t)step * size, TS_MEMORY_SCRATCH);
    if (buffer == NULL)
        return 0;
    const char* p = (const char*)base;
    for (int done = 0; done < n;) {
        int k = (int)std::min<uint32_t>(step, (uint32_t)(n - done));
        uint8_t* out = buffer;
        for (int i = 0; i < k; i++, p += desc->mem_size)
            out = encode_struct(df, desc, p, out);
        TsFileWrite(buffer, 1, (size_t)(out - buffer), df->h);
        done += k;
    }
    TsMemFree(buffer);
    return n;
}

int df_binary_struct_read_array(ts_datafile* df, const ts_file_struct* desc, void* base, int n)
{
    if (df->failed || n <= 0)
        return 0;
    const uint32_t size = struct_fixed_bytes(df, desc);
    if (df->failed)
        return 0;
    const size_t stride = desc->mem_size;
    uint8_t* p = (uint8_t*)base;
    int done = 0;
    if (size == 0 || size > BIN_AHEAD_PAGE) {
        for (; done < n && !df->failed; done++, p += stride)
            bin_struct_read(df, desc, p);
        return df->failed ? 0 : done;
    }
    df_record_plan plan;
    const bool planned = df_record_plan_make(df, desc, &plan) && plan.wire_bytes == size;
    df_read_ahead* a = ahead_of(df);
    while (done < n) {
        const size_t held = ahead_fill(df, size);
        if (held < size) {
            a->past_end = true;
            if (!df->failed)
                df_fail_truncated(df, "Unexpected EOF in strructure");
            break;
        }
        // Every whole record held, decoded where it lies.
        const size_t whole = std::min<size_t>(held / size, (size_t)(n - done));
        const uint8_t* in = a->data + a->pos;
        if (planned) {
            df_record_plan_decode_many(&plan, in, whole, p, stride);
        } else {
            bin_source src = {df, in, whole * size};
            for (size_t r = 0; r < whole; r++)
                decode_struct(df, desc, p + r * stride, &src);
        }
        a->pos += whole * size;
        p += whole * stride;
        done += (int)whole;
    }
    return df->failed ? 0 : done;
}

// [SECTION] The bytes as they come

const uint8_t* df_binary_peek(ts_datafile* df, size_t n)
{
    FW_UCHECK(n <= BIN_AHEAD_PAGE, NULL);
    FW_UCHECK(df->prims == &df_prims_read_binary, NULL);
    if (df->failed || ahead_fill(df, n) < n)
        return NULL;
    const df_read_ahead* a = ahead_of(df);
    return a->data + a->pos;
}

bool df_binary_bytes_read(ts_datafile* df, void* dst, size_t n)
{
    FW_UCHECK(df->prims == &df_prims_read_binary, false);
    if (df->failed)
        return false;
    if (ahead_take(df, dst, n) == n)
        return true;
    if (!df->failed)
        df_fail_truncated(df, "Unexpected EOF in strructure");
    return false;
}

size_t df_binary_records_read(ts_datafile* df, size_t wire_size, size_t n, df_records_take_fn take,
                              void* arg, const char* cut)
{
    FW_UCHECK(wire_size >= 1 && wire_size <= BIN_AHEAD_PAGE, 0);
    FW_UCHECK(df->prims == &df_prims_read_binary, 0);
    df_read_ahead* a = ahead_of(df);
    size_t done = 0;
    while (done < n && !df->failed) {
        const size_t held = ahead_fill(df, wire_size);
        if (held < wire_size) {
            a->past_end = true;
            if (!df->failed)
                df_fail_truncated(df, cut != NULL ? cut : "Unexpected EOF in strructure", (int)n);
            break;
        }
        const size_t whole = std::min(held / wire_size, n - done);
        take(a->data + a->pos, whole, arg);
        a->pos += whole * wire_size;
        done += whole;
    }
    return df->failed ? 0 : done;
}

// [SECTION] Chunks, counts and names

// Moves past length bytes. Positioning beyond the end is not an error to the file layer, so the
// last byte passed over is read: a chunk that runs past the end makes the file cut short.
static void bin_skip(ts_datafile* df, uint32_t length)
{
    if (df->failed || length == 0)
        return;
    df_read_ahead* a = ahead_of(df);
    const size_t held = ahead_held(a);
    if (length <= held) {
        a->pos += length;
        return;
    }
    // Past what is held: the file itself moves on.
    a->pos = a->end;
    length -= (uint32_t)held;
    if (length > 1)
        TsFileAdvance(length - 1, df->h);
    uint8_t last;
    if (TsFileRead(&last, 1, 1, df->h) != 1) {
        a->past_end = true;
        df_fail_truncated(df, NULL);
    }
}

static void bin_chunk_write(ts_datafile* df, uint32_t id, uint32_t length)
{
    uint8_t b[DF_BIN_CHUNK_HEADER];
    store_be32(b, id);
    store_be32(b + 4, length);
    TsFileWrite(b, 1, sizeof b, df->h);
}

static int bin_chunk_read(ts_datafile* df, uint32_t* length)
{
    FW_UCHECK(length != NULL, -1);
    uint8_t b[DF_BIN_CHUNK_HEADER];
    if (df->failed)
        return -1;
    size_t got = ahead_take(df, b, sizeof b);
    if (got != sizeof b) {
        // No byte at all is the end of the file; part of a header is a file cut short.
        if (got != 0)
            df_fail_truncated(df, NULL);
        return -1;
    }
    *length = load_be32(b + 4);
    return (int)load_be32(b);
}

static void bin_count_write(ts_datafile* df, uint32_t count)
{
    uint8_t b[DF_BIN_COUNT];
    store_be32(b, count);
    TsFileWrite(b, 1, sizeof b, df->h);
}

static uint32_t bin_count_read(ts_datafile* df)
{
    uint8_t b[DF_BIN_COUNT];
    if (df->failed)
        return 0;
    if (ahead_take(df, b, sizeof b) != sizeof b) {
        df_fail_truncated(df, "no element count for chunk");
        return 0;
    }
    return load_be32(b);
}

static uint32_t bin_count_size(ts_datafile*)
{
    return DF_BIN_COUNT;
}

static void bin_name_write(ts_datafile* df, const char* name)
{
    if (name != NULL)
        TsFileWrite(name, 1, TsStrLen(name), df->h);
    TsFilePutChar(0, df->h);
}

static char* bin_name_read(ts_datafile* df, char* buffer)
{
    FW_UCHECK(buffer != NULL, buffer);
    buffer[0] = 0;
    if (df->failed)
        return buffer;
    bin_source src = {df, NULL, 0};
    if (!read_zero_terminated(&src, buffer)) {
        buffer[0] = 0;
        df_fail_truncated(df, NULL);
    }
    return buffer;
}

static uint32_t bin_name_size(ts_datafile*, const char* name)
{
    return (uint32_t)(name != NULL ? TsStrLen(name) : 0) + 1;
}

// [SECTION] Blocks

static void bin_block_write(ts_datafile* df, const void* base, int block_size, int block_stride,
                            int block_count, int size)
{
    df_block_bytes bytes;
    if (!df_block_bytes_get(base, block_size, block_stride, block_count, size, &bytes))
        return;
    uint8_t header[DF_BIN_BLOCK_HEADER];
    store_be32(header, (uint32_t)(bytes.bytes / (size_t)size));
    store_be32(header + 4, (uint32_t)size);
    TsFileWrite(header, 1, sizeof header, df->h);
    if (bytes.bytes != 0)
        TsFileWrite(bytes.data, 1, bytes.bytes, df->h);
    df_block_bytes_release(&bytes);
}

#define BIN_TOO_LONG "DfBlockReadBinary: block too long: %d"

// Reads bytes into a new block of the class under the data file's parent. Small blocks are
// allocated at once; larger ones are first read in growing steps, so memory is only taken for
// bytes the file really holds.
static void* bin_read_new_block(ts_datafile* df, uint32_t count, size_t bytes, int mclass)
{
    void* parent = df_parent(df);
    if (bytes <= DF_TRUSTED_BLOCK_BYTES) {
        void* block = TsResAllocate(parent, bytes, (uint8_t)mclass);
        if (block == NULL) {
            df->failed = 1;
            return NULL;
        }
        if (bytes != 0 && ahead_take(df, block, bytes) != bytes) {
            TsResFree(block);
            df_fail_truncated(df, BIN_TOO_LONG, (int)count);
            return NULL;
        }
        return block;
    }

    // Pieces of the trusted size, filled in turn; the block is made once they hold it all.
    size_t npieces = (bytes + DF_TRUSTED_BLOCK_BYTES - 1) / DF_TRUSTED_BLOCK_BYTES;
    uint8_t** pieces = (uint8_t**)TsMemAllocate(npieces * sizeof(uint8_t*), TS_MEMORY_SCRATCH);
    if (pieces == NULL) {
        df->failed = 1;
        return NULL;
    }
    size_t got = 0;
    size_t filled = 0;
    bool short_read = false;
    while (got < bytes && !short_read) {
        size_t want = std::min<size_t>(DF_TRUSTED_BLOCK_BYTES, bytes - got);
        pieces[filled] = (uint8_t*)df_raw_allocate(want);
        if (pieces[filled] == NULL)
            break;
        size_t n = ahead_take(df, pieces[filled++], want);
        got += n;
        short_read = n < want;
    }
    void* block = NULL;
    if (got < bytes) {
        if (short_read)
            df_fail_truncated(df, BIN_TOO_LONG, (int)count);
        else
            df->failed = 1;
    } else if ((block = TsResAllocate(parent, bytes, (uint8_t)mclass)) != NULL) {
        for (size_t i = 0; i < filled; i++) {
            size_t offset = i * DF_TRUSTED_BLOCK_BYTES;
            __builtin_memcpy((uint8_t*)block + offset, pieces[i],
                             std::min<size_t>(DF_TRUSTED_BLOCK_BYTES, bytes - offset));
        }
    } else {
        df->failed = 1;
    }
    for (size_t i = 0; i < filled; i++)
        df_raw_free(pieces[i]);
    TsMemFree(pieces);
    return block;
}

static void* bin_block_read(ts_datafile* df, void* base, int* count, int size, int mclass)
{
    FW_UCHECK(count != NULL, NULL);
    FW_UCHECK(size >= 1 && size <= DF_ELEMENT_SIZE_MAX, NULL);
    if (df->failed)
        return NULL;
    uint8_t header[DF_BIN_BLOCK_HEADER];
    if (ahead_take(df, header, sizeof header) != sizeof header) {
        df_fail_truncated(df, "no block");
        return NULL;
    }
    uint32_t n = load_be32(header);
    if (load_be32(header + 4) != (uint32_t)size) {
        df_fail(df, "block size mismatch");
        return NULL;
    }
    if (!df_block_check(df, BIN_TOO_LONG, n, size, base, *count))
        return NULL;
    size_t bytes = (size_t)n * (size_t)size;
    void* block = base;
    if (base == NULL) {
        block = bin_read_new_block(df, n, bytes, mclass);
        if (block == NULL)
            return NULL;
    } else if (bytes != 0 && ahead_take(df, base, bytes) != bytes) {
        df_fail_truncated(df, BIN_TOO_LONG, (int)n);
        return NULL;
    }
    df_swap_elements(block, n, (size_t)size);
    *count = (int)n;
    return block;
}

static uint32_t bin_block_size(ts_datafile*, const void*, int block_size, int block_stride,
                               int block_count, int size)
{
    int64_t elements = df_block_elements(block_size, block_stride, block_count, size);
    return elements < 0 ? 0 : (uint32_t)(elements * size) + DF_BIN_BLOCK_HEADER;
}

// [SECTION] Tables

const ts_file_primitives df_prims_read_binary = {
    "Read Binary",          bin_skip,
    df_invalid_chunk_write, bin_chunk_read,
    df_invalid_count_write, bin_count_read,
    bin_count_size,         df_invalid_struct_write,
    bin_struct_read,        bin_struct_size,
    df_invalid_block_write, bin_block_read,
    bin_block_size,         df_invalid_name_write,
    bin_name_read,          bin_name_size,
};

const ts_file_primitives df_prims_write_binary = {
    "Write Binary",         df_invalid_skip,       bin_chunk_write,      df_invalid_chunk_read,
    bin_count_write,        df_invalid_count_read, bin_count_size,       bin_struct_write,
    df_invalid_struct_read, bin_struct_size,       bin_block_write,      df_invalid_block_read,
    bin_block_size,         bin_name_write,        df_invalid_name_read, bin_name_size,
};
