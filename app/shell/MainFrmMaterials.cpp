// CMainFrame: the material and palette commands. Material files and images loaded as material
// items; the current material saved, removed, edited and its textures read again; new materials
// and material folders; palettes loaded and shown. (The new light opens its property sheet and
// is with the other sheets' commands in MainFrm.cpp.)
//
// The current material is the document's (CTrellikDoc::GetRecentMaterial(-1)): a leaf, a folder,
// or none. One taken out of the material tree since it was made current counts as none, so no
// command works on an item the tree no longer holds.
#include "app/shell/MainFrm.h"

#include "app/dialogs/MaterialEditorDialog.h"
#include "app/dialogs/TextInputDialog.h"
#include "app/document/MaterialObject.h"
#include "app/document/PaletteObject.h"
#include "app/document/PixelmapObject.h"
#include "app/document/SetSaveQuestions.h"
#include "app/document/TrellikDoc.h"
#include "app/render/FindHookTarget.h"
#include "app/render/RenderConstants.h"
#include "app/render/RenderEngine.h"
#include "app/shell/FrameCommandHelpers.h"
#include "platform/FileErrors.h"
#include "platform/Ui.h"

#include <string>

using frame_helpers::ActiveDocument;
using frame_helpers::ChooseFile;
using frame_helpers::ChooseFiles;
using frame_helpers::EndsInLetters;
using frame_helpers::HasExtension;
using frame_helpers::Tell;

namespace {

// [SECTION] Files and texts

constexpr const char* kMaterialLoadFilter =
    "TIFF Files (*.tif)|*.tif|Tessera Material Files (*.mat)|*.mat|Tessera Pixelmap Files "
    "(*.pix)|*.pix|BMP Files (*.bmp)|*.bmp|GIF Files (*.gif)|*.gif|IFF Files (*.iff)|*.iff|TGA "
    "Files (*.tga)|*.tga||";
constexpr const char* kMaterialFilter = "Tessera Material Files (*.mat)|*.mat||";
constexpr const char* kMaterialExtension = "mat";
constexpr const char* kPaletteFilter = "Tessera Palette Files (*.pal)|*.pal||";
constexpr const char* kPaletteExtension = "pal";

constexpr const char* kNewMaterialName = "NEW_MATERIAL";

constexpr const char* kSelectMaterialToSave = "You must select a material to save!";
constexpr const char* kSelectMaterialToSaveAs = "You must select a material to save.";
constexpr const char* kErrorSavingMaterial = "Error saving file!";
constexpr const char* kSelectMaterialToRemove = "Error - you must select a material to be removed!";
constexpr const char* kSelectMaterialToEdit = "Please select a material and try again.";
constexpr const char* kErrorCaption = platform::kCaptionErrorDot;
constexpr const char* kNoCurrentMaterial = "No material is currently selected.";
constexpr const char* kCurrentIsFolder = "The currently selected material is a folder.";
constexpr const char* kSorryCaption = platform::kCaptionSorryBang;
constexpr const char* kReloadProblems =
    "Unknown problems were encountered whilst updating materials.\nContinue...";
constexpr const char* kReloadCaption = platform::kCaptionWarning;
constexpr const char* kErrorLoadingPalette = "Error loading palette!";

// A box without a caption of its own has a plain OK button; one with a caption the information
// icon as well.
constexpr unsigned kPlain = platform::kMbOk;
constexpr unsigned kInformation = platform::kMbOkInformation;

// What a chosen file is by its last three letters, tried in this order: a material file, or an
// image of the pixelmap file type.
struct LoadKind
{
    const char* letters;
    int fileType; // 0: a material file
};
constexpr LoadKind kLoadKinds[] = {
    {"mat", 0},
    {"pix", kPixelmapFilePix},
    {"tga", kPixelmapFileTga},
    {"gif", kPixelmapFileGif},
    {"iff", kPixelmapFileIff},
    {"bmp", kPixelmapFileBmp},
    {"tif", kPixelmapFileTif},
};

// The current material, or null when there is none or the tree no longer holds it.
CMaterialObject* CurrentMaterial(const CTrellikDoc& document)
{
    CMaterialObject* current = document.GetRecentMaterial(-1);
    CMaterialObject* root = document.GetMaterialRoot();
    if (current == nullptr || root == nullptr || root->FindItem(current) == nullptr)
        return nullptr;
    return current;
}

// One chosen file: a material file as a material item, an image as a pixelmap item with a
// material over it; anything else is skipped. Items that do not load are reported by themselves
// and deleted.
void LoadMaterialPath(CTrellikDoc& document, const std::string& path)
{
    const LoadKind* kind = nullptr;
    for (const LoadKind& k : kLoadKinds)
        if (EndsInLetters(path, k.letters)) {
            kind = &k;
            break;
        }
    if (kind == nullptr)
        return;
    if (kind->fileType == 0) {
        auto* item = new CMaterialObject;
        if (item->LoadFile(path.c_str()))
            document.AddMaterial(nullptr, item);
        else
            delete item;
        return;
    }
    auto* pixelmap = new CPixelmapObject(kPixelmapKindTexture);
    if (!pixelmap->LoadFile(kind->fileType, path.c_str())) {
        delete pixelmap;
        return;
    }
    document.AddPixelmap(nullptr, pixelmap);
    document.AddMaterial(nullptr, new CMaterialObject(pixelmap));
}

// Shows the material in the material editor: a new modeless editor when none is open (the frame
// keeps it until it closes), else the open one switched to it. A leaf without an engine material
// has nothing to edit.
void ShowInMaterialEditor(CMainFrame& frame, CTrellikDoc& document, CMaterialObject* material)
{
    if (material == nullptr || material->IsFolder() || material->GetMaterial() == nullptr)
        return;
    if (auto* open =
            qobject_cast<CMaterialEditorDialog*>(frame.GetToolDialog(ToolDialog::MaterialEditor))) {
        open->SetMaterial(material);
        open->show();
        open->raise();
        open->activateWindow();
        return;
    }
    auto* editor = new CMaterialEditorDialog(material, &document, &frame);
    frame.SetToolDialog(ToolDialog::MaterialEditor, editor);
    editor->Create();
}

} // namespace

// [SECTION] Materials

void CMainFrame::LoadMaterial()
{
    CTrellikDoc* document = ActiveDocument(*this);
    if (document == nullptr)
        return;
    platform::FileDialogRequest request;
    request.mode = platform::FileDialogMode::Open;
    request.filter = kMaterialLoadFilter;
    request.defaultExtension = kMaterialExtension;
    request.severalFiles = true;
    for (const std::string& path : ChooseFiles(request))
        LoadMaterialPath(*document, path);
}

void CMainFrame::SaveMaterial()
{
    CTrellikDoc* document = ActiveDocument(*this);
    if (document == nullptr)
        return;
    CMaterialObject* current = CurrentMaterial(*document);
    if (current == nullptr) {
        Tell(kSelectMaterialToSave, std::string(), kPlain);
        return;
    }
    // A material that has no file yet is given one, as an object that was never saved is.
    if (current->GetFileName() == nullptr) {
        SaveMaterialAs();
        return;
    }
    platform::ClearFileError();
    if (!current->Save())
        Tell(kErrorSavingMaterial + platform::LastFileErrorLine(), std::string(), kPlain);
}

void CMainFrame::SaveMaterialAs()
{
    CTrellikDoc* document = ActiveDocument(*this);
    if (document == nullptr)
        return;
    CMaterialObject* current = CurrentMaterial(*document);
    if (current == nullptr) {
        Tell(kSelectMaterialToSaveAs, std::string(), kPlain);
        return;
    }
    const std::string path =
        ChooseFile(platform::FileDialogMode::Save, kMaterialFilter, kMaterialExtension);
    if (path.empty() || !HasExtension(path, kMaterialExtension) || !ConfirmReplaceFiles({path}))
        return;
    platform::ClearFileError();
    if (!current->SaveAs(path.c_str()))
        Tell(kErrorSavingMaterial + platform::LastFileErrorLine(), std::string(), kPlain);
}

void CMainFrame::NewMaterial()
{
    CTrellikDoc* document = ActiveDocument(*this);
    if (document == nullptr)
        return;
    CMaterialObject* current = CurrentMaterial(*document);
    CMaterialObject* folder = nullptr;
    if (current != nullptr)
        folder = current->IsFolder() ? current : current->GetParent();
    CMaterialObject* material = document->CreateMaterial(kNewMaterialName, folder);
    if (material == nullptr)
        return;
    document->SelectMaterial(material);
    ShowInMaterialEditor(*this, *document, material);
}

void CMainFrame::RemoveMaterial()
{
    CTrellikDoc* document = ActiveDocument(*this);
    if (document == nullptr)
        return;
    CMaterialObject* current = CurrentMaterial(*document);
    if (current == nullptr || current == document->GetMaterialRoot()) {
        Tell(kSelectMaterialToRemove, std::string(), kPlain);
        return;
    }
    document->RemoveMaterial(current);
}

void CMainFrame::EditMaterial()
{
    CTrellikDoc* document = ActiveDocument(*this);
    if (document == nullptr)
        return;
    CMaterialObject* current = CurrentMaterial(*document);
    if (current == nullptr) {
        Tell(kSelectMaterialToEdit, kErrorCaption, kInformation);
        return;
    }
    if (current->IsFolder())
        return;
    ShowInMaterialEditor(*this, *document, current);
}

void CMainFrame::NewMaterialFolder()
{
    CTrellikDoc* document = ActiveDocument(*this);
    if (document == nullptr)
        return;
    CTextInputDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    auto* folder = new CMaterialObject;
    folder->MakeFolder();
    folder->SetName(dialog.m_text.toStdString().c_str());
    document->AddMaterial(nullptr, folder);
}

void CMainFrame::ReloadMaterialTextures(int all)
{
    CTrellikDoc* document = ActiveDocument(*this);
    if (document == nullptr)
        return;
    if (!all) {
        CMaterialObject* current = CurrentMaterial(*document);
        if (current == nullptr) {
            Tell(kNoCurrentMaterial, kSorryCaption, kInformation);
            return;
        }
        if (current->IsFolder()) {
            Tell(kCurrentIsFolder, kSorryCaption, kInformation);
            return;
        }
        // The textures are read again from their files: what a save writes stays as it was.
        current->ReloadTextures(0);
        document->RefreshViews(nullptr, Hint::MaterialChanged, current);
        SyncToolsBar();
    } else if (CMaterialObject* root = document->GetMaterialRoot()) {
        if (!root->ReloadTextures(1)) {
            Tell(kReloadProblems, kReloadCaption, kInformation);
        } else {
            document->RefreshViews(nullptr, Hint::MaterialChanged);
            SyncToolsBar();
        }
    }
    if (RenderEngine* engine = document->GetRenderEngine())
        engine->RenderViews(kViewportsAll);
}

// [SECTION] Palettes

void CMainFrame::LoadPalette()
{
    CTrellikDoc* document = ActiveDocument(*this);
    if (document == nullptr)
        return;
    const std::string path =
        ChooseFile(platform::FileDialogMode::Open, kPaletteFilter, kPaletteExtension);
    if (path.empty() || !HasExtension(path, kPaletteExtension))
        return;
    auto* palette = new CPaletteObject;
    if (!palette->LoadFile(path.c_str())) {
        Tell(kErrorLoadingPalette, std::string(), kPlain);
        delete palette;
        return;
    }
    document->AddPalette(palette);
    document->ApplyPalette(palette);
}
