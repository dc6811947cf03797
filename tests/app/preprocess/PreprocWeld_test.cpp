// The column method's weld: the grid search against the definition (every later vertex tested) on
// clouds of near vertices, where groups depend on their starting vertex.
#include "app/preprocess/PreprocPrivate.h"

#include "PreprocessFixture.h"

#include <random>

using namespace preprocess_test;

namespace {

class WeldTest : public PreprocessTest
{
};

// Builds the expected weld by brute force on a copy of the positions. Each vertex not yet grouped
// starts a group and takes every later ungrouped vertex within 0.001 of its own place. The
// distance is measured from the start only, never from a member, so a group does not grow along a
// chain. Every member then moves to the place of the group's highest index.
std::vector<ts_vector3> ReferenceWeld(std::vector<ts_vector3> p)
{
    const size_t n = p.size();
    std::vector<bool> grouped(n, false);
    for (size_t i = 0; i < n; ++i) {
        if (grouped[i])
            continue;
        grouped[i] = true;
        std::vector<size_t> members{i};
        const ts_vector3 start = p[i];
        // Only later vertices are tested, so which group a vertex joins depends on the order of
        // the points.
        for (size_t j = i + 1; j < n; ++j) {
            if (grouped[j])
                continue;
            const float dx = p[j].v[0] - start.v[0], dy = p[j].v[1] - start.v[1],
                        dz = p[j].v[2] - start.v[2];
            // The test is strict: 0.0009 joins, 0.001 does not.
            if (std::sqrt(dx * dx + dy * dy + dz * dz) < 0.001f) {
                grouped[j] = true;
                members.push_back(j);
            }
        }
        // A group of one keeps its place, since its last member is its start.
        const ts_vector3 target = p[members.back()];
        for (size_t j : members)
            p[j] = target;
    }
    return p;
}

} // namespace

TEST_F(WeldTest, TheGridSearchWeldsAsTestingEveryLaterVertexDoes)
{
    std::mt19937 rng(3);
    // At 0.002 nearly every point has neighbours within 0.001, and at 0.05 few do. Over both, the
    // grouping order matters and the weld is tested.
    for (const float spread : {0.002f, 0.005f, 0.05f}) {
        SCOPED_TRACE(spread);
        std::uniform_real_distribution<float> coord(0.0f, spread);
        std::vector<ts_vector3> points;
        for (int i = 0; i < 3000; ++i)
            points.push_back(V(10 + coord(rng), coord(rng) * 0.5f, -7 + coord(rng)));
        ts_model* m = TsModelAllocate("cloud", int32_t(points.size()), 0);
        for (size_t i = 0; i < points.size(); ++i)
            m->vertices[i].p = points[i];
        const std::vector<ts_vector3> expected = ReferenceWeld(points);
        preproc::WeldModelVertices(m);
        size_t moved = 0;
        for (size_t i = 0; i < points.size(); ++i) {
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(m->vertices[i].p.v[k], expected[i].v[k]) << i;
            // This counts vertices whose x moved, so the test fails if the weld changed nothing
            // and the comparison proved nothing.
            moved += m->vertices[i].p.v[0] != points[i].v[0];
        }
        EXPECT_GT(moved, 0u);
        TsModelFree(m);
    }
}

TEST_F(WeldTest, AGroupTakesItsLastVertexAndChainsDoNotGrowIt)
{
    // 0.0009 apart in a row: the first group is {0, 1} (2 is 0.0018 from 0), at vertex 1's place.
    ts_model* m = MakeModel({V(0, 0, 0), V(0.0009f, 0, 0), V(0.0018f, 0, 0), V(5, 0, 0)}, {});
    // Trace: 1 is 0.0009 from 0 and joins its group, while 2 is 0.0018 from 0 and does not. The
    // group {0, 1} moves to 1's place. Then 2 starts its own group and 3, at 5, is too far from
    // it.
    preproc::WeldModelVertices(m);
    EXPECT_FLOAT_EQ(m->vertices[0].p.v[0], 0.0009f);
    EXPECT_FLOAT_EQ(m->vertices[1].p.v[0], 0.0009f);
    EXPECT_FLOAT_EQ(m->vertices[2].p.v[0], 0.0018f);
    EXPECT_FLOAT_EQ(m->vertices[3].p.v[0], 5.0f);
}
