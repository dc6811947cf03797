// The box test against a plane: the distance of the minimum corner, then each edge vector's
// projection added to the far side it moves towards, which gives the nearest and the farthest
// corner's distance without visiting all eight corners.
#include "app/geometry/ClassifyBoundsAgainstPlane.h"

int ClassifyBoundsAgainstPlane(const ts_bounds3& box, const ts_vector4& plane,
                               float* /*distanceOut*/)
{
    const float a = plane.v[X];
    const float b = plane.v[Y];
    const float c = plane.v[Z];
    const float d = plane.v[W];
    // A point on the plane.
    const float p0x = -d * a;
    const float p0y = -d * b;
    const float p0z = -d * c;
    const float s = (box.min.v[X] - p0x) * a + (box.min.v[Y] - p0y) * b + (box.min.v[Z] - p0z) * c;
    float highest = s;
    float lowest = s;
    const float edges[3] = {(box.max.v[X] - box.min.v[X]) * a, (box.max.v[Y] - box.min.v[Y]) * b,
                            (box.max.v[Z] - box.min.v[Z]) * c};
    for (float t : edges) {
        if (t >= 0.0f)
            highest += t;
        else
            lowest += t;
    }
    if (lowest > kBoundsPlaneTolerance)
        return kBoundsInFront;
    if (highest < -kBoundsPlaneTolerance)
        return kBoundsBehind;
    return kBoundsStraddling;
}
