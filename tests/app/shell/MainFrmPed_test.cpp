// The ped export and its file copy: the record filled from the models' names and the template
// (against a golden file), the selections it clears as the selection page shows them, the
// refusals, the base name, the textures and the plain data files.
#include "FrameFixture.h"

#include "app/gamedata/DataFile.h"
#include "app/gamedata/PedData.h"
#include "app/render/SelectionHint.h"
#include "app/shell/ProjectView.h"
#include "app/shell/SelectionPage.h"
#include "platform/Paths.h"

#include <QListWidget>
#include <QPushButton>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The template of the tests: five data lines (one that gives two values) after a comment.
constexpr const char* kFiveLineTemplate = "// Active ped\r\n"
                                          "0.5, 0.25, -0.125\r\n"
                                          "1, 2, 3\r\n"
                                          "1.0, 2.0\r\n"
                                          "-1, -2, -3\r\n"
                                          "0.0625, 0, 0.75\r\n";

class PedExportTest : public FrameOperationsTest
{
protected:
    void SetUp() override
    {
        FrameOperationsTest::SetUp();
        work = fs::current_path();
        source = dir / "source";
        destination = dir / "destination";
        fs::create_directories(source);
        fs::create_directories(destination);
        // The template below the first folder of the search path: the folder current when the
        // view started.
        WriteFile(work / "Data" / "ActivePed.txt", kFiveLineTemplate);
    }

    // The ped: a body with two limbs, saved once into the source folder (its file set's home).
    CWorldObject* MakePed(ts_material* material = nullptr)
    {
        CWorldObject* body = AddObject("ped", Box("BODY"));
        AddObject("thigh", Box("LTOPL01"), body);
        AddObject("forearm", Box("RBOTA_R"), body);
        body->GetActor()->material = material;
        EXPECT_EQ(body->SaveObjectAs((source / "ped").c_str()), 1);
        return body;
    }

    void ChooseDestination(const fs::path& path) { ui.FileDialog().QueueChoice(path.string()); }

    fs::path work, source, destination;
};

} // namespace

TEST_F(PedExportTest, WritesThePedFromTheTemplateAndTheModelsNames)
{
    CWorldObject* body = MakePed();
    SelectItems(kSelectionFaces, body->GetActor(), {0, 1});
    ChooseDestination(destination / "walker.txt");
    log.Clear();
    frame->OnCommand(kCmdSavePed);

    const platform::FileDialogRequest& asked = ui.FileDialog().Calls().back().request;
    EXPECT_EQ(asked.mode, platform::FileDialogMode::Save);
    EXPECT_EQ(asked.filter, "Ped Text Files (*.txt)|*.txt||");
    EXPECT_EQ(asked.defaultExtension, "txt");
    EXPECT_EQ(asked.initialName, "");

    ASSERT_NE(dynamic_cast<CPedData*>(body->GetDataObject()), nullptr);
    const std::string golden =
        ReadFile(fs::path(TRELLIK_SOURCE_DIR) / "tests/app/shell/golden/ped_five_lines.kdf");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(ReadFile(destination / "walker.kdf"), golden);
    for (const char* extension : {".mat", ".dat", ".act"})
        EXPECT_TRUE(fs::exists(destination / (std::string("walker") + extension)) ||
                    std::string(extension) == ".mat")
            << extension;
    EXPECT_EQ(g_bNoDataFileComments, 0) << "the writer is back to its comments";
    EXPECT_FALSE(fs::exists(destination / "tiffrgb")) << "no maps, no texture folder";
    // The item selections were cleared first, each told, then a redraw.
    EXPECT_EQ(Count(kSelectionFaces), 0u);
    ASSERT_GE(log.entries.size(), 4u);
    EXPECT_EQ(log.entries[0].setKind, kSelectFaces);
    EXPECT_EQ(log.entries[1].setKind, kSelectVertices);
    EXPECT_EQ(log.entries[2].setKind, kSelectEdges);
    EXPECT_EQ(log.entries[3].hint, Hint::Redraw);
}

TEST_F(PedExportTest, TheSelectionPageShowsTheSelectionsTheExportLeaves)
{
    CWorldObject* body = MakePed();
    frame->GetProjectView()->SetActivePage(kSelectionTab);
    CSelectionPage* page = frame->GetProjectView()->GetSelectionPage();
    ASSERT_NE(page, nullptr);
    // The object and two of its faces, selected and told as the overview and a pick tell them.
    ASSERT_EQ(doc->SelectActor(body->GetActor()), 1);
    SelectItems(kSelectionFaces, body->GetActor(), {0, 1});
    {
        CSelectionHint hint;
        hint.SetKind(kHintSetGiven);
        hint.SetSelectionSet(engine->GetSelection(kSelectionFaces), 1);
        doc->UpdateAllViews(nullptr, Hint::SelectionChanged, &hint);
    }
    ASSERT_EQ(page->GetObjectList()->count(), 1);
    ASSERT_EQ(page->GetFaceList()->count(), 2);

    ChooseDestination(destination / "walker.txt");
    frame->OnCommand(kCmdSavePed);
    ASSERT_NE(dynamic_cast<CPedData*>(body->GetDataObject()), nullptr) << "the export ran";

    // Each list holds what the engine's selection of its kind holds.
    const struct
    {
        const char* name;
        QListWidget* list;
        uint32_t kind;
    } kLists[] = {{"objects", page->GetObjectList(), kSelectionObjects},
                  {"faces", page->GetFaceList(), kSelectionFaces},
                  {"vertices", page->GetVertexList(), kSelectionVertices}};
    for (const auto& c : kLists) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(uint32_t(c.list->count()), Count(c.kind));
    }
    ASSERT_EQ(page->GetObjectList()->count(), 1);
    EXPECT_EQ(page->GetObjectList()->item(0)->text(), QStringLiteral("ped"));
    // The buttons follow the lists: no face buttons, Modify for the one object.
    for (int id : {kManualButtonId, kRoadButtonId, kEditButtonId, kDeleteButtonId,
                   kSmoothingButtonId, kFlipButtonId})
        EXPECT_FALSE(page->GetButton(id)->isEnabled()) << id;
    EXPECT_TRUE(page->GetButton(kModifyButtonId)->isEnabled());
}

TEST_F(PedExportTest, TheBaseNameEndsAtTheLastDotOfTheFileName)
{
    MakePed();
    fs::create_directories(dir / "out.d");
    ChooseDestination(dir / "out.d" / "walker.v2.txt");
    frame->OnCommand(kCmdSavePed);
    EXPECT_TRUE(fs::exists(dir / "out.d" / "walker.v2.kdf"));
}

TEST_F(PedExportTest, RefusesTheObjectsOwnFolderAndANameWithoutFolder)
{
    CWorldObject* body = MakePed();
    // The same folder, also spelt another way.
    for (const std::string& chosen :
         {(source / "walker.txt").string(), (dir / "source" / ".." / "source" / "w.txt").string()}) {
        SCOPED_TRACE(chosen);
        ui.FileDialog().QueueChoice(chosen);
        Answer(platform::kIdOk);
        frame->OnCommand(kCmdSavePed);
        EXPECT_EQ(LastBox().text,
                  "Source and destination are the same.\nPlease try again with a different "
                  "directory.");
        EXPECT_EQ(LastBox().caption, "Error");
    }
    EXPECT_EQ(body->GetDataObject(), nullptr);
    // A name without a folder ends silently; so does a cancel.
    ui.FileDialog().QueueChoice("walker.txt");
    frame->OnCommand(kCmdSavePed);
    ui.FileDialog().QueueCancel();
    frame->OnCommand(kCmdSavePed);
    EXPECT_EQ(Boxes(), 2u);
    EXPECT_EQ(body->GetDataObject(), nullptr);
}

TEST_F(PedExportTest, AnObjectWithoutFilesOrAScenWithoutObjectsIsRefused)
{
    // No objects: asked; No ends.
    ChooseDestination(destination / "walker.txt");
    Answer(platform::kIdNo);
    frame->OnCommand(kCmdSavePed);
    EXPECT_EQ(LastBox().text, "There appear to be no objects available to save.");
    EXPECT_EQ(LastBox().caption, "Error!");
    // Yes goes on with the root, which has no file set.
    ChooseDestination(destination / "walker.txt");
    Answer(platform::kIdYes);
    Answer(platform::kIdOk);
    frame->OnCommand(kCmdSavePed);
    EXPECT_EQ(LastBox().text, "Error stripping filename(s).");
    EXPECT_EQ(LastBox().caption, "Error");
    EXPECT_EQ(doc->GetRootWorldObject()->GetDataObject(), nullptr);
}

TEST_F(PedExportTest, AMissingTemplateIsReportedAndAttachesNothing)
{
    CWorldObject* body = MakePed();
    fs::remove(work / "Data" / "ActivePed.txt");
    ChooseDestination(destination / "walker.txt");
    Answer(platform::kIdOk);
    frame->OnCommand(kCmdSavePed);
    EXPECT_EQ(LastBox().text, "Couldn't open default ped data file.");
    EXPECT_EQ(LastBox().caption, "");
    EXPECT_EQ(body->GetDataObject(), nullptr);
    EXPECT_FALSE(fs::exists(destination / "walker.kdf"));
}

TEST_F(PedExportTest, CopiesTheTexturesThereAreAndSkipsTheOthers)
{
    ts_pixelmap* skin = TsPixelmapAllocate(TS_PMT_INDEX_8, 4, 4, nullptr, 0);
    skin->identifier = TsResStrDup(skin, "skin");
    TsMapAdd(skin);
    ts_pixelmap* cloth = TsPixelmapAllocate(TS_PMT_INDEX_8, 4, 4, nullptr, 0);
    cloth->identifier = TsResStrDup(cloth, "cloth");
    TsMapAdd(cloth);
    ts_material* skinMaterial = TsMaterialAllocate("skinmat");
    skinMaterial->colour_map = skin;
    TsMaterialAdd(skinMaterial);
    ts_material* clothMaterial = TsMaterialAllocate("clothmat");
    clothMaterial->colour_map = cloth;
    TsMaterialAdd(clothMaterial);
    CWorldObject* body = MakePed(skinMaterial);
    body->GetChildren()[0]->GetActor()->material = clothMaterial;
    // Only the skin's picture is in the source's texture folder (the letter case of a file made
    // on Windows).
    std::string picture(100000, '\0');
    for (size_t i = 0; i < picture.size(); i++)
        picture[i] = char(i * 7);
    WriteFile(source / "TIFFRGB" / "skin.tif", picture);

    ChooseDestination(destination / "walker.txt");
    frame->OnCommand(kCmdSavePed);
    EXPECT_EQ(ReadFile(destination / "tiffrgb" / "skin.TIF"), picture);
    EXPECT_FALSE(fs::exists(destination / "tiffrgb" / "cloth.TIF"));
    EXPECT_TRUE(fs::exists(destination / "walker.kdf"));
}

TEST_F(PedExportTest, TheWriterGetsItsCommentsBackWhenTheSaveFails)
{
    MakePed();
    // A folder that is not there: the files cannot be written.
    ChooseDestination(dir / "missing" / "walker.txt");
    ui.SetUnexpectedCallHandler([](const std::string&) {});
    frame->OnCommand(kCmdSavePed);
    EXPECT_FALSE(fs::exists(dir / "missing" / "walker.kdf"));
    EXPECT_EQ(g_bNoDataFileComments, 0);
}

// [SECTION] File copy

TEST(CopyFileBytes, CopiesWholeFilesAndRefusesWhatItCannotDo)
{
    TempDir dir;
    std::string big(3 * 64 * 1024 + 17, '\0');
    for (size_t i = 0; i < big.size(); i++)
        big[i] = char(i * 31 + 5);
    WriteFile(dir / "big.bin", big);
    WriteFile(dir / "empty.bin", "");
    WriteFile(dir / "old.bin", "old contents");

    EXPECT_TRUE(CopyFileBytes((dir / "big.bin").string(), (dir / "copy.bin").string()));
    EXPECT_EQ(ReadFile(dir / "copy.bin"), big);
    EXPECT_TRUE(CopyFileBytes((dir / "empty.bin").string(), (dir / "copy0.bin").string()));
    EXPECT_TRUE(fs::exists(dir / "copy0.bin"));
    EXPECT_EQ(fs::file_size(dir / "copy0.bin"), 0u);
    // Over an existing file: replaced whole.
    EXPECT_TRUE(CopyFileBytes((dir / "empty.bin").string(), (dir / "old.bin").string()));
    EXPECT_EQ(ReadFile(dir / "old.bin"), "");

    struct Case
    {
        const char* name;
        std::string source;
        std::string destination;
    };
    const Case kCases[] = {
        {"no source", "", (dir / "x.bin").string()},
        {"no destination", (dir / "big.bin").string(), ""},
        {"missing source", (dir / "none.bin").string(), (dir / "y.bin").string()},
        {"destination folder missing", (dir / "big.bin").string(),
         (dir / "nowhere" / "z.bin").string()},
        {"destination is a folder", (dir / "big.bin").string(), dir.Path().string()},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(CopyFileBytes(c.source, c.destination));
    }
    EXPECT_FALSE(fs::exists(dir / "y.bin"));
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
    // Nothing half-written is left beside the targets.
    for (const auto& entry : fs::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().extension(), ".bin") << entry.path();
}
