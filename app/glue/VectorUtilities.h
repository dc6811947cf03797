// Vector and quaternion utilities of the editor's layer over the engine's maths.
#pragma once

#include "tessera.h"

#include <cstdint>

// q = (0, 0, 0, 1); a null q is left alone.
void SetIdentityQuat(ts_quat* q);
// q = (x, y, z, w); a null q is left alone.
void SetQuat(ts_quat* q, ts_scalar x, ts_scalar y, ts_scalar z, ts_scalar w);
// v = (a, b, c, d) as scalars; a null v is left alone.
void SetVector4FromInts(ts_vector4* v, int32_t a, int32_t b, int32_t c, int32_t d);

// The angle between a and b in degrees, 0 to 180, on the engine's angle steps: the arc cosine of
// a . b / (|a| |b|) as a 16-bit engine angle (65536 to the turn, truncated) turned back into
// degrees, so the result is a multiple of 360/65536 degrees. The cosine is held to [-1, 1] against
// rounding; a vector of no length (or one that is not finite) gives 0. Two axes give exactly 90.
ts_scalar AngleBetweenVectors(const ts_vector3* a, const ts_vector3* b);
