// Selection sets: arrays per kind, refusals that change nothing, growth, searches, the highlight
// copy's invariant under random adds and removes, its limit and its lifetime in the scene,
// highlight states, commits, materials (and the copy prepared again), actor highlights and
// callbacks, the geometry helpers, and the file form read back and refused when damaged.
#include "app/glue/SelectionSet.h"

#include "app/glue/ActorControlRecord.h"
#include "app/glue/InternalObject.h"

#include "GlueSceneFixture.h"
#include "support/TempDir.h"

#include <random>
#include <string>
#include <vector>

namespace {

// Fixture that gives every test a world actor with one child, holder, showing a 4 x 4 grid of 25
// vertices and 32 faces, plus two materials; sets made through Set or Keep are freed in TearDown.
class SelectionSetTest : public GlueSceneTest
{
protected:
    // Red and blue are allocated before Grid runs, because Grid paints its faces with them; in the
    // other order every grid face would get a null material.
    void SetUp() override
    {
        GlueSceneTest::SetUp();
        world = Actor("world");
        holder = Actor("holder", world);
        holder->type = TS_ACTOR_MODEL;
        red = TsMaterialAllocate("red");
        blue = TsMaterialAllocate("blue");
        grid = Grid(4, 4);
        holder->model = grid;
    }

    void TearDown() override
    {
        // Kept sets are freed first, while the actors, models and materials their items and
        // highlight copies point at still exist.
        for (SelectionSet* s : m_sets)
            FreeSelectionSet(s);
        TsMaterialFree(red);
        TsMaterialFree(blue);
        GlueSceneTest::TearDown();
    }

    // Allocates a set of the given kind with room for capacity items, 8 unless stated, and keeps
    // it for TearDown.
    SelectionSet* Set(uint32_t kind, uint32_t capacity = 8)
    {
        return Keep(AllocSelectionSet(kind, capacity));
    }
    // Frees the set when the test ends.
    SelectionSet* Keep(SelectionSet* s)
    {
        m_sets.push_back(s);
        return s;
    }

    // A w x h grid of quads, two triangles each, faces alternately red and blue, each vertex with
    // its own map co-ordinates.
    ts_model* Grid(int w, int h)
    {
        // A w x h grid needs (w + 1)(h + 1) vertices and 2wh faces: 4 x 4 gives 25 and 32, 1 x 1
        // gives 4 and 2.
        ts_model* m = Own(TsModelAllocate("grid", (w + 1) * (h + 1), 2 * w * h));
        m->flags = TS_MODF_UPDATEABLE;
        for (int y = 0; y <= h; y++)
            for (int x = 0; x <= w; x++) {
                // Vertices are stored row by row, so (x, y) sits at y(w + 1) + x; on the 4 x 4
                // grid, (1, 1) is vertex 6.
                ts_vertex& v = m->vertices[y * (w + 1) + x];
                v.p = ts_vector3{{float(x), float(y), 0}};
                v.map = ts_vector2{{x / float(w), y / float(h)}};
            }
        int f = 0;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                // a and b are the quad's lower corners and c and d the corners one row up; for the
                // first quad of the 4 x 4 grid a, b, c, d are 0, 1, 5, 6, giving faces {0, 1, 6}
                // and {0, 6, 5}.
                const uint16_t a = uint16_t(y * (w + 1) + x), b = uint16_t(a + 1);
                const uint16_t c = uint16_t(a + w + 1), d = uint16_t(c + 1);
                const uint16_t tri[2][3] = {{a, b, d}, {a, d, c}};
                for (const auto& t : tri) {
                    for (int k = 0; k < 3; k++)
                        m->faces[f].vertices[k] = t[k];
                    // f counts over the whole model, so even faces are red and odd faces blue, and
                    // each face's smoothing equals its own index.
                    m->faces[f].material = f % 2 == 0 ? red : blue;
                    m->faces[f].smoothing = uint16_t(f);
                    f++;
                }
            }
        TsModelAdd(m);
        return m;
    }

    // Builds an item on grid and holder unless others are given; vertex and edge sets take the
    // same item, with index naming a vertex or edge instead of a face.
    SelectionItem Face(uint16_t index, ts_model* model = nullptr, ts_actor* actor = nullptr)
    {
        SelectionItem item{};
        item.type = 1;
        item.index = index;
        item.model = model != nullptr ? model : grid;
        item.actor = actor != nullptr ? actor : holder;
        return item;
    }

    // Actor items carry the actor in value and set no model, actor or index.
    static SelectionItem ActorItem(ts_actor* a)
    {
        SelectionItem item{};
        item.type = 16;
        item.value = a;
        return item;
    }

    // Walks every model TsModelEnum reports for the "*" pattern and reports whether model is among
    // them.
    static bool Registered(ts_model* model)
    {
        struct Find
        {
            ts_model* want;
            bool found;
        } find = {model, false};
        TsModelEnum(
            "*",
            [](void* item, void* arg) -> uint32_t {
                Find* f = static_cast<Find*>(arg);
                // found is OR-ed with each comparison, so a later non-matching model cannot clear
                // a match already seen.
                f->found = f->found || item == f->want;
                return 0;
            },
            &find);
        return find.found;
    }

    // The highlight copy's invariant and its agreement with the model.
    void CheckCopy(const SelectionSet* s)
    {
        // An empty set must hold no copy at all: no actor or model pointer, and no copy actor
        // anywhere under world.
        if (s->count == 0) {
            EXPECT_EQ(s->highlightActor, nullptr);
            EXPECT_EQ(s->highlightModel, nullptr);
            EXPECT_EQ(FindInternalActor(world, kHighlightCopyType, 0xFFFFFFFF), nullptr);
            return;
        }
        ts_model* copy = s->highlightModel;
        ASSERT_NE(copy, nullptr);
        // Each item owns one face of the copy and three unshared vertices, so with 2 items the
        // copy has 2 faces and 6 vertices, face 1 using vertices 3, 4 and 5.
        ASSERT_EQ(copy->nfaces, s->count);
        ASSERT_EQ(copy->nvertices, 3 * s->count);
        EXPECT_EQ(s->highlightActor->parent, s->actor);
        for (uint32_t i = 0; i < s->count; i++) {
            const ts_face& source = s->model->faces[s->indices[i]];
            // savedMaterials[i] must still match the material the source face has in the model.
            EXPECT_EQ(s->savedMaterials[i], source.material) << i;
            for (int k = 0; k < 3; k++) {
                ASSERT_EQ(copy->faces[i].vertices[k], 3 * i + uint32_t(k)) << i;
                const ts_vertex& v = copy->vertices[3 * i + uint32_t(k)];
                const ts_vertex& want = s->model->vertices[source.vertices[k]];
                // The copy's vertices are compared with the source face's corners by x, y and the
                // first map co-ordinate.
                EXPECT_EQ(v.p.v[0], want.p.v[0]);
                EXPECT_EQ(v.p.v[1], want.p.v[1]);
                EXPECT_EQ(v.map.v[0], want.map.v[0]);
            }
        }
    }

    ts_actor* world = nullptr;
    ts_actor* holder = nullptr;
    ts_model* grid = nullptr;
    ts_material* red = nullptr;
    ts_material* blue = nullptr;

private:
    // Sets freed in TearDown; sets a test frees itself are never put here.
    std::vector<SelectionSet*> m_sets;
};

// Callback counters of the actor records.
struct Calls
{
    // A single log shared by every test, so a test that reads it clears it first.
    inline static std::vector<std::string> log;
    static void Select(ts_actor* a) { log.push_back(std::string("select ") + a->identifier); }
    static void Deselect(ts_actor* a) { log.push_back(std::string("deselect ") + a->identifier); }
};

} // namespace

TEST_F(SelectionSetTest, AllocatesTheArraysOfItsKind)
{
    // Each case names a kind and which of the five arrays a set of that kind gets.
    struct Case
    {
        uint32_t kind;
        bool values, highlights, indices, seconds, saved;
    };
    // For example 0x1002 gets indices and saved materials, 8 gets indices and slots, 0x1020 gets
    // values and highlights, and 0x140 gets none of them.
    const Case kCases[] = {
        {2, false, false, true, false, false},      {0x1002, false, false, true, false, true},
        {4, false, false, true, false, false},      {0x1004, false, false, true, false, false},
        {8, false, false, true, true, false},       {16, true, false, false, false, false},
        {32, true, false, false, false, false},     {0x1020, true, true, false, false, false},
        {0x140, false, false, false, false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.kind);
        SelectionSet* s = Set(c.kind, 5);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->kind, c.kind);
        EXPECT_EQ(s->count, 0u);
        EXPECT_EQ(s->capacity, 5u);
        EXPECT_EQ(s->values != nullptr, c.values);
        EXPECT_EQ(s->highlights != nullptr, c.highlights);
        EXPECT_EQ(s->indices != nullptr, c.indices);
        EXPECT_EQ(s->seconds != nullptr, c.seconds);
        EXPECT_EQ(s->savedMaterials != nullptr, c.saved);
        EXPECT_EQ(s->highlightActor, nullptr);
        // With capacity 0 even a kind that has arrays allocates none; they appear on the first
        // add.
        SelectionSet* empty = Set(c.kind, 0);
        EXPECT_EQ(empty->values, nullptr);
        EXPECT_EQ(empty->indices, nullptr);
    }
}

TEST_F(SelectionSetTest, RefusedItemsChangeNothing)
{
    // A second actor with its own 1 x 1 model supplies items that do not belong with the first one
    // added.
    ts_actor* other = Actor("other", world);
    ts_model* otherModel = Grid(1, 1);
    other->model = otherModel;
    SelectionSet* s = Set(0x1002);
    // The first item fixes the set's model and actor, and every later item must match both.
    const SelectionItem first = Face(3);
    ASSERT_EQ(AddToSelectionSet(s, &first), 1);
    // The copy's face count is taken now, so each refusal can be shown to leave the copy untouched
    // as well.
    const uint16_t facesBefore = s->highlightModel->nfaces;
    struct Case
    {
        const char* name;
        SelectionItem item;
    };
    // Face 32 is out of range because the 4 x 4 grid has faces 0 to 31.
    const Case kCases[] = {
        {"another model", Face(0, otherModel, holder)},
        {"another actor", Face(0, grid, other)},
        {"a face the model does not have", Face(32)},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AddToSelectionSet(s, &c.item), 0);
        EXPECT_EQ(s->count, 1u);
        EXPECT_EQ(s->model, grid);
        EXPECT_EQ(s->actor, holder);
        EXPECT_EQ(s->highlightModel->nfaces, facesBefore);
    }
    // Vertex sets check the index against the vertex count, not the face count: 25 is refused and
    // 24, the last vertex, is accepted.
    SelectionSet* vertices = Set(4);
    SelectionItem beyond = Face(25);
    EXPECT_EQ(AddToSelectionSet(vertices, &beyond), 0) << "the grid has 25 vertices";
    beyond.index = 24;
    EXPECT_EQ(AddToSelectionSet(vertices, &beyond), 1);
    SelectionSet* edges = Set(8);
    SelectionItem slot = Face(1);
    // Slot 3 is refused; slots 0, 1 and 2 are accepted by the edge sets in later tests.
    slot.second = 3;
    EXPECT_EQ(AddToSelectionSet(edges, &slot), 0);
    // Kind 64 refuses every item, whatever it holds.
    SelectionSet* none = Set(64);
    EXPECT_EQ(AddToSelectionSet(none, &first), 0) << "a kind that holds no items";
}

TEST_F(SelectionSetTest, GrowsByDoubling)
{
    // capacities[i] records the capacity after item i + 1, so capacities[7] is read after the
    // eighth add and capacities[8] after the ninth.
    SelectionSet* s = Set(4, 8);
    std::vector<uint32_t> capacities;
    for (uint16_t i = 0; i < 17; i++) {
        const SelectionItem item = Face(i);
        ASSERT_EQ(AddToSelectionSet(s, &item), 1);
        capacities.push_back(s->capacity);
    }
    // 8 holds until the ninth item doubles it to 16, and the seventeenth doubles it to 32.
    EXPECT_EQ(capacities[7], 8u);
    EXPECT_EQ(capacities[8], 16u) << "the ninth item";
    EXPECT_EQ(capacities[16], 32u);
    for (uint16_t i = 0; i < 17; i++)
        EXPECT_EQ(s->indices[i], i);
    // A set made with capacity 0 starts at 8 on its first add rather than doubling 0.
    SelectionSet* fromNothing = Set(32, 0);
    const SelectionItem a = ActorItem(holder);
    AddToSelectionSet(fromNothing, &a);
    EXPECT_EQ(fromNothing->capacity, 8u);
}

TEST_F(SelectionSetTest, RemovingTheLastItemsOnlyLowersTheCount)
{
    // The five items hold faces 0 to 4 with slots 0, 1, 2, 0, 1, the slot of item i being i % 3.
    SelectionSet* s = Set(8);
    for (uint16_t i = 0; i < 5; i++) {
        SelectionItem item = Face(i);
        item.second = uint8_t(i % 3);
        AddToSelectionSet(s, &item);
    }
    // Removing positions 3 and 4 leaves only a lower count: capacity stays 8, and items 0 to 2
    // stay where they were.
    RemoveFromSelectionSet(s, 3, 2);
    EXPECT_EQ(s->count, 3u);
    EXPECT_EQ(s->capacity, 8u);
    EXPECT_EQ(s->indices[2], 2);
    EXPECT_EQ(s->seconds[2], 2);
    EXPECT_EQ(s->model, grid) << "only a highlight copy clears model and actor";
    // Removing position 0 moves later items down by one, so face 1 with slot 1 becomes position 0;
    // slots move with their indices.
    RemoveFromSelectionSet(s, 0, 1);
    EXPECT_EQ(s->indices[0], 1);
    EXPECT_EQ(s->seconds[0], 1);
}

TEST_F(SelectionSetTest, FindsForwardsBackwardsAndTheNthMatch)
{
    // Matches need the face, the slot, the model and the actor to agree, so the item at 4 is never
    // counted for slot 0.
    SelectionSet* s = Set(8);
    // Face 5 appears at 1 and 3 with slot 0, and at 4 with slot 2.
    const uint16_t faces[] = {2, 5, 6, 5, 5};
    const uint8_t slots[] = {0, 0, 0, 0, 2};
    for (int i = 0; i < 5; i++) {
        SelectionItem item = Face(faces[i]);
        item.second = slots[i];
        AddToSelectionSet(s, &item);
    }
    struct Case
    {
        const char* name;
        uint32_t flags, n;
        uint16_t index;
        uint8_t second;
        int found;
        uint32_t position;
    };
    // With kFindNth, n counts matches from the end the search starts at: backwards the second is
    // 1, forwards the second is 3, and there is no third.
    const Case kCases[] = {
        {"forwards", kFindForwards, 0, 5, 0, 1, 1},
        {"backwards", kFindBackwards, 0, 5, 0, 1, 3},
        {"second from the end", kFindBackwards | kFindNth, 2, 5, 0, 1, 1},
        {"second from the start", kFindForwards | kFindNth, 2, 5, 0, 1, 3},
        {"no third", kFindForwards | kFindNth, 3, 5, 0, 0, 0},
        {"slot counts", kFindForwards, 0, 5, 2, 1, 4},
        {"absent", kFindForwards, 0, 7, 0, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SelectionQuery q{};
        q.flags = c.flags;
        q.n = c.n;
        q.index = c.index;
        q.second = c.second;
        q.model = grid;
        q.actor = holder;
        EXPECT_EQ(FindInSelectionSet(s, &q), c.found);
        if (c.found) {
            EXPECT_EQ(q.position, c.position);
        }
    }
    // The same face with a different actor is not a match.
    SelectionQuery otherActor{};
    otherActor.flags = kFindForwards;
    otherActor.index = 5;
    otherActor.model = grid;
    otherActor.actor = world;
    EXPECT_EQ(FindInSelectionSet(s, &otherActor), 0);

    // Actor sets are searched by value; searching backwards over world, holder, world finds
    // world's last position, 2.
    SelectionSet* actors = Set(32);
    for (ts_actor* a : {world, holder, world}) {
        const SelectionItem item = ActorItem(a);
        AddToSelectionSet(actors, &item);
    }
    SelectionQuery byValue{};
    byValue.flags = kFindBackwards;
    byValue.value = world;
    EXPECT_EQ(FindInSelectionSet(actors, &byValue), 1);
    EXPECT_EQ(byValue.position, 2u);

    // The failure list is cleared before and after, so only this call's report is seen and none is
    // left for later tests.
    GlueDiag::failures.clear();
    SelectionQuery nowhere{};
    // A query with neither direction flag set finds nothing and records a failure.
    EXPECT_EQ(FindInSelectionSet(actors, &nowhere), 0);
    EXPECT_FALSE(Failures().empty()) << "a query without a direction is a caller error";
    GlueDiag::failures.clear();
}

TEST_F(SelectionSetTest, HighlightCopyIsMadeWithTheFirstFaceAndFreedWithTheLast)
{
    // In a 0x1002 set the first face added creates a copy actor under holder, with its own model
    // sharing the actor's identifier.
    SelectionSet* s = Set(0x1002);
    const SelectionItem a = Face(7), b = Face(2);
    AddToSelectionSet(s, &a);
    ts_actor* copyActor = s->highlightActor;
    ts_model* copyModel = s->highlightModel;
    ASSERT_NE(copyActor, nullptr);
    EXPECT_EQ(copyActor->parent, holder);
    EXPECT_EQ(copyActor->type, TS_ACTOR_MODEL);
    EXPECT_EQ(copyActor->render_style, TS_RSTYLE_FACES);
    EXPECT_EQ(copyActor->material, GetStockMaterial(kStockHighlight, 1));
    EXPECT_EQ(copyActor->model, copyModel);
    EXPECT_EQ(GetInternalTypeCode(copyActor), kHighlightCopyType);
    EXPECT_STREQ(copyModel->identifier, copyActor->identifier);
    // The copy model carries these flags, is registered with the model list and is prepared,
    // before a second face is added.
    EXPECT_EQ(copyModel->flags, 0x81);
    EXPECT_TRUE(Registered(copyModel));
    EXPECT_NE(copyModel->prepared, nullptr);
    AddToSelectionSet(s, &b);
    CheckCopy(s);

    // Removing both items frees the copy: its model leaves the model list, holder has no child,
    // and the set's model and actor are cleared too.
    RemoveFromSelectionSet(s, 0, 2);
    CheckCopy(s);
    EXPECT_FALSE(Registered(copyModel));
    EXPECT_EQ(s->model, nullptr);
    EXPECT_EQ(s->actor, nullptr);
    EXPECT_EQ(holder->children, nullptr);
}

TEST_F(SelectionSetTest, HighlightCopyKeepsItsInvariantThroughRandomAddsAndRemoves)
{
    // A fixed seed makes the 300 steps the same on every run, so a failing step can be found
    // again.
    std::mt19937 random(28);
    SelectionSet* s = Set(0x1002, 0);
    for (int step = 0; step < 300; step++) {
        SCOPED_TRACE(step);
        // what 0 adds one item, 1 adds all n through AddMany, and 2 removes, except that an empty
        // set always adds; faces may repeat.
        const int what = int(random() % 3);
        if (what < 2 || s->count == 0) {
            const uint32_t n = 1 + random() % 4;
            std::vector<SelectionItem> items;
            for (uint32_t k = 0; k < n; k++)
                items.push_back(Face(uint16_t(random() % grid->nfaces)));
            if (what == 0)
                AddToSelectionSet(s, &items[0]);
            else
                AddManyToSelectionSet(s, n, items.data());
        } else {
            // n never exceeds count - first, so the removed range always ends inside the set.
            const uint32_t first = random() % s->count;
            const uint32_t n = 1 + random() % (s->count - first);
            RemoveFromSelectionSet(s, first, n);
        }
        CheckCopy(s);
        // Stops at the first fatal failure rather than repeating its report for every later step.
        if (HasFatalFailure())
            return;
    }
}

TEST_F(SelectionSetTest, AddingManyGivesWhatAddingOneByOneGives)
{
    std::vector<SelectionItem> items;
    // Face 9 is given twice, so both kinds of add must keep duplicates: 6 items go in and all 6
    // stay.
    for (uint16_t f : {3, 9, 9, 31, 0, 12})
        items.push_back(Face(f));
    // Put at position 2, an item on a new 1 x 1 model is refused by both kinds of add, since the
    // set's model is already the grid.
    items.insert(items.begin() + 2, Face(1, Grid(1, 1), holder)); // refused: another model
    SelectionSet* one = Set(0x1002);
    SelectionSet* many = Set(0x1002);
    for (const SelectionItem& item : items)
        AddToSelectionSet(one, &item);
    // Batch and single adds must leave the same indices, saved materials and copy vertices.
    AddManyToSelectionSet(many, uint32_t(items.size()), items.data());
    ASSERT_EQ(many->count, one->count);
    EXPECT_EQ(many->count, 6u);
    for (uint32_t i = 0; i < one->count; i++) {
        EXPECT_EQ(many->indices[i], one->indices[i]);
        EXPECT_EQ(many->savedMaterials[i], one->savedMaterials[i]);
    }
    ASSERT_EQ(many->highlightModel->nvertices, one->highlightModel->nvertices);
    for (int v = 0; v < one->highlightModel->nvertices; v++)
        EXPECT_EQ(many->highlightModel->vertices[v].p.v[0],
                  one->highlightModel->vertices[v].p.v[0]);
    CheckCopy(many);
}

TEST_F(SelectionSetTest, HighlightCopyStopsAtItsSixteenBitLimit)
{
    // big has 0xFFFF vertices and 3 more faces than the limit, so items past the limit can still
    // be given.
    ts_model* big = Own(TsModelAllocate("big", 0xFFFF, int32_t(kMaxHighlightFaces) + 3));
    big->flags = TS_MODF_UPDATEABLE;
    for (int v = 0; v < big->nvertices; v++)
        big->vertices[v].p = ts_vector3{{float(v / 3), float(v % 3 == 1), float(v % 3 == 2)}};
    for (int f = 0; f < big->nfaces; f++)
        for (int k = 0; k < 3; k++)
            big->faces[f].vertices[k] = uint16_t((3 * f + k) % 0xFFFF);
    holder->model = big;
    std::vector<SelectionItem> items;
    for (uint32_t f = 0; f < kMaxHighlightFaces + 2; f++)
        items.push_back(Face(uint16_t(f), big));
    SelectionSet* s = Set(0x1002);
    // Only kMaxHighlightFaces of the items fit; the copy then has 0xFFFF vertices, so the limit is
    // 0xFFFF / 3 = 21845 faces.
    AddManyToSelectionSet(s, uint32_t(items.size()), items.data());
    EXPECT_EQ(s->count, kMaxHighlightFaces);
    EXPECT_EQ(s->highlightModel->nvertices, 0xFFFF);
    // A full set refuses one more face; after one is removed the same face is accepted.
    EXPECT_EQ(AddToSelectionSet(s, &items.back()), 0);
    EXPECT_EQ(s->count, kMaxHighlightFaces);
    RemoveFromSelectionSet(s, 0, 1);
    EXPECT_EQ(AddToSelectionSet(s, &items.back()), 1);
    SelectionSet* plain = Set(2);
    // Kind 2 makes no copy, so it takes all items, two past the limit.
    AddManyToSelectionSet(plain, uint32_t(items.size()), items.data());
    EXPECT_EQ(plain->count, kMaxHighlightFaces + 2) << "only the copy has the limit";
}

TEST_F(SelectionSetTest, FreeingASetTakesItsHighlightsOutOfTheScene)
{
    // Allocated directly rather than through Set, so freeing them here is the only free.
    SelectionSet* faces = AllocSelectionSet(0x1002, 8);
    const SelectionItem f = Face(4);
    AddToSelectionSet(faces, &f);
    ts_model* copy = faces->highlightModel;
    SelectionSet* actors = AllocSelectionSet(0x1020, 8);
    const SelectionItem a = ActorItem(holder);
    AddToSelectionSet(actors, &a);
    // The actor set's highlight puts a box actor under holder, which must also go when the set is
    // freed.
    SetSelectionHighlight(actors, 0, 1, kHighlightOn);
    EXPECT_NE(FindInternalActor(world, kObjectHighlightType, 0xFFFFFFFF), nullptr);
    FreeSelectionSet(faces);
    FreeSelectionSet(actors);
    EXPECT_FALSE(Registered(copy));
    EXPECT_EQ(holder->children, nullptr);
    // A null set is accepted and does nothing.
    FreeSelectionSet(nullptr);
}

TEST_F(SelectionSetTest, FaceHighlightStatesAndCommits)
{
    SelectionSet* s = Set(0x1002);
    for (uint16_t f : {0, 1, 2, 3}) {
        const SelectionItem item = Face(f);
        AddToSelectionSet(s, &item);
    }
    // state starts at 99 so the first call is seen to write it.
    uint32_t state = 99;
    GetSelectionHighlightState(s, 0, 4, &state);
    EXPECT_EQ(state, kHighlightNone);
    // Highlighting items 1 and 2 gives their copy faces a null material; item 0's copy face keeps
    // red.
    EXPECT_EQ(SetSelectionHighlight(s, 1, 2, kHighlightOn), 1);
    EXPECT_EQ(s->highlightModel->faces[1].material, nullptr);
    EXPECT_EQ(s->highlightModel->faces[0].material, red);
    GetSelectionHighlightState(s, 0, 4, &state);
    // Over all four items the state is mixed, over the two highlighted ones it is all, and with no
    // items it is 0.
    EXPECT_EQ(state, kHighlightMixed);
    GetSelectionHighlightState(s, 1, 2, &state);
    EXPECT_EQ(state, kHighlightAll);
    GetSelectionHighlightState(s, 1, 0, &state);
    EXPECT_EQ(state, 0u) << "no items: cannot tell";

    // Edits on the copy go back to the model with the saved material.
    s->highlightModel->faces[2].smoothing = 0x40;
    s->highlightModel->faces[2].flags = 3;
    s->highlightModel->vertices[7].map = ts_vector2{{0.5f, 0.25f}};
    // The range 0, 0 reaches item 2 here, so a count of 0 covers more than the first item.
    EXPECT_EQ(CommitSelectionFaces(s, 0, 0), 1);
    const ts_face& face = grid->faces[2];
    EXPECT_EQ(face.smoothing, 0x40);
    EXPECT_EQ(face.flags, 3);
    EXPECT_EQ(face.material, red) << "the saved material, not the highlight's null";
    EXPECT_EQ(grid->vertices[face.vertices[1]].map.v[0], 0.5f);
    EXPECT_EQ(grid->vertices[face.vertices[1]].map.v[1], 0.25f);

    // Switching off gives each copy face back its saved material: face 1 is blue again.
    SetSelectionHighlight(s, 0, 4, kHighlightOff);
    EXPECT_EQ(s->highlightModel->faces[1].material, blue);
    GetSelectionHighlightState(s, 0, 4, &state);
    EXPECT_EQ(state, kHighlightNone);

    SelectionSet* empty = Set(0x1002);
    // An empty set has nothing to highlight, so the call returns 0.
    EXPECT_EQ(SetSelectionHighlight(empty, 0, 0, kHighlightOn), 0);
    SelectionSet* vertices = Set(4);
    const SelectionItem v = Face(1);
    AddToSelectionSet(vertices, &v);
    // A vertex set has no highlight state, so 0 comes back.
    GetSelectionHighlightState(vertices, 0, 1, &state);
    EXPECT_EQ(state, 0u);
}

TEST_F(SelectionSetTest, CommittedFacesAreDrawnWithWhatTheCopyGaveThem)
{
    SelectionSet* s = Set(0x1002);
    const SelectionItem item = Face(0);
    AddToSelectionSet(s, &item);
    ts_material* green = TsMaterialAllocate("green");
    // The material goes to the item's saved slot and copy face; only the commit takes it to the
    // model.
    SetSelectionMaterial(s, 0, 0, green);
    // A prepared model lists its groups by material, so a material is drawn only if some group
    // names it.
    auto draws = [&](const ts_model* model, const ts_material* material) {
        const v11model* prepared = static_cast<const v11model*>(model->prepared);
        for (int g = 0; prepared != nullptr && g < prepared->ngroups; g++)
            if (prepared->groups[g].material == material)
                return true;
        return false;
    };
    ASSERT_NE(grid->prepared, nullptr);
    EXPECT_FALSE(draws(grid, green));
    EXPECT_EQ(CommitSelectionFaces(s, 0, 0), 1);
    EXPECT_EQ(grid->faces[0].material, green);
    // After the commit, grid's prepared form must have a group for green; changing the face alone
    // is not enough.
    EXPECT_TRUE(draws(grid, green)) << "the model is prepared again, not only changed";
    // All items go before green is freed, so the copy that used green goes first.
    RemoveFromSelectionSet(s, 0, s->count);
    TsMaterialFree(green);
}

TEST_F(SelectionSetTest, MaterialsGoToSavedAndShownFacesAndTheCopyIsPreparedAgain)
{
    SelectionSet* s = Set(0x1002);
    for (uint16_t f : {0, 1}) {
        const SelectionItem item = Face(f);
        AddToSelectionSet(s, &item);
    }
    // Only item 0 is highlighted, so items 0 and 1 show the two cases a new material must meet.
    SetSelectionHighlight(s, 0, 1, kHighlightOn);
    ts_material* green = TsMaterialAllocate("green");
    SetSelectionMaterial(s, 0, 0, green);
    // The range 0, 0 reaches both items: saved materials both become green.
    EXPECT_EQ(s->savedMaterials[0], green);
    EXPECT_EQ(s->savedMaterials[1], green);
    // A highlighted copy face keeps its null material; a shown one takes green at once.
    EXPECT_EQ(s->highlightModel->faces[0].material, nullptr) << "still highlighted";
    EXPECT_EQ(s->highlightModel->faces[1].material, green);
    // The prepared copy draws the new material: its groups name it.
    const v11model* prepared = static_cast<const v11model*>(s->highlightModel->prepared);
    bool drawsGreen = false;
    for (int g = 0; g < prepared->ngroups; g++)
        drawsGreen = drawsGreen || prepared->groups[g].material == green;
    EXPECT_TRUE(drawsGreen);
    // Face 1 of the grid keeps blue until a commit.
    EXPECT_EQ(grid->faces[1].material, blue) << "the model waits for the commit";

    SelectionSet* plain = Set(2);
    const SelectionItem item = Face(5);
    AddToSelectionSet(plain, &item);
    // A kind 2 set keeps no saved materials, so the material goes straight to the model face.
    SetSelectionMaterial(plain, 0, 1, green);
    EXPECT_EQ(grid->faces[5].material, green);

    ts_actor* piece = Actor("piece", world);
    piece->type = TS_ACTOR_MODEL;
    piece->model = Grid(1, 1);
    SelectionSet* actors = Set(32);
    const SelectionItem a = ActorItem(piece);
    AddToSelectionSet(actors, &a);
    // In an actor set the material goes to the actor, and the faces of its model lose theirs.
    SetSelectionMaterial(actors, 0, 0, green);
    EXPECT_EQ(piece->material, green);
    EXPECT_EQ(piece->model->faces[0].material, nullptr);
    EXPECT_EQ(piece->model->faces[1].material, nullptr);
    RemoveFromSelectionSet(s, 0, s->count);
    TsMaterialFree(green);
}

TEST_F(SelectionSetTest, ActorHighlightsAndCallbacks)
{
    Calls::log.clear();
    ActorControlRecord record{};
    record.select = Calls::Select;
    record.deselect = Calls::Deselect;
    ts_actor* a = Actor("a", world);
    // a and b carry a record with both callbacks; plain has no record, so nothing is logged for
    // it.
    a->type_data = &record;
    ts_actor* b = Actor("b", world);
    b->type_data = &record;
    // b has no model of its own, but its child part has the grid, which b's box takes.
    ts_actor* part = Actor("part", b);
    part->model = grid;
    ts_actor* plain = Actor("plain", world);
    a->model = grid;

    SelectionSet* s = Set(0x1020);
    for (ts_actor* actor : {a, b, plain}) {
        const SelectionItem item = ActorItem(actor);
        ASSERT_EQ(AddToSelectionSet(s, &item), 1);
    }
    // Adding an actor calls select at once, in the order added.
    EXPECT_EQ(Calls::log, (std::vector<std::string>{"select a", "select b"}));
    uint32_t state = 0;
    GetSelectionHighlightState(s, 0, 3, &state);
    EXPECT_EQ(state, kHighlightNone);
    // Switching on items 0 and 1 adds a box under a and b only, so over all three the state is
    // mixed.
    SetSelectionHighlight(s, 0, 2, kHighlightOn);
    GetSelectionHighlightState(s, 0, 3, &state);
    EXPECT_EQ(state, kHighlightMixed);
    for (uint32_t i = 0; i < 2; i++) {
        ts_actor* box = s->highlights[i];
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->parent, s->values[i]);
        EXPECT_EQ(box->render_style, TS_RSTYLE_BOUNDING_EDGES);
        EXPECT_EQ(box->material, GetStockMaterial(kStockObjectBox, 1));
        EXPECT_EQ(GetInternalTypeCode(box), kObjectHighlightType);
        // A box draws its actor's model, or its first child's when the actor has none.
        EXPECT_EQ(box->model, grid) << "its own model, or its first child's";
    }
    // Switching on again reuses the existing box, so a keeps exactly one child.
    SetSelectionHighlight(s, 0, 2, kHighlightOn);
    EXPECT_EQ(FindInternalActor(a, kObjectHighlightType, 0xFFFFFFFF), s->highlights[0]);
    EXPECT_EQ(a->children->next, nullptr) << "switching on twice makes one box";

    // Removal calls deselect for each item and takes the boxes out; b keeps part, and plain moves
    // down to position 0 without a box.
    RemoveFromSelectionSet(s, 0, 2);
    EXPECT_EQ(Calls::log,
              (std::vector<std::string>{"select a", "select b", "deselect a", "deselect b"}));
    EXPECT_EQ(a->children, nullptr);
    EXPECT_EQ(b->children, part);
    EXPECT_EQ(part->next, nullptr);
    ASSERT_EQ(s->count, 1u);
    EXPECT_EQ(s->values[0], plain);
    EXPECT_EQ(s->highlights[0], nullptr);
}

TEST_F(SelectionSetTest, ValueSetsKeepTheirValues)
{
    // Kind 16 keeps whatever pointers it is given as values, with no model or actor.
    SelectionSet* s = Set(16);
    int x = 0, y = 0;
    SelectionItem item{};
    item.value = &x;
    AddToSelectionSet(s, &item);
    item.value = &y;
    AddToSelectionSet(s, &item);
    ASSERT_EQ(s->count, 2u);
    SelectionQuery q{};
    q.flags = kFindForwards;
    q.value = &y;
    EXPECT_EQ(FindInSelectionSet(s, &q), 1);
    EXPECT_EQ(q.position, 1u);
}

TEST_F(SelectionSetTest, ShrinkingASetRemovesWhatIsCutOff)
{
    SelectionSet* s = Set(0x1002);
    for (uint16_t f = 0; f < 6; f++) {
        const SelectionItem item = Face(f);
        AddToSelectionSet(s, &item);
    }
    // Shrinking to 4 drops items 4 and 5 and their copy faces and sets capacity to 4; shrinking to
    // 0 frees the copy.
    EXPECT_EQ(ResizeSelectionSet(s, 4), 1);
    EXPECT_EQ(s->count, 4u);
    EXPECT_EQ(s->capacity, 4u);
    CheckCopy(s);
    EXPECT_EQ(ResizeSelectionSet(s, 0), 1);
    CheckCopy(s);
}

TEST_F(SelectionSetTest, AverageSelectionPlaneTakesTheMeanOfTheFacesThatSpanOne)
{
    // Faces 0 and 1 span the planes z = 0 and z = 2; face 2 uses one vertex three times and spans
    // no plane.
    ts_model* m = Own(TsModelAllocate("planes", 7, 3));
    const float p[7][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 2},
                           {1, 0, 2}, {0, 1, 2}, {5, 5, 5}};
    for (int i = 0; i < 7; i++)
        m->vertices[i].p = ts_vector3{{p[i][0], p[i][1], p[i][2]}};
    const uint16_t faces[3][3] = {{0, 1, 2}, {3, 4, 5}, {6, 6, 6}};
    for (int f = 0; f < 3; f++)
        for (int k = 0; k < 3; k++)
            m->faces[f].vertices[k] = faces[f][k];
    SelectionSet* s = Set(2);
    ts_vector4 plane = {{9, 9, 9, 9}};
    // An empty set returns 0.
    EXPECT_EQ(AverageSelectionPlane(s, &plane), 0);
    for (uint16_t f : {0, 1, 2}) {
        const SelectionItem item = Face(f, m);
        AddToSelectionSet(s, &item);
    }
    // The result is the mean of the plane equations of faces 0 and 1 alone; face 2 adds nothing to
    // the sum or the count.
    ASSERT_EQ(AverageSelectionPlane(s, &plane), 1);
    ts_vector4 a, b;
    TsPlaneEquation(&a, &m->vertices[0].p, &m->vertices[1].p, &m->vertices[2].p);
    TsPlaneEquation(&b, &m->vertices[3].p, &m->vertices[4].p, &m->vertices[5].p);
    for (int k = 0; k < 4; k++)
        EXPECT_FLOAT_EQ(plane.v[k], (a.v[k] + b.v[k]) / 2) << "the point face is left out";
    SelectionSet* degenerate = Set(2);
    const SelectionItem point = Face(2, m);
    AddToSelectionSet(degenerate, &point);
    // A set holding only the point face spans no plane and returns 0.
    EXPECT_EQ(AverageSelectionPlane(degenerate, &plane), 0);
}

TEST_F(SelectionSetTest, UnweldingGivesSelectedFacesTheirOwnSharedVertices)
{
    // Faces 0 and 1 form the first quad (vertices 0, 1, 6, 5); faces 2 and 3 share 1 and 6.
    SelectionSet* s = Set(2);
    // Faces are added as 1 then 0, and the result below does not depend on that order.
    for (uint16_t f : {1, 0}) {
        const SelectionItem item = Face(f);
        AddToSelectionSet(s, &item);
    }
    const std::vector<uint16_t> before = {grid->faces[0].vertices[0], grid->faces[0].vertices[1],
                                          grid->faces[0].vertices[2], grid->faces[1].vertices[0],
                                          grid->faces[1].vertices[1], grid->faces[1].vertices[2]};
    ASSERT_EQ(before, (std::vector<uint16_t>{0, 1, 6, 0, 6, 5}));
    // Each shared vertex gets one copy appended after the 25 existing ones, taken in the order 1,
    // 5, 6, so 1 becomes 25, 5 becomes 26 and 6 becomes 27.
    UnweldSelectionSetFaces(s);
    // Shared with the rest: 1 (face 2), 5 (face 8, 9) and 6 (faces 2, 3, 9, ...); 0 is not.
    ASSERT_EQ(grid->nvertices, 28);
    const int kCopied[3] = {1, 5, 6};
    for (int k = 0; k < 3; k++) {
        EXPECT_EQ(grid->vertices[25 + k].p.v[0], grid->vertices[kCopied[k]].p.v[0]);
        EXPECT_EQ(grid->vertices[25 + k].p.v[1], grid->vertices[kCopied[k]].p.v[1]);
    }
    // Both selected faces move to the same new vertex 27 in place of 6, so they stay joined to
    // each other while leaving the unselected faces.
    EXPECT_EQ(std::vector<uint16_t>(grid->faces[0].vertices, grid->faces[0].vertices + 3),
              (std::vector<uint16_t>{0, 25, 27}));
    EXPECT_EQ(std::vector<uint16_t>(grid->faces[1].vertices, grid->faces[1].vertices + 3),
              (std::vector<uint16_t>{0, 27, 26}));
    EXPECT_EQ(grid->faces[2].vertices[0], 1) << "unselected faces keep theirs";

    // A second unweld finds no vertex shared with unselected faces and adds none.
    UnweldSelectionSetFaces(s);
    EXPECT_EQ(grid->nvertices, 28) << "nothing left to share";
}

TEST_F(SelectionSetTest, FacesBecomeTheirVertices)
{
    SelectionSet* faces = Set(2);
    // Face 3 is the second triangle of the second quad, {1, 7, 6}, so vertices 1 and 6 appear in
    // both faces.
    for (uint16_t f : {0, 3}) {
        const SelectionItem item = Face(f);
        AddToSelectionSet(faces, &item);
    }
    SelectionSet* vertices = Set(4);
    const SelectionItem old = Face(20);
    AddToSelectionSet(vertices, &old);
    // The vertex set's old item, vertex 20, is replaced; the corners of each face are added in
    // turn, repeats kept, and the set takes the faces' model and actor.
    EXPECT_EQ(SelectionFacesToVertices(faces, vertices), 1);
    ASSERT_EQ(vertices->count, 6u);
    std::vector<uint16_t> got(vertices->indices, vertices->indices + 6);
    EXPECT_EQ(got, (std::vector<uint16_t>{0, 1, 6, 1, 7, 6}));
    EXPECT_EQ(vertices->model, grid);
    EXPECT_EQ(vertices->actor, holder);
}

TEST_F(SelectionSetTest, FileFormReadsBackAndDamagedFilesAreRefused)
{
    TempDir dir;
    const std::string path = (dir / "set.bin").string();
    ts_matrix34 matrix;
    TsMatrix34Translate(&matrix, 1, 2, 3);
    // kSelectionMatrixValid makes the set's matrix part of what is written; the matrix translates
    // by 1, 2, 3.
    SelectionSet* s = Set(8 | kSelectionMatrixValid);
    s->matrix = &matrix;
    for (uint16_t f : {4, 9, 31}) {
        SelectionItem item = Face(f);
        // Faces 4, 9 and 31 get slots 1, 0 and 1.
        item.second = uint8_t(f % 3);
        AddToSelectionSet(s, &item);
    }
    ts_file* out = TsFileOpenWrite(path.c_str(), TS_FS_MODE_BINARY);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(WriteSelectionSet(s, out), 1);
    TsFileClose(out);
    const std::string bytes = TempDir::Read(path);
    // kind, matrix, count, 3 slots, 3 indices, "grid" and "holder" with their lengths.
    EXPECT_EQ(bytes.size(), 4u + 48 + 4 + 3 + 6 + 4 + 4 + 4 + 6);

    // Opens and reads one file; a set that comes back is kept so TearDown frees it.
    auto read = [&](const std::string& file, ts_matrix34* storage) -> SelectionSet* {
        ts_file* in = TsFileOpenRead(file.c_str(), 0, nullptr, nullptr);
        if (in == nullptr)
            return nullptr;
        SelectionSet* back = ReadSelectionSet(world, in, storage);
        TsFileClose(in);
        if (back != nullptr)
            Keep(back);
        return back;
    };
    ts_matrix34 storage{};
    SelectionSet* back = read(path, &storage);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->kind, s->kind);
    ASSERT_EQ(back->count, 3u);
    EXPECT_EQ(back->model, grid);
    EXPECT_EQ(back->actor, holder);
    // The matrix read is stored in the storage the caller gives, and the set points at it; the
    // translation's z, 3, is checked.
    EXPECT_EQ(back->matrix, &storage);
    EXPECT_EQ(storage.m[3][2], 3.0f);
    for (uint32_t i = 0; i < 3; i++) {
        EXPECT_EQ(back->indices[i], s->indices[i]);
        EXPECT_EQ(back->seconds[i], s->seconds[i]);
    }
    EXPECT_TRUE(Warnings().empty());

    // Cut at every byte: each is refused with a warning and nothing leaks.
    for (size_t cut = 0; cut < bytes.size(); cut++) {
        // Every shorter prefix, 0 to 82 bytes, must be refused with exactly one warning.
        SCOPED_TRACE(cut);
        GlueDiag::warnings.clear();
        EXPECT_EQ(read(dir.Write("cut.bin", bytes.substr(0, cut)).string(), &storage), nullptr);
        EXPECT_EQ(Warnings().size(), 1u);
    }
    struct Case
    {
        const char* name;
        size_t at;
        std::string patch;
    };
    // Each patch sits at an offset worked out above: a huge count at 52, slot 3 at the first slot,
    // face 32 at the first index, a huge name length at 65, "xrid" for "grid" at 69, and kind 32
    // at 0.
    const Case kCases[] = {
        {"huge count", 52, std::string("\xFF\xFF\xFF\x7F", 4)},
        {"edge slot 3", 56, std::string("\x03", 1)},
        {"face beyond the model", 59, std::string("\x20\x00", 2)},
        {"huge name", 65, std::string("\xFF\xFF\xFF\xFF", 4)},
        {"unknown model", 69, "x"},
        {"an actor set", 0, std::string("\x20\x00\x00\x00", 4)},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::string bad = bytes;
        // Each patch replaces its bytes in place, so the file's size and all other bytes stay as
        // written.
        bad.replace(c.at, c.patch.size(), c.patch);
        GlueDiag::warnings.clear();
        EXPECT_EQ(read(dir.Write("bad.bin", bad).string(), &storage), nullptr);
        EXPECT_EQ(Warnings().size(), 1u);
    }
    GlueDiag::warnings.clear();
}

TEST_F(SelectionSetTest, ActorSetsAreWrittenByName)
{
    TempDir dir;
    const std::string path = (dir / "actors.bin").string();
    // An actor with no identifier is still written, with nothing for its name.
    ts_actor* unnamed = Actor(nullptr, world);
    SelectionSet* s = Set(32);
    for (ts_actor* a : {holder, unnamed}) {
        const SelectionItem item = ActorItem(a);
        AddToSelectionSet(s, &item);
    }
    ts_file* out = TsFileOpenWrite(path.c_str(), TS_FS_MODE_BINARY);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(WriteSelectionSet(s, out), 1);
    TsFileClose(out);
    // Holder's name and the unnamed actor follow the kind and count.
    EXPECT_EQ(TempDir::Read(path), std::string("\x20\0\0\0\x02\0\0\0holder\0\0", 16));
    SelectionSet* empty = Set(0x1002);
    out = TsFileOpenWrite(path.c_str(), TS_FS_MODE_BINARY);
    EXPECT_EQ(WriteSelectionSet(empty, out), 1);
    TsFileClose(out);
    // An empty face set has no model or actor, so only its kind and a count of 0 are written,
    // eight bytes.
    EXPECT_EQ(TempDir::Read(path), std::string("\x02\x10\0\0\0\0\0\0", 8));
}
