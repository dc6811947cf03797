// Engine objects and containers with fake objects: the default queries, the OBJECT class's free
// callback, and the container's add, remove, find (the last match in list order wins), find-many,
// count, token-value matching and freeing of matches.
#include "token_fixture.h"

#include <string>
#include <vector>

namespace {

// FakeObject starts with its ts_object, so the dispatch callbacks cast back to reach name and
// type. The template entries read width, height and origin through their offsets.
struct FakeObject
{
    ts_object object;
    const char* name;
    ts_token type;
    int32_t width;
    int32_t height;
    int32_t origin[2];
};

// g_freed records, in call order, each object whose class free callback ran.
std::vector<const FakeObject*> g_freed;

// Width, height and origin are read at their offsets and carry TSTV_ALL, so queryAll lists them.
// The pixel-bits entry is TSTV_ABS, so its 16 is the answer itself rather than an offset, and it
// lacks TSTV_ALL.
ts_tv_template_entry g_full_entries[] = {
    {TS_TOKEN_WIDTH_I32, NULL, (intptr_t)offsetof(FakeObject, width), TSTV_QUERY | TSTV_ALL,
     TSTV_CONV_COPY, 0, 0},
    {TS_TOKEN_HEIGHT_I32, NULL, (intptr_t)offsetof(FakeObject, height), TSTV_QUERY | TSTV_ALL,
     TSTV_CONV_COPY, 0, 0},
    {TS_TOKEN_PIXEL_BITS_I32, NULL, 16, TSTV_QUERY | TSTV_ABS, TSTV_CONV_COPY, 0, 0},
    {TS_TOKEN_ORIGIN_V2_I, NULL, (intptr_t)offsetof(FakeObject, origin), TSTV_QUERY | TSTV_ALL,
     TSTV_CONV_V2_COPY, 0, 0},
};

// A class that knows its width only.
ts_tv_template_entry g_small_entries[] = {
    {TS_TOKEN_WIDTH_I32, NULL, (intptr_t)offsetof(FakeObject, width), TSTV_QUERY, TSTV_CONV_COPY, 0,
     0},
};

// The templates are built in SetUp from the entry arrays and freed in TearDown.
ts_tv_template* g_full_template;
ts_tv_template* g_small_template;

// FakeFree only records the object; the test objects live in the fixture or on the stack.
void FakeFree(ts_object* o)
{
    g_freed.push_back((const FakeObject*)o);
}

const char* FakeIdentifier(ts_object* o)
{
    return ((FakeObject*)o)->name;
}

ts_token FakeType(ts_object* o)
{
    return ((FakeObject*)o)->type;
}

ts_tv_template* FullTemplate(ts_object*)
{
    return g_full_template;
}

ts_tv_template* SmallTemplate(ts_object*)
{
    return g_small_template;
}

// Both classes share the fake identity callbacks and the engine's default query methods. They
// differ only in the template they return.
ts_object_dispatch MakeClass(ts_tv_template* (*templateQuery)(ts_object*))
{
    ts_object_dispatch c = {};
    c.free = FakeFree;
    c.identifier = FakeIdentifier;
    c.type = FakeType;
    c.templateQuery = templateQuery;
    c.query = _M_ts_object_query;
    c.queryBuffer = _M_ts_object_queryBuffer;
    c.queryMany = _M_ts_object_queryMany;
    c.queryManySize = _M_ts_object_queryManySize;
    c.queryAll = _M_ts_object_queryAll;
    c.queryAllSize = _M_ts_object_queryAllSize;
    return c;
}

// The class tables are built during static initialisation, but the template pointers are read only
// when a query runs, so setting them later in SetUp is enough.
const ts_object_dispatch kFullClass = MakeClass(FullTemplate);
const ts_object_dispatch kSmallClass = MakeClass(SmallTemplate);

// The default container methods reach the entries through listQuery, which returns this list
// pointer; a null list makes them all fail.
struct FakeContainer
{
    ts_object object;
    ts_object_list* list;
};

ts_object_list* ContainerList(ts_object* o)
{
    return ((FakeContainer*)o)->list;
}

// The only object method set is identifier; the other container methods are the engine defaults.
ts_object_container_dispatch MakeContainerClass()
{
    ts_object_container_dispatch c = {};
    c.object.identifier = [](ts_object*) -> const char* { return "container"; };
    c.listQuery = ContainerList;
    c.tokensMatchBegin = _M_ts_object_container_tokensMatchBegin;
    c.tokensMatch = _M_ts_object_container_tokensMatch;
    c.tokensMatchEnd = _M_ts_object_container_tokensMatchEnd;
    c.addFront = _M_ts_object_container_addFront;
    c.removeFront = _M_ts_object_container_removeFront;
    c.remove = _M_ts_object_container_remove;
    c.find = _M_ts_object_container_find;
    c.findMany = _M_ts_object_container_findMany;
    c.count = _M_ts_object_container_count;
    return c;
}

const ts_object_container_dispatch kContainerClass = MakeContainerClass();

} // namespace

class ObjectTest : public TokenTest
{
protected:
    void SetUp() override
    {
        TokenTest::SetUp();
        g_freed.clear();
        // The counts 4 and 1 must match the lengths of the entry arrays.
        g_full_template = TsTVTemplateAllocate(NULL, g_full_entries, 4);
        g_small_template = TsTVTemplateAllocate(NULL, g_small_entries, 1);
        // dispatch points at the object part of the container class table, while D() returns the
        // whole table.
        m_container.object.dispatch = &kContainerClass.object;
        // The list is allocated under fw.res.
        m_container.list = TsObjectListAllocate(fw.res);
        ASSERT_NE(m_container.list, nullptr);
    }

    void TearDown() override
    {
        TsTVTemplateFree(g_full_template);
        TsTVTemplateFree(g_small_template);
        TokenTest::TearDown();
    }

    ts_object* C() { return &m_container.object; }
    const ts_object_container_dispatch* D() { return &kContainerClass; }

    // addFront puts each new object at the front, so objects added later come first in list order.
    void Add(FakeObject& o) { ASSERT_EQ(D()->addFront(C(), &o.object), 0u); }

    FakeContainer m_container = {};
    // A and B share a type but differ in size; B and C share a size but differ in type.
    FakeObject m_a = {{&kFullClass}, "A", TS_TOKEN_OUTPUT_FACILITY, 320, 200, {1, 2}};
    FakeObject m_b = {{&kFullClass}, "B", TS_TOKEN_OUTPUT_FACILITY, 640, 480, {3, 4}};
    FakeObject m_c = {{&kFullClass}, "C", TS_TOKEN_RENDERER_FACILITY, 640, 480, {5, 6}};
};

// [SECTION] Default queries

TEST_F(ObjectTest, DefaultQueriesAnswerFromTheClassTemplate)
{
    ts_object* a = &m_a.object;
    ts_value v = TvWord(0);
    EXPECT_EQ(a->dispatch->query(a, &v, TS_TOKEN_WIDTH_I32), 0u);
    EXPECT_EQ(v.i32, 320);
    EXPECT_EQ(a->dispatch->query(a, &v, TS_TOKEN_PIXEL_BITS_I32), 0u);
    EXPECT_EQ(v.i32, 16);
    // A two-int vector does not fit in a word, so query reports TOO_SMALL; queryBuffer copies the
    // 8 bytes into room and v then refers to them.
    EXPECT_EQ(a->dispatch->query(a, &v, TS_TOKEN_ORIGIN_V2_I), (uint32_t)TS_RESULT_TOO_SMALL);
    alignas(8) unsigned char room[8];
    EXPECT_EQ(a->dispatch->queryBuffer(a, &v, room, sizeof room, TS_TOKEN_ORIGIN_V2_I), 0u);
    EXPECT_EQ(v.vi[1], 2);
    // CLONE has no template entry, so the query fails.
    EXPECT_EQ(a->dispatch->query(a, &v, TS_TOKEN_CLONE), (uint32_t)TS_RESULT_FAIL);

    size_t size = 0;
    EXPECT_EQ(a->dispatch->queryAllSize(a, &size), 0u);
    // Width, height and origin carry TSTV_ALL, which gives 3 entries plus a zero terminator, so 4
    // token values, plus 8 bytes for the origin pair. Pixel bits is not listed.
    EXPECT_EQ(size, 4 * sizeof(ts_token_value) + 8);
    std::vector<unsigned char> buffer(size);
    ts_token_value* all = (ts_token_value*)buffer.data();
    ASSERT_EQ(a->dispatch->queryAll(a, all, size), 0u);
    EXPECT_EQ(all[0].t, (ts_token)TS_TOKEN_WIDTH_I32);
    EXPECT_EQ(all[2].v.vi[0], 1);
    EXPECT_EQ(all[3].t, 0u);

    // Height fits in a word and origin needs 8 bytes, so queryManySize reports 8. queryMany then
    // writes the answers into tv in place and counts both.
    std::vector<ts_token_value> tv =
        TvList({Pair(TS_TOKEN_HEIGHT_I32, TvWord(0)), Pair(TS_TOKEN_ORIGIN_V2_I, TvWord(0))});
    EXPECT_EQ(a->dispatch->queryManySize(a, &size, tv.data()), 0u);
    EXPECT_EQ(size, 8u);
    uint32_t count = 0;
    EXPECT_EQ(a->dispatch->queryMany(a, tv.data(), room, sizeof room, &count), 0u);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(tv[0].v.i32, 200);
}

TEST_F(ObjectTest, FreeingAnObjectBlockCallsItsClassFree)
{
    // The block has class TS_MEMORY_OBJECT, so TsResFree hands it to the free callback of its
    // dispatch table.
    FakeObject* o = (FakeObject*)TsResAllocate(fw.res, sizeof(FakeObject), TS_MEMORY_OBJECT);
    ASSERT_NE(o, nullptr);
    o->object.dispatch = &kFullClass;
    TsResFree(o);
    ASSERT_EQ(g_freed.size(), 1u);
    EXPECT_EQ(g_freed[0], o);

    // No class table, or a block too small for one: nothing is called.
    void* bare = TsResAllocate(fw.res, sizeof(FakeObject), TS_MEMORY_OBJECT);
    // This block's dispatch was never set, and the next block is too small to hold one, so neither
    // free reaches FakeFree.
    TsResFree(bare);
    void* tiny = TsResAllocate(fw.res, 1, TS_MEMORY_OBJECT);
    TsResFree(tiny);
    EXPECT_EQ(g_freed.size(), 1u);
}

// [SECTION] Containers

TEST_F(ObjectTest, FindKeepsTheLastMatchInListOrder)
{
    // After three addFront calls the list order is C, B, A.
    Add(m_a);
    Add(m_b);
    Add(m_c);
    ts_object* found = nullptr;
    // find with no type, pattern or token values matches every object and keeps the last in list
    // order, which is A.
    EXPECT_EQ(D()->find(C(), &found, 0, NULL, NULL), 0u);
    EXPECT_EQ(found, &m_a.object); // the earliest added

    ts_object* many[2] = {};
    int32_t count = 0;
    // With room for two, findMany fills C and B in list order, reports TOO_SMALL, and still sets
    // count to the total of 3.
    EXPECT_EQ(D()->findMany(C(), many, 2, &count, 0, NULL, NULL), (uint32_t)TS_RESULT_TOO_SMALL);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(many[0], &m_c.object);
    EXPECT_EQ(many[1], &m_b.object);

    EXPECT_EQ(D()->count(C(), &count, 0, NULL, NULL), 0u);
    EXPECT_EQ(count, 3);
}

TEST_F(ObjectTest, SearchesByTypeAndPattern)
{
    Add(m_a);
    Add(m_b);
    Add(m_c);
    struct Case
    {
        const char* what;
        ts_token type;
        const char* pattern;
        int32_t count;
        const FakeObject* found;
    };
    // Names match without regard to case, so "b" finds B. "?" matches all three one-letter names,
    // and the last of them, A, is found. C has the renderer type but is not named "a".
    const Case kCases[] = {
        {"by type", TS_TOKEN_OUTPUT_FACILITY, NULL, 2, &m_a},
        {"by other type", TS_TOKEN_RENDERER_FACILITY, NULL, 1, &m_c},
        {"by name", 0, "b", 1, &m_b},
        {"by pattern", 0, "?", 3, &m_a},
        {"type and name", TS_TOKEN_RENDERER_FACILITY, "a", 0, nullptr},
        {"type of none", TS_TOKEN_DEVICE, NULL, 0, nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        int32_t count = -1;
        // count starts at -1 so that a call which never writes it cannot pass for a count of 0.
        EXPECT_EQ(D()->count(C(), &count, c.type, c.pattern, NULL), 0u);
        EXPECT_EQ(count, c.count);
        ts_object* found = nullptr;
        EXPECT_EQ(D()->find(C(), &found, c.type, c.pattern, NULL),
                  c.found ? 0u : (uint32_t)TS_RESULT_NOT_FOUND);
        EXPECT_EQ(found, c.found ? &c.found->object : nullptr);
    }
}

TEST_F(ObjectTest, SearchesByTokenValues)
{
    // This object uses the small class, which answers only the width. Its height of 0 would fail
    // any height test if it were ever read.
    FakeObject narrow = {{&kSmallClass}, "N", TS_TOKEN_OUTPUT_FACILITY, 640, 0, {0, 0}};
    // The object that cannot answer comes last in list order, so it must not see the answers of
    // the objects before it.
    Add(narrow);
    Add(m_a);
    Add(m_b);
    struct Case
    {
        const char* what;
        std::vector<ts_token_value> tv;
        int32_t count;
    };
    // With list order B, A, N: 640x480 matches B and N, since N skips a height it cannot answer.
    // 320 matches only A. A token that no object answers excludes none. The full class answers 16
    // bits, so only N fits 8. Origin {3,4} matches B and N. An empty list matches all.
    const std::vector<Case> kCases = {
        {"width and height",
         TvList({Pair(TS_TOKEN_WIDTH_I32, TvWord(640)), Pair(TS_TOKEN_HEIGHT_I32, TvWord(480))}),
         2}, // B, and N, which cannot answer the height
        {"width only", TvList({Pair(TS_TOKEN_WIDTH_I32, TvWord(320))}), 1},
        {"no object can answer", TvList({Pair(TS_TOKEN_VIDEO_MEMORY_U32, TvWord(5))}), 3},
        {"a constant", TvList({Pair(TS_TOKEN_PIXEL_BITS_I32, TvWord(8))}), 1}, // N only
        {"a vector", TvList({Pair(TS_TOKEN_ORIGIN_V2_I, TvPointer(m_b.origin))}), 2},
        {"empty list", TvList({}), 3},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        int32_t count = -1;
        // All three objects have the output type, so only the token values narrow the count.
        EXPECT_EQ(D()->count(C(), &count, TS_TOKEN_OUTPUT_FACILITY, NULL, c.tv.data()), 0u);
        EXPECT_EQ(count, c.count);
    }
    ts_object* found = nullptr;
    std::vector<ts_token_value> tv = TvList({Pair(TS_TOKEN_WIDTH_I32, TvWord(640))});
    // Both B and N have width 640; N comes last in list order, so find returns it.
    EXPECT_EQ(D()->find(C(), &found, 0, NULL, tv.data()), 0u);
    EXPECT_EQ(found, &narrow.object);
}

TEST_F(ObjectTest, RemovingObjects)
{
    // out starts non-null to show that removeFront clears it when the list is empty.
    ts_object* out = &m_a.object;
    EXPECT_EQ(D()->removeFront(C(), &out), (uint32_t)TS_RESULT_NOT_FOUND);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(D()->remove(C(), &m_a.object), (uint32_t)TS_RESULT_NOT_FOUND);

    Add(m_a);
    Add(m_b);
    Add(m_c);
    // remove takes B out of the middle; removeFront then yields C and A, front first.
    EXPECT_EQ(D()->remove(C(), &m_b.object), 0u);
    EXPECT_EQ(D()->removeFront(C(), &out), 0u);
    EXPECT_EQ(out, &m_c.object);
    EXPECT_EQ(D()->removeFront(C(), &out), 0u);
    EXPECT_EQ(out, &m_a.object);
    EXPECT_EQ(D()->removeFront(C(), &out), (uint32_t)TS_RESULT_NOT_FOUND);
    EXPECT_TRUE(g_freed.empty()); // the list owns its entries, not the objects
}

TEST_F(ObjectTest, ContainerWithoutAListFindsNothing)
{
    // Without a list every container method returns NOT_FOUND, addFront included.
    m_container.list = NULL;
    ts_object* out = nullptr;
    int32_t count = 0;
    EXPECT_EQ(D()->addFront(C(), &m_a.object), (uint32_t)TS_RESULT_NOT_FOUND);
    EXPECT_EQ(D()->removeFront(C(), &out), (uint32_t)TS_RESULT_NOT_FOUND);
    EXPECT_EQ(D()->remove(C(), &m_a.object), (uint32_t)TS_RESULT_NOT_FOUND);
    EXPECT_EQ(D()->find(C(), &out, 0, NULL, NULL), (uint32_t)TS_RESULT_NOT_FOUND);
    EXPECT_EQ(D()->findMany(C(), &out, 1, &count, 0, NULL, NULL), (uint32_t)TS_RESULT_NOT_FOUND);
    EXPECT_EQ(D()->count(C(), &count, 0, NULL, NULL), (uint32_t)TS_RESULT_NOT_FOUND);
}

TEST_F(ObjectTest, ContainerFreeFreesEachMatchOnce)
{
    Add(m_a);
    Add(m_b);
    Add(m_c);
    // TsObjectContainerFree visits the output-type matches in list order, freeing B and then A
    // once each. It takes them out of the container, which leaves only C.
    EXPECT_EQ(TsObjectContainerFree(C(), TS_TOKEN_OUTPUT_FACILITY, NULL, NULL), 0u);
    ASSERT_EQ(g_freed.size(), 2u);
    EXPECT_EQ(g_freed[0], &m_b);
    EXPECT_EQ(g_freed[1], &m_a);
    int32_t count = 0;
    D()->count(C(), &count, 0, NULL, NULL);
    EXPECT_EQ(count, 1);
    // A filter that matches nothing frees nothing and still returns 0.
    EXPECT_EQ(TsObjectContainerFree(C(), TS_TOKEN_DEVICE, NULL, NULL), 0u);
    EXPECT_EQ(g_freed.size(), 2u);
}

TEST_F(ObjectTest, ObjectListGoesWithItsParent)
{
    Add(m_a);
    Add(m_b);
    TsResFree(m_container.list); // entries go with it; the sanitizer build reports a leak
    // The list pointer is cleared so that nothing later uses the freed list.
    m_container.list = NULL;
    EXPECT_TRUE(g_freed.empty());
}
