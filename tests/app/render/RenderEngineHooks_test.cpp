// The render engine's find hooks, against files the tests write into the current folder and a
// recording stand-in for the document: the order in which candidate files are tried, what the
// option bits keep and when they let the hooks ask, the map hook's tries, the files chosen in a
// dialog, rendering suspended while a dialog is up, and the folders an import has searched first.
#include "RenderEngineFixture.h"

#include "app/glue/EngineLayer.h"
#include "app/glue/MaterialLocate.h"
#include "app/glue/RegistryQueries.h"
#include "app/render/FindHookAnswers.h"
#include "app/render/FindHookFolders.h"
#include "app/render/FindHookTarget.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The document's side of the hooks: records every call and registers what it is given.
class RecordingTarget : public FindHookTarget
{
public:
    // Every hook call in order, as "material NAME", "material file PATH", "table NAME", "table
    // file PATH" or "pixelmap PATH TYPE".
    std::vector<std::string> calls;
    // Paths LoadPixelmapItem succeeds for.
    std::vector<std::string> loadablePixelmaps;

    // Adopting registers the material, so a later lookup finds it without the hook.
    void AdoptFoundMaterial(ts_material* m) override
    {
        calls.push_back(std::string("material ") + m->identifier);
        TsMaterialAdd(m);
    }
    bool LoadMaterialItem(const std::string& path) override
    {
        calls.push_back("material file " + path);
        ts_material* m[8] = {};
        // LoadMaterialFile fills at most 8 slots and returns how many it read; each is registered,
        // and success means at least one.
        const uint32_t n = LoadMaterialFile(path.c_str(), m, 8);
        for (uint32_t i = 0; i < n; i++)
            TsMaterialAdd(m[i]);
        return n > 0;
    }
    void AdoptFoundShadeTable(ts_pixelmap* t) override
    {
        calls.push_back(std::string("table ") + t->identifier);
        TsTableAdd(t);
    }
    // Records the chosen file and always fails, so a table file chosen in a dialog loads nothing.
    bool LoadShadeTableItem(const std::string& path) override
    {
        calls.push_back("table file " + path);
        return false;
    }
    ts_pixelmap* LoadPixelmapItem(const std::string& path, int type) override
    {
        calls.push_back("pixelmap " + path + " " + std::to_string(type));
        // Succeeds only for a path listed exactly in loadablePixelmaps; the map made is 4 x 4,
        // named by that path and registered.
        for (const std::string& p : loadablePixelmaps)
            if (p == path) {
                ts_pixelmap* pm = TsPixelmapAllocate(TS_PMT_INDEX_8, 4, 4, nullptr, 0);
                pm->identifier = TsResStrDup(pm, path.c_str());
                TsMapAdd(pm);
                return pm;
            }
        return nullptr;
    }
};

// A file dialog that also notes whether rendering was suspended while it was up.
class WatchingFileDialog : public platform::ScriptedFileDialog
{
public:
    std::vector<int> suspended;
    platform::FileDialogResult Show(const platform::FileDialogRequest& request) override
    {
        // Recorded before the scripted answer is given, so it shows the state while the dialog is
        // up.
        suspended.push_back(RenderEngine::IsRenderSuspended());
        return ScriptedFileDialog::Show(request);
    }
};

class RenderEngineHooksTest : public RenderEngineTest
{
protected:
    void SetUp() override
    {
        RenderEngineTest::SetUp();
        // Every hook test starts from a running engine, with the recording target and the watching
        // dialog in place.
        Start();
        ASSERT_EQ(Started(), 1);
        RenderEngine::SetFindHookTarget(&target);
        dialog.SetUnexpectedCallHandler([](const std::string&) {});
        // The watching dialog replaces the fixture's file dialog; the message box and progress
        // facades stay.
        platform::SetUi({&ui.MessageBox(), &dialog, &ui.Progress()});
        TsWriteModeSet(TS_FS_MODE_BINARY);
    }

    void TearDown() override
    {
        // The fixture's own dialog goes back before the base tear-down, since dialog is destroyed
        // with this object right after.
        platform::SetUi({&ui.MessageBox(), &ui.FileDialog(), &ui.Progress()});
        RenderEngineTest::TearDown();
    }

    // Writes materials of these names (and colours) into a file under the current folder.
    static void WriteMaterials(const std::string& path,
                               const std::vector<std::pair<std::string, uint32_t>>& materials)
    {
        // A bare file name has an empty parent, so the current folder is used instead.
        fs::create_directories(fs::path(path).parent_path().empty() ? fs::path(".")
                                                                    : fs::path(path).parent_path());
        std::vector<ts_material*> m;
        for (const auto& [name, colour] : materials) {
            ts_material* x = TsMaterialAllocate(name.c_str());
            x->colour = colour;
            m.push_back(x);
        }
        // TsMaterialSaveMany returns how many were written, which must be all of them.
        ASSERT_EQ(TsMaterialSaveMany(path.c_str(), m.data(), uint16_t(m.size())), m.size());
        // The materials are freed once saved; the tests use only the file.
        for (ts_material* x : m)
            TsMaterialFree(x);
    }

    // Writes one-face models of these names; each face names the material.
    static void WriteModels(const std::string& path, const std::vector<std::string>& names,
                            const char* material = nullptr)
    {
        fs::create_directories(fs::path(path).parent_path().empty() ? fs::path(".")
                                                                    : fs::path(path).parent_path());
        // One material shared by every face and freed after the save; null leaves the faces
        // without one.
        ts_material* named = material != nullptr ? TsMaterialAllocate(material) : nullptr;
        std::vector<ts_model*> models;
        for (const std::string& name : names) {
            ts_model* m = TsModelAllocate(name.c_str(), 3, 1);
            m->vertices[1].p = {{1, 0, 0}};
            m->vertices[2].p = {{0, 1, 0}};
            // The face joins vertex 0, left as allocated, with the two set above.
            m->faces[0].vertices[1] = 1;
            m->faces[0].vertices[2] = 2;
            m->faces[0].material = named;
            models.push_back(m);
        }
        ASSERT_EQ(TsModelSaveMany(path.c_str(), models.data(), uint16_t(models.size())),
                  models.size());
        for (ts_model* m : models)
            TsModelFree(m);
        if (named != nullptr)
            TsMaterialFree(named);
    }

    RecordingTarget target;
    WatchingFileDialog dialog;
};

} // namespace

TEST_F(RenderEngineHooksTest, MaterialOfAModelFoundBesideItWithoutAPrompt)
{
    // The model sits in models/ and its materials in Material/car.mat, named after the model
    // file's base name.
    WriteModels("models/car.dat", {"car"}, "paint");
    WriteMaterials("Material/car.mat", {{"chrome", 1}, {"paint", 2}, {"glass", 3}});
    ts_material* glass = TsMaterialAllocate("glass");
    // glass is registered before the load, so the hook must not adopt the file's glass.
    TsMaterialAdd(glass);
    // 0xFF sets every option bit: keep what the file holds and ask when nothing is found.
    RenderEngine::SetHookOptionFlags(0xFF);

    // Loading the model looks up its face material paint, which runs the material hook.
    ts_model* car = LoadSingleModel("models/car.dat");
    ASSERT_NE(car, nullptr);
    ASSERT_NE(car->faces[0].material, nullptr);
    EXPECT_STREQ(car->faces[0].material->identifier, "paint");
    EXPECT_EQ(car->faces[0].material->colour, 2u);
    // The other materials of the file become items too, except a name already registered.
    EXPECT_EQ(target.calls, (std::vector<std::string>{"material chrome", "material paint"}));
    EXPECT_EQ(TsMaterialCount("glass"), 1u);
    // Found beside the model, so the ask bit never leads to a dialog.
    EXPECT_TRUE(dialog.Calls().empty());
    TsModelFree(car);
}

TEST_F(RenderEngineHooksTest, WithoutTheKeepBitOnlyTheWantedMaterialIsKept)
{
    WriteMaterials("Material/car.mat", {{"chrome", 1}, {"paint", 2}});
    WriteModels("models/car.dat", {"car"});
    uint16_t n = 0;
    // Counting the file is enough to make it the last model file, whose base name the hook
    // searches by.
    CountModelsInFile("models/car.dat", &n); // the last model file
    // Every bit but the keep bit, so only the wanted material is adopted.
    RenderEngine::SetHookOptionFlags(0xFF & ~kHookKeepMaterials);
    ts_material* paint = TsMaterialFind("paint");
    ASSERT_NE(paint, nullptr);
    EXPECT_EQ(target.calls, std::vector<std::string>{"material paint"});
    // chrome was read from the same file but never registered.
    EXPECT_EQ(TsMaterialCount("chrome"), 0u);
}

TEST_F(RenderEngineHooksTest, CandidatesAreTriedFileByFileThenFolderByFolder)
{
    WriteModels("models/car.dat", {"car"});
    uint16_t n = 0;
    CountModelsInFile("models/car.dat", &n);
    // No bits: the hook searches files but never asks and keeps only the wanted name.
    RenderEngine::SetHookOptionFlags(0);
    // The model's base name in the current folder and in "Material": the current folder first.
    WriteMaterials("car.mat", {{"paint", 10}});
    WriteMaterials("Material/car.mat", {{"paint", 20}});
    // Both files are named car.mat; the one in the current folder wins with colour 10.
    ts_material* first = RenderEngine::FindMaterialHook("paint");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->colour, 10u);

    // A file of the wanted name comes before any base name, even in the last folder.
    WriteMaterials("Material/wax", {{"wax", 30}});
    WriteMaterials("car.mat", {{"wax", 40}});
    // The file named exactly wax in Material beats car.mat in the current folder: a wanted-name
    // file is tried in every folder before any base-name file.
    ts_material* second = RenderEngine::FindMaterialHook("wax");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->colour, 30u);

    // Found in the registry: no file is read again.
    target.calls.clear();
    // The registry is checked first, so the second lookup returns the same pointer and reads no
    // file.
    EXPECT_EQ(RenderEngine::FindMaterialHook("wax"), second);
    EXPECT_TRUE(target.calls.empty());
}

TEST_F(RenderEngineHooksTest, UnfoundMaterialWithoutTheAskBitShowsNoDialog)
{
    // Every bit but ask: once the search fails null comes back with no dialog.
    RenderEngine::SetHookOptionFlags(0xFF & ~kHookAskMaterial);
    EXPECT_EQ(TsMaterialFind("nowhere"), nullptr);
    EXPECT_TRUE(dialog.Calls().empty());
}

TEST_F(RenderEngineHooksTest, NoHookAsksWhileAFileIsOnlyCounted)
{
    // An actor file naming a model that is nowhere: counting it asks nothing, loading it asks
    // once.
    ts_actor* actor = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
    actor->identifier = TsResStrDup(actor, "holder");
    actor->model = TsModelAllocate("lost", 3, 1);
    const std::string file = "holder.act";
    ASSERT_EQ(TsActorSave(file.c_str(), actor), 1u);
    TsModelFree(actor->model);
    actor->model = nullptr;
    TsActorFree(actor);

    uint16_t count = 0;
    // Counting returns 0 and reports one actor without asking for the lost model.
    ASSERT_EQ(CountActorsInFile(file.c_str(), &count), 0u);
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(dialog.Calls().empty());
    // The one dialog loading will show is answered with Cancel.
    dialog.QueueCancel();
    std::vector<ts_actor*> loaded(count);
    // The load still yields its one actor after the cancel.
    EXPECT_EQ(LoadActorFile(file.c_str(), loaded.data(), count), 1u);
    ASSERT_EQ(dialog.Calls().size(), 1u);
    EXPECT_EQ(dialog.Calls()[0].request.title, "Please locate the model : 'lost'...");
    TsActorFree(loaded[0]);

    // Each kind of hook keeps quiet while prompts are suppressed.
    SuppressLocatePrompts();
    EXPECT_EQ(TsMaterialFind("nowhere"), nullptr);
    EXPECT_EQ(TsModelFind("nowhere"), nullptr);
    EXPECT_EQ(TsTableFind("nowhere"), nullptr);
    EXPECT_EQ(TsMapFind("nowhere"), nullptr);
    AllowLocatePrompts();
    EXPECT_EQ(dialog.Calls().size(), 1u);
}

TEST_F(RenderEngineHooksTest, EmptyNamesFindNothingAtOnce)
{
    // Null and the empty string both return at once, before any file is tried or dialog shown.
    for (const char* name : {static_cast<const char*>(nullptr), ""}) {
        EXPECT_EQ(RenderEngine::FindMaterialHook(name), nullptr);
        EXPECT_EQ(RenderEngine::FindModelHook(name), nullptr);
        EXPECT_EQ(RenderEngine::FindTableHook(name), nullptr);
        EXPECT_EQ(RenderEngine::FindMapHook(name), nullptr);
    }
    EXPECT_TRUE(dialog.Calls().empty());
    EXPECT_TRUE(target.calls.empty());
    // The register helpers return null when given null arguments.
    EXPECT_EQ(RenderEngine::RegisterMaterialsFromFile(nullptr, nullptr, "x.mat"), nullptr);
    EXPECT_EQ(RenderEngine::RegisterModelsFromFile("x", nullptr, nullptr), nullptr);
}

TEST_F(RenderEngineHooksTest, TwoChosenMaterialFilesAreLoadedBeforeTheSearch)
{
    WriteMaterials("picked/a.mat", {{"other", 1}});
    WriteMaterials("picked/B.MAT", {{"wanted", 2}});
    WriteMaterials("picked/notes.txt", {{"wanted", 3}});
    // Only the ask bit for materials, so nothing beyond the wanted name is kept.
    RenderEngine::SetHookOptionFlags(kHookAskMaterial);
    dialog.QueueChoice(
        std::vector<std::string>{"picked/a.mat", "picked/notes.txt", "picked/B.MAT"});
    ts_material* m = RenderEngine::FindMaterialHook("wanted");
    ASSERT_NE(m, nullptr);
    // The wanted material comes from B.MAT, colour 2, not from notes.txt with colour 3.
    EXPECT_EQ(m->colour, 2u);
    // Only files ending in .mat, in any letter case, go to the document, in the order chosen;
    // notes.txt is skipped though it holds the wanted name.
    EXPECT_EQ(target.calls, (std::vector<std::string>{"material file picked/a.mat",
                                                      "material file picked/B.MAT"}));
    ASSERT_EQ(dialog.Calls().size(), 1u);
    const platform::FileDialogRequest& r = dialog.Calls()[0].request;
    EXPECT_EQ(r.title, "Please locate the material : 'wanted'...");
    EXPECT_EQ(r.filter, "Tessera Material Files (*.mat)|*.mat||");
    EXPECT_EQ(r.defaultExtension, "mat");
    EXPECT_TRUE(r.severalFiles);
    EXPECT_EQ(r.mode, platform::FileDialogMode::Open);
    // Rendering was suspended while the dialog was up and resumed after it.
    EXPECT_EQ(dialog.suspended, std::vector<int>{1});
    EXPECT_EQ(RenderEngine::IsRenderSuspended(), 0);
}

TEST_F(RenderEngineHooksTest, MapHookTriesTheBareBaseNameThenExtensions)
{
    RenderEngine::SetHookOptionFlags(kHookAskImage);
    dialog.QueueCancel();
    // The folder and extension are stripped to ROAD, which is tried bare, then with .tif, .pix and
    // .tga, each with its own type number, before the dialog.
    EXPECT_EQ(TsMapFind("C:\\tex\\ROAD.TIF"), nullptr);
    EXPECT_EQ(target.calls,
              (std::vector<std::string>{"pixelmap ROAD 8", "pixelmap ROAD.tif 7",
                                        "pixelmap ROAD.pix 1", "pixelmap ROAD.tga 2"}));
    ASSERT_EQ(dialog.Calls().size(), 1u);
    // The dialog title keeps the name exactly as asked for.
    EXPECT_EQ(dialog.Calls()[0].request.title, "Please locate the image: 'C:\\tex\\ROAD.TIF'...");
    EXPECT_EQ(dialog.Calls()[0].request.defaultExtension, "pix");

    // The first try that loads ends the search.
    target.calls.clear();
    target.loadablePixelmaps = {"grass.pix"};
    // The third try, grass.pix, loads, so .tga is never tried and no dialog is shown though the
    // ask bit is still set.
    ts_pixelmap* grass = RenderEngine::FindMapHook("textures/grass.tif");
    ASSERT_NE(grass, nullptr);
    EXPECT_STREQ(grass->identifier, "grass.pix");
    EXPECT_EQ(target.calls.size(), 3u);
    EXPECT_EQ(dialog.Calls().size(), 1u);
}

TEST_F(RenderEngineHooksTest, AnImportsFolderIsSearchedBeforeTheCurrentOne)
{
    RenderEngine::SetHookOptionFlags(0);
    const std::string beside = (fs::current_path() / "beside").string();
    WriteMaterials("Material/paint", {{"paint", 10}});
    WriteMaterials("beside/Material/paint", {{"paint", 20}});
    WriteMaterials("Material/wax", {{"wax", 30}});
    {
        // While the scope lives, the given folder is searched before the current one.
        const FindHookFolders::Scope scope(beside);
        ts_material* paint = RenderEngine::FindMaterialHook("paint");
        ASSERT_NE(paint, nullptr);
        EXPECT_EQ(paint->colour, 20u) << "as File > Open of the imported set finds it";
        ts_material* wax = RenderEngine::FindMaterialHook("wax");
        ASSERT_NE(wax, nullptr);
        EXPECT_EQ(wax->colour, 30u) << "then where the hooks look anyway";

        target.calls.clear();
        EXPECT_EQ(RenderEngine::FindMapHook("C:\\tex\\ROAD.TIF"), nullptr);
        // Every try is made first in the import's folder, prefixed with it, then as the same four
        // bare names in the current folder.
        EXPECT_EQ(target.calls,
                  (std::vector<std::string>{
                      "pixelmap " + beside + "/ROAD 8", "pixelmap " + beside + "/ROAD.tif 7",
                      "pixelmap " + beside + "/ROAD.pix 1", "pixelmap " + beside + "/ROAD.tga 2",
                      "pixelmap ROAD 8", "pixelmap ROAD.tif 7", "pixelmap ROAD.pix 1",
                      "pixelmap ROAD.tga 2"}));
    }
    // Leaving the scope removes its folder.
    EXPECT_TRUE(FindHookFolders::Folders().empty());
    target.calls.clear();
    EXPECT_EQ(RenderEngine::FindMapHook("ROAD"), nullptr);
    EXPECT_EQ(target.calls.size(), 4u) << "outside the import, the current folder alone";
    // An import from the current folder searches it once.
    const FindHookFolders::Scope here(fs::current_path().string());
    target.calls.clear();
    EXPECT_EQ(RenderEngine::FindMapHook("ROAD"), nullptr);
    EXPECT_EQ(target.calls.size(), 4u);
}

TEST_F(RenderEngineHooksTest, ImageDialogLoadsEachFileByItsExtension)
{
    RenderEngine::SetHookOptionFlags(kHookAskImage);
    // Of these, only .bmp and .Gif go to the pixelmap loader, after the four name tries and
    // matched in any case; .TAB and .doc go nowhere.
    dialog.QueueChoice(std::vector<std::string>{"x.bmp", "y.TAB", "z.Gif", "w.doc"});
    EXPECT_EQ(RenderEngine::FindMapHook("sky"), nullptr);
    const std::vector<std::string> want = {"pixelmap sky 8",     "pixelmap sky.tif 7",
                                           "pixelmap sky.pix 1", "pixelmap sky.tga 2",
                                           "pixelmap x.bmp 4",   "pixelmap z.Gif 3"};
    EXPECT_EQ(target.calls, want);
}

TEST_F(RenderEngineHooksTest, ModelHookKeepsOtherModelsOnceEach)
{
    // Three models in Models/kart.dat; seat is registered before the lookup.
    WriteModels("Models/kart.dat", {"wheel", "body", "seat"});
    ts_model* seat = TsModelAllocate("seat", 0, 0);
    TsModelAdd(seat);
    uint16_t n = 0;
    // Only the path matters here: it makes kart the base name the model hook searches by.
    CountActorsInFile("data/kart.act", &n); // the last actor file
    RenderEngine::SetHookOptionFlags(kHookKeepModels);
    ts_model* wheel = TsModelFind("wheel");
    ASSERT_NE(wheel, nullptr);
    EXPECT_STREQ(wheel->identifier, "wheel");
    EXPECT_EQ(TsModelCount("body"), 1u);
    // The keep bit registers body, but seat keeps its first registration.
    EXPECT_EQ(TsModelCount("seat"), 1u) << "not registered a second time";
    EXPECT_EQ(FindFirstModel("seat"), seat);
    EXPECT_TRUE(target.calls.empty()) << "models make no document items";

    // Without the keep bit the others are dropped; with the ask bit a dialog is shown.
    RenderEngine::SetHookOptionFlags(kHookAskModel);
    WriteModels("elsewhere/parts.dat", {"hub", "nut"});
    dialog.QueueChoice(std::vector<std::string>{"elsewhere/parts.dat"});
    ts_model* hub = TsModelFind("hub");
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(TsModelCount("nut"), 0u);
    ASSERT_EQ(dialog.Calls().size(), 1u);
    EXPECT_EQ(dialog.Calls()[0].request.title, "Please locate the model : 'hub'...");
}

TEST_F(RenderEngineHooksTest, TableHookReadsShadeTablesBesideTheTextures)
{
    // Tables are looked for in Pixelmap, in a file named for the wanted table.
    fs::create_directories("Pixelmap");
    ts_pixelmap* tables[2] = {TsPixelmapAllocate(TS_PMT_RGB_565, 4, 4, nullptr, 0),
                              TsPixelmapAllocate(TS_PMT_RGB_565, 4, 4, nullptr, 0)};
    tables[0]->identifier = TsResStrDup(tables[0], "fog");
    tables[1]->identifier = TsResStrDup(tables[1], "shade");
    ASSERT_EQ(TsPixelmapSaveMany("Pixelmap/shade", tables, 2), 2u);
    TsPixelmapFree(tables[0]);
    TsPixelmapFree(tables[1]);

    // With the keep bit both tables in the file are adopted, in file order.
    RenderEngine::SetHookOptionFlags(kHookKeepShadeTables);
    ts_pixelmap* shade = TsTableFind("shade");
    ASSERT_NE(shade, nullptr);
    EXPECT_EQ(target.calls, (std::vector<std::string>{"table fog", "table shade"}));

    // Asked for, a chosen ".tab" file goes to the document; other files do not.
    target.calls.clear();
    RenderEngine::SetHookOptionFlags(kHookAskShadeTable);
    // a.tab goes to the document's table loader, which fails here; b.pix is ignored, so the lookup
    // returns null.
    dialog.QueueChoice(std::vector<std::string>{"a.tab", "b.pix"});
    EXPECT_EQ(TsTableFind("missing"), nullptr);
    EXPECT_EQ(target.calls, std::vector<std::string>{"table file a.tab"});
}

TEST_F(RenderEngineHooksTest, WithoutADocumentFoundItemsAreRegisteredOnly)
{
    // No target: found items are registered directly instead of adopted.
    RenderEngine::SetFindHookTarget(nullptr);
    WriteMaterials("lone", {{"lone", 5}});
    // Every bit, the ask bits too.
    RenderEngine::SetHookOptionFlags(0xFF);
    ts_material* lone = TsMaterialFind("lone");
    ASSERT_NE(lone, nullptr);
    EXPECT_EQ(FindFirstMaterial("lone"), lone);
    // With no document to take the result, the map hook shows no dialog despite the ask bit.
    EXPECT_EQ(TsMapFind("anything"), nullptr);
    EXPECT_TRUE(dialog.Calls().empty()) << "no document to take what the user would choose";
}

TEST_F(RenderEngineHooksTest, WithinOneOperationANameIsAskedForOnce)
{
    // Every ask bit, so each kind may ask.
    RenderEngine::SetHookOptionFlags(kHookAskMaterial | kHookAskModel | kHookAskImage |
                                     kHookAskShadeTable);
    WriteMaterials("picked/other.mat", {{"other", 1}});
    {
        // While this object lives, dialog answers are remembered by kind and name.
        const FindHookAnswers::Operation operation;
        // Cancel stands for the rest of the operation, whatever the letter case of the lookup.
        dialog.QueueCancel();
        for (const char* name : {"rim", "RIM", "rim"})
            EXPECT_EQ(TsMaterialFind(name), nullptr);
        // Each kind asks for its own names.
        for (int i = 0; i < 3; i++)
            dialog.QueueCancel();
        // The three Cancels go to the first model, map and table lookups; the repeats ask nothing.
        EXPECT_EQ(TsModelFind("rim"), nullptr);
        EXPECT_EQ(TsMapFind("rim"), nullptr);
        EXPECT_EQ(TsTableFind("rim"), nullptr);
        EXPECT_EQ(TsModelFind("rim"), nullptr);
        EXPECT_EQ(TsMapFind("rim"), nullptr);
        EXPECT_EQ(TsTableFind("rim"), nullptr);
        // A chosen file stands too: read once, and the name it does not hold is not asked again.
        dialog.QueueChoice(std::vector<std::string>{"picked/other.mat"});
        // The chosen file holds only other, so tyre is not found but other is registered.
        EXPECT_EQ(TsMaterialFind("tyre"), nullptr);
        EXPECT_NE(FindFirstMaterial("other"), nullptr);
        // An operation within the operation is part of it.
        {
            // A nested operation shares the outer answers, so neither tyre nor rim asks again.
            const FindHookAnswers::Operation inner;
            EXPECT_EQ(TsMaterialFind("tyre"), nullptr);
            EXPECT_EQ(TsMaterialFind("rim"), nullptr);
        }
        EXPECT_EQ(TsMaterialFind("tyre"), nullptr);
    }
    std::vector<std::string> titles;
    for (const auto& call : dialog.Calls())
        titles.push_back(call.request.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"Please locate the material : 'rim'...",
                                                "Please locate the model : 'rim'...",
                                                "Please locate the image: 'rim'...",
                                                "Please locate the shade table : 'rim'...",
                                                "Please locate the material : 'tyre'..."}));
    // The file chosen for tyre was read once although tyre was looked up three more times.
    EXPECT_EQ(
        std::count(target.calls.begin(), target.calls.end(), "material file picked/other.mat"), 1)
        << "the chosen file is read once";

    // Outside an operation nothing is remembered: every lookup may ask.
    dialog.QueueCancel();
    dialog.QueueCancel();
    EXPECT_EQ(TsMaterialFind("rim"), nullptr);
    EXPECT_EQ(TsMaterialFind("rim"), nullptr);
    // Five dialogs within the operation plus these two.
    EXPECT_EQ(dialog.Calls().size(), 7u);
    // Both operation objects, inner and outer, are gone.
    EXPECT_FALSE(FindHookAnswers::InOperation());
}
