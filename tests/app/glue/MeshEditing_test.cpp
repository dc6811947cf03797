// The mesh array primitives: what the copy helpers copy and leave, appends (first index, zeroed
// rest, the 16-bit limit, null arguments), removal of vertices with the face corners renumbered,
// removal of faces down to none and appending again, and caller errors that leave the model alone.
// The edits: unwelding by rank, turning a diagonal, flips, rotations onto a direction, axis swaps
// and mirrors, edge splits, degenerate faces and neighbours across split vertices.
#include "app/glue/MeshEditing.h"

#include "GlueEngineFixture.h"
#include "MeshFixture.h"

#include <vector>

namespace {

// Models made by Model are not registered, and this fixture frees them itself.
class MeshEditingTest : public GlueEngineTest
{
protected:
    void TearDown() override
    {
        // The models are freed before the engine fixture's TearDown ends the engine.
        for (ts_model* m : m_models)
            TsModelFree(m);
        GlueEngineTest::TearDown();
    }

    // A model of n vertices at (i, 10 i, 100 i) with map (i, -i) and the faces given.
    ts_model* Model(int n, const std::vector<std::vector<uint16_t>>& faces)
    {
        // Vertex i sits at (i, 10 i, 100 i) with red i, and face f gets smoothing f + 1, so after
        // an edit the x coordinate and the smoothing tell which original vertex or face is left.
        // For example, vertex 3 is (3, 30, 300).
        ts_model* m = TsModelAllocate("mesh", n, int(faces.size()));
        for (int i = 0; i < n; i++) {
            m->vertices[i].p = ts_vector3{{float(i), 10.0f * i, 100.0f * i}};
            m->vertices[i].map = ts_vector2{{float(i), -float(i)}};
            m->vertices[i].red = uint8_t(i);
        }
        for (size_t f = 0; f < faces.size(); f++) {
            for (int k = 0; k < 3; k++)
                m->faces[f].vertices[k] = faces[f][size_t(k)];
            m->faces[f].smoothing = uint16_t(f + 1);
        }
        m_models.push_back(m);
        return m;
    }

    // The three corners of each face in face order, flattened; two faces give six entries.
    static std::vector<uint16_t> Corners(const ts_model* m)
    {
        std::vector<uint16_t> out;
        for (int f = 0; f < m->nfaces; f++)
            out.insert(out.end(), m->faces[f].vertices, m->faces[f].vertices + 3);
        return out;
    }

    // Because vertex i was made with x = i, this lists the original index of each vertex that is
    // left.
    static std::vector<float> Xs(const ts_model* m)
    {
        std::vector<float> out;
        for (int i = 0; i < m->nvertices; i++)
            out.push_back(m->vertices[i].p.v[0]);
        return out;
    }

private:
    std::vector<ts_model*> m_models;
};

} // namespace

// CopyModelVertex copies the position, map, index and colours but not the normal. CopyModelFace
// copies the corners, smoothing, material and flags but not the face's colour bytes.
TEST_F(MeshEditingTest, CopyHelpersCopyTheNamedFieldsOnly)
{
    ts_vertex src{};
    src.p = ts_vector3{{1, 2, 3}};
    src.map = ts_vector2{{4, 5}};
    src.index = 6;
    src.red = 7;
    src.green = 8;
    src.blue = 9;
    src.normal = ts_vector3{{0, 1, 0}};
    ts_vertex dst{};
    dst.normal = ts_vector3{{1, 0, 0}};
    CopyModelVertex(&dst, &src);
    EXPECT_EQ(dst.p.v[2], 3.0f);
    EXPECT_EQ(dst.map.v[1], 5.0f);
    EXPECT_EQ(dst.index + dst.red + dst.green + dst.blue, 6 + 7 + 8 + 9);
    EXPECT_EQ(dst.normal.v[0], 1.0f) << "the normal is not copied";

    // The material is only compared as a pointer; it is never registered and is freed at the end.
    ts_material* mat = TsMaterialAllocate("m");
    ts_face fsrc{};
    fsrc.vertices[0] = 1;
    fsrc.vertices[1] = 2;
    fsrc.vertices[2] = 3;
    fsrc.smoothing = 0x10;
    fsrc.material = mat;
    fsrc.flags = 5;
    fsrc.red = 99;
    ts_face fdst{};
    fdst.red = 1;
    CopyModelFace(&fdst, &fsrc);
    EXPECT_EQ(fdst.vertices[2], 3);
    EXPECT_EQ(fdst.smoothing, 0x10);
    EXPECT_EQ(fdst.material, mat);
    EXPECT_EQ(fdst.flags, 5);
    EXPECT_EQ(fdst.red, 1) << "the colour bytes of a face are not copied";

    // A null on either side must return without touching the other argument.
    CopyModelVertex(nullptr, &src);
    CopyModelVertex(&dst, nullptr);
    CopyModelFace(nullptr, &fsrc);
    CopyModelFace(&fdst, nullptr);
    TsMaterialFree(mat);
}

// Appending to 2 vertices returns 2, the index of the first new one. The normal of a copied vertex
// comes out zero although the source had one, and the grown array stays a child resource of the
// model.
TEST_F(MeshEditingTest, AppendsReturnTheFirstNewIndexAndZeroTheRest)
{
    ts_model* m = Model(2, {{0, 1, 1}});
    ts_vertex more[2]{};
    more[0].p = ts_vector3{{7, 7, 7}};
    more[0].normal = ts_vector3{{1, 1, 1}};
    more[1].p = ts_vector3{{8, 8, 8}};
    EXPECT_EQ(AppendModelVertices(m, 2, more), 2);
    ASSERT_EQ(m->nvertices, 4);
    EXPECT_EQ(Xs(m), (std::vector<float>{0, 1, 7, 8}));
    EXPECT_EQ(m->vertices[2].normal.v[0], 0.0f);
    EXPECT_EQ(TsResClass(m->vertices), TS_MEMORY_VERTICES);
    EXPECT_TRUE(TsResIsChild(m, m->vertices));

    // A face's plane equation is not copied on append (it reads back as zero), while its flags and
    // corners are.
    ts_face face{};
    face.vertices[0] = 3;
    face.vertices[1] = 2;
    face.vertices[2] = 1;
    face.flags = 2;
    face.eqn = ts_vector4{{1, 1, 1, 1}};
    EXPECT_EQ(AppendModelFace(m, &face), 1);
    ASSERT_EQ(m->nfaces, 2);
    EXPECT_EQ(Corners(m), (std::vector<uint16_t>{0, 1, 1, 3, 2, 1}));
    EXPECT_EQ(m->faces[1].flags, 2);
    EXPECT_EQ(m->faces[1].eqn.v[0], 0.0f);
    EXPECT_EQ(TsResClass(m->faces), TS_MEMORY_FACES);

    // The first free index comes back: 4 after the two appended vertices.
    EXPECT_EQ(AppendModelVertex(m, &more[0]), 4);
    // Appending zero faces returns the current face count, 2, even though nothing is added.
    EXPECT_EQ(AppendModelFaces(m, 0, &face), 2) << "nothing to append gives the count";
    // Each null model or null source returns -1; the counts of 5 and 2 afterwards show that none
    // of them changed the model.
    EXPECT_EQ(AppendModelVertex(nullptr, &more[0]), -1);
    EXPECT_EQ(AppendModelVertex(m, nullptr), -1);
    EXPECT_EQ(AppendModelFace(nullptr, &face), -1);
    EXPECT_EQ(AppendModelFaces(m, 1, nullptr), -1);
    EXPECT_EQ(m->nvertices, 5);
    EXPECT_EQ(m->nfaces, 2);
}

// Vertex and face counts are 16-bit, so 0xFFFE + 2 = 0x10000 is refused whole. Both arrays keep
// their old pointers, since nothing was reallocated.
TEST_F(MeshEditingTest, AppendsPastSixteenBitsAreRefusedWithTheModelUnchanged)
{
    ts_model* m = TsModelAllocate("big", 0xFFFE, 0xFFFE);
    ts_vertex* vertices = m->vertices;
    ts_face* faces = m->faces;
    std::vector<ts_vertex> two(2);
    std::vector<ts_face> faceTwo(2);
    EXPECT_EQ(AppendModelVertices(m, 2, two.data()), -1);
    EXPECT_EQ(AppendModelFaces(m, 2, faceTwo.data()), -1);
    EXPECT_EQ(m->nvertices, 0xFFFE);
    EXPECT_EQ(m->vertices, vertices);
    EXPECT_EQ(m->faces, faces);
    // 0xFFFE + 1 = 0xFFFF still fits and returns index 0xFFFE; the next append is then refused.
    EXPECT_EQ(AppendModelVertex(m, two.data()), 0xFFFE) << "the last one fits";
    EXPECT_EQ(AppendModelFace(m, faceTwo.data()), 0xFFFE);
    EXPECT_EQ(AppendModelVertex(m, two.data()), -1);
    EXPECT_EQ(m->nvertices, 0xFFFF);
    // This model is allocated directly and freed here, not through Model.
    TsModelFree(m);
}

// The expected corners match a rule in which each corner drops by the number of removed indices at
// or below it, but never below 0. Removing {4, 1}: corner 5 becomes 3 and corner 4 becomes 2.
// Removing {5}: corner 5 becomes 4. Removing {0}: corner 0 stays 0.
TEST_F(MeshEditingTest, RemovingVerticesRenumbersTheCorners)
{
    struct Case
    {
        const char* name;
        std::vector<uint16_t> remove;
        std::vector<float> xs;
        std::vector<uint16_t> corners;
    };
    // Faces over vertices 0..5; only the unused vertices 1 and 4 and the last one are removed in
    // the clean cases.
    const Case kCases[] = {
        {"one in the middle", {1}, {0, 2, 3, 4, 5}, {0, 1, 2, 2, 3, 4}},
        {"listed out of order", {4, 1}, {0, 2, 3, 5}, {0, 1, 2, 2, 2, 3}},
        {"a used one lands inside", {5}, {0, 1, 2, 3, 4}, {0, 2, 3, 3, 4, 4}},
        {"the first, used", {0}, {1, 2, 3, 4, 5}, {0, 1, 2, 2, 3, 4}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ts_model* m = Model(6, {{0, 2, 3}, {3, 4, 5}});
        // A removal that succeeds returns 0.
        EXPECT_EQ(RemoveModelVertices(m, uint16_t(c.remove.size()), c.remove.data()), 0);
        EXPECT_EQ(m->nvertices, c.xs.size());
        EXPECT_EQ(Xs(m), c.xs);
        EXPECT_EQ(Corners(m), c.corners);
        // After any removal, every corner must still index a vertex that exists.
        for (uint16_t v : Corners(m))
            EXPECT_LT(v, m->nvertices);
    }
}

// Removing every vertex frees the array and leaves a null pointer, and a later append starts again
// at index 0.
TEST_F(MeshEditingTest, RemovingAllVerticesLeavesNoArray)
{
    ts_model* m = Model(3, {});
    const uint16_t all[] = {2, 0, 1};
    RemoveModelVertices(m, 3, all);
    EXPECT_EQ(m->nvertices, 0);
    EXPECT_EQ(m->vertices, nullptr);
    ts_vertex v{};
    EXPECT_EQ(AppendModelVertex(m, &v), 0);
}

// Faces may be listed in any order. The remaining faces keep their order, shown by smoothing 2 and
// 4, the original faces 1 and 3.
TEST_F(MeshEditingTest, RemovingFacesKeepsTheRestInOrderAndAllLeavesNone)
{
    ts_model* m = Model(4, {{0, 1, 2}, {1, 2, 3}, {2, 3, 0}, {3, 0, 1}});
    const uint16_t two[] = {2, 0};
    RemoveModelFaces(m, 2, two);
    ASSERT_EQ(m->nfaces, 2);
    EXPECT_EQ(Corners(m), (std::vector<uint16_t>{1, 2, 3, 3, 0, 1}));
    EXPECT_EQ(m->faces[0].smoothing, 2);
    EXPECT_EQ(m->faces[1].smoothing, 4);

    const uint16_t rest[] = {0, 1};
    RemoveModelFaces(m, 2, rest);
    EXPECT_EQ(m->nfaces, 0);
    // Removing every face leaves a null array, from which an append builds a new one.
    EXPECT_EQ(m->faces, nullptr);

    ts_face face{};
    face.vertices[2] = 3;
    EXPECT_EQ(AppendModelFace(m, &face), 0);
    EXPECT_EQ(m->nfaces, 1);
    EXPECT_EQ(m->faces[0].vertices[2], 3);
}

// Each case must report a caller error and leave the counts, the vertex array and the corners
// exactly as before. Duplicates, an out-of-range index, a count above the number present, a zero
// count and a null list are all rejected.
TEST_F(MeshEditingTest, CallerErrorsAreReportedAndChangeNothing)
{
    ts_model* m = Model(4, {{0, 1, 2}, {1, 2, 3}});
    const std::vector<uint16_t> before = Corners(m);
    ts_vertex* vertices = m->vertices;
    const uint16_t outOfRange[] = {4};
    const uint16_t twice[] = {1, 1};
    const uint16_t five[] = {0, 1, 2, 3, 0};
    struct Case
    {
        const char* name;
        int (*remove)(ts_model*, uint16_t, const uint16_t*);
        uint16_t n;
        const uint16_t* list;
    };
    const Case kCases[] = {
        {"vertex out of range", RemoveModelVertices, 1, outOfRange},
        {"vertex twice", RemoveModelVertices, 2, twice},
        {"more vertices than there are", RemoveModelVertices, 5, five},
        {"no vertices", RemoveModelVertices, 0, twice},
        {"face out of range", RemoveModelFaces, 1, outOfRange},
        {"face twice", RemoveModelFaces, 2, twice},
        {"no faces", RemoveModelFaces, 0, twice},
        {"null list", RemoveModelFaces, 1, nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The reports are cleared before each case so that each case must produce its own.
        GlueDiag::failures.clear();
        c.remove(m, c.n, c.list);
        EXPECT_FALSE(Failures().empty());
        EXPECT_EQ(m->nvertices, 4);
        EXPECT_EQ(m->nfaces, 2);
        EXPECT_EQ(m->vertices, vertices);
        EXPECT_EQ(Corners(m), before);
    }
    GlueDiag::failures.clear();
}

// [SECTION] Edits

namespace {

using MeshEditsTest = GlueMeshTest;

// A unit quad in the xy plane split along 0-2: faces (0, 1, 2) and (0, 2, 3), counter-clockwise.
const std::vector<Vtx> kQuad = {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {1, 1, 0, 1, 1}, {0, 1, 0, 0, 1}};

} // namespace

// ReplaceVertexInFaces returns the number of corners changed: 2 here, one in each face. It may
// leave a face with a repeated vertex, such as {3, 2, 3}; a second call finds no 0 left and
// returns 0.
TEST_F(MeshEditsTest, ReplaceFlipAndFacePlane)
{
    ts_model* m = Mesh("quad", kQuad, {{0, 1, 2}, {0, 2, 3}});
    EXPECT_EQ(ReplaceVertexInFaces(m, 0, 3), 2u);
    EXPECT_EQ(Faces(m), (std::vector<Tri>{{3, 1, 2}, {3, 2, 3}}));
    EXPECT_EQ(ReplaceVertexInFaces(m, 0, 3), 0u);

    m = Mesh("quad", kQuad, {{0, 1, 2}, {0, 2, 3}});
    // Flipping reverses the corner order, {0, 2, 3} becoming {3, 2, 0}; a face index out of range
    // is ignored.
    FlipModelFace(m, 1);
    FlipModelFace(m, 2); // out of range: nothing
    EXPECT_EQ(Faces(m), (std::vector<Tri>{{0, 1, 2}, {3, 2, 0}}));
    // FlipModelFaces flips every face, which also undoes the earlier flip of face 1.
    FlipModelFaces(m);
    EXPECT_EQ(Faces(m), (std::vector<Tri>{{2, 1, 0}, {0, 2, 3}}));

    ts_vector4 eqn;
    // Face 1, {0, 2, 3} at (0,0,0), (1,1,0), (0,1,0), winds counter-clockwise seen from +z, so its
    // normal is (0, 0, 1) and d is 0. The call returns 1 on success.
    EXPECT_EQ(ModelFacePlaneEquation(m, 1, &eqn), 1);
    EXPECT_NEAR(eqn.v[2], 1.0f, 1e-6f) << "counter-clockwise seen from +z";
    EXPECT_NEAR(eqn.v[3], 0.0f, 1e-6f);
    // Three points on the x axis span no plane, and face 1's corner 5 is past the three vertices.
    ts_model* flat = Mesh("flat", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{0, 1, 2}, {0, 1, 5}});
    EXPECT_EQ(ModelFacePlaneEquation(flat, 0, &eqn), 0) << "a line spans no plane";
    EXPECT_EQ(ModelFacePlaneEquation(flat, 1, &eqn), 0) << "a corner out of range";
    EXPECT_EQ(ModelFacePlaneEquation(flat, 2, &eqn), 0);
}

// Edge 0 of face {0, 1, 2} runs from corner 0 to corner 1. The midpoint takes the average of
// position and map, and its red of (10 + 21) / 2 = 15.5 is stored as 15. Face 0 keeps the first
// half, {0, 4, 2}, and the appended face {4, 1, 2} takes the second half with face 0's smoothing.
TEST_F(MeshEditsTest, SplittingAnEdgeAddsAMidpointAndAFace)
{
    ts_model* m = Mesh("quad", kQuad, {{0, 1, 2}, {0, 2, 3}});
    m->vertices[0].red = 10;
    m->vertices[1].red = 21;
    EXPECT_EQ(SplitModelFaceEdge(m, 0, 0), 4);
    ASSERT_EQ(m->nvertices, 5);
    ExpectNear(Pos(m, 4), ts_vector3{{0.5f, 0, 0}});
    EXPECT_EQ(m->vertices[4].map.v[0], 0.5f);
    EXPECT_EQ(m->vertices[4].red, 15);
    EXPECT_EQ(Faces(m), (std::vector<Tri>{{0, 4, 2}, {0, 2, 3}, {4, 1, 2}}));
    EXPECT_EQ(m->faces[2].smoothing, m->faces[0].smoothing);

    // Edges are numbered 0 to 2, so edge 3 is refused, as is face 9.
    EXPECT_EQ(SplitModelFaceEdge(m, 0, 3), -1);
    EXPECT_EQ(SplitModelFaceEdge(m, 9, 0), -1);
    // With 0xFFFF vertices already present, the midpoint would be the 65,536th, so the split is
    // refused and both counts stay.
    ts_model* full = Own(TsModelAllocate("full", 0xFFFF, 1));
    full->faces[0].vertices[1] = 1;
    full->faces[0].vertices[2] = 2;
    EXPECT_EQ(SplitModelFaceEdge(full, 0, 0), -1) << "no room for the midpoint";
    EXPECT_EQ(full->nvertices, 0xFFFF);
    EXPECT_EQ(full->nfaces, 1);
}

// The chosen faces get their own copies of the vertices they share with faces that are not chosen,
// appended from index 9 in increasing order of the original index. Vertices used only by chosen
// faces are kept as they are.
TEST_F(MeshEditsTest, UnweldingCopiesSharedVerticesByRank)
{
    // Two quads side by side sharing vertices 1 and 2; a lone triangle 6-7-8 shares nothing.
    const std::vector<Vtx> verts = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0},
                                    {2, 1, 0}, {5, 5, 0}, {6, 5, 0}, {6, 6, 0}};
    const std::vector<Tri> faces = {{0, 1, 2}, {0, 2, 3}, {1, 4, 5}, {1, 5, 2}, {6, 7, 8}};
    struct Case
    {
        const char* name;
        std::vector<uint16_t> chosen;
        std::vector<int> copiesOf; // the vertices 9, 10, ... copy, in index order
        std::vector<Tri> faces;
    };
    // Right quad (faces 2 and 3): vertices 1 and 2 are shared with the left quad, so copies 9 and
    // 10 replace them. Face 1 alone: 0 and 2 are shared with face 0 (and 2 with face 3), while 3
    // is its own, giving {9, 10, 3}.
    const Case kCases[] = {
        {"nothing shared", {4}, {}, faces},
        {"the right quad", {2, 3}, {1, 2},
         {{0, 1, 2}, {0, 2, 3}, {9, 4, 5}, {9, 5, 10}, {6, 7, 8}}},
        {"listed twice, in any order", {3, 2, 3}, {1, 2},
         {{0, 1, 2}, {0, 2, 3}, {9, 4, 5}, {9, 5, 10}, {6, 7, 8}}},
        {"one face of the left quad", {1}, {0, 2},
         {{0, 1, 2}, {9, 10, 3}, {1, 4, 5}, {1, 5, 2}, {6, 7, 8}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ts_model* m = Mesh("quads", verts, faces);
        EXPECT_EQ(UnweldSelectedFaces(m, uint16_t(c.chosen.size()), c.chosen.data()), 0);
        ASSERT_EQ(m->nvertices, 9 + c.copiesOf.size());
        EXPECT_EQ(Faces(m), c.faces);
        for (size_t k = 0; k < c.copiesOf.size(); k++)
            ExpectNear(Pos(m, 9 + int(k)), Pos(m, c.copiesOf[k]), 0.0f);
    }
    ts_model* m = Mesh("quads", verts, faces);
    const uint16_t bad[] = {5};
    // A null model, a zero count and a null list each return -1; only the last call's report is
    // checked.
    EXPECT_EQ(UnweldSelectedFaces(nullptr, 1, bad), -1);
    EXPECT_EQ(UnweldSelectedFaces(m, 0, bad), -1);
    EXPECT_EQ(UnweldSelectedFaces(m, 1, nullptr), -1);
    GlueDiag::failures.clear();
    // Face 5 is one past the five faces.
    EXPECT_EQ(UnweldSelectedFaces(m, 1, bad), -1);
    EXPECT_FALSE(Failures().empty()) << "a face out of range is a caller error";
    GlueDiag::failures.clear();
    EXPECT_EQ(m->nvertices, 9);
}

// Face 1 shares vertices 0 and 2 with face 0. Copying them would take 0xFFFE to 65,536, so the
// whole edit is refused before anything changes.
TEST_F(MeshEditsTest, UnweldingThatWouldPassSixteenBitsIsRefused)
{
    ts_model* m = Own(TsModelAllocate("full", 0xFFFE, 2));
    m->faces[0].vertices[0] = 0;
    m->faces[0].vertices[1] = 1;
    m->faces[0].vertices[2] = 2;
    m->faces[1].vertices[0] = 0;
    m->faces[1].vertices[1] = 2;
    m->faces[1].vertices[2] = 3;
    const uint16_t one[] = {1};
    ts_vertex* vertices = m->vertices;
    EXPECT_EQ(UnweldSelectedFaces(m, 1, one), -1) << "two shared vertices would make 65,536";
    EXPECT_EQ(m->nvertices, 0xFFFE);
    EXPECT_EQ(m->vertices, vertices);
    EXPECT_EQ(m->faces[1].vertices[0], 0);
}

// Two faces sharing the edge 0-2 get the other diagonal, 1-3. Each face keeps its own index for a
// shared corner, e.g. 4 rather than 0 in the second case.
TEST_F(MeshEditsTest, SwappingTheDiagonalTurnsTheSharedEdge)
{
    struct Case
    {
        const char* name;
        std::vector<Vtx> verts;
        std::vector<Tri> faces;
        std::vector<Tri> expected;
    };
    // Split vertices: 4 and 5 lie on 0 and 2.
    std::vector<Vtx> split = kQuad;
    // Vertex 4 is an exact copy of 0, and vertex 5 lies 0.005 from vertex 2; both count as shared
    // by position.
    split.push_back(kQuad[0]);
    split.push_back(Vtx{1.005f, 1, 0});
    const Case kCases[] = {
        {"shared by index", kQuad, {{0, 1, 2}, {0, 2, 3}}, {{0, 1, 3}, {2, 3, 1}}},
        {"shared by position", split, {{0, 1, 2}, {4, 5, 3}}, {{4, 1, 3}, {2, 3, 1}}},
        {"second face first", kQuad, {{2, 3, 0}, {1, 2, 0}}, {{2, 3, 1}, {0, 1, 3}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ts_model* m = Mesh("quad", c.verts, c.faces);
        EXPECT_EQ(SwapFaceDiagonal(m, 0, 1), 0);
        EXPECT_EQ(Faces(m), c.expected);
        ts_vector4 a, b;
        ModelFacePlaneEquation(m, 0, &a);
        ModelFacePlaneEquation(m, 1, &b);
        EXPECT_GT(a.v[2], 0.99f) << "windings kept";
        EXPECT_GT(b.v[2], 0.99f);
    }
    // Two rotations of one triangle share all three corners, leaving no lone corner to swap to.
    ts_model* m = Mesh("quad", kQuad, {{0, 1, 2}, {2, 0, 1}});
    EXPECT_EQ(SwapFaceDiagonal(m, 0, 1), -1) << "the same triangle has no lone corner";
    EXPECT_EQ(SwapFaceDiagonal(m, 0, 0), -1);
    // Face 7 is out of range; none of the refused calls changes the faces.
    EXPECT_EQ(SwapFaceDiagonal(m, 0, 7), -1);
    EXPECT_EQ(Faces(m), (std::vector<Tri>{{0, 1, 2}, {2, 0, 1}}));
}

// Each point p moves to R(p - pivot) + move, where R turns the direction from onto the direction
// to; the pivot itself lands on move. For x onto y: (2,0,0) - (1,0,0) = (1,0,0), turned to
// (0,1,0), plus (0,0,5) gives (0,1,5). The lengths of from and to play no part.
TEST_F(MeshEditsTest, RotatingOntoAVectorTurnsAboutThePivotAndMoves)
{
    struct Case
    {
        const char* name;
        ts_vector3 from, to;
        ts_vector3 expected; // where (2, 0, 0) lands, pivot (1, 0, 0), translation (0, 0, 5)
    };
    const Case kCases[] = {
        {"x onto y", {{1, 0, 0}}, {{0, 3, 0}}, {{0, 1, 5}}},
        {"y onto x", {{0, 1, 0}}, {{1, 0, 0}}, {{0, -1, 5}}},
        {"parallel: only moved", {{2, 0, 0}}, {{1, 0, 0}}, {{1, 0, 5}}},
        {"opposite: a half turn", {{1, 0, 0}}, {{-1, 0, 0}}, {{-1, 0, 5}}},
        {"x onto z", {{1, 0, 0}}, {{0, 0, 1}}, {{0, 0, 6}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ts_model* m = Mesh("p", {{2, 0, 0}, {1, 0, 0}}, {});
        const ts_vector3 pivot{{1, 0, 0}}, move{{0, 0, 5}};
        RotateModelOntoVector(m, &pivot, &c.from, &move, &c.to);
        ExpectNear(Pos(m, 0), c.expected, 1e-4f);
        ExpectNear(Pos(m, 1), move, 1e-5f);
    }
}

// The axis indices are 0 to 2. Swapping an axis with itself, or naming one out of range (3 or -1),
// leaves the point exactly as it was.
TEST_F(MeshEditsTest, SwappingAndMirroringAxes)
{
    struct Case
    {
        const char* name;
        void (*edit)(ts_model*);
        ts_vector3 expected;
    };
    const Case kCases[] = {
        {"swap x and z", [](ts_model* m) { SwapModelAxes(m, 0, 2); }, {{3, 2, 1}}},
        {"swap y and y", [](ts_model* m) { SwapModelAxes(m, 1, 1); }, {{1, 2, 3}}},
        {"swap out of range", [](ts_model* m) { SwapModelAxes(m, 0, 3); }, {{1, 2, 3}}},
        {"mirror y", [](ts_model* m) { MirrorModelAxis(m, 1); }, {{1, -2, 3}}},
        {"mirror out of range", [](ts_model* m) { MirrorModelAxis(m, -1); }, {{1, 2, 3}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ts_model* m = Mesh("p", {{1, 2, 3}}, {});
        c.edit(m);
        ExpectNear(Pos(m, 0), c.expected, 0.0f);
    }
}

// A face is degenerate when two corners share an index or sit at exactly the same position; 1e-7
// apart does not count. A face with a corner out of range is neither counted nor removed.
TEST_F(MeshEditsTest, DegenerateFacesAreFoundAndRemoved)
{
    // Vertex 4 sits exactly on vertex 0; vertex 5 a hair away.
    const std::vector<Vtx> verts = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                    {0, 0, 0}, {1e-7f, 0, 0}};
    struct Case
    {
        const char* name;
        std::vector<Tri> faces;
        int degenerate;
        std::vector<Tri> left;
    };
    const Case kCases[] = {
        {"none", {{0, 1, 2}, {0, 2, 3}}, 0, {{0, 1, 2}, {0, 2, 3}}},
        {"two corners on one vertex", {{0, 1, 2}, {1, 1, 2}}, 1, {{0, 1, 2}}},
        {"two vertices at one place", {{4, 1, 0}, {0, 2, 3}}, 1, {{0, 2, 3}}},
        {"close is not equal", {{5, 1, 0}}, 0, {{5, 1, 0}}},
        {"a corner out of range is left", {{0, 9, 9}}, 0, {{0, 9, 9}}},
        {"all of them", {{0, 0, 0}, {4, 0, 2}}, 1, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ts_model* m = Mesh("d", verts, c.faces);
        // The result is a flag, not a count: "all of them" has two degenerate faces and still
        // gives 1.
        EXPECT_EQ(ModelHasDegenerateFaces(m), c.degenerate);
        ts_face* before = m->faces;
        EXPECT_EQ(RemoveDegenerateFaces(m), 0);
        EXPECT_EQ(Faces(m), c.left);
        if (c.degenerate == 0) {
            // When nothing is removed, the face array is not reallocated.
            EXPECT_EQ(m->faces, before) << "left as it was";
        }
    }
    ts_model* clean = Mesh("c", verts, {{0, 1, 2}});
    ts_model* dirty = Mesh("d", verts, {{0, 1, 1}, {0, 1, 2}});
    // Null entries in the list are skipped; only dirty counts, and after the removal it keeps its
    // one good face.
    ts_model* list[] = {clean, nullptr, dirty};
    EXPECT_EQ(CountModelsWithDegenerateFaces(3, list), 1u);
    RemoveDegenerateFacesFromModels(3, list);
    EXPECT_EQ(dirty->nfaces, 1);
    EXPECT_EQ(CountModelsWithDegenerateFaces(3, list), 0u);
}

// Edge k of a face runs from corner k to corner k + 1, with edge 2 closing back to corner 0. A
// neighbour shares both ends of the edge either by index or by position, as vertices 4 and 5 do
// with 1 and 2.
TEST_F(MeshEditsTest, FindingTheAdjacentFace)
{
    // Left quad 0-1-2-3; right quad over split copies 4 (on 1) and 5 (on 2), and 6, 7.
    const std::vector<Vtx> verts = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0},     {0, 1, 0},
                                    {1, 0, 0}, {1, 1, 0}, {2, 0, 0},     {2, 1, 0},
                                    {1, 1, 0.009f}};
    const std::vector<Tri> faces = {{0, 1, 2}, {0, 2, 3}, {4, 6, 7}, {4, 7, 5}, {8, 3, 2}};
    ts_model* m = Mesh("quads", verts, faces);
    struct Case
    {
        const char* name;
        uint16_t face;
        uint8_t edge;
        int result;
        uint32_t found;
    };
    // Face 0's edge 1 (1-2) meets face 3 only through the split copies 4 and 5, and face 3's edge
    // 2 (5-4) leads back to face 0. Edge 0 (0-1) lies on no other face.
    const Case kCases[] = {
        {"shared index", 0, 2, 0, 1},
        {"across split vertices", 0, 1, 0, 3},
        {"back again", 3, 2, 0, 0},
        {"first in index order", 1, 1, 0, 4},
        {"open edge", 0, 0, -1, 0},
        {"edge out of range", 0, 3, -1, 0},
        {"face out of range", 9, 0, -1, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The 99 is not checked when the call fails; only the -1 result is.
        uint32_t found = 99;
        EXPECT_EQ(FindAdjacentFace(m, c.face, c.edge, &found), c.result);
        if (c.result == 0) {
            EXPECT_EQ(found, c.found);
        }
    }
}
