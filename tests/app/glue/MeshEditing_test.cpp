// The mesh array primitives: what the copy helpers copy and leave, appends (first index, zeroed
// rest, the 16-bit limit, null arguments), removal of vertices with the face corners renumbered,
// removal of faces down to none and appending again, and caller errors that leave the model alone.
#include "app/glue/MeshEditing.h"

#include "GlueEngineFixture.h"

#include <vector>

namespace {

class MeshEditingTest : public GlueEngineTest
{
protected:
    void TearDown() override
    {
        for (ts_model* m : m_models)
            TsModelFree(m);
        GlueEngineTest::TearDown();
    }

    // A model of n vertices at (i, 10 i, 100 i) with map (i, -i) and the faces given.
    ts_model* Model(int n, const std::vector<std::vector<uint16_t>>& faces)
    {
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

    static std::vector<uint16_t> Corners(const ts_model* m)
    {
        std::vector<uint16_t> out;
        for (int f = 0; f < m->nfaces; f++)
            out.insert(out.end(), m->faces[f].vertices, m->faces[f].vertices + 3);
        return out;
    }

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

    CopyModelVertex(nullptr, &src);
    CopyModelVertex(&dst, nullptr);
    CopyModelFace(nullptr, &fsrc);
    CopyModelFace(&fdst, nullptr);
    TsMaterialFree(mat);
}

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

    EXPECT_EQ(AppendModelVertex(m, &more[0]), 4);
    EXPECT_EQ(AppendModelFaces(m, 0, &face), 2) << "nothing to append gives the count";
    EXPECT_EQ(AppendModelVertex(nullptr, &more[0]), -1);
    EXPECT_EQ(AppendModelVertex(m, nullptr), -1);
    EXPECT_EQ(AppendModelFace(nullptr, &face), -1);
    EXPECT_EQ(AppendModelFaces(m, 1, nullptr), -1);
    EXPECT_EQ(m->nvertices, 5);
    EXPECT_EQ(m->nfaces, 2);
}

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
    EXPECT_EQ(AppendModelVertex(m, two.data()), 0xFFFE) << "the last one fits";
    EXPECT_EQ(AppendModelFace(m, faceTwo.data()), 0xFFFE);
    EXPECT_EQ(AppendModelVertex(m, two.data()), -1);
    EXPECT_EQ(m->nvertices, 0xFFFF);
    TsModelFree(m);
}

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
        EXPECT_EQ(RemoveModelVertices(m, uint16_t(c.remove.size()), c.remove.data()), 0);
        EXPECT_EQ(m->nvertices, c.xs.size());
        EXPECT_EQ(Xs(m), c.xs);
        EXPECT_EQ(Corners(m), c.corners);
        for (uint16_t v : Corners(m))
            EXPECT_LT(v, m->nvertices);
    }
}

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
    EXPECT_EQ(m->faces, nullptr);

    ts_face face{};
    face.vertices[2] = 3;
    EXPECT_EQ(AppendModelFace(m, &face), 0);
    EXPECT_EQ(m->nfaces, 1);
    EXPECT_EQ(m->faces[0].vertices[2], 3);
}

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
