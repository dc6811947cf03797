// The document's loading and saving of objects' sets: a set (or a single model, actor or 3D
// Studio file) loaded as a new top-level object, in place of what the document held (File > Open)
// or beside it (the imports); one object's set saved (Object > Save object); File > Save's save of
// the first object and of every other object marked changed.
//
// A save clears an object's mark only when that object's own set was written, and never writes
// an object that is not marked (other than the first, which File > Save always writes): an
// unchanged set keeps its files, bytes and dates. One object that fails, or whose name the user
// does not give, does not keep the others from being written; the user is told at the end what
// was not.
#include "app/document/TrellikDoc.h"

#include "app/document/MaterialObject.h"
#include "app/document/SetSaveQuestions.h"
#include "app/document/WorldObject.h"
#include "app/glue/SelectionSet.h"
#include "app/render/FindHookFolders.h"
#include "app/render/RenderConstants.h"
#include "app/render/RenderEngine.h"
#include "app/render/SelectionHint.h"
#include "platform/FileErrors.h"
#include "platform/MessageBox.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Ui.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

namespace {

constexpr const char* kEmergencySave =
    "There appear to be no objects available to save.\nEmergency save the root object?";
constexpr const char* kErrorCaption = platform::kCaptionErrorBang;
constexpr const char* kNotComplete = "The save did not complete. Not saved:";
constexpr const char* kNoNameChosen = "no name was chosen";
constexpr const char* kSameFiles = "its files are those of %s";
// The title of the save dialog File > Save shows for an object without a set of its own.
constexpr const char* kNameTitle = "Save '%s' as";
constexpr const char* kUntitled = "Untitled";
constexpr const char* kDataExtension = ".kdf";

// The path made absolute and spelled as the disk spells what exists of it.
std::string AbsolutePath(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path full =
        std::filesystem::absolute(platform::ResolvePath(path), error);
    return error ? path : full.lexically_normal().string();
}

// Why the set just saved was not written, as the system told its save; "" when it did not.
std::string WriteReason()
{
    return platform::FileErrorText(platform::LastFileError().code);
}

std::string NotSavedLine(const std::string& name, const std::string& why)
{
    return why.empty() ? name : name + " (" + why + ")";
}

} // namespace

// [SECTION] Loading

CWorldObject* CTrellikDoc::LoadObject(const char* path, ObjectLoader load, ObjectSource source)
{
    if (path == nullptr || path[0] == '\0' || load == nullptr)
        return nullptr;
    auto* object = new CWorldObject;
    object->SetWorldActor(m_worldActor);
    int loaded = 0;
    {
        // An import's files name what lies beside them, which the current folder (the opened
        // set's) does not hold.
        std::optional<FindHookFolders::Scope> beside;
        if (source == ObjectSource::Imported)
            beside.emplace(platform::FolderOf(AbsolutePath(path)));
        loaded = (object->*load)(path);
    }
    if (!loaded) {
        // Each file that failed has been reported; what did load goes with the object.
        CMaterialObject::DeleteTree(object->GetMaterialFolder());
        delete object;
        return nullptr;
    }
    AddWorldObject(nullptr, object);
    SelectWorldObject(object);
    if (object->GetMaterialFolder() != nullptr)
        AddMaterial(nullptr, object->GetMaterialFolder());
    // A set as it was read holds nothing its files do not; an object made from a single file has
    // no set yet.
    if (!object->GetBaseName().empty())
        ForgetMark(object);
    return object;
}

// [SECTION] Saving

std::string CTrellikDoc::ObjectSetName(const CWorldObject& object) const
{
    if (!object.GetBaseName().empty())
        return platform::FileNameOf(platform::ResolvePath(object.GetBaseName() + kDataExtension));
    const char* identifier = object.GetIdentifier();
    return identifier != nullptr && identifier[0] != '\0' ? identifier : kUntitled;
}

void CTrellikDoc::ClearItemSelectionsForSave()
{
    uint32_t objects = 0, faces = 0, vertices = 0, edges = 0;
    if (m_renderEngine != nullptr)
        m_renderEngine->GetSelectionCounts(&objects, &faces, &vertices, &edges);
    if (faces == 0 && vertices == 0 && edges == 0)
        return;
    // Highlight copies of selected faces are the editor's own: they do not go into files (what
    // was done to the faces through them reaches the model as they are cleared).
    EditSelection(kSelectionFaces | kSelectionClear);
    AnnounceSelection(kHintSetGiven, kSelectFaces);
    EditSelection(kSelectionVertices | kSelectionClear);
    AnnounceSelection(kHintSetGiven, kSelectVertices);
    EditSelection(kSelectionEdges | kSelectionClear);
    AnnounceSelection(kHintSetGiven, kSelectEdges);
    RefreshViews(nullptr, Hint::Redraw);
}

CTrellikDoc::SaveResult CTrellikDoc::WriteObjectSet(CWorldObject& object, const std::string& path)
{
    platform::ClearFileError();
    const int written = path.empty() ? object.SaveObjectFiles() : object.SaveObjectAs(path.c_str());
    if (written != 1)
        return SaveResult::Failed;
    // Only a top-level object's mark stands for its set: a part saved as a set of its own leaves
    // the rest of its object's edits unsaved.
    if (&object == m_rootObject || TopLevelOf(&object) == &object)
        ForgetMark(&object);
    return SaveResult::Saved;
}

CTrellikDoc::SaveResult CTrellikDoc::SaveObject(CWorldObject& object, SaveName name)
{
    ClearItemSelectionsForSave();
    std::string path;
    if (name == SaveName::Ask || object.GetBaseName().empty()) {
        path = ChooseSetPath(std::string());
        if (path.empty())
            return SaveResult::Cancelled;
    }
    return WriteObjectSet(object, path);
}

CTrellikDoc::DocumentSave CTrellikDoc::SaveDocumentObjects(const char* path)
{
    DocumentSave result;
    ClearItemSelectionsForSave();
    const std::vector<CWorldObject*>& tops = m_rootObject->GetChildren();
    CWorldObject* first = tops.empty() ? nullptr : tops.front();
    if (first == nullptr) {
        const int answer = platform::Ui().messageBox->Show(kEmergencySave, kErrorCaption,
                                                           platform::kMbYesNoQuestion);
        if (answer != platform::kIdYes)
            return result;
        first = m_rootObject;
    }
    if (path == nullptr || path[0] == '\0')
        return result;

    const WorldObjectRef firstKept(first);
    std::vector<std::string> notSaved;
    const std::string firstBase = FileSetBaseName(path);
    result.firstWritten = WriteObjectSet(*first, path) == SaveResult::Saved;
    if (result.firstWritten)
        ForgetMark(m_rootObject);
    else
        notSaved.push_back(NotSavedLine(platform::FileNameOf(path), WriteReason()));

    // The others that hold edits, as they stand now: a name asked for may take a while. They are
    // kept by identity, so that none made meanwhile where one of them was is taken for it.
    std::vector<WorldObjectRef> others;
    for (CWorldObject* top : m_rootObject->GetChildren())
        if (!firstKept.Is(top) && IsObjectChanged(top))
            others.push_back(WorldObjectRef(top));
    std::vector<std::string> written = {AbsolutePath(firstBase + kDataExtension)};
    for (const WorldObjectRef& kept : others) {
        // A dialog's event loop may have let an object go meanwhile.
        CWorldObject* object = kept.Get();
        if (object == nullptr || !IsObjectChanged(object))
            continue;
        const std::string name = ObjectSetName(*object);
        std::string target;
        if (object->GetBaseName().empty()) {
            target = ChooseSetPath(platform::FormatC(kNameTitle, name.c_str()));
            if (target.empty()) {
                notSaved.push_back(NotSavedLine(name, kNoNameChosen));
                continue;
            }
        }
        const std::string base = target.empty() ? object->GetBaseName() : FileSetBaseName(target);
        // Two objects written to one set would leave only the last: the first one written
        // keeps the files.
        const std::string data = AbsolutePath(base + kDataExtension);
        if (std::find(written.begin(), written.end(), data) != written.end()) {
            notSaved.push_back(
                NotSavedLine(name, platform::FormatC(kSameFiles, platform::FileNameOf(data).c_str())));
            continue;
        }
        if (WriteObjectSet(*object, target) == SaveResult::Saved)
            written.push_back(data);
        else
            notSaved.push_back(NotSavedLine(name, WriteReason()));
    }
    result.complete = result.firstWritten && notSaved.empty();
    // A save of one object reports its failing files itself, as it always has; one of several
    // says at the end which did not make it.
    if (!notSaved.empty() && !others.empty()) {
        std::string text = kNotComplete;
        for (const std::string& line : notSaved)
            text += "\n" + line;
        platform::Ui().messageBox->Show(text, kErrorCaption, platform::kMbOkExclamation);
    }
    return result;
}
