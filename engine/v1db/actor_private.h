// Helpers shared by the actor, enable and projection modules of the scene database.
#pragma once

#include "v1db/v1db_private.h"

// Stores the placement m into xform so that it is kept: a transform keeps its kind when that kind
// gives m back (TsMatrix34ToTransform, then TsTransformToMatrix34, within a small tolerance), and
// otherwise becomes a matrix (TS_TRANSFORM_MATRIX34) holding m. An identity or a translation
// therefore becomes a matrix as soon as m turns, and a rotation kind as soon as m scales or
// shears. The one rule for every move that keeps a world placement.
void v1db_transform_set_keeping_placement(ts_transform* xform, const ts_matrix34* m);

// The screen-Z bias added by the projection queries (TsScreenZOffsetSet).
extern ts_scalar v1db_screen_z_bias;
