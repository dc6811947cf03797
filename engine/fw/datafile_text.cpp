// The text form of data files: one item per line, a chunk's length counting its lines.
//
//     *FILE_INFO        3                       chunk: "*" name (or a number), length in lines
//      count 12                                 element count
//       name "wheel"                            name ("NULL" in quotes for none)
//       block 33                                block: element count,
//       size 1                                  element size,
//         00000000: 0102...                     32 big-endian bytes per line, offset first
//       struct    file_info                     structure, then one line per member:
//         enum_32   FILE_TYPE_MODEL                          # type
//
// Reading splits each line into its first word and a value (a value in double quotes may hold
// blanks); blank lines are passed over, and a line longer than the line buffer is cut there (its
// rest is passed over, so the next read starts at the next line). Numbers are written and read in
// the C locale. A line the form does not allow fails the data file with the form's text; a file
// that ends where a line is needed is a file cut short.
#include "datafile_private.h"

#include <algorithm>

// [SECTION] Line reader

struct text_line
{
    // Holds the whole raw line; word and value end up pointing into it, each ended in place by
    // overwriting the character that follows it.
    char buffer[DF_LINE_BUFFER];
    char* word;
    char* value;
    bool open_quote; // the value begins with a double quote that no second one closes
};

// Only space and tab count as blanks; any other character, other control characters included,
// belongs to a word or a value.
static bool is_blank(char c)
{
    return c == ' ' || c == '\t';
}

// Reads one whole line (at most DF_LINE_MAX characters kept); false at the end of the file.
static bool text_raw_line(ts_datafile* df, char* buffer)
{
    // An empty read ends the file only when the file is also at its end, so an empty line in the
    // middle still returns true with an empty buffer.
    int n = TsFileGetLine(buffer, DF_LINE_BUFFER, df->h);
    if (n == 0 && TsFileEof(df->h))
        return false;
    if (n == DF_LINE_MAX) {
        // Possibly cut: pass over the rest of the line.
        char rest[DF_LINE_BUFFER];
        // Each scratch read that again comes back with DF_LINE_MAX characters means the same line
        // goes on; its text is dropped until a shorter read ends the line.
        while (TsFileGetLine(rest, sizeof rest, df->h) == DF_LINE_MAX) {
        }
    }
    return true;
}

// The next non-blank line split into word and value; false at the end of the file (or once the
// data file has failed).
static bool text_line_read(ts_datafile* df, text_line* line)
{
    // Once the file has failed, reading stops, so every later primitive behaves as at the end of
    // the file and reads nothing more.
    if (df->failed)
        return false;
    // The loop repeats only for lines that are empty or hold nothing but blanks.
    for (;;) {
        if (!text_raw_line(df, line->buffer))
            return false;
        char* p = line->buffer;
        while (is_blank(*p))
            p++;
        if (*p == 0)
            continue;
        // The word runs to the first blank; that blank is overwritten with the terminator and p
        // steps past it.
        line->word = p;
        while (*p && !is_blank(*p))
            p++;
        // At the end of the line p is not moved, so it never steps past the terminator and value
        // becomes the empty string.
        if (*p)
            *p++ = 0;
        while (is_blank(*p))
            p++;
        line->value = p;
        line->open_quote = false;
        // A quoted value keeps its opening quote at value[0] and loses its closing one, so readers
        // skip the first character; blanks inside are kept and text after the closing quote is
        // dropped. Example: name "big wheel" x gives word name and value "big wheel without the
        // closing quote.
        if (*p == '"') {
            char* close = p + 1;
            while (*close && *close != '"')
                close++;
            // The scan stopped on the terminator, not on a second quote, so the value is flagged
            // as unclosed; writing 0 there again changes nothing.
            line->open_quote = *close == 0;
            *close = 0;
        } else {
            // An unquoted value ends at its first blank, which drops the trailing "# member" note
            // that structure member lines carry.
            while (*p && !is_blank(*p))
                p++;
            *p = 0;
        }
        return true;
    }
}

static uint32_t text_number(const char* text)
{
    // No check is made that the value held a number; callers that must tell a missing number apart
    // use text_number_present instead.
    return (uint32_t)TsStrToL(text, NULL, 10);
}

// A number that must be there (a chunk's length, an element count): false when the value does
// not begin with one, as in a line cut short.
static bool text_number_present(const char* text, uint32_t* number)
{
    char* end;
    *number = (uint32_t)TsStrToL(text, &end, 10);
    // The end pointer has not moved when no digit was taken. Example: a chunk line "*FILE_INFO"
    // with no length has an empty value, so end == text and the result is false.
    return end != text;
}

// [SECTION] Chunks, counts and names

static void text_skip(ts_datafile* df, uint32_t length)
{
    char buffer[DF_LINE_BUFFER];
    // Lines are counted raw, blank ones included, since a chunk's length counts lines and not
    // items.
    for (uint32_t i = 0; i < length && !df->failed; i++) {
        if (!text_raw_line(df, buffer)) {
            // Running out of lines before the chunk's length is reached is a file cut short; no
            // further text is given.
            df_fail_truncated(df, NULL);
            return;
        }
    }
}

static void text_chunk_write(ts_datafile* df, uint32_t id, uint32_t length)
{
    // Ids without a name (61 and on) are written as numbers, which the reader takes.
    if (id < DF_CHUNK_NAME_COUNT)
        TsFilePrintf(df->h, "*%-16s %d\n", df_chunk_names[id], (int)length);
    else
        TsFilePrintf(df->h, "*0x%08x %d\n", id, (int)length);
}

// Returns the chunk id and stores its length, or -1. At a clean end of the file -1 comes back
// without failing the file, which lets the caller tell the end of the chunks from a bad header.
static int text_chunk_read(ts_datafile* df, uint32_t* length)
{
    FW_UCHECK(length != NULL, -1);
    text_line line;
    if (!text_line_read(df, &line))
        return -1;
    // Every chunk header begins with '*'; any other first word fails the file.
    if (line.word[0] != '*') {
        df_fail(df, "Chunk ID not found");
        return -1;
    }
    const char* name = line.word + 1;
    int id = -1;
    // A name beginning with '0' is taken as a number; base 0 reads the 0x-prefixed form that
    // text_chunk_write produces as hex.
    if (name[0] == '0') {
        id = (int)TsStrToUL(name, NULL, 0);
    } else {
        // Names are looked up in order through the whole name table and must match exactly.
        for (int i = 0; i < DF_CHUNK_NAME_COUNT; i++) {
            if (TsStrCmp(df_chunk_names[i], name) == 0) {
                id = i;
                break;
            }
        }
        if (id < 0) {
            df_fail(df, "Chunk ID not known: %s", name);
            return -1;
        }
    }
    // The length is required; a header line without it fails rather than giving a length of 0.
    if (!text_number_present(line.value, length)) {
        df_fail(df, "Chunk length not found");
        return -1;
    }
    return id;
}

static void text_count_write(ts_datafile* df, uint32_t count)
{
    // The leading blank is only layout: the reader passes over leading blanks.
    TsFilePrintf(df->h, " count %d\n", (int)count);
}

static uint32_t text_count_read(ts_datafile* df)
{
    text_line line;
    // Every failure path returns 0, so a caller tells a failed read from a zero count by
    // df->failed.
    if (df->failed)
        return 0;
    // The end of the file where the count belongs is a file cut short; a wrong word or a missing
    // number is a plain failure.
    if (!text_line_read(df, &line)) {
        df_fail_truncated(df, "no element count for chunk");
        return 0;
    }
    uint32_t count = 0;
    if (TsStrCmp(line.word, "count") != 0 || !text_number_present(line.value, &count)) {
        df_fail(df, "no element count for chunk");
        return 0;
    }
    return count;
}

// Serves as the line count of a count line, in both the read and the write tables: a count always
// takes one line.
static uint32_t text_one_line(ts_datafile*)
{
    return 1;
}

static void text_name_write(ts_datafile* df, const char* name)
{
    // A null name is written as the quoted text NULL, so reading it back gives the string "NULL",
    // not a null pointer.
    TsFilePrintf(df->h, "  name \"%s\"\n", name != NULL ? name : "NULL");
}

static char* text_name_read(ts_datafile* df, char* buffer)
{
    // The buffer must hold DF_NAME_MAX characters and the terminator, as the terminator written at
    // DF_NAME_MAX shows.
    FW_UCHECK(buffer != NULL, buffer);
    // Cleared first, so every failure path below hands back an empty name.
    buffer[0] = 0;
    text_line line;
    if (df->failed)
        return buffer;
    if (!text_line_read(df, &line)) {
        df_fail_truncated(df, "no name");
        return buffer;
    }
    if (TsStrCmp(line.word, "name") != 0) {
        df_fail(df, "no name");
        return buffer;
    }
    // A name without its closing quote (a line cut short) is not a name: nothing is looked up by
    // what is left of it.
    if (line.value[0] != '"' || line.open_quote) {
        df_fail(df, "no name string");
        return buffer;
    }
    // The copy skips the opening quote kept by text_line_read; a longer name is cut to DF_NAME_MAX
    // characters.
    TsStrNCpy(buffer, line.value + 1, DF_NAME_MAX);
    // Terminates the buffer even when the copy filled all DF_NAME_MAX characters.
    buffer[DF_NAME_MAX] = 0;
    return buffer;
}

static uint32_t text_name_size(ts_datafile*, const char*)
{
    // A name always takes one line whatever its length.
    return 1;
}

// [SECTION] Blocks

static const char kHexDigits[] = "0123456789abcdef";

static void text_block_write(ts_datafile* df, const void* base, int block_size, int block_stride,
                             int block_count, int size)
{
    df_block_bytes bytes;
    // When df_block_bytes_get refuses the layout, nothing at all is written for the block.
    if (!df_block_bytes_get(base, block_size, block_stride, block_count, size, &bytes))
        return;
    // The block line holds the element count, the byte count divided by the element size, which
    // the reader multiplies back by the size it expects.
    TsFilePrintf(df->h, "  block %d\n", (int)(bytes.bytes / (size_t)size));
    TsFilePrintf(df->h, "  size %d\n", size);
    // Room for the 14-character prefix written by the offset format, two hex digits per byte, the
    // newline and a terminator.
    char line[16 + 2 * DF_TEXT_BLOCK_LINE_BYTES + 2];
    // Each line takes DF_TEXT_BLOCK_LINE_BYTES bytes and the last one takes what is left. Example
    // with 32 per line: 70 bytes give lines at offsets 0, 0x20 and 0x40 holding 32, 32 and 6
    // bytes.
    for (size_t offset = 0; offset < bytes.bytes; offset += DF_TEXT_BLOCK_LINE_BYTES) {
        size_t n = std::min<size_t>(DF_TEXT_BLOCK_LINE_BYTES, bytes.bytes - offset);
        // The offset is written as eight hex digits; the reader parses it back in base 16 and
        // compares it with its own running byte count.
        int length = TsSprintfN(line, sizeof line, "    %08x: ", (unsigned)offset);
        for (size_t i = 0; i < n; i++) {
            uint8_t b = bytes.data[offset + i];
            // High nibble first, lower case: byte 0xA7 becomes "a7". The reader takes either case.
            line[length++] = kHexDigits[b >> 4];
            line[length++] = kHexDigits[b & 15];
        }
        // The line is written with its length, so it needs no terminator after the newline.
        line[length++] = '\n';
        TsFileWrite(line, 1, (size_t)length, df->h);
    }
    // Releases whatever df_block_bytes_get set up, once all lines are written.
    df_block_bytes_release(&bytes);
}

static int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Any other character gives -1, which ends the scan of a data line.
    return -1;
}

// Used both by df_block_check and for a data line that runs past the block's length, with the
// element count as its number.
#define TEXT_TOO_LONG "DfBlockReadText: block too long: %d"
// First step of the buffer that collects a large block.
#define DF_TEXT_GROWTH_BYTES (64u * 1024u)

// Reads the data lines of a block of bytes bytes into dst, or (dst NULL) into growing.
static bool text_block_data(ts_datafile* df, uint32_t count, size_t bytes, uint8_t* dst,
                            df_buffer* growing)
{
    // Counts the bytes decoded so far; it is also the offset that the next data line must begin
    // with.
    size_t got = 0;
    text_line line;
    // Reads data lines until all bytes have arrived; a block of 0 bytes reads none.
    while (got < bytes) {
        if (!text_line_read(df, &line)) {
            df_fail_truncated(df, "block address mismatch");
            return false;
        }
        char* end;
        // The word, such as "00000020:", is parsed in base 16 up to the colon; 0x20 = 32 must
        // equal got, so a missing, repeated or reordered line fails.
        unsigned long address = TsStrToUL(line.word, &end, 16);
        if (end == line.word || address != got) {
            df_fail(df, "block address mismatch");
            return false;
        }
        // Digit pairs are decoded until a character that is not a hex digit, so a line may hold
        // fewer bytes than a full line; the next line's address must then match the new count.
        for (const char* p = line.value; hex_digit(p[0]) >= 0 && hex_digit(p[1]) >= 0; p += 2) {
            // Checked before storing, so no byte past the declared length is written into dst or
            // the growing buffer.
            if (got == bytes) {
                df_fail(df, TEXT_TOO_LONG, (int)count);
                return false;
            }
            uint8_t b = (uint8_t)(hex_digit(p[0]) << 4 | hex_digit(p[1]));
            if (dst != NULL) {
                dst[got++] = b;
            } else {
                // The first step is DF_TEXT_GROWTH_BYTES, each later one doubles, capped at the
                // block's size. Example for 200000 bytes: requests of 65536, 131072, then
                // min(200000, 262144) = 200000.
                size_t capacity =
                    growing->capacity == 0 ? DF_TEXT_GROWTH_BYTES : growing->capacity * 2;
                // The buffer is grown only when it is full, that is when got has reached its
                // capacity.
                if (got == growing->capacity &&
                    !df_buffer_reserve(growing, std::min(bytes, capacity))) {
                    // A failed reserve fails the file directly, without a message.
                    df->failed = 1;
                    return false;
                }
                growing->data[got++] = b;
                // Keeps the buffer's size equal to the bytes decoded, for whoever reads the buffer
                // later.
                growing->size = got;
            }
        }
    }
    return true;
}

// Reads into base when given; otherwise a small block is allocated up front and decoded straight
// into it, while a larger one is collected in a growing buffer and allocated at its exact size
// only after all its lines have been read.
static void* text_block_read(ts_datafile* df, void* base, int* count, int size, int mclass)
{
    FW_UCHECK(count != NULL, NULL);
    FW_UCHECK(size >= 1 && size <= DF_ELEMENT_SIZE_MAX, NULL);
    if (df->failed)
        return NULL;
    text_line line;
    if (!text_line_read(df, &line)) {
        df_fail_truncated(df, "no block");
        return NULL;
    }
    if (TsStrCmp(line.word, "block") != 0) {
        df_fail(df, "no block");
        return NULL;
    }
    // The element count is taken without a presence check; a value that is not a number gives 0.
    uint32_t n = text_number(line.value);
    if (!text_line_read(df, &line)) {
        df_fail_truncated(df, "no size");
        return NULL;
    }
    if (TsStrCmp(line.word, "size") != 0) {
        df_fail(df, "no size");
        return NULL;
    }
    // The size line must equal the element size the caller reads with: reading 4-byte elements
    // from a block written with size 2 fails.
    if (text_number(line.value) != (uint32_t)size) {
        df_fail(df, "block size mismatch");
        return NULL;
    }
    // df_block_check gets the count, the element size, base and *count; on false the block's data
    // lines are not read.
    if (!df_block_check(df, TEXT_TOO_LONG, n, size, base, *count))
        return NULL;
    // Computed in size_t only after df_block_check has accepted n.
    size_t bytes = (size_t)n * (size_t)size;

    void* block = base;
    df_buffer growing = {};
    if (base == NULL && bytes <= DF_TRUSTED_BLOCK_BYTES) {
        block = TsResAllocate(df_parent(df), bytes, (uint8_t)mclass);
        if (block == NULL) {
            df->failed = 1;
            return NULL;
        }
    }
    // block is still NULL here only on the growing path, and text_block_data then decodes into the
    // growing buffer.
    bool ok = text_block_data(df, n, bytes, (uint8_t*)block, &growing);
    if (ok && block == NULL) {
        block = TsResAllocate(df_parent(df), bytes, (uint8_t)mclass);
        // The bytes != 0 test keeps the copy from reading a buffer into which nothing was
        // collected.
        if (block != NULL && bytes != 0)
            TsMemCpy(block, growing.data, bytes);
        ok = block != NULL;
    }
    df_buffer_free(&growing);
    if (!ok) {
        // Frees only a block allocated here, never the caller's base.
        if (block != NULL && block != base)
            TsResFree(block);
        // Set even when df_fail already failed the file, since allocation failures carry no
        // message.
        df->failed = 1;
        return NULL;
    }
    // Runs once the whole block is in place, on either path, element by element of the given size.
    df_swap_elements(block, n, (size_t)size);
    *count = (int)n;
    return block;
}

static uint32_t text_block_size(ts_datafile*, const void*, int block_size, int block_stride,
                                int block_count, int size)
{
    // A negative element count means df_block_elements rejected the layout, and such a block is
    // sized as 0 lines.
    int64_t elements = df_block_elements(block_size, block_stride, block_count, size);
    if (elements < 0)
        return 0;
    int64_t bytes = elements * size;
    // Data lines are the byte count rounded up to whole lines, plus the header lines. Example with
    // 32 per line: 70 bytes give 3 data lines plus DF_TEXT_BLOCK_HEADER_LINES.
    return (uint32_t)((bytes + DF_TEXT_BLOCK_LINE_BYTES - 1) / DF_TEXT_BLOCK_LINE_BYTES) +
           DF_TEXT_BLOCK_HEADER_LINES;
}

// [SECTION] Structures

template <typename T> static T member_get(const void* m)
{
    // Copying through TsMemCpy lets a member be read at any offset without needing its alignment.
    T v;
    TsMemCpy(&v, m, sizeof v);
    return v;
}

template <typename T> static void member_set(void* m, T v)
{
    TsMemCpy(m, &v, sizeof v);
}

static int vector_length(int type)
{
    // Any type that is neither a 2- nor a 3-vector gets 4; only vector types reach this switch.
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

// The in-memory value of an enum member of the type.
static int32_t enum_value(int type, const void* m)
{
    // The 8- and 16-bit widths are read unsigned, so a stored 0xFF compares with the enum table as
    // 255, not -1.
    if (type == FSM_ENUM_8)
        return member_get<uint8_t>(m);
    if (type == FSM_ENUM_16)
        return member_get<uint16_t>(m);
    return member_get<int32_t>(m);
}

static void enum_store(int type, void* m, int32_t value)
{
    // The narrower widths keep only their low bits of the value.
    if (type == FSM_ENUM_8)
        member_set<uint8_t>(m, (uint8_t)value);
    else if (type == FSM_ENUM_16)
        member_set<uint16_t>(m, (uint16_t)value);
    else
        member_set<int32_t>(m, value);
}

// Formats the value of a member of a mapped type.
static void member_value_text(ts_datafile* df, const ts_file_struct_member& member, int type,
                              const char* m, char* text, size_t size)
{
    // Types without a case below leave the value empty.
    text[0] = 0;
    switch (type) {
    case FSM_INT_8:
        TsSprintfN(text, size, "%d", member_get<int8_t>(m));
        break;
    case FSM_UINT_8:
        TsSprintfN(text, size, "%u", member_get<uint8_t>(m));
        break;
    case FSM_INT_16:
        TsSprintfN(text, size, "%d", member_get<int16_t>(m));
        break;
    case FSM_UINT_16:
        TsSprintfN(text, size, "%u", member_get<uint16_t>(m));
        break;
    case FSM_INT_32:
        TsSprintfN(text, size, "%d", member_get<int32_t>(m));
        break;
    case FSM_UINT_32:
        TsSprintfN(text, size, "%u", member_get<uint32_t>(m));
        break;
    case FSM_FIXED:
        TsSprintfN(text, size, "%g", member_get<int32_t>(m) / DF_FIXED_ONE);
        break;
    case FSM_ANGLE:
        TsSprintfN(text, size, "%g", df_angle_to_degrees(member_get<uint16_t>(m)));
        break;
    case FSM_FLOAT:
    case FSM_FLOAT_FRACTION:
    case FSM_FLOAT_UFRACTION:
        TsSprintfN(text, size, "%g", (double)member_get<float>(m));
        break;
    case FSM_DOUBLE:
        TsSprintfN(text, size, "%g", member_get<double>(m));
        break;
    case FSM_FIXED_FRACTION:
        TsSprintfN(text, size, "%g", member_get<int16_t>(m) / DF_FIXED_FRACTION_ONE);
        break;
    case FSM_FIXED_UFRACTION:
        TsSprintfN(text, size, "%g", member_get<uint16_t>(m) / DF_FIXED_UFRACTION_ONE);
        break;
    case FSM_ENUM_8:
    case FSM_ENUM_16:
    case FSM_ENUM_32: {
        // extra holds the enum table; a value not in it fails the file but is still written as a
        // number, so the line stays whole.
        const ts_file_enum* e = (const ts_file_enum*)member.extra;
        int32_t value = enum_value(type, m);
        for (uint32_t i = 0; e != NULL && i < e->count; i++) {
            if (e->members[i].value == value) {
                TsSprintfN(text, size, "%s", e->members[i].name);
                return;
            }
        }
        df_fail(df, "Unknown enum %d", value);
        TsSprintfN(text, size, "%d", value);
        break;
    }
    case FSM_STRUCT:
        // The line shows only the nested structure's name; text_members_write writes its members
        // on the lines that follow.
        TsSprintfN(text, size, "%s", ((const ts_file_struct*)member.extra)->name);
        break;
    case FSM_ASCIZ: {
        // Quoted with no escaping; a null pointer is written unquoted as NULL, which the reader
        // turns back into a null pointer because no quote begins it.
        const char* s = member_get<const char*>(m);
        if (s != NULL)
            TsSprintfN(text, size, "\"%s\"", s);
        else
            TsSprintfN(text, size, "NULL");
        break;
    }
    case FSM_COLOUR: {
        uint32_t rgb = member_get<uint32_t>(m);
        // Bits 16 to 23, 8 to 15 and 0 to 7 as decimals; the top byte is not written. Example:
        // 0x00FF8000 gives "255,128,0".
        TsSprintfN(text, size, "%d,%d,%d", (int)(rgb >> 16 & 0xFF), (int)(rgb >> 8 & 0xFF),
                   (int)(rgb & 0xFF));
        break;
    }
    case FSM_FIXED_VECTOR2:
    case FSM_FIXED_VECTOR3:
    case FSM_FIXED_VECTOR4:
    case FSM_FLOAT_VECTOR2:
    case FSM_FLOAT_VECTOR3:
    case FSM_FLOAT_VECTOR4: {
        // Relies on every fixed vector type numbering at or below FSM_FIXED_VECTOR4 and every
        // float vector type above it.
        bool fixed = type <= FSM_FIXED_VECTOR4;
        size_t used = 0;
        // Components lie 4 bytes apart; the loop stops once the text is full.
        for (int k = 0; k < vector_length(type) && used < size; k++) {
            double v = fixed ? member_get<int32_t>(m + 4 * k) / DF_FIXED_ONE
                             : (double)member_get<float>(m + 4 * k);
            used += (size_t)TsSprintfN(text + used, size - used, k == 0 ? "%g" : ",%g", v);
        }
        break;
    }
    default: // a generic member under an unknown scalar type: reported
        break;
    }
}

static void text_members_write(ts_datafile* df, const ts_file_struct* desc, const void* base,
                               int indent)
{
    // Stops at the first failure, for example an unknown enum value.
    for (uint32_t i = 0; i < desc->nmembers && !df->failed; i++) {
        const ts_file_struct_member& member = desc->members[i];
        const char* m = (const char*)base + member.offset;
        // The mapped type chooses the formatting, while the line shows the declared type's name,
        // which is the one the reader compares with.
        int type = df_member_type_mapped(df, member.type);
        char value[DF_LINE_BUFFER];
        member_value_text(df, member, type, m, value, sizeof value);
        // Type names of 10 characters and more would run into the value: they get one blank.
        const char* type_name = df_member_type_names[member.type];
        const char* gap = TsStrLen(type_name) >= DF_TEXT_TYPE_WIDTH ? " " : "";
        // Indent, the type name padded to DF_TEXT_TYPE_WIDTH, the value padded to
        // DF_TEXT_VALUE_WIDTH, then "# " and the member's name, which the reader drops.
        TsFilePrintf(df->h, "%*s%-*s%s%-*s # %s\n", indent, "", DF_TEXT_TYPE_WIDTH, type_name, gap,
                     DF_TEXT_VALUE_WIDTH, value, member.name);
        // A nested structure's members follow its own line straight away, deeper indented, in the
        // order text_members_read expects them.
        if (type == FSM_STRUCT)
            text_members_write(df, (const ts_file_struct*)member.extra, m,
                               indent + DF_TEXT_NESTED_INDENT);
    }
}

static void text_struct_write(ts_datafile* df, const ts_file_struct* desc, void* base)
{
    FW_UCHECK(desc != NULL && base != NULL);
    if (df->failed)
        return;
    // The reader checks both the word struct and the name.
    TsFilePrintf(df->h, "  struct    %s\n", desc->name);
    text_members_write(df, desc, base, DF_TEXT_STRUCT_INDENT);
}

// Parses 2 to 4 numbers separated by commas, blanks or tabs.
static bool vector_parse(const char* text, int n, double* out)
{
    const char* p = text;
    for (int k = 0; k < n; k++) {
        // Any run of commas and blanks separates components; components after the nth are ignored
        // and too few fail.
        while (*p == ',' || is_blank(*p))
            p++;
        if (*p == 0)
            return false;
        char* end;
        out[k] = TsStrToD(p, &end);
        if (end == p)
            return false;
        p = end;
    }
    return true;
}

static bool colour_parse(const char* text, uint32_t* rgb)
{
    char* end;
    // Exactly two commas are needed; what follows the third component is not examined.
    uint32_t r = (uint32_t)TsStrToUL(text, &end, 10);
    if (*end != ',')
        return false;
    uint32_t g = (uint32_t)TsStrToUL(end + 1, &end, 10);
    if (*end != ',')
        return false;
    uint32_t b = (uint32_t)TsStrToUL(end + 1, &end, 10);
    *rgb = r << 16 | g << 8 | b;
    return true;
}

// Declared ahead because a nested structure member reads its members through member_value_read.
static void text_members_read(ts_datafile* df, const ts_file_struct* desc, void* base);

static void member_value_read(ts_datafile* df, const ts_file_struct_member& member, int type,
                              char* m, const char* value)
{
    // Integer types parse in base 0, so "0x10" reads as 16; a value with no number in it gives 0
    // without failing.
    switch (type) {
    case FSM_INT_8:
        member_set<int8_t>(m, (int8_t)TsStrToL(value, NULL, 0));
        break;
    case FSM_UINT_8:
        member_set<uint8_t>(m, (uint8_t)TsStrToUL(value, NULL, 0));
        break;
    case FSM_INT_16:
        member_set<int16_t>(m, (int16_t)TsStrToL(value, NULL, 0));
        break;
    case FSM_UINT_16:
        member_set<uint16_t>(m, (uint16_t)TsStrToUL(value, NULL, 0));
        break;
    case FSM_INT_32:
        member_set<int32_t>(m, (int32_t)TsStrToL(value, NULL, 0));
        break;
    case FSM_UINT_32:
        member_set<uint32_t>(m, (uint32_t)TsStrToUL(value, NULL, 0));
        break;
    case FSM_FIXED:
        member_set<int32_t>(m, df_double_to_i32(TsStrToD(value, NULL) * DF_FIXED_ONE));
        break;
    case FSM_ANGLE:
        member_set<uint16_t>(m, df_degrees_to_angle(TsStrToD(value, NULL)));
        break;
    case FSM_FLOAT:
    case FSM_FLOAT_FRACTION:
    case FSM_FLOAT_UFRACTION:
        member_set<float>(m, TsStrToF(value, NULL));
        break;
    case FSM_DOUBLE:
        member_set<double>(m, TsStrToD(value, NULL));
        break;
    case FSM_FIXED_FRACTION:
        member_set<uint16_t>(
            m, (uint16_t)df_double_to_i32(TsStrToD(value, NULL) * DF_FIXED_FRACTION_ONE));
        break;
    case FSM_FIXED_UFRACTION:
        member_set<uint16_t>(
            m, (uint16_t)df_double_to_i32(TsStrToD(value, NULL) * DF_FIXED_UFRACTION_ONE));
        break;
    case FSM_ENUM_8:
    case FSM_ENUM_16:
    case FSM_ENUM_32: {
        const ts_file_enum* e = (const ts_file_enum*)member.extra;
        for (uint32_t i = 0; e != NULL && i < e->count; i++) {
            if (TsStrCmp(e->members[i].name, value) == 0) {
                enum_store(type, m, e->members[i].value);
                return;
            }
        }
        df_fail(df, "Unknown enum string: %s", value);
        break;
    }
    case FSM_STRUCT: {
        const ts_file_struct* nested = (const ts_file_struct*)member.extra;
        // The value must be the nested structure's name; its members are then read from the
        // following lines.
        if (TsStrCmp(value, nested->name) != 0) {
            df_fail(df, "Incorrect structure name \"%s\"", value);
            return;
        }
        text_members_read(df, nested, m);
        break;
    }
    case FSM_ASCIZ:
        // A quoted value is duplicated without its opening quote and owned by the parent resource;
        // any other value, NULL included, stores a null pointer.
        member_set<char*>(m, value[0] == '"' ? TsResStrDup(df_parent(df), value + 1) : NULL);
        break;
    case FSM_COLOUR: {
        uint32_t rgb;
        if (!colour_parse(value, &rgb)) {
            df_fail(df, "Incorrect colour");
            return;
        }
        member_set<uint32_t>(m, rgb);
        break;
    }
    case FSM_FIXED_VECTOR2:
    case FSM_FIXED_VECTOR3:
    case FSM_FIXED_VECTOR4:
    case FSM_FLOAT_VECTOR2:
    case FSM_FLOAT_VECTOR3:
    case FSM_FLOAT_VECTOR4: {
        double v[4];
        int n = vector_length(type);
        // Fewer components than the vector type holds fail the file and leave the member
        // unchanged.
        if (!vector_parse(value, n, v)) {
            df_fail(df, "Incorrect vector");
            return;
        }
        for (int k = 0; k < n; k++) {
            if (type <= FSM_FIXED_VECTOR4)
                member_set<int32_t>(m + 4 * k, df_double_to_i32(v[k] * DF_FIXED_ONE));
            else
                member_set<float>(m + 4 * k, (float)v[k]);
        }
        break;
    }
    default:
        break;
    }
}

static void text_members_read(ts_datafile* df, const ts_file_struct* desc, void* base)
{
    // One line per member, in the order of the description, stopping at the first failure.
    for (uint32_t i = 0; i < desc->nmembers && !df->failed; i++) {
        const ts_file_struct_member& member = desc->members[i];
        text_line line;
        if (!text_line_read(df, &line)) {
            df_fail_truncated(df, "Unexpected EOF in strructure");
            return;
        }
        const char* type_name = df_member_type_names[member.type];
        if (TsStrCmp(line.word, type_name) != 0) {
            // Files whose writer ran long type names into the value ("fixed_vector21,2").
            size_t length = TsStrLen(type_name);
            // Only type names of at least DF_TEXT_TYPE_WIDTH characters may be joined to their
            // value; for type name fixed_vector2 the word fixed_vector21,2 yields the value "1,2".
            if (length < DF_TEXT_TYPE_WIDTH || TsStrNCmp(line.word, type_name, length) != 0) {
                df_fail(df, "Unknown member identifer \"%s\"", line.word);
                return;
            }
            line.value = line.word + length;
        }
        int type = df_member_type_mapped(df, member.type);
        // A member whose mapped type is negative still uses up its line, but its value is not
        // stored.
        if (type >= 0)
            member_value_read(df, member, type, (char*)base + member.offset, line.value);
    }
}

static void text_struct_read(ts_datafile* df, const ts_file_struct* desc, void* base)
{
    FW_UCHECK(desc != NULL && base != NULL);
    text_line line;
    if (df->failed)
        return;
    if (!text_line_read(df, &line)) {
        df_fail_truncated(df, "Unexpected EOF in strructure");
        return;
    }
    if (TsStrCmp(line.word, "struct") != 0) {
        df_fail(df, "Unknown text identifer \"%s\"", line.word);
        return;
    }
    // The name comes from an unquoted value, so it ends at its first blank.
    if (TsStrCmp(line.value, desc->name) != 0) {
        df_fail(df, "Incorrect structure name \"%s\"", line.value);
        return;
    }
    text_members_read(df, desc, base);
}

static uint32_t struct_lines(const ts_file_struct* desc)
{
    // One line for the struct header, or for a nested member's own line, plus one per member.
    // Example: three members, one a structure of two, give 1 + 1 + 1 + (1 + 2) = 6.
    uint32_t lines = 1;
    for (uint32_t i = 0; i < desc->nmembers; i++) {
        const ts_file_struct_member& member = desc->members[i];
        lines += member.type == FSM_STRUCT ? struct_lines((const ts_file_struct*)member.extra) : 1;
    }
    return lines;
}

static uint32_t text_struct_size(ts_datafile*, const ts_file_struct* desc, void* base)
{
    // base is only checked; the line count depends on the description alone.
    FW_UCHECK(desc != NULL && base != NULL, 0);
    return struct_lines(desc);
}

// [SECTION] Tables

const ts_file_primitives df_prims_read_text = {
    "Read Text",
    text_skip,
    df_invalid_chunk_write,
    text_chunk_read,
    df_invalid_count_write,
    text_count_read,
    text_one_line,
    df_invalid_struct_write,
    text_struct_read,
    text_struct_size,
    df_invalid_block_write,
    text_block_read,
    text_block_size,
    df_invalid_name_write,
    text_name_read,
    text_name_size,
};

// Fills each read slot with a df_invalid_ function; both tables share the size functions, so a
// length computed for writing is the one reading counts.
const ts_file_primitives df_prims_write_text = {
    "Write Text",           df_invalid_skip,       text_chunk_write,     df_invalid_chunk_read,
    text_count_write,       df_invalid_count_read, text_one_line,        text_struct_write,
    df_invalid_struct_read, text_struct_size,      text_block_write,     df_invalid_block_read,
    text_block_size,        text_name_write,       df_invalid_name_read, text_name_size,
};
