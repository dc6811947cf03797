// 2x3 matrices, the affine transforms of 2D texture coordinates (rows 0 and 1 linear, row 2 the
// translation, row vectors), and the plane equation through three points. The Pre/Post family
// works in locals, so it is reentrant.
#include "math/math_private.h"

#include <cmath>
#include <initializer_list>

// Both checks expand to MATH_CHECK, which returns with no value, so they fit only functions
// returning void; TsMatrix23Inverse spells out MATH_CHECK_R so it can return 0 instead.
#define CHECK_DEST(p) MATH_CHECK("Destination matrix is NULL", p != NULL)
#define CHECK_SRC(p) MATH_CHECK("Source matrix is NULL", p != NULL)

// Arguments run row by row: (m00, m01) is row 0, (m10, m11) row 1 and (m20, m21) the translation
// row.
static inline void set23(ts_matrix23* mat, ts_scalar m00, ts_scalar m01, ts_scalar m10,
                         ts_scalar m11, ts_scalar m20, ts_scalar m21)
{
    mat->m[0][0] = m00; mat->m[0][1] = m01;
    mat->m[1][0] = m10; mat->m[1][1] = m11;
    mat->m[2][0] = m20; mat->m[2][1] = m21;
}

void TsMatrix23Identity(ts_matrix23* mat)
{
    CHECK_DEST(mat);
    set23(mat, 1, 0, 0, 1, 0, 0);
}

void TsMatrix23Rotate(ts_matrix23* mat, ts_angle a)
{
    CHECK_DEST(mat);
    ts_scalar c = TS_COS(a), s = TS_SIN(a);
    // With row vectors, the point (x, y) maps to (x c - y s, x s + y c).
    set23(mat, c, s, -s, c, 0, 0);
}

void TsMatrix23Translate(ts_matrix23* mat, ts_scalar x, ts_scalar y)
{
    CHECK_DEST(mat);
    set23(mat, 1, 0, 0, 1, x, y);
}

void TsMatrix23Scale(ts_matrix23* mat, ts_scalar sx, ts_scalar sy)
{
    CHECK_DEST(mat);
    set23(mat, sx, 0, 0, sy, 0, 0);
}

void TsMatrix23ShearX(ts_matrix23* mat, ts_scalar sy)
{
    CHECK_DEST(mat);
    // Maps (x, y) to (x, x sy + y): only the second coordinate changes.
    set23(mat, 1, sy, 0, 1, 0, 0);
}

void TsMatrix23ShearY(ts_matrix23* mat, ts_scalar sx)
{
    CHECK_DEST(mat);
    // Maps (x, y) to (x + y sx, y).
    set23(mat, 1, 0, sx, 1, 0, 0);
}

void TsMatrix23Copy(ts_matrix23* A, const ts_matrix23* B)
{
    CHECK_DEST(A);
    CHECK_SRC(B);
    *A = *B;
}

// Computes B followed by C: B's translation row passes through C's 2x2 part, then C's translation
// is added. Example: B translates by (1, 0) and C scales by 2, so row 2 becomes (2, 0). A is
// written entry by entry while B and C are still read, so A must not alias either of them.
static inline void mul23(ts_matrix23* A, const ts_matrix23* B, const ts_matrix23* C)
{
    const ts_scalar(*b)[2] = B->m;
    const ts_scalar(*c)[2] = C->m;
    A->m[0][0] = b[0][0] * c[0][0] + b[0][1] * c[1][0];
    A->m[0][1] = b[0][0] * c[0][1] + b[0][1] * c[1][1];
    A->m[1][0] = b[1][0] * c[0][0] + b[1][1] * c[1][0];
    A->m[1][1] = b[1][0] * c[0][1] + b[1][1] * c[1][1];
    A->m[2][0] = b[2][0] * c[0][0] + b[2][1] * c[1][0] + c[2][0];
    A->m[2][1] = b[2][0] * c[0][1] + b[2][1] * c[1][1] + c[2][1];
}

void TsMatrix23Mul(ts_matrix23* A, const ts_matrix23* B, const ts_matrix23* C)
{
    CHECK_DEST(A);
    CHECK_SRC(B);
    MATH_CHECK("Transformation matrix is NULL", C != NULL);
    // These checks exist because mul23 overwrites A while it is still reading its operands.
    MATH_CHECK("Source may not be Destination", A != B);
    MATH_CHECK("Transformation matrix may not be Destination", A != C);
    mul23(A, B, C);
}

ts_scalar TsMatrix23Inverse(ts_matrix23* A, const ts_matrix23* B)
{
    MATH_CHECK_R("Destination matrix is NULL", A != NULL, 0);
    MATH_CHECK_R("Source matrix is NULL", B != NULL, 0);
    MATH_CHECK_R("Source may not be Destination", A != B, 0);
    const ts_scalar(*m)[2] = B->m;
    // The two determinant terms are summed by sign, so that pos - neg is the sum of their
    // magnitudes for the relative test below.
    ts_scalar pos = 0, neg = 0;
    for (ts_scalar term : {m[0][0] * m[1][1], -m[1][0] * m[0][1]}) {
        if (term >= 0)
            pos += term;
        else
            neg += term;
    }
    ts_scalar det = pos + neg;
    // On either singular test A is left unwritten and 0 is returned.
    if (std::fabs(det) <= kMathEpsilon22)
        return 0;
    // This catches cancellation. For example, terms 1 and -0.9999999 give a det far smaller than
    // their magnitudes.
    if (std::fabs(det / (pos - neg)) < kMathRelativeSingular)
        return 0;
    ts_scalar r = 1.0f / det;
    // The new translation row is -t L^-1, where t is B's row 2 and L^-1 is the adjugate divided by
    // det.
    set23(A, m[1][1] * r, -m[0][1] * r, -m[1][0] * r, m[0][0] * r,
          (m[1][0] * m[2][1] - m[1][1] * m[2][0]) * r, (m[0][1] * m[2][0] - m[2][1] * m[0][0]) * r);
    // A nonzero result means A was written; callers tell the singular case by the 0 return.
    return det;
}

// Builds the adjugate without dividing by the determinant, so the result is the inverse only when
// det is 1, as with a rotation.
void TsMatrix23LPInverse(ts_matrix23* A, const ts_matrix23* B)
{
    CHECK_DEST(A);
    CHECK_SRC(B);
    MATH_CHECK("Source may not be Destination", A != B);
    const ts_scalar(*m)[2] = B->m;
    A->m[0][0] = m[1][1];
    A->m[0][1] = -m[0][1];
    A->m[1][0] = -m[1][0];
    A->m[1][1] = m[0][0];
    // This reads A's rows written just above, so those four assignments must come first, and A
    // must differ from B.
    A->m[2][0] = -(m[2][0] * A->m[0][0] + m[2][1] * A->m[1][0]);
    A->m[2][1] = -(m[2][0] * A->m[0][1] + m[2][1] * A->m[1][1]);
}

// Keeps B's translation and replaces the 2x2 part with a rotation taken from row 1's direction.
// Row 0 becomes (y, -x), perpendicular to that direction, and B's row 0 is ignored.
void TsMatrix23LPNormalise(ts_matrix23* A, const ts_matrix23* B)
{
    CHECK_DEST(A);
    CHECK_SRC(B);
    ts_scalar x = B->m[1][0], y = B->m[1][1];
    ts_scalar len = std::sqrt(x * x + y * y);
    // A row 1 at or below 2^-22 in length gives an identity 2x2 part.
    if (len <= kMathEpsilon22) {
        x = 1;
        y = 0;
    } else {
        x /= len;
        y /= len;
    }
    ts_scalar tx = B->m[2][0], ty = B->m[2][1];
    // Every read of B happens before this write, so A may be B.
    set23(A, y, -x, x, y, tx, ty);
}

// The last check has no semicolon, so the call site supplies it. A != B is needed because v[0] is
// written before B's v[0] is read again for v[1].
#define CHECK_APPLY()                                                              \
    MATH_CHECK("Destination vector is NULL", A != NULL);                           \
    MATH_CHECK("Source vector is NULL", B != NULL);                                \
    MATH_CHECK("Transformation matrix is NULL", C != NULL);                        \
    MATH_CHECK("Source and Destination vector may not be the same.", A != B)

// Transforms a point: the translation row is added.
void TsMatrix23ApplyP(ts_vector2* A, const ts_vector2* B, const ts_matrix23* C)
{
    CHECK_APPLY();
    A->v[0] = B->v[0] * C->m[0][0] + B->v[1] * C->m[1][0] + C->m[2][0];
    A->v[1] = B->v[0] * C->m[0][1] + B->v[1] * C->m[1][1] + C->m[2][1];
}

// Transforms a direction: the translation row is not read.
void TsMatrix23ApplyV(ts_vector2* A, const ts_vector2* B, const ts_matrix23* C)
{
    CHECK_APPLY();
    A->v[0] = B->v[0] * C->m[0][0] + B->v[1] * C->m[1][0];
    A->v[1] = B->v[0] * C->m[0][1] + B->v[1] * C->m[1][1];
}

// Multiplies by the transpose of the 2x2 part; the translation row is not read.
void TsMatrix23TApplyP(ts_vector2* A, const ts_vector2* B, const ts_matrix23* C)
{
    CHECK_APPLY();
    A->v[0] = B->v[0] * C->m[0][0] + B->v[1] * C->m[0][1];
    A->v[1] = B->v[0] * C->m[1][0] + B->v[1] * C->m[1][1];
}

void TsMatrix23TApplyV(ts_vector2* A, const ts_vector2* B, const ts_matrix23* C)
{
    CHECK_APPLY();
    A->v[0] = B->v[0] * C->m[0][0] + B->v[1] * C->m[0][1];
    A->v[1] = B->v[0] * C->m[1][0] + B->v[1] * C->m[1][1];
}

// Sets mat to A followed by mat. The product goes to a local first, so A may be mat itself.
void TsMatrix23Pre(ts_matrix23* mat, const ts_matrix23* A)
{
    CHECK_DEST(mat);
    MATH_CHECK("Pre-multiplying matrix is NULL", A != NULL);
    ts_matrix23 product;
    mul23(&product, A, mat);
    *mat = product;
}

// Sets mat to mat followed by A.
void TsMatrix23Post(ts_matrix23* mat, const ts_matrix23* A)
{
    CHECK_DEST(mat);
    MATH_CHECK("Post-multiplying matrix is NULL", A != NULL);
    ts_matrix23 product;
    mul23(&product, mat, A);
    *mat = product;
}

// Each pair builds its operand into a local. The Pre form applies the operand before mat, and the
// Post form applies it after.
#define PRE_POST(pre_name, post_name, params, build)                              \
    void pre_name params                                                          \
    {                                                                             \
        CHECK_DEST(mat);                                                          \
        ts_matrix23 operand, product;                                             \
        build;                                                                    \
        mul23(&product, &operand, mat);                                           \
        *mat = product;                                                           \
    }                                                                             \
    void post_name params                                                         \
    {                                                                             \
        CHECK_DEST(mat);                                                          \
        ts_matrix23 operand, product;                                             \
        build;                                                                    \
        mul23(&product, mat, &operand);                                           \
        *mat = product;                                                           \
    }

PRE_POST(TsMatrix23PreRotate, TsMatrix23PostRotate, (ts_matrix23 * mat, ts_angle a),
         TsMatrix23Rotate(&operand, a))
PRE_POST(TsMatrix23PreScale, TsMatrix23PostScale, (ts_matrix23 * mat, ts_scalar sx, ts_scalar sy),
         TsMatrix23Scale(&operand, sx, sy))
PRE_POST(TsMatrix23PreShearX, TsMatrix23PostShearX, (ts_matrix23 * mat, ts_scalar sy),
         TsMatrix23ShearX(&operand, sy))
PRE_POST(TsMatrix23PreShearY, TsMatrix23PostShearY, (ts_matrix23 * mat, ts_scalar sx),
         TsMatrix23ShearY(&operand, sx))

void TsMatrix23PreTranslate(ts_matrix23* mat, ts_scalar x, ts_scalar y)
{
    CHECK_DEST(mat);
    ts_matrix23 operand, product;
    TsMatrix23Translate(&operand, x, y);
    // A translation applied first passes through mat's 2x2 part, so the full product is needed
    // here.
    mul23(&product, &operand, mat);
    *mat = product;
}

void TsMatrix23PostTranslate(ts_matrix23* mat, ts_scalar x, ts_scalar y)
{
    CHECK_DEST(mat);
    // For a translation applied last, the product only adds (x, y) to row 2, so the multiply is
    // skipped.
    mat->m[2][0] += x;
    mat->m[2][1] += y;
}

// [SECTION] Plane equation

int TsPlaneEquation(ts_vector4* eqn, const ts_vector3* v0, const ts_vector3* v1,
                    const ts_vector3* v2)
{
    // Null arguments return 1, the same value as the degenerate case.
    MATH_CHECK_R("TsPlaneEquation: Equation is NULL", eqn != NULL, 1);
    MATH_CHECK_R("TsPlaneEquation: Vector 0 is NULL", v0 != NULL, 1);
    MATH_CHECK_R("TsPlaneEquation: Vector 1 is NULL", v1 != NULL, 1);
    MATH_CHECK_R("TsPlaneEquation: Vector 2 is NULL", v2 != NULL, 1);
    ts_scalar a[3], b[3], n[3];
    for (int i = 0; i < 3; ++i) {
        a[i] = v1->v[i] - v0->v[i];
        b[i] = v2->v[i] - v0->v[i];
    }
    // The normal is (v1 - v0) x (v2 - v0).
    math_cross(n, a, b);
    ts_scalar len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // Only an exactly zero cross product counts as degenerate, such as coincident or collinear
    // points; the normal then falls back to (0, 0, 1).
    int degenerate = len == 0;
    if (degenerate) {
        n[0] = 0;
        n[1] = 0;
        n[2] = 1;
    } else {
        ts_scalar r = 1.0f / len;
        n[0] *= r;
        n[1] *= r;
        n[2] *= r;
    }
    // W holds n · v0, so points p on the plane satisfy n · p = W. Example: (0,0,5), (1,0,5),
    // (0,1,5) give n = (0,0,1) and W = 5.
    ts_scalar w = n[0] * v0->v[X] + n[1] * v0->v[Y] + n[2] * v0->v[Z];
    eqn->v[X] = n[0];
    eqn->v[Y] = n[1];
    eqn->v[Z] = n[2];
    eqn->v[W] = w;
    // Returns 1 for a degenerate triangle and 0 otherwise.
    return degenerate;
}
