// Name patterns and name registries.
//
// A registry is a ts_list of entries (REGISTRY blocks under the framework's anchor), each pointing
// at an item whose second pointer-sized word is its identifier. Entries are added at the head, so
// a search from the head finds the newest of equally named items first; enumeration runs from the
// tail, in the order of adding.
//
// Registries are searched linearly and often (every name a file refers to is resolved here), so
// the pattern matcher is linear in the name: on a mismatch after a "*" it resumes one character
// further behind the last "*" instead of trying every split recursively. This gives the same
// answers as the recursive definition: only the last "*" matters once a later part has matched.
#include "fw_state.h"

struct registry_entry
{
    ts_node node;
    void* item;
};

// [SECTION] Name patterns

static int fold_upper(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
}

// The pattern character at p, with "/" read as the end of the pattern.
static char pattern_char(const char* p)
{
    return *p == '/' ? 0 : *p;
}

int TsNamePatternMatch(const char* pattern, const char* name)
{
    if (pattern == NULL)
        return 1;
    if (name == NULL)
        return 0;
    const char* p = pattern;
    const char* n = name;
    const char* star = NULL;  // pattern just behind the last "*" seen
    const char* retry = NULL; // where the name resumes when that "*" takes one more character
    while (*n != 0) {
        char pc = pattern_char(p);
        if (pc == '*') {
            star = ++p;
            retry = n;
        } else if (pc != 0 && (pc == '?' || fold_upper(pc) == fold_upper(*n))) {
            p++;
            n++;
        } else if (star != NULL) {
            p = star;
            n = ++retry;
        } else {
            return 0;
        }
    }
    while (pattern_char(p) == '*')
        p++;
    return pattern_char(p) == 0;
}

// [SECTION] Registries

static const char* item_identifier(const void* item)
{
    const char* identifier;
    TsMemCpy(&identifier, (const char*)item + sizeof(void*), sizeof identifier);
    return identifier;
}

static registry_entry* entry_of(ts_node* node)
{
    return (registry_entry*)node;
}

static bool is_end(ts_registry* reg, ts_node* node)
{
    return node == (ts_node*)&reg->list.null;
}

static bool is_start(ts_registry* reg, ts_node* node)
{
    return node == (ts_node*)&reg->list.head;
}

ts_registry* TsRegistryNew(ts_registry* reg)
{
    FW_UCHECK(reg != NULL, reg);
    TsNewList(&reg->list);
    reg->count = 0;
    return reg;
}

void TsRegistryClear(ts_registry* reg)
{
    FW_UCHECK(reg != NULL);
    while (ts_node* node = TsRemHead(&reg->list))
        TsResFree(node);
    reg->count = 0;
}

void* TsRegistryAdd(ts_registry* reg, void* item)
{
    FW_UCHECK(reg != NULL, NULL);
    FW_UCHECK(item != NULL, NULL);
    registry_entry* e =
        (registry_entry*)TsResAllocate(fw.res, sizeof(registry_entry), TS_MEMORY_REGISTRY);
    if (e == NULL)
        return NULL;
    e->item = item;
    TsAddHead(&reg->list, &e->node);
    reg->count++;
    return item;
}

uint32_t TsRegistryAddMany(ts_registry* reg, void** items, uint32_t n)
{
    FW_UCHECK(reg != NULL, 0);
    FW_UCHECK(items != NULL, 0);
    for (uint32_t i = 0; i < n; i++)
        TsRegistryAdd(reg, items[i]);
    return n;
}

void* TsRegistryRemove(ts_registry* reg, void* item)
{
    FW_UCHECK(reg != NULL, NULL);
    for (ts_node* node = reg->list.head; !is_end(reg, node); node = node->next) {
        if (entry_of(node)->item == item) {
            TsRemove(node);
            TsResFree(node);
            reg->count--;
            return item;
        }
    }
    return NULL;
}

uint32_t TsRegistryRemoveMany(ts_registry* reg, void** items, uint32_t n)
{
    FW_UCHECK(reg != NULL, 0);
    FW_UCHECK(items != NULL, 0);
    uint32_t removed = 0;
    for (uint32_t i = 0; i < n; i++)
        if (TsRegistryRemove(reg, items[i]) != NULL)
            removed++;
    return removed;
}

void* TsRegistryFind(ts_registry* reg, const char* pattern)
{
    FW_UCHECK(reg != NULL, NULL);
    for (ts_node* node = reg->list.head; !is_end(reg, node); node = node->next) {
        void* item = entry_of(node)->item;
        if (TsNamePatternMatch(pattern, item_identifier(item)))
            return item;
    }
    return reg->find_failed ? reg->find_failed(pattern) : NULL;
}

uint32_t TsRegistryFindMany(ts_registry* reg, const char* pattern, void** items, uint32_t max)
{
    FW_UCHECK(reg != NULL, 0);
    FW_UCHECK(items != NULL || max == 0, 0);
    uint32_t found = 0;
    for (ts_node* node = reg->list.head; !is_end(reg, node) && found < max; node = node->next) {
        void* item = entry_of(node)->item;
        if (TsNamePatternMatch(pattern, item_identifier(item)))
            items[found++] = item;
    }
    return found;
}

uint32_t TsRegistryCount(ts_registry* reg, const char* pattern)
{
    FW_UCHECK(reg != NULL, 0);
    if (pattern == NULL)
        return reg->count;
    uint32_t found = 0;
    for (ts_node* node = reg->list.head; !is_end(reg, node); node = node->next)
        if (TsNamePatternMatch(pattern, item_identifier(entry_of(node)->item)))
            found++;
    return found;
}

uint32_t TsRegistryEnum(ts_registry* reg, const char* pattern, ts_enum_cbfn callback, void* arg)
{
    FW_UCHECK(reg != NULL, 0);
    FW_UCHECK(callback != NULL, 0);
    // The previous entry is taken before the call, so the callback may remove its own item.
    ts_node* prev;
    for (ts_node* node = reg->list.tail; !is_start(reg, node); node = prev) {
        prev = node->prev;
        void* item = entry_of(node)->item;
        if (TsNamePatternMatch(pattern, item_identifier(item))) {
            uint32_t r = callback(item, arg);
            if (r != 0)
                return r;
        }
    }
    return 0;
}

uint32_t TsRegistryNewStatic(ts_registry* /*reg*/, void** /*items*/, uint32_t /*n*/)
{
    return 0;
}

uint32_t TsRegistryAddStatic(ts_registry* /*reg*/, void* /*item*/)
{
    return 0;
}

uint32_t TsRegistryRemoveStatic(ts_registry* /*reg*/, void* /*item*/)
{
    return 0;
}
