// Unit quaternions and Euler angles in the 24 axis orders, and their conversions to and from
// matrices. Matrices follow the row-vector convention: the matrix of a quaternion or of a set of
// Euler angles is the transpose of the column-vector rotation matrix of the same rotation.
//
// An Euler order is a 5-bit code: bits 0-1 the first axis i, bit 2 odd parity (the second axis
// is the one before i), bit 3 repetition (the third rotation is about i again), bit 4 rotating
// frame (the angles are taken as (c, b, a)).
#include "math/math_private.h"

#include <cmath>

// (i, j, k, 0) per order; only the low three bits matter.
static const uint8_t OrderAxes[32][4] = {
    {0, 1, 2, 0}, {1, 2, 0, 0}, {2, 0, 1, 0}, {0, 0, 0, 0},
    {0, 2, 1, 0}, {1, 0, 2, 0}, {2, 1, 0, 0}, {0, 0, 0, 0},
    {0, 1, 2, 0}, {1, 2, 0, 0}, {2, 0, 1, 0}, {0, 0, 0, 0},
    {0, 2, 1, 0}, {1, 0, 2, 0}, {2, 1, 0, 0}, {0, 0, 0, 0},
    {0, 1, 2, 0}, {1, 2, 0, 0}, {2, 0, 1, 0}, {0, 0, 0, 0},
    {0, 2, 1, 0}, {1, 0, 2, 0}, {2, 1, 0, 0}, {0, 0, 0, 0},
    {0, 1, 2, 0}, {1, 2, 0, 0}, {2, 0, 1, 0}, {0, 0, 0, 0},
    {0, 2, 1, 0}, {1, 0, 2, 0}, {2, 1, 0, 0}, {0, 0, 0, 0},
};

enum : uint8_t
{
    kOrderParityOdd = 4,
    kOrderRepeat = 8,
    kOrderRotatingFrame = 16
};

#define CHECK_QUAT_DEST(q) MATH_CHECK_R("Destination Quaternion is NULL", q != NULL, NULL)
#define CHECK_QUAT_SRC(q, r) MATH_CHECK_R("Source Quaternion is NULL", q != NULL, r)

// [SECTION] Quaternion algebra

ts_quat* TsQuatMul(ts_quat* q, const ts_quat* l, const ts_quat* r)
{
    CHECK_QUAT_DEST(q);
    CHECK_QUAT_SRC(l, NULL);
    CHECK_QUAT_SRC(r, NULL);
    // Eight-multiplication factorisation of the Hamilton product.
    ts_scalar a1 = (r->y + r->x) * (l->z + l->x);
    ts_scalar a2 = (r->w - r->z) * (l->w + l->y);
    ts_scalar a3 = (r->w + r->z) * (l->w - l->y);
    ts_scalar a4 = a1 + a2 + a3;
    ts_scalar a5 = ((r->x - r->y) * (l->z - l->x) + a4) * 0.5f;
    ts_quat out;
    out.w = (r->y - r->z) * (l->z - l->y) + a5 - a1;
    out.x = (r->w + r->x) * (l->w + l->x) + a5 - a4;
    out.y = (r->y + r->z) * (l->w - l->x) + a5 - a3;
    out.z = (r->w - r->x) * (l->z + l->y) + a5 - a2;
    *q = out;
    return q;
}

ts_quat* TsQuatNormalise(ts_quat* q, const ts_quat* qq)
{
    CHECK_QUAT_DEST(q);
    CHECK_QUAT_SRC(qq, NULL);
    ts_scalar len = std::sqrt(qq->x * qq->x + qq->y * qq->y + qq->z * qq->z + qq->w * qq->w);
    if (len == 0) {
        // A zero quaternion has no direction: it becomes the identity rather than NaNs.
        *q = ts_quat{0, 0, 0, 1};
        return q;
    }
    // Every component of qq is read to build the new value before the assignment, so q may be qq.
    ts_scalar r = 1.0f / len;
    *q = ts_quat{qq->x * r, qq->y * r, qq->z * r, qq->w * r};
    return q;
}

// Conjugate: only the vector part is negated, which is the inverse just for unit quaternions since
// the length is not divided out.
ts_quat* TsQuatInvert(ts_quat* q, const ts_quat* qq)
{
    CHECK_QUAT_DEST(q);
    CHECK_QUAT_SRC(qq, NULL);
    *q = ts_quat{-qq->x, -qq->y, -qq->z, qq->w};
    return q;
}

// A float angle argument truncated toward zero and reduced to 16 bits.
static ts_angle angle_from_units(ts_scalar units)
{
    // NaN and infinities become 0 instead of reaching an undefined integer conversion.
    if (!std::isfinite(units))
        return 0;
    // fmod keeps the sign, and the cast through uint32 with the mask wraps negatives: -1.7
    // truncates to -1 and becomes 65535, while 70000.9 becomes 70000 - 65536 = 4464.
    return ts_angle(uint32_t(int64_t(std::fmod(std::trunc(double(units)), 65536.0))) & 0xFFFFu);
}

ts_quat* TsQuatSlerp(ts_quat* q, const ts_quat* l, const ts_quat* r, ts_scalar t, int16_t spins)
{
    CHECK_QUAT_DEST(q);
    CHECK_QUAT_SRC(l, NULL);
    CHECK_QUAT_SRC(r, NULL);
    // The 4D dot product, the cosine of the angle between the two quaternions.
    ts_scalar cosom = l->x * r->x + l->y * r->y + l->z * r->z + l->w * r->w;
    ts_quat rr = *r;
    // q and -q are the same rotation, so r is flipped when the dot is negative to take the shorter
    // arc.
    if (cosom < 0) {
        cosom = -cosom;
        rr = ts_quat{-r->x, -r->y, -r->z, -r->w};
    }
    ts_scalar scale_l, scale_r;
    // Nearly parallel inputs make sinom tiny, so a linear blend replaces the division; the blend
    // is not renormalised.
    if (1.0f - cosom <= kMathEpsilon23) {
        scale_l = 1.0f - t;
        scale_r = t;
    } else {
        // In angle units; a spin adds 32766 units, not a full half turn.
        ts_angle omega = TsRadiansToAngle(std::acos(double(cosom)));
        int32_t phi = int32_t(omega) + int32_t(spins) * 32766;
        ts_scalar sinom = TS_SIN(omega);
        ts_scalar phi_t = ts_scalar(phi) * t;
        // At t = 0 the weights are 1 and 0; with spins 0 and t = 1, phi_t equals omega and the
        // weights are 0 and 1, so the ends reproduce l and rr.
        scale_l = TS_SIN(angle_from_units(ts_scalar(omega) - phi_t)) / sinom;
        scale_r = TS_SIN(angle_from_units(phi_t)) / sinom;
    }
    // l is copied here and r was copied into rr, so q may alias either input.
    const ts_quat ll = *l;
    q->x = scale_l * ll.x + scale_r * rr.x;
    q->y = scale_l * ll.y + scale_r * rr.y;
    q->z = scale_l * ll.z + scale_r * rr.z;
    q->w = scale_l * ll.w + scale_r * rr.w;
    return q;
}

// [SECTION] Quaternions and matrices

ts_matrix34* TsQuatToMatrix34(ts_matrix34* mat, const ts_quat* q)
{
    MATH_CHECK_BARE_R(mat != NULL, NULL);
    CHECK_QUAT_SRC(q, NULL);
    // Doubled products let each entry be a single sum; the 1 - (...) diagonals take q as unit
    // length, since nothing normalises it. A quarter turn about z (z = w = sqrt(1/2)) gives the
    // rows (0,1,0), (-1,0,0), (0,0,1), as TsMatrix34RotateZ does.
    ts_scalar xx = 2 * q->x * q->x, yy = 2 * q->y * q->y, zz = 2 * q->z * q->z;
    ts_scalar xy = 2 * q->x * q->y, xz = 2 * q->x * q->z, yz = 2 * q->y * q->z;
    ts_scalar wx = 2 * q->w * q->x, wy = 2 * q->w * q->y, wz = 2 * q->w * q->z;
    mat->m[0][0] = 1 - (yy + zz); mat->m[0][1] = xy + wz;       mat->m[0][2] = xz - wy;
    mat->m[1][0] = xy - wz;       mat->m[1][1] = 1 - (xx + zz); mat->m[1][2] = yz + wx;
    mat->m[2][0] = xz + wy;       mat->m[2][1] = yz - wx;       mat->m[2][2] = 1 - (xx + yy);
    // The translation row is cleared.
    mat->m[3][0] = 0;             mat->m[3][1] = 0;             mat->m[3][2] = 0;
    return mat;
}

ts_quat* TsMatrix34ToQuat(ts_quat* q, const ts_matrix34* mat)
{
    CHECK_QUAT_DEST(q);
    MATH_CHECK_BARE_R(mat != NULL, NULL);
    const ts_scalar(*m)[3] = mat->m;
    // Only the linear part is read. For a rotation matrix the branch keeps the square root's
    // argument at 1 or more: the trace when it is non-negative, otherwise the largest diagonal
    // entry.
    ts_scalar tr = m[0][0] + m[1][1] + m[2][2];
    ts_quat out;
    if (tr >= 0) {
        // For the identity, tr 3 gives s 2, w 1 and a zero vector part; in this branch w is never
        // negative.
        ts_scalar s = std::sqrt(tr + 1);
        out.w = s * 0.5f;
        s = 0.5f / s;
        out.x = (m[1][2] - m[2][1]) * s;
        out.y = (m[2][0] - m[0][2]) * s;
        out.z = (m[0][1] - m[1][0]) * s;
    } else {
        static const int next[3] = {1, 2, 0};
        // i picks the largest diagonal entry, and j and k follow it cyclically.
        int i = m[0][0] < m[1][1] ? 1 : 0;
        if (m[i][i] < m[2][2])
            i = 2;
        int j = next[i], k = next[j];
        ts_scalar v[3];
        ts_scalar s = std::sqrt(m[i][i] - (m[j][j] + m[k][k]) + 1);
        v[i] = s * 0.5f;
        s = 0.5f / s;
        out.w = (m[j][k] - m[k][j]) * s;
        v[j] = (m[i][j] + m[j][i]) * s;
        v[k] = (m[i][k] + m[k][i]) * s;
        out.x = v[0];
        out.y = v[1];
        out.z = v[2];
    }
    *q = out;
    return q;
}

ts_matrix4* TsQuatToMatrix4(ts_matrix4* mat, const ts_quat* q)
{
    MATH_CHECK_BARE_R(mat != NULL, NULL);
    CHECK_QUAT_SRC(q, NULL);
    ts_matrix34 m34;
    TsQuatToMatrix34(&m34, q);
    // The 4x4 gets column 3 = (0,0,0,1) and a zero translation.
    TsMatrix4Copy34(mat, &m34);
    return mat;
}

ts_quat* TsMatrix4ToQuat(ts_quat* q, const ts_matrix4* mat)
{
    CHECK_QUAT_DEST(q);
    MATH_CHECK_BARE_R(mat != NULL, NULL);
    ts_matrix34 m34;
    // Column 3 of the 4x4 is dropped before conversion.
    TsMatrix34Copy4(&m34, mat);
    return TsMatrix34ToQuat(q, &m34);
}

// [SECTION] Euler angles

ts_matrix34* TsEulerToMatrix34(ts_matrix34* mat, const ts_euler* euler)
{
    MATH_CHECK_BARE_R(mat != NULL, NULL);
    MATH_CHECK_BARE_R(euler != NULL, NULL);
    // Orders outside the table are rejected before it is indexed.
    MATH_CHECK_BARE_R(euler->order < TS_ASIZE(OrderAxes), NULL);
    const uint8_t order = euler->order;
    const int i = OrderAxes[order][0], j = OrderAxes[order][1], k = OrderAxes[order][2];

    ts_angle ti = euler->a, tj = euler->b, th = euler->c;
    // With a rotating frame the first and third angles trade places.
    if (order & kOrderRotatingFrame) {
        ti = euler->c;
        th = euler->a;
    }
    // Odd parity is handled by negating all three angles.
    if (order & kOrderParityOdd) {
        ti = ts_angle(-ti);
        tj = ts_angle(-tj);
        th = ts_angle(-th);
    }
    ts_scalar ci = TS_COS(ti), cj = TS_COS(tj), ch = TS_COS(th);
    ts_scalar si = TS_SIN(ti), sj = TS_SIN(tj), sh = TS_SIN(th);
    ts_scalar cc = ci * ch, cs = ci * sh, sc = si * ch, ss = si * sh;
    ts_scalar(*m)[3] = mat->m;
    // Repeated orders use the form whose middle-angle cosine sits at m[i][i]; the others place
    // -sin of the middle angle at m[i][k].
    if (order & kOrderRepeat) {
        m[i][i] = cj;      m[j][i] = sj * si;            m[k][i] = sj * ci;
        m[i][j] = sj * sh; m[j][j] = -cj * ss + cc;      m[k][j] = -cj * cs - sc;
        m[i][k] = -sj * ch; m[j][k] = cj * sc + cs;      m[k][k] = cj * cc - ss;
    } else {
        m[i][i] = cj * ch; m[j][i] = sj * sc - cs;       m[k][i] = sj * cc + ss;
        m[i][j] = cj * sh; m[j][j] = sj * ss + cc;       m[k][j] = sj * cs - sc;
        m[i][k] = -sj;     m[j][k] = cj * si;            m[k][k] = cj * ci;
    }
    // The translation row is cleared.
    m[3][0] = m[3][1] = m[3][2] = 0;
    return mat;
}

static inline ts_angle angle_atan2(ts_scalar y, ts_scalar x)
{
    // atan2 is taken in double and converted to angle units.
    return TsRadiansToAngle(std::atan2(double(y), double(x)));
}

ts_euler* TsMatrix34ToEuler(ts_euler* euler, const ts_matrix34* mat)
{
    MATH_CHECK_BARE_R(euler != NULL, NULL);
    MATH_CHECK_BARE_R(mat != NULL, NULL);
    // euler is read as well as written: its order must be set before the call, and only a, b and c
    // are replaced.
    MATH_CHECK_BARE_R(euler->order < TS_ASIZE(OrderAxes), NULL);
    const uint8_t order = euler->order;
    const int i = OrderAxes[order][0], j = OrderAxes[order][1], k = OrderAxes[order][2];
    const ts_scalar(*m)[3] = mat->m;

    ts_angle a, b, c;
    if (order & kOrderRepeat) {
        // sy is |sin b| for a matrix built by TsEulerToMatrix34, from m[j][i] = sj*si and m[k][i]
        // = sj*ci.
        ts_scalar sy = std::sqrt(m[j][i] * m[j][i] + m[k][i] * m[k][i]);
        // Below the threshold the first and third axes coincide and only their combined angle is
        // recoverable, so c is set to 0 and a takes all of it.
        if (sy > kMathEpsilon19) {
            a = angle_atan2(m[j][i], m[k][i]);
            b = angle_atan2(sy, m[i][i]);
            c = angle_atan2(m[i][j], -m[i][k]);
        } else {
            a = angle_atan2(-m[k][j], m[j][j]);
            b = angle_atan2(sy, m[i][i]);
            c = 0;
        }
    } else {
        // cy is |cos b| here, from m[i][i] = cj*ch and m[i][j] = cj*sh.
        ts_scalar cy = std::sqrt(m[i][i] * m[i][i] + m[i][j] * m[i][j]);
        // A tiny cy means the middle angle is near a quarter turn, where a and c merge again; c is
        // fixed at 0.
        if (cy > kMathEpsilon19) {
            a = angle_atan2(m[j][k], m[k][k]);
            b = angle_atan2(-m[i][k], cy);
            c = angle_atan2(m[i][j], m[i][i]);
        } else {
            a = angle_atan2(-m[k][j], m[j][j]);
            b = angle_atan2(-m[i][k], cy);
            c = 0;
        }
    }
    // The negation and the swap undo those of TsEulerToMatrix34; they commute, so their order here
    // does not matter.
    if (order & kOrderParityOdd) {
        a = ts_angle(-a);
        b = ts_angle(-b);
        c = ts_angle(-c);
    }
    if (order & kOrderRotatingFrame) {
        ts_angle swap = a;
        a = c;
        c = swap;
    }
    euler->a = a;
    euler->b = b;
    euler->c = c;
    return euler;
}

ts_matrix4* TsEulerToMatrix4(ts_matrix4* mat, const ts_euler* euler)
{
    MATH_CHECK_BARE_R(mat != NULL, NULL);
    MATH_CHECK_BARE_R(euler != NULL, NULL);
    ts_matrix34 m34;
    // An invalid order makes TsEulerToMatrix34 return NULL, which is passed on.
    if (TsEulerToMatrix34(&m34, euler) == NULL)
        return NULL;
    TsMatrix4Copy34(mat, &m34);
    return mat;
}

ts_euler* TsMatrix4ToEuler(ts_euler* euler, const ts_matrix4* mat)
{
    MATH_CHECK_BARE_R(euler != NULL, NULL);
    MATH_CHECK_BARE_R(mat != NULL, NULL);
    ts_matrix34 m34;
    TsMatrix34Copy4(&m34, mat);
    return TsMatrix34ToEuler(euler, &m34);
}

ts_quat* TsEulerToQuat(ts_quat* q, const ts_euler* euler)
{
    CHECK_QUAT_DEST(q);
    MATH_CHECK_BARE_R(euler != NULL, NULL);
    MATH_CHECK_BARE_R(euler->order < TS_ASIZE(OrderAxes), NULL);
    const uint8_t order = euler->order;
    const int i = OrderAxes[order][0], j = OrderAxes[order][1], k = OrderAxes[order][2];

    ts_angle ti = euler->a, tj = euler->b, th = euler->c;
    if (order & kOrderRotatingFrame) {
        ti = euler->c;
        th = euler->a;
    }
    // A quaternion uses half angles; shifting each angle right by one halves it.
    ti = ts_angle(ti >> 1);
    tj = ts_angle(tj >> 1);
    th = ts_angle(th >> 1);
    // Odd parity negates only the middle half angle here and the j component afterwards, not all
    // three angles as the matrix path does.
    if (order & kOrderParityOdd)
        tj = ts_angle(-tj);
    ts_scalar ci = TS_COS(ti), cj = TS_COS(tj), ch = TS_COS(th);
    ts_scalar si = TS_SIN(ti), sj = TS_SIN(tj), sh = TS_SIN(th);
    ts_scalar cc = ci * ch, cs = ci * sh, sc = si * ch, ss = si * sh;
    ts_scalar v[3], w;
    // Repeated and non-repeated orders each combine the half-angle sines and cosines in their own
    // way and write the results into slots i, j and k.
    if (order & kOrderRepeat) {
        v[i] = cj * (cs + sc);
        v[j] = sj * (cc + ss);
        v[k] = sj * (cs - sc);
        w = cj * (cc - ss);
    } else {
        v[i] = cj * sc - sj * cs;
        v[j] = cj * ss + sj * cc;
        v[k] = cj * cs - sj * sc;
        w = cj * cc + sj * ss;
    }
    if (order & kOrderParityOdd)
        v[j] = -v[j];
    *q = ts_quat{v[0], v[1], v[2], w};
    return q;
}

ts_euler* TsQuatToEuler(ts_euler* euler, const ts_quat* q)
{
    MATH_CHECK_BARE_R(euler != NULL, NULL);
    CHECK_QUAT_SRC(q, NULL);
    ts_matrix34 m34;
    // The conversion goes through the matrix, so euler's order must be set beforehand and gimbal
    // lock is resolved as in TsMatrix34ToEuler.
    TsQuatToMatrix34(&m34, q);
    return TsMatrix34ToEuler(euler, &m34);
}
