// 3x4 affine matrices: row vectors, rows 0..2 the linear part, row 3 the translation, an implicit
// fourth column (0, 0, 0, 1). Products are written out element by element. The Pre/Post family
// builds its operand and product in locals, so every function is reentrant and `mat` may be
// passed as the operand of its own Pre/Post.
#include "math/math_private.h"

#include <cmath>
#include <cstring>

#define CHECK_DEST(p) MATH_CHECK("Destination matrix is NULL", p != NULL)
#define CHECK_SRC(p) MATH_CHECK("Source matrix is NULL", p != NULL)

// [SECTION] Constructors

static inline void set_rows(ts_matrix34* mat, ts_scalar m00, ts_scalar m01, ts_scalar m02,
                            ts_scalar m10, ts_scalar m11, ts_scalar m12, ts_scalar m20,
                            ts_scalar m21, ts_scalar m22, ts_scalar m30, ts_scalar m31,
                            ts_scalar m32)
{
    // Arguments run row by row, mRC being row R and column C, so each call reads as the matrix
    // laid out; the last three arguments are the translation row.
    mat->m[0][0] = m00; mat->m[0][1] = m01; mat->m[0][2] = m02;
    mat->m[1][0] = m10; mat->m[1][1] = m11; mat->m[1][2] = m12;
    mat->m[2][0] = m20; mat->m[2][1] = m21; mat->m[2][2] = m22;
    mat->m[3][0] = m30; mat->m[3][1] = m31; mat->m[3][2] = m32;
}

void TsMatrix34Identity(ts_matrix34* mat)
{
    CHECK_DEST(mat);
    set_rows(mat, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0);
}

void TsMatrix34RotateX(ts_matrix34* mat, ts_angle a)
{
    CHECK_DEST(mat);
    ts_scalar c = TS_COS(a), s = TS_SIN(a);
    // Under row vectors, the point (0,1,0) maps to row 1, which is (0,c,s), so a positive a turns
    // +y toward +z.
    set_rows(mat, 1, 0, 0, 0, c, s, 0, -s, c, 0, 0, 0);
}

void TsMatrix34RotateY(ts_matrix34* mat, ts_angle a)
{
    CHECK_DEST(mat);
    ts_scalar c = TS_COS(a), s = TS_SIN(a);
    // The point (0,0,1) maps to row 2, which is (s,0,c), so a positive a turns +z toward +x.
    set_rows(mat, c, 0, -s, 0, 1, 0, s, 0, c, 0, 0, 0);
}

void TsMatrix34RotateZ(ts_matrix34* mat, ts_angle a)
{
    CHECK_DEST(mat);
    ts_scalar c = TS_COS(a), s = TS_SIN(a);
    // The point (1,0,0) maps to row 0, which is (c,s,0), so a positive a turns +x toward +y; a
    // quarter turn (c 0, s 1) gives the rows (0,1,0), (-1,0,0), (0,0,1).
    set_rows(mat, c, s, 0, -s, c, 0, 0, 0, 1, 0, 0, 0);
}

void TsMatrix34Rotate(ts_matrix34* mat, ts_angle a, const ts_vector3* axis)
{
    CHECK_DEST(mat);
    MATH_CHECK("Rotation axis is NULL", axis != NULL);
    // t is 1 - cos a; the rows below are the axis-angle rotation in row-vector form, the transpose
    // of the column-vector formula.
    ts_scalar c = TS_COS(a), s = TS_SIN(a), t = 1.0f - c;
    // The axis is used as given, so the result is a pure rotation only for a unit axis; with the
    // axis (0,0,1) the rows reduce to those of TsMatrix34RotateZ, whose last diagonal entry t + c
    // is 1.
    ts_scalar nx = axis->v[X], ny = axis->v[Y], nz = axis->v[Z];
    set_rows(mat,
             nx * nx * t + c, nx * ny * t + nz * s, nx * nz * t - ny * s,
             nx * ny * t - nz * s, ny * ny * t + c, ny * nz * t + nx * s,
             nx * nz * t + ny * s, ny * nz * t - nx * s, nz * nz * t + c,
             0, 0, 0);
}

void TsMatrix34Translate(ts_matrix34* mat, ts_scalar x, ts_scalar y, ts_scalar z)
{
    CHECK_DEST(mat);
    // Only row 3 differs from the identity, so a point p maps to p + (x,y,z), while a direction
    // applied without row 3 is left unchanged.
    set_rows(mat, 1, 0, 0, 0, 1, 0, 0, 0, 1, x, y, z);
}

void TsMatrix34Scale(ts_matrix34* mat, ts_scalar sx, ts_scalar sy, ts_scalar sz)
{
    CHECK_DEST(mat);
    // Zero or negative factors are accepted; a zero factor gives a zero determinant.
    set_rows(mat, sx, 0, 0, 0, sy, 0, 0, 0, sz, 0, 0, 0);
}

void TsMatrix34ShearX(ts_matrix34* mat, ts_scalar sy, ts_scalar sz)
{
    CHECK_DEST(mat);
    // Row 0 is (1, sy, sz), so a point's x is added, scaled, into y and z: (2,0,0) maps to (2,
    // 2*sy, 2*sz).
    set_rows(mat, 1, sy, sz, 0, 1, 0, 0, 0, 1, 0, 0, 0);
}

void TsMatrix34ShearY(ts_matrix34* mat, ts_scalar sx, ts_scalar sz)
{
    CHECK_DEST(mat);
    // Row 1 carries y into x and z: (0,1,0) maps to (sx, 1, sz).
    set_rows(mat, 1, 0, 0, sx, 1, sz, 0, 0, 1, 0, 0, 0);
}

void TsMatrix34ShearZ(ts_matrix34* mat, ts_scalar sx, ts_scalar sy)
{
    CHECK_DEST(mat);
    // Row 2 carries z into x and y: (0,0,1) maps to (sx, sy, 1).
    set_rows(mat, 1, 0, 0, 0, 1, 0, sx, sy, 1, 0, 0, 0);
}

// [SECTION] Copy, product and inverses

void TsMatrix34Copy(ts_matrix34* A, const ts_matrix34* B)
{
    CHECK_DEST(A);
    CHECK_SRC(B);
    *A = *B;
}

// Computes A = B * C with the implicit fourth column: the linear parts multiply as 3x3 matrices,
// and row 3 is B's translation pushed through C's linear part plus C's translation, so B acts on a
// point first and C second. For two pure translations, B by t and C by u, row 3 comes out as t +
// u.
static inline void mul34(ts_matrix34* A, const ts_matrix34* B, const ts_matrix34* C)
{
    const ts_scalar(*b)[3] = B->m;
    const ts_scalar(*c)[3] = C->m;
    A->m[0][0] = b[0][0] * c[0][0] + b[0][1] * c[1][0] + b[0][2] * c[2][0];
    A->m[0][1] = b[0][0] * c[0][1] + b[0][1] * c[1][1] + b[0][2] * c[2][1];
    A->m[0][2] = b[0][0] * c[0][2] + b[0][1] * c[1][2] + b[0][2] * c[2][2];
    A->m[1][0] = b[1][0] * c[0][0] + b[1][1] * c[1][0] + b[1][2] * c[2][0];
    A->m[1][1] = b[1][0] * c[0][1] + b[1][1] * c[1][1] + b[1][2] * c[2][1];
    A->m[1][2] = b[1][0] * c[0][2] + b[1][1] * c[1][2] + b[1][2] * c[2][2];
    A->m[2][0] = b[2][0] * c[0][0] + b[2][1] * c[1][0] + b[2][2] * c[2][0];
    A->m[2][1] = b[2][0] * c[0][1] + b[2][1] * c[1][1] + b[2][2] * c[2][1];
    A->m[2][2] = b[2][0] * c[0][2] + b[2][1] * c[1][2] + b[2][2] * c[2][2];
    A->m[3][0] = b[3][0] * c[0][0] + b[3][1] * c[1][0] + b[3][2] * c[2][0] + c[3][0];
    A->m[3][1] = b[3][0] * c[0][1] + b[3][1] * c[1][1] + b[3][2] * c[2][1] + c[3][1];
    A->m[3][2] = b[3][0] * c[0][2] + b[3][1] * c[1][2] + b[3][2] * c[2][2] + c[3][2];
}

void TsMatrix34Mul(ts_matrix34* A, const ts_matrix34* B, const ts_matrix34* C)
{
    CHECK_DEST(A);
    CHECK_SRC(B);
    MATH_CHECK("Transformation matrix is NULL", C != NULL);
    // mul34 overwrites A entry by entry while it still reads B and C, so any aliasing would mix
    // old and new values.
    MATH_CHECK("Source Matrix may not be Destination", A != B);
    MATH_CHECK("Transformation matrix may not be Destination", A != C);
    mul34(A, B, C);
}

ts_scalar TsMatrix34Inverse(ts_matrix34* A, const ts_matrix34* B)
{
    MATH_CHECK_R("Destination matrix is NULL", A != NULL, 0);
    MATH_CHECK_R("Source matrix is NULL", B != NULL, 0);
    MATH_CHECK_R("Source Matrix may not be Destination", A != B, 0);
    // Inverts the linear part as its adjugate over the determinant and returns that determinant,
    // or 0 when the matrix is judged singular.
    const ts_scalar(*b)[3] = B->m;

    // The determinant's terms are split by sign so that a determinant that is tiny against its
    // own terms (cancellation) counts as singular.
    const ts_scalar terms[6] = {
        b[0][0] * b[1][1] * b[2][2],  b[0][1] * b[1][2] * b[2][0],  b[0][2] * b[1][0] * b[2][1],
        -b[0][2] * b[1][1] * b[2][0], -b[0][1] * b[1][0] * b[2][2], -b[0][0] * b[1][2] * b[2][1],
    };
    ts_scalar pos = 0, neg = 0;
    for (ts_scalar term : terms) {
        if (term >= 0)
            pos += term;
        else
            neg += term;
    }
    ts_scalar det = pos + neg;
    if (std::fabs(det) <= kMathEpsilon23)
        return 0;
    // pos - neg is the sum of the terms' magnitudes, so the ratio is 1 for the identity (pos 1,
    // neg 0) and near 0 when large terms cancel, which catches near-singular matrices whose
    // entries are big enough to pass the absolute test.
    if (std::fabs(det / (pos - neg)) < kMathRelativeSingular)
        return 0;

    ts_scalar r = 1.0f / det;
    // The result is built in this local and copied at the end, so A is untouched when 0 is
    // returned.
    ts_matrix34 inv;
    // Each entry is a 2x2 cofactor already in transposed position, so the linear part becomes the
    // adjugate times r.
    inv.m[0][0] = (b[1][1] * b[2][2] - b[1][2] * b[2][1]) * r;
    inv.m[0][1] = (b[0][2] * b[2][1] - b[0][1] * b[2][2]) * r;
    inv.m[0][2] = (b[0][1] * b[1][2] - b[0][2] * b[1][1]) * r;
    inv.m[1][0] = (b[1][2] * b[2][0] - b[1][0] * b[2][2]) * r;
    inv.m[1][1] = (b[0][0] * b[2][2] - b[0][2] * b[2][0]) * r;
    inv.m[1][2] = (b[0][2] * b[1][0] - b[0][0] * b[1][2]) * r;
    inv.m[2][0] = (b[1][0] * b[2][1] - b[1][1] * b[2][0]) * r;
    inv.m[2][1] = (b[0][1] * b[2][0] - b[0][0] * b[2][1]) * r;
    inv.m[2][2] = (b[0][0] * b[1][1] - b[0][1] * b[1][0]) * r;
    // The inverse translation is -t times the inverted linear part, so a point mapped to p*L + t
    // comes back: (p*L + t)*L^-1 - t*L^-1 = p.
    for (int j = 0; j < 3; ++j)
        inv.m[3][j] = -(b[3][0] * inv.m[0][j] + b[3][1] * inv.m[1][j] + b[3][2] * inv.m[2][j]);
    *A = inv;
    return det;
}

void TsMatrix34LPInverse(ts_matrix34* A, const ts_matrix34* B)
{
    CHECK_DEST(A);
    CHECK_SRC(B);
    // An in-place transpose would overwrite B->m[j][i] before it is read, and row 3 below still
    // needs B's own translation.
    MATH_CHECK("Source Matrix may not be Destination", A != B);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            A->m[i][j] = B->m[j][i];
    // Uses the rows of A just transposed together with B's translation, giving -t times the
    // transposed linear part.
    for (int j = 0; j < 3; ++j)
        A->m[3][j] =
            -(B->m[3][0] * A->m[0][j] + B->m[3][1] * A->m[1][j] + B->m[3][2] * A->m[2][j]);
}

void TsMatrix34LPNormalise(ts_matrix34* A, const ts_matrix34* B)
{
    CHECK_DEST(A);
    CHECK_SRC(B);
    // Rebuilds an orthogonal frame from the rows: z comes from row 2, x from row 1 crossed with z,
    // and y from z crossed with x; row 0 of B is never read. Since z x (row1 x z) is row 1 minus
    // its part along z, y keeps row 1's direction with that part removed.
    ts_scalar x[3], y[3], z[3], cross[3];
    math_normalise_or_x(z, B->m[2]);
    math_cross(cross, B->m[1], z);
    math_normalise_or_x(x, cross);
    math_cross(y, z, x);
    // Every value is gathered into locals before A is written, so A may be B.
    ts_scalar t[3] = {B->m[3][0], B->m[3][1], B->m[3][2]};
    std::memcpy(A->m[0], x, sizeof x);
    std::memcpy(A->m[1], y, sizeof y);
    std::memcpy(A->m[2], z, sizeof z);
    std::memcpy(A->m[3], t, sizeof t);
}

// [SECTION] Rolling ball, bounds, 4x4 copy

void TsMatrix34RollingBall(ts_matrix34* mat, int dx, int dy, int radius)
{
    CHECK_DEST(mat);
    // Turns a drag of (dx, dy) into a rotation about the in-plane axis (-dy, dx)/dr, perpendicular
    // to the drag, by the angle whose tangent is dr/radius. The sums are done in double, so
    // squaring large integer deltas cannot overflow int.
    double dr = std::sqrt(double(dx) * dx + double(dy) * dy);
    // No movement gives no axis; returning the identity avoids dividing by dr = 0.
    if (dr == 0) {
        TsMatrix34Identity(mat);
        return;
    }
    double nx = -dy / dr, ny = dx / dr;
    double h = std::sqrt(dr * dr + double(radius) * radius);
    // c and s are the cosine and sine of that angle, taken from the triangle with legs radius and
    // dr. For dx 3, dy 4 and radius 5: dr 5, h sqrt(50), c = s ~ 0.707 (45 degrees), axis (-0.8,
    // 0.6, 0).
    double c = radius / h, s = dr / h, t = 1.0 - c;
    ts_scalar m20 = ts_scalar(ny * s), m21 = ts_scalar(-nx * s);
    ts_scalar m01 = ts_scalar(nx * ny * t);
    // These are the entries of TsMatrix34Rotate for the axis (nx, ny, 0): with nz 0 the x/y block
    // is symmetric, and the first two entries of row 2 are the negatives of those in column 2.
    set_rows(mat,
             ts_scalar(nx * nx * t + c), m01, -m20,
             m01, ts_scalar(ny * ny * t + c), -m21,
             m20, m21, ts_scalar(c),
             0, 0, 0);
}

ts_matrix34* TsBoundsToMatrix34(ts_matrix34* mat, const ts_bounds3* bounds)
{
    MATH_CHECK_R("Destination matrix is NULL", mat != NULL, NULL);
    MATH_CHECK_R("Bounds are NULL", bounds != NULL, NULL);
    // Builds the matrix that maps the cube from -1 to 1 on each axis onto the box, by scaling by
    // half the extent and then moving to the centre. For min (0,2,-1) and max (4,2,3): centre
    // (2,2,1) and half (2,1,2), the flat y axis getting 1.
    ts_scalar centre[3], half[3];
    for (int i = 0; i < 3; ++i) {
        ts_scalar lo = bounds->min.v[i], hi = bounds->max.v[i];
        // Each bound is halved before the addition, so lo + hi cannot overflow for extreme floats.
        centre[i] = lo / 2 + hi / 2;
        // A flat axis would get scale 0 and leave the matrix singular; a scale of 1 keeps it
        // invertible.
        half[i] = lo == hi ? 1.0f : hi / 2 - lo / 2;
    }
    TsMatrix34Scale(mat, half[X], half[Y], half[Z]);
    // The post-translate adds to row 3, so the scale acts first and the centre itself is not
    // scaled.
    TsMatrix34PostTranslate(mat, centre[X], centre[Y], centre[Z]);
    return mat;
}

void TsMatrix34Copy4(ts_matrix34* A, const ts_matrix4* B)
{
    CHECK_DEST(A);
    CHECK_SRC(B);
    // Takes the top-left 3x3 and the translation row; column 3 of the 4x4, with any projective
    // terms, is dropped.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            A->m[i][j] = B->m[i][j];
}

// [SECTION] Applying to vectors

#define CHECK_APPLY()                                                              \
    MATH_CHECK("Destination vector is NULL", A != NULL);                           \
    MATH_CHECK("Source vector is NULL", B != NULL);                                \
    MATH_CHECK("Transformation matrix is NULL", C != NULL);                        \
    MATH_CHECK_AS("Source and Destination vector may not be the same.", "A != B",  \
                  (const void*)A != (const void*)B)

void TsMatrix34Apply(ts_vector3* A, const ts_vector4* B, const ts_matrix34* C)
{
    CHECK_APPLY();
    const ts_scalar* b = B->v;
    // B's fourth component weights the translation: w 1 treats B as a point, w 0 as a direction,
    // and any other w scales the translation.
    for (int j = 0; j < 3; ++j)
        A->v[j] = b[0] * C->m[0][j] + b[1] * C->m[1][j] + b[2] * C->m[2][j] + b[3] * C->m[3][j];
}

void TsMatrix34ApplyP(ts_vector3* A, const ts_vector3* B, const ts_matrix34* C)
{
    CHECK_APPLY();
    const ts_scalar* b = B->v;
    // Point form: w is taken as 1, so the translation is added in.
    for (int j = 0; j < 3; ++j)
        A->v[j] = b[0] * C->m[0][j] + b[1] * C->m[1][j] + b[2] * C->m[2][j] + C->m[3][j];
}

void TsMatrix34ApplyV(ts_vector3* A, const ts_vector3* B, const ts_matrix34* C)
{
    CHECK_APPLY();
    const ts_scalar* b = B->v;
    // Direction form: row 3 is skipped, so the vector is only rotated, scaled or sheared.
    for (int j = 0; j < 3; ++j)
        A->v[j] = b[0] * C->m[0][j] + b[1] * C->m[1][j] + b[2] * C->m[2][j];
}

void TsMatrix34TApply(ts_vector4* A, const ts_vector4* B, const ts_matrix34* C)
{
    CHECK_APPLY();
    const ts_scalar* b = B->v;
    // Multiplies by the transpose of the embedded 4x4 matrix: each of the first three outputs is B
    // dotted with a row of the linear part, and w collects B dotted with the translation plus B's
    // own w.
    for (int j = 0; j < 3; ++j)
        A->v[j] = b[0] * C->m[j][0] + b[1] * C->m[j][1] + b[2] * C->m[j][2];
    A->v[3] = b[0] * C->m[3][0] + b[1] * C->m[3][1] + b[2] * C->m[3][2] + b[3];
}

void TsMatrix34TApplyP(ts_vector3* A, const ts_vector3* B, const ts_matrix34* C)
{
    CHECK_APPLY();
    const ts_scalar* b = B->v;
    // Multiplies by the transpose of the linear part only; row 3 is not read, so this gives the
    // same result as TsMatrix34TApplyV.
    for (int j = 0; j < 3; ++j)
        A->v[j] = b[0] * C->m[j][0] + b[1] * C->m[j][1] + b[2] * C->m[j][2];
}

void TsMatrix34TApplyV(ts_vector3* A, const ts_vector3* B, const ts_matrix34* C)
{
    CHECK_APPLY();
    const ts_scalar* b = B->v;
    // For a pure rotation the transpose is the inverse, so this maps a direction back through the
    // rotation.
    for (int j = 0; j < 3; ++j)
        A->v[j] = b[0] * C->m[j][0] + b[1] * C->m[j][1] + b[2] * C->m[j][2];
}

// [SECTION] Pre and Post

void TsMatrix34Pre(ts_matrix34* mat, const ts_matrix34* A)
{
    MATH_CHECK("Destination matrix is NULL", mat != NULL);
    MATH_CHECK("Pre-multiplying matrix is NULL", A != NULL);
    // mat becomes A * mat: under row vectors A acts first, before the transform mat already held.
    // The product goes through a local, so A may be mat.
    ts_matrix34 product;
    mul34(&product, A, mat);
    *mat = product;
}

void TsMatrix34Post(ts_matrix34* mat, const ts_matrix34* A)
{
    MATH_CHECK("Destination matrix is NULL", mat != NULL);
    MATH_CHECK("Post-multiplying matrix is NULL", A != NULL);
    ts_matrix34 product;
    // mat becomes mat * A, so A acts after mat: if mat translates by (5,0,0), a post-scale by 2
    // moves the translation to (10,0,0), while a pre-scale leaves it at (5,0,0).
    mul34(&product, mat, A);
    *mat = product;
}

// Builds the operand with a constructor and multiplies it in front of or behind mat.
#define PRE_POST(pre_name, post_name, params, build)                              \
    void pre_name params                                                          \
    {                                                                             \
        CHECK_DEST(mat);                                                          \
        ts_matrix34 operand;                                                      \
        build;                                                                    \
        ts_matrix34 product;                                                      \
        mul34(&product, &operand, mat);                                           \
        *mat = product;                                                           \
    }                                                                             \
    void post_name params                                                         \
    {                                                                             \
        CHECK_DEST(mat);                                                          \
        ts_matrix34 operand;                                                      \
        build;                                                                    \
        ts_matrix34 product;                                                      \
        mul34(&product, mat, &operand);                                           \
        *mat = product;                                                           \
    }

// Each entry defines a Pre and a Post function that share the parameter list and build the
// constructor's matrix as the operand.
PRE_POST(TsMatrix34PreRotateX, TsMatrix34PostRotateX, (ts_matrix34 * mat, ts_angle a),
         TsMatrix34RotateX(&operand, a))
PRE_POST(TsMatrix34PreRotateY, TsMatrix34PostRotateY, (ts_matrix34 * mat, ts_angle a),
         TsMatrix34RotateY(&operand, a))
PRE_POST(TsMatrix34PreRotateZ, TsMatrix34PostRotateZ, (ts_matrix34 * mat, ts_angle a),
         TsMatrix34RotateZ(&operand, a))
PRE_POST(TsMatrix34PreScale, TsMatrix34PostScale,
         (ts_matrix34 * mat, ts_scalar sx, ts_scalar sy, ts_scalar sz),
         TsMatrix34Scale(&operand, sx, sy, sz))
PRE_POST(TsMatrix34PreShearX, TsMatrix34PostShearX, (ts_matrix34 * mat, ts_scalar sy, ts_scalar sz),
         TsMatrix34ShearX(&operand, sy, sz))
PRE_POST(TsMatrix34PreShearY, TsMatrix34PostShearY, (ts_matrix34 * mat, ts_scalar sx, ts_scalar sz),
         TsMatrix34ShearY(&operand, sx, sz))
PRE_POST(TsMatrix34PreShearZ, TsMatrix34PostShearZ, (ts_matrix34 * mat, ts_scalar sx, ts_scalar sy),
         TsMatrix34ShearZ(&operand, sx, sy))

void TsMatrix34PreRotate(ts_matrix34* mat, ts_angle a, const ts_vector3* axis)
{
    CHECK_DEST(mat);
    MATH_CHECK("Rotation axis is NULL", axis != NULL);
    ts_matrix34 operand, product;
    TsMatrix34Rotate(&operand, a, axis);
    mul34(&product, &operand, mat);
    *mat = product;
}

void TsMatrix34PostRotate(ts_matrix34* mat, ts_angle a, const ts_vector3* axis)
{
    CHECK_DEST(mat);
    MATH_CHECK("Rotation axis is NULL", axis != NULL);
    ts_matrix34 operand, product;
    TsMatrix34Rotate(&operand, a, axis);
    mul34(&product, mat, &operand);
    *mat = product;
}

void TsMatrix34PreTranslate(ts_matrix34* mat, ts_scalar x, ts_scalar y, ts_scalar z)
{
    CHECK_DEST(mat);
    ts_matrix34 operand, product;
    // A pre-translation moves the point before mat's linear part acts, so the offset is rotated
    // and scaled by mat and needs the full product.
    TsMatrix34Translate(&operand, x, y, z);
    mul34(&product, &operand, mat);
    *mat = product;
}

// A shortcut for multiplying by a translation: with an identity linear part, mul34 would leave
// rows 0..2 unchanged and add (x, y, z) to row 3, which is all this does.
void TsMatrix34PostTranslate(ts_matrix34* mat, ts_scalar x, ts_scalar y, ts_scalar z)
{
    CHECK_DEST(mat);
    mat->m[3][0] += x;
    mat->m[3][1] += y;
    mat->m[3][2] += z;
}
