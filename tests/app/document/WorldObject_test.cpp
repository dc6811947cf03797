// World objects over engine actors: identifiers, helper actors, shared models and who frees
// them, rebuilding, attach and detach, lookups, and the explode and axis-flip operations checked
// against Eigen with a quaternion placement among them.
#include "app/document/WorldObject.h"

#include "DocumentEngineFixture.h"

#include "app/gamedata/CarData.h"
#include "app/glue/InternalObject.h"
#include "app/glue/RegistryQueries.h"
#include "support/ReusedAddress.h"

#include <Eigen/Geometry>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Row3 = Eigen::RowVector3f;

class WorldObjectTest : public DocumentEngineTest
{
protected:
    // A box model of the half sizes around centre, registered by whoever attaches it.
    static ts_model* Box(const char* name, Row3 centre = Row3(0, 0, 0), Row3 half = Row3(1, 1, 1))
    {
        ts_model* m = TsModelAllocate(name, 8, 2);
        m->flags = TS_MODF_UPDATEABLE;
        for (int i = 0; i < 8; ++i)
            for (int k = 0; k < 3; ++k)
                m->vertices[i].p.v[k] = centre[k] + ((i >> k & 1) ? half[k] : -half[k]);
        const uint16_t faces[2][3] = {{0, 1, 3}, {4, 6, 7}};
        for (int f = 0; f < 2; ++f)
            for (int k = 0; k < 3; ++k)
                m->faces[f].vertices[k] = faces[f][k];
        return m;
    }

    // A new node of a model actor using model, added attached under parent.
    static CWorldObject* Node(CWorldObject* parent, const char* name, ts_model* model)
    {
        ts_actor* a = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
        a->identifier = TsResStrDup(a, name);
        a->model = model;
        return new CWorldObject(parent, a);
    }

    static Eigen::Matrix4f Affine(const ts_transform& t)
    {
        ts_matrix34 m;
        TsTransformToMatrix34(&m, &t);
        Eigen::Matrix4f a = Eigen::Matrix4f::Identity();
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                a(r, c) = m.m[r][c];
        return a; // row vectors: [x y z 1] * a
    }

    static Row3 Apply(const Row3& p, const Eigen::Matrix4f& a)
    {
        Eigen::RowVector4f h(p[0], p[1], p[2], 1.0f);
        const Eigen::RowVector4f r = h * a;
        return Row3(r[0], r[1], r[2]);
    }
};

} // namespace

TEST_F(WorldObjectTest, IdentifierFixUp)
{
    ts_model* named = Box("wheel");
    ts_model* unnamed = Box(nullptr);
    struct Case
    {
        const char* actorName;
        ts_model* model;
        const char* expected;
    };
    const Case kCases[] = {
        {"", named, "wheel"},
        {nullptr, named, "wheel"},
        {nullptr, unnamed, "NO_IDENTIFIER"},
        {"", nullptr, "NO_IDENTIFIER"},
        {"body", named, "body"},
    };
    for (const Case& c : kCases) {
        ts_actor* actor = Actor(c.actorName, nullptr, TS_ACTOR_MODEL);
        actor->model = c.model;
        CWorldObject node(actor);
        EXPECT_STREQ(node.GetIdentifier(), c.expected);
        node.SetKeepActors(1);
    }
    TsModelFree(named);
    TsModelFree(unnamed);
}

TEST_F(WorldObjectTest, AKeptNodeIsThatVeryNodeNeverOneMadeAtItsAddress)
{
    const auto actor = [](const char* name) {
        ts_actor* a = TsActorAllocate(TS_ACTOR_NONE, nullptr);
        a->identifier = TsResStrDup(a, name);
        return a;
    };
    ReusedAddress<CWorldObject> place;
    ts_actor* parentActor = actor("parent");
    CWorldObject* parent = place.Make(parentActor);
    parent->Attach();
    const WorldObjectRef kept(parent);
    auto* child = new CWorldObject(parent, actor("child"));
    EXPECT_EQ(CWorldObject::OfActor(parentActor), parent);
    EXPECT_EQ(CWorldObject::OfActor(child->GetActor()), child);
    EXPECT_EQ(child->GetParent(), parent);
    EXPECT_EQ(kept.Get(), parent);

    // The child is taken out (it keeps its parent reference); the parent goes, leaving its actor,
    // whose user field still names it; a new node of another actor is made at its address.
    ASSERT_EQ(parent->RemoveChild(child, 1), 1);
    parent->SetKeepActors(1);
    place.End();
    ts_actor* otherActor = actor("other");
    CWorldObject* newcomer = place.Make(otherActor);
    ASSERT_EQ(static_cast<void*>(newcomer), place.Address());
    EXPECT_EQ(kept.Get(), nullptr);
    EXPECT_FALSE(kept.Is(newcomer));
    EXPECT_EQ(WorldObjectRef(newcomer).Get(), newcomer);
    EXPECT_EQ(child->GetParent(), nullptr) << "its parent has gone";
    EXPECT_EQ(CWorldObject::OfActor(parentActor), nullptr) << "the field names a node gone";
    EXPECT_EQ(CWorldObject::OfActor(otherActor), nullptr) << "not attached: no field set";
    EXPECT_EQ(CWorldObject::OfActor(nullptr), nullptr);

    delete child;
    place.End();
    TsActorFree(parentActor);
}

TEST_F(WorldObjectTest, HelperChildrenGetNoNodeAndGoWithTheirParent)
{
    ts_actor* world = Actor("World");
    ts_actor* car = Actor("car", world);
    std::string helperName;
    MakeInternalIdentifier(helperName, 0x5000, 0, "highlight");
    Actor(helperName.c_str(), car);
    ts_actor* wheel = Actor("wheel", car);
    Actor(helperName.c_str(), wheel); // two levels down
    TsActorRemove(car);
    auto* node = new CWorldObject(car);
    node->SetWorldActor(world);
    ASSERT_EQ(node->GetChildren().size(), 1u);
    EXPECT_EQ(node->GetChildren()[0]->GetActor(), wheel);
    EXPECT_EQ(node->GetChildren()[0]->GetParent(), node);
    EXPECT_TRUE(node->GetChildren()[0]->GetChildren().empty());
    EXPECT_EQ(wheel->user, node->GetChildren()[0]);
    delete node; // frees car, wheel and both helpers (the sanitizer build would see a leak)
}

namespace {

// What the release hook saw: each actor's identifier, read while the actor still exists.
std::vector<std::string> g_released;

void RecordRelease(ts_actor* actor)
{
    g_released.push_back(actor->identifier != nullptr ? actor->identifier : "?");
}

} // namespace

TEST_F(WorldObjectTest, TheReleaseHookSeesEachActorTreeBeforeItIsFreed)
{
    g_released.clear();
    CWorldObject::SetActorTreeReleaseHook(&RecordRelease);
    ts_actor* world = Actor("World");
    ts_actor* car = Actor("car", world);
    Actor("wheel", car);
    TsActorRemove(car);
    auto* node = new CWorldObject(car);
    node->SetWorldActor(world);
    delete node;
    // Children go first, each with its own tree.
    EXPECT_EQ(g_released, (std::vector<std::string>{"wheel", "car"}));

    // A node that keeps its actors frees none, so the hook hears nothing.
    g_released.clear();
    ts_actor* kept = Actor("kept", world);
    TsActorRemove(kept);
    auto* keeper = new CWorldObject(kept);
    keeper->SetKeepActors(1);
    delete keeper;
    EXPECT_TRUE(g_released.empty());
    TsActorFree(kept);
    CWorldObject::SetActorTreeReleaseHook(nullptr);
}

TEST_F(WorldObjectTest, NodesBuiltBeforeTheirParentKnewTheWorldLeaveASharedModelRegistered)
{
    // An object in the scene whose wheel (two levels down) uses a model, and a second object of
    // the same shape, built while it knew no world (as a load builds one), added and deleted.
    ts_actor* world = Actor("World");
    CWorldObject root("Objects", TS_ACTOR_NONE);
    root.SetWorldActor(world);
    root.SetFixedLink(1);
    TsActorAdd(world, root.GetActor());
    ts_model* wheelModel = Box("wheel");
    auto makeCar = [&] {
        ts_actor* car = Actor("car", world);
        TsActorRemove(car);
        ts_actor* pivot = Actor("pivot", car);
        ts_actor* wheel = Actor("wheel", pivot);
        wheel->type = TS_ACTOR_MODEL;
        wheel->model = wheelModel;
        return car;
    };
    auto* first = new CWorldObject(makeCar());
    root.AddChild(first, 1);
    auto* second = new CWorldObject(makeCar());
    root.AddChild(second, 1);
    const CWorldObject* secondWheel = second->GetChildren()[0]->GetChildren()[0];
    EXPECT_EQ(secondWheel->GetWorldActor(), world);

    root.RemoveChild(second, 1);
    delete second;
    EXPECT_TRUE(IsModelRegistered(wheelModel)) << "the first car's wheel still draws it";
    root.RemoveChild(first, 1);
    delete first;
    EXPECT_FALSE(IsModelRegistered(wheelModel));
}

TEST_F(WorldObjectTest, ASharedModelStaysUntilItsLastUserGoes)
{
    ts_actor* world = Actor("World");
    CWorldObject root("Objects", TS_ACTOR_NONE);
    root.SetWorldActor(world);
    root.SetFixedLink(1);
    TsActorAdd(world, root.GetActor());

    ts_model* shared = Box("shared");
    auto* first = new CWorldObject(&root, "first");
    auto* second = new CWorldObject(&root, "second");
    first->GetActor()->model = shared;
    second->GetActor()->model = shared;
    first->Attach();
    second->Attach();
    ASSERT_TRUE(IsModelRegistered(shared));

    root.RemoveChild(first, 1);
    delete first;
    EXPECT_TRUE(IsModelRegistered(shared)) << "the second object still uses it";
    root.RemoveChild(second, 1);
    delete second;
    EXPECT_FALSE(IsModelRegistered(shared));

    // A node that does not know the world only takes its model out of the registry.
    ts_model* loose = Box("loose");
    CWorldObject* orphan = new CWorldObject("orphan", TS_ACTOR_MODEL);
    orphan->GetActor()->model = loose;
    orphan->Attach();
    ASSERT_TRUE(IsModelRegistered(loose));
    delete orphan;
    EXPECT_FALSE(IsModelRegistered(loose));
    TsModelFree(loose);

    // A parent and its child sharing a model, deleted together: the child leaves it to the parent.
    ts_model* family = Box("family");
    auto* parent = new CWorldObject(&root, "parent");
    parent->GetActor()->model = family;
    parent->Attach();
    auto* child = new CWorldObject(parent, "child");
    child->GetActor()->model = family;
    child->Attach();
    root.RemoveChild(parent, 1);
    delete parent;
    EXPECT_FALSE(IsModelRegistered(family));
}

TEST_F(WorldObjectTest, RebuildWrapsNewActorsAndFreesNothing)
{
    ts_actor* body = Actor("body");
    Actor("door", body);
    Release(body);
    CWorldObject node(body);
    ASSERT_EQ(node.GetChildren().size(), 1u);
    ts_actor* added = Actor("bonnet", body);
    ts_actor* door = body->children->next;
    node.RebuildChildren();
    ASSERT_EQ(node.GetChildren().size(), 2u);
    EXPECT_EQ(node.GetChildren()[0]->GetActor(), added);
    EXPECT_EQ(node.GetChildren()[1]->GetActor(), door);
    EXPECT_STREQ(door->identifier, "door");
    EXPECT_EQ(added->user, node.GetChildren()[0]);
    EXPECT_EQ(door->user, node.GetChildren()[1]);
}

TEST_F(WorldObjectTest, RebuildKeepsWhatTheNodesCarried)
{
    // A wheel with a record moves from a panel to a new pivot; a nested node keeps its own; a
    // record whose actor is gone from the tree goes with the old nodes (the sanitizer sees no
    // leak).
    ts_actor* body = Actor("body");
    ts_actor* panel = Actor("panel", body);
    ts_actor* wheel = Actor("wheel", panel);
    ts_actor* gone = Actor("gone", body);
    Release(body);
    CWorldObject node(body);
    CWorldObject* wheelNode = node.FindByActor(wheel);
    CWorldObject* panelNode = node.FindByActor(panel);
    ASSERT_NE(wheelNode, nullptr);
    auto* wheelRecord = new CCarData;
    wheelNode->SetDataObject(wheelRecord);
    wheelNode->SetLocked(1, 0);
    auto* panelRecord = new CCarData;
    panelNode->SetDataObject(panelRecord);
    node.FindByActor(gone)->SetDataObject(new CCarData);

    TsActorRemove(gone);
    ts_actor* pivot = Actor("pivot", body);
    TsActorRemove(wheel);
    TsActorAdd(pivot, wheel);
    node.RebuildChildren();

    CWorldObject* movedWheel = node.FindByActor(wheel);
    ASSERT_NE(movedWheel, nullptr);
    EXPECT_EQ(movedWheel->GetParent(), node.FindByActor(pivot));
    EXPECT_EQ(movedWheel->GetDataObject(), wheelRecord);
    EXPECT_EQ(movedWheel->IsLocked(), 1);
    EXPECT_EQ(node.FindByActor(panel)->GetDataObject(), panelRecord);
    EXPECT_EQ(node.FindByActor(pivot)->GetDataObject(), nullptr);
    EXPECT_EQ(node.FindByActor(panel)->IsLocked(), 0);
    EXPECT_EQ(node.FindByActor(gone), nullptr);
    TsActorFree(gone);
}

TEST_F(WorldObjectTest, AttachDetachAndFixedLinks)
{
    CWorldObject parent("parent", TS_ACTOR_NONE);
    auto* child = new CWorldObject("child", TS_ACTOR_MODEL);
    ts_model* model = Box("thing");
    child->GetActor()->model = model;
    parent.AddChild(child, 1);
    EXPECT_EQ(child->GetActor()->parent, parent.GetActor());
    EXPECT_TRUE(child->IsAttached());
    EXPECT_TRUE(IsModelRegistered(model));
    EXPECT_EQ(parent.RemoveChild(child, 1), 1);
    EXPECT_EQ(child->GetActor()->parent, nullptr);
    EXPECT_FALSE(child->IsAttached());
    EXPECT_EQ(child->GetParent(), &parent) << "a removed child keeps its parent reference";
    EXPECT_EQ(parent.RemoveChild(child, 1), 0);

    child->SetFixedLink(1);
    parent.AddChild(child, 1);
    EXPECT_EQ(child->GetActor()->parent, nullptr) << "a fixed link is left alone";
    child->SetFixedLink(0);
    child->Attach();
    child->SetFixedLink(1);
    child->Detach();
    EXPECT_EQ(child->GetActor()->parent, parent.GetActor());
    child->SetFixedLink(0);
}

TEST_F(WorldObjectTest, LookupsStylesLocksAndRecords)
{
    CWorldObject root("root", TS_ACTOR_NONE);
    auto* a = new CWorldObject(&root, "a");
    auto* b = new CWorldObject(a, "b");
    a->SetTreeItem(reinterpret_cast<const void*>(0x10));
    b->SetTreeItem(reinterpret_cast<const void*>(0x20));
    EXPECT_EQ(root.FindByActor(b->GetActor()), b);
    EXPECT_EQ(root.FindByActor(root.GetActor()), &root);
    EXPECT_EQ(root.FindByTreeItem(reinterpret_cast<const void*>(0x20)), b);
    EXPECT_EQ(root.FindWorldObject(b), b);
    EXPECT_EQ(a->FindWorldObject(&root), nullptr);
    EXPECT_EQ(root.FindByActor(nullptr), nullptr);

    root.SetRenderStyle(TS_RSTYLE_EDGES);
    EXPECT_EQ(b->GetRenderStyle(), TS_RSTYLE_EDGES);
    EXPECT_EQ(CWorldObject().GetRenderStyle(), -1);
    root.SetLocked(1, 1);
    EXPECT_TRUE(b->IsLocked());
    a->SetLocked(0, 0);
    EXPECT_FALSE(a->IsLocked());
    EXPECT_TRUE(b->IsLocked());

    ts_model* model = Box("old");
    b->GetActor()->model = model;
    b->SetIdentifier("renamed", 1);
    EXPECT_STREQ(b->GetIdentifier(), "renamed");
    EXPECT_STREQ(model->identifier, "renamed");
    b->SetIdentifier(nullptr, 1);
    EXPECT_STREQ(b->GetIdentifier(), "renamed");
    b->GetActor()->model = nullptr;
    TsModelFree(model);

    // A node frees its record, and the one a new record replaces.
    a->SetDataObject(new CCarData);
    a->SetDataObject(new CCarData);
    EXPECT_NE(a->GetDataObject(), nullptr);
    EXPECT_EQ(root.GetDataObject(), nullptr);
    EXPECT_EQ(a->BeginModelEdit(), 0);
    EXPECT_EQ(a->Reload(), 0);
}

TEST_F(WorldObjectTest, SavedTransformsComeBack)
{
    CWorldObject root("root", TS_ACTOR_NONE);
    auto* a = new CWorldObject(&root, "a");
    root.GetActor()->t.t.mat.m[3][0] = 1;
    a->GetActor()->t.t.mat.m[3][0] = 2;
    root.SaveTransforms();
    root.GetActor()->t.t.mat.m[3][0] = 10;
    a->GetActor()->t.t.mat.m[3][0] = 20;
    root.RestoreTransforms(0);
    EXPECT_EQ(root.GetActor()->t.t.mat.m[3][0], 10);
    EXPECT_EQ(a->GetActor()->t.t.mat.m[3][0], 2);
    root.RestoreTransforms(1);
    EXPECT_EQ(root.GetActor()->t.t.mat.m[3][0], 1);
}

// The explode offset computed independently: c the model centre (from its vertices), p = c
// through the placement, q the parent's model centre, d = q + (p - q) factor, r = d through the
// inverse placement, the offset (r - c) turned by the placement, added to the saved translation.
TEST_F(WorldObjectTest, ExplodeMatchesEigen)
{
    CWorldObject root("root", TS_ACTOR_MODEL);
    root.GetActor()->model = Box("hub", Row3(1, 0.5f, -2), Row3(2, 1, 1));
    root.Attach();
    auto* part = Node(&root, "part", Box("part", Row3(3, -1, 0.5f), Row3(0.5f, 0.5f, 0.5f)));
    ts_actor* actor = part->GetActor();
    const Eigen::Quaternionf turn(Eigen::AngleAxisf(0.7f, Eigen::Vector3f(1, 2, 3).normalized()));
    actor->t.type = TS_TRANSFORM_QUAT;
    actor->t.t.quat.q = {turn.x(), turn.y(), turn.z(), turn.w()};
    actor->t.t.quat.t = {{4.0f, -2.0f, 1.5f}};
    // A grandchild without a model.
    auto* bolt = new CWorldObject(part, "bolt");
    bolt->GetActor()->t.t.mat.m[3][0] = 0.25f;

    const Eigen::Matrix4f placement = Affine(actor->t);
    const Eigen::Matrix4f boltPlacement = Affine(bolt->GetActor()->t);
    const float factor = 1.5f;
    root.SaveTransforms();
    root.Explode(factor, nullptr);

    EXPECT_EQ(root.GetActor()->t.t.mat.m[3][0], 0.0f) << "no parent node: the root stays";
    ASSERT_EQ(actor->t.type, TS_TRANSFORM_MATRIX34) << "the quaternion became a matrix";

    const Eigen::Matrix3f linear = placement.topLeftCorner<3, 3>();
    const Row3 saved = placement.block<1, 3>(3, 0);
    const Row3 c(3, -1, 0.5f);
    const Row3 p = Apply(c, placement);
    const Row3 q(1, 0.5f, -2);
    const Row3 d = q + (p - q) * factor;
    const Row3 r = Apply(d, placement.inverse());
    const Row3 expected = saved + (r - c) * linear;
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actor->t.t.mat.m[3][i], expected[i], 1e-4f) << i;
    for (int rr = 0; rr < 3; ++rr)
        for (int cc = 0; cc < 3; ++cc)
            EXPECT_NEAR(actor->t.t.mat.m[rr][cc], linear(rr, cc), 1e-6f);

    // The bolt's parent (part) has a model; the bolt has none: its saved translation is its c.
    const Eigen::Matrix4f boltToPart = boltPlacement;
    const Row3 bc = boltPlacement.block<1, 3>(3, 0);
    const Row3 bp = Apply(bc, boltToPart);
    const Row3 bd = c + (bp - c) * factor;
    const Row3 br = Apply(bd, boltToPart.inverse());
    const Row3 boltExpected = bc + (br - bc);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(bolt->GetActor()->t.t.mat.m[3][i], boltExpected[i], 1e-4f) << i;

    root.RestoreTransforms(1);
    EXPECT_EQ(actor->t.type, TS_TRANSFORM_QUAT);
}

// Factor 1 is the saved layout, also about a parent whose model is off its origin; each explode
// starts from the saved layout, so a second one does not build on the first.
TEST_F(WorldObjectTest, ExplodeStartsFromTheSavedLayout)
{
    CWorldObject root("root", TS_ACTOR_MODEL);
    root.GetActor()->model = Box("hub", Row3(5, -3, 2), Row3(1, 1, 1));
    root.Attach();
    auto* part = Node(&root, "part", Box("part", Row3(1, 2, 0), Row3(0.5f, 0.5f, 0.5f)));
    ts_actor* actor = part->GetActor();
    TsMatrix34RotateY(&actor->t.t.mat, 16384);
    actor->t.t.mat.m[3][0] = 2.0f;
    auto* bolt = new CWorldObject(part, "bolt");
    bolt->GetActor()->t.t.mat.m[3][2] = 0.5f;
    const ts_matrix34 partSaved = actor->t.t.mat;
    const ts_matrix34 boltSaved = bolt->GetActor()->t.t.mat;
    root.SaveTransforms();

    auto expectSaved = [&](const char* when) {
        SCOPED_TRACE(when);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c) {
                EXPECT_NEAR(actor->t.t.mat.m[r][c], partSaved.m[r][c], 1e-5f) << r << c;
                EXPECT_NEAR(bolt->GetActor()->t.t.mat.m[r][c], boltSaved.m[r][c], 1e-5f) << r << c;
            }
    };
    root.Explode(1.0f, nullptr);
    expectSaved("factor 1");
    root.Explode(1.6f, nullptr);
    const ts_matrix34 once = actor->t.t.mat;
    root.Explode(1.6f, nullptr);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(actor->t.t.mat.m[3][c], once.m[3][c], 1e-5f) << "twice is once";
    EXPECT_GT(std::fabs(once.m[3][0] - partSaved.m[3][0]) +
                  std::fabs(once.m[3][1] - partSaved.m[3][1]),
              0.5f)
        << "1.6 moves the part";
    root.Explode(1.0f, nullptr);
    expectSaved("back to factor 1");
}

TEST_F(WorldObjectTest, ExplodeLeavesChildrenOfAModelessParentAlone)
{
    CWorldObject root("root", TS_ACTOR_NONE);
    auto* part = new CWorldObject(&root, "part");
    part->GetActor()->t.t.mat.m[3][1] = 7.0f;
    root.SaveTransforms();
    root.Explode(3.0f, nullptr);
    EXPECT_EQ(part->GetActor()->t.t.mat.m[3][1], 7.0f);
}

// Flipping keeps every world position, turned: the new world position of each vertex is the old
// one with (x, y, z) -> (x, z, -y), through a quaternion parent and a matrix child.
TEST_F(WorldObjectTest, FlipMatchesEigen)
{
    CWorldObject root("scene", TS_ACTOR_MODEL);
    root.GetActor()->model = Box("base", Row3(1, 2, 3), Row3(1, 2, 0.5f));
    root.Attach();
    ts_actor* top = root.GetActor();
    const Eigen::Quaternionf turn(
        Eigen::AngleAxisf(1.1f, Eigen::Vector3f(-1, 0.5f, 2).normalized()));
    top->t.type = TS_TRANSFORM_QUAT;
    top->t.t.quat.q = {turn.x(), turn.y(), turn.z(), turn.w()};
    top->t.t.quat.t = {{-3.0f, 1.0f, 2.0f}};
    auto* child = Node(&root, "child", Box("arm", Row3(0, 1, 0), Row3(0.2f, 1, 0.2f)));
    ts_actor* sub = child->GetActor();
    TsMatrix34RotateZ(&sub->t.t.mat, 5000);
    sub->t.t.mat.m[3][0] = 2.0f;
    sub->t.t.mat.m[3][2] = -1.0f;

    auto worldPositions = [&](const ts_actor* a, const Eigen::Matrix4f& toWorld) {
        std::vector<Row3> out;
        for (int i = 0; i < a->model->nvertices; ++i) {
            const ts_vector3& v = a->model->vertices[i].p;
            out.push_back(Apply(Row3(v.v[0], v.v[1], v.v[2]), toWorld));
        }
        return out;
    };
    const Eigen::Matrix4f topBefore = Affine(top->t);
    const Eigen::Matrix4f subBefore = Affine(sub->t) * topBefore;
    const std::vector<Row3> topOld = worldPositions(top, topBefore);
    const std::vector<Row3> subOld = worldPositions(sub, subBefore);

    root.Flip3dStudioAxis();
    ASSERT_EQ(top->t.type, TS_TRANSFORM_MATRIX34);
    const Eigen::Matrix4f topAfter = Affine(top->t);
    const Eigen::Matrix4f subAfter = Affine(sub->t) * topAfter;
    const std::vector<Row3> topNew = worldPositions(top, topAfter);
    const std::vector<Row3> subNew = worldPositions(sub, subAfter);
    auto flip = [](const Row3& v) { return Row3(v[0], v[2], -v[1]); };
    for (size_t i = 0; i < topOld.size(); ++i)
        EXPECT_TRUE(topNew[i].isApprox(flip(topOld[i]), 1e-4f)) << i;
    for (size_t i = 0; i < subOld.size(); ++i)
        EXPECT_TRUE(subNew[i].isApprox(flip(subOld[i]), 1e-4f)) << i;
    // A model of its own: (x, y, z) -> (x, z, -y).
    EXPECT_FLOAT_EQ(sub->model->vertices[7].p.v[1], 0.2f);
    EXPECT_FLOAT_EQ(sub->model->vertices[7].p.v[2], -2.0f);
}
