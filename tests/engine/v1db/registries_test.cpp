// The four registries: newest first, fallback after removal, hooks, many-forms, preparation on add
// and release on remove.
#include "fake_renderer.h"

namespace {

using Registries = V1dbTest;

// Identifiers "x" and "X" are matched alike: Find("x") returns b and Count("x") is 2. Since a,
// other and b are added in that order, the registry reads newest first as b, other, a. Find
// returns the first match, so removing b makes the older a the answer again.
TEST_F(Registries, NewestFirstAndFallbackAfterRemoval)
{
    ts_material* a = TsMaterialAllocate("x");
    ts_material* b = TsMaterialAllocate("X");
    ts_material* other = TsMaterialAllocate("other");
    EXPECT_EQ(TsMaterialAdd(a), a);
    EXPECT_EQ(TsMaterialAdd(other), other);
    EXPECT_EQ(TsMaterialAdd(b), b);
    EXPECT_EQ(TsMaterialFind("x"), b);
    EXPECT_EQ(TsMaterialFind(NULL), b) << "a null pattern matches the first entry";
    EXPECT_EQ(TsMaterialFind("ot*"), other);
    EXPECT_EQ(TsMaterialCount("x"), 2u);
    ts_material* found[4] = {};
    // Only two of the four slots are filled because the limit is 2. The result is the number
    // written, in newest-first order.
    EXPECT_EQ(TsMaterialFindMany(NULL, found, 2), 2u);
    EXPECT_EQ(found[0], b);
    EXPECT_EQ(found[1], other);
    EXPECT_EQ(TsMaterialRemove(b), b);
    EXPECT_EQ(TsMaterialFind("x"), a);
    // Removing an item that is no longer listed returns null instead of the item.
    EXPECT_EQ(TsMaterialRemove(b), nullptr) << "not registered any more";
    EXPECT_EQ(TsMaterialCount(NULL), 2u);
}

// Enum visits matches newest first and stops at the first non-zero callback result, which it
// returns. With three models the walk is m2, then m1 (which returns 7), and m0 is never reached.
TEST_F(Registries, EnumGoesNewestFirstAndStopsAtNonZero)
{
    ts_model* m[3];
    for (int i = 0; i < 3; i++) {
        char name[8];
        std::snprintf(name, sizeof name, "m%d", i);
        m[i] = TsModelAllocate(name, 3, 1);
        m[i]->flags = TS_MODF_UPDATEABLE;
        TsModelAdd(m[i]);
    }
    std::vector<std::string> seen;
    auto record = [](void* item, void* arg) -> uint32_t {
        ((std::vector<std::string>*)arg)->push_back(((ts_model*)item)->identifier);
        return std::strcmp(((ts_model*)item)->identifier, "m1") == 0 ? 7 : 0;
    };
    EXPECT_EQ(TsModelEnum(NULL, record, &seen), 7u);
    EXPECT_EQ(seen, (std::vector<std::string>{"m2", "m1"}));
    seen.clear();
    EXPECT_EQ(TsModelEnum("m0", record, &seen), 0u);
    EXPECT_EQ(seen, std::vector<std::string>{"m0"});
}

// Shared by Hook and the test: the hook records the pattern it was asked for and answers with
// hook_answer.
ts_pixelmap* hook_answer;
std::string hook_pattern;

void* Hook(const char* pattern)
{
    // A std::string cannot be built from a null pointer, so a null pattern is recorded as a
    // placeholder.
    hook_pattern = pattern != NULL ? pattern : "(null)";
    return hook_answer;
}

TEST_F(Registries, FindHookAnswersWhatIsNotRegistered)
{
    hook_answer = Pixelmap("supplied");
    EXPECT_EQ(TsMapFind("wood"), nullptr);
    // The first hook installed replaces none, so null comes back.
    EXPECT_EQ(TsMapFindHook(Hook), nullptr);
    EXPECT_EQ(TsMapFind("wood"), hook_answer);
    EXPECT_EQ(hook_pattern, "wood");
    EXPECT_EQ(TsMapFindHook(Hook), (ts_find_failed_cbfn)Hook) << "returns the previous hook";
    // Other registries are not affected.
    EXPECT_EQ(TsTableFind("wood"), nullptr);
    // Model, map and table hooks must not be null; the material hook may.
    EXPECT_EQ(TsTableFindHook(NULL), nullptr);
    // A null table hook is refused with exactly one failure that names the broken check.
    ASSERT_EQ(Failures().size(), 1u);
    EXPECT_NE(Failures()[0].find("Invalid TsTableFindHook pointer : hook != NULL"),
              std::string::npos);
    // A null material hook is accepted: the failure count does not change.
    EXPECT_EQ(TsMaterialFindHook(NULL), nullptr);
    EXPECT_EQ(Failures().size(), 1u);
}

TEST_F(Registries, ManyFormsCountResults)
{
    // A null array is reported and nothing is added, even with a count of 0.
    EXPECT_EQ(TsModelAddMany(NULL, 0), 0u);
    ASSERT_EQ(Failures().size(), 1u);
    EXPECT_NE(Failures()[0].find("Invalid TsModelAddMany pointer : items != NULL"),
              std::string::npos);
    ts_pixelmap* maps[2] = {Pixelmap("a"), Pixelmap("b")};
    EXPECT_EQ(TsTableAddMany(maps, 0), 0u);
    EXPECT_EQ(TsTableCount(NULL), 0u);
    EXPECT_EQ(TsTableAddMany(maps, 2), 2u);
    // "*" matches every map, and the newest, maps[1], comes first.
    EXPECT_EQ(TsTableFind("*"), maps[1]);
    EXPECT_EQ(TsTableRemoveMany(maps, 2), 2u);
    // A second removal of the same maps finds none of them, so 0 is returned.
    EXPECT_EQ(TsTableRemoveMany(maps, 2), 0u);
    TsModelRemoveMany(NULL, 1);
    EXPECT_NE(Failures().back().find(
                  "Invalid TsModelRemoveMany pointer to an array of pointers : items != NULL"),
              std::string::npos);
    TsMapRemoveMany(NULL, 1);
    EXPECT_NE(Failures().back().find("Invalid TsMapRemoveMany pointer : items != NULL"),
              std::string::npos);
}

TEST_F(Registries, AddPreparesAndRemoveReleasesEvenWhenNotRegistered)
{
    // The Z-buffer mode is begun so that add gives each map, material and model its stored or
    // prepared data.
    TsZbBegin();
    ts_pixelmap* tex = Pixelmap("tex");
    TsMapAdd(tex);
    ASSERT_NE(tex->stored_buffer, nullptr);
    ts_material* mat = TsMaterialAllocate("m");
    TsMaterialAdd(mat);
    ASSERT_NE(mat->stored_state, nullptr);
    ts_model* model = TsModelAllocate("cube", 3, 1);
    model->flags = TS_MODF_UPDATEABLE;
    TsModelAdd(model);
    ASSERT_NE(model->prepared, nullptr);

    EXPECT_EQ(TsMapRemove(tex), tex);
    EXPECT_EQ(tex->stored_buffer, nullptr);
    EXPECT_EQ(TsMaterialRemove(mat), mat);
    EXPECT_EQ(mat->stored_state, nullptr);
    EXPECT_EQ(TsModelRemove(model), model);
    EXPECT_EQ(model->prepared, nullptr);

    // Not registered: prepared data released all the same, NULL returned.
    TsMapUpdate(tex, 0);
    // The map and material are updated while unregistered. The remove below still returns null and
    // leaves their stored data released.
    TsMaterialUpdate(mat, TS_MATU_ALL);
    EXPECT_EQ(TsMapRemove(tex), nullptr);
    EXPECT_EQ(TsMaterialRemove(mat), nullptr);
    EXPECT_EQ(tex->stored_buffer, nullptr);
    EXPECT_EQ(mat->stored_state, nullptr);
    TsZbEnd();
}

TEST_F(Registries, AddChecksTheResourceClass)
{
    ts_material* mat = TsMaterialAllocate("m");
    // A material passed as a model fails the resource-class check: null is returned and the model
    // registry stays empty.
    EXPECT_EQ(TsModelAdd((ts_model*)mat), nullptr);
    ASSERT_EQ(Failures().size(), 1u);
    EXPECT_NE(Failures()[0].find("TsResClass(model) == TS_MEMORY_MODEL"), std::string::npos);
    EXPECT_EQ(TsModelCount(NULL), 0u);
}

} // namespace
