// Block pools: block sizes, the order in which blocks are handed out, reuse and emptying.
#include "fw_fixture.h"

#include <set>

using PoolTest = FwTest;

// CountChild counts each child and returns 0 so that the enumeration goes on.
static uint32_t CountChild(void*, void* arg)
{
    ++*(int*)arg;
    return 0;
}

static int ChunkCount(ts_pool* pool)
{
    int n = 0;
    TsResChildEnum(pool, CountChild, &n);
    return n;
}

// FirstChild stores the first child and returns 1 to stop the enumeration; the tests take this
// first child as the newest chunk.
static uint32_t FirstChild(void* child, void* arg)
{
    *(void**)arg = child;
    return 1;
}

static char* NewestChunk(ts_pool* pool)
{
    void* chunk = nullptr;
    TsResChildEnum(pool, FirstChild, &chunk);
    return (char*)chunk;
}

TEST_F(PoolTest, BlockSizeIsAtLeastFourRoundedUpToEight)
{
    struct Case
    {
        size_t request;
        uint32_t size;
    };
    // The size is raised to at least 4 and then rounded up to a multiple of 8: 124 gives 128, 0
    // and 1 give 8, 9 gives 16.
    static const Case kCases[] = {{124, 128}, {1, 8}, {0, 8}, {8, 8}, {9, 16}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.request);
        // The second argument is the number of blocks per chunk; the pool itself has class
        // TS_MEMORY_POOL whatever class is requested for its chunks.
        ts_pool* pool = TsPoolAllocate(c.request, 8, TS_MEMORY_APPLICATION);
        ASSERT_NE(pool, nullptr);
        EXPECT_EQ(pool->block_size, c.size);
        EXPECT_EQ(TsResClass(pool), TS_MEMORY_POOL);
        TsPoolFree(pool);
    }
}

TEST_F(PoolTest, BlocksComeFromTheEndOfEachNewChunk)
{
    ts_pool* pool = TsPoolAllocate(124, 8, TS_MEMORY_APPLICATION);
    // The first allocation creates a chunk of 8 blocks of 128 bytes. It hands out the last block,
    // at offset 7*128, and later calls work backwards to offset 0.
    char* first = (char*)TsPoolBlockAllocate(pool);
    char* chunk = NewestChunk(pool);
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(TsResClass(chunk), TS_MEMORY_APPLICATION);
    EXPECT_EQ(TsResSize(chunk), 8u * 128u);
    EXPECT_EQ(first, chunk + 7 * 128);
    for (int i = 6; i >= 0; i--)
        EXPECT_EQ(TsPoolBlockAllocate(pool), chunk + i * 128);
    EXPECT_EQ(ChunkCount(pool), 1);
    // All 8 blocks are in use, so the ninth allocation adds a second chunk and again starts from
    // that chunk's last block.
    char* ninth = (char*)TsPoolBlockAllocate(pool);
    EXPECT_EQ(ChunkCount(pool), 2);
    EXPECT_EQ(ninth, NewestChunk(pool) + 7 * 128);
    TsPoolFree(pool);
}

TEST_F(PoolTest, FreedBlockIsHandedOutNextWithItsContents)
{
    ts_pool* pool = TsPoolAllocate(32, 4, TS_MEMORY_APPLICATION);
    char* a = (char*)TsPoolBlockAllocate(pool);
    char* b = (char*)TsPoolBlockAllocate(pool);
    std::memset(b, 'x', 32);
    // Freed blocks are handed out again last in, first out, so b, freed last, comes back first.
    TsPoolBlockFree(pool, a);
    TsPoolBlockFree(pool, b);
    EXPECT_EQ(TsPoolBlockAllocate(pool), b);
    EXPECT_EQ(b[8], 'x'); // only the first word was used for the free list
    EXPECT_EQ(TsPoolBlockAllocate(pool), a);
    TsPoolFree(pool);
}

TEST_F(PoolTest, EmptyFreesEveryBlockOfEveryChunkOnce)
{
    // With 4 blocks per chunk, 6 allocations need 2 chunks.
    ts_pool* pool = TsPoolAllocate(16, 4, TS_MEMORY_APPLICATION);
    for (int i = 0; i < 6; i++)
        TsPoolBlockAllocate(pool);
    ASSERT_EQ(ChunkCount(pool), 2);
    // TsPoolEmpty returns every block to the free list but keeps the chunks, so 8 distinct blocks
    // come out without a new chunk, and the ninth needs a third.
    TsPoolEmpty(pool);
    std::set<void*> seen;
    for (int i = 0; i < 8; i++)
        EXPECT_TRUE(seen.insert(TsPoolBlockAllocate(pool)).second);
    EXPECT_EQ(ChunkCount(pool), 2);
    TsPoolBlockAllocate(pool);
    EXPECT_EQ(ChunkCount(pool), 3);
    TsPoolFree(pool);
}

TEST_F(PoolTest, FreeChecksThatItIsGivenAPool)
{
    // This is a plain application block under no parent.
    void* notPool = TsResAllocate(NULL, 16, TS_MEMORY_APPLICATION);
    // TsPoolFree asserts on the wrong class and leaves the block untouched, so it is still valid
    // and is freed normally below.
    TsPoolFree((ts_pool*)notPool);
    EXPECT_TRUE(AssertedOnce("TsResClass(pool) == TS_MEMORY_POOL"));
    EXPECT_EQ(TsResCheck(notPool, 1), 1); // left alone
    TsResFree(notPool);
    DiagRecord::Clear();
    // A null pool fails the resource check.
    TsPoolFree(NULL);
    EXPECT_TRUE(AssertedOnce("TsResCheck(pool,1)"));
}
