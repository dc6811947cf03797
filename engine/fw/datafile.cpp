// The data-file container: opening and closing, form detection, the write mode, the chunk
// interpreter, the END and FILE_INFO chunks, struct arrays, the "NULL" primitive table and the
// tables shared by both forms.
//
// A data file is a DATAFILE block under the anchor holding its open ts_file and the primitive
// table of its form and direction; it sits on the data-file stack from open to close. Chunks are
// {id, length, [count], body}: the interpreter hands each body to the handler of its id and skips
// the bodies of ids it does not know (length counts bytes in binary, lines in text), so a reader
// gets past chunks made by newer writers.
//
// A file that ends inside a chunk, or before the objects its run began are closed (by END, or by
// the chunk that hands them on), was cut short: the run fails rather than hand back half an
// object. Only the end of the file between two runs is its normal end.
//
// Content failures (see ts_fw.h) set df->failed. Every primitive checks it first and does nothing
// once it is set, so one bad count never cascades into a stream of reports or into reads guided
// by garbage; the interpreter then reports the run as failed and the file as ended.
#include "datafile_private.h"

#include <bit>
#include <cmath>

// [SECTION] Tables

const char* const df_chunk_names[DF_CHUNK_NAME_COUNT] = {
    "END",
    "IMAGE_PLANE",
    "RLE_IMAGE_PLANE",
    "PIXELMAP",
    "MATERIAL_OLD",
    "ADD_MATERIAL",
    "OLD_ACTOR",
    "OLD_ADD_SIBLING",
    "OLD_ADD_CHILD",
    "OLD_MATERIAL_INDEX",
    "OLD_VERTICES",
    "OLD_VERTICES_UV",
    "OLD_FACES",
    "OLD_MODEL",
    "ADD_MODEL",
    "ANIM",
    "ANIM_TRANSFORM",
    "ANIM_RATE",
    "FILE_INFO",
    "OLD_LIGHT",
    "OLD_CAMERA",
    "PIVOT",
    "MATERIAL_INDEX",
    "VERTICES",
    "VERTEX_UV",
    "OLD_FACES_1",
    "FACE_MATERIAL",
    "OLD_MODEL_1",
    "COLOUR_MAP_REF",
    "OPACITY_MAP_REF",
    "INDEX_BLEND_REF",
    "INDEX_SHADE_REF",
    "SCREENDOOR_REF",
    "PIXELS",
    "ADD_MAP",
    "ACTOR",
    "ACTOR_MODEL",
    "ACTOR_TRANSFORM",
    "ACTOR_MATERIAL",
    "ACTOR_LIGHT",
    "ACTOR_CAMERA",
    "ACTOR_BOUNDS",
    "ACTOR_ADD_CHILD",
    "TRANSFORM_MATRIX34",
    "TRANSFORM_MATRIX34_LP",
    "TRANSFORM_QUAT",
    "TRANSFORM_EULER",
    "TRANSFORM_LOOK_UP",
    "TRANSFORM_TRANSLATION",
    "TRANSFORM_IDENTITY",
    "BOUNDS",
    "LIGHT",
    "CAMERA",
    "FACES",
    "MODEL",
    "ACTOR_CLIP_PLANE",
    "PLANE",
    "SATURN_FACES",
    "SATURN_MODEL",
    "INDEX_FOG_REF",
    "MATERIAL_OLD", // 60 repeats the name of 4: a lookup by name finds 4
};

// Names of the member types, indexed by their FSM type value, so their order must follow those
// values. The generic types (scalar, fraction, ufraction, vector2 to vector4) sit between entries
// that df_member_type_mapped turns them into fixed or float variants.
const char* const df_member_type_names[FSM_TYPE_COUNT] = {
    "int_8",           "uint_8",        "int_16",         "uint_16",         "int_32",
    "uint_32",         "fixed",         "angle",          "float",           "double",
    "scalar",          "fraction",      "ufraction",      "enum_8",          "enum_16",
    "enum_32",         "struct",        "asciz",          "colour",          "vector2",
    "vector3",         "vector4",       "fixed_fraction", "fixed_ufraction", "float_fraction",
    "float_ufraction", "fixed_vector2", "fixed_vector3",  "fixed_vector4",   "float_vector2",
    "float_vector3",   "float_vector4",
};

// Value and name of each file type. The enum descriptor built from them is the extra field of
// FILE_INFO's type member.
static const ts_file_enum_member file_type_members[] = {
    {FILE_TYPE_NONE, "FILE_TYPE_NONE"},         {FILE_TYPE_ACTORS, "FILE_TYPE_ACTORS"},
    {FILE_TYPE_PIXELMAP, "FILE_TYPE_PIXELMAP"}, {FILE_TYPE_LIGHT, "FILE_TYPE_LIGHT"},
    {FILE_TYPE_CAMERA, "FILE_TYPE_CAMERA"},     {FILE_TYPE_MATERIAL_OLD, "FILE_TYPE_MATERIAL_OLD"},
    {FILE_TYPE_MODEL, "FILE_TYPE_MODEL"},       {FILE_TYPE_ANIMATION, "FILE_TYPE_ANIMATION"},
    {FILE_TYPE_TREE, "FILE_TYPE_TREE"},         {FILE_TYPE_MATERIAL, "FILE_TYPE_MATERIAL"},
};
// The count comes from the array itself, so adding a member needs no other edit.
static const ts_file_enum file_type_enum = {TS_ASIZE(file_type_members), file_type_members};

// FILE_INFO holds the type as a 32-bit enum, then the version as a 32-bit unsigned value, in this
// order in the file. In binary that is 8 bytes.
static const ts_file_struct_member file_info_members[] = {
    {FSM_ENUM_32, offsetof(ts_file_info, type), "type", &file_type_enum},
    {FSM_UINT_32, offsetof(ts_file_info, version), "version", NULL},
};
// mem_size is sizeof(ts_file_info), the stride used when arrays of it are read or written.
const ts_file_struct DfFileInfoStruct = {"file_info", TS_ASIZE(file_info_members),
                                         file_info_members, sizeof(ts_file_info)};

// [SECTION] Shared helpers

static void df_report_truncated(ts_datafile* df)
{
    // An empty string stands in when there is no open file or it has no name, so the warning
    // always gets a text argument.
    TsWarning(DF_TEXT_TRUNCATED, df->h != NULL && df->h->name != NULL ? df->h->name : "");
}

// A failure met on the last bytes of a file (a text line cut in its middle reads as a malformed
// line) is also reported as the file cut short, so the report names the file.
void df_fail(ts_datafile* df, const char* format, ...)
{
    // Only the first failure of a data file is reported. Every later call returns here without a
    // warning.
    if (df != NULL && df->failed)
        return;
    // The message is formatted into a buffer of DF_LINE_BUFFER bytes and then passed through "%s",
    // so a percent sign in the formatted text is not read as a directive.
    char text[DF_LINE_BUFFER];
    va_list args;
    va_start(args, format);
    fw_vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // With a NULL df the warning is still given, but no state is set.
    if (df != NULL)
        df->failed = 1;
    TsWarning("%s", text);
    // Only a file being read can be cut short. A writer never gets the extra truncation report.
    if (df != NULL && df->h != NULL && !df->h->writing && df_read_past_end(df))
        df_report_truncated(df);
}

// Like df_fail, but it always adds the cut-short report. A NULL format gives that report alone. df
// must not be NULL.
void df_fail_truncated(ts_datafile* df, const char* format, ...)
{
    if (df->failed)
        return;
    if (format != NULL) {
        char text[DF_LINE_BUFFER];
        va_list args;
        va_start(args, format);
        fw_vsnprintf(text, sizeof text, format, args);
        va_end(args);
        TsWarning("%s", text);
    }
    // failed is set before the truncation report, so any df_fail reached meanwhile stays silent.
    df->failed = 1;
    df_report_truncated(df);
}

// Turns a generic member type into its fixed or float form according to df->scalar_type. Other
// types come back unchanged. Example: FSM_VECTOR3 under TS_DF_SCALAR_FIXED indexes kFixed at
// VECTOR3 - SCALAR = 10, which gives FSM_FIXED_VECTOR3. The -1 slots stand for the enum, struct,
// asciz and colour types and are never reached.
int df_member_type_mapped(ts_datafile* df, int type)
{
    static const int kFixed[] = {
        FSM_FIXED,         FSM_FIXED_FRACTION, FSM_FIXED_UFRACTION, -1, -1, -1, -1, -1, -1,
        FSM_FIXED_VECTOR2, FSM_FIXED_VECTOR3,  FSM_FIXED_VECTOR4};
    static const int kFloat[] = {
        FSM_FLOAT,         FSM_FLOAT_FRACTION, FSM_FLOAT_UFRACTION, -1, -1, -1, -1, -1, -1,
        FSM_FLOAT_VECTOR2, FSM_FLOAT_VECTOR3,  FSM_FLOAT_VECTOR4};
    bool generic = (type >= FSM_SCALAR && type <= FSM_UFRACTION) ||
                   (type >= FSM_VECTOR2 && type <= FSM_VECTOR4);
    if (!generic)
        return type;
    if (df->scalar_type == TS_DF_SCALAR_FIXED)
        return kFixed[type - FSM_SCALAR];
    if (df->scalar_type == TS_DF_SCALAR_FLOAT)
        return kFloat[type - FSM_SCALAR];
    // An unknown scalar type fails the data file and yields -1. The encoder then writes nothing
    // for the member, and the decoder stops.
    df_fail(df, "Incorrect scalar type");
    return -1;
}

// A NaN gives 0, and values out of range saturate, so the cast is always defined. Example: 3e9
// gives INT32_MAX, and -1.7 truncates toward zero to -1.
int32_t df_double_to_i32(double value)
{
    if (!(value == value))
        return 0;
    if (value >= 2147483647.0)
        return INT32_MAX;
    if (value <= -2147483648.0)
        return INT32_MIN;
    return (int32_t)value;
}

uint16_t df_degrees_to_angle(double degrees)
{
    double turns = degrees / 360.0;
    if (!(turns == turns) || std::fabs(turns) > 1e9)
        return 0;
    double units = std::nearbyint(turns * 65536.0);
    return (uint16_t)(uint32_t)(int64_t)units;
}

// The angle is multiplied in fixed point by DF_FIXED_360, and the product is scaled down by 65536.
double df_angle_to_degrees(uint16_t angle)
{
    return (double)TsFixedMul((ts_fixed_ls)angle, DF_FIXED_360) / 65536.0;
}

// [SECTION] The "NULL" primitives

#define DF_INVALID_CALL() TsFatal("datafile", __LINE__, "Invald file primitive call")

// The invalid primitives fill the slots that make no sense for a form or direction, such as
// reading from a writer. Any call is a fatal report. The neutral value returned afterwards (0, -1,
// NULL or an emptied buffer) only matches the signature.
void df_invalid_skip(ts_datafile*, uint32_t)
{
    DF_INVALID_CALL();
}
void df_invalid_chunk_write(ts_datafile*, uint32_t, uint32_t)
{
    DF_INVALID_CALL();
}
int df_invalid_chunk_read(ts_datafile*, uint32_t*)
{
    DF_INVALID_CALL();
    return -1;
}
void df_invalid_count_write(ts_datafile*, uint32_t)
{
    DF_INVALID_CALL();
}
uint32_t df_invalid_count_read(ts_datafile*)
{
    DF_INVALID_CALL();
    return 0;
}
uint32_t df_invalid_count_size(ts_datafile*)
{
    DF_INVALID_CALL();
    return 0;
}
void df_invalid_struct_write(ts_datafile*, const ts_file_struct*, void*)
{
    DF_INVALID_CALL();
}
void df_invalid_struct_read(ts_datafile*, const ts_file_struct*, void*)
{
    DF_INVALID_CALL();
}
uint32_t df_invalid_struct_size(ts_datafile*, const ts_file_struct*, void*)
{
    DF_INVALID_CALL();
    return 0;
}
void df_invalid_block_write(ts_datafile*, const void*, int, int, int, int)
{
    DF_INVALID_CALL();
}
void* df_invalid_block_read(ts_datafile*, void*, int*, int, int)
{
    DF_INVALID_CALL();
    return NULL;
}
uint32_t df_invalid_block_size(ts_datafile*, const void*, int, int, int, int)
{
    DF_INVALID_CALL();
    return 0;
}
void df_invalid_name_write(ts_datafile*, const char*)
{
    DF_INVALID_CALL();
}
char* df_invalid_name_read(ts_datafile*, char* buffer)
{
    DF_INVALID_CALL();
    if (buffer != NULL)
        buffer[0] = 0;
    return buffer;
}
uint32_t df_invalid_name_size(ts_datafile*, const char*)
{
    DF_INVALID_CALL();
    return 0;
}

// The table for a file whose form was not recognised. It opens, but its first primitive call is
// fatal. The slot order must follow ts_file_primitives.
const ts_file_primitives df_prims_null = {
    "NULL",
    df_invalid_skip,
    df_invalid_chunk_write,
    df_invalid_chunk_read,
    df_invalid_count_write,
    df_invalid_count_read,
    df_invalid_count_size,
    df_invalid_struct_write,
    df_invalid_struct_read,
    df_invalid_struct_size,
    df_invalid_block_write,
    df_invalid_block_read,
    df_invalid_block_size,
    df_invalid_name_write,
    df_invalid_name_read,
    df_invalid_name_size,
};

// [SECTION] Open and close

static int df_identify(const uint8_t* magics, int n_magics)
{
    // Both magics are checked against the same n_magics, so DF_MAGIC_BYTES must equal the length
    // of each. Otherwise every file is unknown.
    static const uint8_t text_magics[] = {'*', 'F', 'I', 'L', 'E', '_', 'I', 'N'};
    static const uint8_t binary_magics[] = DF_BINARY_MAGIC;
    FW_CHECK(n_magics == TS_ASIZE(text_magics), TS_FS_MODE_UNKNOWN);
    FW_CHECK(n_magics == TS_ASIZE(binary_magics), TS_FS_MODE_UNKNOWN);
    if (TsMemCmp(magics, text_magics, sizeof text_magics) == 0)
        return TS_FS_MODE_TEXT;
    if (TsMemCmp(magics, binary_magics, sizeof binary_magics) == 0)
        return TS_FS_MODE_BINARY;
    return TS_FS_MODE_UNKNOWN;
}

// When writing, the form is the current write mode. When reading, mode starts from that value and
// TsFileOpenRead may replace it with the answer of df_identify on the file's first bytes.
ts_datafile* DfOpen(const char* name, int write, uint32_t scalar_type)
{
    FW_UCHECK(name != NULL, NULL);
    int mode = (int)fw.open_mode;
    ts_file* h = write ? TsFileOpenWrite(name, mode)
                       : TsFileOpenRead(name, DF_MAGIC_BYTES, df_identify, &mode);
    if (h == NULL)
        return NULL;
    // A df_open_file is allocated, with ts_datafile at its start. The binary reader casts df to it
    // to reach its read-ahead state.
    ts_datafile* df = (ts_datafile*)TsResAllocate(fw.res, sizeof(df_open_file), TS_MEMORY_DATAFILE);
    if (df == NULL) {
        TsFileClose(h);
        return NULL;
    }
    df->h = h;
    // An unknown form still opens, but with the null table, so any primitive call on it is fatal.
    if (mode == TS_FS_MODE_BINARY)
        df->prims = write ? &df_prims_write_binary : &df_prims_read_binary;
    else if (mode == TS_FS_MODE_TEXT)
        df->prims = write ? &df_prims_write_text : &df_prims_read_text;
    else
        df->prims = &df_prims_null;
    df->scalar_type = scalar_type;
    df->res = NULL;
    // The data file stays on the stack until DfClose pops it.
    DfPush(DFST_DATAFILE, df, 1);
    return df;
}

// Returns 1 only when the file closed and no content failure happened. Either one alone gives 0.
int DfClose(ts_datafile* df)
{
    FW_UCHECK(df != NULL, 0);
    FW_UCHECK(df->h != NULL, 0);
    df_stack_pop_datafile(df);
    bool failed = df->failed != 0;
    // A write whose content failed half way is dropped, so the old file stays as it was.
    bool closed = fw_file_close_checked(df->h, failed && df->h->writing != 0);
    // h is cleared before the block is freed.
    df->h = NULL;
    TsResFree(df);
    return (closed && !failed) ? 1 : 0;
}

// A NULL data file counts as failed.
int DfFailed(ts_datafile* df)
{
    FW_UCHECK(df != NULL, 1);
    return df->failed ? 1 : 0;
}

// Sets the form used by later DfOpen calls that write, and returns the previous one. An invalid
// mode changes nothing and returns the current mode.
int TsWriteModeSet(int mode)
{
    // The string literal is always true, so only the mode comparison decides the check.
    FW_UCHECK("Invalid mode passed to TsWriteModeSet.\n\r Must be TS_FS_MODE_TEXT or "
              "TS_FS_MODE_BINARY." &&
                  ((mode == TS_FS_MODE_TEXT) || (mode == TS_FS_MODE_BINARY)),
              (int)fw.open_mode);
    int previous = (int)fw.open_mode;
    fw.open_mode = (uint32_t)mode;
    return previous;
}

// [SECTION] Chunks

int DfChunksInterpret(ts_datafile* df, const ts_chunks_table* table)
{
    FW_UCHECK(df != NULL && df->prims != NULL, TS_RESULT_FAIL);
    FW_UCHECK(table != NULL && (table->entries != NULL || table->n_entries == 0), TS_RESULT_FAIL);
    // A data file that already failed reads as ended: the result is 0, with no new report.
    if (df->failed)
        return 0;
    // Whatever the handlers push above this depth is an object still being built.
    int depth = df_stack_depth();
    for (;;) {
        uint32_t length = 0;
        int id = df->prims->chunk_read(df, &length);
        if (df->failed)
            return TS_RESULT_FAIL;
        // No chunk is either the end of the file or a cut header. It is a normal end only if every
        // object pushed during this run was closed. Otherwise the run fails as cut short.
        if (id == -1) {
            if (df_stack_depth() <= depth)
                return 0;
            df_fail_truncated(df, NULL);
            return TS_RESULT_FAIL;
        }

        // A linear search, so with duplicate ids the first entry wins.
        const ts_chunks_table_entry* entry = NULL;
        for (uint32_t i = 0; i < table->n_entries; i++) {
            if (table->entries[i].id == (uint32_t)id) {
                entry = &table->entries[i];
                break;
            }
        }
        // An unknown id is passed over by its length, so chunks from newer writers do not stop the
        // run.
        if (entry == NULL) {
            df->prims->skip(df, length);
            if (df->failed)
                return TS_RESULT_FAIL;
            continue;
        }

        // Only entries marked has_count read a count, and it is read before the handler sees the
        // body.
        uint32_t count = entry->has_count ? df->prims->count_read(df) : 0;
        if (df->failed)
            return TS_RESULT_FAIL;
        int result = entry->handler(df, (uint32_t)id, length, count);
        if (df->failed)
            return TS_RESULT_FAIL;
        // Any non-zero handler result ends the run and is handed back. Example: END makes
        // DfEndChunkRead return 1, so this function returns 1.
        if (result != 0)
            return result;
    }
}

// Reads no body, because END is written with length 0. Returning 1 ends the interpreter's run.
int DfEndChunkRead(ts_datafile*, uint32_t, uint32_t, uint32_t)
{
    return 1;
}

void DfEndChunkWrite(ts_datafile* df)
{
    FW_UCHECK(df != NULL);
    // END has length 0 and no body.
    df->prims->chunk_write(df, DF_CHUNK_END, 0);
}

void DfFileInfoChunkWrite(ts_datafile* df, uint32_t type)
{
    FW_UCHECK(df != NULL);
    ts_file_info info = {type, DF_FILE_INFO_VERSION};
    // The length is measured before the body is written, because the header comes first. In binary
    // FILE_INFO is 4 + 4 = 8 bytes.
    df->prims->chunk_write(df, DF_CHUNK_FILE_INFO,
                           df->prims->struct_size(df, &DfFileInfoStruct, &info));
    df->prims->struct_write(df, &DfFileInfoStruct, &info);
}

// [SECTION] Struct arrays

int DfStructWriteArray(ts_datafile* df, const ts_file_struct* desc, void* base, int n)
{
    FW_UCHECK(df != NULL, 0);
    FW_UCHECK(desc != NULL, 0);
    FW_UCHECK(base != NULL || n == 0, 0);
    // The binary writer encodes the array in bulk. Other forms write structure by structure. n is
    // returned even if writing failed.
    if (df->prims == &df_prims_write_binary)
        return df_binary_struct_write_array(df, desc, base, n);
    char* p = (char*)base;
    for (int i = 0; i < n; i++, p += desc->mem_size)
        df->prims->struct_write(df, desc, p);
    return n;
}

int DfStructReadArray(ts_datafile* df, const ts_file_struct* desc, void* base, int n)
{
    FW_UCHECK(df != NULL, 0);
    FW_UCHECK(desc != NULL, 0);
    FW_UCHECK(base != NULL || n == 0, 0);
    if (df->prims == &df_prims_read_binary)
        return df_binary_struct_read_array(df, desc, base, n);
    char* p = (char*)base;
    int i = 0;
    // Stops at the first failure. The result is 0 on failure, otherwise the number read.
    for (; i < n && !df->failed; i++, p += desc->mem_size)
        df->prims->struct_read(df, desc, p);
    return df->failed ? 0 : i;
}

// For binary reads the flag is kept by the reader, because the read-ahead can reach the end of the
// file while bytes are still held. TsFileEof would then report an end too early.
bool df_read_past_end(ts_datafile* df)
{
    if (df->prims == &df_prims_read_binary)
        return ((df_open_file*)df)->ahead.past_end;
    return TsFileEof(df->h) != 0;
}

bool df_reads_binary(ts_datafile* df)
{
    return df != NULL && df->prims == &df_prims_read_binary;
}

// [SECTION] Blocks

bool df_buffer_reserve(df_buffer* buffer, size_t capacity)
{
    // Grows to exactly the capacity asked for and keeps the first size bytes. If allocation fails,
    // the old buffer is left as it was.
    if (capacity <= buffer->capacity)
        return true;
    uint8_t* data = (uint8_t*)TsMemAllocate(capacity, TS_MEMORY_SCRATCH);
    if (data == NULL)
        return false;
    if (buffer->size != 0)
        TsMemCpy(data, buffer->data, buffer->size);
    if (buffer->data != NULL)
        TsMemFree(buffer->data);
    buffer->data = data;
    buffer->capacity = capacity;
    return true;
}

// Allocates through the memory hooks in fw.mem, and gives NULL when no allocator is installed.
void* df_raw_allocate(size_t size)
{
    FW_CHECK(fw.mem != NULL && fw.mem->allocate != NULL, NULL);
    return fw.mem->allocate(size, TS_MEMORY_SCRATCH);
}

void df_raw_free(void* block)
{
    FW_CHECK(fw.mem != NULL && fw.mem->free != NULL);
    fw.mem->free(block);
}

// All fields are cleared, so the buffer can be reserved again.
void df_buffer_free(df_buffer* buffer)
{
    if (buffer->data != NULL)
        TsMemFree(buffer->data);
    *buffer = {};
}

// File order is big-endian. Bytes, and everything on a big-endian host, are left alone. Sizes 2, 4
// and 8 are swapped inline, and any other size goes through TsSwapBlock.
void df_swap_elements(void* data, size_t count, size_t size)
{
    if (count == 0 || size == 1 || std::endian::native == std::endian::big)
        return;
    uint8_t* p = (uint8_t*)data;
    switch (size) {
    case 2:
        for (size_t i = 0; i < count; i++, p += 2) {
            uint16_t v;
            __builtin_memcpy(&v, p, 2);
            v = __builtin_bswap16(v);
            __builtin_memcpy(p, &v, 2);
        }
        break;
    case 4:
        for (size_t i = 0; i < count; i++, p += 4) {
            uint32_t v;
            __builtin_memcpy(&v, p, 4);
            v = __builtin_bswap32(v);
            __builtin_memcpy(p, &v, 4);
        }
        break;
    case 8:
        for (size_t i = 0; i < count; i++, p += 8) {
            uint64_t v;
            __builtin_memcpy(&v, p, 8);
            v = __builtin_bswap64(v);
            __builtin_memcpy(p, &v, 8);
        }
        break;
    default:
        TsSwapBlock(data, count, size);
        break;
    }
}

// Counts block_size elements in each of block_count runs. The stride does not change the count.
// Negative inputs, or more than DF_BLOCK_BYTES_MAX bytes, give -1. Example: 3 elements times 4
// runs of size 4 gives 12 elements, 48 bytes.
int64_t df_block_elements(int block_size, int block_stride, int block_count, int size)
{
    FW_UCHECK(size >= 1 && size <= DF_ELEMENT_SIZE_MAX, -1);
    FW_UCHECK(block_size >= 0 && block_count >= 0 && block_stride >= 0, -1);
    int64_t elements = (int64_t)block_size * block_count;
    FW_UCHECK(elements * size <= (int64_t)DF_BLOCK_BYTES_MAX, -1);
    return elements;
}

// One run when the stride is the run's length (as elements, or as bytes).
static bool df_block_one_run(int block_size, int block_stride, int block_count, int size)
{
    // Example with size 4 and block_size 3: a stride of 3 (as elements) or 12 (as bytes) is one
    // run. A single run needs no gathering whatever its stride.
    return block_count <= 1 || block_stride == block_size ||
           (int64_t)block_stride == (int64_t)block_size * size;
}

// Gives the block's bytes in file order. Without runs to gather or bytes to swap it points at base
// itself. Otherwise it copies into scratch memory, or into general memory when scratch is taken or
// fails, and records which in out for df_block_bytes_release.
bool df_block_bytes_get(const void* base, int block_size, int block_stride, int block_count,
                        int size, df_block_bytes* out)
{
    *out = {};
    int64_t elements = df_block_elements(block_size, block_stride, block_count, size);
    if (elements < 0)
        return false;
    out->bytes = (size_t)elements * (size_t)size;
    bool one_run = df_block_one_run(block_size, block_stride, block_count, size);
    bool host_order_is_file_order = size == 1 || std::endian::native == std::endian::big;
    // Zero bytes need no copy, so data may then be base, even NULL.
    if (out->bytes == 0 || (one_run && host_order_is_file_order)) {
        out->data = (const uint8_t*)base;
        return true;
    }
    FW_UCHECK(base != NULL, false);

    uint8_t* copy = NULL;
    if (!fw.scratch_inuse) {
        copy = (uint8_t*)TsScratchAllocate(out->bytes);
        out->scratch = copy;
    }
    if (copy == NULL) {
        copy = (uint8_t*)TsMemAllocate(out->bytes, TS_MEMORY_SCRATCH);
        out->memory = copy;
    }
    if (copy == NULL)
        return false;
    if (one_run) {
        TsMemCpy(copy, base, out->bytes);
    } else {
        size_t run = (size_t)block_size * (size_t)size;
        // Runs are gathered from base at block_stride bytes apart, and packed end to end.
        for (int r = 0; r < block_count; r++)
            TsMemCpy(copy + (size_t)r * run, (const uint8_t*)base + (size_t)r * block_stride, run);
    }
    df_swap_elements(copy, (size_t)elements, (size_t)size);
    out->data = copy;
    return true;
}

// Frees whichever copy was made. When data pointed at the caller's memory, it only clears the
// fields.
void df_block_bytes_release(df_block_bytes* bytes)
{
    if (bytes->scratch != NULL)
        TsScratchFree(bytes->scratch);
    if (bytes->memory != NULL)
        TsMemFree(bytes->memory);
    *bytes = {};
}

bool df_block_check(ts_datafile* df, const char* too_long, uint32_t count, int size, void* base,
                    int capacity)
{
    // The product is taken in 64 bits so a large count cannot wrap. Reading into a caller's buffer
    // also requires count to be no more than its capacity, and a negative capacity always fails.
    // Example: count 100 with capacity 64 fails with too_long.
    if ((uint64_t)count * (uint64_t)size > DF_BLOCK_BYTES_MAX ||
        (base != NULL && (capacity < 0 || count > (uint32_t)capacity))) {
        df_fail(df, too_long, (int)count);
        return false;
    }
    return true;
}
