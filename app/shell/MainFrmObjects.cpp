// CMainFrame: the object commands. A new object under the first selected one, the file set of a
// data file brought into the open document, the selected object's file set written under its
// stored or a new base name, the selected object deleted, and the imports of a single model,
// actor or 3D Studio ASCII file as a new object.
//
// Every command works on the active document and reaches the user through the message box and
// file dialog facades. What a command refuses leaves the document as it was. Loading and saving
// an object are the document's (CTrellikDoc::LoadObject, CTrellikDoc::SaveObject): an object
// whose file does not load is deleted before anything sees it, and what an import names is looked
// for beside it first.
#include "app/shell/MainFrm.h"

#include "app/dialogs/NewObjectDialog.h"
#include "app/dialogs/ObjectProperties.h"
#include "app/document/RecentFileList.h"
#include "app/document/TrellikDoc.h"
#include "app/document/WorldObject.h"
#include "app/glue/SelectionSet.h"
#include "app/render/RenderConstants.h"
#include "app/render/RenderEngine.h"
#include "app/shell/FrameCommandHelpers.h"
#include "app/shell/FrameOperations.h"
#include "app/tools/ObjectOperations.h"
#include "platform/FileErrors.h"
#include "platform/Ui.h"

#include <optional>
#include <string>

using frame_helpers::ActiveDocument;
using frame_helpers::ChooseFile;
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

// What a save command saves, and the document that holds it.
struct SaveTarget
{
    CTrellikDoc* document = nullptr;
    CWorldObject* object = nullptr;
};

// The first steps of both saves: an active document, exactly one object selected, no object
// exploded. The object to save, or none (after telling the user why not, when there is a
// document). The document's save clears the face, vertex and edge selections.
SaveTarget ObjectToSave(CMainFrame& frame)
{
    CTrellikDoc* document = ActiveDocument(frame);
    if (document == nullptr)
        return {};
    RenderEngine* engine = document->GetRenderEngine();
    uint32_t objects = 0;
    if (engine != nullptr)
        engine->GetSelectionCounts(&objects, nullptr, nullptr, nullptr);
    if (objects == 0) {
        Tell(kNoObjectSelected, kErrorCaption, kInformation);
        return {};
    }
    if (objects > 1) {
        Tell(kTooManyObjects, kErrorCaption, kInformation);
        return {};
    }
    if (frame.GetToolDialog(ToolDialog::ExplodeView) != nullptr) {
        Tell(kExploding, kWarningCaption, kInformation);
        return {};
    }
    CWorldObject* object = document->FindWorldObjectByActor(FirstSelectedActor(engine));
    if (object == nullptr || object == document->GetRootWorldObject()) {
        Tell(kCannotLocate, kFailureCaption, kInformation);
        return {};
    }
    return {document, object};
}

// The shared procedure of the three imports: a new object loaded from a chosen file by load, added
// at the top of the tree, selected and framed by the cameras; nothing added when it does not load.
void ImportFile(CMainFrame& frame, const char* filter, const char* extension,
                CTrellikDoc::ObjectLoader load)
{
    CTrellikDoc* document = ActiveDocument(frame);
    if (document == nullptr)
        return;
    const std::string path = ChooseFile(platform::FileDialogMode::Open, filter, extension);
    if (path.empty())
        return;
    if (document->LoadObject(path.c_str(), load, CTrellikDoc::ObjectSource::Imported) == nullptr)
        return;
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
    const WorldObjectRef keptParent(parent);
    const std::optional<NewObjectValues> values = RunNewObjectDialog(*this, parent);
    if (!values)
        return;
    // The dialog ran an event loop: a parent that went with it takes nothing new.
    if (parent != nullptr && keptParent.Get() == nullptr)
        return;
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
    if (document->LoadObject(path.c_str(), &CWorldObject::LoadObjectFiles,
                             CTrellikDoc::ObjectSource::Imported) == nullptr)
        return;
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
    const SaveTarget target = ObjectToSave(*this);
    if (target.object == nullptr)
        return;
    if (target.object->GetBaseName().empty()) {
        SaveObjectAs();
        return;
    }
    // A failed save keeps the reason of its first failed write noted for the last word.
    platform::ClearFileError();
    if (target.document->SaveObject(*target.object, CTrellikDoc::SaveName::Stored) ==
        CTrellikDoc::SaveResult::Saved)
        Tell(kSaved, kSavedCaption, kInformation);
    else
        Tell(kErrorsSaving + platform::LastFileErrorLine(), kFailureCaption, kInformation);
}

void CMainFrame::SaveObjectAs()
{
    const SaveTarget target = ObjectToSave(*this);
    if (target.object == nullptr)
        return;
    // The name is asked for, and an existing set replaced only when the user agrees.
    platform::ClearFileError();
    switch (target.document->SaveObject(*target.object, CTrellikDoc::SaveName::Ask)) {
    case CTrellikDoc::SaveResult::Saved:
        Tell(kSaved, kSavedCaption, kInformation);
        break;
    case CTrellikDoc::SaveResult::Failed:
        Tell(kErrorSaving + platform::LastFileErrorLine(), kFailureCaption, kInformation);
        break;
    case CTrellikDoc::SaveResult::Cancelled:
        break;
    }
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
