// Private to the data-file modules: the on-disk constants of both forms, the chunk names and the
// helpers the container, the form primitives and the struct codecs share.
#pragma once

#include "fw_file_hints.h"
#include "fw_state.h"
#include "math/ts_math.h"

#ifndef TS_ASIZE
#define TS_ASIZE(a) (sizeof(a) / sizeof((a)[0]))
#endif

// [SECTION] Format constants

// Bytes read to tell the form of a file.
#define DF_MAGIC_BYTES 8
// The text form's first eight characters.
#define DF_TEXT_MAGIC "*FILE_IN"
// The binary form begins with a FILE_INFO chunk header of length 8.
#define DF_BINARY_MAGIC                                                                            \
    {                                                                                              \
        0x00, 0x00, 0x00, 0x12, 0x00, 0x00, 0x00, 0x08                                             \
    }

// Chunk ids with a meaning to the container.
#define DF_CHUNK_END 0
#define DF_CHUNK_FILE_INFO 18
// Number of named chunk ids (0 to 60); ids from here on are written as numbers in text.
#define DF_CHUNK_NAME_COUNT 61
extern const char* const df_chunk_names[DF_CHUNK_NAME_COUNT];

// The version written in FILE_INFO.
#define DF_FILE_INFO_VERSION 2

// Longest name and asciz text read (the buffer holds one more for the terminator).
#define DF_NAME_MAX 255
#define DF_NAME_BUFFER (DF_NAME_MAX + 1)
// Longest text line read, and the size of the line buffer.
#define DF_LINE_MAX 255
#define DF_LINE_BUFFER (DF_LINE_MAX + 1)

// Binary sizes.
#define DF_BIN_CHUNK_HEADER 8
#define DF_BIN_COUNT 4
#define DF_BIN_BLOCK_HEADER 8
// Largest element size a block may have.
#define DF_ELEMENT_SIZE_MAX 8
// Text block data: bytes per line.
#define DF_TEXT_BLOCK_LINE_BYTES 32
// Lines of a text block besides its data: the "block" and "size" lines.
#define DF_TEXT_BLOCK_HEADER_LINES 2

// Column widths of text struct lines.
#define DF_TEXT_TYPE_WIDTH 10
#define DF_TEXT_VALUE_WIDTH 40
#define DF_TEXT_STRUCT_INDENT 4
#define DF_TEXT_NESTED_INDENT 2

// A block read is allocated in full only up to this size; a larger one is read in growing steps,
// so a count the file does not hold never makes a large allocation.
#define DF_TRUSTED_BLOCK_BYTES (1u << 20)
// Largest block: what a resource block can hold.
#define DF_BLOCK_BYTES_MAX 0x7FFF0000u

// [SECTION] Reading ahead

// A binary data file being read takes its file in runs of many bytes at once, so that the small
// reads of chunk headers, counts and names and the large ones of arrays cost a few reads of the
// file, and arrays decode straight from the bytes read. Its file is then ahead of what the data
// file has taken.
struct df_read_ahead
{
    uint8_t* data;   // NULL until the first read
    size_t capacity; // bytes data holds
    size_t pos;      // the first byte not yet taken
    size_t end;      // bytes read into data
    bool past_end;   // a read of the data file wanted more bytes than the file holds
};

// The block DfOpen makes: the data file, then what its form's reader keeps.
struct df_open_file
{
    ts_datafile df;
    df_read_ahead ahead;
};

// [SECTION] Shared helpers

// True once a read of the data file wanted more bytes than its file holds (the file's own end
// for the text form, which reads the file as it goes).
bool df_read_past_end(ts_datafile* df);

// Reports a content failure as a warning and fails the data file; only the first failure of a
// data file is reported.
void df_fail(ts_datafile* df, const char* format, ...) TS_PRINTF_FORMAT(2, 3);
// The file ended where more of it was needed: the file was cut short. Reports the form's own text
// for what was being read (format; NULL for none) and then DF_TEXT_TRUNCATED with the file's name,
// and fails the data file, so the load returns nothing.
void df_fail_truncated(ts_datafile* df, const char* format, ...) TS_PRINTF_FORMAT(2, 3);
#define DF_TEXT_TRUNCATED "Unexpected end of file in '%s'"
// Number of entries on the data-file stack.
int df_stack_depth(void);
// Pops the stack down to and including the data file's own entry.
void df_stack_pop_datafile(ts_datafile* df);

// The parent of what a data file reads.
inline void* df_parent(ts_datafile* df)
{
    return df->res != NULL ? df->res : fw.res;
}

// The primitive tables.
extern const ts_file_primitives df_prims_read_binary;
extern const ts_file_primitives df_prims_write_binary;
extern const ts_file_primitives df_prims_read_text;
extern const ts_file_primitives df_prims_write_text;
extern const ts_file_primitives df_prims_null;

// Member type names written in text files.
extern const char* const df_member_type_names[FSM_TYPE_COUNT];
// The member type a generic type stands for under the data file's scalar type; the type itself
// for other types; -1 (reported) for a generic type under an unknown scalar type.
int df_member_type_mapped(ts_datafile* df, int type);

// 360.0 in 16.16 fixed point: degrees from a 16-bit angle.
#define DF_FIXED_360 0x1680000
// One in the fixed-point member forms.
#define DF_FIXED_ONE 65536.0
#define DF_FIXED_FRACTION_ONE 32768.0
#define DF_FIXED_UFRACTION_ONE 65536.0

// A double as a 32-bit integer, truncated toward zero and saturated (NaN gives 0), so that no
// number in a file makes an undefined conversion.
int32_t df_double_to_i32(double value);
// Degrees read from text to a 16-bit angle, rounded to the nearest unit, so that every angle the
// writer writes reads back exactly.
uint16_t df_degrees_to_angle(double degrees);
// A 16-bit angle in degrees, as the text form writes it.
double df_angle_to_degrees(uint16_t angle);

// Binary struct arrays in bulk: whole runs of structures are read or written with one call.
int df_binary_struct_write_array(ts_datafile* df, const ts_file_struct* desc, void* base, int n);
int df_binary_struct_read_array(ts_datafile* df, const ts_file_struct* desc, void* base, int n);

// Converts count elements of size bytes between file (big-endian) and host order, in place.
void df_swap_elements(void* data, size_t count, size_t size);

// A growing byte buffer in plain memory, for data whose claimed size is not yet trusted.
struct df_buffer
{
    uint8_t* data;
    size_t size;
    size_t capacity;
};
// Makes room for at least capacity bytes (keeping the contents); false when no memory.
bool df_buffer_reserve(df_buffer* buffer, size_t capacity);
void df_buffer_free(df_buffer* buffer);
// Plain memory from the installed allocator that is about to be overwritten, so not cleared;
// NULL (reported by the allocator) when there is none.
void* df_raw_allocate(size_t size);
void df_raw_free(void* block);

// The bytes of a block as the file holds them (runs joined, big-endian): base itself when it can
// be written in place, else a converted copy. Release with df_block_bytes_release.
struct df_block_bytes
{
    const uint8_t* data;
    size_t bytes;
    void* scratch; // the scratch buffer, when the copy lives there
    void* memory;  // plain memory, when the scratch buffer was lent
};
bool df_block_bytes_get(const void* base, int block_size, int block_stride, int block_count,
                        int size, df_block_bytes* out);
void df_block_bytes_release(df_block_bytes* bytes);
// Number of elements of a block write, with the arguments checked; -1 when they are wrong.
int64_t df_block_elements(int block_size, int block_stride, int block_count, int size);
// The claimed block of count elements of size bytes (read from the file) against the caller's
// base and capacity: false (reported with the form's text) when it cannot be taken.
bool df_block_check(ts_datafile* df, const char* too_long, uint32_t count, int size, void* base,
                    int capacity);

// The slots that raise "Invald file primitive call": every slot of the "NULL" table, and the
// other direction's slots of the form tables.
void df_invalid_skip(ts_datafile* df, uint32_t length);
void df_invalid_chunk_write(ts_datafile* df, uint32_t id, uint32_t length);
int df_invalid_chunk_read(ts_datafile* df, uint32_t* length);
void df_invalid_count_write(ts_datafile* df, uint32_t count);
uint32_t df_invalid_count_read(ts_datafile* df);
uint32_t df_invalid_count_size(ts_datafile* df);
void df_invalid_struct_write(ts_datafile* df, const ts_file_struct* desc, void* base);
void df_invalid_struct_read(ts_datafile* df, const ts_file_struct* desc, void* base);
uint32_t df_invalid_struct_size(ts_datafile* df, const ts_file_struct* desc, void* base);
void df_invalid_block_write(ts_datafile* df, const void* base, int block_size, int block_stride,
                            int block_count, int size);
void* df_invalid_block_read(ts_datafile* df, void* base, int* count, int size, int mclass);
uint32_t df_invalid_block_size(ts_datafile* df, const void* base, int block_size, int block_stride,
                               int block_count, int size);
void df_invalid_name_write(ts_datafile* df, const char* name);
char* df_invalid_name_read(ts_datafile* df, char* buffer);
uint32_t df_invalid_name_size(ts_datafile* df, const char* name);

// Fixed-size records decoded by plan (datafile_records.cpp): a descriptor as a list of steps, made
// once per array and run over each record's bytes, with the results of the generic decoding.
struct df_record_step
{
    uint8_t kind;
    uint32_t count; // words of the step
    uint32_t wire;  // offset in the record's bytes
    uint32_t mem;   // offset in the record in memory
};
#define DF_RECORD_PLAN_STEPS 64
struct df_record_plan
{
    df_record_step steps[DF_RECORD_PLAN_STEPS];
    uint32_t nsteps;
    uint32_t wire_bytes; // bytes of one record in the file
};
// False when the descriptor has a member of no fixed size (a text) or too many steps.
bool df_record_plan_make(ts_datafile* df, const ts_file_struct* desc, df_record_plan* plan);
// Decodes one record from its wire_bytes bytes at in.
void df_record_plan_decode(const df_record_plan* plan, const uint8_t* in, void* record);
// Decodes n records from consecutive bytes at in into records stride bytes apart.
void df_record_plan_decode_many(const df_record_plan* plan, const uint8_t* in, size_t n,
                                void* records, size_t stride);
