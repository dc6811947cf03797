// Model vertex transforms.
#include "app/glue/ModelTransforms.h"

// Only the array pointer is checked; nvertices is taken as its length.
static bool has_vertices(const ts_model* model)
{
    return model != nullptr && model->vertices != nullptr;
}

// With s = 0 every vertex collapses onto the origin; a negative s mirrors the model through it.
void ScaleModelVertices(ts_model* model, ts_scalar s)
{
    if (!has_vertices(model))
        return;
    for (uint32_t i = 0; i < model->nvertices; i++)
        for (ts_scalar& c : model->vertices[i].p.v)
            c *= s;
}

// Each axis scales on its own; an odd number of negative factors mirrors the model.
void ScaleModelVerticesXYZ(ts_model* model, const ts_vector3* s)
{
    if (!has_vertices(model) || s == nullptr)
        return;
    for (uint32_t i = 0; i < model->nvertices; i++)
        for (int axis = 0; axis < 3; axis++)
            model->vertices[i].p.v[axis] *= s->v[axis];
}

void AddToModelVertices(ts_model* model, const ts_vector3* d)
{
    if (!has_vertices(model) || d == nullptr)
        return;
    for (uint32_t i = 0; i < model->nvertices; i++)
        for (int axis = 0; axis < 3; axis++)
            model->vertices[i].p.v[axis] += d->v[axis];
}

void SubtractFromModelVertices(ts_model* model, const ts_vector3* d)
{
    if (!has_vertices(model) || d == nullptr)
        return;
    for (uint32_t i = 0; i < model->nvertices; i++)
        for (int axis = 0; axis < 3; axis++)
            model->vertices[i].p.v[axis] -= d->v[axis];
}

bool MatrixMirrors(const ts_matrix34* m)
{
    if (m == nullptr)
        return false;
    const auto& a = m->m;
    // Determinant of rows 0 to 2 only; the translation row does not affect the result.
    const float det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                      a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                      a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    // A scale of (-1, 1, 1) gives -1 and mirrors, while (-1, -1, 1) gives +1 and does not; a
    // flattening matrix with determinant 0 counts as not mirroring.
    return det < 0;
}

void TransformModelVertices(ts_model* model, const ts_matrix34* m)
{
    if (!has_vertices(model) || m == nullptr)
        return;
    for (uint32_t i = 0; i < model->nvertices; i++) {
        const ts_vector3 p = model->vertices[i].p; // the engine's apply wants distinct operands
        TsMatrix34ApplyP(&model->vertices[i].p, &p, m);
    }
}
