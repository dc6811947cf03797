// PointGrid: points sorted into cubic cells so that the points near a position are found without
// testing every point.
//
// Two points whose co-ordinates differ by less than half a cell on every axis always lie in the
// same or in neighbouring cells, so ForEachNear() (the 27 cells round a position) reaches every
// point within half a cell per axis of it, and more; callers test the exact distance they need on
// what it gives. Within a cell the points come in the order they were added, and the cells are
// visited in a fixed order, so callers that want index order sort what they collect.
//
// Co-ordinates far from the origin (more than 1e15 cells) share the outermost cells and a NaN
// co-ordinate a cell of its own; neither loses a near point, they only make cells fuller.
#pragma once

#include "tessera.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class PointGrid
{
public:
    // cellSize must be positive.
    explicit PointGrid(float cellSize);

    // Adds point number index at p. Call Finish() after the last Add() and before the queries.
    void Add(uint32_t index, const ts_vector3& p);
    void Finish();

    // Calls fn(index) for every point added in the 27 cells round p.
    template <typename Fn> void ForEachNear(const ts_vector3& p, Fn&& fn) const
    {
        const Cell c = CellOf(p);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dz = -1; dz <= 1; ++dz) {
                    const auto it = m_cells.find(Cell{c.x + dx, c.y + dy, c.z + dz});
                    if (it == m_cells.end())
                        continue;
                    for (uint32_t i = it->second.first; i < it->second.second; ++i)
                        fn(m_entries[i].index);
                }
    }

private:
    struct Cell
    {
        int64_t x, y, z;
        bool operator==(const Cell& o) const { return x == o.x && y == o.y && z == o.z; }
    };
    struct CellHash
    {
        size_t operator()(const Cell& c) const;
    };
    struct Entry
    {
        Cell cell;
        uint32_t index;
    };

    Cell CellOf(const ts_vector3& p) const;
    int64_t Coordinate(float v) const;

    double m_inverse;
    std::vector<Entry> m_entries;
    std::unordered_map<Cell, std::pair<uint32_t, uint32_t>, CellHash> m_cells;
};
