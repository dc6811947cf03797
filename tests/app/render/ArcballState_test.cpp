// ArcballState, the 3D view's trackball: points on the ball and the rotation between two of them
// against an independent rotation, the viewport point it takes, and the placement a drag composes
// with (kept on the drag's first update).
#include "app/render/ArcballState.h"

#include <Eigen/Geometry>
#include <gtest/gtest.h>

namespace {

TEST(Arcball, MouseOnSphereAndBallPointsMatchAnIndependentRotation)
{
    struct Case
    {
        float x, y;
        bool inside;
    };
    const Case kCases[] = {{0, 0, true},
                           {0.3f, -0.2f, true},
                           {0.6f, 0.1f, true},
                           {1.2f, 0.5f, false},
                           {-0.9f, -0.9f, false}};
    const ts_quat centre = {0, 0, 0, 1};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.x);
        const ts_quat p = ArcballState::MouseOnSphere({c.x, c.y, 0, 1}, centre, 0.65f);
        const Eigen::Vector3f v(p.x, p.y, p.z);
        EXPECT_NEAR(v.norm(), 1, 1e-5f);
        EXPECT_EQ(p.w, 0);
        EXPECT_EQ(p.z > 0, c.inside);
        // The quaternion of two ball points turns from onto to by twice their angle.
        const ts_quat from = ArcballState::MouseOnSphere({0.1f, 0.05f, 0, 1}, centre, 0.65f);
        const ts_quat q = ArcballState::QuatFromBallPoints(from, p);
        const Eigen::Vector3f f(from.x, from.y, from.z);
        const Eigen::Quaternionf expected = Eigen::Quaternionf::FromTwoVectors(f, v);
        const Eigen::Quaternionf twice = expected * expected;
        EXPECT_NEAR(q.w, twice.w(), 1e-4f);
        EXPECT_NEAR(q.x, twice.x(), 1e-4f);
        EXPECT_NEAR(q.y, twice.y(), 1e-4f);
        EXPECT_NEAR(q.z, twice.z(), 1e-4f);
    }
}

TEST(Arcball, MouseTakesTheViewportPointAsHalvesOfItsSize)
{
    ts_pixelmap viewport = {};
    viewport.width = 320;
    viewport.height = 240;
    struct Case
    {
        int32_t vx, vy;
        float x, y; // screen right is -x, screen down is +y
    };
    const Case kCases[] = {
        {160, 120, 0, 0}, {0, 0, 1, -1}, {320, 240, -1, 1}, {240, 60, -0.5f, -0.5f}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.vx << "," << c.vy);
        ArcballState ball;
        ball.Init();
        ball.Mouse(c.vx, c.vy, &viewport);
        EXPECT_FLOAT_EQ(ball.currentPoint.x, c.x);
        EXPECT_FLOAT_EQ(ball.currentPoint.y, c.y);
        EXPECT_EQ(ball.mouse.v[0], float(c.vx));
        EXPECT_EQ(ball.mouse.v[1], float(c.vy));
    }
    // A viewport of no size (or none) keeps the current point; the mouse is still taken.
    ts_pixelmap empty = {};
    for (const ts_pixelmap* v :
         {static_cast<const ts_pixelmap*>(&empty), static_cast<const ts_pixelmap*>(nullptr)}) {
        ArcballState ball;
        ball.Init();
        ball.Mouse(7, 9, v);
        EXPECT_EQ(ball.currentPoint.x, 0);
        EXPECT_EQ(ball.currentPoint.y, 0);
        EXPECT_EQ(ball.mouse.v[0], 7);
    }
}

// The matrix's rows 0..2 as a rotation acting on row vectors, and its translation.
Eigen::Matrix3f Linear(const ts_matrix34& m)
{
    Eigen::Matrix3f r;
    for (int i = 0; i < 3; i++)
        for (int k = 0; k < 3; k++)
            r(i, k) = m.m[i][k];
    return r;
}

TEST(Arcball, ADragStartsFromTheBasePlacementAndTurnsAboutItsTranslation)
{
    ts_pixelmap viewport = {};
    viewport.width = 200;
    viewport.height = 200;
    ArcballState ball;
    ball.Init();
    // The placement the actor had: turned and moved.
    TsMatrix34RotateY(&ball.baseMatrix, ts_angle(4000));
    ball.baseMatrix.m[3][0] = 3;
    ball.baseMatrix.m[3][1] = -2;
    const ts_matrix34 base = ball.baseMatrix;

    // Press and update without moving: the placement stays, translation included.
    ball.Mouse(130, 90, &viewport);
    ball.BeginDrag();
    ball.Update(nullptr);
    EXPECT_EQ(ball.dragStarting, 0);
    for (int r = 0; r < 4; r++)
        for (int k = 0; k < 3; k++)
            EXPECT_NEAR(ball.resultMatrix.m[r][k], base.m[r][k], 1e-5f) << r << "," << k;

    // A move turns the placement about the ball's centre (a rotation still, the translation
    // turned with it) and adds the translation given.
    ball.Mouse(60, 140, &viewport);
    const ts_vector3 shift = {{1, 2, 3}};
    ball.Update(&shift);
    const Eigen::Matrix3f turned = Linear(ball.resultMatrix);
    EXPECT_NEAR((turned * turned.transpose() - Eigen::Matrix3f::Identity()).norm(), 0, 1e-4f);
    EXPECT_GT((turned - Linear(base)).norm(), 0.1f);
    const Eigen::Vector3f moved(ball.resultMatrix.m[3][0] - 1, ball.resultMatrix.m[3][1] - 2,
                                ball.resultMatrix.m[3][2] - 3);
    EXPECT_NEAR(moved.norm(), Eigen::Vector3f(3, -2, 0).norm(), 1e-4f);
}

} // namespace
