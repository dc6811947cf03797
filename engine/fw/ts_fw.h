// Tessera Framework: diagnostics, resource memory, allocators, lists, registries, files, tokens,
// devices. Public API of this subsystem; reached through tessera.h.
//
// Conventions of every function below:
// - Arguments the caller must get right (non-NULL pointers, valid resource blocks, registered
//   classes) are checked with assertions reported through the installed diagnostic handler. When
//   the handler returns, the function returns its failure value (NULL, 0 or a result code) and
//   changes nothing.
// - Trouble found while working is reported with TsFailure or TsWarning; the function then returns
//   its failure value.
// - Nothing here is thread-safe: the framework state is one plain global used from one thread.
#pragma once

#include <csetjmp>
#include <cstdarg>
#include <cstddef>
#include <cstdint>

#if defined(__GNUC__)
#define TS_PRINTF_FORMAT(fmt, args) __attribute__((format(printf, fmt, args)))
#define TS_SCANF_FORMAT(fmt, args) __attribute__((format(scanf, fmt, args)))
#else
#define TS_PRINTF_FORMAT(fmt, args)
#define TS_SCANF_FORMAT(fmt, args)
#endif

// [SECTION] Result codes
// Engine functions that return a code return one of these.
#define TS_RESULT_OK 0x0000
#define TS_RESULT_FAIL 0x1001
#define TS_RESULT_NOT_FOUND 0x1002 // also "not supported"
#define TS_RESULT_NO_MEMORY 0x1003
#define TS_RESULT_TOO_SMALL 0x1004 // array or buffer too small
#define TS_RESULT_NOT_BEGUN 0x1006
#define TS_RESULT_ALREADY_BEGUN 0x1007
#define TS_RESULT_PIXELMAP_NOT_SUPPORTED 0x1008

// [SECTION] Assertions
// Engine functions check their arguments and their own state with these. The condition text is
// part of the report ("ASSERTION FAILED pool.cpp:12: \"pool != NULL\"\n"), so conditions may carry
// a message: TS_UASSERT("NULL pointer to an actor" && root != NULL).
// _TsAssert checks the engine's own state; _TsUAssert checks what a caller passed in. Both hand
// the report to the handler's failure entry, which decides whether the program goes on.
void _TsAssert(const char* condition, const char* source, int line);
void _TsUAssert(const char* condition, const char* source, int line);

// The source name in reports is the file's base name, without its folder.
#if defined(__FILE_NAME__)
#define TS_SOURCE_NAME __FILE_NAME__
#else
#define TS_SOURCE_NAME __FILE__
#endif

#define TS_ASSERT(e) ((e) ? (void)0 : _TsAssert(#e, TS_SOURCE_NAME, __LINE__))
#define TS_UASSERT(e) ((e) ? (void)0 : _TsUAssert(#e, TS_SOURCE_NAME, __LINE__))

// [SECTION] Standard library layer
// The engine reaches the C library only through these. Number formatting and parsing always use
// the C locale ("1.5", never "1,5"), whatever locale the application has set.
int TsMemCmp(const void* a, const void* b, size_t n);
void* TsMemCpy(void* dst, const void* src, size_t n);
void* TsMemSet(void* dst, int c, size_t n);
char* TsStrCat(char* dst, const char* src);
int TsStrCmp(const char* a, const char* b);
char* TsStrCpy(char* dst, const char* src);
size_t TsStrLen(const char* s);
int TsStrNCmp(const char* a, const char* b, size_t n);
char* TsStrNCpy(char* dst, const char* src, size_t n);
char* TsStrRChr(const char* s, int c);
// Case-insensitive compares; only the letters a to z and A to Z are folded.
int TsStrICmp(const char* a, const char* b);
int TsStrNICmp(const char* a, const char* b, size_t n);
[[noreturn]] void TsAbort(void);
char* TsGetEnv(const char* name);
float TsStrToF(const char* text, char** end);
double TsStrToD(const char* text, char** end);
long TsStrToL(const char* text, char** end, int base);
unsigned long TsStrToUL(const char* text, char** end, int base);
// Character classes of the C locale; any char value (also a negative one) may be passed.
int TsIsAlpha(int c);
int TsIsDigit(int c);
int TsIsSpace(int c);
int TsIsPrint(int c);
// Unbounded, as the C functions: the caller guarantees the room. Prefer TsSprintfN.
int TsVSprintf(char* buffer, const char* format, va_list args);
int TsSprintf(char* buffer, const char* format, ...) TS_PRINTF_FORMAT(2, 3);
// Formats into buffer, keeping at most size - 1 characters and the terminator; returns the
// number of characters stored (0 when size is 0, with nothing written).
int TsVSprintfN(char* buffer, size_t size, const char* format, va_list args);
int TsSprintfN(char* buffer, size_t size, const char* format, ...) TS_PRINTF_FORMAT(3, 4);
int TsVSScanf(const char* text, const char* format, va_list args);
int TsSScanf(const char* text, const char* format, ...) TS_SCANF_FORMAT(2, 3);
void TsQsort(void* base, size_t count, size_t size, int (*compare)(const void*, const void*));
float TsFloatFloor(float f);
float TsFloatCeil(float f);
float TsFloatSqrt(float f);
float TsFloatPow(float a, float b);
float TsFloatAtan2(float y, float x);

// Byte order. The engine's data files are big-endian: these convert between file order and host
// order, so they reverse the bytes on a little-endian host and return the value unchanged on a
// big-endian one.
uint32_t TsSwap32(uint32_t value);
uint16_t TsSwap16(uint16_t value);
float TsSwapFloat(float value);
// Converts count consecutive elements of size bytes each in place (an element of any size is
// reversed whole); returns block.
void* TsSwapBlock(void* block, size_t count, size_t size);

// Empty entries of the core's export table.
void _PRO(void);
void _EPI(void);

// [SECTION] Diagnostics
// The installed handler receives every report as one finished text of at most 127 characters.
struct ts_diaghandler
{
    const char* identifier;
    void (*warning)(const char* message);
    void (*failure)(const char* message);
};

// "Failure: " + text to the handler's failure entry. Returns when the handler returns.
void TsFailure(const char* format, ...) TS_PRINTF_FORMAT(1, 2);
// "Warning: " + text to the handler's warning entry.
void TsWarning(const char* format, ...) TS_PRINTF_FORMAT(1, 2);
// "FATAL <source>:<line>\n" + text to the handler's failure entry.
void TsFatal(const char* source, int line, const char* format, ...) TS_PRINTF_FORMAT(3, 4);

// Installs a handler and returns the one installed before (NULL when none was). NULL installs the
// standard handler "Stdio DiagHandler": warnings go to the standard error stream; a failure ends
// the engine core, prints and exits the process with status 10. While no handler is installed at
// all (before the framework begins or after it ends), reports go to the standard handler.
const ts_diaghandler* TsDiagHandlerSet(const ts_diaghandler* handler);

// The last-error slot: a type and a value, cleared when the framework ends.
void TsLastErrorSet(uint32_t type, void* value);
// Returns the stored type; stores the value through value when it is not NULL.
uint32_t TsLastErrorGet(void** value);

// Writes formatted text to the log (the standard error stream); returns the number of characters
// written (at most 511: the text is formatted in the scratch string).
int TsLogPrintf(const char* format, ...) TS_PRINTF_FORMAT(1, 2);

// [SECTION] Exception frames
// A plain-C escape mechanism over setjmp/longjmp, for C-style code only: no C++ object with a
// destructor may live between a frame's begin and a throw to it.
//
//     ts_exception_frame* frame = _TsExceptionBegin();
//     switch (setjmp(frame->context)) {
//     case 0: ...work that may call _TsExceptionThrow...; _TsExceptionEnd(); break;
//     default: ...thrown: the frame is already gone...
//     }
struct ts_exception_frame
{
    ts_exception_frame* next; // the next older frame
    jmp_buf context;
};

// Pushes a new frame (a parentless block of class EXCEPTION_HANDLER) and returns it; the caller
// saves its context into it.
ts_exception_frame* _TsExceptionBegin(void);
// Pops and frees the top frame; with none, reports "Unhandled exception: 0".
void _TsExceptionEnd(void);
// Pops and frees the top frame and resumes at its saved context, where setjmp returns type (1 for
// a type of 0). With no frame, reports "Unhandled exception: <type>" and returns.
void _TsExceptionThrow(int type, void* value);
// Stores the value last thrown through value when type is not 0 and value is not NULL; returns
// type.
int _TsExceptionValueFetch(int type, void** value);
// The top frame (NULL when none): a parent for resources that must die with it.
void* _TsExceptionResource(void);

// [SECTION] Lists
// Intrusive lists: a node sits at the start of the record it links.
//
// ts_list is doubly linked with overlapping sentinels: head and the NULL word form the node before
// the first node, the NULL word and tail the node after the last. An empty list's head points at
// its NULL word and its tail at the list itself. Walk it with
//     for (ts_node* n = list->head; n != (ts_node*)&list->null; n = n->next)
struct ts_node
{
    ts_node* next;
    ts_node* prev;
};

struct ts_list
{
    ts_node* head;
    ts_node* null; // always NULL
    ts_node* tail;
};

void TsNewList(ts_list* list);
void TsAddHead(ts_list* list, ts_node* node);
void TsAddTail(ts_list* list, ts_node* node);
// Unlink and return the first or last node; NULL when the list is empty.
ts_node* TsRemHead(ts_list* list);
ts_node* TsRemTail(ts_list* list);
// Inserts node after the node after (which may be the head sentinel, (ts_node*)list); the list
// argument is not used.
void TsInsert(ts_list* list, ts_node* after, ts_node* node);
ts_node* TsRemove(ts_node* node);

// ts_slist is singly linked; each node points back at the word that points at it (the list's
// first pointer or the previous node's next), so a node leaves its list in constant time.
struct ts_snode
{
    ts_snode* next;
    ts_snode** prev; // NULL when the node is in no list
};

struct ts_slist
{
    ts_snode* first;
};

void TsSListNew(ts_slist* list);
void TsSListAddHead(ts_slist* list, ts_snode* node);
ts_snode* TsSListRemHead(ts_slist* list);
// Inserts node behind the link word link (&list->first or &previous->next); the list argument is
// not used.
void TsSListInsert(ts_slist* list, ts_snode** link, ts_snode* node);
// Unlinks node, clears both of its links and returns it.
ts_snode* TsSListRemove(ts_snode* node);

// [SECTION] Name patterns and registries
// Pattern match: "*" matches any run of characters (also none), "?" exactly one; letters match
// in either case (a to z only); "/" or the end ends the pattern. A NULL pattern matches every
// name, a NULL name no other pattern. Returns 1 on a match, else 0. Runs in linear time.
int TsNamePatternMatch(const char* pattern, const char* name);

// Called with a pattern that found nothing; may supply an item (or NULL).
typedef void* (*ts_find_failed_cbfn)(const char* pattern);
// Called for each item of an enumeration; a non-zero result stops it and is returned.
typedef uint32_t (*ts_enum_cbfn)(void* item, void* arg);

// A name registry of items. Every registered item keeps a pointer to its identifier text in its
// second pointer-sized word. The registry holds bare pointers: it never frees an item.
struct ts_registry
{
    ts_list list; // entries, the newest at the head
    uint32_t count;
    ts_find_failed_cbfn find_failed;
};

// Empties the list and the count (the hook is kept); returns reg. Call only on a registry that
// holds no entries (or on fresh memory): use TsRegistryClear to drop entries.
ts_registry* TsRegistryNew(ts_registry* reg);
// Frees every entry (not the items).
void TsRegistryClear(ts_registry* reg);
// Adds item at the head; returns item, or NULL when no entry could be allocated.
void* TsRegistryAdd(ts_registry* reg, void* item);
// Adds items[0..n-1] in array order; returns n.
uint32_t TsRegistryAddMany(ts_registry* reg, void** items, uint32_t n);
// Removes the newest entry holding exactly item; returns item, or NULL when it was not there.
void* TsRegistryRemove(ts_registry* reg, void* item);
// Removes each item; returns how many were there.
uint32_t TsRegistryRemoveMany(ts_registry* reg, void** items, uint32_t n);
// The newest item whose identifier matches pattern; when none does, the hook's answer (NULL
// without a hook).
void* TsRegistryFind(ts_registry* reg, const char* pattern);
// Stores up to max matching items, newest first; returns how many. The hook is not asked.
uint32_t TsRegistryFindMany(ts_registry* reg, const char* pattern, void** items, uint32_t max);
// The count field for a NULL pattern, else the number of matching items.
uint32_t TsRegistryCount(ts_registry* reg, const char* pattern);
// Calls callback(item, arg) for each matching item, oldest first.
uint32_t TsRegistryEnum(ts_registry* reg, const char* pattern, ts_enum_cbfn callback, void* arg);
// Kept for the export table: they do nothing and return 0.
uint32_t TsRegistryNewStatic(ts_registry* reg, void** items, uint32_t n);
uint32_t TsRegistryAddStatic(ts_registry* reg, void* item);
uint32_t TsRegistryRemoveStatic(ts_registry* reg, void* item);

// [SECTION] Resource memory
// Resource classes of the framework. The scene database and the pixelmaps register their own
// numbers; the application's engine-side records use TS_MEMORY_APPLICATION.
#define TS_MEMORY_SCRATCH 1
#define TS_MEMORY_STRING 17
#define TS_MEMORY_REGISTRY 18
#define TS_MEMORY_RESOURCE_CLASS 20
#define TS_MEMORY_FILE 21
#define TS_MEMORY_ANCHOR 22
#define TS_MEMORY_POOL 23
#define TS_MEMORY_DATAFILE 25
#define TS_MEMORY_IMAGE 26
#define TS_MEMORY_IMAGE_ARENA 27
#define TS_MEMORY_IMAGE_SECTIONS 28
#define TS_MEMORY_IMAGE_NAMES 29
#define TS_MEMORY_EXCEPTION_HANDLER 30
#define TS_MEMORY_TOKEN 32
#define TS_MEMORY_TOKEN_MAP 33
#define TS_MEMORY_OBJECT 34
#define TS_MEMORY_OBJECT_DATA 35
#define TS_MEMORY_DRIVER 36
#define TS_MEMORY_LEXER 37
#define TS_MEMORY_OBJECT_LIST 38
#define TS_MEMORY_OBJECT_LIST_ENTRY 39
#define TS_MEMORY_FMT_RESULTS 41
#define TS_MEMORY_TOKEN_VALUE 44
#define TS_MEMORY_TOKEN_TEMPLATE 45
#define TS_MEMORY_APPLICATION 128

// Called when a block of the class is freed, before its children: the block, its class number and
// the bytes that block and header occupy together.
typedef void (*ts_resource_free_cbfn)(void* block, uint8_t res_class, size_t size);

// A registered resource class. The identifier is the second word (the registries find by it).
// An alignment of 0 or less means the default (16, so records holding pointers are aligned);
// otherwise it is a power of two.
struct ts_resource_class
{
    void* reserved;
    const char* identifier;
    uint8_t res_class;
    ts_resource_free_cbfn free_cb;
    int32_t alignment;
};

// A zero-filled block of at least size bytes of a registered class, a child of parent (no parent
// when NULL). NULL when the allocator has none (it has reported) or when the block would be too
// large for a resource header (reported here).
void* TsResAllocate(void* parent, size_t size, uint8_t res_class);
// Frees the block and all its descendants, each class's free callback running before the block's
// children go (children newest first). The NoCallback form skips this block's own callback only.
void TsResFree(void* vres);
void TsResFreeNoCallback(void* vres);
// Moves vchild under vparent (out of its old parent's children); returns vchild.
void* TsResAdd(void* vparent, void* vchild);
// Takes the block out of its parent's children (no change when it has no parent); returns it.
void* TsResRemove(void* vres);
uint8_t TsResClass(void* vres);
// 1 when vchild is a direct child of vparent, else 0.
int TsResIsChild(void* vparent, void* vchild);
// The usable size: the requested size rounded up to a multiple of 4.
size_t TsResSize(void* vres);
// TsResSize of the block and of every descendant, added up.
size_t TsResSizeTotal(void* vres);
// Calls callback(child, arg) for each direct child, the most recently attached first.
uint32_t TsResChildEnum(void* vres, ts_enum_cbfn callback, void* arg);
// 1 when vres is a valid resource block, else 0 (also for NULL). The flag is not used.
int TsResCheck(void* vres, int flag);
// A copy of str in a STRING block under vparent (which may be NULL).
char* TsResStrDup(void* vparent, const char* str);
// Calls putline(line, arg) with one line per block of the subtree, depth-first: two spaces per
// level, then "0x<block address> <class identifier, 20 wide> <bytes of header and block>", or
// "0x<address> ??? (<class number in hex>)" for a class no longer registered (its children are
// not listed). The line lives in the scratch string.
typedef void (*ts_putline_cbfn)(char* line, void* arg);
void TsResDump(void* vres, ts_putline_cbfn putline, void* arg);

// The class registry (a name registry of ts_resource_class records, found by identifier) and the
// class index. Only REGISTRY and ANCHOR may be registered again while registered.
ts_resource_class* TsResClassAdd(ts_resource_class* rclass);
ts_resource_class* TsResClassRemove(ts_resource_class* rclass);
ts_resource_class* TsResClassFind(const char* pattern);
ts_find_failed_cbfn TsResClassFindHook(ts_find_failed_cbfn hook); // returns the previous hook
uint32_t TsResClassAddMany(ts_resource_class** items, uint32_t n);
uint32_t TsResClassRemoveMany(ts_resource_class** items, uint32_t n);
uint32_t TsResClassFindMany(const char* pattern, ts_resource_class** items, uint32_t max);
uint32_t TsResClassCount(const char* pattern);
uint32_t TsResClassEnum(const char* pattern, ts_enum_cbfn callback, void* arg);
// The registered identifier of a class number, or "<NULL>".
const char* TsResClassIdentifier(uint8_t res_class);

// [SECTION] Allocator
// The installable allocator through which all engine memory passes, with its resource class.
struct ts_allocator
{
    const char* identifier;
    void* (*allocate)(size_t size, uint8_t res_class); // NULL on failure, reported by the allocator
    void (*free)(void* block);
    size_t (*inquire)(uint8_t res_class); // memory still available
    uint32_t (*align)(uint8_t res_class); // alignment of what allocate gives; may be NULL
};

// Installs an allocator and returns the one installed before; NULL installs the standard
// "malloc" allocator.
const ts_allocator* TsAllocatorSet(const ts_allocator* allocator);
// size bytes of plain (non-resource) memory of a registered class, zero-filled; NULL on failure.
void* TsMemAllocate(size_t size, uint8_t res_class);
// count * size bytes, zero-filled; NULL (with a failure) when the product overflows.
void* TsMemCalloc(size_t count, size_t size, uint8_t res_class);
void TsMemFree(void* block);
size_t TsMemInquire(uint8_t res_class);
// The allocator's alignment for the class; 0 when the allocator gives no guarantee.
uint32_t TsMemAlign(uint8_t res_class);
// A copy of str in plain memory of class STRING (free it with TsMemFree).
char* TsMemStrDup(const char* str);

// [SECTION] Pools
// Fixed-size blocks carved from chunks (resource blocks of the chunk class under the pool). A block
// handed out again keeps its old contents; chunks go only when the pool is freed.
struct ts_pool
{
    void* free;           // first free block; each free block's first word points to the next
    uint32_t block_size;  // the requested size, at least 4, rounded up to a multiple of 8
    uint32_t block_chunk; // blocks per chunk
    uint32_t chunk_class;
};

// A new pool (a parentless POOL block); blocks_per_chunk must not be 0.
ts_pool* TsPoolAllocate(size_t block_size, uint32_t blocks_per_chunk, uint8_t chunk_class);
void TsPoolFree(ts_pool* pool);
// One block; NULL when no new chunk could be allocated.
void* TsPoolBlockAllocate(ts_pool* pool);
void TsPoolBlockFree(ts_pool* pool, void* block);
// Makes every block of every chunk free again; releases no memory.
void TsPoolEmpty(ts_pool* pool);

// [SECTION] Scratch buffer and scratch string
// One framework-owned buffer lent to one user at a time. A second request while it is lent is a
// failure ("Scratchpad not available") and returns NULL. The buffer grows to the largest request
// and lives under the framework's anchor until flushed.
void* TsScratchAllocate(size_t size);
// Gives the buffer back (it must be the buffer lent); the memory is kept for the next user.
void TsScratchFree(void* scratch);
// Releases the buffer's memory; refused with a failure while it is lent.
void TsScratchFlush(void);
// The buffer's current capacity in bytes.
size_t TsScratchInquire(void);
// A fixed 512-byte text buffer for formatting. Whoever uses it finishes with it before calling
// anything else that may use it.
char* TsScratchString(void);
size_t TsScratchStringSize(void);

// [SECTION] Framework and engine core begin and end
// Framework begin installs the standard tables where none is set (tables installed before begin
// are kept), makes the anchor, registers the framework's resource classes and begins the modules
// that live in the framework. Framework end frees everything the framework owns (open files and
// data files included) and clears the whole framework state, the installed tables too. The engine
// core wraps the framework with the host services, the pixelmap module and the begin hook.
// Each returns TS_RESULT_OK, TS_RESULT_ALREADY_BEGUN (begin while begun) or TS_RESULT_NOT_BEGUN
// (end while not begun); misuse changes nothing and reports nothing.
uint32_t TsFwBegin(void);
uint32_t TsFwEnd(void);
uint32_t TsCoreBegin(void);
uint32_t TsCoreEnd(void);

// [SECTION] File systems
// All engine file traffic goes through the installed ts_filesystem. Each open file is a ts_file
// (a FILE block under the framework anchor), so freeing an ancestor closes it; either way its raw
// handle is closed exactly once.
#define TS_FS_MODE_BINARY 0
#define TS_FS_MODE_TEXT 1
// What an identify callback answers for bytes it does not recognise: the open fails.
#define TS_FS_MODE_UNKNOWN 2

// Tells the mode of a file from its first n_magics bytes: TS_FS_MODE_BINARY, TS_FS_MODE_TEXT or
// TS_FS_MODE_UNKNOWN.
typedef int (*ts_fs_identify_cbfn)(const uint8_t* magics, int n_magics);

// A file system: every slot works on the file system's own raw handle.
struct ts_filesystem
{
    const char* identifier;
    uint32_t (*attributes)(void);
    // Opens for reading. When n_magics (at most 16) is not 0, reads that many bytes from the start
    // (fewer fails the open) and, with an identify callback, takes the mode from it; the mode
    // (the caller's value otherwise) is stored through mode, and the file opens in that mode.
    // NULL when the file does not open or is not recognised; errno is platform::kNotRegularFile
    // when the name stands for something that is not a regular file (never waited on).
    void* (*open_read)(const char* name, int n_magics, ts_fs_identify_cbfn identify, int* mode);
    // Creates or replaces a file for writing in the mode; NULL on failure.
    void* (*open_write)(const char* name, int mode);
    void (*close)(void* raw);
    // Non-zero once a read has met the end of the file.
    int (*eof)(void* raw);
    // The next byte (0 to 255), or -1 at the end.
    int (*getchr)(void* raw);
    void (*putchr)(int c, void* raw);
    // Numbers of whole elements read and written.
    size_t (*read)(void* buffer, size_t size, size_t count, void* raw);
    size_t (*write)(const void* buffer, size_t size, size_t count, void* raw);
    // Reads one line of at most size - 1 characters without its line end (LF or CR LF); returns
    // its length, 0 at the end of the file (and for an empty line: eof tells them apart).
    int (*getline)(char* buffer, size_t size, void* raw);
    // Writes the text and a line end.
    void (*putline)(const char* text, void* raw);
    // Moves the read position count bytes forward.
    void (*advance)(size_t count, void* raw);
    // Optional; NULL when the file system cannot drop a written file (close then serves, and what
    // was written counts as in place). Closes the raw handle as close does, except that with
    // discard non-zero a file open for writing is dropped and the file on disk keeps its old
    // contents. 1 when what was written reached its place (always for a file read), 0 when it was
    // dropped or could not be put in place.
    int (*close_discard)(void* raw, int discard);
};

// An open file.
struct ts_file
{
    void* raw_file;
    uint32_t writing; // 0 opened for reading, 1 for writing
    uint32_t mode;    // TS_FS_MODE_BINARY or TS_FS_MODE_TEXT
    const char* name; // a copy of the name, in the same block
    const ts_filesystem* fsys; // the file system that opened it, which serves it to its close
};

// Installs a file system and returns the one installed before; NULL installs the standard file
// system "Standard IO" (C streams; names resolved as files made on Windows write them; plain names
// also searched along the configured search path; text mode writes CR LF line ends and reads
// CR LF as LF).
const ts_filesystem* TsFilesystemSet(const ts_filesystem* fsys);
uint32_t TsFileAttributes(void);
// Opens a file for reading (see open_read); mode may be NULL (binary). The ts_file's mode is the
// mode found. NULL when the file does not open (errno platform::kNotRegularFile when the name is
// no regular file: a fifo, a device, a socket, a folder); nothing is reported.
ts_file* TsFileOpenRead(const char* name, int n_magics, ts_fs_identify_cbfn identify, int* mode);
// Opens a file for writing in TS_FS_MODE_BINARY or TS_FS_MODE_TEXT; NULL when it does not open.
ts_file* TsFileOpenWrite(const char* name, int mode);
// Closes the raw handle and frees the ts_file.
void TsFileClose(ts_file* f);
// Closes and frees the file as TsFileClose does and tells whether a written file was saved: 1 when
// what was written reached its place (always for a file opened for reading), 0 when a write
// failed or the file system could not put the file in place (the old file on disk is kept). A
// file system without a discarding close counts what was written as in place.
int TsFileCloseChecked(ts_file* f);
int TsFileEof(ts_file* f);
int TsFileGetChar(ts_file* f);
void TsFilePutChar(int c, ts_file* f);
size_t TsFileRead(void* buffer, size_t size, size_t count, ts_file* f);
size_t TsFileWrite(const void* buffer, size_t size, size_t count, ts_file* f);
int TsFileGetLine(char* buffer, size_t size, ts_file* f);
void TsFilePutLine(const char* text, ts_file* f);
void TsFileAdvance(size_t count, ts_file* f);
// Formats and writes the whole text (however long); returns the number of characters written.
int TsFilePrintf(ts_file* f, const char* format, ...) TS_PRINTF_FORMAT(2, 3);

// [SECTION] Data files
// The engine's chunked data files, in two interchangeable forms: text (first line "*FILE_IN...")
// and big-endian binary. A reader tells the form from the first 8 bytes; a writer uses the form
// set by TsWriteModeSet. Chunk handlers read and write through the primitives of the data file's
// form only, so every chunk exists in both forms.
//
// Trouble in a file's content (malformed text, a count or length the file does not hold, a stack
// entry a chunk needs that is not there) is reported as a warning with its text and fails the
// data file: from then on it reads as ended, reads return nothing, and DfFailed says so, so the
// load returns its failure value. Programming errors (wrong arguments, a primitive of the other
// direction) stay failures.
struct ts_file_struct;
struct ts_file_primitives;

// Scalar types of a data file: how the generic scalar, fraction and vector members are held in
// memory (the FIXED and FLOAT tokens).
#define TS_DF_SCALAR_FIXED 11
#define TS_DF_SCALAR_FLOAT 12

struct ts_datafile
{
    ts_file* h;
    const ts_file_primitives* prims;
    uint32_t scalar_type; // TS_DF_SCALAR_FIXED or TS_DF_SCALAR_FLOAT
    void* res;            // parent of what is read; NULL means the framework anchor
    uint32_t failed;      // set once the content failed (see above)
};

// Opens a data file for reading (write 0: the form is told by the first 8 bytes) or writing
// (write 1: in the current write mode), pushes it on the data-file stack and returns it; NULL when
// the file does not open or is neither form.
ts_datafile* DfOpen(const char* name, int write, uint32_t scalar_type);
// Pops the stack down to and including this data file, closes the file and frees the data file.
// 1 when all went well; 0 when the content failed or a written file could not be put in place.
// A written file whose content failed is discarded: the file on disk keeps its old contents.
int DfClose(ts_datafile* df);
// 1 once the data file's content failed, else 0.
int DfFailed(ts_datafile* df);
// Sets the form in which data files are written (TS_FS_MODE_BINARY after framework begin, or
// TS_FS_MODE_TEXT); returns the previous one.
int TsWriteModeSet(int mode);

// The data-file stack: chunk handlers pass what they build to each other through it. Entry types
// run from 1 to 23; an open data file is DFST_DATAFILE.
#define DFST_NONE 0
#define DFST_DATAFILE 21
#define DFST_MAX 24
#define DF_STACK_SIZE 1024
void DfPush(int type, void* value, int count);
// Pops the top entry, which must be of the type; returns its value and stores its count through
// count when not NULL. NULL (and the open data file failed) when the stack is empty or the top is
// of another type.
void* DfPop(int type, int* count);
// As DfPop without popping.
void* DfTop(int type, int* count);
// The top entry's type, DFST_NONE when the stack is empty.
int DfTopType(void);

// One entry of a chunk table: the handler of one chunk id; has_count says that an element count
// follows the chunk header. A handler returns 0 to go on, non-zero to end the run.
typedef int (*ts_df_chunk_cbfn)(ts_datafile* df, uint32_t id, uint32_t length, uint32_t count);
struct ts_chunks_table_entry
{
    uint32_t id;
    uint8_t has_count;
    ts_df_chunk_cbfn handler;
};
struct ts_chunks_table
{
    uint32_t n_entries;
    const ts_chunks_table_entry* entries;
};

// Reads chunks, handing each to the first entry of its id and skipping chunks of ids not in the
// table, until the end of the file (returns 0) or a handler's non-zero result (returned). The END
// chunk's handler DfEndChunkRead returns 1, so one run reads one object and the next run goes on
// behind it. A run that meets a content failure returns TS_RESULT_FAIL; after that the file reads
// as ended (0). A file cut short fails the run with the warning "Unexpected end of file in '%s'"
// (the file's name): one that ends inside a chunk header, a chunk's body, a name or a skipped
// chunk, or that ends while the run still has entries of its own on the stack (an object that no
// END or hand-on chunk closed).
int DfChunksInterpret(ts_datafile* df, const ts_chunks_table* table);
int DfEndChunkRead(ts_datafile* df, uint32_t id, uint32_t length, uint32_t count);
void DfEndChunkWrite(ts_datafile* df);
// Writes the FILE_INFO chunk: the file_info structure with the file type and version 2.
void DfFileInfoChunkWrite(ts_datafile* df, uint32_t type);
// Writes n structures stepping by the descriptor's memory size; returns n.
int DfStructWriteArray(ts_datafile* df, const ts_file_struct* desc, void* base, int n);
// Reads n structures; returns n, or 0 when the data file failed (a file that ends before the n
// structures is cut short: see DfChunksInterpret).
int DfStructReadArray(ts_datafile* df, const ts_file_struct* desc, void* base, int n);

// File types of the FILE_INFO chunk.
#define FILE_TYPE_NONE 0
#define FILE_TYPE_ACTORS 1
#define FILE_TYPE_PIXELMAP 2
#define FILE_TYPE_LIGHT 3
#define FILE_TYPE_CAMERA 4
#define FILE_TYPE_MATERIAL_OLD 5
#define FILE_TYPE_MATERIAL 6
#define FILE_TYPE_MODEL 0xFACE
#define FILE_TYPE_ANIMATION 0xA11
#define FILE_TYPE_TREE 0x5EED

// The primitives of one form and direction. Sizes are chunk-length contributions: bytes in binary,
// lines in text.
struct ts_file_primitives
{
    const char* identifier;
    // Skips a chunk's body of length bytes (binary) or lines (text).
    void (*skip)(ts_datafile* df, uint32_t length);
    void (*chunk_write)(ts_datafile* df, uint32_t id, uint32_t length);
    // The id of the next chunk with its length, or -1 at the end of the file.
    int (*chunk_read)(ts_datafile* df, uint32_t* length);
    void (*count_write)(ts_datafile* df, uint32_t count);
    uint32_t (*count_read)(ts_datafile* df);
    uint32_t (*count_size)(ts_datafile* df);
    void (*struct_write)(ts_datafile* df, const ts_file_struct* desc, void* base);
    void (*struct_read)(ts_datafile* df, const ts_file_struct* desc, void* base);
    uint32_t (*struct_size)(ts_datafile* df, const ts_file_struct* desc, void* base);
    // Writes block_count runs of block_size elements of size bytes (1 to 8), the runs starting
    // block_stride bytes apart (one run when block_stride equals block_size).
    void (*block_write)(ts_datafile* df, const void* base, int block_size, int block_stride,
                        int block_count, int size);
    // Reads a block of elements of size bytes: into base, which holds *count elements, or (base
    // NULL) into a new resource block of class mclass under the data file's parent. Stores the
    // number of elements read through count; returns the block, NULL on failure.
    void* (*block_read)(ts_datafile* df, void* base, int* count, int size, int mclass);
    uint32_t (*block_size)(ts_datafile* df, const void* base, int block_size, int block_stride,
                           int block_count, int size);
    void (*name_write)(ts_datafile* df, const char* name);
    // Reads a name of at most 255 characters into buffer (256 characters); returns buffer.
    char* (*name_read)(ts_datafile* df, char* buffer);
    uint32_t (*name_size)(ts_datafile* df, const char* name);
};

// [SECTION] Struct descriptors
// A structure stored in data files, described member by member; one generic writer and reader
// per form turn it into big-endian bytes or text lines and back.
#define FSM_INT_8 0
#define FSM_UINT_8 1
#define FSM_INT_16 2
#define FSM_UINT_16 3
#define FSM_INT_32 4
#define FSM_UINT_32 5
#define FSM_FIXED 6
#define FSM_ANGLE 7
#define FSM_FLOAT 8
#define FSM_DOUBLE 9
#define FSM_SCALAR 10
#define FSM_FRACTION 11
#define FSM_UFRACTION 12
#define FSM_ENUM_8 13
#define FSM_ENUM_16 14
#define FSM_ENUM_32 15
#define FSM_STRUCT 16
#define FSM_ASCIZ 17
#define FSM_COLOUR 18
#define FSM_VECTOR2 19
#define FSM_VECTOR3 20
#define FSM_VECTOR4 21
#define FSM_FIXED_FRACTION 22
#define FSM_FIXED_UFRACTION 23
#define FSM_FLOAT_FRACTION 24
#define FSM_FLOAT_UFRACTION 25
#define FSM_FIXED_VECTOR2 26
#define FSM_FIXED_VECTOR3 27
#define FSM_FIXED_VECTOR4 28
#define FSM_FLOAT_VECTOR2 29
#define FSM_FLOAT_VECTOR3 30
#define FSM_FLOAT_VECTOR4 31
#define FSM_TYPE_COUNT 32

struct ts_file_enum_member
{
    int32_t value;
    const char* name;
};

struct ts_file_enum
{
    uint32_t count;
    const ts_file_enum_member* members;
};

struct ts_file_struct_member
{
    uint16_t type;      // FSM_...
    uint32_t offset;    // of the member in the structure in memory
    const char* name;
    const void* extra;  // the ts_file_enum of an enum member, the ts_file_struct of a struct one
};

struct ts_file_struct
{
    const char* name;
    uint32_t nmembers;
    const ts_file_struct_member* members;
    uint32_t mem_size; // of the structure in memory, the step through arrays
};

// The descriptor of the FILE_INFO chunk's structure "file_info".
struct ts_file_info
{
    uint32_t type;
    uint32_t version;
};
extern const ts_file_struct DfFileInfoStruct;

// [SECTION] Tokens
// A token is a 32-bit number naming an attribute, a type or a symbolic value. 0 is the null token
// and ends every token-value list. The predefined tokens 1 to 461 (292 is not used) have fixed
// numbers, since driver objects exchange them: each is TS_TOKEN_<name>, e.g. TS_TOKEN_WIDTH_I32
// (69), TS_TOKEN_PIXEL_TYPE_U8 (75), TS_TOKEN_OUTPUT_FACILITY (39). Tokens made at run time by
// TsTokenCreate are numbered from TS_TOKEN_FIRST_FREE upward and never reused while the framework
// runs.
//
// A token's name ends in a suffix that gives the type of the values it carries: "_I32" INT_32,
// "_U8" UINT_8, "_B" BOOLEAN, "_T" TOKEN, "_O" OBJECT, "_P" POINTER, "_H" HANDLE, "_F" FLOAT,
// "_X" FIXED, "_A" ANGLE, "_STR" STRING, "_CSTR" CONSTANT_STRING, "_RGB" COLOUR_RGB, "_TL"
// TOKEN_LIST, "_OL" OBJECT_LIST, "_PL" POINTER_LIST, "_TVL" TOKEN_VALUE_LIST, "_V2_I".."_V4_F"
// vectors and "_M23_X".."_M4_F" matrices. A name with no known suffix carries NONE. The type
// tokens themselves (NONE .. DEVICE_PIXELMAP, HANDLE, TOKEN_VALUE_LIST) and COLOUR_RGB,
// DIRECT3D_RGB and GEOMETRY_X carry NONE.
//
// Searches walk the token list newest first: the predefined tokens run in reverse alphabetical
// order, and every created token is met before them.
typedef uint32_t ts_token;

enum : ts_token {
#define TS_TOKEN_DEF(name, number, typed) TS_TOKEN_##name = number,
#include "ts_token_table.h"
};

// Number of predefined tokens, and the first number given to a created token.
#define TS_TOKEN_PREDEFINED_COUNT 460
#define TS_TOKEN_FIRST_FREE 462

// The token named identifier (case matters), created when there is none yet. An existing token is
// returned whatever type asks. A new name is given the type its suffix says when type is 0; with
// a type it must end in that type's suffix and be longer than it. 0 when the name cannot carry the
// type or no record could be allocated. The name is copied.
ts_token TsTokenCreate(const char* identifier, ts_token type);
// The token's name (owned by the token module), or NULL for an unknown token.
const char* TsTokenIdentifier(ts_token token);
// The type token of the values the token carries, or 0 for an unknown token.
ts_token TsTokenType(ts_token token);
// The first token, newest first, whose name matches the name pattern (TsNamePatternMatch); 0 when
// none does.
ts_token TsTokenFind(const char* pattern);
// Stores up to max matching tokens, newest first; returns how many were stored.
uint32_t TsTokenFindMany(const char* pattern, ts_token* tokens, uint32_t max);
// The number of matching tokens; of all tokens for a NULL pattern.
uint32_t TsTokenCount(const char* pattern);
// The first token, newest first, whose name without its type suffix equals base ignoring case and
// whose type is one of types[0..ntypes-1]. Stores that type through ptype when it is not NULL.
// 0 when none. base must not be empty. TsTokenFindType(&t, "width", {INT_32}, 1) finds WIDTH_I32,
// not WIDTH_MIN_I32.
ts_token TsTokenFindType(ts_token* ptype, const char* base, const ts_token* types, uint32_t ntypes);

// [SECTION] Token-value lists
// A token-value pair carries one attribute; a list is an array of pairs ended by a pair whose
// token is 0. The value word is wide enough for a pointer:
// - booleans, 8-, 16- and 32-bit integers, tokens, 16.16 fixed values and floats are stored in the
//   32-bit members (u32, i32, b, t, x, f). Clear the whole word first (v.u = 0) when building a
//   pair, so that no stale upper bits remain;
// - strings, vectors, matrices, objects, handles and lists are pointers to data the list does not
//   own (str/cstr, vi/vx/vf, o, h, p, tl, ol, pl, tvl). A vector is 2, 3 or 4 words, a matrix
//   6 (2x3), 12 (3x4) or 16 (4x4) words, row by row.
struct ts_object;
struct ts_token_value;

union ts_value {
    uintptr_t u; // the whole word
    intptr_t i;
    uint32_t u32;
    int32_t i32;
    uint32_t b;          // BOOLEAN: 0 false, anything else true
    ts_token t;          // TOKEN
    int32_t x;           // FIXED: 16.16
    float f;             // FLOAT
    void* p;             // POINTER
    void* h;             // HANDLE
    char* str;           // STRING
    const char* cstr;    // CONSTANT_STRING
    int32_t* vi;         // integer vectors
    int32_t* vx;         // fixed vectors and matrices
    float* vf;           // float vectors and matrices
    ts_object* o;        // OBJECT
    ts_object** ol;      // OBJECT_LIST, ended by NULL
    ts_token* tl;        // TOKEN_LIST, ended by 0
    void** pl;           // POINTER_LIST, ended by NULL
    ts_token_value* tvl; // TOKEN_VALUE_LIST
};

struct ts_token_value
{
    ts_token t;
    ts_value v;
};

// 1 when the lists are equal, else 0. Two NULL lists are equal; a NULL list equals no other. The
// tokens must agree pair by pair up to a common terminator. Values are compared by their token's
// type: NONE not at all; vectors and matrices by the words they point to; strings by text; object,
// token and pointer lists element by element up to their terminator; 32-bit values by their
// 32-bit member; other pointers by the whole word.
int TsTokenValueCompare(const ts_token_value* tv1, const ts_token_value* tv2);

// Writes the list as text through putline(line, arg), one call per line, each line starting with
// prefix (which may be NULL). A pair's line is its index ("%5d:  "), its token's name in a column
// 32 wide, then its value as its type prints it ("TRUE", "640", "3 (0x03)", "[1,2,3]", a matrix one
// row per line); a token without a name prints "  <index>:  ??? (<token>) <value>" in hex. Nested
// lists print inline. Lines are at most 127 characters; longer ones are cut.
void TsTokenValueDump(const ts_token_value* tv, const char* prefix, ts_putline_cbfn putline,
                      void* arg);

// Parses a set-up text such as "w=640,h=480,b=16" into a list in buffer (buffer_size bytes).
// Pairs are "name=value" or "name:value" separated by commas; a name alone sets a BOOLEAN token
// true. A value is an identifier (a token name or pattern, for a TOKEN attribute), a quoted string
// (copied into the tail of the buffer), an integer, a real, or true/t/false/f. The token is the
// first one named name + a suffix whose type suits the value ("width" with 640 finds WIDTH_I32);
// w, h, b and m stand for width, height, pixel_bits and mode. Pairs that name no token or have no
// value are dropped. Pairs that do not fit are dropped too; the list always ends with its
// terminating pair. Returns TS_RESULT_OK; TS_RESULT_TOO_SMALL when the buffer cannot hold even the
// terminator (nothing written); TS_RESULT_NO_MEMORY when no lexer could be made.
uint32_t TsStringToTokenValue(ts_token_value* buffer, size_t buffer_size, const char* text);

// [SECTION] Token-value templates
// A template maps tokens onto the fields of a structure (the block) so that attributes of the
// structure can be queried and set as token-value pairs. Each entry names its token (or gives a
// name, resolved on first use with TsTokenCreate(name, 0)), the field's byte offset in the block,
// what the entry may be used for, and how the field converts to the exchanged value.
//
// Query and set functions return TS_RESULT_OK, or TS_RESULT_FAIL (token not in the template, entry
// not queryable or settable, unknown conversion, missing custom function), TS_RESULT_NOT_FOUND
// (set of a TSTV_ABS entry), TS_RESULT_NO_MEMORY, TS_RESULT_TOO_SMALL (extra buffer too small).
// Values that need room (vectors, matrices, texts, token lists) are copied into the caller's
// "extra" buffer and the value points there; queries without an extra buffer cannot answer them.
//
// A class's template, for example, over its object record:
//
//     struct my_facility { ts_object object; const char* identifier; int32_t width, height; };
//     static ts_tv_template_entry my_entries[] = {
//         {TS_TOKEN_WIDTH_I32, NULL, offsetof(my_facility, width), TSTV_QUERY | TSTV_ALL,
//          TSTV_CONV_COPY, 0, 0},
//         {TS_TOKEN_IDENTIFIER_CSTR, NULL, offsetof(my_facility, identifier),
//          TSTV_QUERY | TSTV_ALL, TSTV_CONV_COPY, 0, 0},
//         {0, "MY_LIMIT_I32", 640, TSTV_QUERY | TSTV_ABS, TSTV_CONV_COPY, 0, 0}, // a constant
//     };
//     ts_tv_template* tpl = TsTVTemplateAllocate(NULL, my_entries, 3); // once, e.g. at begin
//     ts_value v;
//     TsTokenValueQuery(&v, NULL, 0, TS_TOKEN_WIDTH_I32, facility, tpl); // v.i32 is the width

// Entry flags.
#define TSTV_QUERY 0x1 // answers queries
#define TSTV_SET 0x2   // accepts sets
#define TSTV_ALL 0x4   // included by query-all
#define TSTV_ABS 0x8   // the value is the entry's own offset word, not a field of the block

// Conversions: the field at the entry's address and the value exchanged for it. "float<-fixed"
// means the field holds floats and the exchanged values are 16.16 fixed (a fixed value converts
// to a float as value/65536; a float to fixed as value*65536, truncated).
#define TSTV_CONV_DIRECT 1  // no field; a query answers conv_arg itself; never settable
#define TSTV_CONV_CUSTOM 2  // conv_arg is the address of a ts_tv_custom
#define TSTV_CONV_COPY 3    // a 32-bit word (a pointer-sized one for pointer-typed tokens)
#define TSTV_CONV_V2_COPY 4 // 2, 3, 4 words: the value points to a copy
#define TSTV_CONV_V3_COPY 5
#define TSTV_CONV_V4_COPY 6
#define TSTV_CONV_M23_COPY 7 // 6, 12, 16 words: the value points to a copy
#define TSTV_CONV_M34_COPY 8
#define TSTV_CONV_M4_COPY 9
#define TSTV_CONV_I8 10             // signed 8-bit field, sign-extended
#define TSTV_CONV_I16 11            // signed 16-bit field, sign-extended
#define TSTV_CONV_U8 12             // unsigned 8-bit field
#define TSTV_CONV_U16 13            // unsigned 16-bit field
#define TSTV_CONV_FLOAT_FIXED 14    // float field, fixed value
#define TSTV_CONV_FIXED_FLOAT 15    // fixed field, float value
#define TSTV_CONV_V2_FLOAT_FIXED 16 // 2 floats, the value points to 2 fixed values
#define TSTV_CONV_V2_FIXED_FLOAT 17 // 2 fixed, the value points to 2 floats
#define TSTV_CONV_V3_FLOAT_FIXED 18
#define TSTV_CONV_V3_FIXED_FLOAT 19
#define TSTV_CONV_V4_FLOAT_FIXED 20
#define TSTV_CONV_V4_FIXED_FLOAT 21
#define TSTV_CONV_M23_FLOAT_FIXED 22
#define TSTV_CONV_M23_FIXED_FLOAT 23
#define TSTV_CONV_M34_FLOAT_FIXED 24
#define TSTV_CONV_M34_FIXED_FLOAT 25
#define TSTV_CONV_M4_FLOAT_FIXED 26
#define TSTV_CONV_M4_FIXED_FLOAT 27
// The field points to a text. A query copies the text into the extra buffer. A set copies the new
// text into the buffer the field points to: conv_arg is that buffer's capacity in bytes (0 means
// TSTV_STR_CAPACITY_DEFAULT); at most 64 characters are copied, never more than fit, and the copy
// is always terminated.
#define TSTV_CONV_STR 28
#define TSTV_STR_CAPACITY_DEFAULT 65
#define TSTV_CONV_LIST 29 // the field points to a 0-ended token list; query copies; no set
#define TSTV_CONV_NOT_NONE                                                                         \
    30                   // token field: true when not NONE; set false stores NONE, true conv_arg
#define TSTV_CONV_BIT 31 // true when (field & conv_arg) != 0; set true sets the bits
#define TSTV_CONV_NOT_BIT 32 // true when (field & conv_arg) == 0; set true clears the bits
#define TSTV_CONV_COUNT 33   // one more than the highest conversion

struct ts_tv_template_entry
{
    ts_token token;     // 0: take it from name
    const char* name;   // token name, or NULL
    intptr_t offset;    // byte offset of the field in the block; the value itself under TSTV_ABS
    int16_t flags;      // TSTV_QUERY | TSTV_SET | TSTV_ALL | TSTV_ABS
    int16_t conv;       // TSTV_CONV_...
    uintptr_t conv_arg; // a constant, a bit mask, a text capacity or a ts_tv_custom address
    uint32_t mask;      // ORed into the caller's mask when this entry was set
};

// Conversion TSTV_CONV_CUSTOM: the owner's functions. query stores the value through pvalue and
// may take room from the front of the extra buffer (advancing *pextra and reducing *pextra_size);
// set takes the value; extra_size says how much extra room a query needs.
struct ts_tv_custom
{
    uint32_t (*query)(ts_value* pvalue, void** pextra, size_t* pextra_size, void* block,
                      const ts_tv_template_entry* entry);
    uint32_t (*set)(void* block, const ts_value* pvalue, const ts_tv_template_entry* entry);
    size_t (*extra_size)(void* block, const ts_tv_template_entry* entry);
};

// A template over an entry array the caller keeps alive (entries with names get their token filled
// in on first use). The maps from token to entry are built on first use, under the template.
struct ts_tv_template
{
    int32_t n_entries;
    ts_tv_template_entry* entries;
    int32_t map_base;      // lowest token of the map
    int32_t n_map_entries; // 0 until the map is built
    ts_tv_template_entry** map_query_entry;
    ts_tv_template_entry** map_set_entry; // directly behind map_query_entry, in the same block
    int32_t names_resolved;
    void* res; // resource parent of the maps: the template itself
};

// A new template (a TOKEN_TEMPLATE block under res, which may be NULL) over entries[0..n-1]; NULL
// when it cannot be allocated. Free it with TsTVTemplateFree or with its parent.
ts_tv_template* TsTVTemplateAllocate(void* res, ts_tv_template_entry* entries, int32_t n_entries);
void TsTVTemplateFree(ts_tv_template* tpl);

// The value of one token of block into *pvalue (unchanged on failure); extra (extra_size bytes,
// may be NULL) receives copies.
uint32_t TsTokenValueQuery(ts_value* pvalue, void* extra, size_t extra_size, ts_token token,
                           void* block, ts_tv_template* tpl);
// Fills the values of the pairs of tv that the template answers (the others keep their values);
// the number answered goes to *pcount (when not NULL). Always TS_RESULT_OK.
uint32_t TsTokenValueQueryMany(ts_token_value* tv, void* extra, size_t extra_size, uint32_t* pcount,
                               void* block, ts_tv_template* tpl);
// The extra room a TsTokenValueQueryMany of tv needs, into *pextra_size. Always TS_RESULT_OK.
uint32_t TsTokenValueQueryManySize(size_t* pextra_size, const ts_token_value* tv, void* block,
                                   ts_tv_template* tpl);
// Writes a list of every TSTV_ALL entry, in template order, at the front of buffer and uses the
// rest of buffer as the extra buffer; TS_RESULT_TOO_SMALL (nothing written) when the pairs and
// their terminator do not fit. The first failing conversion ends the call with its result.
uint32_t TsTokenValueQueryAll(ts_token_value* buffer, size_t buffer_size, void* block,
                              ts_tv_template* tpl);
// The buffer size TsTokenValueQueryAll needs, into *psize.
uint32_t TsTokenValueQueryAllSize(size_t* psize, void* block, ts_tv_template* tpl);
// Sets one token of block from value; on success ORs the entry's mask into *pmask (when pmask is
// not NULL).
uint32_t TsTokenValueSet(void* block, uint32_t* pmask, ts_token token, ts_value value,
                         ts_tv_template* tpl);
// Sets every pair of tv that the template accepts; the number set goes to *pcount and the masks
// of the entries set are ORed into *pmask (each when not NULL). Always TS_RESULT_OK.
uint32_t TsTokenValueSetMany(void* block, uint32_t* pcount, uint32_t* pmask,
                             const ts_token_value* tv, ts_tv_template* tpl);

// [SECTION] Lexer and value parsers
// A small lexer over a stack of sources (files and texts). It skips white space, newlines (counting
// lines per source), the character 0x1a and, when a comment character is set, comments to the end
// of the line, and hands out one lexical token at a time into lexer->current. When a source runs
// out it is popped and reading goes on with the source below it.
//
//     ts_lexer* lex = TsLexerAllocate(NULL, 0);
//     TsLexerPushString(lex, "w=640", "setup");
//     lex->advance(lex);                       // current.id == T_IDENT, current.v.string "w"
//     while (lex->current.id != T_EOF) ...; lex->advance(lex);
//     TsLexerFree(lex);
//
// Lexical kinds: the T_ values below, any other printable character as its own code (',' '=' '['
// ']' '+' '-' ...), and the ids of keywords (0x80 and up by convention).
enum {
    T_EOF = 0,     // end of all input
    T_ERROR = 1,   // v.string is the message: "Unterminated string", "Unexpected character"
    T_IDENT = 2,   // v.string is the name (in the lexer's string buffer)
    T_STRING = 3,  // v.string is the text between the quotes (no escapes; at most 255 characters)
    T_INTEGER = 4, // v.integer; decimal, 0x hexadecimal or 0 octal; no sign
    T_REAL = 5,    // v.real
};

struct ts_lexer;

struct ts_lexer_keyword
{
    const char* name;
    int32_t id; // the kind returned when the name is read
};

// One source of the stack. A text source's name is kept by reference: the caller keeps it (and
// the text) alive while the source lives.
struct ts_lexer_source
{
    ts_lexer_source* prev;                    // the source below on the stack
    const char* name;                         // used in positions
    int32_t line;                             // from 1
    int32_t next;                             // the look-ahead character, -1 at the end
    void (*getchar)(ts_lexer_source* source); // loads next
    void* ptr;                                // the open ts_file, or the position in the text
};

union ts_lexer_value {
    int32_t integer;
    float real;
    const char* string;
};

struct ts_lexer_current
{
    int32_t id;
    ts_lexer_value v;
};

typedef void (*ts_lexer_error_cbfn)(ts_lexer* lexer, const char* message);

struct ts_lexer
{
    ts_lexer_source* source; // top of the stack, NULL when empty
    ts_lexer_current current;
    const ts_lexer_keyword* keywords;
    int32_t nkeywords;
    int32_t eol_comment;              // starts a comment to the end of the line; 0 for none
    void (*advance)(ts_lexer* lexer); // reads the next lexical token into current
    ts_putline_cbfn putline;          // the token dump's output (see TsLexerDumpSet)
    void* putline_arg;
    char* string_buffer;
    int32_t string_buffer_size;
    ts_lexer_error_cbfn error; // receives the parsers' error messages
};

// A new lexer (a LEXER block under the framework's anchor) with the given keyword table (kept by
// reference; a keyword matches a name whose first character equals the keyword's exactly and
// whose rest equals it ignoring case); NULL when it cannot be allocated. No source, no comment
// character, an error function that does nothing.
ts_lexer* TsLexerAllocate(const ts_lexer_keyword* keywords, int32_t nkeywords);
// Frees the lexer with its sources (open files are closed).
void TsLexerFree(ts_lexer* lexer);
// Sets the comment character (0 for none); returns the previous one.
int32_t TsLexerCommentSet(ts_lexer* lexer, int32_t eol_comment);
// Installs the error function (NULL: the one that does nothing); returns the previous one, NULL
// when it was the one that does nothing.
ts_lexer_error_cbfn TsLexerErrorSet(ts_lexer* lexer, ts_lexer_error_cbfn error);
// Pushes the file, opened for reading as text through the installed file system, and reads its
// first character. TS_RESULT_NOT_FOUND when the file does not open, TS_RESULT_NO_MEMORY when no
// source could be allocated.
uint32_t TsLexerPushFile(ts_lexer* lexer, const char* file_name);
// Pushes a source reading text (named name in positions; both kept by reference).
// TS_RESULT_NO_MEMORY when no source could be allocated.
uint32_t TsLexerPushString(ts_lexer* lexer, const char* text, const char* name);
// Unlinks the top source and frees it.
void TsLexerPop(ts_lexer* lexer);
// With a putline function, every later advance also writes the token it read ("<IDENT:w>",
// "<INTEGER:640>", "<REAL:1.5>", "<STRING:text>", "<ERROR:message>", "<EOF>", "<=>"); with NULL,
// advance only reads. Returns TS_RESULT_OK.
uint32_t TsLexerDumpSet(ts_lexer* lexer, ts_putline_cbfn putline, void* arg);
// Writes "<source name>:<line> " into buffer (at most buf_size - 1 characters), or an empty text
// without a source or source name. buf_size must be at least 1.
void TsLexerPosition(ts_lexer* lexer, char* buffer, size_t buf_size);
// Reports "expected ..." for the expected kind through the error function (unless the current
// token is already an error), then skips tokens until the current one is of that kind or T_EOF.
void TsLexerTokenError(ts_lexer* lexer, int32_t expected);

// Value parsers: an optional "+", then an optional "-", then the number, which is consumed. A
// missing number reports "expecting an integer" ("... a fixed", "... a float"), skips one token
// and gives 0.
int32_t TsParseInteger(ts_lexer* lexer);
int32_t TsParseFixed(ts_lexer* lexer); // 16.16; a real is truncated
float TsParseFloat(ts_lexer* lexer);
// "[a,b,...]": stores up to max values and returns how many were read; with more than max
// elements the rest is skipped, "]" is reported missing and max + 1 is returned.
int32_t TsParseVectorFixed(ts_lexer* lexer, int32_t* values, int32_t max);
int32_t TsParseVectorFloat(ts_lexer* lexer, float* values, int32_t max);
// "[[...],[...]]": up to rows rows of columns values each, stored row after row; returns the
// number of rows read.
int32_t TsParseMatrixFixed(ts_lexer* lexer, int32_t* values, int32_t columns, int32_t rows);
int32_t TsParseMatrixFloat(ts_lexer* lexer, float* values, int32_t columns, int32_t rows);

// [SECTION] Engine objects and object containers
// An engine object (device, facility, renderer, geometry format, device pixelmap) is a struct whose
// first member points at its class table; the rest belongs to the class. A class table starts with
// the slots of ts_object_dispatch; a container class's table is a ts_object_container_dispatch,
// which begins with them and goes on with the container slots. The slot order is fixed: driver
// objects are built against it.
//
// A class fills what it does not specialise with the defaults below: the _M_ts_object_query...
// functions answer from the class's template (templateQuery), the _M_ts_object_container_...
// functions keep the contained objects in the list that listQuery returns.
//
// A container class, for example (an object record starts with its ts_object):
//
//     struct my_device { ts_object object; ts_object_list* contents; ... };
//     static ts_object_list* my_list(ts_object* self) { return ((my_device*)self)->contents; }
//     static ts_object_container_dispatch my_class;   // filled once:
//     my_class.object.identifier = ...; my_class.object.type = ...; (and free, isType, device,
//     space, templateQuery); my_class.object.query = _M_ts_object_query; ... queryAllSize;
//     my_class.listQuery = my_list;
//     my_class.tokensMatchBegin = _M_ts_object_container_tokensMatchBegin; ... count;
//     device->object.dispatch = &my_class.object;
//     device->contents = TsObjectListAllocate(device);
//     TS_CONTAINER_DISPATCH(device)->addFront(&device->object, &facility->object);
struct ts_object_dispatch;

struct ts_object
{
    const ts_object_dispatch* dispatch;
};

struct ts_object_dispatch
{
    void (*_reserved0)(void);
    void (*_reserved1)(void);
    void (*_reserved2)(void);
    void (*_reserved3)(void);
    void (*free)(ts_object* self);                     // 4: frees the object
    const char* (*identifier)(ts_object* self);        // 5
    ts_token (*type)(ts_object* self);                 // 6
    int (*isType)(ts_object* self, ts_token type);     // 7: nonzero for its type and bases
    ts_object* (*device)(ts_object* self);             // 8: the owning device
    size_t (*space)(ts_object* self);                  // 9: bytes the object takes
    ts_tv_template* (*templateQuery)(ts_object* self); // 10
    uint32_t (*query)(ts_object* self, ts_value* pvalue, ts_token token); // 11
    uint32_t (*queryBuffer)(ts_object* self, ts_value* pvalue, void* buffer, size_t buffer_size,
                            ts_token token); // 12
    uint32_t (*queryMany)(ts_object* self, ts_token_value* tv, void* extra, size_t extra_size,
                          uint32_t* pcount); // 13
    uint32_t (*queryManySize)(ts_object* self, size_t* pextra_size,
                              const ts_token_value* tv);                               // 14
    uint32_t (*queryAll)(ts_object* self, ts_token_value* buffer, size_t buffer_size); // 15
    uint32_t (*queryAllSize)(ts_object* self, size_t* psize);                          // 16
};

// The list of objects of a container: an OBJECT_LIST block whose entries (OBJECT_LIST_ENTRY blocks
// under it) point at the objects. The list owns its entries, not the objects.
struct ts_object_list
{
    ts_slist list;
};

struct ts_object_container_dispatch
{
    ts_object_dispatch object;                     // slots 0 to 16
    ts_object_list* (*listQuery)(ts_object* self); // 17: NULL when it has none
    void* (*tokensMatchBegin)(ts_object* self, ts_token type, const ts_token_value* tv); // 18
    int (*tokensMatch)(ts_object* self, ts_object* object, void* state);                 // 19
    void (*tokensMatchEnd)(ts_object* self, void* state);                                // 20
    uint32_t (*addFront)(ts_object* self, ts_object* object);                            // 21
    uint32_t (*removeFront)(ts_object* self, ts_object** pobject);                       // 22
    uint32_t (*remove)(ts_object* self, ts_object* object);                              // 23
    uint32_t (*find)(ts_object* self, ts_object** pobject, ts_token type, const char* pattern,
                     const ts_token_value* tv); // 24
    uint32_t (*findMany)(ts_object* self, ts_object** objects, int32_t max, int32_t* pcount,
                         ts_token type, const char* pattern, const ts_token_value* tv); // 25
    uint32_t (*count)(ts_object* self, int32_t* pcount, ts_token type, const char* pattern,
                      const ts_token_value* tv); // 26
};

// The class table of an object and of a container object.
#define TS_OBJECT_DISPATCH(o) (((ts_object*)(o))->dispatch)
#define TS_CONTAINER_DISPATCH(o) ((const ts_object_container_dispatch*)((ts_object*)(o))->dispatch)

// Default queries: TsTokenValueQuery... with the object as the block and its class's template.
// query has no extra buffer, so values that need room give TS_RESULT_TOO_SMALL.
uint32_t _M_ts_object_query(ts_object* self, ts_value* pvalue, ts_token token);
uint32_t _M_ts_object_queryBuffer(ts_object* self, ts_value* pvalue, void* buffer,
                                  size_t buffer_size, ts_token token);
uint32_t _M_ts_object_queryMany(ts_object* self, ts_token_value* tv, void* extra, size_t extra_size,
                                uint32_t* pcount);
uint32_t _M_ts_object_queryManySize(ts_object* self, size_t* pextra_size, const ts_token_value* tv);
uint32_t _M_ts_object_queryAll(ts_object* self, ts_token_value* buffer, size_t buffer_size);
uint32_t _M_ts_object_queryAllSize(ts_object* self, size_t* psize);

// Free callback of the OBJECT resource class: freeing an object allocated as an OBJECT block calls
// its class's free (when the object and its class table are not NULL). That free may free the
// block itself again; the second free does nothing.
void TsObjectFree(void* block, uint8_t res_class, size_t size);

// A new empty object list under res; NULL when it cannot be allocated.
ts_object_list* TsObjectListAllocate(void* res);

// Default container functions. All of them take the list from the container's listQuery and give
// TS_RESULT_NOT_FOUND when it is NULL.
//
// An object matches a search when type is 0 or the object's type, its identifier matches pattern
// (TsNamePatternMatch; NULL matches all) and, when tv is not NULL, the container's tokensMatch
// accepts it: the object's own answers to the tokens of tv must compare equal to tv (tokens it
// cannot answer count as equal).
//
// addFront: adds at the head (TS_RESULT_NO_MEMORY when no entry can be allocated).
uint32_t _M_ts_object_container_addFront(ts_object* self, ts_object* object);
// removeFront: takes the head's object out into *pobject; an empty list sets it to NULL and gives
// TS_RESULT_NOT_FOUND.
uint32_t _M_ts_object_container_removeFront(ts_object* self, ts_object** pobject);
// remove: takes the first entry of the object out; TS_RESULT_NOT_FOUND when there is none.
uint32_t _M_ts_object_container_remove(ts_object* self, ts_object* object);
// find: walks the whole list from the head and keeps the last match in list order (so, with
// addFront, the earliest added of the matches) in *pobject; TS_RESULT_NOT_FOUND when none matched.
uint32_t _M_ts_object_container_find(ts_object* self, ts_object** pobject, ts_token type,
                                     const char* pattern, const ts_token_value* tv);
// findMany: stores the first max matches in list order and the number of all matches in *pcount;
// TS_RESULT_TOO_SMALL when there were more than max.
uint32_t _M_ts_object_container_findMany(ts_object* self, ts_object** objects, int32_t max,
                                         int32_t* pcount, ts_token type, const char* pattern,
                                         const ts_token_value* tv);
// count: the number of matches into *pcount.
uint32_t _M_ts_object_container_count(ts_object* self, int32_t* pcount, ts_token type,
                                      const char* pattern, const ts_token_value* tv);
// The match state of one search: NULL when tv is NULL (every object then matches).
void* _M_ts_object_container_tokensMatchBegin(ts_object* self, ts_token type,
                                              const ts_token_value* tv);
int _M_ts_object_container_tokensMatch(ts_object* self, ts_object* object, void* state);
void _M_ts_object_container_tokensMatchEnd(ts_object* self, void* state);

// Removes every matching object from the container and frees it (its class's free).
uint32_t TsObjectContainerFree(ts_object* container, ts_token type, const char* pattern,
                               const ts_token_value* tv);

// [SECTION] System configuration
// Four strings named by tokens: TESSERA_PATH_STR (the data search path), TESSERA_DRIVERS_STR (the
// drivers to add to the device list), DEFAULT_DEVICE_STR (the default output device) and
// TESSERA_DEVICES_STR (per-device arguments, "name,args;..."). The framework's begin gathers them
// from the variables TESSERA_PATH, TESSERA_DRIVERS, TS_DRIVERS, TESSERA_DEVICES, TS_DEVICES,
// TESSERA_DOS_GFX, TESSERA_DEFAULT_DEVICE and TS_DEFAULT_DEVICE, applied in that order (so a later
// name for the same string wins). Each name is looked up in the settings store under the key
// "SOFTWARE\Halvorn\Tessera\1.3.0", else in section "Tessera" of the file "Tessera.ini" in the
// settings folder, else in the environment. An empty DEFAULT_DEVICE_STR then becomes "DDRAW" and an
// empty TESSERA_PATH_STR "dat;../dat;../../dat;../../../dat;../../../../dat".

// A small token-keyed array of values; values of STRING-typed tokens are owned copies.
struct ts_associative_array
{
    ts_token_value* tv; // a block under the array
    uint16_t num_elements;
    uint16_t max_elements; // starts at 10, grows by 10
};

// A new empty array (a block under the framework's anchor), or NULL.
ts_associative_array* TsAssociativeArrayAllocate(void);
// Adds or replaces the token's value (a STRING-typed token stores a copy of the text, NULL stores
// NULL). TS_RESULT_NOT_FOUND when the array cannot grow.
uint32_t TsAssociativeArraySetEntry(ts_associative_array* array, ts_token token, ts_value value);
// The value into *pvalue; TS_RESULT_NOT_FOUND when the token has none.
uint32_t TsAssociativeArrayQuery(ts_associative_array* array, ts_token token, ts_value* pvalue);
// Removes the token's value; TS_RESULT_NOT_FOUND when it has none.
uint32_t TsAssociativeArrayRemoveEntry(ts_associative_array* array, ts_token token);

// Makes the configuration from its sources (called by the framework's begin once the tokens
// exist). TS_RESULT_NOT_FOUND with a failure when the array cannot be made.
uint32_t TsSystemConfigBegin(void);
// Loads the names TESSERA_PATH, TESSERA_DRIVERS, TESSERA_DEVICES, TESSERA_DOS_GFX and
// TS_DEFAULT_DEVICE again from one source: REGISTRY_STR reads the settings-store key param1
// (param2 must be 0, the machine root) and stops with TS_RESULT_NOT_FOUND at the first missing
// name; INI_STR reads section param2 of the INI file param1 (a bare name is looked for in the
// settings folder), each name optional, TS_RESULT_NOT_FOUND when the file has no such section.
// Another source token is a failure.
uint32_t TsSystemConfigLoad(ts_token source, const char* param1, const char* param2);
// Stores a copy of text for a configuration token; another token is a failure and gives
// TS_RESULT_NOT_FOUND.
uint32_t TsSystemConfigSetString(ts_token token, const char* text);
// Copies the string into buffer, cut to size - 1 characters and terminated. An unset string gives
// "" and TS_RESULT_NOT_FOUND; another token is a failure, gives TS_RESULT_NOT_FOUND and leaves the
// buffer alone.
uint32_t TsSystemConfigQueryString(ts_token token, char* buffer, size_t size);

// [SECTION] Host services
// The engine's view of the machine it runs on, and the services driver images may ask of it.
struct ts_host_info
{
    uint32_t size;             // 56: the record's size in its original layout
    char identifier[40];       // "Microsoft WIN32", zero-padded
    uint32_t capabilities;     // TS_HOST_CAPS_...
    ts_token processor_family; // TS_TOKEN_INTEL
    ts_token processor_type;   // TS_TOKEN_INTEL_386 .. TS_TOKEN_INTEL_PENTIUM_PRO
};

#define TS_HOST_INFO_SIZE 56
#define TS_HOST_CAPS_FPU 0x800 // the processor has a floating-point unit
#define TS_HOST_CAPS_MMX 0x400 // the processor has MMX

// Begins the host services (called by the core's begin): TS_RESULT_ALREADY_BEGUN when they have
// begun. HostEnd ends them.
uint32_t HostBegin(void);
uint32_t HostEnd(void);
// Copies the host record into buffer. With size < sizeof(ts_host_info) only the first size bytes
// of the fixed record are copied, the processor is not identified, and the result is
// TS_RESULT_TOO_SMALL. Otherwise the processor is identified (x86-64: CPUID family 4, 5, 6 give
// 486, PENTIUM, PENTIUM_PRO, later families PENTIUM_PRO; FPU and MMX from the feature bits; other
// machines report PENTIUM_PRO with an FPU and no MMX).
uint32_t HostInfo(void* buffer, size_t size);

// Host libraries are not loaded on this host: the loader answers NULL, lookups NULL, unloading
// does nothing.
void* HostImageLoad(const char* name);
void HostImageUnload(void* image);
void* HostImageLookupName(void* image, const char* name, uint32_t hint);
void* HostImageLookupOrdinal(void* image, uint32_t ordinal);

// The DOS-extender services of driver images have no meaning here. They answer TS_RESULT_NOT_FOUND
// ("not supported") and write nothing, except those with a fixed answer: HostSelectorReal stores
// the real-mode selector (0 here) and gives TS_RESULT_OK; HostSelectorFree gives TS_RESULT_OK for
// that selector; HostRealAllocate and HostRealFree give TS_RESULT_OK and do nothing.
uint32_t HostLock(uint32_t selector, uint32_t offset, uint32_t size);
uint32_t HostUnlock(uint32_t selector, uint32_t offset, uint32_t size);
uint32_t HostSelectorAllocate(uint16_t* pselector);
uint32_t HostSelectorAllocateLinear(uint16_t* pselector, uint32_t base, uint32_t size);
uint32_t HostSelectorAllocateAlias(uint16_t* palias, uint16_t selector);
uint32_t HostSelectorAllocatePhysical(uint16_t* pselector, uint32_t phys_addr, uint32_t size);
uint32_t HostSelectorFree(uint16_t selector);
uint32_t HostSelectorBaseSet(uint16_t selector, uint32_t base);
uint32_t HostSelectorLimitSet(uint16_t selector, uint32_t limit);
uint32_t HostSelectorBaseQuery(uint32_t* pbase, uint16_t selector);
uint32_t HostSelectorLimitQuery(uint32_t* plimit, uint16_t selector);
uint32_t HostSelectorReal(uint16_t* pselector);
// Store the current value of the code, data, extra or stack segment register (0 on a processor
// without them) and give TS_RESULT_OK.
uint32_t HostSelectorCS(uint16_t* pselector);
uint32_t HostSelectorDS(uint16_t* pselector);
uint32_t HostSelectorES(uint16_t* pselector);
uint32_t HostSelectorSS(uint16_t* pselector);
// The processor's registers as HostRegistersGet stores them: the low 32 bits of the general
// registers, the flags and the segment registers (all 0 on a processor without them).
typedef struct ts_host_registers
{
    uint32_t eax, ebx, ecx, edx, esi, edi, ebp, esp;
    uint32_t eflags;
    uint16_t cs, ds, es, fs, gs, ss;
} ts_host_registers;
uint32_t HostRegistersGet(ts_host_registers* registers);
uint32_t HostRealAllocate(void** pptr, uint16_t* pseg, uint16_t* poff, uint32_t size);
uint32_t HostRealFree(void* ptr);
uint32_t HostInterruptHook(void* hook, uint8_t vector, void (*handler)(void));
uint32_t HostInterruptUnhook(void* hook);
uint32_t HostExceptionHook(void* hook, uint8_t exception, void (*handler)(void));
uint32_t HostExceptionUnhook(void* hook);
// Interrupt calls (protected and real mode) and the real-mode interrupt vectors: not supported
// (TS_RESULT_NOT_FOUND); nothing is called, nothing written.
uint32_t HostInterruptCall(uint8_t vector, const ts_host_registers* in, ts_host_registers* out);
uint32_t HostRealInterruptCall(uint8_t vector, const ts_host_registers* in, ts_host_registers* out);
uint32_t HostRealInterruptGet(uint8_t vector, uint16_t* psegment, uint16_t* poffset);
uint32_t HostRealInterruptSet(uint8_t vector, uint16_t segment, uint16_t offset);
// Transfers to and from real-mode memory (segment x 16 + offset) and through far pointers
// (offset and selector): no such memory is reachable here. Block transfers and value writes
// answer TS_RESULT_NOT_FOUND and move nothing; value reads give 0; string transfers move no
// character and give 0 (a string read leaves an empty text in a buffer with room for one).
uint32_t HostRealBlockRead(void* buffer, uint16_t segment, uint16_t offset, uint32_t count);
uint32_t HostRealBlockWrite(uint16_t segment, uint16_t offset, const void* buffer, uint32_t count);
uint32_t HostRealBlockFill(uint16_t segment, uint16_t offset, uint8_t value, uint32_t count);
uint32_t HostRealStringRead(char* buffer, uint16_t segment, uint16_t offset, uint32_t count);
uint32_t HostRealStringWrite(uint16_t segment, uint16_t offset, const char* text, uint32_t count);
uint8_t HostRealByteRead(uint16_t segment, uint16_t offset);
uint32_t HostRealByteWrite(uint16_t segment, uint16_t offset, uint8_t value);
uint16_t HostRealWordRead(uint16_t segment, uint16_t offset);
uint32_t HostRealWordWrite(uint16_t segment, uint16_t offset, uint16_t value);
uint32_t HostRealDWordRead(uint16_t segment, uint16_t offset);
uint32_t HostRealDWordWrite(uint16_t segment, uint16_t offset, uint32_t value);
uint32_t HostFarBlockRead(void* buffer, uint32_t offset, uint16_t selector, uint32_t count);
uint32_t HostFarBlockWrite(uint32_t offset, uint16_t selector, const void* buffer, uint32_t count);
uint32_t HostFarBlockFill(uint32_t offset, uint16_t selector, uint8_t value, uint32_t count);
uint32_t HostFarStringRead(char* buffer, uint32_t offset, uint16_t selector, uint32_t count);
uint32_t HostFarStringWrite(uint32_t offset, uint16_t selector, const char* text, uint32_t count);
uint8_t HostFarByteRead(uint32_t offset, uint16_t selector);
uint32_t HostFarByteWrite(uint32_t offset, uint16_t selector, uint8_t value);
uint16_t HostFarWordRead(uint32_t offset, uint16_t selector);
uint32_t HostFarWordWrite(uint32_t offset, uint16_t selector, uint16_t value);
uint32_t HostFarDWordRead(uint32_t offset, uint16_t selector);
uint32_t HostFarDWordWrite(uint32_t offset, uint16_t selector, uint32_t value);

// [SECTION] Images
// An image is a named table of functions, found by name or by ordinal. Three kinds exist:
// - static images describe parts of the engine itself ("TSCORE1" the framework, added by the
//   framework's begin; "TSHOST1" the host services, added by the host's begin; "TSPMAP1" the
//   pixelmap module, added by its begin). Their names are sorted in TsStrCmp order and each
//   name's ordinal index is its position. Static images stay for the whole run.
// - loaded images are the driver images. No code is ever loaded from a file: a driver compiled
//   into the program registers its image by name in the table of built-in images
//   (TsImageBuiltinAdd), and referencing that name "loads" it from there, under the rules a file
//   load had (name cutting, pattern match against loaded images, reference count).
// - host images (from the host's library loader) cannot occur: the host loads nothing.
#define TS_IMAGE_TYPE_LOADED 1
#define TS_IMAGE_TYPE_STATIC 2
#define TS_IMAGE_TYPE_HOST 3

// The entry point every driver image exports: a function of the argument text that returns a new
// device object (a container of facilities), or NULL when the driver refuses.
#define TS_DRIVER_ENTRY_NAME "TsDrv1Begin"
typedef ts_object* (*ts_driver_begin_fn)(const char* arguments);

struct ts_image
{
    ts_node node;           // in the framework's image list
    const char* identifier; // the image name (a loaded image owns its copy)
    int32_t type;           // TS_IMAGE_TYPE_...
    int32_t ref_count;      // references held; a loaded image starts at 1
    uint32_t ordinal_base;  // ordinal of functions[0]
    uint32_t n_functions;
    void* const* functions; // function addresses (NULL for a name that has no function here)
    uint32_t n_names;
    const char* const* names;      // sorted in TsStrCmp order
    const uint16_t* name_ordinals; // for each name, its index in functions; NULL: the same index
    uint16_t n_imports;
    ts_image** imports; // images this one holds references to (released when it is freed)
    void* reserved;
    void* sections;     // not used: nothing is loaded from files
    void* type_pointer; // the host's handle (host images)
};

// Links the image at the head of the image list / unlinks it. Both return 1.
uint32_t TsImageAdd(ts_image* image);
uint32_t TsImageRemove(ts_image* image);
// Makes image a static image of count functions named names[i] (sorted in TsStrCmp order; the
// caller's arrays stay in use and must outlive the image). Not linked: call TsImageAdd.
void TsImageStaticInit(ts_image* image, const char* identifier, const char* const* names,
                       void* const* functions, uint32_t count);

// The image for a name, with one more reference on it; NULL when there is none. A name whose last
// "." starts ".dll", ".bdd" or ".bed" (any case) is used without that extension ("DDRAW.dll" is
// "DDRAW"; the caller's text is not changed). The first image of the list whose identifier matches
// the name as a pattern (TsNamePatternMatch) is taken; else the built-in image of that name
// (compared ignoring case) is loaded: a new IMAGE block under the framework's anchor with one
// reference, its identifier cut at its first ".", linked at the head of the list.
ts_image* TsImageReference(const char* name);
// Drops one reference. A loaded image whose count reaches 0 is unlinked and freed; a static image
// is kept.
void TsImageDereference(ts_image* image);
// The function of a name, or NULL. hint, when below n_names and naming the same name, saves the
// search. A name not found is tried again without its leading "_" (when it has one), then with
// one more "_" in front: "TsDrv1Begin" also finds "_TsDrv1Begin", "_TsAssert" also "__TsAssert".
void* TsImageLookupName(ts_image* image, const char* name, uint32_t hint);
// The function of an ordinal, or NULL when it is outside the table (host images: always NULL).
void* TsImageLookupOrdinal(ts_image* image, uint32_t ordinal);
// Hooks the engine core calls right after its begin and before its end; they do nothing.
void TsBeginHook(void);
void TsEndHook(void);

// Built-in driver images.
// Registration: every driver compiled into the program registers its image once, before the
// engine first needs it, with TsImageBuiltinAdd (a table of exports holding at least
// TS_DRIVER_ENTRY_NAME) or TsImageBuiltinAddDriver (the entry point alone). Nothing registers
// itself through a static initialiser (the linker drops unreferenced members of a static library,
// and the engine does not link the drivers): each driver of the drivers library offers a
// registration function (MemoryDeviceRegister for "MEMORY") that the application, and the tests
// that want the real driver, call once before the engine first searches its devices. Tests
// register their own fake drivers the same way:
//     static ts_object* FakeBegin(const char* arguments) { ... return &device->object; }
//     TsImageBuiltinAddDriver("FAKE", FakeBegin);   // TsDevBegin(&pm, "FAKE,w=64,h=64") finds it
// The table lives outside the framework state: it survives framework end and begin, and
// registering a name again replaces its entry (so registering twice is harmless).
struct ts_image_export
{
    const char* name;
    void* function;
};
#define TS_IMAGE_BUILTIN_MAX 32
// Registers (or replaces) the built-in image called name (its text and the exports must stay valid
// while it is registered; at most 65535 exports). TS_RESULT_OK, or TS_RESULT_NO_MEMORY when the
// table is full. Images already loaded from an entry keep what they copied.
uint32_t TsImageBuiltinAdd(const char* name, const ts_image_export* exports, uint32_t count);
// Removes the registration of name (ignoring case); TS_RESULT_NOT_FOUND when there is none.
uint32_t TsImageBuiltinRemove(const char* name);
// Convenience for a driver whose only export is its entry point.
uint32_t TsImageBuiltinAddDriver(const char* name, ts_driver_begin_fn begin);

// [SECTION] Devices
// The device list: output devices, renderers, primitive libraries and geometry formats come from
// driver images (see Images); each image's entry point returns a device object, which is a
// container (ts_object_container_dispatch) of facilities. The list keeps each device with the
// image that supplied it, in slots searched in slot order.
//
// Set-up texts name a device and its attributes: "MEMORY,w=640,h=480,b=16". The device part is
// trimmed of white space; "" or "*" means any device. A named device not yet in the list is added
// from the driver image of that name, with the arguments that TESSERA_DEVICES_STR gives for it.
// The drivers named in TESSERA_DRIVERS_STR ("image[,|:]args;...") are added once per framework
// run, before the first search of the list.
struct ts_pixelmap;

// The class table of an output facility: a container's, a reserved slot 27, then pixelmapNew
// (slot 28), which makes the device pixelmap for the attributes tv and stores it in *ppm.
struct ts_output_facility_dispatch
{
    ts_object_container_dispatch container; // slots 0 to 26
    void (*_reserved27)(void);              // 27
    uint32_t (*pixelmapNew)(ts_object* self, ts_pixelmap** ppm, const ts_token_value* tv); // 28
};

// The most pairs a token-value list may hold for a device start (not counting its terminator).
#define TS_DEVICE_TV_MAX 63

// Starts an output device for the set-up text (NULL: the configuration's DEFAULT_DEVICE_STR) and
// stores its screen pixelmap in *ppm; it becomes the last begun device pixelmap. The argument text
// of the set-up is parsed into a list; the caller's tv (may be NULL) overrides equal tokens and
// appends the others (a 64th pair is the failure "Too many token value pairs" and gives
// TS_RESULT_FAIL). Returns TS_RESULT_OK, or the code of the step that failed (TS_RESULT_NOT_FOUND
// for a device, driver or facility that is not there).
uint32_t TsDevBegin(ts_pixelmap** ppm, const char* setup);
uint32_t TsDevBeginTV(ts_pixelmap** ppm, const char* setup, const ts_token_value* tv);
// As TsDevBeginTV with the pairs given as arguments (token, value, ..., 0). Each value is read
// by its token's type: pointer types (strings, vectors, objects, handles, lists) as a pointer,
// FLOAT as a double (the promoted float), every other type as a 32-bit integer. A 64th pair is the
// failure "Too many token value pairs" and gives TS_RESULT_FAIL.
uint32_t TsDevBeginVar(ts_pixelmap** ppm, const char* setup, ...);
ts_pixelmap* TsDevLastBeginQuery(void);
void TsDevLastBeginSet(ts_pixelmap* pm);
// The older single-device interface over the last begun pixelmap: the screen pixelmap of the
// set-up; NULL with the failure "Device already active" when one is begun, or "Could not start
// driver" when the start fails.
ts_pixelmap* TsDevBeginOld(const char* setup);
// Frees the last begun pixelmap (TsPixelmapFree) and clears it; nothing when there is none.
void TsDevEndOld(void);
// Set the palette, or one colour of it, of the last begun pixelmap (TsPixelmapPaletteSet,
// TsPixelmapPaletteEntrySet); nothing when there is none.
void TsDevPaletteSetOld(ts_pixelmap* palette);
void TsDevPaletteEntrySetOld(int32_t index, uint32_t colour);

// Adds the device that the driver image named image makes for the arguments (may be NULL) and
// stores it in *pdev (pdev may be NULL). TS_RESULT_NOT_FOUND when there is no such image, it has
// no entry point, or the entry point gives no device (the image reference is then released);
// TS_RESULT_NO_MEMORY when the slot table cannot grow (the device is freed).
uint32_t TsDevAdd(ts_object** pdev, const char* image, const char* arguments);
// The same with an entry point of the program (no image).
uint32_t TsDevAddStatic(ts_object** pdev, ts_driver_begin_fn begin, const char* arguments);
// TS_RESULT_OK with the listed device whose identifier matches image, else TsDevAdd.
uint32_t TsDevCheckAdd(ts_object** pdev, const char* image, const char* arguments);
// Empties every slot that holds dev: the device's free, then the release of its image. Returns
// TS_RESULT_OK.
uint32_t TsDevRemove(ts_object* dev);

// Searches of the list in slot order by the device's identifier (pattern as TsNamePatternMatch;
// NULL matches all). Find: the first match into *pdev (may be NULL), or TS_RESULT_NOT_FOUND.
// FindMany: matches into devices[0..max-1] and their number into *pcount (may be NULL);
// TS_RESULT_TOO_SMALL (count not reported) when there are more than max. Count: the number into
// *pcount.
uint32_t TsDevFind(ts_object** pdev, const char* pattern);
uint32_t TsDevFindMany(ts_object** devices, uint32_t* pcount, uint32_t max, const char* pattern);
uint32_t TsDevCount(uint32_t* pcount, const char* pattern);
// Searches of the facilities contained in the devices, through each device's find, findMany and
// count (type 0 any type; tv NULL any attributes). Find: the first device that finds one gives
// it; TS_RESULT_NOT_FOUND when none does. FindMany: each device fills the rest of the array; a
// device's error is returned at once. Count: the sum; a device's error is returned at once.
uint32_t TsDevContainedFind(ts_object** pobject, ts_token type, const char* pattern,
                            const ts_token_value* tv);
uint32_t TsDevContainedFindMany(ts_object** objects, uint32_t max, uint32_t* pcount, ts_token type,
                                const char* pattern, const ts_token_value* tv);
uint32_t TsDevContainedCount(uint32_t* pcount, ts_token type, const char* pattern,
                             const ts_token_value* tv);

// The default renderer facility, primitive library and geometry format for a destination (or a
// renderer), for the scalar type FIXED or FLOAT (any other value searches untyped names only).
// In order: what the destination (renderer) names itself; what its output (renderer) facility
// names; the contained facility "Default-Renderer-Fixed"/"-Float" (typed) and "Default-Renderer";
// the typed driver "softrndx"/"softrndf" then the typed name again; the driver "softrend" then
// the untyped name again (likewise "Default-Primitives"/"softprmx"/"softprmf"/"softprim" and
// "Default-Format"/"softfrmx"/"softfrmf"/"softform"). TS_RESULT_OK with the object, or
// TS_RESULT_NOT_FOUND.
uint32_t TsRendererFacilityFind(ts_object** prf, ts_object* destination, ts_token scalar_type);
uint32_t TsPrimitiveLibraryFind(ts_object** ppl, ts_object* destination, ts_token scalar_type);
uint32_t TsGeometryFormatFind(ts_object** pgf, ts_object* renderer, ts_object* renderer_facility,
                              ts_token scalar_type, ts_token format_type);
