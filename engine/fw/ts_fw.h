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

// [SECTION] Engine core
// Ends the engine core: returns TS_RESULT_OK, or TS_RESULT_NOT_BEGUN when it has not begun.
uint32_t TsCoreEnd(void);
