// Tessera Maths: scalars, vectors, angles, fixed point, matrices, transforms, quaternions, planes.
// Public API of this subsystem; reached through tessera.h.
//
// Conventions shared by every matrix form:
// - Row vectors: a point p is multiplied on the left, p' = p x M. Rows 0..2 of a 3x4 matrix are the
//   images of the X, Y and Z unit vectors; row 3 is the translation.
// - A product A = B x C applies B first, then C. "Pre" operations put the new factor first
//   (mat = X x mat, in the object's own space); "Post" operations put it last (mat = mat x X).
// - Angles are 16-bit binary angles, 65536 units to a full turn; arithmetic on them wraps.
//
// Every function checks its pointer arguments and forbidden aliases with a user assertion whose
// text names the argument ("Destination matrix is NULL : A != NULL"). When the assertion handler
// returns, the function returns without touching its destination. No function allocates, and no
// function keeps state between calls: all of them are reentrant.
#pragma once

#include <stddef.h>
#include <stdint.h>

// [SECTION] Scalars, vectors and angles

typedef float ts_scalar;
#define TS_SCALAR(x) ((ts_scalar)(x))

// Component indices: pivot.v[X], plane.v[W].
enum
{
    X = 0,
    Y = 1,
    Z = 2,
    W = 3
};

typedef struct ts_vector2
{
    ts_scalar v[2];
} ts_vector2;

typedef struct ts_vector3
{
    ts_scalar v[3];
} ts_vector3;

// Also holds a plane equation: (v[X], v[Y], v[Z]) the unit normal, v[W] the distance.
typedef struct ts_vector4
{
    ts_scalar v[4];
} ts_vector4;

// Axis-aligned box: minimum corner then maximum corner.
typedef struct ts_bounds3
{
    ts_vector3 min;
    ts_vector3 max;
} ts_bounds3;

// 65536 units to a full turn: 16384 is 90 degrees, 32768 is 180 degrees.
typedef uint16_t ts_angle;

// angle x pi/32768, the factor held as a double.
double TsAngleToRadians(ts_angle a);
// radians x 32768/pi, truncated toward zero, low 16 bits kept (-1.5 units gives 65535).
// A NaN or an infinity gives 0.
ts_angle TsRadiansToAngle(double radians);
// Sine and cosine of an angle, computed in double precision and stored as a scalar.
ts_scalar TsAngleSin(ts_angle a);
ts_scalar TsAngleCos(ts_angle a);

#define TS_SIN(a) TsAngleSin(a)
#define TS_COS(a) TsAngleCos(a)

// [SECTION] Fixed point
// ts_fixed_ls is a signed 16.16 number (1.0 = 65536, 360.0 = 0x1680000); ts_fixed_lsf a signed
// 1.15 fraction. Products are exact 64-bit values; ">> n" rounds toward minus infinity and keeps
// the low 32 bits (it wraps, it does not saturate). Divisions truncate toward zero. A zero divisor
// or a quotient that does not fit in 32 bits saturates to the limit with the quotient's sign.

typedef int32_t ts_fixed_ls;
typedef int16_t ts_fixed_lsf;

ts_fixed_ls TsFixedAbs(ts_fixed_ls a);
ts_fixed_ls TsFixedMul(ts_fixed_ls a, ts_fixed_ls b);
ts_fixed_ls TsFixedMac2(ts_fixed_ls a, ts_fixed_ls b, ts_fixed_ls c, ts_fixed_ls d);
ts_fixed_ls TsFixedMac3(ts_fixed_ls a, ts_fixed_ls b, ts_fixed_ls c, ts_fixed_ls d, ts_fixed_ls e,
                        ts_fixed_ls f);
ts_fixed_ls TsFixedMac4(ts_fixed_ls a, ts_fixed_ls b, ts_fixed_ls c, ts_fixed_ls d, ts_fixed_ls e,
                        ts_fixed_ls f, ts_fixed_ls g, ts_fixed_ls h);
ts_fixed_ls TsFixedSqr(ts_fixed_ls a);
ts_fixed_ls TsFixedSqr2(ts_fixed_ls a, ts_fixed_ls b);
ts_fixed_ls TsFixedSqr3(ts_fixed_ls a, ts_fixed_ls b, ts_fixed_ls c);
ts_fixed_ls TsFixedSqr4(ts_fixed_ls a, ts_fixed_ls b, ts_fixed_ls c, ts_fixed_ls d);
// Exact length in 16.16: the integer square root of the 64-bit sum of squares.
ts_fixed_ls TsFixedLength2(ts_fixed_ls a, ts_fixed_ls b);
ts_fixed_ls TsFixedLength3(ts_fixed_ls a, ts_fixed_ls b, ts_fixed_ls c);
ts_fixed_ls TsFixedLength4(ts_fixed_ls a, ts_fixed_ls b, ts_fixed_ls c, ts_fixed_ls d);
// TsFastRSqrt64 of the 64-bit sum of squares.
ts_fixed_ls TsFixedRLength2(ts_fixed_ls a, ts_fixed_ls b);
ts_fixed_ls TsFixedRLength3(ts_fixed_ls a, ts_fixed_ls b, ts_fixed_ls c);
ts_fixed_ls TsFixedRLength4(ts_fixed_ls a, ts_fixed_ls b, ts_fixed_ls c, ts_fixed_ls d);
// (a << 16) / b.
ts_fixed_ls TsFixedDiv(ts_fixed_ls a, ts_fixed_ls b);
// ((a << 16) + (a < 0 ? 65535 : 0)) / b.
ts_fixed_ls TsFixedDivR(ts_fixed_ls a, ts_fixed_ls b);
// (a << 31) / b, unsigned: a fraction with 31 fraction bits.
uint32_t TsFixedDivF(uint32_t a, uint32_t b);
// 2^31 - 2 * ((a << 30) / b), in 32 bits.
ts_fixed_ls TsFixedOneMinusDivF(ts_fixed_ls a, ts_fixed_ls b);
// a * b / c with an exact 64-bit product.
ts_fixed_ls TsFixedMulDiv(ts_fixed_ls a, ts_fixed_ls b, ts_fixed_ls c);
ts_fixed_ls TsFixedMac2Div(ts_fixed_ls a, ts_fixed_ls b, ts_fixed_ls c, ts_fixed_ls d,
                           ts_fixed_ls e);
ts_fixed_ls TsFixedMac3Div(ts_fixed_ls a, ts_fixed_ls b, ts_fixed_ls c, ts_fixed_ls d,
                           ts_fixed_ls e, ts_fixed_ls f, ts_fixed_ls g);
ts_fixed_ls TsFixedMac4Div(ts_fixed_ls a, ts_fixed_ls b, ts_fixed_ls c, ts_fixed_ls d,
                           ts_fixed_ls e, ts_fixed_ls f, ts_fixed_ls g, ts_fixed_ls h,
                           ts_fixed_ls i);
// Sums of products of 1.15 fractions f with 16.16 values a, shifted right by 15.
ts_fixed_ls TsFixedFMac2(ts_fixed_lsf f0, ts_fixed_ls a0, ts_fixed_lsf f1, ts_fixed_ls a1);
ts_fixed_ls TsFixedFMac3(ts_fixed_lsf f0, ts_fixed_ls a0, ts_fixed_lsf f1, ts_fixed_ls a1,
                         ts_fixed_lsf f2, ts_fixed_ls a2);
ts_fixed_ls TsFixedFMac4(ts_fixed_lsf f0, ts_fixed_ls a0, ts_fixed_lsf f1, ts_fixed_ls a1,
                         ts_fixed_lsf f2, ts_fixed_ls a2, ts_fixed_lsf f3, ts_fixed_ls a3);
// 2^32 / a: 1/a in 16.16.
ts_fixed_ls TsFixedRcp(ts_fixed_ls a);
// By table with 8-bit linear interpolation; 1.0 comes out as 65534.
ts_fixed_ls TsFixedSin(ts_angle a);
ts_fixed_ls TsFixedCos(ts_angle a);
// Defined for -1.0 <= x < 1.0; larger arguments are limited to just below 1.0.
ts_angle TsFixedASin(ts_fixed_ls x);
ts_angle TsFixedACos(ts_fixed_ls x);
// Angle of the direction (x, y), by octant and table; (0, 0) gives 0.
ts_angle TsFixedATan2(ts_fixed_ls y, ts_fixed_ls x);
// The same by octant with an angle linear in the tangent; exact on the axes and diagonals.
ts_angle TsFixedATan2Fast(ts_fixed_ls y, ts_fixed_ls x);
// Exact floor(sqrt(n)).
uint32_t TsSqrt32(uint32_t n);
uint32_t TsSqrt64(uint64_t n);
// Approximate sqrt(n) by table; 0 gives 0.
uint32_t TsFastSqrt32(uint32_t n);
// Approximate 2^31 / sqrt(n) by table (TsFastRSqrt64: 2^47 / sqrt(n)), saturating at
// 0xFFFFFFFF; 0 gives 0.
uint32_t TsFastRSqrt32(uint32_t n);
uint32_t TsFastRSqrt64(uint64_t n);

// [SECTION] 3x4 matrices

typedef struct ts_matrix34
{
    ts_scalar m[4][3];
} ts_matrix34;

typedef struct ts_matrix4 ts_matrix4;

// Constructors write all twelve values.
void TsMatrix34Identity(ts_matrix34* mat);
void TsMatrix34RotateX(ts_matrix34* mat, ts_angle a);
void TsMatrix34RotateY(ts_matrix34* mat, ts_angle a);
void TsMatrix34RotateZ(ts_matrix34* mat, ts_angle a);
// Rotation about an axis taken as unit length (it is not normalised).
void TsMatrix34Rotate(ts_matrix34* mat, ts_angle a, const ts_vector3* axis);
void TsMatrix34Translate(ts_matrix34* mat, ts_scalar x, ts_scalar y, ts_scalar z);
void TsMatrix34Scale(ts_matrix34* mat, ts_scalar sx, ts_scalar sy, ts_scalar sz);
void TsMatrix34ShearX(ts_matrix34* mat, ts_scalar sy, ts_scalar sz);
void TsMatrix34ShearY(ts_matrix34* mat, ts_scalar sx, ts_scalar sz);
void TsMatrix34ShearZ(ts_matrix34* mat, ts_scalar sx, ts_scalar sy);

void TsMatrix34Copy(ts_matrix34* A, const ts_matrix34* B);
// A = B x C; A must be neither B nor C.
void TsMatrix34Mul(ts_matrix34* A, const ts_matrix34* B, const ts_matrix34* C);
// General inverse. Returns the determinant of B's linear part, or 0 when B is treated as
// singular (|det| <= 2^-23, or det tiny against its terms); A is then untouched. A must not be B.
ts_scalar TsMatrix34Inverse(ts_matrix34* A, const ts_matrix34* B);
// Inverse of a rotation plus translation. A must not be B.
void TsMatrix34LPInverse(ts_matrix34* A, const ts_matrix34* B);
// Rebuilds an orthonormal linear part: row 2 keeps its direction, row 1 fixes the roll; a
// degenerate row becomes (1, 0, 0). A may be B.
void TsMatrix34LPNormalise(ts_matrix34* A, const ts_matrix34* B);
// The rotation a mouse drag of (dx, dy) pixels gives to a ball of the radius.
void TsMatrix34RollingBall(ts_matrix34* mat, int dx, int dy, int radius);
// Maps the cube [-1, 1]^3 onto bounds; an empty axis (min == max) keeps a half size of 1.
ts_matrix34* TsBoundsToMatrix34(ts_matrix34* mat, const ts_bounds3* bounds);
// A = the 3x4 part of B (fourth column dropped).
void TsMatrix34Copy4(ts_matrix34* A, const ts_matrix4* B);

// In every Apply form A and B must be different vectors.
// A = (B.xyz) x C_linear + B.w x C.m[3].
void TsMatrix34Apply(ts_vector3* A, const ts_vector4* B, const ts_matrix34* C);
void TsMatrix34ApplyP(ts_vector3* A, const ts_vector3* B, const ts_matrix34* C);
void TsMatrix34ApplyV(ts_vector3* A, const ts_vector3* B, const ts_matrix34* C);
// A = B x transpose of C taken as 4x4.
void TsMatrix34TApply(ts_vector4* A, const ts_vector4* B, const ts_matrix34* C);
// A = B x transpose of C's linear part (the translation row is ignored by both).
void TsMatrix34TApplyP(ts_vector3* A, const ts_vector3* B, const ts_matrix34* C);
void TsMatrix34TApplyV(ts_vector3* A, const ts_vector3* B, const ts_matrix34* C);

// Pre: mat = X x mat. Post: mat = mat x X. The operand may be mat itself.
void TsMatrix34Pre(ts_matrix34* mat, const ts_matrix34* A);
void TsMatrix34Post(ts_matrix34* mat, const ts_matrix34* A);
void TsMatrix34PreRotateX(ts_matrix34* mat, ts_angle a);
void TsMatrix34PostRotateX(ts_matrix34* mat, ts_angle a);
void TsMatrix34PreRotateY(ts_matrix34* mat, ts_angle a);
void TsMatrix34PostRotateY(ts_matrix34* mat, ts_angle a);
void TsMatrix34PreRotateZ(ts_matrix34* mat, ts_angle a);
void TsMatrix34PostRotateZ(ts_matrix34* mat, ts_angle a);
void TsMatrix34PreRotate(ts_matrix34* mat, ts_angle a, const ts_vector3* axis);
void TsMatrix34PostRotate(ts_matrix34* mat, ts_angle a, const ts_vector3* axis);
void TsMatrix34PreTranslate(ts_matrix34* mat, ts_scalar x, ts_scalar y, ts_scalar z);
// Adds (x, y, z) to the translation row.
void TsMatrix34PostTranslate(ts_matrix34* mat, ts_scalar x, ts_scalar y, ts_scalar z);
void TsMatrix34PreScale(ts_matrix34* mat, ts_scalar sx, ts_scalar sy, ts_scalar sz);
void TsMatrix34PostScale(ts_matrix34* mat, ts_scalar sx, ts_scalar sy, ts_scalar sz);
void TsMatrix34PreShearX(ts_matrix34* mat, ts_scalar sy, ts_scalar sz);
void TsMatrix34PostShearX(ts_matrix34* mat, ts_scalar sy, ts_scalar sz);
void TsMatrix34PreShearY(ts_matrix34* mat, ts_scalar sx, ts_scalar sz);
void TsMatrix34PostShearY(ts_matrix34* mat, ts_scalar sx, ts_scalar sz);
void TsMatrix34PreShearZ(ts_matrix34* mat, ts_scalar sx, ts_scalar sy);
void TsMatrix34PostShearZ(ts_matrix34* mat, ts_scalar sx, ts_scalar sy);

// [SECTION] 4x4 matrices

struct ts_matrix4
{
    ts_scalar m[4][4];
};

void TsMatrix4Copy(ts_matrix4* A, const ts_matrix4* B);
// A = B x C; A must be neither B nor C.
void TsMatrix4Mul(ts_matrix4* A, const ts_matrix4* B, const ts_matrix4* C);
void TsMatrix4Identity(ts_matrix4* mat);
void TsMatrix4Scale(ts_matrix4* mat, ts_scalar sx, ts_scalar sy, ts_scalar sz);
void TsMatrix4ShearZ(ts_matrix4* mat, ts_scalar sx, ts_scalar sy);
// Inverse by adjoint and determinant. Returns the determinant, or 0 when |det| < 2^-22; A then
// holds the unscaled adjoint. A must not be B.
ts_scalar TsMatrix4Inverse(ts_matrix4* A, const ts_matrix4* B);
ts_scalar TsMatrix4Determinant(const ts_matrix4* mat);
// A = transposed cofactor matrix of B; A may be B.
void TsMatrix4Adjoint(ts_matrix4* A, const ts_matrix4* B);
// Perspective projection (w' = -z). A field of view below 2 units, a zero aspect or hither equal
// to yon fail an assertion and leave mat untouched.
void TsMatrix4Perspective(ts_matrix4* mat, ts_angle field_of_view, ts_scalar aspect,
                          ts_scalar hither, ts_scalar yon);
// In every Apply form A and B must be different vectors.
void TsMatrix4Apply(ts_vector4* A, const ts_vector4* B, const ts_matrix4* C);
void TsMatrix4ApplyP(ts_vector4* A, const ts_vector3* B, const ts_matrix4* C);
void TsMatrix4ApplyV(ts_vector4* A, const ts_vector3* B, const ts_matrix4* C);
void TsMatrix4TApply(ts_vector4* A, const ts_vector4* B, const ts_matrix4* C);
void TsMatrix4TApplyP(ts_vector4* A, const ts_vector3* B, const ts_matrix4* C);
void TsMatrix4TApplyV(ts_vector4* A, const ts_vector3* B, const ts_matrix4* C);
// A = B expanded with the fourth column (0, 0, 0, 1).
void TsMatrix4Copy34(ts_matrix4* A, const ts_matrix34* B);
// A = B (as 4x4) x C; A must not be C.
void TsMatrix4Mul34(ts_matrix4* A, const ts_matrix34* B, const ts_matrix4* C);
// A = B (as 4x4) x A.
void TsMatrix4Pre34(ts_matrix4* A, const ts_matrix34* B);

// [SECTION] Quaternions and Euler angles

typedef struct ts_quat
{
    ts_scalar x, y, z, w;
} ts_quat;

// Euler order: bits 0-1 the first axis, bit 2 odd parity, bit 3 repetition, bit 4 rotating frame.
typedef struct ts_euler
{
    ts_angle a, b, c;
    uint8_t order;
    uint8_t _pad;
} ts_euler;

enum
{
    TS_EULER_XYZ_S = 0,
    TS_EULER_XYX_S = 8,
    TS_EULER_XZY_S = 4,
    TS_EULER_XZX_S = 12,
    TS_EULER_YZX_S = 1,
    TS_EULER_YZY_S = 9,
    TS_EULER_YXZ_S = 5,
    TS_EULER_YXY_S = 13,
    TS_EULER_ZXY_S = 2,
    TS_EULER_ZXZ_S = 10,
    TS_EULER_ZYX_S = 6,
    TS_EULER_ZYZ_S = 14,
    TS_EULER_ZYX_R = 16,
    TS_EULER_XYX_R = 24,
    TS_EULER_YZX_R = 20,
    TS_EULER_XZX_R = 28,
    TS_EULER_XZY_R = 17,
    TS_EULER_YZY_R = 25,
    TS_EULER_ZXY_R = 21,
    TS_EULER_YXY_R = 29,
    TS_EULER_YXZ_R = 18,
    TS_EULER_ZXZ_R = 26,
    TS_EULER_XYZ_R = 22,
    TS_EULER_ZYZ_R = 30
};

// Each writes its first argument and returns it (NULL after a failed argument check).
// q = l (x) r, the Hamilton product.
ts_quat* TsQuatMul(ts_quat* q, const ts_quat* l, const ts_quat* r);
// q = qq / |qq|; a zero quaternion gives (0, 0, 0, 1).
ts_quat* TsQuatNormalise(ts_quat* q, const ts_quat* qq);
// q = conjugate of qq.
ts_quat* TsQuatInvert(ts_quat* q, const ts_quat* qq);
// Spherical interpolation from l (t = 0) to r (t = 1), the short way, with extra half turns.
ts_quat* TsQuatSlerp(ts_quat* q, const ts_quat* l, const ts_quat* r, ts_scalar t, int16_t spins);
ts_matrix34* TsQuatToMatrix34(ts_matrix34* mat, const ts_quat* q);
ts_quat* TsMatrix34ToQuat(ts_quat* q, const ts_matrix34* mat);
ts_matrix4* TsQuatToMatrix4(ts_matrix4* mat, const ts_quat* q);
ts_quat* TsMatrix4ToQuat(ts_quat* q, const ts_matrix4* mat);
// The order must be below 32.
ts_matrix34* TsEulerToMatrix34(ts_matrix34* mat, const ts_euler* euler);
// Angles for euler's existing order; the order is left as it was.
ts_euler* TsMatrix34ToEuler(ts_euler* euler, const ts_matrix34* mat);
ts_matrix4* TsEulerToMatrix4(ts_matrix4* mat, const ts_euler* euler);
ts_euler* TsMatrix4ToEuler(ts_euler* euler, const ts_matrix4* mat);
ts_quat* TsEulerToQuat(ts_quat* q, const ts_euler* euler);
ts_euler* TsQuatToEuler(ts_euler* euler, const ts_quat* q);

// [SECTION] Transforms

enum
{
    TS_TRANSFORM_MATRIX34 = 0,
    TS_TRANSFORM_MATRIX34_LP = 1,
    TS_TRANSFORM_QUAT = 2,
    TS_TRANSFORM_EULER = 3,
    TS_TRANSFORM_LOOK_UP = 4,
    TS_TRANSFORM_TRANSLATION = 5,
    TS_TRANSFORM_IDENTITY = 6,
    TS_TRANSFORM_MAX = 7
};

// A placement in one of the kinds above. The translation of every kind overlays the matrix's
// translation row, so a change of kind never moves it.
typedef struct ts_transform
{
    uint16_t type;
    uint16_t _reserved;
    union
    {
        ts_matrix34 mat;
        struct
        {
            ts_quat q;
            ts_scalar _pad[5];
            ts_vector3 t;
        } quat;
        struct
        {
            ts_euler e;
            ts_scalar _pad[7];
            ts_vector3 t;
        } euler;
        struct
        {
            ts_vector3 look;
            ts_vector3 up;
            ts_scalar _pad[3];
            ts_vector3 t;
        } look_up;
        struct
        {
            ts_scalar _pad[9];
            ts_vector3 t;
        } translate;
    } t;
} ts_transform;

// Kind of the product of an accumulated transform [row] and the next one [column].
extern const uint8_t TransformCombineTypes[TS_TRANSFORM_MAX][TS_TRANSFORM_MAX];

// mat = the matrix of xform; a type above IDENTITY leaves mat untouched.
void TsTransformToMatrix34(ts_matrix34* mat, const ts_transform* xform);
// mat = M(xform) x mat / mat = mat x M(xform); nothing for IDENTITY.
void TsMatrix34PreTransform(ts_matrix34* mat, const ts_transform* xform);
void TsMatrix34PostTransform(ts_matrix34* mat, const ts_transform* xform);
void TsMatrix4PreTransform(ts_matrix4* mat, const ts_transform* xform);
// Stores mat into xform in xform's existing kind.
void TsMatrix34ToTransform(ts_transform* xform, const ts_matrix34* mat);
// Converts src into dest's existing kind; dest's type never changes.
void TsTransformToTransform(ts_transform* dest, const ts_transform* src);

// The stored form of a transform: 52 bytes, little-endian. Type u16 at 0, two reserved bytes,
// the kind's fields from offset 4, the translation of every kind at offset 40.
#define TS_TRANSFORM_RECORD_SIZE 52

// Writes the 52-byte record. Returns 0, or 0x1004 when size is below TS_TRANSFORM_RECORD_SIZE
// (nothing is written).
int TsTransformEncode(uint8_t* record, size_t size, const ts_transform* xform);
// Reads a 52-byte record. Returns 0; 0x1004 when size is below TS_TRANSFORM_RECORD_SIZE; 0x1001
// when the type is not a known kind or an Euler order is 32 or more. xform is written only on
// success.
int TsTransformDecode(ts_transform* xform, const uint8_t* record, size_t size);

// [SECTION] 2x3 matrices and planes

typedef struct ts_matrix23
{
    ts_scalar m[3][2];
} ts_matrix23;

void TsMatrix23Identity(ts_matrix23* mat);
void TsMatrix23Rotate(ts_matrix23* mat, ts_angle a);
void TsMatrix23Translate(ts_matrix23* mat, ts_scalar x, ts_scalar y);
void TsMatrix23Scale(ts_matrix23* mat, ts_scalar sx, ts_scalar sy);
void TsMatrix23ShearX(ts_matrix23* mat, ts_scalar sy);
void TsMatrix23ShearY(ts_matrix23* mat, ts_scalar sx);
void TsMatrix23Copy(ts_matrix23* A, const ts_matrix23* B);
// A = B x C; A must be neither B nor C.
void TsMatrix23Mul(ts_matrix23* A, const ts_matrix23* B, const ts_matrix23* C);
// Returns det, or 0 when |det| <= 2^-22 or det is tiny against its terms (A untouched).
ts_scalar TsMatrix23Inverse(ts_matrix23* A, const ts_matrix23* B);
void TsMatrix23LPInverse(ts_matrix23* A, const ts_matrix23* B);
void TsMatrix23LPNormalise(ts_matrix23* A, const ts_matrix23* B);
void TsMatrix23ApplyP(ts_vector2* A, const ts_vector2* B, const ts_matrix23* C);
void TsMatrix23ApplyV(ts_vector2* A, const ts_vector2* B, const ts_matrix23* C);
void TsMatrix23TApplyP(ts_vector2* A, const ts_vector2* B, const ts_matrix23* C);
void TsMatrix23TApplyV(ts_vector2* A, const ts_vector2* B, const ts_matrix23* C);
void TsMatrix23Pre(ts_matrix23* mat, const ts_matrix23* A);
void TsMatrix23Post(ts_matrix23* mat, const ts_matrix23* A);
void TsMatrix23PreRotate(ts_matrix23* mat, ts_angle a);
void TsMatrix23PostRotate(ts_matrix23* mat, ts_angle a);
void TsMatrix23PreTranslate(ts_matrix23* mat, ts_scalar x, ts_scalar y);
// Adds (x, y) to the translation row.
void TsMatrix23PostTranslate(ts_matrix23* mat, ts_scalar x, ts_scalar y);
void TsMatrix23PreScale(ts_matrix23* mat, ts_scalar sx, ts_scalar sy);
void TsMatrix23PostScale(ts_matrix23* mat, ts_scalar sx, ts_scalar sy);
void TsMatrix23PreShearX(ts_matrix23* mat, ts_scalar sy);
void TsMatrix23PostShearX(ts_matrix23* mat, ts_scalar sy);
void TsMatrix23PreShearY(ts_matrix23* mat, ts_scalar sx);
void TsMatrix23PostShearY(ts_matrix23* mat, ts_scalar sx);

// Plane through three points: (unit normal, normal . v0), the normal on the side from which the
// points run counter-clockwise. Returns 1 when the points span no plane (the normal is then
// (0, 0, 1)), else 0.
int TsPlaneEquation(ts_vector4* eqn, const ts_vector3* v0, const ts_vector3* v1,
                    const ts_vector3* v2);
