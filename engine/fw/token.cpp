// Tokens: the predefined table, the type suffix rule, creation and the searches.
//
// The token list (fw.tokens) holds one record per token, newest first. The framework's begin adds
// the predefined records in table order (sorted by name), each at the head, so the list runs in
// reverse alphabetical order; tokens created later go to the head too, so every search meets the
// newest token first. Records live under the framework's anchor until the framework ends; token
// numbers are never reused while it runs.
#include "token_private.h"

// [SECTION] Tables

struct predefined_token
{
    const char* identifier;
    ts_token token;
    bool typed; // the type follows the suffix; else NONE
};

static const predefined_token predefined_tokens[] = {
#define TS_TOKEN_DEF(name, number, typed) {#name, number, typed != 0},
#include "ts_token_table.h"
};

static_assert(sizeof predefined_tokens / sizeof predefined_tokens[0] == TS_TOKEN_PREDEFINED_COUNT);

// Type suffixes, searched in this order; a suffix applies when the name is longer than it and
// ends with it. The empty last row gives NONE to every other name.
struct token_suffix
{
    const char* suffix;
    ts_token type;
    uint32_t length;
};

static const token_suffix token_suffixes[] = {
    {"_M34_X", TS_TOKEN_MATRIX34_FIXED, 6},
    {"_M23_F", TS_TOKEN_MATRIX23_FLOAT, 6},
    {"_M23_X", TS_TOKEN_MATRIX23_FIXED, 6},
    {"_M34_F", TS_TOKEN_MATRIX34_FLOAT, 6},
    {"_V3_X", TS_TOKEN_VECTOR3_FIXED, 5},
    {"_V4_X", TS_TOKEN_VECTOR4_FIXED, 5},
    {"_M4_F", TS_TOKEN_MATRIX4_FLOAT, 5},
    {"_M4_X", TS_TOKEN_MATRIX4_FIXED, 5},
    {"_V3_I", TS_TOKEN_VECTOR3_INTEGER, 5},
    {"_V4_F", TS_TOKEN_VECTOR4_FLOAT, 5},
    {"_V2_X", TS_TOKEN_VECTOR2_FIXED, 5},
    {"_V2_I", TS_TOKEN_VECTOR2_INTEGER, 5},
    {"_CSTR", TS_TOKEN_CONSTANT_STRING, 5},
    {"_V4_I", TS_TOKEN_VECTOR4_INTEGER, 5},
    {"_V2_F", TS_TOKEN_VECTOR2_FLOAT, 5},
    {"_V3_F", TS_TOKEN_VECTOR3_FLOAT, 5},
    {"_STR", TS_TOKEN_STRING, 4},
    {"_U32", TS_TOKEN_UINT_32, 4},
    {"_RGB", TS_TOKEN_COLOUR_RGB, 4},
    {"_I16", TS_TOKEN_INT_16, 4},
    {"_U16", TS_TOKEN_UINT_16, 4},
    {"_TVL", TS_TOKEN_TOKEN_VALUE_LIST, 4},
    {"_I32", TS_TOKEN_INT_32, 4},
    {"_OL", TS_TOKEN_OBJECT_LIST, 3},
    {"_I8", TS_TOKEN_INT_8, 3},
    {"_PL", TS_TOKEN_POINTER_LIST, 3},
    {"_TL", TS_TOKEN_TOKEN_LIST, 3},
    {"_U8", TS_TOKEN_UINT_8, 3},
    {"_H", TS_TOKEN_HANDLE, 2},
    {"_P", TS_TOKEN_POINTER, 2},
    {"_X", TS_TOKEN_FIXED, 2},
    {"_T", TS_TOKEN_TOKEN, 2},
    {"_A", TS_TOKEN_ANGLE, 2},
    {"_O", TS_TOKEN_OBJECT, 2},
    {"_F", TS_TOKEN_FLOAT, 2},
    {"_B", TS_TOKEN_BOOLEAN, 2},
    {"", TS_TOKEN_NONE, 0},
};

#define TOKEN_SUFFIX_COUNT (sizeof token_suffixes / sizeof token_suffixes[0])

// Whether name (of length length) is longer than the row's suffix and ends with it.
static bool suffix_fits(const token_suffix* row, const char* name, size_t length)
{
    return length > row->length && TsStrCmp(name + length - row->length, row->suffix) == 0;
}

// The first row whose suffix the name carries (the empty row at the latest).
static const token_suffix* suffix_of_name(const char* name, size_t length)
{
    for (const token_suffix& row : token_suffixes)
        if (suffix_fits(&row, name, length))
            return &row;
    return &token_suffixes[TOKEN_SUFFIX_COUNT - 1];
}

// [SECTION] Records

static ts_token_entry* token_entry_new(const char* identifier, ts_token token, ts_token type,
                                       uint32_t base_length)
{
    ts_token_entry* entry =
        (ts_token_entry*)TsResAllocate(fw.res, sizeof(ts_token_entry), TS_MEMORY_TOKEN);
    if (entry == NULL)
        return NULL;
    entry->identifier = TsResStrDup(entry, identifier);
    if (entry->identifier == NULL) {
        TsResFree(entry);
        return NULL;
    }
    entry->token = token;
    entry->type = type;
    entry->base_length = base_length;
    TsAddHead(&fw.tokens, &entry->node);
    return entry;
}

#define FOR_EACH_TOKEN(e)                                                                          \
    for (ts_token_entry* e = (ts_token_entry*)fw.tokens.head;                                      \
         e != NULL && (ts_node*)e != (ts_node*)&fw.tokens.null; e = (ts_token_entry*)e->node.next)

uint32_t fw_token_begin(void)
{
    TsNewList(&fw.tokens);
    for (const predefined_token& p : predefined_tokens) {
        size_t length = TsStrLen(p.identifier);
        ts_token type = TS_TOKEN_NONE;
        size_t base = length;
        if (p.typed) {
            const token_suffix* row = suffix_of_name(p.identifier, length);
            type = row->type;
            base = length - row->length;
        }
        if (token_entry_new(p.identifier, p.token, type, (uint32_t)base) == NULL)
            return TS_RESULT_NO_MEMORY;
    }
    fw.next_free_token = TS_TOKEN_FIRST_FREE;
    return TS_RESULT_OK;
}

ts_token_entry* fw_token_entry(ts_token token)
{
    FOR_EACH_TOKEN(e)
    {
        if (e->token == token)
            return e;
    }
    return NULL;
}

bool fw_token_type_is_pointer(ts_token type)
{
    switch (type) {
    case TS_TOKEN_POINTER:
    case TS_TOKEN_OBJECT:
    case TS_TOKEN_HANDLE:
    case TS_TOKEN_STRING:
    case TS_TOKEN_CONSTANT_STRING:
    case TS_TOKEN_OBJECT_LIST:
    case TS_TOKEN_TOKEN_LIST:
    case TS_TOKEN_POINTER_LIST:
    case TS_TOKEN_TOKEN_VALUE_LIST:
        return true;
    default:
        return fw_token_type_words(type) != 0;
    }
}

uint32_t fw_token_type_words(ts_token type)
{
    switch (type) {
    case TS_TOKEN_VECTOR2_INTEGER:
    case TS_TOKEN_VECTOR2_FIXED:
    case TS_TOKEN_VECTOR2_FLOAT:
        return 2;
    case TS_TOKEN_VECTOR3_INTEGER:
    case TS_TOKEN_VECTOR3_FIXED:
    case TS_TOKEN_VECTOR3_FLOAT:
        return 3;
    case TS_TOKEN_VECTOR4_INTEGER:
    case TS_TOKEN_VECTOR4_FIXED:
    case TS_TOKEN_VECTOR4_FLOAT:
        return 4;
    case TS_TOKEN_MATRIX23_FIXED:
    case TS_TOKEN_MATRIX23_FLOAT:
        return 6;
    case TS_TOKEN_MATRIX34_FIXED:
    case TS_TOKEN_MATRIX34_FLOAT:
        return 12;
    case TS_TOKEN_MATRIX4_FIXED:
    case TS_TOKEN_MATRIX4_FLOAT:
        return 16;
    default:
        return 0;
    }
}

// [SECTION] Creation and searches

ts_token TsTokenCreate(const char* identifier, ts_token type)
{
    FW_UCHECK(identifier != NULL, 0);
    FOR_EACH_TOKEN(e)
    {
        if (TsStrCmp(e->identifier, identifier) == 0)
            return e->token;
    }

    size_t length = TsStrLen(identifier);
    const token_suffix* row = NULL;
    if (type != 0) {
        for (const token_suffix& r : token_suffixes) {
            if (r.type == type) {
                row = &r;
                break;
            }
        }
        if (row == NULL || !suffix_fits(row, identifier, length))
            return 0;
    } else {
        row = suffix_of_name(identifier, length);
    }

    ts_token_entry* entry = token_entry_new(identifier, fw.next_free_token, row->type,
                                            (uint32_t)(length - row->length));
    if (entry == NULL)
        return 0;
    fw.next_free_token++;
    return entry->token;
}

const char* TsTokenIdentifier(ts_token token)
{
    ts_token_entry* e = fw_token_entry(token);
    return e ? e->identifier : NULL;
}

ts_token TsTokenType(ts_token token)
{
    ts_token_entry* e = fw_token_entry(token);
    return e ? e->type : 0;
}

ts_token TsTokenFind(const char* pattern)
{
    FOR_EACH_TOKEN(e)
    {
        if (TsNamePatternMatch(pattern, e->identifier))
            return e->token;
    }
    return 0;
}

uint32_t TsTokenFindMany(const char* pattern, ts_token* tokens, uint32_t max)
{
    FW_UCHECK(tokens != NULL || max == 0, 0);
    uint32_t n = 0;
    FOR_EACH_TOKEN(e)
    {
        if (n >= max)
            break;
        if (TsNamePatternMatch(pattern, e->identifier))
            tokens[n++] = e->token;
    }
    return n;
}

uint32_t TsTokenCount(const char* pattern)
{
    uint32_t n = 0;
    FOR_EACH_TOKEN(e)
    {
        if (TsNamePatternMatch(pattern, e->identifier))
            n++;
    }
    return n;
}

ts_token TsTokenFindType(ts_token* ptype, const char* base, const ts_token* types, uint32_t ntypes)
{
    FW_UCHECK(base != NULL, 0);
    size_t l = TsStrLen(base);
    FW_UCHECK(l >= 1, 0);
    FW_UCHECK(types != NULL || ntypes == 0, 0);
    FOR_EACH_TOKEN(e)
    {
        if (e->base_length != l || TsStrNICmp(e->identifier, base, l) != 0)
            continue;
        for (uint32_t i = 0; i < ntypes; i++) {
            if (e->type == types[i]) {
                if (ptype != NULL)
                    *ptype = e->type;
                return e->token;
            }
        }
    }
    return 0;
}
