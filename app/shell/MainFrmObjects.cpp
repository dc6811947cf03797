// CMainFrame: the object commands. A new object under the first selected one, the file set of a
// data file brought into the open document, the selected object's file set written under its
// stored or a new base name, the selected object deleted, and the imports of a single model,
// actor or 3D Studio ASCII file as a new object.
//
// Every command works on the active document and reaches the user through the message box and
// file dialog facades. What a command refuses leaves the document as it was; an object whose
// file does not load is deleted before anything sees it.
#include "app/shell/MainFrm.h"

#include "app/dialogs/NewObjectDialog.h"
#include "app/dialogs/ObjectProperties.h"
#include "app/document/MaterialObject.h"
#include "app/document/RecentFileList.h"
#include "app/document/TrellikDoc.h"
#include "app/document/WorldObject.h"
#include "app/glue/SelectionSet.h"
#include "app/render/RenderConstants.h"
#include "app/render/RenderEngine.h"
#include "app/shell/FrameCommandHelpers.h"
#include "app/shell/FrameOperations.h"
#include "app/tools/ObjectOperations.h"
#include "platform/Ui.h"

#include <optional>
#include <string>
#include <utility>

using frame_helpers::ActiveDocument;
using frame_helpers::ChooseFile;
using frame_helpers::ConfirmReplace;
using frame_helpers::HasExtension;
using frame_helpers::Tell;

namespace {

// [SECTION] Texts

constexpr const char* kDataFileDialogFilter = "Korvane Data Files (*.kdf)|*.kdf||";
constexpr const char* kDataFileDialogExtension = "kdf";

constexpr const char* kNoObjectSelected =
    "No object selected.\nPlease select an object and try again.";
constexpr const char* kTooManyObjects =
    "Too many objects selected.\nPlease ensure that only one object is selected and try again.";
constexpr const char* kErrorCaption = platform::kCaptionErrorDot;
constexpr const char* kExploding =
    "You are currently exploding an object.\nObjects should not be saved whilst in an exploded "
    "state.\nPlease close the 'Explode' dialog and try again.";
constexpr const char* kWarningCaption = platform::kCaptionWarningDot;
constexpr const char* kCannotLocate = "Error locating object to save.";
constexpr const char* kFailureCaption = platform::kCaptionErrorBang;
constexpr const char* kErrorsSaving = "Error(s) whilst saving files.";
constexpr const char* kErrorSaving = "Error saving file.";
constexpr const char* kSaved = "Object saved.";
constexpr const char* kSavedCaption = "Success";
constexpr const char* kNothingToRemove = "Error - you must select an object to be removed!";
constexpr const char* k3dsRefused =
    "3DStudio import not yet supported.\nTry the ASCII importer instead.";
constexpr const char* kSorryCaption = platform::kCaptionSorryDot;

constexpr unsigned kInformation = platform::kMbOkInformation;

// The four files of a set, in the order they are written.
constexpr const char* kSetExtensions[] = {".mat", ".dat", ".act", ".kdf"};

// Runs the new object dialog over parent (null: none) with the frame as its parent window; the
// values after OK, none otherwise.
std::optional<NewObjectValues> RunNewObjectDialog(CMainFrame& frame, CWorldObject* parent)
{
    CNewObjectDialog dialog(parent, &frame);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.m_values;
}

// The first item of the engine's object set, or null.
ts_actor* FirstSelectedActor(const RenderEngine* engine)
{
    const SelectionSet* set = engine != nullptr ? engine->GetSelection(kSelectionObjects) : nullptr;
    if (set == nullptr || set->count == 0 || set->values == nullptr)
        return nullptr;
    return static_cast<ts_actor*>(set->values[0]);
}

// The first steps of both saves: exactly one object selected, no object exploded, the face,
// vertex and edge selections cleared. The object to save, or null after telling the user why not.
CWorldObject* ObjectToSave(CMainFrame& frame, CTrellikDoc& document)
{
    RenderEngine* engine = document.GetRenderEngine();
    uint32_t objects = 0, faces = 0, vertices = 0, edges = 0;
    if (engine != nullptr)
        engine->GetSelectionCounts(&objects, &faces, &vertices, &edges);
    if (objects == 0) {
        Tell(kNoObjectSelected, kErrorCaption, kInformation);
        return nullptr;
    }
    if (objects > 1) {
        Tell(kTooManyObjects, kErrorCaption, kInformation);
        return nullptr;
    }
    if (frame.GetToolDialog(ToolDialog::ExplodeView) != nullptr) {
        Tell(kExploding, kWarningCaption, kInformation);
        return nullptr;
    }
    if (faces != 0 || vertices != 0 || edges != 0) {
        // The highlight copies of selected faces are the editor's own: they stay out of files.
        // The views hear of each cleared selection so that none lists what is gone.
        constexpr std::pair<uint32_t, uint32_t> kCleared[] = {
            {kSelectionFaces, kSelectFaces},
            {kSelectionEdges, kSelectEdges},
            {kSelectionVertices, kSelectVertices}};
        for (const auto& [kind, setKind] : kCleared) {
            engine->EditSelection(kind | kSelectionClear, nullptr);
            AnnounceEmptySelection(document, setKind);
        }
        engine->RenderViews(kViewportsAll);
    }
    CWorldObject* object = document.FindWorldObjectByActor(FirstSelectedActor(engine));
    if (object == nullptr || object == document.GetRootWorldObject()) {
        Tell(kCannotLocate, kFailureCaption, kInformation);
        return nullptr;
    }
    return object;
}

// The files of the set of base name.
std::vector<std::string> SetFiles(const std::string& baseName)
{
    std::vector<std::string> files;
    for (const char* extension : kSetExtensions)
        files.push_back(baseName + extension);
    return files;
}

// The shared procedure of the three imports: a new object loaded from a chosen file by load, added
// at the top of the tree, selected and framed by the cameras; deleted when it does not load.
void ImportFile(CMainFrame& frame, const char* filter, const char* extension,
                int (CWorldObject::*load)(const char*))
{
    CTrellikDoc* document = ActiveDocument(frame);
    if (document == nullptr)
        return;
    const std::string path = ChooseFile(platform::FileDialogMode::Open, filter, extension);
    if (path.empty())
        return;
    auto* object = new CWorldObject;
    object->SetWorldActor(document->GetWorldActor());
    if (!(object->*load)(path.c_str())) {
        // The loader has said what went wrong.
        delete object;
        return;
    }
    document->AddWorldObject(nullptr, object);
    document->SelectWorldObject(object);
    frame.OnResetCameras();
}

} // namespace

// [SECTION] New object

void CMainFrame::NewObject()
{
    CTrellikDoc* document = ActiveDocument(*this);
    if (document == nullptr)
        return;
    uint32_t objects = 0;
    RenderEngine* engine = document->GetRenderEngine();
    if (engine != nullptr)
        engine->GetSelectionCounts(&objects, nullptr, nullptr, nullptr);
    CWorldObject* parent =
        objects != 0 ? document->FindWorldObjectByActor(FirstSelectedActor(engine)) : nullptr;
    if (const std::optional<NewObjectValues> values = RunNewObjectDialog(*this, parent))
        AddNewObject(*document, parent, *values);
}

// [SECTION] Data files

void CMainFrame::ImportDataFile()
{
    CTrellikDoc* document = ActiveDocument(*this);
    if (document == nullptr)
        return;
    const std::string path =
        ChooseFile(platform::FileDialogMode::Open, kDataFileDialogFilter, kDataFileDialogExtension);
    if (path.empty() || !HasExtension(path, kDataFileDialogExtension))
        return;
    auto* object = new CWorldObject;
    object->SetWorldActor(document->GetWorldActor());
    if (!object->LoadObjectFiles(path.c_str())) {
        // Each file that failed has been reported; what did load goes with the object.
        CMaterialObject::DeleteTree(object->GetMaterialFolder());
        delete object;
        return;
    }
    document->AddWorldObject(nullptr, object);
    document->SelectWorldObject(object);
    if (CMaterialObject* materials = object->GetMaterialFolder())
        document->AddMaterial(nullptr, materials);
    OnResetCameras();
    // The chosen file names the set: opened again from the list, any file of it will do, and its
    // own name survives a base name with dots of its own.
    if (m_recent != nullptr) {
        m_recent->Add(path);
        m_recent->Save();
    }
}

void CMainFrame::SaveObject()
{
    CTrellikDoc* document = ActiveDocument(*this);
    if (document == nullptr)
        return;
    CWorldObject* object = ObjectToSave(*this, *document);
    if (object == nullptr)
        return;
    if (object->GetBaseName().empty()) {
        SaveObjectAs();
        return;
    }
    if (object->SaveObjectFiles())
        Tell(kSaved, kSavedCaption, kInformation);
    else
        Tell(kErrorsSaving, kFailureCaption, kInformation);
}

void CMainFrame::SaveObjectAs()
{
    CTrellikDoc* document = ActiveDocument(*this);
    if (document == nullptr)
        return;
    CWorldObject* object = ObjectToSave(*this, *document);
    if (object == nullptr)
        return;
    const std::string path =
        ChooseFile(platform::FileDialogMode::Save, kDataFileDialogFilter, kDataFileDialogExtension);
    if (path.empty())
        return;
    // The whole set is written: any of its files that exists is replaced only when the
    // user agrees.
    if (!ConfirmReplace(SetFiles(FileSetBaseName(path))))
        return;
    if (object->SaveObjectAs(path.c_str()))
        Tell(kSaved, kSavedCaption, kInformation);
    else
        Tell(kErrorSaving, kFailureCaption, kInformation);
}

void CMainFrame::RemoveObject()
{
    CTrellikDoc* document = ActiveDocument(*this);
    if (document == nullptr)
        return;
    // The one selected object (the document's current object is never set by anything).
    CWorldObject* object = document->GetSelectedWorldObject(1);
    if (object == nullptr || object == document->GetRootWorldObject()) {
        Tell(kNothingToRemove, std::string(), platform::kMbOk);
        return;
    }
    // An object sheet on this object lets go of it first; one on another object stays as it is.
    if (auto* sheet = qobject_cast<CObjectProperties*>(GetToolDialog(ToolDialog::ObjectProperties)))
        if (sheet->GetWorldObject() == object)
            sheet->SetWorldObject(nullptr);
    document->DeleteWorldObject(object);
    SetObjectStatusText(document->GetCurrentWorldObject());
}

// [SECTION] Imports

void CMainFrame::OnImportModelFile()
{
    ImportFile(*this, "Tessera Model Files (*.dat)|*.dat||", "dat", &CWorldObject::LoadModelFile);
}

void CMainFrame::OnImportActorFile()
{
    ImportFile(*this, "Tessera Actor Files (*.act)|*.act||", "act", &CWorldObject::LoadActorFile);
}

void CMainFrame::OnImportAsciiFile()
{
    ImportFile(*this, "ASCII Files (*.asc)|*.asc||", "asc", &CWorldObject::LoadAsciiFile);
}

void CMainFrame::OnImport3dsFile()
{
    Tell(k3dsRefused, kSorryCaption, kInformation);
}
