// Automatic smoothing groups: a face's smoothing word (ts_face::smoothing) names the groups it
// belongs to, one group per bit. The computation floods across faces that touch and face nearly
// the same way, and gives each group the lowest of bits 0 to 14 that no neighbouring group holds.
//
// - Two faces touch when some vertex of one and some vertex of the other differ by less than
//   kSmoothingTouchDistance on each of x, y and z (a shared corner is enough).
// - A face joins the group being flooded from a face f when its word is still 0 and
//   1 - (its normal . f's normal) <= sin(30 degrees), that is when the normals are at most 60
//   degrees apart. The normals are the face planes (ts_face::eqn) as the last model update left
//   them.
// - The flood is depth first: from each face the touching faces are looked at in index order and
//   a face that joins is flooded from at once. The walk keeps its own stack, so a group of every
//   face of a model does not deepen the call stack.
// - While a group is flooded its faces carry kSmoothingFloodMarker; the marker never survives.
// - When all fifteen bits are held by neighbours the group takes bit 0.
//
// Touching faces are found through a grid of cells over the vertex positions, which gives the
// same faces, in the same order, as testing every pair.
//
// Progress goes to the progress window in force (platform::Ui()): range 0 to the face count,
// step 1, the text "Calculating Smoothing Groups ...", one step per face.
#pragma once

#include "tessera.h"

#include <cstdint>

// The marker a face carries while its group is flooded (bits 0 to 13).
inline constexpr uint16_t kSmoothingFloodMarker = 16383;
// Per-axis distance below which two vertices touch.
inline constexpr float kSmoothingTouchDistance = 0.01f;
// The bits the computation hands out: 0 to 14.
inline constexpr int kSmoothingGroupBits = 15;

// Recomputes the smoothing word of every face of the model, then sets TS_MODF_UPDATEABLE and
// updates the model completely. Vertex indices beyond the vertex array are ignored (such a corner
// touches nothing). A null model is reported as a warning; a model without faces or vertices only
// gets the flag.
void CalculateSmoothingGroups(ts_model* model);

// The same; the quadtree path of the preprocessor calls it for each output model.
void CalculateModelSmoothingGroups(ts_model* model);

// CalculateSmoothingGroups on the model of every actor below actor (not actor's own): the
// children in list order, each followed by its own descendants. A null actor does nothing.
void CalculateHierarchySmoothingGroups(ts_actor* actor);
