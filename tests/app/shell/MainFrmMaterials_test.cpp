// The material and palette commands through the scripted file dialog and message box:
// several files loaded at once by their last three letters, where a new material goes, saving
// (only ".mat", replacing only with leave), removing, editing, folders, texture reloads that say
// why they cannot, and palettes.
#include "FrameCommandFixture.h"

#include "app/dialogs/DialogFields.h"
#include "app/dialogs/MaterialEditorDialog.h"
#include "app/dialogs/MaterialListBox.h"
#include "app/dialogs/ModalRun.h"
#include "app/dialogs/TextInputDialog.h"
#include "app/document/ImageFixtures.h"
#include "app/document/MaterialObject.h"
#include "app/document/PaletteObject.h"
#include "app/document/PixelmapObject.h"
#include "app/shell/MView.h"
#include "platform/WriteFault.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include <cerrno>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class MaterialCommandTest : public FrameCommandTest
{
protected:
    // A material file of one material named name.
    static void WriteMaterialFile(const fs::path& path, const char* name)
    {
        CMaterialObject material(name);
        ASSERT_EQ(material.SaveAs(path.string().c_str()), 1);
    }

    // The item made current (a leaf; null: none made current).
    CMaterialObject* MakeCurrent(const char* name, CMaterialObject* folder = nullptr)
    {
        CMaterialObject* item = doc->CreateMaterial(name, folder);
        EXPECT_EQ(doc->SelectMaterial(item), 1);
        return item;
    }

    // A folder under the material root.
    CMaterialObject* AddFolder(const char* name)
    {
        auto* folder = new CMaterialObject;
        folder->MakeFolder();
        folder->SetName(name);
        doc->AddMaterial(nullptr, folder);
        return folder;
    }

    const std::vector<CMaterialObject*>& Materials() const
    {
        return doc->GetMaterialRoot()->GetChildren();
    }

    // The material editor the frame keeps open, or null.
    CMaterialEditorDialog* Editor() const
    {
        return qobject_cast<CMaterialEditorDialog*>(
            frame->GetToolDialog(ToolDialog::MaterialEditor));
    }

    // The last box shown, which the test expects to be this one.
    void ExpectLastBox(const std::string& text, const std::string& caption, unsigned type)
    {
        ASSERT_FALSE(ui.MessageBox().Calls().empty());
        const platform::MessageBoxCall& call = ui.MessageBox().Calls().back();
        EXPECT_EQ(call.text, text);
        EXPECT_EQ(call.caption, caption);
        EXPECT_EQ(call.type, type);
    }
};

constexpr unsigned kPlain = platform::kMbOk;
constexpr unsigned kInformation = platform::kMbOk | platform::kMbIconInformation;

} // namespace

// [SECTION] Loading

TEST_F(MaterialCommandTest, AMaterialFileAnImageAndATextFileLoadedTogether)
{
    const fs::path mat = dir / "stone.mat";
    WriteMaterialFile(mat, "stone");
    // Textures live in a "tiffrgb" folder.
    fs::create_directories(dir / "tiffrgb");
    const fs::path tif = dir / "tiffrgb" / "GRASS.TIF";
    ASSERT_TRUE(WriteTinyTiff(tif.string()));
    const fs::path txt = dir.Write("notes.txt", "a plain text file");
    ui.FileDialog().QueueChoice({mat.string(), tif.string(), txt.string()});
    frame->OnCommand(kCmdLoadMaterial);

    const platform::FileDialogRequest& asked = ui.FileDialog().Calls()[0].request;
    EXPECT_EQ(asked.mode, platform::FileDialogMode::Open);
    EXPECT_TRUE(asked.severalFiles);
    EXPECT_EQ(asked.defaultExtension, "mat");
    EXPECT_EQ(asked.filter,
              "TIFF Files (*.tif)|*.tif|Tessera Material Files (*.mat)|*.mat|Tessera Pixelmap "
              "Files (*.pix)|*.pix|BMP Files (*.bmp)|*.bmp|GIF Files (*.gif)|*.gif|IFF Files "
              "(*.iff)|*.iff|TGA Files (*.tga)|*.tga||");
    EXPECT_TRUE(BoxTexts().empty()) << "the text file is skipped without a word";

    ASSERT_EQ(Materials().size(), 2u);
    EXPECT_STREQ(Materials()[0]->GetName(), "stone");
    ASSERT_EQ(doc->GetPixelmapRoot()->GetChildren().size(), 1u);
    CPixelmapObject* grass = doc->GetPixelmapRoot()->GetChildren()[0];
    EXPECT_EQ(Materials()[1]->GetColourMapObject(), grass);
    EXPECT_EQ(log.Hints(),
              (std::vector<Hint>{Hint::MaterialAdded, Hint::PixelmapAdded, Hint::MaterialAdded}));
}

TEST_F(MaterialCommandTest, OnlyTheLastThreeLettersCountWhateverTheirCase)
{
    WriteMaterialFile(dir / "stone.xmat", "stone");
    WriteMaterialFile(dir / "brick.MAT", "brick");
    ui.FileDialog().QueueChoice({(dir / "stone.xmat").string(), (dir / "brick.MAT").string()});
    frame->OnCommand(kCmdLoadMaterial);
    ASSERT_EQ(Materials().size(), 2u);
    EXPECT_STREQ(Materials()[0]->GetName(), "stone");
    EXPECT_STREQ(Materials()[1]->GetName(), "brick");

    // A file that does not load is reported by the item and goes; the next still loads.
    const fs::path bad = dir.Write("bad.mat", "not a material file");
    WriteMaterialFile(dir / "slate.mat", "slate");
    ui.MessageBox().SetUnexpectedCallHandler([](const std::string&) {});
    ui.FileDialog().QueueChoice({bad.string(), (dir / "slate.mat").string()});
    frame->OnCommand(kCmdLoadMaterial);
    ASSERT_EQ(Materials().size(), 3u);
    EXPECT_STREQ(Materials()[2]->GetName(), "slate");
}

// [SECTION] New, remove, edit

TEST_F(MaterialCommandTest, ANewMaterialGoesIntoTheCurrentFolderOrBesideTheCurrentLeaf)
{
    // Nothing current: the root, and the editor opens on the new material.
    frame->OnCommand(kCmdNewMaterial);
    ASSERT_EQ(Materials().size(), 1u);
    CMaterialObject* first = Materials()[0];
    EXPECT_STREQ(first->GetName(), "NEW_MATERIAL");
    EXPECT_EQ(doc->GetRecentMaterial(-1), first);
    EXPECT_EQ(log.Count(Hint::MaterialSelected), 1);
    auto* editor = Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->GetMaterialObject(), first);

    // A leaf current: beside it, in its folder; the open editor follows instead of a second one.
    CMaterialObject* tyres = AddFolder("tyres");
    CMaterialObject* rubber = MakeCurrent("rubber", tyres);
    frame->OnCommand(kCmdNewMaterial);
    ASSERT_EQ(tyres->GetChildren().size(), 2u);
    EXPECT_EQ(tyres->GetChildren()[0], rubber);
    EXPECT_EQ(doc->GetRecentMaterial(-1), tyres->GetChildren()[1]);
    EXPECT_EQ(Editor(), editor);
    EXPECT_EQ(editor->GetMaterialObject(), tyres->GetChildren()[1]);
    EXPECT_EQ(frame->findChildren<CMaterialEditorDialog*>().size(), 1);

    // A folder current: inside it.
    CMaterialObject* folder = MakeCurrent("kit");
    folder->MakeFolder();
    frame->OnCommand(kCmdNewMaterial);
    ASSERT_EQ(folder->GetChildren().size(), 1u);
    EXPECT_STREQ(folder->GetChildren()[0]->GetName(), "NEW_MATERIAL");
    EXPECT_EQ(editor->GetMaterialObject(), folder->GetChildren()[0]);
    EXPECT_TRUE(ui.MessageBox().Calls().empty());

    // Closed, the editor is forgotten: the next new material opens a new one.
    editor->reject();
    EXPECT_EQ(frame->GetToolDialog(ToolDialog::MaterialEditor), nullptr);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    frame->OnCommand(kCmdNewMaterial);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Editor()->GetMaterialObject(), doc->GetRecentMaterial(-1));
}

TEST_F(MaterialCommandTest, RemoveAndEditNeedACurrentMaterialAndEditLeavesFoldersAlone)
{
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    frame->RemoveMaterial();
    ExpectLastBox("Error - you must select a material to be removed!", "", kPlain);
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    frame->EditMaterial();
    ExpectLastBox("Please select a material and try again.", "Error.", kInformation);
    ASSERT_EQ(ui.MessageBox().Calls().size(), 2u);
    EXPECT_EQ(Editor(), nullptr);

    // A leaf current: the editor opens on it; a second edit brings the same editor back.
    CMaterialObject* red = MakeCurrent("red");
    log.entries.clear();
    frame->EditMaterial();
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Editor()->GetMaterialObject(), red);
    CMaterialObject* blue = MakeCurrent("blue");
    frame->EditMaterial();
    EXPECT_EQ(frame->findChildren<CMaterialEditorDialog*>().size(), 1);
    EXPECT_EQ(Editor()->GetMaterialObject(), blue);
    Editor()->reject();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(ui.MessageBox().Calls().size(), 2u);

    EXPECT_EQ(doc->SelectMaterial(red), 1);
    log.entries.clear();
    frame->RemoveMaterial();
    EXPECT_EQ(Materials().size(), 1u);
    EXPECT_EQ(log.Hints(), std::vector<Hint>{Hint::MaterialRemoved});
    // Taken out of the tree it is current no more: a second remove only says so.
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    frame->RemoveMaterial();
    ExpectLastBox("Error - you must select a material to be removed!", "", kPlain);
    doc->AddMaterial(nullptr, red);

    // A folder current: editing shows nothing and opens nothing.
    CMaterialObject* kit = MakeCurrent("kit");
    kit->MakeFolder();
    const size_t boxes = ui.MessageBox().Calls().size();
    frame->EditMaterial();
    EXPECT_EQ(ui.MessageBox().Calls().size(), boxes);
    EXPECT_EQ(Editor(), nullptr);
}

TEST_F(MaterialCommandTest, ADoubleClickInTheMaterialPaneEditsThatMaterial)
{
    doc->CreateMaterial("red", nullptr);
    CMaterialObject* blue = doc->CreateMaterial("blue", nullptr);
    // The pane shows the root's materials once the tree is announced as a whole.
    doc->UpdateAllViews(nullptr, Hint::MaterialsReloaded);
    CMaterialListBox* list = frame->GetMaterialPane()->GetMaterialList();
    const int row = list->FindMaterial(0, blue);
    ASSERT_GE(row, 0);
    const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(doc->GetRecentMaterial(-1), blue);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Editor()->GetMaterialObject(), blue);
    EXPECT_TRUE(ui.MessageBox().Calls().empty());
}

TEST_F(MaterialCommandTest, ANewFolderTakesTheEnteredNameUnderTheRoot)
{
    MakeCurrent("red");
    OnNextModal([](QWidget* window) {
        window->findChild<QLineEdit*>(QString::number(kTextInputText))
            ->setText(QStringLiteral("Tyres"));
        window->findChild<QPushButton*>(QString::number(kOkButton))->click();
    });
    log.entries.clear();
    frame->OnCommand(kCmdNewMaterialFolder);
    ASSERT_EQ(Materials().size(), 2u);
    CMaterialObject* folder = Materials()[1];
    EXPECT_TRUE(folder->IsFolder());
    EXPECT_STREQ(folder->GetName(), "Tyres");
    EXPECT_EQ(log.Hints(), std::vector<Hint>{Hint::MaterialAdded});

    OnNextModal([](QWidget* window) {
        window->findChild<QPushButton*>(QString::number(kCancelButton))->click();
    });
    frame->OnCommand(kCmdNewMaterialFolder);
    EXPECT_EQ(Materials().size(), 2u);
}

// [SECTION] Saving

TEST_F(MaterialCommandTest, SaveAsWritesOnlyMaterialFilesAndReplacesOnlyWithLeave)
{
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    frame->SaveMaterial();
    ExpectLastBox("You must select a material to save!", "", kPlain);
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    frame->SaveMaterialAs();
    ExpectLastBox("You must select a material to save.", "", kPlain);
    EXPECT_TRUE(ui.FileDialog().Calls().empty());

    CMaterialObject* red = MakeCurrent("red");
    // Another extension: nothing written, nothing shown.
    ui.FileDialog().QueueChoice((dir / "red.txt").string());
    frame->SaveMaterialAs();
    const platform::FileDialogRequest& asked = ui.FileDialog().Calls()[0].request;
    EXPECT_EQ(asked.mode, platform::FileDialogMode::Save);
    EXPECT_EQ(asked.filter, "Tessera Material Files (*.mat)|*.mat||");
    EXPECT_EQ(asked.defaultExtension, "mat");
    EXPECT_FALSE(asked.confirmOverwrite);
    EXPECT_FALSE(fs::exists(dir / "red.txt"));
    EXPECT_EQ(ui.MessageBox().Calls().size(), 2u);

    const fs::path file = dir / "red.MAT";
    ui.FileDialog().QueueChoice(file.string());
    frame->SaveMaterialAs();
    ASSERT_TRUE(fs::exists(file));
    EXPECT_STREQ(red->GetFileName(), file.string().c_str());
    EXPECT_EQ(ui.MessageBox().Calls().size(), 2u);

    // Save writes the stored file again.
    std::ofstream(file, std::ios::binary) << "old";
    frame->SaveMaterial();
    EXPECT_NE(TempDir::Read(file), "old");
    EXPECT_EQ(ui.FileDialog().Calls().size(), 2u);

    // Save As over it asks: No keeps the file, Yes writes it.
    std::ofstream(file, std::ios::binary) << "old";
    ui.FileDialog().QueueChoice(file.string());
    ui.MessageBox().QueueAnswer(platform::kIdNo);
    frame->SaveMaterialAs();
    EXPECT_NE(ui.MessageBox().Calls().back().text.find("already exists"), std::string::npos);
    EXPECT_EQ(TempDir::Read(file), "old");
    ui.FileDialog().QueueChoice(file.string());
    ui.MessageBox().QueueAnswer(platform::kIdYes);
    frame->SaveMaterialAs();
    EXPECT_NE(TempDir::Read(file), "old");

    // The disk refuses the bytes: the engine's warning and the command's box both give the
    // system's reason, and the file stays.
    const std::string saved = TempDir::Read(file);
    const std::string why = "\nInput/output error: " + file.string();
    platform::FailWriteOnce(file.string(), 1, EIO);
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    frame->SaveMaterial();
    platform::ClearWriteFault();
    const std::vector<platform::MessageBoxCall>& calls = ui.MessageBox().Calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2].text, "Warning: Could not save " + file.string() + why);
    ExpectLastBox("Error saving file!" + why, "", kPlain);
    EXPECT_EQ(TempDir::Read(file), saved);

    // A material without a file goes through Save As; a write that fails says so, and why.
    MakeCurrent("blue");
    const std::string lost = (dir / "no such folder" / "blue.mat").string();
    ui.FileDialog().QueueChoice(lost);
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    frame->SaveMaterial();
    ExpectLastBox("Error saving file!\nNo such file or folder: " + lost, "", kPlain);
    EXPECT_FALSE(fs::exists(dir / "no such folder"));
}

// [SECTION] Textures

TEST_F(MaterialCommandTest, ReloadingTexturesSaysWhyItCannotAndRedrawsWhenItCan)
{
    // No current material, then a folder: a box each, nothing drawn.
    MarkBackBuffer();
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    frame->OnCommand(kCmdReloadMaterialTextures);
    ExpectLastBox("No material is currently selected.", "Sorry!", kInformation);
    CMaterialObject* kit = MakeCurrent("kit");
    kit->MakeFolder();
    log.entries.clear();
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    frame->OnCommand(kCmdReloadMaterialTextures);
    ExpectLastBox("The currently selected material is a folder.", "Sorry!", kInformation);
    EXPECT_TRUE(BackBufferMarked());
    EXPECT_TRUE(log.entries.empty());

    // A material over an image read again from its file.
    fs::create_directories(dir / "tiffrgb");
    const fs::path tif = dir / "tiffrgb" / "grass.tif";
    ASSERT_TRUE(WriteTinyTiff(tif.string()));
    ui.FileDialog().QueueChoice(tif.string());
    frame->OnCommand(kCmdLoadMaterial);
    CMaterialObject* grass = Materials().back();
    ASSERT_EQ(doc->SelectMaterial(grass), 1);
    log.entries.clear();
    MarkBackBuffer();
    frame->OnCommand(kCmdReloadMaterialTextures);
    EXPECT_FALSE(BackBufferMarked());
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].hint, Hint::MaterialChanged);

    // Every material: one hint without an object.
    log.entries.clear();
    MarkBackBuffer();
    frame->OnCommand(kCmdReloadAllMaterialTextures);
    EXPECT_FALSE(BackBufferMarked());
    EXPECT_EQ(log.Hints(), std::vector<Hint>{Hint::MaterialChanged});
    EXPECT_EQ(ui.MessageBox().Calls().size(), 2u);
}

// [SECTION] Palettes

TEST_F(MaterialCommandTest, APaletteFileIsAddedAndShownAndOthersAreRefused)
{
    const fs::path kSample = fs::path(TRELLIK_SOURCE_DIR) / "samples" / "car" / "car.pal";
    // Another extension: nothing at all.
    ui.FileDialog().QueueChoice((dir / "car.pix").string());
    frame->OnCommand(kCmdLoadPalette);
    EXPECT_TRUE(doc->GetPalettes().empty());
    EXPECT_TRUE(log.entries.empty());
    EXPECT_EQ(ui.FileDialog().Calls()[0].request.filter, "Tessera Palette Files (*.pal)|*.pal||");
    EXPECT_EQ(ui.FileDialog().Calls()[0].request.defaultExtension, "pal");

    // A file that is no palette: the item's own warning, then the command's.
    const fs::path bad = dir.Write("bad.PAL", "not a pixelmap file");
    ui.MessageBox().SetUnexpectedCallHandler([](const std::string&) {});
    ui.FileDialog().QueueChoice(bad.string());
    frame->OnCommand(kCmdLoadPalette);
    ExpectLastBox("Error loading palette!", "", kPlain);
    EXPECT_TRUE(doc->GetPalettes().empty());
    EXPECT_TRUE(log.entries.empty());

    ui.FileDialog().QueueChoice(kSample.string());
    frame->OnCommand(kCmdLoadPalette);
    ASSERT_EQ(doc->GetPalettes().size(), 1u);
    EXPECT_EQ(log.Hints(), (std::vector<Hint>{Hint::PaletteAdded, Hint::PaletteApplied}));
    EXPECT_EQ(engine->GetPalette(), doc->GetPalettes()[0]->GetPalette());
}
