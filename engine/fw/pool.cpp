// Block pools: fixed-size blocks carved from chunks that are resource blocks of the pool's chunk
// class under the pool. Taking and giving back a block is one pointer move; memory goes back to
// the allocator only when the pool is freed.
//
// A free block's first word links it to the next free block. Chunks of a class with a small
// alignment may place blocks off pointer alignment, so the link is copied bytewise.
#include "fw_state.h"

#define POOL_MIN_BLOCK 4u
#define POOL_BLOCK_ROUND 8u

static void* free_next(void* block)
{
    void* next;
    TsMemCpy(&next, block, sizeof next);
    return next;
}

static void push_free(ts_pool* pool, void* block)
{
    TsMemCpy(block, &pool->free, sizeof pool->free);
    pool->free = block;
}

ts_pool* TsPoolAllocate(size_t block_size, uint32_t blocks_per_chunk, uint8_t chunk_class)
{
    FW_UCHECK(blocks_per_chunk != 0, NULL);
    if (block_size < POOL_MIN_BLOCK)
        block_size = POOL_MIN_BLOCK;
    block_size = (block_size + POOL_BLOCK_ROUND - 1) & ~(size_t)(POOL_BLOCK_ROUND - 1);
    if (block_size > UINT32_MAX || block_size * blocks_per_chunk > UINT32_MAX) {
        TsFailure("TsPoolAllocate: chunks of %u blocks of %zu bytes are too large",
                  blocks_per_chunk, block_size);
        return NULL;
    }
    ts_pool* pool = (ts_pool*)TsResAllocate(NULL, sizeof(ts_pool), TS_MEMORY_POOL);
    if (pool == NULL)
        return NULL;
    pool->free = NULL;
    pool->block_size = (uint32_t)block_size;
    pool->block_chunk = blocks_per_chunk;
    pool->chunk_class = chunk_class;
    return pool;
}

// Puts every block of a chunk on the free list, the chunk's last block ending up first.
static uint32_t thread_chunk(void* chunk, void* vpool)
{
    ts_pool* pool = (ts_pool*)vpool;
    if (TsResClass(chunk) != pool->chunk_class)
        return 0;
    size_t size = TsResSize(chunk);
    char* block = (char*)chunk;
    for (; size >= pool->block_size; size -= pool->block_size, block += pool->block_size)
        push_free(pool, block);
    return 0;
}

void* TsPoolBlockAllocate(ts_pool* pool)
{
    FW_UCHECK(pool != NULL, NULL);
    if (pool->free == NULL) {
        void* chunk = TsResAllocate(pool, (size_t)pool->block_size * pool->block_chunk,
                                    (uint8_t)pool->chunk_class);
        if (chunk == NULL)
            return NULL;
        thread_chunk(chunk, pool);
        if (pool->free == NULL)
            return NULL;
    }
    void* block = pool->free;
    pool->free = free_next(block);
    return block;
}

void TsPoolBlockFree(ts_pool* pool, void* block)
{
    FW_UCHECK(pool != NULL);
    FW_UCHECK(block != NULL);
    push_free(pool, block);
}

void TsPoolEmpty(ts_pool* pool)
{
    FW_UCHECK(pool != NULL);
    pool->free = NULL;
    TsResChildEnum(pool, thread_chunk, pool);
}

void TsPoolFree(ts_pool* pool)
{
    // The condition's text is part of the report: keep it as it is.
    // clang-format off
    FW_UCHECK(TsResCheck(pool,1));
    // clang-format on
    FW_UCHECK(TsResClass(pool) == TS_MEMORY_POOL);
    FW_UCHECK(pool != NULL);
    TsResFree(pool);
}
