// Vector and quaternion utilities: quaternion and vector set-up (null left alone) and the angle
// between vectors on the engine's angle steps, with its exact right angle, the ends of its range,
// rounding beyond them and vectors that have no direction.
#include "app/glue/VectorUtilities.h"

#include "GlueEngineFixture.h"

#include <cmath>
#include <limits>

TEST(VectorUtilities, QuaternionsAndVectorsAreSetUp)
{
    ts_quat q = {9, 9, 9, 9};
    SetIdentityQuat(&q);
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.y, 0.0f);
    EXPECT_EQ(q.z, 0.0f);
    EXPECT_EQ(q.w, 1.0f);
    SetQuat(&q, 1.5f, -2.0f, 0.25f, 0.5f);
    EXPECT_EQ(q.x, 1.5f);
    EXPECT_EQ(q.y, -2.0f);
    EXPECT_EQ(q.z, 0.25f);
    EXPECT_EQ(q.w, 0.5f);
    SetIdentityQuat(nullptr);
    SetQuat(nullptr, 1, 2, 3, 4);

    ts_vector4 v;
    SetVector4FromInts(&v, -3, 0, 7, 100000);
    EXPECT_EQ(v.v[X], -3.0f);
    EXPECT_EQ(v.v[Y], 0.0f);
    EXPECT_EQ(v.v[Z], 7.0f);
    EXPECT_EQ(v.v[W], 100000.0f);
    SetVector4FromInts(nullptr, 1, 2, 3, 4);
}

using AngleBetweenVectorsTest = GlueEngineTest;

TEST_F(AngleBetweenVectorsTest, GivesDegreesOnTheEngineAngleSteps)
{
    // One engine angle step: a full turn is 65536 steps, so 8192 steps make the 45 degrees
    // expected below.
    constexpr float kStep = 360.0f / 65536.0f;
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        ts_vector3 a, b;
        float degrees;
    };
    const Case kCases[] = {
        {"x and y axes: exactly 90", {{1, 0, 0}}, {{0, 1, 0}}, 90.0f},
        {"y and z axes", {{0, 1, 0}}, {{0, 0, 1}}, 90.0f},
        {"lengths do not matter", {{0, 0, 5}}, {{-3, 0, 0}}, 90.0f},
        {"same direction", {{1, 2, 3}}, {{2, 4, 6}}, 0.0f},
        {"one vector with itself, rounding past 1", {{0.1f, 0.7f, 0.3f}}, {{0.1f, 0.7f, 0.3f}},
         0.0f},
        {"opposite", {{1, 0, 0}}, {{-2, 0, 0}}, 180.0f},
        {"opposite, rounding past -1", {{0.1f, 0.7f, 0.3f}}, {{-0.1f, -0.7f, -0.3f}}, 180.0f},
        {"45 degrees", {{1, 0, 0}}, {{1, 1, 0}}, 8192 * kStep},
        {"a zero vector has no direction", {{0, 0, 0}}, {{1, 0, 0}}, 0.0f},
        {"both zero", {{0, 0, 0}}, {{0, 0, 0}}, 0.0f},
        {"not a number", {{kNaN, 0, 0}}, {{1, 0, 0}}, 0.0f},
        {"huge components", {{3e38f, 0, 0}}, {{0, 3e38f, 0}}, 90.0f},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AngleBetweenVectors(&c.a, &c.b), c.degrees);
    }

    // Every result is a whole number of steps, truncated from the exact angle.
    for (int k = 1; k < 64; k++) {
        SCOPED_TRACE(k);
        // For k from 1 to 63 this gives 0.049 to 3.087 radians, spreading the angles across almost
        // the whole range below 180 degrees.
        const double radians = k * 0.049;
        const ts_vector3 a = {{1, 0, 0}};
        const ts_vector3 b = {{float(std::cos(radians)), float(std::sin(radians)), 0}};
        const float degrees = AngleBetweenVectors(&a, &b);
        const float steps = degrees / kStep;
        // The quotient has no fraction only if the result is a whole number of steps.
        EXPECT_EQ(steps, std::floor(steps));
        EXPECT_NEAR(degrees, radians * 180.0 / M_PI, 2 * kStep);
        // The result may sit up to two steps below the exact angle but never above it beyond float
        // slack, which is how truncation shows.
        EXPECT_LE(degrees, radians * 180.0 / M_PI + 1e-4);
    }
    EXPECT_TRUE(Failures().empty());

    // A null vector gives 0 and notes exactly one failure.
    EXPECT_EQ(AngleBetweenVectors(nullptr, &kCases[0].b), 0.0f);
    EXPECT_EQ(Failures().size(), 1u);
}
