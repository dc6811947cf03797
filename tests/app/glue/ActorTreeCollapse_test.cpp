// Collapsing actor trees: world positions and inherited materials survive, a mirrored model keeps
// showing the same side, a model found only on a grandchild becomes the root's, internal actors are
// neither merged nor flattened, collapses and merges past 16-bit counts are refused before anything
// changes, the root's old model goes only when nothing else uses it, and the merge and release
// helpers.
#include "app/glue/ActorTreeCollapse.h"

#include "MeshFixture.h"

#include "app/glue/GlueState.h"
#include "app/glue/InternalObject.h"
#include "app/glue/RegistryQueries.h"

#include <string>

namespace {

// Flags that preparing a model sets.
constexpr uint16_t kPreparationFlags = TS_MODF_NULL_MATERIAL | TS_MODF_USES_SEE_THROUGH;

// Fixture adding a one-triangle model maker, large models for the count limits, a child lister and
// an internal-identifier builder to the mesh fixture.
class ActorTreeCollapseTest : public GlueMeshTest
{
protected:
    ts_model* Tri3(const char* name, ts_material* material = nullptr)
    {
        // The model has one face, and its third corner is raised in z so the triangle does not lie
        // flat in z = 0.
        return Mesh(name, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0.5f}}, {{0, 1, 2}}, material);
    }

    // A model of n vertices (in triangles of three, the last ones unused) and n / 3 faces.
    ts_model* Big(const char* name, int n)
    {
        // Only the indices are set. For n = 40,000 there are 13,333 faces using vertices
        // 0..39,998, so vertex 39,999 is unused.
        ts_model* m = Own(TsModelAllocate(name, n, n / 3));
        for (int f = 0; f < n / 3; f++)
            for (int k = 0; k < 3; k++)
                m->faces[f].vertices[k] = uint16_t(3 * f + k);
        return m;
    }

    static std::vector<ts_actor*> Children(const ts_actor* a)
    {
        std::vector<ts_actor*> out;
        // Children are listed by following next from the first child, in list order.
        for (ts_actor* c = a->children; c != nullptr; c = c->next)
            out.push_back(c);
        return out;
    }

    static std::string Internal(uint32_t type, const char* name)
    {
        std::string id;
        MakeInternalIdentifier(id, type, 0, name);
        return id;
    }
};

} // namespace

TEST_F(ActorTreeCollapseTest, AGrandchildsModelBecomesTheRootsInTheRootsSpace)
{
    ts_actor* root = Actor("root");
    root->t.t.mat.m[3][0] = 100; // the root's own placement plays no part
    ts_actor* child = Actor("child", root);
    TsMatrix34RotateY(&child->t.t.mat, 16384);
    child->t.t.mat.m[3][2] = 4;
    ts_model* model = Tri3("grand");
    ts_actor* grandchild = ModelActor("grandchild", model, child);
    TsMatrix34Scale(&grandchild->t.t.mat, 2, 2, 2);
    grandchild->t.t.mat.m[3][1] = 1;
    // The grandchild's corners are taken in the root's space before the collapse. They are
    // compared with the root's own model corners afterwards.
    const std::vector<ts_vector3> before = WorldCorners(grandchild, root);

    // A return of 1 means the tree was collapsed; the 16-bit test below shows 0 for a refusal.
    EXPECT_EQ(CollapseActorTree(root), 1);
    EXPECT_EQ(root->type, TS_ACTOR_MODEL);
    ASSERT_NE(root->model, nullptr);
    Own(root->model);
    EXPECT_NE(root->model, model) << "a copy";
    EXPECT_STREQ(root->model->identifier, "grand") << "one model is taken as it is, not merged";
    // Apart from any flags that preparation adds, the copy carries only the updateable flag.
    EXPECT_EQ(root->model->flags & ~kPreparationFlags, TS_MODF_UPDATEABLE);
    EXPECT_TRUE(IsModelRegistered(root->model));
    EXPECT_EQ(root->children, nullptr);
    EXPECT_EQ(root->type_data, nullptr);
    const std::vector<ts_vector3> after = WorldCorners(root, root);
    ASSERT_EQ(after.size(), before.size());
    for (size_t k = 0; k < after.size(); k++)
        ExpectNear(after[k], before[k]);
}

TEST_F(ActorTreeCollapseTest, AMirroredModelKeepsShowingTheSameSide)
{
    ts_actor* root = Actor("root");
    ts_actor* mirrored = ModelActor("mirrored", Tri3("mirror"), root);
    // A scale of −1 in x mirrors the child, which reverses the turning order of its corners in the
    // world.
    TsMatrix34Scale(&mirrored->t.t.mat, -1, 1, 1);
    ts_actor* plain = ModelActor("plain", Tri3("plain"), root);
    plain->t.t.mat.m[3][0] = 3;
    // The side each face shows: the normal of its corners' order carried through the placement,
    // turned round by a mirror (the engine draws a face from the side its model says).
    auto shown = [](const ts_model* m, const ts_face& f, const ts_matrix34& placement,
                    bool mirror) {
        ts_vector3 p[3];
        for (int k = 0; k < 3; k++)
            TsMatrix34ApplyP(&p[k], &m->vertices[f.vertices[k]].p, &placement);
        const float u[3] = {p[1].v[0] - p[0].v[0], p[1].v[1] - p[0].v[1], p[1].v[2] - p[0].v[2]};
        const float v[3] = {p[2].v[0] - p[0].v[0], p[2].v[1] - p[0].v[1], p[2].v[2] - p[0].v[2]};
        // A face drawn under a mirrored placement shows its other side, so the computed normal is
        // negated.
        const float sign = mirror ? -1.0f : 1.0f;
        return ts_vector3{{sign * (u[1] * v[2] - u[2] * v[1]), sign * (u[2] * v[0] - u[0] * v[2]),
                           sign * (u[0] * v[1] - u[1] * v[0])}};
    };
    const ts_vector3 before[2] = {
        shown(mirrored->model, mirrored->model->faces[0], mirrored->t.t.mat, true),
        shown(plain->model, plain->model->faces[0], plain->t.t.mat, false)};

    ASSERT_EQ(CollapseActorTree(root), 1);
    ASSERT_NE(root->model, nullptr);
    Own(root->model);
    // There is one face from each child, because the root itself has no model.
    ASSERT_EQ(root->model->nfaces, 2u);
    ts_matrix34 identity;
    TsMatrix34Identity(&identity);
    // The newest child comes first: the plain face, then the mirrored one.
    const ts_vector3 after[2] = {shown(root->model, root->model->faces[1], identity, false),
                                 shown(root->model, root->model->faces[0], identity, false)};
    // A positive dot product means each face shows the same side as before. With an identity
    // placement and no mirror, the mirrored face passes only if its corner order was reversed when
    // it was baked in.
    for (int i = 0; i < 2; i++)
        EXPECT_GT(after[i].v[0] * before[i].v[0] + after[i].v[1] * before[i].v[1] +
                      after[i].v[2] * before[i].v[2],
                  0)
            << i;
}

TEST_F(ActorTreeCollapseTest, AllModelsMergeKeepingWorldPositionsAndInheritedMaterials)
{
    ts_material* red = Material("red");
    ts_material* blue = Material("blue");
    ts_material* green = Material("green");
    ts_actor* world = Actor("world");
    ts_model* rootModel = Tri3("root model");
    Disown(rootModel); // the collapse frees it
    ts_actor* root = ModelActor("root", rootModel, world);
    root->material = red;
    ts_actor* a = ModelActor("a", Tri3("a model", nullptr), root);
    TsMatrix34RotateX(&a->t.t.mat, 7000);
    a->t.t.mat.m[3][0] = 3;
    ts_actor* b = ModelActor("b", Tri3("b model", nullptr), a);
    b->material = blue;
    b->t.t.mat.m[3][2] = -2;
    ts_actor* c = ModelActor("c", Tri3("c model", green), b);
    TsMatrix34RotateZ(&c->t.t.mat, 12000);
    ts_actor* none = Actor("group", root); // no model, no material
    ts_actor* d = ModelActor("d", Tri3("d model", nullptr), none);
    d->t.t.mat.m[3][1] = 6;

    std::vector<ts_vector3> expected;
    std::vector<ts_material*> materials;
    // The expected material for each part: null for the root's own faces, and red for a, which
    // inherits from the root. b has its own blue. c's model material, green, takes precedence over
    // b's blue. d gets red through the group, which has none.
    const std::pair<ts_actor*, ts_material*> parts[] = {
        {root, nullptr}, {a, red}, {b, blue}, {c, green}, {d, red}};
    for (const auto& [actor, material] : parts) {
        // Each part contributes three corners per face in the root's space, in the order of parts.
        for (const ts_vector3& p : WorldCorners(actor, root))
            expected.push_back(p);
        materials.push_back(material);
    }
    EXPECT_EQ(CollapseActorTree(root), 1);
    ts_model* merged = Own(root->model);
    ASSERT_NE(merged, nullptr);
    EXPECT_STREQ(merged->identifier, "Model");
    // Five one-triangle models give 5 faces and 15 vertices, so no corners are shared.
    EXPECT_EQ(merged->nfaces, 5);
    EXPECT_EQ(merged->nvertices, 15);
    EXPECT_EQ(root->children, nullptr);
    // The root's old model is no longer registered once its faces have been copied in.
    EXPECT_FALSE(IsModelRegistered(rootModel));

    // The root's faces come first; the others follow in some sibling order: match them by
    // position.
    const std::vector<ts_vector3> got = WorldCorners(root, root);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t f = 0; f < 5; f++) {
        SCOPED_TRACE(f);
        bool found = false;
        // Each expected face is looked for among the merged faces by comparing all nine
        // coordinates within 1e-4.
        for (int g = 0; g < 5 && !found; g++) {
            bool same = true;
            for (int k = 0; k < 3; k++)
                for (int axis = 0; axis < 3; axis++)
                    same = same && std::fabs(got[3 * g + k].v[axis] -
                                             expected[3 * f + k].v[axis]) < 1e-4f;
            if (same) {
                found = true;
                EXPECT_EQ(merged->faces[g].material, materials[f]);
                if (f == 0) {
                    EXPECT_EQ(g, 0) << "the root's model comes first";
                }
            }
        }
        EXPECT_TRUE(found);
    }
}

TEST_F(ActorTreeCollapseTest, InternalActorsAreNeitherMergedNorFlattened)
{
    ts_model* rootModel = Tri3("root model");
    Disown(rootModel); // the collapse frees it
    ts_actor* root = ModelActor("root", rootModel);
    ts_actor* child = ModelActor("child", Tri3("child model"), root);
    const std::string markerName = Internal(0x60304, "Start");
    ts_actor* marker = ModelActor(markerName.c_str(), Tri3("marker model"), root);
    ts_actor* underMarker = ModelActor("under marker", Tri3("kept"), marker);
    const std::string highlightName = Internal(0x5000, "copy");
    // This internal actor sits under child. Its model is not merged, so only the root and child
    // contribute faces.
    ModelActor(highlightName.c_str(), Tri3("highlight model"), child);

    EXPECT_EQ(CollapseActorTree(root), 1);
    Own(root->model);
    EXPECT_EQ(root->model->nfaces, 2) << "the root's and the child's";
    // The marker stays under the root, while child and the actor below it are gone.
    EXPECT_EQ(Children(root), (std::vector<ts_actor*>{marker})) << "the marker stays";
    EXPECT_EQ(Children(marker), (std::vector<ts_actor*>{underMarker})) << "with its own tree";
}

TEST_F(ActorTreeCollapseTest, FlatteningKeepsWorldPlacementsAndBakesUnderTheFirstParent)
{
    ts_material* red = Material("red");
    ts_actor* root = Actor("root");
    ts_actor* child = Actor("child", root);
    child->material = red;
    TsMatrix34RotateZ(&child->t.t.mat, 5000);
    child->t.t.mat.m[3][0] = 2;
    ts_actor* grandchild = ModelActor("grandchild", Tri3("g"), child);
    // The grandchild is placed by a translation-type transform rather than a matrix.
    grandchild->t.type = TS_TRANSFORM_TRANSLATION;
    grandchild->t.t.translate.t = ts_vector3{{0, 3, 0}};
    ts_actor* deep = ModelActor("deep", Tri3("d"), grandchild);
    TsMatrix34RotateX(&deep->t.t.mat, 9000);
    const std::string highlight = Internal(0x5000, "copy");
    ModelActor(highlight.c_str(), Tri3("h"), grandchild);
    const std::vector<ts_vector3> g = WorldCorners(grandchild, root);
    const std::vector<ts_vector3> d = WorldCorners(deep, root);

    // Flattening returns the root it was given, and the model actors are moved directly under it.
    EXPECT_EQ(FlattenActorTree(root), root);
    EXPECT_EQ(grandchild->parent, root);
    EXPECT_EQ(deep->parent, root);
    EXPECT_EQ(grandchild->children, nullptr) << "the internal actor below was freed";
    EXPECT_EQ(Children(root).size(), 3u);
    const std::vector<ts_vector3> g2 = WorldCorners(grandchild, root);
    const std::vector<ts_vector3> d2 = WorldCorners(deep, root);
    for (size_t k = 0; k < g.size(); k++) {
        ExpectNear(g2[k], g[k]);
        ExpectNear(d2[k], d[k]);
    }
    // The red inherited from child is baked into the faces of both models, which had no material
    // of their own.
    EXPECT_EQ(grandchild->model->faces[0].material, red);
    EXPECT_EQ(deep->model->faces[0].material, red);
}

TEST_F(ActorTreeCollapseTest, CountsPastSixteenBitsAreRefusedBeforeAnythingChanges)
{
    ts_actor* root = Actor("root");
    // Two models of 40,000 vertices each make 80,000 together, which is past 65,535.
    ts_actor* a = ModelActor("a", Big("a", 40000), root);
    ts_actor* group = Actor("group", root);
    ts_actor* b = ModelActor("b", Big("b", 40000), group);
    // A return of 0 with one warning means the collapse was refused. No model is attached and no
    // actor is moved.
    EXPECT_EQ(CollapseActorTree(root), 0);
    EXPECT_EQ(Warnings().size(), 1u);
    EXPECT_EQ(root->model, nullptr);
    EXPECT_EQ(b->parent, group) << "not flattened";
    EXPECT_EQ(a->parent, root);

    ts_model* pair[] = {a->model, b->model};
    // MergeModels refuses the same pair on its own and adds a second warning.
    EXPECT_EQ(MergeModels(2, pair), nullptr);
    EXPECT_EQ(Warnings().size(), 2u);
}

TEST_F(ActorTreeCollapseTest, TheRootsOldModelGoesOnlyWhenNothingElseUsesIt)
{
    ts_actor* world = Actor("world");
    ts_model* shared = Tri3("shared");
    // The model is registered, so the test can check afterwards that it still is.
    TsModelAdd(shared);
    ts_actor* root = ModelActor("root", shared, world);
    ModelActor("child", Tri3("child model"), root);
    ts_actor* elsewhere = ModelActor("elsewhere", shared, world);
    EXPECT_EQ(CollapseActorTree(root), 1);
    Own(root->model);
    EXPECT_TRUE(IsModelRegistered(shared)) << "another actor of the scene still shows it";
    EXPECT_EQ(elsewhere->model, shared);
    // The shared model keeps its single face.
    EXPECT_EQ(shared->nfaces, 1);

    // The stock sphere is never freed by a collapse.
    ts_model* sphere = Tri3("TrellikSphere.dat");
    // The model is set up as the stock sphere, so the collapse keeps it even though ball is its
    // only user.
    TheGlueState().stockModels[size_t(StockModelFile::Sphere)] = sphere;
    ts_actor* ball = ModelActor("ball", sphere);
    ModelActor("child", Tri3("child model"), ball);
    EXPECT_EQ(CollapseActorTree(ball), 1);
    Own(ball->model);
    EXPECT_EQ(sphere->nfaces, 1) << "still there";

    // A root whose only model is its own keeps it, now updateable and registered.
    ts_model* own = Tri3("own");
    // The flags are replaced by DONT_WELD alone. The check below expects only the updateable flag
    // afterwards, besides the preparation flags.
    own->flags = TS_MODF_DONT_WELD;
    ts_actor* single = ModelActor("single", own);
    Actor("empty", single);
    EXPECT_EQ(CollapseActorTree(single), 1);
    EXPECT_EQ(single->model, own);
    EXPECT_EQ(own->flags & ~kPreparationFlags, TS_MODF_UPDATEABLE);
    EXPECT_TRUE(IsModelRegistered(own));
    EXPECT_EQ(single->children, nullptr) << "children without models go too";
}

TEST_F(ActorTreeCollapseTest, MergingOffsetsTheCornersOfEachModel)
{
    ts_material* red = Material("red");
    ts_model* one = Tri3("one", red);
    // two has 4 vertices and 2 faces, giving a merged total of 7 vertices.
    ts_model* two = Mesh("two", {{5, 5, 5}, {6, 5, 5}, {5, 6, 5}, {6, 6, 5}}, {{0, 1, 2}, {1, 3, 2}});
    two->faces[1].smoothing = 8;
    two->faces[1].flags = 2;
    ts_model* list[] = {one, two};
    ts_model* merged = Own(MergeModels(2, list));
    ASSERT_NE(merged, nullptr);
    EXPECT_STREQ(merged->identifier, "Model");
    EXPECT_EQ(merged->flags, TS_MODF_UPDATEABLE);
    EXPECT_EQ(merged->nvertices, 7);
    // two's indices are offset by one's 3 vertices, so {0,1,2} becomes {3,4,5} and {1,3,2} becomes
    // {4,6,5}.
    EXPECT_EQ(Faces(merged), (std::vector<Tri>{{0, 1, 2}, {3, 4, 5}, {4, 6, 5}}));
    EXPECT_EQ(merged->faces[0].material, red);
    EXPECT_EQ(merged->faces[2].smoothing, 8);
    EXPECT_EQ(merged->faces[2].flags, 2);
    // Vertex 6 is two's vertex 3, at (6, 6, 5).
    EXPECT_EQ(Pos(merged, 6).v[0], 6.0f);
    // Unlike a collapse result, a merged model is not registered.
    EXPECT_FALSE(IsModelRegistered(merged));

    // An empty list gives null without reporting a failure. Only the null entry below adds one.
    EXPECT_EQ(MergeModels(0, list), nullptr);
    ts_model* withNull[] = {one, nullptr};
    EXPECT_EQ(MergeModels(2, withNull), nullptr);
    EXPECT_EQ(Failures().size(), 1u) << "a null entry is a caller error";
    GlueDiag::failures.clear();
}

TEST_F(ActorTreeCollapseTest, ReleasingAModelThatNoOtherActorUses)
{
    ts_actor* root = Actor("root");
    ts_model* shared = Tri3("shared");
    ts_actor* a = ModelActor("a", shared, root);
    ModelActor("b", shared, root);
    // b uses shared as well, so the release returns 0 and a keeps its model.
    EXPECT_EQ(ReleaseActorModel(root, a), 0);
    EXPECT_EQ(a->model, shared);

    ts_model* own = TsModelAllocate("own", 3, 1);
    TsModelAdd(own);
    ts_actor* c = ModelActor("c", own, root);
    // c is the only user of own, so the call returns 1, clears c's model, and own can no longer be
    // found by name.
    EXPECT_EQ(ReleaseActorModel(root, c), 1);
    EXPECT_EQ(c->model, nullptr);
    EXPECT_EQ(FindFirstModel("own"), nullptr);
}
