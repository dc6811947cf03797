// The software renderer's Z-sort side: the HIDDEN_SURFACE part the engine sets around its Z-sort
// scene renders, the per-frame arena the kept primitives live in, putting a kept primitive into a
// bucket of the current order table, and the buckets format's draw.
//
// How a Z-sort frame runs. The scene begin sets TYPE_T (BUCKET_SORT, or BUCKET_AND_BUFFER with a
// depth buffer), which starts a new frame: the arena is emptied. Before each model it sorts, the
// engine names the model's order table (V1ORDER_TABLE_P) and, when it has one, an insert
// function with its three arguments. The model's draw then goes through model_render as in a
// Z-buffer render up to the point where a triangle, line or point would be rasterised; instead the
// primitive is kept in the arena (its screen vertices and its group's draw set-up) and put into
// a bucket chosen by its vertices' view depths. At the scene end the engine hands the buckets to
// the buckets format, which draws every kept primitive of each bucket in list order.
//
// Which draws are kept: a draw for which a table was named just before. The engine names one for
// every model of a BUCKET_SORT render and, under BUCKET_AND_BUFFER, only for the models it sorts
// (the see-through ones); the others are drawn at once, against the depth buffer when there is
// one. A table is used by the one draw it was named for, so no draw can reach a table named for
// an earlier model (which may have been freed since).
//
// The order table record is the engine's (its bucket heads, size, depth range and sort type are
// read here); a primitive's first word is the bucket link, the rest is ours.
#include "softrend_private.h"

#include "v1db/v1db_private.h"

#include <memory>
#include <new>

namespace softrend {

// The arena grows by chunks of this size and stops at the limit: a frame keeping more than that
// loses its further primitives (reported once per frame).
static const size_t kChunkBytes = 256 * 1024;
static const size_t kArenaLimit = 256u * 1024u * 1024u;
static const size_t kAlign = 16;

// The insert function an application may hand over through TsZsInsertFunctionSet: it is called
// for each kept primitive instead of the bucket selection, with the table, the primitive, its
// type (POINT, LINE or TRIANGLE), the view depths of its vertices and the three arguments the
// engine names (actor, model, material); it inserts the primitive itself (with
// TsZsOrderTablePrimitiveInsert) or leaves it out.
typedef void (*insert_function)(ts_order_table* table, void* primitive, ts_token type,
                                const ts_scalar* depths, void* arg1, void* arg2, void* arg3);

// [SECTION] Arena

// Empties the arena; without a Z-sort render in progress its memory is given back too.
static void arena_reset(zsort_state& z, bool release)
{
    if (release)
        z.chunks.clear();
    z.chunk = 0;
    z.used = 0;
    z.full_reported = false;
}

void* zsort_allocate(renderer* r, size_t bytes)
{
    zsort_state& z = r->zsort;
    bytes = (bytes + kAlign - 1) & ~(kAlign - 1);
    if (bytes > kChunkBytes)
        return NULL;
    if (z.chunk < z.chunks.size() && z.used + bytes <= kChunkBytes) {
        void* p = z.chunks[z.chunk].get() + z.used;
        z.used += bytes;
        return p;
    }
    // The next chunk: one kept from an earlier frame, else a new one within the limit.
    size_t next = z.chunk < z.chunks.size() ? z.chunk + 1 : z.chunk;
    if (next >= z.chunks.size()) {
        if ((z.chunks.size() + 1) * kChunkBytes > kArenaLimit) {
            if (!z.full_reported)
                TsWarning("Z-sort primitive memory is full: primitives left out of the frame");
            z.full_reported = true;
            return NULL;
        }
        // new[] of unsigned char gives memory aligned for any fundamental type.
        std::unique_ptr<unsigned char[]> c(new (std::nothrow) unsigned char[kChunkBytes]);
        if (!c) {
            if (!z.full_reported)
                TsWarning("Z-sort primitive memory is full: primitives left out of the frame");
            z.full_reported = true;
            return NULL;
        }
        z.chunks.push_back(std::move(c));
        next = z.chunks.size() - 1;
    }
    z.chunk = next;
    z.used = bytes;
    return z.chunks[z.chunk].get();
}

// [SECTION] The hidden-surface part

bool hidden_surface_set(renderer* r, ts_token token, ts_value value)
{
    zsort_state& z = r->zsort;
    switch (token) {
    case TS_TOKEN_TYPE_T:
        if (value.t != TS_TOKEN_NONE && value.t != TS_TOKEN_BUCKET_SORT &&
            value.t != TS_TOKEN_BUCKET_AND_BUFFER)
            return false;
        // A scene begins: the primitives of the last frame were drawn at its end.
        z.type = value.t;
        z.table = NULL;
        z.table_fresh = false;
        z.insert_function = NULL;
        arena_reset(z, value.t == TS_TOKEN_NONE);
        return true;
    case TS_TOKEN_V1ORDER_TABLE_P:
        // The insert function, when there is one, follows the table it belongs to.
        z.table = (ts_order_table*)value.p;
        z.table_fresh = value.p != NULL;
        z.insert_function = NULL;
        z.insert_args[0] = z.insert_args[1] = z.insert_args[2] = NULL;
        return true;
    case TS_TOKEN_V1PRIMITIVE_HEAP_P:
        // Accepted; the primitives live in the renderer's own arena.
        return true;
    case TS_TOKEN_V1INSERT_FUNCTION_P:
        z.insert_function = value.p;
        return true;
    case TS_TOKEN_V1INSERT_ARG1_P:
        z.insert_args[0] = value.p;
        return true;
    case TS_TOKEN_V1INSERT_ARG2_P:
        z.insert_args[1] = value.p;
        return true;
    case TS_TOKEN_V1INSERT_ARG3_P:
        z.insert_args[2] = value.p;
        return true;
    default:
        return false;
    }
}

bool zsort_take(renderer* r)
{
    zsort_state& z = r->zsort;
    const bool fresh = z.table_fresh;
    z.table_fresh = false;
    return fresh && z.table != NULL && z.type != TS_TOKEN_NONE;
}

// [SECTION] Buckets

void zsort_insert(renderer* r, void* primitive, ts_token type, const float* depths)
{
    zsort_state& z = r->zsort;
    ts_order_table* t = z.table;
    if (t == NULL || t->table == NULL || t->size == 0 || primitive == NULL)
        return;
    if (z.insert_function != NULL) {
        insert_function fn = (insert_function)z.insert_function;
        fn(t, primitive, type, depths, z.insert_args[0], z.insert_args[1], z.insert_args[2]);
        return;
    }
    uint16_t bucket = TsZsPrimitiveBucketSelect(depths, type, t->min_z, t->max_z, t->size, t->type);
    TsZsOrderTablePrimitiveInsert(t, primitive, bucket);
}

// Far to near: the last bucket first. A bucket's list is drawn from its head, so of two
// primitives in one bucket the one kept later is drawn first.
uint32_t buckets_render(renderer*, void* const* buckets, uint32_t count)
{
    span_end(); // drawn over what the span draws
    for (uint32_t b = count; b-- > 0;)
        for (const void* p = buckets[b]; p != NULL; p = *(void* const*)p)
            kept_primitive_draw(p);
    return TS_RESULT_OK;
}

} // namespace softrend
