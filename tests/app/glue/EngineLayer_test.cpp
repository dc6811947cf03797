// The engine layer's start-up, last file names, counting with quiet prompts and find hooks, loads
// (a cancelled one frees what it read), and the find-hook installs.
#include "app/glue/EngineLayer.h"

#include "app/glue/MaterialLocate.h"

#include "GlueEngineFixture.h"
#include "platform/ScriptedUi.h"
#include "support/TempDir.h"
#include "v1db/v1db_private.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The stock resource folder sits below the source tree named by TRELLIK_SOURCE_DIR.
std::string ResFolder()
{
    return std::string(TRELLIK_SOURCE_DIR) + "/res";
}

// Records which find hooks are called, and the option word at the time.
struct HookSpy
{
    // The records are static so the hook functions, which take no context, can write to them;
    // SetUp clears them before each test.
    inline static std::vector<std::string> calls;
    inline static std::vector<uint32_t> flagsAtCall;
    static void* Model(const char* p) { return Record("model", p); }
    static void* Map(const char* p) { return Record("map", p); }
    static void* Table(const char* p) { return Record("table", p); }
    static void* Material(const char* p) { return Record("material", p); }
    // Each call is recorded as "kind:pattern" together with the option word at that moment.
    // Returning nullptr means the engine finds nothing.
    static void* Record(const char* kind, const char* pattern)
    {
        calls.push_back(std::string(kind) + ":" + pattern);
        flagsAtCall.push_back(GetTesseraStateFlags());
        return nullptr;
    }
};

// LocateMaterialFile is wrapped in the hook signature, so a missing material goes through the
// locate prompt.
void* LocateHook(const char* name)
{
    return LocateMaterialFile(name);
}

} // namespace

class EngineLayerTest : public GlueEngineTest
{
protected:
    void SetUp() override
    {
        GlueEngineTest::SetUp();
        HookSpy::calls.clear();
        HookSpy::flagsAtCall.clear();
    }

    // A model file whose faces name the materials given (none registered).
    std::string ModelFileNaming(const std::string& file, const std::vector<const char*>& materials)
    {
        // One face is made per material name, each face using vertices 0, 1 and 2.
        ts_model* model = TsModelAllocate("car", 3, int32_t(materials.size()));
        std::vector<ts_material*> made;
        for (size_t i = 0; i < materials.size(); i++) {
            made.push_back(TsMaterialAllocate(materials[i]));
            model->faces[i].vertices[1] = 1;
            model->faces[i].vertices[2] = 2;
            model->faces[i].material = made.back();
        }
        const std::string path = (m_dir / file).string();
        EXPECT_EQ(TsModelSave(path.c_str(), model), 1u);
        TsModelFree(model);
        // The materials were never registered and are freed here, so the file keeps only their
        // names and any load must ask the material hook.
        for (ts_material* m : made)
            TsMaterialFree(m);
        return path;
    }

    // The total of bytes held by the engine's resource root; a test compares it before and after
    // to show a failed load freed what it read.
    size_t DatabaseBytes() { return TsResSizeTotal(v1db.res); }

    TempDir m_dir;
};

// [SECTION] Start-up

TEST_F(EngineLayerTest, StartUpLoadsRegistersAndScalesTheStockModels)
{
    ASSERT_EQ(TsSystemConfigSetString(TS_TOKEN_TESSERA_PATH_STR, ResFolder().c_str()), 0u);
    SetTesseraStateFlags(BSF_FORCE_MAT_EXT | BSF_LOWER_CASE); // as restored from the settings
    // The option bits are set before start-up to show that it keeps them.
    ASSERT_EQ(InitTesseraLayer(), 1);

    // Start-up adds four bits of its own and leaves the two restored ones set.
    EXPECT_EQ(GetTesseraStateFlags(),
              BSF_FORCE_MAT_EXT | BSF_LOWER_CASE | 0x8000u | 0x10000u | 0x80000u | 0x100000u);
    ASSERT_NE(GetLastModelFileName(), nullptr);
    // The last model file name is that of the last stock file read.
    EXPECT_STREQ(GetLastModelFileName(), "TrellikSphere.dat");
    EXPECT_EQ(GetLastActorFileName(), nullptr);

    const GlueState& glue = TheGlueState();
    EXPECT_NE(glue.framePool, nullptr);
    // Registered in file order: the registry lists the newest first.
    ts_model* listed[4] = {};
    ASSERT_EQ(TsModelFindMany("*", listed, 4), 4u);
    for (int i = 0; i < 4; i++) {
        ASSERT_NE(glue.stockModels[i], nullptr);
        // With four models the newest is first in the list, so stock model i is at index 3 − i.
        EXPECT_EQ(listed[3 - i], glue.stockModels[i]);
        // Preparation adds its own note that faces without a material exist.
        EXPECT_EQ(glue.stockModels[i]->flags & ~TS_MODF_NULL_MATERIAL, TS_MODF_UPDATEABLE);
    }
    const ts_model* sphere = glue.stockModels[size_t(StockModelFile::Sphere)];
    // Every vertex of the sphere lies 0.2 from the origin, which checks the scaling start-up
    // applies.
    for (uint32_t i = 0; i < sphere->nvertices; i++) {
        const ts_vector3& p = sphere->vertices[i].p;
        EXPECT_NEAR(std::sqrt(p.v[0] * p.v[0] + p.v[1] * p.v[1] + p.v[2] * p.v[2]), 0.2f, 1e-5f);
    }
    EXPECT_TRUE(Failures().empty());
    EXPECT_TRUE(Warnings().empty());

    // Shutdown releases the pool and forgets the remembered model file name.
    EXPECT_EQ(ShutdownTesseraLayer(), 1);
    EXPECT_EQ(glue.framePool, nullptr);
    EXPECT_EQ(GetLastModelFileName(), nullptr);
}

TEST_F(EngineLayerTest, StartUpFailsWhenAStockModelIsMissingAndKeepsNothing)
{
    // Only the first two stock files can be found.
    for (const char* file : {"eagle3.dat", "lightbox.dat"})
        std::filesystem::copy_file(ResFolder() + "/" + file, m_dir / file);
    ASSERT_EQ(TsSystemConfigSetString(TS_TOKEN_TESSERA_PATH_STR, m_dir.Path().c_str()), 0u);
    const size_t before = DatabaseBytes();

    // Start-up stops at the first stock file it cannot find, "camera.dat", which is why that name
    // is remembered below.
    EXPECT_EQ(InitTesseraLayer(), 0);
    // The option word is cleared and no model stays registered after the failure.
    EXPECT_EQ(GetTesseraStateFlags(), 0u);
    EXPECT_EQ(TsModelCount(nullptr), 0u);
    EXPECT_STREQ(GetLastModelFileName(), "camera.dat");
    EXPECT_EQ(DatabaseBytes(), before) << "the models loaded before the missing one are freed";
    EXPECT_NE(TheGlueState().framePool, nullptr) << "the pool stays";
}

// [SECTION] Counting and loading

TEST_F(EngineLayerTest, NullNamesDoNothing)
{
    // count is preset to 77 so that each call is seen to reset it to 0.
    uint16_t count = 77;
    EXPECT_EQ(CountActorsInFile(nullptr, &count), 0u);
    EXPECT_EQ(count, 0);
    count = 77;
    EXPECT_EQ(CountModelsInFile(nullptr, &count), 0u);
    EXPECT_EQ(count, 0);
    count = 77;
    EXPECT_EQ(CountMaterialsInFile(nullptr, &count), 0u);
    EXPECT_EQ(count, 0);
    ts_model* models[1] = {};
    EXPECT_EQ(LoadModelFile(nullptr, models, 1), 0u);
    EXPECT_EQ(LoadSingleActor(nullptr), nullptr);
    EXPECT_EQ(LoadSingleMaterial(nullptr), nullptr);
    EXPECT_EQ(LoadSinglePixelmap(nullptr), nullptr);
    for (const char* last : {GetLastActorFileName(), GetLastModelFileName(),
                             GetLastMaterialFileName(), GetLastPixelmapFileName()})
        EXPECT_EQ(last, nullptr);
}

TEST_F(EngineLayerTest, CountsAndLoadsRememberTheirFileNamePerKind)
{
    uint16_t count = 0;
    // A file name is remembered even when the file is not found.
    EXPECT_EQ(CountActorsInFile("a.act", &count), uint32_t(TS_RESULT_NOT_FOUND));
    EXPECT_EQ(LoadSingleModel("m.dat"), nullptr);
    // Material counts and loads share one remembered name, so the later load's "second.mat"
    // replaces "first.mat".
    EXPECT_EQ(CountMaterialsInFile("first.mat", &count), uint32_t(TS_RESULT_NOT_FOUND));
    EXPECT_EQ(LoadSingleMaterial("second.mat"), nullptr);
    EXPECT_EQ(LoadSinglePixelmap("p.pix"), nullptr);
    EXPECT_STREQ(GetLastActorFileName(), "a.act");
    EXPECT_STREQ(GetLastModelFileName(), "m.dat");
    EXPECT_STREQ(GetLastMaterialFileName(), "second.mat");
    EXPECT_STREQ(GetLastPixelmapFileName(), "p.pix");
}

TEST_F(EngineLayerTest, ModelsAreCountedWithTheLocatePromptsSuppressed)
{
    const std::string path = ModelFileNaming("car.dat", {"tyre"});
    // The face in the file names "tyre", so counting asks the material hook once.
    TsMaterialFindHook(HookSpy::Material);
    uint16_t count = 0;
    ASSERT_EQ(CountModelsInFile(path.c_str(), &count), 0u);
    EXPECT_EQ(count, 1);
    ASSERT_EQ(HookSpy::calls, std::vector<std::string>{"material:tyre"});
    // Every bit of the 0x3C00 mask is set while the hook runs, and the word is back to zero after
    // the count.
    EXPECT_EQ(HookSpy::flagsAtCall[0] & 0x3C00u, 0x3C00u);
    EXPECT_EQ(GetTesseraStateFlags(), 0u) << "the prompts are allowed again";
}

TEST_F(EngineLayerTest, CountingMaterialsAsksNoModelMapOrTableHook)
{
    // A material that names a map and a shade table that nothing has registered.
    ts_material* m = TsMaterialAllocate("tyre");
    ts_pixelmap* map = TsPixelmapAllocate(TS_PMT_INDEX_8, 2, 2, nullptr, 0);
    map->identifier = TsResStrDup(map, "missing_map");
    ts_pixelmap* table = TsPixelmapAllocate(TS_PMT_RGB_565, 2, 2, nullptr, 0);
    table->identifier = TsResStrDup(table, "missing_table");
    m->colour_map = map;
    m->index_shade = table;
    const std::string path = (m_dir / "tyre.mat").string();
    // The material file names a map and a shade table that no registry holds.
    ASSERT_EQ(TsMaterialSave(path.c_str(), m), 1u);
    TsMaterialFree(m);
    TsPixelmapFree(map);
    TsPixelmapFree(table);

    // Each of these calls installs a spy in place of the hook that was in force.
    TsModelFindHook(HookSpy::Model);
    TsMapFindHook(HookSpy::Map);
    TsTableFindHook(HookSpy::Table);
    uint16_t count = 0;
    ASSERT_EQ(CountMaterialsInFile(path.c_str(), &count), 0u);
    EXPECT_EQ(count, 1);
    // Counting asks none of the model, map or table hooks.
    EXPECT_TRUE(HookSpy::calls.empty());

    // The hooks in force before are back: loading the file asks them.
    ts_material* loaded = LoadSingleMaterial(path.c_str());
    ASSERT_NE(loaded, nullptr);
    TsMaterialFree(loaded);
    // Loading asks the map and table spies, so the count put back the hooks it had replaced.
    EXPECT_EQ(HookSpy::calls, (std::vector<std::string>{"map:missing_map", "table:missing_table"}));
}

TEST_F(EngineLayerTest, RestoringHooksNeverInstallsNoHook)
{
    // The engine starts without model, map and table hooks.
    InstallNullFindHooks();
    InstallNullFindHooks(); // an install inside another keeps the first one's hooks
    RestoreFindHooks();
    // Installing a hook returns the one it replaces, so the inner restore is seen to have left the
    // null hook in place.
    EXPECT_EQ(TsModelFindHook(HookSpy::Model), NullFindHook) << "the inner restore changes nothing";
    TsModelFindHook(NullFindHook);
    // This outer restore puts back the hooks found at the first install. The engine had none
    // there, and the null hook is installed instead of no hook.
    RestoreFindHooks();
    EXPECT_EQ(TsModelFindHook(HookSpy::Model), NullFindHook);
    EXPECT_EQ(TsMapFindHook(HookSpy::Map), NullFindHook);
    EXPECT_EQ(TsTableFindHook(HookSpy::Table), NullFindHook);
    // A restore with no matching install changes nothing, so the spy installed above is still in
    // place.
    RestoreFindHooks(); // one too many: nothing to put back
    EXPECT_EQ(TsModelFindHook(HookSpy::Model), HookSpy::Model);
    EXPECT_TRUE(Failures().empty());
}

TEST_F(EngineLayerTest, ACancelledLoadFreesWhatItReadAndReportsNothingLoaded)
{
    // Two faces name two missing materials: after the cancel, the second is not asked for.
    const std::string path = ModelFileNaming("car.dat", {"tyre", "rim"});
    // Any dialog that the script has not queued fails the test.
    platform::ScriptedUi ui;
    ui.SetUnexpectedCallHandler([](const std::string& what) { ADD_FAILURE() << what; });
    // The first file dialog is answered with a cancel.
    ui.FileDialog().QueueCancel();
    TsMaterialFindHook(LocateHook);
    // The ask bit makes the locate hook prompt for each missing material.
    SetTesseraStateFlags(BSF_ASK_FOR_MATERIALS);
    const size_t before = DatabaseBytes();

    ts_model* models[2] = {};
    // The cancel on "tyre" aborts the whole load: nothing is returned, and "rim" is never asked
    // for.
    EXPECT_EQ(LoadModelFile(path.c_str(), models, 2), 0u);
    EXPECT_EQ(models[0], nullptr);
    // Only the ask bit is left; the cancel and prompt bits the load used are cleared.
    EXPECT_EQ(GetTesseraStateFlags(), BSF_ASK_FOR_MATERIALS) << "cancel and prompt bits clear";
    EXPECT_EQ(DatabaseBytes(), before) << "the model read before the cancel was freed";
    ASSERT_EQ(ui.FileDialog().Calls().size(), 1u);
    // The dialog title quotes the name of the missing material.
    EXPECT_EQ(ui.FileDialog().Calls()[0].request.title, "Please locate material: 'tyre'...");

    // The single form too; afterwards the prompts work again.
    ui.FileDialog().QueueCancel();
    EXPECT_EQ(LoadSingleModel(path.c_str()), nullptr);
    EXPECT_EQ(DatabaseBytes(), before);
    // The second load opens one new dialog, so prompting works again after the first cancel.
    EXPECT_EQ(ui.FileDialog().Calls().size(), 2u);
}

TEST_F(EngineLayerTest, ALoadWithoutCancelReturnsWhatItRead)
{
    const std::string path = ModelFileNaming("car.dat", {"tyre"});
    ts_model* models[4] = {};
    // One model is read although the array has room for four.
    ASSERT_EQ(LoadModelFile(path.c_str(), models, 4), 1u);
    EXPECT_STREQ(models[0]->identifier, "car");
    EXPECT_EQ(models[0]->faces[0].material, nullptr) << "no hook found the material";
    TsModelFree(models[0]);
}

// [SECTION] Actors

TEST_F(EngineLayerTest, ActorPassThroughsAndRecordCopy)
{
    ts_actor* light = CreateActor(TS_ACTOR_LIGHT, nullptr);
    ASSERT_NE(light, nullptr);
    light->identifier = TsResStrDup(light, "sun");
    static_cast<ts_light*>(light->type_data)->colour = 0x123456;
    // Copying a light actor duplicates its identifier and type data, so the copy can be destroyed
    // on its own.
    ts_actor* copy = CopyActorRecord(light);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->identifier, "sun");
    EXPECT_NE(copy->identifier, light->identifier);
    ASSERT_NE(copy->type_data, light->type_data);
    EXPECT_EQ(static_cast<ts_light*>(copy->type_data)->colour, 0x123456u);
    EXPECT_EQ(GetActorTypeData(light), nullptr) << "only actors of type 0 and 1";
    DestroyActor(copy);
    DestroyActor(light);

    int editorRecord = 0x20;
    // A model actor keeps the pointer it was given as its type data.
    ts_actor* model = CreateActor(TS_ACTOR_MODEL, &editorRecord);
    EXPECT_EQ(GetActorTypeData(model), &editorRecord);
    ts_actor* shared = CopyActorRecord(model);
    // The copy shares that pointer rather than copying it.
    EXPECT_EQ(shared->type_data, &editorRecord);
    DestroyActor(shared);
    DestroyActor(model);
    EXPECT_EQ(CopyActorRecord(nullptr), nullptr);
    EXPECT_TRUE(Failures().empty());
}
