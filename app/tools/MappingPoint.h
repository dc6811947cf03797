// MappingPoint: one corner point of the manual mapping view, standing for one vertex of the face
// selection's highlight copy. The view draws it at its texture co-ordinates, picks it and moves
// it; its (u, v) live in the model's vertex, never in the point.
//
// Invariants (kept by ManualMappingModel): at most one point per vertex; neighbour lists hold no
// duplicates and are symmetric (if a lists b, b lists a). Because the highlight copy gives every
// selected face three vertices of its own, the graph is a set of separate triangles, and corners
// that coincide in the real model are separate points lying on top of each other.
#pragma once

#include <cstdint>
#include <vector>

struct MappingPoint
{
    uint32_t vertex = 0;              // index of the vertex in the model
    std::vector<uint32_t> neighbours; // the points joined to this one by a face edge (indices)
    int screenX = 0;                  // pixel position at the last layout
    int screenY = 0;
    bool cropped = false; // out of drawing, picking and every operation but a drag of selected ones
    bool selected = false;
};
