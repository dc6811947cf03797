// PointGrid: cells over points (see the header).
#include "app/geometry/PointGrid.h"

#include <algorithm>
#include <cassert>
#include <cmath>

// Cells beyond this many from the origin are folded into the outermost one.
static constexpr double kOutermostCell = 1e15;
// The cell of a NaN co-ordinate: further out than any folded cell, with no neighbour in use.
static constexpr int64_t kNanCell = INT64_MIN / 2;

PointGrid::PointGrid(float cellSize) : m_inverse(1.0 / double(cellSize))
{
    assert(cellSize > 0 && "a point grid needs a positive cell size");
}

size_t PointGrid::CellHash::operator()(const Cell& c) const
{
    uint64_t h = uint64_t(c.x) * 0x9E3779B97F4A7C15ull;
    h ^= uint64_t(c.y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
    h ^= uint64_t(c.z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
    return size_t(h ^ (h >> 29));
}

int64_t PointGrid::Coordinate(float v) const
{
    if (std::isnan(v))
        return kNanCell;
    double q = std::floor(double(v) * m_inverse);
    q = std::clamp(q, -kOutermostCell, kOutermostCell);
    return int64_t(q);
}

PointGrid::Cell PointGrid::CellOf(const ts_vector3& p) const
{
    return Cell{Coordinate(p.v[0]), Coordinate(p.v[1]), Coordinate(p.v[2])};
}

void PointGrid::Add(uint32_t index, const ts_vector3& p)
{
    m_entries.push_back(Entry{CellOf(p), index});
}

void PointGrid::Finish()
{
    std::stable_sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
        if (a.cell.x != b.cell.x)
            return a.cell.x < b.cell.x;
        if (a.cell.y != b.cell.y)
            return a.cell.y < b.cell.y;
        return a.cell.z < b.cell.z;
    });
    m_cells.clear();
    m_cells.reserve(m_entries.size());
    uint32_t start = 0;
    for (uint32_t i = 1; i <= m_entries.size(); ++i) {
        if (i == m_entries.size() || !(m_entries[i].cell == m_entries[start].cell)) {
            m_cells.emplace(m_entries[start].cell, std::make_pair(start, i));
            start = i;
        }
    }
}
