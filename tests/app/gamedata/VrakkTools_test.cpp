// Car set-up on engine scenes: the wheel dialog's corner values, the checks made before any wheel
// is touched, the centring, pivots and names of the four wheels, and the car record filled from
// the car's children (wheel and pivot names, crush entries, the car's own entry first).
#include "app/gamedata/VrakkTools.h"

#include "app/gamedata/CarData.h"
#include "app/glue/GlueSceneFixture.h"
#include "support/ActorTrees.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Scene fixture for the car tools; each test's teardown first expects that no failures were
// collected, then lets the base fixture clean up.
class VrakkToolsTest : public GlueSceneTest
{
protected:
    void TearDown() override
    {
        // The message after << is only evaluated when the expectation fails, so front() is never
        // called on an empty list.
        EXPECT_TRUE(Failures().empty()) << Failures().front();
        GlueSceneTest::TearDown();
    }

    // A registered box model from min to max (eight corners, two faces), vertices kept.
    ts_model* Box(const char* name, ts_vector3 min, ts_vector3 max)
    {
        ts_model* m = Own(actor_trees::BoxModel(name, min, max));
        TsModelAdd(m);
        return m;
    }

    ts_actor* ModelActor(const char* name, ts_actor* parent, ts_model* model)
    {
        ts_actor* a = Actor(name, parent);
        // Type and model are set by hand after Actor, so the actor counts as a model actor for the
        // tools.
        a->type = TS_ACTOR_MODEL;
        a->model = model;
        return a;
    }

    // Reads the last matrix row as the position whatever the transform kind is, which the tests
    // use for both matrix and translation kinds.
    static ts_vector3 Translation(const ts_actor* a)
    {
        return ts_vector3{{a->t.t.mat.m[3][0], a->t.t.mat.m[3][1], a->t.t.mat.m[3][2]}};
    }

    static void ExpectIdentityRotation(const ts_actor* a)
    {
        // The kind is checked too, so a transform left as a translation kind fails here even with
        // an identity 3 x 3 part.
        EXPECT_EQ(a->t.type, TS_TRANSFORM_MATRIX34);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(a->t.t.mat.m[r][c], r == c ? 1.0f : 0.0f) << r << ", " << c;
    }

    static void ExpectVector(const ts_vector3& v, float x, float y, float z)
    {
        EXPECT_FLOAT_EQ(v.v[0], x);
        EXPECT_FLOAT_EQ(v.v[1], y);
        EXPECT_FLOAT_EQ(v.v[2], z);
    }
};

std::string Text(CDataObject* record, const char* key)
{
    std::string value;
    // GetMember returns 1 when the key exists; otherwise the failure names the key and an empty
    // string comes back.
    EXPECT_EQ(record->GetMember(key, kMemberValue, &value, nullptr, nullptr), 1) << key;
    return value;
}

template <class T> T Value(CDataObject* record, const char* key)
{
    // Value-initialised, so a missing member yields zero or null of T beside the recorded failure.
    T value{};
    EXPECT_EQ(record->GetMember(key, kMemberValue, &value, nullptr, nullptr), 1) << key;
    return value;
}

CDataObject* Sub(CDataObject* record, const char* key)
{
    // Nested records are members whose value is a CDataObject pointer.
    return Value<CDataObject*>(record, key);
}

std::vector<CDataObject*> Entries(CDataObject* record, const char* list)
{
    int count = 0;
    // Count writes the entry count through the pointer; each Get then takes the index through the
    // same argument. A count of zero gives an empty vector.
    record->CreateListEntry(ListOperation::Count, list, &count);
    std::vector<CDataObject*> entries;
    for (int i = 0; i < count; ++i)
        entries.push_back(record->CreateListEntry(ListOperation::Get, list, &i));
    return entries;
}

} // namespace

// [SECTION] The wheel dialog's values

TEST_F(VrakkToolsTest, DialogValuesKeepEachCornersActorAndFlag)
{
    ts_actor* root = Actor("root");
    ts_actor* car = Actor("car", root);
    ts_actor* left = Actor("left wheel", car);
    ts_actor* right = Actor("right wheel", car);

    WheelsDialogValues v;
    v.sceneRoot = root;
    // A new dialog shows corner 0 with no actor and the steerable box ticked.
    EXPECT_EQ(v.actorName, "(none)");
    EXPECT_EQ(v.steerable, 1) << "only the corner shown first starts ticked";

    // Front left gets its actor, ticked; Front right shows "(none)" unticked.
    v.actorName = "left wheel";
    v.listIndex = 1;
    // ChangeWheelCorner looks up the typed name below the root, stores it and the tick in the
    // shown corner, then shows the corner at listIndex.
    ASSERT_TRUE(ChangeWheelCorner(v));
    EXPECT_EQ(v.corners[0].actor, left);
    EXPECT_EQ(v.corners[0].steerable, 1);
    EXPECT_EQ(v.shownSlot, 1);
    EXPECT_EQ(v.actorName, "(none)");
    EXPECT_EQ(v.steerable, 0);
    EXPECT_EQ(v.shownActor, nullptr);

    // A name that matches nothing: nothing stored, the list back on the shown corner.
    v.actorName = "Right wheel";
    v.steerable = 1;
    v.listIndex = 0;
    // A failed lookup returns false, stores nothing and resets listIndex to the corner still
    // shown, 1.
    EXPECT_FALSE(ChangeWheelCorner(v));
    EXPECT_EQ(v.shownSlot, 1);
    EXPECT_EQ(v.listIndex, 1);
    EXPECT_EQ(v.corners[1].actor, nullptr);
    EXPECT_EQ(v.actorName, "Right wheel") << "the typed name stays to be mended";

    v.actorName = "right wheel";
    v.listIndex = 0;
    // Corner 1 takes the tick set just above; corner 0 is shown again with its stored actor name
    // and tick.
    ASSERT_TRUE(ChangeWheelCorner(v));
    EXPECT_EQ(v.corners[1].actor, right);
    EXPECT_EQ(v.corners[1].steerable, 1);
    EXPECT_EQ(v.actorName, "left wheel");
    EXPECT_EQ(v.shownActor, left);
    EXPECT_EQ(v.steerable, 1);

    // The found actor is kept until the name is edited; then the name is looked up again.
    v.listIndex = 2;
    // Going to corner 2 and back without editing the name keeps the cached shownActor for corner
    // 0.
    ASSERT_TRUE(ChangeWheelCorner(v));
    v.listIndex = 0;
    ASSERT_TRUE(ChangeWheelCorner(v));
    EXPECT_EQ(v.shownActor, left);
    // Clearing the cached actor, as after an edit of the name, makes the next change look the name
    // up again.
    ForgetShownWheelActor(v);
    EXPECT_EQ(v.shownActor, nullptr);
    v.actorName = "(none)";
    v.listIndex = 1;
    ASSERT_TRUE(ChangeWheelCorner(v));
    EXPECT_EQ(v.corners[0].actor, nullptr) << "\"(none)\" clears the corner";
    // FirstCornerWithoutActor gives the lowest empty corner index, here 0; below, corners 0 to 2
    // filled gives 3 and all four gives -1.
    EXPECT_EQ(FirstCornerWithoutActor(v), 0);

    v.corners[0].actor = left;
    v.corners[2].actor = left;
    EXPECT_EQ(FirstCornerWithoutActor(v), 3);
    v.corners[3].actor = right;
    EXPECT_EQ(FirstCornerWithoutActor(v), -1);
}

TEST_F(VrakkToolsTest, TheRootItselfIsNotLookedUp)
{
    ts_actor* root = Actor("root");
    WheelsDialogValues v;
    v.sceneRoot = root;
    v.actorName = "root";
    v.listIndex = 1;
    // The search covers only the root's descendants, so the root's own name finds nothing.
    EXPECT_FALSE(ChangeWheelCorner(v));
}

// [SECTION] Checks

TEST_F(VrakkToolsTest, RefusesCornersThatCannotBeSetUp)
{
    ts_actor* group = Actor("GROUP");
    ts_actor* car = Actor("CAR", group);
    ts_actor* body = Actor("BODY", car);
    // Shared by FL and, later, SHARING, for the model-sharing case.
    ts_model* shared = Box("shared", {{0, 0, 0}}, {{1, 1, 1}});
    ts_actor* fl = ModelActor("FL", car, shared);
    // FR sits under BODY, a grandchild of CAR, and still passes: any depth below the car counts as
    // part of it.
    ts_actor* fr = ModelActor("FR", body, Box("fr", {{0, 0, 0}}, {{1, 1, 1}}));
    ts_actor* rl = ModelActor("RL", car, Box("rl", {{0, 0, 0}}, {{1, 1, 1}}));
    ts_actor* rr = ModelActor("RR", car, Box("rr", {{0, 0, 0}}, {{1, 1, 1}}));
    ts_actor* outside =
        ModelActor("OUTSIDE", Actor("ELSEWHERE"), Box("o", {{0, 0, 0}}, {{1, 1, 1}}));
    ts_actor* noModel = Actor("NOMODEL", car);
    ts_actor* emptyModel = ModelActor("EMPTY", car, Own(TsModelAllocate("empty", 0, 0)));
    ts_actor* sharing = ModelActor("SHARING", car, shared);

    const WheelCorners good = {{{fl, 1}, {fr, 1}, {rl, 0}, {rr, 0}}};
    // An empty message means every check passed.
    EXPECT_EQ(CheckWheelCorners(car, good), "");

    struct Case
    {
        const char* name;
        int slot;
        ts_actor* actor;
        const char* expected;
    };
    // In the sharing case FL on corner 0 is named before SHARING on corner 2.
    const Case cases[] = {
        {"a corner without actor", 2, nullptr, "Missing wheel actor!"},
        {"an actor of another object", 1, outside,
         "Wheel actor 'OUTSIDE' is not part of the selected object."},
        {"the car itself", 0, car, "Wheel actor 'CAR' is not part of the selected object."},
        {"an actor above the car", 3, group,
         "Wheel actor 'GROUP' is not part of the selected object."},
        {"an actor without model", 3, noModel, "Wheel actor 'NOMODEL' has no model."},
        {"a model without vertices", 2, emptyModel,
         "The model of wheel actor 'EMPTY' has no vertices."},
        {"one actor on two corners", 1, fl, "Actor 'FL' is chosen for more than one wheel."},
        {"two corners sharing a model", 2, sharing,
         "Wheel actors 'FL' and 'SHARING' share one model."},
    };
    // Each case swaps one corner of the good set, so one fault is present and its whole message is
    // compared.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WheelCorners corners = good;
        corners[size_t(c.slot)].actor = c.actor;
        EXPECT_EQ(CheckWheelCorners(car, corners), c.expected);
    }
}

// [SECTION] Wheel set-up

TEST_F(VrakkToolsTest, CentresPivotsAndNamesTheFourWheels)
{
    ts_actor* car = Actor("CAR");
    ts_actor* body = Actor("BODY", car);
    // Front wheels steer; one sits deeper in the car and both had been moved and turned.
    ts_actor* fl = ModelActor("w1", car, Box("m1", {{0.5f, 0, 1.25f}}, {{1.0f, 0.75f, 1.75f}}));
    // This turn and the x offset of 3 do not show in the expected centres below, which come from
    // the model boxes alone.
    TsMatrix34RotateY(&fl->t.t.mat, 4096);
    fl->t.t.mat.m[3][0] = 3;
    ts_actor* fr = ModelActor("w2", body, Box("m2", {{-1.0f, 0, 1.25f}}, {{-0.5f, 0.75f, 1.75f}}));
    TsMatrix34Translate(&fr->t.t.mat, 0, 5, 0);
    // Rear wheels are placed directly; one has a transform of another kind.
    ts_actor* rl = ModelActor("w3", car, Box("m3", {{0.5f, 0, -2}}, {{1.0f, 0.75f, -1.5f}}));
    rl->t.type = TS_TRANSFORM_TRANSLATION;
    // The z offset 7 is likewise absent from the expected rear left centre, -1.75.
    rl->t.t.mat.m[3][2] = 7;
    ts_actor* rr = ModelActor("w4", car, Box("m4", {{-1.0f, 0, -2}}, {{-0.5f, 0.75f, -1.5f}}));
    const WheelCorners corners = {{{fl, 1}, {fr, 1}, {rl, 0}, {rr, 0}}};
    ASSERT_EQ(CheckWheelCorners(car, corners), "");

    SetUpWheelCorners(car, corners);

    // Box centres: corner 0 runs from (0.5, 0, 1.25) to (1, 0.75, 1.75), giving (0.75, 0.375,
    // 1.5).
    const float centres[4][3] = {{0.75f, 0.375f, 1.5f},
                                 {-0.75f, 0.375f, 1.5f},
                                 {0.75f, 0.375f, -1.75f},
                                 {-0.75f, 0.375f, -1.75f}};
    const char* const wheelNames[4] = {"FLWHEEL.ACT", "FRWHEEL.ACT", "RLWHEEL.ACT", "RRWHEEL.ACT"};
    const char* const modelNames[4] = {"FLWHEEL.DAT", "FRWHEEL.DAT", "RLWHEEL.DAT", "RRWHEEL.DAT"};
    const char* const pivotNames[2] = {"FLPIVOT.ACT", "FRPIVOT.ACT"};
    for (int slot = 0; slot < 4; ++slot) {
        SCOPED_TRACE(slot);
        ts_actor* wheel = corners[size_t(slot)].actor;
        ts_model* model = wheel->model;
        EXPECT_STREQ(wheel->identifier, wheelNames[slot]);
        EXPECT_STREQ(model->identifier, modelNames[slot]);
        // The model is centred on its own box: the corners are the half sizes.
        EXPECT_EQ(model->vertices[0].p.v[0], -0.25f);
        EXPECT_EQ(model->vertices[0].p.v[1], -0.375f);
        EXPECT_EQ(model->vertices[7].p.v[2], 0.25f);
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(model->bounds.min.v[k] + model->bounds.max.v[k], 0.0f);
        ExpectIdentityRotation(wheel);
        ts_actor* placed = wheel;
        // Corners 0 and 1, both flagged steerable here, get a pivot; the rear ones stay direct
        // children of the car.
        if (slot < 2) {
            // Steerable: the wheel at identity below a pivot under the car.
            ExpectVector(Translation(wheel), 0, 0, 0);
            placed = wheel->parent;
            ASSERT_NE(placed, nullptr);
            EXPECT_STREQ(placed->identifier, pivotNames[slot]);
            EXPECT_EQ(placed->parent, car);
            EXPECT_EQ(placed->type, TS_ACTOR_NONE);
            EXPECT_EQ(placed->children, wheel);
            // The wheel is the pivot's only child.
            EXPECT_EQ(wheel->next, nullptr);
            ExpectIdentityRotation(placed);
        } else {
            EXPECT_EQ(wheel->parent, car);
        }
        ExpectVector(Translation(placed), centres[slot][0], centres[slot][1], centres[slot][2]);
    }
    EXPECT_EQ(body->children, nullptr) << "the deeper front wheel moved to its pivot";
}

// [SECTION] Car record

TEST(VrakkNames, WheelAndPivotNamesAreReadAtCharactersTwoToSix)
{
    struct Case
    {
        const char* name;
        WheelNameKind kind;
    };
    // Characters at indexes 2 to 6 must be exactly PIVOT or WHEEL, case-sensitive; a name too
    // short such as ABWHEE, an empty name or null gives Other, and anything after index 6 is
    // ignored.
    const Case cases[] = {
        {"FLPIVOT.ACT", WheelNameKind::Pivot},
        {"RLWHEEL.ACT", WheelNameKind::Wheel},
        {"XXWHEELS", WheelNameKind::Wheel},
        {"ABPIVOT", WheelNameKind::Pivot},
        {"WHEEL01", WheelNameKind::Other},
        {"ABWHEE", WheelNameKind::Other},
        {"flwheel.act", WheelNameKind::Other},
        {"FLWheel.ACT", WheelNameKind::Other},
        {"", WheelNameKind::Other},
        {nullptr, WheelNameKind::Other},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyWheelName(c.name), c.kind) << (c.name != nullptr ? c.name : "(null)");
}

TEST_F(VrakkToolsTest, FillsWheelsAndCrushEntriesFromTheChildren)
{
    ts_actor* car = ModelActor("CAR.ACT", nullptr, Box("body", {{-1, 0, -2}}, {{1, 1, 2}}));
    const char* const names[] = {"FLPIVOT.ACT", "RLWHEEL.ACT", "XXWHEELS", "WHEEL01",
                                 "ABWHEE",      "flwheel.act", nullptr};
    std::vector<ts_actor*> children;
    for (const char* name : names) {
        ts_actor* child = Actor(name, car);
        // Child i sits at (i, 2, 3), so each wheel entry's x tells which child it came from.
        TsMatrix34Translate(&child->t.t.mat, float(children.size()), 2, 3);
        children.push_back(child);
    }
    // A placement of another kind gives its translation too.
    children[1]->t.type = TS_TRANSFORM_TRANSLATION;

    CCarData record;
    ASSERT_TRUE(FillCarRecord(record, car, children));

    CDataObject* mechanics = Sub(&record, "Mechanics data");
    CDataObject* root = Sub(mechanics, "Root part");
    EXPECT_EQ(Text(root, "Identifier"), "CAR.ACT") << "the root part is filled from the car";
    EXPECT_EQ(Text(root, "Actor"), "CAR.ACT");
    // The body box from (-1, 0, -2) to (1, 1, 2) is 2 x 1 x 4, so its mass is 8 times the box
    // density.
    EXPECT_FLOAT_EQ(Value<float>(root, "Mass"), 2 * 1 * 4 * CCarPartData::kBoxDensity);

    struct Wheel
    {
        const char* name;
        float x;
        uint32_t steerable;
        uint32_t driven;
    };
    // Pivot names give steerable and not driven, wheel names driven and not steerable; children of
    // other names make no wheel entry.
    const Wheel wheels[] = {
        {"FLPIVOT.ACT", 0, 1, 0}, {"RLWHEEL.ACT", 1, 0, 1}, {"XXWHEELS", 2, 0, 1}};
    const std::vector<CDataObject*> wheelEntries = Entries(root, "Wheels");
    ASSERT_EQ(wheelEntries.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(wheels[i].name);
        CDataObject* entry = wheelEntries[i];
        EXPECT_EQ(Text(entry, "Identifier"), wheels[i].name);
        EXPECT_EQ(Text(entry, "Actor"), wheels[i].name);
        const ts_vector3 p = Value<ts_vector3>(entry, "Position");
        ExpectVector(p, wheels[i].x, 2, 3);
        EXPECT_EQ(Value<uint32_t>(entry, "Steerable flags"), wheels[i].steerable);
        EXPECT_EQ(Value<uint32_t>(entry, "Driven flags"), wheels[i].driven);
        EXPECT_FLOAT_EQ(Value<float>(entry, "Suspension give"), 0.01f)
            << "other members keep defaults";
    }

    // The car's own entry comes first, then the other children in order; no name is empty.
    std::vector<std::string> crushActors;
    for (CDataObject* entry : Entries(Sub(&record, "Master-crush data"), "Crush data"))
        crushActors.push_back(Text(entry, "Actor"));
    // Wheel and pivot children are left out; the null-named last child yields an empty actor name.
    const std::vector<std::string> expected = {"CAR.ACT", "WHEEL01", "ABWHEE", "flwheel.act", ""};
    EXPECT_EQ(crushActors, expected);
}

TEST_F(VrakkToolsTest, ACarWithoutModelsKeepsTheDefaultsOfItsMechanics)
{
    ts_actor* car = Actor("EMPTY.ACT");
    CCarData record;
    // No children at all.
    ASSERT_TRUE(FillCarRecord(record, car, {}));
    CDataObject* root = Sub(Sub(&record, "Mechanics data"), "Root part");
    // With no model the root part keeps its default identifier, and the crush list holds only the
    // car's own entry.
    EXPECT_EQ(Text(root, "Identifier"), "Part");
    EXPECT_EQ(Entries(Sub(&record, "Master-crush data"), "Crush data").size(), 1u);
}
