// Resource memory: sizes, alignment per class and under allocators of weaker alignment, the
// parent/child tree and its free order, the dump format and the class registry.
#include "fw_fixture.h"

#include <cctype>
#include <cstdlib>

using ResourceTest = FwTest;

// [SECTION] Helpers

// A class whose free callback records the id stored in the first int of each block it frees.
static std::vector<int> g_freed;
static std::vector<size_t> g_freedBytes;

// Free callback for class 200. It reads the id that Block wrote into the first four bytes, so it
// only makes sense for blocks made by Block. It checks that the framework passes the block's own
// class number.
static void RecordFree(void* block, uint8_t res_class, size_t size)
{
    EXPECT_EQ(res_class, 200);
    int id;
    std::memcpy(&id, block, sizeof id);
    g_freed.push_back(id);
    g_freedBytes.push_back(size);
}

// Class number 200 with RecordFree as its free callback and 0 in the alignment field.
// ResourceTreeTest::SetUp registers it, so each tree test sees every free of a class-200 block in
// g_freed, with the matching size in g_freedBytes.
static ts_resource_class g_recorder = {NULL, "RECORDER", 200, RecordFree, 0};

class ResourceTreeTest : public FwTest
{
protected:
    void SetUp() override
    {
        FwTest::SetUp();
        g_freed.clear();
        g_freedBytes.clear();
        // Adding returns the class itself on success. Stopping here on failure keeps Block from
        // allocating class 200 while it is unregistered, which would end in the assertion shown
        // for class 201 below.
        ASSERT_EQ(TsResClassAdd(&g_recorder), &g_recorder);
    }

    // Allocates an int-sized class-200 block under parent (NULL makes it a root) and stores id in
    // it. RecordFree and RecordChild read that id back to show which block was freed or visited.
    static void* Block(void* parent, int id)
    {
        void* block = TsResAllocate(parent, sizeof(int), 200);
        std::memcpy(block, &id, sizeof id);
        return block;
    }
};

// Allocators that hand out memory at 4 bytes past a 16-byte boundary, saying so (align 4) or
// claiming 16. The original pointer is kept 12 bytes before the memory handed out.
static size_t g_lastRequest;
// Number of blocks OffsetAllocate has handed out that OffsetFree has not yet taken back. Zero at
// the end of a test shows that every block, including a refused one, went back to the allocator.
static int g_live;

static void* OffsetAllocate(size_t size, uint8_t)
{
    // Kept for the test, which reads it right after each allocation because the next allocation
    // overwrites it.
    g_lastRequest = size;
    // Example: size 16 asks aligned_alloc for (16 + 35) / 16 * 16 = 48 bytes. Rounding to a
    // multiple of 16 keeps the size a multiple of the alignment, as aligned_alloc expects. The 20
    // extra bytes hold the saved pointer and the 4-byte shift.
    unsigned char* base = (unsigned char*)std::aligned_alloc(16, (size + 20 + 15) / 16 * 16);
    if (base == nullptr)
        return nullptr;
    g_live++;
    // Fills the memory with non-zero bytes, so any byte the framework leaves as it got it does not
    // read as zero.
    std::memset(base, 0xAA, size + 20);
    // The base goes at base + 8, which is 12 bytes before base + 20, the address handed out. 20
    // mod 16 is 4, so the caller gets memory 4 past a 16-byte boundary.
    std::memcpy(base + 8, &base, sizeof base);
    return base + 20;
}

static void OffsetFree(void* block)
{
    unsigned char* base;
    // Recovers the base saved by OffsetAllocate. This works only if the framework passes back
    // exactly the pointer the allocator returned, not the address of its aligned block.
    std::memcpy(&base, (unsigned char*)block - 12, sizeof base);
    g_live--;
    std::free(base);
}

static size_t NoInquire(uint8_t)
{
    return 0;
}
static uint32_t Align4(uint8_t)
{
    return 4;
}
// Claims 16 for every class, although OffsetAllocate still hands out memory 4 past a 16-byte
// boundary. kLyingAllocator pairs the two to catch the mismatch.
static uint32_t Align16(uint8_t)
{
    return 16;
}

static const ts_allocator kAlign4Allocator = {"align4", OffsetAllocate, OffsetFree, NoInquire,
                                              Align4};
static const ts_allocator kLyingAllocator = {"lying", OffsetAllocate, OffsetFree, NoInquire,
                                             Align16};

// [SECTION] Sizes and alignment

TEST_F(ResourceTest, SizeIsTheRequestRoundedUpToFour)
{
    struct Case
    {
        size_t request;
        size_t size;
    };
    // Each request is rounded up to a multiple of 4: 5 becomes 8 and 1001 becomes 1004. A request
    // of 0 keeps size 0, yet still returns a block (checked by the ASSERT below).
    static const Case kCases[] = {{0, 0}, {1, 4}, {3, 4}, {4, 4}, {5, 8}, {124, 124}, {1001, 1004}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.request);
        void* block = TsResAllocate(fw.res, c.request, TS_MEMORY_STRING);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(TsResSize(block), c.size);
        TsResFree(block);
    }
}

TEST_F(ResourceTest, EveryFrameworkClassAlignsAndZeroFillsItsBlocks)
{
    for (const ts_resource_class& rclass : fw_resource_classes) {
        SCOPED_TRACE(rclass.identifier);
        // A class alignment of 0 or less is taken as 16 for this check.
        size_t alignment = rclass.alignment <= 0 ? 16 : (size_t)rclass.alignment;
        // The sizes are 1 and 13, which are not multiples of 4, and 64. The zero check below also
        // covers the padding bytes, such as bytes 13 to 15 of the 16-byte block.
        for (size_t size : {1, 13, 64}) {
            unsigned char* block = (unsigned char*)TsResAllocate(fw.res, size, rclass.res_class);
            ASSERT_NE(block, nullptr);
            // The block address itself must be aligned, not just the memory the allocator
            // returned.
            EXPECT_EQ((uintptr_t)block % alignment, 0u);
            EXPECT_EQ(TsResClass(block), rclass.res_class);
            EXPECT_EQ(TsResCheck(block, 1), 1);
            for (size_t i = 0; i < TsResSize(block); i++)
                ASSERT_EQ(block[i], 0) << "byte " << i;
            TsResFree(block);
        }
    }
    // Failures() also collects assertion reports (see the allocator test below), so an empty list
    // means no class raised either kind.
    EXPECT_TRUE(Failures().empty());
}

TEST_F(ResourceTest, WeaklyAlignedAllocatorGetsThePadForTheClassAlignment)
{
    // Roots allocated from here on come from OffsetAllocate. TsAllocatorSet(NULL) at the end puts
    // back the default.
    TsAllocatorSet(&kAlign4Allocator);
    g_live = 0;
    void* plain = TsResAllocate(NULL, 16, TS_MEMORY_STRING); // alignment 1: no pad for the block
    size_t plainRequest = g_lastRequest;
    void* pool = TsResAllocate(NULL, 16, TS_MEMORY_POOL); // alignment 16
    size_t poolRequest = g_lastRequest;
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(pool, nullptr);
    // Both blocks ask for 16 bytes, so the difference between the two requests comes only from the
    // pad for the POOL class's 16-byte alignment.
    EXPECT_EQ(poolRequest - plainRequest,
              8u); // 12 bytes of pad in all, 4 of them before the header
    // The allocator's memory sits 4 past a 16-byte boundary, so alignment here shows the pad was
    // placed before the block.
    EXPECT_EQ((uintptr_t)pool % 16, 0u);
    EXPECT_EQ(TsResSize(pool), 16u);
    EXPECT_EQ(TsResClass(pool), TS_MEMORY_POOL);
    TsResFree(plain);
    TsResFree(pool);
    // Both frees reached OffsetFree with the pointer it handed out; otherwise it would have read a
    // wrong base.
    EXPECT_EQ(g_live, 0);
    TsAllocatorSet(NULL);
    EXPECT_TRUE(Failures().empty());
}

TEST_F(ResourceTest, AllocatorThatBreaksItsAlignmentIsRefused)
{
    // The allocator claims 16-byte memory, so the framework plans no pad. When the address turns
    // out 4 past the boundary, the block is refused.
    TsAllocatorSet(&kLyingAllocator);
    g_live = 0;
    EXPECT_EQ(TsResAllocate(NULL, 16, TS_MEMORY_POOL), nullptr);
    // The refused allocation was still returned to OffsetFree.
    EXPECT_EQ(g_live, 0);
    TsAllocatorSet(NULL);
    // The reports come in this order: first the assertion on the pad check, then the failure
    // report.
    ASSERT_EQ(Failures().size(), 2u);
    EXPECT_NE(Failures()[0].find("\"actual_pad <= pad\""), std::string::npos);
    EXPECT_EQ(Failures()[1], "Failure: Memory allocator broke alignment");
}

TEST_F(ResourceTest, BlockTooLargeForItsHeaderIsRefused)
{
    // 1 << 31 is 2147483648, too large for the block header. The report prints the size and the
    // class number.
    EXPECT_EQ(TsResAllocate(fw.res, (size_t)1 << 31, TS_MEMORY_APPLICATION), nullptr);
    ASSERT_EQ(Failures().size(), 1u);
    EXPECT_EQ(Failures()[0], "Failure: TsResAllocate: too large with size=2147483648, type=128");
}

TEST_F(ResourceTest, UnregisteredClassOrBadArgumentsAreAssertions)
{
    // Class 201 is not registered in this fixture, so the class index has no entry for it.
    EXPECT_EQ(TsResAllocate(fw.res, 4, 201), nullptr);
    EXPECT_TRUE(AssertedOnce("fw.resource_class_index[res_class] != NULL"));
    // Each check is followed by clearing the records, so the next AssertedOnce sees only its own
    // call.
    DiagRecord::Clear();
    TsResFree(NULL);
    EXPECT_TRUE(AssertedOnce("vres != NULL"));
    DiagRecord::Clear();
    EXPECT_EQ(TsResStrDup(fw.res, NULL), nullptr);
    EXPECT_TRUE(AssertedOnce("str != NULL"));
    DiagRecord::Clear();
    EXPECT_EQ(TsResAdd(NULL, fw.res), nullptr);
    EXPECT_TRUE(AssertedOnce("vparent != NULL"));
    DiagRecord::Clear();
    EXPECT_EQ(TsResChildEnum(fw.res, NULL, NULL), 0u);
    EXPECT_TRUE(AssertedOnce("callback != NULL"));
    DiagRecord::Clear();
    // A NULL block makes TsResCheck return 0 without raising anything, as the empty Failures()
    // below shows.
    EXPECT_EQ(TsResCheck(NULL, 1), 0);
    EXPECT_TRUE(Failures().empty());
}

// [SECTION] Tree

TEST_F(ResourceTreeTest, FreeRunsTheCallbackBeforeChildrenAndChildrenNewestFirst)
{
    void* root = Block(NULL, 1);
    void* a = Block(root, 2);
    Block(a, 21);
    Block(a, 22);
    void* b = Block(root, 3);
    Block(b, 31);
    Block(root, 4);
    TsResFree(root);
    // Trace: root 1 runs its callback first. Then come its children newest first: 4, then 3 with
    // its child 31, then 2 with its children 22 before 21. Each block's callback runs before its
    // own children are freed.
    EXPECT_EQ(g_freed, (std::vector<int>{1, 4, 3, 31, 2, 22, 21}));
    // The callback gets the bytes of header and block together: the same for every block here.
    for (size_t bytes : g_freedBytes)
        EXPECT_EQ(bytes, g_freedBytes[0]);
    // The size passed to the callback is bigger than the 4-byte block alone.
    EXPECT_GT(g_freedBytes[0], TsResSize(fw.res) + 4);
}

TEST_F(ResourceTreeTest, FreeNoCallbackSkipsOnlyTheBlocksOwnCallback)
{
    void* root = Block(NULL, 1);
    void* a = Block(root, 2);
    Block(a, 21);
    TsResFreeNoCallback(root);
    // Only root 1 skips its callback; its child 2 and grandchild 21 are still freed with theirs.
    EXPECT_EQ(g_freed, (std::vector<int>{2, 21}));
}

// A block for FreeSelfAndParent to free as well. NULL means it frees only its own block.
static void* g_parentToFree;

// A free callback that frees the block it was called for, and then that block's parent, while the
// parent's own free is still under way.
static void FreeSelfAndParent(void* block, uint8_t, size_t)
{
    g_freed.push_back(-1);
    TsResFree(block);
    if (g_parentToFree)
        TsResFree(g_parentToFree);
}

TEST_F(ResourceTreeTest, FreeingABlockFromItsOwnCallbackOrAChildsDoesNoHarm)
{
    // Class 201 is added only for this test and removed at the end, so elsewhere 201 stays an
    // unregistered number.
    static ts_resource_class selfFreeing = {NULL, "SELF_FREEING", 201, FreeSelfAndParent, 0};
    ASSERT_NE(TsResClassAdd(&selfFreeing), nullptr);
    void* root = Block(NULL, 1);
    g_parentToFree = root;
    TsResAllocate(root, 8, 201);
    TsResFree(root);
    g_parentToFree = nullptr;
    // Trace: root 1's callback runs, then its class-201 child's callback adds -1. The nested frees
    // of the child and of the root add no further callback runs.
    EXPECT_EQ(g_freed, (std::vector<int>{1, -1}));
    EXPECT_TRUE(Failures().empty());
    TsResClassRemove(&selfFreeing);
}

TEST_F(ResourceTreeTest, AddMovesABlockAndRemoveDetachesIt)
{
    void* p = Block(NULL, 1);
    void* q = Block(NULL, 2);
    void* c = Block(p, 3);
    EXPECT_EQ(TsResIsChild(p, c), 1);
    // TsResAdd returns the moved block and detaches it from p before attaching it to q.
    EXPECT_EQ(TsResAdd(q, c), c);
    EXPECT_EQ(TsResIsChild(p, c), 0);
    EXPECT_EQ(TsResIsChild(q, c), 1);
    EXPECT_EQ(TsResRemove(c), c);
    EXPECT_EQ(TsResIsChild(q, c), 0);
    EXPECT_EQ(TsResRemove(c), c); // no parent: nothing to do
    TsResFree(p);
    // c was moved away from p, so freeing p runs only p's callback.
    EXPECT_EQ(g_freed, (std::vector<int>{1}));
    TsResFree(q);
    TsResFree(c);
    // After TsResRemove, c is a root and must be freed by itself.
    EXPECT_EQ(g_freed, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(Failures().empty());
}

// Child-enumeration callback that records each child's id. Its non-zero result for id 3 stops the
// walk and becomes TsResChildEnum's return value.
static uint32_t RecordChild(void* child, void* arg)
{
    auto* seen = (std::vector<int>*)arg;
    int id;
    std::memcpy(&id, child, sizeof id);
    seen->push_back(id);
    return id == 3 ? 0x99 : 0;
}

TEST_F(ResourceTreeTest, ChildEnumRunsNewestFirstAndStopsAtTheFirstNonZeroResult)
{
    void* root = Block(NULL, 1);
    for (int id = 2; id <= 5; id++)
        Block(root, id);
    std::vector<int> seen;
    EXPECT_EQ(TsResChildEnum(root, RecordChild, &seen), 0x99u);
    // Trace: children 2 to 5 are visited newest first, so 5, 4, 3. The walk stops at 3 and never
    // reaches 2.
    EXPECT_EQ(seen, (std::vector<int>{5, 4, 3}));
    TsResFree(root);
}

TEST_F(ResourceTreeTest, SizeTotalAddsTheSubtree)
{
    void* root = TsResAllocate(NULL, 10, TS_MEMORY_APPLICATION);
    void* a = TsResAllocate(root, 5, TS_MEMORY_STRING);
    TsResAllocate(a, 1, TS_MEMORY_STRING);
    TsResAllocate(root, 100, TS_MEMORY_POOL);
    // Trace: the sizes round to 10 → 12, 5 → 8, 1 → 4 and 100 → 100. The total counts block bytes
    // only, without headers, unlike the size given to a free callback.
    EXPECT_EQ(TsResSizeTotal(root), 12u + 8u + 4u + 100u);
    // a holds 8 bytes, plus 4 for its own child.
    EXPECT_EQ(TsResSizeTotal(a), 12u);
    TsResFree(root);
}

// Counts what goes through the allocator, to see a tree go back whole.
static int g_allocs, g_frees;
// Counts allocator calls, ignoring class and alignment. Memory comes straight from malloc.
static void* CountAllocate(size_t size, uint8_t)
{
    g_allocs++;
    return std::malloc(size);
}
static void CountFree(void* block)
{
    g_frees++;
    std::free(block);
}
static const ts_allocator kCountingAllocator = {"counting", CountAllocate, CountFree, NoInquire,
                                                Align16};

TEST_F(ResourceTreeTest, FreeingAParentReturnsItsWholeTree)
{
    TsAllocatorSet(&kCountingAllocator);
    g_allocs = g_frees = 0;
    void* root = TsResAllocate(NULL, 4, TS_MEMORY_APPLICATION);
    std::vector<void*> level{root};
    // Four levels in which each block gets three children: one string from TsResStrDup and two
    // 24-byte objects. That makes 3, 9, 27 and 81 new blocks per level.
    for (int depth = 0; depth < 4; depth++) {
        std::vector<void*> next;
        for (void* parent : level)
            for (int i = 0; i < 3; i++)
                next.push_back(i == 0 ? (void*)TsResStrDup(parent, "name")
                                      : TsResAllocate(parent, 24, TS_MEMORY_OBJECT));
        level = next;
    }
    // Every block, strings included, costs exactly one allocator call: the root plus 120
    // descendants.
    EXPECT_EQ(g_allocs, 1 + 3 + 9 + 27 + 81);
    TsResFree(root);
    // One allocator free per allocation shows that freeing the root returned every block of the
    // tree.
    EXPECT_EQ(g_frees, g_allocs);
    TsAllocatorSet(NULL);
}

// [SECTION] Dump

static void CollectLine(char* line, void* arg)
{
    ((std::vector<std::string>*)arg)->push_back(line);
}

// Replaces each "0x" and its hex digits (at least 8) by "ADDR".
static std::string MaskAddresses(const std::string& line)
{
    // Example: "0x0000abcd APPLICATION" becomes "ADDR APPLICATION", while "0x12" stays as it is
    // because it has fewer than 8 digits.
    std::string out;
    for (size_t i = 0; i < line.size();) {
        size_t j = i + 2;
        // j only moves past i + 2 when line[i] starts "0x". Anywhere else the test below fails,
        // and a single character is copied.
        while (line.compare(i, 2, "0x") == 0 && j < line.size() &&
               std::isxdigit((unsigned char)line[j]))
            j++;
        // j - i - 2 is the number of hex digits after the prefix.
        if (line.compare(i, 2, "0x") == 0 && j - i - 2 >= 8) {
            out += "ADDR";
            i = j;
        } else {
            out += line[i++];
        }
    }
    return out;
}

TEST_F(ResourceTest, DumpListsTheTreeDepthFirstWithIndentClassAndBytes)
{
    void* root = TsResAllocate(NULL, 8, TS_MEMORY_APPLICATION);
    void* text = TsResStrDup(root, "abc");
    TsResAllocate(text, 1, TS_MEMORY_SCRATCH);
    TsResAllocate(root, 16, TS_MEMORY_POOL);
    std::vector<std::string> lines;
    TsResDump(root, CollectLine, &lines);
    // One line per block: the root, its two children and the string's child.
    ASSERT_EQ(lines.size(), 4u);
    // The bytes are those of header and block: each line's block size plus one header size.
    const std::string first = MaskAddresses(lines[0]);
    ASSERT_EQ(first.rfind("ADDR APPLICATION ", 0), 0u) << first;
    // The last number on the root's line is its header plus its 8-byte block. Subtracting 8 gives
    // the header size used for every line below.
    const int header = std::atoi(first.c_str() + first.find_last_of(' ') + 1) - 8;
    ASSERT_GT(header, 0);
    struct Line
    {
        int depth;
        const char* identifier;
        int bytes;
    };
    // Depth-first, with each parent's children newest first: POOL is listed before STRING and
    // before STRING's SCRATCH child. "SCRATCH," is the class identifier as the registry spells it.
    static const Line kExpected[] = {
        {0, "APPLICATION", 8}, {1, "POOL", 16}, {1, "STRING", 4}, {2, "SCRATCH,", 4}};
    for (size_t i = 0; i < lines.size(); i++) {
        char expected[128];
        // Example: depth 1 with POOL gives two spaces, "ADDR ", then POOL padded to 20 columns, a
        // space, and header + 16.
        std::snprintf(expected, sizeof expected, "%*sADDR %-20s %d", kExpected[i].depth * 2, "",
                      kExpected[i].identifier, header + kExpected[i].bytes);
        EXPECT_EQ(MaskAddresses(lines[i]), expected);
    }
    char address[32];
    // The dump prints addresses as 0x and at least 8 lowercase hex digits. lines[2] is the depth-1
    // STRING line, so its address starts after two spaces.
    std::snprintf(address, sizeof address, "0x%08llx", (unsigned long long)(uintptr_t)text);
    EXPECT_EQ(lines[2].substr(2, std::strlen(address)), address);
    TsResFree(root);
}

TEST_F(ResourceTest, DumpShowsAnUnregisteredClassWithoutItsChildren)
{
    // Class 0xC8 has no free callback. It is removed before the dump and added back only for the
    // free.
    static ts_resource_class temporary = {NULL, "TEMPORARY", 0xC8, NULL, 0};
    TsResClassAdd(&temporary);
    void* root = TsResAllocate(NULL, 8, TS_MEMORY_APPLICATION);
    void* odd = TsResAllocate(root, 8, 0xC8);
    TsResAllocate(odd, 8, TS_MEMORY_APPLICATION);
    TsResClassRemove(&temporary);
    std::vector<std::string> lines;
    TsResDump(root, CollectLine, &lines);
    ASSERT_EQ(lines.size(), 2u);
    // With the class unregistered, the dump prints its number in hex and skips the block's child,
    // so the list has 2 lines instead of 3.
    EXPECT_EQ(MaskAddresses(lines[1]), "  ADDR ??? (C8)");
    // Registered again so that freeing the tree finds the class of the 0xC8 block.
    TsResClassAdd(&temporary);
    TsResFree(root);
    TsResClassRemove(&temporary);
}

// [SECTION] Class registry

TEST_F(ResourceTest, FrameworkClassesAreRegisteredByNumberAndIdentifier)
{
    // NULL counts every registered class: the 25 framework classes.
    EXPECT_EQ(TsResClassCount(NULL), 25u);
    EXPECT_STREQ(TsResClassIdentifier(TS_MEMORY_SCRATCH), "SCRATCH,");
    EXPECT_STREQ(TsResClassIdentifier(TS_MEMORY_APPLICATION), "APPLICATION");
    // An unregistered number gives the text "<NULL>" rather than a null pointer.
    EXPECT_STREQ(TsResClassIdentifier(99), "<NULL>");
    // Lookup by identifier ignores case: "token" finds TOKEN.
    ts_resource_class* token = TsResClassFind("token");
    ASSERT_NE(token, nullptr);
    EXPECT_EQ(token->res_class, TS_MEMORY_TOKEN);
    // A trailing * matches every identifier with that prefix.
    EXPECT_EQ(TsResClassCount("TOKEN*"), 4u);
    ts_resource_class* found[8];
    // Fills at most 8 entries and returns how many matched.
    EXPECT_EQ(TsResClassFindMany("IMAGE*", found, 8), 4u);
    EXPECT_EQ(found[0]->res_class, TS_MEMORY_IMAGE_NAMES); // newest first
}

// Class-enumeration callback that records each class number. Returning 0 keeps the walk going.
static uint32_t CollectClass(void* item, void* arg)
{
    ((std::vector<int>*)arg)->push_back(((ts_resource_class*)item)->res_class);
    return 0;
}

TEST_F(ResourceTest, ClassEnumVisitsClassesInTheOrderOfRegistering)
{
    std::vector<int> order;
    // 0 means no callback stopped the walk.
    EXPECT_EQ(TsResClassEnum(NULL, CollectClass, &order), 0u);
    ASSERT_EQ(order.size(), 25u);
    for (size_t i = 0; i < order.size(); i++)
        EXPECT_EQ(order[i], fw_resource_classes[i].res_class);
}

TEST_F(ResourceTest, OnlyRegistryAndAnchorMayBeRegisteredAgain)
{
    static ts_resource_class duplicate = {NULL, "ANOTHER_STRING", TS_MEMORY_STRING, NULL, 0};
    // STRING's number is already taken, so the add is refused, and the registered STRING class
    // stays in place (checked below).
    EXPECT_EQ(TsResClassAdd(&duplicate), nullptr);
    // The condition is longer than a report holds: its end is cut off.
    ASSERT_EQ(Failures().size(), 1u);
    // The report is cut to 127 characters.
    EXPECT_EQ(Failures()[0].size(), 127u);
    EXPECT_NE(
        Failures()[0].find(": \"rclass->res_class == TS_MEMORY_REGISTRY || rclass->res_class"),
        std::string::npos);
    EXPECT_STREQ(TsResClassIdentifier(TS_MEMORY_STRING), "STRING");
    DiagRecord::Clear();
    static ts_resource_class anchor = {NULL, "ANCHOR", TS_MEMORY_ANCHOR, NULL, 0};
    // ANCHOR's number may be registered again over the framework's own entry.
    EXPECT_EQ(TsResClassAdd(&anchor), &anchor);
    EXPECT_TRUE(Failures().empty());
    EXPECT_EQ(TsResClassRemove(&anchor), &anchor);
    // Removing the class left the ANCHOR slot empty. The test writes the framework's entry back
    // into the index directly.
    fw.resource_class_index[TS_MEMORY_ANCHOR] = &fw_resource_classes[1];
}

TEST_F(ResourceTest, RemovingAClassUnregistersItsNumber)
{
    // Alignment 32, which the allocation below must honour.
    static ts_resource_class extra = {NULL, "EXTRA", 150, NULL, 32};
    ts_resource_class* items[] = {&extra};
    // AddMany and RemoveMany return how many classes they handled.
    EXPECT_EQ(TsResClassAddMany(items, 1), 1u);
    void* block = TsResAllocate(NULL, 8, 150);
    EXPECT_EQ((uintptr_t)block % 32, 0u);
    TsResFree(block);
    EXPECT_EQ(TsResClassRemoveMany(items, 1), 1u);
    EXPECT_STREQ(TsResClassIdentifier(150), "<NULL>");
    // A second removal finds the number already unregistered, asserts, and returns nullptr.
    EXPECT_EQ(TsResClassRemove(&extra), nullptr);
    EXPECT_TRUE(AssertedOnce("fw.resource_class_index[rclass->res_class] != NULL"));
}

// Class-find hook: it supplies class 151 only for the exact, case-sensitive text "SUPPLIED" and
// returns nullptr for anything else.
static void* SupplyClass(const char* pattern)
{
    static ts_resource_class supplied = {NULL, "SUPPLIED", 151, NULL, 0};
    return std::strcmp(pattern, "SUPPLIED") == 0 ? &supplied : nullptr;
}

TEST_F(ResourceTest, ClassFindAsksTheHookWhenNothingMatches)
{
    // Setting a hook returns the previous one: none at first, and SupplyClass when it is cleared
    // at the end.
    EXPECT_EQ(TsResClassFindHook(SupplyClass), nullptr);
    ts_resource_class* supplied = TsResClassFind("SUPPLIED");
    ASSERT_NE(supplied, nullptr);
    EXPECT_EQ(supplied->res_class, 151);
    // When the hook also returns nullptr, the lookup fails.
    EXPECT_EQ(TsResClassFind("NOTHING"), nullptr);
    EXPECT_EQ(TsResClassFindHook(NULL), SupplyClass);
}
