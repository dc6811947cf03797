// Slicing a character mesh by the active body: the mesh (the model of the actor the body hangs
// under) is cut along the body's handle planes into one piece per bone region and one patch per
// joint region, each patch is tied to the coincident vertices of the two pieces that meet at its
// joint, and the skeleton is straightened chain by chain into its reference directions, carrying
// the pieces and patches along.
//
// The results stay with the body: each bone's piece, each joint's patch and tie lists, and one
// display actor per model under the body's root. The models are registered under their bone or
// patch names. Slicing again frees the earlier results first (a model some other actor still
// shows is only let go, not freed).
#pragma once

#include "app/character/Body.h"

#include <cstdint>

// Squared distance below which a patch vertex is tied to a piece vertex.
inline constexpr float kTieTolerance = 0.01f;

// Slices the mesh actor's model by the body (as it stands: its planes are worked out first). 0
// when it ran; 1 when the actor or the body is null or the actor has no model with vertices and
// faces (nothing is done then), or when a cut could not be made (the glue reported it; that slot
// stays empty and the rest is done).
int SliceByBody(ts_actor* meshActor, Body* body);

// 1 + the index of the first vertex of the model whose squared distance to the point is below the
// tolerance, or -1 when none is (or the model or the point is null).
int32_t FindCoincidentVertex(const ts_model* model, const ts_vector3* point, float tolerance);
