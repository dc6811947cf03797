// Detaching faces into a new model actor: which faces a vertex list chooses, shared vertices
// copied once and renumbered, the placement at the centre that keeps world positions, the
// identity placement with keep set or nothing chosen, and the refusals.
#include "app/glue/ModelDetach.h"

#include "MeshFixture.h"

#include <cstring>

namespace {

class ModelDetachTest : public GlueMeshTest
{
protected:
    void SetUp() override
    {
        GlueMeshTest::SetUp();
        // A strip of two quads along x at y = 0..1, z = 2; faces 0, 1 the left quad, 2, 3 the
        // right; vertex 8 is used by no face.
        red = Material("red");
        model = Mesh("strip",
                     {{0, 0, 2, 0, 0}, {1, 0, 2, 1, 0}, {1, 1, 2, 1, 1}, {0, 1, 2, 0, 1},
                      {2, 0, 2, 2, 0}, {2, 1, 2, 2, 1}, {9, 9, 9}, {8, 8, 8}, {7, 7, 7}},
                     {{0, 1, 2}, {0, 2, 3}, {1, 4, 5}, {1, 5, 2}}, red);
        model->faces[3].smoothing = 4;
        world = Actor("world");
        parent = Actor("parent", world);
        TsMatrix34RotateZ(&parent->t.t.mat, 16384);
        parent->t.t.mat.m[3][2] = 10;
        source = ModelActor("source", model, parent);
        TsMatrix34RotateX(&source->t.t.mat, 4000);
        source->t.t.mat.m[3][0] = 3;
    }

    ts_material* red = nullptr;
    ts_model* model = nullptr;
    ts_actor* world = nullptr;
    ts_actor* parent = nullptr;
    ts_actor* source = nullptr;
};

} // namespace

TEST_F(ModelDetachTest, ByVertexChoosesTheFacesWhoseCornersAreAllListed)
{
    struct Case
    {
        const char* name;
        std::vector<uint16_t> listed;
        int nvertices;
        std::vector<Tri> faces;
    };
    const Case kCases[] = {
        {"the right quad", {1, 2, 4, 5}, 4, {{0, 2, 3}, {0, 3, 1}}},
        {"two corners of every face", {0, 2, 4, 6}, 0, {}},
        {"an index beyond the model is ignored", {5, 4, 1, 300}, 3, {{0, 1, 2}}},
        {"everything", {0, 1, 2, 3, 4, 5, 6, 7, 8}, 6,
         {{0, 1, 2}, {0, 2, 3}, {1, 4, 5}, {1, 5, 2}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ts_actor* a = TsModelDetachByVertex(source, uint16_t(c.listed.size()), c.listed.data(),
                                            world, 1);
        ASSERT_NE(a, nullptr);
        Own(a->model);
        EXPECT_EQ(a->parent, world);
        EXPECT_EQ(a->type, TS_ACTOR_MODEL);
        ASSERT_NE(a->model, model);
        EXPECT_STREQ(a->model->identifier, "NEW_MODEL");
        EXPECT_EQ(a->model->flags, 0x81);
        EXPECT_EQ(a->model->nvertices, c.nvertices);
        EXPECT_EQ(Faces(a->model), c.faces);
        for (int f = 0; f < a->model->nfaces; f++)
            EXPECT_EQ(a->model->faces[f].material, red);
    }
    EXPECT_EQ(model->nfaces, 4) << "the source is not changed";
}

TEST_F(ModelDetachTest, ByFaceCopiesSharedVerticesOnceInIndexOrder)
{
    const uint16_t faces[] = {3, 2};
    ts_actor* a = TsModelDetachByFace(source, 2, faces, parent, 1);
    ASSERT_NE(a, nullptr);
    Own(a->model);
    ASSERT_EQ(a->model->nvertices, 4) << "vertices 1, 2, 4 and 5, each once";
    EXPECT_EQ(Pos(a->model, 2).v[0], 2.0f);
    EXPECT_EQ(a->model->vertices[3].map.v[1], 1.0f);
    EXPECT_EQ(Faces(a->model), (std::vector<Tri>{{0, 2, 3}, {0, 3, 1}})) << "in index order";
    EXPECT_EQ(a->model->faces[1].smoothing, 4);
    ts_matrix34 identity;
    TsMatrix34Identity(&identity);
    EXPECT_EQ(std::memcmp(&a->t.t.mat, &identity, sizeof identity), 0);
}

TEST_F(ModelDetachTest, KeepZeroPlacesTheActorAtTheCentreAndKeepsWorldPositions)
{
    const uint16_t faces[] = {0, 1, 2, 3};
    ts_actor* kept = TsModelDetachByFace(source, 4, faces, parent, 1);
    ts_actor* placed = TsModelDetachByFace(source, 4, faces, parent, 0);
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(placed, nullptr);
    Own(kept->model);
    Own(placed->model);

    const std::vector<ts_vector3> original = WorldCorners(source, world);
    const std::vector<ts_vector3> a = WorldCorners(placed, world);
    ASSERT_EQ(a.size(), original.size());
    for (size_t k = 0; k < a.size(); k++)
        ExpectNear(a[k], original[k], 1e-4f);

    // The centre of the six used vertices, (1, 0.5, 2) in the source's space, is the actor's
    // origin: in the parent's space it sits where the source puts that point.
    ts_matrix34 toParent;
    TsActorToActorMatrix34(&toParent, source, parent);
    ExpectNear(ts_vector3{{placed->t.t.mat.m[3][0], placed->t.t.mat.m[3][1],
                           placed->t.t.mat.m[3][2]}},
               Apply(toParent, ts_vector3{{1, 0.5f, 2}}));
    // With keep set the copy sits where the source's co-ordinates put it relative to the parent:
    // the model vertices are the source's own.
    ExpectNear(Pos(kept->model, 5), Pos(model, 5), 0.0f);
    // The two models differ by the placement.
    ts_matrix34 placement;
    TsTransformToMatrix34(&placement, &placed->t);
    ExpectNear(Apply(placement, Pos(placed->model, 5)), Apply(toParent, Pos(kept->model, 5)));
}

TEST_F(ModelDetachTest, NothingChosenWithKeepZeroKeepsTheIdentity)
{
    const uint16_t two[] = {0, 2};
    ts_actor* a = TsModelDetachByVertex(source, 2, two, parent, 0);
    ASSERT_NE(a, nullptr);
    Own(a->model);
    EXPECT_EQ(a->model->nvertices, 0);
    EXPECT_EQ(a->model->nfaces, 0);
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 3; c++)
            EXPECT_EQ(a->t.t.mat.m[r][c], r == c ? 1.0f : 0.0f) << "not a NaN placement";
}

TEST_F(ModelDetachTest, RefusalsAndCallerErrors)
{
    const uint16_t list[] = {0, 1, 2};
    EXPECT_EQ(TsModelDetachByVertex(nullptr, 3, list, parent, 1), nullptr);
    EXPECT_EQ(TsModelDetachByVertex(source, 0, list, parent, 1), nullptr);
    EXPECT_EQ(TsModelDetachByVertex(source, 3, nullptr, parent, 1), nullptr);
    EXPECT_EQ(TsModelDetachByVertex(source, 3, list, nullptr, 1), nullptr);
    ts_actor* empty = Actor("empty", world);
    EXPECT_EQ(TsModelDetachByVertex(empty, 3, list, parent, 1), nullptr);
    EXPECT_TRUE(Failures().empty()) << "missing arguments by vertex give null quietly";

    const uint16_t beyond[] = {1, 4};
    EXPECT_EQ(TsModelDetachByFace(source, 0, list, parent, 1), nullptr);
    EXPECT_EQ(TsModelDetachByFace(source, 2, beyond, parent, 1), nullptr);
    EXPECT_EQ(TsModelDetachByFace(nullptr, 1, list, parent, 1), nullptr);
    EXPECT_EQ(Failures().size(), 3u) << "by face they are caller errors";
    GlueDiag::failures.clear();
    EXPECT_EQ(parent->children, source) << "no actor was added";
    EXPECT_EQ(source->next, nullptr);

    // A listed face that names a vertex the model does not have is left out.
    model->faces[1].vertices[2] = 77;
    ts_actor* a = TsModelDetachByFace(source, 2, list, parent, 1);
    ASSERT_NE(a, nullptr);
    Own(a->model);
    EXPECT_EQ(Faces(a->model), (std::vector<Tri>{{0, 1, 2}})) << "faces 0 and 1 listed";
}
