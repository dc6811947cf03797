// Passes over actor trees: transforming and scaling a tree keeps every descendant's geometry where
// the transform takes it in the top actor's space, a shared model moves once, internal subtrees
// and non-updateable models are left alone, and the counters add up.
#include "app/glue/MeshEditing.h"

#include "MeshFixture.h"

#include "app/glue/InternalObject.h"

#include <cstring>
#include <string>

namespace {

// Fixture holding one actor tree for the pass tests; the five pointers stay null until BuildTree
// runs, so every test calls it before using them.
class ActorTreePassesTest : public GlueMeshTest
{
protected:
    // A small triangle of its own.
    ts_model* Tri3(const char* name)
    {
        // Each call allocates a separate model with three vertices and one face; vertex 1 starts
        // at x 1, the value the scaling test reads back after factor 2 (giving 2) and after a half
        // matrix (giving 1).
        return Mesh(name, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0.5f}}, {{0, 1, 2}});
    }

    // top (translated, turned) > child (turned, translated) > grandchild (scaled, translated);
    // another child shares the top's model; an internal marker hangs under the child.
    void BuildTree()
    {
        // top gets no parent, so it is the tree's root; its translation is written straight into
        // row 3, where these tests read translations as m[3][0..2].
        top = ModelActor("top", Tri3("top model"));
        TsMatrix34RotateY(&top->t.t.mat, 3000);
        top->t.t.mat.m[3][0] = 5;
        child = ModelActor("child", Tri3("child model"), top);
        TsMatrix34RotateZ(&child->t.t.mat, 9000);
        child->t.t.mat.m[3][1] = 2;
        grandchild = ModelActor("grandchild", Tri3("grandchild model"), child);
        TsMatrix34Scale(&grandchild->t.t.mat, 2, 1, 1);
        grandchild->t.t.mat.m[3][2] = -3;
        // sharer uses the very model pointer of top; the scaling test expects that model changed
        // once, while counting adds it once per actor.
        sharer = ModelActor("sharer", top->model, top);
        sharer->t.t.mat.m[3][0] = 1;
        std::string name;
        // The marker's identifier comes from MakeInternalIdentifier, and the passes then treat it
        // as internal: its model is not transformed, counted, optimised or updated in the tests
        // below.
        MakeInternalIdentifier(name, 0x60304, 0, "Start");
        marker = ModelActor(name.c_str(), Tri3("marker model"), child);
        marker->t.t.mat.m[3][0] = 4;
    }

    ts_actor* top = nullptr;
    ts_actor* child = nullptr;
    ts_actor* grandchild = nullptr;
    ts_actor* sharer = nullptr;
    ts_actor* marker = nullptr;
};

} // namespace

TEST_F(ActorTreePassesTest, TransformingATreeMovesAllItsGeometryByTheMatrix)
{
    BuildTree();
    ts_matrix34 m;
    TsMatrix34RotateX(&m, 5000);
    TsMatrix34PostScale(&m, 1.5f, 0.5f, 2);
    TsMatrix34PostTranslate(&m, 1, 2, 3);

    // Corners are taken in the top actor's space before the call, because the pass rewrites models
    // and placements in place.
    std::vector<std::vector<ts_vector3>> before;
    // The marker is left out because the pass does not move it.
    ts_actor* const actors[] = {top, child, grandchild, sharer};
    for (ts_actor* a : actors)
        before.push_back(WorldCorners(a, top));
    const ts_transform topPlacement = top->t;

    // No inverse is passed, so the pass finds one itself; 1 reports success.
    EXPECT_EQ(TransformActorTree(top, &m, nullptr), 1);
    for (size_t i = 0; i < std::size(actors); i++) {
        SCOPED_TRACE(actors[i]->identifier);
        const std::vector<ts_vector3> after = WorldCorners(actors[i], top);
        // Rotation, scale and translation are composed in float, so each coordinate may be off by
        // up to 2e-4.
        for (size_t k = 0; k < after.size(); k++)
            ExpectNear(after[k], Apply(m, before[i][k]), 2e-4f);
    }
    // memcmp compares every byte of the transform, its type and matrix alike.
    EXPECT_EQ(std::memcmp(&top->t, &topPlacement, sizeof topPlacement), 0)
        << "the top actor's placement stays";
    EXPECT_EQ(child->t.type, TS_TRANSFORM_MATRIX34);
    // The internal marker's model was not transformed: it moves only with its parent.
    EXPECT_EQ(marker->model->vertices[1].p.v[0], 1.0f);
    EXPECT_EQ(marker->t.t.mat.m[3][0], 4.0f);
}

TEST_F(ActorTreePassesTest, AGivenInverseIsUsedAndASingularMatrixIsRefused)
{
    BuildTree();
    ts_matrix34 m, inv;
    TsMatrix34Translate(&m, 0, 0, 7);
    TsMatrix34Translate(&inv, 0, 0, -7);
    // child only turns about Z, which leaves the z axis alone, so a z shift of 7 in the top's
    // space shows as exactly +7 on the child's vertex z.
    const float z = child->model->vertices[2].p.v[2];
    EXPECT_EQ(TransformActorTree(top, &m, &inv), 1);
    EXPECT_FLOAT_EQ(child->model->vertices[2].p.v[2], z + 7);

    ts_matrix34 flat;
    // A zero y scale makes the matrix singular; with no inverse the call returns 0, warns once and
    // leaves every vertex exactly where it was (tolerance 0).
    TsMatrix34Scale(&flat, 1, 0, 1);
    const ts_vector3 p = Pos(child->model, 2);
    EXPECT_EQ(TransformActorTree(top, &flat, nullptr), 0);
    EXPECT_EQ(Warnings().size(), 1u);
    ExpectNear(Pos(child->model, 2), p, 0.0f);
}

TEST_F(ActorTreePassesTest, ScalingATreeScalesModelsAndTranslations)
{
    BuildTree();
    // Read before scaling: child's translation is (0, 2, 0), so y must become 6 under factor 3.
    const ts_vector3 childT{{child->t.t.mat.m[3][0], child->t.t.mat.m[3][1],
                             child->t.t.mat.m[3][2]}};
    const float topX = top->t.t.mat.m[3][0];
    const float gx = grandchild->model->vertices[1].p.v[0];
    ScaleActorTree(top, 2, 3, 4, nullptr);
    EXPECT_FLOAT_EQ(child->t.t.mat.m[3][1], childT.v[1] * 3);
    // The grandchild's z translation -3 times the z factor 4 gives -12.
    EXPECT_FLOAT_EQ(grandchild->t.t.mat.m[3][2], -3 * 4);
    EXPECT_FLOAT_EQ(grandchild->t.t.mat.m[0][0], 2) << "rotations and scales of actors stay";
    EXPECT_FLOAT_EQ(grandchild->model->vertices[1].p.v[0], gx * 2);
    // Vertex 1 of the shared model starts at x 1; scaled once per actor it would end at 4, so 2
    // shows a single pass over it.
    EXPECT_FLOAT_EQ(top->model->vertices[1].p.v[0], 2) << "the shared model is scaled once";
    EXPECT_EQ(top->t.t.mat.m[3][0], topX) << "without a matrix the top actor stays";
    EXPECT_EQ(marker->t.t.mat.m[3][0], 4.0f);

    ts_matrix34 half;
    TsMatrix34Scale(&half, 0.5f, 0.5f, 0.5f);
    // With a matrix the factors 9 are ignored: top's x translation 5 becomes 2.5 and the shared
    // vertex x 2 becomes 1.
    ScaleActorTree(top, 9, 9, 9, &half);
    EXPECT_FLOAT_EQ(top->t.t.mat.m[3][0], topX / 2) << "with a matrix the top actor's too";
    EXPECT_FLOAT_EQ(top->model->vertices[1].p.v[0], 1) << "the matrix takes the factors' place";

    // Two actors without models: the shift still reaches the child's transform though nothing has
    // geometry.
    ts_actor* plain = Actor("plain");
    ts_actor* moved = Actor("moved", plain);
    moved->t.type = TS_TRANSFORM_IDENTITY;
    ts_matrix34 shift;
    TsMatrix34Translate(&shift, 1, 0, 0);
    ScaleActorTree(plain, 1, 1, 1, &shift);
    EXPECT_EQ(moved->t.type, TS_TRANSFORM_TRANSLATION) << "an identity takes the translation";
    EXPECT_EQ(moved->t.t.mat.m[3][0], 1.0f);
}

TEST_F(ActorTreePassesTest, CountingOptimisingAndUpdatingSkipInternalAndFixedModels)
{
    BuildTree();
    grandchild->model->flags = 0; // not updateable
    // Counters start at 1, 10 and 100 to show the call adds to them: three models of one face and
    // three vertices give 4, 13 and 109.
    uint32_t models = 1, faces = 10, vertices = 100;
    CountActorTreeGeometry(top, &models, &faces, &vertices);
    EXPECT_EQ(models, 1u + 3) << "top, child and the sharer; not the fixed one, not the marker";
    EXPECT_EQ(faces, 10u + 3);
    EXPECT_EQ(vertices, 100u + 9);
    // Null face and vertex pointers are accepted when only models are wanted; with the internal
    // marker as top nothing is added.
    CountActorTreeGeometry(marker, &models, nullptr, nullptr);
    EXPECT_EQ(models, 4u) << "an internal top is skipped";

    // Give the child's model a duplicate face and a welding pair; the fixed and internal models
    // get the same and must keep them.
    for (ts_model* m : {child->model, grandchild->model, marker->model}) {
        ts_face copy = m->faces[0];
        AppendModelFace(m, &copy);
    }
    // The child's duplicate face is removed, while the fixed grandchild and the internal marker
    // keep both copies.
    OptimiseActorTree(top, 7);
    EXPECT_EQ(child->model->nfaces, 1);
    EXPECT_EQ(grandchild->model->nfaces, 2);
    EXPECT_EQ(marker->model->nfaces, 2);

    // Only updateable, non-internal models get prepared data; the fixed grandchild and the marker
    // stay null.
    UpdateActorTreeModels(top, TS_MODU_ALL);
    EXPECT_NE(child->model->prepared, nullptr);
    EXPECT_NE(top->model->prepared, nullptr);
    EXPECT_EQ(grandchild->model->prepared, nullptr);
    EXPECT_EQ(marker->model->prepared, nullptr);
}
