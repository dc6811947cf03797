// 2x3 map matrices and the plane equation.
#include "math_test_util.h"

#include <cstring>

// Embeds a 2x3 matrix as the 3x3 Eigen matrix whose third column is (0, 0, 1), the 2D counterpart
// of the 3x4 embedding, so row-vector products compare directly with Eigen. The 3x3 determinant
// then equals that of the top-left 2x2 linear part.
static Eigen::Matrix3d ToEigen(const ts_matrix23& m)
{
    Eigen::Matrix3d e = Eigen::Matrix3d::Zero();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j)
            e(i, j) = m.m[i][j];
    e(2, 2) = 1;
    return e;
}

// Redraws all six entries from [-2, 2] until the linear determinant is at least 0.3 in magnitude.
// This keeps the inverses well conditioned enough for the tolerances used below.
static ts_matrix23 Random23(MathRandom& random)
{
    ts_matrix23 m;
    do {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 2; ++j)
                m.m[i][j] = float(random.Uniform(-2, 2));
    } while (std::fabs(ToEigen(m).determinant()) < 0.3);
    return m;
}

// Wraps TsMatrix23ApplyP so a point can be written as two floats inline. The point form adds row
// 2, the translation: after Translate(3, 4), the point (1, 1) maps to (4, 5).
static ts_vector2 ApplyP(const ts_matrix23& m, float u, float v)
{
    ts_vector2 in = {{u, v}}, out;
    TsMatrix23ApplyP(&out, &in, &m);
    return out;
}

TEST(Matrix23, ConstructorsAndApply)
{
    ts_matrix23 m;
    // A quarter turn here maps (1, 0) to (0, 1), so positive angles turn x toward y.
    TsMatrix23Rotate(&m, 16384);
    ts_vector2 p = ApplyP(m, 1, 0);
    EXPECT_NEAR(p.v[0], 0, 1e-7);
    EXPECT_NEAR(p.v[1], 1, 1e-7);
    TsMatrix23Translate(&m, 3, 4);
    p = ApplyP(m, 1, 1);
    EXPECT_EQ(p.v[0], 4);
    EXPECT_EQ(p.v[1], 5);
    TsMatrix23Scale(&m, 2, 3);
    p = ApplyP(m, 1, 1);
    EXPECT_EQ(p.v[0], 2);
    EXPECT_EQ(p.v[1], 3);
    // ShearX(2) carries x into y, so (1, 0) gets y = 2. ShearY(2) below carries y into x, so (0,
    // 1) gets x = 2.
    TsMatrix23ShearX(&m, 2);
    p = ApplyP(m, 1, 0);
    EXPECT_EQ(p.v[1], 2);
    TsMatrix23ShearY(&m, 2);
    p = ApplyP(m, 0, 1);
    EXPECT_EQ(p.v[0], 2);

    MathRandom random(51);
    ts_matrix23 r = Random23(random);
    ts_vector2 in = {{0.5f, -1.5f}}, out;
    Eigen::Matrix3d e = ToEigen(r);
    // The reference uses w = 0, so the translation row drops out of the direction form.
    Eigen::RowVector3d want = Eigen::RowVector3d(0.5, -1.5, 0) * e;
    TsMatrix23ApplyV(&out, &in, &r);
    EXPECT_NEAR(out.v[0], want[0], 1e-6);
    EXPECT_NEAR(out.v[1], want[1], 1e-6);
    // Both transposed forms are checked against the same w = 0 product with the transposed
    // embedding. That product reads only the 2x2 linear part, so TApplyP ignores the translation
    // just as TApplyV does.
    want = Eigen::RowVector3d(0.5, -1.5, 0) * Eigen::Matrix3d(e.transpose());
    TsMatrix23TApplyP(&out, &in, &r);
    EXPECT_NEAR(out.v[0], want[0], 1e-6);
    EXPECT_NEAR(out.v[1], want[1], 1e-6);
    TsMatrix23TApplyV(&out, &in, &r);
    EXPECT_NEAR(out.v[0], want[0], 1e-6);
    EXPECT_NEAR(out.v[1], want[1], 1e-6);
}

TEST(Matrix23, ProductsAndInversesMatchEigen)
{
    MathRandom random(52);
    // Products and the determinant are held to 1e-5, but the inverse only to 1e-4, because
    // inversion divides by a determinant that can be as small as 0.3.
    for (int n = 0; n < 200; ++n) {
        ts_matrix23 b = Random23(random), c = Random23(random), a, inv;
        TsMatrix23Mul(&a, &b, &c);
        EXPECT_MATRIX_NEAR(ToEigen(a), ToEigen(b) * ToEigen(c), 1e-5);
        ts_scalar det = TsMatrix23Inverse(&inv, &b);
        EXPECT_NEAR(det, ToEigen(b).determinant(), 1e-5);
        EXPECT_MATRIX_NEAR(ToEigen(inv), ToEigen(b).inverse(), 1e-4);

        // A rotation followed by a translation is a rigid map, the only kind of input on which
        // LPInverse is compared with the true inverse.
        ts_matrix23 rot, lp;
        TsMatrix23Rotate(&rot, random.Angle());
        TsMatrix23PostTranslate(&rot, 3, -4);
        TsMatrix23LPInverse(&lp, &rot);
        EXPECT_MATRIX_NEAR(ToEigen(lp), ToEigen(rot).inverse(), 1e-5);

        // LPNormalise of a general matrix must give a proper rotation (orthonormal rows,
        // determinant +1) and keep row 1's direction. The translation's x component is checked to
        // be copied bit for bit.
        TsMatrix23LPNormalise(&lp, &b);
        Eigen::Matrix2d l = ToEigen(lp).topLeftCorner<2, 2>();
        EXPECT_MATRIX_NEAR(l * l.transpose(), Eigen::Matrix2d::Identity(), 1e-6);
        EXPECT_NEAR(l.determinant(), 1, 1e-6);
        EXPECT_NEAR(lp.m[1][0] * b.m[1][1] - lp.m[1][1] * b.m[1][0], 0, 1e-6); // row 1 keeps its direction
        EXPECT_EQ(lp.m[2][0], b.m[2][0]);
    }
}

TEST(Matrix23, InverseEdgeCases)
{
    ts_matrix23 b, a;
    // A mirror has determinant -1, and the sign is returned. The mirror is its own inverse, so the
    // result must match exactly.
    TsMatrix23Scale(&b, -1, 1);
    EXPECT_EQ(TsMatrix23Inverse(&a, &b), -1.0f);
    EXPECT_MATRIX_NEAR(ToEigen(a), ToEigen(b).inverse(), 0.0);

    // On a singular input Inverse returns 0 and must leave the destination's bytes as they were. A
    // translation is used as the marker so that any write shows. Callers must therefore test the
    // return before using the output.
    ts_matrix23 untouched;
    TsMatrix23Translate(&untouched, 1, 2);
    a = untouched;
    TsMatrix23Scale(&b, 2, 0);
    EXPECT_EQ(TsMatrix23Inverse(&a, &b), 0.0f);
    EXPECT_EQ(std::memcmp(&a, &untouched, sizeof a), 0);

    // The threshold is 2^-22 here (2^-23 for 3x4 matrices).
    TsMatrix23Scale(&b, 2.0e-7f, 1);
    // 2e-7 lies below 2^-22 (about 2.38e-7) and is rejected; 3e-7 lies above it and inverts.
    EXPECT_EQ(TsMatrix23Inverse(&a, &b), 0.0f);
    TsMatrix23Scale(&b, 3.0e-7f, 1);
    EXPECT_NE(TsMatrix23Inverse(&a, &b), 0.0f);

    // A degenerate row 1 normalises to (1, 0).
    ts_matrix23 zero = {{{1, 2}, {0, 0}, {5, 6}}};
    // The zero row 1 falls back to (1, 0), and row 0 comes out as (0, -1). That keeps the
    // determinant at +1: 0*0 - (-1)(1) = 1.
    TsMatrix23LPNormalise(&a, &zero);
    EXPECT_EQ(a.m[1][0], 1);
    EXPECT_EQ(a.m[1][1], 0);
    EXPECT_EQ(a.m[0][0], 0);
    EXPECT_EQ(a.m[0][1], -1);
}

TEST(Matrix23, PrePostFamily)
{
    ts_matrix23 m;
    TsMatrix23Rotate(&m, 16384);
    ts_matrix23 post = m, pre = m;
    // PostTranslate on a quarter turn adds (1, 0) to the translation row unrotated. PreTranslate
    // applies the shift first, so it passes through the turn and becomes (0, 1).
    TsMatrix23PostTranslate(&post, 1, 0);
    EXPECT_EQ(post.m[2][0], 1);
    EXPECT_EQ(post.m[2][1], 0);
    TsMatrix23PreTranslate(&pre, 1, 0);
    EXPECT_NEAR(pre.m[2][0], 0, 1e-7);
    EXPECT_NEAR(pre.m[2][1], 1, 1e-7);

    MathRandom random(53);
    // Each Op pairs the in-place Pre and Post forms with the constructor that builds the same
    // transform alone. The lambdas capture nothing, so they convert to the plain function pointers
    // stored here.
    struct Op { const char* name; void (*pre)(ts_matrix23*); void (*post)(ts_matrix23*); void (*build)(ts_matrix23*); };
    const Op kOps[] = {
        {"Rotate", [](ts_matrix23* a) { TsMatrix23PreRotate(a, 5000); }, [](ts_matrix23* a) { TsMatrix23PostRotate(a, 5000); }, [](ts_matrix23* a) { TsMatrix23Rotate(a, 5000); }},
        {"Scale", [](ts_matrix23* a) { TsMatrix23PreScale(a, 2, 3); }, [](ts_matrix23* a) { TsMatrix23PostScale(a, 2, 3); }, [](ts_matrix23* a) { TsMatrix23Scale(a, 2, 3); }},
        {"ShearX", [](ts_matrix23* a) { TsMatrix23PreShearX(a, 0.5f); }, [](ts_matrix23* a) { TsMatrix23PostShearX(a, 0.5f); }, [](ts_matrix23* a) { TsMatrix23ShearX(a, 0.5f); }},
        {"ShearY", [](ts_matrix23* a) { TsMatrix23PreShearY(a, 0.5f); }, [](ts_matrix23* a) { TsMatrix23PostShearY(a, 0.5f); }, [](ts_matrix23* a) { TsMatrix23ShearY(a, 0.5f); }},
        {"Translate", [](ts_matrix23* a) { TsMatrix23PreTranslate(a, 1, 2); }, [](ts_matrix23* a) { TsMatrix23PostTranslate(a, 1, 2); }, [](ts_matrix23* a) { TsMatrix23Translate(a, 1, 2); }},
    };
    for (const Op& op : kOps) {
        SCOPED_TRACE(op.name);
        ts_matrix23 base = Random23(random), x, a = base, b = base;
        op.build(&x);
        op.pre(&a);
        op.post(&b);
        // Pre must equal x * base, so x acts first on row vectors; Post must equal base * x.
        EXPECT_MATRIX_NEAR(ToEigen(a), ToEigen(x) * ToEigen(base), 1e-5);
        EXPECT_MATRIX_NEAR(ToEigen(b), ToEigen(base) * ToEigen(x), 1e-5);
    }
    ts_matrix23 base = Random23(random), self = base, other = base;
    // The operand aliases the destination, and the result must still be the square. The call
    // therefore has to read every entry it needs before overwriting it.
    TsMatrix23Pre(&self, &self);
    EXPECT_MATRIX_NEAR(ToEigen(self), ToEigen(base) * ToEigen(base), 1e-5);
    TsMatrix23Post(&other, &base);
    EXPECT_MATRIX_NEAR(ToEigen(other), ToEigen(base) * ToEigen(base), 1e-5);
    TsMatrix23Identity(&m);
    TsMatrix23Copy(&other, &m);
    EXPECT_EQ(std::memcmp(&other, &m, sizeof m), 0);
}

// Each Case gives three vertices, the expected (nx, ny, nz, d) with n·p = d, and the return code.
// Degenerate inputs return 1 and still get normal +z, with d equal to v0's z.
TEST(PlaneEquation, DocumentedCases)
{
    struct Case { const char* name; ts_vector3 v0, v1, v2; ts_vector4 eqn; int result; };
    const Case kCases[] = {
        {"xy plane", {{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}, {{0, 0, 1, 0}}, 0},
        {"three equal points", {{2, 3, 4}}, {{2, 3, 4}}, {{2, 3, 4}}, {{0, 0, 1, 4}}, 1},
        {"collinear points", {{0, 0, 1}}, {{1, 1, 2}}, {{2, 2, 3}}, {{0, 0, 1, 1}}, 1},
        {"plane z = 5", {{0, 0, 5}}, {{1, 0, 5}}, {{0, 1, 5}}, {{0, 0, 1, 5}}, 0},
        {"clockwise turns the normal", {{0, 0, 5}}, {{0, 1, 5}}, {{1, 0, 5}}, {{0, 0, -1, -5}}, 0},
        {"plane x = 2", {{2, 0, 0}}, {{2, 3, 0}}, {{2, 0, 7}}, {{1, 0, 0, 2}}, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ts_vector4 eqn;
        EXPECT_EQ(TsPlaneEquation(&eqn, &c.v0, &c.v1, &c.v2), c.result);
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(eqn.v[i], c.eqn.v[i]) << i;
    }
    // Random triangles: unit normal, every vertex on the plane.
    MathRandom random(54);
    // Random triangles in [-5, 5]^3 are assumed never degenerate, so any nonzero return stops the
    // test. Vertices are compared on the plane within 1e-4 because coordinates up to 5 magnify
    // float rounding.
    for (int n = 0; n < 100; ++n) {
        ts_vector3 v[3];
        for (auto& p : v)
            p = ts_vector3{{float(random.Uniform(-5, 5)), float(random.Uniform(-5, 5)), float(random.Uniform(-5, 5))}};
        ts_vector4 eqn;
        ASSERT_EQ(TsPlaneEquation(&eqn, &v[0], &v[1], &v[2]), 0);
        Eigen::Vector3d normal(eqn.v[X], eqn.v[Y], eqn.v[Z]);
        EXPECT_NEAR(normal.norm(), 1, 1e-6);
        for (const auto& p : v)
            EXPECT_NEAR(normal.dot(Eigen::Vector3d(p.v[X], p.v[Y], p.v[Z])), eqn.v[W], 1e-4);
    }
}
