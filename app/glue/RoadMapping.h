// Road-segment texture mapping: track roads are strips of quads, each quad two triangles, selected
// as a face selection set in order along the road. MapRoadSegment gives their vertices map
// co-ordinates, u across the road and v along it, so that a road texture repeats along the road at
// a constant scale; a second mode maps one quad onto the unit square.
//
// v stays at or below 60.0, a limit of the game: where the running v would pass it, the faces from
// that quad on get vertices of their own (unwelded) and the mapping starts again from the
// fractional part, so the texture carries on seamlessly at a low value. When that cannot keep v
// within the limit the user is told through the message-box facade and the mapping carries on.
#pragma once

#include "tessera.h"

#include <cstdint>

struct SelectionSet;

// Modes of MapRoadSegment.
inline constexpr uint32_t kRoadMapScaledWidth = 6; // u follows the road's width
inline constexpr uint32_t kRoadMapFixedWidth = 7;  // u runs 0 to u width at every rung
inline constexpr uint32_t kRoadMapQuad = 8;        // one quad onto the unit square

// The largest v the mapping writes where it can.
inline constexpr float kRoadMapVLimit = 60.0f;

// Maps the face set (items 2k and 2k + 1: the two triangles of quad k; quad k shares its far edge
// with quad k + 1). Modes 6 and 7 need an even count of at least 4 items; v grows by the distance
// between the midpoints of a quad's two rungs times vScale over the width of the first rung.
// Mode 7: u is 0 on one side and uWidth on the other. Mode 6: u is centred on uWidth / 2 and
// spreads with the rung's width relative to the first rung's. Mode 8 needs exactly 2 items and
// takes a quarter-turn count (0 to 3) in uWidth's place: the quad's corners get the corners of the
// unit square by the quad's lie, turned (u, v) to (v, 1 - u) that many times. The model's vertices
// change (and, modes 6 and 7, may be unwelded); the caller updates the model. A highlight copy
// takes the same map co-ordinates and is prepared again.
// 1 when mapped; 0, changing nothing, for another mode, a count that does not fit, a face or
// corner beyond the model, two triangles that share no edge, a first rung of no width, or a width
// or scale that is not a finite number. A null set, or a set of another kind for modes 6 and 7,
// is a caller error (an assertion).
int MapRoadSegment(SelectionSet* set, uint32_t mode, uint32_t unusedA, uint32_t unusedB,
                   ts_scalar uWidth, ts_scalar vScale);
