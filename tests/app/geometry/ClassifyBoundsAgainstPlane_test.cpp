// The box test against a plane: a table of hand cases at and around the tolerance band, and a
// sweep of random boxes checked against the distances of all eight corners in double precision.
#include "app/geometry/ClassifyBoundsAgainstPlane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

// Independent answer: every corner's distance in double precision.
int BruteForce(const ts_bounds3& box, const ts_vector4& plane, double* nearest, double* farthest)
{
    // Starting lo at +infinity and hi at -infinity lets the first corner set both. After the loop
    // they hold the nearest and farthest signed distances over all eight corners.
    double lo = INFINITY;
    double hi = -INFINITY;
    // Bits 0, 1 and 2 of the corner number pick max or min on x, y and z. For example, corner 5
    // (binary 101) is (max x, min y, max z), so the loop visits every corner exactly once.
    for (int corner = 0; corner < 8; ++corner) {
        double x = (corner & 1) ? box.max.v[X] : box.min.v[X];
        double y = (corner & 2) ? box.max.v[Y] : box.min.v[Y];
        double z = (corner & 4) ? box.max.v[Z] : box.min.v[Z];
        // Each product and the sum are taken in double, so this answer does not share the float
        // rounding of the function under test. The plane's xyz is its normal and w its offset,
        // giving distance = n·p + w.
        double dist = double(plane.v[X]) * x + double(plane.v[Y]) * y + double(plane.v[Z]) * z +
                      double(plane.v[W]);
        lo = std::min(lo, dist);
        hi = std::max(hi, dist);
    }
    *nearest = lo;
    *farthest = hi;
    const double tol = double(kBoundsPlaneTolerance);
    // In front needs the nearest corner strictly past +tolerance, and behind needs the farthest
    // strictly below -tolerance. Anything else straddles, including a nearest corner sitting
    // exactly at the tolerance, as the hand case of that name expects.
    return lo > tol ? kBoundsInFront : hi < -tol ? kBoundsBehind : kBoundsStraddling;
}

// Arguments are the min corner then the max corner. The random test keeps min <= max on every axis
// by sorting each pair first.
ts_bounds3 Box(float x0, float y0, float z0, float x1, float y1, float z1)
{
    return ts_bounds3{{{x0, y0, z0}}, {{x1, y1, z1}}};
}

TEST(ClassifyBoundsAgainstPlane, HandCases)
{
    // (r, r, 0) with r = sqrt(0.5) is a unit normal, so the w of -1 puts the diagonal plane at
    // distance 1 from the origin: r·x + r·y = 1 gives x + y = sqrt(2).
    const float r = std::sqrt(0.5f);
    const ts_vector4 up = {{0, 0, 1, 0}};        // z = 0, front above
    const ts_vector4 raised = {{0, 0, 1, -2}};   // z = 2
    const ts_vector4 diagonal = {{r, r, 0, -1}}; // x + y = sqrt(2)
    struct Case
    {
        const char* name;
        ts_bounds3 box;
        ts_vector4 plane;
        int expected;
    };
    // In "slanted plane, corner in the band" the farthest corner (0.705, 0.705) lies at
    // sqrt(0.5)·1.41 - 1 ≈ -0.003 from the diagonal plane. That is inside the band, so the box
    // straddles rather than lying behind.
    const Case cases[] = {
        {"wholly in front", Box(-1, -1, 1, 1, 1, 3), up, kBoundsInFront},
        {"wholly behind", Box(-1, -1, -3, 1, 1, -1), up, kBoundsBehind},
        {"straddling", Box(-1, -1, -1, 1, 1, 1), up, kBoundsStraddling},
        {"touching from the front", Box(0, 0, 0, 1, 1, 1), up, kBoundsStraddling},
        {"touching from behind", Box(0, 0, -1, 1, 1, 0), up, kBoundsStraddling},
        {"within the band in front", Box(0, 0, 0.004f, 1, 1, 1), up, kBoundsStraddling},
        {"within the band behind", Box(0, 0, -1, 1, 1, -0.004f), up, kBoundsStraddling},
        {"nearest exactly at the tolerance", Box(0, 0, 0.005f, 1, 1, 1), up, kBoundsStraddling},
        {"just past the band in front", Box(0, 0, 0.0051f, 1, 1, 1), up, kBoundsInFront},
        {"just past the band behind", Box(0, 0, -1, 1, 1, -0.0051f), up, kBoundsBehind},
        {"plane with an offset", Box(0, 0, 2.5f, 1, 1, 3), raised, kBoundsInFront},
        {"offset plane, box below", Box(0, 0, 0, 1, 1, 1.5f), raised, kBoundsBehind},
        {"flat box in front", Box(-1, -1, 1, 1, 1, 1), up, kBoundsInFront},
        {"flat box in the plane", Box(-1, -1, 0, 1, 1, 0), up, kBoundsStraddling},
        {"point in front", Box(0, 0, 1, 0, 0, 1), up, kBoundsInFront},
        {"point behind", Box(0, 0, -1, 0, 0, -1), up, kBoundsBehind},
        {"point on the plane", Box(5, 5, 0, 5, 5, 0), up, kBoundsStraddling},
        {"slanted plane, box beyond", Box(2, 2, 0, 3, 3, 1), diagonal, kBoundsInFront},
        {"slanted plane, box short of it", Box(-1, -1, 0, 0, 0, 1), diagonal, kBoundsBehind},
        {"slanted plane, box across", Box(0, 0, 0, 2, 2, 1), diagonal, kBoundsStraddling},
        {"slanted plane, corner in the band", Box(-1, -1, 0, 0.705f, 0.705f, 1), diagonal,
         kBoundsStraddling},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case is checked against both the function and BruteForce, so a wrong expected
        // value in the table fails as well.
        EXPECT_EQ(ClassifyBoundsAgainstPlane(c.box, c.plane), c.expected);
        double lo, hi;
        EXPECT_EQ(BruteForce(c.box, c.plane, &lo, &hi), c.expected);
    }
    // The sentinel must survive the call: the third argument is not written for this in-front box.
    float distance = 123.0f;
    EXPECT_EQ(ClassifyBoundsAgainstPlane(Box(0, 0, 1, 1, 1, 2), up, &distance), kBoundsInFront);
    EXPECT_EQ(distance, 123.0f) << "the distance argument is not written";
}

TEST(ClassifyBoundsAgainstPlane, AgreesWithEveryCornerOnRandomBoxes)
{
    // The fixed seed gives the same 5000 boxes every run, so the "case i" printed on failure can
    // be reproduced.
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> coord(-10.0f, 10.0f);
    std::normal_distribution<float> gauss(0.0f, 1.0f);
    int compared = 0;
    for (int i = 0; i < 5000; ++i) {
        // Three Gaussians normalised to unit length give a direction uniform over the sphere.
        // Near-zero lengths are skipped so the division stays well conditioned.
        float a = gauss(rng), b = gauss(rng), c = gauss(rng);
        float len = std::sqrt(a * a + b * b + c * c);
        if (len < 1e-3f)
            continue;
        ts_vector4 plane = {{a / len, b / len, c / len, coord(rng)}};
        float x0 = coord(rng), y0 = coord(rng), z0 = coord(rng);
        float x1 = coord(rng), y1 = coord(rng), z1 = coord(rng);
        ts_bounds3 box = Box(std::min(x0, x1), std::min(y0, y1), std::min(z0, z1), std::max(x0, x1),
                             std::max(y0, y1), std::max(z0, z1));
        double lo, hi;
        int expected = BruteForce(box, plane, &lo, &hi);
        // Single and double precision may disagree right at the band's edges.
        const double tol = double(kBoundsPlaneTolerance);
        // Boxes whose nearest or farthest distance lies within 1e-3 of a band edge are skipped,
        // since float and double sums can fall on different sides there.
        if (std::fabs(lo - tol) < 1e-3 || std::fabs(hi + tol) < 1e-3)
            continue;
        ++compared;
        ASSERT_EQ(ClassifyBoundsAgainstPlane(box, plane), expected) << "case " << i;
    }
    // Requiring more than 4000 compared boxes keeps the skipping from quietly emptying the test.
    EXPECT_GT(compared, 4000);
}

} // namespace
