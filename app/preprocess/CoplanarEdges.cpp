// Coplanar edge marking (see the header).
//
// Vertex classes: every vertex goes into a grid of cells; in index order, a vertex whose
// neighbourhood holds no earlier representative within reach becomes one, else it takes the
// highest-numbered such representative, the last class that would have claimed it. Edge pairs:
// each edge is filed under its two corner classes, smaller first, which is exactly the "same or
// opposite direction" match; every edge meets only the earlier faces' edges of its own entry.
#include "app/preprocess/CoplanarEdges.h"

#include "app/geometry/PointGrid.h"

#include <unordered_map>
#include <vector>

namespace {

constexpr float kSameVertexSquared = 1e-8f;
constexpr float kCoplanarLimit = 1e-4f;
// Four times the reach of a class, so that rounding in the squared distance never puts a claimed
// vertex beyond the cells next to its representative's.
constexpr float kClassCell = 4e-4f;

bool SameVertex(const ts_vector3& a, const ts_vector3& b)
{
    const float dx = a.v[0] - b.v[0], dy = a.v[1] - b.v[1], dz = a.v[2] - b.v[2];
    return dx * dx + dy * dy + dz * dz < kSameVertexSquared;
}

ts_vector3 Sub(const ts_vector3& a, const ts_vector3& b)
{
    return ts_vector3{{a.v[0] - b.v[0], a.v[1] - b.v[1], a.v[2] - b.v[2]}};
}

// ((R - P) x (Q - P)) . (S - R)
float TripleProduct(const ts_vector3& p, const ts_vector3& q, const ts_vector3& r,
                    const ts_vector3& s)
{
    const ts_vector3 u = Sub(r, p), v = Sub(q, p), w = Sub(s, r);
    const float cx = u.v[1] * v.v[2] - u.v[2] * v.v[1];
    const float cy = u.v[2] * v.v[0] - u.v[0] * v.v[2];
    const float cz = u.v[0] * v.v[1] - u.v[1] * v.v[0];
    return cx * w.v[0] + cy * w.v[1] + cz * w.v[2];
}

bool TwoSided(const ts_face& face)
{
    return face.material != nullptr && (face.material->flags & TS_MATF_TWO_SIDED) != 0;
}

// The class of every vertex, numbered from 1 by its representative.
std::vector<uint32_t> VertexClasses(const ts_model* model)
{
    const uint32_t n = model->nvertices;
    PointGrid grid(kClassCell);
    for (uint32_t i = 0; i < n; ++i)
        grid.Add(i, model->vertices[i].p);
    grid.Finish();
    std::vector<uint32_t> cls(n, 0);
    std::vector<bool> representative(n, false);
    for (uint32_t v = 0; v < n; ++v) {
        const ts_vector3& p = model->vertices[v].p;
        uint32_t claimedBy = 0;
        grid.ForEachNear(p, [&](uint32_t r) {
            if (r < v && representative[r] && r + 1 > claimedBy &&
                SameVertex(model->vertices[r].p, p))
                claimedBy = r + 1;
        });
        if (claimedBy == 0) {
            representative[v] = true;
            cls[v] = v + 1;
        } else {
            cls[v] = claimedBy;
        }
    }
    return cls;
}

struct EdgeRef
{
    uint32_t face;
    uint8_t edge;
};

uint64_t EdgeKey(uint32_t a, uint32_t b)
{
    return a < b ? uint64_t(a) << 32 | b : uint64_t(b) << 32 | a;
}

} // namespace

uint8_t EdgeBit(int edge)
{
    switch (edge) {
    case 0:
        return TS_FACEF_COULD_HIDE_V0V1;
    case 1:
        return TS_FACEF_COULD_HIDE_V1V2;
    case 2:
        return TS_FACEF_COULD_HIDE_V2V0;
    default:
        return 0;
    }
}

void MarkCoplanarEdges(ts_model* model)
{
    if (model == nullptr)
        return;
    model->flags |= TS_MODF_UPDATEABLE;
    if (model->vertices == nullptr || model->faces == nullptr || model->nvertices == 0 ||
        model->nfaces == 0)
        return;

    const std::vector<uint32_t> cls = VertexClasses(model);
    const uint32_t nv = model->nvertices;
    const auto at = [&](uint32_t c) -> const ts_vector3& { return model->vertices[c - 1].p; };

    // The classes of each face's corners; 0 for a face naming a vertex the model does not have.
    const uint32_t nf = model->nfaces;
    std::vector<uint32_t> corners(size_t(nf) * 3, 0);
    for (uint32_t f = 0; f < nf; ++f) {
        const ts_face& face = model->faces[f];
        if (face.vertices[0] >= nv || face.vertices[1] >= nv || face.vertices[2] >= nv)
            continue;
        for (int k = 0; k < 3; ++k)
            corners[size_t(f) * 3 + size_t(k)] = cls[face.vertices[k]];
    }
    const auto corner = [&](uint32_t f, int k) { return corners[size_t(f) * 3 + size_t(k % 3)]; };

    std::unordered_map<uint64_t, std::vector<EdgeRef>> edges;
    edges.reserve(size_t(nf) * 3);
    for (uint32_t j = 0; j < nf; ++j) {
        if (corner(j, 0) == 0)
            continue;
        ts_face& fj = model->faces[j];
        for (int b = 0; b < 3; ++b) {
            const uint32_t bClass = corner(j, b), bNext = corner(j, b + 1);
            const auto it = edges.find(EdgeKey(bClass, bNext));
            if (it == edges.end())
                continue;
            for (const EdgeRef& e : it->second) {
                ts_face& fi = model->faces[e.face];
                fj.flags |= EdgeBit(b);
                const float t = TripleProduct(at(bClass), at(bNext), at(corner(j, b + 2)),
                                              at(corner(e.face, e.edge + 2)));
                if (t > -kCoplanarLimit && t < kCoplanarLimit && !TwoSided(fi) && !TwoSided(fj))
                    fi.flags |= EdgeBit(e.edge);
            }
        }
        // Filed after the face's own look-ups: a face never pairs with itself.
        for (int a = 0; a < 3; ++a)
            edges[EdgeKey(corner(j, a), corner(j, a + 1))].push_back({j, uint8_t(a)});
    }
    TsModelUpdate(model, TS_MODU_FACES);
}
