// Welding and de-duplication: which vertices weld (the tolerance on each component, runs of
// neighbours, map co-ordinates), which faces go as duplicates (winding, material, runs of equal
// centroids that hold a non-matching face), what CompareFaces answers, hostile positions (NaN,
// huge, all equal) that must stay inside the arrays, and vertex selections sorted by axis.
#include "app/glue/MeshEditing.h"

#include "MeshFixture.h"

#include "app/glue/SelectionSet.h"

#include <cmath>
#include <limits>
#include <random>

namespace {

using MeshOptimiseTest = GlueMeshTest;

} // namespace

TEST_F(MeshOptimiseTest, WeldsWithinTheToleranceOnEveryComponent)
{
    // Two triangles side by side whose shared edge is given twice: vertices 3 and 4 are the
    // second triangle's copies of 1 and 2, moved as each case says.
    struct Case
    {
        const char* name;
        Vtx copyOf1, copyOf2;
        int nvertices;
    };
    const Case kCases[] = {
        {"exact copies weld", {1, 0, 0}, {0, 1, 0}, 4},
        {"0.0005 apart in x welds", {1.0005f, 0, 0}, {0, 1, 0}, 4},
        {"0.002 apart in x does not", {1.002f, 0, 0}, {0, 1, 0}, 5},
        {"0.002 apart in z does not", {1, 0, 0.002f}, {0, 1, 0}, 5},
        {"u 0.002 apart does not", {1, 0, 0, 0.002f, 0}, {0, 1, 0}, 5},
        {"v 0.0009 apart welds", {1, 0, 0, 0, 0.0009f}, {0, 1, 0}, 4},
        {"v 0.0011 apart does not", {1, 0, 0, 0, 0.0011f}, {0, 1, 0}, 5},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ts_model* m = Mesh("w", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, c.copyOf1, c.copyOf2, {1, 1, 0}},
                           {{0, 1, 2}, {3, 5, 4}});
        EXPECT_EQ(OptimiseModel(m), 0);
        EXPECT_EQ(m->nvertices, c.nvertices);
        EXPECT_EQ(m->nfaces, 2);
        EXPECT_TRUE(CornersInRange(m));
        if (c.nvertices == 4) {
            EXPECT_EQ(Faces(m), (std::vector<Tri>{{0, 1, 2}, {1, 3, 2}}))
                << "welded onto the first of the run, the unused copies removed";
        }
    }
}

TEST_F(MeshOptimiseTest, ThreeVerticesInAChainWeldOntoTheFirst)
{
    // 0.0008 apart: the first and the third are 0.0016 apart, yet each is within the tolerance of
    // its neighbour in sorted order, so the run takes all three.
    ts_model* m = Mesh("chain", {{0, 5, 0}, {0.0008f, 5, 0}, {0.0016f, 5, 0}, {9, 9, 9}},
                       {{2, 3, 3}, {1, 3, 3}, {0, 3, 3}});
    OptimiseModel(m);
    ASSERT_EQ(m->nvertices, 2);
    EXPECT_EQ(Pos(m, 0).v[0], 0.0f) << "the run's first survives";
    EXPECT_EQ(Faces(m), (std::vector<Tri>{{0, 1, 1}}))
        << "the three faces became one face, twice duplicated";
}

TEST_F(MeshOptimiseTest, DuplicateFacesGoButNotThoseOfAnotherMaterial)
{
    ts_material* red = Material("red");
    ts_material* blue = Material("blue");
    const std::vector<Vtx> verts = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    struct Case
    {
        const char* name;
        Tri second;
        ts_material* material;
        int nfaces;
    };
    const Case kCases[] = {
        {"same winding", {0, 1, 2}, red, 1},
        {"rotated", {1, 2, 0}, red, 1},
        {"reversed", {2, 1, 0}, red, 1},
        {"another material", {0, 1, 2}, blue, 2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ts_model* m = Mesh("d", verts, {{0, 1, 2}, c.second}, red);
        m->faces[0].flags = 3;
        m->faces[1].material = c.material;
        OptimiseModel(m);
        ASSERT_EQ(m->nfaces, c.nfaces);
        EXPECT_EQ(Faces(m)[0], (Tri{0, 1, 2})) << "the earlier face stays";
        EXPECT_EQ(m->faces[0].flags, 3) << "with its flags";
    }
}

TEST_F(MeshOptimiseTest, TheDuplicateWalkGoesOnPastAFaceThatDoesNotMatch)
{
    // Faces 0 and 1 share the centroid (1, 1, 0) but not their corners; face 2 repeats face 1.
    const std::vector<Vtx> verts = {{0, 0, 0}, {3, 0, 0}, {0, 3, 0}, {1, 0, 0}, {2, 2, 0},
                                    {0, 1, 0}};
    ts_model* m = Mesh("walk", verts, {{0, 1, 2}, {3, 4, 5}, {4, 5, 3}});
    OptimiseModel(m);
    EXPECT_EQ(Faces(m), (std::vector<Tri>{{0, 1, 2}, {3, 4, 5}}));
}

TEST_F(MeshOptimiseTest, CompareFacesAnswers)
{
    ts_material* red = Material("red");
    // 3, 4, 5 lie on 0, 1, 2 (4 off by 0.005, inside the 0.01 corner match); 6 on 0 with other
    // map co-ordinates.
    const std::vector<Vtx> verts = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0},
                                    {1.005f, 0, 0}, {0, 1, 0}, {0, 0, 0, 0.5f, 0}};
    ts_model* m = Mesh("c", verts,
                       {{0, 1, 2}, {3, 4, 5}, {4, 5, 3}, {5, 3, 4}, {5, 4, 3}, {6, 1, 2}, {0, 1, 2}},
                       red);
    m->faces[6].material = nullptr;
    struct Case
    {
        const char* name;
        uint16_t a, b;
        int result;
    };
    const Case kCases[] = {
        {"itself", 0, 0, 1},
        {"same order, other vertices", 0, 1, 1},
        {"rotated once", 0, 2, 2},
        {"rotated twice", 0, 3, 2},
        {"reversed", 0, 4, 3},
        {"map co-ordinates differ", 0, 5, 0},
        {"material differs", 0, 6, 0},
        {"face out of range", 0, 7, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CompareFaces(m, c.a, c.b), c.result);
    }
}

TEST_F(MeshOptimiseTest, UnusedVerticesGoAndAModelWithoutFacesLosesThemAll)
{
    ts_model* m = Mesh("u", {{0, 0, 0}, {7, 7, 7}, {1, 0, 0}, {0, 1, 0}}, {{0, 2, 3}});
    OptimiseModel(m);
    EXPECT_EQ(m->nvertices, 3);
    EXPECT_EQ(Faces(m), (std::vector<Tri>{{0, 1, 2}}));

    ts_model* bare = Mesh("bare", {{0, 0, 0}, {1, 0, 0}}, {});
    EXPECT_EQ(OptimiseModel(bare), 0);
    EXPECT_EQ(bare->nvertices, 0);
    EXPECT_EQ(bare->vertices, nullptr);
    EXPECT_EQ(OptimiseModel(nullptr), -1);
}

TEST_F(MeshOptimiseTest, HostilePositionsStayInsideTheArrays)
{
    // Run under the sanitizers: every sort and walk must stay in bounds whatever the order says.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float huge = 3.0e38f;
    const float values[] = {nan, inf, -inf, huge, -huge, 0.0f, -0.0f, 0.0005f, 1.0f};
    std::mt19937 random(7);
    for (int round = 0; round < 40; round++) {
        SCOPED_TRACE(round);
        const int n = 3 + int(random() % 200);
        std::vector<Vtx> verts;
        for (int i = 0; i < n; i++) {
            Vtx v{};
            v.x = values[random() % 9];
            v.y = values[random() % 9];
            v.z = round % 3 == 0 ? 0.0f : values[random() % 9];
            v.u = values[random() % 9];
            verts.push_back(v);
        }
        std::vector<Tri> faces;
        for (int f = 0; f < 2 * n; f++)
            faces.push_back(Tri{uint16_t(random() % n), uint16_t(random() % n),
                                uint16_t(random() % n)});
        ts_model* m = Mesh("hostile", verts, faces);
        EXPECT_EQ(OptimiseModel(m), 0);
        EXPECT_TRUE(CornersInRange(m));
        EXPECT_LE(m->nfaces, 2 * n);
    }
    // All vertices equal: one vertex left, every face a duplicate of the first.
    std::vector<Vtx> same(50, Vtx{1, 2, 3});
    std::vector<Tri> faces;
    for (uint16_t i = 0; i + 2 < 50; i++)
        faces.push_back(Tri{i, uint16_t(i + 1), uint16_t(i + 2)});
    ts_model* m = Mesh("same", same, faces);
    OptimiseModel(m);
    EXPECT_EQ(m->nvertices, 1);
    EXPECT_EQ(m->nfaces, 1);
}

TEST_F(MeshOptimiseTest, AFaceOnAMissingVertexEndsInsideTheArray)
{
    ts_model* m = Mesh("broken", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}},
                       {{0, 1, 2}, {3, 1, 9}});
    OptimiseModel(m);
    EXPECT_EQ(m->nvertices, 3);
    ASSERT_EQ(m->nfaces, 2);
    EXPECT_EQ(Faces(m)[1][0], 0) << "its other corners still weld";
    EXPECT_TRUE(CornersInRange(m)) << "removing the unused vertex puts the missing one at 0";
}

TEST_F(MeshOptimiseTest, SortingAVertexSelectionByAxis)
{
    ts_model* m = Mesh("s", {{3, 0, 9}, {1, 5, 8}, {2, -1, 7}, {1, 4, 6},
                             {std::numeric_limits<float>::quiet_NaN(), 0, 0}},
                       {});
    ts_actor* a = ModelActor("a", m);
    struct Case
    {
        const char* name;
        int axis;
        bool throughMatrix;
        std::vector<uint16_t> expected;
    };
    const Case kCases[] = {
        {"x, ties keep their order", 1, false, {1, 3, 2, 0, 4, 7}},
        {"y", 2, false, {2, 0, 4, 3, 1, 7}},
        {"z", 3, false, {4, 3, 2, 1, 0, 7}},
        {"x through a matrix that swaps x and y", 1, true, {2, 0, 3, 1, 4, 7}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SelectionSet* set = Own(AllocSelectionSet(kSelectVertices, 8));
        for (uint16_t v : {0, 1, 2, 3, 4}) {
            SelectionItem item{};
            item.index = v;
            item.model = m;
            item.actor = a;
            ASSERT_EQ(AddToSelectionSet(set, &item), 1);
        }
        // An index the model does not have, as a set read from an old file could hold.
        set->indices[set->count++] = 7;
        ts_matrix34 swap{};
        swap.m[0][1] = 1;
        swap.m[1][0] = 1;
        swap.m[2][2] = 1;
        if (c.throughMatrix) {
            set->matrix = &swap;
            set->kind |= kSelectionMatrixValid;
        }
        EXPECT_EQ(SortSelectionByAxis(set, c.axis), 1);
        EXPECT_EQ(std::vector<uint16_t>(set->indices, set->indices + set->count), c.expected);
        set->count--;
        set->kind &= ~kSelectionMatrixValid;
        set->matrix = nullptr;
    }
    SelectionSet* faces = Own(AllocSelectionSet(kSelectFaces, 2));
    EXPECT_EQ(SortSelectionByAxis(faces, 1), 0);
    SelectionSet* vertices = Own(AllocSelectionSet(kSelectVertices, 2));
    EXPECT_EQ(SortSelectionByAxis(vertices, 4), 0);
}
