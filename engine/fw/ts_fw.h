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
    // NULL when the file does not open or is not recognised.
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
// mode found. NULL when the file does not open; nothing is reported.
ts_file* TsFileOpenRead(const char* name, int n_magics, ts_fs_identify_cbfn identify, int* mode);
// Opens a file for writing in TS_FS_MODE_BINARY or TS_FS_MODE_TEXT; NULL when it does not open.
ts_file* TsFileOpenWrite(const char* name, int mode);
// Closes the raw handle and frees the ts_file.
void TsFileClose(ts_file* f);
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
void DfClose(ts_datafile* df);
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
// as ended (0).
int DfChunksInterpret(ts_datafile* df, const ts_chunks_table* table);
int DfEndChunkRead(ts_datafile* df, uint32_t id, uint32_t length, uint32_t count);
void DfEndChunkWrite(ts_datafile* df);
// Writes the FILE_INFO chunk: the file_info structure with the file type and version 2.
void DfFileInfoChunkWrite(ts_datafile* df, uint32_t type);
// Writes n structures stepping by the descriptor's memory size; returns n.
int DfStructWriteArray(ts_datafile* df, const ts_file_struct* desc, void* base, int n);
// Reads up to n structures, stopping early at the end of the file; returns the number read.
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
