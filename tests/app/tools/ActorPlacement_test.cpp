// The actor page's placement on an engine scene: what it reads in world space, and that writing
// it back keeps the world placement and the actor's own scale under a turned, scaled parent.
#include "app/tools/ActorPlacement.h"

#include "ToolsFixture.h"

#include <cmath>

namespace {

using tools_test::ToolsTest;
using tools_test::V;

// Angles are whole ts_angle units, and the reading tests compare them with EXPECT_EQ, so what the
// page reads back must be exactly these integers; kEighth is half of kQuarter.
constexpr ts_angle kQuarter = 16384;
constexpr ts_angle kEighth = 8192;

class ActorPlacementTest : public ToolsTest
{
protected:
    // The world is a bare actor with no kind; every placement is read and written relative to it,
    // so a direct child's world placement is its local one.
    void SetUp() override
    {
        ToolsTest::SetUp();
        world = TsActorAllocate(TS_ACTOR_NONE, nullptr);
    }
    // The actor is freed before the base fixture tears down, the reverse of SetUp's order.
    void TearDown() override
    {
        TsActorFree(world);
        ToolsTest::TearDown();
    }

    // Gives the new actor an explicit matrix transform, so each test knows the exact local matrix.
    // Linking it under the parent puts the parent's matrix on the path that TsActorToActorMatrix34
    // walks.
    ts_actor* Child(ts_actor* parent, const ts_matrix34& m)
    {
        ts_actor* a = TsActorAllocate(TS_ACTOR_NONE, nullptr);
        a->t.type = TS_TRANSFORM_MATRIX34;
        a->t.t.mat = m;
        TsActorAdd(parent, a);
        return a;
    }

    // The actor's matrix in the world's space, through every parent between the two.
    static ts_matrix34 WorldMatrix(ts_actor* a, ts_actor* world)
    {
        ts_matrix34 m;
        TsActorToActorMatrix34(&m, a, world);
        return m;
    }

    // Reads back the scale that a row carries. Rotations applied after a scale keep each row's
    // length, so Scale(1, 2, 3) followed by turns gives row lengths of 1, 2 and 3.
    static ts_scalar RowLength(const ts_matrix34& m, int row)
    {
        return std::sqrt(m.m[row][0] * m.m[row][0] + m.m[row][1] * m.m[row][1] +
                         m.m[row][2] * m.m[row][2]);
    }

    // Compares all twelve entries: three rows of turn and scale, and row 3 for the move. A
    // tolerance of 0 demands that every entry is bitwise equal.
    static void ExpectNear(const ts_matrix34& a, const ts_matrix34& b, float tolerance)
    {
        for (int r = 0; r < 4; r++)
            for (int c = 0; c < 3; c++)
                EXPECT_NEAR(a.m[r][c], b.m[r][c], tolerance) << "row " << r << " column " << c;
    }

    ts_actor* world = nullptr;
};

TEST_F(ActorPlacementTest, ReadsTheWorldPlacement)
{
    ts_matrix34 m;
    TsMatrix34RotateX(&m, kQuarter);
    TsMatrix34PostTranslate(&m, 1, 2, 3);
    // A direct child of the world, so the read has no parent to undo.
    ts_actor* a = Child(world, m);
    const ActorPlacement p = ReadActorPlacement(a, world);
    EXPECT_FLOAT_EQ(p.location.v[0], 1);
    EXPECT_FLOAT_EQ(p.location.v[1], 2);
    EXPECT_FLOAT_EQ(p.location.v[2], 3);
    // A turn about X alone shows as pitch.
    EXPECT_EQ(p.angles[0], kQuarter);
    EXPECT_EQ(p.angles[1], 0);
    EXPECT_EQ(p.angles[2], 0);
}

TEST_F(ActorPlacementTest, ATurnAboutYComesBackAboutY)
{
    ts_matrix34 m;
    TsMatrix34RotateY(&m, kEighth);
    ts_actor* a = Child(world, m);
    const ActorPlacement p = ReadActorPlacement(a, world);
    EXPECT_EQ(p.angles[0], 0);
    EXPECT_EQ(p.angles[1], kEighth); // roll
    EXPECT_EQ(p.angles[2], 0);
    // Writing the unchanged reading back must rebuild the same local matrix.
    ASSERT_TRUE(WriteActorPlacement(a, world, p));
    ExpectNear(a->t.t.mat, m, 1e-5f);
}

TEST_F(ActorPlacementTest, RoundTripUnderTurnedScaledParentKeepsPlacementAndScale)
{
    // The parent: scaled by 2, turned about an oblique axis, moved.
    ts_matrix34 pm;
    TsMatrix34Scale(&pm, 2, 2, 2);
    // The axis is already of unit length (0.36 + 0.64 = 1).
    const ts_vector3 axis = V(0.6f, 0.8f, 0);
    TsMatrix34PostRotate(&pm, 5000, &axis);
    TsMatrix34PostTranslate(&pm, 10, -4, 7);
    ts_actor* parent = Child(world, pm);
    // The actor: its own scale of 1, 2 and 3, turned about two axes, moved.
    ts_matrix34 am;
    TsMatrix34Scale(&am, 1, 2, 3);
    TsMatrix34PostRotateZ(&am, 3000);
    TsMatrix34PostRotateX(&am, 12000);
    TsMatrix34PostTranslate(&am, 1.5f, 2.25f, -3);
    ts_actor* actor = Child(parent, am);
    // Kept so that it can be compared after the round trip.
    const ts_matrix34 before = WorldMatrix(actor, world);

    const ActorPlacement p = ReadActorPlacement(actor, world);
    ASSERT_TRUE(WriteActorPlacement(actor, world, p));

    EXPECT_EQ(actor->t.type, TS_TRANSFORM_MATRIX34);
    // The angles are whole units, so the turn comes back to within a unit's step.
    ExpectNear(WorldMatrix(actor, world), before, 2e-3f);
    // Each local row keeps its length of 1, 2 and 3. The write has split the parent's scale of 2
    // from the actor's own scale rather than folding it in.
    for (int row = 0; row < 3; row++)
        EXPECT_NEAR(RowLength(actor->t.t.mat, row), float(row + 1), 1e-5f);
    ExpectNear(actor->t.t.mat, am, 2e-3f);
}

TEST_F(ActorPlacementTest, WritesWhatThePageSays)
{
    // The parent is turned a quarter about Y and moved 5 along X. The page values are in world
    // space, so the write has to undo this parent.
    ts_matrix34 pm;
    TsMatrix34RotateY(&pm, kQuarter);
    TsMatrix34PostTranslate(&pm, 5, 0, 0);
    ts_actor* parent = Child(world, pm);
    ts_matrix34 identity;
    TsMatrix34Identity(&identity);
    ts_actor* actor = Child(parent, identity);

    // Only location and pitch are set. The expected matrix is RotateX alone, so the other default
    // angles must add no turn.
    ActorPlacement p;
    p.location = V(1, 2, 3);
    p.angles[0] = kQuarter; // pitch
    ASSERT_TRUE(WriteActorPlacement(actor, world, p));

    ts_matrix34 wanted;
    TsMatrix34RotateX(&wanted, kQuarter);
    TsMatrix34PostTranslate(&wanted, 1, 2, 3);
    ExpectNear(WorldMatrix(actor, world), wanted, 1e-5f);
}

TEST_F(ActorPlacementTest, KindsThatCannotHoldThePlacementBecomeMatrices)
{
    // kind is the transform type before the write, pitch and x are the page's values, and expected
    // is the type after the write.
    struct Case
    {
        const char* name;
        uint16_t kind;
        ts_angle pitch;
        float x;
        uint16_t expected;
    };
    const Case cases[] = {
        {"identity moved becomes a translation", TS_TRANSFORM_IDENTITY, 0, 4,
         TS_TRANSFORM_TRANSLATION},
        {"identity left where it is stays", TS_TRANSFORM_IDENTITY, 0, 0, TS_TRANSFORM_IDENTITY},
        {"identity turned becomes a matrix", TS_TRANSFORM_IDENTITY, kQuarter, 0,
         TS_TRANSFORM_MATRIX34},
        {"translation moved stays", TS_TRANSFORM_TRANSLATION, 0, 4, TS_TRANSFORM_TRANSLATION},
        {"translation turned becomes a matrix", TS_TRANSFORM_TRANSLATION, kQuarter, 4,
         TS_TRANSFORM_MATRIX34},
        {"Euler angles stay Euler angles", TS_TRANSFORM_EULER, kQuarter, 4, TS_TRANSFORM_EULER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh actor for each case. Its transform is zeroed before the kind is set, so nothing
        // left over from allocation feeds the write.
        ts_actor* a = TsActorAllocate(TS_ACTOR_NONE, nullptr);
        a->t = {};
        a->t.type = c.kind;
        TsActorAdd(world, a);
        ActorPlacement p;
        p.location = V(c.x, 0, 0);
        p.angles[0] = c.pitch;
        ASSERT_TRUE(WriteActorPlacement(a, world, p));
        EXPECT_EQ(a->t.type, c.expected);
        ts_matrix34 wanted;
        TsMatrix34RotateX(&wanted, c.pitch);
        TsMatrix34PostTranslate(&wanted, c.x, 0, 0);
        // Whatever type the transform ends up with, the world placement must match the page.
        ExpectNear(WorldMatrix(a, world), wanted, 1e-5f);
    }
}

TEST_F(ActorPlacementTest, AFlatParentRefusesTheWrite)
{
    ts_matrix34 flat;
    // A Y scale of 0 makes the parent's matrix flat, so no inverse exists to take the page's world
    // values into local space.
    TsMatrix34Scale(&flat, 1, 0, 1);
    ts_actor* parent = Child(world, flat);
    ts_matrix34 m;
    TsMatrix34Translate(&m, 1, 2, 3);
    ts_actor* actor = Child(parent, m);
    EXPECT_FALSE(WriteActorPlacement(actor, world, ActorPlacement{}));
    // The refused write leaves the local matrix bit for bit as it was.
    ExpectNear(actor->t.t.mat, m, 0);
}

} // namespace
