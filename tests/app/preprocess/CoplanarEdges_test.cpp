// Coplanar edge marking: the edge bits, a table of two-face cases (directions, near vertices, the
// coplanarity limit, two-sided and missing materials, a fold, a face naming a missing vertex), and
// the hashed marking against the quadratic rule on random meshes with vertices close together.
#include "app/preprocess/CoplanarEdges.h"

#include "PreprocessFixture.h"

#include <random>

using namespace preprocess_test;

namespace {

// The rule as written, every pair of vertices and every pair of edges.
std::vector<uint8_t> QuadraticFlags(const ts_model* m, std::vector<uint8_t> flags)
{
    // Vertex indices in this rule are 1-based, so `cls` has n + 1 slots and slot 0 stays unused;
    // every entry is zero until a class representative claims it.
    const uint32_t n = m->nvertices;
    std::vector<uint32_t> cls(n + 1, 0);
    // Two vertices are near when their squared distance is under 1e-8, that is, when they are less
    // than 1e-4 apart; both arguments are 1-based.
    const auto near = [&](uint32_t a, uint32_t b) {
        const ts_vector3& p = m->vertices[a - 1].p;
        const ts_vector3& q = m->vertices[b - 1].p;
        const float dx = p.v[0] - q.v[0], dy = p.v[1] - q.v[1], dz = p.v[2] - q.v[2];
        return dx * dx + dy * dy + dz * dz < 1e-8f;
    };
    // Each vertex that no earlier representative has claimed becomes its own representative and
    // claims every later vertex near it, overwriting any earlier claim. A chain such as original,
    // copy and copy-of-copy can therefore split: the far end joins only a representative within
    // 1e-4 of it.
    for (uint32_t v = 1; v <= n; ++v) {
        if (cls[v] != 0)
            continue;
        cls[v] = v;
        for (uint32_t w = v + 1; w <= n; ++w)
            if (near(v, w))
                cls[w] = v;
    }
    // Face corners are stored 0-based, hence the + 1 into `cls`; k % 3 lets k + 1 and k + 2 name
    // the next corners, so edge k runs from corner k to corner k + 1.
    const auto corner = [&](uint32_t f, int k) { return cls[m->faces[f].vertices[k % 3] + 1]; };
    // Positions come from the class representative, not from the face's own vertex, so near copies
    // are measured as if they were the original.
    const auto pos = [&](uint32_t c) { return m->vertices[c - 1].p; };
    const auto sub = [](ts_vector3 a, ts_vector3 b) {
        return ts_vector3{{a.v[0] - b.v[0], a.v[1] - b.v[1], a.v[2] - b.v[2]}};
    };
    // A face without a material never counts as two-sided.
    const auto twoSided = [&](uint32_t f) {
        const ts_material* mat = m->faces[f].material;
        return mat != nullptr && (mat->flags & 0x1000) != 0;
    };
    for (uint32_t i = 0; i < m->nfaces; ++i)
        for (uint32_t j = i + 1; j < m->nfaces; ++j)
            for (int a = 0; a < 3; ++a)
                for (int b = 0; b < 3; ++b) {
                    const uint32_t A = corner(i, a), A2 = corner(i, a + 1);
                    const uint32_t B = corner(j, b), B2 = corner(j, b + 1);
                    // Edges match when their end classes agree in either direction.
                    if (!((A == B && A2 == B2) || (A == B2 && B == A2)))
                        continue;
                    // The later face's edge bit is set for any shared edge, coplanar or not; only
                    // the earlier face's bit depends on the test below.
                    flags[j] |= uint8_t(1 << b);
                    // u and v span the later face from B, and w runs from its third corner to the
                    // earlier face's third corner. t = (u × v) · w is zero when that corner lies
                    // in the later face's plane. In TwoFaceCases, u = (0,0,1), v = (1,0,1) and u ×
                    // v = (0,1,0), so t equals the lift.
                    const ts_vector3 u = sub(pos(corner(j, b + 2)), pos(B));
                    const ts_vector3 v = sub(pos(B2), pos(B));
                    const ts_vector3 w = sub(pos(corner(i, a + 2)), pos(corner(j, b + 2)));
                    const float cx = u.v[1] * v.v[2] - u.v[2] * v.v[1];
                    const float cy = u.v[2] * v.v[0] - u.v[0] * v.v[2];
                    const float cz = u.v[0] * v.v[1] - u.v[1] * v.v[0];
                    const float t = cx * w.v[0] + cy * w.v[1] + cz * w.v[2];
                    // Both bounds are strict, so a product of exactly ±1e-4 leaves the earlier bit
                    // clear.
                    if (-1e-4f < t && t < 1e-4f && !twoSided(i) && !twoSided(j))
                        flags[i] |= uint8_t(1 << a);
                }
    // Bits are ORed into the flags passed in, so bits already set stay set.
    return flags;
}

// Copies each face's flags, in face order, for comparison with the rule's result.
std::vector<uint8_t> FaceFlags(const ts_model* m)
{
    std::vector<uint8_t> flags;
    for (uint32_t f = 0; f < m->nfaces; ++f)
        flags.push_back(m->faces[f].flags);
    return flags;
}

class CoplanarTest : public PreprocessTest
{
};

} // namespace

// Edges 0 to 2 map to 1 << edge; any other value, negative or large, gives no bit.
TEST(EdgeBit, OneBitPerEdge)
{
    const std::pair<int, uint8_t> cases[] = {{0, 1}, {1, 2}, {2, 4}, {3, 0}, {-1, 0}, {255, 0}};
    for (const auto& [edge, bit] : cases)
        EXPECT_EQ(EdgeBit(edge), bit) << edge;
}

TEST_F(CoplanarTest, TwoFaceCases)
{
    ts_material* plain = TsMaterialAllocate("plain");
    ts_material* twoSided = TsMaterialAllocate("two sided");
    twoSided->flags |= TS_MATF_TWO_SIDED;
    struct Case
    {
        const char* name;
        float lift; // height of the earlier face's third corner: the triple product
        bool sameDirection;
        bool nearCopies; // the later face uses copies of the shared corners 5e-5 away
        ts_material* first;
        ts_material* second;
        // Expected flags of face 0 and face 1 after marking: 0x04 is edge 2 of the earlier face
        // and 0x01 is edge 0 of the later one.
        uint8_t earlier, later;
    };
    const Case cases[] = {
        {"a flat quad, the edge stored both ways", 0, false, false, plain, plain, 0x04, 0x01},
        {"the edge stored the same way", 0, true, false, plain, plain, 0x04, 0x01},
        {"corners 0.00005 apart are one", 0, false, true, plain, plain, 0x04, 0x01},
        {"just inside the limit", 0.99e-4f, false, false, plain, plain, 0x04, 0x01},
        {"exactly at the limit", 1e-4f, false, false, plain, plain, 0x00, 0x01},
        {"at the limit below", -1e-4f, false, false, plain, plain, 0x00, 0x01},
        {"a fold", 0.5f, false, false, plain, plain, 0x00, 0x01},
        {"two-sided earlier face", 0, false, false, twoSided, plain, 0x00, 0x01},
        {"two-sided later face", 0, false, false, plain, twoSided, 0x00, 0x01},
        {"no materials", 0, false, false, nullptr, nullptr, 0x04, 0x01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier face (0, 1, 2): its edge 2 runs from corner 2 to corner 0.
        std::vector<ts_vector3> points = {V(0, 0, 0), V(1, c.lift, 0), V(1, 0, 1),
                                          V(0, 0, 1), V(5e-5f, 0, 0),  V(1, 0, 1 + 5e-5f)};
        // Vertices 4 and 5 lie 5e-5 from vertices 0 and 2; their squared distance of 2.5e-9 is
        // under 1e-8, so they join those classes.
        const uint16_t p0 = c.nearCopies ? 4 : 0, p2 = c.nearCopies ? 5 : 2;
        // Stored the same way, the later edge 0 runs 2 → 0 like the earlier edge 2; otherwise it
        // runs 0 → 2.
        const Tri later = c.sameDirection ? Tri{p2, p0, 3} : Tri{p0, p2, 3};
        ts_model* m = MakeModel(points, {{0, 1, 2}, later});
        m->faces[0].material = c.first;
        m->faces[1].material = c.second;
        // Flags are cleared first so the check below shows that MarkCoplanarEdges itself sets
        // TS_MODF_UPDATEABLE.
        m->flags = 0;
        MarkCoplanarEdges(m);
        EXPECT_EQ(m->faces[0].flags, c.earlier);
        EXPECT_EQ(m->faces[1].flags, c.later);
        EXPECT_NE(m->flags & TS_MODF_UPDATEABLE, 0);
        EXPECT_EQ(FaceFlags(m), QuadraticFlags(m, {0, 0}));
        TsModelFree(m);
    }
}

TEST_F(CoplanarTest, AFaceNamingAMissingVertexSharesNothing)
{
    ts_model* m = MakeModel({V(0, 0, 0), V(1, 0, 0), V(1, 0, 1), V(0, 0, 1)},
                            {{0, 1, 2}, {0, 2, 3}, {2, 0, 9}});
    MarkCoplanarEdges(m);
    EXPECT_EQ(FaceFlags(m), (std::vector<uint8_t>{0x04, 0x01, 0x00}));
    TsModelFree(m);

    // A model with no vertices and no faces is still marked updateable, and a null model must
    // simply return.
    ts_model* empty = TsModelAllocate("empty", 0, 0);
    MarkCoplanarEdges(empty);
    EXPECT_NE(empty->flags & TS_MODF_UPDATEABLE, 0);
    TsModelFree(empty);
    MarkCoplanarEdges(nullptr);
}

TEST_F(CoplanarTest, HashedMarkingEqualsTheQuadraticRule)
{
    ts_material* plain = TsMaterialAllocate("plain");
    ts_material* twoSided = TsMaterialAllocate("two sided");
    twoSided->flags |= TS_MATF_TWO_SIDED;
    // Points on a coarse grid, mostly in one plane, with copies nudged by amounts either side of
    // the class distance (including chains where a copy is near a copy but not the original).
    const float nudges[] = {0, 3e-5f, 6e-5f, 9e-5f, 1.2e-4f, 2e-4f};
    for (uint32_t seed = 1; seed <= 25; ++seed) {
        SCOPED_TRACE(seed);
        // Seeding each run with its number makes every failing seed reproducible.
        std::mt19937 random(seed);
        const auto pick = [&](int n) { return int(random() % uint32_t(n)); };
        std::vector<ts_vector3> points;
        const int nv = 20 + pick(60);
        for (int i = 0; i < nv; ++i) {
            // About a third of the points copy an earlier point and nudge one axis.
            if (i > 0 && pick(3) == 0) {
                ts_vector3 p = points[size_t(pick(i))];
                p.v[pick(3)] += nudges[pick(6)];
                points.push_back(p);
            } else {
                // Points lie on a 4 by 4 grid in x and z; y is nonzero only about one time in ten,
                // so most faces share the y = 0 plane.
                points.push_back(
                    V(float(pick(4)), pick(5) == 0 ? float(pick(2)) : 0.0f, float(pick(4))));
            }
        }
        std::vector<Tri> tris;
        const int nf = 10 + pick(120);
        for (int f = 0; f < nf; ++f)
            tris.push_back({uint16_t(pick(nv)), uint16_t(pick(nv)), uint16_t(pick(nv))});
        ts_model* m = MakeModel(points, tris);
        std::vector<uint8_t> before;
        for (uint32_t f = 0; f < m->nfaces; ++f) {
            // About a quarter of the faces are two-sided; of the rest, about one in five has no
            // material.
            m->faces[f].material = pick(4) == 0 ? twoSided : pick(5) == 0 ? nullptr : plain;
            // About one face in six starts with random edge bits (0 to 7), which checks that
            // marking keeps them.
            m->faces[f].flags = pick(6) == 0 ? uint8_t(pick(8)) : 0;
            before.push_back(m->faces[f].flags);
        }
        // The expectation is computed first because MarkCoplanarEdges changes the face flags in
        // place.
        const std::vector<uint8_t> expected = QuadraticFlags(m, before);
        MarkCoplanarEdges(m);
        EXPECT_EQ(FaceFlags(m), expected);
        TsModelFree(m);
    }
}
