// Resource memory: zero-filled blocks that carry a class and hang under a parent block, freed
// with their whole subtree; and the registry of resource classes.
//
// Layout of one allocation from the installed allocator:
//
//     [header pad][header][block pad][block ...]
//
// - The header (res_header) sits at the start of the memory, or a few bytes in when the allocator
//   guarantees less than a header's own alignment. Its last field is the magic 0xDEADBEEF, whose
//   last byte is never zero.
// - The block starts right behind the header, rounded up to the class's alignment. The bytes
//   between header and block are zero (the memory is zero-filled), so the header of a block is
//   found by stepping back from the block over zero bytes, then over one header. Every operation
//   taking a block does that first, and checks the header (self pointer and magic) before use.
// - The header records the block's size as the number of 4-byte words that header and block
//   occupy together, so the size a block reports is the size asked for rounded up to 4.
//
// Tree invariants:
// - A block's children form a ts_slist of their headers' links, the most recently attached first.
// - Freeing a block marks it with class 127 first, so freeing it again from its own free callback
//   (or from a child's) does nothing; then its class's free callback runs, then its children are
//   freed newest first, then it leaves its parent's list and its memory goes back to the allocator
//   with the header's self pointer and magic destroyed.
// - The class index (fw.resource_class_index) says for every class number whether it is
//   registered, and gives its alignment and free callback.
#include "fw_file_hints.h"
#include "fw_state.h"
#include "image_private.h"

#include <cstddef>

#define RES_MAGIC 0xDEADBEEFu
// Alignment of classes that give none (0 or less): enough for any record holding pointers.
#define RES_DEFAULT_ALIGN 16u
// Header and block together stay below 2 GiB, so the word count and every size fit 32 bits.
#define RES_MAX_BYTES 0x7FFFFFF0u

struct res_header
{
    ts_snode link;       // in the parent's children
    ts_slist children;   // headers of the children, the newest first
    uint32_t size_words; // header and block together, in 4-byte words
    uint8_t res_class;
    uint8_t mem_offset; // bytes from the allocator's memory to the header
    uint8_t unused[2];
    res_header* self;
    uint32_t block_pad; // zero bytes between header and block
    uint32_t magic;     // last: its last byte is never zero
};

static_assert(offsetof(res_header, magic) + sizeof(uint32_t) == sizeof(res_header),
              "the magic must end the header: blocks find their header by it");
static_assert(sizeof(res_header) % alignof(res_header) == 0 && sizeof(res_header) % 4 == 0);
static_assert(offsetof(ts_resource_class, identifier) == sizeof(void*),
              "registries find a class record by the identifier in its second word");

#define RES_HEADER_SIZE ((uint32_t)sizeof(res_header))
#define ISRESOURCE(r) ((r)->self == (r) && (r)->magic == RES_MAGIC)

// [SECTION] Framework classes

ts_resource_class fw_resource_classes[FW_RESOURCE_CLASS_COUNT] = {
    {NULL, "REGISTRY", TS_MEMORY_REGISTRY, NULL, 0},
    {NULL, "ANCHOR", TS_MEMORY_ANCHOR, NULL, 0},
    {NULL, "RESOURCE_CLASS", TS_MEMORY_RESOURCE_CLASS, NULL, 0},
    {NULL, "SCRATCH,", TS_MEMORY_SCRATCH, NULL, 16},
    {NULL, "STRING", TS_MEMORY_STRING, NULL, 1},
    {NULL, "FILE", TS_MEMORY_FILE, fw_file_free, 0},
    {NULL, "POOL", TS_MEMORY_POOL, NULL, 16},
    {NULL, "EXCEPTION_HANDLER", TS_MEMORY_EXCEPTION_HANDLER, NULL, 0},
    {NULL, "TOKEN", TS_MEMORY_TOKEN, NULL, 0},
    {NULL, "TOKEN_MAP", TS_MEMORY_TOKEN_MAP, NULL, 8},
    {NULL, "DATAFILE", TS_MEMORY_DATAFILE, NULL, 0},
    {NULL, "LEXER", TS_MEMORY_LEXER, NULL, 0},
    {NULL, "OBJECT_LIST", TS_MEMORY_OBJECT_LIST, NULL, 0},
    {NULL, "OBJECT_LIST_ENTRY", TS_MEMORY_OBJECT_LIST_ENTRY, NULL, 0},
    {NULL, "APPLICATION", TS_MEMORY_APPLICATION, NULL, 0},
    {NULL, "IMAGE", TS_MEMORY_IMAGE, fw_image_free, 0},
    {NULL, "IMAGE_ARENA", TS_MEMORY_IMAGE_ARENA, NULL, 0},
    {NULL, "IMAGE_SECTIONS", TS_MEMORY_IMAGE_SECTIONS, NULL, 0},
    {NULL, "IMAGE_NAMES", TS_MEMORY_IMAGE_NAMES, NULL, 0},
    {NULL, "OBJECT", TS_MEMORY_OBJECT, TsObjectFree, 16},
    {NULL, "OBJECT_DATA", TS_MEMORY_OBJECT_DATA, NULL, 16},
    {NULL, "DRIVER", TS_MEMORY_DRIVER, NULL, 0},
    {NULL, "FMT_RESULTS", TS_MEMORY_FMT_RESULTS, NULL, 0},
    {NULL, "TOKEN_VALUE", TS_MEMORY_TOKEN_VALUE, NULL, 0},
    {NULL, "TOKEN_TEMPLATE", TS_MEMORY_TOKEN_TEMPLATE, NULL, 0},
};

// [SECTION] Headers

static res_header* header_of(void* block)
{
    const unsigned char* p = (const unsigned char*)block;
    while (p[-1] == 0)
        p--;
    return (res_header*)(p - RES_HEADER_SIZE);
}

static void* block_of(res_header* res)
{
    return (char*)res + RES_HEADER_SIZE + res->block_pad;
}

static res_header* header_of_link(ts_snode* link)
{
    return (res_header*)link; // the link is the header's first field
}

static uint32_t class_alignment(const ts_resource_class* rclass)
{
    return rclass->alignment <= 0 ? RES_DEFAULT_ALIGN : (uint32_t)rclass->alignment;
}

static uintptr_t align_up(uintptr_t value, uintptr_t alignment)
{
    return (value + alignment - 1) & ~(alignment - 1);
}

// [SECTION] Allocate and free

static void* res_allocate(void* vparent, size_t size, uint8_t res_class, bool cleared);

void* TsResAllocate(void* vparent, size_t size, uint8_t res_class)
{
    return res_allocate(vparent, size, res_class, true);
}

void* fw_res_allocate_uncleared(void* parent, size_t size, uint8_t res_class)
{
    return res_allocate(parent, size, res_class, false);
}

static void* res_allocate(void* vparent, size_t size, uint8_t res_class, bool cleared)
{
    FW_CHECK(fw.resource_class_index[res_class] != NULL, NULL);
    res_header* parent = NULL;
    if (vparent != NULL) {
        parent = header_of(vparent);
        FW_UCHECK(ISRESOURCE(parent), NULL);
    }

    uint32_t malign = TsMemAlign(res_class);
    FW_CHECK(malign && (((malign - 1) & malign) == 0), NULL);
    uint32_t calign = class_alignment(fw.resource_class_index[res_class]);
    FW_CHECK(calign && (((calign - 1) & calign) == 0), NULL);

    // The header needs its own alignment, the block the class's; memory aligned to malign may
    // need up to header_pad bytes before the header and block_pad between header and block.
    uint32_t hdr_align = alignof(res_header);
    uint32_t header_pad = (hdr_align - 1) & ~(malign - 1);
    uint32_t base_align = malign > hdr_align ? malign : hdr_align;
    uint32_t block_pad = (calign - 1) & ~(base_align - 1);
    uint32_t overhead = header_pad + RES_HEADER_SIZE + block_pad;
    if (size > RES_MAX_BYTES - overhead) {
        TsFailure("TsResAllocate: too large with size=%zu, type=%d", size, res_class);
        return NULL;
    }
    uint32_t rounded = (uint32_t)((size + 3) & ~(size_t)3);

    unsigned char* mem;
    if (cleared) {
        mem = (unsigned char*)TsMemAllocate(overhead + rounded, res_class);
    } else {
        // Only the header's side needs its zeros (the padding is found by them); the block
        // keeps whatever the memory held.
        FW_CHECK(fw.mem != NULL && fw.mem->allocate != NULL, NULL);
        mem = (unsigned char*)fw.mem->allocate(overhead + rounded, res_class);
        if (mem != NULL)
            TsMemSet(mem, 0, overhead);
    }
    if (mem == NULL)
        return NULL;
    uintptr_t header_at = align_up((uintptr_t)mem, hdr_align);
    uintptr_t block_at = align_up(header_at + RES_HEADER_SIZE, calign);
    uintptr_t actual_pad = (header_at - (uintptr_t)mem) + (block_at - header_at - RES_HEADER_SIZE);
    uintptr_t pad = header_pad + block_pad;
    if (actual_pad > pad) {
        TS_ASSERT(actual_pad <= pad);
        TsFailure("Memory allocator broke alignment");
        TsMemFree(mem);
        return NULL;
    }

    if (!cleared) // the bytes that round the size up are cleared all the same
        TsMemSet((unsigned char*)block_at + size, 0, rounded - size);
    res_header* res = (res_header*)header_at;
    res->res_class = res_class;
    res->size_words = (RES_HEADER_SIZE + rounded) / 4;
    res->mem_offset = (uint8_t)(header_at - (uintptr_t)mem);
    res->block_pad = (uint32_t)(block_at - header_at - RES_HEADER_SIZE);
    TsSListNew(&res->children);
    res->self = res;
    res->magic = RES_MAGIC;
    if (parent != NULL)
        TsSListAddHead(&parent->children, &res->link);
    return (void*)block_at;
}

static void res_free(res_header* res, bool callback)
{
    FW_CHECK(ISRESOURCE(res));
    if (res->res_class == FW_CLASS_BEING_FREED)
        return;
    FW_CHECK(fw.resource_class_index[res->res_class] != NULL);
    const ts_resource_class* rclass = fw.resource_class_index[res->res_class];
    uint8_t res_class = res->res_class;
    res->res_class = FW_CLASS_BEING_FREED;

    if (callback && rclass->free_cb != NULL)
        rclass->free_cb(block_of(res), res_class, (size_t)res->size_words * 4);

    while (res->children.first != NULL)
        res_free(header_of_link(TsSListRemHead(&res->children)), true);

    if (res->link.prev != NULL)
        TsSListRemove(&res->link);

    unsigned char* mem = (unsigned char*)res - res->mem_offset;
    res->magic = 1;
    res->self = NULL;
    TsMemFree(mem);
}

void TsResFree(void* vres)
{
    FW_UCHECK(vres != NULL);
    res_free(header_of(vres), true);
}

void TsResFreeNoCallback(void* vres)
{
    FW_UCHECK(vres != NULL);
    res_free(header_of(vres), false);
}

// [SECTION] Tree

void* TsResAdd(void* vparent, void* vchild)
{
    FW_UCHECK(vparent != NULL, NULL);
    FW_UCHECK(vchild != NULL, NULL);
    res_header* parent = header_of(vparent);
    res_header* child = header_of(vchild);
    FW_UCHECK(ISRESOURCE(parent), NULL);
    FW_UCHECK(ISRESOURCE(child), NULL);
    TsSListRemove(&child->link);
    TsSListAddHead(&parent->children, &child->link);
    return vchild;
}

void* TsResRemove(void* vres)
{
    FW_UCHECK(vres != NULL, NULL);
    res_header* res = header_of(vres);
    FW_UCHECK(ISRESOURCE(res), NULL);
    TsSListRemove(&res->link);
    return vres;
}

uint8_t TsResClass(void* vres)
{
    FW_UCHECK(vres != NULL, 0);
    res_header* res = header_of(vres);
    FW_UCHECK(ISRESOURCE(res), 0);
    return res->res_class;
}

int TsResIsChild(void* vparent, void* vchild)
{
    FW_UCHECK(vparent != NULL, 0);
    FW_UCHECK(vchild != NULL, 0);
    res_header* parent = header_of(vparent);
    res_header* child = header_of(vchild);
    FW_UCHECK(ISRESOURCE(parent), 0);
    FW_UCHECK(ISRESOURCE(child), 0);
    for (ts_snode* n = parent->children.first; n != NULL; n = n->next)
        if (n == &child->link)
            return 1;
    return 0;
}

size_t TsResSize(void* vres)
{
    FW_UCHECK(vres != NULL, 0);
    res_header* res = header_of(vres);
    FW_UCHECK(ISRESOURCE(res), 0);
    return (size_t)res->size_words * 4 - RES_HEADER_SIZE;
}

static size_t size_total(res_header* res)
{
    size_t total = (size_t)res->size_words * 4 - RES_HEADER_SIZE;
    for (ts_snode* n = res->children.first; n != NULL; n = n->next)
        total += size_total(header_of_link(n));
    return total;
}

size_t TsResSizeTotal(void* vres)
{
    FW_UCHECK(vres != NULL, 0);
    res_header* res = header_of(vres);
    FW_UCHECK(ISRESOURCE(res), 0);
    return size_total(res);
}

uint32_t TsResChildEnum(void* vres, ts_enum_cbfn callback, void* arg)
{
    FW_UCHECK(vres != NULL, 0);
    FW_UCHECK(callback != NULL, 0);
    res_header* res = header_of(vres);
    FW_UCHECK(ISRESOURCE(res), 0);
    // The next child is taken before the call, so the callback may free the child it gets.
    ts_snode* next;
    for (ts_snode* n = res->children.first; n != NULL; n = next) {
        next = n->next;
        uint32_t r = callback(block_of(header_of_link(n)), arg);
        if (r != 0)
            return r;
    }
    return 0;
}

int TsResCheck(void* vres, int /*flag*/)
{
    if (vres == NULL)
        return 0;
    res_header* res = header_of(vres);
    return ISRESOURCE(res) ? 1 : 0;
}

char* TsResStrDup(void* vparent, const char* str)
{
    FW_UCHECK(str != NULL, NULL);
    size_t n = TsStrLen(str) + 1;
    char* copy = (char*)TsResAllocate(vparent, n, TS_MEMORY_STRING);
    if (copy != NULL)
        TsMemCpy(copy, str, n);
    return copy;
}

// [SECTION] Dump

static void dump(res_header* res, int depth, ts_putline_cbfn putline, void* arg)
{
    char* line = TsScratchString();
    size_t size = TsScratchStringSize();
    size_t indent = (size_t)depth * 2 < size - 1 ? (size_t)depth * 2 : size - 1;
    TsMemSet(line, ' ', indent);
    line[indent] = 0;
    const ts_resource_class* rclass = fw.resource_class_index[res->res_class];
    if (rclass == NULL) {
        TsSprintfN(line + indent, size - indent, "0x%08llx ??? (%02X)",
                   (unsigned long long)((uintptr_t)res + RES_HEADER_SIZE), res->res_class);
        putline(line, arg);
        return;
    }
    TsSprintfN(line + indent, size - indent, "0x%08llx %-20s %d",
               (unsigned long long)(uintptr_t)block_of(res), rclass->identifier,
               (int)(res->size_words * 4));
    putline(line, arg);
    for (ts_snode* n = res->children.first; n != NULL; n = n->next)
        dump(header_of_link(n), depth + 1, putline, arg);
}

void TsResDump(void* vres, ts_putline_cbfn putline, void* arg)
{
    FW_UCHECK(vres != NULL);
    FW_UCHECK(putline != NULL);
    res_header* res = header_of(vres);
    FW_UCHECK(ISRESOURCE(res));
    dump(res, 0, putline, arg);
}

// [SECTION] Class registry

ts_resource_class* TsResClassAdd(ts_resource_class* rclass)
{
    FW_UCHECK(rclass != NULL, NULL);
    FW_UCHECK(rclass->res_class == TS_MEMORY_REGISTRY || rclass->res_class == TS_MEMORY_ANCHOR ||
                  fw.resource_class_index[rclass->res_class] == NULL,
              NULL);
    fw.resource_class_index[rclass->res_class] = rclass;
    TsRegistryAdd(&fw.resource_classes, rclass);
    return rclass;
}

ts_resource_class* TsResClassRemove(ts_resource_class* rclass)
{
    FW_UCHECK(rclass != NULL, NULL);
    FW_UCHECK(fw.resource_class_index[rclass->res_class] != NULL, NULL);
    fw.resource_class_index[rclass->res_class] = NULL;
    return (ts_resource_class*)TsRegistryRemove(&fw.resource_classes, rclass);
}

ts_resource_class* TsResClassFind(const char* pattern)
{
    return (ts_resource_class*)TsRegistryFind(&fw.resource_classes, pattern);
}

ts_find_failed_cbfn TsResClassFindHook(ts_find_failed_cbfn hook)
{
    ts_find_failed_cbfn previous = fw.resource_classes.find_failed;
    fw.resource_classes.find_failed = hook;
    return previous;
}

uint32_t TsResClassAddMany(ts_resource_class** items, uint32_t n)
{
    FW_UCHECK(items != NULL, 0);
    for (uint32_t i = 0; i < n; i++)
        TsResClassAdd(items[i]);
    return n;
}

uint32_t TsResClassRemoveMany(ts_resource_class** items, uint32_t n)
{
    FW_UCHECK(items != NULL, 0);
    uint32_t removed = 0;
    for (uint32_t i = 0; i < n; i++)
        if (TsResClassRemove(items[i]) != NULL)
            removed++;
    return removed;
}

uint32_t TsResClassFindMany(const char* pattern, ts_resource_class** items, uint32_t max)
{
    return TsRegistryFindMany(&fw.resource_classes, pattern, (void**)items, max);
}

uint32_t TsResClassCount(const char* pattern)
{
    return TsRegistryCount(&fw.resource_classes, pattern);
}

uint32_t TsResClassEnum(const char* pattern, ts_enum_cbfn callback, void* arg)
{
    return TsRegistryEnum(&fw.resource_classes, pattern, callback, arg);
}

const char* TsResClassIdentifier(uint8_t res_class)
{
    const ts_resource_class* rclass = fw.resource_class_index[res_class];
    return rclass != NULL && rclass->identifier != NULL ? rclass->identifier : "<NULL>";
}
