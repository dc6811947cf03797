// The side of a plane an axis-aligned box lies on, with a fixed band of tolerance round the plane.
// The plane is (a, b, c, d) for a*x + b*y + c*z + d = 0, front where the value is positive; (a, b,
// c) is expected to be of unit length (the distances are not normalised, so with a longer normal
// they and the tolerance scale with it).
#pragma once

#include "tessera.h"

// Results of ClassifyBoundsAgainstPlane.
constexpr int kBoundsBehind = 0;
constexpr int kBoundsInFront = 1;
constexpr int kBoundsStraddling = 2; // crosses the plane or comes within the tolerance of it

// Half the width of the band round the plane, in single precision.
constexpr float kBoundsPlaneTolerance = 0.005f;

// kBoundsInFront when the box's nearest corner is more than the tolerance in front,
// kBoundsBehind when its farthest corner is more than the tolerance behind, else
// kBoundsStraddling. Computed in single precision. distanceOut is accepted for the callers that
// pass one and is neither read nor written.
int ClassifyBoundsAgainstPlane(const ts_bounds3& box, const ts_vector4& plane,
                               float* distanceOut = nullptr);
