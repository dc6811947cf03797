// The lexer: a stack of sources (files and texts) read one character ahead, cut into lexical
// tokens; and the parsers of signed scalars, bracketed vectors and matrices built on it.
//
// The lexer and its sources are LEXER blocks: the string buffer and every source hang under the
// lexer, and a pushed file hangs under its source, so freeing the lexer closes everything. A
// source's look-ahead is -1 at its end; advance pops such a source and goes on with the one below.
// Strings and identifiers are cut at the string buffer's size, so nothing is written past it.
#include "token_private.h"

// Every string, identifier and number token is cut to one less than this size (255 characters),
// leaving room for the terminating zero.
#define LEXER_STRING_BUFFER_SIZE 256
#define LEXER_MESSAGE_SIZE 256
#define LEXER_DUMP_SIZE 300
// A character with this code is skipped like blank space between tokens.
#define LEXER_CHAR_EOF_MARK 0x1a

// [SECTION] Sources

static void string_getchar(ts_lexer_source* source)
{
    // Bytes are read as unsigned, so a byte above 127 becomes 128 to 255 and can never be mistaken
    // for the -1 end mark.
    const unsigned char* p = (const unsigned char*)source->ptr;
    // At the terminator ptr is cleared, so every later call keeps giving -1 without reading the
    // text again.
    if (p == NULL || *p == '\0') {
        source->next = -1;
        source->ptr = NULL;
        return;
    }
    source->next = *p;
    source->ptr = (void*)(p + 1);
}

// The source is a block under the lexer, so freeing the lexer frees it; its look-ahead stays -1
// until the caller primes it with its getchar.
static ts_lexer_source* source_new(ts_lexer* lexer, const char* name)
{
    ts_lexer_source* source =
        (ts_lexer_source*)TsResAllocate(lexer, sizeof(ts_lexer_source), TS_MEMORY_LEXER);
    if (source == NULL)
        return NULL;
    source->name = name;
    source->line = 1;
    source->next = -1;
    return source;
}

static void source_push(ts_lexer* lexer, ts_lexer_source* source)
{
    source->prev = lexer->source;
    lexer->source = source;
}

// The text is read in place through ptr, not copied, so it must outlive the source. The look-ahead
// is primed before the push, but the current token is unchanged until the next advance.
uint32_t TsLexerPushString(ts_lexer* lexer, const char* text, const char* name)
{
    FW_UCHECK(lexer != NULL && text != NULL, TS_RESULT_FAIL);
    ts_lexer_source* source = source_new(lexer, name);
    if (source == NULL)
        return TS_RESULT_NO_MEMORY;
    source->getchar = string_getchar;
    source->ptr = (void*)text;
    source->getchar(source);
    source_push(lexer, source);
    return TS_RESULT_OK;
}

static void file_getchar(ts_lexer_source* source)
{
    // Any negative result from the file read is folded into the single end mark -1 that lexer_read
    // and string_getchar use.
    int c = TsFileGetChar((ts_file*)source->ptr);
    source->next = c < 0 ? -1 : c;
}

// Any failure to open the file gives TS_RESULT_NOT_FOUND, whatever its cause; a failure to make
// the source closes the file again so nothing stays open.
uint32_t TsLexerPushFile(ts_lexer* lexer, const char* file_name)
{
    FW_UCHECK(lexer != NULL && file_name != NULL, TS_RESULT_FAIL);
    int mode = TS_FS_MODE_TEXT;
    ts_file* file = TsFileOpenRead(file_name, 0, NULL, &mode);
    if (file == NULL)
        return TS_RESULT_NOT_FOUND;
    ts_lexer_source* source = source_new(lexer, file_name);
    if (source == NULL) {
        TsFileClose(file);
        return TS_RESULT_NO_MEMORY;
    }
    // The open file goes with its source: popping or freeing the lexer closes it.
    TsResAdd(source, file);
    // The file's own name is used because it lives exactly as long as the file, which now lives as
    // long as the source.
    source->name = file->name;
    source->getchar = file_getchar;
    source->ptr = file;
    source->getchar(source);
    source_push(lexer, source);
    return TS_RESULT_OK;
}

// Freeing the source also closes a file hung under it. Popping an empty stack does nothing, and
// the current token is left as it is.
void TsLexerPop(ts_lexer* lexer)
{
    FW_UCHECK(lexer != NULL);
    ts_lexer_source* source = lexer->source;
    if (source == NULL)
        return;
    lexer->source = source->prev;
    TsResFree(source);
}

// [SECTION] Lexer

static void error_nothing(ts_lexer*, const char*) {}

static void lexer_read(ts_lexer* lexer);
static void lexer_read_dump(ts_lexer* lexer);

// The keyword array is kept by pointer, not copied, so it must outlive the lexer. The lexer starts
// with the plain reader and an error callback that does nothing.
ts_lexer* TsLexerAllocate(const ts_lexer_keyword* keywords, int32_t nkeywords)
{
    FW_UCHECK(keywords != NULL || nkeywords == 0, NULL);
    ts_lexer* lexer = (ts_lexer*)TsResAllocate(fw.res, sizeof(ts_lexer), TS_MEMORY_LEXER);
    if (lexer == NULL)
        return NULL;
    lexer->string_buffer = (char*)TsResAllocate(lexer, LEXER_STRING_BUFFER_SIZE, TS_MEMORY_LEXER);
    if (lexer->string_buffer == NULL) {
        TsResFree(lexer);
        return NULL;
    }
    lexer->string_buffer_size = LEXER_STRING_BUFFER_SIZE;
    lexer->keywords = keywords;
    lexer->nkeywords = nkeywords;
    lexer->advance = lexer_read;
    lexer->error = error_nothing;
    return lexer;
}

void TsLexerFree(ts_lexer* lexer)
{
    FW_UCHECK(lexer != NULL);
    TsResFree(lexer);
}

// 0 turns end-of-line comments off; any other character starts a comment running up to, but not
// including, the newline, so line counting still sees it. Returns the previous setting so it can
// be restored.
int32_t TsLexerCommentSet(ts_lexer* lexer, int32_t eol_comment)
{
    FW_UCHECK(lexer != NULL, 0);
    int32_t previous = lexer->eol_comment;
    lexer->eol_comment = eol_comment;
    return previous;
}

// NULL installs the do-nothing callback, and that callback is reported back as NULL, so passing
// the returned value back in restores the earlier state exactly.
ts_lexer_error_cbfn TsLexerErrorSet(ts_lexer* lexer, ts_lexer_error_cbfn error)
{
    FW_UCHECK(lexer != NULL, NULL);
    ts_lexer_error_cbfn previous = lexer->error;
    lexer->error = error ? error : error_nothing;
    return previous == error_nothing ? NULL : previous;
}

// A non-NULL putline swaps advance for the dumping reader, so every token read through advance is
// also written out; NULL goes back to the plain reader.
uint32_t TsLexerDumpSet(ts_lexer* lexer, ts_putline_cbfn putline, void* arg)
{
    FW_UCHECK(lexer != NULL, TS_RESULT_FAIL);
    lexer->putline = putline;
    lexer->putline_arg = arg;
    lexer->advance = putline ? lexer_read_dump : lexer_read;
    return TS_RESULT_OK;
}

// Writes "name:line " with a trailing blank, ready to prefix a message; an empty string when no
// source is open or the source has no name.
void TsLexerPosition(ts_lexer* lexer, char* buffer, size_t buf_size)
{
    FW_UCHECK(lexer != NULL && buffer != NULL);
    FW_UCHECK(buf_size >= 1);
    if (lexer->source == NULL || lexer->source->name == NULL)
        buffer[0] = '\0';
    else
        TsSprintfN(buffer, buf_size, "%s:%d ", lexer->source->name, lexer->source->line);
}

static void next_char(ts_lexer_source* source)
{
    source->getchar(source);
}

static bool is_ident_char(int c)
{
    return TsIsAlpha(c) || TsIsDigit(c) || c == '_';
}

static bool is_number_char(int c)
{
    return TsIsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f') || c == 'X' ||
           c == 'x' || c == '.';
}

// The value shares storage with the number fields, so for integer and real tokens the value is set
// directly instead of through this helper.
static void lexer_set(ts_lexer* lexer, int32_t id, const char* text)
{
    lexer->current.id = id;
    lexer->current.v.string = text;
}

// Each pass looks at the top source's look-ahead. A source at its end is popped and reading goes
// on in the one below, so a pushed file's tokens all come before the rest of the source that
// pushed it; T_EOF is set only when no source is left.
static void lexer_read(ts_lexer* lexer)
{
    for (;;) {
        ts_lexer_source* source = lexer->source;
        if (source == NULL) {
            lexer_set(lexer, T_EOF, NULL);
            return;
        }
        int c = source->next;
        if (c == -1) {
            TsLexerPop(lexer);
            continue;
        }
        if (lexer->eol_comment != 0 && c == lexer->eol_comment) {
            while (source->next != -1 && source->next != '\n')
                next_char(source);
            continue;
        }
        if (c == '\n') {
            source->line++;
            next_char(source);
            continue;
        }
        if (TsIsSpace(c) || c == LEXER_CHAR_EOF_MARK) {
            next_char(source);
            continue;
        }

        char* buf = lexer->string_buffer;
        // Example: with the 256-byte buffer, max is 255, so buf[255] is always free for the
        // terminator.
        int32_t max = lexer->string_buffer_size - 1;
        // A quote always ends the string, with no escapes. With max 255, a string of exactly 255
        // characters still closes normally; a 256th character, a newline or the end of input gives
        // T_ERROR "Unterminated string" instead, and a newline or character found there is
        // consumed.
        if (c == '"') {
            int32_t n = 0;
            next_char(source);
            for (;;) {
                c = source->next;
                if (c == '"' && n <= max) {
                    next_char(source);
                    buf[n] = '\0';
                    lexer_set(lexer, T_STRING, buf);
                    return;
                }
                if (c == -1 || c == '\n' || n >= max) {
                    if (c != -1)
                        next_char(source);
                    buf[n] = '\0';
                    lexer_set(lexer, T_ERROR, "Unterminated string");
                    return;
                }
                buf[n++] = (char)c;
                next_char(source);
            }
        }
        // An identifier longer than max is cut: the remaining identifier characters stay in the
        // source and begin the next token. Keywords are matched without regard to case after the
        // first character, and the first match in the array wins; the token's value stays the text
        // as read.
        if (TsIsAlpha(c) || c == '_') {
            int32_t n = 0;
            while (n < max && is_ident_char(source->next)) {
                buf[n++] = (char)source->next;
                next_char(source);
            }
            buf[n] = '\0';
            int32_t id = T_IDENT;
            for (int32_t i = 0; i < lexer->nkeywords; i++) {
                const char* kw = lexer->keywords[i].name;
                if (kw[0] == buf[0] && TsStrICmp(kw, buf) == 0) {
                    id = lexer->keywords[i].id;
                    break;
                }
            }
            lexer_set(lexer, id, buf);
            return;
        }
        // A number runs on through hex digits, "x" and "."; a sign is never part of it (parse_sign
        // handles that). Any "." makes it real: "12.5" gives T_REAL 12.5 through TsStrToF, while
        // "12" goes to TsStrToL with base 0 and is narrowed to 32 bits.
        if (TsIsDigit(c)) {
            int32_t n = 0;
            bool real = false;
            while (n < max && is_number_char(source->next)) {
                if (source->next == '.')
                    real = true;
                buf[n++] = (char)source->next;
                next_char(source);
            }
            buf[n] = '\0';
            if (real) {
                lexer->current.id = T_REAL;
                lexer->current.v.real = TsStrToF(buf, NULL);
            } else {
                lexer->current.id = T_INTEGER;
                lexer->current.v.integer = (int32_t)TsStrToL(buf, NULL, 0);
            }
            return;
        }
        // Any other character is consumed first, so an unexpected one cannot stall the reader; a
        // printable one becomes a token whose id is its own character code.
        next_char(source);
        if (TsIsPrint(c)) {
            lexer_set(lexer, c, NULL);
            return;
        }
        lexer_set(lexer, T_ERROR, "Unexpected character");
        return;
    }
}

// The keyword's name for an id, or NULL.
static const char* keyword_name(const ts_lexer* lexer, int32_t id)
{
    for (int32_t i = 0; i < lexer->nkeywords; i++)
        if (lexer->keywords[i].id == id)
            return lexer->keywords[i].name;
    return NULL;
}

// The token is read first and then described, one line per token, through the putline callback.
// Ids of 0x80 and above are shown as keyword names, since the character tokens all lie below that.
static void lexer_read_dump(ts_lexer* lexer)
{
    lexer_read(lexer);
    char line[LEXER_DUMP_SIZE];
    const ts_lexer_current* cur = &lexer->current;
    switch (cur->id) {
    case T_EOF:
        TsSprintfN(line, sizeof line, "<EOF>");
        break;
    case T_ERROR:
        TsSprintfN(line, sizeof line, "<ERROR:%s>", cur->v.string);
        break;
    case T_IDENT:
        TsSprintfN(line, sizeof line, "<IDENT:%s>", cur->v.string);
        break;
    case T_STRING:
        TsSprintfN(line, sizeof line, "<STRING:%s>", cur->v.string);
        break;
    case T_INTEGER:
        TsSprintfN(line, sizeof line, "<INTEGER:%d>", cur->v.integer);
        break;
    case T_REAL:
        TsSprintfN(line, sizeof line, "<REAL:%g>", (double)cur->v.real);
        break;
    default:
        if (cur->id < 0x80 && TsIsPrint(cur->id)) {
            TsSprintfN(line, sizeof line, "<%c>", (char)cur->id);
        } else if (cur->id < 0x80) {
            TsSprintfN(line, sizeof line, "<??? %d>", cur->id);
        } else {
            const char* name = keyword_name(lexer, cur->id);
            TsSprintfN(line, sizeof line, "<%s>", name ? name : "???");
        }
        break;
    }
    lexer->putline(line, lexer->putline_arg);
}

// [SECTION] Errors

// The current token as text, read by its own kind (the value is a text only for identifiers,
// strings, keywords and errors): what a token error reports when the expected kind is an error.
static void token_text(const ts_lexer* lexer, char* text, size_t size)
{
    const ts_lexer_current* cur = &lexer->current;
    switch (cur->id) {
    case T_EOF:
        TsSprintfN(text, size, "end of file");
        break;
    case T_ERROR:
    case T_IDENT:
    case T_STRING:
        TsSprintfN(text, size, "%s", cur->v.string ? cur->v.string : "");
        break;
    case T_INTEGER:
        TsSprintfN(text, size, "%d", cur->v.integer);
        break;
    case T_REAL:
        TsSprintfN(text, size, "%g", (double)cur->v.real);
        break;
    default:
        if (cur->id < 0x80 && TsIsPrint(cur->id)) {
            TsSprintfN(text, size, "%c", (char)cur->id);
        } else if (cur->id < 0x80) {
            TsSprintfN(text, size, "unknown token %d", cur->id);
        } else {
            // A keyword's value is the text it was read from; its name when none is there.
            const char* name = cur->v.string ? cur->v.string : keyword_name(lexer, cur->id);
            if (name != NULL)
                TsSprintfN(text, size, "%s", name);
            else
                TsSprintfN(text, size, "unknown keyword %d", cur->id);
        }
        break;
    }
}

// The message is built only when the current token is not already a lexer error, so a bad token
// does not give a second message here. Passing T_ERROR as expected makes the message the current
// token's own text.
void TsLexerTokenError(ts_lexer* lexer, int32_t expected)
{
    FW_UCHECK(lexer != NULL);
    if (lexer->current.id != T_ERROR) {
        char message[LEXER_MESSAGE_SIZE];
        switch (expected) {
        case T_EOF:
            TsSprintfN(message, sizeof message, "expected end of file");
            break;
        case T_ERROR:
            token_text(lexer, message, sizeof message);
            break;
        case T_IDENT:
            TsSprintfN(message, sizeof message, "expected an identifier");
            break;
        case T_STRING:
            TsSprintfN(message, sizeof message, "expected a string");
            break;
        case T_INTEGER:
            TsSprintfN(message, sizeof message, "expected an integer");
            break;
        case T_REAL:
            TsSprintfN(message, sizeof message, "expected a real number");
            break;
        default:
            if (expected < 0x80 && TsIsPrint(expected)) {
                TsSprintfN(message, sizeof message, "expected '%c'", (char)expected);
            } else if (expected < 0x80) {
                TsSprintfN(message, sizeof message, "expected unknown token %d", expected);
            } else {
                const char* name = keyword_name(lexer, expected);
                if (name != NULL)
                    TsSprintfN(message, sizeof message, "expected '%s'", name);
                else
                    TsSprintfN(message, sizeof message, "expected unknown keyword %d", expected);
            }
            break;
        }
        lexer->error(lexer, message);
    }
    // Recovery skips tokens until the expected one is current, leaving it for the caller to
    // consume, or until the end of input.
    while (lexer->current.id != expected && lexer->current.id != T_EOF)
        lexer->advance(lexer);
}

// [SECTION] Value parsers

// Skips a leading "+" and then a "-"; true when a "-" was seen.
static bool parse_sign(ts_lexer* lexer)
{
    if (lexer->current.id == '+')
        lexer->advance(lexer);
    if (lexer->current.id == '-') {
        lexer->advance(lexer);
        return true;
    }
    return false;
}

// Converts to 16.16 fixed point: 1.5 gives 98304. NaN, the only value not equal to itself, gives
// 0, and results beyond the int32 range clamp, so 40000.0 (2621440000) gives INT32_MAX.
static int32_t fixed_from_real(float f)
{
    double d = (double)f * 65536.0;
    if (!(d == d))
        return 0;
    if (d >= 2147483647.0)
        return INT32_MAX;
    if (d <= -2147483648.0)
        return INT32_MIN;
    return (int32_t)d;
}

// On a wrong token it reports, skips that one token and returns 0, so a caller's loop always moves
// forward.
int32_t TsParseInteger(ts_lexer* lexer)
{
    FW_UCHECK(lexer != NULL, 0);
    bool negative = parse_sign(lexer);
    if (lexer->current.id != T_INTEGER) {
        lexer->error(lexer, "expecting an integer");
        lexer->advance(lexer);
        return 0;
    }
    uint32_t value = (uint32_t)lexer->current.v.integer;
    lexer->advance(lexer);
    // The negation is done unsigned, so it wraps instead of overflowing: 5 gives 0u - 5 =
    // 4294967291, read back as -5.
    return (int32_t)(negative ? 0u - value : value);
}

int32_t TsParseFixed(ts_lexer* lexer)
{
    FW_UCHECK(lexer != NULL, 0);
    bool negative = parse_sign(lexer);
    uint32_t value;
    if (lexer->current.id == T_REAL) {
        value = (uint32_t)fixed_from_real(lexer->current.v.real);
    } else if (lexer->current.id == T_INTEGER) {
        // An integer becomes the whole part of the fixed value: 3 gives 3 << 16 = 196608.
        value = (uint32_t)lexer->current.v.integer << 16;
    } else {
        lexer->error(lexer, "expecting a fixed");
        lexer->advance(lexer);
        return 0;
    }
    lexer->advance(lexer);
    return (int32_t)(negative ? 0u - value : value);
}

float TsParseFloat(ts_lexer* lexer)
{
    FW_UCHECK(lexer != NULL, 0.0f);
    bool negative = parse_sign(lexer);
    float value;
    if (lexer->current.id == T_REAL) {
        value = lexer->current.v.real;
    } else if (lexer->current.id == T_INTEGER) {
        value = (float)lexer->current.v.integer;
    } else {
        lexer->error(lexer, "expecting a float");
        lexer->advance(lexer);
        return 0.0f;
    }
    lexer->advance(lexer);
    return negative ? -value : value;
}

// Consumes the "," between two elements (reporting and skipping to one when it is missing);
// false when the list ends here instead (at "]" or the end of input).
static bool parse_separator(ts_lexer* lexer)
{
    if (lexer->current.id == ']')
        return false;
    if (lexer->current.id != ',')
        TsLexerTokenError(lexer, ',');
    if (lexer->current.id != ',')
        return false;
    lexer->advance(lexer);
    return true;
}

// Expects "[" (reporting and skipping to one when it is missing); false at the end of input.
static bool parse_open(ts_lexer* lexer)
{
    if (lexer->current.id != '[')
        TsLexerTokenError(lexer, '[');
    if (lexer->current.id != '[')
        return false;
    lexer->advance(lexer);
    return true;
}

// Expects "]" and consumes it.
static void parse_close(ts_lexer* lexer)
{
    if (lexer->current.id != ']')
        TsLexerTokenError(lexer, ']');
    if (lexer->current.id == ']')
        lexer->advance(lexer);
}

// The vector parser over either scalar parser: store(i) parses and stores element i.
template <typename Store> static int32_t parse_vector(ts_lexer* lexer, int32_t max, Store store)
{
    if (!parse_open(lexer))
        return 0;
    int32_t n = 0;
    // With max 0 no element is read at all; anything inside the brackets is left for parse_close
    // to report and skip.
    bool more = max > 0 && lexer->current.id != ']';
    while (more && n < max) {
        store(n++);
        more = parse_separator(lexer);
    }
    if (more)
        n = max + 1; // elements beyond max: reported as a missing "]" and skipped
    parse_close(lexer);
    return n;
}

int32_t TsParseVectorFixed(ts_lexer* lexer, int32_t* values, int32_t max)
{
    FW_UCHECK(lexer != NULL && (values != NULL || max == 0), 0);
    return parse_vector(lexer, max, [&](int32_t i) { values[i] = TsParseFixed(lexer); });
}

int32_t TsParseVectorFloat(ts_lexer* lexer, float* values, int32_t max)
{
    FW_UCHECK(lexer != NULL && (values != NULL || max == 0), 0);
    return parse_vector(lexer, max, [&](int32_t i) { values[i] = TsParseFloat(lexer); });
}

// Each row is a bracketed vector of columns values. A separator is read only between rows, so a
// row beyond rows is reported by parse_close as a missing "]". The count of rows read is returned;
// each row's own vector count is not passed back.
template <typename Row> static int32_t parse_matrix(ts_lexer* lexer, int32_t rows, Row row)
{
    if (!parse_open(lexer))
        return 0;
    int32_t n = 0;
    bool more = rows > 0 && lexer->current.id != ']';
    while (more && n < rows) {
        row(n++);
        more = n < rows && parse_separator(lexer);
    }
    parse_close(lexer);
    return n;
}

// Rows are stored one after another, row r starting at values + r * columns; the product is taken
// in size_t so it cannot overflow int32.
int32_t TsParseMatrixFixed(ts_lexer* lexer, int32_t* values, int32_t columns, int32_t rows)
{
    FW_UCHECK(lexer != NULL && values != NULL && columns >= 0 && rows >= 0, 0);
    return parse_matrix(lexer, rows, [&](int32_t r) {
        TsParseVectorFixed(lexer, values + (size_t)r * columns, columns);
    });
}

int32_t TsParseMatrixFloat(ts_lexer* lexer, float* values, int32_t columns, int32_t rows)
{
    FW_UCHECK(lexer != NULL && values != NULL && columns >= 0 && rows >= 0, 0);
    return parse_matrix(lexer, rows, [&](int32_t r) {
        TsParseVectorFloat(lexer, values + (size_t)r * columns, columns);
    });
}
