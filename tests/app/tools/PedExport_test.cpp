// The ped export's file work over a document and a render engine on the headless device: the
// record filled from the models' names and the template (against a golden file), the selections it
// clears, the refusals, the base name, the textures, the plain data files; and its file copy.
#include "PedExportFixture.h"
#include "SceneOperationsFixture.h"

#include "app/gamedata/DataFile.h"
#include "app/gamedata/PedData.h"
#include "app/glue/EngineLayer.h"
#include "app/tools/PedExport.h"
#include "platform/AtomicFileGroup.h"
#include "platform/EndedSaves.h"
#include "platform/WriteFault.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

using ped_export_test::WriteFile;

class PedExportTest
    : public ped_export_test::PedExportFixture<scene_operations_test::SceneOperationsTest>
{
protected:
    // A registered material named material whose colour map is a registered pixelmap named map.
    static ts_material* TexturedMaterial(const char* material, const char* map)
    {
        ts_pixelmap* pixelmap = TsPixelmapAllocate(TS_PMT_INDEX_8, 4, 4, nullptr, 0);
        pixelmap->identifier = TsResStrDup(pixelmap, map);
        TsMapAdd(pixelmap);
        ts_material* m = TsMaterialAllocate(material);
        m->colour_map = pixelmap;
        TsMaterialAdd(m);
        return m;
    }
};

} // namespace

TEST_F(PedExportTest, WritesThePedFromTheTemplateAndTheModelsNames)
{
    CWorldObject* body = MakePed();
    SelectItems(kSelectionFaces, body->GetActor(), {0, 1});
    doc->SetModifiedFlag(0);
    log.Clear();
    EXPECT_TRUE(ExportPed(*doc, *body, (destination / "walker.txt").string()));

    ASSERT_NE(dynamic_cast<CPedData*>(body->GetDataObject()), nullptr);
    EXPECT_TRUE(doc->IsModified()) << "the object's record is new";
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
    // The views hear that the object's record was replaced (the old one is freed), once it is
    // filled.
    ASSERT_EQ(log.entries.size(), 5u);
    EXPECT_EQ(log.entries[4].hint, Hint::DataRecordChanged);
    EXPECT_EQ(log.entries[4].object, body);
}

TEST_F(PedExportTest, TheBaseNameEndsAtTheLastDotOfTheFileName)
{
    CWorldObject* body = MakePed();
    fs::create_directories(dir / "out.d");
    EXPECT_TRUE(ExportPed(*doc, *body, (dir / "out.d" / "walker.v2.txt").string()));
    EXPECT_TRUE(fs::exists(dir / "out.d" / "walker.v2.kdf"));
}

TEST_F(PedExportTest, RefusesTheObjectsOwnFolderAFolderlessNameAndAnObjectWithoutFiles)
{
    CWorldObject* body = MakePed();
    // The same folder, also spelt another way.
    for (const std::string& chosen : {(source / "walker.txt").string(),
                                      (dir / "source" / ".." / "source" / "w.txt").string()}) {
        SCOPED_TRACE(chosen);
        Answer(platform::kIdOk);
        EXPECT_FALSE(ExportPed(*doc, *body, chosen));
        EXPECT_EQ(LastBox().text,
                  "Source and destination are the same.\nPlease try again with a different "
                  "directory.");
        EXPECT_EQ(LastBox().caption, "Error");
    }
    EXPECT_EQ(body->GetDataObject(), nullptr);
    // A name without a folder ends silently.
    EXPECT_FALSE(ExportPed(*doc, *body, "walker.txt"));
    EXPECT_EQ(Boxes(), 2u);
    EXPECT_EQ(body->GetDataObject(), nullptr);

    // The root has no file set.
    Answer(platform::kIdOk);
    EXPECT_FALSE(
        ExportPed(*doc, *doc->GetRootWorldObject(), (destination / "walker.txt").string()));
    EXPECT_EQ(LastBox().text, "Error stripping filename(s).");
    EXPECT_EQ(LastBox().caption, "Error");
    EXPECT_EQ(doc->GetRootWorldObject()->GetDataObject(), nullptr);
}

TEST_F(PedExportTest, AMissingTemplateIsReportedAndAttachesNothing)
{
    CWorldObject* body = MakePed();
    fs::remove(work / "Data" / "ActivePed.txt");
    Answer(platform::kIdOk);
    EXPECT_FALSE(ExportPed(*doc, *body, (destination / "walker.txt").string()));
    EXPECT_EQ(LastBox().text, "Couldn't open default ped data file.");
    EXPECT_EQ(LastBox().caption, "");
    EXPECT_EQ(body->GetDataObject(), nullptr);
    EXPECT_FALSE(fs::exists(destination / "walker.kdf"));
}

TEST_F(PedExportTest, CopiesTheTexturesThereAreAndSkipsTheOthers)
{
    CWorldObject* body = MakePed(TexturedMaterial("skinmat", "skin"));
    body->GetChildren()[0]->GetActor()->material = TexturedMaterial("clothmat", "cloth");
    // Only the skin's picture is in the source's texture folder (the letter case of a file made
    // on Windows).
    std::string picture(100000, '\0');
    for (size_t i = 0; i < picture.size(); i++)
        picture[i] = char(i * 7);
    WriteFile(source / "TIFFRGB" / "skin.tif", picture);

    EXPECT_TRUE(ExportPed(*doc, *body, (destination / "walker.txt").string()));
    EXPECT_EQ(ReadFile(destination / "tiffrgb" / "skin.TIF"), picture);
    EXPECT_FALSE(fs::exists(destination / "tiffrgb" / "cloth.TIF"));
    EXPECT_TRUE(fs::exists(destination / "walker.kdf"));
}

// The textures and the set are one export: when the set cannot be saved (a folder stands where
// its actor file goes), no texture is copied over the destination's either.
TEST_F(PedExportTest, AFailedSaveCopiesNoTexture)
{
    CWorldObject* body = MakePed(TexturedMaterial("skinmat", "skin"));
    WriteFile(source / "tiffrgb" / "skin.TIF", "new picture");
    WriteFile(destination / "tiffrgb" / "skin.TIF", "old picture");
    fs::create_directories(destination / "walker.act");

    Answer(platform::kIdOk); // the file system's own warning
    Answer(platform::kIdOk);
    EXPECT_FALSE(ExportPed(*doc, *body, (destination / "walker.txt").string()));
    EXPECT_EQ(LastBox().text, "Error saving actor hierachy!\nIs a folder: " +
                                  (destination / "walker.act").string());
    EXPECT_EQ(ReadFile(destination / "tiffrgb" / "skin.TIF"), "old picture");
    EXPECT_EQ(TempDir::Names(destination), (std::vector<std::string>{"tiffrgb", "walker.act"}));
    EXPECT_EQ(TempDir::Names(destination / "tiffrgb"), std::vector<std::string>{"skin.TIF"});
}

// The destination has room for the textures but not for the set: the export fails, and the object
// stays where it came from (still a ped: its record was replaced as the export began). A save of
// it writes its own files, and a retry, into the same folder or another, finds its textures where
// they are and holds every one of them.
TEST_F(PedExportTest, AnExportTheDiskRefusesLeavesTheObjectWhereItCameFrom)
{
    CWorldObject* body = MakePed(TexturedMaterial("skinmat", "skin"));
    body->GetChildren()[0]->GetActor()->material = TexturedMaterial("clothmat", "cloth");
    WriteFile(source / "tiffrgb" / "skin.TIF", "skin picture");
    WriteFile(source / "tiffrgb" / "cloth.TIF", "cloth picture");
    const std::string home = (source / "ped").string();
    ASSERT_EQ(body->GetBaseName(), home);
    const fs::path other = dir / "other";
    fs::create_directories(other);

    struct Case
    {
        const char* name;
        fs::path retry;
    };
    const Case kCases[] = {{"the same folder", destination}, {"another folder", other}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string data = (destination / "walker.kdf").string();
        platform::FailWriteOnce(data, 1, ENOSPC);
        Answer(platform::kIdOk);
        ASSERT_FALSE(ExportPed(*doc, *body, (destination / "walker.txt").string()));
        platform::ClearWriteFault();
        EXPECT_EQ(LastBox().text, "Error saving data!\nNo space left on the device: " + data);
        EXPECT_EQ(body->GetBaseName(), home);
        ASSERT_NE(dynamic_cast<CPedData*>(body->GetDataObject()), nullptr);
        EXPECT_TRUE(doc->IsObjectChanged(body));
        EXPECT_TRUE(TempDir::Names(destination).empty()) << "no texture, no folder, no file";

        // Its own set takes the ped; the place that failed stays empty.
        ASSERT_EQ(body->SaveObjectFiles(), 1);
        EXPECT_NE(ReadFile(source / "ped.kdf").find("Bip01 Head"), std::string::npos);
        EXPECT_TRUE(TempDir::Names(destination).empty());

        ASSERT_TRUE(ExportPed(*doc, *body, (c.retry / "walker.txt").string()));
        EXPECT_EQ(ReadFile(c.retry / "tiffrgb" / "skin.TIF"), "skin picture");
        EXPECT_EQ(ReadFile(c.retry / "tiffrgb" / "cloth.TIF"), "cloth picture");
        EXPECT_TRUE(fs::exists(c.retry / "walker.kdf"));
        EXPECT_EQ(body->GetBaseName(), (c.retry / "walker").string());

        // Home again, and the destination empty, for the next case.
        ASSERT_EQ(body->SaveObjectAs(home.c_str()), 1);
        fs::remove_all(c.retry);
        fs::create_directories(c.retry);
    }
}

// The disk refuses a texture as it is copied: the export fails with the reason, and the
// destination is as it was, whether it is a folder the export makes or one with an earlier export.
TEST_F(PedExportTest, ATextureThatCannotBeCopiedFailsTheWholeExport)
{
    CWorldObject* body = MakePed(TexturedMaterial("skinmat", "skin"));
    WriteFile(source / "tiffrgb" / "skin.TIF", "new picture");
    WriteFile(destination / "tiffrgb" / "skin.TIF", "old picture");
    WriteFile(destination / "walker.kdf", "old data");
    const fs::path fresh = dir / "fresh";

    for (const fs::path& folder : {fresh, destination}) {
        SCOPED_TRACE(folder);
        const std::string texture = (folder / "tiffrgb" / "skin.TIF").string();
        platform::FailWriteOnce(texture, 1, ENOSPC);
        Answer(platform::kIdOk);
        ASSERT_FALSE(ExportPed(*doc, *body, (folder / "walker.txt").string()));
        platform::ClearWriteFault();
        EXPECT_EQ(LastBox().text,
                  "Error exporting the ped!\nA texture could not be copied; nothing "
                  "was exported.\nNo space left on the device: " +
                      texture);
        EXPECT_EQ(LastBox().caption, "Error");
    }
    EXPECT_FALSE(fs::exists(fresh)) << "the folders the export made are gone";
    EXPECT_EQ(TempDir::Names(destination), (std::vector<std::string>{"tiffrgb", "walker.kdf"}));
    EXPECT_EQ(TempDir::Names(destination / "tiffrgb"), std::vector<std::string>{"skin.TIF"});
    EXPECT_EQ(ReadFile(destination / "tiffrgb" / "skin.TIF"), "old picture");
    EXPECT_EQ(ReadFile(destination / "walker.kdf"), "old data");
}

namespace {

// The texture folder whose waiting copy goes away as the set's materials are saved.
fs::path g_waitingTextures;

uint32_t TakeTheWaitingTexture(const ts_material*)
{
    for (const fs::directory_entry& e : fs::directory_iterator(g_waitingTextures))
        if (e.path().filename().string().rfind(".skin.TIF.", 0) == 0)
            fs::remove(e.path());
    return 0;
}

ts_material* StoreNothing(ts_material* material, uint8_t, uint8_t)
{
    return material;
}

int ExtractNothing(ts_material*, uint8_t*, uint8_t*)
{
    return 0;
}

} // namespace

// Every file of an export into a new folder was written, but the texture's copy cannot be put in
// place: the message claims no old files, and the folders the export made are gone.
TEST_F(PedExportTest, AnExportIntoANewFolderThatCannotBePutInPlaceLeavesNoFolder)
{
    CWorldObject* body = MakePed(TexturedMaterial("skinmat", "skin"));
    WriteFile(source / "tiffrgb" / "skin.TIF", "new picture");
    const fs::path fresh = dir / "fresh";
    g_waitingTextures = fresh / "tiffrgb";
    const MaterialExtrasAccess taking = {TakeTheWaitingTexture, StoreNothing, ExtractNothing};
    SetMaterialExtrasAccess(&taking);

    Answer(platform::kIdOk);
    const bool exported = ExportPed(*doc, *body, (fresh / "walker.txt").string());
    SetMaterialExtrasAccess(nullptr);
    ASSERT_FALSE(exported);
    EXPECT_EQ(LastBox().text,
              "Error exporting the ped!\nThe new files could not be put in place.\nNo such file or "
              "folder: " +
                  (fresh / "tiffrgb" / "skin.TIF").string());
    EXPECT_FALSE(fs::exists(fresh));
    EXPECT_EQ(body->GetBaseName(), (source / "ped").string()) << "the set was written, not placed";
}

TEST_F(PedExportTest, TheWriterGetsItsCommentsBackWhenTheSaveFails)
{
    CWorldObject* body = MakePed();
    // A folder that is not there: the files cannot be written.
    ui.SetUnexpectedCallHandler([](const std::string&) {});
    EXPECT_FALSE(ExportPed(*doc, *body, (dir / "missing" / "walker.txt").string()));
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

// An export ended at any step of putting its files in place (a texture below the set, then the
// set): the exported set's next open settles it whole and leaves nothing of it hidden anywhere.
TEST_F(PedExportTest, AnExportEndedAtAnyStepLeavesNothingAfterTheNextOpen)
{
    using Step = platform::AtomicFileGroup::Step;
    using StepAction = platform::AtomicFileGroup::StepAction;
    CWorldObject* body = MakePed(TexturedMaterial("skinmat", "skin"));
    WriteFile(source / "tiffrgb" / "skin.TIF", "skin picture 0");
    // An earlier export: each file of the next ones has an old one to keep. The steps of the
    // next, counted.
    ASSERT_TRUE(ExportPed(*doc, *body, (destination / "walker.txt").string()));
    ASSERT_EQ(body->SaveObjectAs((source / "ped").string().c_str()), 1);
    std::vector<std::pair<Step, int>> steps;
    platform::AtomicFileGroup::SetStepSeam([&](Step step, int nth) {
        steps.emplace_back(step, nth);
        return StepAction::Go;
    });
    ASSERT_TRUE(ExportPed(*doc, *body, (destination / "walker.txt").string()));
    platform::AtomicFileGroup::SetStepSeam({});
    ASSERT_EQ(body->SaveObjectAs((source / "ped").string().c_str()), 1);
    ASSERT_GT(steps.size(), 10u);

    std::vector<std::string> set;
    for (const char* extension : {".mat", ".dat", ".act", ".kdf"})
        set.push_back((destination / (std::string("walker") + extension)).string());
    const auto hidden = [&] {
        std::vector<std::string> names;
        for (const fs::path& folder : {destination, destination / "tiffrgb"})
            for (const std::string& name : TempDir::Names(folder))
                if (name[0] == '.')
                    names.push_back(name);
        return names;
    };
    for (size_t i = 0; i < steps.size(); i++) {
        SCOPED_TRACE("ended at step " + std::to_string(i + 1));
        const std::string before = ReadFile(destination / "tiffrgb" / "skin.TIF");
        const std::string picture = "skin picture " + std::to_string(i + 1);
        WriteFile(source / "tiffrgb" / "skin.TIF", picture);
        const std::pair<Step, int> at = steps[i];
        platform::AtomicFileGroup::SetStepSeam([at](Step step, int nth) {
            return step == at.first && nth == at.second ? StepAction::Crash : StepAction::Go;
        });
        Answer(platform::kIdOk);
        EXPECT_FALSE(ExportPed(*doc, *body, (destination / "walker.txt").string()));
        platform::AtomicFileGroup::SetStepSeam({});
        ASSERT_FALSE(hidden().empty()) << "the export left files of its own";

        platform::SettleEndedSaves(set);
        EXPECT_EQ(hidden(), std::vector<std::string>());
        const std::string now = ReadFile(destination / "tiffrgb" / "skin.TIF");
        EXPECT_TRUE(now == before || now == picture) << now;
        for (const std::string& file : set)
            EXPECT_TRUE(fs::exists(file)) << file;
    }
}
