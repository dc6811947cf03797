// The surface of a model, for tests that check a cut or a split keeps or shares it out.
#pragma once

#include "tessera.h"

#include <cmath>

// The summed area of the model's triangles.
inline double ModelArea(const ts_model* m)
{
    double total = 0;
    for (int f = 0; f < m->nfaces; f++) {
        const ts_vector3& a = m->vertices[m->faces[f].vertices[0]].p;
        const ts_vector3& b = m->vertices[m->faces[f].vertices[1]].p;
        const ts_vector3& c = m->vertices[m->faces[f].vertices[2]].p;
        const double u[3] = {b.v[0] - a.v[0], b.v[1] - a.v[1], b.v[2] - a.v[2]};
        const double v[3] = {c.v[0] - a.v[0], c.v[1] - a.v[1], c.v[2] - a.v[2]};
        const double x = u[1] * v[2] - u[2] * v[1], y = u[2] * v[0] - u[0] * v[2],
                     z = u[0] * v[1] - u[1] * v[0];
        total += std::sqrt(x * x + y * y + z * z) / 2;
    }
    return total;
}
