// Temporary stand-in for the engine's vector and matrix shapes until the maths lands; removed then.
#pragma once

typedef float ts_scalar;
struct ts_vector3
{
    ts_scalar v[3];
};
struct ts_matrix34
{
    ts_scalar m[4][3];
};
