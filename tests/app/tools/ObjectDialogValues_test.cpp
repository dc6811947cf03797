// The object family's dialog rules: the new object's model name and identifier check, the object
// save dialog's exclusive model boxes and base name, and the option dialogs' choices by control.
#include "app/tools/ObjectDialogValues.h"

#include "ToolsFixture.h"

using tools_test::ToolsTest;

namespace {
class ObjectDialogValuesTest : public ToolsTest
{
};
} // namespace

// The defaults are pinned first, then the test checks that a null choice leaves both the shown
// name and the model pointer untouched. A model without an identifier still becomes the chosen
// model, but it is shown under the placeholder text.
TEST_F(ObjectDialogValuesTest, AChosenModelNamesItselfAndNoChoiceKeepsTheValues)
{
    NewObjectValues v;
    EXPECT_EQ(v.identifier, "New object");
    EXPECT_EQ(v.modelName, "(none)");
    TakeChosenModel(&v, nullptr);
    EXPECT_EQ(v.modelName, "(none)");
    EXPECT_EQ(v.chosenModel, nullptr);

    ts_model* named = TsModelAllocate("wheel", 0, 0);
    ts_model* unnamed = TsModelAllocate(nullptr, 0, 0);
    TakeChosenModel(&v, named);
    EXPECT_EQ(v.modelName, "wheel");
    EXPECT_EQ(v.chosenModel, named);
    TakeChosenModel(&v, unnamed);
    EXPECT_EQ(v.modelName, "(no identifier)");
    EXPECT_EQ(v.chosenModel, unnamed);
    // The empty kind keeps the model; the main frame ignores it for an empty object.
    v.kind = kNewEmptyObject;
    EXPECT_EQ(v.chosenModel, unnamed);
    TsModelFree(named);
    TsModelFree(unnamed);
}

TEST(ObjectDialogValues, IdentifierAndBaseNameChecks)
{
    NewObjectValues v;
    std::string message;
    // The default identifier passes the check, and only the cleared identifier fails and fills the
    // message.
    EXPECT_TRUE(CheckNewObjectValues(v, &message));
    v.identifier.clear();
    EXPECT_FALSE(CheckNewObjectValues(v, &message));
    EXPECT_EQ(message, "Please supply an identifier for this object.");

    ObjectSaveValues s;
    // The base name is checked only once useBaseName is set, so an empty base name passes until
    // then.
    EXPECT_TRUE(CheckObjectSaveValues(s, &message)) << "no base name wanted";
    s.useBaseName = 1;
    EXPECT_FALSE(CheckObjectSaveValues(s, &message));
    EXPECT_EQ(message, "Please supply a base filename.");
    s.baseName = "car";
    EXPECT_TRUE(CheckObjectSaveValues(s, &message));
}

TEST(ObjectDialogValues, ModelsAndSingleModelExcludeEachOther)
{
    ObjectSaveValues s;
    // Ticking the single model after the models box clears the models box, and ticking the models
    // box again clears the single model in turn.
    TickObjectSaveModels(&s, 1);
    TickObjectSaveSingleModel(&s, 1);
    EXPECT_EQ(s.models, 0);
    EXPECT_EQ(s.singleModel, 1);
    TickObjectSaveModels(&s, 1);
    EXPECT_EQ(s.models, 1);
    EXPECT_EQ(s.singleModel, 0);
    TickObjectSaveModels(&s, 0);
    EXPECT_EQ(s.models, 0);
    EXPECT_EQ(s.singleModel, 0) << "clearing one does not tick the other";
}

TEST(ObjectDialogValues, ChoicesByControl)
{
    struct Case
    {
        int control, saveType, detachChoice;
    };
    // Controls 1027 to 1031 give save types 0 to 4 in order, and only 1152 gives detach choice 1.
    // The other controls, 1151 and 0, give zero for both.
    const Case cases[] = {{1027, 0, 0}, {1028, 1, 0}, {1029, 2, 0}, {1030, 3, 0},
                          {1031, 4, 0}, {1151, 0, 0}, {1152, 0, 1}, {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        EXPECT_EQ(SaveTypeOfControl(c.control), c.saveType);
        EXPECT_EQ(DetachChoiceOfControl(c.control), c.detachChoice);
    }
    // These are the option dialogs' defaults: save type 2, the load type control 1433, and the
    // whole object tree as the optimise scope.
    EXPECT_EQ(SaveOptionsValues().type, 2);
    EXPECT_EQ(LoadOptionsValues().typeControl, 1433);
    EXPECT_EQ(ObjectOptimiseValues().scope, kOptimiseObjectTree);
    EXPECT_STREQ(kNewObjectDataTypes[5], "Fendrel Environment");
}
