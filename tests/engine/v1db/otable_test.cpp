// Order tables: the bucket of a primitive's depth, buckets as push-front lists, the per-frame
// list of tables (far first, ties in arrival order, never the primary), table ranges from a
// model box, and the order in which the primary table's buckets and the listed tables are drawn.
#include "fake_renderer.h"
#include "v1db/render_private.h"

#include <cmath>

namespace {

// Each case gives the corner depths, the table's depth range and bucket count, and the expected
// bucket. For the point at 5.5 over 1..10 with 9 buckets the scale is 9 / 9 = 1, so (5.5 - 1) * 1
// = 4.5 truncates to bucket 4. Depths at or past the far end clamp to the last bucket, 8, while
// depths below the range and NaN land in bucket 0. Sort type 2 takes the nearest corner, 3 the
// farthest and 1 the average, and sort type 7 gives the same bucket as the nearest here.
TEST(OrderTableBuckets, SelectsTheBucketOfTheDepth)
{
    struct Case
    {
        const char* name;
        ts_token type;
        uint16_t sort_type;
        float z[3];
        float min_z, max_z;
        uint16_t size;
        uint16_t bucket;
    };
    // When min_z equals max_z the scale is 1000 rather than size over range. So 5.0025, which is
    // 0.0025 past the range, times 1000 gives 2.5 and bucket 2. In the last case depth 6 maps past
    // its 16 buckets and clamps to 15.
    const Case cases[] = {
        {"point", TS_TOKEN_POINT, 1, {5.5f, 0, 0}, 1, 10, 9, 4},
        {"below the range", TS_TOKEN_POINT, 1, {0.5f, 0, 0}, 1, 10, 9, 0},
        {"at the far end", TS_TOKEN_POINT, 1, {10, 0, 0}, 1, 10, 9, 8},
        {"far beyond the range", TS_TOKEN_POINT, 1, {1e9f, 0, 0}, 1, 10, 9, 8},
        {"not a number", TS_TOKEN_POINT, 1, {NAN, 0, 0}, 1, 10, 9, 0},
        {"line average", TS_TOKEN_LINE, 1, {2, 6, 0}, 0, 10, 10, 4},
        {"line nearest", TS_TOKEN_LINE, 2, {2, 6, 0}, 0, 10, 10, 2},
        {"line farthest", TS_TOKEN_LINE, 3, {2, 6, 0}, 0, 10, 10, 6},
        {"line, other sort type", TS_TOKEN_LINE, 7, {2, 6, 0}, 0, 10, 10, 2},
        {"triangle average", TS_TOKEN_TRIANGLE, 1, {3, 6, 9}, 0, 10, 10, 5},
        {"triangle nearest", TS_TOKEN_TRIANGLE, 2, {6, 3, 9}, 0, 10, 10, 3},
        {"triangle farthest", TS_TOKEN_TRIANGLE, 3, {6, 9, 3}, 0, 10, 10, 9},
        {"flat range scales by 1000", TS_TOKEN_POINT, 1, {5.0025f, 0, 0}, 5, 5, 16, 2},
        {"flat range, far depth", TS_TOKEN_POINT, 1, {6, 0, 0}, 5, 5.0005f, 16, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TsZsPrimitiveBucketSelect(c.z, c.type, c.min_z, c.max_z, c.size, c.sort_type),
                  c.bucket);
    }
}

// The fixture begins a frame and starts from an empty table list. TearDown disables the primary
// table before ending the frame, so no test leaves one in place.
class OrderTables : public V1dbTest
{
protected:
    void SetUp() override
    {
        V1dbTest::SetUp();
        TsZbBegin();
        v1db.order_table_list = NULL;
    }
    void TearDown() override
    {
        TsZsOrderTablePrimaryDisable();
        TsZbEnd();
        V1dbTest::TearDown();
    }
    // Allocates a table with flags 0 and type 1, sets its sort depth and sets visits to 1. The
    // primary render below resets that count to 0.
    ts_order_table* Table(float sort_z, uint16_t size = 4)
    {
        ts_order_table* t = TsZsOrderTableAllocate(size, 0, 1);
        t->sort_z = sort_z;
        t->visits = 1;
        return t;
    }
    // Follows next from the list head, so the vector holds the list's drawing order.
    static std::vector<ts_order_table*> List()
    {
        std::vector<ts_order_table*> out;
        for (ts_order_table* t = v1db.order_table_list; t != NULL; t = t->next)
            out.push_back(t);
        return out;
    }
};

// A size of 0 yields null with one failure reported. A fresh table keeps the given flags and type,
// and its visits, scale and buckets are all zero.
TEST_F(OrderTables, AllocatedTablesStartEmptyAndBucketsPushToTheFront)
{
    EXPECT_EQ(TsZsOrderTableAllocate(0, 0, 1), nullptr);
    EXPECT_EQ(Failures().size(), 1u);
    ts_order_table* t = TsZsOrderTableAllocate(3, 0x21, 2);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->size, 3);
    EXPECT_EQ(t->flags, 0x21u);
    EXPECT_EQ(t->type, 2);
    EXPECT_EQ(t->visits, 0);
    EXPECT_EQ(t->scale, 0.0f);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(t->table[i], nullptr);
    void* a[2] = {};
    void* b[2] = {};
    // A primitive's first pointer slot links it to the next one in its bucket. Inserting a and
    // then b into bucket 1 leaves b at the head, with b[0] = a and a[0] null.
    TsZsOrderTablePrimitiveInsert(t, a, 1);
    TsZsOrderTablePrimitiveInsert(t, b, 1);
    EXPECT_EQ(t->table[1], (void*)b);
    EXPECT_EQ(b[0], (void*)a);
    EXPECT_EQ(a[0], nullptr);
    // Clear returns the table itself and empties its buckets.
    EXPECT_EQ(TsZsOrderTableClear(t), t);
    EXPECT_EQ(t->table[1], nullptr);

    ts_actor* actor = TsActorAllocate(TS_ACTOR_MODEL, NULL);
    // Both setting and getting an actor's order table return the table.
    EXPECT_EQ(TsZsActorOrderTableSet(actor, t), t);
    EXPECT_EQ(TsZsActorOrderTableGet(actor), t);
    TsActorFree(actor);
    // A freed table leaves neither the list nor the primary slot pointing at it.
    insertOrderTableList(t);
    TsZsOrderTablePrimaryEnable(t);
    TsZsOrderTableFree(t);
    EXPECT_EQ(v1db.order_table_list, nullptr);
    EXPECT_EQ(v1db.primary_order_table, nullptr);
}

// Inserting a(5), b(8), c(5), primary(6), d(2), e(5) gives b, a, c, e, d. The tables are sorted by
// sort_z from far to near, the three at 5 keep their arrival order, and the primary is left out.
TEST_F(OrderTables, ListIsFarFirstWithTiesInArrivalOrderAndNeverHoldsThePrimary)
{
    ts_order_table* a = Table(5);
    ts_order_table* b = Table(8);
    ts_order_table* c = Table(5);
    ts_order_table* d = Table(2);
    ts_order_table* e = Table(5);
    ts_order_table* primary = Table(6);
    // The primary is enabled before the inserts, so the skip is checked against the current
    // primary.
    TsZsOrderTablePrimaryEnable(primary);
    for (ts_order_table* t : {a, b, c, primary, d, e})
        insertOrderTableList(t);
    EXPECT_EQ(List(), (std::vector<ts_order_table*>{b, a, c, e, d}));
    // Null makes the default table primary.
    TsZsOrderTablePrimaryEnable(NULL);
    EXPECT_EQ(v1db.primary_order_table, v1db.default_order_table);
}

TEST_F(OrderTables, RangeAndSortDepthFollowTheFlags)
{
    struct Case
    {
        uint32_t flags;
        float min_z, max_z;
        float scale, sort_z;
    };
    const Case cases[] = {
        {TS_ORDER_TABLE_SORT_MIN, 2, 6, 2, 2},    {TS_ORDER_TABLE_SORT_MAX, 2, 6, 2, 6},
        {TS_ORDER_TABLE_SORT_MIDDLE, 2, 6, 2, 4}, {0, 2, 6, 2, -1},
        {TS_ORDER_TABLE_SORT_MIN, 3, 3, 1000, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        ts_order_table* t = TsZsOrderTableAllocate(8, c.flags, 1);
        t->min_z = c.min_z;
        t->max_z = c.max_z;
        // This preset shows that a case without a sort flag leaves sort_z unchanged.
        t->sort_z = -1;
        SetOrderTableRange(t);
        EXPECT_FLOAT_EQ(t->scale, c.scale);
        EXPECT_FLOAT_EQ(t->sort_z, c.sort_z);
        TsZsOrderTableFree(t);
    }
}

// The box's z runs from -2 to 2, so after the -5 translation the view depths are 3..7 and the 8
// buckets give a scale of 8 / 4 = 2. When the box is not taken the range stays 10..12, but the
// scale is still recomputed as 8 / 2 = 4. With the sort-min flag, sort_z follows min_z in every
// case.
TEST_F(OrderTables, BoundsComeFromTheModelBoxDistance)
{
    // A perspective projection (W = -z in view) and the box 5 units in front.
    fake::Renderer* r = (fake::Renderer*)v1db.renderer;
    TsMatrix4Perspective(&r->view_to_screen, 8190, 1, -1, -100);
    TsMatrix34Translate(&r->model_to_view, 0, 0, -5);
    const ts_bounds3 box = {{{-1, -1, -2}}, {{1, 1, 2}}};
    struct Case
    {
        uint32_t flags;
        uint16_t visits;
        bool taken;
    };
    // Every-model ranges always take the box, first-model ranges take it only at visits 1 and not
    // at 0, and with neither flag the box is ignored.
    const Case cases[] = {
        {TS_ORDER_TABLE_RANGE_EVERY_MODEL, 0, true},
        {TS_ORDER_TABLE_RANGE_FIRST_MODEL, 0, false},
        {TS_ORDER_TABLE_RANGE_FIRST_MODEL, 1, true},
        {0, 0, false},
    };
    for (const Case& c : cases) {
        // The trace number is flags times ten plus visits.
        SCOPED_TRACE(c.flags * 10 + c.visits);
        ts_order_table* t = TsZsOrderTableAllocate(8, c.flags | TS_ORDER_TABLE_SORT_MIN, 1);
        t->min_z = 10;
        t->max_z = 12;
        t->visits = c.visits;
        SetOrderTableBounds(&box, t);
        EXPECT_NEAR(t->min_z, c.taken ? 3.0f : 10.0f, 1e-5f);
        EXPECT_NEAR(t->max_z, c.taken ? 7.0f : 12.0f, 1e-5f);
        EXPECT_NEAR(t->scale, c.taken ? 2.0f : 4.0f, 1e-5f);
        EXPECT_EQ(t->sort_z, t->min_z);
        TsZsOrderTableFree(t);
    }
}

// With a scale of 1, primary bucket k covers depths k..k+1, and buckets are drawn from 3 down to
// 0. Before each bucket, the listed tables whose sort_z is at or beyond that bucket's far edge are
// drawn. So 5 comes before bucket 3, while 2.5 and 2 come after bucket 2 and before bucket 0. The
// empty bucket 1 makes no call, and -1, nearer than every bucket, comes last.
TEST_F(OrderTables, PrimaryBucketsAreInterleavedWithTheListedTables)
{
    // Primary: 4 buckets over 0..4, buckets 3, 2 and 0 in use. Listed: 5, 2.5, 2, -1.
    ts_order_table* p = Table(0);
    p->min_z = 0;
    p->max_z = 4;
    void* prim[3][1] = {};
    // Buckets 3, 2 and 0 get one primitive each. Each prim row is a single pointer slot, which
    // holds the bucket link.
    TsZsOrderTablePrimitiveInsert(p, prim[0], 3);
    TsZsOrderTablePrimitiveInsert(p, prim[1], 2);
    TsZsOrderTablePrimitiveInsert(p, prim[2], 0);
    TsZsOrderTablePrimaryEnable(p);
    ts_order_table* t5 = Table(5);
    ts_order_table* t25 = Table(2.5f);
    ts_order_table* t2 = Table(2);
    ts_order_table* tm = Table(-1);
    // The tables are inserted out of order, and the list sorts them to 5, 2.5, 2, -1.
    for (ts_order_table* t : {t2, tm, t5, t25})
        insertOrderTableList(t);
    fake::bucket_calls.clear();
    // Each listed table is drawn whole in one call over its 4 buckets, while the primary's buckets
    // are drawn one call at a time.
    renderPrimaryOrderTable();
    using Call = std::pair<void* const*, uint32_t>;
    const std::vector<Call> expected = {
        {t5->table, 4},    // beyond the primary's far end
        {&p->table[3], 1}, // 4..3
        {&p->table[2], 1}, // 3..2, then the tables at 2 or farther
        {t25->table, 4},   {t2->table, 4}, {&p->table[0], 1}, // bucket 1 is empty
        {tm->table, 4},                                       // nearer than the primary
    };
    EXPECT_EQ(fake::bucket_calls, expected);
    // Rendering empties the list and sets every table's visits back to 0.
    EXPECT_EQ(v1db.order_table_list, nullptr);
    for (ts_order_table* t : {p, t5, t25, t2, tm})
        EXPECT_EQ(t->visits, 0);

    // An unvisited primary draws just the list.
    insertOrderTableList(t2);
    fake::bucket_calls.clear();
    renderPrimaryOrderTable();
    EXPECT_EQ(fake::bucket_calls, (std::vector<Call>{{t2->table, 4}}));
}

} // namespace
