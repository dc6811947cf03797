// Detaching faces into a new model: the main frame's detach commands copy part of an actor's model
// into a new model actor under a given parent, either the faces whose three vertices are all listed
// (by vertex) or the listed faces (by face). The source model is not changed: the caller removes
// the faces from it when it wants a true detach.
//
// The new actor is a TS_ACTOR_MODEL actor, made a child of parent, with a new model "NEW_MODEL"
// (flags 0x81, not registered, not prepared) holding exactly the vertices the chosen faces use, in
// ascending index order, and the chosen faces in ascending index order, renumbered onto them.
// keep 0: the new actor is placed at the centre of those vertices (their mean, carried into the
// parent's space) and its vertices are given relative to it, so every vertex keeps its place in
// the world; with nothing chosen it keeps the identity placement. keep non-zero: the vertices are
// copied unchanged and the actor keeps the identity placement. The caller owns the new actor (it
// is in the parent's tree) and its model.
#pragma once

#include "tessera.h"

#include <cstdint>

// Faces whose three vertices are all among the n listed vertex indices. Null when the source
// actor, n, the list, the parent or the source's model is missing, or when memory runs out.
// Indices beyond the model are ignored; no face qualifying gives an actor with an empty model.
ts_actor* TsModelDetachByVertex(ts_actor* source, uint16_t n, const uint16_t* vertices,
                                ts_actor* parent, int keep);
// The n listed faces. A missing source actor, list or parent, n = 0 or a face index beyond the
// model is a caller error (an assertion) and gives null; null too when the source has no model or
// memory runs out. A listed face naming a vertex the model does not have is left out.
ts_actor* TsModelDetachByFace(ts_actor* source, uint16_t n, const uint16_t* faces,
                              ts_actor* parent, int keep);
