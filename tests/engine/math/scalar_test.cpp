// Angles and their conversions to radians, sines and cosines.
#include "math_test_util.h"

#include <cmath>
#include <limits>

TEST(AngleConversion, RadiansToAngleTruncatesAndWraps)
{
    struct Case { const char* name; double radians; ts_angle angle; };
    const double unit = M_PI / 32768;
    const Case kCases[] = {
        {"zero", 0.0, 0},
        {"small negative wraps to the last unit", -0.0001, 65535},
        {"minus one and a half units", -1.5 * unit, 65535},
        {"half turn", M_PI, 32768},
        {"quarter turn", M_PI / 2, 16384},
        {"just below one unit truncates to zero", 0.999 * unit, 0},
        {"full turn wraps to zero", 2 * M_PI, 0},
        {"several turns keep the low bits", 6 * M_PI + M_PI / 2, 16384},
        {"large negative", -1000 * M_PI - M_PI / 2, 49152},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), 0},
        {"infinity", std::numeric_limits<double>::infinity(), 0},
        {"huge", 1e300, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TsRadiansToAngle(c.radians), c.angle);
    }
}

// Every angle: the radian value, its sine and cosine against a long-double reference, and the
// round trip through radians (which truncates, so it may fall one unit short but never more).
TEST(AngleConversion, AllAnglesAgreeWithReference)
{
    int short_by_one = 0;
    for (uint32_t a = 0; a < 65536; ++a) {
        long double exact = (long double)a * 3.14159265358979323846264338327950288L / 32768;
        double r = TsAngleToRadians(ts_angle(a));
        ASSERT_NEAR((long double)r, exact, 1e-15L * (1 + exact)) << a;
        ASSERT_NEAR(TsAngleSin(ts_angle(a)), float(std::sin(exact)), 1e-7f) << a;
        ASSERT_NEAR(TsAngleCos(ts_angle(a)), float(std::cos(exact)), 1e-7f) << a;
        ts_angle back = TsRadiansToAngle(r);
        ASSERT_TRUE(back == a || back == ts_angle(a - 1)) << a;
        short_by_one += back != a;
    }
    // With the two double factors only 8 of the 65536 angles come back one unit short.
    EXPECT_EQ(short_by_one, 8);
}

TEST(AngleConversion, DegreesThroughFixedPointRoundTripEveryAngle)
{
    for (uint32_t a = 0; a < 65536; ++a) {
        ts_fixed_ls degrees = TsFixedMul(ts_fixed_ls(a), 0x1680000);
        ASSERT_EQ(degrees, ts_fixed_ls(a * 360)) << a;
        ASSERT_EQ(TsFixedMulDiv(degrees, 0x10000, 0x1680000), ts_fixed_ls(a)) << a;
    }
}

TEST(AngleConversion, SineAndCosineAtQuarterTurns)
{
    EXPECT_EQ(TS_SIN(0), 0.0f);
    EXPECT_EQ(TS_COS(0), 1.0f);
    EXPECT_EQ(TS_SIN(16384), 1.0f);
    EXPECT_NEAR(TS_COS(16384), 0.0f, 1e-7f);
    EXPECT_EQ(TS_COS(32768), -1.0f);
    EXPECT_EQ(TS_SIN(49152), -1.0f);
}
