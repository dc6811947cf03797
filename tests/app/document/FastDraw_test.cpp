// Fast drawing while dragging over a document's scene: the tree drawn as edges or boxes as the
// state flags ask, every object's own style given back at the end, one begin matched by one end,
// and objects deleted or added during the drag.
#include "DocumentFixture.h"

#include "app/document/FastDraw.h"
#include "app/document/WorldObject.h"
#include "app/render/RenderConstants.h"
#include "support/ReusedAddress.h"

namespace {

class FastDrawTest : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        // "Objects" > a > b, each with a style of its own.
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
        objectB->GetActor()->render_style = TS_RSTYLE_POINTS;
    }

    std::vector<int> Styles() const
    {
        return {root->GetRenderStyle(), objectA->GetRenderStyle(), objectB->GetRenderStyle()};
    }
    const std::vector<int> kOwnStyles = {TS_RSTYLE_FACES, TS_RSTYLE_DEFAULT, TS_RSTYLE_POINTS};

    CWorldObject* root = nullptr;
    CWorldObject* objectA = nullptr;
    CWorldObject* objectB = nullptr;
};

} // namespace

TEST_F(FastDrawTest, TheFlagsChooseTheStyleAndEveryObjectGetsItsOwnBack)
{
    struct Case
    {
        const char* name;
        uint32_t flags;
        int begun;     // Begin's answer
        int style;     // every object's style while running, -1: their own
        bool running;  // after Begin
    };
    static const Case kCases[] = {
        {"as wireframe", kStateDragWireframe, 1, TS_RSTYLE_EDGES, true},
        {"as boxes", kStateDragBoxes, 1, TS_RSTYLE_BOUNDING_EDGES, true},
        {"wireframe before boxes", kStateDragWireframe | kStateDragBoxes, 1, TS_RSTYLE_EDGES, true},
        {"neither: runs, changes nothing", kStateObjectLevel, 0, -1, true},
        {"normally", kStateDragNormal | kStateDragWireframe, 0, -1, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        FastDraw fast;
        EXPECT_EQ(fast.Begin(root, c.flags), c.begun);
        EXPECT_EQ(fast.IsActive(), c.running);
        EXPECT_EQ(Styles(), c.style < 0 ? kOwnStyles : std::vector<int>(3, c.style));
        EXPECT_EQ(fast.End(root, c.flags), c.running ? 1 : 0);
        EXPECT_FALSE(fast.IsActive());
        EXPECT_EQ(Styles(), kOwnStyles);
    }
}

TEST_F(FastDrawTest, OneBeginIsMatchedByOneEnd)
{
    FastDraw fast;
    EXPECT_EQ(fast.End(root, kStateDragWireframe), 0) << "nothing running";
    EXPECT_EQ(fast.Begin(nullptr, kStateDragWireframe), 0) << "no scene";
    EXPECT_FALSE(fast.IsActive());

    ASSERT_EQ(fast.Begin(root, kStateDragWireframe), 1);
    // A second begin keeps nothing anew: the styles kept are still the objects' own.
    EXPECT_EQ(fast.Begin(root, kStateDragBoxes), 0);
    EXPECT_EQ(Styles(), std::vector<int>(3, TS_RSTYLE_EDGES));
    // While the flags ask to drag normally it goes on running.
    EXPECT_EQ(fast.End(root, kStateDragNormal), 0);
    EXPECT_EQ(fast.End(nullptr, kStateDragWireframe), 0);
    EXPECT_TRUE(fast.IsActive());
    EXPECT_EQ(fast.End(root, kStateDragWireframe), 1);
    EXPECT_EQ(Styles(), kOwnStyles);
    EXPECT_EQ(fast.End(root, kStateDragWireframe), 0);

    // Forgotten: nothing is given back.
    ASSERT_EQ(fast.Begin(root, kStateDragBoxes), 1);
    fast.Forget();
    EXPECT_FALSE(fast.IsActive());
    EXPECT_EQ(fast.End(root, kStateDragBoxes), 0);
    EXPECT_EQ(Styles(), std::vector<int>(3, TS_RSTYLE_BOUNDING_EDGES));
}

TEST_F(FastDrawTest, ObjectsDeletedOrAddedDuringTheDrag)
{
    FastDraw fast;
    ASSERT_EQ(fast.Begin(root, kStateDragWireframe), 1);
    ASSERT_EQ(doc->DeleteWorldObject(objectB), 1);
    ts_actor* c = Actor("c");
    Release(c);
    ASSERT_EQ(doc->AddActorObject(c), 1);
    c->render_style = TS_RSTYLE_EDGES;

    // The deleted object is passed over; the new one takes the root's style.
    EXPECT_EQ(fast.End(root, kStateDragWireframe), 1);
    EXPECT_EQ(root->GetRenderStyle(), TS_RSTYLE_FACES);
    EXPECT_EQ(objectA->GetRenderStyle(), TS_RSTYLE_DEFAULT);
    EXPECT_EQ(c->render_style, TS_RSTYLE_FACES);
}

TEST_F(FastDrawTest, AnObjectMadeWhereADeletedOneWasIsNotTakenForIt)
{
    ReusedAddress<CWorldObject> place;
    ts_actor* first = Actor("first");
    Release(first);
    CWorldObject* old = place.Make(first);
    ASSERT_EQ(doc->AddWorldObject(nullptr, old), 1);
    first->render_style = TS_RSTYLE_POINTS;

    FastDraw fast;
    ASSERT_EQ(fast.Begin(root, kStateDragWireframe), 1);
    // The object goes during the drag and a new one is made at its very address.
    ASSERT_EQ(doc->DetachWorldObject(old), 1);
    place.End();
    ts_actor* second = Actor("second");
    Release(second);
    CWorldObject* newcomer = place.Make(second);
    ASSERT_EQ(static_cast<void*>(newcomer), place.Address());
    ASSERT_EQ(doc->AddWorldObject(nullptr, newcomer), 1);
    second->render_style = TS_RSTYLE_EDGES;

    EXPECT_EQ(fast.End(root, kStateDragWireframe), 1);
    EXPECT_EQ(second->render_style, TS_RSTYLE_FACES) << "the root's style, not the old one's";
    EXPECT_EQ(objectB->GetRenderStyle(), TS_RSTYLE_POINTS);
}
