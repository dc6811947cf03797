// Model operations on a document's actors: each page's operation on one model and on a tree, the
// angle conversion, the refusals with their messages, and the hints that announce the changes.
#include "app/tools/ModelOperations.h"

#include "ObjectToolsFixture.h"
#include "app/glue/InternalObject.h"

#include <cmath>
#include <limits>

using namespace object_tools_test;

namespace {

// Adds helpers for applying an operation to the fixture's document and for checking the vertices,
// face directions and message boxes it leaves behind.
class ModelOperationsTest : public ObjectToolsTest
{
protected:
    ModelOperationResult Apply(ts_actor* actor, const ModelOperationValues& values)
    {
        return ApplyModelOperation(doc.get(), actor, values);
    }

    // Transformed maps each point through m, giving the positions the vertices should have after a
    // known rotation.
    static std::vector<ts_vector3> Transformed(const std::vector<ts_vector3>& points,
                                               const ts_matrix34& m)
    {
        std::vector<ts_vector3> out;
        for (const ts_vector3& p : points) {
            ts_vector3 q;
            TsMatrix34ApplyP(&q, &p, &m);
            out.push_back(q);
        }
        return out;
    }

    // For each face, the sign of its normal against the direction from the model's centre to the
    // face's centre: all alike for a closed model wound one way.
    static std::vector<int> FaceSides(const ts_model* m)
    {
        // The centre is the mean vertex position, with each term divided by the count as it is
        // summed.
        ts_vector3 centre = V(0, 0, 0);
        for (int i = 0; i < m->nvertices; ++i)
            for (int k = 0; k < 3; ++k)
                centre.v[k] += m->vertices[i].p.v[k] / m->nvertices;
        std::vector<int> sides;
        for (int f = 0; f < m->nfaces; ++f) {
            float dot = 0;
            for (int k = 0; k < 3; ++k) {
                float c = 0;
                for (int j = 0; j < 3; ++j)
                    c += m->vertices[m->faces[f].vertices[j]].p.v[k] / 3;
                // The first three components of the face's eqn serve as its normal; the sign of
                // the dot product says whether the face points away from the centre or towards it.
                dot += (c - centre.v[k]) * m->faces[f].eqn.v[k];
            }
            sides.push_back(dot > 0 ? 1 : -1);
        }
        return sides;
    }

    // A refusal must show exactly one message box with the given text; the caller queues the box's
    // answer first.
    void ExpectRefusedWith(const char* message)
    {
        const auto& calls = ui.MessageBox().Calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].text, message);
        EXPECT_TRUE(recorder.hints.empty()) << "a refusal sends no hint";
    }
};

// Page gives default values with only the page set, so each test changes just the fields it is
// about.
ModelOperationValues Page(int page)
{
    ModelOperationValues v;
    v.page = page;
    return v;
}

} // namespace

TEST(ModelOperationAngles, DegreesAreTruncatedToEngineUnits)
{
    struct Case
    {
        float degrees;
        ts_angle units;
    };
    const Case cases[] = {
        {90.0f, 16384}, {45.9f, 8355},   {0.004f, 0},  {-90.0f, 49152},
        {360.0f, 0},    {450.0f, 16384}, {-0.004f, 0}, {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        EXPECT_EQ(DegreesToEngineAngle(c.degrees), c.units);
    }
}

// The fit radius is accepted from 0.00001 to 100000 inclusive; non-finite numbers, axes outside 0
// to 2 and pages beyond the listed ones are refused as well.
TEST(ModelOperationValuesCheck, RefusesAFitRadiusOutOfRangeAndUnlistedChoices)
{
    struct Case
    {
        const char* name;
        void (*change)(ModelOperationValues*);
        bool ok;
    };
    const Case cases[] = {
        {"defaults", [](ModelOperationValues*) {}, true},
        {"smallest radius", [](ModelOperationValues* v) { v->fitRadius = 0.00001f; }, true},
        {"largest radius", [](ModelOperationValues* v) { v->fitRadius = 100000.0f; }, true},
        {"radius 0", [](ModelOperationValues* v) { v->fitRadius = 0.0f; }, false},
        {"radius too large", [](ModelOperationValues* v) { v->fitRadius = 100001.0f; }, false},
        {"infinite offset",
         [](ModelOperationValues* v) { v->offset[1] = std::numeric_limits<float>::infinity(); },
         false},
        {"axis 3", [](ModelOperationValues* v) { v->swapAxisB = 3; }, false},
        {"page 4", [](ModelOperationValues* v) { v->page = 4; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelOperationValues v;
        c.change(&v);
        std::string message;
        EXPECT_EQ(CheckModelOperationValues(v, &message), c.ok);
        // Only the refused cases whose name starts with "radius" have their message checked, since
        // the other refusals carry other messages.
        if (std::string(c.name).rfind("radius", 0) == 0 && !c.ok) {
            EXPECT_EQ(message, kFitRadiusRangeMessage);
        }
    }
}

// Axis 1 turns about Y, matched against TsMatrix34RotateY; 45.9 degrees must turn by the truncated
// 8355 units, not by the exact value.
TEST_F(ModelOperationsTest, RotationTurnsTheVerticesByTheTruncatedAngle)
{
    for (float degrees : {90.0f, 45.9f}) {
        SCOPED_TRACE(degrees);
        // Each pass builds a fresh actor, so the second angle starts from unturned vertices and
        // its hints are counted on their own.
        ts_actor* actor = ModelActor("turned", Tetrahedron("turned", 1, 0, 0));
        AddTree(actor);
        const std::vector<ts_vector3> before = Vertices(actor->model);
        ModelOperationValues v = Page(kModelPageRotation);
        v.rotationAxis = 1;
        v.rotationAngle = degrees;
        EXPECT_EQ(Apply(actor, v), ModelOperationResult::Applied);
        ts_matrix34 turn;
        TsMatrix34RotateY(&turn, degrees == 90.0f ? 16384 : 8355);
        ExpectNear(Vertices(actor->model), Transformed(before, turn));
        // A change to one model sends just hint 304.
        EXPECT_EQ(recorder.Codes(), std::vector<int>{304});
    }
}

TEST_F(ModelOperationsTest, TranslationAndScalingOfOneModel)
{
    struct Case
    {
        const char* name;
        ModelOperationValues values;
        ts_vector3 scale;
        ts_vector3 move;
    };
    // values builds the page's default values and then lets the case change them, so each entry in
    // the table can be a constant.
    auto values = [](int page, auto change) {
        ModelOperationValues v = Page(page);
        change(&v);
        return v;
    };
    const Case cases[] = {
        {"by offset",
         values(kModelPageTranslation,
                [](ModelOperationValues* v) {
                    v->offset[0] = 1;
                    v->offset[2] = -2;
                }),
         V(1, 1, 1), V(1, 0, -2)},
        {"re-centre on (1, 2, 3)",
         values(kModelPageTranslation,
                [](ModelOperationValues* v) {
                    // Re-centring on (1, 2, 3) moves every vertex by (-1, -2, -3), which puts that
                    // point at the origin.
                    v->translationKind = kTranslateRecentreOn;
                    v->centre[0] = 1;
                    v->centre[1] = 2;
                    v->centre[2] = 3;
                }),
         V(1, 1, 1), V(-1, -2, -3)},
        {"whole model",
         values(kModelPageScaling, [](ModelOperationValues* v) { v->wholeScale = 3; }), V(3, 3, 3),
         V(0, 0, 0)},
        {"by axis",
         values(kModelPageScaling,
                [](ModelOperationValues* v) {
                    v->scaleKind = kScaleByAxis;
                    v->scale[0] = 2;
                    v->scale[1] = 0.5f;
                    // A negative factor is accepted and mirrors the model along that axis.
                    v->scale[2] = -1;
                }),
         V(2, 0.5f, -1), V(0, 0, 0)},
        // The tetrahedron's farthest corner lies 4 from the origin: fitting 2 halves it.
        {"fit radius 2 on radius 4",
         values(kModelPageScaling,
                [](ModelOperationValues* v) {
                    v->scaleKind = kScaleToFitRadius;
                    v->fitRadius = 2;
                }),
         V(0.5f, 0.5f, 0.5f), V(0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ts_actor* actor = ModelActor("m", Tetrahedron("m", 2, 0, 0));
        AddTree(actor);
        // The fit case relies on this radius of 4 from Tetrahedron(2, 0, 0).
        ASSERT_FLOAT_EQ(actor->model->radius, 4.0f);
        const std::vector<ts_vector3> before = Vertices(actor->model);
        EXPECT_EQ(Apply(actor, c.values), ModelOperationResult::Applied);
        std::vector<ts_vector3> expected;
        for (const ts_vector3& p : before)
            expected.push_back(V(p.v[0] * c.scale.v[0] + c.move.v[0],
                                 p.v[1] * c.scale.v[1] + c.move.v[1],
                                 p.v[2] * c.scale.v[2] + c.move.v[2]));
        ExpectNear(Vertices(actor->model), expected);
        EXPECT_EQ(recorder.Codes(), std::vector<int>{304});
        // A successful operation shows no message box.
        EXPECT_TRUE(ui.MessageBox().Calls().empty());
    }
}

// Swapping an axis with itself leaves the vertices exactly as they were, a tolerance of 0, yet
// hint 304 is still sent.
TEST_F(ModelOperationsTest, SwapWithTheSameAxisChangesNothingButStillRedraws)
{
    ts_actor* actor = ModelActor("m", Tetrahedron("m", 1, 2, 3));
    AddTree(actor);
    const std::vector<ts_vector3> before = Vertices(actor->model);
    ModelOperationValues v = Page(kModelPageAxisMunging);
    v.swapAxisA = v.swapAxisB = 2;
    EXPECT_EQ(Apply(actor, v), ModelOperationResult::Applied);
    ExpectNear(Vertices(actor->model), before, 0);
    EXPECT_EQ(recorder.Codes(), std::vector<int>{304});

    // Clearing the recorder lets the second apply's hints be checked on their own.
    recorder.Clear();
    // Swapping axes 0 and 2 exchanges x and z exactly; this sends hint 140 with no object, then
    // 304.
    v.swapAxisA = 0;
    EXPECT_EQ(Apply(actor, v), ModelOperationResult::Applied);
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(actor->model->vertices[i].p.v[0], before[i].v[2]);
        EXPECT_EQ(actor->model->vertices[i].p.v[2], before[i].v[0]);
    }
    EXPECT_EQ(recorder.Codes(), (std::vector<int>{140, 304}));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(recorder.hints[0].object));
}

TEST_F(ModelOperationsTest, InvertingAnAxisKeepsTheFacesFacingTheSameWay)
{
    ts_actor* actor = ModelActor("m", Tetrahedron("m", 1, 1, 1));
    AddTree(actor);
    const std::vector<ts_vector3> before = Vertices(actor->model);
    const std::vector<int> sides = FaceSides(actor->model);
    // All four faces must point the same way before the operation, or the comparison after it
    // proves nothing.
    ASSERT_EQ(sides, std::vector<int>(4, sides[0])) << "the fixture is wound one way";
    ModelOperationValues v = Page(kModelPageAxisMunging);
    v.axisOperation = kAxisInvert;
    v.invertAxis = 2;
    EXPECT_EQ(Apply(actor, v), ModelOperationResult::Applied);
    for (size_t i = 0; i < before.size(); ++i) {
        // Inverting axis 2 negates z and leaves x alone, yet every face keeps the sign it had
        // against the centre, so mirroring does not turn the model inside out.
        EXPECT_EQ(actor->model->vertices[i].p.v[2], -before[i].v[2]);
        EXPECT_EQ(actor->model->vertices[i].p.v[0], before[i].v[0]);
    }
    EXPECT_EQ(FaceSides(actor->model), sides);
    EXPECT_EQ(recorder.Codes(), (std::vector<int>{140, 304}));
}

// Both the parent and the actor are rotated and moved, and the actor is also scaled by 2; forcing
// the identity must carry all of the actor's own transform into its vertices, so its world
// positions stay put.
TEST_F(ModelOperationsTest, ForceIdentityKeepsTheGeometryInTheWorld)
{
    ts_actor* top = ModelActor("top", nullptr);
    TsMatrix34RotateZ(&top->t.t.mat, 5000);
    top->t.t.mat.m[3][1] = 4;
    ts_actor* actor = ModelActor("m", Tetrahedron("m", 1, 0, 0), top);
    TsMatrix34RotateY(&actor->t.t.mat, 12000);
    TsMatrix34PostScale(&actor->t.t.mat, 2, 2, 2);
    actor->t.t.mat.m[3][0] = 3;
    AddTree(top);
    const std::vector<ts_vector3> world = WorldVertices(actor);
    ModelOperationValues v = Page(kModelPageTranslation);
    v.translationKind = kTranslateForceIdentity;
    EXPECT_EQ(Apply(actor, v), ModelOperationResult::Applied);
    ExpectIdentity(actor);
    ExpectNear(WorldVertices(actor), world);
    EXPECT_EQ(top->t.t.mat.m[3][1], 4.0f) << "the parent keeps its placement";
}

TEST_F(ModelOperationsTest, ReCentringModelDataKeepsTheWorldPlace)
{
    // A tetrahedron whose corners sit near (5, 5, 5), so the model data starts well off the
    // origin.
    ts_actor* actor = ModelActor("m", Tetrahedron("m", 5, 5, 5));
    AddTree(actor);
    const std::vector<ts_vector3> world = WorldVertices(actor);
    ModelOperationValues v = Page(kModelPageTranslation);
    v.translationKind = kTranslateRecentreModelData;
    EXPECT_EQ(Apply(actor, v), ModelOperationResult::Applied);
    // Re-centring the model data centres its bounds on the origin (min + max = 0 on each axis),
    // while the world vertices stay put, so the shift is taken up by the actor's placement.
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(actor->model->bounds.min.v[k] + actor->model->bounds.max.v[k], 0, 1e-5f);
    ExpectNear(WorldVertices(actor), world);
}

// Without the hierarchy option, an actor with no model is refused on every page.
TEST_F(ModelOperationsTest, OneObjectWithoutAModelIsRefused)
{
    ts_actor* actor = ModelActor("empty", nullptr);
    AddTree(actor);
    for (int page :
         {kModelPageTranslation, kModelPageScaling, kModelPageRotation, kModelPageAxisMunging}) {
        SCOPED_TRACE(page);
        // An answer is queued for each of the four refusals, one message box apiece.
        ui.MessageBox().QueueAnswer(platform::kIdOk);
        EXPECT_EQ(Apply(actor, Page(page)), ModelOperationResult::Refused);
    }
    for (const auto& call : ui.MessageBox().Calls()) {
        EXPECT_EQ(call.text, kNoModelDataMessage);
        EXPECT_EQ(call.caption, "Error!");
        // Each refusal shows kNoModelDataMessage, captioned "Error!", with only an OK button and
        // an information icon.
        EXPECT_EQ(call.type, platform::kMbOk | platform::kMbIconInformation);
    }
    EXPECT_TRUE(recorder.hints.empty());
}

// With the hierarchy on, an actor without a model still has its tree changed by everything but
// fitting and axis munging, which need its own model.
TEST_F(ModelOperationsTest, TheTreeOfAnActorWithoutAModel)
{
    struct Case
    {
        const char* name;
        int page;
        void (*change)(ModelOperationValues*);
        bool applied;
    };
    const Case cases[] = {
        {"by offset", kModelPageTranslation, [](ModelOperationValues* v) { v->offset[0] = 1; },
         true},
        {"re-centre on", kModelPageTranslation,
         [](ModelOperationValues* v) {
             v->translationKind = kTranslateRecentreOn;
             v->centre[1] = 1;
         },
         true},
        {"force identity", kModelPageTranslation,
         [](ModelOperationValues* v) { v->translationKind = kTranslateForceIdentity; }, true},
        {"re-centre model data", kModelPageTranslation,
         [](ModelOperationValues* v) { v->translationKind = kTranslateRecentreModelData; }, true},
        {"whole model", kModelPageScaling, [](ModelOperationValues* v) { v->wholeScale = 2; },
         true},
        {"by axis", kModelPageScaling,
         [](ModelOperationValues* v) {
             v->scaleKind = kScaleByAxis;
             v->scale[2] = 3;
         },
         true},
        {"rotation", kModelPageRotation, [](ModelOperationValues*) {}, true},
        {"fit radius", kModelPageScaling,
         [](ModelOperationValues* v) { v->scaleKind = kScaleToFitRadius; }, false},
        {"swap", kModelPageAxisMunging, [](ModelOperationValues*) {}, false},
        {"invert", kModelPageAxisMunging,
         [](ModelOperationValues* v) { v->axisOperation = kAxisInvert; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds its own group and child, and deletes them at the end of the pass, so no
        // case sees another's changes.
        ts_actor* top = ModelActor("group", nullptr);
        ts_actor* child = ModelActor("part", Tetrahedron("part", 3, 0, 0), top);
        child->t.t.mat.m[3][2] = 1;
        AddTree(top);
        const std::vector<ts_vector3> world = WorldVertices(child);
        ModelOperationValues v = Page(c.page);
        v.hierarchy = 1;
        c.change(&v);
        // Only the refused cases show a message box, so only they queue an answer.
        if (!c.applied)
            ui.MessageBox().QueueAnswer(platform::kIdOk);
        EXPECT_EQ(Apply(top, v),
                  c.applied ? ModelOperationResult::Applied : ModelOperationResult::Refused);
        if (c.applied) {
            EXPECT_EQ(recorder.Codes().back(), 304);
            // Forcing the identity and re-centring model data must keep the child where it is in
            // the world; every other applied case, including rotation with its default values,
            // must move it by more than 0.1 summed over all coordinates.
            const bool keepsPlace = c.page == kModelPageTranslation &&
                                    (v.translationKind == kTranslateForceIdentity ||
                                     v.translationKind == kTranslateRecentreModelData);
            const std::vector<ts_vector3> now = WorldVertices(child);
            float moved = 0;
            for (size_t i = 0; i < now.size(); ++i)
                for (int k = 0; k < 3; ++k)
                    moved += std::fabs(now[i].v[k] - world[i].v[k]);
            if (keepsPlace)
                EXPECT_LT(moved, 1e-3f) << "the geometry keeps its place";
            else
                EXPECT_GT(moved, 0.1f) << "the child's geometry moved";
        } else {
            ASSERT_FALSE(ui.MessageBox().Calls().empty());
            EXPECT_EQ(ui.MessageBox().Calls().back().text, kNoModelDataMessage);
            EXPECT_TRUE(recorder.hints.empty());
            // A refusal leaves the child's world vertices exactly where they were.
            ExpectNear(WorldVertices(child), world, 0);
        }
        doc->DeleteWorldObject(doc->FindWorldObjectByActor(top));
    }
}

TEST_F(ModelOperationsTest, TreeTranslationKeepsTheTopPlacementAndMovesTheGeometry)
{
    ts_actor* top = ModelActor("top", Tetrahedron("top"));
    // The top is turned a quarter turn (16384) about Z, so its own y axis lies along the world's
    // -x.
    TsMatrix34RotateZ(&top->t.t.mat, 16384);
    ts_actor* child = ModelActor("child", Tetrahedron("child"), top);
    TsMatrix34RotateX(&child->t.t.mat, 9000);
    child->t.t.mat.m[3][0] = 2;
    AddTree(top);
    const ts_matrix34 topBefore = top->t.t.mat;
    const std::vector<ts_vector3> topWorld = WorldVertices(top);
    const std::vector<ts_vector3> childWorld = WorldVertices(child);
    ModelOperationValues v = Page(kModelPageTranslation);
    v.hierarchy = 1;
    v.offset[1] = 1; // along the top actor's own y, which the world sees as -x
    EXPECT_EQ(Apply(top, v), ModelOperationResult::Applied);
    // The top's matrix is compared exactly: the offset goes into the geometry, not into the top's
    // placement.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(top->t.t.mat.m[r][c], topBefore.m[r][c]);
    auto shifted = [](std::vector<ts_vector3> points) {
        for (ts_vector3& p : points)
            p.v[0] -= 1;
        return points;
    };
    // Both the top's world vertices and its child's move by -1 in x, so the whole tree moves in
    // the top's own frame.
    ExpectNear(WorldVertices(top), shifted(topWorld));
    ExpectNear(WorldVertices(child), shifted(childWorld));
}

// Baking a tree into the selected actor's parent's space: every matrix of the tree becomes the
// identity, the geometry stays where it was in that space, and internal actors are skipped.
TEST_F(ModelOperationsTest, BakingATreeIntoTheParentSpace)
{
    ts_actor* parent = ModelActor("parent", nullptr);
    TsMatrix34RotateY(&parent->t.t.mat, 7000);
    parent->t.t.mat.m[3][2] = 5;
    ts_actor* selected = ModelActor("selected", Tetrahedron("selected", 1, 0, 0), parent);
    TsMatrix34RotateX(&selected->t.t.mat, 3000);
    selected->t.t.mat.m[3][0] = 2;
    ts_actor* empty = ModelActor("empty", nullptr, selected);
    empty->t.t.mat.m[3][1] = 1;
    ts_actor* leaf = ModelActor("leaf", Tetrahedron("leaf", 0, 1, 0), empty);
    TsMatrix34RotateZ(&leaf->t.t.mat, 2000);
    std::string internalName;
    // The marker gets an internal identifier, so the bake must leave its translation of 7
    // untouched.
    MakeInternalIdentifier(internalName, 0x140, 0, "marker");
    ts_actor* marker = ModelActor(internalName.c_str(), nullptr, selected);
    marker->t.t.mat.m[3][0] = 7;
    AddTree(parent);

    // inParent maps an actor's vertices into the parent's space; once every matrix in the tree is
    // the identity, the model's own vertices must equal those positions.
    auto inParent = [parent](ts_actor* a) {
        ts_matrix34 m;
        TsActorToActorMatrix34(&m, a, parent);
        std::vector<ts_vector3> out;
        for (int i = 0; i < a->model->nvertices; ++i) {
            ts_vector3 p;
            TsMatrix34ApplyP(&p, &a->model->vertices[i].p, &m);
            out.push_back(p);
        }
        return out;
    };
    const std::vector<ts_vector3> selectedBefore = inParent(selected);
    const std::vector<ts_vector3> leafBefore = inParent(leaf);
    const ts_matrix34 parentBefore = parent->t.t.mat;

    ModelOperationValues v = Page(kModelPageTranslation);
    v.translationKind = kTranslateForceIdentity;
    v.hierarchy = 1;
    EXPECT_EQ(Apply(selected, v), ModelOperationResult::Applied);
    for (ts_actor* a : {selected, empty, leaf})
        ExpectIdentity(a);
    ExpectNear(Vertices(selected->model), selectedBefore);
    ExpectNear(Vertices(leaf->model), leafBefore);
    EXPECT_EQ(marker->t.t.mat.m[3][0], 7.0f) << "the internal actor is not baked";
    EXPECT_EQ(parent->t.t.mat.m[3][2], parentBefore.m[3][2]) << "the reference stays";
}

TEST_F(ModelOperationsTest, FittingAModelOfNoSizeIsRefused)
{
    // Three vertices at one point make a model of radius 0, which fitting to a radius cannot
    // scale.
    ts_model* point = TsModelAllocate("point", 3, 1);
    point->faces[0].vertices[1] = 1;
    point->faces[0].vertices[2] = 2;
    point->flags |= TS_MODF_UPDATEABLE;
    ts_actor* actor = ModelActor("point", point);
    AddTree(actor);
    ModelOperationValues v = Page(kModelPageScaling);
    v.scaleKind = kScaleToFitRadius;
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    EXPECT_EQ(Apply(actor, v), ModelOperationResult::Refused);
    ExpectRefusedWith(kZeroRadiusMessage);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(std::isfinite(point->vertices[i].p.v[0]));
}

TEST_F(ModelOperationsTest, AFitRadiusOutOfRangeAppliesNothing)
{
    ts_actor* actor = ModelActor("m", Tetrahedron("m"));
    AddTree(actor);
    const std::vector<ts_vector3> before = Vertices(actor->model);
    // The values are checked as a whole before anything is applied: the out-of-range radius
    // refuses even a translation, and the offset of 5 is never applied.
    ModelOperationValues v = Page(kModelPageTranslation);
    v.offset[0] = 5;
    v.fitRadius = 200000;
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    EXPECT_EQ(Apply(actor, v), ModelOperationResult::Refused);
    ExpectRefusedWith(kFitRadiusRangeMessage);
    ExpectNear(Vertices(actor->model), before, 0);
}
