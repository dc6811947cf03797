// Vector and quaternion utilities.
#include "app/glue/VectorUtilities.h"

#include <cmath>
#include <numbers>

void SetIdentityQuat(ts_quat* q)
{
    SetQuat(q, 0.0f, 0.0f, 0.0f, 1.0f);
}

void SetQuat(ts_quat* q, ts_scalar x, ts_scalar y, ts_scalar z, ts_scalar w)
{
    if (q == nullptr)
        return;
    q->x = x;
    q->y = y;
    q->z = z;
    q->w = w;
}

void SetVector4FromInts(ts_vector4* v, int32_t a, int32_t b, int32_t c, int32_t d)
{
    if (v == nullptr)
        return;
    v->v[X] = ts_scalar(a);
    v->v[Y] = ts_scalar(b);
    v->v[Z] = ts_scalar(c);
    v->v[W] = ts_scalar(d);
}

ts_scalar AngleBetweenVectors(const ts_vector3* a, const ts_vector3* b)
{
    TS_UASSERT("AngleBetweenVectors needs two vectors" && a != nullptr && b != nullptr);
    if (a == nullptr || b == nullptr)
        return 0.0f;
    double dot = 0.0, aa = 0.0, bb = 0.0;
    for (int i = 0; i < 3; i++) {
        dot += double(a->v[i]) * double(b->v[i]);
        aa += double(a->v[i]) * double(a->v[i]);
        bb += double(b->v[i]) * double(b->v[i]);
    }
    const double lengths = std::sqrt(aa) * std::sqrt(bb);
    if (!(lengths > 0.0) || !std::isfinite(lengths) || !std::isfinite(dot))
        return 0.0f;
    double cosine = dot / lengths;
    if (cosine > 1.0)
        cosine = 1.0;
    if (cosine < -1.0)
        cosine = -1.0;
    // acos gives 0 to pi, so the units run from 0 to 32768 and fit the 16-bit angle. Multiplying
    // before dividing by pi keeps a right angle at exactly 16384 units.
    const ts_angle units = ts_angle(std::acos(cosine) * 32768.0 / std::numbers::pi);
    return ts_scalar(units) * 360.0f / 65536.0f;
}
