// The rename rules: the string rules as a table, then the dialog's OK over world objects of a
// document (one object, a hierarchy, actors or models only, the wipe question, rule 4's stops).
#include "app/tools/ObjectRename.h"

#include "app/document/DocumentFixture.h"
#include "app/document/WorldObject.h"

#include <string>

namespace {

TEST(ObjectRenameRules, Strings)
{
    struct Case
    {
        const char* name;
        std::string got;
        const char* expected;
    };
    // ReplaceBeforeDot overwrites as many characters just before the first dot as the text has.
    // For "wheel.dat" and "tyre", the 4 characters "heel" become "tyre". When fewer characters
    // stand before the dot, the text replaces all of them. Without a dot there is no result, and
    // "-" marks that in the table.
    const Case cases[] = {
        {"prefix", PrefixIdentifierString("abcd", "x"), "xabcd"},
        {"append", AppendIdentifierString("wheel", "_L"), "wheel_L"},
        {"overwrite start", OverwriteIdentifierStart("abcdef", "XY"), "XYcdef"},
        {"overwrite with a longer text", OverwriteIdentifierStart("ab", "XYZW"), "XYZW"},
        {"overwrite with an empty text", OverwriteIdentifierStart("abc", ""), "abc"},
        {"overwrite all of it", OverwriteIdentifierStart("abc", "XYZ"), "XYZ"},
        {"before the dot", ReplaceBeforeDot("wheel.dat", "tyre").value_or("-"), "wtyre.dat"},
        {"more than stands before the dot", ReplaceBeforeDot("ab.dat", "XYZ").value_or("-"),
         "XYZ.dat"},
        {"characters just before the dot", ReplaceBeforeDot("abcdef.dat", "XY").value_or("-"),
         "abcdXY.dat"},
        {"the first dot counts", ReplaceBeforeDot("a.b.c", "Q").value_or("-"), "Q.b.c"},
        {"no dot", ReplaceBeforeDot("car", "x").value_or("-"), "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.expected);
    }
}

class ObjectRenameTest : public DocumentTest
{
protected:
    // A model actor named actorName (null: no identifier) drawing a new model named modelName
    // (null: no model; "" for a model without an identifier), under parent or the root.
    CWorldObject* Object(CWorldObject* parent, const char* actorName, const char* modelName)
    {
        // The constructor is given a name in every case. For a null actorName the placeholder "x"
        // is freed again below, leaving no identifier.
        auto* object = new CWorldObject(actorName != nullptr ? actorName : "x", TS_ACTOR_MODEL);
        ts_actor* actor = object->GetActor();
        if (actorName == nullptr) {
            TsResFree(actor->identifier);
            actor->identifier = nullptr;
        }
        if (modelName != nullptr) {
            // An empty modelName gives a model with a null identifier. The model is also added to
            // the registry, so the rename must keep the registry up to date.
            actor->model = TsModelAllocate(*modelName != '\0' ? modelName : nullptr, 0, 0);
            TsModelAdd(actor->model);
        }
        // Adding must report 1, which marks success.
        EXPECT_EQ(doc->AddWorldObject(parent, object), 1);
        return object;
    }

    static std::string ActorName(const CWorldObject* o)
    {
        const char* id = o->GetActor()->identifier;
        return id != nullptr ? id : "<none>";
    }
    static std::string ModelName(const CWorldObject* o)
    {
        const ts_model* m = o->GetActor()->model;
        if (m == nullptr)
            return "<no model>";
        return m->identifier != nullptr ? m->identifier : "<none>";
    }

    // A helper that sets the mode, the text and whether the hierarchy is included. Every other
    // field keeps its default.
    static ObjectRenameValues Values(RenameMode mode, const char* text, int hierarchy = 0)
    {
        ObjectRenameValues v;
        v.mode = int(mode);
        v.text = text;
        v.applyToHierarchy = hierarchy;
        return v;
    }
};

TEST_F(ObjectRenameTest, OneObjectByEachRule)
{
    struct Case
    {
        const char* name;
        const char* actor;
        const char* model;
        RenameMode mode;
        const char* text;
        int basedOn;
        RenameOutcome outcome;
        const char* actorAfter;
        const char* modelAfter;
    };
    // Each case gives the actor and model names, the rule, the text, the base (1 means the model's
    // identifier), and the outcome and names expected afterwards. When both are renamed, actor and
    // model get the same new string. A missing base makes most rules use the text alone. The
    // before-the-dot rule with no actor identifier keeps the dialog open instead.
    const Case cases[] = {
        {"rename to", "abcd", "m.dat", RenameMode::RenameTo, "new", 0, RenameOutcome::Close, "new",
         "new"},
        {"insert at start", "abcd", "m.dat", RenameMode::InsertAtStart, "x", 0,
         RenameOutcome::Close, "xabcd", "xabcd"},
        {"insert based on the model", "abcd", "m.dat", RenameMode::InsertAtStart, "x", 1,
         RenameOutcome::Close, "xm.dat", "xm.dat"},
        {"append without a model to base on", "abcd", nullptr, RenameMode::AppendAtEnd, "_L", 1,
         RenameOutcome::Close, "_L", "<no model>"},
        {"replace initial, longer text", "ab", "m", RenameMode::ReplaceInitial, "WXYZ", 0,
         RenameOutcome::Close, "WXYZ", "WXYZ"},
        {"replace initial, empty text", "abc", "m", RenameMode::ReplaceInitial, "", 0,
         RenameOutcome::Close, "abc", "abc"},
        {"before the dot", "wheel.dat", "m", RenameMode::ReplaceBeforeDot, "tyre", 0,
         RenameOutcome::Close, "wtyre.dat", "wtyre.dat"},
        {"before the dot, short name", "ab.dat", "m", RenameMode::ReplaceBeforeDot, "XYZ", 0,
         RenameOutcome::Close, "XYZ.dat", "XYZ.dat"},
        {"no dot: nothing, and the dialog closes", "car", "m", RenameMode::ReplaceBeforeDot, "x", 0,
         RenameOutcome::Close, "car", "m"},
        {"no base in rule 4: the dialog stays open", nullptr, "m.dat", RenameMode::ReplaceBeforeDot,
         "x", 0, RenameOutcome::StayOpen, "<none>", "m.dat"},
        {"no base in rule 1: the text alone", nullptr, "", RenameMode::InsertAtStart, "x", 0,
         RenameOutcome::Close, "x", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWorldObject* o = Object(nullptr, c.actor, c.model);
        ObjectRenameValues v = Values(c.mode, c.text);
        v.basedOn = c.basedOn;
        // A fresh object is made for each case, so no case sees another's names.
        EXPECT_EQ(ApplyObjectRename(o, v), c.outcome);
        EXPECT_EQ(ActorName(o), c.actorAfter);
        EXPECT_EQ(ModelName(o), c.modelAfter);
    }
}

TEST_F(ObjectRenameTest, WipeAskedFirst)
{
    CWorldObject* o = Object(nullptr, "abcd", "m.dat");
    // Renaming to an empty text asks before wiping. A No keeps the dialog open and both names
    // untouched.
    ui.MessageBox().QueueAnswer(platform::kIdNo);
    EXPECT_EQ(ApplyObjectRename(o, Values(RenameMode::RenameTo, "")), RenameOutcome::StayOpen);
    EXPECT_EQ(ActorName(o), "abcd");
    EXPECT_EQ(ModelName(o), "m.dat");
    ASSERT_EQ(ui.MessageBox().Calls().size(), 1u);
    EXPECT_EQ(ui.MessageBox().Calls()[0].text, "Are you sure you wish to wipe the identifier(s)?");
    EXPECT_EQ(ui.MessageBox().Calls()[0].caption, "Warning");
    EXPECT_EQ(ui.MessageBox().Calls()[0].type, platform::kMbYesNo | platform::kMbIconQuestion);

    // A Yes sets both identifiers to empty strings rather than null.
    ui.MessageBox().QueueAnswer(platform::kIdYes);
    EXPECT_EQ(ApplyObjectRename(o, Values(RenameMode::RenameTo, "")), RenameOutcome::Close);
    // Present and empty.
    ASSERT_NE(o->GetActor()->identifier, nullptr);
    EXPECT_STREQ(o->GetActor()->identifier, "");
    ASSERT_NE(o->GetActor()->model->identifier, nullptr);
    EXPECT_STREQ(o->GetActor()->model->identifier, "");
}

TEST_F(ObjectRenameTest, ActorsOrModelsOnly)
{
    CWorldObject* o = Object(nullptr, "wheel", "w.dat");
    ObjectRenameValues v = Values(RenameMode::AppendAtEnd, "_R");
    // With actors switched off, only the model gets the suffix.
    v.renameActors = 0;
    EXPECT_EQ(ApplyObjectRename(o, v), RenameOutcome::Close);
    EXPECT_EQ(ActorName(o), "wheel");
    EXPECT_EQ(ModelName(o), "wheel_R");

    v.renameActors = 1;
    v.renameModels = 0;
    // Based on the model, the actor gets the model's "wheel_R" plus "_R", which is "wheel_R_R".
    // The model is left out because renameModels is 0.
    v.basedOn = kRenameBasedOnModel;
    EXPECT_EQ(ApplyObjectRename(o, v), RenameOutcome::Close);
    EXPECT_EQ(ActorName(o), "wheel_R_R");
    EXPECT_EQ(ModelName(o), "wheel_R");
}

TEST_F(ObjectRenameTest, HierarchyAppendsToEveryObject)
{
    CWorldObject* car = Object(nullptr, "car", "car.dat");
    CWorldObject* wheel = Object(car, "wheel", "wheel.dat");
    // The hub has no model, so only its actor name is checked.
    CWorldObject* hub = Object(wheel, "hub", nullptr);
    CWorldObject* door = Object(car, "door", "door.dat");
    CWorldObject* other = Object(nullptr, "other", "other.dat");
    EXPECT_EQ(ApplyObjectRename(car, Values(RenameMode::AppendAtEnd, "_L", 1)),
              RenameOutcome::Close);
    EXPECT_EQ(ActorName(car), "car_L");
    EXPECT_EQ(ModelName(car), "car_L");
    EXPECT_EQ(ActorName(wheel), "wheel_L");
    EXPECT_EQ(ModelName(wheel), "wheel_L");
    EXPECT_EQ(ActorName(hub), "hub_L");
    EXPECT_EQ(ActorName(door), "door_L");
    EXPECT_EQ(ModelName(door), "door_L");
    // An object outside the renamed tree keeps its name.
    EXPECT_EQ(ActorName(other), "other");
}

TEST_F(ObjectRenameTest, HierarchyRulesWalkTheTree)
{
    struct Case
    {
        const char* name;
        RenameMode mode;
        const char* text;
        const char* root;
        const char* child;
        const char* grandchild;
    };
    // The root is named "a.b", its child has no identifier, the grandchild is "c.d".
    const Case cases[] = {
        {"rename to", RenameMode::RenameTo, "n", "n", "n", "n"},
        {"insert", RenameMode::InsertAtStart, "x", "xa.b", "x", "xc.d"},
        {"replace initial", RenameMode::ReplaceInitial, "Q", "Q.b", "Q", "Q.d"},
        // An object without a base ends rule 4's walk there: the grandchild is not visited.
        {"before the dot", RenameMode::ReplaceBeforeDot, "Z", "Z.b", "<none>", "c.d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWorldObject* root = Object(nullptr, "a.b", nullptr);
        CWorldObject* child = Object(root, nullptr, nullptr);
        CWorldObject* grandchild = Object(child, "c.d", nullptr);
        // Every rule closes the dialog here, even when the walk stops early.
        EXPECT_EQ(ApplyObjectRename(root, Values(c.mode, c.text, 1)), RenameOutcome::Close);
        EXPECT_EQ(ActorName(root), c.root);
        EXPECT_EQ(ActorName(child), c.child);
        EXPECT_EQ(ActorName(grandchild), c.grandchild);
    }
}

TEST_F(ObjectRenameTest, HierarchyWithoutABaseAtTheTopCloses)
{
    // The root has no identifier, so rule 4 stops at the root itself. The child is never visited,
    // and unlike the single-object case the dialog still closes.
    CWorldObject* root = Object(nullptr, nullptr, nullptr);
    CWorldObject* child = Object(root, "c.d", nullptr);
    EXPECT_EQ(ApplyObjectRename(root, Values(RenameMode::ReplaceBeforeDot, "Z", 1)),
              RenameOutcome::Close);
    EXPECT_EQ(ActorName(child), "c.d");
}

TEST_F(ObjectRenameTest, RenamedModelStaysInTheRegistryUnderItsNewName)
{
    CWorldObject* o = Object(nullptr, "abcd", "m.dat");
    EXPECT_EQ(ApplyObjectRename(o, Values(RenameMode::RenameTo, "body.dat")), RenameOutcome::Close);
    // The model is found in the registry under its new name, and no entry is left under the old
    // one.
    EXPECT_EQ(TsModelFind("body.dat"), o->GetActor()->model);
    EXPECT_EQ(TsModelCount("m.dat"), 0u);
}

} // namespace
