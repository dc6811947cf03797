// CameraMoves: the 3D view's cameras without the window. Aiming every camera at a turned actor's
// box, the keys' folding and the action factor's ladder, and each key's move of the engine's
// perspective and parallel cameras checked against the axes the camera shows.
#include "RenderEngineFixture.h"

#include "app/render/CameraMoves.h"
#include "app/render/RenderConstants.h"
#include "app/render/ViewInput.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

Eigen::Vector3f Row(const ts_matrix34& m, int r)
{
    return Eigen::Vector3f(m.m[r][0], m.m[r][1], m.m[r][2]);
}

ts_matrix34 Placement(const ts_actor* actor)
{
    ts_matrix34 m;
    TsTransformToMatrix34(&m, &actor->t);
    return m;
}

// A box model of the given half sizes about the centre (twelve outward faces).
ts_model* Box(const char* name, Eigen::Vector3f centre, Eigen::Vector3f half)
{
    static const uint16_t kFaces[12][3] = {{5, 6, 7}, {5, 4, 6}, {7, 6, 2}, {7, 2, 3},
                                           {1, 5, 7}, {1, 7, 3}, {3, 0, 1}, {3, 2, 0},
                                           {1, 0, 4}, {1, 4, 5}, {0, 6, 4}, {0, 2, 6}};
    ts_model* m = TsModelAllocate(name, 8, 12);
    for (int v = 0; v < 8; v++)
        for (int k = 0; k < 3; k++)
            m->vertices[v].p.v[k] = centre[k] + ((v >> (2 - k)) & 1 ? half[k] : -half[k]);
    for (int f = 0; f < 12; f++)
        for (int k = 0; k < 3; k++)
            m->faces[f].vertices[k] = kFaces[f][k];
    TsModelAdd(m);
    return m;
}

class CameraMovesTest : public RenderEngineTest
{
protected:
    void SetUp() override
    {
        RenderEngineTest::SetUp();
        Start("MEMORY", 640, 480);
        ASSERT_EQ(Started(), 1);
    }
};

// [SECTION] Aiming

TEST_F(CameraMovesTest, EveryCameraAimsAtItsSideOfATurnedActorsBox)
{
    // A 2 x 1 x 1 box about (1, 0, 0) in the actor's space; the actor is turned a quarter about
    // Y and moved, so in the world the box's long side runs along Z.
    ts_actor* actor = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
    actor->model = Box("long", {1, 0, 0}, {1, 0.5f, 0.5f});
    TsMatrix34RotateY(&actor->t.t.mat, ts_angle(16384));
    actor->t.t.mat.m[3][0] = 5;
    actor->t.t.mat.m[3][1] = 6;
    actor->t.t.mat.m[3][2] = 7;
    actor->t.type = TS_TRANSFORM_MATRIX34;
    TsActorAdd(world, actor);
    const ts_matrix34 toWorld = Placement(actor);
    auto inWorld = [&](Eigen::Vector3f p) {
        const ts_vector3 in = {{p[0], p[1], p[2]}};
        ts_vector3 out;
        TsMatrix34ApplyP(&out, &in, &toWorld);
        return Eigen::Vector3f(out.v[0], out.v[1], out.v[2]);
    };

    AimCamerasAt(*engine, actor);

    // The cube has side 2 about the box's centre (1, 0, 0): half-size 1, in the actor's axes.
    const Eigen::Vector3f centre = inWorld({1, 0, 0});
    struct Case
    {
        uint32_t kind;
        Eigen::Vector3f eye; // in the actor's space
    };
    const Case kCases[] = {
        {kViewRight, {2, 0, 0}},   {kViewLeft, {0, 0, 0}},  {kViewTop, {1, 1, 0}},
        {kViewBottom, {1, -1, 0}}, {kViewFront, {1, 0, 1}}, {kViewBack, {1, 0, -1}},
        {kView3D, {3, 2, 2}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.kind);
        ts_actor* camera = engine->GetCameraOfKind(c.kind);
        ts_matrix34 m;
        TsActorToActorMatrix34(&m, camera, world);
        EXPECT_NEAR((Row(m, 3) - inWorld(c.eye)).norm(), 0, 1e-4f);
        // It looks along its -Z at the centre, upright (orthonormal axes).
        const Eigen::Vector3f look = (centre - inWorld(c.eye)).normalized();
        EXPECT_NEAR((-Row(m, 2) - look).norm(), 0, 1e-4f);
        EXPECT_NEAR(Row(m, 0).dot(Row(m, 1)), 0, 1e-4f);
        EXPECT_NEAR(Row(m, 1).norm(), 1, 1e-4f);
        const auto* data = static_cast<const ts_camera*>(camera->type_data);
        if (data->type != TS_CAMERA_PERSPECTIVE) {
            EXPECT_FLOAT_EQ(std::min(data->width, data->height), 2.0f);
            EXPECT_NEAR(data->width / data->height, 640.0f / 480.0f, 1e-5f);
        }
    }
}

TEST_F(CameraMovesTest, WithoutAWorldOrAnActorNoCameraMoves)
{
    ts_actor* actor = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
    actor->model = Box("cube", {0, 0, 0}, {3, 3, 3});
    TsActorAdd(world, actor);
    ts_actor* top = engine->GetCameraOfKind(kViewTop);
    const ts_transform before = top->t;
    AimCamerasAt(*engine, nullptr);
    EXPECT_EQ(std::memcmp(&before, &top->t, sizeof before), 0);
    engine->SetWorld(nullptr);
    AimCamerasAt(*engine, actor);
    EXPECT_EQ(std::memcmp(&before, &top->t, sizeof before), 0);
}

// [SECTION] Keys and the action factor

TEST(CameraKeys, KeypadTwinsFoldOntoTheNavigationKeys)
{
    struct Case
    {
        int key, folded;
        bool navigation;
    };
    const Case kCases[] = {
        {kVkNumpad0 + 4, kVkLeft, true},
        {kVkNumpad0 + 6, kVkRight, true},
        {kVkNumpad0 + 8, kVkUp, true},
        {kVkNumpad0 + 2, kVkDown, true},
        {kVkNumpad0 + 7, kVkHome, true},
        {kVkNumpad0 + 9, kVkPageUp, true},
        {kVkNumpad0 + 1, kVkEnd, true},
        {kVkNumpad0 + 3, kVkPageDown, true},
        {kVkLeft, kVkLeft, true},
        {kVkPageDown, kVkPageDown, true},
        {kVkNumpad0 + 5, kVkNumpad0 + 5, false},
        {kVkNumpad0, kVkNumpad0, false},
        {kVkA, kVkA, false},
        {kVkMultiply, kVkMultiply, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(NavigationKey(c.key), c.folded);
        EXPECT_EQ(IsNavigationKey(c.key), c.navigation);
    }
}

TEST(CameraKeys, TheActionFactorClimbsAndDescendsItsLadder)
{
    struct Case
    {
        int key;
        float factor, next; // 0: left as it is
    };
    const Case kCases[] = {
        {kVkMultiply, 0.01f, 0.1f},
        {kVkMultiply, 0.05f, 0.1f},
        {kVkMultiply, 0.1f, 0.5f},
        {kVkMultiply, 0.39f, 0.5f},
        {kVkMultiply, 0.5f, 1},
        {kVkMultiply, 1, 5},
        {kVkMultiply, 5, 10},
        {kVkMultiply, 10, 0},
        {kVkMultiply, 2, 0},
        {kVkMultiply, 0.4f, 0},
        {kVkDivide, 10, 5},
        {kVkDivide, 5, 1},
        {kVkDivide, 1, 0.5f},
        {kVkDivide, 0.5f, 0.1f},
        {kVkDivide, 0.1f, 0.01f},
        {kVkDivide, 0.01f, 0.01f},
        {kVkDivide, 0.39f, 0.01f},
        {kVkDivide, 2, 0},
        {kVkA, 1, 0},
        {kVkNumpad0 + 8, 1, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.key << " at " << c.factor);
        EXPECT_FLOAT_EQ(NextActionFactor(c.key, c.factor), c.next);
    }
}

// [SECTION] Camera moves

// The angle in degrees between two unit vectors.
float Degrees(const Eigen::Vector3f& a, const Eigen::Vector3f& b)
{
    return std::acos(std::clamp(a.dot(b), -1.0f, 1.0f)) * 180.0f / float(M_PI);
}

TEST_F(CameraMovesTest, ThePerspectiveCameraTurnsAndMovesInItsOwnAxes)
{
    ts_actor* camera = engine->GetCameraOfKind(kView3D);
    struct Case
    {
        int key;
        float factor;
        int axis;             // the camera's own axis the key turns about, or -1 for a move
        float degrees;        // the turn
        Eigen::Vector3f move; // a move in the camera's own axes, by the factor
    };
    const Case kCases[] = {
        {kVkLeft, 1, 1, 2, {}},         {kVkRight, 1, 1, 2, {}},
        {kVkUp, 10, 0, 20.0f / 3, {}},  {kVkDown, 1, 0, 2, {}},
        {kVkHome, 1, 2, 2, {}},         {kVkPageUp, 0.1f, 2, 2, {}},
        {kVkA, 1, -1, 0, {0, 0, -1}},   {kVkZ, 5, -1, 0, {0, 0, 1}},
        {kVkEnd, 1, -1, 0, {-2, 0, 0}}, {kVkPageDown, 0.5f, -1, 0, {2, 0, 0}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.key << " at " << c.factor);
        const ts_matrix34 before = Placement(camera);
        MoveCamera(camera, kView3D, c.key, c.factor);
        const ts_matrix34 after = Placement(camera);
        if (c.axis >= 0) {
            // The axis turned about stays; the other two turn by the angle; the camera stays.
            EXPECT_NEAR((Row(after, c.axis) - Row(before, c.axis)).norm(), 0, 1e-4f);
            const int other = (c.axis + 1) % 3;
            EXPECT_NEAR(Degrees(Row(after, other), Row(before, other)), c.degrees, 0.02f);
            EXPECT_NEAR((Row(after, 3) - Row(before, 3)).norm(), 0, 1e-4f);
        } else {
            Eigen::Vector3f expected = Row(before, 3);
            for (int k = 0; k < 3; k++)
                expected += c.move[k] * c.factor * Row(before, k);
            EXPECT_NEAR((Row(after, 3) - expected).norm(), 0, 1e-4f);
            for (int r = 0; r < 3; r++)
                EXPECT_NEAR((Row(after, r) - Row(before, r)).norm(), 0, 1e-6f);
        }
    }
}

TEST_F(CameraMovesTest, ParallelCamerasPanAcrossWhatTheyShowAndZoom)
{
    // Aimed, every parallel camera's own X is the screen's right and its Y the screen's up.
    ts_actor* actor = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
    actor->model = Box("cube", {0, 0, 0}, {1, 1, 1});
    TsActorAdd(world, actor);
    AimCamerasAt(*engine, actor);
    const float a = 3;
    for (uint32_t kind : {kViewTop, kViewRight, kViewFront, kViewLeft, kViewBottom, kViewBack}) {
        SCOPED_TRACE(kind);
        ts_actor* camera = engine->GetCameraOfKind(kind);
        const struct
        {
            int key;
            int axis;
            float sign;
        } kKeys[] = {{kVkLeft, 0, -1}, {kVkRight, 0, 1}, {kVkUp, 1, 1}, {kVkDown, 1, -1}};
        for (const auto& k : kKeys) {
            SCOPED_TRACE(k.key);
            const ts_matrix34 before = Placement(camera);
            MoveCamera(camera, kind, k.key, a);
            const Eigen::Vector3f moved = Row(Placement(camera), 3) - Row(before, 3);
            EXPECT_NEAR((moved - k.sign * a * Row(before, k.axis)).norm(), 0, 1e-4f);
        }
        auto* data = static_cast<ts_camera*>(camera->type_data);
        const float width = data->width, height = data->height;
        MoveCamera(camera, kind, kVkA, a);
        EXPECT_FLOAT_EQ(data->width, width * 0.9f);
        EXPECT_FLOAT_EQ(data->height, height * 0.9f);
        MoveCamera(camera, kind, kVkZ, a);
        EXPECT_FLOAT_EQ(data->width, width * 0.9f * 1.1f);
    }
}

TEST_F(CameraMovesTest, EndAndPageDownSlideTheNamedParallelCamerasOnly)
{
    ts_actor* camera = engine->GetCameraOfKind(kViewTop);
    char* const identifier = camera->identifier;
    struct Case
    {
        const char* name;
        int key;
        Eigen::Vector3f move; // in the parent's axes, by the factor
    };
    const Case kCases[] = {
        {"Top View", kVkEnd, {-1, 0, 0}},       {"Top View", kVkPageDown, {1, 0, 0}},
        {"Front View", kVkEnd, {-1, 0, 0}},     {"Side View", kVkEnd, {0, 0, 1}},
        {"Side View", kVkPageDown, {0, 0, -1}}, {"Top", kVkEnd, {0, 0, 0}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.key);
        camera->identifier = const_cast<char*>(c.name);
        const ts_matrix34 before = Placement(camera);
        MoveCamera(camera, kViewTop, c.key, 2);
        EXPECT_NEAR((Row(Placement(camera), 3) - Row(before, 3) - 2 * c.move).norm(), 0, 1e-5f);
    }
    camera->identifier = identifier;
}

TEST_F(CameraMovesTest, CamerasOfOtherFormsKeepTheirPlaceAndOthersDoNotMove)
{
    // A camera placed by a translation becomes a matrix where it stood before it moves.
    ts_actor* camera = engine->GetCameraOfKind(kView3D);
    camera->t = {};
    camera->t.type = TS_TRANSFORM_TRANSLATION;
    camera->t.t.translate.t = {{1, 2, 3}};
    MoveCamera(camera, kView3D, kVkA, 1);
    EXPECT_EQ(camera->t.type, TS_TRANSFORM_MATRIX34);
    EXPECT_NEAR((Row(camera->t.t.mat, 3) - Eigen::Vector3f(1, 2, 2)).norm(), 0, 1e-6f);

    // A parallel camera of the other kind zooms but does not pan; one without data, or none,
    // does nothing.
    ts_actor* top = engine->GetCameraOfKind(kViewTop);
    auto* data = static_cast<ts_camera*>(top->type_data);
    data->type = TS_CAMERA_PARALLEL;
    const ts_transform before = top->t;
    MoveCamera(top, kViewTop, kVkLeft, 1);
    EXPECT_EQ(std::memcmp(&before, &top->t, sizeof before), 0);
    const float width = data->width;
    MoveCamera(top, kViewTop, kVkA, 1);
    EXPECT_FLOAT_EQ(data->width, width * 0.9f);
    data->type = TS_CAMERA_PARALLEL_PLAIN;

    ts_actor* bare = TsActorAllocate(TS_ACTOR_NONE, nullptr);
    const ts_transform held = bare->t;
    MoveCamera(bare, kViewTop, kVkLeft, 1);
    EXPECT_EQ(std::memcmp(&held, &bare->t, sizeof held), 0);
    TsActorFree(bare);
    MoveCamera(nullptr, kViewTop, kVkLeft, 1);
}

} // namespace
