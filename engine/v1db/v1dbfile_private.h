// The file machinery shared by the model, material and actor files: one kind record per file kind
// (FILE_INFO type, chunk table, stack type of its items, writer, freer, and the freer of anything
// its handlers leave on the data-file stack), the save, load and count loops over it, and the
// helpers the chunk handlers share. Private to engine/v1db.
#pragma once

#include "v1db/v1db_private.h"

#define V1DB_ASIZE(a) (sizeof(a) / sizeof((a)[0]))

// Writes one item; false when it could not be written (reported, nothing written for it).
typedef bool (*v1db_item_write_fn)(ts_datafile* df, void* item);
typedef void (*v1db_item_free_fn)(void* item);
// Frees a value of the given stack type that a run left behind.
typedef void (*v1db_stack_free_fn)(int type, void* value);

struct v1db_file_kind
{
    uint32_t file_type;
    const ts_chunks_table* table;
    int stack_type;
    v1db_item_write_fn write;
    v1db_item_free_fn free;
    v1db_stack_free_fn discard;
    // Reported (with the file name) for a run that ends with a second item below the one it hands
    // back: that one was never closed, and the top one is not what the file meant to give.
    const char* unclosed;
};

// Whole-registry saves (a NULL item array): which registry to write.
enum class v1db_registry { none, models, materials };

// Writes FILE_INFO and the items (NULL entries skipped); a NULL array writes the registry (none:
// nothing). Returns the number of items written: 0 when the file does not open or cannot be put
// in place, and when items were asked for and none could be written (the old file then stays).
uint32_t v1db_file_save(const v1db_file_kind* kind, const char* filename, void** items, uint32_t n,
                        v1db_registry registry);
// Reads up to max items into items (NULL: counts them, freeing each). After each run whatever the
// handlers left on the stack besides the item is freed. A file whose content is damaged or cut
// short is refused whole: every item read from it is freed, its slot set back to NULL, and the
// result is 0. *opened says whether the file opened.
uint32_t v1db_file_load(const v1db_file_kind* kind, const char* filename, void** items,
                        uint32_t max, bool* opened);
// The count functions: 0 with the count, or 0x1002 with the count 0 when the file does not open.
uint32_t v1db_file_count(const v1db_file_kind* kind, const char* filename, uint16_t* count);

// Fails the data file with a warning (content trouble: the load returns what it has). Returns 1,
// the result that ends a run.
int v1db_file_refuse(ts_datafile* df, const char* text);
// Reads a struct into base with its text allocated under owner.
void v1db_struct_read_under(ts_datafile* df, const ts_file_struct* desc, void* base, void* owner);
// Pushes value with its count (0 allowed: the stack keeps count + 1, as it takes no empty
// entries); when the stack refuses it (overflow) it is freed with discard and false returned, so
// nothing built is lost track of. Entries pushed here are popped with v1db_pop.
bool v1db_push(v1db_stack_free_fn discard, int type, void* value, uint32_t count);
void* v1db_pop(int type, int* count);
