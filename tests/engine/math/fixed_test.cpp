// Fixed-point arithmetic: the documented cases, the tables regenerated from their formulas, the
// exact integer square roots and the division forms against 128-bit references.
#include "math/fixed_tables.h"
#include "math_test_util.h"

#include <cmath>
#include <cstdint>
#include <limits>

TEST(FixedPoint, DocumentedCases)
{
    // got is evaluated when the table is built. int64_t holds signed 32-bit, unsigned 32-bit and
    // ts_angle results alike, so each pair compares exactly.
    struct Case { const char* name; int64_t got; int64_t want; };
    // In 16.16 one unit is 1/65536. TsFixedMul(-1, 1) squares that unit down to -1 rather than 0.
    // 16384 is 0.25, and a quarter of 360 << 16 is 90 << 16. The 65534 for sine and cosine is
    // twice the 32767 peak of fixed_sin_table, just under 1.0 at 65536.
    const Case kCases[] = {
        {"Mul rounds toward minus infinity", TsFixedMul(-1, 1), -1},
        {"Mul of a quarter turn is 90 degrees", TsFixedMul(16384, 0x1680000), 90 << 16},
        {"MulDiv back to a quarter turn", TsFixedMulDiv(90 << 16, 0x10000, 0x1680000), 16384},
        {"Sin of a quarter turn", TsFixedSin(16384), 65534},
        {"Cos of zero", TsFixedCos(0), 65534},
        {"ATan2Fast of the negative x axis", TsFixedATan2Fast(0, -5), 32768},
        {"ATan2Fast of the diagonal", TsFixedATan2Fast(3, 3), 8192},
        {"Sqrt32 of the largest number", TsSqrt32(0xFFFFFFFFu), 65535},
        {"Abs keeps the most negative number", TsFixedAbs(INT32_MIN), INT32_MIN},
        {"Abs", TsFixedAbs(-5), 5},
        {"Mac2", TsFixedMac2(1 << 16, 2 << 16, 3 << 16, 4 << 16), 14 << 16},
        {"Mac3", TsFixedMac3(1 << 16, 1 << 16, 1 << 16, 1 << 16, -1, 1), (2 << 16) - 1},
        {"Mac4", TsFixedMac4(1 << 16, 1 << 15, 1 << 16, 1 << 15, 1 << 16, 1 << 15, 1 << 16, 1 << 15), 2 << 16},
        {"Mul wraps, no saturation", TsFixedMul(0x7FFFFFFF, 0x7FFFFFFF), int32_t(uint32_t(((int64_t(0x7FFFFFFF) * 0x7FFFFFFF) >> 16) & 0xFFFFFFFF))},
        {"Sqr", TsFixedSqr(3 << 16), 9 << 16},
        {"Sqr3", TsFixedSqr3(1 << 16, 2 << 16, 2 << 16), 9 << 16},
        {"Length3 of (1, 2, 2)", TsFixedLength3(1 << 16, 2 << 16, 2 << 16), 3 << 16},
        {"Length2 of (3, 4)", TsFixedLength2(3 << 16, -4 << 16), 5 << 16},
        {"Length4", TsFixedLength4(1 << 16, 1 << 16, 1 << 16, 1 << 16), 2 << 16},
        {"Div", TsFixedDiv(1 << 16, 4 << 16), 1 << 14},
        {"Div truncates toward zero", TsFixedDiv(-1, 3 << 16), 0},
        {"Div of a negative dividend", TsFixedDiv(-1, 1), -65536},
        {"DivR fills the low bits of a negative dividend", TsFixedDivR(-1, 1), -1},
        {"DivR of a positive dividend is Div", TsFixedDivR(7, 3), TsFixedDiv(7, 3)},
        {"DivF one half", TsFixedDivF(1, 2), 1u << 30},
        {"OneMinusDivF of a quarter", TsFixedOneMinusDivF(1, 4), int32_t(0x80000000u - 2u * (1u << 28))},
        {"Rcp of 2.0", TsFixedRcp(2 << 16), 1 << 15},
        {"Rcp of 0.5", TsFixedRcp(1 << 15), 2 << 16},
        {"Mac2Div", TsFixedMac2Div(6, 7, 8, 9, 10), (42 + 72) / 10},
        {"Mac3Div", TsFixedMac3Div(1, 2, 3, 4, 5, 6, -7), -(2 + 12 + 30) / 7},
        {"Mac4Div", TsFixedMac4Div(1, 1, 1, 1, 1, 1, 1, 1, 2), 2},
        {"FMac2 of half and half", TsFixedFMac2(16384, 2 << 16, 16384, 2 << 16), 2 << 16},
        {"FMac3 sign-extends the fraction", TsFixedFMac3(-32768, 1 << 16, 0, 0, 0, 0), -(1 << 16)},
        {"FMac4", TsFixedFMac4(16384, 1 << 16, 16384, 1 << 16, 16384, 1 << 16, 16384, 1 << 16), 2 << 16},
        {"ATan2 of (0, 0)", TsFixedATan2(0, 0), 0},
        {"ASin of zero", TsFixedASin(0), 0},
        {"ACos of zero", TsFixedACos(0), 16384},
        {"ASin of minus one", TsFixedASin(-65536), ts_angle(-16384)},
        {"FastSqrt32 of zero", TsFastSqrt32(0), 0},
        {"FastSqrt32 of a normalised square", TsFastSqrt32(1u << 30), 1u << 15},
        {"FastRSqrt32 of zero", TsFastRSqrt32(0), 0},
        {"FastRSqrt32 of one", TsFastRSqrt32(1), 65535u << 15},
        {"FastRSqrt64 of 1.0 squared in 32.32", TsFastRSqrt64(uint64_t(1) << 32), 65535u << 15},
        {"Sqrt64 of the largest number", TsSqrt64(UINT64_MAX), 0xFFFFFFFFu},
    };
    // In the cases above, Mac3 gives (2^32 + 2^32 - 1) >> 16 = 131071. DivR(-1, 1) is -65536 with
    // its low 16 bits set, which is -1. DivF counts 1.0 as 2^31, so a quarter leaves 2^31 - 2^29.
    // FMac fractions count 1.0 as 32768, so -32768 is -1.0. Mac2Div and Mac3Div use no 16.16
    // scale: -44 / 7 truncates to -6.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.want);
    }
}

// Angles run 65536 to the turn, so each eighth turn is 8192. Both arctangents must hit these
// values exactly. The INT32_MIN rows use inputs whose negation does not fit in 32 bits.
TEST(FixedPoint, AtanIsExactOnAxesAndDiagonals)
{
    struct Case { int32_t y, x; ts_angle angle; };
    const Case kCases[] = {
        {0, 5, 0}, {5, 5, 8192}, {5, 0, 16384}, {5, -5, 24576}, {0, -5, 32768},
        {-5, -5, 40960}, {-5, 0, 49152}, {-5, 5, 57344},
        {INT32_MIN, INT32_MIN, 40960}, {0, INT32_MIN, 32768},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "y " << c.y << " x " << c.x);
        EXPECT_EQ(TsFixedATan2(c.y, c.x), c.angle);
        EXPECT_EQ(TsFixedATan2Fast(c.y, c.x), c.angle);
    }
}

// Shortest distance between two angles around the 65536-unit circle. The double remainder maps
// C++'s negative remainders into 0..65535. For example, a = 10 and b = 65530 give d = -65520,
// which becomes 16.
static int angle_distance(ts_angle a, ts_angle b)
{
    int d = int(a) - int(b);
    d = ((d % 65536) + 65536) % 65536;
    return d > 32768 ? 65536 - d : d;
}

TEST(FixedPoint, TableFunctionsFollowTheirFunctions)
{
    MathRandom random(7);
    for (int n = 0; n < 20000; ++n) {
        ts_angle a = random.Angle();
        // A turn of 65536 units is 2 pi radians. The 2.5e-4 bound is about 16 units of 65536.
        double radians = a * M_PI / 32768;
        EXPECT_NEAR(TsFixedSin(a) / 65536.0, std::sin(radians), 2.5e-4) << a;
        EXPECT_NEAR(TsFixedCos(a) / 65536.0, std::cos(radians), 2.5e-4) << a;

        // An arithmetic right shift of 0 to 15 bits keeps the sign and spreads the magnitudes, so
        // both small and large coordinates occur.
        int32_t y = int32_t(random.U32()) >> (random.U32() % 16);
        int32_t x = int32_t(random.U32()) >> (random.U32() % 16);
        ts_angle want = TsRadiansToAngle(std::atan2(double(y), double(x)));
        EXPECT_LE(angle_distance(TsFixedATan2(y, x), want), 3) << y << " " << x;
        // Linear in the tangent: 8192 t against atan(t) is at most about 743 units off.
        EXPECT_LE(angle_distance(TsFixedATan2Fast(y, x), want), 745) << y << " " << x;

        // Away from +-1, where the arc functions are steep, interpolation stays close.
        int32_t s = int32_t(random.U32() % 117965) - 58982; // about +-0.9
        EXPECT_LE(angle_distance(TsFixedASin(s), TsRadiansToAngle(std::asin(s / 65536.0))), 8) << s;
        EXPECT_LE(angle_distance(TsFixedACos(s), TsRadiansToAngle(std::acos(s / 65536.0))), 8) << s;
    }
}

// The tables, regenerated from their formulas and compared entry by entry.
TEST(FixedPoint, TablesMatchTheirFormulas)
{
    // k is 32768 / pi, the same radians-to-angle scale as above, so atan(1) * k is the 8192
    // checked at atan entry 256.
    const double k = 10430.378350470453;
    // Clamps to the int16 range before the cast. acos(-1) * k is 32768, one past the top, so acos
    // entry 0 holds 32767.
    auto limit16 = [](double v) { return std::fmin(32767.0, std::fmax(-32768.0, v)); };
    for (int i = 0; i < kFixedSinTableSize; ++i)
        ASSERT_EQ(fixed_sin_table[i], int16_t(std::trunc(32767 * std::sin(2 * M_PI * i / 256)))) << i;
    // Arc entry i stands for the sine or cosine i / 128 - 1, so entries 0, 128 and 256 are -1, 0
    // and +1. The atan entries span tangents 0 to 1 in steps of 1/256.
    for (int i = 0; i < kFixedArcTableSize; ++i) {
        ASSERT_EQ(fixed_asin_table[i], int16_t(limit16(std::trunc(std::asin(i / 128.0 - 1) * k)))) << i;
        ASSERT_EQ(fixed_acos_table[i], int16_t(limit16(std::trunc(std::acos(i / 128.0 - 1) * k)))) << i;
        ASSERT_EQ(fixed_atan_table[i], uint16_t(std::trunc(std::atan(i / 256.0) * k))) << i;
    }
    // Sqrt entries are sqrt(i / 256) with 1.0 as 65536, so entry 64 is 0.5, or 32768. Reciprocal
    // entries are 32768 / sqrt(i / 256) capped at 65535, and both entry 64 (65536) and entry 0 (no
    // finite value) reach the cap.
    for (int i = 0; i < kFixedSqrtTableSize; ++i) {
        ASSERT_EQ(fixed_sqrt_table[i], uint16_t(std::trunc(std::sqrt(i / 256.0) * 65536))) << i;
        double r = i == 0 ? 65535 : std::fmin(65535.0, std::trunc(32768 / std::sqrt(i / 256.0)));
        ASSERT_EQ(fixed_rsqrt_table[i], uint16_t(r)) << i;
    }
    // Landmarks named with the formulas.
    EXPECT_EQ(fixed_atan_table[128], 4836);
    EXPECT_EQ(fixed_atan_table[256], 8192);
    EXPECT_EQ(fixed_sqrt_table[64], 32768);
    EXPECT_EQ(fixed_rsqrt_table[64], 65535);
    EXPECT_EQ(fixed_sin_table[64], 32767);
    EXPECT_EQ(fixed_acos_table[0], 32767);
}

// Whether r is floor(sqrt(n)). The squares are taken in 128 bits because (r + 1)^2 reaches 2^64
// when r is 0xFFFFFFFF.
static bool is_floor_sqrt(uint64_t n, uint64_t r)
{
    unsigned __int128 r2 = (unsigned __int128)r * r, r12 = (unsigned __int128)(r + 1) * (r + 1);
    return r2 <= n && n < r12;
}

TEST(FixedPoint, IntegerSquareRootsAreExact)
{
    // Below 2^20 a double square root is exact enough that truncating it gives the floor.
    for (uint32_t n = 0; n < (1u << 20); ++n)
        ASSERT_EQ(TsSqrt32(n), uint32_t(std::sqrt(double(n)))) << n;
    // The floor steps up at each perfect square, so both the square and the value below it are
    // checked. r stops at 65535 so that r * r fits in 32 bits, and r = 1 also checks 0.
    for (uint64_t r = 1; r < 65536; ++r) {
        uint32_t sq = uint32_t(r * r);
        ASSERT_EQ(TsSqrt32(sq), r);
        ASSERT_EQ(TsSqrt32(sq - 1), r - 1);
    }
    MathRandom random(11);
    for (int n = 0; n < 100000; ++n) {
        uint32_t v32 = random.U32();
        ASSERT_TRUE(is_floor_sqrt(v32, TsSqrt32(v32))) << v32;
        // Two draws make a 64-bit value, and a shift of 0 to 63 bits covers every magnitude.
        uint64_t v64 = (uint64_t(random.U32()) << 32 | random.U32()) >> (random.U32() % 64);
        ASSERT_TRUE(is_floor_sqrt(v64, TsSqrt64(v64))) << v64;
        // Taking the top 32 bits keeps r * r within 64 bits, and r > 0 keeps r * r - 1 from
        // wrapping.
        uint64_t r = v64 >> 32;
        if (r > 0) {
            ASSERT_EQ(TsSqrt64(r * r), r);
            ASSERT_EQ(TsSqrt64(r * r - 1), r - 1);
        }
    }
}

TEST(FixedPoint, FastSquareRootsAreCloseAndNeverAbove)
{
    MathRandom random(13);
    for (int n = 0; n < 50000; ++n) {
        uint32_t v = random.U32() >> (random.U32() % 32);
        if (v == 0)
            continue;
        double s = std::sqrt(double(v));
        double got = TsFastSqrt32(v);
        // The table truncates to the top byte and the shift back truncates: always at or below.
        ASSERT_LE(got, s + 1e-9) << v;
        // The result may fall short by up to 1/64 of the root plus one unit.
        ASSERT_GE(got, s * (1 - 1.0 / 64) - 1) << v;
        // The reciprocal root counts 1.0 as 2^31. Its bounds allow a small error on either side:
        // down by 1e-4 or up by 1/64 of the target, each plus one unit.
        double r = TsFastRSqrt32(v), want = 2147483648.0 / s;
        ASSERT_GE(r, want * (1 - 1e-4) - 1) << v;
        ASSERT_LE(r, want * (1 + 1.0 / 64) + 1) << v;
    }
    // Reciprocal length of a 16.16 vector is 2^31 / length.
    EXPECT_NEAR(TsFixedRLength2(3 << 16, 4 << 16) / 2147483648.0, 1.0 / 5, 1.0 / 5 / 64);
}

// The division forms against a 128-bit reference, including the saturated cases.
TEST(FixedPoint, DivisionsTruncateAndSaturate)
{
    // Clamps the exact 128-bit quotient to the int32 range, which is the saturation the division
    // forms must reproduce.
    auto saturate = [](__int128 q) {
        return q > INT32_MAX ? INT32_MAX : q < INT32_MIN ? INT32_MIN : int32_t(q);
    };
    MathRandom random(17);
    for (int n = 0; n < 50000; ++n) {
        // Shifts of 0 to 30 bits mix small and large signed operands.
        int32_t a = int32_t(random.U32()) >> (random.U32() % 31);
        int32_t b = int32_t(random.U32()) >> (random.U32() % 31);
        int32_t c = int32_t(random.U32()) >> (random.U32() % 31);
        // Zero divisors are left to the fixed cases below, which expect saturation instead of a
        // quotient.
        if (c == 0)
            c = 1;
        // C++ integer division truncates toward zero, so the reference needs no rounding step.
        // Multiplying a by 65536 gives the quotient the 16.16 scale.
        ASSERT_EQ(TsFixedDiv(a, c), saturate((__int128)a * 65536 / c));
        ASSERT_EQ(TsFixedMulDiv(a, b, c), saturate((__int128)a * b / c));
        // Passing (a, b, b, a) makes the sum a * b + b * a, which is 2ab.
        ASSERT_EQ(TsFixedMac2Div(a, b, b, a, c), saturate(((__int128)a * b * 2) / c));
        // Mul gets no saturation: the floored 64-bit shift is cut to its low 32 bits, so an
        // overflow wraps.
        ASSERT_EQ(TsFixedMul(a, b), int32_t(uint32_t(uint64_t(((int64_t)a * b) >> 16))));
    }
    struct Case { const char* name; int64_t got; int64_t want; };
    // Div(1 << 20, 1) asks for 2^36 units and Rcp(1) for 65536.0, or 2^32 units. Mac4Div sums four
    // products of 2^62 to 2^64, which is past 64 bits. Each of these still returns the clamped
    // value.
    const Case kCases[] = {
        {"Div by zero, positive", TsFixedDiv(5, 0), INT32_MAX},
        {"Div by zero, negative", TsFixedDiv(-5, 0), INT32_MIN},
        {"Div overflow", TsFixedDiv(1 << 20, 1), INT32_MAX},
        {"Rcp of zero", TsFixedRcp(0), INT32_MAX},
        {"Rcp of one unit overflows", TsFixedRcp(1), INT32_MAX},
        {"Rcp of minus one unit overflows", TsFixedRcp(-1), INT32_MIN},
        {"MulDiv by zero", TsFixedMulDiv(-3, 4, 0), INT32_MIN},
        {"Mac4Div of four largest products", TsFixedMac4Div(INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MAX), INT32_MAX},
        {"DivF by zero", TsFixedDivF(1, 0), UINT32_MAX},
        {"DivF overflow", TsFixedDivF(4, 1), UINT32_MAX},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.want);
    }
}
