// What the member editors fetch from the scene: the one selected vertex, the name of a selected
// actor or its model, the centre of a selected object in the shown object's space; and markers
// placed and freed.
#include "app/gamedata/EditorScene.h"

#include "EditorSceneKit.h"

#include "app/gamedata/DataTypeCode.h"
#include "app/glue/SelectionSet.h"
#include "app/glue/StockObjects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using editorscene::EditorSceneTest;

namespace {

// Builds a box from two opposite corners; the centre tests below expect its midpoint, so Box(0, 0,
// 0, 2, 4, 6) centres at (1, 2, 3).
ts_bounds3 Box(float x0, float y0, float z0, float x1, float y1, float z1)
{
    return ts_bounds3{{{x0, y0, z0}}, {{x1, y1, z1}}};
}

} // namespace

// Only a vertex selection holding exactly one index succeeds, and it gives that index as text: {7}
// gives "7". A null set, two indices, zero indices or a face selection each fail, leave the text
// as it was, and show one message box.
TEST_F(EditorSceneTest, SelectedVertexNeedsExactlyOne)
{
    uint16_t indices[2] = {7, 9};
    SelectionSet one = {};
    one.kind = kSelectVertices;
    one.count = 1;
    one.indices = indices;
    SelectionSet two = one;
    two.count = 2;
    SelectionSet none = one;
    none.count = 0;
    SelectionSet faces = one;
    faces.kind = kSelectFaces;

    std::string text = "old";
    EXPECT_TRUE(FetchSelectedVertex(&one, &text));
    EXPECT_EQ(text, "7");

    // An OK answer is queued before each failing call because the scripted UI reports any box it
    // was not told to expect as a test failure.
    for (const SelectionSet* set :
         {static_cast<const SelectionSet*>(nullptr), static_cast<const SelectionSet*>(&two),
          static_cast<const SelectionSet*>(&none), static_cast<const SelectionSet*>(&faces)}) {
        ui.MessageBox().QueueAnswer(platform::kIdOk);
        text = "old";
        EXPECT_FALSE(FetchSelectedVertex(set, &text));
        EXPECT_EQ(text, "old");
    }
    // The four refusals show four boxes, all with the same text, caption and style.
    ASSERT_EQ(ui.MessageBox().Calls().size(), 4u);
    for (const platform::MessageBoxCall& call : ui.MessageBox().Calls()) {
        EXPECT_EQ(call.text, kSingleVertexNeeded);
        EXPECT_EQ(call.caption, "Sorry.");
        EXPECT_EQ(call.type, platform::kMbOk | platform::kMbIconInformation);
    }
}

TEST_F(EditorSceneTest, NameOfASelectedActorOrItsModel)
{
    ts_model* named = Model(Box(0, 0, 0, 1, 1, 1));
    ts_model* unnamed = Model(Box(0, 0, 0, 1, 1, 1));
    unnamed->identifier = nullptr; // the text stays the model's, freed with it
    ts_actor* withModel = Actor("WHEEL.ACT", shown, named);
    ts_actor* withoutModel = Actor("PIVOT.ACT", shown);
    ts_actor* modelWithoutName = Actor("HUB.ACT", shown, unnamed);
    // An actor that has a model but a null identifier.
    ts_actor* withoutName = Actor(nullptr, shown, named);

    struct Case
    {
        const char* name;
        const ts_actor* actor;
        uint32_t type;
        const char* candidate;
    };
    // A label flag or'ed onto the kind still reads the actor's name. The model name expects the
    // identifier that the kit gives its models. Every case with nothing to name gives an empty
    // string, and so does a kind that is neither actor name nor model name.
    const Case cases[] = {
        {"actor name", withModel, kKindActorName, "WHEEL.ACT"},
        {"actor name with a label flag", withModel, kKindActorName | kTypeLabel, "WHEEL.ACT"},
        {"model name", withModel, kKindModelName, "box"},
        {"model name of an actor without a model", withoutModel, kKindModelName, ""},
        {"model name of a model without identifier", modelWithoutName, kKindModelName, ""},
        {"actor without identifier", withoutName, kKindActorName, ""},
        {"no actor", nullptr, kKindActorName, ""},
        {"another kind", withModel, kKindText, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SceneNameOf(c.actor, c.type), c.candidate);
    }
}

// The centre is taken in CAR's space, so CAR's own move of (5, 0, 0) is not applied to its own
// box. CHILD's box is centred at the origin, so its centre is its offset (1, 0, 0). GRANDCHILD's
// centre is its box centre (1, 1, 1), plus its offset (0, 0, 3), plus CHILD's offset (1, 0, 0),
// which gives (2, 1, 4). ELSEWHERE sits at the world origin, which lies 5 units left of CAR,
// giving (-5, 0, 0).
TEST_F(EditorSceneTest, CentreOfTheSelectedObjectInTheShownSpace)
{
    // The shown object ("CAR") is itself moved: its own box's centre stays in its own space.
    ts_actor* world = Actor("WORLD", nullptr);
    ts_actor* car = Actor("CAR", world, Model(Box(0, 0, 0, 2, 4, 6)), 5.0f, 0.0f, 0.0f);
    ts_actor* child = Actor("CHILD", car, Model(Box(-1, -1, -1, 1, 1, 1)), 1.0f, 0.0f, 0.0f);
    ts_actor* grandchild =
        Actor("GRANDCHILD", child, Model(Box(0, 0, 0, 2, 2, 2)), 0.0f, 0.0f, 3.0f);
    ts_actor* elsewhere = Actor("ELSEWHERE", world, Model(Box(-1, -1, -1, 1, 1, 1)));

    struct Case
    {
        const char* name;
        ts_actor* selected;
        float x, y, z;
    };
    const Case cases[] = {
        {"the shown object itself", car, 1, 2, 3},
        {"a child translated by (1, 0, 0)", child, 1, 0, 0},
        {"a grandchild", grandchild, 2, 1, 4},
        {"an object beside the shown one", elsewhere, -5, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The centre starts at 99 on each axis, so a call that succeeds without writing it would
        // fail the checks.
        ts_vector3 centre = {{99, 99, 99}};
        ASSERT_TRUE(FetchObjectCentre(c.selected, car, &centre));
        EXPECT_FLOAT_EQ(centre.v[0], c.x);
        EXPECT_FLOAT_EQ(centre.v[1], c.y);
        EXPECT_FLOAT_EQ(centre.v[2], c.z);
    }
}

// An actor without a model is refused with one error box. A null selected or shown actor is
// refused silently and leaves the centre untouched, so the box count stays at one.
TEST_F(EditorSceneTest, CentreNeedsAModel)
{
    ts_actor* empty = Actor("EMPTY", shown);
    ts_vector3 centre = {{7, 8, 9}};
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    EXPECT_FALSE(FetchObjectCentre(empty, shown, &centre));
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"The selected object does not contain a model. | Error."}));
    // Without either actor nothing is said.
    EXPECT_FALSE(FetchObjectCentre(nullptr, shown, &centre));
    EXPECT_FALSE(FetchObjectCentre(empty, nullptr, &centre));
    EXPECT_EQ(centre.v[0], 7.0f);
    EXPECT_EQ(ui.MessageBox().Calls().size(), 1u);
}

TEST_F(EditorSceneTest, MarkerPlacedAndFreed)
{
    ts_matrix34 placement;
    TsMatrix34Translate(&placement, 0.0f, 2.5f, 0.0f);
    const ts_vector3 zero = {{0, 0, 0}};
    const ts_vector3 unit = {{1, 1, 1}};
    std::string identifier;
    MakeInternalIdentifier(identifier, 0x544, 3, "Y axis aligned plane");
    // The model count is taken first so the test can show that placing adds exactly one registered
    // model and freeing removes it.
    const uint32_t models = TsModelCount("*");

    ts_actor* marker = PlaceMarker(shown, kStockYPlane, zero, unit, zero, placement, identifier);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->parent, shown);
    EXPECT_EQ(shown->children, marker) << "added as the first child";
    // The marker carries the identifier built above, text for text.
    EXPECT_STREQ(marker->identifier, identifier.c_str());
    EXPECT_EQ(marker->type, TS_ACTOR_MODEL);
    ASSERT_NE(marker->model, nullptr);
    EXPECT_STREQ(marker->model->identifier, "Y PLANE");
    EXPECT_EQ(TsModelCount("*"), models + 1) << "the model is registered";
    // The fourth row holds the translation, so the placement's 2.5 on Y shows there.
    EXPECT_EQ(ActorMatrix(marker).m[3][1], 2.5f);

    // Whatever kind of placement the scene tools leave, its matrix is read.
    marker->t.type = TS_TRANSFORM_TRANSLATION;
    // After the transform is switched to a plain translation, the matrix is built from it: the
    // diagonal stays 1 and the Z translation is 3.
    marker->t.t.translate.t = ts_vector3{{1.0f, 2.0f, 3.0f}};
    const ts_matrix34 moved = ActorMatrix(marker);
    EXPECT_EQ(moved.m[0][0], 1.0f);
    EXPECT_EQ(moved.m[3][2], 3.0f);

    // Freeing unlinks the marker from the shown actor and drops its model from the registry.
    FreeMarker(marker);
    EXPECT_EQ(shown->children, nullptr);
    EXPECT_EQ(TsModelCount("*"), models);
    // A null parent, or a stock kind that gives no model, returns null without adding a child.
    EXPECT_EQ(PlaceMarker(nullptr, kStockYPlane, zero, unit, zero, placement, identifier), nullptr);
    EXPECT_EQ(PlaceMarker(shown, 99, zero, unit, zero, placement, identifier), nullptr)
        << "a kind that gives no model";
    EXPECT_EQ(shown->children, nullptr);
}
