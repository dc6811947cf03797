// Model mesh editing: the editor edits engine models in place, growing and shrinking their vertex
// and face arrays. These are the array primitives the rest of the editing builds on.
//
// - A model's arrays are engine resource blocks owned by the model: the vertices of class
//   VERTICES (4), the faces of class FACES (5). Every change allocates a block of the new size,
//   copies, frees the old block and stores the new pointer; a model with no vertices or faces has
//   a null array there.
// - Counts are 16 bits. An append that would pass 65,535 vertices or faces is refused (-1) and the
//   model is left as it was.
// - Nothing here prepares the model (TsModelUpdate): callers do that when they are done.
// - Vertices and faces are copied field by field (the copy helpers below); the normal of a vertex
//   and the plane and bytes of a face that are not named stay as the destination had them, or zero
//   in a new entry.
#pragma once

#include "tessera.h"

#include <cstdint>

// The most vertices or faces a model can hold.
inline constexpr uint32_t kMaxModelItems = 0xFFFF;

// Copies position, map co-ordinates and the index, red, green and blue bytes of src into dst (not
// the normal). Nothing when either is null.
void CopyModelVertex(ts_vertex* dst, const ts_vertex* src);
// Copies the three vertex indices, the smoothing bits, the material and the flags byte of src into
// dst. Nothing when either is null.
void CopyModelFace(ts_face* dst, const ts_face* src);

// Appends copies of n vertices (or faces) to the model; the index of the first new one, or -1 when
// the model or the source is null, or when the count would pass 65,535 (the model is unchanged).
// Appending no items changes nothing and gives the current count.
int32_t AppendModelVertex(ts_model* model, const ts_vertex* vertex);
int32_t AppendModelVertices(ts_model* model, uint16_t n, const ts_vertex* vertices);
int32_t AppendModelFace(ts_model* model, const ts_face* face);
int32_t AppendModelFaces(ts_model* model, uint16_t n, const ts_face* faces);

// Removes the n listed vertices (distinct, each below nvertices; 1 <= n <= nvertices) and
// renumbers every face corner: an index drops by the number of removed vertices at or below it.
// Faces that still used a removed vertex are the caller's concern (it removes them first); such a
// corner lands on a neighbouring vertex and never outside the array. Returns 0. A null model or
// list, n out of range or a listed index out of range is a caller error (an assertion), and the
// model is left as it was.
int RemoveModelVertices(ts_model* model, uint16_t n, const uint16_t* indices);
// Removes the n listed faces (distinct, each below nfaces; 1 <= n <= nfaces); removing every face
// leaves a null face array and nfaces 0. Returns 0. Caller errors as above.
int RemoveModelFaces(ts_model* model, uint16_t n, const uint16_t* indices);
