// Cutting a model in two by a plane: each half on its side of the plane, the two areas adding up
// to the model's, faces' attributes carried, empty halves as empty models, a half that is not
// asked for not built (so it cannot fail the cut), the custom-normals flag carried from the model,
// and a half past 16-bit counts refused without leaving models behind.
#include "app/geometry/SplitModelByPlane.h"

#include "GeometryFixture.h"
#include "support/ModelArea.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using geometry_test::EngineTest;
using geometry_test::warnings;

// Fixture that keeps each model passed to Own and frees them all at tear-down. A test that stops
// early on a failed ASSERT still frees every model it built.
class SplitModelByPlaneTest : public EngineTest
{
protected:
    // The kept models are freed before the base tear-down runs. A pointer handed to Own twice
    // would be freed twice.
    void TearDown() override
    {
        for (ts_model* m : m_models)
            TsModelFree(m);
        EngineTest::TearDown();
    }

    // Own returns its argument so that allocating and keeping fit in one expression. A null is
    // returned without being kept, so split results can be handed in before they are checked.
    ts_model* Own(ts_model* m)
    {
        if (m != nullptr)
            m_models.push_back(m);
        return m;
    }

    // A wavy grid of n x n quads over [0, 4] x [0, 4], heights in z.
    ts_model* Grid(int n)
    {
        // The grid has (n + 1)² vertices and two triangles per quad. For n = 6 that is 49 vertices
        // and 72 faces, the count the first test checks. Indices are stored as uint16_t, so (n +
        // 1)² must stay at or below 65,536.
        ts_model* m = Own(TsModelAllocate("grid", (n + 1) * (n + 1), 2 * n * n));
        for (int y = 0; y <= n; y++)
            for (int x = 0; x <= n; x++) {
                ts_vertex& v = m->vertices[y * (n + 1) + x];
                // x and y step evenly over [0, 4], and z = 0.7·sin(1.3x) depends on x only. The
                // grid is a corrugated sheet rather than a plane.
                v.p = ts_vector3{{4.0f * x / n, 4.0f * y / n, std::sin(1.3f * x) * 0.7f}};
                // The map coordinates are the integer grid indices.
                v.map = ts_vector2{{float(x), float(y)}};
            }
        int f = 0;
        for (int y = 0; y < n; y++)
            for (int x = 0; x < n; x++) {
                // a is the quad's lower-left vertex, b is its right neighbour, c is the vertex
                // above a and d is the vertex above b. The quad is cut along the a–d diagonal.
                const uint16_t a = uint16_t(y * (n + 1) + x), b = uint16_t(a + 1);
                const uint16_t c = uint16_t(a + n + 1), d = uint16_t(c + 1);
                const uint16_t tri[2][3] = {{a, b, d}, {a, d, c}};
                for (const auto& t : tri) {
                    for (int k = 0; k < 3; k++)
                        m->faces[f].vertices[k] = t[k];
                    // Smoothing cycles through 0..4, and red takes the low byte of the face index.
                    // A copied face can therefore be matched to its source by these values.
                    m->faces[f].smoothing = uint16_t(f % 5);
                    m->faces[f].red = uint8_t(f);
                    f++;
                }
            }
        return m;
    }

private:
    std::vector<ts_model*> m_models;
};

} // namespace

TEST_F(SplitModelByPlaneTest, EachHalfLiesOnItsSideAndTheAreasAddUp)
{
    // The seed is fixed, so the 25 planes are the same on every run.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (int round = 0; round < 25; round++) {
        SCOPED_TRACE(round);
        ts_model* model = Grid(6);
        ts_vector3 n{{unit(random), unit(random), unit(random)}};
        const float len = std::sqrt(n.v[0] * n.v[0] + n.v[1] * n.v[1] + n.v[2] * n.v[2]);
        // The normal is made unit length, so PlaneDistance (n·p + d, as the next test's comment
        // implies) is a true distance. The offset d is drawn from [-2, 2].
        const ts_vector4 plane{{n.v[0] / len, n.v[1] / len, n.v[2] / len, 2.0f * unit(random)}};
        ts_model* front = nullptr;
        ts_model* back = nullptr;
        // Both halves are asked for, so both must come back non-null whatever side the grid lies
        // on.
        ASSERT_EQ(SplitModelByPlane(model, plane, &front, &back), 0);
        Own(front);
        Own(back);
        ASSERT_NE(front, nullptr);
        ASSERT_NE(back, nullptr);
        // Each half is named "NODE" regardless of the source's identifier.
        EXPECT_STREQ(front->identifier, "NODE");
        // Every vertex used by a front face must lie on or in front of the plane, within 1e-4 for
        // rounding at the cut points. The loop below checks back faces the same way from the other
        // side.
        for (int f = 0; f < front->nfaces; f++)
            for (uint16_t v : front->faces[f].vertices)
                EXPECT_GE(PlaneDistance(plane, front->vertices[v].p), -1e-4f);
        for (int f = 0; f < back->nfaces; f++)
            for (uint16_t v : back->faces[f].vertices)
                EXPECT_LE(PlaneDistance(plane, back->vertices[v].p), 1e-4f);
        // Cut faces must be split, never dropped or counted twice, so the two areas sum to the
        // original's within 0.1% of it.
        EXPECT_NEAR(ModelArea(front) + ModelArea(back), ModelArea(model),
                    1e-3 * ModelArea(model));
        // 72 is 2·6·6, the face count of Grid(6), so the source is left with all its faces.
        EXPECT_EQ(model->nfaces, 72) << "the model is not changed";
    }
}

TEST_F(SplitModelByPlaneTest, AWholeHalfAndAnEmptyHalf)
{
    ts_model* model = Grid(3);
    const ts_vector4 below{{0, 0, 1, 10}}; // z >= -10: all in front
    ts_model* front = nullptr;
    ts_model* back = nullptr;
    ASSERT_EQ(SplitModelByPlane(model, below, &front, &back), 0);
    Own(front);
    Own(back);
    // When nothing is cut, the front half keeps every face and vertex. The loop below compares
    // faces index by index, so the order is kept as well.
    EXPECT_EQ(front->nfaces, model->nfaces);
    EXPECT_EQ(front->nvertices, model->nvertices);
    for (int f = 0; f < front->nfaces; f++) {
        EXPECT_EQ(front->faces[f].smoothing, model->faces[f].smoothing);
        EXPECT_EQ(front->faces[f].red, model->faces[f].red);
    }
    ASSERT_NE(back, nullptr) << "an empty half is a model, not null";
    EXPECT_EQ(back->nfaces, 0);
    EXPECT_EQ(back->nvertices, 0);
    EXPECT_STREQ(back->identifier, "NODE");
    // The empty half still carries the updateable flag.
    EXPECT_NE(back->flags & TS_MODF_UPDATEABLE, 0);

    ts_model* empty = Own(TsModelAllocate("empty", 0, 0));
    // Passing null for back asks for the front half alone. An empty source gives an empty front
    // model rather than a failure.
    ASSERT_EQ(SplitModelByPlane(empty, below, &front, nullptr), 0);
    Own(front);
    EXPECT_EQ(front->nfaces, 0);
}

TEST_F(SplitModelByPlaneTest, TheCustomNormalsFlagComesFromTheModel)
{
    // The plane x = 2 runs through Grid(2)'s middle column of vertices, which sits at x = 2.
    const ts_vector4 plane{{1, 0, 0, -2}};
    for (bool custom : {false, true}) {
        SCOPED_TRACE(custom);
        ts_model* model = Grid(2);
        // The flags are assigned outright, so only the custom-normals bit differs between the two
        // rounds.
        model->flags = uint16_t(TS_MODF_UPDATEABLE | (custom ? TS_MODF_CUSTOM_NORMALS : 0));
        ts_model* front = nullptr;
        ts_model* back = nullptr;
        ASSERT_EQ(SplitModelByPlane(model, plane, &front, &back), 0);
        Own(front);
        Own(back);
        EXPECT_EQ((front->flags & TS_MODF_CUSTOM_NORMALS) != 0, custom);
        EXPECT_EQ((back->flags & TS_MODF_CUSTOM_NORMALS) != 0, custom);
    }
}

TEST_F(SplitModelByPlaneTest, AHalfPastSixteenBitsFailsOnlyWhenItIsWanted)
{
    // 21,845 separate triangles (65,535 vertices) across x = 0.5: the front piece of each keeps
    // one vertex and gains two, the back piece keeps two and gains two.
    const int n = 21845;
    // 3n = 65,535 vertices, so the indices 0..65,534 fit in uint16_t.
    ts_model* model = Own(TsModelAllocate("many", 3 * n, n));
    for (int f = 0; f < n; f++) {
        const float z = float(f);
        // Triangle f lies in the plane z = f, with corners at (0,0), (1,0) and (0,1). The plane x
        // = 0.5 crosses two of its edges.
        model->vertices[3 * f + 0].p = ts_vector3{{0, 0, z}};
        model->vertices[3 * f + 1].p = ts_vector3{{1, 0, z}};
        model->vertices[3 * f + 2].p = ts_vector3{{0, 1, z}};
        for (int k = 0; k < 3; k++)
            model->faces[f].vertices[k] = uint16_t(3 * f + k);
    }
    // The plane is x − 0.5. The front half gets 3 vertices per triangle, 65,535 in all, which
    // fits. The back half gets 4 per triangle, 87,380 in all, which is past 16 bits.
    const ts_vector4 plane{{1, 0, 0, -0.5f}};
    ts_model* front = nullptr;
    // The address of front is never a real model. It works as a marker showing whether a failed
    // split writes to back.
    ts_model* back = reinterpret_cast<ts_model*>(&front); // must stay as it is
    ts_model* const untouched = back;
    // A return of 1 signals the failure. front must stay null, so nothing half-built is left for
    // the caller to free.
    EXPECT_EQ(SplitModelByPlane(model, plane, &front, &back), 1);
    EXPECT_EQ(front, nullptr);
    EXPECT_EQ(back, untouched);
    EXPECT_FALSE(warnings.empty());

    warnings.clear();
    // With back set to null, the oversized back half is never attempted. The front half fits, so
    // the split succeeds without a warning.
    ASSERT_EQ(SplitModelByPlane(model, plane, &front, nullptr), 0);
    Own(front);
    // Each triangle contributes one kept corner and two cut points.
    EXPECT_EQ(front->nvertices, 3 * n);
    EXPECT_EQ(front->nfaces, n);
    EXPECT_TRUE(warnings.empty());
}
