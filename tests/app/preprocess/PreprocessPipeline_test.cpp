// The preprocess run on a fixture laid out as a game's folders (a reg folder with a TIFF, a
// materials file and a models file; a race folder holding the track's own pair and one other of
// each; extra ".DAT" and ".Act" files): what each step loads and registers, both methods' outputs
// reloading, the map with no method, what the run tells the user and goes on after (race folder,
// smashable materials, the map transform) written into its log, extra files that do not read, runs
// that cannot start, a failed save and a stop at every stage leaving the old outputs alone,
// relative paths, the naming options, the accessories' sorting, and the sample track through both
// methods.
#include "app/preprocess/PreprocessPipeline.h"

#include "PreprocessRenderFixture.h"
#include "app/gamedata/DataFile.h"
#include "app/gamedata/TrackData.h"
#include "app/glue/EngineLayer.h"
#include "app/glue/RegistryQueries.h"
#include "app/glue/TiffWriter.h"
#include "app/preprocess/PreprocessReport.h"
#include "app/preprocess/TreeEncoding.h"
#include "platform/AtomicFileGroup.h"
#include "platform/EndedSaves.h"
#include "platform/ScriptedProgress.h"
#include "platform/Ui.h"
#include "platform/WriteFault.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <unistd.h>

using namespace preprocess_test;

namespace {

namespace fs = std::filesystem;

std::string Cwd()
{
    // Reads the working folder through POSIX getcwd into a 4096-byte buffer. When the call fails
    // it returns an empty string instead of a path.
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string();
}

// One triangle on the ground plane y = 0 with legs of 1 along x and z, moved along x by x. For
// example, x = 5 gives corners (5,0,0), (6,0,0) and (5,0,1), an XZ area of 0.5.
ts_model* Triangle(const char* name, ts_material* material, float x = 0)
{
    return MakeModel({V(x, 0, 0), V(x + 1, 0, 0), V(x, 0, 1)}, {{0, 1, 2}}, name, material);
}

ts_actor* NewActor(const char* name, ts_model* model = nullptr, ts_actor* parent = nullptr)
{
    // Unlike the fixture's Actor, the type follows the model (MODEL when one is given, otherwise
    // NONE), and a root is not recorded for freeing, so the caller frees it, as WriteFixture does.
    ts_actor* a = TsActorAllocate(model != nullptr ? TS_ACTOR_MODEL : TS_ACTOR_NONE, nullptr);
    if (name != nullptr)
        a->identifier = TsResStrDup(a, name);
    a->model = model;
    if (parent != nullptr)
        TsActorAdd(parent, a);
    return a;
}

// Every file of a folder (not below it) with its bytes.
std::map<std::string, std::string> Files(const fs::path& folder)
{
    // Keyed by file name alone and kept sorted, so two snapshots of a folder compare equal only
    // when they hold the same names with the same bytes.
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
        files[e.path().filename().string()] = TempDir::Read(e.path());
    return files;
}

std::vector<std::string> ChildNames(const ts_actor* a)
{
    std::vector<std::string> names;
    // Walks the sibling chain from the first child through next. A null identifier and an empty
    // one both come out as "", so the two cannot be told apart here.
    for (const ts_actor* c = a->children; c != nullptr; c = c->next)
        names.push_back(c->identifier != nullptr ? c->identifier : "");
    return names;
}

// gtest builds a new fixture object for each test, so every test gets its own temporary folder and
// a freshly written copy of the game's files on disk.
class PipelineTest : public PreprocessRenderTest
{
protected:
    void SetUp() override
    {
        // The base SetUp begins the engine first, because WriteFixture allocates and saves engine
        // resources.
        PreprocessRenderTest::SetUp();
        // Recorded before any test changes folder, so TearDown and the relative-path test can
        // compare the current folder against it and return to it.
        m_cwd = Cwd();
        WriteFixture();
    }
    void TearDown() override
    {
        // Checked before the base TearDown so that a run which leaves the working folder changed
        // is reported against the test that ran it.
        EXPECT_EQ(Cwd(), m_cwd) << "the run puts the current folder back";
        PreprocessRenderTest::TearDown();
    }

    // Every fixture path is joined onto the root of this test's own temporary folder.
    fs::path Path(const std::string& relative) const { return dir.Path() / relative; }

    // The fixture's folders and files; nothing of it stays registered.
    void WriteFixture()
    {
        // create_directories also makes the folders in between. For example,
        // "reg/pixelmap/tiffrgb" creates reg and reg/pixelmap as well.
        for (const char* folder : {"track", "reg/pixelmap/tiffrgb", "reg/material", "reg/models",
                                   "race", "extra", "out"})
            fs::create_directories(Path(folder));

        TiffSpec tiff;
        // Each sample is x * 40 + y * 20 + s. For example, pixel (1, 2) at sample 0 holds 80, so
        // neighbouring pixels differ.
        tiff.pixels = MakePixels(
            tiff, [](uint32_t x, uint32_t y, uint16_t s) { return x * 40 + y * 20 + s; });
        ASSERT_TRUE(WriteTiff(Path("reg/pixelmap/tiffrgb/ROAD.TIF").string(), tiff));
        // A 4 by 4 map named like the TIFF's file stem. The shared material is saved pointing at
        // it, and the first test expects the reloaded material to draw the map loaded from
        // ROAD.TIF.
        ts_pixelmap* road = TsPixelmapAllocate(TS_PMT_RGB_565, 4, 4, nullptr, 0);
        road->identifier = TsResStrDup(road, "ROAD");
        ts_material* shared = TsMaterialAllocate("shared");
        shared->colour_map = road;
        SaveMaterials("reg/material/SHARED.MAT", {shared});
        SaveModels("reg/models/PROPS.DAT", {Triangle("cone", shared)});

        ts_material* tarmac = TsMaterialAllocate("tarmac");
        ts_material* brick = TsMaterialAllocate("brick");
        SaveMaterials("track/track.mat", {tarmac, brick});
        // The ground is 4 by 4 squares of 10 units, 25 points and 32 triangles over 40 by 40.
        // Together with the wall's 2 triangles that makes the 34 track faces the quadtree test
        // counts on.
        ts_model* ground = GridModel(4, 4, 10.0f, 0, 0, 0, "ground", tarmac);
        // The wall stands upright in the x-y plane at z = 0, so its projection on the ground has
        // no area.
        ts_model* wall = MakeModel({V(0, 0, 0), V(10, 0, 0), V(0, 3, 0), V(10, 3, 0)},
                                   {{0, 1, 3}, {0, 3, 2}}, "wall", brick);
        SaveModels("track/track.dat", {ground, wall});
        ts_actor* track = NewActor("track");
        NewActor("ground", ground, track);
        ts_actor* w = NewActor("wall", wall, track);
        // Row 3 of the matrix is the translation, as the later TsMatrix34Translate checks show.
        // This puts the wall 20 units along z, across the middle of the ground.
        w->t.t.mat.m[3][2] = 20;
        SaveActors("track/track.act", {track});
        CDataFile kdf;
        ASSERT_TRUE(kdf.OpenWrite(Path("track/track.kdf").string()));
        CTrackData record;
        // One default record is written. WriteFile is expected to report 1 for it, and Close must
        // succeed, or the fixture stops here.
        ASSERT_EQ(kdf.WriteFile(&record), 1);
        ASSERT_TRUE(kdf.Close());

        // TRACK.MAT and Track.DAT share the track's base name and differ from it only in case, so
        // the run must leave them unread. The first test checks that "trackcopy" is never
        // registered.
        SaveMaterials("race/TRACK.MAT", {TsMaterialAllocate("trackcopy")});
        SaveModels("race/Track.DAT", {Triangle("trackcopy", nullptr)});
        // EXTRA.Mat and other.dat carry mixed-case extensions and are expected to be loaded from
        // the race folder.
        SaveMaterials("race/EXTRA.Mat", {TsMaterialAllocate("racemat")});
        SaveModels("race/other.dat", {Triangle("racemodel", nullptr)});

        // The accessory models reuse the shared material from the reg folder. extracone is moved 5
        // units along x so that it does not lie on the cone.
        ts_model* extraCone = Triangle("extracone", shared, 5);
        ts_model* cone = Triangle("cone", shared);
        SaveModels("extra/cones.DAT", {extraCone});
        // Names of "&" and two digits are the ones the quadtree test later finds under OBJECTS.
        // The others are flattened into the track.
        ts_actor* numbered = NewActor("&01cone", extraCone);
        numbered->t.t.mat.m[3][0] = 30;
        ts_actor* lamp = NewActor("lamp", cone);
        // An unnamed group, so that the run has to reach accessories that sit one level down.
        ts_actor* group = NewActor(nullptr);
        NewActor("&12sign", extraCone, group);
        NewActor("post", cone, group);
        // The actors name their models, which the run has registered by then.
        SaveActors("extra/signs.Act", {numbered, lamp, group});

        // Only the actors are freed here, once they have been written to disk.
        TsActorFree(track);
        for (ts_actor* a : {numbered, lamp, group})
            TsActorFree(a);
    }

    void SaveMaterials(const std::string& path, std::vector<ts_material*> materials)
    {
        // ASSERT inside a void helper ends only that helper, not the calling test. The count is
        // cast to uint16_t, and the save must report every material as written.
        ASSERT_EQ(
            TsMaterialSaveMany(Path(path).c_str(), materials.data(), uint16_t(materials.size())),
            materials.size());
    }
    void SaveModels(const std::string& path, std::vector<ts_model*> models)
    {
        ASSERT_EQ(TsModelSaveMany(Path(path).c_str(), models.data(), uint16_t(models.size())),
                  models.size());
    }
    void SaveActors(const std::string& path, std::vector<ts_actor*> actors)
    {
        ASSERT_EQ(TsActorSaveMany(Path(path).c_str(), actors.data(), uint16_t(actors.size())),
                  actors.size());
    }

    PreprocessSettings Settings(uint8_t method) const
    {
        // Worry-smash is set with "glass" named, so no smash warning is raised. The track name is
        // given in upper case although the file on disk is "track.kdf", so the runs that pass
        // depend on the name being matched whatever its case.
        PreprocessSettings s;
        s.method = method;
        s.flags = kPreprocessWorrySmash;
        s.smashMaterials = {"glass"};
        s.trackFile = Path("track/TRACK.KDF").string();
        s.regDir = Path("reg").string();
        s.gameTrackDir = Path("race").string();
        s.outputFile = Path("out/result.act").string();
        // The extra files' extensions are in mixed case (DAT, Act), yet both files are read, as
        // the first test checks.
        s.extraFiles = {Path("extra/cones.DAT").string(), Path("extra/signs.Act").string()};
        s.columnsX = 2;
        s.columnsZ = 2;
        s.maxFaces = 8;
        s.maxDepth = 3;
        return s;
    }

    // Runs with the answers queued; every box queued must be shown.
    PreprocessOutcome Run(const PreprocessSettings& s, int boxes = 1)
    {
        // One OK is queued for each box expected. The check after the run fails when fewer boxes
        // were shown than were queued.
        for (int i = 0; i < boxes; ++i)
            Ui().MessageBox().QueueAnswer(platform::kIdOk);
        const PreprocessOutcome outcome = RunTrackPreprocess(s);
        EXPECT_EQ(Ui().MessageBox().PendingAnswers(), 0u) << "fewer boxes than expected";
        return outcome;
    }

    std::vector<std::string> BoxTexts()
    {
        // Collects every box shown since the test began, in order, so a test that runs twice sees
        // the boxes of both runs.
        std::vector<std::string> texts;
        for (const auto& call : Ui().MessageBox().Calls())
            texts.push_back(call.text);
        return texts;
    }

    // No temporary folder is left in the output folder.
    void ExpectNoTemporaryFolder()
    {
        // The run writes into a folder of its own inside the output folder. Any subfolder still
        // present afterwards counts as left behind.
        for (const fs::directory_entry& e : fs::directory_iterator(Path("out")))
            EXPECT_FALSE(e.is_directory()) << e.path();
    }

    // Loads an output set back: materials and models registered, the actors' root returned (freed
    // after the test).
    ts_actor* Reload(const std::string& base)
    {
        // n is reused for all three counts. Each count must return 0 before the file's contents
        // are loaded.
        uint16_t n = 0;
        const std::string mat = base + ".mat", dat = base + ".dat", act = base + ".act";
        // The materials file is optional. The models file and the actors file must both exist and
        // hold data.
        if (fs::exists(mat)) {
            EXPECT_EQ(CountMaterialsInFile(mat.c_str(), &n), 0u);
            std::vector<ts_material*> materials(n);
            EXPECT_EQ(LoadMaterialFile(mat.c_str(), materials.data(), n), n);
            TsMaterialAddMany(materials.data(), n);
        }
        EXPECT_EQ(CountModelsInFile(dat.c_str(), &n), 0u);
        std::vector<ts_model*> models(n);
        EXPECT_EQ(LoadModelFile(dat.c_str(), models.data(), n), n);
        EXPECT_GT(n, 0);
        for (ts_model* model : models)
            model->flags |= TS_MODF_UPDATEABLE; // keeps its faces for the checks
        // Models are registered only after their flags are set, so the copies kept by the engine
        // hold their faces.
        TsModelAddMany(models.data(), n);
        EXPECT_EQ(CountActorsInFile(act.c_str(), &n), 0u);
        // An output set holds exactly one root actor.
        EXPECT_EQ(n, 1);
        ts_actor* root = LoadSingleActor(act.c_str());
        // Handed to the fixture, so the root is freed in TearDown unless it is linked into a tree
        // by then.
        Own(root);
        return root;
    }

    TempDir dir;
    std::string m_cwd;
};

} // namespace

// [SECTION] Loading

TEST_F(PipelineTest, EachFolderRegistersWhatItHoldsButTheTracksOwnPair)
{
    ASSERT_EQ(Run(Settings(kPreprocessNoMethod)), PreprocessOutcome::Done);
    // With no method chosen, the only box is the closing "Done". Its caption must be "Ok" and its
    // type a plain OK box.
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Done"});
    EXPECT_EQ(Ui().MessageBox().Calls()[0].caption, "Ok");
    EXPECT_EQ(Ui().MessageBox().Calls()[0].type, platform::kMbOk);

    // The reg folder: the texture, the material drawing it, the model.
    ts_pixelmap* road = FindFirstMap("ROAD");
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(road->type, TS_PMT_RGB_565);
    ts_material* shared = FindFirstMaterial("shared");
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->colour_map, road);
    ts_model* cone = FindFirstModel("cone");
    ASSERT_NE(cone, nullptr);
    // Models from the reg and race folders carry bit 0x80 without bit 0x01. The extra-file models
    // further down carry both bits.
    EXPECT_EQ(cone->flags & 0x81, 0x80);
    // The race folder, less the track's own pair (its names differ only in case).
    EXPECT_NE(FindFirstMaterial("racemat"), nullptr);
    ASSERT_NE(FindFirstModel("racemodel"), nullptr);
    EXPECT_NE(FindFirstModel("racemodel")->flags & 0x80, 0);
    EXPECT_EQ(FindFirstMaterial("trackcopy"), nullptr);
    EXPECT_EQ(FindFirstModel("trackcopy"), nullptr);
    // The extra models, flagged 0x81.
    ASSERT_NE(FindFirstModel("extracone"), nullptr);
    EXPECT_EQ(FindFirstModel("extracone")->flags & 0x81, 0x81);
    // The track's own models went with the run.
    EXPECT_EQ(FindFirstModel("ground"), nullptr);
    EXPECT_EQ(FindFirstModel("wall"), nullptr);
    EXPECT_EQ(FindFirstMaterial("tarmac"), nullptr);

    const std::vector<std::string> texts = {"Loading track...",
                                            "Loading 'reg' directory...",
                                            "Loading extra files from race directory...",
                                            "Loading accessory '.dat' files...",
                                            "Loading accessory '.act' files...",
                                            "Munging special materials...",
                                            "Starting preprocessing phase..."};
    std::vector<std::string> seen;
    for (const std::string& call : Ui().Progress().Calls())
        if (call.rfind("SetText: ", 0) == 0)
            seen.push_back(call.substr(9));
    EXPECT_EQ(seen, texts);
    EXPECT_TRUE(Logged("Testing 1...2...3..."));
    // The run closes the progress window that SetUp opened.
    EXPECT_FALSE(Ui().Progress().IsOpen());
    // Nothing was asked for: nothing written, no temporary folder.
    EXPECT_TRUE(fs::is_empty(Path("out")));
}

TEST_F(PipelineTest, AMissingRaceFolderIsLoggedAndTheRunGoesOn)
{
    PreprocessSettings s = Settings(kPreprocessNoMethod);
    // A race folder that is set but does not exist is logged, and the run carries on without a
    // box.
    s.gameTrackDir = Path("nowhere").string();
    ASSERT_EQ(Run(s), PreprocessOutcome::Done);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Done"}) << "the run is not held up";
    EXPECT_TRUE(Logged("Could not find the given race directory - Continuing..."));
    EXPECT_EQ(FindFirstMaterial("racemat"), nullptr);
    EXPECT_NE(FindFirstModel("extracone"), nullptr) << "the later steps still ran";

    // A folder not set is simply not read: nothing is said.
    const size_t lines = Log().size();
    Ui().MessageBox().QueueAnswer(platform::kIdOk);
    s.gameTrackDir.clear();
    s.regDir.clear();
    EXPECT_EQ(RunTrackPreprocess(s), PreprocessOutcome::Done);
    // Two boxes in all, one "Done" for each run. The second run raises no error box for the
    // folders that are left empty.
    EXPECT_EQ(Ui().MessageBox().Calls().size(), 2u);
    EXPECT_EQ(std::count(Log().begin() + long(lines), Log().end(),
                         "Could not find the given race directory - Continuing..."),
              0);
}

TEST_F(PipelineTest, TheSmashWarningUnlessSmashMaterialsAreNamed)
{
    struct Case
    {
        const char* name;
        bool worry;
        std::vector<std::string> names;
        bool warned;
    };
    // The warning is skipped only when worry-smash is set and at least one material is named. Both
    // other cases warn.
    const Case cases[] = {
        {"worried, names given", true, {"glass", "fence"}, false},
        {"worried, no names", true, {}, true},
        {"not worried", false, {"glass"}, true},
    };
    // The warning's lines, each a line of the run's log, as the box shows them.
    const std::vector<std::string> warning = {
        "You have not specified any smashable materials.",
        "Things will go POP-FIZZLE if you try and run the game with smashable",
        "windows/fences etc. having not specified them here.", "You have been warned.",
        "Continue...."};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PreprocessSettings s = Settings(kPreprocessNoMethod);
        s.flags = c.worry ? kPreprocessWorrySmash : 0;
        s.smashMaterials = c.names;
        const size_t before = Ui().MessageBox().Calls().size();
        const size_t lines = Log().size();
        ASSERT_EQ(Run(s), PreprocessOutcome::Done);
        // During a run the warning goes only to the log, so "Done" stays the only new box.
        ASSERT_EQ(Ui().MessageBox().Calls().size() - before, 1u) << "only \"Done\" is a box";
        const std::vector<std::string> logged(Log().begin() + long(lines), Log().end());
        // std::search finds the five warning lines only when they appear together, in this order,
        // among the lines this run wrote.
        const auto at = std::search(logged.begin(), logged.end(), warning.begin(), warning.end());
        EXPECT_EQ(at != logged.end(), c.warned);
    }

    // Outside a run the warning is a box: the progress window is not up to show it.
    Ui().MessageBox().QueueAnswer(platform::kIdOk);
    // Called outside a run, where no progress window is open, so the notice is shown as a box with
    // the WARNING! caption.
    PreprocessNotice(kNoSmashMaterials, kNoSmashMaterialsCaption,
                     platform::kMbOk | platform::kMbIconInformation);
    const auto& box = Ui().MessageBox().Calls().back();
    EXPECT_EQ(box.text, kNoSmashMaterials);
    EXPECT_EQ(box.caption, "WARNING!");
    EXPECT_EQ(box.type, platform::kMbOk | platform::kMbIconInformation);
}

TEST_F(PipelineTest, ExtraFilesThatDoNotReadAreLoggedAndOthersIgnored)
{
    PreprocessSettings s = Settings(kPreprocessNoMethod);
    // The missing .dat and .ACT files each log their own error. The .txt file is neither read nor
    // reported, and cones.DAT still loads after the failures before it.
    s.extraFiles = {Path("extra/missing.dat").string(), Path("extra/missing.ACT").string(),
                    Path("extra/notes.txt").string(), Path("extra/cones.DAT").string()};
    ASSERT_EQ(Run(s), PreprocessOutcome::Done);
    EXPECT_TRUE(Logged("Error reading extra model file."));
    EXPECT_TRUE(Logged("Error loading extra actor file."));
    EXPECT_NE(FindFirstModel("extracone"), nullptr);
}

TEST_F(PipelineTest, RunsThatCannotStart)
{
    struct Case
    {
        const char* name;
        // A plain function pointer takes only lambdas with no captures, so each change gets the
        // test folder as its second argument instead of capturing it.
        void (*change)(PreprocessSettings&, const fs::path&);
        int boxes;
        std::string text;
    };
    const Case cases[] = {
        {"no track file", [](PreprocessSettings& s, const fs::path&) { s.trackFile.clear(); }, 1,
         "No track file is set."},
        {"no output file", [](PreprocessSettings& s, const fs::path&) { s.outputFile.clear(); }, 1,
         "No main output file is set."},
        {"an output folder that does not exist",
         [](PreprocessSettings& s, const fs::path& d) {
             // The "gone" folder is never created, so the check of the output folder fails before
             // any loading starts.
             s.outputFile = (d / "gone" / "result.act").string();
         },
         1,
         "The output files cannot be written into \"" + (dir.Path() / "gone").string() +
             "\": No such file or directory."},
        // The file set's loader reports each missing file (five boxes), then the run stops.
        {"a track that does not load",
         [](PreprocessSettings& s, const fs::path& d) {
             s.trackFile = (d / "track" / "none.kdf").string();
         },
         6,
         "The track could not be loaded from \"" + (dir.Path() / "track/none.kdf").string() +
             "\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PreprocessSettings s = Settings(kPreprocessQuadtree);
        c.change(s, dir.Path());
        // A run that cannot start ends Failed. Its last box carries the Error caption, the
        // progress window is closed, and nothing has been written to out.
        EXPECT_EQ(Run(s, c.boxes), PreprocessOutcome::Failed);
        const auto& box = Ui().MessageBox().Calls().back();
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.caption, "Error");
        EXPECT_FALSE(Ui().Progress().IsOpen());
        EXPECT_TRUE(fs::is_empty(Path("out")));
    }
    // With nothing to write, no output file is needed.
    PreprocessSettings s = Settings(kPreprocessNoMethod);
    // With no method and no map there is nothing to save, so the missing output file does not stop
    // the run.
    s.outputFile.clear();
    EXPECT_EQ(Run(s), PreprocessOutcome::Done);
}

// [SECTION] Methods and outputs

TEST_F(PipelineTest, TheQuadtreeOutputsReload)
{
    PreprocessSettings s = Settings(kPreprocessQuadtree);
    s.flags |= kPreprocessSmoothing;
    // Naming options that would spoil the identifiers and the file names.
    const uint32_t naming = BSF_FORCE_ACT_EXT | BSF_STRIP_DAT_EXT | BSF_LOWER_CASE | 0x100000;
    // Naming flags are set before the run. The run must leave them exactly as set, and the outputs
    // must still be found under their plain result.* names.
    SetTesseraStateFlags(naming);
    ASSERT_EQ(Run(s), PreprocessOutcome::Done);
    EXPECT_EQ(GetTesseraStateFlags(), naming);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Done"});
    // Cleared again so that the reloads below are read without these naming flags.
    SetTesseraStateFlags(0);
    for (const char* file : {"result.act", "result.dat", "result.mat", "result.pix"})
        EXPECT_TRUE(fs::exists(Path("out") / file)) << file;
    // No map is written without the map flag.
    EXPECT_FALSE(fs::exists(Path("out/result_map.pix")));
    ExpectNoTemporaryFolder();
    for (const char* text :
         {"Munging accessories...", "Flattening hierarchy...", "Subdividing track...",
          "Transforming tree into actor hierachy...", "Zubifying world cunks...",
          "Calculating smoothing groups...", "Saving: Materials...", "Saving: Pixelmaps...",
          "Saving: Custom Models...", "Saving: Actors...", "Finished..."}) {
        // Each text only has to appear somewhere among the progress calls. Their order is not
        // checked here.
        const std::string call = std::string("SetText: ") + text;
        EXPECT_NE(std::find(Ui().Progress().Calls().begin(), Ui().Progress().Calls().end(), call),
                  Ui().Progress().Calls().end())
            << text;
    }

    ts_pixelmap* maps[4] = {};
    // There is room for 4 maps, so that a file holding more than the single ROAD map would show up
    // in the count.
    EXPECT_EQ(TsPixelmapLoadMany(Path("out/result.pix").c_str(), maps, 4), 1u);
    ASSERT_NE(maps[0], nullptr);
    EXPECT_STREQ(maps[0]->identifier, "ROAD");
    TsPixelmapFree(maps[0]);

    ts_actor* root = Reload(Path("out/result").string());
    ASSERT_NE(root, nullptr);
    ASSERT_NE(root->identifier, nullptr);
    // The quadtree root's identifier starts with "PP02 ", and DecodeTree rebuilds the tree from
    // the reloaded actors.
    EXPECT_EQ(std::string(root->identifier).rfind("PP02 ", 0), 0u) << root->identifier;
    SubdivisionTree* tree = DecodeTree(root);
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(tree->objects, nullptr);
    EXPECT_STREQ(tree->objects->identifier, "OBJECTS");
    const std::vector<std::string> objects = ChildNames(tree->objects);
    // Only the two "&" and two-digit accessories end up under OBJECTS. The lamp and the post are
    // flattened into the track's faces.
    EXPECT_EQ(std::set<std::string>(objects.begin(), objects.end()),
              (std::set<std::string>{"&01cone", "&12sign"}));
    // The track's 34 faces with the lamp and the post, flattened in; some cut by the splits.
    uint32_t faces = 0, marked = 0, leaves = 0;
    // Held in a std::function so that the lambda can call itself on each child.
    std::function<void(ts_actor*)> walk = [&](ts_actor* a) {
        if (a->type == TS_ACTOR_MODEL && a->model != nullptr &&
            std::string(a->identifier).rfind("L ", 0) == 0) {
            ++leaves;
            for (uint32_t f = 0; f < a->model->nfaces; ++f) {
                ++faces;
                if (a->model->faces[f].flags & 7)
                    ++marked;
            }
        }
        for (ts_actor* c = a->children; c != nullptr; c = c->next)
            walk(c);
    };
    walk(root);
    EXPECT_GT(leaves, 1u);
    // 34 track faces plus one face each for the lamp and the post make 36. Splitting faces can
    // only add to that.
    EXPECT_GE(faces, 36u);
    EXPECT_GT(marked, 0u) << "the flat ground's edges are marked";
    // The decoded tree is freed on its own. The reloaded root is freed by the fixture.
    FreeSubdivisionTree(tree);
}

TEST_F(PipelineTest, TheColumnOutputsReload)
{
    ASSERT_EQ(Run(Settings(kPreprocessColumns)), PreprocessOutcome::Done);
    for (const char* file : {"result.act", "result.dat", "result.mat"})
        EXPECT_TRUE(fs::exists(Path("out") / file)) << file;
    ExpectNoTemporaryFolder();
    ts_actor* root = Reload(Path("out/result").string());
    ASSERT_NE(root, nullptr);
    ASSERT_NE(root->identifier, nullptr);
    // The two 2s echo columnsX and columnsZ from Settings.
    EXPECT_EQ(std::string(root->identifier).rfind("PP01 2 2 1.000 ", 0), 0u) << root->identifier;
}

TEST_F(PipelineTest, TheMapWithNoMethodWritesTheImageAlone)
{
    PreprocessSettings s = Settings(kPreprocessNoMethod);
    s.flags |= kPreprocessGenerateMap;
    // With no method, only the map image is written, and the map transform is reported in the log.
    s.mapRotation = 90;
    ASSERT_EQ(Run(s), PreprocessOutcome::Done);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Done"});
    // The map transform is in the log: its heading, a blank line and the matrix's four rows.
    const auto heading = std::find(Log().begin(), Log().end(), "Map transform:");
    ASSERT_NE(heading, Log().end());
    ASSERT_GE(Log().end() - heading, 6);
    EXPECT_EQ(heading[1], "");
    // Each of the four matrix rows holds two commas, so three comma-separated values.
    for (int row = 2; row < 6; row++)
        EXPECT_EQ(std::count(heading[row].begin(), heading[row].end(), ','), 2) << heading[row];
    // Exactly one file lands in out, the map image, 640 pixels wide.
    EXPECT_EQ(Files(Path("out")).size(), 1u);
    ts_pixelmap* image = TsPixelmapLoad(Path("out/result_map.pix").c_str());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 640);
    TsPixelmapFree(image);
}

TEST_F(PipelineTest, RelativePathsAreTakenFromWhereTheRunStarts)
{
    PreprocessSettings s = Settings(kPreprocessQuadtree);
    // Backslashes and forward slashes are mixed, and every path is relative to the folder the run
    // starts in.
    s.trackFile = "track\\TRACK.KDF";
    s.regDir = "reg";
    s.gameTrackDir = "race";
    s.outputFile = "out\\result.act";
    s.extraFiles = {"extra/cones.DAT", "extra\\signs.Act"};
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    const PreprocessOutcome outcome = Run(s);
    // The run must leave the working folder where it found it.
    EXPECT_EQ(Cwd(), dir.Path().string());
    // The original folder is restored before the outcome is asserted, so that a failing run cannot
    // skip the restore.
    ASSERT_EQ(chdir(m_cwd.c_str()), 0);
    ASSERT_EQ(outcome, PreprocessOutcome::Done);
    EXPECT_TRUE(fs::exists(Path("out/result.act")));
    EXPECT_NE(FindFirstMaterial("racemat"), nullptr);
    EXPECT_NE(FindFirstModel("extracone"), nullptr);
}

// [SECTION] No half-written output

class OldOutputsTest : public PipelineTest
{
protected:
    void SetUp() override
    {
        PipelineTest::SetUp();
        // Each output gets its own bytes ("old " plus its name), so any replaced file shows in the
        // snapshot. unrelated.txt must survive every run.
        for (const char* name : {"result.act", "result.dat", "result.mat", "result.pix",
                                 "result_map.pix", "unrelated.txt"})
            std::ofstream(Path("out") / name) << "old " << name;
        m_old = Files(Path("out"));
    }
    void ExpectOldOutputs()
    {
        EXPECT_EQ(Files(Path("out")), m_old);
        ExpectNoTemporaryFolder();
    }

    std::map<std::string, std::string> m_old;
};

TEST_F(OldOutputsTest, AStopAtAnyStageChangesNoOutput)
{
    for (uint8_t method : {kPreprocessQuadtree, kPreprocessColumns}) {
        // Stop at the first question, then the second, and so on until the run ends by itself.
        for (int stage = 0;; ++stage) {
            SCOPED_TRACE(testing::Message() << "method " << int(method) << ", stage " << stage);
            PreprocessSettings s = Settings(method);
            s.flags |= kPreprocessGenerateMap | kPreprocessSmoothing;
            // Each stage gets its own scripted interface, set up as in SetUp. The cancels queued
            // for one stage cannot carry over to the next, and the stage's boxes are read from it.
            platform::ScriptedUi ui;
            ui.SetUnexpectedCallHandler([](const std::string& what) { ADD_FAILURE() << what; });
            ui.Progress().Start("test");
            for (int i = 0; i < stage; ++i)
                ui.Progress().QueueCancel(false);
            // stage answers of "go on" and then one "stop", so this stage stops at question number
            // stage + 1.
            ui.Progress().QueueCancel(true);
            ui.MessageBox().QueueAnswer(platform::kIdOk); // "Done" or "stopped"
            const PreprocessOutcome outcome = RunTrackPreprocess(s);
            EXPECT_FALSE(ui.Progress().IsOpen());
            if (outcome == PreprocessOutcome::Done) {
                // More than ten questions must have been asked before the run ends by itself.
                ASSERT_GT(stage, 10) << "the run asks between its stages";
                EXPECT_NE(Files(Path("out")), m_old);
                // Put the old outputs back for the next method.
                for (const auto& [name, bytes] : m_old)
                    std::ofstream(Path("out") / name, std::ios::trunc) << bytes;
                ExpectOldOutputs();
                break;
            }
            ASSERT_EQ(outcome, PreprocessOutcome::Cancelled);
            const auto& box = ui.MessageBox().Calls().back();
            EXPECT_EQ(box.text, "Preprocessing stopped. The output files were left as they were.");
            ExpectOldOutputs();
        }
    }
}

TEST_F(OldOutputsTest, AFailedSaveChangesNoOutput)
{
    // Base names the folder takes for the four outputs (250 characters) but not for the map
    // ("_map.pix" makes 258), or for none of them (252).
    const std::string fits(250, 'b'), tooLong(252, 'b');
    // These old files sit under the long names and join the snapshot, so they too must come
    // through each failed run unchanged.
    for (const char* ext : {".act", ".dat", ".mat", ".pix"})
        std::ofstream(Path("out") / (fits + ext)) << "old " << ext;
    m_old = Files(Path("out"));
    struct Case
    {
        const char* name;
        uint8_t method;
        uint8_t flags;
        // A reference to fits or tooLong, both of which outlive the array of cases.
        const std::string& base;
        const char* start;
    };
    const Case cases[] = {
        {"quadtree", kPreprocessQuadtree, 0, tooLong, "Could not save "},
        {"columns", kPreprocessColumns, 0, tooLong, "Could not save "},
        {"map, then quadtree", kPreprocessQuadtree, kPreprocessGenerateMap, fits,
         "Error whilst writing image file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PreprocessSettings s = Settings(c.method);
        s.flags |= c.flags;
        s.outputFile = (Path("out") / (c.base + ".act")).string();
        EXPECT_EQ(Run(s), PreprocessOutcome::Failed);
        const auto& box = Ui().MessageBox().Calls().back();
        EXPECT_EQ(box.text.rfind(c.start, 0), 0u) << box.text;
        EXPECT_EQ(box.caption, "Error");
        ExpectOldOutputs();
    }
}

// The progress window of a run that arms a refusal of one output's first write as the run starts
// saving it: the outputs are written into a folder the run names itself, inside the output folder.
class RefusingProgress : public platform::ScriptedProgress
{
public:
    RefusingProgress(fs::path out, std::string stage, std::string file, int code)
        : m_out(std::move(out)), m_stage(std::move(stage)), m_file(std::move(file)), m_code(code)
    {
    }

    // The stage text is passed to the base class first, so that scripted calls and cancels keep
    // working unchanged.
    void SetText(const std::string& text) override
    {
        ScriptedProgress::SetText(text);
        if (text != m_stage)
            return;
        // At this stage the only folder inside the output folder is the run's own temporary one.
        // The output file inside it is armed to fail with m_code.
        for (const fs::directory_entry& e : fs::directory_iterator(m_out))
            if (e.is_directory()) {
                refused = (e.path() / m_file).string();
                platform::FailWriteOnce(refused, 1, m_code);
            }
    }

    // Empty until the stage text is seen, so the test can tell whether the run ever reached the
    // stage.
    std::string refused; // the path armed

private:
    fs::path m_out;
    std::string m_stage;
    std::string m_file;
    int m_code;
};

// The disk refuses the bytes of one output: the run stops with the file named and the system's
// reason below, whichever method or stage wrote it, and the old outputs stay.
TEST_F(OldOutputsTest, AnOutputTheDiskRefusesIsReportedWithItsReason)
{
    struct Case
    {
        const char* name;
        uint8_t method;
        const char* stage;
        const char* file;
        int code;
        const char* message;
        const char* reason;
    };
    const Case cases[] = {
        {"quadtree materials", kPreprocessQuadtree, "Saving: Materials...", "result.mat", ENOSPC,
         "Could not save result.mat.", "No space left on the device"},
        {"quadtree actors", kPreprocessQuadtree, "Saving: Actors...", "result.act", EIO,
         "Could not save result.act.", "Input/output error"},
        {"columns models", kPreprocessColumns, "Saving: Models...", "result.dat", EROFS, nullptr,
         "Read-only file system"},
        {"the map", kPreprocessQuadtree, "Saving map file...", "result_map.pix", ENOSPC,
         "Error whilst writing image file.", "No space left on the device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PreprocessSettings s = Settings(c.method);
        s.flags |= kPreprocessGenerateMap;
        RefusingProgress progress(Path("out"), c.stage, c.file, c.code);
        // The refusing window replaces only the progress facade. The interface is put back and the
        // fault cleared before any check, so that a fault left armed cannot reach the next case.
        platform::SetUi({&Ui().MessageBox(), &Ui().FileDialog(), &progress});
        const PreprocessOutcome outcome = Run(s);
        platform::SetUi({&Ui().MessageBox(), &Ui().FileDialog(), &Ui().Progress()});
        platform::ClearWriteFault();
        EXPECT_EQ(outcome, PreprocessOutcome::Failed);
        ASSERT_FALSE(progress.refused.empty()) << "the stage was not reached";
        // The column method names its outputs by their paths.
        const std::string named = c.message != nullptr ? std::string(c.message)
                                                       : "Could not save " + progress.refused + ".";
        // The box holds the message, a newline, then the system's reason, a colon and the refused
        // path.
        EXPECT_EQ(BoxTexts().back(), named + "\n" + c.reason + ": " + progress.refused);
        ExpectOldOutputs();
    }
}

// The outputs are put in place together: when the third cannot be (a folder stands where it goes),
// the two before it are not replaced either, and nothing of the run is left.
TEST_F(OldOutputsTest, AnOutputThatCannotBePutInPlaceChangesNoOutput)
{
    // A folder holding a file stands where result.mat goes, so that output cannot be put in place
    // over it.
    fs::remove(Path("out") / "result.mat");
    fs::create_directories(Path("out") / "result.mat" / "inside");
    PreprocessSettings s = Settings(kPreprocessQuadtree);
    EXPECT_EQ(Run(s), PreprocessOutcome::Failed);
    const auto& box = Ui().MessageBox().Calls().back();
    EXPECT_EQ(box.text, "The output files could not be put in place: \"" +
                            (Path("out") / "result.mat").string() + "\": Is a folder.");
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& e : fs::directory_iterator(Path("out")))
        if (!e.is_directory())
            files[e.path().filename().string()] = TempDir::Read(e.path());
    // result.mat is now a folder, so it is dropped from the files that are compared. The remaining
    // files must all be the old ones.
    m_old.erase("result.mat");
    EXPECT_EQ(files, m_old);
    std::vector<std::string> folders;
    for (const fs::directory_entry& e : fs::directory_iterator(Path("out")))
        if (e.is_directory())
            folders.push_back(e.path().filename().string());
    EXPECT_EQ(folders, std::vector<std::string>{"result.mat"}) << "the run's folder is gone";
}

// The disk refuses renames from the second output on, the way back included: the box names the
// outputs left new and old, and the next open or save of them puts the old ones back.
TEST_F(OldOutputsTest, OutputsLeftHalfReplacedAreNamedAndPutBackLater)
{
    // Renames from the second on fail, including the renames that would put the old files back.
    // The first output, result.act, ends up new and result.dat stays old.
    platform::AtomicFileGroup::SetStepSeam([](platform::AtomicFileGroup::Step step, int nth) {
        return step == platform::AtomicFileGroup::Step::Rename && nth >= 2
                   ? platform::AtomicFileGroup::StepAction::Fail
                   : platform::AtomicFileGroup::StepAction::Go;
    });
    PreprocessSettings s = Settings(kPreprocessQuadtree);
    EXPECT_EQ(Run(s), PreprocessOutcome::Failed);
    // The seam is cleared before settling, so the put-back renames there can go through.
    platform::AtomicFileGroup::SetStepSeam({});
    const std::string text = Ui().MessageBox().Calls().back().text;
    const std::string start = "The output files could not be put in place: \"" +
                              (Path("out") / "result.dat").string() +
                              "\": Input/output error.\nThe new files could not replace the old "
                              "ones, and the old ones could not all be put back.\nThese files are "
                              "new: result.act\nThese files are old: result.dat, ";
    EXPECT_EQ(text.rfind(start, 0), 0u) << text;
    EXPECT_NE(Files(Path("out")), m_old);

    std::vector<std::string> outputs;
    for (const auto& [name, bytes] : m_old)
        outputs.push_back((Path("out") / name).string());
    // Given the output paths, settling finds one ended save and restores the old files.
    const std::vector<platform::EndedSave> settled = platform::SettleEndedSaves(outputs);
    ASSERT_EQ(settled.size(), 1u);
    EXPECT_EQ(settled[0].outcome, platform::EndedSaveOutcome::PutBack);
    ExpectOldOutputs();
    ExpectNoTemporaryFolder();
}

TEST_F(OldOutputsTest, ASuccessfulRunReplacesOnlyItsOwnOutputs)
{
    PreprocessSettings s = Settings(kPreprocessQuadtree);
    s.flags |= kPreprocessGenerateMap;
    ASSERT_EQ(Run(s), PreprocessOutcome::Done);
    const auto now = Files(Path("out"));
    // The same number of files as before: the run added nothing and removed nothing.
    EXPECT_EQ(now.size(), m_old.size());
    for (const char* name :
         {"result.act", "result.dat", "result.mat", "result.pix", "result_map.pix"})
        EXPECT_NE(now.at(name), m_old.at(name)) << name;
    EXPECT_EQ(now.at("unrelated.txt"), m_old.at("unrelated.txt"));
    ExpectNoTemporaryFolder();
}

// [SECTION] Accessories

TEST_F(PreprocessTest, MungeAccessoriesSortsByIdentifier)
{
    // track receives the accessories that are not split off. group is the tree they come from.
    ts_actor* track = Actor("track");
    ts_actor* group = Actor(nullptr);
    // Children are added at the head: the walk meets them in the opposite order.
    for (const char* name : {"&12", "&1", "&a1", "&9x", "name", "&123abc"})
        Actor(name, group);
    ts_actor* unnamed = Actor(nullptr, group);
    Actor("&34x", unnamed);
    Actor("kid", unnamed);
    // An identifier of "" is handled like a null one: its children are taken out as well.
    ts_actor* blank = Actor("", group);
    Actor("&56", blank);

    ts_actor* objects = MungeAccessories(group, track);
    ASSERT_NE(objects, nullptr);
    Own(objects);
    EXPECT_EQ(objects->identifier, nullptr);
    EXPECT_EQ(objects->type, TS_ACTOR_NONE);
    const auto set = [](const std::vector<std::string>& v) {
        return std::set<std::string>(v.begin(), v.end());
    };
    // Taken together, the cases show that a name of "&" and two digits goes to the new actor, with
    // or without a tail. "&" with one digit or a letter goes to the track.
    EXPECT_EQ(set(ChildNames(objects)), (std::set<std::string>{"&12", "&123abc", "&34x", "&56"}));
    // Children of the unnamed and blank actors are sorted by the same rule: "kid" joins the track
    // and "&34x" and "&56" join the objects actor.
    EXPECT_EQ(set(ChildNames(track)), (std::set<std::string>{"&1", "&a1", "&9x", "name", "kid"}));
    // The unnamed actors stay behind, emptied.
    EXPECT_EQ(ChildNames(group), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(unnamed->children, nullptr);
    EXPECT_EQ(blank->children, nullptr);

    ts_actor* none = Actor(nullptr);
    Actor("plain", none);
    // No qualifying accessory, or no tree at all, gives null rather than an empty objects actor.
    EXPECT_EQ(MungeAccessories(none, track), nullptr);
    EXPECT_EQ(MungeAccessories(nullptr, track), nullptr);
}

TEST_F(PreprocessTest, AccessoriesMovedOutOfAnUnnamedActorStayWhereTheyStood)
{
    ts_actor* track = Actor("track");
    ts_actor* group = Actor(nullptr);
    ts_actor* unnamed = Actor(nullptr, group);
    unnamed->t.type = TS_TRANSFORM_MATRIX34;
    // The parent moves by (10, 0, 20) and the child by (1, 0, 2). After the move the child sits at
    // (11, 0, 22), its parent's offset folded in.
    TsMatrix34Translate(&unnamed->t.t.mat, 10, 0, 20);
    ts_actor* numbered = Actor("&01cone", unnamed);
    numbered->t.type = TS_TRANSFORM_MATRIX34;
    TsMatrix34Translate(&numbered->t.t.mat, 1, 0, 2);
    ts_actor* named = Actor("lamp", unnamed);
    ts_actor* direct = Actor("post", group);
    direct->t.type = TS_TRANSFORM_EULER; // a placement of its own kind, left as it is
    // The whole union is zeroed before the translation is set, so no fields are left over from the
    // matrix.
    std::memset(&direct->t.t, 0, sizeof direct->t.t);
    direct->t.t.euler.t = V(3, 0, 4);

    ts_actor* objects = MungeAccessories(group, track);
    ASSERT_NE(objects, nullptr);
    Own(objects);
    ASSERT_EQ(numbered->parent, objects);
    ASSERT_EQ(named->parent, track);
    ts_matrix34 m;
    TsTransformToMatrix34(&m, &numbered->t);
    EXPECT_EQ(m.m[3][0], 11.0f);
    EXPECT_EQ(m.m[3][2], 22.0f);
    TsTransformToMatrix34(&m, &named->t);
    EXPECT_EQ(m.m[3][0], 10.0f);
    // The lamp had no placement of its own, so after the move it takes its parent's offset, (10,
    // 0, 20).
    EXPECT_EQ(m.m[3][2], 20.0f);
    EXPECT_EQ(direct->t.type, TS_TRANSFORM_EULER);
}

// [SECTION] The sample track

class SampleTrackTest : public PipelineTest
{
protected:
    PreprocessSettings SampleSettings(uint8_t method) const
    {
        // The sample folder serves as both the reg folder and the race folder. The settings not
        // set here keep PreprocessSettings' own values.
        const std::string sample = std::string(TRELLIK_SOURCE_DIR) + "/samples/track";
        PreprocessSettings s;
        s.method = method;
        s.flags = kPreprocessWorrySmash | kPreprocessSmoothing;
        s.smashMaterials = {"window"};
        s.trackFile = sample + "/TRACK.KDF";
        s.regDir = sample;
        s.gameTrackDir = sample;
        s.extraFiles = {sample + "/PROPS.ACT"};
        s.outputFile = Path("out/track.act").string();
        s.columnsX = 8;
        s.columnsZ = 8;
        return s;
    }
};

TEST_F(SampleTrackTest, RunsThroughBothMethodsAndReloads)
{
    // Both methods write the same out/track set, so the second run replaces the outputs of the
    // first.
    for (uint8_t method : {kPreprocessQuadtree, kPreprocessColumns}) {
        SCOPED_TRACE(int(method));
        ASSERT_EQ(Run(SampleSettings(method)), PreprocessOutcome::Done);
        EXPECT_EQ(BoxTexts().back(), "Done");
        ExpectNoTemporaryFolder();
        ts_actor* root = Reload(Path("out/track").string());
        ASSERT_NE(root, nullptr);
        ASSERT_NE(root->identifier, nullptr);
        // The columns root carries the 8 and 8 of columnsX and columnsZ.
        EXPECT_EQ(std::string(root->identifier)
                      .rfind(method == kPreprocessQuadtree ? "PP02 " : "PP01 8 8 ", 0),
                  0u)
            << root->identifier;
    }
}

TEST_F(PipelineTest, ATrackTooLargeForOneModelIsSubdividedWhole)
{
    // Two grids of 40,000 faces: together more than one model holds.
    ts_material* tarmac = TsMaterialAllocate("tarmac");
    // 160 by 125 squares make 40,000 triangles over 161 * 126 = 20,286 points, which fit the
    // uint16_t indices.
    ts_model* west = GridModel(160, 125, 1.0f, 0, 0, 0, "west", tarmac);
    // Moved 200 along x, past the west grid's 160, so the two grids do not overlap.
    ts_model* east = GridModel(160, 125, 1.0f, 200, 0, 0, "east", tarmac);
    // These replace the fixture's track models and actors on disk.
    SaveModels("track/track.dat", {west, east});
    ts_actor* track = NewActor("track");
    NewActor("west", west, track);
    NewActor("east", east, track);
    SaveActors("track/track.act", {track});
    TsActorFree(track);

    PreprocessSettings s = Settings(kPreprocessQuadtree);
    // With the extra files cleared, only the two grids are counted.
    s.extraFiles.clear();
    s.maxFaces = 30000;
    s.maxDepth = 2;
    ASSERT_EQ(Run(s), PreprocessOutcome::Done);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Done"});
    ts_actor* root = Reload(Path("out/result").string());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(std::string(root->identifier).rfind("PP02 ", 0), 0u) << root->identifier;
    uint64_t faces = 0;
    std::function<void(ts_actor*)> walk = [&](ts_actor* a) {
        if (a->type == TS_ACTOR_MODEL && a->model != nullptr)
            faces += a->model->nfaces;
        for (ts_actor* c = a->children; c != nullptr; c = c->next)
            walk(c);
    };
    walk(root);
    // Splitting can only add faces, so every one of the 80,000 faces must come out in some model.
    EXPECT_GE(faces, 80000u);
}
