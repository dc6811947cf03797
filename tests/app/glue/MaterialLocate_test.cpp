// Finding objects in files and locating missing materials: which files are tried in which order
// (through a file system that records every open), the dialog and its cancel, and what the finds
// register and free.
#include "app/glue/MaterialLocate.h"

#include "app/glue/EngineLayer.h"
#include "app/glue/RegistryQueries.h"

#include "GlueEngineFixture.h"
#include "platform/ScriptedUi.h"
#include "support/TempDir.h"
#include "v1db/v1db_private.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A file system that records the name of every open for reading and passes everything on to the
// standard one.
struct RecordingFs
{
    // The file system that TsFilesystemSet returned before the recording table was installed;
    // every open is forwarded to it.
    inline static const ts_filesystem* standard = nullptr;
    // Names in the order open_read was called, including opens that fail. The vector is static
    // because OpenRead is a plain function pointer in the table, and SetUp clears it since it
    // outlives each test.
    inline static std::vector<std::string> opened;

    // The name is recorded before forwarding, so a candidate that does not exist still appears in
    // the list.
    static void* OpenRead(const char* name, int n, ts_fs_identify_cbfn identify, int* mode)
    {
        opened.push_back(name);
        return standard->open_read(name, n, identify, mode);
    }
    // The table is a copy of every entry of the standard one, with only the identifier and
    // open_read replaced.
    static ts_filesystem Table()
    {
        ts_filesystem table = *standard;
        table.identifier = "recording";
        table.open_read = OpenRead;
        return table;
    }
};

} // namespace

// Each test runs with the recording file system installed and a scripted UI whose unscripted calls
// fail the test.
class MaterialLocateTest : public GlueEngineTest
{
protected:
    void SetUp() override
    {
        GlueEngineTest::SetUp();
        // Any dialog the test has not queued becomes a test failure instead of blocking.
        m_ui.SetUnexpectedCallHandler([](const std::string& what) { ADD_FAILURE() << what; });
        RecordingFs::standard = TsFilesystemSet(nullptr);
        // The table is kept in a member because the engine holds a pointer to it while it is
        // installed.
        m_recording = RecordingFs::Table();
        TsFilesystemSet(&m_recording);
        // Opens made while the file system was being swapped are dropped, so each test sees only
        // its own opens.
        RecordingFs::opened.clear();
    }

    // Writes a material file holding materials of these names; returns its path.
    std::string MaterialFile(const fs::path& path, const std::vector<const char*>& names)
    {
        // The parent folders are created first because the save writes only the file.
        fs::create_directories(path.parent_path());
        std::vector<ts_material*> materials;
        for (const char* name : names)
            materials.push_back(TsMaterialAllocate(name));
        // The save must report one material written for each name.
        EXPECT_EQ(TsMaterialSaveMany(path.c_str(), materials.data(), uint16_t(materials.size())),
                  materials.size());
        // The materials are freed after the save, so the file is the only place that still holds
        // them and the registry stays empty.
        for (ts_material* m : materials)
            TsMaterialFree(m);
        return path.string();
    }

    // The scripted UI holds the queued dialog answers and records every dialog call.
    platform::ScriptedUi m_ui;
    ts_filesystem m_recording{};
    // The temporary folder receives every file that the tests write.
    TempDir m_dir;
};

// A registered material is matched without regard to case ("TYRE" finds "Tyre"). It is returned
// with no file opened and no dialog shown, even though BSF_ASK_FOR_MATERIALS is set.
TEST_F(MaterialLocateTest, ARegisteredMaterialIsReturnedWithoutTouchingAFile)
{
    ts_material* tyre = TsMaterialAdd(TsMaterialAllocate("Tyre"));
    SetTesseraStateFlags(BSF_ASK_FOR_MATERIALS);
    EXPECT_EQ(LocateMaterialFile("TYRE"), tyre);
    EXPECT_TRUE(RecordingFs::opened.empty());
    EXPECT_TRUE(m_ui.FileDialog().Calls().empty());
}

// SuppressLocatePrompts adds the bits 0x3C00 to the state flags and AllowLocatePrompts removes
// exactly those bits. While they are set, the lookup returns null before any other step, even for
// a name in the registry.
TEST_F(MaterialLocateTest, SuppressedPromptsGiveNullAtOnce)
{
    TsMaterialAdd(TsMaterialAllocate("tyre"));
    SetTesseraStateFlags(BSF_ASK_FOR_MATERIALS);
    SuppressLocatePrompts();
    EXPECT_EQ(GetTesseraStateFlags(), BSF_ASK_FOR_MATERIALS | 0x3C00u);
    EXPECT_EQ(LocateMaterialFile("tyre"), nullptr) << "not even the registry is asked";
    EXPECT_EQ(LocateMaterialFile(nullptr), nullptr);
    AllowLocatePrompts();
    EXPECT_EQ(GetTesseraStateFlags(), BSF_ASK_FOR_MATERIALS);
    EXPECT_EQ(LocateMaterialFile(nullptr), nullptr);
    EXPECT_TRUE(RecordingFs::opened.empty());
}

// Each Count*InFile call remembers the last file name of its kind. Candidates are tried name by
// name, and each name in the folders "", "Models/" and "Material/" before the next.
// "lib\paint.MTL" gives "paint.mat" and "scene/car.act" gives "car.mat", both with their folder
// dropped, after the requested name "tyre" itself.
TEST_F(MaterialLocateTest, TriesFileNamesOuterAndFoldersInnerInOrder)
{
    uint16_t count = 0;
    CountMaterialsInFile("lib\\paint.MTL", &count);
    CountActorsInFile("scene/car.act", &count);
    CountModelsInFile("Models\\body.dat", &count);
    // A last name without a folder gives no candidate.
    RecordingFs::opened.clear();

    EXPECT_EQ(LocateMaterialFile("tyre"), nullptr);
    EXPECT_EQ(RecordingFs::opened,
              (std::vector<std::string>{"tyre", "Models/tyre", "Material/tyre", "paint.mat",
                                        "Models/paint.mat", "Material/paint.mat", "car.mat",
                                        "Models/car.mat", "Material/car.mat"}));
    // All nine opens fail because no such files exist, and without the flag no dialog follows.
    EXPECT_TRUE(m_ui.FileDialog().Calls().empty()) << "no dialog without BSF_ASK_FOR_MATERIALS";

    // This actor file replaces "scene/car.act" as the last actor name; having no folder, it gives
    // no candidate, so only 2 names x 3 folders = 6 opens remain.
    CountActorsInFile("car.act", &count);
    RecordingFs::opened.clear();
    EXPECT_EQ(LocateMaterialFile("tyre"), nullptr);
    EXPECT_EQ(RecordingFs::opened.size(), 6u) << "a last name without folder gives no candidate";
}

// The candidate "Material/paint.mat" opens the file "material/PAINT.MAT", so opening ignores the
// letter case of both the folder and the file.
TEST_F(MaterialLocateTest, FindsAMaterialInTheMaterialFolderBeforeAnyDialog)
{
    // The material sits in "material/PAINT.MAT" below the current folder, spelt in other letter
    // cases than the candidate "Material\paint.mat".
    MaterialFile(m_dir / "material/PAINT.MAT", {"rim", "tyre"});
    // The current folder is moved to the temporary folder so that relative candidates resolve
    // there, and it is restored before the first ASSERT can end the test.
    const fs::path previous = fs::current_path();
    fs::current_path(m_dir.Path());
    uint16_t count = 0;
    // Only the base name of this absolute Windows path is used, giving "paint.mat".
    CountMaterialsInFile("C:\\work\\paint.mtl", &count);
    SetTesseraStateFlags(BSF_ASK_FOR_MATERIALS);

    ts_material* found = LocateMaterialFile("tyre");
    fs::current_path(previous);
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->identifier, "tyre");
    EXPECT_TRUE(IsMaterialRegistered(found));
    // The file also holds "rim"; only the match stays registered, which gives a count of 1.
    EXPECT_EQ(TsMaterialCount(nullptr), 1u) << "the other material of the file was freed";
    EXPECT_TRUE(m_ui.FileDialog().Calls().empty());
}

// Only the chosen files whose names end in "mat" are searched, so "other.txt" is never opened
// although it also holds "tyre".
TEST_F(MaterialLocateTest, AsksWithTheDialogAndSearchesTheChosenMaterialFiles)
{
    const std::string other = MaterialFile(m_dir / "other.txt", {"tyre"});
    const std::string chosen = MaterialFile(m_dir / "TYRE.MAT", {"tyre"});
    SetTesseraStateFlags(BSF_ASK_FOR_MATERIALS);
    m_ui.FileDialog().QueueChoice(std::vector<std::string>{other, chosen});

    ts_material* found = LocateMaterialFile("tyre");
    ASSERT_NE(found, nullptr);
    ASSERT_EQ(m_ui.FileDialog().Calls().size(), 1u);
    const platform::FileDialogRequest& request = m_ui.FileDialog().Calls()[0].request;
    EXPECT_EQ(request.mode, platform::FileDialogMode::Open);
    EXPECT_EQ(request.title, "Please locate material: 'tyre'...");
    EXPECT_EQ(request.filter, "Tessera Material Files (*.mat)|*.mat||");
    EXPECT_EQ(request.defaultExtension, "mat");
    EXPECT_TRUE(request.severalFiles);
    // "other.txt" does not end in "mat" and is not opened.
    EXPECT_EQ(std::count(RecordingFs::opened.begin(), RecordingFs::opened.end(), other), 0);
    // The count of 1 shows that the material came from TYRE.MAT alone.
    EXPECT_EQ(TsMaterialCount(nullptr), 1u);
}

// The only chosen file ends in ".txt", so nothing is searched and null comes back. Choosing a file
// is not a cancel, so the flags stay as set.
TEST_F(MaterialLocateTest, ChoosingNoMaterialFileFindsNothing)
{
    SetTesseraStateFlags(BSF_ASK_FOR_MATERIALS);
    m_ui.FileDialog().QueueChoice(MaterialFile(m_dir / "tyre.txt", {"tyre"}));
    EXPECT_EQ(LocateMaterialFile("tyre"), nullptr);
    EXPECT_EQ(GetTesseraStateFlags(), BSF_ASK_FOR_MATERIALS) << "not a cancel";
}

// A cancel sets BSF_LOAD_CANCELLED together with the suppressing bits 0x3C00. Every later lookup
// then returns null at once, with no opens and no second dialog, until the bits are cleared.
TEST_F(MaterialLocateTest, CancelRaisesTheCancelBitAndSuppressesFurtherPrompts)
{
    SetTesseraStateFlags(BSF_ASK_FOR_MATERIALS);
    m_ui.FileDialog().QueueCancel();
    EXPECT_EQ(LocateMaterialFile("tyre"), nullptr);
    EXPECT_EQ(GetTesseraStateFlags(), BSF_ASK_FOR_MATERIALS | BSF_LOAD_CANCELLED | 0x3C00u);
    RecordingFs::opened.clear();
    EXPECT_EQ(LocateMaterialFile("rim"), nullptr);
    EXPECT_TRUE(RecordingFs::opened.empty());
    EXPECT_EQ(m_ui.FileDialog().Calls().size(), 1u);
}

// [SECTION] Finding in a file

TEST_F(MaterialLocateTest, FindMaterialInFileRegistersEveryMatchAndReturnsTheLast)
{
    // The file holds two materials that match "TYRE" without regard to case. Both are registered
    // (count 2) and the last one, "tyre", is returned; "rim" does not match and is freed.
    const std::string file = MaterialFile(m_dir / "set.mat", {"Tyre", "rim", "hub", "tyre"});
    // With "hub" registered beforehand, the file's own "hub" shows what happens to non-matching
    // materials whose names are already known.
    TsMaterialAdd(TsMaterialAllocate("hub")); // already registered under that name

    ts_material* found = FindMaterialInFile("TYRE", nullptr, file.c_str());
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->identifier, "tyre");
    EXPECT_EQ(TsMaterialCount("tyre"), 2u);
    EXPECT_EQ(TsMaterialCount("rim"), 0u);
    // Without BSF_KEEP_FILE_MATERIALS the file's "hub" is freed even though its name is
    // registered.
    EXPECT_EQ(TsMaterialCount("hub"), 1u) << "without BSF_KEEP_FILE_MATERIALS";

    SetTesseraStateFlags(BSF_KEEP_FILE_MATERIALS);
    // The folder ends in a separator, and with the bare name "set.mat" the call finds the file.
    const std::string folder = (m_dir.Path() / "").string();
    EXPECT_NE(FindMaterialInFile("tyre", folder.c_str(), "set.mat"), nullptr);
    // With BSF_KEEP_FILE_MATERIALS, a non-matching file material is kept when its name is already
    // registered and freed otherwise.
    EXPECT_EQ(TsMaterialCount("hub"), 2u) << "kept: its name is registered";
    EXPECT_EQ(TsMaterialCount("rim"), 0u) << "freed: its name is not";
}

// The matching model is registered with both bits of the mask 0x81 set, and "body" is dropped (one
// model).
TEST_F(MaterialLocateTest, FindModelInFileRegistersEditableModels)
{
    ts_model* models[2] = {TsModelAllocate("body", 3, 1), TsModelAllocate("wheel", 3, 1)};
    const std::string file = (m_dir / "car.dat").string();
    ASSERT_EQ(TsModelSaveMany(file.c_str(), models, 2), 2u);
    for (ts_model* m : models)
        TsModelFree(m);

    ts_model* wheel = FindModelInFile("WHEEL", nullptr, file.c_str());
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel->flags & 0x81u, 0x81u);
    EXPECT_EQ(TsModelCount(nullptr), 1u);

    // With BSF_KEEP_FILE_MODELS, the second search also keeps "body", giving 3: the first wheel,
    // the second wheel and body, each with the 0x81 bits.
    SetTesseraStateFlags(BSF_KEEP_FILE_MODELS);
    EXPECT_NE(FindModelInFile("wheel", nullptr, file.c_str()), nullptr);
    EXPECT_EQ(TsModelCount(nullptr), 3u);
    EXPECT_EQ(TsModelFind("body")->flags & 0x81u, 0x81u);
    // A file that does not exist gives null.
    EXPECT_EQ(FindModelInFile("wheel", nullptr, (m_dir / "none.dat").c_str()), nullptr);
}

TEST_F(MaterialLocateTest, FindMapAndTableInFileRegisterTheMatchOnly)
{
    ts_pixelmap* pms[2] = {TsPixelmapAllocate(TS_PMT_INDEX_8, 2, 2, nullptr, 0),
                           TsPixelmapAllocate(TS_PMT_INDEX_8, 2, 2, nullptr, 0)};
    // The identifier is duplicated as a resource of the pixelmap, so it is freed with it.
    pms[0]->identifier = TsResStrDup(pms[0], "wall");
    pms[1]->identifier = TsResStrDup(pms[1], "floor");
    const std::string file = (m_dir / "maps.pix").string();
    ASSERT_EQ(TsPixelmapSaveMany(file.c_str(), pms, 2), 2u);
    for (ts_pixelmap* pm : pms)
        TsPixelmapFree(pm);

    // The name matches "floor" without regard to case, and only the match is registered as a map;
    // "wall" is not.
    ts_pixelmap* map = FindMapInFile("Floor", nullptr, file.c_str());
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(IsMapRegistered(map));
    EXPECT_EQ(TsMapCount(nullptr), 1u);
    ts_pixelmap* table = FindTableInFile("wall", nullptr, file.c_str());
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(IsTableRegistered(table));
    EXPECT_EQ(TsTableCount(nullptr), 1u);
    // The path of the last pixelmap file read is remembered exactly as it was passed.
    EXPECT_STREQ(GetLastPixelmapFileName(), file.c_str());
    // Both finds are removed and freed here, because this fixture frees only actors.
    TsMapRemove(map);
    TsPixelmapFree(map);
    TsTableRemove(table);
    TsPixelmapFree(table);
}

// A null name or a null file name returns null with one report each, three in all.
TEST_F(MaterialLocateTest, NullNamesAreCallerErrors)
{
    EXPECT_EQ(FindMaterialInFile(nullptr, nullptr, "x.mat"), nullptr);
    EXPECT_EQ(FindModelInFile("x", nullptr, nullptr), nullptr);
    EXPECT_EQ(FindMapInFile(nullptr, nullptr, "x.pix"), nullptr);
    EXPECT_EQ(Failures().size(), 3u);
}

// Transparency starts enabled with the colour 0x000100. The colour pointer may be null when only
// the setting is wanted.
TEST_F(MaterialLocateTest, TransparencyOptionsStartAllowedWithTheirColour)
{
    uint32_t colour = 0;
    EXPECT_EQ(GetTransparencyOptions(&colour), 1);
    EXPECT_EQ(colour, 0x000100u);
    SetTransparencyOptions(0, 0xFF8040);
    EXPECT_EQ(GetTransparencyOptions(nullptr), 0);
    EXPECT_EQ(GetTransparencyOptions(&colour), 0);
    EXPECT_EQ(colour, 0xFF8040u);
}
