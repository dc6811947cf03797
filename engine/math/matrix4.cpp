// 4x4 homogeneous matrices, used for projection. Row vectors as for 3x4 matrices, with the
// fourth column in use; a 3x4 matrix embeds with the fourth column (0, 0, 0, 1).
#include "math/math_private.h"

#include <cmath>

#define CHECK_DEST(p) MATH_CHECK("Destination matrix is NULL", p != NULL)
#define CHECK_SRC(p) MATH_CHECK("Source matrix is NULL", p != NULL)

void TsMatrix4Copy(ts_matrix4* A, const ts_matrix4* B)
{
    CHECK_DEST(A);
    CHECK_SRC(B);
    *A = *B;
}

// Plain 4x4 product A = B * C, component (i, j) being row i of B dotted with column j of C; A is
// written while B and C are read, so each caller either checks for aliasing or passes locals.
static inline void mul4(ts_matrix4* A, const ts_matrix4* B, const ts_matrix4* C)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            A->m[i][j] = B->m[i][0] * C->m[0][j] + B->m[i][1] * C->m[1][j] +
                         B->m[i][2] * C->m[2][j] + B->m[i][3] * C->m[3][j];
}

void TsMatrix4Mul(ts_matrix4* A, const ts_matrix4* B, const ts_matrix4* C)
{
    CHECK_DEST(A);
    CHECK_SRC(B);
    MATH_CHECK("Transformation matrix is NULL", C != NULL);
    MATH_CHECK("Source may not be destination", A != B);
    MATH_CHECK("Transformation matrix may not be destination", A != C);
    mul4(A, B, C);
}

static void set_diagonal(ts_matrix4* mat, ts_scalar d0, ts_scalar d1, ts_scalar d2)
{
    // All 16 entries are cleared first so nothing of the old contents survives; m[3][3] is always
    // 1, leaving the translation and projection terms zero.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            mat->m[i][j] = 0;
    mat->m[0][0] = d0;
    mat->m[1][1] = d1;
    mat->m[2][2] = d2;
    mat->m[3][3] = 1;
}

void TsMatrix4Identity(ts_matrix4* mat)
{
    CHECK_DEST(mat);
    set_diagonal(mat, 1, 1, 1);
}

void TsMatrix4Scale(ts_matrix4* mat, ts_scalar sx, ts_scalar sy, ts_scalar sz)
{
    CHECK_DEST(mat);
    set_diagonal(mat, sx, sy, sz);
}

void TsMatrix4ShearZ(ts_matrix4* mat, ts_scalar sx, ts_scalar sy)
{
    CHECK_DEST(mat);
    set_diagonal(mat, 1, 1, 1);
    // Row 2 becomes (sx, sy, 1, 0), matching TsMatrix34ShearZ: z is added, scaled, into x and y.
    mat->m[2][0] = sx;
    mat->m[2][1] = sy;
}

// Determinant of the 3x3 matrix with columns p, q, r (entries 1..3 down each column).
static inline ts_scalar det3(ts_scalar p1, ts_scalar p2, ts_scalar p3, ts_scalar q1, ts_scalar q2,
                             ts_scalar q3, ts_scalar r1, ts_scalar r2, ts_scalar r3)
{
    return p1 * (q2 * r3 - q3 * r2) - q1 * (p2 * r3 - p3 * r2) + r1 * (p2 * q3 - p3 * q2);
}

// 3x3 minor of m without row `row` and column `col`.
static ts_scalar minor3(const ts_scalar m[4][4], int row, int col)
{
    // r and c list, in order, the three rows and three columns that survive; for row 1 and col 2
    // they are {0,2,3} and {0,1,3}. det3 then receives the minor column by column.
    int r[3], c[3];
    for (int i = 0, n = 0; i < 4; ++i)
        if (i != row)
            r[n++] = i;
    for (int j = 0, n = 0; j < 4; ++j)
        if (j != col)
            c[n++] = j;
    return det3(m[r[0]][c[0]], m[r[1]][c[0]], m[r[2]][c[0]], m[r[0]][c[1]], m[r[1]][c[1]],
                m[r[2]][c[1]], m[r[0]][c[2]], m[r[1]][c[2]], m[r[2]][c[2]]);
}

ts_scalar TsMatrix4Determinant(const ts_matrix4* mat)
{
    MATH_CHECK_R("Source matrix is NULL", mat != NULL, 0);
    const ts_scalar(*m)[4] = mat->m;
    // Laplace expansion along row 0 with alternating signs.
    return m[0][0] * minor3(m, 0, 0) - m[0][1] * minor3(m, 0, 1) + m[0][2] * minor3(m, 0, 2) -
           m[0][3] * minor3(m, 0, 3);
}

void TsMatrix4Adjoint(ts_matrix4* A, const ts_matrix4* B)
{
    CHECK_DEST(A);
    CHECK_SRC(B);
    ts_matrix4 adj;
    // Entry (i, j) is the signed minor of (j, i), the cofactor matrix transposed, so B times adj
    // is det times the identity. adj is a local, so A may be B.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            adj.m[i][j] = ((i + j) & 1 ? -1.0f : 1.0f) * minor3(B->m, j, i);
    *A = adj;
}

ts_scalar TsMatrix4Inverse(ts_matrix4* A, const ts_matrix4* B)
{
    MATH_CHECK_R("Destination matrix is NULL", A != NULL, 0);
    MATH_CHECK_R("Source matrix is NULL", B != NULL, 0);
    MATH_CHECK_R("Source may not be destination", A != B, 0);
    // The adjugate is written to A before the singularity test, so when 0 is returned A holds it
    // unscaled; the determinant is then read from B, which the A != B check keeps intact.
    TsMatrix4Adjoint(A, B);
    ts_scalar det = TsMatrix4Determinant(B);
    if (std::fabs(det) < kMathEpsilon22)
        return 0;
    // Dividing the adjugate by the determinant gives the inverse.
    ts_scalar r = 1.0f / det;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            A->m[i][j] *= r;
    return det;
}

void TsMatrix4Perspective(ts_matrix4* mat, ts_angle field_of_view, ts_scalar aspect,
                          ts_scalar hither, ts_scalar yon)
{
    CHECK_DEST(mat);
    // The cotangent of half the field of view needs a non-zero sine: fields of view 0 and 1 unit
    // halve to 0.
    MATH_CHECK_AS("Divide by zero error", "TS_SIN((ts_angle)(field_of_view/2)) != 0",
                  TS_SIN((ts_angle)(field_of_view / 2)) != 0);
    MATH_CHECK("Divide by zero error, aspect=0", aspect != 0);
    MATH_CHECK("Divide by zero error, yon-hither=0", yon - hither != 0);
    ts_angle half = ts_angle(field_of_view / 2);
    // y is scaled by the cotangent and x also divided by aspect: for a cotangent of 1 and an
    // aspect of 2, m[0][0] is 0.5.
    ts_scalar cot = TS_COS(half) / TS_SIN(half);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            mat->m[i][j] = 0;
    mat->m[0][0] = cot / aspect;
    mat->m[1][1] = cot;
    mat->m[2][2] = (yon + hither) / (yon - hither);
    mat->m[3][2] = -2 * yon * hither / (yon - hither);
    // Under row vectors the output w is the input z times -1 (m[3][3] stays 0), so the later
    // divide is by -z.
    mat->m[2][3] = -1;
}

// [SECTION] Applying to vectors

#define CHECK_APPLY()                                                              \
    MATH_CHECK("Destination vector is NULL", A != NULL);                           \
    MATH_CHECK("Source vector is NULL", B != NULL);                                \
    MATH_CHECK("Transformation matrix is NULL", C != NULL);                        \
    MATH_CHECK_AS("Source and Destination vector may not be the same.", "A != B",  \
                  (const void*)A != (const void*)B)

static inline void apply4(ts_vector4* A, const ts_scalar b[4], const ts_matrix4* C)
{
    // Row vector times matrix: component j is the input dotted with column j.
    for (int j = 0; j < 4; ++j)
        A->v[j] = b[0] * C->m[0][j] + b[1] * C->m[1][j] + b[2] * C->m[2][j] + b[3] * C->m[3][j];
}

static inline void tapply4(ts_vector4* A, const ts_scalar b[4], const ts_matrix4* C)
{
    // Reads rows instead of columns, which multiplies by the transpose.
    for (int j = 0; j < 4; ++j)
        A->v[j] = b[0] * C->m[j][0] + b[1] * C->m[j][1] + b[2] * C->m[j][2] + b[3] * C->m[j][3];
}

void TsMatrix4Apply(ts_vector4* A, const ts_vector4* B, const ts_matrix4* C)
{
    CHECK_APPLY();
    apply4(A, B->v, C);
}

void TsMatrix4ApplyP(ts_vector4* A, const ts_vector3* B, const ts_matrix4* C)
{
    CHECK_APPLY();
    // As a point, w is 1, so row 3 (the translation) contributes.
    const ts_scalar b[4] = {B->v[0], B->v[1], B->v[2], 1};
    apply4(A, b, C);
}

void TsMatrix4ApplyV(ts_vector4* A, const ts_vector3* B, const ts_matrix4* C)
{
    CHECK_APPLY();
    // As a direction, w is 0, so row 3 drops out.
    const ts_scalar b[4] = {B->v[0], B->v[1], B->v[2], 0};
    apply4(A, b, C);
}

void TsMatrix4TApply(ts_vector4* A, const ts_vector4* B, const ts_matrix4* C)
{
    CHECK_APPLY();
    tapply4(A, B->v, C);
}

void TsMatrix4TApplyP(ts_vector4* A, const ts_vector3* B, const ts_matrix4* C)
{
    CHECK_APPLY();
    // Under the transpose, w = 1 adds column 3 rather than row 3.
    const ts_scalar b[4] = {B->v[0], B->v[1], B->v[2], 1};
    tapply4(A, b, C);
}

void TsMatrix4TApplyV(ts_vector4* A, const ts_vector3* B, const ts_matrix4* C)
{
    CHECK_APPLY();
    const ts_scalar b[4] = {B->v[0], B->v[1], B->v[2], 0};
    tapply4(A, b, C);
}

// [SECTION] Mixed 3x4 and 4x4

static inline void expand34(ts_matrix4* A, const ts_matrix34* B)
{
    // Embeds the 3x4 matrix with column 3 = (0,0,0,1), so a point with w 1 keeps w 1.
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 3; ++j)
            A->m[i][j] = B->m[i][j];
        A->m[i][3] = i == 3 ? 1.0f : 0.0f;
    }
}

void TsMatrix4Copy34(ts_matrix4* A, const ts_matrix34* B)
{
    CHECK_DEST(A);
    CHECK_SRC(B);
    expand34(A, B);
}

void TsMatrix4Mul34(ts_matrix4* A, const ts_matrix34* B, const ts_matrix4* C)
{
    CHECK_DEST(A);
    CHECK_SRC(B);
    MATH_CHECK("Transformation matrix is NULL", C != NULL);
    // B is expanded into the local b before the product, so only C can alias the output.
    MATH_CHECK("Transformation matrix may not be destination", A != C);
    ts_matrix4 b;
    expand34(&b, B);
    mul4(A, &b, C);
}

void TsMatrix4Pre34(ts_matrix4* A, const ts_matrix34* B)
{
    CHECK_DEST(A);
    CHECK_SRC(B);
    // A is copied to a before mul4 overwrites it; the result is expand(B) * A, so B acts first
    // under row vectors.
    ts_matrix4 b, a = *A;
    expand34(&b, B);
    mul4(A, &b, &a);
}
