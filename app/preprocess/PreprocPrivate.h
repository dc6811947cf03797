// Helpers shared by the column method's files.
#pragma once

#include "tessera.h"

#include <vector>

namespace preproc {

// The material an actor draws its faces with when they have none: its own, else the nearest
// ancestor's, else null.
ts_material* InheritedMaterial(const ts_actor* actor);

// The actor and every actor below it, each before its children, children in list order.
std::vector<ts_actor*> Subtree(ts_actor* actor);

// Whether the identifier begins with "&".
bool IsAmpersandActor(const ts_actor* actor);

// A model actor whose model has a face array.
bool HasModelFaces(const ts_actor* actor);

// Whether the face's three corners name vertices of the model.
bool FaceIsValid(const ts_model* model, const ts_face& face);

// Gives the actor the placement (in its parent's space) as a matrix transform; an actor already
// placed so keeps its transform untouched.
void PlaceActor(ts_actor* actor, const ts_matrix34& placement);

// Welds the model's coincident vertices: in index order, each vertex not yet in a group starts
// one, which every later vertex not yet in a group within 0.001 of it joins; every vertex of a
// group takes the position of the group's highest-numbered vertex. Only positions change.
void WeldModelVertices(ts_model* model);

} // namespace preproc
