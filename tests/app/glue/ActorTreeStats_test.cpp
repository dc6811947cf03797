// Statistics of actor trees: each material, map and model listed once by pointer, the visiting
// order (descendants first, the root last), internal actors, models and materials left out, the
// arrays growing by ten, and what freeing keeps.
#include "app/glue/ActorTreeStats.h"

#include "MeshFixture.h"

#include "app/glue/InternalObject.h"
#include "app/glue/MeshEditing.h"

#include <string>

namespace {

// Fixture whose stats start zeroed; TearDown frees the stats arrays, then the pixelmaps made by
// Map, then hands on to the base fixture.
class ActorTreeStatsTest : public GlueMeshTest
{
protected:
    void TearDown() override
    {
        FreeActorTreeStats(&stats);
        for (ts_pixelmap* pm : m_maps)
            TsPixelmapFree(pm);
        GlueMeshTest::TearDown();
    }

    ts_pixelmap* Map(const char* name)
    {
        // A 4 x 4 pixelmap, kept in m_maps because only TearDown frees it.
        ts_pixelmap* pm = TsPixelmapAllocate(TS_PMT_INDEX_8, 4, 4, nullptr, 0);
        pm->identifier = TsResStrDup(pm, name);
        m_maps.push_back(pm);
        return pm;
    }

    ts_model* Tri3(const char* name, ts_material* material = nullptr)
    {
        return Mesh(name, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}, material);
    }

    // These copy the arrays into vectors so a test checks the whole list, order included, in one
    // comparison.
    static std::vector<ts_material*> Materials(const ActorTreeStats& s)
    {
        return {s.materials, s.materials + s.materialCount};
    }
    static std::vector<ts_model*> Models(const ActorTreeStats& s)
    {
        return {s.models, s.models + s.modelCount};
    }

    ActorTreeStats stats{};

private:
    std::vector<ts_pixelmap*> m_maps;
};

} // namespace

TEST_F(ActorTreeStatsTest, EachItemIsListedOnceInVisitingOrder)
{
    ts_pixelmap* brick = Map("brick");
    ts_material* red = Material("red");
    ts_material* blue = Material("blue");
    ts_material* green = Material("green");
    red->colour_map = brick;
    blue->colour_map = brick;
    std::string internalName;
    MakeInternalIdentifier(internalName, 0x100, 0, "grid");
    ts_material* internal = Material(internalName.c_str());

    ts_model* shared = Tri3("shared", red);
    ts_actor* root = ModelActor("root", Tri3("root model", green));
    root->material = blue;
    ts_actor* a = ModelActor("a", shared, root);
    a->material = red;
    ts_actor* b = ModelActor("b", shared, a); // the same model again
    b->material = internal;
    ts_model* mixed = Tri3("mixed", blue);
    AppendModelFace(mixed, &mixed->faces[0]);
    mixed->faces[1].material = internal;
    ModelActor("c", mixed, root);

    stats.flags = kStatsModels | kStatsMaterials | kStatsMaps;
    CollectActorTreeStats(root, &stats);
    // Collection leaves the requested flags as they were.
    EXPECT_EQ(stats.flags, kStatsModels | kStatsMaterials | kStatsMaps);
    // Children come newest first: c, then a (and b below it); the root last.
    EXPECT_EQ(Materials(stats), (std::vector<ts_material*>{blue, red, green}));
    // brick is reached through both red and blue but listed once.
    EXPECT_EQ(stats.mapCount, 1u);
    EXPECT_EQ(stats.maps[0], brick);
    EXPECT_EQ(Models(stats), (std::vector<ts_model*>{mixed, shared, root->model}));
    // Faces and vertices sum over listed models only, so the shared model counts once: 2 + 1 + 1
    // faces, and three models of three vertices each give 9.
    EXPECT_EQ(stats.faces, 2u + 1 + 1);
    EXPECT_EQ(stats.vertices, 3u * 3);
}

TEST_F(ActorTreeStatsTest, FlagsChooseWhatIsListed)
{
    ts_material* red = Material("red");
    red->colour_map = Map("brick");
    ts_actor* root = ModelActor("root", Tri3("m", red));
    struct Case
    {
        const char* name;
        uint32_t flags;
        uint32_t models, materials, maps;
    };
    // kStatsMaps alone lists no map, though the material carries one.
    const Case kCases[] = {
        {"models", kStatsModels, 1, 0, 0},
        {"materials", kStatsMaterials, 0, 1, 0},
        {"maps alone list nothing", kStatsMaps, 0, 0, 0},
        {"all that the preprocessor asks", 0xD, 1, 1, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Freeing leaves the counts in place, yet each case sees exact numbers, so a collection
        // starts its counts afresh.
        FreeActorTreeStats(&stats);
        stats.flags = c.flags;
        CollectActorTreeStats(root, &stats);
        EXPECT_EQ(stats.modelCount, c.models);
        EXPECT_EQ(stats.materialCount, c.materials);
        EXPECT_EQ(stats.mapCount, c.maps);
        // Faces are counted only when models are listed, one face per model here, so they equal
        // the model count.
        EXPECT_EQ(stats.faces, c.models);
    }
}

TEST_F(ActorTreeStatsTest, InternalActorsAndModelsAreLeftOutButTheRootIsNot)
{
    std::string markerName;
    MakeInternalIdentifier(markerName, 0x60304, 0, "Start");
    // The root's identifier is internal too, but only its model is listed: the internal marker
    // with everything below it, and the holder whose model name is internal, are left out.
    ts_actor* root = ModelActor(markerName.c_str(), Tri3("root model"));
    ts_actor* marker = ModelActor(markerName.c_str(), Tri3("marker model"), root);
    ModelActor("under marker", Tri3("hidden"), marker);
    std::string internalModel;
    MakeInternalIdentifier(internalModel, 0x5000, 0, "copy");
    ModelActor("highlight holder", Tri3(internalModel.c_str()), root);

    stats.flags = kStatsModels;
    CollectActorTreeStats(root, &stats);
    ASSERT_EQ(stats.modelCount, 1u);
    EXPECT_EQ(stats.models[0], root->model) << "the root is never tested for being internal";
}

TEST_F(ActorTreeStatsTest, TheEleventhMaterialGrowsTheArrayFromTenToTwenty)
{
    ts_actor* root = Actor("root");
    // Each round adds one more child with its own material and collects into freed arrays:
    // capacity is 10 for one to ten materials and 20 at the eleventh.
    for (int i = 0; i < 11; i++) {
        const std::string name = "m" + std::to_string(i);
        ts_actor* a = Actor(name.c_str(), root);
        a->material = Material(name.c_str());
        stats.flags = kStatsMaterials;
        CollectActorTreeStats(root, &stats);
        EXPECT_EQ(stats.materialCount, uint32_t(i + 1));
        EXPECT_EQ(stats.materialCapacity, i < 10 ? 10u : 20u);
        FreeActorTreeStats(&stats);
    }
    // After the last free the count of 11 remains while the array pointer and capacity are reset.
    EXPECT_EQ(stats.materialCount, 11u) << "freeing keeps the counts";
    EXPECT_EQ(stats.materials, nullptr);
    EXPECT_EQ(stats.materialCapacity, 0u);
}
