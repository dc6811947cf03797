// Automatic smoothing groups: the groups of flat, folded and boxed meshes, the touch and angle
// limits, the fallback to bit 0, the progress reports, the hierarchy walk, and the grid search
// against a search over every pair of faces on random meshes.
#include "app/tools/SmoothingGroups.h"

#include "ToolsFixture.h"

#include <cmath>
#include <functional>
#include <random>
#include <set>

using namespace tools_test;

namespace {

// Nothing is added to the tools fixture: the tests below use its engine, its recorded warnings and
// its scripted progress facade as they stand.
class SmoothingGroupsTest : public ToolsTest
{
};

// Returns the smoothing word of each face in face order, so two runs can be compared word for
// word.
std::vector<uint16_t> Words(const ts_model* m)
{
    std::vector<uint16_t> w;
    for (uint32_t f = 0; f < m->nfaces; ++f)
        w.push_back(m->faces[f].smoothing);
    return w;
}

// The computation as written: every pair of faces, recursive flood.
bool RefTouch(const ts_model* m, uint32_t f, uint32_t g)
{
    // Two faces touch when any corner of one lies near any corner of the other. Vertex indices are
    // compared only through their positions, so shared and near-duplicate vertices count the same.
    for (uint16_t a : m->faces[f].vertices)
        for (uint16_t b : m->faces[g].vertices) {
            // A corner naming a vertex past the end is skipped, so a face whose corners are all
            // out of range touches nothing.
            if (a >= m->nvertices || b >= m->nvertices)
                continue;
            const ts_vector3& p = m->vertices[a].p;
            const ts_vector3& q = m->vertices[b].p;
            // Each axis must differ by strictly less than 0.01 on its own: an offset of 0.009 on
            // all three axes touches, and 0.011 along one axis does not.
            if (std::fabs(p.v[0] - q.v[0]) < 0.01f && std::fabs(p.v[1] - q.v[1]) < 0.01f &&
                std::fabs(p.v[2] - q.v[2]) < 0.01f)
                return true;
        }
    return false;
}

// Grows the group depth-first from face f. Unassigned touching faces join within the angle limit,
// and the words of already finished touching groups are OR-ed into neighbours.
void RefFlood(ts_model* m, uint32_t f, std::vector<uint32_t>& group, uint32_t& neighbours)
{
    // The limit is 1 - dot <= sin 30° = 0.5, that is dot >= 0.5. For unit normals this means at
    // most 60 degrees apart.
    const float threshold = std::sin(30.0f * 0.017453292f);
    for (uint32_t g = 0; g < m->nfaces; ++g) {
        if (g == f || !RefTouch(m, f, g))
            continue;
        ts_face& fg = m->faces[g];
        const ts_face& ff = m->faces[f];
        // A word of 0 means the face is in no group yet. This is why ReferenceWords clears every
        // word first.
        if (fg.smoothing == 0) {
            const float dot =
                fg.eqn.v[0] * ff.eqn.v[0] + fg.eqn.v[1] * ff.eqn.v[1] + fg.eqn.v[2] * ff.eqn.v[2];
            // The angle is measured against the face the flood came from, not the seed. At 59° the
            // dot is about 0.515 and the face joins; at 61° it is about 0.485 and it does not.
            if (1.0f - dot <= threshold) {
                // The value 16383 marks faces already taken into the group being flooded. They are
                // neither joined again nor counted as neighbours.
                fg.smoothing = 16383;
                group.push_back(g);
                RefFlood(m, g, group, neighbours);
            }
        } else if (fg.smoothing != 16383) {
            // Only groups finished by earlier seeds carry real bits here. A touching face that
            // failed the angle test is still 0 and adds nothing.
            neighbours |= fg.smoothing;
        }
    }
}

// Returns the words the pairwise computation gives, then puts the model's words back. This lets
// the result be compared with a later CalculateSmoothingGroups run starting from the same words.
std::vector<uint16_t> ReferenceWords(ts_model* m)
{
    std::vector<uint16_t> saved = Words(m);
    for (uint32_t f = 0; f < m->nfaces; ++f)
        m->faces[f].smoothing = 0;
    // Seeds go in face order. Each unassigned face starts a group, so face 0's group is always
    // found first and gets bit 0.
    for (uint32_t s = 0; s < m->nfaces; ++s) {
        if (m->faces[s].smoothing != 0)
            continue;
        std::vector<uint32_t> group{s};
        m->faces[s].smoothing = 16383;
        uint32_t neighbours = 0;
        RefFlood(m, s, group, neighbours);
        // The group takes the lowest of bits 0 to 14 unused by touching groups. When all fifteen
        // are taken, the default of 1 stays; bit 15 is never chosen.
        uint16_t bit = 1;
        for (int b = 0; b < 15; ++b)
            if (!(neighbours & (1u << b))) {
                bit = uint16_t(1u << b);
                break;
            }
        for (uint32_t f : group)
            m->faces[f].smoothing = bit;
    }
    std::vector<uint16_t> result = Words(m);
    for (uint32_t f = 0; f < m->nfaces; ++f)
        m->faces[f].smoothing = saved[f];
    return result;
}

// Two triangles hinged on the x axis, their normals `degrees` apart.
ts_model* Hinge(float degrees)
{
    // Triangle 0 lies in the y = 0 plane on the edge from (0,0,0) to (1,0,0). The fourth point
    // swings about the x axis by r, so at 0 degrees both triangles are coplanar.
    const float r = degrees * 3.14159265f / 180.0f;
    return ToolsTest::MakeModel(
        {V(0, 0, 0), V(1, 0, 0), V(0.5f, 0, 1), V(0.5f, std::sin(r), -std::cos(r))},
        {{0, 1, 2}, {1, 0, 3}});
}

bool IsSingleBit(uint16_t w)
{
    // w & (w - 1) clears the lowest set bit. For 0x0008 it gives 0, so that word is single; for
    // 0x000C it gives 0x0008, so that word is not.
    return w != 0 && (w & (w - 1)) == 0;
}

} // namespace

TEST_F(SmoothingGroupsTest, FlatGridIsOneGroupWithBitZero)
{
    std::vector<ts_vector3> points;
    std::vector<Tri> tris;
    for (int z = 0; z <= 4; ++z)
        for (int x = 0; x <= 4; ++x)
            points.push_back(V(float(x), 0, float(z)));
    for (int z = 0; z < 4; ++z)
        for (int x = 0; x < 4; ++x) {
            const uint16_t a = uint16_t(z * 5 + x);
            tris.push_back({a, uint16_t(a + 5), uint16_t(a + 1)});
            tris.push_back({uint16_t(a + 1), uint16_t(a + 5), uint16_t(a + 6)});
        }
    ts_model* m = MakeModel(points, tris);
    // These words are set before the run to show that the computation replaces every face's word
    // rather than keeping old bits.
    for (uint32_t f = 0; f < m->nfaces; ++f)
        m->faces[f].smoothing = 0xABCD;
    CalculateSmoothingGroups(m);
    for (uint16_t w : Words(m))
        EXPECT_EQ(w, 1);
    EXPECT_TRUE(m->flags & TS_MODF_UPDATEABLE);
}

TEST_F(SmoothingGroupsTest, CubeSidesAreGroupsOfTheirOwnAndTouchingSidesNeverShareABit)
{
    const std::vector<ts_vector3> p = {V(0, 0, 0), V(1, 0, 0), V(1, 1, 0), V(0, 1, 0),
                                       V(0, 0, 1), V(1, 0, 1), V(1, 1, 1), V(0, 1, 1)};
    // Sides in pairs of triangles: -z, +z, -y, +y, -x, +x.
    const std::vector<Tri> t = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                                {3, 6, 2}, {3, 7, 6}, {0, 4, 7}, {0, 7, 3}, {1, 2, 6}, {1, 6, 5}};
    ts_model* m = MakeModel(p, t);
    CalculateSmoothingGroups(m);
    const std::vector<uint16_t> w = Words(m);
    for (int side = 0; side < 6; ++side) {
        SCOPED_TRACE(side);
        EXPECT_TRUE(IsSingleBit(w[2 * side]));
        EXPECT_EQ(w[2 * side], w[2 * side + 1]);
        for (int other = 0; other < 6; ++other) {
            // Sides come in pairs along one axis, so side / 2 equal means opposite sides. These
            // lie a whole unit apart, never touch, and may share a bit.
            const bool opposite = other / 2 == side / 2;
            if (other != side && !opposite) {
                EXPECT_NE(w[2 * side], w[2 * other]) << "sides " << side << " and " << other;
            }
        }
    }
    EXPECT_EQ(w, ReferenceWords(m));
}

TEST_F(SmoothingGroupsTest, FacesJoinUpToSixtyDegreesApart)
{
    struct Case
    {
        float degrees;
        bool oneGroup;
    };
    static const Case kCases[] = {{0, true},   {45, true},  {59, true},   {61, false},
                                  {70, false}, {90, false}, {135, false}, {179, false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.degrees);
        ts_model* m = Hinge(c.degrees);
        const float dot = m->faces[0].eqn.v[0] * m->faces[1].eqn.v[0] +
                          m->faces[0].eqn.v[1] * m->faces[1].eqn.v[1] +
                          m->faces[0].eqn.v[2] * m->faces[1].eqn.v[2];
        // Checks the hinge itself before the groups: the plane normals really are the given angle
        // apart.
        ASSERT_NEAR(dot, std::cos(c.degrees * 3.14159265f / 180.0f), 1e-4f);
        CalculateSmoothingGroups(m);
        EXPECT_EQ(m->faces[0].smoothing, 1);
        // A face left out of a touching group is its neighbour and takes the next bit.
        EXPECT_EQ(m->faces[1].smoothing, c.oneGroup ? 1 : 2);
    }
}

TEST_F(SmoothingGroupsTest, TouchingNeedsLessThanTheDistanceOnEveryAxis)
{
    struct Case
    {
        const char* name;
        ts_vector3 offset; // of the second triangle's corner from the first's
        bool touch;
    };
    static const Case kCases[] = {
        {"shared corner", V(0, 0, 0), true},
        {"0.009 on each axis", V(0.009f, 0.009f, 0.009f), true},
        {"0.011 along x", V(0.011f, 0, 0), false},
        {"0.011 along y", V(0, 0.011f, 0), false},
        {"0.011 along z", V(0, 0, -0.011f), false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // A horizontal triangle and an upright one meeting (or not) at one corner only.
        const ts_vector3 o = c.offset;
        // Triangle 0 reaches only towards negative x, so the offset corner o is the only place the
        // upright triangle can come within reach. The 90° angle keeps touching faces in separate
        // groups.
        ts_model* m = MakeModel({V(0, 0, 0), V(-1, 0, 0), V(-1, 0, 1), o,
                                 V(o.v[0], o.v[1] + 1, o.v[2]), V(o.v[0] + 1, o.v[1], o.v[2])},
                                {{0, 1, 2}, {3, 4, 5}});
        CalculateSmoothingGroups(m);
        EXPECT_EQ(m->faces[0].smoothing, 1);
        EXPECT_EQ(m->faces[1].smoothing, c.touch ? 2 : 1);
    }
}

TEST_F(SmoothingGroupsTest, ASixteenthTouchingGroupFallsBackToBitZero)
{
    // Seventeen triangles round one corner. Their planes are cleared, so none can join another:
    // each is a group of its own that touches all the others.
    std::vector<ts_vector3> p = {V(0, 0, 0)};
    std::vector<Tri> t;
    for (int i = 0; i < 17; ++i) {
        const float a = float(i) * 0.35f;
        p.push_back(V(std::cos(a), 0, std::sin(a)));
        p.push_back(V(std::cos(a + 0.1f), 0.5f, std::sin(a + 0.1f)));
        t.push_back({0, uint16_t(2 * i + 1), uint16_t(2 * i + 2)});
    }
    ts_model* m = MakeModel(p, t);
    // With zeroed planes each dot is 0, so 1 - 0 > 0.5 and no face joins another. Every face is
    // then its own group.
    for (uint32_t f = 0; f < m->nfaces; ++f)
        m->faces[f].eqn = ts_vector4{};
    CalculateSmoothingGroups(m);
    // Face i takes bit i for bits 0 to 14. Faces 15 and 16 find all fifteen bits on touching
    // groups and fall back to 1.
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(m->faces[i].smoothing, 1u << i) << i;
    EXPECT_EQ(m->faces[15].smoothing, 1);
    EXPECT_EQ(m->faces[16].smoothing, 1);
}

TEST_F(SmoothingGroupsTest, DepthFirstFloodOrderDecidesTheGroups)
{
    // A strip folding 40 degrees at each joint: the flood from face 0 takes face 1 (40 degrees),
    // then from face 1 takes face 2 (40 degrees from face 1, 80 from face 0), and so on: one
    // group, although the ends are far apart in direction.
    std::vector<ts_vector3> p;
    std::vector<Tri> t;
    float y = 0, z = 0;
    // Five rows of two points make four segments; segment i turns a further 40° from the one
    // before. The step after the last row is computed but never used.
    for (int i = 0; i <= 4; ++i) {
        p.push_back(V(0, y, z));
        p.push_back(V(1, y, z));
        const float a = float(i) * 40.0f * 3.14159265f / 180.0f;
        y += std::sin(a);
        z += std::cos(a);
    }
    for (int i = 0; i < 4; ++i) {
        const uint16_t a = uint16_t(2 * i);
        t.push_back({a, uint16_t(a + 2), uint16_t(a + 1)});
        t.push_back({uint16_t(a + 1), uint16_t(a + 2), uint16_t(a + 3)});
    }
    ts_model* m = MakeModel(p, t);
    CalculateSmoothingGroups(m);
    EXPECT_EQ(Words(m), ReferenceWords(m));
    for (uint16_t w : Words(m))
        EXPECT_EQ(w, 1);
}

TEST_F(SmoothingGroupsTest, GridSearchMatchesEveryPairOnRandomMeshes)
{
    // A fixed seed keeps the random meshes the same on every run.
    std::mt19937 rng(20240);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        std::vector<ts_vector3> p;
        std::vector<Tri> t;
        if (round % 2 == 0) {
            // A rough height field; every other row repeats its vertices a little apart, so faces
            // meet through near but distinct vertices as well as shared ones.
            const int n = 14;
            for (int z = 0; z < n; ++z)
                for (int x = 0; x < n; ++x)
                    p.push_back(V(float(x) * 0.2f, unit(rng) * 0.4f, float(z) * 0.2f));
            const size_t base = p.size();
            for (size_t i = 0; i < base; ++i) {
                ts_vector3 q = p[i];
                // The copy moves by at most ±0.006 along x, inside the 0.01 touch distance, so
                // copied corners still touch their originals.
                q.v[0] += (unit(rng) - 0.5f) * 0.012f;
                p.push_back(q);
            }
            for (int z = 0; z + 1 < n; ++z)
                for (int x = 0; x + 1 < n; ++x) {
                    // Odd rows take their lower corners from the copy and their upper corners from
                    // the original row above. Rows therefore meet sometimes through shared
                    // vertices and sometimes only through near ones.
                    const uint16_t a = uint16_t(z * n + x + ((z % 2) ? base : 0));
                    const uint16_t b = uint16_t(a + 1), c = uint16_t(z * n + x + n),
                                   d = uint16_t(c + 1);
                    t.push_back({a, c, b});
                    t.push_back({b, c, d});
                }
        } else {
            // A soup of small triangles in a small box: many near contacts at all angles.
            for (int i = 0; i < 300; ++i) {
                const ts_vector3 o = V(unit(rng) * 0.3f, unit(rng) * 0.3f, unit(rng) * 0.3f);
                for (int k = 0; k < 3; ++k)
                    p.push_back(V(o.v[0] + (unit(rng) - 0.5f) * 0.05f,
                                  o.v[1] + (unit(rng) - 0.5f) * 0.05f,
                                  o.v[2] + (unit(rng) - 0.5f) * 0.05f));
                t.push_back({uint16_t(3 * i), uint16_t(3 * i + 1), uint16_t(3 * i + 2)});
            }
        }
        ts_model* m = MakeModel(p, t);
        // The reference runs first and restores the words, so both computations start from the
        // same model.
        const std::vector<uint16_t> expected = ReferenceWords(m);
        CalculateSmoothingGroups(m);
        EXPECT_EQ(Words(m), expected);
        std::set<uint16_t> distinct(expected.begin(), expected.end());
        // More than one distinct word shows the mesh really splits into groups, so matching the
        // reference is not trivially true.
        EXPECT_GT(distinct.size(), 1u);
    }
}

TEST_F(SmoothingGroupsTest, ReportsProgressOnceForEveryFace)
{
    ts_model* m = MakeModel({V(0, 0, 0), V(1, 0, 0), V(0, 0, 1), V(5, 0, 5)},
                            {{0, 1, 2}, {0, 2, 1}, {3, 1, 2}});
    // Progress calls made before this point, such as the fixture's Start, are left out of the
    // comparison.
    const size_t before = Ui().Progress().Calls().size();
    CalculateModelSmoothingGroups(m);
    const std::vector<std::string> calls(Ui().Progress().Calls().begin() + std::ptrdiff_t(before),
                                         Ui().Progress().Calls().end());
    // The range is 0 to the face count with step 1, followed by one Step per face. The three faces
    // give a final position of 3.
    const std::vector<std::string> expected = {
        "SetRange: 0 3 1", "SetText: Calculating Smoothing Groups ...", "Step", "Step", "Step"};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(Ui().Progress().Position(), 3);
}

TEST_F(SmoothingGroupsTest, CornersNamingNoVertexTouchNothing)
{
    ts_model* m = MakeModel({V(0, 0, 0), V(1, 0, 0), V(0, 0, 1), V(0, 1, 0)},
                            {{0, 1, 2}, {0, 3, 1}, {3, 3, 3}});
    // These corners are set after MakeModel and point past the four vertices, so every corner pair
    // of face 2 is skipped.
    m->faces[2].vertices[0] = 999;
    m->faces[2].vertices[1] = 998;
    m->faces[2].vertices[2] = 997;
    CalculateSmoothingGroups(m);
    EXPECT_EQ(m->faces[0].smoothing, 1);
    EXPECT_EQ(m->faces[1].smoothing, 2);
    // Face 1 stands upright on face 0's edge, 90° away, and takes bit 1 (word 2). Face 2 touches
    // nothing and takes bit 0 alone.
    EXPECT_EQ(m->faces[2].smoothing, 1);
}

TEST_F(SmoothingGroupsTest, NullAndEmptyModelsAreHarmless)
{
    CalculateSmoothingGroups(nullptr);
    // Only the null model warns. The empty model is marked updateable and adds no second warning.
    EXPECT_EQ(warnings.size(), 1u);
    ts_model* empty = TsModelAllocate("empty", 0, 0);
    CalculateSmoothingGroups(empty);
    EXPECT_TRUE(empty->flags & TS_MODF_UPDATEABLE);
    EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(SmoothingGroupsTest, HierarchyCoversEveryActorBelowInPreOrderButNotTheTopOne)
{
    auto model = [](int faces) {
        std::vector<ts_vector3> p;
        std::vector<Tri> t;
        for (int i = 0; i < faces; ++i) {
            p.push_back(V(float(10 * i), 0, 0));
            p.push_back(V(float(10 * i + 1), 0, 0));
            p.push_back(V(float(10 * i), 0, 1));
            t.push_back({uint16_t(3 * i), uint16_t(3 * i + 2), uint16_t(3 * i + 1)});
        }
        return MakeModel(p, t);
    };
    auto actor = [](ts_model* m, ts_actor* parent) {
        ts_actor* a = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
        a->model = m;
        if (parent != nullptr)
            TsActorAdd(parent, a);
        return a;
    };
    ts_actor* root = actor(model(1), nullptr);
    root->model->faces[0].smoothing = 0xFFFF;
    // Children appear newest first, so "first" is walked before "second" even though it was added
    // later.
    ts_actor* second = actor(model(3), root); // added first, so it ends up second in the list
    ts_actor* first = actor(model(2), root);
    actor(model(4), first);
    // An actor without a model gives no progress range, but its child is still reached. This is
    // why the ranges read 2, 4, 3 and then 5.
    ts_actor* none = TsActorAllocate(TS_ACTOR_NONE, nullptr); // no model: skipped
    TsActorAdd(second, none);
    actor(model(5), none);
    second->model->faces[0].smoothing = 0x8000;

    const size_t before = Ui().Progress().Calls().size();
    CalculateHierarchySmoothingGroups(root);
    std::vector<std::string> ranges;
    for (size_t i = before; i < Ui().Progress().Calls().size(); ++i)
        if (Ui().Progress().Calls()[i].rfind("SetRange", 0) == 0)
            ranges.push_back(Ui().Progress().Calls()[i]);
    const std::vector<std::string> expected = {"SetRange: 0 2 1", "SetRange: 0 4 1",
                                               "SetRange: 0 3 1", "SetRange: 0 5 1"};
    EXPECT_EQ(ranges, expected);
    // The top actor's own model is left as it was, while a child's word of 0x8000 is recomputed to
    // 1.
    EXPECT_EQ(root->model->faces[0].smoothing, 0xFFFF);
    EXPECT_EQ(second->model->faces[0].smoothing, 1);
    CalculateHierarchySmoothingGroups(nullptr);
    // None of these actors came from ModelActor, so the fixture does not free them; the test frees
    // the root itself.
    TsActorFree(root);
}
