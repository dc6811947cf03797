// Mesh: a model under construction for the sample generator, turned into an engine model at the
// end.
//
// Faces are triangles; a quad is two of them with the diagonal marked as no edge to draw, so the
// edges view shows quads. The front of a face is the side from which its corners run
// counter-clockwise (the engine's plane rule); the *Facing helpers orient a face by a direction
// the caller knows to point out of the solid. Materials are indices into the material table the
// model is built with; smoothing is a group bit set, never 0 (a file reads 0 back as "all").
#pragma once

#include "tessera.h"
#include "tools/make-samples/SampleMath.h"

#include <cstdint>
#include <string>
#include <vector>

namespace samples {

struct MeshVertex
{
    Vec3 p;
    double u = 0.0;
    double v = 0.0;
};

struct MeshFace
{
    int corners[3] = {0, 0, 0};
    int material = 0;
    uint16_t smoothing = 1;
    uint8_t flags = 0;
};

class Mesh
{
public:
    int AddVertex(Vec3 p, double u, double v);
    void AddTriangle(int a, int b, int c, int material, uint16_t smoothing, uint8_t flags = 0);
    // a, b, c, d counter-clockwise from the front. A half without area is left out.
    void AddQuad(int a, int b, int c, int d, int material, uint16_t smoothing);
    // The same, turned over when its normal points away from outward.
    void AddTriangleFacing(int a, int b, int c, Vec3 outward, int material, uint16_t smoothing);
    void AddQuadFacing(int a, int b, int c, int d, Vec3 outward, int material, uint16_t smoothing);

    // A grid of (columns + 1) x (rows + 1) vertices from at(i, j) -> {position, u, v}, i across,
    // j along, and its quads, each facing outward(i, j) of its first corner's cell.
    template <class At, class Outward, class MaterialOf>
    void AddGrid(int columns, int rows, At at, Outward outward, MaterialOf materialOf,
                 uint16_t smoothing)
    {
        const int first = int(m_vertices.size());
        for (int j = 0; j <= rows; ++j)
            for (int i = 0; i <= columns; ++i) {
                const MeshVertex v = at(i, j);
                AddVertex(v.p, v.u, v.v);
            }
        const int stride = columns + 1;
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < columns; ++i) {
                const int a = first + j * stride + i;
                AddQuadFacing(a, a + 1, a + 1 + stride, a + stride, outward(i, j), materialOf(i, j),
                              smoothing);
            }
    }

    // An axis-aligned box from lo to hi, each side its own four corners and smoothing bit, u and
    // v in metres divided by scale (a texture repeats every scale metres).
    void AddBox(Vec3 lo, Vec3 hi, int material, double scale);

    int VertexCount() const { return int(m_vertices.size()); }
    int FaceCount() const { return int(m_faces.size()); }
    const std::vector<MeshVertex>& Vertices() const { return m_vertices; }
    const std::vector<MeshFace>& Faces() const { return m_faces; }

private:
    bool HasArea(int a, int b, int c) const;

    std::vector<MeshVertex> m_vertices;
    std::vector<MeshFace> m_faces;
};

// An engine model of the mesh (flags TS_MODF_UPDATEABLE, prepared once so that its bounds are
// known), its faces using materials[face.material]; null when the mesh does not fit the model's
// 16-bit counts. The name is copied.
ts_model* BuildModel(const Mesh& mesh, const std::string& name,
                     const std::vector<ts_material*>& materials);

} // namespace samples
