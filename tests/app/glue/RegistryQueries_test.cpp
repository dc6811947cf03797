// Registry queries (registered or not, first match newest first) and the exact-name actor search.
#include "app/glue/RegistryQueries.h"

#include "GlueEngineFixture.h"

using RegistryQueriesTest = GlueEngineTest;

// Registration is decided by the object itself, not its identifier: a registered material with no
// identifier counts, and an unregistered one sharing a registered one's name does not.
TEST_F(RegistryQueriesTest, TellsRegisteredObjectsAlsoWithoutIdentifier)
{
    ts_material* named = TsMaterialAdd(TsMaterialAllocate("tyre"));
    ts_material* unnamed = TsMaterialAdd(TsMaterialAllocate(nullptr));
    // Never added, so it is freed directly and nothing has to be removed from a registry first.
    ts_material* loose = TsMaterialAllocate("tyre");
    EXPECT_TRUE(IsMaterialRegistered(named));
    EXPECT_TRUE(IsMaterialRegistered(unnamed)) << "a registered material without identifier";
    EXPECT_FALSE(IsMaterialRegistered(loose)) << "same name, other material";
    EXPECT_FALSE(IsMaterialRegistered(nullptr));
    TsMaterialFree(loose);

    ts_model* model = TsModelAdd(TsModelAllocate(nullptr, 3, 1));
    EXPECT_TRUE(IsModelRegistered(model));
    EXPECT_FALSE(IsModelRegistered(nullptr));
    ts_pixelmap* pm = TsPixelmapAllocate(TS_PMT_INDEX_8, 2, 2, nullptr, 0);
    // Maps and tables are separate registries for the same pixelmap type, so adding it as a map
    // leaves it unknown as a table until TsTableAdd.
    EXPECT_FALSE(IsMapRegistered(pm));
    EXPECT_FALSE(IsTableRegistered(pm));
    TsMapAdd(pm);
    EXPECT_TRUE(IsMapRegistered(pm));
    EXPECT_FALSE(IsTableRegistered(pm));
    TsTableAdd(pm);
    EXPECT_TRUE(IsTableRegistered(pm));
    // Taken out of both registries before it is freed.
    TsMapRemove(pm);
    TsTableRemove(pm);
    TsPixelmapFree(pm);
}

TEST_F(RegistryQueriesTest, FindsTheNewestMatchWithoutAskingTheHook)
{
    // Static so the capture-less lambda can reach it and still convert to the plain function
    // pointer the hook takes.
    static int hookCalls = 0;
    TsMaterialFindHook([](const char*) -> void* {
        hookCalls++;
        return nullptr;
    });
    ts_material* older = TsMaterialAdd(TsMaterialAllocate("Tyre_front"));
    ts_material* newer = TsMaterialAdd(TsMaterialAllocate("tyre_rear"));
    // Both names match "TYRE*" once letter case is ignored; the later-added one is returned.
    EXPECT_EQ(FindFirstMaterial("TYRE*"), newer);
    EXPECT_EQ(FindFirstMaterial("*front"), older);
    // Even a miss does not fall back to the hook, as the zero count below shows.
    EXPECT_EQ(FindFirstMaterial("rim"), nullptr);
    EXPECT_EQ(FindFirstMaterial(nullptr), nullptr);
    EXPECT_EQ(hookCalls, 0);

    ts_model* body = TsModelAdd(TsModelAllocate("body", 3, 1));
    EXPECT_EQ(FindFirstModel("b?dy"), body);
    EXPECT_EQ(FindFirstModel(nullptr), nullptr);
    ts_pixelmap* wall = TsPixelmapAllocate(TS_PMT_INDEX_8, 2, 2, nullptr, 0);
    wall->identifier = TsResStrDup(wall, "wall");
    TsMapAdd(wall);
    EXPECT_EQ(FindFirstMap("WALL"), wall);
    // Being registered as a map is not enough for a table search.
    EXPECT_EQ(FindFirstTable("wall"), nullptr);
    TsTableAdd(wall);
    EXPECT_EQ(FindFirstTable("wall"), wall);
    TsMapRemove(wall);
    TsTableRemove(wall);
    TsPixelmapFree(wall);
}

TEST_F(RegistryQueriesTest, FindsActorsByExactNameDepthFirstBelowTheRoot)
{
    ts_actor* root = Actor("car");
    ts_actor* body = Actor("body", root);
    ts_actor* deep = Actor("wheel", body);
    ts_actor* second = Actor("Wheel", root); // newest child: first in child order
    Actor("wheel", second);

    EXPECT_EQ(FindActorByName(root, "car"), nullptr) << "the root itself is not compared";
    EXPECT_EQ(FindActorByName(root, "Wheel"), second);
    // The search enters "Wheel" before "body" because it is the first child, so its "wheel" child
    // is found before the deeper one under "body".
    EXPECT_EQ(FindActorByName(root, "wheel"), second->children) << "depth first, child order";
    EXPECT_EQ(FindActorByName(body, "wheel"), deep);
    EXPECT_EQ(FindActorByName(root, "WHEEL"), nullptr) << "letter case counts";
    EXPECT_TRUE(Failures().empty());
    EXPECT_EQ(FindActorByName(nullptr, "x"), nullptr);
    EXPECT_EQ(FindActorByName(root, nullptr), nullptr);
    // Each null argument on the two lines above is reported as one failure.
    EXPECT_EQ(Failures().size(), 2u);
    NoOpHook();
}
