// Model vertex transforms: moving, scaling and transforming every vertex position of a model.
//
// They change the positions only; the caller updates the model's prepared form (TsModelUpdate).
// A null model, a model without a vertex array, or a null vector or matrix changes nothing.
#pragma once

#include "tessera.h"

// p = p x s on every axis.
void ScaleModelVertices(ts_model* model, ts_scalar s);
// p = p x s, axis by axis.
void ScaleModelVerticesXYZ(ts_model* model, const ts_vector3* s);
// p = p + d / p = p - d.
void AddToModelVertices(ts_model* model, const ts_vector3* d);
void SubtractFromModelVertices(ts_model* model, const ts_vector3* d);
// p = p x m (row vectors: the matrix's last row is the translation).
void TransformModelVertices(ts_model* model, const ts_matrix34* m);
// Whether m turns space inside out (its linear part has a negative determinant): faces carried
// through it show their other side unless their corners are put in the opposite order.
bool MatrixMirrors(const ts_matrix34* m);
