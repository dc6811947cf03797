// Mesh: building triangles and quads, and the engine model made of them.
#include "tools/make-samples/Mesh.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace samples {

int Mesh::AddVertex(Vec3 p, double u, double v)
{
    m_vertices.push_back({p, u, v});
    return int(m_vertices.size()) - 1;
}

void Mesh::AddTriangle(int a, int b, int c, int material, uint16_t smoothing, uint8_t flags)
{
    MeshFace f;
    f.corners[0] = a;
    f.corners[1] = b;
    f.corners[2] = c;
    f.material = material;
    f.smoothing = smoothing;
    f.flags = flags;
    m_faces.push_back(f);
}

static Vec3 PlaneNormal(Vec3 a, Vec3 b, Vec3 c)
{
    return Cross(b - a, c - a);
}

// A triangle without area (two corners on one point, as at the pole of a sphere or the tip of a
// cone) is left out: it draws nothing and cannot be picked.
bool Mesh::HasArea(int a, int b, int c) const
{
    return Length(PlaneNormal(m_vertices[size_t(a)].p, m_vertices[size_t(b)].p,
                              m_vertices[size_t(c)].p)) > 1e-9;
}

void Mesh::AddQuad(int a, int b, int c, int d, int material, uint16_t smoothing)
{
    // Split along a-c: that side is the third of the first triangle and the first of the second,
    // and no edge to draw while both halves are there.
    const bool first = HasArea(a, b, c);
    const bool second = HasArea(a, c, d);
    if (first)
        AddTriangle(a, b, c, material, smoothing, second ? TS_FACEF_COULD_HIDE_V2V0 : 0);
    if (second)
        AddTriangle(a, c, d, material, smoothing, first ? TS_FACEF_COULD_HIDE_V0V1 : 0);
}

void Mesh::AddTriangleFacing(int a, int b, int c, Vec3 outward, int material, uint16_t smoothing)
{
    if (!HasArea(a, b, c))
        return;
    const Vec3 n = PlaneNormal(m_vertices[a].p, m_vertices[b].p, m_vertices[c].p);
    if (Dot(n, outward) < 0.0)
        std::swap(b, c);
    AddTriangle(a, b, c, material, smoothing);
}

void Mesh::AddQuadFacing(int a, int b, int c, int d, Vec3 outward, int material, uint16_t smoothing)
{
    const Vec3 n = PlaneNormal(m_vertices[a].p, m_vertices[b].p, m_vertices[c].p) +
                   PlaneNormal(m_vertices[a].p, m_vertices[c].p, m_vertices[d].p);
    if (Dot(n, outward) < 0.0)
        AddQuad(a, d, c, b, material, smoothing);
    else
        AddQuad(a, b, c, d, material, smoothing);
}

void Mesh::AddBox(Vec3 lo, Vec3 hi, int material, double scale)
{
    // For each side: the axis it faces along, the sign, and the two axes its u and v follow.
    struct Side
    {
        int axis;
        double sign;
        int uAxis;
        int vAxis;
    };
    static const Side kSides[] = {{0, -1, 2, 1}, {0, 1, 2, 1},  {1, -1, 0, 2},
                                  {1, 1, 0, 2},  {2, -1, 0, 1}, {2, 1, 0, 1}};
    auto get = [](Vec3 p, int axis) { return axis == 0 ? p.x : (axis == 1 ? p.y : p.z); };
    auto set = [](Vec3& p, int axis, double value) {
        (axis == 0 ? p.x : (axis == 1 ? p.y : p.z)) = value;
    };
    uint16_t bit = 1;
    for (const Side& s : kSides) {
        int corner[4];
        static const int kUv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int k = 0; k < 4; ++k) {
            Vec3 p;
            set(p, s.axis, s.sign < 0 ? get(lo, s.axis) : get(hi, s.axis));
            set(p, s.uAxis, kUv[k][0] ? get(hi, s.uAxis) : get(lo, s.uAxis));
            set(p, s.vAxis, kUv[k][1] ? get(hi, s.vAxis) : get(lo, s.vAxis));
            corner[k] = AddVertex(p, get(p, s.uAxis) / scale, get(p, s.vAxis) / scale);
        }
        Vec3 outward;
        set(outward, s.axis, s.sign);
        AddQuadFacing(corner[0], corner[1], corner[2], corner[3], outward, material, bit);
        bit = uint16_t(bit << 1);
    }
}

// A model vertex as stored: positions and map in single precision.
struct StoredVertex
{
    float v[5];
    bool operator<(const StoredVertex& o) const { return std::memcmp(v, o.v, sizeof(v)) < 0; }
};

static StoredVertex Stored(const MeshVertex& src)
{
    StoredVertex s = {{float(src.p.x), float(src.p.y), float(src.p.z), float(src.u), float(src.v)}};
    for (float& f : s.v)
        if (f == 0.0f)
            f = 0.0f; // one zero, whatever its sign
    return s;
}

ts_model* BuildModel(const Mesh& mesh, const std::string& name,
                     const std::vector<ts_material*>& materials)
{
    // Only the vertices the faces use, each stored value once, in the order the faces first
    // name them.
    std::map<StoredVertex, int> index;
    std::vector<StoredVertex> vertices;
    std::vector<int> corners;
    for (const MeshFace& f : mesh.Faces())
        for (int c : f.corners) {
            const StoredVertex s = Stored(mesh.Vertices()[size_t(c)]);
            auto [it, added] = index.emplace(s, int(vertices.size()));
            if (added)
                vertices.push_back(s);
            corners.push_back(it->second);
        }
    if (vertices.empty() || vertices.size() > 65535 || mesh.FaceCount() > 65535)
        return nullptr;
    ts_model* model = TsModelAllocate(name.c_str(), int(vertices.size()), mesh.FaceCount());
    if (model == nullptr)
        return nullptr;
    for (size_t i = 0; i < vertices.size(); ++i) {
        ts_vertex& v = model->vertices[i];
        for (int k = 0; k < 3; ++k)
            v.p.v[k] = vertices[i].v[k];
        v.map.v[0] = vertices[i].v[3];
        v.map.v[1] = vertices[i].v[4];
    }
    for (int i = 0; i < mesh.FaceCount(); ++i) {
        const MeshFace& src = mesh.Faces()[size_t(i)];
        ts_face& f = model->faces[i];
        for (int k = 0; k < 3; ++k)
            f.vertices[k] = uint16_t(corners[size_t(i) * 3 + size_t(k)]);
        f.smoothing = src.smoothing;
        f.flags = src.flags;
        f.material = src.material >= 0 && size_t(src.material) < materials.size()
                         ? materials[size_t(src.material)]
                         : nullptr;
    }
    model->flags = TS_MODF_UPDATEABLE;
    TsModelUpdate(model, TS_MODU_ALL);
    return model;
}

} // namespace samples
