// The installable allocator and the memory functions over it. Every engine allocation passes
// through the installed ts_allocator with its resource class; the class must be registered.
#include "fw_state.h"

#include <cstdlib>

// [SECTION] Standard allocator "malloc"

static void* std_allocate(size_t size, uint8_t res_class)
{
    // A request for zero bytes asks malloc for one byte, so a successful call returns a pointer
    // that std_free can take back; on failure TsFailure reports the size and class, and the NULL
    // is passed on.
    void* p = std::malloc(size != 0 ? size : 1);
    if (p == NULL)
        TsFailure("TsStdlibAllocate: failed with size=%zu, type=%d", size, res_class);
    return p;
}

static void std_free(void* block)
{
    std::free(block);
}

// Answers 0 for every class.
static size_t std_inquire(uint8_t /*res_class*/)
{
    return 0;
}

// What malloc guarantees on this platform.
static uint32_t std_align(uint8_t /*res_class*/)
{
    return (uint32_t)alignof(std::max_align_t);
}

// The fields run name, allocate, free, inquire, align; TsAllocatorSet installs this table when it
// is given NULL.
const ts_allocator fw_std_allocator = {"malloc", std_allocate, std_free, std_inquire, std_align};

const ts_allocator* TsAllocatorSet(const ts_allocator* allocator)
{
    // The previous allocator may be NULL if none was installed yet. Handing NULL back to this
    // function installs the malloc table rather than leaving no allocator.
    const ts_allocator* previous = fw.mem;
    fw.mem = allocator ? allocator : &fw_std_allocator;
    return previous;
}

// [SECTION] Memory functions

void* TsMemAllocate(size_t size, uint8_t type)
{
    // Each failed check returns NULL, an unregistered class included. The result is zero-filled
    // here whatever the allocator returns, so size bytes are cleared.
    FW_CHECK(fw.resource_class_index[type] != NULL, NULL);
    FW_CHECK(fw.mem != NULL, NULL);
    FW_CHECK(fw.mem->allocate != NULL, NULL);
    void* p = fw.mem->allocate(size, type);
    if (p != NULL)
        TsMemSet(p, 0, size);
    return p;
}

// The same checks as TsMemAllocate without the clearing, for callers that set every byte
// themselves.
void* fw_mem_allocate_uncleared(size_t size, uint8_t type)
{
    FW_CHECK(fw.resource_class_index[type] != NULL, NULL);
    FW_CHECK(fw.mem != NULL, NULL);
    FW_CHECK(fw.mem->allocate != NULL, NULL);
    return fw.mem->allocate(size, type);
}

void* TsMemCalloc(size_t count, size_t size, uint8_t type)
{
    // With a 64-bit size_t and size 16, count 2^60 exceeds SIZE_MAX/16, which is 2^60-1, so it is
    // refused instead of wrapping to 0. A zero size skips the division and asks for 0 bytes.
    if (size != 0 && count > SIZE_MAX / size) {
        TsFailure("TsMemCalloc: count=%zu times size=%zu is too large, type=%d", count, size, type);
        return NULL;
    }
    return TsMemAllocate(count * size, type);
}

void TsMemFree(void* block)
{
    FW_UCHECK(block != NULL);
    FW_CHECK(fw.mem != NULL);
    FW_CHECK(fw.mem->free != NULL);
    fw.mem->free(block);
}

size_t TsMemInquire(uint8_t type)
{
    FW_CHECK(fw.resource_class_index[type] != NULL, 0);
    FW_CHECK(fw.mem != NULL, 0);
    FW_CHECK(fw.mem->inquire != NULL, 0);
    return fw.mem->inquire(type);
}

uint32_t TsMemAlign(uint8_t type)
{
    FW_CHECK(fw.resource_class_index[type] != NULL, 0);
    FW_CHECK(fw.mem != NULL, 0);
    // A missing align function gives 0, which res_allocate rejects as an alignment.
    return fw.mem->align != NULL ? fw.mem->align(type) : 0;
}

char* TsMemStrDup(const char* str)
{
    FW_UCHECK(str != NULL, NULL);
    // The length plus one copies the terminator too.
    size_t n = TsStrLen(str) + 1;
    char* copy = (char*)TsMemAllocate(n, TS_MEMORY_STRING);
    if (copy != NULL)
        TsMemCpy(copy, str, n);
    return copy;
}
