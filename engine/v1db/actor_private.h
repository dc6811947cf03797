// Helpers shared by the actor, enable and projection modules of the scene database.
#pragma once

#include "v1db/v1db_private.h"

// Stores the placement m into xform so that it is kept: a transform of kind identity or
// translation that cannot hold m becomes a matrix (TS_TRANSFORM_MATRIX34); any other kind keeps
// its kind (TsMatrix34ToTransform). The one rule for every move that keeps a world placement.
void v1db_transform_set_keeping_placement(ts_transform* xform, const ts_matrix34* m);

// The screen-Z bias added by the projection queries (TsScreenZOffsetSet).
extern ts_scalar v1db_screen_z_bias;
