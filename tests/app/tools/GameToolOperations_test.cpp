// The game tools' operations without a window, over a document whose render engine runs on the
// headless device with the software renderer: file choices and boxes through the scripted
// facades, the scratch world objects, the files written (and those left alone when a step fails),
// the material a quick map asks for, the track map once its options are chosen, and the hints.
#include "app/tools/GameToolOperations.h"

#include "app/document/MaterialObject.h"
#include "app/gamedata/TrackMap.h"
#include "app/tools/MappingOperations.h"
#include "platform/WriteFault.h"
#include "support/GameToolsFixture.h"

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

using namespace game_tools_test;

namespace {

namespace fs = std::filesystem;

} // namespace

// [SECTION] Physics-shape files

TEST_F(GameToolsTest, ConvertsEveryChosenSceneAndSaysDone)
{
    // The folder's name contains a dot. The output name must take its extension from the file name
    // alone, giving old.cars/wheel.txt and not old.txt.
    fs::create_directories(dir / "old.cars");
    const std::vector<std::string> paths = {
        dir.Write("a.asc", kTriangleScene).string(),
        dir.Write("old.cars/wheel.asc", kTriangleScene).string(),
        dir.Write("c.ASC", kTriangleScene).string()};
    // A single dialog answer carries all three paths, because the request allows several files.
    ui.FileDialog().QueueChoice(paths);
    // One OK for the single box shown after every file has been converted. The upper-case c.ASC
    // converts as well.
    QueueOk();
    ConvertAscToPhysicsShape(*doc);
    ASSERT_EQ(ui.FileDialog().Calls().size(), 1u);
    const platform::FileDialogRequest& request = ui.FileDialog().Calls()[0].request;
    EXPECT_EQ(request.mode, platform::FileDialogMode::Open);
    EXPECT_EQ(request.title, "Select ASC file to munge...");
    EXPECT_EQ(request.filter, "ASCII Files (*.asc)|*.asc||");
    EXPECT_EQ(request.defaultExtension, "asc");
    EXPECT_TRUE(request.severalFiles);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Finished.: Done"}));
    for (const char* txt : {"a.txt", "old.cars/wheel.txt", "c.txt"}) {
        const std::string text = TempDir::Read(dir / txt);
        // Each output holds the header with a shape count of 1, followed by a polyhedron record.
        EXPECT_NE(text.find("1\t\t\t\t\t// number of shapes\r\n\r\npolyhedron\r\n3\t"),
                  std::string::npos)
            << txt;
    }
    EXPECT_FALSE(fs::exists(dir / "old.txt")) << "the cut is made in the file name only";
}

TEST_F(GameToolsTest, ASceneThatDoesNotLoadStopsTheConversion)
{
    // The broken scene comes second, so the run shows which files come before and after the
    // failure.
    const std::vector<std::string> paths = {dir.Write("a.asc", kTriangleScene).string(),
                                            dir.Write("b.asc", kBrokenScene).string(),
                                            dir.Write("c.asc", kTriangleScene).string()};
    ui.FileDialog().QueueChoice(paths);
    QueueOk();
    ConvertAscToPhysicsShape(*doc);
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{"Error!: Error loading ASCII bounding data file!"}));
    // Files converted before the failure stay. The failing file and every later file get no
    // output.
    EXPECT_TRUE(fs::exists(dir / "a.txt"));
    EXPECT_FALSE(fs::exists(dir / "b.txt"));
    EXPECT_FALSE(fs::exists(dir / "c.txt"));

    // A cancelled dialog adds no box, so the count stays at the one error.
    ui.FileDialog().QueueCancel();
    ConvertAscToPhysicsShape(*doc);
    EXPECT_EQ(Boxes().size(), 1u) << "cancel shows nothing";
}

// [SECTION] Accessories

class MungeAccessoryTest : public GameToolsTest
{
protected:
    // Writes an accessory's file set (models, actors, data; no materials) under the name.
    void WriteAccessory(const std::string& kdfName, const char* identifier)
    {
        // A stack object wrapping a new actor with a box model. The save writes the .kdf, .act and
        // .dat files of the set.
        CWorldObject accessory(
            NewActor(identifier, nullptr, Box("barrel", {{0, 0, 0}}, {{1, 2, 1}})));
        accessory.SetWorldActor(doc->GetWorldActor()); // so that its model goes with it
        accessory.Attach();
        ASSERT_EQ(accessory.SaveObjectAs((dir / kdfName).string().c_str()), 1);
    }

    // The identifier the accessory's actor file holds now.
    std::string SavedIdentifier(const std::string& kdfName)
    {
        QueueOk(); // no materials file
        // A fresh object loads the saved set, so the identifier comes from the file and not from
        // memory.
        CWorldObject loaded;
        loaded.SetWorldActor(doc->GetWorldActor());
        EXPECT_EQ(loaded.LoadObjectFiles((dir / kdfName).string().c_str()), 1);
        // An object without an identifier yields an empty string.
        return loaded.GetIdentifier() != nullptr ? loaded.GetIdentifier() : "";
    }
};

TEST_F(MungeAccessoryTest, WritesTheNonCarFileAndNamesTheActor)
{
    WriteAccessory("&05barrel.kdf", "barrel");
    // The bounding shape is named after the part of the name that follows the number, here barrel.
    dir.Write("barrel_box.asc", kTriangleScene); // found though the name asks for "_box.ASC"
    ui.FileDialog().QueueChoice((dir / "&05barrel.kdf").string());
    // Two OKs: one for the missing-materials warning and one for Done.
    QueueOk(2);
    MungeAccessory(*doc);
    const platform::FileDialogRequest& request = ui.FileDialog().Calls()[0].request;
    EXPECT_EQ(request.title, "Select accessory to munge...");
    EXPECT_EQ(request.filter, "Korvane Data Files (*.kdf)|*.kdf||");
    EXPECT_EQ(request.defaultExtension, "kdf");
    EXPECT_FALSE(request.severalFiles);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{std::string("Warning...: ") + kMissingMaterials,
                                                    "Finished.: Done"}));
    // The "&" is dropped from the output name, and the digits give non-car number 5.
    const std::string text = TempDir::Read(dir / "05barrel.txt");
    EXPECT_EQ(text.rfind("101\t\t\t\t// version number\r\n\r\n5\t\t\t\t\t// non car number\r\n", 0),
              0u)
        << text;
    EXPECT_NE(text.find("\r\n125.000000, 125.000000\t"), std::string::npos) << text;
    // The munge rewrites the saved actor's identifier from "barrel" to "& 5barrel". The number's
    // leading zero shows as a space.
    EXPECT_EQ(SavedIdentifier("&05barrel.kdf"), "& 5barrel");

    // Run again: the identifier already begins with "&" and stays.
    ui.FileDialog().QueueChoice((dir / "&05barrel.kdf").string());
    QueueOk(2);
    MungeAccessory(*doc);
    EXPECT_EQ(SavedIdentifier("&05barrel.kdf"), "& 5barrel");
}

TEST_F(MungeAccessoryTest, RefusalsStopBeforeAnythingIsWritten)
{
    WriteAccessory("&11ramp.kdf", "ramp");
    // The ramp has a set that loads but a broken bounding shape. The cone has a good shape but an
    // empty .kdf and no .act or .dat.
    dir.Write("ramp_box.asc", kBrokenScene);
    dir.Write("cone_box.asc", kTriangleScene);
    dir.Write("&09cone.kdf", "");
    // Kept to show that a refused ramp run does not save the set again.
    const std::string rampActors = TempDir::Read(dir / "&11ramp.act");
    struct Case
    {
        const char* name;
        std::string chosen;
        std::vector<std::string> boxes;
        std::vector<unsigned> types;
    };
    const Case cases[] = {
        {"no number in the name",
         (dir / "barrel.kdf").string(),
         {": Incorrectly named file!"},
         {platform::kMbOk}},
        {"no digit after the \"&\"",
         (dir / "&barrel.kdf").string(),
         {": Incorrectly named file!"},
         {platform::kMbOk}},
        {"no bounding shape",
         (dir / "&07crate.kdf").string(),
         {"Missing file!: Missing bounding shape file.\nPlease ensure that '" +
          (dir / "crate_box.ASC").string() + "' exists."},
         {platform::kMbOk | platform::kMbIconInformation}},
        {"a set that does not load",
         (dir / "&09cone.kdf").string(),
         {std::string("Warning...: ") + kMissingMaterials,
          "Error!: Error loading models!\nNo such file or folder: " +
              (dir / "&09cone.dat").string(),
          "Error!: Error loading '" + (dir / "&09cone.act").string() + "'",
          "Error!: Error loading actor hierachy!\nNo such file or folder: " +
              (dir / "&09cone.act").string(),
          "Warning...: The data file '" + (dir / "&09cone.kdf").string() +
              "' is empty.\nThe editor keeps its text and saves it back unchanged."},
         {}},
        {"a bounding shape that does not load",
         (dir / "&11ramp.kdf").string(),
         {std::string("Warning...: ") + kMissingMaterials,
          "Error!: Error loading ASCII bounding data file!"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.FileDialog().QueueChoice(c.chosen);
        // Earlier cases' boxes are cut off below, so each case compares only its own boxes.
        const size_t before = Boxes().size();
        // One OK for each box the case expects.
        QueueOk(int(c.boxes.size()));
        MungeAccessory(*doc);
        std::vector<std::string> shown = BoxTexts();
        shown.erase(shown.begin(), shown.begin() + long(before));
        EXPECT_EQ(shown, c.boxes);
        // Box types are checked only where a case lists them. An empty list skips the check.
        for (size_t i = 0; i < c.types.size(); ++i)
            EXPECT_EQ(Boxes()[before + i].type, c.types[i]);
    }
    for (const char* txt : {"barrel.txt", "07crate.txt", "09cone.txt", "11ramp.txt"})
        EXPECT_FALSE(fs::exists(dir / txt)) << txt;
    EXPECT_EQ(TempDir::Read(dir / "&11ramp.act"), rampActors) << "the set was not saved again";

    // A final cancel ends the run without a box.
    ui.FileDialog().QueueCancel();
    MungeAccessory(*doc);
}

// The non-car file and the set are one result: when the set cannot be saved (its model opened
// with neither vertices nor faces, which the save refuses), the non-car file is not written
// either, and the set's files keep their bytes.
TEST_F(MungeAccessoryTest, AFailedSaveWritesNoNonCarFile)
{
    WriteAccessory("&05barrel.kdf", "barrel");
    dir.Write("barrel_box.asc", kTriangleScene);
    // An old output whose text must survive the failed save.
    dir.Write("05barrel.txt", "old text");
    std::string models = TempDir::Read(dir / "&05barrel.dat");
    // The vertex and face chunks get ids no model file uses, so both are skipped when read.
    for (const char id : {'\x17', '\x35'}) {
        // The search starts past the first 16 bytes of the models file. It looks for three zero
        // bytes followed by the chunk id.
        const size_t at = models.find(std::string(3, '\0') + id, 16);
        ASSERT_NE(at, std::string::npos);
        // Setting bit 0x40 turns 0x17 into 0x57 and 0x35 into 0x75.
        models[at + 3] = char(id | 0x40);
    }
    dir.Write("&05barrel.dat", models);
    const std::string actors = TempDir::Read(dir / "&05barrel.act");
    const std::string data = TempDir::Read(dir / "&05barrel.kdf");
    ui.FileDialog().QueueChoice((dir / "&05barrel.kdf").string());
    // Two OKs: the missing-materials warning and the save error.
    QueueOk(2);
    MungeAccessory(*doc);
    EXPECT_EQ(BoxTexts().back(), "Error!: Error saving models!");
    EXPECT_EQ(TempDir::Read(dir / "05barrel.txt"), "old text");
    EXPECT_EQ(TempDir::Read(dir / "&05barrel.dat"), models);
    EXPECT_EQ(TempDir::Read(dir / "&05barrel.act"), actors);
    EXPECT_EQ(TempDir::Read(dir / "&05barrel.kdf"), data);
    // Exactly these five names must remain, so no temporary file from the failed save is left
    // behind.
    EXPECT_EQ(TempDir::Names(dir.Path()),
              (std::vector<std::string>{"&05barrel.act", "&05barrel.dat", "&05barrel.kdf",
                                        "05barrel.txt", "barrel_box.asc"}))
        << "a temporary file was left";
}

// [SECTION] Non-car files

TEST_F(GameToolsTest, SavesTheSelectedModelAsANonCarFile)
{
    AddSelected(NewActor("crate", nullptr, Box("crate", {{0, 0, 0}}, {{2, 1, 4}})));
    // The leading digits "08" give non-car number 8 in the file's header.
    ui.FileDialog().QueueChoice((dir / "08crate.txt").string());
    SaveNonCarTextFile(*doc);
    const platform::FileDialogRequest& request = ui.FileDialog().Calls()[0].request;
    EXPECT_EQ(request.mode, platform::FileDialogMode::Save) << "a new name may be typed";
    EXPECT_EQ(request.title, "Enter non-car filename (with 2 digit index #)");
    EXPECT_EQ(request.filter, "Non-car Text Files (*.txt)|*.txt||");
    EXPECT_EQ(request.defaultExtension, "txt");
    // A successful save shows no box.
    EXPECT_TRUE(Boxes().empty());
    const std::string text = TempDir::Read(dir / "08crate.txt");
    EXPECT_EQ(text.rfind("101\t\t\t\t// version number\r\n\r\n8\t\t\t\t\t// non car number\r\n", 0),
              0u)
        << text;
    EXPECT_NE(text.find("8\t\t\t\t\t// number of points"), std::string::npos);

    // Refusals: a name without number, a file that cannot be made, cancel.
    ui.FileDialog().QueueChoice((dir / "crate.txt").string());
    ui.FileDialog().QueueChoice((dir / "missing" / "12crate.txt").string());
    ui.FileDialog().QueueCancel();
    QueueOk(2);
    SaveNonCarTextFile(*doc);
    SaveNonCarTextFile(*doc);
    SaveNonCarTextFile(*doc);
    EXPECT_EQ(
        BoxTexts(),
        (std::vector<std::string>{
            "Error!: Invalid non-car number!",
            "Error!: Could not create '" + (dir / "missing" / "12crate.txt").string() +
                "'.\nNo such file or folder: " + (dir / "missing" / "12crate.txt").string()}));
    EXPECT_FALSE(fs::exists(dir / "crate.txt"));
}

TEST_F(GameToolsTest, SaveNonCarNeedsASelectedModel)
{
    // An actor with no model is refused before any file dialog opens.
    AddSelected(NewActor("group", nullptr));
    QueueOk();
    SaveNonCarTextFile(*doc);
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{"Error!: Selected object does not contain a model!"}));
    EXPECT_TRUE(ui.FileDialog().Calls().empty());
    // With nothing selected, the document shows its own box under the caption "Sorry.".
    doc->ClearObjectSelection();
    QueueOk();
    SaveNonCarTextFile(*doc);
    EXPECT_EQ(Boxes().back().caption, "Sorry.");
}

// [SECTION] Track maps

class TrackToolsTest : public GameToolsTest
{
protected:
    void SetUp() override
    {
        GameToolsTest::SetUp();
        // Every test starts from a track scene, and each quick map works on it.
        track = AddTrackScene();
    }

    // An asker whose answers are taken in turn, counting the questions and what it showed.
    MaterialAsker Asker(std::vector<MaterialChoice> answers)
    {
        // The answers are copied into the first function. Each call returns the next answer and
        // bumps asked. The second function records each material it is asked to show.
        return MaterialAsker{[this, answers] { return answers[size_t(asked++)]; },
                             [this](CMaterialObject* material) { shown.push_back(material); }};
    }

    CWorldObject* track = nullptr;
    int asked = 0;
    std::vector<CMaterialObject*> shown;
};

TEST_F(TrackToolsTest, TheTrackMapIsSavedAndItsTransformShownOrTheRefusalTold)
{
    MapOptions options;
    options.resolutionChoice = 1;
    options.outputFileName = (dir / "map.pix").string();
    QueueOk();
    SaveTrackMap(*track, options);
    // The box shows the map's transform after a successful save.
    ExpectMapTransformShown("\n320.000000, 200.000000, ");
    EXPECT_TRUE(fs::exists(options.outputFileName));
    // The save leaves the track under the root, where it was.
    EXPECT_EQ(track->GetActor()->parent, doc->GetRootWorldObject()->GetActor());
    EXPECT_TRUE(recorder.hints.empty()) << "the map sends no hint";

    // Eight bits: told in a plain box, nothing written, the track where it was.
    ts_actor* parent = track->GetActor()->parent;
    ts_actor* firstSibling = parent->children;
    // depthChoice 1 asks for an eight-bit map, which the save refuses.
    options.depthChoice = 1;
    options.outputFileName = (dir / "eight.pix").string();
    QueueOk();
    SaveTrackMap(*track, options);
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[1].text, "8bit maps not supported yet");
    EXPECT_EQ(Boxes()[1].caption, "") << "a plain box under the application's title";
    EXPECT_EQ(Boxes()[1].type, platform::kMbOk);
    EXPECT_FALSE(fs::exists(options.outputFileName));
    EXPECT_EQ(track->GetActor()->parent, parent);
    EXPECT_EQ(parent->children, firstSibling);

    // An image the disk refuses: the box names the system's reason, the old image stays.
    options.depthChoice = 0;
    options.outputFileName = (dir / "map.pix").string();
    // The image from the first save. The failed write must leave these bytes on disk.
    const std::string oldImage = TempDir::Read(options.outputFileName);
    platform::FailWriteOnce(options.outputFileName, 1, ENOSPC);
    QueueOk();
    SaveTrackMap(*track, options);
    // Cleared at once, so no later write in the test is failed as well.
    platform::ClearWriteFault();
    ASSERT_EQ(Boxes().size(), 3u);
    EXPECT_EQ(Boxes()[2].text, "Error whilst writing image file.\nNo space left on the device: " +
                                   options.outputFileName);
    EXPECT_EQ(TempDir::Read(options.outputFileName), oldImage);
    EXPECT_EQ(track->GetActor()->parent, parent);
}

TEST_F(TrackToolsTest, QuickMapUsesTheCurrentMaterialWithoutAsking)
{
    // Creating and selecting the material makes it current. The recorder is then cleared of the
    // hints those steps sent.
    CMaterialObject* item = doc->CreateMaterial("tarmac", nullptr);
    ASSERT_NE(item, nullptr);
    doc->SelectMaterial(item);
    recorder.Clear();
    // Any call of this asker fails the test.
    const MaterialAsker noQuestion{[] {
                                       ADD_FAILURE() << "asked for a material while one is current";
                                       return MaterialChoice{};
                                   },
                                   {}};
    QuickMapTrack(*doc, noQuestion);
    ts_actor* actor = track->GetActor();
    EXPECT_EQ(actor->material, item->GetMaterial());
    EXPECT_FLOAT_EQ(actor->model->vertices[3].map.v[0], 500.5f);
    // The quick map sends the single hint 304.
    EXPECT_EQ(recorder.Codes(), (std::vector<int>{304}));
    EXPECT_EQ(doc->IsModified(), 1);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(TrackToolsTest, QuickMapAsksForAMaterialWhenNoneIsCurrent)
{
    // An asker that cannot ask answers Cancel: nothing changes.
    QuickMapTrack(*doc, MaterialAsker{});
    EXPECT_EQ(track->GetActor()->material, nullptr);
    EXPECT_TRUE(recorder.hints.empty());

    CMaterialObject* item = doc->CreateMaterial("grass", nullptr);
    recorder.Clear();
    // Three answers in order: cancel, OK without a material, then OK with grass.
    const MaterialAsker asker = Asker({{false, item}, {true, nullptr}, {true, item}});
    QuickMapTrack(*doc, asker); // cancel
    QuickMapTrack(*doc, asker); // OK without a material
    EXPECT_EQ(track->GetActor()->material, nullptr);
    EXPECT_TRUE(shown.empty());
    // Neither the cancel nor the OK without a material marks the document as modified.
    EXPECT_FALSE(doc->IsModified());
    QuickMapTrack(*doc, asker);
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(track->GetActor()->material, item->GetMaterial());
    EXPECT_EQ(doc->GetRecentMaterial(-1), item) << "the chosen material becomes the current one";
    EXPECT_EQ(shown, (std::vector<CMaterialObject*>{item}));
    // The recorder was cleared after grass was created, so these hints come from the third call
    // alone.
    EXPECT_EQ(recorder.Codes(), (std::vector<int>{133, 304}));

    // Now it is current: no more asking.
    QuickMapTrack(*doc, asker);
    EXPECT_EQ(asked, 3);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(TrackToolsTest, QuickMapNeedsAModelWithVertices)
{
    // A selected actor without a model is refused with a plain box.
    AddSelected(NewActor("EMPTY", nullptr));
    QueueOk();
    QuickMapTrack(*doc, Asker({}));
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{": Object contains no model!"}));
    EXPECT_EQ(Boxes()[0].type, platform::kMbOk);
    EXPECT_EQ(asked, 0) << "refused before any material is asked for";

    // A model whose vertex array the engine let go is refused the same way.
    doc->SelectWorldObject(track);
    ts_model* ground = track->GetActor()->model;
    ts_vertex* vertices = ground->vertices;
    // The vertex array is taken away only for this call and restored right after it. The track's
    // model is whole again for the rest of the test.
    ground->vertices = nullptr;
    QueueOk();
    QuickMapTrack(*doc, Asker({}));
    ground->vertices = vertices;
    EXPECT_EQ(BoxTexts().back(), ": Object contains no model!");
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(track->GetActor()->material, nullptr);

    // Nothing selected: the document says so.
    doc->ClearObjectSelection();
    QueueOk();
    QuickMapTrack(*doc, Asker({}));
    EXPECT_EQ(Boxes().back().caption, "Sorry.");
}
