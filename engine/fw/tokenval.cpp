// Token-value lists: templates that map tokens onto the fields of a structure (query and set with
// the 32 conversions), comparison and text dump of lists, and the parser of set-up texts.
//
// A template's maps are two arrays of entry pointers indexed by token - map_base, one for queries
// and one for sets, built on first use in one TOKEN_MAP block under the template. A later entry for
// the same token replaces an earlier one.
//
// Values that need room are copied into the caller's extra buffer, taken from its front: every
// conversion that copies asks for its size first and gives TS_RESULT_TOO_SMALL, copying nothing,
// when the room left is smaller. Sizes are multiples of 4, so copies stay word-aligned within an
// aligned buffer.
#include "token_private.h"

#include <cinttypes>
#include <climits>

// [SECTION] Template maps

ts_tv_template* TsTVTemplateAllocate(void* res, ts_tv_template_entry* entries, int32_t n_entries)
{
    // A NULL entries array is accepted only with zero entries, though the map builder later
    // refuses an empty template. The array is stored by pointer in tpl->entries, so it must stay
    // valid for the template's whole life; template_names_resolve also writes resolved tokens back
    // into it.
    FW_UCHECK(entries != NULL || n_entries == 0, NULL);
    ts_tv_template* tpl =
        (ts_tv_template*)TsResAllocate(res, sizeof(ts_tv_template), TS_MEMORY_TOKEN_TEMPLATE);
    if (tpl == NULL)
        return NULL;
    tpl->n_entries = n_entries;
    tpl->entries = entries;
    // The template is its own resource parent, so template_map_build allocates the TOKEN_MAP block
    // under the template itself.
    tpl->res = tpl;
    return tpl;
}

void TsTVTemplateFree(ts_tv_template* tpl)
{
    FW_UCHECK(tpl != NULL);
    TsResFree(tpl);
}

// Each entry that carries a name gets its token from TsTokenCreate with type 0. That call returns
// the existing token for a known identifier, or makes a new one typed by the name's suffix.
// Running this again yields the same tokens, so callers may repeat it. An entry whose creation
// fails is left with token 0, and the builders skip it.
static void template_names_resolve(ts_tv_template* tpl)
{
    for (int32_t i = 0; i < tpl->n_entries; i++) {
        ts_tv_template_entry* tp = &tpl->entries[i];
        if (tp->name != NULL)
            tp->token = TsTokenCreate(tp->name, 0);
    }
    tpl->names_resolved = 1;
}

// Builds the maps on first use; TS_RESULT_OK when they exist.
static uint32_t template_map_build(ts_tv_template* tpl)
{
    FW_UCHECK(tpl != NULL, TS_RESULT_FAIL);
    // n_map_entries is at least 1 once the maps exist, so a non-zero count means the maps were
    // already built and the work is skipped.
    if (tpl->n_map_entries != 0)
        return TS_RESULT_OK;
    FW_UCHECK(tpl->n_entries > 0, TS_RESULT_FAIL);

    template_names_resolve(tpl);
    // base and top start at the first entry's token, and the loop widens them over the non-zero
    // tokens. Example: tokens 300, 305 and 302 give base 300, top 305 and n = 6 slots per map.
    ts_token base = tpl->entries[0].token;
    ts_token top = base;
    for (int32_t i = 0; i < tpl->n_entries; i++) {
        ts_token t = tpl->entries[i].token;
        if (t == 0)
            continue;
        if (t < base)
            base = t;
        if (t > top)
            top = t;
    }
    // The span must fit in int32_t, because n and map_base are stored as signed 32-bit values.
    FW_UCHECK(top - base < (ts_token)INT32_MAX, TS_RESULT_FAIL);
    int32_t n = (int32_t)(top - base + 1);

    // One block holds both maps: the first n pointers are the query map and the next n are the set
    // map.
    ts_tv_template_entry** maps = (ts_tv_template_entry**)TsResAllocate(
        tpl->res, 2 * (size_t)n * sizeof(ts_tv_template_entry*), TS_MEMORY_TOKEN_MAP);
    if (maps == NULL)
        return TS_RESULT_NO_MEMORY;
    tpl->map_base = (int32_t)base;
    tpl->n_map_entries = n;
    tpl->map_query_entry = maps;
    tpl->map_set_entry = maps + n;

    for (int32_t i = 0; i < tpl->n_entries; i++) {
        ts_tv_template_entry* tp = &tpl->entries[i];
        if (tp->token == 0)
            continue;
        // A DIRECT entry answers queries with its conv_arg and has no field to write, so a set
        // mapping for it is refused.
        FW_UCHECK(!((tp->flags & TSTV_SET) && (tp->conv == TSTV_CONV_DIRECT)), TS_RESULT_FAIL);
        size_t index = tp->token - base;
        if (tp->flags & TSTV_QUERY)
            tpl->map_query_entry[index] = tp;
        if (tp->flags & TSTV_SET)
            tpl->map_set_entry[index] = tp;
    }
    return TS_RESULT_OK;
}

// The index is computed in 64 bits, so a token below map_base gives a negative index instead of
// wrapping. Tokens outside the span, and slots no entry filled, give NULL.
static ts_tv_template_entry* map_lookup(ts_tv_template_entry** map, ts_tv_template* tpl,
                                        ts_token token)
{
    int64_t index = (int64_t)token - tpl->map_base;
    if (index < 0 || index >= tpl->n_map_entries)
        return NULL;
    return map[index];
}

// [SECTION] Conversions

// 16.16 fixed from a float, truncated; out-of-range values saturate and NaN gives 0.
static int32_t float_to_fixed(float f)
{
    // The product is taken in double, so every float times 65536 is exact before the range checks.
    // Example: 1.5f gives 98304 (0x18000) and -0.75f gives -49152. 1.99999f gives 131071.3, which
    // truncates to 131071. 40000.0f gives 2621440000, which saturates to INT32_MAX. Only NaN fails
    // d == d.
    double d = (double)f * 65536.0;
    if (!(d == d))
        return 0;
    if (d >= 2147483647.0)
        return INT32_MAX;
    if (d <= -2147483648.0)
        return INT32_MIN;
    return (int32_t)d;
}

static float fixed_to_float(int32_t x)
{
    // Example: 98304 gives 1.5f. Fixed values larger than float's 24-bit mantissa lose their
    // lowest bits.
    return (float)x * (1.0f / 65536.0f);
}

// Fields are read and written through TsMemCpy, never through a cast pointer, so a structure
// offset need not be aligned for the type.
static uint32_t load_u32(const void* p)
{
    uint32_t v;
    TsMemCpy(&v, p, sizeof v);
    return v;
}

static void store_u32(void* p, uint32_t v)
{
    TsMemCpy(p, &v, sizeof v);
}

static uintptr_t load_ptr(const void* p)
{
    uintptr_t v;
    TsMemCpy(&v, p, sizeof v);
    return v;
}

static void store_ptr(void* p, uintptr_t v)
{
    TsMemCpy(p, &v, sizeof v);
}

// Words of a copying vector or matrix conversion (4 to 9 and 16 to 27); 0 for the others.
static uint32_t conv_words(int conv)
{
    // The table is indexed by conversion number, and numbers outside it give 0. Conversions 16 to
    // 27 come in pairs of equal size. entry_query and entry_set tell the two members of a pair
    // apart by the parity of conv - TSTV_CONV_V2_FLOAT_FIXED.
    static const uint8_t words[TSTV_CONV_COUNT] = {
        0, 0, 0, 0, 2, 3, 4, 6, 12, 16,         // 0 to 9
        0, 0, 0, 0, 0, 0,                       // 10 to 15
        2, 2, 3, 3, 4, 4, 6, 6, 12, 12, 16, 16, // 16 to 27
        0, 0, 0, 0, 0,                          // 28 to 32
    };
    return conv >= 0 && conv < TSTV_CONV_COUNT ? words[conv] : 0;
}

// Bytes of the field a scalar conversion reads and writes; 0 for conversions without a field of
// their own (direct, custom) or with a field of several words.
static size_t conv_field_width(int conv, ts_token token)
{
    // The width of COPY follows the token's own type. Pointer types, including vectors and
    // matrices, take a uintptr_t field, so a STRING-typed token reads 8 bytes on a 64-bit build.
    // An INT_32-typed token, or any non-pointer type, reads 4.
    switch (conv) {
    case TSTV_CONV_COPY:
        return fw_token_type_is_pointer(TsTokenType(token)) ? sizeof(uintptr_t) : 4;
    case TSTV_CONV_I8:
    case TSTV_CONV_U8:
        return 1;
    case TSTV_CONV_I16:
    case TSTV_CONV_U16:
        return 2;
    case TSTV_CONV_FLOAT_FIXED:
    case TSTV_CONV_FIXED_FLOAT:
    case TSTV_CONV_NOT_NONE:
    case TSTV_CONV_BIT:
    case TSTV_CONV_NOT_BIT:
        return 4;
    case TSTV_CONV_STR:
    case TSTV_CONV_LIST:
        return sizeof(void*);
    default:
        return 0;
    }
}

// The address of the entry's field. Under TSTV_ABS the field is the entry's own offset word,
// copied into local in the width the conversion reads; conversions of several words have no such
// field and give NULL.
static void* entry_field(void* block, const ts_tv_template_entry* tp, uint64_t* local)
{
    // Without TSTV_ABS the field lives in the caller's block at the entry's offset.
    if (!(tp->flags & TSTV_ABS))
        return (char*)block + tp->offset;
    size_t width = conv_field_width(tp->conv, tp->token);
    if (width == 0)
        return NULL;
    *local = 0;
    // The offset word is narrowed by casts before the copy, so local's first bytes hold the value
    // in native order on either endianness. Example: offset 0x1234 under U8 copies b = 0x34, and
    // reading local as uint8_t gives 0x34. A width of 0 means DIRECT, CUSTOM and the vector
    // conversions cannot be absolute.
    uintptr_t word = (uintptr_t)tp->offset;
    uint8_t b = (uint8_t)word;
    uint16_t h = (uint16_t)word;
    uint32_t w = (uint32_t)word;
    TsMemCpy(local,
             width == 1   ? (void*)&b
             : width == 2 ? (void*)&h
             : width == 4 ? (void*)&w
                          : (void*)&word,
             width);
    return local;
}

static size_t token_list_length(const ts_token* list)
{
    // The count stops at the 0 terminator, which is not counted. A NULL list counts as 0.
    size_t n = 0;
    if (list != NULL)
        while (list[n] != 0)
            n++;
    return n;
}

// The extra room a query of the entry needs.
static size_t entry_extra_size(void* block, const ts_tv_template_entry* tp)
{
    if (tp->conv == TSTV_CONV_CUSTOM) {
        const ts_tv_custom* custom = (const ts_tv_custom*)tp->conv_arg;
        // A custom conversion's room comes from its extra_size callback. Without one it needs
        // none.
        return custom != NULL && custom->extra_size != NULL ? custom->extra_size(block, tp) : 0;
    }
    uint32_t words = conv_words(tp->conv);
    // Vectors and matrices take 4 bytes per word; an M34 conversion needs 48.
    if (words != 0)
        return words * 4u;
    if (tp->conv != TSTV_CONV_STR && tp->conv != TSTV_CONV_LIST)
        return 0;
    uint64_t local;
    void* field = entry_field(block, tp, &local);
    const void* data = (const void*)load_ptr(field);
    if (tp->conv == TSTV_CONV_STR)
        return data != NULL ? (TsStrLen((const char*)data) + 4) & ~(size_t)3 : 0;
    // Lists need 4 bytes per token plus the terminator. A NULL list still takes 4, because
    // entry_query writes a lone 0 for it.
    return 4 * (token_list_length((const ts_token*)data) + 1);
}

// Takes need bytes from the front of the extra buffer.
static void* extra_take(void** pextra, size_t* pleft, size_t need)
{
    // The buffer pointer and the remaining room move only on success, so a request that does not
    // fit leaves room for later, smaller requests.
    if (*pextra == NULL || *pleft < need)
        return NULL;
    void* p = *pextra;
    *pextra = (char*)*pextra + need;
    *pleft -= need;
    return p;
}

static uint32_t entry_query(ts_value* pvalue, void** pextra, size_t* pleft, void* block,
                            const ts_tv_template_entry* tp)
{
    int conv = tp->conv;
    // DIRECT gives the entry's conv_arg as the value and never reads the block.
    if (conv == TSTV_CONV_DIRECT) {
        pvalue->u = tp->conv_arg;
        return TS_RESULT_OK;
    }
    if (conv == TSTV_CONV_CUSTOM) {
        const ts_tv_custom* custom = (const ts_tv_custom*)tp->conv_arg;
        if (custom == NULL || custom->query == NULL)
            return TS_RESULT_FAIL;
        return custom->query(pvalue, pextra, pleft, block, tp);
    }
    // Only DIRECT and CUSTOM are allowed outside the table's range.
    if (conv < 0 || conv >= TSTV_CONV_COUNT)
        return TS_RESULT_FAIL;

    uint64_t local;
    void* field = entry_field(block, tp, &local);
    // Only absolute entries of the multi-word, direct or custom kinds reach NULL here.
    if (field == NULL)
        return TS_RESULT_FAIL;

    ts_value v;
    v.u = 0;
    uint32_t words = conv_words(conv);
    if (words != 0) {
        // The converted words go into the extra buffer, and the value points at that copy (v.vi),
        // not at the block.
        int32_t* dst = (int32_t*)extra_take(pextra, pleft, words * 4u);
        if (dst == NULL)
            return TS_RESULT_TOO_SMALL;
        for (uint32_t i = 0; i < words; i++) {
            uint32_t w = load_u32((char*)field + 4 * i);
            // Conversions up to TSTV_CONV_M4_COPY copy the words as they are. Above it, an even
            // distance from TSTV_CONV_V2_FLOAT_FIXED reads float fields and gives fixed words, and
            // an odd distance does the reverse.
            if (conv <= TSTV_CONV_M4_COPY) {
                store_u32(&dst[i], w);
            } else if ((conv - TSTV_CONV_V2_FLOAT_FIXED) % 2 == 0) { // float field, fixed value
                float f;
                TsMemCpy(&f, &w, 4);
                dst[i] = float_to_fixed(f);
            } else { // fixed field, float value
                float f = fixed_to_float((int32_t)w);
                TsMemCpy(&dst[i], &f, 4);
            }
        }
        v.vi = dst;
        *pvalue = v;
        return TS_RESULT_OK;
    }

    switch (conv) {
    case TSTV_CONV_COPY:
        if (conv_field_width(conv, tp->token) == 4)
            v.u32 = load_u32(field);
        else
            v.u = load_ptr(field);
        break;
    case TSTV_CONV_I8:
        // The signed conversions sign-extend: a byte of 0xFF gives -1 here and 255 under U8.
        v.i32 = *(int8_t*)field;
        break;
    case TSTV_CONV_I16: {
        int16_t h;
        TsMemCpy(&h, field, 2);
        v.i32 = h;
        break;
    }
    case TSTV_CONV_U8:
        v.u32 = *(uint8_t*)field;
        break;
    case TSTV_CONV_U16: {
        uint16_t h;
        TsMemCpy(&h, field, 2);
        v.u32 = h;
        break;
    }
    case TSTV_CONV_FLOAT_FIXED: {
        float f;
        TsMemCpy(&f, field, 4);
        v.x = float_to_fixed(f);
        break;
    }
    case TSTV_CONV_FIXED_FLOAT:
        v.f = fixed_to_float((int32_t)load_u32(field));
        break;
    case TSTV_CONV_STR: {
        const char* text = (const char*)load_ptr(field);
        // A NULL string gives a NULL value (v.u was zeroed) and takes no room.
        if (text != NULL) {
            size_t need = (TsStrLen(text) + 4) & ~(size_t)3;
            char* dst = (char*)extra_take(pextra, pleft, need);
            if (dst == NULL)
                return TS_RESULT_TOO_SMALL;
            TsStrCpy(dst, text);
            v.str = dst;
        }
        break;
    }
    case TSTV_CONV_LIST: {
        const ts_token* list = (const ts_token*)load_ptr(field);
        // Even a NULL list gets a 4-byte copy holding only the terminator, so the value is never
        // NULL.
        size_t n = token_list_length(list) + 1;
        ts_token* dst = (ts_token*)extra_take(pextra, pleft, 4 * n);
        if (dst == NULL)
            return TS_RESULT_TOO_SMALL;
        if (list != NULL)
            TsMemCpy(dst, list, 4 * n);
        else
            dst[0] = 0;
        v.tl = dst;
        break;
    }
    case TSTV_CONV_NOT_NONE:
        // TRUE whenever the field holds any token other than TS_TOKEN_NONE.
        v.b = load_u32(field) != TS_TOKEN_NONE;
        break;
    case TSTV_CONV_BIT:
        // conv_arg is the bit mask. Example: a field of 0x6 with mask 0x4 gives TRUE here and
        // FALSE under NOT_BIT.
        v.b = (load_u32(field) & (uint32_t)tp->conv_arg) != 0;
        break;
    case TSTV_CONV_NOT_BIT:
        v.b = (load_u32(field) & (uint32_t)tp->conv_arg) == 0;
        break;
    default:
        return TS_RESULT_FAIL;
    }
    *pvalue = v;
    return TS_RESULT_OK;
}

static uint32_t entry_set(void* block, const ts_tv_template_entry* tp, ts_value value)
{
    // An absolute entry's value is the offset word itself, so there is nothing to write to and the
    // set reports NOT_FOUND.
    if (tp->flags & TSTV_ABS)
        return TS_RESULT_NOT_FOUND;
    int conv = tp->conv;
    if (conv == TSTV_CONV_CUSTOM) {
        const ts_tv_custom* custom = (const ts_tv_custom*)tp->conv_arg;
        if (custom == NULL || custom->set == NULL)
            return TS_RESULT_FAIL;
        return custom->set(block, &value, tp);
    }
    // The lower bound also turns away every conversion numbered below TSTV_CONV_COPY.
    if (conv < TSTV_CONV_COPY || conv >= TSTV_CONV_COUNT)
        return TS_RESULT_FAIL;
    void* field = (char*)block + tp->offset;

    uint32_t words = conv_words(conv);
    if (words != 0) {
        // A NULL vector leaves the field untouched.
        if (value.p == NULL)
            return TS_RESULT_FAIL;
        for (uint32_t i = 0; i < words; i++) {
            uint32_t w = load_u32((const char*)value.p + 4 * i);
            // Each branch is the inverse of the matching query branch.
            if (conv <= TSTV_CONV_M4_COPY) {
                store_u32((char*)field + 4 * i, w);
            } else if ((conv - TSTV_CONV_V2_FLOAT_FIXED) % 2 == 0) { // fixed value, float field
                float f = fixed_to_float((int32_t)w);
                TsMemCpy((char*)field + 4 * i, &f, 4);
            } else { // float value, fixed field
                float f;
                TsMemCpy(&f, &w, 4);
                store_u32((char*)field + 4 * i, (uint32_t)float_to_fixed(f));
            }
        }
        return TS_RESULT_OK;
    }

    switch (conv) {
    case TSTV_CONV_COPY:
        if (conv_field_width(conv, tp->token) == 4)
            store_u32(field, value.u32);
        else
            store_ptr(field, value.u);
        return TS_RESULT_OK;
    // Only the low byte is stored, with no range check: 300 (0x12C) is stored as 44.
    case TSTV_CONV_I8:
    case TSTV_CONV_U8:
        *(uint8_t*)field = (uint8_t)value.u32;
        return TS_RESULT_OK;
    // Only the low 16 bits are stored: 70000 is stored as 4464.
    case TSTV_CONV_I16:
    case TSTV_CONV_U16: {
        uint16_t h = (uint16_t)value.u32;
        TsMemCpy(field, &h, 2);
        return TS_RESULT_OK;
    }
    // The value is fixed and the field is float: 0x18000 is stored as 1.5f.
    case TSTV_CONV_FLOAT_FIXED: {
        float f = fixed_to_float(value.x);
        TsMemCpy(field, &f, 4);
        return TS_RESULT_OK;
    }
    // The value is float and the field is fixed; out-of-range floats saturate through
    // float_to_fixed.
    case TSTV_CONV_FIXED_FLOAT:
        store_u32(field, (uint32_t)float_to_fixed(value.f));
        return TS_RESULT_OK;
    case TSTV_CONV_STR: {
        // The field holds a pointer to a buffer supplied elsewhere, and the text is copied into
        // that buffer. Its capacity is conv_arg, or TSTV_STR_CAPACITY_DEFAULT when conv_arg is 0.
        // The copy is cut to at most 64 characters and to capacity - 1, then terminated. Example:
        // capacity 16 and a 20-character value store 15 characters and the NUL.
        char* dst = (char*)load_ptr(field);
        if (dst == NULL || value.cstr == NULL)
            return TS_RESULT_FAIL;
        size_t capacity = tp->conv_arg != 0 ? tp->conv_arg : TSTV_STR_CAPACITY_DEFAULT;
        size_t n = TsStrLen(value.cstr);
        if (n > 64)
            n = 64;
        if (n > capacity - 1)
            n = capacity - 1;
        TsMemCpy(dst, value.cstr, n);
        dst[n] = '\0';
        return TS_RESULT_OK;
    }
    case TSTV_CONV_NOT_NONE:
        // TRUE stores conv_arg as the token and FALSE stores TS_TOKEN_NONE.
        store_u32(field, value.b ? (uint32_t)tp->conv_arg : TS_TOKEN_NONE);
        return TS_RESULT_OK;
    case TSTV_CONV_BIT:
    case TSTV_CONV_NOT_BIT: {
        uint32_t w = load_u32(field);
        // The mask bits are set for BIT with a true value or NOT_BIT with a false one, and cleared
        // otherwise. Example: field 0x1 with mask 0x4 becomes 0x5 under BIT and TRUE, and stays
        // 0x1 under NOT_BIT and TRUE.
        bool set_bits = (value.b != 0) == (conv == TSTV_CONV_BIT);
        w = set_bits ? (w | (uint32_t)tp->conv_arg) : (w & ~(uint32_t)tp->conv_arg);
        store_u32(field, w);
        return TS_RESULT_OK;
    }
    default: // TSTV_CONV_LIST and anything unknown
        return TS_RESULT_FAIL;
    }
}

// [SECTION] Query and set

uint32_t TsTokenValueQuery(ts_value* pvalue, void* extra, size_t extra_size, ts_token token,
                           void* block, ts_tv_template* tpl)
{
    FW_UCHECK(pvalue != NULL, TS_RESULT_FAIL);
    // The maps are built on the first query or set of any kind; later calls return at once.
    uint32_t r = template_map_build(tpl);
    if (r != TS_RESULT_OK)
        return r;
    ts_tv_template_entry* tp = map_lookup(tpl->map_query_entry, tpl, token);
    if (tp == NULL)
        return TS_RESULT_FAIL;
    // extra and extra_size are this call's own copies, so the caller's buffer pointer never moves.
    return entry_query(pvalue, &extra, &extra_size, block, tp);
}

uint32_t TsTokenValueQueryMany(ts_token_value* tv, void* extra, size_t extra_size, uint32_t* pcount,
                               void* block, ts_tv_template* tpl)
{
    FW_UCHECK(tv != NULL, TS_RESULT_FAIL);
    uint32_t count = 0;
    if (template_map_build(tpl) == TS_RESULT_OK) {
        // The input list ends at the first pair with token 0, and each value is written into its
        // own pair. Unknown tokens, failed conversions and values too large for the room left are
        // skipped, leaving that pair's value as it was. A skipped item takes no room, so a smaller
        // later item may still fit. count reports how many pairs were filled, and the result is OK
        // even when the maps could not be built.
        for (; tv->t != 0; tv++) {
            ts_tv_template_entry* tp = map_lookup(tpl->map_query_entry, tpl, tv->t);
            if (tp != NULL && entry_query(&tv->v, &extra, &extra_size, block, tp) == TS_RESULT_OK)
                count++;
        }
    }
    if (pcount != NULL)
        *pcount = count;
    return TS_RESULT_OK;
}

uint32_t TsTokenValueQueryManySize(size_t* pextra_size, const ts_token_value* tv, void* block,
                                   ts_tv_template* tpl)
{
    FW_UCHECK(pextra_size != NULL && tv != NULL, TS_RESULT_FAIL);
    size_t size = 0;
    if (template_map_build(tpl) == TS_RESULT_OK) {
        // The total walks the same query map as TsTokenValueQueryMany, so it is the room that call
        // needs for the same list.
        for (; tv->t != 0; tv++) {
            ts_tv_template_entry* tp = map_lookup(tpl->map_query_entry, tpl, tv->t);
            if (tp != NULL)
                size += entry_extra_size(block, tp);
        }
    }
    *pextra_size = size;
    return TS_RESULT_OK;
}

// Only entries with a resolved token and the TSTV_ALL flag take part in the whole-template
// queries.
static bool entry_in_all(const ts_tv_template_entry* tp)
{
    return tp->token != 0 && (tp->flags & TSTV_ALL);
}

uint32_t TsTokenValueQueryAll(ts_token_value* buffer, size_t buffer_size, void* block,
                              ts_tv_template* tpl)
{
    FW_UCHECK(buffer != NULL, TS_RESULT_FAIL);
    uint32_t r = template_map_build(tpl);
    if (r != TS_RESULT_OK)
        return r;
    template_names_resolve(tpl);
    size_t count = 0;
    // These loops walk the entries in template order, not token order, so two ALL entries with the
    // same token both appear.
    for (int32_t i = 0; i < tpl->n_entries; i++)
        if (entry_in_all(&tpl->entries[i]))
            count++;
    // The pairs, including the terminating one, fill the front of the buffer, and the values'
    // extra room follows them. Example: three ALL entries take 4 * sizeof(ts_token_value) bytes
    // before the extra room begins.
    size_t pairs = (count + 1) * sizeof(ts_token_value);
    if (buffer_size < pairs)
        return TS_RESULT_TOO_SMALL;

    void* extra = (char*)buffer + pairs;
    size_t extra_size = buffer_size - pairs;
    ts_token_value* out = buffer;
    for (int32_t i = 0; i < tpl->n_entries; i++) {
        const ts_tv_template_entry* tp = &tpl->entries[i];
        if (!entry_in_all(tp))
            continue;
        out->t = tp->token;
        // The first entry that fails returns its result at once, before the terminating pair is
        // written.
        r = entry_query(&out->v, &extra, &extra_size, block, tp);
        if (r != TS_RESULT_OK)
            return r;
        out++;
    }
    out->t = 0;
    return TS_RESULT_OK;
}

uint32_t TsTokenValueQueryAllSize(size_t* psize, void* block, ts_tv_template* tpl)
{
    FW_UCHECK(psize != NULL, TS_RESULT_FAIL);
    uint32_t r = template_map_build(tpl);
    if (r != TS_RESULT_OK)
        return r;
    template_names_resolve(tpl);
    // The total starts with the terminating pair, then adds each ALL entry's pair and its extra
    // room, matching the layout TsTokenValueQueryAll writes.
    size_t size = sizeof(ts_token_value);
    for (int32_t i = 0; i < tpl->n_entries; i++) {
        const ts_tv_template_entry* tp = &tpl->entries[i];
        if (entry_in_all(tp))
            size += sizeof(ts_token_value) + entry_extra_size(block, tp);
    }
    *psize = size;
    return TS_RESULT_OK;
}

uint32_t TsTokenValueSet(void* block, uint32_t* pmask, ts_token token, ts_value value,
                         ts_tv_template* tpl)
{
    uint32_t r = template_map_build(tpl);
    if (r != TS_RESULT_OK)
        return r;
    ts_tv_template_entry* tp = map_lookup(tpl->map_set_entry, tpl, token);
    if (tp == NULL)
        return TS_RESULT_FAIL;
    r = entry_set(block, tp, value);
    // The entry's mask is ORed into *pmask only after a successful set. *pmask is never cleared
    // here.
    if (r == TS_RESULT_OK && pmask != NULL)
        *pmask |= tp->mask;
    return r;
}

uint32_t TsTokenValueSetMany(void* block, uint32_t* pcount, uint32_t* pmask,
                             const ts_token_value* tv, ts_tv_template* tpl)
{
    FW_UCHECK(tv != NULL, TS_RESULT_FAIL);
    uint32_t count = 0;
    // The masks are collected locally and then ORed into *pmask, so earlier bits survive. count
    // counts only the successful sets.
    uint32_t mask = 0;
    if (template_map_build(tpl) == TS_RESULT_OK) {
        for (; tv->t != 0; tv++) {
            ts_tv_template_entry* tp = map_lookup(tpl->map_set_entry, tpl, tv->t);
            if (tp != NULL && entry_set(block, tp, tv->v) == TS_RESULT_OK) {
                mask |= tp->mask;
                count++;
            }
        }
    }
    if (pcount != NULL)
        *pcount = count;
    if (pmask != NULL)
        *pmask |= mask;
    return TS_RESULT_OK;
}

// [SECTION] Comparison

template <typename T> static bool lists_equal(const T* a, const T* b)
{
    // NULL equals only NULL. Otherwise both lists must reach their 0 at the same index: {3,5,0}
    // against {3,5,7,0} fails at index 2.
    if (a == NULL || b == NULL)
        return a == b;
    for (size_t i = 0;; i++) {
        if (a[i] != b[i])
            return false;
        if (a[i] == 0)
            return true;
    }
}

static bool values_equal(ts_token type, const ts_value* a, const ts_value* b)
{
    uint32_t words = fw_token_type_words(type);
    // Vectors and matrices are compared by their words' bytes, words * 4 of them.
    if (words != 0) {
        if (a->p == NULL || b->p == NULL)
            return a->p == b->p;
        return TsMemCmp(a->p, b->p, words * 4u) == 0;
    }
    switch (type) {
    case TS_TOKEN_NONE:
        return true;
    case TS_TOKEN_STRING:
    case TS_TOKEN_CONSTANT_STRING:
        if (a->cstr == NULL || b->cstr == NULL)
            return a->cstr == b->cstr;
        return TsStrCmp(a->cstr, b->cstr) == 0;
    case TS_TOKEN_OBJECT_LIST:
        return lists_equal(a->ol, b->ol);
    case TS_TOKEN_TOKEN_LIST:
        return lists_equal(a->tl, b->tl);
    case TS_TOKEN_POINTER_LIST:
        return lists_equal(a->pl, b->pl);
    default:
        // Scalar types compare only the low 32 bits. Pointer types, and type 0 from a token with
        // no record, compare the whole value word.
        if (type != 0 && !fw_token_type_is_pointer(type))
            return a->u32 == b->u32;
        return a->u == b->u;
    }
}

int TsTokenValueCompare(const ts_token_value* tv1, const ts_token_value* tv2)
{
    // The result is 1 when equal and 0 when not. Two NULL lists are equal, and one NULL list is
    // not. The lists must hold the same tokens in the same order and end together.
    if (tv1 == NULL || tv2 == NULL)
        return tv1 == tv2;
    for (;; tv1++, tv2++) {
        if (tv1->t != tv2->t)
            return 0;
        if (tv1->t == 0)
            return 1;
        if (!values_equal(TsTokenType(tv1->t), &tv1->v, &tv2->v))
            return 0;
    }
}

// [SECTION] Dump

#define DUMP_LINE_SIZE 128
#define DUMP_COLUMN_SIZE 64
// 41 is the width of the "%5d:  %-32s " column for names of up to 32 characters (5 + 1 + 2 + 32 +
// 1), so continuation lines line up under the values.
#define DUMP_COLUMN_BLANK "                                         " // 41 spaces

// The prefix, callback and argument travel together so the recursive dump of nested lists passes a
// single pointer.
struct dump_state
{
    const char* prefix;
    ts_putline_cbfn putline;
    void* arg;
};

// Writes prefix + column + text (each may be cut to fit the line).
static void dump_line(const dump_state* d, const char* column, const char* text)
{
    char line[DUMP_LINE_SIZE];
    TsSprintfN(line, sizeof line, "%s%s%s", d->prefix, column, text);
    d->putline(line, d->arg);
}

static void dump_object(const dump_state* d, const char* column, ts_object* o)
{
    char text[DUMP_LINE_SIZE];
    if (o == NULL) {
        dump_line(d, column, "NULL OBJECT");
        return;
    }
    // Every dispatch callback is optional, and a missing object part prints its placeholder. The
    // line shows the object's address, then device:name and the type's token identifier.
    const ts_object_dispatch* c = o->dispatch;
    const char* device_name = "<NULL DEVICE>";
    const char* name = "<NULL>";
    const char* type_name = "<NULL>";
    if (c != NULL) {
        ts_object* device = c->device ? c->device(o) : NULL;
        if (device != NULL) {
            const char* dn = device->dispatch && device->dispatch->identifier
                                 ? device->dispatch->identifier(device)
                                 : NULL;
            device_name = dn ? dn : "<NULL>";
        }
        const char* on = c->identifier ? c->identifier(o) : NULL;
        if (on != NULL)
            name = on;
        const char* tn = c->type ? TsTokenIdentifier(c->type(o)) : NULL;
        if (tn != NULL)
            type_name = tn;
    }
    TsSprintfN(text, sizeof text, "%08" PRIxPTR " %s:%s  %s", (uintptr_t)o, device_name, name,
               type_name);
    dump_line(d, column, text);
}

// One line of a vector's elements, or of one matrix row.
static void dump_elements(const dump_state* d, const char* column, const int32_t* words, int n,
                          ts_token type)
{
    char text[DUMP_LINE_SIZE];
    size_t used = 0;
    text[used++] = '[';
    text[used] = '\0';
    // Integer vectors print with %d, float types with %f, and the remaining (fixed) types as the
    // word divided by 65536. Example: a fixed V2 of {98304, -65536} prints "[1.500000,-1.000000]".
    for (int i = 0; i < n; i++) {
        const char* sep = i == 0 ? "" : ",";
        int32_t w;
        TsMemCpy(&w, &words[i], 4);
        switch (type) {
        case TS_TOKEN_VECTOR2_INTEGER:
        case TS_TOKEN_VECTOR3_INTEGER:
        case TS_TOKEN_VECTOR4_INTEGER:
            used += TsSprintfN(text + used, sizeof text - used, "%s%d", sep, w);
            break;
        case TS_TOKEN_VECTOR2_FLOAT:
        case TS_TOKEN_VECTOR3_FLOAT:
        case TS_TOKEN_VECTOR4_FLOAT:
        case TS_TOKEN_MATRIX23_FLOAT:
        case TS_TOKEN_MATRIX34_FLOAT:
        case TS_TOKEN_MATRIX4_FLOAT: {
            float f;
            TsMemCpy(&f, &w, 4);
            used += TsSprintfN(text + used, sizeof text - used, "%s%f", sep, (double)f);
            break;
        }
        default: // fixed
            used += TsSprintfN(text + used, sizeof text - used, "%s%f", sep, (double)w / 65536.0);
            break;
        }
    }
    TsSprintfN(text + used, sizeof text - used, "]");
    dump_line(d, column, text);
}

// Declared ahead because a TOKEN_VALUE_LIST value dumps its nested list through dump_list.
static void dump_list(const dump_state* d, const ts_token_value* tv);

static void dump_value(const dump_state* d, const char* column, ts_token type, const ts_value* v)
{
    char text[DUMP_LINE_SIZE];
    text[0] = '\0';
    uint32_t words = fw_token_type_words(type);
    if (words != 0) {
        if (v->p == NULL) {
            dump_line(d, column, "NULL");
            return;
        }
        // Vectors print as one row. A 6-word matrix prints as 3 rows of 2, a 12-word one as 4 rows
        // of 3, and a 16-word one as 4 rows of 4. Rows after the first get the blank column.
        int rows = 1, cols = (int)words;
        if (words == 6)
            rows = 3, cols = 2;
        else if (words == 12)
            rows = 4, cols = 3;
        else if (words == 16)
            rows = 4, cols = 4;
        for (int r = 0; r < rows; r++)
            dump_elements(d, r == 0 ? column : DUMP_COLUMN_BLANK, v->vi + r * cols, cols, type);
        return;
    }
    switch (type) {
    case TS_TOKEN_BOOLEAN:
        // Any non-zero word prints as TRUE.
        TsSprintfN(text, sizeof text, "%s", v->u32 ? "TRUE" : "FALSE");
        break;
    case TS_TOKEN_POINTER:
    case TS_TOKEN_HANDLE:
        TsSprintfN(text, sizeof text, "%08" PRIxPTR, v->u);
        break;
    case TS_TOKEN_TOKEN: {
        const char* name = TsTokenIdentifier(v->t);
        if (name != NULL)
            TsSprintfN(text, sizeof text, "%s", name);
        else
            TsSprintfN(text, sizeof text, "??? %d", (int)v->t);
        break;
    }
    case TS_TOKEN_INT_8:
    case TS_TOKEN_INT_16:
    case TS_TOKEN_INT_32:
        TsSprintfN(text, sizeof text, "%d", v->i32);
        break;
    case TS_TOKEN_UINT_8:
        // Unsigned values print in decimal and hex: 200 prints as "200 (0xc8)".
        TsSprintfN(text, sizeof text, "%u (0x%02x)", v->u32, v->u32);
        break;
    case TS_TOKEN_UINT_16:
        TsSprintfN(text, sizeof text, "%u (0x%04x)", v->u32, v->u32);
        break;
    case TS_TOKEN_UINT_32:
        TsSprintfN(text, sizeof text, "%u (0x%08x)", v->u32, v->u32);
        break;
    case TS_TOKEN_FIXED:
        TsSprintfN(text, sizeof text, "%f", (double)v->x / 65536.0);
        break;
    case TS_TOKEN_FLOAT:
        TsSprintfN(text, sizeof text, "%f", (double)v->f);
        break;
    case TS_TOKEN_ANGLE: {
        // The low 16 bits are taken as a fraction of a full turn. Example: 0x4000 gives 16384 *
        // 360 = 5898240, which divided by 65536 prints as 90.000000.
        int32_t degrees_fixed = (int32_t)((v->u32 & 0xFFFFu) * 360u);
        TsSprintfN(text, sizeof text, "%f", (double)(float)((double)degrees_fixed / 65536.0));
        break;
    }
    case TS_TOKEN_COLOUR_RGB:
        // Bits 16 to 23, 8 to 15 and 0 to 7 print in that order: 0x00FF8000 prints as (255,128,0).
        TsSprintfN(text, sizeof text, "(%d,%d,%d)", (int)((v->u32 >> 16) & 0xFF),
                   (int)((v->u32 >> 8) & 0xFF), (int)(v->u32 & 0xFF));
        break;
    case TS_TOKEN_STRING:
    case TS_TOKEN_CONSTANT_STRING:
        TsSprintfN(text, sizeof text, "%s", v->cstr ? v->cstr : "NULL");
        break;
    case TS_TOKEN_OBJECT:
        dump_object(d, column, v->o);
        return;
    case TS_TOKEN_OBJECT_LIST:
    case TS_TOKEN_TOKEN_LIST:
    case TS_TOKEN_POINTER_LIST: {
        if (v->p == NULL) {
            dump_line(d, column, "NULL");
            return;
        }
        // Each element gets its own line, with the column only on the first. A list whose first
        // element is the terminator prints "Empty List".
        bool any = false;
        for (size_t i = 0;; i++) {
            const char* col = any ? DUMP_COLUMN_BLANK : column;
            if (type == TS_TOKEN_OBJECT_LIST) {
                if (v->ol[i] == NULL)
                    break;
                dump_object(d, col, v->ol[i]);
            } else if (type == TS_TOKEN_TOKEN_LIST) {
                if (v->tl[i] == 0)
                    break;
                const char* name = TsTokenIdentifier(v->tl[i]);
                if (name != NULL)
                    TsSprintfN(text, sizeof text, "%s", name);
                else
                    TsSprintfN(text, sizeof text, "??? %d", (int)v->tl[i]);
                dump_line(d, col, text);
            } else {
                if (v->pl[i] == NULL)
                    break;
                TsSprintfN(text, sizeof text, "%08" PRIxPTR, (uintptr_t)v->pl[i]);
                dump_line(d, col, text);
            }
            any = true;
        }
        if (!any)
            dump_line(d, column, "Empty List");
        return;
    }
    // A nested list's lines take the place of this entry's line. They carry the same prefix and
    // their own indices, counted from 0.
    case TS_TOKEN_TOKEN_VALUE_LIST:
        if (v->tvl == NULL)
            dump_line(d, column, "NULL");
        else
            dump_list(d, v->tvl);
        return;
    // These types print the column with empty text.
    default: // NONE and the types that print nothing
        break;
    }
    dump_line(d, column, text);
}

static void dump_list(const dump_state* d, const ts_token_value* tv)
{
    for (int index = 0; tv->t != 0; tv++, index++) {
        ts_token_entry* e = fw_token_entry(tv->t);
        // A token with no record is printed raw, as its index, the token in hex and the value
        // word.
        if (e == NULL) {
            char line[DUMP_LINE_SIZE];
            TsSprintfN(line, sizeof line, "%s  %5d:  ??? (%08x) %08" PRIxPTR, d->prefix, index,
                       tv->t, tv->v.u);
            d->putline(line, d->arg);
            continue;
        }
        char column[DUMP_COLUMN_SIZE];
        // Example: index 3 and "width" give "    3:  width" padded to 41 characters. Longer names
        // widen the column, and it is cut at 63 characters.
        TsSprintfN(column, sizeof column, "%5d:  %-32s ", index, e->identifier);
        dump_value(d, column, e->type, &tv->v);
    }
}

void TsTokenValueDump(const ts_token_value* tv, const char* prefix, ts_putline_cbfn putline,
                      void* arg)
{
    FW_UCHECK(putline != NULL);
    if (tv == NULL)
        return;
    // A NULL prefix prints as an empty one.
    dump_state d = {prefix ? prefix : "", putline, arg};
    dump_list(&d, tv);
}

// [SECTION] Set-up texts

#define SETUP_KW_TRUE 0x80
#define SETUP_KW_FALSE 0x81
#define SETUP_NAME_MAX 39
// The value of a BOOLEAN named without a value: a true value.
#define SETUP_FLAG_TRUE 0x81

// The four keyword spellings map onto two ids, which setup_read_value accepts only for BOOLEAN
// tokens.
static const ts_lexer_keyword setup_keywords[] = {
    {"true", SETUP_KW_TRUE},
    {"t", SETUP_KW_TRUE},
    {"false", SETUP_KW_FALSE},
    {"f", SETUP_KW_FALSE},
};

static const char* setup_expand_name(const char* name)
{
    // Only single-character names are expanded: "w" becomes "width", while "wd" and the empty name
    // stay as they are.
    if (name[0] != '\0' && name[1] == '\0') {
        switch (name[0]) {
        case 'w':
        case 'W':
            return "width";
        case 'h':
        case 'H':
            return "height";
        case 'b':
        case 'B':
            return "pixel_bits";
        case 'm':
        case 'M':
            return "mode";
        }
    }
    return name;
}

// Reads the value at the lexer's current token into pair (pair->t stays 0 when it fits no
// token); *pleft is the room from the pair to the end of the buffer, a string is copied to its
// tail.
static void setup_read_value(ts_lexer* lex, const char* name, ts_token_value* pair, size_t* pleft)
{
    // TsTokenFindType walks the token list newest first and returns the first token whose base
    // name matches and whose type appears anywhere in the array. The order of these arrays
    // therefore sets no preference among types.
    static const ts_token token_types[] = {TS_TOKEN_TOKEN};
    static const ts_token string_types[] = {TS_TOKEN_STRING, TS_TOKEN_CONSTANT_STRING};
    static const ts_token integer_types[] = {TS_TOKEN_INT_32,  TS_TOKEN_UINT_32, TS_TOKEN_INT_16,
                                             TS_TOKEN_UINT_16, TS_TOKEN_INT_8,   TS_TOKEN_UINT_8,
                                             TS_TOKEN_FLOAT,   TS_TOKEN_FIXED,   TS_TOKEN_BOOLEAN};
    static const ts_token real_types[] = {TS_TOKEN_FLOAT, TS_TOKEN_FIXED};
    static const ts_token boolean_types[] = {TS_TOKEN_BOOLEAN};

    ts_token type = 0;
    switch (lex->current.id) {
    case T_IDENT: {
        // Both are needed: a TOKEN-typed token for the name and a token matching the value text as
        // a pattern.
        ts_token t = TsTokenFindType(&type, name, token_types, 1);
        ts_token value = TsTokenFind(lex->current.v.string);
        if (t != 0 && value != 0) {
            pair->t = t;
            pair->v.t = value;
        }
        break;
    }
    case T_STRING: {
        ts_token t = TsTokenFindType(&type, name, string_types, 2);
        size_t need = TsStrLen(lex->current.v.string) + 1;
        // Strings are stacked from the buffer's end downward, and *pleft shrinks by each copy.
        // Room for two pairs, this one and the terminator, must remain afterwards. Example: with
        // 100 bytes left, "abc" needs 4, leaves 96 and is copied 96 bytes past the pair.
        if (t != 0 && *pleft >= need && *pleft - need >= 2 * sizeof(ts_token_value)) {
            *pleft -= need;
            char* copy = (char*)pair + *pleft;
            TsMemCpy(copy, lex->current.v.string, need);
            pair->t = t;
            pair->v.str = copy;
        }
        break;
    }
    case T_INTEGER: {
        int32_t n = lex->current.v.integer;
        ts_token t = TsTokenFindType(&type, name, integer_types, 9);
        if (t == 0)
            break;
        pair->t = t;
        // An integer is narrowed to the found type with no range check. 300 becomes 44 for a
        // UINT_8, 3 becomes 0x30000 (3.0) for a FIXED, and a BOOLEAN is TRUE for any non-zero
        // value.
        switch (type) {
        case TS_TOKEN_BOOLEAN:
            pair->v.b = n != 0;
            break;
        case TS_TOKEN_INT_8:
        case TS_TOKEN_UINT_8:
            pair->v.u32 = (uint8_t)n;
            break;
        case TS_TOKEN_INT_16:
        case TS_TOKEN_UINT_16:
            pair->v.u32 = (uint16_t)n;
            break;
        case TS_TOKEN_FIXED:
            pair->v.u32 = (uint32_t)n << 16;
            break;
        case TS_TOKEN_FLOAT:
            pair->v.f = (float)n;
            break;
        default:
            pair->v.i32 = n;
            break;
        }
        break;
    }
    case T_REAL: {
        float f = lex->current.v.real;
        ts_token t = TsTokenFindType(&type, name, real_types, 2);
        if (t == 0)
            break;
        pair->t = t;
        // Example: 2.5 becomes 163840 for a FIXED token.
        if (type == TS_TOKEN_FIXED)
            pair->v.x = float_to_fixed(f);
        else
            pair->v.f = f;
        break;
    }
    case SETUP_KW_TRUE:
    case SETUP_KW_FALSE: {
        ts_token t = TsTokenFindType(&type, name, boolean_types, 1);
        if (t != 0) {
            pair->t = t;
            pair->v.b = lex->current.id == SETUP_KW_TRUE;
        }
        break;
    }
    default:
        // The pair stays at token 0 here, so the caller reports "unknown token" as well.
        lex->error(lex, "expecting a value");
        break;
    }
    // The lexer moves past the value even when it fitted no token, so parsing resumes at the next
    // name.
    lex->advance(lex);
}

uint32_t TsStringToTokenValue(ts_token_value* buffer, size_t buffer_size, const char* text)
{
    FW_UCHECK(buffer != NULL && text != NULL, TS_RESULT_FAIL);
    // The buffer must hold at least the terminating pair.
    if (buffer_size < sizeof(ts_token_value))
        return TS_RESULT_TOO_SMALL;

    ts_lexer* lex = TsLexerAllocate(setup_keywords, 4);
    if (lex == NULL)
        return TS_RESULT_NO_MEMORY;
    uint32_t r = TsLexerPushString(lex, text, "string");
    if (r != TS_RESULT_OK) {
        TsLexerFree(lex);
        return r;
    }
    // The lexer is advanced once to load the first token before the loop examines lex->current.
    lex->advance(lex);

    // A name given without a value is accepted for an untyped token, whose value stays 0, or for a
    // BOOLEAN token.
    static const ts_token flag_types[] = {TS_TOKEN_NONE, TS_TOKEN_BOOLEAN};
    ts_token_value* pair = buffer;
    size_t left = buffer_size; // from pair to the end of the buffer, strings excluded
    while (lex->current.id != T_EOF) {
        // Any run of commas before a name is skipped.
        while (lex->current.id == ',')
            lex->advance(lex);
        // Parsing stops quietly at anything other than a name, or when less than two pairs of room
        // remain (this pair and the terminator). Everything read so far is kept.
        if (lex->current.id != T_IDENT || left < 2 * sizeof(ts_token_value))
            break;

        char name[SETUP_NAME_MAX + 1];
        // The name is cut to SETUP_NAME_MAX characters and always terminated.
        TsStrNCpy(name, lex->current.v.string, SETUP_NAME_MAX);
        name[SETUP_NAME_MAX] = '\0';
        const char* full_name = setup_expand_name(name);
        lex->advance(lex);

        pair->t = 0;
        pair->v.u = 0;
        if (lex->current.id == ':' || lex->current.id == '=') {
            lex->advance(lex);
            setup_read_value(lex, full_name, pair, &left);
        } else {
            ts_token type = 0;
            ts_token t = TsTokenFindType(&type, full_name, flag_types, 2);
            if (t != 0) {
                pair->t = t;
                if (type == TS_TOKEN_BOOLEAN)
                    pair->v.u32 = SETUP_FLAG_TRUE;
            }
        }

        // An unmatched name uses no room, and its pair slot is reused for the next name.
        if (pair->t == 0) {
            lex->error(lex, "unknown token");
        } else {
            pair++;
            left -= sizeof(ts_token_value);
        }
    }
    // The terminator is always written, and the result is OK even after errors were reported
    // through the lexer.
    pair->t = 0;
    pair->v.u = 0;
    TsLexerFree(lex);
    return TS_RESULT_OK;
}
