// 3x4 matrices: the documented cases, and products, inverses and the Pre/Post family checked
// against Eigen in the row-vector convention.
#include "math_test_util.h"

#include <cstring>

// Builds a ts_vector3 inline; the inner braces initialise its array member v.
static ts_vector3 Vec3(float x, float y, float z)
{
    return ts_vector3{{x, y, z}};
}

// Point form: adds the translation row to the rotated point.
static ts_vector3 ApplyP(const ts_matrix34& m, ts_vector3 p)
{
    ts_vector3 out;
    TsMatrix34ApplyP(&out, &p, &m);
    return out;
}

// The 1e-6 default suits quarter turns of unit vectors. The Apply checks below pass 1e-5 because
// random affine entries reach 10 in magnitude.
static void ExpectVec3Near(const ts_vector3& a, float x, float y, float z, float tolerance = 1e-6f)
{
    EXPECT_NEAR(a.v[X], x, tolerance);
    EXPECT_NEAR(a.v[Y], y, tolerance);
    EXPECT_NEAR(a.v[Z], z, tolerance);
}

TEST(Matrix34, ConstructorsMapUnitVectorsAsDocumented)
{
    ts_matrix34 m;
    // A quarter turn about each axis takes the cyclically next axis to the one after it: Z takes x
    // to y, X takes y to z, and Y takes z to x.
    TsMatrix34RotateZ(&m, 16384);
    ExpectVec3Near(ApplyP(m, Vec3(1, 0, 0)), 0, 1, 0);
    TsMatrix34RotateX(&m, 16384);
    ExpectVec3Near(ApplyP(m, Vec3(0, 1, 0)), 0, 0, 1);
    TsMatrix34RotateY(&m, 16384);
    ExpectVec3Near(ApplyP(m, Vec3(0, 0, 1)), 1, 0, 0);
    TsMatrix34Translate(&m, 1, 2, 3);
    ExpectVec3Near(ApplyP(m, Vec3(1, 1, 1)), 2, 3, 4);
    TsMatrix34Scale(&m, 2, 3, 4);
    ExpectVec3Near(ApplyP(m, Vec3(1, 1, 1)), 2, 3, 4);
    // ShearX(a, b) sends x to (1, a, b). ShearY sends y to (a, 1, b) and ShearZ sends z to (a, b,
    // 1), as the three expectations show with a = 2 and b = 3.
    TsMatrix34ShearX(&m, 2, 3);
    ExpectVec3Near(ApplyP(m, Vec3(1, 0, 0)), 1, 2, 3);
    TsMatrix34ShearY(&m, 2, 3);
    ExpectVec3Near(ApplyP(m, Vec3(0, 1, 0)), 2, 1, 3);
    TsMatrix34ShearZ(&m, 2, 3);
    ExpectVec3Near(ApplyP(m, Vec3(0, 0, 1)), 2, 3, 1);
}

TEST(Matrix34, AxisRotationMatchesEigen)
{
    MathRandom random(1);
    for (int n = 0; n < 200; ++n) {
        Eigen::Vector3d axis(random.Uniform(-1, 1), random.Uniform(-1, 1), random.Uniform(-1, 1));
        // Axes shorter than 1e-3 are skipped before normalising, so fewer than 200 comparisons may
        // run.
        if (axis.norm() < 1e-3)
            continue;
        axis.normalize();
        ts_angle a = random.Angle();
        ts_vector3 n3 = Vec3(float(axis.x()), float(axis.y()), float(axis.z()));
        ts_matrix34 m;
        TsMatrix34Rotate(&m, a, &n3);
        // The reference is Eigen's column-vector rotation through the same angle in radians,
        // transposed into the row-vector convention by FromRotation.
        Eigen::Matrix3d r = Eigen::AngleAxisd(TsAngleToRadians(a), axis).toRotationMatrix();
        EXPECT_MATRIX_NEAR(ToEigen(m), ToEigen(FromRotation(r)), 2e-6);
    }
    // The named axes agree with the general form.
    ts_vector3 x = Vec3(1, 0, 0);
    ts_matrix34 general, named;
    // A general rotation about +x must agree with the named RotateX to within 1e-7.
    TsMatrix34Rotate(&general, 12345, &x);
    TsMatrix34RotateX(&named, 12345);
    EXPECT_MATRIX_NEAR(ToEigen(general), ToEigen(named), 1e-7);
}

TEST(Matrix34, ProductAndInverseMatchEigen)
{
    MathRandom random(2);
    for (int n = 0; n < 300; ++n) {
        // Affine keeps the singular values in [0.5, 2] and the translations within ±10. The
        // inverse is held only to 1e-3 because its translation row mixes those magnitudes.
        ts_matrix34 b = random.Affine(), c = random.Affine(), a, inv;
        TsMatrix34Mul(&a, &b, &c);
        EXPECT_MATRIX_NEAR(ToEigen(a), ToEigen(b) * ToEigen(c), 1e-4);

        // The returned determinant is that of the 3x3 linear part, which is also the determinant
        // of the 4x4 embedding. Its tolerance is relative plus a small absolute floor.
        ts_scalar det = TsMatrix34Inverse(&inv, &b);
        EXPECT_NEAR(det, LinearToEigen(b).determinant(), 1e-4 * std::fabs(det) + 1e-5);
        EXPECT_MATRIX_NEAR(ToEigen(inv), ToEigen(b).inverse(), 1e-3);

        ts_matrix34 pre = c, post = c;
        // Pre(c, b) yields b * c and Post yields c * b, matching the 2x3 family.
        TsMatrix34Pre(&pre, &b);
        TsMatrix34Post(&post, &b);
        EXPECT_MATRIX_NEAR(ToEigen(pre), ToEigen(b) * ToEigen(c), 1e-4);
        EXPECT_MATRIX_NEAR(ToEigen(post), ToEigen(c) * ToEigen(b), 1e-4);

        // A rigid matrix: LPInverse is the inverse.
        ts_matrix34 rigid = FromRotation(random.Rotation()), lp;
        rigid.m[3][0] = 1, rigid.m[3][1] = -2, rigid.m[3][2] = 3;
        TsMatrix34LPInverse(&lp, &rigid);
        EXPECT_MATRIX_NEAR(ToEigen(lp), ToEigen(rigid).inverse(), 1e-5);
    }
}

TEST(Matrix34, InverseEdgeCases)
{
    ts_matrix34 b, a;
    TsMatrix34Scale(&b, 2, 2, 2);
    // Powers of two are exact in float: the determinant is exactly 8, and the inverse must equal
    // Scale(0.5) with zero difference.
    EXPECT_EQ(TsMatrix34Inverse(&a, &b), 8.0f);
    ts_matrix34 half;
    TsMatrix34Scale(&half, 0.5f, 0.5f, 0.5f);
    EXPECT_EQ(MaxDifference(ToEigen(a), ToEigen(half)), 0.0);

    TsMatrix34Scale(&b, -1, 1, 1);
    // The map x -> 4 - x undoes itself, so b is its own inverse while the determinant -1 keeps its
    // sign.
    b.m[3][0] = 4;
    EXPECT_EQ(TsMatrix34Inverse(&a, &b), -1.0f);
    EXPECT_MATRIX_NEAR(ToEigen(a), ToEigen(b).inverse(), 1e-6);

    struct Case { const char* name; ts_scalar s; };
    const Case kSingular[] = {
        {"zero linear part", 0.0f},
        // The threshold is absolute: a uniform scale of 0.004 has det 6.4e-8 <= 2^-23.
        {"tiny uniform scale", 0.004f},
    };
    // Both singular cases carry a nonzero translation, so rejection depends on the linear part
    // alone. The destination must keep its marker bytes, as in the 2x3 case.
    for (const Case& c : kSingular) {
        SCOPED_TRACE(c.name);
        TsMatrix34Scale(&b, c.s, c.s, c.s);
        b.m[3][0] = 5;
        ts_matrix34 untouched;
        TsMatrix34Translate(&untouched, 7, 8, 9);
        a = untouched;
        EXPECT_EQ(TsMatrix34Inverse(&a, &b), 0.0f);
        EXPECT_EQ(std::memcmp(&a, &untouched, sizeof a), 0);
    }
    // Just above the threshold still inverts.
    TsMatrix34Scale(&b, 0.006f, 0.006f, 0.006f);
    EXPECT_NE(TsMatrix34Inverse(&a, &b), 0.0f);
}

TEST(Matrix34, LPNormaliseBuildsOrthonormalRows)
{
    MathRandom random(3);
    for (int n = 0; n < 100; ++n) {
        ts_matrix34 b = random.Affine(), a;
        TsMatrix34LPNormalise(&a, &b);
        Eigen::Matrix3d l = LinearToEigen(a);
        EXPECT_MATRIX_NEAR(l * l.transpose(), Eigen::Matrix3d::Identity(), 1e-5);
        EXPECT_NEAR(l.determinant(), 1.0, 1e-5);
        // Row 2 keeps its direction and the translation is kept.
        Eigen::Vector3d z(b.m[2][0], b.m[2][1], b.m[2][2]);
        // Row 2 of the result must be b's row 2 scaled to unit length, and the translation row is
        // copied bit for bit.
        EXPECT_MATRIX_NEAR(l.row(2).transpose(), z.normalized(), 1e-5);
        EXPECT_EQ(std::memcmp(a.m[3], b.m[3], sizeof a.m[3]), 0);
        // In place gives the same.
        TsMatrix34LPNormalise(&b, &b);
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    }
    ts_matrix34 degenerate, a;
    TsMatrix34Identity(&degenerate);
    // A zero row 2 has no direction to keep, so it falls back to (1, 0, 0), just as the 2x3 form
    // falls back to (1, 0).
    degenerate.m[2][0] = degenerate.m[2][1] = degenerate.m[2][2] = 0;
    TsMatrix34LPNormalise(&a, &degenerate);
    ExpectVec3Near(ts_vector3{{a.m[2][0], a.m[2][1], a.m[2][2]}}, 1, 0, 0);
}

TEST(Matrix34, PreAndPostTranslate)
{
    ts_matrix34 rot, post, pre;
    TsMatrix34RotateZ(&rot, 16384);
    post = rot;
    TsMatrix34PostTranslate(&post, 1, 0, 0);
    // The first nine scalars are rows 0 to 2, so PostTranslate must leave the linear part bit for
    // bit unchanged.
    EXPECT_EQ(std::memcmp(post.m, rot.m, sizeof(ts_scalar) * 9), 0);
    ExpectVec3Near(ts_vector3{{post.m[3][0], post.m[3][1], post.m[3][2]}}, 1, 0, 0);
    pre = rot;
    TsMatrix34PreTranslate(&pre, 1, 0, 0);
    // PreTranslate shifts first, so (1, 0, 0) goes through the quarter turn about z and lands as
    // (0, 1, 0).
    ExpectVec3Near(ts_vector3{{pre.m[3][0], pre.m[3][1], pre.m[3][2]}}, 0, 1, 0);
}

// Every Pre/Post form against the explicit product with its constructor.
TEST(Matrix34, PrePostFamilyMatchesExplicitProducts)
{
    MathRandom random(4);
    ts_vector3 axis = Vec3(0.6f, 0, 0.8f);
    struct Op
    {
        const char* name;
        void (*pre)(ts_matrix34*);
        void (*post)(ts_matrix34*);
        void (*build)(ts_matrix34*);
    };
    // This is static because captureless lambdas cannot refer to a local variable. The axis (0.6,
    // 0, 0.8) has unit length: 0.36 + 0.64 = 1.
    static ts_vector3 s_axis;
    s_axis = axis;
    const Op kOps[] = {
        {"RotateX", [](ts_matrix34* m) { TsMatrix34PreRotateX(m, 1000); },
         [](ts_matrix34* m) { TsMatrix34PostRotateX(m, 1000); },
         [](ts_matrix34* m) { TsMatrix34RotateX(m, 1000); }},
        {"RotateY", [](ts_matrix34* m) { TsMatrix34PreRotateY(m, 2000); },
         [](ts_matrix34* m) { TsMatrix34PostRotateY(m, 2000); },
         [](ts_matrix34* m) { TsMatrix34RotateY(m, 2000); }},
        {"RotateZ", [](ts_matrix34* m) { TsMatrix34PreRotateZ(m, 3000); },
         [](ts_matrix34* m) { TsMatrix34PostRotateZ(m, 3000); },
         [](ts_matrix34* m) { TsMatrix34RotateZ(m, 3000); }},
        {"Rotate", [](ts_matrix34* m) { TsMatrix34PreRotate(m, 4000, &s_axis); },
         [](ts_matrix34* m) { TsMatrix34PostRotate(m, 4000, &s_axis); },
         [](ts_matrix34* m) { TsMatrix34Rotate(m, 4000, &s_axis); }},
        {"Scale", [](ts_matrix34* m) { TsMatrix34PreScale(m, 2, 3, 4); },
         [](ts_matrix34* m) { TsMatrix34PostScale(m, 2, 3, 4); },
         [](ts_matrix34* m) { TsMatrix34Scale(m, 2, 3, 4); }},
        {"ShearX", [](ts_matrix34* m) { TsMatrix34PreShearX(m, 0.5f, 2); },
         [](ts_matrix34* m) { TsMatrix34PostShearX(m, 0.5f, 2); },
         [](ts_matrix34* m) { TsMatrix34ShearX(m, 0.5f, 2); }},
        {"ShearY", [](ts_matrix34* m) { TsMatrix34PreShearY(m, 0.5f, 2); },
         [](ts_matrix34* m) { TsMatrix34PostShearY(m, 0.5f, 2); },
         [](ts_matrix34* m) { TsMatrix34ShearY(m, 0.5f, 2); }},
        {"ShearZ", [](ts_matrix34* m) { TsMatrix34PreShearZ(m, 0.5f, 2); },
         [](ts_matrix34* m) { TsMatrix34PostShearZ(m, 0.5f, 2); },
         [](ts_matrix34* m) { TsMatrix34ShearZ(m, 0.5f, 2); }},
        {"Translate", [](ts_matrix34* m) { TsMatrix34PreTranslate(m, 1, 2, 3); },
         [](ts_matrix34* m) { TsMatrix34PostTranslate(m, 1, 2, 3); },
         [](ts_matrix34* m) { TsMatrix34Translate(m, 1, 2, 3); }},
    };
    for (const Op& op : kOps) {
        SCOPED_TRACE(op.name);
        ts_matrix34 base = random.Affine(), x, pre = base, post = base;
        op.build(&x);
        op.pre(&pre);
        op.post(&post);
        // Pre must equal x * base (x acts first on row vectors); Post must equal base * x.
        EXPECT_MATRIX_NEAR(ToEigen(pre), ToEigen(x) * ToEigen(base), 1e-5);
        EXPECT_MATRIX_NEAR(ToEigen(post), ToEigen(base) * ToEigen(x), 1e-5);
    }
    // The operand may be the matrix itself.
    ts_matrix34 m = random.Affine();
    // The square is computed before the call because Pre overwrites m in place.
    Eigen::Matrix4d square = ToEigen(m) * ToEigen(m);
    TsMatrix34Pre(&m, &m);
    EXPECT_MATRIX_NEAR(ToEigen(m), square, 1e-4);
}

TEST(Matrix34, RollingBall)
{
    ts_matrix34 m, identity;
    TsMatrix34Identity(&identity);
    TsMatrix34RollingBall(&m, 0, 0, 100);
    // Zero drag must give the identity bit for bit, not merely nearly.
    EXPECT_EQ(std::memcmp(&m, &identity, sizeof m), 0);

    // A drag along +x turns about +y: the axis is unmoved, +z swings toward +x.
    TsMatrix34RollingBall(&m, 30, 0, 100);
    ExpectVec3Near(ApplyP(m, Vec3(0, 1, 0)), 0, 1, 0);
    ts_vector3 z = ApplyP(m, Vec3(0, 0, 1));
    EXPECT_GT(z.v[X], 0);
    // The turn is the angle whose tangent is drag / radius, about (-dy, dx, 0).
    MathRandom random(5);
    for (int n = 0; n < 50; ++n) {
        // dx and dy lie in [-100, 100] and the radius in [1, 300]. Zero drag is skipped because
        // the reference axis divides by dr. Example: dx = 30, dy = 0, radius 100 gives axis (0, 1,
        // 0) and angle atan2(30, 100), about 0.29 radians.
        int dx = int(random.U32() % 201) - 100, dy = int(random.U32() % 201) - 100;
        int radius = 1 + int(random.U32() % 300);
        if (dx == 0 && dy == 0)
            continue;
        TsMatrix34RollingBall(&m, dx, dy, radius);
        double dr = std::hypot(dx, dy);
        Eigen::Vector3d axis(-dy / dr, dx / dr, 0);
        Eigen::Matrix3d r = Eigen::AngleAxisd(std::atan2(dr, radius), axis).toRotationMatrix();
        EXPECT_MATRIX_NEAR(ToEigen(m), ToEigen(FromRotation(r)), 1e-6);
    }
}

TEST(Matrix34, ApplyForms)
{
    MathRandom random(6);
    ts_matrix34 m = random.Affine();
    Eigen::Matrix4d e = ToEigen(m);
    ts_vector3 p = Vec3(1.5f, -2, 0.25f), out;
    ts_vector4 p4 = {{1.5f, -2, 0.25f, 0.5f}}, out4;

    TsMatrix34ApplyV(&out, &p, &m);
    Eigen::RowVector4d v = Eigen::RowVector4d(1.5, -2, 0.25, 0) * e;
    ExpectVec3Near(out, float(v[0]), float(v[1]), float(v[2]), 1e-5f);

    // Apply weights the translation row by the input's w: w = 0.5 adds half the translation.
    TsMatrix34Apply(&out, &p4, &m);
    v = Eigen::RowVector4d(1.5, -2, 0.25, 0.5) * e;
    ExpectVec3Near(out, float(v[0]), float(v[1]), float(v[2]), 1e-5f);

    // TApply multiplies by the transposed embedding. Its fourth output is the dot of the first
    // three inputs with the translation row, plus w.
    TsMatrix34TApply(&out4, &p4, &m);
    v = Eigen::RowVector4d(1.5, -2, 0.25, 0.5) * e.transpose();
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(out4.v[i], v[i], 1e-5);

    // Both transposed forms ignore the translation row.
    TsMatrix34TApplyP(&out, &p, &m);
    // L * p as a column product equals p * L^T as a row product, the transposed linear map.
    Eigen::Vector3d t = LinearToEigen(m) * Eigen::Vector3d(1.5, -2, 0.25);
    ExpectVec3Near(out, float(t[0]), float(t[1]), float(t[2]), 1e-5f);
    TsMatrix34TApplyV(&out, &p, &m);
    ExpectVec3Near(out, float(t[0]), float(t[1]), float(t[2]), 1e-5f);
}

TEST(Matrix34, BoundsToMatrixMapsTheUnitCube)
{
    ts_bounds3 bounds = {{{-2, 0, 5}}, {{4, 2, 5}}};
    ts_matrix34 m;
    // Returns the destination pointer. The box centre maps from the origin and each half size
    // scales ±1: x has centre 1 and half size 3, so -1 maps to -2.
    EXPECT_EQ(TsBoundsToMatrix34(&m, &bounds), &m);
    ExpectVec3Near(ApplyP(m, Vec3(-1, -1, -1)), -2, 0, 4);
    ExpectVec3Near(ApplyP(m, Vec3(1, 1, 1)), 4, 2, 6); // the flat z axis keeps a half size of 1

    ts_matrix4 m4;
    TsMatrix4Copy34(&m4, &m);
    ts_matrix34 back;
    // Copying to 4x4 and back must reproduce the 3x4 matrix bit for bit.
    TsMatrix34Copy4(&back, &m4);
    EXPECT_EQ(std::memcmp(&back, &m, sizeof m), 0);
}
