// Axis tables, and actor transforms: set, given first and given last against products worked out
// here, translation locks, single-axis rotations, turning about the model's centre, and the change
// callback that takes the change over.
#include "app/glue/ActorTransforms.h"

#include "app/glue/ActorControlRecord.h"

#include "GlueEngineFixture.h"

#include <vector>

namespace {

// p x m.
ts_vector3 Apply(const ts_matrix34& m, const ts_vector3& p)
{
    ts_vector3 out;
    TsMatrix34ApplyP(&out, &p, &m);
    return out;
}

// All 12 entries of the 4×3 matrices are compared. Row 3 holds the translation, which is why the
// tests read it as m[3][...].
void ExpectMatrixNear(const ts_matrix34& a, const ts_matrix34& b, float tolerance = 1e-5f)
{
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 3; c++)
            EXPECT_NEAR(a.m[r][c], b.m[r][c], tolerance) << "row " << r << " column " << c;
}

// The transform is zero-initialised before the matrix is stored, so the unused parts of the union
// are zero.
ts_transform Matrix(const ts_matrix34& m)
{
    ts_transform t{};
    t.type = TS_TRANSFORM_MATRIX34;
    t.t.mat = m;
    return t;
}

// The change callback records each proposed transform as a matrix and returns 7. That value can be
// told apart from the 0 that ApplyActorTransform returns itself.
struct Change
{
    // The vector is inline static so that the plain function Take can reach it. Tests clear it
    // before use.
    inline static std::vector<ts_matrix34> seen;
    static uint8_t Take(ts_actor*, ts_transform* proposed)
    {
        ts_matrix34 m;
        TsTransformToMatrix34(&m, proposed);
        seen.push_back(m);
        return 7;
    }
};

using ActorTransformsTest = GlueEngineTest;

} // namespace

TEST(AxisMatrices, MirrorsOppositesVectorsAndRotations)
{
    ts_matrix34 m;
    const ts_vector3 p = {{1, 2, 3}};
    SetMirrorXMatrix(&m);
    EXPECT_EQ(Apply(m, p).v[0], -1.0f);
    SetMirrorYMatrix(&m);
    EXPECT_EQ(Apply(m, p).v[1], -2.0f);
    SetMirrorZMatrix(&m);
    EXPECT_EQ(Apply(m, p).v[2], -3.0f);
    // The last setter called, the Z mirror, leaves the translation row at zero.
    EXPECT_EQ(m.m[3][0] + m.m[3][1] + m.m[3][2], 0.0f);

    // Codes 0..5 stand for +X, +Y, +Z, −X, −Y, −Z, as kVectors below shows. A code's opposite is
    // the code 3 away. Any code outside 0..5 gives 6.
    const int32_t kOpposite[] = {3, 4, 5, 0, 1, 2};
    for (int32_t code = 0; code < 6; code++)
        EXPECT_EQ(GetOppositeAxisDirection(code), kOpposite[code]);
    for (int32_t code : {-1, 6, 7, 100})
        EXPECT_EQ(GetOppositeAxisDirection(code), 6);

    // The out-of-range code 6 gives +X, the same vector as code 0.
    const float kVectors[7][3] = {{1, 0, 0},  {0, 1, 0},  {0, 0, 1}, {-1, 0, 0},
                                  {0, -1, 0}, {0, 0, -1}, {1, 0, 0}};
    for (int32_t code = 0; code <= 6; code++) {
        ts_vector3 v = {{9, 9, 9}};
        SetAxisDirectionVector(&v, code);
        for (int k = 0; k < 3; k++)
            EXPECT_EQ(v.v[k], kVectors[code][k]) << code;
    }

    // The image of +X and of +Z under each code's rotation.
    struct Case
    {
        int32_t code;
        ts_vector3 x, z;
    };
    const Case kCases[] = {
        {0, {{1, 0, 0}}, {{0, 0, 1}}},  {1, {{0, 1, 0}}, {{0, 0, 1}}},
        {2, {{0, 0, -1}}, {{1, 0, 0}}}, {3, {{-1, 0, 0}}, {{0, 0, -1}}},
        {4, {{0, -1, 0}}, {{0, 0, 1}}}, {5, {{0, 0, 1}}, {{-1, 0, 0}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.code);
        // The matrix starts as a translation by (5, 5, 5). Apply treats its input as a point, so
        // the exact unit images expected here mean each rotation must also clear the translation
        // row.
        TsMatrix34Translate(&m, 5, 5, 5);
        SetAxisRotationMatrix(&m, c.code);
        const ts_vector3 x = Apply(m, ts_vector3{{1, 0, 0}});
        const ts_vector3 z = Apply(m, ts_vector3{{0, 0, 1}});
        for (int k = 0; k < 3; k++) {
            EXPECT_EQ(x.v[k], c.x.v[k]);
            EXPECT_EQ(z.v[k], c.z.v[k]);
        }
    }
    TsMatrix34Translate(&m, 5, 5, 5);
    SetAxisRotationMatrix(&m, 6);
    EXPECT_EQ(m.m[3][0], 5.0f) << "an unknown code leaves the matrix alone";
}

TEST_F(ActorTransformsTest, SetPreAndPostComposeAsTheirProducts)
{
    // start is a turn about Z followed by a move of (1, 2, 3). given is a turn about X followed by
    // a move of (10, 0, 0). Because the two do not commute, each mode gives a different product.
    ts_matrix34 start, given;
    TsMatrix34RotateZ(&start, 16384);
    TsMatrix34PostTranslate(&start, 1, 2, 3);
    TsMatrix34RotateX(&given, 8192);
    TsMatrix34PostTranslate(&given, 10, 0, 0);
    const ts_transform g = Matrix(given);
    struct Case
    {
        const char* name;
        uint32_t flags;
        bool givenFirst;
    };
    const Case kCases[] = {{"set", kTransformSet, false},
                           {"given first", kTransformPre, true},
                           {"given last", kTransformPost, false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ts_actor* a = Actor("a");
        a->t = Matrix(start);
        EXPECT_EQ(ApplyActorTransform(a, c.flags, &g), 0);
        ts_matrix34 want;
        // With row vectors (p × m), the left factor acts on points first. For "given first", given
        // is therefore placed on the left.
        if (c.flags == kTransformSet)
            want = given;
        else if (c.givenFirst)
            TsMatrix34Mul(&want, &given, &start);
        else
            TsMatrix34Mul(&want, &start, &given);
        ts_matrix34 got;
        TsTransformToMatrix34(&got, &a->t);
        ExpectMatrixNear(got, want);
    }
    // kTransformLockTranslation alone, with no set or compose mode and no control record, leaves
    // the matrix as it was.
    ts_actor* idle = Actor("idle");
    idle->t = Matrix(start);
    EXPECT_EQ(ApplyActorTransform(idle, kTransformLockTranslation, &g), 0);
    ExpectMatrixNear(idle->t.t.mat, start);
}

TEST_F(ActorTransformsTest, ASetTakesTheGivenTransformWholeAndAMoveMakesAMatrix)
{
    ts_actor* a = Actor("a");
    ts_transform euler{};
    euler.type = TS_TRANSFORM_EULER;
    euler.t.euler.e.b = 4096;
    euler.t.euler.t = ts_vector3{{1, 1, 1}};
    // A set copies the transform with its own type, Euler here, instead of converting it to a
    // matrix.
    ApplyActorTransform(a, kTransformSet, &euler);
    EXPECT_EQ(a->t.type, TS_TRANSFORM_EULER);
    EXPECT_EQ(a->t.t.euler.e.b, 4096);

    ts_transform move{};
    move.type = TS_TRANSFORM_TRANSLATION;
    move.t.translate.t = ts_vector3{{0, 5, 0}};
    // Composing onto an Euler transform yields a matrix. Its y translation is the old 1 plus 5,
    // giving 6.
    ApplyActorTransform(a, kTransformPost, &move);
    EXPECT_EQ(a->t.type, TS_TRANSFORM_MATRIX34);
    EXPECT_NEAR(a->t.t.mat.m[3][1], 6.0f, 1e-6);
    EXPECT_EQ(euler.t.euler.t.v[0], 1.0f) << "the caller's transform is not changed";
}

TEST_F(ActorTransformsTest, ALockedAxisKeepsItsTranslation)
{
    ActorControlRecord record{};
    record.locks = kActorLockTranslateX | kActorLockTranslateZ;
    ts_actor* a = Actor("a");
    // type_data points at the test's local record, which lives for the rest of the test.
    a->type_data = &record;
    // The actor starts at (3, 4, 5) and the target is (30, 40, 50). The locked x and z keep 3 and
    // 5, while the free y takes 40.
    TsMatrix34Translate(&a->t.t.mat, 3, 4, 5);
    ts_matrix34 to;
    TsMatrix34Translate(&to, 30, 40, 50);
    const ts_transform t = Matrix(to);
    ApplyActorTransform(a, kTransformSet | kTransformLockTranslation, &t);
    EXPECT_EQ(a->t.t.mat.m[3][0], 3.0f);
    EXPECT_EQ(a->t.t.mat.m[3][1], 40.0f);
    EXPECT_EQ(a->t.t.mat.m[3][2], 5.0f);
    ApplyActorTransform(a, kTransformSet, &t);
    EXPECT_EQ(a->t.t.mat.m[3][0], 30.0f) << "without flag 0x8 the locks are not applied";

    ts_actor* free = Actor("free");
    ApplyActorTransform(free, kTransformSet | kTransformLockTranslation, &t);
    EXPECT_EQ(free->t.t.mat.m[3][0], 30.0f) << "no record, no locks";
}

TEST_F(ActorTransformsTest, ASingleAxisRotationKeepsOnlyThatAngle)
{
    struct Case
    {
        const char* name;
        uint32_t lock;
        void (*rotate)(ts_matrix34*, ts_angle);
        // This member pointer selects the Euler angle that is expected to survive the lock.
        ts_angle ts_euler::*angle;
    };
    const Case kCases[] = {
        {"about X", kActorRotateXOnly, TsMatrix34RotateX, &ts_euler::a},
        {"about Y", kActorRotateYOnly, TsMatrix34RotateY, &ts_euler::b},
        {"about Z", kActorRotateZOnly, TsMatrix34RotateZ, &ts_euler::c},
        {"X wins over Y", kActorRotateXOnly | kActorRotateYOnly, TsMatrix34RotateX, &ts_euler::a},
    };
    // A rotation with all three angles.
    ts_euler e = {};
    e.order = TS_EULER_XYZ_S;
    e.a = 3000;
    e.b = 5000;
    e.c = 7000;
    ts_matrix34 turned;
    TsEulerToMatrix34(&turned, &e);
    // The translation is added after the rotation. The rotation lock must let it through
    // unchanged.
    TsMatrix34PostTranslate(&turned, 1, 2, 3);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ActorControlRecord record{};
        record.locks = c.lock;
        ts_actor* a = Actor("a");
        a->type_data = &record;
        const ts_transform t = Matrix(turned);
        ApplyActorTransform(a, kTransformSet | kTransformLockRotation, &t);
        ts_matrix34 want;
        // want is a turn by the kept angle alone, followed by the same translation. The tolerance
        // of 2e-4 is looser than the default 1e-5.
        c.rotate(&want, e.*c.angle);
        TsMatrix34PostTranslate(&want, 1, 2, 3);
        ExpectMatrixNear(a->t.t.mat, want, 2e-4f);
    }
    // A pure turn about Y passes through unchanged.
    ActorControlRecord yOnly{};
    yOnly.locks = kActorRotateYOnly;
    ts_actor* y = Actor("y");
    y->type_data = &yOnly;
    ts_matrix34 aboutY;
    TsMatrix34RotateY(&aboutY, 12000);
    const ts_transform t = Matrix(aboutY);
    ApplyActorTransform(y, kTransformSet | kTransformLockRotation, &t);
    ExpectMatrixNear(y->t.t.mat, aboutY, 2e-4f);
}

TEST_F(ActorTransformsTest, TurningAboutTheCentreLeavesTheCentreInPlace)
{
    ts_actor* a = Actor("a");
    a->type = TS_ACTOR_MODEL;
    ts_model* m = TsModelAllocate("box", 0, 0);
    // The centre of the bounds is (5, 1, 1). Because the actor is moved 10 along x, that centre
    // sits at (15, 1, 1) in the world.
    m->bounds.min = ts_vector3{{4, 0, 0}};
    m->bounds.max = ts_vector3{{6, 2, 2}};
    a->model = m;
    TsMatrix34Translate(&a->t.t.mat, 10, 0, 0);
    const ts_vector3 centre = {{5, 1, 1}};
    const ts_vector3 before = Apply(a->t.t.mat, centre);
    ts_matrix34 turn;
    TsMatrix34RotateY(&turn, 10000);
    const ts_transform t = Matrix(turn);
    // The turn is composed given last about the model's centre, so the centre's world position
    // must not move.
    ApplyActorTransform(a, kTransformPost | kTransformAboutCentre, &t);
    const ts_vector3 after = Apply(a->t.t.mat, centre);
    for (int k = 0; k < 3; k++)
        EXPECT_NEAR(after.v[k], before.v[k], 1e-5);
    // The corner (6, 1, 1) lies 1 unit along x from the centre. A turn about Y moves it in z, so a
    // z more than 0.5 away from 1 shows the turn took effect.
    const ts_vector3 corner = Apply(a->t.t.mat, ts_vector3{{6, 1, 1}});
    EXPECT_GT(std::abs(corner.v[2] - 1), 0.5f) << "and the model did turn";
    // This model was allocated directly rather than through the fixture, so the test frees it
    // itself.
    TsModelFree(m);
}

TEST_F(ActorTransformsTest, TheChangeCallbackTakesTheChangeOver)
{
    Change::seen.clear();
    ActorControlRecord record{};
    // With this flag, ApplyActorTransform hands the proposed transform to record.change and
    // returns its result. The actor's own transform is left alone.
    record.flags = kActorChangeThroughCallback;
    record.locks = kActorLockTranslateY;
    record.change = Change::Take;
    ts_actor* a = Actor("a");
    a->type_data = &record;
    TsMatrix34Translate(&a->t.t.mat, 1, 2, 3);
    const ts_matrix34 start = a->t.t.mat;
    ts_matrix34 move;
    TsMatrix34Translate(&move, 10, 10, 10);
    const ts_transform t = Matrix(move);
    EXPECT_EQ(ApplyActorTransform(a, kTransformPost | kTransformLockTranslation, &t), 7);
    ExpectMatrixNear(a->t.t.mat, start);
    ASSERT_EQ(Change::seen.size(), 1u);
    // Given last with the y lock applied to the given move (y put back to the actor's 2).
    EXPECT_EQ(Change::seen[0].m[3][0], 11.0f);
    // The actor's 2 plus the given move's y, which the lock has made 2, gives 4 rather than 12.
    EXPECT_EQ(Change::seen[0].m[3][1], 4.0f);
    EXPECT_EQ(Change::seen[0].m[3][2], 13.0f);

    record.change = nullptr;
    GlueDiag::failures.clear();
    // With the same flag but no callback, the call returns 0, reports a failure and leaves the
    // actor unchanged.
    EXPECT_EQ(ApplyActorTransform(a, kTransformSet, &t), 0);
    EXPECT_FALSE(Failures().empty()) << "routing without a callback is a caller error";
    ExpectMatrixNear(a->t.t.mat, start);
    GlueDiag::failures.clear();
}
