// ViewDrag: the 3D view's mouse maths over a started render engine, without the window. The mouse
// at a reference point's depth projects back onto the mouse; the drag state follows the point
// into the viewport under it; each drag step lands the actor (or the vertices) where the mouse
// and the locks say, and asks for the undo record its tool keeps.
#include "RenderEngineFixture.h"

#include "app/glue/ActorTransforms.h"
#include "app/glue/SelectionSet.h"
#include "app/render/DragState.h"
#include "app/render/RenderConstants.h"
#include "app/render/ViewDrag.h"

#include <Eigen/Geometry>

#include <cmath>
#include <cstring>
#include <utility>

namespace {

// Converts a vector to Eigen so the checks can use norms and differences.
Eigen::Vector3f V(const ts_vector3& v)
{
    return Eigen::Vector3f(v.v[0], v.v[1], v.v[2]);
}

// Row r of a placement. Rows 0 to 2 hold the turn and scale, and row 3 the translation, as Turned
// writes them.
Eigen::Vector3f Row(const ts_matrix34& m, int r)
{
    return Eigen::Vector3f(m.m[r][0], m.m[r][1], m.m[r][2]);
}

float Degrees(Eigen::Vector3f a, Eigen::Vector3f b)
{
    // The clamp keeps acos defined when rounding pushes the dot product of two unit vectors
    // slightly past ±1.
    return std::acos(std::clamp(a.normalized().dot(b.normalized()), -1.0f, 1.0f)) * 180.0f /
           float(M_PI);
}

class ViewDragTest : public RenderEngineTest
{
protected:
    void SetUp() override
    {
        RenderEngineTest::SetUp();
        // At 640 x 480 each layout-1 quarter is 320 x 240, which the offsets in the drag-state
        // test rely on.
        Start("MEMORY", 640, 480);
        ASSERT_EQ(Started(), 1);
        // TheDragState returns shared state, so it is reset both before and after each test to
        // keep drags from carrying over.
        TheDragState() = DragState{};
    }

    void TearDown() override
    {
        TheDragState() = DragState{};
        RenderEngineTest::TearDown();
    }

    // A box model of half size 1 about the origin.
    static ts_model* Box(const char* name)
    {
        static const uint16_t kFaces[12][3] = {{5, 6, 7}, {5, 4, 6}, {7, 6, 2}, {7, 2, 3},
                                               {1, 5, 7}, {1, 7, 3}, {3, 0, 1}, {3, 2, 0},
                                               {1, 0, 4}, {1, 4, 5}, {0, 6, 4}, {0, 2, 6}};
        ts_model* m = TsModelAllocate(name, 8, 12);
        m->flags = TS_MODF_UPDATEABLE | TS_MODF_DONT_WELD;
        // Bits 4, 2 and 1 of the vertex index choose +1 or -1 for x, y and z. For example, vertex
        // 5 (4 | 1) is (1, -1, 1).
        for (int v = 0; v < 8; v++)
            m->vertices[v].p = ts_vector3{
                {(v & 4) ? 1.0f : -1.0f, (v & 2) ? 1.0f : -1.0f, (v & 1) ? 1.0f : -1.0f}};
        for (int f = 0; f < 12; f++)
            for (int k = 0; k < 3; k++)
                m->faces[f].vertices[k] = kFaces[f][k];
        TsModelAdd(m);
        return m;
    }

    // An actor under the world, with a box model unless told otherwise, placed turned a twelfth
    // about Y, scaled by 2 and moved to (1, 2, 3).
    ts_actor* AddActor(bool withModel = true)
    {
        ts_actor* actor = TsActorAllocate(withModel ? TS_ACTOR_MODEL : TS_ACTOR_NONE, nullptr);
        if (withModel)
            actor->model = Box("box");
        // A matrix transform lets the tests read and overwrite the placement directly through
        // t.t.mat.
        actor->t.type = TS_TRANSFORM_MATRIX34;
        actor->t.t.mat = Turned();
        TsActorAdd(world, actor);
        return actor;
    }

    static ts_matrix34 Turned()
    {
        ts_matrix34 m;
        // With 65536 units a turn, 65536 / 12 is 30 degrees. The 3 x 3 part is then doubled and
        // (1, 2, 3) is written as the translation row.
        TsMatrix34RotateY(&m, ts_angle(65536 / 12));
        for (int r = 0; r < 3; r++)
            for (int k = 0; k < 3; k++)
                m.m[r][k] *= 2;
        m.m[3][0] = 1;
        m.m[3][1] = 2;
        m.m[3][2] = 3;
        return m;
    }

    // The viewport bit showing the view kind (layout 1).
    uint32_t BitOf(uint32_t kind) const
    {
        // Bits are tried in the order 1, 2, 4, 8. `shown` starts as kViewNone, so a viewport
        // without a camera cannot match. When none matches, the failure is reported and viewport 1
        // is returned so the test can carry on.
        for (uint32_t bit : {kViewport1, kViewport2, kViewport4, kViewport8}) {
            uint32_t shown = kViewNone;
            if (engine->GetViewportCamera(bit, &shown) != nullptr && shown == kind)
                return bit;
        }
        ADD_FAILURE() << "no viewport shows kind " << kind;
        return kViewport1;
    }

    ts_actor* Camera(uint32_t kind) const { return engine->GetCameraOfKind(kind); }
    // The buffer is looked up again on each call, through the viewport that currently shows the
    // kind.
    ts_pixelmap* Buffer(uint32_t kind) const { return engine->GetViewportBuffer(BitOf(kind)); }
};

// [SECTION] Points

TEST_F(ViewDragTest, TheMouseAtAPointsDepthProjectsBackOntoTheMouse)
{
    ts_actor* actor = AddActor();
    // The reference is in the actor's space. Its depth is the one the mouse point is placed at in
    // each view.
    const ts_vector3 reference = {{0.3f, -0.2f, 0.5f}};
    for (uint32_t kind : {kViewTop, kViewFront, kViewRight, kView3D}) {
        SCOPED_TRACE(kind);
        ts_actor* camera = Camera(kind);
        const ts_pixelmap* buffer = Buffer(kind);
        ASSERT_NE(buffer, nullptr);
        const int32_t vx = 100, vy = 70;
        ts_vector3 p;
        // p is the point on the mouse's line of sight that has the reference's depth.
        ASSERT_TRUE(MouseAtDepth(actor, camera, buffer, vx, vy, reference, &p));
        ts_matrix4 toScreen;
        ASSERT_NE(TsActorToScreenMatrix4(&toScreen, actor, camera), 0);
        ts_vector4 s, r;
        TsMatrix4ApplyP(&s, &p, &toScreen);
        TsMatrix4ApplyP(&r, &reference, &toScreen);
        const float ox = buffer->origin_x, oy = buffer->origin_y;
        // Within a tenth of a pixel: the perspective's inverse loses some float precision.
        EXPECT_NEAR(s.v[0] / s.v[3] * ox + ox, float(vx), 0.1f);
        // A screen coordinate maps to a pixel as ndc * origin + origin, with y negated because
        // buffer rows go downward. In a 320 x 240 quarter, NDC (0, 0) is pixel (160, 120).
        EXPECT_NEAR(-s.v[1] / s.v[3] * oy + oy, float(vy), 0.1f);
        // After the perspective divide, p and the reference share a depth.
        EXPECT_NEAR(s.v[2] / s.v[3], r.v[2] / r.v[3], 1e-4f);
    }

    // Without a camera, a buffer or a centre the mouse has no place.
    ts_pixelmap uncentred = *Buffer(kViewTop);
    // A copy whose horizontal centre is 0 stands for a buffer without a centre.
    uncentred.origin_x = 0;
    ts_vector3 p;
    EXPECT_FALSE(MouseAtDepth(nullptr, Camera(kViewTop), Buffer(kViewTop), 1, 1, reference, &p));
    EXPECT_FALSE(MouseAtDepth(actor, nullptr, Buffer(kViewTop), 1, 1, reference, &p));
    EXPECT_FALSE(MouseAtDepth(actor, Camera(kViewTop), nullptr, 1, 1, reference, &p));
    EXPECT_FALSE(MouseAtDepth(actor, Camera(kViewTop), &uncentred, 1, 1, reference, &p));
    EXPECT_FALSE(MouseAtActorOrigin(actor, Camera(kViewTop), nullptr, 1, 1, &p));
}

TEST_F(ViewDragTest, TheDragStateFollowsThePointIntoTheViewportUnderIt)
{
    // The window point (x, y) of the viewport bit's quarter (320 x 240 each).
    auto inside = [](uint32_t bit, int32_t x, int32_t y) {
        // Bits 2 and 8 are the right-hand quarters (+320) and bits 4 and 8 are the lower ones
        // (+240), for example (180, 160) in bit 8 becomes (500, 400).
        return std::pair<int32_t, int32_t>{
            x + ((bit == kViewport2 || bit == kViewport8) ? 320 : 0),
            y + ((bit == kViewport4 || bit == kViewport8) ? 240 : 0)};
    };
    const uint32_t top = BitOf(kViewTop), perspective = BitOf(kView3D);
    engine->SetActiveViewport(top);
    const auto [x1, y1] = inside(top, 10, 20);
    TrackMouse(*engine, world, Camera(kViewTop), kViewTop, Buffer(kViewTop), x1, y1);
    const DragState& drag = TheDragState();
    // The label flag is masked off because a point near a quarter's corner may fall on its label
    // box.
    EXPECT_EQ(drag.hitViewport & ~kViewportOnLabel, top);

    // Into the 3D view: it becomes active and the point is read there; the perspective view
    // shows no world position.
    const auto [x2, y2] = inside(perspective, 180, 160);
    // The Top camera is still passed in, but the viewport under the point decides what is read:
    // the 3D viewport becomes active and the coordinates are local to it.
    TrackMouse(*engine, world, Camera(kViewTop), kViewTop, Buffer(kViewTop), x2, y2);
    // `previous` takes the last point and `delta` is the difference to the new one.
    EXPECT_EQ(drag.previousX, x1);
    EXPECT_EQ(drag.previousY, y1);
    EXPECT_EQ(drag.deltaX, x2 - x1);
    EXPECT_EQ(drag.deltaY, y2 - y1);
    EXPECT_EQ(drag.lastX, x2);
    EXPECT_EQ(drag.lastY, y2);
    EXPECT_EQ(engine->GetActiveViewport(), perspective);
    EXPECT_EQ(drag.hitViewport & ~kViewportOnLabel, perspective);
    EXPECT_EQ(drag.viewportX, 180);
    EXPECT_EQ(drag.viewportY, 160);
    EXPECT_EQ(V(drag.mouseWorld), Eigen::Vector3f::Zero());

    // Back in the Top view: the position on the ground, where the mouse is at any depth.
    const auto [x3, y3] = inside(top, 100, 60);
    // This time the 3D camera is passed, yet the world point matches MouseAtDepth through the Top
    // camera, the one whose viewport lies under the point.
    TrackMouse(*engine, world, Camera(kView3D), kView3D, Buffer(kView3D), x3, y3);
    EXPECT_EQ(engine->GetActiveViewport(), top);
    EXPECT_EQ(drag.viewportX, 100);
    EXPECT_EQ(drag.viewportY, 60);
    ts_vector3 atDepth;
    ASSERT_TRUE(MouseAtDepth(world, Camera(kViewTop), Buffer(kViewTop), 100, 60,
                             ts_vector3{{0, 0, 0}}, &atDepth));
    EXPECT_NEAR(drag.mouseWorld.v[0], atDepth.v[0], 1e-4f);
    // On the ground, Y is exactly 0, not merely close to it.
    EXPECT_EQ(drag.mouseWorld.v[1], 0);
    EXPECT_NEAR(drag.mouseWorld.v[2], atDepth.v[2], 1e-4f);
}

// [SECTION] Object drags

TEST_F(ViewDragTest, ATranslationBringsTheActorUnderTheMouseWithinTheAxisLocks)
{
    ts_actor* actor = AddActor();
    ts_actor* camera = Camera(kViewFront);
    const ts_pixelmap* buffer = Buffer(kViewFront);
    // The translation row of Turned, which a held axis keeps.
    const Eigen::Vector3f position(1, 2, 3);
    struct Case
    {
        const char* name;
        uint32_t state;
        bool held[3];
    };
    // A lock names the axes that move, and held[k] marks the axes kept at the start position. X
    // alone holds Y and Z, and all three locks together behave like X and Y.
    const Case kCases[] = {
        {"free", 0, {false, false, false}},
        {"X and Y", kStateAxisX | kStateAxisY, {false, false, true}},
        {"X and Z", kStateAxisX | kStateAxisZ, {false, true, false}},
        {"Y and Z", kStateAxisY | kStateAxisZ, {true, false, false}},
        {"X", kStateAxisX, {false, true, true}},
        {"Y", kStateAxisY, {true, false, true}},
        {"Z", kStateAxisZ, {true, true, false}},
        {"all three act as X and Y", kStateAxisX | kStateAxisY | kStateAxisZ, {false, false, true}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        actor->t.t.mat = Turned();
        // The grab offset is made fresh for every case because the step receives it by pointer.
        ts_vector3 grab = {{0.5f, -0.25f, 0.1f}};
        ts_vector3 mouse;
        ASSERT_TRUE(MouseAtActorOrigin(actor, camera, buffer, 120, 90, &mouse));
        // Free, the actor's origin goes to the mouse point at its own depth plus the grab offset.
        // Each held axis is then put back to its start coordinate.
        Eigen::Vector3f expected = V(mouse) + V(grab);
        for (int k = 0; k < 3; k++)
            if (c.held[k])
                expected[k] = position[k];

        const DragStep step = TranslateStep(actor, camera, buffer, 120, 90, c.state, &grab);
        ASSERT_EQ(step.kind, DragStep::Kind::Translation);
        // The step composes before the placement: the actor keeps its turn and scale.
        ts_matrix34 moved;
        // With row vectors, change * placement applies the change after the actor's own turn and
        // scale, so rows 0 to 2 must come out as Turned's.
        TsMatrix34Mul(&moved, &step.change, &actor->t.t.mat);
        EXPECT_NEAR((Row(moved, 3) - expected).norm(), 0, 1e-4f);
        for (int r = 0; r < 3; r++)
            EXPECT_NEAR((Row(moved, r) - Row(Turned(), r)).norm(), 0, 1e-5f);
    }

    ts_vector3 grab = {{0, 0, 0}};
    // Without a buffer there is no mouse point, so no step is made.
    EXPECT_EQ(TranslateStep(actor, camera, nullptr, 120, 90, 0, &grab).kind, DragStep::Kind::None);
}

TEST_F(ViewDragTest, ScalingShrinksLeftOrDownAndGrowsOtherwiseAlongTheLockedAxes)
{
    ts_actor* actor = AddActor();
    struct Case
    {
        int32_t dx, dy;
        uint32_t state;
        float x, y, z;
    };
    // Scale factors for one step: 0.95 to shrink and 1.05 to grow.
    constexpr float s = 0.95f, g = 1.05f;
    // Moving left (dx < 0) or down (dy > 0) shrinks; anything else, including no move, grows.
    // Locks pick the axes: X alone scales only x, Y|Z scales y and z, and all three behave like X
    // and Y, leaving z at 1.
    const Case kCases[] = {
        {-1, 0, 0, s, s, s},
        {0, 1, 0, s, s, s},
        {1, -1, 0, g, g, g},
        {0, 0, 0, g, g, g},
        {-1, -1, 0, s, s, s},
        {1, 1, 0, s, s, s},
        {1, 0, kStateAxisX, g, 1, 1},
        {-1, 0, kStateAxisY | kStateAxisZ, 1, s, s},
        {-1, 0, kStateAxisX | kStateAxisY | kStateAxisZ, s, s, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy << " state " << c.state);
        // The placement is zeroed and then made identity, so each case's scale starts from 1 with
        // no translation.
        actor->t.t.mat = ts_matrix34{};
        TsMatrix34Identity(&actor->t.t.mat);
        // Scaling changes the actor's matrix directly instead of returning a change.
        EXPECT_EQ(ScaleStep(actor, c.dx, c.dy, c.state).kind, DragStep::Kind::Applied);
        const ts_matrix34 m = actor->t.t.mat;
        EXPECT_NEAR(m.m[0][0], c.x, 1e-6f);
        EXPECT_NEAR(m.m[1][1], c.y, 1e-6f);
        EXPECT_NEAR(m.m[2][2], c.z, 1e-6f);
        EXPECT_NEAR(Row(m, 3).norm(), 0, 1e-6f);
    }
}

TEST_F(ViewDragTest, TheRollingBallKeepsToTheOneLockedAxis)
{
    ts_actor* actor = AddActor();
    struct Case
    {
        const char* name;
        uint32_t state;
        int axis; // the axis the change keeps, -1 for none
        DragStep::Kind kind;
    };
    // A single lock turns the actor about that axis. Any two locks give no step.
    const Case kCases[] = {
        {"free", 0, -1, DragStep::Kind::Rotation},
        {"X", kStateAxisX, 0, DragStep::Kind::Rotation},
        {"Y", kStateAxisY, 1, DragStep::Kind::Rotation},
        {"Z", kStateAxisZ, 2, DragStep::Kind::Rotation},
        {"X and Y", kStateAxisX | kStateAxisY, -1, DragStep::Kind::None},
        {"X and Z", kStateAxisX | kStateAxisZ, -1, DragStep::Kind::None},
        {"Y and Z", kStateAxisY | kStateAxisZ, -1, DragStep::Kind::None},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const DragStep step = RollingBallStep(actor, 12, -20, c.state);
        EXPECT_EQ(step.kind, c.kind);
        // A recorded step leaves the actor to the undo stack.
        const ts_matrix34 turned = Turned();
        // Every case leaves the actor exactly as Turned placed it, so the cases cannot affect one
        // another.
        EXPECT_EQ(std::memcmp(&actor->t.t.mat, &turned, sizeof turned), 0);
        if (step.kind != DragStep::Kind::Rotation)
            continue;
        const Eigen::Matrix3f r = (Eigen::Matrix3f() << Row(step.change, 0).transpose(),
                                   Row(step.change, 1).transpose(), Row(step.change, 2).transpose())
                                      .finished();
        // The change must be a pure rotation: r times its transpose is the identity.
        EXPECT_NEAR((r * r.transpose() - Eigen::Matrix3f::Identity()).norm(), 0, 1e-4f);
        EXPECT_GT((r - Eigen::Matrix3f::Identity()).norm(), 0.01f);
        if (c.axis >= 0) {
            // The locked axis's row stays its unit vector, so the turn is about that axis.
            EXPECT_NEAR((Row(step.change, c.axis) - Eigen::Vector3f::Unit(c.axis)).norm(), 0,
                        1e-5f);
        }
    }

    // An actor without a model is turned at once.
    ts_actor* bare = AddActor(false);
    // With no model the turn is applied to the placement at once: the rows change while the
    // translation stays at (1, 2, 3).
    EXPECT_EQ(RollingBallStep(bare, 12, -20, 0).kind, DragStep::Kind::Applied);
    EXPECT_GT((Row(bare->t.t.mat, 0) - Row(Turned(), 0)).norm(), 0.01f);
    EXPECT_NEAR((Row(bare->t.t.mat, 3) - Row(Turned(), 3)).norm(), 0, 1e-5f);
}

TEST_F(ViewDragTest, AParallelTurnStartsFromThePressAndTurnsAboutYByTheMousesAngle)
{
    ts_actor* actor = AddActor();
    ts_actor* camera = Camera(kViewTop);
    const ts_pixelmap* buffer = Buffer(kViewTop);
    const ts_matrix34 start = Turned();
    // The actor has turned on an earlier move.
    TsMatrix34RotateX(&actor->t.t.mat, ts_angle(3000));
    // The current placement is turned about X, differing from the start, and keeps the translation
    // (1, 2, 3).
    actor->t.t.mat.m[3][0] = 1;
    actor->t.t.mat.m[3][1] = 2;
    actor->t.t.mat.m[3][2] = 3;
    const ts_vector3 grabPoint = {{4, 2, 3}};
    ts_vector3 mouse;
    ASSERT_TRUE(MouseAtActorOrigin(actor, camera, buffer, 40, 200, &mouse));
    const Eigen::Vector3f position(1, 2, 3);
    // The expected turn is the angle at the actor's position between the grab point and the mouse
    // point.
    const float angle = Degrees(V(grabPoint) - position, V(mouse) - position);

    const DragStep step = ParallelTurnStep(actor, camera, buffer, 40, 200, grabPoint, start);
    ASSERT_EQ(step.kind, DragStep::Kind::Rotation);
    // The actor is reset to the start placement, and the change is returned for the caller.
    EXPECT_EQ(std::memcmp(&actor->t.t.mat, &start, sizeof start), 0);
    EXPECT_NEAR((Row(step.change, 1) - Eigen::Vector3f::UnitY()).norm(), 0, 1e-5f);
    // 182 angle units a degree, truncated, where a turn has 65536: a little short of the angle.
    const float turned = Degrees(Row(step.change, 0), Eigen::Vector3f::UnitX());
    EXPECT_LE(turned, angle + 0.01f);
    EXPECT_NEAR(turned, angle, 0.0003f * angle + 0.01f);

    // Without a place for the mouse the actor stays as it is.
    actor->t.t.mat.m[3][0] = 9;
    // The 9 would show any reset to the start placement. Without a buffer the step is None and the
    // actor is untouched.
    EXPECT_EQ(ParallelTurnStep(actor, camera, nullptr, 40, 200, grabPoint, start).kind,
              DragStep::Kind::None);
    EXPECT_EQ(actor->t.t.mat.m[3][0], 9);
}

TEST_F(ViewDragTest, TheTrackballTurnsTheActorWhereItStood)
{
    ts_actor* actor = AddActor();
    ts_pixelmap* buffer = Buffer(kView3D);
    ArcballState ball;
    ball.Init();
    // The ball starts from the identity rotation. The press at (100, 100) is where later moves are
    // measured from, and baseMatrix is the placement the turn is applied to.
    ball.Place(ts_quat{0, 0, 0, 1}, kArcballRadius);
    ball.Mouse(100, 100, buffer);
    ball.BeginDrag();
    ball.baseMatrix = Turned();
    const ts_vector3 position = {{1, 2, 3}};

    // The press's own point changes nothing.
    EXPECT_EQ(TrackballStep(actor, ball, position).kind, DragStep::Kind::Applied);
    // Without a move the actor gets baseMatrix back, within 1e-4.
    for (int r = 0; r < 4; r++)
        EXPECT_NEAR((Row(actor->t.t.mat, r) - Row(Turned(), r)).norm(), 0, 1e-4f) << r;

    // A move turns it in place.
    ball.Mouse(180, 60, buffer);
    EXPECT_EQ(TrackballStep(actor, ball, position).kind, DragStep::Kind::Applied);
    EXPECT_GT((Row(actor->t.t.mat, 0) - Row(Turned(), 0)).norm(), 0.1f);
    // The turn keeps the actor at `position`: rows 0 to 2 change while the translation row stays
    // put.
    EXPECT_NEAR((Row(actor->t.t.mat, 3) - V(position)).norm(), 0, 1e-5f);
}

// [SECTION] Vertex drags

TEST_F(ViewDragTest, SelectedVerticesMoveTogetherWithTheFirstAtTheMouse)
{
    ts_actor* actor = AddActor();
    ts_model* model = actor->model;
    ts_actor* camera = Camera(kViewRight);
    const ts_pixelmap* buffer = Buffer(kViewRight);
    // The box has 8 vertices, so index 200 is out of range and skipped.
    uint16_t indices[3] = {2, 5, 200}; // the last names no vertex and is passed over
    SelectionSet set = {};
    set.count = 3;
    set.model = model;
    set.actor = actor;
    set.indices = indices;
    const ts_vector3 grab = {{0.1f, 0.2f, -0.3f}};
    ts_vector3 before[8];
    for (int v = 0; v < 8; v++)
        before[v] = model->vertices[v].p;

    ts_vector3 target;
    // The target is the mouse point at the depth of the first selected vertex.
    ASSERT_TRUE(MouseAtDepth(actor, camera, buffer, 150, 100, before[2], &target));
    EXPECT_EQ(MoveSelectedVertices(&set, camera, buffer, 150, 100, grab).kind,
              DragStep::Kind::Applied);
    // Every moved vertex is shifted by the same d, the offset that puts vertex 2 at target plus
    // grab.
    const Eigen::Vector3f d = V(target) + V(grab) - V(before[2]);
    for (int v = 0; v < 8; v++) {
        SCOPED_TRACE(v);
        const Eigen::Vector3f expected =
            V(before[v]) + (v == 2 || v == 5 ? d : Eigen::Vector3f::Zero().eval());
        EXPECT_NEAR((V(model->vertices[v].p) - expected).norm(), 0, 1e-4f);
    }

    // A set without a first vertex, or none, moves nothing.
    const ts_vector3 kept = model->vertices[2].p;
    // With an out-of-range first index there is no vertex to follow, so the step is None, as it is
    // for an empty or null set. The memcmp confirms vertex 2 did not move.
    indices[0] = 200;
    EXPECT_EQ(MoveSelectedVertices(&set, camera, buffer, 150, 100, grab).kind,
              DragStep::Kind::None);
    set.count = 0;
    EXPECT_EQ(MoveSelectedVertices(&set, camera, buffer, 150, 100, grab).kind,
              DragStep::Kind::None);
    EXPECT_EQ(MoveSelectedVertices(nullptr, camera, buffer, 150, 100, grab).kind,
              DragStep::Kind::None);
    EXPECT_EQ(std::memcmp(&kept, &model->vertices[2].p, sizeof kept), 0);
}

// [SECTION] Whole-scene drags

TEST_F(ViewDragTest, ACarriedActorStandsWhereTheMovedRootWouldHaveTakenIt)
{
    // A root placed turned, scaled and moved; below it a child, and a grandchild under another
    // child that is not carried itself (its own parent's space is not the root's); an actor
    // beside the root.
    auto under = [](ts_actor* parent, float x, float y, float z, ts_angle turn) {
        // Each actor gets a matrix placement turned about Z and moved to (x, y, z) under its
        // parent.
        ts_actor* a = TsActorAllocate(TS_ACTOR_NONE, nullptr);
        a->t.type = TS_TRANSFORM_MATRIX34;
        TsMatrix34RotateZ(&a->t.t.mat, turn);
        a->t.t.mat.m[3][0] = x;
        a->t.t.mat.m[3][1] = y;
        a->t.t.mat.m[3][2] = z;
        TsActorAdd(parent, a);
        return a;
    };
    ts_actor* root = AddActor(false);
    ts_actor* child = under(root, 0.5f, 0, -1, ts_angle(4000));
    ts_actor* middle = under(root, -1, 2, 0, ts_angle(9000));
    ts_actor* grandchild = under(middle, 0.25f, 0.5f, 0.75f, ts_angle(-3000));
    ts_actor* beside = AddActor(false);

    CarriedActor carried[2];
    // The grandchild can be held even though its parent, middle, is not.
    ASSERT_TRUE(HoldCarriedActor(child, root, &carried[0]));
    ASSERT_TRUE(HoldCarriedActor(grandchild, root, &carried[1]));
    CarriedActor untouched;
    EXPECT_FALSE(HoldCarriedActor(beside, root, &untouched)) << "not below the root";
    EXPECT_FALSE(HoldCarriedActor(root, root, &untouched));
    // A failed hold leaves the out parameter's actor null.
    EXPECT_EQ(untouched.actor, nullptr);

    // Where each stands in the world once the root itself is turned about X by a step, scaled
    // and moved.
    const ts_matrix34 rootStart = PlacementOf(root);
    // The step turns about X by 7000 units, scales by 0.8, and moves by (0.3, 0, -0.6).
    ts_matrix34 step;
    TsMatrix34RotateX(&step, ts_angle(7000));
    for (int r = 0; r < 3; r++)
        for (int k = 0; k < 3; k++)
            step.m[r][k] *= 0.8f;
    step.m[3][0] = 0.3f;
    step.m[3][2] = -0.6f;
    const ts_transform change = MatrixTransformOf(step);
    // The step is applied to the root first, only to record where the child and grandchild then
    // stand in the world.
    ApplyActorTransform(root, kTransformPre, &change);
    const ts_matrix34 rootNow = PlacementOf(root);
    ts_matrix34 expected[2];
    TsActorToActorMatrix34(&expected[0], child, world);
    TsActorToActorMatrix34(&expected[1], grandchild, world);

    // The root put back, the carried actors moved instead: they stand there all the same.
    root->t = MatrixTransformOf(rootStart);
    ts_matrix34 motion;
    // RootMotion derives the motion from the root's start and new placements. CarriedPlacement
    // then gives each carried actor a placement that lands it where the moved root would have
    // taken it.
    ASSERT_TRUE(RootMotion(rootStart, rootNow, &motion));
    for (int i = 0; i < 2; i++) {
        SCOPED_TRACE(i);
        carried[i].actor->t = MatrixTransformOf(CarriedPlacement(carried[i], motion));
        ts_matrix34 inWorld;
        TsActorToActorMatrix34(&inWorld, carried[i].actor, world);
        for (int r = 0; r < 4; r++)
            EXPECT_NEAR((Row(inWorld, r) - Row(expected[i], r)).norm(), 0, 1e-4f) << r;
    }

    // A root placement without an inverse carries nothing.
    EXPECT_FALSE(RootMotion(ts_matrix34{}, rootNow, &motion));
}

// [SECTION] Road-map pen

TEST_F(ViewDragTest, TheRoadMapPenTurnsTheSamePairInEitherOrderAndNoOther)
{
    // A two-face square whose faces share the edge from vertex 0 to vertex 2, added to the world
    // with its own actor.
    auto quad = [&](const char* name) {
        ts_model* m = TsModelAllocate(name, 4, 2);
        m->flags = TS_MODF_UPDATEABLE | TS_MODF_DONT_WELD;
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int v = 0; v < 4; v++)
            m->vertices[v].p = ts_vector3{{corners[v][0], corners[v][1], 0}};
        const uint16_t faces[2][3] = {{0, 1, 2}, {0, 2, 3}};
        for (int f = 0; f < 2; f++)
            for (int k = 0; k < 3; k++)
                m->faces[f].vertices[k] = faces[f][k];
        TsModelAdd(m);
        ts_actor* actor = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
        actor->model = m;
        TsActorAdd(world, actor);
        return actor;
    };
    ts_actor* road = quad("road");
    ts_actor* other = quad("other");
    ts_material* tarmac = TsMaterialAllocate("tarmac");
    TsMaterialAdd(tarmac);
    const ts_model* lastModel = nullptr;
    uint16_t lastA = 0, lastB = 0;
    // The rotation is shared state, along with the last model and pair, kept across clicks.
    uint8_t rotation = 0;
    struct Click
    {
        ts_actor* actor;
        uint16_t face, adjacent;
        int rotation; // after the click
    };
    // Clicking the same pair again, in either order, advances the rotation by one and wraps from 3
    // to 0. A different pair keeps the current rotation rather than resetting it: the second
    // `other` click leaves 1, and the final `road` click still reads 1.
    const Click kClicks[] = {{road, 0, 1, 0}, {road, 0, 1, 1},  {road, 1, 0, 2},  {road, 0, 1, 3},
                             {road, 1, 0, 0}, {other, 0, 1, 0}, {other, 0, 1, 1}, {road, 0, 1, 1}};
    for (const Click& c : kClicks) {
        SCOPED_TRACE(testing::Message() << c.actor->model->identifier << " " << c.face);
        ASSERT_TRUE(MapRoadFacePair(c.actor, c.actor->model, c.face, c.adjacent, tarmac, &lastModel,
                                    &lastA, &lastB, &rotation));
        EXPECT_EQ(rotation, c.rotation);
        // Each click records its model and pair as the last ones and gives both faces the
        // material.
        EXPECT_EQ(lastModel, c.actor->model);
        EXPECT_EQ(lastA, c.face);
        EXPECT_EQ(lastB, c.adjacent);
        EXPECT_EQ(c.actor->model->faces[0].material, tarmac);
        EXPECT_EQ(c.actor->model->faces[1].material, tarmac);
    }
}

} // namespace
