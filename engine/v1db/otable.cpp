// Order tables of the Z-sort render: allocation, buckets, the bucket of a primitive's depth, the
// per-frame list of visited tables and drawing them far to near.
//
// Invariants: the list (v1db.order_table_list) holds each table visited this frame once, in
// descending sort_z, equal values in the order of their first visit; a table is listed exactly
// while its visits count is non-zero, except the primary table, which is never listed. Drawing a
// table resets its visits, so the next frame lists it afresh.
#include "v1db/render_private.h"

#include <cstring>

// Depth ranges no wider than this give a fixed scale instead of dividing by almost nothing.
static const ts_scalar kMinRange = 0.001f;
static const ts_scalar kFlatRangeScale = 1000.0f;
static const ts_scalar kThird = 0.3333333f;

// [SECTION] Tables and buckets

ts_order_table* TsZsOrderTableAllocate(uint16_t size, uint32_t flags, uint16_t type)
{
    V1DB_CHECK("Number of buckets are <= 0", size > 0, NULL);
    if (!v1db.active) {
        TsFailure("The scene database is not begun");
        return NULL;
    }
    ts_order_table* t =
        (ts_order_table*)TsResAllocate(v1db.res, sizeof(ts_order_table), TS_MEMORY_ORDER_TABLE);
    if (t == NULL)
        return NULL;
    std::memset(t, 0, sizeof *t);
    t->table = (void**)TsResAllocate(t, size * sizeof(void*), TS_MEMORY_ORDER_TABLE);
    if (t->table == NULL) {
        TsResFree(t);
        return NULL;
    }
    std::memset(t->table, 0, size * sizeof(void*));
    t->size = size;
    t->flags = flags;
    t->type = type;
    return t;
}

static void list_remove(ts_order_table* t)
{
    for (ts_order_table** p = &v1db.order_table_list; *p != NULL; p = &(*p)->next) {
        if (*p == t) {
            *p = t->next;
            t->next = NULL;
            return;
        }
    }
}

void TsZsOrderTableFree(ts_order_table* order_table)
{
    V1DB_CHECK("TsZsOrderTableFree NULL pointer to an order table", order_table != NULL);
    V1DB_CHECK_BARE(order_table != &v1db_default_order_table);
    // Nothing may keep pointing at a freed table.
    list_remove(order_table);
    if (v1db.primary_order_table == order_table)
        v1db.primary_order_table = NULL;
    TsResFree(order_table);
}

ts_order_table* TsZsActorOrderTableSet(ts_actor* actor, ts_order_table* order_table)
{
    V1DB_CHECK_BARE(actor != NULL, NULL);
    actor->render_data = order_table;
    return order_table;
}

ts_order_table* TsZsActorOrderTableGet(ts_actor* actor)
{
    V1DB_CHECK_BARE(actor != NULL, NULL);
    return (ts_order_table*)actor->render_data;
}

ts_order_table* TsZsOrderTableClear(ts_order_table* order_table)
{
    V1DB_CHECK_BARE(order_table != NULL, NULL);
    std::memset(order_table->table, 0, order_table->size * sizeof(void*));
    return order_table;
}

void TsZsOrderTablePrimitiveInsert(ts_order_table* order_table, void* primitive, uint16_t bucket)
{
    V1DB_CHECK_BARE(order_table != NULL);
    V1DB_CHECK_BARE(primitive != NULL);
    V1DB_UCHECK_SHOWN("bucket<order_table->size", bucket < order_table->size);
    *(void**)primitive = order_table->table[bucket];
    order_table->table[bucket] = primitive;
}

static ts_scalar min2(ts_scalar a, ts_scalar b)
{
    return a < b ? a : b;
}

static ts_scalar max2(ts_scalar a, ts_scalar b)
{
    return a > b ? a : b;
}

static ts_scalar primitive_depth(const ts_scalar* z, ts_token type, uint16_t sort_type)
{
    if (type == TS_TOKEN_LINE) {
        switch (sort_type) {
        case TS_ORDER_TABLE_SORT_AVERAGE:
            return (z[0] + z[1]) * 0.5f;
        case TS_ORDER_TABLE_SORT_NEAREST:
            return min2(z[0], z[1]);
        case TS_ORDER_TABLE_SORT_FARTHEST:
            return max2(z[0], z[1]);
        default:
            return z[0];
        }
    }
    if (type == TS_TOKEN_TRIANGLE) {
        switch (sort_type) {
        case TS_ORDER_TABLE_SORT_AVERAGE:
            return (z[0] + z[1] + z[2]) * kThird;
        case TS_ORDER_TABLE_SORT_NEAREST:
            return min2(min2(z[0], z[1]), z[2]);
        case TS_ORDER_TABLE_SORT_FARTHEST:
            return max2(max2(z[0], z[1]), z[2]);
        default:
            return z[0];
        }
    }
    return z[0];
}

uint16_t TsZsPrimitiveBucketSelect(const ts_scalar* z, ts_token type, ts_scalar min_z,
                                   ts_scalar max_z, uint16_t size, uint16_t sort_type)
{
    V1DB_CHECK("TsZsPrimitiveBucketSelect NULL pointer", z != NULL, 0);
    V1DB_CHECK_BARE(size > 0, 0);
    ts_scalar range = max_z - min_z;
    ts_scalar scale = range <= kMinRange ? kFlatRangeScale : ts_scalar(size) / range;
    ts_scalar d = primitive_depth(z, type, sort_type) - min_z;
    if (!(d > 0))
        d = 0; // also a depth that is not a number
    ts_scalar b = scale * d;
    // Compared before the conversion: a far depth must not wrap around the 16 bits.
    if (b >= ts_scalar(size))
        return uint16_t(size - 1);
    return uint16_t(b);
}

void TsZsOrderTablePrimaryEnable(ts_order_table* order_table)
{
    v1db.primary_order_table = order_table != NULL ? order_table : v1db.default_order_table;
}

void TsZsOrderTablePrimaryDisable(void)
{
    v1db.primary_order_table = NULL;
}

// [SECTION] Ranges and the list

void SetOrderTableRange(ts_order_table* t)
{
    ts_scalar range = t->max_z - t->min_z;
    t->scale = range <= kMinRange ? kFlatRangeScale : ts_scalar(t->size) / range;
    if (t->flags & TS_ORDER_TABLE_SORT_MIN)
        t->sort_z = t->min_z;
    else if (t->flags & TS_ORDER_TABLE_SORT_MAX)
        t->sort_z = t->max_z;
    else if (t->flags & TS_ORDER_TABLE_SORT_MIDDLE)
        t->sort_z = range * 0.5f + t->min_z;
}

void SetOrderTableBounds(const ts_bounds3* bounds, ts_order_table* t)
{
    V1DB_CHECK_BARE(bounds != NULL);
    V1DB_CHECK_BARE(t != NULL);
    if ((t->flags & TS_ORDER_TABLE_RANGE_EVERY_MODEL) ||
        ((t->flags & TS_ORDER_TABLE_RANGE_FIRST_MODEL) && t->visits == 1)) {
        ts_matrix4 m;
        TsModelToScreenQuery(&m);
        ts_scalar wmin = m.m[3][3], wmax = m.m[3][3];
        for (int i = 0; i < 3; i++) {
            ts_scalar a = m.m[i][3] * bounds->min.v[i];
            ts_scalar b = m.m[i][3] * bounds->max.v[i];
            wmin += min2(a, b);
            wmax += max2(a, b);
        }
        t->min_z = wmin;
        t->max_z = wmax;
    }
    SetOrderTableRange(t);
}

void insertOrderTableList(ts_order_table* t)
{
    if (t == v1db.primary_order_table)
        return;
    ts_order_table* head = v1db.order_table_list;
    if (head == NULL || t->sort_z > head->sort_z) {
        t->next = head;
        v1db.order_table_list = t;
        return;
    }
    ts_order_table* p = head;
    while (p->next != NULL && p->next->sort_z >= t->sort_z)
        p = p->next;
    t->next = p->next;
    p->next = t;
}

// [SECTION] Drawing

static void buckets_render(void* const* buckets, uint32_t count)
{
    ts_object* f = v1db.format_buckets;
    if (f == NULL || v1db.renderer == NULL)
        return;
    const ts_geometry_format_dispatch* fd = TS_GEOMETRY_FORMAT_DISPATCH(f);
    if (fd->bucketsRender != NULL)
        fd->bucketsRender(f, v1db.renderer, buckets, count);
}

// Draws and unlists the head of the list.
static void list_head_render(void)
{
    ts_order_table* t = v1db.order_table_list;
    v1db.order_table_list = t->next;
    t->next = NULL;
    buckets_render(t->table, t->size);
    t->visits = 0;
}

void renderOrderTableList(void)
{
    while (v1db.order_table_list != NULL)
        list_head_render();
}

// The listed tables at or beyond z (the list is far first).
static void list_render_from(ts_scalar z)
{
    while (v1db.order_table_list != NULL && v1db.order_table_list->sort_z >= z)
        list_head_render();
}

void renderPrimaryOrderTable(void)
{
    ts_order_table* p = v1db.primary_order_table;
    V1DB_CHECK_SHOWN("v1db.primary_order_table", p != NULL);
    V1DB_CHECK_SHOWN("v1db.primary_order_table->size>0", p->size > 0);
    if (p->visits == 0) {
        renderOrderTableList();
        return;
    }
    ts_scalar step = (p->max_z - p->min_z) / ts_scalar(p->size);
    ts_scalar z = p->max_z;
    list_render_from(z);
    for (int32_t i = int32_t(p->size) - 1; i >= 0; i--) {
        if (p->table[i] != NULL)
            buckets_render(&p->table[i], 1);
        z -= step;
        list_render_from(z);
    }
    renderOrderTableList();
    p->visits = 0;
}
