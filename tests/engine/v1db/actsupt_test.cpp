// Actors: hierarchy and depths, path search, matrices between actors against a brute-force
// product, relink keeping the world placement for every transform kind, camera projections,
// bounds.
#include "fake_renderer.h"
#include "v1db/actor_private.h"

#include <cfloat>
#include <cmath>

namespace {

// Test fixture for actors, with a helper that builds named actors, linked under a parent when one
// is given.
class ActorTest : public V1dbTest
{
protected:
    // A null name leaves the identifier null. A parent, when given, receives the actor through
    // TsActorAdd, which puts it at the head of the child list.
    ts_actor* Make(const char* name, ts_actor* parent = NULL, uint8_t type = TS_ACTOR_NONE)
    {
        ts_actor* a = TsActorAllocate(type, NULL);
        if (name != NULL)
            a->identifier = TsResStrDup(a, name);
        if (parent != NULL)
            TsActorAdd(parent, a);
        return a;
    }
};

// All twelve elements are compared, and each failure names the row and column.
void ExpectNear(const ts_matrix34& a, const ts_matrix34& b, float eps = 1e-4f)
{
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 3; j++)
            EXPECT_NEAR(a.m[i][j], b.m[i][j], eps) << "element " << i << "," << j;
}

// A rigid placement: rotation about z (about y with yaw) then a translation.
void Place(ts_actor* a, ts_angle angle, float x, float y, float z, bool yaw = false)
{
    // The kind is set to matrix first, since the transform union is read according to its kind.
    a->t.type = TS_TRANSFORM_MATRIX34;
    if (yaw)
        TsMatrix34RotateY(&a->t.t.mat, angle);
    else
        TsMatrix34RotateZ(&a->t.t.mat, angle);
    // The translation is applied after the rotation, so it moves the actor without being turned.
    TsMatrix34PostTranslate(&a->t.t.mat, x, y, z);
}

// The world matrix by brute force: the parent's chain applied after the actor's own.
ts_matrix34 World(const ts_actor* a)
{
    // The product starts as the identity, so an actor with no parent gets its own transform back.
    ts_matrix34 m;
    TsMatrix34Identity(&m);
    // The walk climbs to the root. Each step multiplies by the parent's matrix on the right,
    // giving local × parent × … × root.
    for (; a != NULL; a = a->parent) {
        ts_matrix34 t, r;
        // t is reset at each level, so no element from the level below can carry over.
        TsMatrix34Identity(&t);
        TsTransformToMatrix34(&t, &a->t);
        TsMatrix34Mul(&r, &m, &t);
        m = r;
    }
    return m;
}

TEST_F(ActorTest, AllocatesDefaultTypeData)
{
    ts_actor* cam = Make("cam", NULL, TS_ACTOR_CAMERA);
    const ts_camera* c = (const ts_camera*)cam->type_data;
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->type, TS_CAMERA_PERSPECTIVE);
    // 8190 is the default field of view; the camera test uses half of it, 4095, in its cotangent.
    EXPECT_EQ(c->field_of_view, 8190);
    EXPECT_EQ(c->hither_z, 1.0f);
    EXPECT_EQ(c->yon_z, 10.0f);
    ts_actor* light = Make("l", NULL, TS_ACTOR_LIGHT);
    const ts_light* l = (const ts_light*)light->type_data;
    EXPECT_EQ(l->type, TS_LIGHT_DIRECT);
    EXPECT_EQ(l->colour, 0xFFFFFFu);
    EXPECT_EQ(l->cone_outer, 2730);
    ts_actor* plane = Make("p", NULL, TS_ACTOR_CLIP_PLANE);
    EXPECT_EQ(((ts_vector4*)plane->type_data)->v[2], 1.0f);
    // The plane's data is allocated in the memory class TS_MEMORY_BOUNDS.
    EXPECT_EQ(TsResClass(plane->type_data), TS_MEMORY_BOUNDS);
    // A model actor is given no type data.
    EXPECT_EQ(Make("m", NULL, TS_ACTOR_MODEL)->type_data, nullptr);
    // A new actor starts with a transform of the matrix kind.
    EXPECT_EQ(cam->t.type, TS_TRANSFORM_MATRIX34);
    for (ts_actor* a : {cam, light, plane})
        TsActorFree(a);
}

TEST_F(ActorTest, HierarchyEnumeratesNewestFirstAndRenumbersDepths)
{
    ts_actor* root = Make("root");
    ts_actor* a = Make("A", root);
    ts_actor* b = Make("B", root);
    ts_actor* c = Make("C", root);
    std::vector<ts_actor*> seen;
    TsActorEnum(
        root,
        [](ts_actor* x, void* arg) -> uint32_t {
            ((std::vector<ts_actor*>*)arg)->push_back(x);
            return 0;
        },
        &seen);
    // Enumeration runs newest first, C, B, A, because each add links at the head.
    EXPECT_EQ(seen, (std::vector<ts_actor*>{c, b, a}));

    // A subtree moved deeper is renumbered; removed, it starts again from 0.
    ts_actor* leaf = Make("leaf", a);
    // With root at 0 and A at 1, the leaf is at 2.
    EXPECT_EQ(leaf->depth, 2);
    // TsActorRemove returns the actor, so it can be passed straight to TsActorAdd. Under C at
    // depth 1, A becomes 2 and the leaf 3.
    TsActorAdd(c, TsActorRemove(a));
    EXPECT_EQ(a->depth, 2);
    EXPECT_EQ(leaf->depth, 3);
    // Removed, A becomes a root at depth 0 and the leaf drops to 1.
    TsActorRemove(a);
    EXPECT_EQ(a->depth, 0);
    EXPECT_EQ(leaf->depth, 1);
    EXPECT_EQ(a->parent, nullptr);

    // Linked actors are not freed; adding below itself is refused.
    TsActorFree(b);
    ASSERT_EQ(Failures().size(), 1u);
    EXPECT_NE(Failures()[0].find("Actor still in hierarchy, call TsActorRemove."),
              std::string::npos);
    // The leaf is A's descendant, so adding A under it is refused and nothing is linked.
    EXPECT_EQ(TsActorAdd(leaf, a), nullptr);
    EXPECT_EQ(leaf->children, nullptr);

    // The enumeration callback may free the child it is given; a non-zero result stops.
    uint32_t r = TsActorEnum(
        root,
        [](ts_actor* x, void*) -> uint32_t {
            TsActorFree(TsActorRemove(x));
            return 0;
        },
        NULL);
    // root still holds C and B here. The callback removes and frees each one, and the enumeration
    // ends with 0 and no children left.
    EXPECT_EQ(r, 0u);
    EXPECT_EQ(root->children, nullptr);
    // A was detached earlier, so freeing the root does not reach it.
    TsActorFree(a);
    TsActorFree(root);
}

TEST_F(ActorTest, PathSearch)
{
    ts_actor* root = Make("root");
    ts_actor* a1 = Make("a", root);
    ts_actor* a2 = Make("a", root);
    Make("x", root);
    ts_actor* b1 = Make("b", a1);
    ts_actor* b2 = Make("b", a2);
    Make("c", a2);
    // The unnamed child has a null identifier and is still among the null-path results.
    Make(NULL, root);
    struct Case
    {
        const char* name;
        const char* path;
        int32_t max;
        std::vector<ts_actor*> want;
    };
    // Results come newest first, so a2 comes before a1. A nullptr entry means that slot's actor is
    // not checked and only the count is.
    const Case cases[] = {
        {"repeated slashes", "/a//b", 10, {b2, b1}},
        {"trailing slash names the level", "a/", 10, {a2, a1}},
        {"pattern", "?/*", 10, {nullptr, b2, b1}},
        {"max reached stops early", "a/b", 1, {b2}},
        {"no match", "z", 10, {}},
        {"null path: every child", NULL, 10, {nullptr, nullptr, a2, a1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ts_actor* found[10] = {};
        // found holds 10 slots, which covers every case's maximum.
        uint32_t n = TsActorFindManyByPath(root, c.path, found, c.max);
        ASSERT_EQ(n, c.want.size());
        for (size_t i = 0; i < n; i++) {
            if (c.want[i] != nullptr) {
                EXPECT_EQ(found[i], c.want[i]);
            }
        }
    }
    // Only a2 has a child named "c".
    EXPECT_EQ(TsActorFindByPath(root, "a/c")->parent, a2);
    EXPECT_EQ(TsActorFindByPath(root, "a/b"), b2); // max 1: the first found
    EXPECT_EQ(TsActorFindByPath(root, "q"), nullptr);
    TsActorFree(root);
}

TEST_F(ActorTest, ActorToActorMatchesBruteForce)
{
    ts_actor* root = Make("root");
    ts_actor* p = Make("p", root);
    ts_actor* c1 = Make("c1", p);
    ts_actor* c2 = Make("c2", p);
    ts_actor* g = Make("g", c1);
    ts_actor* other = Make("other");
    Place(p, 4000, 1, 2, 3);
    Place(c1, 9000, -2, 0, 1);
    Place(c2, 30000, 0, 5, 0);
    Place(g, 100, 0.5f, 0.5f, 0.5f);
    g->t.t.mat.m[0][0] *= 2; // a scale: general inverse needed through g
    Place(other, 1234, 7, 7, 7);

    struct Case
    {
        const char* name;
        ts_actor* a;
        ts_actor* b;
    };
    const Case cases[] = {{"child to parent", c1, p}, {"parent to child", p, c1},
                          {"cousins", g, c2},         {"up two", g, p},
                          {"down two", root, g},      {"scaled to parent", g, c1},
                          {"parent to scaled", c1, g}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ts_matrix34 m, inv_b, want;
        // The expected matrix is World(a) × inverse(World(b)), which takes a point in a's space
        // into b's. c1 to p therefore reduces to c1's own transform.
        TsActorToActorMatrix34(&m, c.a, c.b);
        ts_matrix34 wa = World(c.a), wb = World(c.b);
        TsMatrix34Inverse(&inv_b, &wb);
        TsMatrix34Mul(&want, &wa, &inv_b);
        ExpectNear(m, want);
    }
    ts_matrix34 m, id;
    TsMatrix34Identity(&id);
    // An actor to itself gives the identity matrix and reports the identity kind.
    EXPECT_EQ(TsActorToActorMatrix34(&m, g, g), TS_TRANSFORM_IDENTITY);
    ExpectNear(m, id);
    c1->t.type = TS_TRANSFORM_MATRIX34_LP;
    // A one-step path through an actor of the LP kind reports that kind.
    EXPECT_EQ(TsActorToActorMatrix34(&m, c1, p), TS_TRANSFORM_MATRIX34_LP);
    // A null second actor is the root of a's tree.
    TsActorToActorMatrix34(&m, g, NULL);
    ExpectNear(m, World(g));
    // Different trees: both roots' placements are taken in one common space.
    ts_matrix34 inv_other, want;
    ts_matrix34 w_other = World(other);
    TsMatrix34Inverse(&inv_other, &w_other);
    ts_matrix34 w_g = World(g);
    TsMatrix34Mul(&want, &w_g, &inv_other);
    TsActorToActorMatrix34(&m, g, other);
    ExpectNear(m, want);
    ts_matrix34 r;
    uint8_t kind = 99;
    // The call gives 1 when the second actor is an ancestor of the first and 0 for an actor in
    // another tree. An actor to itself gives 1 with the identity kind.
    EXPECT_EQ(TsActorToRootMatrix34Typed(g, p, &r, &kind), 1u);
    EXPECT_EQ(TsActorToRootMatrix34Typed(g, other, &r, &kind), 0u);
    EXPECT_EQ(TsActorToRootMatrix34Typed(p, p, &r, &kind), 1u);
    EXPECT_EQ(kind, TS_TRANSFORM_IDENTITY);
    TsActorFree(root);
    TsActorFree(other);
}

TEST_F(ActorTest, RelinkKeepsWorldPlacementForEveryKind)
{
    struct Case
    {
        const char* name;
        uint16_t kind;
        uint16_t want_kind;
    };
    // Translation and identity cannot hold the turn the relink adds, so they become matrices.
    const Case cases[] = {
        {"matrix", TS_TRANSFORM_MATRIX34, TS_TRANSFORM_MATRIX34},
        {"length-preserving", TS_TRANSFORM_MATRIX34_LP, TS_TRANSFORM_MATRIX34_LP},
        {"quaternion", TS_TRANSFORM_QUAT, TS_TRANSFORM_QUAT},
        {"euler", TS_TRANSFORM_EULER, TS_TRANSFORM_EULER},
        {"look-up", TS_TRANSFORM_LOOK_UP, TS_TRANSFORM_LOOK_UP},
        {"translation becomes a matrix", TS_TRANSFORM_TRANSLATION, TS_TRANSFORM_MATRIX34},
        {"identity becomes a matrix", TS_TRANSFORM_IDENTITY, TS_TRANSFORM_MATRIX34},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ts_actor* root = Make("root");
        ts_actor* from = Make("from", root);
        ts_actor* to = Make("to", root);
        ts_actor* a = Make("a", from);
        // Turns about y only: a look-up transform keeps its up vector.
        Place(from, 5000, 1, 2, 3, true);
        Place(to, 20000, -4, 0, 2, true);
        ts_transform src;
        src.type = TS_TRANSFORM_MATRIX34;
        TsMatrix34RotateY(&src.t.mat, 3000);
        TsMatrix34PostTranslate(&src.t.mat, 0.5f, 1, 0);
        a->t.type = c.kind;
        // Euler needs an order before a matrix can be turned into it.
        if (c.kind == TS_TRANSFORM_EULER)
            a->t.t.euler.e.order = TS_EULER_XYZ_S;
        if (c.kind == TS_TRANSFORM_LOOK_UP)
            a->t.t.look_up.up = ts_vector3{{0, 0, 0}};
        // The source matrix is converted into a's kind before the relink, so each kind starts from
        // the same placement.
        TsTransformToTransform(&a->t, &src);
        ts_matrix34 before = World(a);
        TsActorRelink(to, a);
        EXPECT_EQ(a->parent, to);
        EXPECT_EQ(a->depth, 2);
        EXPECT_EQ(a->t.type, c.want_kind);
        // The tolerance is looser than ExpectNear's default.
        ExpectNear(World(a), before, 2e-3f);
        // Relinking to the present parent changes nothing.
        ts_transform t = a->t;
        TsActorRelink(to, a);
        EXPECT_EQ(std::memcmp(&t, &a->t, sizeof t), 0);
        // Freeing the root frees from, to and a with it.
        TsActorFree(root);
    }
    // Between parents of different scale, or under a parent turned about another axis, a kind that
    // cannot hold the new matrix (scale for the rotation kinds, the up vector for a look-up)
    // becomes a matrix; the world placement is kept either way.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ts_actor* root = Make("root");
        ts_actor* from = Make("from", root);
        ts_actor* to = Make("to", root);
        ts_actor* a = Make("a", from);
        Place(from, 5000, 1, 2, 3, true);
        // to is turned about z and scaled by 2 while from turns about y, so in this loop the
        // relink gives every kind a matrix.
        Place(to, 9000, -4, 0, 2);
        TsMatrix34PreScale(&to->t.t.mat, 2, 2, 2);
        ts_transform src;
        src.type = TS_TRANSFORM_MATRIX34;
        TsMatrix34RotateY(&src.t.mat, 3000);
        TsMatrix34PostTranslate(&src.t.mat, 0.5f, 1, 0);
        a->t.type = c.kind;
        if (c.kind == TS_TRANSFORM_EULER)
            a->t.t.euler.e.order = TS_EULER_XYZ_S;
        if (c.kind == TS_TRANSFORM_LOOK_UP)
            a->t.t.look_up.up = ts_vector3{{0, 0, 0}};
        TsTransformToTransform(&a->t, &src);
        ts_matrix34 before = World(a);
        TsActorRelink(to, a);
        EXPECT_EQ(a->t.type, TS_TRANSFORM_MATRIX34);
        ExpectNear(World(a), before, 2e-3f);
        TsActorFree(root);
    }
    // A placement an identity or translation can hold keeps its kind.
    ts_matrix34 m;
    TsMatrix34Translate(&m, 1, 2, 3);
    ts_transform t = {};
    t.type = TS_TRANSFORM_TRANSLATION;
    // The setter is called directly: a pure translation keeps the translation kind and takes z = 3
    // from the matrix.
    v1db_transform_set_keeping_placement(&t, &m);
    EXPECT_EQ(t.type, TS_TRANSFORM_TRANSLATION);
    EXPECT_EQ(t.t.translate.t.v[2], 3.0f);
    TsMatrix34Identity(&m);
    // An identity matrix keeps the identity kind.
    t.type = TS_TRANSFORM_IDENTITY;
    v1db_transform_set_keeping_placement(&t, &m);
    EXPECT_EQ(t.type, TS_TRANSFORM_IDENTITY);
}

TEST_F(ActorTest, CameraMatricesForEveryType)
{
    ts_actor* cam = Make("cam", NULL, TS_ACTOR_CAMERA);
    ts_camera* c = (ts_camera*)cam->type_data;
    c->hither_z = 1;
    c->yon_z = 10;
    c->aspect = 2;
    c->width = 4;
    c->height = 3;
    // The global origin is added to screen x and y after the divide, as the +0.25 and -0.5 in the
    // cases show.
    v1db.origin = ts_vector2{{0.25f, -0.5f}};
    struct Case
    {
        const char* name;
        uint8_t type;
        ts_token token;
        ts_vector3 view; // a view-space point
        ts_vector3 ndc;  // its X/W, Y/W, Z/W
    };
    // cos over sin of 4095 is the cotangent of half the default field of view.
    const float c8190 = TsAngleCos(4095) / TsAngleSin(4095);
    // Perspective x is c8190 / aspect / depth + origin: 1 × c8190 / 2 / 5 + 0.25. z with hither 1
    // and yon 10 at depth 5 is (-11 + 20/5) / 9 = -7/9. Hither maps to 1 and yon to -1 in the
    // parallel cases.
    const Case cases[] = {
        {"parallel at hither",
         TS_CAMERA_PARALLEL,
         TS_TOKEN_PARALLEL,
         {{2, 1.5f, -1}},
         {{2 * 2 / 8.0f + 0.25f, 1 - 0.5f, 1}}},
        {"parallel at yon",
         TS_CAMERA_PARALLEL,
         TS_TOKEN_PARALLEL,
         {{0, 0, -10}},
         {{0.25f, -0.5f, -1}}},
        {"perspective",
         TS_CAMERA_PERSPECTIVE,
         TS_TOKEN_PERSPECTIVE,
         {{1, 0.5f, -5}},
         {{c8190 / 2 / 5 + 0.25f, c8190 * 0.5f / 5 - 0.5f, (-11 + 20 / 5.0f) / 9}}},
        {"plain parallel",
         TS_CAMERA_PARALLEL_PLAIN,
         TS_TOKEN_PARALLEL,
         {{2, 1.5f, -1}},
         {{0.5f, 0.5f, 0}}},
        {"plain parallel at yon",
         TS_CAMERA_PARALLEL_PLAIN,
         TS_TOKEN_PARALLEL,
         {{0, 0, -10}},
         {{0, 0, -1}}},
        {"plain perspective",
         TS_CAMERA_PERSPECTIVE_PLAIN,
         TS_TOKEN_PERSPECTIVE,
         {{1, 0.5f, -5}},
         {{c8190 / 2 / 5, c8190 * 0.5f / 5, (-11 + 20 / 5.0f) / 9}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c->type = k.type;
        ts_matrix4 m;
        // Each type returns its token, and the point is mapped and then divided by w.
        ASSERT_EQ(CameraToScreenMatrix4(&m, cam), k.token);
        ts_vector4 p;
        TsMatrix4ApplyP(&p, &k.view, &m);
        for (int i = 0; i < 3; i++)
            EXPECT_NEAR(p.v[i] / p.v[3], k.ndc.v[i], 1e-4f) << "axis " << i;
    }
    // Type 2 leaves the matrix as it was; unknown types give 0.
    ts_matrix4 m;
    TsMatrix4Scale(&m, 7, 7, 7);
    // MATRIX_KEEP leaves the matrix as scaled by 7 and still returns the perspective token.
    c->type = TS_CAMERA_MATRIX_KEEP;
    EXPECT_EQ(CameraToScreenMatrix4(&m, cam), (ts_token)TS_TOKEN_PERSPECTIVE);
    EXPECT_EQ(m.m[0][0], 7.0f);
    // Type 9 gives 0 without adding a failure.
    c->type = 9;
    EXPECT_EQ(CameraToScreenMatrix4(&m, cam), 0u);
    EXPECT_TRUE(Failures().empty());

    // A parallel camera of zero size (as read from a file) is a warning, not a failure.
    c->type = TS_CAMERA_PARALLEL;
    c->width = 0;
    // The zero-width camera returns 0, leaves the 7-scale matrix in place and adds exactly one
    // warning.
    EXPECT_EQ(CameraToScreenMatrix4(&m, cam), 0u);
    EXPECT_EQ(m.m[0][0], 7.0f);
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_NE(Warnings()[0].find("Parallel camera has zero width"), std::string::npos);
    EXPECT_TRUE(Failures().empty());
    // A camera actor without type data is reported, never read.
    ts_actor* bare = Make("bare", NULL, TS_ACTOR_NONE);
    // The type is changed after allocation, so this camera actor has no type data. Both calls must
    // return 0 rather than read it.
    bare->type = TS_ACTOR_CAMERA;
    EXPECT_EQ(CameraToScreenMatrix4(&m, bare), 0u);
    EXPECT_EQ(TsScreenZToCamera(bare, 0), 0.0f);
    TsActorFree(bare);

    // Actor to screen: the actor's placement in camera space comes first.
    c->type = TS_CAMERA_PERSPECTIVE;
    c->width = 4;
    ts_actor* world = Make("world");
    // cam keeps the identity placement a new actor has, so camera space is world space here.
    // thing's origin lands where the view point (1, 0.5, -5) did.
    TsActorAdd(world, cam);
    ts_actor* thing = Make("thing", world);
    Place(thing, 0, 1, 0.5f, -5);
    ts_matrix4 ms;
    EXPECT_EQ(TsActorToScreenMatrix4(&ms, thing, cam), (ts_token)TS_TOKEN_PERSPECTIVE);
    ts_vector4 p;
    ts_vector3 origin = {{0, 0, 0}};
    TsMatrix4ApplyP(&p, &origin, &ms);
    EXPECT_NEAR(p.v[0] / p.v[3], c8190 / 2 / 5 + 0.25f, 1e-4f);
    // cam is removed before it is freed, since a linked actor is not freed.
    TsActorFree(TsActorRemove(cam));
    TsActorFree(world);
    // The origin is global and is put back to zero for later tests.
    v1db.origin = ts_vector2{{0, 0}};
}

TEST_F(ActorTest, BoundsOfModelActors)
{
    ts_actor* light = Make("light", NULL, TS_ACTOR_LIGHT);
    ts_bounds3 b;
    // An actor with no model below it gives inverted empty bounds, FLT_MAX to -FLT_MAX on each
    // axis.
    TsActorToBounds(&b, light);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(b.min.v[i], FLT_MAX);
        EXPECT_EQ(b.max.v[i], -FLT_MAX);
    }
    ts_model* model = TsModelAllocate("box", 0, 0);
    model->bounds = ts_bounds3{{{-1, -1, -1}}, {{1, 2, 3}}};
    ts_actor* m = Make("m", light, TS_ACTOR_MODEL);
    m->model = model;
    Place(m, 16384, 10, 0, 0); // quarter turn about z: x' = -y, y' = x
    // After the quarter turn, model y in [-1, 2] gives x' = -y in [-2, 1], which plus 10 is [8,
    // 11]. Model x in [-1, 1] gives y' in [-1, 1], and z keeps its maximum of 3.
    TsActorToBounds(&b, light);
    EXPECT_NEAR(b.min.v[0], 8, 1e-4f);
    EXPECT_NEAR(b.max.v[0], 11, 1e-4f);
    EXPECT_NEAR(b.min.v[1], -1, 1e-4f);
    EXPECT_NEAR(b.max.v[1], 1, 1e-4f);
    EXPECT_NEAR(b.max.v[2], 3, 1e-4f);
    TsActorFree(light);
    // The model is freed on its own, after the actors that refer to it.
    TsModelFree(model);
}

} // namespace
