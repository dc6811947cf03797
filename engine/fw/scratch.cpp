// The scratch buffer and the scratch string.
//
// The scratch buffer is one framework-owned block lent to one user at a time; it grows to the
// largest request and is kept between users. Its contents are undefined (it is not cleared). It is
// never handed to a second user while lent, nor released while lent: both are reported as failures
// and refused, so the user holding it keeps valid memory. The scratch string is a fixed static text
// buffer for formatting.
#include "fw_file_hints.h"
#include "fw_state.h"

#define SCRATCH_STRING_SIZE 512

static char scratch_string[SCRATCH_STRING_SIZE] = "SCRATCH";

void* TsScratchAllocate(size_t size)
{
    if (fw.scratch_inuse) {
        TsFailure("Scratchpad not available");
        return NULL;
    }
    fw.scratch_last = size;
    if (size > fw.scratch_size) {
        if (fw.scratch_ptr != NULL)
            TsResFree(fw.scratch_ptr);
        fw.scratch_ptr = fw_res_allocate_uncleared(fw.res, size, TS_MEMORY_SCRATCH);
        fw.scratch_size = fw.scratch_ptr != NULL ? size : 0;
        if (fw.scratch_ptr == NULL)
            return NULL;
    }
    fw.scratch_inuse = 1;
    return fw.scratch_ptr;
}

void TsScratchFree(void* scratch)
{
    FW_UCHECK(fw.scratch_ptr == scratch);
    fw.scratch_inuse = 0;
}

void TsScratchFlush(void)
{
    if (fw.scratch_inuse) {
        TsFailure("Scratchpad cannot be flushed while in use");
        return;
    }
    if (fw.scratch_ptr != NULL)
        TsResFree(fw.scratch_ptr);
    fw.scratch_ptr = NULL;
    fw.scratch_size = 0;
}

size_t TsScratchInquire(void)
{
    return fw.scratch_size;
}

char* TsScratchString(void)
{
    return scratch_string;
}

size_t TsScratchStringSize(void)
{
    return SCRATCH_STRING_SIZE;
}
