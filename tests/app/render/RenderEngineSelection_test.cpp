// Selection and picking in the render engine: editing the four sets, highlight states, and the
// pick modes (toggle, cycle, report, add all) over a small scene seen through the Front camera:
// three unit cubes stacked along the view axis and a small cube beside them.
#include "RenderEngineFixture.h"

#include "app/glue/SelectionSet.h"
#include "app/render/SelectionHint.h"

#include <array>

namespace {

// The Front camera looks down -z from z = 100; in a 200 x 200 viewport its view spans -2..2, so a
// world unit is 50 pixels and the origin is at (100, 100).
constexpr int kView = 200;
// A click at (kCentre, kCentre) lands on the z axis, where A, B and C sit at z 0, -5 and -10. So
// all three lie under that point, and A is nearest to the camera at z = 100.
constexpr int kCentre = 100;

// Each test starts with a running engine and one viewport of the Front camera, kView pixels
// square, in viewport 1. It holds the four cubes A to D; every pixel a test picks at follows from
// their positions and sizes.
class RenderEngineSelectionTest : public RenderEngineTest
{
protected:
    void SetUp() override
    {
        RenderEngineTest::SetUp();
        Start();
        // A fatal failure here makes gtest skip the test body, so no test runs on an engine that
        // did not start.
        ASSERT_EQ(Started(), 1);
        engine->SetViewportLayout(kLayoutSingle);
        engine->Resize(kView, kView, kView, kView);
        // Viewport 1 is the one Pick hands to PickInViewport.
        engine->AssignViewKind(1, kViewFront);
        // A spans x -0.5..0.5 (pixels 75..125), so D at x 1.5 with half size 0.25 (pixels
        // 162.5..187.5) stands clear of the stack.
        a = Cube("A", 0, 0, 0, 0.5f);
        b = Cube("B", 0, 0, -5, 0.5f);
        c = Cube("C", 0, 0, -10, 0.5f);
        d = Cube("D", 1.5f, 0, 0, 0.25f);
    }

    // A cube of half size h at (x, y, z), an actor of the world with its own registered model.
    ts_actor* Cube(const char* name, float x, float y, float z, float h, ts_actor* parent = nullptr)
    {
        // Eight corners and twelve triangles: the loops below fill exactly these, two triangles
        // for each of the six sides.
        ts_model* m = TsModelAllocate(name, 8, 12);
        m->flags = TS_MODF_UPDATEABLE;
        // Bit 0 of i picks the sign of x, bit 1 of y and bit 2 of z. For example, vertex 5 (binary
        // 101) is (h, -h, h).
        for (int i = 0; i < 8; i++)
            m->vertices[i].p = {{(i & 1) ? h : -h, (i & 2) ? h : -h, (i & 4) ? h : -h}};
        // Each row lists one side's corners in order around it. For example, {0, 2, 3, 1} all have
        // bit 2 clear, so it is the side at z = -h, and {4, 5, 7, 6} is the side at z = +h.
        static const uint16_t kSides[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                              {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        // One grey material per fixture, made and registered by the first cube and reused by the
        // rest.
        if (m_grey == nullptr) {
            m_grey = TsMaterialAllocate("grey");
            TsMaterialAdd(m_grey);
        }
        int f = 0;
        for (const auto& q : kSides) {
            // The quad splits along its diagonal q0-q2. For the first side that gives face 0 = (0,
            // 2, 3) and face 1 = (0, 3, 1), the pair ModelRoutines relies on.
            const uint16_t tri[2][3] = {{q[0], q[1], q[2]}, {q[0], q[2], q[3]}};
            for (const auto& t : tri) {
                for (int k = 0; k < 3; k++)
                    m->faces[f].vertices[k] = t[k];
                // Faces with their own material (a face without one never reads as highlighted).
                m->faces[f].material = m_grey;
                // After six sides f is 12, the face count allocated above.
                f++;
            }
        }
        TsModelAdd(m);
        ts_actor* actor = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
        actor->identifier = TsResStrDup(actor, name);
        actor->model = m;
        TsMatrix34Translate(&actor->t.t.mat, x, y, z);
        // With a parent the cube hangs under that actor instead of the world, so the parent's
        // render style applies to it, as StyleThreeActorsAreSkippedWhenAsked needs.
        TsActorAdd(parent != nullptr ? parent : world, actor);
        return actor;
    }

    SelectionSet* Objects() { return engine->GetSelection(kSelectionObjects); }
    SelectionSet* Faces() { return engine->GetSelection(kSelectionFaces); }

    // In the objects set each value is an actor pointer.
    ts_actor* ObjectAt(uint32_t i) { return static_cast<ts_actor*>(Objects()->values[i]); }

    // With x2 and y2 left at -1 the pick is at one point; given, they are the rectangle's other
    // corner, as AddAllOfARectangle uses. The hint is optional.
    int Pick(uint32_t code, int x, int y, CSelectionHint* hint = nullptr, int x2 = -1, int y2 = -1)
    {
        return engine->PickInViewport(code, 1, x, y, x2, y2, hint);
    }

    // A set of the kind holding the items.
    static SelectionSet* Items(uint32_t kind, std::vector<SelectionItem> items)
    {
        // The set is allocated for exactly the items given. Callers free it with FreeSelectionSet
        // right after handing it to EditSelection.
        SelectionSet* set = AllocSelectionSet(kind, uint32_t(items.size()));
        for (const SelectionItem& item : items)
            AddToSelectionSet(set, &item);
        return set;
    }

    ts_actor* a = nullptr;
    ts_actor* b = nullptr;
    ts_actor* c = nullptr;
    ts_actor* d = nullptr;
    // Null until the first Cube call creates it.
    ts_material* m_grey = nullptr;
};

} // namespace

// A toggle at the centre hits the near face of A. The first pick adds it, and the hint owns a new
// one-face set. The second pick at the same point removes that face, and the hint reports the
// removed index.
TEST_F(RenderEngineSelectionTest, TogglingAFaceTwiceAddsThenRemovesIt)
{
    const uint32_t code = kSelectionFaces | kPickToggle | kPickFillHint;
    uint32_t face = 0;
    {
        CSelectionHint hint;
        ASSERT_EQ(Pick(code, kCentre, kCentre, &hint), 1);
        EXPECT_EQ(hint.GetKind(), kHintItemsAdded);
        ASSERT_NE(hint.GetSelectionSet(), nullptr);
        EXPECT_EQ(hint.IsNotOwned(), 0u);
        const SelectionSet* s = hint.GetSelectionSet();
        EXPECT_EQ(s->kind & kSelectKindMask, kSelectFaces);
        ASSERT_EQ(s->count, 1u);
        EXPECT_EQ(s->actor, a);
        EXPECT_EQ(s->model, a->model);
        // Kept so the second pick can be checked against the same face.
        face = s->indices[0];
        ASSERT_EQ(Faces()->count, 1u);
        EXPECT_EQ(Faces()->indices[0], face);
        EXPECT_EQ(engine->GetSelectionHighlight(kSelectionFaces), kSelectionHighlightOn);
    }
    CSelectionHint hint;
    ASSERT_EQ(Pick(code, kCentre, kCentre, &hint), 1);
    EXPECT_EQ(hint.GetKind(), kHintItemRemoved);
    ASSERT_NE(hint.GetSelectionSet(), nullptr);
    ASSERT_EQ(hint.GetSelectionSet()->count, 1u);
    EXPECT_EQ(hint.GetSelectionSet()->indices[0], face);
    EXPECT_EQ(Faces()->count, 0u);
}

// Each click at the same point replaces the single selected object with the next one under it,
// nearest first. After C it wraps back to A. The hint hands out the engine's own set, marked as
// not owned.
TEST_F(RenderEngineSelectionTest, CyclingWalksThroughStackedObjects)
{
    const uint32_t code = kSelectionObjects | kPickCycle | kPickFillHint;
    const std::array<ts_actor*, 4> want = {a, b, c, a};
    for (ts_actor* expected : want) {
        SCOPED_TRACE(expected->identifier);
        CSelectionHint hint;
        ASSERT_EQ(Pick(code, kCentre, kCentre, &hint), 1);
        EXPECT_EQ(hint.GetKind(), kHintSetGiven);
        EXPECT_EQ(hint.GetSelectionSet(), Objects()) << "the engine's own set";
        EXPECT_EQ(hint.IsNotOwned(), 1u);
        ASSERT_EQ(Objects()->count, 1u);
        EXPECT_EQ(ObjectAt(0), expected);
    }
    // The hints freed nothing of the engine's: the set still works.
    EXPECT_EQ(engine->EditSelection(kSelectionObjects | kSelectionClear, nullptr), 1);
}

TEST_F(RenderEngineSelectionTest, CyclingFacesStaysWithTheSelectedActor)
{
    // A face of the far cube is selected: a click on the stack moves to the next face of that
    // cube, not to the nearest cube.
    SelectionItem item = {};
    // Face 0 of C, the farthest cube, is put in the set directly, not by a pick.
    item.index = 0;
    item.model = c->model;
    item.actor = c;
    SelectionSet* items = Items(kSelectFaces, {item});
    ASSERT_EQ(engine->EditSelection(kSelectionFaces | kSelectionAdd, items), 1);
    FreeSelectionSet(items);
    ASSERT_EQ(Pick(kSelectionFaces | kPickCycle, kCentre, kCentre), 1);
    // After the cycle the set holds two faces, and its actor is still C, not the nearer A.
    ASSERT_EQ(Faces()->count, 2u);
    EXPECT_EQ(Faces()->actor, c);
}

TEST_F(RenderEngineSelectionTest, StyleThreeActorsAreSkippedWhenAsked)
{
    // E is drawn in edges through its parent; it stands in front of the stack.
    ts_actor* frame = TsActorAllocate(TS_ACTOR_NONE, nullptr);
    frame->render_style = TS_RSTYLE_EDGES;
    TsActorAdd(world, frame);
    ts_actor* e = Cube("E", 0, 0, 5, 0.5f, frame);
    // E keeps its own default style, so the skip flag can only be acting through the parent
    // frame's style.
    EXPECT_EQ(e->render_style, TS_RSTYLE_DEFAULT);

    ASSERT_EQ(Pick(kSelectionObjects | kPickToggle, kCentre, kCentre), 1);
    ASSERT_EQ(Objects()->count, 1u);
    EXPECT_EQ(ObjectAt(0), e);
    // Cleared so the next toggle starts from an empty set and does not remove E.
    engine->EditSelection(kSelectionObjects | kSelectionClear, nullptr);

    ASSERT_EQ(Pick(kSelectionObjects | kPickToggle | kPickSkipStyle3, kCentre, kCentre), 1);
    ASSERT_EQ(Objects()->count, 1u);
    EXPECT_EQ(ObjectAt(0), a);

    // Under E alone (beside the stack, nothing else there) nothing is left to pick.
    TsMatrix34Translate(&e->t.t.mat, -1.5f, 0, 5);
    CSelectionHint hint;
    ASSERT_EQ(
        Pick(kSelectionObjects | kPickToggle | kPickSkipStyle3 | kPickFillHint, 25, kCentre, &hint),
        1);
    EXPECT_EQ(hint.GetKind(), kHintNothingPicked);
    EXPECT_EQ(Objects()->count, 1u);
}

// Pixel (5, 5) is world (-1.9, 1.9), outside every cube. The pick is still handled (returns 1) but
// reports nothing and gives no set.
TEST_F(RenderEngineSelectionTest, NothingUnderThePoint)
{
    CSelectionHint hint;
    ASSERT_EQ(Pick(kSelectionFaces | kPickToggle | kPickFillHint, 5, 5, &hint), 1);
    EXPECT_EQ(hint.GetKind(), kHintNothingPicked);
    EXPECT_EQ(hint.GetSelectionSet(), nullptr);
    // No mode, or a kind that names no set: not handled.
    EXPECT_EQ(Pick(kSelectionFaces, kCentre, kCentre), 0);
    EXPECT_EQ(Pick(kSelectionFaces | kSelectionObjects | kPickToggle, kCentre, kCentre), 0);
    EXPECT_EQ(Pick(0x10 | kPickToggle, kCentre, kCentre), 0);
    EXPECT_EQ(Faces()->count, 0u);
}

// The rectangle covers D and misses A (pixels 75..125). Add all then takes all 12 faces of D,
// including the ones facing away.
TEST_F(RenderEngineSelectionTest, AddAllOfARectangle)
{
    // D spans pixels 162..187 across and 87..113 down; corners may come in any order.
    const int corners[2][4] = {{155, 80, 195, 120}, {195, 120, 155, 80}};
    for (const auto& r : corners) {
        // Cleared each round so the second corner order is checked from empty, not against 12
        // faces already added.
        engine->EditSelection(kSelectionFaces | kSelectionClear, nullptr);
        CSelectionHint hint;
        ASSERT_EQ(
            Pick(kSelectionFaces | kSelectionAdd | kPickFillHint, r[0], r[1], &hint, r[2], r[3]),
            1);
        EXPECT_EQ(hint.GetKind(), kHintItemsAdded);
        ASSERT_NE(hint.GetSelectionSet(), nullptr);
        EXPECT_EQ(hint.GetSelectionSet()->count, 12u);
        EXPECT_EQ(hint.GetSelectionSet()->actor, d);
        EXPECT_EQ(Faces()->count, 12u);
        EXPECT_EQ(Faces()->actor, d);
        EXPECT_EQ(engine->GetSelectionHighlight(kSelectionFaces), kSelectionHighlightOn);
    }
}

// The faces set already holds face 3 of A. Pixel 175 on the centre row falls on D, another model,
// so the add is refused and the set keeps its one face of A.
TEST_F(RenderEngineSelectionTest, AddAllRefusedForAnotherModel)
{
    SelectionItem item = {};
    item.index = 3;
    item.model = a->model;
    item.actor = a;
    SelectionSet* items = Items(kSelectFaces, {item});
    engine->EditSelection(kSelectionFaces | kSelectionAdd, items);
    FreeSelectionSet(items);
    CSelectionHint hint;
    ASSERT_EQ(Pick(kSelectionFaces | kSelectionAdd | kPickFillHint, 175, kCentre, &hint), 1);
    EXPECT_EQ(hint.GetKind(), kHintNothingPicked);
    EXPECT_EQ(hint.GetSelectionSet(), nullptr);
    ASSERT_EQ(Faces()->count, 1u);
    EXPECT_EQ(Faces()->actor, a);
    EXPECT_EQ(Faces()->indices[0], 3);
}

// A report lists every object under the point in a new set owned by the hint, nearest first: A, B,
// C. The selection itself is left alone.
TEST_F(RenderEngineSelectionTest, ReportGivesTheObjectsUnderThePoint)
{
    CSelectionHint hint;
    ASSERT_EQ(Pick(kSelectionObjects | kPickReport | kPickFillHint, kCentre, kCentre, &hint), 1);
    EXPECT_EQ(hint.GetKind(), kHintSetGiven);
    EXPECT_EQ(hint.IsNotOwned(), 0u);
    const SelectionSet* s = hint.GetSelectionSet();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->count, 3u);
    EXPECT_EQ(s->values[0], a);
    EXPECT_EQ(s->values[1], b);
    EXPECT_EQ(s->values[2], c);
    EXPECT_EQ(Objects()->count, 0u) << "the selection is not changed";
    // Other kinds have no report mode.
    EXPECT_EQ(Pick(kSelectionFaces | kPickReport | kPickFillHint, kCentre, kCentre, &hint), 0);
}

// A kind of 16 names no set. Clear returns 0 on an empty set.
TEST_F(RenderEngineSelectionTest, EditingTheSets)
{
    EXPECT_EQ(engine->GetSelection(16), nullptr);
    EXPECT_EQ(engine->GetSelection(0x10001), Objects()) << "only the low 16 bits count";
    EXPECT_EQ(engine->EditSelection(kSelectionObjects | kSelectionClear, nullptr), 0);

    SelectionSet* actors = AllocSelectionSet(kSelectActors, 3);
    for (ts_actor* actor : {a, b, c}) {
        SelectionItem item = {};
        item.value = actor;
        AddToSelectionSet(actors, &item);
    }
    EXPECT_EQ(engine->EditSelection(kSelectionObjects | kSelectionAdd, actors), 1);
    EXPECT_EQ(Objects()->count, 3u);
    // A set of the wrong kind adds nothing.
    EXPECT_EQ(engine->EditSelection(kSelectionFaces | kSelectionAdd, actors), 1);
    EXPECT_EQ(Faces()->count, 0u);
    EXPECT_EQ(engine->EditSelection(kSelectionObjects | kSelectionNoOpA, actors), 1);
    EXPECT_EQ(Objects()->count, 3u);

    SelectionSet* middle = AllocSelectionSet(kSelectActors, 1);
    SelectionItem item = {};
    item.value = b;
    AddToSelectionSet(middle, &item);
    // Removing B keeps the order of the rest: A, then C.
    EXPECT_EQ(engine->EditSelection(kSelectionObjects | kSelectionRemove, middle), 1);
    ASSERT_EQ(Objects()->count, 2u);
    EXPECT_EQ(ObjectAt(0), a);
    EXPECT_EQ(ObjectAt(1), c);

    uint32_t o = 0, f = 9, v = 9, e = 9;
    // The counts call returns 0 here yet fills o and f. v and e start at 9 and are not checked.
    EXPECT_EQ(engine->GetSelectionCounts(&o, &f, &v, &e), 0u);
    EXPECT_EQ(o, 2u);
    EXPECT_EQ(f, 0u);
    EXPECT_EQ(engine->EditSelection(kSelectionObjects | kSelectionClear, nullptr), 1);
    EXPECT_EQ(engine->EditSelection(kSelectionObjects | kSelectionClear, nullptr), 0);
    FreeSelectionSet(middle);
    FreeSelectionSet(actors);
}

// An empty set reads as 0. Three faces of A, added with their grey material, read as off. Turning
// one item on reads as mixed. HighlightSelection then turns all of them on or off at once. Kind 32
// names no set, so it reads as 0.
TEST_F(RenderEngineSelectionTest, HighlightStates)
{
    EXPECT_EQ(engine->GetSelectionHighlight(kSelectionFaces), 0u) << "empty";
    std::vector<SelectionItem> items;
    for (uint16_t i : {1, 4, 7}) {
        SelectionItem item = {};
        item.index = i;
        item.model = a->model;
        item.actor = a;
        items.push_back(item);
    }
    SelectionSet* set = Items(kSelectFaces, items);
    engine->EditSelection(kSelectionFaces | kSelectionAdd, set);
    FreeSelectionSet(set);
    EXPECT_EQ(engine->GetSelectionHighlight(kSelectionFaces), kSelectionHighlightOff);
    SetSelectionHighlight(Faces(), 1, 1, kHighlightOn);
    EXPECT_EQ(engine->GetSelectionHighlight(kSelectionFaces), kSelectionHighlightMixed);
    engine->HighlightSelection(kSelectionFaces | kSelectionHighlightOn);
    EXPECT_EQ(engine->GetSelectionHighlight(kSelectionFaces), kSelectionHighlightOn);
    engine->HighlightSelection(kSelectionFaces | kSelectionHighlightOff);
    EXPECT_EQ(engine->GetSelectionHighlight(kSelectionFaces), kSelectionHighlightOff);
    EXPECT_EQ(engine->GetSelectionHighlight(32), 0u);
}

// With the faces' material cleared they take the actor's red, and PickItemAt gives the material
// nearest the camera under the point. An empty spot, or a viewport the single layout lacks, gives
// null.
TEST_F(RenderEngineSelectionTest, PickItemAtGivesTheNearestMaterial)
{
    ts_material* red = TsMaterialAllocate("red");
    TsMaterialAdd(red);
    a->material = red;
    for (uint32_t f = 0; f < a->model->nfaces; f++)
        a->model->faces[f].material = nullptr; // the faces take the actor's
    EXPECT_EQ(engine->PickItemAt(1, kCentre, kCentre), red);
    EXPECT_EQ(engine->PickItemAt(1, 5, 5), nullptr);
    EXPECT_EQ(engine->PickItemAt(2, kCentre, kCentre), nullptr) << "the layout has no viewport 2";
}

// FindFaceWithEdge skips the face it is given and finds another face holding both vertices, in
// either order. Starting from null, edge 3-0 finds face 0. Vertices 2 and 5 share no face, and a
// null model gives null. FaceIndex gives a face's position in the model, or -1 for null or for a
// face of another model.
TEST_F(RenderEngineSelectionTest, ModelRoutines)
{
    ts_model* m = a->model;
    // Faces 0 (0, 2, 3) and 1 (0, 3, 1) share the edge 0-3.
    EXPECT_EQ(RenderEngine::FindFaceWithEdge(m, &m->faces[0], 0, 3), &m->faces[1]);
    EXPECT_EQ(RenderEngine::FindFaceWithEdge(m, nullptr, 3, 0), &m->faces[0]);
    EXPECT_EQ(RenderEngine::FindFaceWithEdge(m, &m->faces[0], 2, 5), nullptr);
    EXPECT_EQ(RenderEngine::FindFaceWithEdge(nullptr, nullptr, 0, 1), nullptr);
    EXPECT_EQ(RenderEngine::FaceIndex(m, &m->faces[11]), 11);
    EXPECT_EQ(RenderEngine::FaceIndex(m, nullptr), -1);
    EXPECT_EQ(RenderEngine::FaceIndex(m, &b->model->faces[0]), -1);
}

// A second argument of 0 leaves the hint owning the set, and 1 marks it as not owned, matching
// IsNotOwned. ReleaseSelectionSet hands the set back and empties the hint, so the test frees it
// itself.
TEST_F(RenderEngineSelectionTest, HintFreesWhatItOwns)
{
    CSelectionHint hint;
    hint.SetSelectionSet(AllocSelectionSet(kSelectActors, 1), 0);
    // Filling it again frees the first set; the engine's own set is never freed.
    hint.SetSelectionSet(Objects(), 1);
    EXPECT_EQ(hint.GetSelectionSet(), Objects());
    SelectionSet* own = AllocSelectionSet(kSelectFaces, 1);
    hint.SetSelectionSet(own, 0);
    EXPECT_EQ(hint.ReleaseSelectionSet(), own);
    EXPECT_EQ(hint.GetSelectionSet(), nullptr);
    FreeSelectionSet(own);
}
