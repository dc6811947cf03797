// Fast drawing while dragging over a document's scene: the state flags choose edges or boxes, the
// style is on the tree only inside a draw (so a save made while it runs reads every object's own
// style), a render that throws still gives every style back, one begin is matched by one end, and
// objects deleted or added during the drag.
#include "DocumentFixture.h"

#include "app/document/FastDraw.h"
#include "app/document/WorldObject.h"
#include "app/render/RenderConstants.h"
#include "support/ReusedAddress.h"

#include <stdexcept>

namespace {

class FastDrawTest : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        // "Objects" > a > b, each with a style of its own; b is hidden.
        ts_actor* a = Actor("a");
        Actor("b", a);
        Release(a);
        ASSERT_EQ(doc->AddActorObject(a), 1);
        root = doc->GetRootWorldObject();
        objectA = doc->FindWorldObjectByActor(a);
        ASSERT_NE(objectA, nullptr);
        ASSERT_EQ(objectA->GetChildren().size(), 1u);
        objectB = objectA->GetChildren().front();
        root->GetActor()->render_style = TS_RSTYLE_FACES;
        objectA->GetActor()->render_style = TS_RSTYLE_DEFAULT;
        objectB->GetActor()->render_style = TS_RSTYLE_NONE;
        // The scene as it was opened: nothing to save yet.
        doc->SetModifiedFlag(0);
    }

    // The styles as a save reads them, from the actors.
    std::vector<int> Styles() const
    {
        return {root->GetRenderStyle(), objectA->GetRenderStyle(), objectB->GetRenderStyle()};
    }
    // The styles a draw of fast saw inside its render.
    std::vector<int> StylesDrawn(const FastDraw& fast)
    {
        std::vector<int> seen;
        int renders = 0;
        fast.Draw(root, [&] {
            renders++;
            seen = Styles();
        });
        EXPECT_EQ(renders, 1) << "one draw, one render";
        return seen;
    }
    const std::vector<int> kOwnStyles = {TS_RSTYLE_FACES, TS_RSTYLE_DEFAULT, TS_RSTYLE_NONE};

    CWorldObject* root = nullptr;
    CWorldObject* objectA = nullptr;
    CWorldObject* objectB = nullptr;
};

} // namespace

TEST_F(FastDrawTest, TheFlagsChooseTheStyleDrawnWhileEveryObjectKeepsItsOwn)
{
    struct Case
    {
        const char* name;
        uint32_t flags;
        int begun;    // Begin's answer
        int style;    // the style drawn while running, -1: each object's own
        bool running; // after Begin
    };
    static const Case kCases[] = {
        {"as wireframe", kStateDragWireframe, 1, TS_RSTYLE_EDGES, true},
        {"as boxes", kStateDragBoxes, 1, TS_RSTYLE_BOUNDING_EDGES, true},
        {"wireframe before boxes", kStateDragWireframe | kStateDragBoxes, 1, TS_RSTYLE_EDGES, true},
        {"neither: runs, draws their own", kStateObjectLevel, 0, -1, true},
        {"normally", kStateDragNormal | kStateDragWireframe, 0, -1, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        FastDraw fast;
        EXPECT_EQ(fast.Begin(root, c.flags), c.begun);
        EXPECT_EQ(fast.IsActive(), c.running);
        EXPECT_EQ(fast.GetDrawStyle(), c.style);
        // Between draws (where a save, a copy or an undo step reads them) the actors hold their
        // own styles; inside a draw the whole tree has the fast style, the hidden object too.
        EXPECT_EQ(Styles(), kOwnStyles);
        EXPECT_EQ(StylesDrawn(fast), c.style < 0 ? kOwnStyles : std::vector<int>(3, c.style));
        EXPECT_EQ(Styles(), kOwnStyles);
        EXPECT_FALSE(doc->IsModified());
        EXPECT_TRUE(doc->GetChangedObjects().empty());

        EXPECT_EQ(fast.End(c.flags), c.running ? 1 : 0);
        EXPECT_FALSE(fast.IsActive());
        EXPECT_EQ(StylesDrawn(fast), kOwnStyles);
        EXPECT_EQ(Styles(), kOwnStyles);
    }
}

TEST_F(FastDrawTest, ARenderThatThrowsStillGivesEveryStyleBack)
{
    FastDraw fast;
    ASSERT_EQ(fast.Begin(root, kStateDragBoxes), 1);
    EXPECT_THROW(fast.Draw(root,
                           [&] {
                               EXPECT_EQ(Styles(), std::vector<int>(3, TS_RSTYLE_BOUNDING_EDGES));
                               throw std::runtime_error("render failed");
                           }),
                 std::runtime_error);
    EXPECT_EQ(Styles(), kOwnStyles);

    // The scope on its own, as the draw uses it.
    try {
        const ScopedRenderStyle edges(objectA, TS_RSTYLE_EDGES);
        EXPECT_EQ(Styles(), (std::vector<int>{TS_RSTYLE_FACES, TS_RSTYLE_EDGES, TS_RSTYLE_EDGES}))
            << "a and what is below it, not its parent";
        throw std::runtime_error("left early");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(Styles(), kOwnStyles);
    {
        const ScopedRenderStyle nothing(nullptr, TS_RSTYLE_EDGES);
        EXPECT_EQ(Styles(), kOwnStyles);
    }
}

TEST_F(FastDrawTest, OneBeginIsMatchedByOneEnd)
{
    FastDraw fast;
    EXPECT_EQ(fast.End(kStateDragWireframe), 0) << "nothing running";
    EXPECT_EQ(fast.Begin(nullptr, kStateDragWireframe), 0) << "no scene";
    EXPECT_FALSE(fast.IsActive());
    EXPECT_EQ(StylesDrawn(fast), kOwnStyles);

    ASSERT_EQ(fast.Begin(root, kStateDragWireframe), 1);
    // A second begin changes nothing: the tree is still drawn as edges.
    EXPECT_EQ(fast.Begin(root, kStateDragBoxes), 0);
    EXPECT_EQ(StylesDrawn(fast), std::vector<int>(3, TS_RSTYLE_EDGES));
    // While the flags ask to drag normally it goes on running.
    EXPECT_EQ(fast.End(kStateDragNormal), 0);
    EXPECT_TRUE(fast.IsActive());
    EXPECT_EQ(fast.End(kStateDragWireframe), 1);
    EXPECT_EQ(StylesDrawn(fast), kOwnStyles);
    EXPECT_EQ(fast.End(kStateDragWireframe), 0);

    // Forgotten: stopped, nothing drawn fast and nothing to give back.
    ASSERT_EQ(fast.Begin(root, kStateDragBoxes), 1);
    fast.Forget();
    EXPECT_FALSE(fast.IsActive());
    EXPECT_EQ(fast.End(kStateDragBoxes), 0);
    EXPECT_EQ(StylesDrawn(fast), kOwnStyles);
    EXPECT_EQ(Styles(), kOwnStyles);
}

TEST_F(FastDrawTest, ObjectsDeletedOrAddedDuringTheDrag)
{
    FastDraw fast;
    ASSERT_EQ(fast.Begin(root, kStateDragWireframe), 1);
    ASSERT_EQ(doc->DeleteWorldObject(objectB), 1);
    objectB = nullptr;
    ts_actor* c = Actor("c");
    Release(c);
    ASSERT_EQ(doc->AddActorObject(c), 1);
    c->render_style = TS_RSTYLE_POINTS;

    // Each draw covers the tree as it is: the new object is drawn as edges too, and keeps its own
    // style around the draw and after the end.
    std::vector<int> drawn;
    fast.Draw(root, [&] {
        drawn = {root->GetRenderStyle(), objectA->GetRenderStyle(), c->render_style};
    });
    EXPECT_EQ(drawn, std::vector<int>(3, TS_RSTYLE_EDGES));
    EXPECT_EQ(c->render_style, TS_RSTYLE_POINTS);
    EXPECT_EQ(fast.End(kStateDragWireframe), 1);
    EXPECT_EQ(root->GetRenderStyle(), TS_RSTYLE_FACES);
    EXPECT_EQ(objectA->GetRenderStyle(), TS_RSTYLE_DEFAULT);
    EXPECT_EQ(c->render_style, TS_RSTYLE_POINTS);
}

TEST_F(FastDrawTest, AnObjectMadeWhereADeletedOneWasKeepsItsOwnStyle)
{
    ReusedAddress<CWorldObject> place;
    ts_actor* first = Actor("first");
    Release(first);
    CWorldObject* old = place.Make(first);
    ASSERT_EQ(doc->AddWorldObject(nullptr, old), 1);
    first->render_style = TS_RSTYLE_POINTS;

    FastDraw fast;
    ASSERT_EQ(fast.Begin(root, kStateDragWireframe), 1);
    fast.Draw(root, [] {});
    // The object goes during the drag and a new one is made at its very address.
    ASSERT_EQ(doc->DetachWorldObject(old), 1);
    place.End();
    ts_actor* second = Actor("second");
    Release(second);
    CWorldObject* newcomer = place.Make(second);
    ASSERT_EQ(static_cast<void*>(newcomer), place.Address());
    ASSERT_EQ(doc->AddWorldObject(nullptr, newcomer), 1);
    second->render_style = TS_RSTYLE_BOUNDING_FACES;

    fast.Draw(root, [&] { EXPECT_EQ(second->render_style, TS_RSTYLE_EDGES); });
    EXPECT_EQ(fast.End(kStateDragWireframe), 1);
    EXPECT_EQ(second->render_style, TS_RSTYLE_BOUNDING_FACES) << "its own, not the old one's";
    EXPECT_EQ(Styles(), kOwnStyles);
}
