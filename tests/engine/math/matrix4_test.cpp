// 4x4 matrices: determinant, adjoint, inverse and products against Eigen; projection.
#include "math_test_util.h"

#include <cstring>

TEST(Matrix4, InverseDeterminantAndAdjointMatchEigen)
{
    MathRandom random(21);
    for (int n = 0; n < 200; ++n) {
        // General4 draws entries from [-2, 2] with |det| at least 0.5. The determinant is held to
        // a relative tolerance with a small absolute floor.
        ts_matrix4 b = random.General4(), c = random.General4(), a, inv, adj;
        Eigen::Matrix4d eb = ToEigen(b);
        EXPECT_NEAR(TsMatrix4Determinant(&b), eb.determinant(), 1e-4 * std::fabs(eb.determinant()) + 1e-5);
        TsMatrix4Adjoint(&adj, &b);
        // The adjoint is checked as inverse times determinant, the adjugate, which has no
        // division.
        EXPECT_MATRIX_NEAR(ToEigen(adj), eb.inverse() * eb.determinant(), 1e-3);
        ts_scalar det = TsMatrix4Inverse(&inv, &b);
        EXPECT_NEAR(det, eb.determinant(), 1e-4 * std::fabs(det) + 1e-5);
        EXPECT_MATRIX_NEAR(ToEigen(inv), eb.inverse(), 1e-4);
        TsMatrix4Mul(&a, &b, &c);
        EXPECT_MATRIX_NEAR(ToEigen(a), eb * ToEigen(c), 1e-4);
        // The adjoint may be taken in place.
        TsMatrix4Adjoint(&b, &b);
        EXPECT_EQ(std::memcmp(&b, &adj, sizeof b), 0);
    }
}

TEST(Matrix4, InverseEdgeCases)
{
    ts_matrix4 identity, a;
    TsMatrix4Identity(&identity);
    // The identity returns determinant exactly 1 and an exact inverse.
    EXPECT_EQ(TsMatrix4Inverse(&a, &identity), 1.0f);
    EXPECT_EQ(MaxDifference(ToEigen(a), Eigen::Matrix4d::Identity()), 0.0);

    // A zero row: det 0, and A holds the unscaled adjoint.
    MathRandom random(22);
    ts_matrix4 b = random.General4(), adj;
    for (int j = 0; j < 4; ++j)
        b.m[2][j] = 0;
    TsMatrix4Adjoint(&adj, &b);
    // With a zero row the determinant is 0, and unlike the 2x3 and 3x4 forms the destination is
    // overwritten with the unscaled adjoint. Callers must test the return before treating it as an
    // inverse.
    EXPECT_EQ(TsMatrix4Inverse(&a, &b), 0.0f);
    EXPECT_EQ(std::memcmp(&a, &adj, sizeof a), 0);
}

TEST(Matrix4, PerspectiveProjection)
{
    ts_matrix4 m;
    // With a quarter-turn angle, aspect 1, hither 1 and yon 101, the x and y scales come out as 1,
    // m[2][2] as 102/100 and m[3][2] as -202/100.
    TsMatrix4Perspective(&m, 16384, 1, 1, 101);
    EXPECT_NEAR(m.m[0][0], 1, 1e-6);
    EXPECT_NEAR(m.m[1][1], 1, 1e-6);
    EXPECT_FLOAT_EQ(m.m[2][2], 102.0f / 100);
    EXPECT_FLOAT_EQ(m.m[3][2], -2.0f * 101 / 100);
    EXPECT_EQ(m.m[2][3], -1);
    EXPECT_EQ(m.m[3][3], 0);
    // The view looks down -z (w' = -z). As specified, depth after the divide runs from
    // -(3 yon + hither) / (yon - hither) at hither to -(yon + 3 hither) / (yon - hither) at yon:
    // monotonic, though not the [-1, 1] range of other conventions.
    ts_vector3 near_point = {{0, 0, -1}}, far_point = {{0, 0, -101}};
    ts_vector4 out;
    // The point at z = -1 gets w = 1, because w' = -z.
    TsMatrix4ApplyP(&out, &near_point, &m);
    EXPECT_NEAR(out.v[W], 1, 1e-6);
    EXPECT_NEAR(out.v[Z] / out.v[W], -(3 * 101.0 + 1) / 100, 1e-5);
    TsMatrix4ApplyP(&out, &far_point, &m);
    EXPECT_NEAR(out.v[Z] / out.v[W], -(101.0 + 3) / 100, 1e-5);
    // Aspect divides x.
    TsMatrix4Perspective(&m, 8190, 1.46f, 0.01f, 400);
    // Only the ratio is checked: the y scale is the x scale times the aspect.
    EXPECT_FLOAT_EQ(m.m[0][0] * 1.46f, m.m[1][1]);
}

TEST(Matrix4, ApplyFormsAndMixedProducts)
{
    MathRandom random(23);
    ts_matrix4 m = random.General4();
    Eigen::Matrix4d e = ToEigen(m);
    ts_vector3 origin = {{0, 0, 0}}, p = {{1, 2, 3}};
    ts_vector4 p4 = {{1, 2, 3, 4}}, out;
    // The origin maps exactly to the translation row, w included.
    TsMatrix4ApplyP(&out, &origin, &m);
    for (int j = 0; j < 4; ++j)
        EXPECT_EQ(out.v[j], m.m[3][j]);

    struct Case { const char* name; Eigen::RowVector4d in; bool transposed; void (*apply)(ts_vector4*, const ts_matrix4*); };
    // Static, so the captureless lambdas can reach them and still convert to function pointers.
    static ts_vector3 s_p;
    static ts_vector4 s_p4;
    s_p = p;
    s_p4 = p4;
    const Case kCases[] = {
        {"Apply", {1, 2, 3, 4}, false, [](ts_vector4* o, const ts_matrix4* c) { TsMatrix4Apply(o, &s_p4, c); }},
        {"ApplyP", {1, 2, 3, 1}, false, [](ts_vector4* o, const ts_matrix4* c) { TsMatrix4ApplyP(o, &s_p, c); }},
        {"ApplyV", {1, 2, 3, 0}, false, [](ts_vector4* o, const ts_matrix4* c) { TsMatrix4ApplyV(o, &s_p, c); }},
        {"TApply", {1, 2, 3, 4}, true, [](ts_vector4* o, const ts_matrix4* c) { TsMatrix4TApply(o, &s_p4, c); }},
        {"TApplyP", {1, 2, 3, 1}, true, [](ts_vector4* o, const ts_matrix4* c) { TsMatrix4TApplyP(o, &s_p, c); }},
        {"TApplyV", {1, 2, 3, 0}, true, [](ts_vector4* o, const ts_matrix4* c) { TsMatrix4TApplyV(o, &s_p, c); }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        c.apply(&out, &m);
        // The reference row uses w = 1 for point forms and w = 0 for direction forms. Transposed
        // forms multiply by e transposed.
        Eigen::RowVector4d want = c.in * (c.transposed ? Eigen::Matrix4d(e.transpose()) : e);
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(out.v[j], want[j], 1e-5);
    }

    ts_matrix34 b = random.Affine(), identity34;
    ts_matrix4 a, pre = m;
    // The 3x4 operand acts through its 4x4 embedding on the left, giving b * m. Pre34 in place
    // must match it.
    TsMatrix4Mul34(&a, &b, &m);
    EXPECT_MATRIX_NEAR(ToEigen(a), ToEigen(b) * e, 1e-4);
    TsMatrix4Pre34(&pre, &b);
    EXPECT_MATRIX_NEAR(ToEigen(pre), ToEigen(b) * e, 1e-4);

    TsMatrix34Identity(&identity34);
    TsMatrix4Copy34(&a, &identity34);
    EXPECT_EQ(MaxDifference(ToEigen(a), Eigen::Matrix4d::Identity()), 0.0);

    TsMatrix4Scale(&a, 2, 3, 4);
    // Scale builds the diagonal (2, 3, 4, 1) exactly.
    EXPECT_EQ(MaxDifference(ToEigen(a), Eigen::Vector4d(2, 3, 4, 1).asDiagonal().toDenseMatrix()), 0.0);
    // ShearZ(5, 6) sets the z row to (5, 6, 1), like the 3x4 shear.
    TsMatrix4ShearZ(&a, 5, 6);
    EXPECT_EQ(a.m[2][0], 5);
    EXPECT_EQ(a.m[2][1], 6);
    EXPECT_EQ(a.m[2][2], 1);
}
