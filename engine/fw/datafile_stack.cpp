// The data-file stack: typed entries through which chunk handlers hand what they build to each
// other (a model to the chunk that adds its faces, an actor to its children). An open data file
// is an entry of its own, so closing it drops whatever its chunks left behind.
//
// A chunk may ask for an entry that its file never made (a face chunk with no model before it):
// that is the file's fault, so underflow and type mismatch are reported as warnings and fail the
// innermost open data file. Overflow (a file nesting deeper than the stack) is treated the same.
#include "datafile_private.h"

struct df_stack_entry
{
    int type;
    void* value;
    int count;
};

static df_stack_entry df_stack[DF_STACK_SIZE];
static int df_stack_top; // number of entries

void fw_datafile_stack_clear(void)
{
    TsMemSet(df_stack, 0, sizeof df_stack);
    df_stack_top = 0;
}

// The innermost open data file, which takes the blame for a stack failure.
static void df_stack_fail(const char* format, int wanted, int got)
{
    for (int i = df_stack_top - 1; i >= 0; i--) {
        if (df_stack[i].type == DFST_DATAFILE) {
            df_fail((ts_datafile*)df_stack[i].value, format, wanted, got);
            return;
        }
    }
    TsWarning(format, wanted, got);
}

void DfPush(int type, void* value, int count)
{
    FW_UCHECK((type > DFST_NONE) && (type < DFST_MAX));
    FW_UCHECK(value != NULL);
    FW_UCHECK(count > 0);
    if (df_stack_top >= DF_STACK_SIZE) {
        df_stack_fail("DatafileStack Overflow", 0, 0);
        return;
    }
    df_stack[df_stack_top++] = {type, value, count};
}

void* DfTop(int type, int* count)
{
    if (df_stack_top == 0) {
        df_stack_fail("DatafileStack Underflow", 0, 0);
        return NULL;
    }
    const df_stack_entry& top = df_stack[df_stack_top - 1];
    if (top.type != type) {
        df_stack_fail("DatafileStack type mismatch, wanted %d, got %d", type, top.type);
        return NULL;
    }
    if (count != NULL)
        *count = top.count;
    return top.value;
}

void* DfPop(int type, int* count)
{
    void* value = DfTop(type, count);
    if (value != NULL)
        df_stack[--df_stack_top] = {};
    return value;
}

int df_stack_depth(void)
{
    return df_stack_top;
}

int DfTopType(void)
{
    return df_stack_top == 0 ? DFST_NONE : df_stack[df_stack_top - 1].type;
}

// Pops every entry above the data file's own, then that one.
void df_stack_pop_datafile(ts_datafile* df)
{
    while (df_stack_top > 0 && df_stack[df_stack_top - 1].type != DFST_DATAFILE)
        df_stack[--df_stack_top] = {};
    FW_CHECK(df_stack_top > 0);
    ts_datafile* dfp = (ts_datafile*)df_stack[df_stack_top - 1].value;
    FW_CHECK(df == dfp);
    df_stack[--df_stack_top] = {};
}
