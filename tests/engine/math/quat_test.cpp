// Quaternions and Euler angles against Eigen. Eigen's rotation matrices act on column vectors;
// ours are their transposes. For the Euler orders, Eigen composes the named axis rotations:
// static-frame (extrinsic) orders apply the first named axis first, rotating-frame (intrinsic)
// orders compose in the named order.
#include "math_test_util.h"

#include <cstring>
#include <string>

static Eigen::Quaterniond ToEigen(const ts_quat& q)
{
    return Eigen::Quaterniond(q.w, q.x, q.y, q.z);
}

static ts_quat FromEigen(const Eigen::Quaterniond& q)
{
    return ts_quat{float(q.x()), float(q.y()), float(q.z()), float(q.w())};
}

// |q1 - q2| up to the sign of the whole quaternion.
static double QuatDistance(const ts_quat& a, const Eigen::Quaterniond& b)
{
    Eigen::Vector4d va(a.x, a.y, a.z, a.w), vb(b.x(), b.y(), b.z(), b.w());
    return std::min((va - vb).cwiseAbs().maxCoeff(), (va + vb).cwiseAbs().maxCoeff());
}

TEST(Quat, MatrixConversionsMatchEigen)
{
    MathRandom random(31);
    for (int n = 0; n < 500; ++n) {
        Eigen::Quaterniond e(random.Rotation());
        ts_quat q = FromEigen(e), back;
        ts_matrix34 m;
        TsQuatToMatrix34(&m, &q);
        EXPECT_MATRIX_NEAR(ToEigen(m), ToEigen(FromRotation(e.toRotationMatrix())), 1e-6);
        TsMatrix34ToQuat(&back, &m);
        EXPECT_LE(QuatDistance(back, e), 1e-5);

        ts_matrix4 m4;
        TsQuatToMatrix4(&m4, &q);
        EXPECT_MATRIX_NEAR(ToEigen(m4), ToEigen(m), 0.0);
        TsMatrix4ToQuat(&back, &m4);
        EXPECT_LE(QuatDistance(back, e), 1e-5);
    }
}

TEST(Quat, ProductNormaliseAndInvertMatchEigen)
{
    MathRandom random(32);
    for (int n = 0; n < 200; ++n) {
        Eigen::Quaterniond l(random.Uniform(-2, 2), random.Uniform(-2, 2), random.Uniform(-2, 2), random.Uniform(-2, 2));
        Eigen::Quaterniond r(random.Uniform(-2, 2), random.Uniform(-2, 2), random.Uniform(-2, 2), random.Uniform(-2, 2));
        ts_quat ql = FromEigen(l), qr = FromEigen(r), q;
        EXPECT_EQ(TsQuatMul(&q, &ql, &qr), &q);
        Eigen::Quaterniond p = l * r;
        EXPECT_NEAR(q.x, p.x(), 1e-5);
        EXPECT_NEAR(q.y, p.y(), 1e-5);
        EXPECT_NEAR(q.z, p.z(), 1e-5);
        EXPECT_NEAR(q.w, p.w(), 1e-5);
        // The product may be formed in place.
        TsQuatMul(&ql, &ql, &qr);
        EXPECT_EQ(std::memcmp(&ql, &q, sizeof q), 0);

        TsQuatNormalise(&q, &qr);
        Eigen::Quaterniond nr = r.normalized();
        EXPECT_NEAR(q.x, nr.x(), 1e-6);
        EXPECT_NEAR(q.w, nr.w(), 1e-6);
        TsQuatInvert(&q, &qr);
        EXPECT_EQ(q.x, -qr.x);
        EXPECT_EQ(q.y, -qr.y);
        EXPECT_EQ(q.z, -qr.z);
        EXPECT_EQ(q.w, qr.w);
    }
}

TEST(Quat, EdgeCases)
{
    ts_quat identity = {0, 0, 0, 1}, q;
    ts_matrix34 m, id34;
    TsMatrix34Identity(&id34);
    TsQuatToMatrix34(&m, &identity);
    EXPECT_EQ(MaxDifference(ToEigen(m), ToEigen(id34)), 0.0);
    TsMatrix34ToQuat(&q, &id34);
    EXPECT_EQ(q.x, 0);
    EXPECT_EQ(q.y, 0);
    EXPECT_EQ(q.z, 0);
    EXPECT_EQ(q.w, 1);

    // A half turn about Y has trace -1 and takes the largest-diagonal branch.
    TsMatrix34RotateY(&m, 32768);
    TsMatrix34ToQuat(&q, &m);
    EXPECT_NEAR(q.x, 0, 1e-6);
    EXPECT_NEAR(std::fabs(q.y), 1, 1e-6);
    EXPECT_NEAR(q.z, 0, 1e-6);
    EXPECT_NEAR(q.w, 0, 1e-6);

    // A zero quaternion normalises to the identity.
    ts_quat zero = {0, 0, 0, 0};
    TsQuatNormalise(&q, &zero);
    EXPECT_EQ(q.w, 1);
    EXPECT_EQ(q.x, 0);
}

TEST(QuatSlerp, MatchesEigenWithoutSpins)
{
    MathRandom random(33);
    int compared = 0;
    for (int n = 0; n < 500; ++n) {
        Eigen::Quaterniond l(random.Rotation()), r(random.Rotation());
        // Away from the linear branch, where the angle quantisation dominates.
        if (std::fabs(l.dot(r)) > 0.999)
            continue;
        float t = float(random.Uniform(0, 1));
        ts_quat ql = FromEigen(l), qr = FromEigen(r), q;
        TsQuatSlerp(&q, &ql, &qr, t, 0);
        Eigen::Quaterniond want = l.slerp(t, r);
        // One angle unit is about 1e-4 radians; each sine argument is truncated.
        EXPECT_LE(QuatDistance(q, want), 5e-4) << n;
        ++compared;
    }
    EXPECT_GT(compared, 400);
}

TEST(QuatSlerp, EdgeCases)
{
    ts_quat l = FromEigen(Eigen::Quaterniond(Eigen::AngleAxisd(0.7, Eigen::Vector3d(0, 1, 0))));
    ts_quat q;
    for (float t : {0.0f, 0.3f, 1.0f, 2.0f}) {
        SCOPED_TRACE(t);
        // Equal ends take the linear branch and return l.
        TsQuatSlerp(&q, &l, &l, t, 0);
        EXPECT_NEAR(q.x, l.x, 1e-6);
        EXPECT_NEAR(q.y, l.y, 1e-6);
        EXPECT_NEAR(q.w, l.w, 1e-6);
        // Opposite ends are the same rotation: the short way stays at l.
        ts_quat neg = {-l.x, -l.y, -l.z, -l.w};
        TsQuatSlerp(&q, &l, &neg, t, 0);
        EXPECT_NEAR(q.x, l.x, 1e-6);
        EXPECT_NEAR(q.y, l.y, 1e-6);
        EXPECT_NEAR(q.w, l.w, 1e-6);
    }
    // Ends of the interpolation, with and without a spin: t = 0 gives l; t = 1 gives r's rotation.
    ts_quat r = FromEigen(Eigen::Quaterniond(Eigen::AngleAxisd(2.0, Eigen::Vector3d(1, 0, 0))));
    for (int16_t spins : {0, 1, -1}) {
        SCOPED_TRACE(spins);
        TsQuatSlerp(&q, &l, &r, 0, spins);
        EXPECT_LE(QuatDistance(q, ToEigen(l)), 2e-4);
        TsQuatSlerp(&q, &l, &r, 1, spins);
        EXPECT_LE(QuatDistance(q, ToEigen(r)), 5e-3);
    }
}

// [SECTION] Euler angles

struct OrderCase
{
    const char* name;
    uint8_t order;
};

static const OrderCase kOrders[] = {
    {"XYZ_S", TS_EULER_XYZ_S}, {"XYX_S", TS_EULER_XYX_S}, {"XZY_S", TS_EULER_XZY_S},
    {"XZX_S", TS_EULER_XZX_S}, {"YZX_S", TS_EULER_YZX_S}, {"YZY_S", TS_EULER_YZY_S},
    {"YXZ_S", TS_EULER_YXZ_S}, {"YXY_S", TS_EULER_YXY_S}, {"ZXY_S", TS_EULER_ZXY_S},
    {"ZXZ_S", TS_EULER_ZXZ_S}, {"ZYX_S", TS_EULER_ZYX_S}, {"ZYZ_S", TS_EULER_ZYZ_S},
    {"ZYX_R", TS_EULER_ZYX_R}, {"XYX_R", TS_EULER_XYX_R}, {"YZX_R", TS_EULER_YZX_R},
    {"XZX_R", TS_EULER_XZX_R}, {"XZY_R", TS_EULER_XZY_R}, {"YZY_R", TS_EULER_YZY_R},
    {"ZXY_R", TS_EULER_ZXY_R}, {"YXY_R", TS_EULER_YXY_R}, {"YXZ_R", TS_EULER_YXZ_R},
    {"ZXZ_R", TS_EULER_ZXZ_R}, {"XYZ_R", TS_EULER_XYZ_R}, {"ZYZ_R", TS_EULER_ZYZ_R},
};

static Eigen::Matrix3d AxisRotation(char axis, ts_angle a)
{
    Eigen::Vector3d v = axis == 'X' ? Eigen::Vector3d::UnitX()
                        : axis == 'Y' ? Eigen::Vector3d::UnitY()
                                      : Eigen::Vector3d::UnitZ();
    return Eigen::AngleAxisd(TsAngleToRadians(a), v).toRotationMatrix();
}

// The column-vector rotation of the named order with angles (a, b, c).
static Eigen::Matrix3d EulerReference(const char* name, ts_angle a, ts_angle b, ts_angle c)
{
    Eigen::Matrix3d r1 = AxisRotation(name[0], a), r2 = AxisRotation(name[1], b),
                    r3 = AxisRotation(name[2], c);
    return name[4] == 'S' ? Eigen::Matrix3d(r3 * r2 * r1) : Eigen::Matrix3d(r1 * r2 * r3);
}

TEST(Euler, AllOrdersMatchEigenAndRoundTrip)
{
    MathRandom random(34);
    for (const OrderCase& order : kOrders) {
        SCOPED_TRACE(order.name);
        const bool repeated = order.name[0] == order.name[2];
        int round_trips = 0;
        for (int n = 0; n < 200; ++n) {
            ts_euler e = {random.Angle(), random.Angle(), random.Angle(), order.order, 0};
            ts_matrix34 m;
            ASSERT_EQ(TsEulerToMatrix34(&m, &e), &m);
            Eigen::Matrix3d want = EulerReference(order.name, e.a, e.b, e.c);
            ASSERT_LE(MaxDifference(ToEigen(m), ToEigen(FromRotation(want))), 2e-6) << n;

            // Quaternion of the same angles, up to sign. Halving drops the low bit of each angle:
            // each half angle is short by up to half a unit (4.8e-5 radians), three of them.
            ts_quat q;
            TsEulerToQuat(&q, &e);
            ASSERT_LE(QuatDistance(q, Eigen::Quaterniond(want)), 1.5e-4) << n;

            // Matrix -> angles -> matrix, away from the pole of the order.
            double pole = repeated ? std::fabs(TS_SIN(e.b)) : std::fabs(TS_COS(e.b));
            if (pole < 0.05)
                continue;
            ts_euler back = {0, 0, 0, order.order, 0};
            ASSERT_EQ(TsMatrix34ToEuler(&back, &m), &back);
            EXPECT_EQ(back.order, order.order);
            ts_matrix34 again;
            TsEulerToMatrix34(&again, &back);
            ASSERT_LE(MaxDifference(ToEigen(again), ToEigen(m)), 5e-4) << n;
            // Through a quaternion gives the same angles.
            ts_euler via_quat = {0, 0, 0, order.order, 0};
            TsQuatToEuler(&via_quat, &q);
            TsEulerToMatrix34(&again, &via_quat);
            ASSERT_LE(MaxDifference(ToEigen(again), ToEigen(m)), 5e-4) << n;
            ++round_trips;
        }
        EXPECT_GT(round_trips, 150);
    }
}

TEST(Euler, DegeneratePoleGivesZeroThirdAngle)
{
    ts_euler e = {0, 16384, 0, TS_EULER_XYZ_S, 0};
    ts_matrix34 m, again;
    TsEulerToMatrix34(&m, &e);
    ts_euler back = {1, 2, 3, TS_EULER_XYZ_S, 0};
    TsMatrix34ToEuler(&back, &m);
    EXPECT_EQ(back.c, 0);
    TsEulerToMatrix34(&again, &back);
    EXPECT_LE(MaxDifference(ToEigen(again), ToEigen(m)), 2e-4);

    // A repeated order at its pole (b = 0) too.
    ts_euler r = {5000, 0, 7000, TS_EULER_ZXZ_S, 0};
    TsEulerToMatrix34(&m, &r);
    back = ts_euler{0, 0, 0, TS_EULER_ZXZ_S, 0};
    TsMatrix34ToEuler(&back, &m);
    EXPECT_EQ(back.c, 0);
    TsEulerToMatrix34(&again, &back);
    EXPECT_LE(MaxDifference(ToEigen(again), ToEigen(m)), 2e-4);
}

TEST(Euler, FourByFourFormsGoThroughThreeByFour)
{
    ts_euler e = {1000, 2000, 3000, TS_EULER_YXZ_R, 0};
    ts_matrix34 m;
    ts_matrix4 m4;
    TsEulerToMatrix34(&m, &e);
    TsEulerToMatrix4(&m4, &e);
    EXPECT_EQ(MaxDifference(ToEigen(m4), ToEigen(m)), 0.0);
    ts_euler a = {0, 0, 0, TS_EULER_YXZ_R, 0}, b = a;
    TsMatrix34ToEuler(&a, &m);
    TsMatrix4ToEuler(&b, &m4);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
}
