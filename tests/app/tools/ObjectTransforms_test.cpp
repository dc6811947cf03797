// Translating and quick-scaling actors, the alignment targets and the explode view on a document:
// the three frames, the scale that never compounds, the explode factor and its layout.
#include "app/tools/ObjectTransforms.h"

#include "ObjectToolsFixture.h"

#include <cmath>
#include <limits>

using namespace object_tools_test;

namespace {

// Every test that calls MakeTree works on `top` and `actor`, which the fixture adds to its
// document. Positions are read back in two ways: straight from the actor's own matrix, and through
// the actor-to-actor transform.
class ObjectTransformsTest : public ObjectToolsTest
{
protected:
    // Reads row 3 of the actor's own matrix, which is its position in its parent's frame, without
    // walking the tree.
    static ts_vector3 Translation(const ts_actor* a)
    {
        return V(a->t.t.mat.m[3][0], a->t.t.mat.m[3][1], a->t.t.mat.m[3][2]);
    }
    // With a null target, TsActorToActorMatrix34 gives the frame that the world-frame test calls
    // the world, so row 3 is the actor's origin in that frame.
    static ts_vector3 WorldOrigin(ts_actor* a)
    {
        ts_matrix34 m;
        TsActorToActorMatrix34(&m, a, nullptr);
        return V(m.m[3][0], m.m[3][1], m.m[3][2]);
    }
    // Each axis is checked separately so a failure names the axis; a tolerance of 0 makes the
    // comparison exact.
    static void ExpectVector(const ts_vector3& a, const ts_vector3& b, float tolerance = 1e-4f)
    {
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(a.v[k], b.v[k], tolerance) << "axis " << k;
    }

    // A parent turned and moved, and under it the actor that is moved.
    void MakeTree()
    {
        // The parent gets a rotation, a scale of 2 and an x offset of 10, so the child's parent
        // frame and the world frame differ in every way the world-frame test needs.
        top = ModelActor("top", nullptr);
        TsMatrix34RotateZ(&top->t.t.mat, 16384);
        TsMatrix34PostScale(&top->t.t.mat, 2, 2, 2);
        top->t.t.mat.m[3][0] = 10;
        actor = ModelActor("moved", Tetrahedron("moved"), top);
        actor->t.t.mat.m[3][1] = 1;
        AddTree(top);
    }

    // These stay null until MakeTree runs; the explode test builds its own tree and never touches
    // them.
    ts_actor* top = nullptr;
    ts_actor* actor = nullptr;
};

// TranslateValues takes `how` and `frame` as plain ints, so the refusal cases below can pass
// literal 0 and 1.
TranslateValues Translate(float x, float y, float z, int how, int frame)
{
    TranslateValues v;
    v.x = x;
    v.y = y;
    v.z = z;
    v.how = how;
    v.frame = frame;
    return v;
}

} // namespace

// Offsets in the parent frame accumulate: starting at (0,1,0), two moves of +1 in x give (2,1,0).
// A move to a position then overwrites the row with (4,5,6). TranslateActor itself records no
// hints.
TEST_F(ObjectTransformsTest, ParentFrameOffsetsAddUp)
{
    MakeTree();
    const TranslateValues v = Translate(1, 0, 0, kTranslateByOffsetHow, kTranslateParentFrame);
    EXPECT_EQ(TranslateActor(actor, v), TranslateResult::Moved);
    EXPECT_EQ(TranslateActor(actor, v), TranslateResult::Moved);
    ExpectVector(Translation(actor), V(2, 1, 0));
    EXPECT_EQ(
        TranslateActor(actor, Translate(4, 5, 6, kTranslateToPosition, kTranslateParentFrame)),
        TranslateResult::Moved);
    ExpectVector(Translation(actor), V(4, 5, 6));
    EXPECT_TRUE(recorder.hints.empty()) << "the frame redraws when the dialog closes";
}

// The parent's rotation and scale must be undone. A move to (0,0,0) brings the world origin to
// zero, and an offset of (1,2,3) is then added in that same frame.
TEST_F(ObjectTransformsTest, WorldFrameWorksThroughTransformedParents)
{
    MakeTree();
    // The world here is the frame of the document's topmost actor.
    const ts_vector3 before = WorldOrigin(actor);
    EXPECT_EQ(TranslateActor(actor, Translate(0, 0, 0, kTranslateToPosition, kTranslateWorldFrame)),
              TranslateResult::Moved);
    ExpectVector(WorldOrigin(actor), V(0, 0, 0));
    EXPECT_EQ(
        TranslateActor(actor, Translate(1, 2, 3, kTranslateByOffsetHow, kTranslateWorldFrame)),
        TranslateResult::Moved);
    ExpectVector(WorldOrigin(actor), V(1, 2, 3));
    EXPECT_GT(std::fabs(before.v[0]), 1.0f) << "the fixture starts away from the origin";
}

TEST_F(ObjectTransformsTest, LocalFrameMovesAlongTheActorsOwnAxes)
{
    MakeTree();
    // After this turn, the actor's local +Z lies along the parent's +X. The translation is zeroed
    // before each pass, so a by-offset move and a to-position move both land on (1,0,0).
    TsMatrix34RotateY(&actor->t.t.mat, 16384);
    for (int how : {kTranslateByOffsetHow, kTranslateToPosition}) {
        SCOPED_TRACE(how);
        actor->t.t.mat.m[3][0] = actor->t.t.mat.m[3][1] = actor->t.t.mat.m[3][2] = 0;
        EXPECT_EQ(TranslateActor(actor, Translate(0, 0, 1, how, kTranslateLocalFrame)),
                  TranslateResult::Moved);
        ExpectVector(Translation(actor), V(1, 0, 0));
    }
}

TEST_F(ObjectTransformsTest, TranslateEndsAsCancelledWithNothingToMove)
{
    MakeTree();
    struct Case
    {
        const char* name;
        ts_actor* actor;
        TranslateValues values;
    };
    // A freshly allocated actor with no parent gives the second refusal case. Its translation must
    // stay at zero, and it is freed by hand.
    ts_actor* loose = TsActorAllocate(TS_ACTOR_NONE, nullptr);
    const Case cases[] = {
        {"no actor", nullptr, Translate(1, 0, 0, 0, 0)},
        {"no parent", loose, Translate(1, 0, 0, 0, 1)},
        {"not a number", actor,
         Translate(std::numeric_limits<float>::quiet_NaN(), 0, 0, 0, kTranslateParentFrame)},
    };
    const ts_vector3 before = Translation(actor);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TranslateActor(c.actor, c.values), TranslateResult::Cancelled);
    }
    ExpectVector(Translation(actor), before, 0);
    ExpectVector(Translation(loose), V(0, 0, 0), 0);
    TsActorFree(loose);

    // A parent that flattens space has no world frame to go through.
    TsMatrix34Scale(&top->t.t.mat, 0, 1, 1);
    EXPECT_EQ(TranslateActor(actor, Translate(1, 1, 1, 0, kTranslateWorldFrame)),
              TranslateResult::Cancelled);
    ExpectVector(Translation(actor), before, 0);
}

TEST_F(ObjectTransformsTest, AnIdentityPlacementTakesATranslation)
{
    MakeTree();
    // The matrix still holds y = 1 from MakeTree. Marking the placement as identity makes the move
    // start from zero, so an offset of 3 gives (0,3,0), not (0,4,0), and the type is raised to a
    // translation.
    actor->t.type = TS_TRANSFORM_IDENTITY;
    EXPECT_EQ(
        TranslateActor(actor, Translate(0, 3, 0, kTranslateByOffsetHow, kTranslateParentFrame)),
        TranslateResult::Moved);
    EXPECT_EQ(actor->t.type, TS_TRANSFORM_TRANSLATION);
    ExpectVector(Translation(actor), V(0, 3, 0), 0);
}

TEST_F(ObjectTransformsTest, QuickScaleStartsFromTheOpeningPlacement)
{
    MakeTree();
    TsMatrix34RotateX(&actor->t.t.mat, 4000);
    actor->t.t.mat.m[3][0] = 2;
    actor->t.t.mat.m[3][1] = 4;
    const ts_matrix34 original = actor->t.t.mat;
    // Each scale is applied to `original`, not to the current matrix. Two calls of 0.5 therefore
    // leave every one of the 12 entries, translation included, at half the original, not a
    // quarter.
    EXPECT_TRUE(QuickScaleActor(actor, original, 0.5f));
    EXPECT_TRUE(QuickScaleActor(actor, original, 0.5f));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(actor->t.t.mat.m[r][c], original.m[r][c] * 0.5f, 1e-6f) << r << c;

    // 0 and numbers that are not finite are refused and change nothing.
    const ts_matrix34 halved = actor->t.t.mat;
    // CheckQuickScaleFactor rejects 0 and infinity with a non-empty message, and QuickScaleActor
    // then leaves the matrix untouched. A negative factor passes.
    for (float f : {0.0f, std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(f);
        std::string message;
        EXPECT_FALSE(CheckQuickScaleFactor(f, &message));
        EXPECT_FALSE(message.empty());
        EXPECT_FALSE(QuickScaleActor(actor, original, f));
        EXPECT_EQ(actor->t.t.mat.m[0][0], halved.m[0][0]);
    }
    std::string message;
    CheckQuickScaleFactor(0.0f, &message);
    EXPECT_EQ(message, kZeroScaleMessage);
    EXPECT_TRUE(CheckQuickScaleFactor(-2.0f, nullptr)) << "a mirror can be undone";
    EXPECT_FALSE(QuickScaleActor(nullptr, original, 2.0f));
}

TEST(ModelAlignment, ItemsAndTheirDirections)
{
    struct Case
    {
        int index;
        const char* text;
        ts_vector3 direction;
    };
    // Indexes 6 and -1 lie outside the six items, and ModelAlignmentDirection falls back to +X for
    // them.
    const Case cases[] = {
        {0, "Positive X axis (X+)", V(1, 0, 0)},
        {1, "Negative X axis (X-)", V(-1, 0, 0)},
        {2, "Positive Y axis (Y+)", V(0, 1, 0)},
        {3, "Negative Y axis (Y-)", V(0, -1, 0)},
        {4, "Positive Z axis (Z+)", V(0, 0, 1)},
        {5, "Nagative Z axis (Z-)", V(0, 0, -1)},
        {6, nullptr, V(1, 0, 0)},
        {-1, nullptr, V(1, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        if (c.text != nullptr) {
            EXPECT_STREQ(kModelAlignmentItems[c.index], c.text);
        }
        const ts_vector3 d = ModelAlignmentDirection(c.index);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(d.v[k], c.direction.v[k]);
    }
}

TEST(ExplodeFactorTable, RunsFromOneToAboutOnePointSix)
{
    struct Case
    {
        int position;
        double factor;
    };
    // Positions below 1 and above 75 clamp to the ends of the table: 0 gives the same 1.0 as
    // position 1, and 101 gives the same 1.673537 as position 75.
    const Case cases[] = {{1, 1.0}, {75, 1.673537}, {51, 1.346574}, {0, 1.0}, {101, 1.673537}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_NEAR(ExplodeFactor(c.position), c.factor, 1e-5);
    }
}

TEST_F(ObjectTransformsTest, ExplodeViewSpreadsAndPutsBack)
{
    ts_actor* hub = ModelActor("hub", Tetrahedron("hub", 3, 0, 0));
    ts_actor* part = ModelActor("part", Tetrahedron("part"), hub);
    part->t.t.mat.m[3][1] = 2;
    CWorldObject* object = AddTree(hub);
    const ts_vector3 saved = Translation(part);
    // BeginExplode records the part's layout. Every later position is computed from that saved
    // layout.
    BeginExplode(object);

    // Position 1 has factor 1.0, so the part stays at its saved place, and exactly one
    // ObjectChanged hint names the object.
    ExplodeToPosition(doc.get(), object, 1);
    ExpectVector(Translation(part), saved);
    ASSERT_EQ(recorder.hints.size(), 1u);
    EXPECT_EQ(recorder.hints[0].hint, Hint::ObjectChanged);
    EXPECT_EQ(std::get<CWorldObject*>(recorder.hints[0].object), object);

    ExplodeToPosition(doc.get(), object, 75);
    const ts_vector3 spread = Translation(part);
    EXPECT_GT(std::fabs(spread.v[1] - saved.v[1]), 0.5f);
    // Repeating position 75 gives the same spread, not a larger one, because the factor is applied
    // to the saved layout.
    ExplodeToPosition(doc.get(), object, 75);
    ExpectVector(Translation(part), spread);

    // Something else moves the part while the view is open: Reset puts the saved layout back.
    part->t.t.mat.m[3][2] = 9;
    RestoreExplodedLayout(doc.get(), object);
    ExpectVector(Translation(part), saved, 0);
    // The four calls (positions 1, 75 and 75, then the restore) each leave one code.
    EXPECT_EQ(recorder.Codes(), (std::vector<int>{140, 140, 140, 140}));
}
