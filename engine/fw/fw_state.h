// The framework's private state and the helpers its modules share. Not part of the public API:
// only engine/fw sources (and the framework's tests) include this.
//
// `fw` is the framework's one global record. It is all zero before the framework begins and after
// it ends; beginning fills it and ending frees what it owns (everything under the anchor `res`)
// and clears it, the installed tables included. Modules that join the framework add their fields
// here in the documented order and say who fills and clears them.
#pragma once

#include "ts_fw.h"

struct ts_filesystem;

// Number of entries of the class index: one per 8-bit class number.
#define FW_RESOURCE_CLASS_MAX 256

struct ts_framework
{
    // Set by framework begin, cleared by its end.
    uint32_t active;

    // Registered ts_resource_class records, found by identifier, and the same records indexed by
    // class number (NULL for an unregistered number). Resource memory consults the index.
    ts_registry resource_classes;
    ts_resource_class* resource_class_index[FW_RESOURCE_CLASS_MAX];

    // The token module's list of token records and the next free token number.
    ts_list tokens;
    uint32_t next_free_token;

    // Installed tables. Each may be set before the framework begins; begin installs the standard
    // table where none is set. A report with no diagnostic handler goes to the standard one.
    const ts_filesystem* fsys;
    const ts_allocator* mem;
    const ts_diaghandler* diag;

    // The form in which data files are written: 0 binary, 1 text.
    uint32_t open_mode;

    // The anchor block (class ANCHOR, no parent): parent of all framework-owned memory.
    void* res;

    // Scratch buffer: the block (class SCRATCH, under the anchor), its capacity, the size last
    // asked for, and whether it is lent.
    void* scratch_ptr;
    size_t scratch_size;
    size_t scratch_last;
    uint32_t scratch_inuse;

    // Last-error slot.
    uint32_t last_error_type;
    void* last_error_value;

    // Loaded images.
    ts_list images;

    // Device slots (a DRIVER block under the anchor) and their count.
    void* dev_slots;
    uint32_t ndev_slots;

    // System configuration.
    void* sys_config;

    // Whether the configured drivers were added to the device list.
    uint32_t drivers_added;
};

extern ts_framework fw;

// [SECTION] Framework resource classes
// The 25 classes the framework registers when it begins, in registration order. The first two are
// REGISTRY and ANCHOR, which begin places in the class index by hand before the anchor exists
// (registering a class allocates a registry entry under the anchor).
#define FW_RESOURCE_CLASS_COUNT 25
extern ts_resource_class fw_resource_classes[FW_RESOURCE_CLASS_COUNT];

// Class number of a block being freed.
#define FW_CLASS_BEING_FREED 127

// The standard diagnostic handler, "Stdio DiagHandler".
extern const ts_diaghandler fw_std_diaghandler;
// The standard allocator, "malloc".
extern const ts_allocator fw_std_allocator;
// The standard file system, "Standard IO".
extern const ts_filesystem fw_std_filesystem;

// [SECTION] Files
// Free callback of the FILE class: closes the file's raw handle through the installed file system.
void fw_file_free(void* block, uint8_t res_class, size_t size);
// Closes and frees a file and tells whether what was written reached its place. With discard
// set, a written file is dropped and the old file on disk is left as it was (a write that failed
// half way never replaces a good file); false then. Both go through the close_discard slot of the
// file system that opened the file; one without that slot closes the file with close: true.
bool fw_file_close_checked(ts_file* f, bool discard);

// The search path of the standard file system: the system configuration's TESSERA_PATH_STR, a
// list of folders separated by ";". The hook copies the path (at most size - 1 characters) into
// buffer and returns TS_RESULT_OK, or returns another code when no path is set; with no hook
// there is no search path. It is not part of fw, so framework end leaves it. Framework begin
// installs the system configuration's query of TESSERA_PATH_STR here.
typedef uint32_t (*fw_search_path_query_fn)(char* buffer, size_t size);
extern fw_search_path_query_fn fw_search_path_query;

// [SECTION] Data files
// Empties the data-file stack; framework end calls it (what the entries point at is freed with
// the anchor).
void fw_datafile_stack_clear(void);

// [SECTION] Argument checks
// An assertion that also leaves the function with the given result, so that a handler that
// returns from the report never lets the function go on with a bad argument or state.
#define FW_CHECK(e, ...)                                                                           \
    do {                                                                                           \
        if (!(e)) {                                                                                \
            _TsAssert(#e, TS_SOURCE_NAME, __LINE__);                                               \
            return __VA_ARGS__;                                                                    \
        }                                                                                          \
    } while (0)

#define FW_UCHECK(e, ...)                                                                          \
    do {                                                                                           \
        if (!(e)) {                                                                                \
            _TsUAssert(#e, TS_SOURCE_NAME, __LINE__);                                              \
            return __VA_ARGS__;                                                                    \
        }                                                                                          \
    } while (0)

// [SECTION] Locale
// vsnprintf in the C locale, whatever locale the application has set; the result as vsnprintf's.
int fw_vsnprintf(char* buffer, size_t size, const char* format, va_list args);
