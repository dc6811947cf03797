// Coplanar edge marking: after the quadtree method has built its leaf models, each face edge that
// a neighbouring face shares gets its edge bit, so the game knows where one flat surface runs on
// into the next.
//
// The rule, over the model's faces in index order:
// - Vertices fall into classes: in index order, a vertex not yet claimed represents a class and
//   claims every later vertex whose squared distance from it is below 1e-8 (a later representative
//   claims again, so a vertex ends in the last class that claimed it).
// - Two edges of faces i < j are shared when their corners' classes match, in the same or the
//   opposite direction. For each shared edge, face j always gets the edge's bit. Face i gets its
//   bit only when the two faces lie in one plane, the triple product ((R - P) x (Q - P)) . (S - R)
//   being strictly between -1e-4 and 1e-4 (P, Q the shared edge as j runs it, R j's third corner,
//   S i's third corner, each at its class's representative), and neither face's material is
//   two-sided (a face without a material never is). Files the game reads rely on this one-sided
//   rule.
//
// The classes and the pairs are found through hashing; the result is the same as comparing every
// pair of vertices and every pair of edges.
#pragma once

#include "tessera.h"

#include <cstdint>

// The face flag bit of edge k (corner k to corner k + 1): 1, 2 or 4 for 0, 1 or 2; 0 otherwise.
uint8_t EdgeBit(int edge);

// Marks the model's shared edges by the rule above, sets TS_MODF_UPDATEABLE and updates the faces
// (TsModelUpdate with TS_MODU_FACES). A face naming a vertex the model does not have shares no
// edge. A model without faces or vertices only gets the flag; a null model is left alone.
void MarkCoplanarEdges(ts_model* model);
