// The object file set: a small object saved and loaded back whole; each failing file reported in
// its own box (through the scripted message box) while the other steps still run; what helper
// actors leave out; base names; groups made for files of several actors; files that give less than
// they announce; the single-file importers; and the materials an object uses.
#include "app/document/WorldObject.h"

#include "DocumentEngineFixture.h"

#include "app/document/MaterialObject.h"
#include "app/gamedata/CarData.h"
#include "app/gamedata/DataFile.h"
#include "app/glue/InternalObject.h"
#include "app/glue/RegistryQueries.h"
#include "platform/WriteFault.h"
#include "support/FifoWatchdog.h"
#include "support/TempDir.h"
#include "support/TestActors.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Gives each test a temporary folder in dir and a list of the material items that Material
// registers. TearDown deletes every item still on that list, so a test frees only what it made by
// other means: actors, models, loaded material folders and pixelmaps.
class FileSetTest : public DocumentEngineTest
{
protected:
    // Runs the base fixture first, then installs the material extras access that every save and
    // load here uses. The test that swaps in its own table calls InstallMaterialExtrasAccess again
    // afterwards to return to these same hooks.
    void SetUp() override
    {
        DocumentEngineTest::SetUp();
        InstallMaterialExtrasAccess();
    }
    // Undoes SetUp in reverse order: the material items go first, then the access table is
    // cleared, then the base fixture is torn down.
    void TearDown() override
    {
        // Only items still on the list are deleted here. DropMaterials empties the list, so an
        // item it already deleted is not deleted a second time.
        for (CMaterialObject* item : m_materials)
            CMaterialObject::DeleteTree(item);
        SetMaterialExtrasAccess(nullptr);
        DocumentEngineTest::TearDown();
    }

    // A registered material item named name with the game word.
    CMaterialObject* Material(const char* name, uint32_t gameData = 0)
    {
        // The item is given its game word before it is registered. The load test reads these words
        // back from the loaded folder, for example the value given to paint.
        CMaterialObject* item = new CMaterialObject(name);
        item->SetGameData(gameData);
        item->Register();
        // Tracking the item lets TearDown delete it even when an ASSERT ends the test early.
        m_materials.push_back(item);
        return item;
    }
    // The set "crate" (one triangle in a painted material) saved in dir, the materials dropped
    // again: a set on disk only.
    void SaveCrateSet()
    {
        // The material item stays registered while the set is saved, so the face refers to a
        // material that goes into the materials file.
        ts_material* paint = Material("paint")->GetMaterial();
        ts_actor* root = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
        root->identifier = TsResStrDup(root, "crate");
        root->model = Triangle("crate", paint);
        {
            CWorldObject object(root);
            // The object lives only in this block, so it is gone before DropMaterials runs. An
            // ASSERT here returns only from this void helper, which is why callers wrap the call
            // in ASSERT_NO_FATAL_FAILURE.
            ASSERT_EQ(object.SaveObjectAs((dir / "crate.kdf").string().c_str()), 1);
        }
        // After this the set exists only on disk, so a later load has to rebuild its materials
        // from the files.
        DropMaterials();
    }
    // A triangle model named name whose one face uses material (may be null).
    static ts_model* Triangle(const char* name, ts_material* material, float x = 0)
    {
        // Three vertices and one face. With x = 2 the points are (2,0,0), (3,0,0) and (2,1,0),
        // which is why the load test expects vertex 1 of the wheel at x = 3.
        ts_model* m = TsModelAllocate(name, 3, 1);
        // The load test checks that this flag survives a save and a load.
        m->flags = TS_MODF_UPDATEABLE;
        const float p[3][3] = {{x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0}};
        for (int i = 0; i < 3; ++i) {
            for (int k = 0; k < 3; ++k)
                m->vertices[i].p.v[k] = p[i][k];
            // Face i takes vertex i, so the face is always 0, 1, 2.
            m->faces[0].vertices[i] = uint16_t(i);
        }
        m->faces[0].material = material;
        return m;
    }
    // A model actor named name with model, under parent.
    static ts_actor* ModelActor(const char* name, ts_model* model, ts_actor* parent)
    {
        ts_actor* a = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
        a->identifier = TsResStrDup(a, name);
        a->model = model;
        // A null parent leaves the actor as a root. The tests use that for the top of a set and
        // pass a parent for every part.
        if (parent != nullptr)
            TsActorAdd(parent, a);
        return a;
    }
    // Answers the next n boxes with OK.
    void ExpectBoxes(int n)
    {
        // Each answer is used by one box, so a test queues exactly as many answers as the boxes it
        // expects.
        for (int i = 0; i < n; ++i)
            ui.MessageBox().QueueAnswer(platform::kIdOk);
    }
    // The bytes of the set's four files (empty for one that is not there), in saving order.
    std::vector<std::string> SetBytes(const std::string& name)
    {
        // Files come in the order .mat, .dat, .act, .kdf. Index 2 is therefore the actor file,
        // which one test clears when a folder takes its place.
        std::vector<std::string> bytes;
        for (const char* ext : {".mat", ".dat", ".act", ".kdf"})
            bytes.push_back(TempDir::Read(dir / (name + ext)));
        return bytes;
    }
    std::vector<std::string> BoxTexts()
    {
        // Holds the text of every box shown since the test began. Tests either compare the whole
        // list or take back() for the newest box.
        std::vector<std::string> texts;
        for (const auto& call : ui.MessageBox().Calls())
            texts.push_back(call.text);
        return texts;
    }
    // Forgets the material items of the original scene (their materials leave the registry).
    void DropMaterials()
    {
        for (CMaterialObject* item : m_materials)
            CMaterialObject::DeleteTree(item);
        // Clearing the list is what keeps TearDown from deleting these items a second time.
        m_materials.clear();
    }

    // Every path used in these tests lies inside this folder.
    TempDir dir;

private:
    std::vector<CMaterialObject*> m_materials;
};

} // namespace

// Only the extension of the last path component is cut. Dotted folder names and a leading-dot
// folder are kept. For example, "car.old.kdf" loses only ".kdf" and becomes "car.old", and a name
// with no dot comes back whole.
TEST(FileSetBaseName, CutsOnlyTheFileNamesExtension)
{
    struct Case
    {
        const char* path;
        const char* base;
    };
    static const Case kCases[] = {
        {"C:\\cars\\blue.old\\car.kdf", "C:\\cars\\blue.old\\car"},
        {"/home/me/.local/set/car.kdf", "/home/me/.local/set/car"},
        {"./car.act", "./car"},
        {"car.old.kdf", "car.old"},
        {"noext", "noext"},
        {"folder.d/noext", "folder.d/noext"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(FileSetBaseName(c.path), c.base) << c.path;
}

// Builds car (no model) with body under it and wheel under body. It saves the set, drops every
// source object, and loads the set again from disk.
TEST_F(FileSetTest, AnObjectSavesAndLoadsBackWhole)
{
    // The two game words are checked again on the loaded material items, in the same order.
    ts_material* paint = Material("paint", 0x307)->GetMaterial();
    ts_material* rubber = Material("rubber", 0x0A02)->GetMaterial();
    ts_actor* car = TsActorAllocate(TS_ACTOR_NONE, nullptr);
    car->identifier = TsResStrDup(car, "car");
    ts_actor* body = ModelActor("body", Triangle("body", paint), car);
    ts_actor* wheel = ModelActor("wheel", Triangle("wheel", rubber, 2.0f), body);
    // The wheel's y offset of 0.5 must come back through the actor file.
    wheel->t.t.mat.m[3][1] = 0.5f;
    // Body uses paint both as its actor material and on its face.
    body->material = paint;
    // Made on the heap so it can be deleted before the load. The reloaded tree then cannot share
    // anything with it.
    auto* saved = new CWorldObject(car);
    saved->SetDataObject(new CCarData);

    const std::string path = (dir / "car.kdf").string();
    // The base name is the path without ".kdf". All four files of the set are written under that
    // base name.
    ASSERT_EQ(saved->SaveObjectAs(path.c_str()), 1);
    EXPECT_EQ(saved->GetBaseName(), (dir / "car").string());
    for (const char* ext : {".mat", ".dat", ".act", ".kdf"})
        EXPECT_TRUE(fs::exists(dir / (std::string("car") + ext))) << ext;
    delete saved;
    // With the original items gone, the materials checked below can only have come from the
    // materials file.
    DropMaterials();

    CWorldObject loaded;
    // The load starts from the actor file here, while the other tests start from the .kdf. The
    // test expects either file of the set to lead to the same base name.
    ASSERT_EQ(loaded.LoadObjectFiles((dir / "car.act").string().c_str()), 1);
    EXPECT_TRUE(ui.MessageBox().Calls().empty());
    ASSERT_NE(loaded.GetActor(), nullptr);
    EXPECT_STREQ(loaded.GetIdentifier(), "car");
    ASSERT_EQ(loaded.GetChildren().size(), 1u);
    CWorldObject* bodyNode = loaded.GetChildren()[0];
    EXPECT_STREQ(bodyNode->GetIdentifier(), "body");
    ASSERT_EQ(bodyNode->GetChildren().size(), 1u);
    ts_actor* wheelBack = bodyNode->GetChildren()[0]->GetActor();
    EXPECT_STREQ(wheelBack->identifier, "wheel");
    EXPECT_FLOAT_EQ(wheelBack->t.t.mat.m[3][1], 0.5f);
    ASSERT_NE(wheelBack->model, nullptr);
    // Wheel was built with x = 2, so its second vertex sits at 2 + 1 = 3.
    EXPECT_FLOAT_EQ(wheelBack->model->vertices[1].p.v[0], 3.0f);
    EXPECT_TRUE(wheelBack->model->flags & TS_MODF_UPDATEABLE);

    CMaterialObject* folder = loaded.GetMaterialFolder();
    ASSERT_NE(folder, nullptr);
    // The folder holds paint and rubber, in the order they are checked below.
    ASSERT_EQ(folder->GetChildren().size(), 2u);
    EXPECT_STREQ(folder->GetChildren()[0]->GetName(), "paint");
    EXPECT_EQ(folder->GetChildren()[0]->GetGameData(), 0x307u);
    EXPECT_STREQ(folder->GetChildren()[1]->GetName(), "rubber");
    EXPECT_EQ(folder->GetChildren()[1]->GetGameData(), 0xA02u);
    // The wheel's face is linked to the material of the loaded rubber item, not to some other copy
    // of it.
    EXPECT_EQ(wheelBack->model->faces[0].material, folder->GetChildren()[1]->GetMaterial());
    ASSERT_NE(loaded.GetDataObject(), nullptr);
    EXPECT_EQ(loaded.GetDataObject()->GetName(), "Car");
    // The test deletes the material folder itself; nothing here expects deleting the object to do
    // so.
    CMaterialObject::DeleteTree(folder);
}

TEST_F(FileSetTest, EachFailingFileIsReportedAndTheOtherStepsStillRun)
{
    // A set saved once, then files taken away.
    ASSERT_NO_FATAL_FAILURE(SaveCrateSet());
    // The base path, without extension, that each case adds its extension to.
    const std::string base = (dir / "crate").string();
    struct Case
    {
        const char* missing;
        int result;
        std::vector<std::string> boxes;
        std::vector<std::string> captions;
    };
    const std::string act = base + ".act";
    // The reason the system gives goes on a line of its own below the step's text.
    const std::string missing = "\nNo such file or folder: " + base;
    // A missing materials file is only a warning and the load still returns 1. A missing data,
    // models or actor file fails the load. The actor file gives two boxes: the file's own box,
    // then the hierarchy step's box.
    const Case kCases[] = {
        {".mat",
         1,
         {"Missing materials file.\nMay simply be because the object uses no materials at "
          "present.\nContinue loading..."},
         {"Warning..."}},
        {".kdf", 0, {"Error loading data!" + missing + ".kdf"}, {"Error!"}},
        {".dat", 0, {"Error loading models!" + missing + ".dat"}, {"Error!"}},
        {".act",
         0,
         {"Error loading '" + act + "'", "Error loading actor hierachy!" + missing + ".act"},
         {"Error!", "Error!"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.missing);
        // The file is moved aside and put back at the end of the case, so every case starts from
        // the whole saved set.
        const fs::path file = base + c.missing;
        const fs::path aside = base + ".aside";
        fs::rename(file, aside);
        // Boxes pile up across cases, so the checks look only at the calls after this count.
        const size_t before = ui.MessageBox().Calls().size();
        ExpectBoxes(int(c.boxes.size()));
        auto* object = new CWorldObject;
        EXPECT_EQ(object->LoadObjectFiles((base + ".kdf").c_str()), c.result);
        const auto& calls = ui.MessageBox().Calls();
        ASSERT_EQ(calls.size() - before, c.boxes.size());
        for (size_t i = 0; i < c.boxes.size(); ++i) {
            EXPECT_EQ(calls[before + i].text, c.boxes[i]);
            EXPECT_EQ(calls[before + i].caption, c.captions[i]);
        }
        // The materials warning uses the information icon. Every error uses the exclamation icon.
        if (std::strcmp(c.missing, ".mat") == 0)
            EXPECT_EQ(calls[before].type, platform::kMbOk | platform::kMbIconInformation);
        else
            EXPECT_EQ(calls[before].type, platform::kMbOk | platform::kMbIconExclamation);
        // The failed load still leaves a material folder that the test must delete, and the object
        // is freed each round.
        CMaterialObject::DeleteTree(object->GetMaterialFolder());
        delete object;
        fs::rename(aside, file);
    }
    // Failures() must be empty, which means a missing file was reported through boxes only.
    EXPECT_TRUE(Failures().empty()) << "a missing file ends nothing";
}

// A file of the set that is a fifo or a folder is refused at once, in the step's own box, naming
// the file; a fifo without a writer never holds the open.
TEST_F(FileSetTest, AFileOfTheSetThatIsNoRegularFileIsRefusedAndNamed)
{
    ASSERT_NO_FATAL_FAILURE(SaveCrateSet());
    const std::string base = (dir / "crate").string();
    // Builds the text that follows the step's text in the box, on a new line, naming the full path
    // of the refused file.
    const auto refused = [&](const char* ext) {
        return "\n" + base + ext + " is not a regular file.";
    };
    struct Case
    {
        const char* file;
        std::vector<std::string> boxes;
    };
    const Case kCases[] = {
        {".mat", {"Error loading materials!" + refused(".mat")}},
        {".dat", {"Error loading models!" + refused(".dat")}},
        {".act",
         {"Error loading '" + base + ".act'", "Error loading actor hierachy!" + refused(".act")}},
        {".kdf", {"Error loading data!" + refused(".kdf")}},
    };
    for (const Case& c : kCases) {
        // Each file of the set is tried twice: once as a fifo and once as a folder.
        for (const bool fifo : {true, false}) {
            SCOPED_TRACE(std::string(c.file) + (fifo ? " as a fifo" : " as a folder"));
            const fs::path file = base + c.file;
            const fs::path aside = base + ".aside";
            fs::rename(file, aside);
            std::string why;
            // If the node cannot be made, why holds the reason and the case stops here.
            ASSERT_TRUE(MakeNotRegular(file, fifo ? NotRegular::Fifo : NotRegular::Folder, &why))
                << why;
            {
                // The watchdog lives only for the load. The test expects Released() to stay false.
                FifoWatchdog watchdog({file});
                const size_t before = ui.MessageBox().Calls().size();
                ExpectBoxes(int(c.boxes.size()));
                auto* object = new CWorldObject;
                EXPECT_EQ(object->LoadObjectFiles((base + ".kdf").c_str()), 0);
                const std::vector<std::string> texts = BoxTexts();
                // Only the boxes of this load are compared, in order, with the case's list.
                EXPECT_EQ(std::vector<std::string>(texts.begin() + long(before), texts.end()),
                          c.boxes);
                CMaterialObject::DeleteTree(object->GetMaterialFolder());
                delete object;
                EXPECT_FALSE(watchdog.Released()) << "the load waited on the fifo";
            }
            // Removes the fifo or the empty folder before the real file is moved back.
            fs::remove(file);
            fs::rename(aside, file);
        }
    }
    EXPECT_TRUE(Failures().empty()) << "a file that is no regular file ends nothing";
}

// The single-file importers name a fifo or a folder picked as their file, and load nothing.
TEST_F(FileSetTest, ImportersRefuseWhatIsNoRegularFileByName)
{
    using Importer = int (CWorldObject::*)(const char*);
    struct Case
    {
        const char* name;
        Importer import;
        const char* extension;
        bool engineReports; // the engine's importer names it (a warning) rather than a box
    };
    static const Case kCases[] = {
        {"models", &CWorldObject::LoadModelFile, ".dat", false},
        {"actors", &CWorldObject::LoadActorFile, ".act", false},
        {"ASCII scene", &CWorldObject::LoadAsciiFile, ".asc", true},
    };
    for (const Case& c : kCases) {
        for (const bool fifo : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (fifo ? " from a fifo" : " from a folder"));
            // The fifo or folder carries the importer's own extension, so only its kind differs
            // from a real file.
            const fs::path file = dir / (std::string(fifo ? "fifo" : "folder") + c.extension);
            std::string why;
            ASSERT_TRUE(MakeNotRegular(file, fifo ? NotRegular::Fifo : NotRegular::Folder, &why))
                << why;
            FifoWatchdog watchdog({file});
            const size_t boxes = ui.MessageBox().Calls().size();
            const size_t warnings = Warnings().size();
            // Only importers that report through a box get an answer queued. The ASCII importer
            // reports through a warning instead.
            if (!c.engineReports)
                ExpectBoxes(1);
            CWorldObject object;
            EXPECT_EQ((object.*c.import)(file.string().c_str()), 0);
            const std::string path = file.string();
            if (c.engineReports) {
                ASSERT_EQ(Warnings().size(), warnings + 1);
                EXPECT_EQ(Warnings().back(), "Warning: '" + path + "' is not a regular file");
            } else {
                ASSERT_EQ(ui.MessageBox().Calls().size(), boxes + 1);
                EXPECT_EQ(ui.MessageBox().Calls().back().text,
                          "Error loading '" + path + "'\n" + path + " is not a regular file.");
            }
            EXPECT_FALSE(watchdog.Released()) << "the import waited on the fifo";
        }
    }
}

TEST_F(FileSetTest, DataFilesTheEditorCannotReadAreKeptAndSavedBack)
{
    // A valid car data file is written first. Each damaged case is then made from its text.
    const fs::path ok = dir / "ok.kdf";
    {
        CDataFile file;
        ASSERT_TRUE(file.OpenWrite(ok.string()));
        CCarData car;
        ASSERT_EQ(file.WriteFile(&car), 1);
        ASSERT_TRUE(file.Close());
    }
    const std::string text = TempDir::Read(ok);
    // The first list count of the car's record.
    const size_t count = text.find("// Number of '");
    ASSERT_NE(count, std::string::npos);
    const size_t start = text.rfind('\n', count) + 1;
    // The typo case replaces the three letters "Car" with "Carr", so "Car X" becomes "Carr X".
    const size_t type = text.find("Car ");
    ASSERT_NE(type, std::string::npos);
    struct Case
    {
        const char* name;
        std::string text;
        bool record;
        const char* why; // what the warning says of the file; null: no warning, nothing kept
    };
    // A good file loads its record with no box. A file naming no record loads nothing and also
    // gives no box. Every other case keeps its text and warns once.
    const Case kCases[] = {
        {"as written", text, true, nullptr},
        {"no record", "NONE // File Type Identifier\r\n", false, nullptr},
        {"a count beyond the file", text.substr(0, start) + "900" + text.substr(start + 3), false,
         "of type 'Car' is damaged"},
        {"a negative count", text.substr(0, start) + "-3 " + text.substr(start + 3), false,
         "of type 'Car' is damaged"},
        {"cut short", text.substr(0, text.size() / 2), false, "of type 'Car' is damaged"},
        {"a line after the record", text + "1 // more\r\n", false, "of type 'Car' is damaged"},
        {"a type with a typo", text.substr(0, type) + "Carr" + text.substr(type + 3), false,
         "names the type 'Carr', which the editor does not know"},
        {"random bytes", std::string("\x01\xfe\x80zz\x7f", 6), false,
         "names the type '???zz?', which the editor does not know"},
        {"empty", "", false, "is empty"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir.Write("case.kdf", c.text);
        const size_t before = ui.MessageBox().Calls().size();
        if (c.why != nullptr)
            ExpectBoxes(1);
        // A holder actor gives the object something to attach the data to. Only the data file is
        // loaded.
        ts_actor* actor = TsActorAllocate(TS_ACTOR_NONE, nullptr);
        actor->identifier = TsResStrDup(actor, "holder");
        CWorldObject object(actor);
        // Even a damaged file does not stop the set from opening, so the result is 1 in every
        // case.
        EXPECT_EQ(object.LoadObjectData(path.string().c_str()), 1) << "the set still opens";
        EXPECT_EQ(object.GetDataObject() != nullptr, c.record);
        EXPECT_EQ(object.HasKeptDataText(), c.why != nullptr);
        const auto& calls = ui.MessageBox().Calls();
        ASSERT_EQ(calls.size() - before, c.why != nullptr ? 1u : 0u);
        if (c.why != nullptr) {
            EXPECT_EQ(calls.back().text, "The data file '" + path.string() + "' " + c.why +
                                             ".\nThe editor keeps its text and saves it back "
                                             "unchanged.");
            EXPECT_EQ(calls.back().caption, "Warning...");
            // Saved, here or elsewhere, the file is the one read, byte for byte.
            ASSERT_EQ(object.SaveObjectData((dir / "again.kdf").string().c_str()), 1);
            EXPECT_EQ(TempDir::Read(dir / "again.kdf"), c.text);
            // A record given to the object replaces the kept text.
            object.SetDataObject(new CCarData);
            EXPECT_FALSE(object.HasKeptDataText());
            ASSERT_EQ(object.SaveObjectData((dir / "again.kdf").string().c_str()), 1);
            // Compares from the first "Car " onward. Both substrings use the offset taken from
            // text, so the file header before that point is taken to be the same length in both.
            EXPECT_EQ(TempDir::Read(dir / "again.kdf").substr(text.find("Car ")),
                      text.substr(text.find("Car ")));
        }
    }
}

// Checks that the models file and the materials file keep entries that no loaded actor refers to.
// It does this by replacing the actor file after the set is saved.
TEST_F(FileSetTest, ASetKeepsTheModelsAndMaterialsNoActorUses)
{
    // A models file of two models and a materials file of two materials, saved with an actor
    // that uses one of each; then an actor file that names neither is loaded over them.
    ts_material* paint = Material("paint")->GetMaterial();
    ts_material* chrome = Material("chrome")->GetMaterial();
    ts_actor* root = TsActorAllocate(TS_ACTOR_NONE, nullptr);
    root->identifier = TsResStrDup(root, "pair");
    ModelActor("body", Triangle("body", paint), root);
    ModelActor("bumper", Triangle("bumper", chrome), root);
    {
        CWorldObject object(root);
        ASSERT_EQ(object.SaveObjectAs((dir / "pair.kdf").string().c_str()), 1);
    }
    // Stranger's model is not in the saved models file, so no actor in the reloaded set uses body
    // or bumper.
    ts_actor* other = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
    other->identifier = TsResStrDup(other, "stranger");
    other->model = Triangle("stranger", nullptr);
    ASSERT_EQ(TsActorSave((dir / "pair.act").string().c_str(), other), 1u);
    // The test frees the model itself, then clears the pointer before freeing the actor.
    TsModelFree(other->model);
    other->model = nullptr;
    TsActorFree(other);
    DropMaterials();

    auto* loaded = new CWorldObject;
    ASSERT_EQ(loaded->LoadObjectFiles((dir / "pair.kdf").string().c_str()), 1);
    // Sorted because the test does not depend on the order of the names.
    std::vector<std::string> names = loaded->GetSetModelNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"body", "bumper"}));
    // Saving into a fresh folder keeps the loaded files from being overwritten while they are
    // compared.
    fs::create_directories(dir / "out");
    ASSERT_EQ(loaded->SaveObjectAs((dir / "out" / "pair.kdf").string().c_str()), 1);
    ts_model* models[4] = {};
    // Room for four models; exactly two, body and bumper, must come out of the saved models file.
    ASSERT_EQ(TsModelLoadMany((dir / "out" / "pair.dat").string().c_str(), models, 4), 2u)
        << "the set's models are all saved";
    for (ts_model* m : models)
        if (m != nullptr)
            TsModelFree(m);
    ts_material* materials[4] = {};
    EXPECT_EQ(TsMaterialLoadMany((dir / "out" / "pair.mat").string().c_str(), materials, 4), 2u)
        << "and the materials of its materials file";
    for (ts_material* m : materials)
        if (m != nullptr)
            TsMaterialFree(m);
    // The loaded material folder and the object are freed by the test.
    CMaterialObject::DeleteTree(loaded->GetMaterialFolder());
    delete loaded;
}

TEST_F(FileSetTest, SavingReportsEveryFailingFile)
{
    ts_actor* root = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
    root->identifier = TsResStrDup(root, "crate");
    root->model = Triangle("crate", Material("paint")->GetMaterial());
    CWorldObject object(root);
    // The object was never saved, so there is no base name: the save returns 0, writes nothing and
    // shows no box.
    EXPECT_EQ(object.SaveObjectFiles(), 0) << "no base name: nothing written, nothing shown";
    EXPECT_EQ(object.SaveObjectAs(""), 0);
    // Four boxes, one for each file. Each step reports its own failure, and the steps after it
    // still run.
    ExpectBoxes(4);
    EXPECT_EQ(object.SaveObjectAs((dir / "missing-folder" / "crate.kdf").string().c_str()), 0);
    // The reason names the full path of each file inside the folder that does not exist.
    const std::string missing = "\nNo such file or folder: " + (dir / "missing-folder").string();
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{"Error saving materials!" + missing + "/crate.mat",
                                        "Error saving models!" + missing + "/crate.dat",
                                        "Error saving actor hierachy!" + missing + "/crate.act",
                                        "Error saving data!" + missing + "/crate.kdf"}));
    // A new object has nothing to save as materials. An empty path gives nothing to load. Both
    // return 0.
    CWorldObject empty;
    EXPECT_EQ(empty.SaveObjectMaterials((dir / "x.mat").string().c_str()), 0);
    EXPECT_EQ(empty.LoadObjectMaterials(""), 0);
}

// The set was saved; then a folder stands where its actor file goes, and the object changes in
// every file. The save fails at the third file, and so writes none: the set's other files keep
// their bytes, and no temporary file is left beside them.
TEST_F(FileSetTest, AFolderWhereAFileShouldBeFailsTheWholeSaveAndIsNamed)
{
    ts_material* paint = Material("paint")->GetMaterial();
    ts_actor* root = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
    root->identifier = TsResStrDup(root, "crate");
    root->model = Triangle("crate", paint);
    CWorldObject object(root);
    ASSERT_EQ(object.SaveObjectAs((dir / "crate.kdf").string().c_str()), 1);
    // The bytes of the set taken right after the first, good save.
    std::vector<std::string> before = SetBytes("crate");
    before[2].clear(); // the actor file gives way to the folder
    // Colour, geometry and data all change, so every file of the set would differ if the save went
    // through.
    paint->colour = 0x123456;
    root->model->vertices[1].p.v[0] = 5.0f;
    object.SetDataObject(new CCarData);
    // The actor file is replaced by a folder of the same name before the save.
    fs::remove(dir / "crate.act");
    fs::create_directories(dir / "crate.act");

    ExpectBoxes(1);
    // One box, from the actor step. The text says "Is a folder" when saving, while a load of the
    // same path says "is not a regular file".
    EXPECT_EQ(object.SaveObjectFiles(), 0);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Error saving actor hierachy!\nIs a folder: " +
                                                    (dir / "crate.act").string()}));
    EXPECT_TRUE(fs::is_directory(dir / "crate.act"));
    EXPECT_TRUE(SetBytes("crate") == before) << "a file of the set changed";
    // The listing must be exactly the four names of the set: no temporary file is left behind.
    EXPECT_EQ(TempDir::Names(dir.Path()),
              (std::vector<std::string>{"crate.act", "crate.dat", "crate.kdf", "crate.mat"}))
        << "a file was left beside the set";

    // Loading: the folder is no actor file ("Error loading '...'" comes first, as for a missing
    // one), and a read names it as no regular file.
    ExpectBoxes(2);
    // Two answers are queued because the actor file gives two boxes, as it does when missing.
    CWorldObject loaded;
    EXPECT_EQ(loaded.LoadObjectFiles((dir / "crate.kdf").string().c_str()), 0);
    EXPECT_EQ(BoxTexts().back(), "Error loading actor hierachy!\n" + (dir / "crate.act").string() +
                                     " is not a regular file.");
    CMaterialObject::DeleteTree(loaded.GetMaterialFolder());
}

// A device refuses one write of one file of the set, and would take the same bytes at the next
// try: the step of that file names the reason the refusal had, and the set keeps its bytes. The
// object has enough parts that its engine files go out in several writes, and the refusal comes
// among them, where the commit's own flush of the rest would go through; the data file is refused
// as it is written, before its commit.
TEST_F(FileSetTest, AOneOffWriteFailureIsReportedWithItsReason)
{
    // With the root there are 201 models and 201 materials, since each part has its own paint.
    constexpr int kParts = 200;
    ts_material* paint = Material("paint")->GetMaterial();
    ts_actor* root = ModelActor("crate", Triangle("crate", paint), nullptr);
    for (int i = 0; i < kParts; ++i) {
        const std::string part = "part" + std::to_string(i);
        ts_material* own = Material(("paint" + std::to_string(i)).c_str())->GetMaterial();
        ModelActor(part.c_str(), Triangle(part.c_str(), own, float(i)), root);
    }
    CWorldObject object(root);
    ASSERT_EQ(object.SaveObjectAs((dir / "crate.kdf").string().c_str()), 1);
    const std::vector<std::string> before = SetBytes("crate");
    // Every file of the set changes.
    paint->colour = 0x123456;
    root->model->vertices[1].p.v[0] = 5.0f;
    // The render style change makes the actor file differ as well.
    root->render_style = TS_RSTYLE_EDGES;
    object.SetDataObject(new CCarData);

    // nth is which write of that file is refused, and code is the errno given for the refusal.
    struct Case
    {
        const char* extension;
        int nth;
        int code;
        const char* message;
    };
    static const Case kCases[] = {
        {".mat", 2, EIO, "Error saving materials!\nInput/output error: "},
        {".dat", 2, EROFS, "Error saving models!\nRead-only file system: "},
        {".act", 2, EACCES, "Error saving actor hierachy!\nPermission denied: "},
        {".kdf", 1, ENOSPC, "Error saving data!\nNo space left on the device: "},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.extension);
        const std::string file = (dir / (std::string("crate") + c.extension)).string();
        // Arms one refusal for one file. It is cleared right after the save, so a refusal that is
        // never used cannot spill into the next case.
        platform::FailWriteOnce(file, c.nth, c.code);
        ExpectBoxes(1);
        EXPECT_EQ(object.SaveObjectFiles(), 0);
        platform::ClearWriteFault();
        // The box gives the step's text, then the system's reason, then the full path of the file.
        EXPECT_EQ(BoxTexts().back(), c.message + file);
        EXPECT_TRUE(SetBytes("crate") == before) << "a file of the set changed";
        EXPECT_EQ(TempDir::Names(dir.Path()),
                  (std::vector<std::string>{"crate.act", "crate.dat", "crate.kdf", "crate.mat"}))
            << "a file was left beside the set";
    }
    // Exactly four boxes over the whole test, one for each case.
    EXPECT_EQ(BoxTexts().size(), std::size(kCases)) << "one box for each failure, no other";
    // With no fault armed the same save goes through. After that, each of the four files differs
    // from its first bytes.
    EXPECT_EQ(object.SaveObjectFiles(), 1) << "each refusal came once";
    const std::vector<std::string> after = SetBytes("crate");
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_NE(after[i], before[i]) << "file " << i << " did not change at all";
}

namespace {

// The folder whose waiting materials file goes away as soon as the materials are written.
fs::path g_takenFrom;

// Gives the game word of the item behind a material, or 0 when the material's user field leads to
// no item. It is the first hook of the table that the test installs.
uint32_t GameWordOf(const ts_material* material)
{
    const CMaterialObject* item = CMaterialObject::FromUser(material->user);
    return item != nullptr ? item->GetGameData() : 0u;
}

// Deletes every entry in the folder whose name starts with ".crate.mat." (rfind at position 0
// tests for a prefix), and only then extracts as usual. This removes the waiting materials copy
// once the materials have been written.
int ExtractAndTakeTheMaterialsFile(ts_material* material, uint8_t* first, uint8_t* second)
{
    for (const fs::directory_entry& e : fs::directory_iterator(g_takenFrom))
        if (e.path().filename().string().rfind(".crate.mat.", 0) == 0)
            fs::remove(e.path());
    return ExtractMaterialExtras(material, first, second);
}

} // namespace

// Every step wrote its file, but one of them cannot be put in place (its waiting copy is gone,
// taken away by the test right after the materials were written): the save says so with the
// system's reason, and every file of the set is as it was.
TEST_F(FileSetTest, ASetThatCannotBePutInPlaceIsReportedAndChangesNothing)
{
    // The same small crate, saved once so there is a set to replace.
    ts_material* paint = Material("paint", 0x307)->GetMaterial();
    ts_actor* root = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
    root->identifier = TsResStrDup(root, "crate");
    root->model = Triangle("crate", paint);
    CWorldObject object(root);
    ASSERT_EQ(object.SaveObjectAs((dir / "crate.kdf").string().c_str()), 1);
    const std::vector<std::string> before = SetBytes("crate");
    root->model->vertices[1].p.v[0] = 5.0f;
    object.SetDataObject(new CCarData);

    // The table in order: game word, store, and the extractor that takes the file away.
    const MaterialExtrasAccess taking = {GameWordOf, StoreMaterialExtras,
                                         ExtractAndTakeTheMaterialsFile};
    // The folder must be set before the table is installed, since the extractor searches it.
    g_takenFrom = dir.Path();
    SetMaterialExtrasAccess(&taking);
    ExpectBoxes(1);
    EXPECT_EQ(object.SaveObjectFiles(), 0);
    // The normal hooks come back straight after the save, before any check can end the test.
    InstallMaterialExtrasAccess();
    // One box for the whole set. It says the old files are kept and names the materials file that
    // could not be put in place.
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{
                              "Error saving object files!\nThe new files could not replace the "
                              "old ones, which are kept.\nNo such file or folder: " +
                              (dir / "crate.mat").string()}));
    EXPECT_TRUE(SetBytes("crate") == before) << "a file of the set changed";
    EXPECT_EQ(TempDir::Names(dir.Path()),
              (std::vector<std::string>{"crate.act", "crate.dat", "crate.kdf", "crate.mat"}))
        << "a file was left beside the set";
}

TEST_F(FileSetTest, HelperActorsSaveNothing)
{
    ts_actor* root = TsActorAllocate(TS_ACTOR_NONE, nullptr);
    root->identifier = TsResStrDup(root, "grid holder");
    std::string gridName;
    // The grid actor is named with an internal identifier. The test expects that to make it a
    // helper, so it is left out of the saved files.
    MakeInternalIdentifier(gridName, 0x1000, 0, "grid");
    ts_actor* grid =
        ModelActor(gridName.c_str(), Triangle("grid", Material("gridline")->GetMaterial()), root);
    // Gridline and gridmat are used only by the helper, so no material is left to save and no
    // materials file appears.
    grid->material = Material("gridmat")->GetMaterial();
    // A helper's ordinary child still counts for models.
    ts_actor* inner = ModelActor("inner", Triangle("inner", nullptr), grid);
    (void)inner;
    CWorldObject object(root);
    ASSERT_EQ(object.SaveObjectAs((dir / "only.kdf").string().c_str()), 1);
    EXPECT_FALSE(fs::exists(dir / "only.mat")) << "no materials: no file";
    ASSERT_TRUE(fs::exists(dir / "only.dat"));
    ts_model* models[4] = {};
    // The only model saved is the helper's ordinary child, inner.
    EXPECT_EQ(TsModelLoadMany((dir / "only.dat").string().c_str(), models, 4), 1u);
    EXPECT_STREQ(models[0]->identifier, "inner");
    TsModelFree(models[0]);
    // The saved actor file holds no helper.
    ts_actor* back = TsActorLoad((dir / "only.act").string().c_str());
    ASSERT_NE(back, nullptr);
    // The reloaded actor tree must count just 1 actor, so the grid helper is not in it.
    EXPECT_EQ(CountActors(back), 1);
    TsActorFree(back);

    // Only helper models: a set without a model would not open again, so its save fails.
    ts_actor* lone = TsActorAllocate(TS_ACTOR_NONE, nullptr);
    lone->identifier = TsResStrDup(lone, "lone");
    // The only model belongs to a helper, so the set would have no model at all.
    ModelActor(gridName.c_str(), Triangle("g2", nullptr), lone);
    CWorldObject loneObject(lone);
    ExpectBoxes(1);
    // The save fails with one box, and neither the models file nor the materials file is written.
    ASSERT_EQ(loneObject.SaveObjectAs((dir / "lone.kdf").string().c_str()), 0);
    EXPECT_EQ(BoxTexts().back(), "Error saving models!\nThe object has no model, and a set "
                                 "without one does not open again.");
    EXPECT_FALSE(fs::exists(dir / "lone.dat"));
    EXPECT_FALSE(fs::exists(dir / "lone.mat"));
}

TEST_F(FileSetTest, AFileOfSeveralActorsLoadsUnderAGroupNamedAfterIt)
{
    ts_actor* trees[3];
    for (int i = 0; i < 3; ++i) {
        trees[i] = TsActorAllocate(TS_ACTOR_NONE, nullptr);
        trees[i]->identifier = TsResStrDup(trees[i], ("tree" + std::to_string(i)).c_str());
        // The edges style is saved. After the load each node reports the default style, as the
        // loop below expects.
        trees[i]->render_style = TS_RSTYLE_EDGES;
    }
    // The dotted name checks that the group is named with the base name "car.old", not cut at the
    // first dot.
    const std::string path = (dir / "car.old.act").string();
    ASSERT_EQ(TsActorSaveMany(path.c_str(), trees, 3), 3u);
    for (ts_actor* t : trees)
        TsActorFree(t);
    CWorldObject object;
    // The set loader names the group after the base name. LoadActorFile, below, uses the whole
    // path instead.
    ASSERT_EQ(object.LoadObjectActors(path.c_str()), 1);
    EXPECT_STREQ(object.GetIdentifier(), "car.old");
    ASSERT_EQ(object.GetChildren().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(object.GetChildren()[size_t(i)]->GetIdentifier(),
                     ("tree" + std::to_string(i)).c_str());
        EXPECT_EQ(object.GetChildren()[size_t(i)]->GetRenderStyle(), TS_RSTYLE_DEFAULT);
    }
    // The importer names the group with the whole path.
    CWorldObject imported;
    ASSERT_EQ(imported.LoadActorFile(path.c_str()), 1);
    EXPECT_STREQ(imported.GetIdentifier(), path.c_str());
    CWorldObject missing;
    // A missing file makes the importer return 0 and shows no box.
    EXPECT_EQ(missing.LoadActorFile((dir / "none.act").string().c_str()), 0);
    EXPECT_TRUE(ui.MessageBox().Calls().empty()) << "the importer fails quietly";
}

TEST_F(FileSetTest, AFileGivingLessThanItAnnouncesFailsItsStep)
{
    std::vector<ts_model*> models;
    for (int i = 0; i < 3; ++i)
        models.push_back(Triangle(("m" + std::to_string(i)).c_str(), nullptr));
    const std::string path = (dir / "three.dat").string();
    ASSERT_EQ(TsModelSaveMany(path.c_str(), models.data(), 3), 3u);
    for (ts_model* m : models)
        TsModelFree(m);
    // The full text of a good file of three models. Each cut below takes a prefix of it.
    const std::string whole = TempDir::Read(path);
    // Cut through the last model: some count as many as ever, none loads more than it can.
    int refused = 0;
    // Cuts from half the size upwards in steps of 7. A 1000-byte file, for example, is tried at
    // 500, 507 and so on up to 997, which is 72 cuts.
    for (size_t cut = whole.size() / 2; cut < whole.size(); cut += 7) {
        dir.Write("cut.dat", whole.substr(0, cut));
        CWorldObject object;
        // Every cut must fail its step. A cut that loads is reported with its length.
        if (object.LoadObjectModels((dir / "cut.dat").string().c_str()) == 0)
            ++refused;
        else
            ADD_FAILURE() << "a cut file loaded: " << cut;
    }
    EXPECT_GT(refused, 0);
    CWorldObject object;
    // The uncut file loads, and its last model, m2, can then be found by name.
    EXPECT_EQ(object.LoadObjectModels(path.c_str()), 1);
    EXPECT_NE(FindFirstModel("m2"), nullptr);
}

TEST_F(FileSetTest, ImportersMakeModelActors)
{
    // The middle model has no name and sits at x = 3. The right model sits at x = 6.
    std::vector<ts_model*> models = {Triangle("left", nullptr), Triangle(nullptr, nullptr, 3),
                                     Triangle("right", nullptr, 6)};
    const std::string three = (dir / "three.dat").string();
    const std::string one = (dir / "one.dat").string();
    ASSERT_EQ(TsModelSaveMany(three.c_str(), models.data(), 3), 3u);
    // one.dat holds only the first model, so its import has no group.
    ASSERT_EQ(TsModelSaveMany(one.c_str(), models.data(), 1), 1u);
    for (ts_model* m : models)
        TsModelFree(m);

    CWorldObject group;
    // Three models give a group named with the whole path, with one model actor per model, in file
    // order.
    ASSERT_EQ(group.LoadModelFile(three.c_str()), 1);
    EXPECT_STREQ(group.GetIdentifier(), three.c_str());
    ASSERT_EQ(group.GetChildren().size(), 3u);
    EXPECT_STREQ(group.GetChildren()[0]->GetIdentifier(), "left");
    // A model with no name takes the file's path as its actor's name.
    EXPECT_STREQ(group.GetChildren()[1]->GetIdentifier(), three.c_str()) << "an unnamed model";
    EXPECT_STREQ(group.GetChildren()[2]->GetIdentifier(), "right");
    ts_actor* left = group.GetChildren()[0]->GetActor();
    EXPECT_EQ(left->type, TS_ACTOR_MODEL);
    EXPECT_EQ(left->model->flags & 0x81, 0x81);
    // The imported model is registered, as is checked for the left one.
    EXPECT_TRUE(IsModelRegistered(left->model));

    CWorldObject single;
    // A single model needs no group: the object itself takes the model's name and has no children.
    ASSERT_EQ(single.LoadModelFile(one.c_str()), 1);
    EXPECT_STREQ(single.GetIdentifier(), "left");
    EXPECT_TRUE(single.GetChildren().empty());

    // The ASCII scene names its object "Box", and the import takes that name.
    const std::string asc = dir.Write("scene.asc", "Named object: \"Box\"\n"
                                                   "Tri-mesh, Vertices: 3     Faces: 1\n"
                                                   "Vertex list:\n"
                                                   "Vertex 0:  X: 0     Y: 0     Z: 0\n"
                                                   "Vertex 1:  X: 1     Y: 0     Z: 0\n"
                                                   "Vertex 2:  X: 0     Y: 1     Z: 0\n"
                                                   "Face list:\n"
                                                   "Face 0:    A:0 B:1 C:2 AB:1 BC:1 CA:1\n")
                                .string();
    CWorldObject scene;
    ASSERT_EQ(scene.LoadAsciiFile(asc.c_str()), 1);
    EXPECT_STREQ(scene.GetIdentifier(), "Box");
    CWorldObject nothing;
    // A missing ASCII file and an empty model path both return 0.
    EXPECT_EQ(nothing.LoadAsciiFile((dir / "none.asc").string().c_str()), 0);
    EXPECT_EQ(nothing.LoadModelFile(""), 0);
}

TEST_F(FileSetTest, CollectedMaterialsAndTheirRemoval)
{
    // One pixelmap is shared by b and c, so it must be collected only once.
    ts_pixelmap* rust = TsPixelmapAllocate(TS_PMT_INDEX_8, 2, 2, nullptr, 0);
    ts_material* a = Material("a")->GetMaterial();
    ts_material* b = Material("b")->GetMaterial();
    ts_material* c = Material("c")->GetMaterial();
    // A material with this name is used only by the child's actor and by the helper's model, and
    // the test expects it to be left out of the collection.
    ts_material* helper = Material("__INTERNAL_HIGHLIGHT")->GetMaterial();
    b->colour_map = rust;
    c->colour_map = rust;
    ts_actor* root = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
    root->identifier = TsResStrDup(root, "root");
    root->model = Triangle("root", a);
    root->material = c;
    ts_actor* child = ModelActor("child", Triangle("child", b), root);
    child->material = helper;
    std::string helperName;
    // With a null suffix the identifier still marks the actor as a helper, and its faces do not
    // count.
    MakeInternalIdentifier(helperName, 0x5000, 0, nullptr);
    ts_actor* hidden = ModelActor(helperName.c_str(), Triangle(helperName.c_str(), helper), root);
    // The helper's face uses a, but a is counted only once, through the root's face.
    hidden->model->faces[0].material = a;
    CWorldObject object(root);

    ts_material** materials = nullptr;
    ts_pixelmap** maps = nullptr;
    int nMaterials = 0, nMaps = 0;
    // Both arrays are allocated by the call, so the test frees them with TsMemFree.
    object.CollectMaterials(&materials, &nMaterials, &maps, &nMaps);
    ASSERT_EQ(nMaterials, 3);
    // Descendants first (actor material, then face materials), the object's own last.
    EXPECT_EQ(materials[0], b);
    EXPECT_EQ(materials[1], c);
    EXPECT_EQ(materials[2], a);
    // One map, although b and c both point to it.
    ASSERT_EQ(nMaps, 1);
    EXPECT_EQ(maps[0], rust);
    TsMemFree(materials);
    TsMemFree(maps);

    // Clears the root's actor and face materials and the child's face material. The helper model
    // keeps its own.
    object.RemoveMaterials(1);
    EXPECT_EQ(root->material, nullptr);
    EXPECT_EQ(root->model->faces[0].material, nullptr);
    EXPECT_EQ(child->model->faces[0].material, nullptr);
    EXPECT_EQ(hidden->model->faces[0].material, a) << "a helper model keeps its materials";
    // With nothing left to collect, both counts are 0 and both arrays come back null.
    object.CollectMaterials(&materials, &nMaterials, &maps, &nMaps);
    EXPECT_EQ(nMaterials, 0);
    EXPECT_EQ(materials, nullptr);
    EXPECT_EQ(maps, nullptr);
    // The maps are unhooked from b and c before the pixelmap is freed.
    b->colour_map = nullptr;
    c->colour_map = nullptr;
    TsPixelmapFree(rust);
}

TEST_F(FileSetTest, LoadingIntoAUsedNodeReplacesItsActors)
{
    std::vector<ts_model*> models = {Triangle("one", nullptr), Triangle("two", nullptr, 2)};
    const std::string path = (dir / "two.dat").string();
    ASSERT_EQ(TsModelSaveMany(path.c_str(), models.data(), 2), 2u);
    for (ts_model* m : models)
        TsModelFree(m);
    CWorldObject node;
    ASSERT_EQ(node.LoadModelFile(path.c_str()), 1);
    ASSERT_EQ(node.GetChildren().size(), 2u);
    // Again into the same node: the earlier group and its child nodes go first.
    ASSERT_EQ(node.LoadModelFile(path.c_str()), 1);
    ASSERT_EQ(node.GetChildren().size(), 2u);
    // Each new child hangs under the node's current actor.
    for (CWorldObject* child : node.GetChildren())
        EXPECT_EQ(child->GetActor()->parent, node.GetActor());
}
