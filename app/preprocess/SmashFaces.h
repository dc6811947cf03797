// The smash step that stands beside the preprocess run: no command reaches it. The faces of the
// smashable materials are taken out of the track into a model of their own, or out of the leaves
// of a subdivided track.
#pragma once

#include "app/preprocess/SubdivisionTree.h"
#include "tessera.h"

#include <cstdint>

// Moves every face of track whose material is one of the count entries of smash (null entries
// match nothing) into a new model "SMASH" (flags TS_MODF_UPDATEABLE | TS_MODF_DONT_WELD) holding
// only the vertices those faces use, renumbered in the order the faces first use them. The faces
// left keep their order. A face naming a vertex track does not have stays. When every face moves,
// the engine's warning handler is told "An entirely smashable track sir?  Really sir?
// Hmmmm.....". Neither model is registered or prepared by this; the caller owns the new model.
// Null (track unchanged) when no face moves, or when memory runs out.
ts_model* SeparateSmashFaces(ts_model* track, ts_material* const* smash, uint32_t count);

// Takes out of every leaf model of the tree the faces whose material has the identifier of one of
// the smash materials, and updates the models. A leaf whose faces all went is reported in a box
// ("Error - completely smashable world chunk!", caption "Error!") and left empty.
void RemoveSmashFacesFromLeaves(SubdivisionTree* tree, ts_material* const* smash, uint32_t count);
