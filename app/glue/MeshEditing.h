// Model mesh editing: the editor edits engine models in place. It grows and shrinks their vertex
// and face arrays, welds coincident vertices and drops duplicate faces, unwelds faces, turns edges,
// flips windings, rotates, mirrors and swaps axes, removes degenerate faces, finds neighbouring
// faces, and runs such passes over whole actor trees.
//
// - A model's arrays are engine resource blocks owned by the model: the vertices of class
//   VERTICES (4), the faces of class FACES (5). Every change allocates a block of the new size,
//   copies, frees the old block and stores the new pointer; a model with no vertices or faces has
//   a null array there.
// - Counts are 16 bits. An append that would pass 65,535 vertices or faces is refused (-1) and the
//   model is left as it was.
// - Nothing here prepares the model (TsModelUpdate): callers do that when they are done, or use
//   UpdateActorTreeModels.
// - Tolerances: vertices weld when each of x, y, z, u and v lies within 0.001; face corners match
//   when their squared distance and their squared map distance lie below 0.0001; two corners are
//   the same point when they are the same vertex or lie less than 0.01 apart.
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

// [SECTION] Small edits

// Removes one vertex or one face by index (RemoveModelVertices / RemoveModelFaces of one item).
int RemoveModelVertex(ts_model* model, uint16_t index);
int RemoveModelFace(ts_model* model, uint16_t index);
// Replaces every face corner on vertex from by to; the number of corners changed.
uint32_t ReplaceVertexInFaces(ts_model* model, uint16_t from, uint16_t to);
// Swaps the first and third corner of the face (its winding turns); nothing for an index out of
// range.
void FlipModelFace(ts_model* model, uint16_t face);
// The same for every face.
void FlipModelFaces(ts_model* model);
// Splits the face's edge (0: corners 0-1, 1: corners 1-2, 2: corners 2-0) at its midpoint: a new
// vertex with the averaged position, map co-ordinates and colour bytes is appended, the face keeps
// the part up to the midpoint and a new face (a copy of it) takes the rest. The index of the new
// vertex, or -1 (nothing changed) for a face, edge or corner out of range or when either count
// would pass 65,535. Faces on the other side of the edge are not split.
int32_t SplitModelFaceEdge(ts_model* model, uint16_t face, uint8_t edge);
// The plane of the face through its three corners (TsPlaneEquation: unit normal and n . p0): 1,
// or 0 when the face is out of range or its corners span no plane (eqn is then (0, 0, 1, 0)).
int ModelFacePlaneEquation(const ts_model* model, uint16_t face, ts_vector4* eqn);

// [SECTION] Editing

// Gives the n listed faces their own copies of the vertices they share with the other faces: the
// shared vertices are appended, in index order, and renumbered in the listed faces by their rank
// among the shared ones. 0 (also when no vertex is shared); -1 when the model or the list is null,
// n is 0, a listed face is out of range, or the copies would pass 65,535 vertices (the model is
// then unchanged).
int UnweldSelectedFaces(ts_model* model, uint16_t n, const uint16_t* faces);
// Turns the edge that the two adjacent triangles share into the quad's other diagonal. Each face's
// lone corner is its first corner that is not the same point as any corner of the other face; with
// a0, a1 that corner and the next of A, and b0, b1 those of B, A becomes (b1, a0, b0) and B
// (a1, b0, a0), so both keep their winding. 0; -1 (nothing changed) when either face is out of
// range, they are the same face, or one has no lone corner.
int SwapFaceDiagonal(ts_model* model, uint16_t faceA, uint16_t faceB);
// Turns the model about pivot so that the direction from points along to, and moves it to
// translation: every position p becomes (p - pivot) R + translation. R turns about from x to by the
// angle between them in engine angle steps. Parallel directions need no turn; opposite ones turn a
// half turn about an axis across from. Nothing when an argument is null.
void RotateModelOntoVector(ts_model* model, const ts_vector3* pivot, const ts_vector3* from,
                           const ts_vector3* translation, const ts_vector3* to);
// Exchanges two co-ordinates (0 x, 1 y, 2 z) of every vertex; equal or out-of-range axes do
// nothing.
void SwapModelAxes(ts_model* model, int axisA, int axisB);
// Negates one co-ordinate of every vertex; an out-of-range axis does nothing.
void MirrorModelAxis(ts_model* model, int axis);

// [SECTION] Welding and duplicates

// Welds and de-duplicates, in this order:
// 1. The vertices are sorted by x, y, z, u and v, each compared within 0.001 (a merge sort, safe
//    with this order, which is not transitive, and with NaN).
// 2. Every run of sorted neighbours that compare equal, each with the one before it, is welded onto
//    the run's first vertex (every corner on a later vertex of the run moves to it).
// 3. Vertices no face uses are removed.
// 4. The faces are sorted by their centroid (x, y, z, exactly).
// 5. Within each run of equal centroids every later face is compared (CompareFaces) with each face
//    of the run kept so far; a match marks it a duplicate. A face with a corner out of range or a
//    centroid that is not a number is never a duplicate.
// 6. The duplicates are removed.
// 0; -1 for a null model.
int OptimiseModel(ts_model* model);
// 0 when the two faces have different materials or some corner of A matches no corner of B
// (squared distance and squared map distance plus 1e-8 below 0.0001); with m0, m1 and m2 the
// matching corners of B, 1 for (0, 1, 2), 2 for (1, 2, 0) or (2, 0, 1), 3 otherwise. 0 for a face
// or a corner out of range.
int CompareFaces(const ts_model* model, uint16_t faceA, uint16_t faceB);

// [SECTION] Degenerate faces and neighbours

// A face is degenerate when one of its edge vectors (corner 0 - 1, 0 - 2, 1 - 2) is exactly zero.
// Faces naming a vertex out of range are neither degenerate nor removed here.
int ModelHasDegenerateFaces(const ts_model* model);
// Removes the degenerate faces (the model is unchanged when there are none). Returns 0.
int RemoveDegenerateFaces(ts_model* model);
// Over a list of models (null entries skipped): the number that have degenerate faces; the
// removal from each.
uint32_t CountModelsWithDegenerateFaces(uint32_t n, ts_model* const* models);
int RemoveDegenerateFacesFromModels(uint32_t n, ts_model* const* models);
// The first face in index order, other than face, with one corner on the edge's first end and
// another on its second end (edge e runs from corner e to corner (e + 1) mod 3); a corner is on an
// end when it is that vertex or lies less than 0.01 from it. 0 with its index in *found; -1 when
// there is none or an argument is out of range.
int FindAdjacentFace(const ts_model* model, uint16_t face, uint8_t edge, uint32_t* found);

struct SelectionSet;
// Sorts a vertex selection's indices ascending by the vertices' x (axis 1), y (2) or z (3), taken
// through the set's matrix when its kind has kSelectionMatrixValid; equal keys keep their order,
// an index beyond the model sorts last. 1; 0 for another kind of set or another axis.
int SortSelectionByAxis(SelectionSet* set, int axis);

// [SECTION] Actor trees
// Each pass skips an internal actor (InternalObject.h) together with everything below it, the top
// actor included; each distinct model is handled once.

// OptimiseModel on every model of the tree with TS_MODF_UPDATEABLE. The word is not read.
void OptimiseActorTree(ts_actor* actor, int ignored);
// Adds 1, nfaces and nvertices to the counters for each actor of the tree whose model has
// TS_MODF_UPDATEABLE (the counters are not cleared first; null counters are skipped).
void CountActorTreeGeometry(ts_actor* actor, uint32_t* models, uint32_t* faces,
                            uint32_t* vertices);
// TsModelUpdate with the flags on every model of the tree with TS_MODF_UPDATEABLE.
void UpdateActorTreeModels(ts_actor* actor, uint16_t flags);
// Transforms the geometry of the whole tree by m in the top actor's space: every model is
// transformed by m and every descendant's transform T becomes the matrix inverse(m) T m (row
// vectors), so each descendant's geometry lands where m takes it in the top actor's space. The top
// actor's own transform is unchanged. inverse: m's inverse, or null to compute it. 1; 0 (nothing
// changed, with a warning) when m has no inverse; a null actor or matrix is a caller error.
int TransformActorTree(ts_actor* actor, const ts_matrix34* m, const ts_matrix34* inverse);
// Scales the tree's geometry: every model is transformed by the scale (sx, sy, sz) and every
// descendant's translation is scaled (their rotations stay). With matrix given, it takes the
// scale's place for models and translations, and the top actor's translation is transformed by it
// too; without, the top actor's transform is unchanged.
void ScaleActorTree(ts_actor* actor, ts_scalar sx, ts_scalar sy, ts_scalar sz,
                    const ts_matrix34* matrix);
