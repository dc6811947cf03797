// Transforms: a placement held in one of seven kinds, its conversions to and from matrices, and
// the 52-byte stored form of the record.
//
// The translation of every kind overlays the matrix's translation row (offset 40 of the stored
// record), so converting between kinds never moves it. Conversions write only the fields of the
// destination's kind; the destination's type never changes.
#include "math/math_private.h"

#include <cmath>
#include <cstddef>
#include <cstring>

// Each kind's translation must sit at the matrix's row 3. Conversions write only the destination
// kind's own fields, so this placement is what keeps a translation in place. It also puts the
// translation at record offset 40: 4 header bytes plus 9 scalars of 4 bytes.
static_assert(offsetof(ts_transform, t.quat.t) == offsetof(ts_transform, t.mat.m[3]));
static_assert(offsetof(ts_transform, t.euler.t) == offsetof(ts_transform, t.mat.m[3]));
static_assert(offsetof(ts_transform, t.look_up.t) == offsetof(ts_transform, t.mat.m[3]));
static_assert(offsetof(ts_transform, t.translate.t) == offsetof(ts_transform, t.mat.m[3]));
// Three u16 angles plus the order and pad bytes fill exactly the first two 32-bit words of the
// body, which the encoder and decoder handle field by field.
static_assert(sizeof(ts_euler) == 8);
// The union is twelve 32-bit words; with the 4-byte header this gives the 52-byte record.
static_assert(sizeof(((ts_transform*)0)->t) == 48);

// Row is the accumulated kind and column the next kind. For example, row 2 (QUAT) with column 5
// (TRANSLATION) gives 2, while row 2 with column 3 (EULER) gives 1 (MATRIX34_LP). Row 0 (MATRIX34)
// absorbs everything, and row 6 (IDENTITY) yields the column's kind.
const uint8_t TransformCombineTypes[TS_TRANSFORM_MAX][TS_TRANSFORM_MAX] = {
    {0, 0, 0, 0, 0, 0, 0},
    {0, 1, 1, 1, 1, 1, 1},
    {0, 1, 1, 1, 1, 2, 2},
    {0, 1, 1, 1, 1, 3, 3},
    {0, 1, 1, 1, 1, 4, 4},
    {0, 1, 2, 3, 4, 5, 5},
    {0, 1, 2, 3, 4, 5, 6},
};

// [SECTION] Transform to matrix

static void set_translation(ts_matrix34* mat, const ts_vector3* t)
{
    // Writes only row 3, so the linear part set by the caller just before is kept.
    mat->m[3][0] = t->v[X];
    mat->m[3][1] = t->v[Y];
    mat->m[3][2] = t->v[Z];
}

// The actor's -Z axis looks along `look`; `up` fixes the roll.
static void look_up_to_matrix(ts_matrix34* mat, const ts_transform* xform)
{
    // z is the negated unit look vector, x is the normalised up × z, and y = z × x completes the
    // frame. The up vector need not be unit length or exactly perpendicular to look.
    ts_scalar x[3], y[3], z[3], cross[3];
    math_normalise_or_x(z, xform->t.look_up.look.v);
    z[0] = -z[0];
    z[1] = -z[1];
    z[2] = -z[2];
    math_cross(cross, xform->t.look_up.up.v, z);
    math_normalise_or_x(x, cross);
    math_cross(y, z, x);
    std::memcpy(mat->m[0], x, sizeof x);
    std::memcpy(mat->m[1], y, sizeof y);
    std::memcpy(mat->m[2], z, sizeof z);
    set_translation(mat, &xform->t.look_up.t);
}

// Writes mat from xform; returns false (mat untouched) for an unknown type.
static bool transform_to_matrix(ts_matrix34* mat, const ts_transform* xform)
{
    switch (xform->type) {
    case TS_TRANSFORM_MATRIX34:
    case TS_TRANSFORM_MATRIX34_LP:
        *mat = xform->t.mat;
        return true;
    case TS_TRANSFORM_QUAT:
        TsQuatToMatrix34(mat, &xform->t.quat.q);
        set_translation(mat, &xform->t.quat.t);
        return true;
    case TS_TRANSFORM_EULER:
        if (TsEulerToMatrix34(mat, &xform->t.euler.e) == NULL)
            return false;
        set_translation(mat, &xform->t.euler.t);
        return true;
    case TS_TRANSFORM_LOOK_UP:
        look_up_to_matrix(mat, xform);
        return true;
    case TS_TRANSFORM_TRANSLATION:
        TsMatrix34Translate(mat, xform->t.translate.t.v[X], xform->t.translate.t.v[Y],
                            xform->t.translate.t.v[Z]);
        return true;
    case TS_TRANSFORM_IDENTITY:
        TsMatrix34Identity(mat);
        return true;
    // A type of TS_TRANSFORM_MAX or above writes nothing. Every caller in this file tests the
    // result before using the matrix, except TsTransformToMatrix34.
    default:
        return false;
    }
}

void TsTransformToMatrix34(ts_matrix34* mat, const ts_transform* xform)
{
    MATH_CHECK("Destination matrix is NULL", mat != NULL);
    MATH_CHECK("Source transform is NULL", xform != NULL);
    transform_to_matrix(mat, xform);
}

void TsMatrix34PreTransform(ts_matrix34* mat, const ts_transform* xform)
{
    MATH_CHECK("Destination matrix is NULL", mat != NULL);
    MATH_CHECK("Pre-multiplying Transform is NULL", xform != NULL);
    // IDENTITY skips the multiplication entirely. An unknown type also leaves mat alone, because
    // the product is formed only when the conversion succeeds.
    if (xform->type == TS_TRANSFORM_IDENTITY)
        return;
    ts_matrix34 m;
    if (transform_to_matrix(&m, xform))
        TsMatrix34Pre(mat, &m);
}

void TsMatrix34PostTransform(ts_matrix34* mat, const ts_transform* xform)
{
    MATH_CHECK("Destination matrix is NULL", mat != NULL);
    MATH_CHECK("Post-multiplying Transform is NULL", xform != NULL);
    if (xform->type == TS_TRANSFORM_IDENTITY)
        return;
    ts_matrix34 m;
    if (transform_to_matrix(&m, xform))
        TsMatrix34Post(mat, &m);
}

// Builds the 3x4 matrix first, then widens it through TsMatrix4Pre34, so the fourth column of the
// factor is (0, 0, 0, 1).
void TsMatrix4PreTransform(ts_matrix4* mat, const ts_transform* xform)
{
    MATH_CHECK("Destination matrix is NULL", mat != NULL);
    MATH_CHECK("Pre-multiplying Transform is NULL", xform != NULL);
    if (xform->type == TS_TRANSFORM_IDENTITY)
        return;
    ts_matrix34 m;
    if (transform_to_matrix(&m, xform))
        TsMatrix4Pre34(mat, &m);
}

// [SECTION] Matrix to transform

static void get_translation(ts_vector3* t, const ts_matrix34* mat)
{
    t->v[X] = mat->m[3][0];
    t->v[Y] = mat->m[3][1];
    t->v[Z] = mat->m[3][2];
}

void TsMatrix34ToTransform(ts_transform* xform, const ts_matrix34* mat)
{
    MATH_CHECK("Destination transform is NULL", xform != NULL);
    MATH_CHECK("Source matrix is NULL", mat != NULL);
    // Dispatches on the destination's existing type. IDENTITY and unknown types fall to default,
    // which writes nothing.
    switch (xform->type) {
    case TS_TRANSFORM_MATRIX34:
        xform->t.mat = *mat;
        break;
    case TS_TRANSFORM_MATRIX34_LP:
        xform->t.mat = *mat;
        // Normalising in place is allowed, since TsMatrix34LPNormalise accepts A == B.
        TsMatrix34LPNormalise(&xform->t.mat, &xform->t.mat);
        break;
    case TS_TRANSFORM_QUAT:
        TsMatrix34ToQuat(&xform->t.quat.q, mat);
        get_translation(&xform->t.quat.t, mat);
        break;
    case TS_TRANSFORM_EULER:
        // The angles are computed for the order already stored in e. If that call fails, the
        // translation is not written either.
        if (TsMatrix34ToEuler(&xform->t.euler.e, mat) != NULL)
            get_translation(&xform->t.euler.t, mat);
        break;
    case TS_TRANSFORM_LOOK_UP: {
        ts_vector3* up = &xform->t.look_up.up;
        // Inverts the look_up_to_matrix step: row 2 is -look, so look is read back as its
        // negation. Up is not derived from the matrix; the existing up is kept, and only a zero up
        // is replaced by (0, 1, 0) so a later conversion has a roll reference.
        xform->t.look_up.look = ts_vector3{{-mat->m[2][0], -mat->m[2][1], -mat->m[2][2]}};
        if (up->v[X] == 0 && up->v[Y] == 0 && up->v[Z] == 0)
            *up = ts_vector3{{0, 1, 0}};
        get_translation(&xform->t.look_up.t, mat);
        break;
    }
    case TS_TRANSFORM_TRANSLATION:
        get_translation(&xform->t.translate.t, mat);
        break;
    default:
        break;
    }
}

void TsTransformToTransform(ts_transform* dest, const ts_transform* src)
{
    MATH_CHECK("Destination transform is NULL", dest != NULL);
    MATH_CHECK("Source transform is NULL", src != NULL);
    // Same object: nothing to convert.
    if (dest == src)
        return;
    if (dest->type == src->type) {
        *dest = *src;
        return;
    }
    if (dest->type == TS_TRANSFORM_MATRIX34 || dest->type == TS_TRANSFORM_MATRIX34_LP) {
        // Writes straight into dest's matrix and returns with dest untouched if src cannot be
        // converted.
        if (!transform_to_matrix(&dest->t.mat, src))
            return;
        // The equal-type case has already returned, so this runs only for MATRIX34 into
        // MATRIX34_LP. Other sources reach either matrix kind unnormalised.
        if (src->type == TS_TRANSFORM_MATRIX34)
            TsMatrix34LPNormalise(&dest->t.mat, &dest->t.mat);
        return;
    }
    ts_matrix34 m;
    // All other kinds go through a temporary matrix and then the per-kind extraction, keyed on
    // dest's existing type.
    if (transform_to_matrix(&m, src))
        TsMatrix34ToTransform(dest, &m);
}

// [SECTION] Stored record

static constexpr size_t kRecordTypeOffset = 0;
static constexpr size_t kRecordReservedOffset = 2;
static constexpr size_t kRecordBodyOffset = 4;
// Twelve words at offsets 4 through 51; the translation words 9 to 11 fall at 40, 44 and 48.
static constexpr size_t kRecordBodyWords = 12;
static constexpr int kResultFailure = 0x1001;
static constexpr int kResultBufferTooSmall = 0x1004;

// Builds bytes least significant first, so the record's byte order does not depend on the host.
static inline void put_u16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

static inline uint16_t get_u16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

static inline void put_u32(uint8_t* p, uint32_t v)
{
    put_u16(p, uint16_t(v));
    put_u16(p + 2, uint16_t(v >> 16));
}

static inline uint32_t get_u32(const uint8_t* p)
{
    return uint32_t(get_u16(p)) | uint32_t(get_u16(p + 2)) << 16;
}

// The body is twelve 32-bit words (scalars, or unused bytes carried through unchanged), except
// that an Euler record's first two words hold three u16 angles, the order byte and a pad byte.
int TsTransformEncode(uint8_t* record, size_t size, const ts_transform* xform)
{
    MATH_CHECK_R("Destination record is NULL", record != NULL, kResultFailure);
    MATH_CHECK_R("Source transform is NULL", xform != NULL, kResultFailure);
    // Checked before any byte is written, so a short buffer is left unchanged.
    if (size < TS_TRANSFORM_RECORD_SIZE)
        return kResultBufferTooSmall;
    put_u16(record + kRecordTypeOffset, xform->type);
    put_u16(record + kRecordReservedOffset, xform->_reserved);
    // Copying the union to bytes lets each word be read as an integer, keeping a scalar's bits
    // exactly. Unused pad bytes pass through unchanged.
    unsigned char body[sizeof xform->t];
    std::memcpy(body, &xform->t, sizeof body);
    size_t first_word = 0;
    uint8_t* out = record + kRecordBodyOffset;
    // The Euler angles and order are 16- and 8-bit fields, not a 32-bit word, so they are stored
    // individually. The word loop then starts at word 2, record offset 12.
    if (xform->type == TS_TRANSFORM_EULER) {
        const ts_euler& e = xform->t.euler.e;
        put_u16(out + 0, e.a);
        put_u16(out + 2, e.b);
        put_u16(out + 4, e.c);
        out[6] = e.order;
        out[7] = e._pad;
        first_word = 2;
    }
    for (size_t w = first_word; w < kRecordBodyWords; ++w) {
        uint32_t word;
        std::memcpy(&word, body + 4 * w, 4);
        put_u32(out + 4 * w, word);
    }
    return 0;
}

int TsTransformDecode(ts_transform* xform, const uint8_t* record, size_t size)
{
    MATH_CHECK_R("Destination transform is NULL", xform != NULL, kResultFailure);
    MATH_CHECK_R("Source record is NULL", record != NULL, kResultFailure);
    if (size < TS_TRANSFORM_RECORD_SIZE)
        return kResultBufferTooSmall;
    // A type or an Euler order out of range would later index a table: refuse it here.
    uint16_t type = get_u16(record + kRecordTypeOffset);
    // Types 7 and above are refused before anything is read into the result.
    if (type >= TS_TRANSFORM_MAX)
        return kResultFailure;
    const uint8_t* in = record + kRecordBodyOffset;
    // in[6] is the order byte at record offset 10, checked only when the type is EULER.
    if (type == TS_TRANSFORM_EULER && in[6] >= 32)
        return kResultFailure;

    // The result is built in a local and copied out at the end, so xform is written only after
    // every check has passed.
    ts_transform out;
    out.type = type;
    out._reserved = get_u16(record + kRecordReservedOffset);
    unsigned char body[sizeof out.t];
    for (size_t w = 0; w < kRecordBodyWords; ++w) {
        uint32_t word = get_u32(in + 4 * w);
        std::memcpy(body + 4 * w, &word, 4);
    }
    std::memcpy(&out.t, body, sizeof body);
    // The word loop treated the first 8 bytes as two u32 values, which would scramble the u16
    // fields on a big-endian host. Re-reading them field by field gives the same values on any
    // host.
    if (type == TS_TRANSFORM_EULER) {
        out.t.euler.e.a = get_u16(in + 0);
        out.t.euler.e.b = get_u16(in + 2);
        out.t.euler.e.c = get_u16(in + 4);
        out.t.euler.e.order = in[6];
        out.t.euler.e._pad = in[7];
    }
    *xform = out;
    return 0;
}
