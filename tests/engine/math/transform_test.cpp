// Transforms: conversions between kinds and matrices, the combine table and the 52-byte stored
// record.
#include "math_test_util.h"
#include "support/ByteBuilder.h"

#include <cstring>

// Zeroes the whole record, including union bytes the chosen kind does not use and any padding, so
// that the memcmp checks below compare known bytes.
static ts_transform MakeTransform(uint16_t type)
{
    ts_transform t;
    std::memset(&t, 0, sizeof t);
    t.type = type;
    return t;
}

// The translation goes in row 3 (m[3][0..2]), where every kind keeps it. The default 1, 2, 3 lets
// tests check a known value, such as t.v[Z] == 3.
static ts_matrix34 Rotation(MathRandom& random, float tx = 1, float ty = 2, float tz = 3)
{
    ts_matrix34 m = FromRotation(random.Rotation());
    m.m[3][0] = tx, m.m[3][1] = ty, m.m[3][2] = tz;
    return m;
}

TEST(Transform, LookUpBuildsAnOrthonormalFrame)
{
    // A look of (0, 0, -1) with an up of (0, 1, 0) gives the unit rotation, so the result must
    // equal a pure translation exactly, not just nearly.
    ts_transform t = MakeTransform(TS_TRANSFORM_LOOK_UP);
    t.t.look_up.look = ts_vector3{{0, 0, -1}};
    t.t.look_up.up = ts_vector3{{0, 1, 0}};
    t.t.look_up.t = ts_vector3{{1, 2, 3}};
    ts_matrix34 m, want;
    TsTransformToMatrix34(&m, &t);
    TsMatrix34Translate(&want, 1, 2, 3);
    EXPECT_EQ(MaxDifference(ToEigen(m), ToEigen(want)), 0.0);

    // A zero look falls back to (1, 0, 0) before the negation.
    t.t.look_up.look = ts_vector3{{0, 0, 0}};
    // Row 2 of the result holds the negated look. A zero look is replaced by (1, 0, 0), so row 2
    // becomes (-1, 0, 0).
    TsTransformToMatrix34(&m, &t);
    EXPECT_EQ(m.m[2][0], -1);
    EXPECT_EQ(m.m[2][1], 0);
    EXPECT_EQ(m.m[2][2], 0);
}

TEST(Transform, EveryKindToMatrix)
{
    MathRandom random(41);
    ts_matrix34 rot = Rotation(random, 4, 5, 6), m;

    // Each kind is filled from the matrix and then turned back into one. The tolerance for Euler
    // is looser because its three angles are stored as 16-bit values.
    ts_transform quat = MakeTransform(TS_TRANSFORM_QUAT);
    TsMatrix34ToTransform(&quat, &rot);
    TsTransformToMatrix34(&m, &quat);
    EXPECT_MATRIX_NEAR(ToEigen(m), ToEigen(rot), 1e-6);

    ts_transform euler = MakeTransform(TS_TRANSFORM_EULER);
    // TsMatrix34ToTransform uses the order already in the destination and keeps it, so the order
    // must be set before the conversion.
    euler.t.euler.e.order = TS_EULER_ZXY_R;
    TsMatrix34ToTransform(&euler, &rot);
    EXPECT_EQ(euler.t.euler.e.order, TS_EULER_ZXY_R);
    TsTransformToMatrix34(&m, &euler);
    EXPECT_MATRIX_NEAR(ToEigen(m), ToEigen(rot), 5e-4);

    // TRANSLATION keeps only row 3, so the round trip is an exact translation by (4, 5, 6).
    ts_transform translation = MakeTransform(TS_TRANSFORM_TRANSLATION);
    TsMatrix34ToTransform(&translation, &rot);
    TsTransformToMatrix34(&m, &translation);
    ts_matrix34 want;
    TsMatrix34Translate(&want, 4, 5, 6);
    EXPECT_EQ(MaxDifference(ToEigen(m), ToEigen(want)), 0.0);

    ts_transform identity = MakeTransform(TS_TRANSFORM_IDENTITY);
    TsTransformToMatrix34(&m, &identity);
    TsMatrix34Identity(&want);
    EXPECT_EQ(MaxDifference(ToEigen(m), ToEigen(want)), 0.0);

    // An unknown kind leaves the matrix as it was.
    ts_transform unknown = MakeTransform(7);
    // The matrix is preset to rot so that the byte compare shows an unknown kind writes nothing at
    // all.
    m = rot;
    TsTransformToMatrix34(&m, &unknown);
    EXPECT_EQ(std::memcmp(&m, &rot, sizeof m), 0);
}

TEST(Transform, MatrixToLookUpKeepsANonZeroUp)
{
    MathRandom random(42);
    ts_matrix34 rot = Rotation(random);
    ts_transform t = MakeTransform(TS_TRANSFORM_LOOK_UP);
    // The up is zero after MakeTransform, so it becomes (0, 1, 0). The look is the negated row 2,
    // and the translation is copied across.
    TsMatrix34ToTransform(&t, &rot);
    EXPECT_EQ(t.t.look_up.up.v[X], 0);
    EXPECT_EQ(t.t.look_up.up.v[Y], 1);
    EXPECT_EQ(t.t.look_up.up.v[Z], 0);
    EXPECT_EQ(t.t.look_up.look.v[X], -rot.m[2][0]);
    EXPECT_EQ(t.t.look_up.t.v[Z], 3);

    t.t.look_up.up = ts_vector3{{0.3f, 0.4f, 0.5f}};
    // A non-zero up already in the destination is kept as it is, not taken from the matrix.
    TsMatrix34ToTransform(&t, &rot);
    EXPECT_EQ(t.t.look_up.up.v[X], 0.3f);
    EXPECT_EQ(t.t.look_up.up.v[Z], 0.5f);

    // With its up matching the matrix, LOOK_UP reproduces the rotation.
    t.t.look_up.up = ts_vector3{{rot.m[1][0], rot.m[1][1], rot.m[1][2]}};
    ts_matrix34 m;
    // With up equal to row 1 of the matrix, rebuilding the frame reproduces the rotation within
    // 1e-5.
    TsTransformToMatrix34(&m, &t);
    EXPECT_MATRIX_NEAR(ToEigen(m), ToEigen(rot), 1e-5);
}

TEST(Transform, TransformToTransformKeepsTheDestinationKind)
{
    MathRandom random(43);
    ts_matrix34 skewed = random.Affine();

    // MATRIX34 into MATRIX34_LP re-orthonormalises.
    ts_transform src = MakeTransform(TS_TRANSFORM_MATRIX34), dest = MakeTransform(TS_TRANSFORM_MATRIX34_LP);
    src.t.mat = skewed;
    // The conversion goes through a matrix but keeps dest.type. The byte compare against
    // TsMatrix34LPNormalise shows the result is exactly that function's output.
    TsTransformToTransform(&dest, &src);
    EXPECT_EQ(dest.type, TS_TRANSFORM_MATRIX34_LP);
    ts_matrix34 normalised;
    TsMatrix34LPNormalise(&normalised, &skewed);
    EXPECT_EQ(std::memcmp(&dest.t.mat, &normalised, sizeof normalised), 0);

    // EULER into MATRIX34_LP is written straight, with no normalisation.
    ts_transform euler = MakeTransform(TS_TRANSFORM_EULER);
    euler.t.euler.e = ts_euler{1000, 2000, 3000, TS_EULER_XYZ_S, 0};
    euler.t.euler.t = ts_vector3{{7, 8, 9}};
    TsTransformToTransform(&dest, &euler);
    ts_matrix34 direct;
    TsTransformToMatrix34(&direct, &euler);
    // A byte match with TsTransformToMatrix34 shows no normalisation step runs for this source
    // kind.
    EXPECT_EQ(std::memcmp(&dest.t.mat, &direct, sizeof direct), 0);

    // The same kind copies the whole record, unused bytes included.
    ts_transform a = MakeTransform(TS_TRANSFORM_QUAT), b = MakeTransform(TS_TRANSFORM_QUAT);
    // After the quaternion overwrites its part, the bytes beyond it still hold matrix values.
    // Comparing the whole record therefore proves a plain copy.
    a.t.mat = skewed; // fills the bytes the quaternion does not use
    a.t.quat.q = ts_quat{0, 0, 0, 1};
    TsTransformToTransform(&b, &a);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);

    // Any kind into TRANSLATION keeps only the translation; other bytes are not written.
    ts_transform translation = MakeTransform(TS_TRANSFORM_TRANSLATION);
    // The translation of every kind sits over m[3] (offset 40 in the record), so m[0][0] lies
    // outside it. If 42 survives, only the translation was written.
    translation.t.mat.m[0][0] = 42;
    TsTransformToTransform(&translation, &src);
    EXPECT_EQ(translation.type, TS_TRANSFORM_TRANSLATION);
    EXPECT_EQ(translation.t.translate.t.v[X], skewed.m[3][0]);
    EXPECT_EQ(translation.t.mat.m[0][0], 42);

    // Into IDENTITY nothing is written.
    ts_transform identity = MakeTransform(TS_TRANSFORM_IDENTITY), before;
    identity.t.mat = skewed;
    // The snapshot is taken after the fill, so any byte written by the call would show in the
    // compare.
    before = identity;
    TsTransformToTransform(&identity, &src);
    EXPECT_EQ(std::memcmp(&identity, &before, sizeof before), 0);
}

// Every source kind into every destination kind: the destination's matrix is the source's
// matrix reduced to what the destination kind can hold.
TEST(Transform, EveryKindConvertsToEveryKind)
{
    MathRandom random(44);
    ts_matrix34 rot = Rotation(random, -1, 0.5f, 2);
    for (uint16_t from = 0; from < TS_TRANSFORM_MAX; ++from) {
        ts_transform src = MakeTransform(from);
        // An EULER source converts with the order already in the record, so a repeated-axis order
        // is set first. For other kinds these bytes are overwritten by the conversion.
        src.t.euler.e.order = TS_EULER_YZY_S;
        TsMatrix34ToTransform(&src, &rot);
        // Without this, the zero up becomes (0, 1, 0), and the LOOK_UP source would stop
        // reproducing rot.
        if (from == TS_TRANSFORM_LOOK_UP)
            src.t.look_up.up = ts_vector3{{rot.m[1][0], rot.m[1][1], rot.m[1][2]}};
        ts_matrix34 source_matrix;
        TsTransformToMatrix34(&source_matrix, &src);
        for (uint16_t to = 0; to < TS_TRANSFORM_MAX; ++to) {
            SCOPED_TRACE(testing::Message() << "from " << from << " to " << to);
            ts_transform dest = MakeTransform(to);
            // An order different from the source's forces EULER destinations through a real
            // re-decomposition.
            dest.t.euler.e.order = TS_EULER_XZY_R;
            if (to == TS_TRANSFORM_LOOK_UP)
                dest.t.look_up.up = ts_vector3{{source_matrix.m[1][0], source_matrix.m[1][1], source_matrix.m[1][2]}};
            TsTransformToTransform(&dest, &src);
            EXPECT_EQ(dest.type, to);
            ts_matrix34 got, want = source_matrix;
            TsTransformToMatrix34(&got, &dest);
            // What to expect depends on what each kind can hold. TRANSLATION holds row 3 only,
            // IDENTITY holds nothing, and every other kind holds the full rotation.
            if (to == TS_TRANSFORM_TRANSLATION) {
                TsMatrix34Translate(&want, source_matrix.m[3][0], source_matrix.m[3][1], source_matrix.m[3][2]);
            } else if (to == TS_TRANSFORM_IDENTITY) {
                TsMatrix34Identity(&want);
            }
            // 5e-4 covers the loss from the 16-bit Euler angles; the other kinds come much closer.
            EXPECT_MATRIX_NEAR(ToEigen(got), ToEigen(want), 5e-4);
        }
    }
}

TEST(Transform, PreAndPostTransform)
{
    MathRandom random(45);
    ts_matrix34 base = random.Affine(), m = base;
    ts_transform identity = MakeTransform(TS_TRANSFORM_IDENTITY);
    // An IDENTITY transform must leave the matrix bit-for-bit unchanged, whether applied before or
    // after.
    TsMatrix34PreTransform(&m, &identity);
    EXPECT_EQ(std::memcmp(&m, &base, sizeof m), 0);
    TsMatrix34PostTransform(&m, &identity);
    EXPECT_EQ(std::memcmp(&m, &base, sizeof m), 0);

    ts_transform quat = MakeTransform(TS_TRANSFORM_QUAT);
    ts_matrix34 rot = Rotation(random), x;
    TsMatrix34ToTransform(&quat, &rot);
    TsTransformToMatrix34(&x, &quat);
    TsMatrix34PreTransform(&m, &quat);
    // PreTransform puts the transform on the left (x * m) and PostTransform puts it on the right
    // (m * x), both in row-vector order.
    EXPECT_MATRIX_NEAR(ToEigen(m), ToEigen(x) * ToEigen(base), 1e-5);
    m = base;
    TsMatrix34PostTransform(&m, &quat);
    EXPECT_MATRIX_NEAR(ToEigen(m), ToEigen(base) * ToEigen(x), 1e-5);

    ts_matrix4 m4, base4;
    // The 4x4 form of the same product is built from the 3x4 base, so both paths are checked
    // against one reference.
    TsMatrix4Copy34(&base4, &base);
    m4 = base4;
    TsMatrix4PreTransform(&m4, &quat);
    EXPECT_MATRIX_NEAR(ToEigen(m4), ToEigen(x) * ToEigen(base4), 1e-5);
}

TEST(Transform, CombineTable)
{
    // Entries are indexed by the two kinds being combined, and each holds the resulting kind.
    EXPECT_EQ(TransformCombineTypes[2][2], 1);
    EXPECT_EQ(TransformCombineTypes[5][2], 2);
    EXPECT_EQ(TransformCombineTypes[6][6], 6);
    EXPECT_EQ(TransformCombineTypes[0][6], 0);
    // Identity and translation keep the other kind; a general matrix wins over everything.
    for (int k = 0; k < TS_TRANSFORM_MAX; ++k) {
        // The IDENTITY row returns the other kind unchanged, and the MATRIX34 row and column
        // always give kind 0.
        EXPECT_EQ(TransformCombineTypes[TS_TRANSFORM_IDENTITY][k], k);
        EXPECT_EQ(TransformCombineTypes[k][TS_TRANSFORM_MATRIX34], 0);
        EXPECT_EQ(TransformCombineTypes[TS_TRANSFORM_MATRIX34][k], 0);
    }
}

// [SECTION] Stored record

TEST(TransformRecord, EncodesTheDocumentedLayout)
{
    ts_transform t = MakeTransform(TS_TRANSFORM_EULER);
    // Layout: u16 kind and u16 zero, then three u16 angles, a u8 order and a u8 zero (offsets 4 to
    // 11). Zeros follow up to offset 40, then three little-endian floats: 4 + 8 + 28 + 12 = 52
    // bytes.
    t.t.euler.e = ts_euler{0x1234, 0x5678, 0x9ABC, TS_EULER_ZYX_R, 0};
    t.t.euler.t = ts_vector3{{1.5f, -2, 0.25f}};
    uint8_t record[TS_TRANSFORM_RECORD_SIZE];
    ASSERT_EQ(TsTransformEncode(record, sizeof record, &t), 0);
    ByteBuilder want;
    want.U16le(TS_TRANSFORM_EULER).U16le(0);
    want.U16le(0x1234).U16le(0x5678).U16le(0x9ABC).U8(TS_EULER_ZYX_R).U8(0);
    want.Fill(28, 0);
    want.F32le(1.5f).F32le(-2).F32le(0.25f);
    ASSERT_EQ(want.Size(), size_t(TS_TRANSFORM_RECORD_SIZE));
    EXPECT_EQ(std::memcmp(record, want.Data(), sizeof record), 0);

    ts_transform back;
    // Decoding restores the record byte for byte, zeroed unused bytes included, because encoding
    // kept them.
    ASSERT_EQ(TsTransformDecode(&back, record, sizeof record), 0);
    EXPECT_EQ(std::memcmp(&back, &t, sizeof t), 0);
}

TEST(TransformRecord, TranslationSitsAtOffset40ForEveryKind)
{
    // Every kind except EULER gets nine floats (1/8 to 9/8) at offsets 4 to 39, then the
    // translation. The checks read how each kind's fields overlay those floats.
    for (uint16_t kind = 0; kind < TS_TRANSFORM_MAX; ++kind) {
        SCOPED_TRACE(kind);
        ByteBuilder b;
        b.U16le(kind).U16le(0);
        if (kind == TS_TRANSFORM_EULER)
            b.U16le(1).U16le(2).U16le(3).U8(TS_EULER_XYZ_S).U8(0).Fill(28, 0);
        else
            for (int i = 0; i < 9; ++i)
                b.F32le(float(i + 1) / 8);
        b.F32le(10).F32le(20).F32le(30);
        ts_transform t;
        ASSERT_EQ(TsTransformDecode(&t, b.Data(), b.Size()), 0);
        EXPECT_EQ(t.type, kind);
        EXPECT_EQ(t.t.mat.m[3][0], 10);
        EXPECT_EQ(t.t.mat.m[3][2], 30);
        if (kind == TS_TRANSFORM_QUAT) {
            // The quaternion's x and w are the first and fourth floats, 1/8 and 4/8. The
            // translation still starts at offset 40.
            EXPECT_EQ(t.t.quat.q.x, 0.125f);
            EXPECT_EQ(t.t.quat.q.w, 0.5f);
            EXPECT_EQ(t.t.quat.t.v[Y], 20);
        }
        if (kind == TS_TRANSFORM_LOOK_UP) {
            // The look's z is the third float (3/8), and the up's x is the fourth (4/8).
            EXPECT_EQ(t.t.look_up.look.v[Z], 0.375f);
            EXPECT_EQ(t.t.look_up.up.v[X], 0.5f);
        }
        if (kind == TS_TRANSFORM_EULER) {
            EXPECT_EQ(t.t.euler.e.a, 1);
            EXPECT_EQ(t.t.euler.e.c, 3);
            EXPECT_EQ(t.t.euler.t.v[X], 10);
        }
        // Writing back gives the same bytes, unused ones included.
        uint8_t record[TS_TRANSFORM_RECORD_SIZE];
        // Encoding reads the same overlaid bytes back out, so even unused floats round-trip.
        ASSERT_EQ(TsTransformEncode(record, sizeof record, &t), 0);
        EXPECT_EQ(std::memcmp(record, b.Data(), sizeof record), 0);
    }
}

TEST(TransformRecord, RejectsShortAndInvalidRecords)
{
    MathRandom random(46);
    ts_transform t = MakeTransform(TS_TRANSFORM_MATRIX34);
    t.t.mat = random.Affine();
    // The buffer is 4 bytes longer than a record, so an encode with the larger size succeeds.
    // Every shorter size below is refused.
    uint8_t record[TS_TRANSFORM_RECORD_SIZE + 4];
    ASSERT_EQ(TsTransformEncode(record, sizeof record, &t), 0);
    for (size_t size = 0; size < TS_TRANSFORM_RECORD_SIZE; ++size) {
        ts_transform out = MakeTransform(TS_TRANSFORM_IDENTITY);
        // Every size from 0 to 51 gives 0x1004 from both calls, and decode leaves the output
        // record untouched.
        EXPECT_EQ(TsTransformDecode(&out, record, size), 0x1004) << size;
        EXPECT_EQ(out.type, TS_TRANSFORM_IDENTITY);
        EXPECT_EQ(TsTransformEncode(record, size, &t), 0x1004) << size;
    }

    struct Case { const char* name; ByteBuilder bytes; };
    // Each case is 52 bytes. The Euler case puts order 32 at offset 10, just past the three
    // angles.
    const Case kCases[] = {
        {"unknown kind", ByteBuilder().U16le(7).U16le(0).Fill(48, 0)},
        {"large kind", ByteBuilder().U16le(0xFFFF).U16le(0).Fill(48, 0)},
        {"Euler order out of range", ByteBuilder().U16le(TS_TRANSFORM_EULER).U16le(0).Fill(6, 0).U8(32).Fill(41, 0)},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ts_transform out = MakeTransform(TS_TRANSFORM_IDENTITY);
        // Bad content gives 0x1001 instead, and the output again keeps its earlier kind.
        EXPECT_EQ(TsTransformDecode(&out, c.bytes.Data(), c.bytes.Size()), 0x1001);
        EXPECT_EQ(out.type, TS_TRANSFORM_IDENTITY);
    }
}
