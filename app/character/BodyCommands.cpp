// The character commands.
//
// A body's actors may sit in the render engine's object selection (the bone combo puts a joint
// there); the selection calls their callbacks and keeps highlight children under them, so before
// a body or a sliced piece goes, its actors are taken out of the selection. A joint dragged in the
// 3D view leaves transform steps on the undo stack, which name the actor: they go too.
#include "app/character/BodyCommands.h"

#include "app/character/BodyExport.h"
#include "app/character/BodyInternal.h"
#include "app/character/BodySlicing.h"
#include "app/character/SkeletonFile.h"

#include "app/document/UndoStack.h"
#include "app/glue/EngineLayer.h"
#include "app/glue/SelectionSet.h"
#include "app/render/RenderConstants.h"
#include "app/render/RenderEngine.h"
#include "platform/FileErrors.h"
#include "platform/MessageBox.h"
#include "platform/Ui.h"

#include <string>
#include <vector>

namespace {

// [SECTION] Texts

constexpr const char* kAppTitle = ""; // the message box shows the application's title
constexpr const char* kReplaceBody = "You already have an active body.\nReplace?";
constexpr const char* kWarningCaption = platform::kCaptionWarningBang;
constexpr const char* kErrorCaption = platform::kCaptionErrorBang;
constexpr const char* kLoadFailed = "Load failed!";
constexpr const char* kNoActiveBodyStop = "No active body.";
constexpr const char* kNoActiveSkeleton = "No active skeleton.";
constexpr const char* kNoActiveBody = "No active body!";
constexpr const char* kErrorSaving = "Error saving body!";
constexpr const char* kErrorMunging = "Error munging the body!";
constexpr const char* kErrorExporting = "Error exporting body!";
constexpr const char* kBoneTextExtension = ".txt";

void show(const char* text, const char* caption, unsigned type = platform::kMbOk)
{
    platform::Ui().messageBox->Show(text, caption, type);
}

// The message of a file that could not be written, with the reason the system gave below it (the
// note was cleared before the write).
void show_write_failure(const char* text)
{
    show((text + platform::LastFileErrorLine()).c_str(), kAppTitle);
}

// The path the user chose, or "" when the dialog was cancelled.
std::string choose_file(platform::FileDialogMode mode, const char* filter, const char* extension)
{
    platform::FileDialogRequest request;
    request.mode = mode;
    request.filter = filter;
    request.defaultExtension = extension;
    const platform::FileDialogResult result = platform::Ui().fileDialog->Show(request);
    if (!result.accepted || result.paths.empty())
        return std::string();
    return result.paths.front();
}

// [SECTION] The object selection

bool is_below(const ts_actor* actor, const ts_actor* root)
{
    for (; actor != nullptr; actor = actor->parent)
        if (actor == root)
            return true;
    return false;
}

// Takes the actors that are going out of the render engine's object selection.
template <typename Going> void release_selection(BodyDocument& document, Going going)
{
    RenderEngine* engine = document.GetRenderEngine();
    const SelectionSet* set = engine != nullptr ? engine->GetSelection(kSelectionObjects) : nullptr;
    if (set == nullptr || set->values == nullptr || set->count == 0)
        return;
    SelectionSet* leaving = AllocSelectionSet(kSelectActors, set->count);
    if (leaving == nullptr) {
        engine->EditSelection(kSelectionObjects | kSelectionClear, nullptr);
        return;
    }
    for (uint32_t i = 0; i < set->count; i++)
        if (going(static_cast<const ts_actor*>(set->values[i])))
            leaving->values[leaving->count++] = set->values[i];
    if (leaving->count > 0)
        engine->EditSelection(kSelectionObjects | kSelectionRemove, leaving);
    FreeSelectionSet(leaving);
}

void collect_actors(const ts_actor* actor, std::vector<const ts_actor*>& out)
{
    out.push_back(actor);
    for (const ts_actor* child = actor->children; child != nullptr; child = child->next)
        collect_actors(child, out);
}

// The undo steps of the actors of the trees about to be freed.
void drop_undo_steps(const std::vector<const ts_actor*>& roots)
{
    std::vector<const ts_actor*> actors;
    for (const ts_actor* root : roots)
        if (root != nullptr)
            collect_actors(root, actors);
    if (!actors.empty())
        DropUndoRecordsOfActors(actors);
}

void destroy_active_body(BodyDocument& document)
{
    Body* body = GetActiveBody();
    release_selection(document, [body](const ts_actor* a) { return is_below(a, body->root); });
    drop_undo_steps({body->root});
    DestroyBody(body);
}

// Before slicing again: the display actors of the earlier pieces and patches go.
void release_sliced_actors(BodyDocument& document, const Body* body)
{
    release_selection(document, [body](const ts_actor* a) {
        for (uint32_t b = 0; b < body->boneCount; b++)
            if (body->bones[b].pieceActor != nullptr && is_below(a, body->bones[b].pieceActor))
                return true;
        for (uint32_t j = 0; j < body->jointCount; j++) {
            const BodyJoint* joint = GetBodyJoint(body->joints[j]);
            if (joint != nullptr && joint->patchActor != nullptr && is_below(a, joint->patchActor))
                return true;
        }
        return false;
    });
    std::vector<const ts_actor*> going;
    for (uint32_t b = 0; b < body->boneCount; b++)
        going.push_back(body->bones[b].pieceActor);
    for (uint32_t j = 0; j < body->jointCount; j++)
        if (const BodyJoint* joint = GetBodyJoint(body->joints[j]); joint != nullptr)
            going.push_back(joint->patchActor);
    drop_undo_steps(going);
}

// [SECTION] Shared command bodies

enum class LoadKind { Open, Import };

void load_body_file(BodyDocument& document, LoadKind kind)
{
    ts_actor* object = document.GetSelectedObjectActor();
    if (object == nullptr)
        return;
    const std::string path =
        choose_file(platform::FileDialogMode::Open, kSkeletonFileFilter, kSkeletonFileExtension);
    if (path.empty())
        return;
    if (GetActiveBody() != nullptr &&
        platform::Ui().messageBox->Show(kReplaceBody, kWarningCaption,
                                        platform::kMbYesNoQuestion) != platform::kIdYes)
        return;
    // The file is read and checked before the old body goes, so a bad file changes nothing.
    SkeletonFileContents contents;
    if (!ReadSkeletonFile(path.c_str(), contents)) {
        // A fifo or a folder chosen is refused unread, and named as such.
        show((kLoadFailed + platform::NotRegularFileLine(path)).c_str(), kAppTitle);
        return;
    }
    if (GetActiveBody() != nullptr) {
        destroy_active_body(document);
        if (kind == LoadKind::Import)
            document.UpdateAllViews(kBodyHintDestroyed);
        document.UpdateAllViews(kBodyHintRedraw);
    }
    Body* body = BuildBodyFromSkeleton(contents);
    if (body == nullptr) {
        show(kLoadFailed, kAppTitle);
        return;
    }
    TsActorAdd(object, body->root);
    if (kind == LoadKind::Import)
        document.UpdateAllViews(kBodyHintCreated);
    document.UpdateAllViews(kBodyHintRedraw);
}

void save_body_file(const char* noBodyText)
{
    Body* body = GetActiveBody();
    if (body == nullptr) {
        show(noBodyText, kErrorCaption, platform::kMbOkInformation);
        return;
    }
    const std::string path =
        choose_file(platform::FileDialogMode::Save, kSkeletonFileFilter, kSkeletonFileExtension);
    if (path.empty())
        return;
    platform::ClearFileError();
    if (SaveBody(path.c_str(), body) == 0)
        show_write_failure(kErrorSaving);
}

// Writes the models; false (after telling the user) when fewer were written than there are.
bool export_models(Body* body, const std::string& path)
{
    const uint32_t expected = CountBodyExportModels(body);
    platform::ClearFileError();
    if (ExportBodyModel(body, path.c_str()) != expected) {
        show_write_failure(kErrorExporting);
        return false;
    }
    return true;
}

void export_bones(Body* body, const std::string& path)
{
    platform::ClearFileError();
    if (ExportBodyBones(body, path.c_str()) != 0)
        show_write_failure(kErrorExporting);
}

} // namespace

// [SECTION] Commands

void ToggleDefaultBody(BodyDocument& document)
{
    if (GetActiveBody() != nullptr) {
        destroy_active_body(document);
        document.UpdateAllViews(kBodyHintDestroyed);
        document.UpdateAllViews(kBodyHintRedraw);
        return;
    }
    ts_actor* object = document.GetSelectedObjectActor();
    if (object == nullptr)
        return;
    Body* body = CreateBody(kBodyKindBiped);
    if (body == nullptr)
        return;
    TsActorAdd(object, body->root);
    document.UpdateAllViews(kBodyHintCreated);
    document.UpdateAllViews(kBodyHintRedraw);
}

void OpenBodyFile(BodyDocument& document)
{
    load_body_file(document, LoadKind::Open);
}

void ImportSkeletonFile(BodyDocument& document)
{
    load_body_file(document, LoadKind::Import);
}

void SaveBodyFile(BodyDocument&)
{
    save_body_file(kNoActiveBodyStop);
}

void SaveSkeletonFile(BodyDocument&)
{
    save_body_file(kNoActiveSkeleton);
}

void SliceActiveBody(BodyDocument& document)
{
    ts_actor* object = document.GetSelectedObjectActor();
    if (object == nullptr)
        return;
    Body* body = GetActiveBody();
    if (body == nullptr) {
        show(kNoActiveBody, kAppTitle);
        return;
    }
    release_sliced_actors(document, body);
    if (SliceByBody(object, body) != 0)
        show(kErrorMunging, kAppTitle);
    document.UpdateAllViews(kBodyHintRedraw);
}

void QuickSliceActiveBody(BodyDocument& document)
{
    ts_actor* object = document.GetSelectedObjectActor();
    if (object == nullptr)
        return;
    Body* body = GetActiveBody();
    if (body != nullptr)
        release_sliced_actors(document, body);
    // The sliced parts hang below the object: the views and the document hear of them.
    if (SliceByBody(object, body) == 0)
        document.UpdateAllViews(kBodyHintRedraw);
}

void ExportActiveBody(BodyDocument&)
{
    Body* body = GetActiveBody();
    if (body == nullptr) {
        show(kNoActiveBody, kAppTitle);
        return;
    }
    const std::string models =
        choose_file(platform::FileDialogMode::Save, kBodyModelFileFilter, kBodyModelFileExtension);
    if (models.empty() || !export_models(body, models))
        return;
    const std::string bones =
        choose_file(platform::FileDialogMode::Save, kBoneTextFileFilter, kBoneTextFileExtension);
    if (bones.empty())
        return;
    export_bones(body, bones);
}

void QuickExportActiveBody(BodyDocument&)
{
    Body* body = GetActiveBody();
    if (body == nullptr) {
        show(kNoActiveBody, kAppTitle);
        return;
    }
    const std::string models =
        choose_file(platform::FileDialogMode::Open, kBodyModelFileFilter, kBodyModelFileExtension);
    if (models.empty() || !export_models(body, models))
        return;
    std::string bones = ReplaceFileExtension(models.c_str(), kBoneTextExtension);
    if (bones == models)
        bones += kBoneTextExtension; // never over the model file just written
    export_bones(body, bones);
}

void SelectBodyBoneFromCombo(BodyDocument& document, int index)
{
    Body* body = GetActiveBody();
    if (body == nullptr) {
        show(kNoActiveBody, kAppTitle);
        return;
    }
    if (index < 0 || uint32_t(index) >= body->jointCount)
        return;
    RenderEngine* engine = document.GetRenderEngine();
    if (engine == nullptr)
        return;
    SelectionSet* set = AllocSelectionSet(kSelectActors, 1);
    if (set == nullptr)
        return;
    set->values[0] = body->joints[index];
    set->count = 1;
    engine->EditSelection(kSelectionObjects | kSelectionClear, nullptr);
    engine->EditSelection(kSelectionObjects | kSelectionAdd, set);
    FreeSelectionSet(set);
    engine->HighlightSelection(kSelectionObjects | kSelectionHighlightOn);
    document.UpdateAllViews(kBodyHintRedraw);
}

void SetBodyModeBit1()
{
    TheBodyToolsState().modeWord = 1;
}

void SetBodyModeBit2()
{
    TheBodyToolsState().modeWord = 2;
}

void SetBodyModeBit4()
{
    TheBodyToolsState().modeWord = 4;
}

uint32_t GetBodyMode()
{
    return TheBodyToolsState().modeWord;
}
