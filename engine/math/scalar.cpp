// Angles: 16-bit binary angles, 65536 units to a turn, and their conversions to radians.
// The factors are held as doubles and the trigonometry runs in double precision, so the
// conversions are exact functions of their inputs on any host.
#include "math/math_private.h"

#include <cmath>

static constexpr double kAngleToRadians = 9.587379924285257e-05; // pi / 32768
static constexpr double kRadiansToAngle = 10430.378350470453;    // 32768 / pi

double TsAngleToRadians(ts_angle a)
{
    return double(a) * kAngleToRadians;
}

ts_angle TsRadiansToAngle(double radians)
{
    double units = std::trunc(radians * kRadiansToAngle);
    if (!std::isfinite(units))
        return 0;
    // fmod of an integral double is exact, so only the low 16 bits survive as they would in a
    // wide integer.
    double low = std::fmod(units, 65536.0);
    return ts_angle(uint32_t(int32_t(low)) & 0xFFFFu);
}

ts_scalar TsAngleSin(ts_angle a)
{
    return ts_scalar(std::sin(TsAngleToRadians(a)));
}

ts_scalar TsAngleCos(ts_angle a)
{
    return ts_scalar(std::cos(TsAngleToRadians(a)));
}
