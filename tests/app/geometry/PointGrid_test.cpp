// PointGrid: every point within half a cell per axis is reached, across cell borders, far from
// the origin and beside NaN co-ordinates.
#include "app/geometry/PointGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

ts_vector3 P(float x, float y, float z)
{
    ts_vector3 v;
    v.v[0] = x;
    v.v[1] = y;
    v.v[2] = z;
    return v;
}

// Indices are collected from ForEachNear and sorted, so lookups do not depend on visiting order.
std::vector<uint32_t> Near(const PointGrid& grid, const ts_vector3& p)
{
    std::vector<uint32_t> out;
    grid.ForEachNear(p, [&](uint32_t i) { out.push_back(i); });
    std::sort(out.begin(), out.end());
    return out;
}

bool Contains(const std::vector<uint32_t>& v, uint32_t i)
{
    return std::find(v.begin(), v.end(), i) != v.end();
}

} // namespace

TEST(PointGrid, ReachesEveryPointWithinHalfACellOnEachAxis)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coord(-3.0f, 3.0f);
    std::vector<ts_vector3> points;
    // Cell size is 0.02; the check below uses 0.01, half a cell, on each axis.
    PointGrid grid(0.02f);
    for (uint32_t i = 0; i < 4000; ++i) {
        // Coordinates span -0.15 to 0.15, about fifteen cells per axis, so close pairs often sit
        // on opposite sides of a cell border.
        points.push_back(P(coord(rng) * 0.05f, coord(rng) * 0.05f, coord(rng) * 0.05f));
        grid.Add(i, points.back());
    }
    grid.Finish();
    // Every 37th point is used as a query to keep the all-pairs scan short. The inner loop
    // includes j == i, so a point must also reach itself.
    for (uint32_t i = 0; i < points.size(); i += 37) {
        const std::vector<uint32_t> near = Near(grid, points[i]);
        for (uint32_t j = 0; j < points.size(); ++j) {
            bool close = true;
            for (int k = 0; k < 3; ++k)
                close = close && std::fabs(points[i].v[k] - points[j].v[k]) < 0.01f;
            if (close) {
                EXPECT_TRUE(Contains(near, j)) << i << " " << j;
            }
        }
    }
}

TEST(PointGrid, FarAndNanCoordinatesStillFindTheirNeighbours)
{
    const float big = 1e30f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    PointGrid grid(0.001f);
    grid.Add(0, P(big, 0, 0));
    // Points 0 and 1 are 1e30 from the origin and differ only by 0.0005 in z, half the 0.001 cell.
    grid.Add(1, P(big, 0, 0.0005f));
    grid.Add(2, P(nan, 0, 0));
    grid.Add(3, P(0, 0, 0));
    // Point 4 is 0.0004 from the origin on x and z, under half a cell, and on the negative side of
    // x = 0.
    grid.Add(4, P(-0.0004f, 0, 0.0004f));
    grid.Finish();
    EXPECT_TRUE(Contains(Near(grid, P(big, 0, 0)), 1));
    EXPECT_TRUE(Contains(Near(grid, P(nan, 0, 0)), 2));
    const std::vector<uint32_t> origin = Near(grid, P(0, 0, 0));
    EXPECT_TRUE(Contains(origin, 3));
    EXPECT_TRUE(Contains(origin, 4));
    EXPECT_FALSE(Contains(origin, 0));
    EXPECT_FALSE(Contains(origin, 2));
}
