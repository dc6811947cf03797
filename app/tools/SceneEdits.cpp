// The steps the scene's edits share (see the header).
#include "app/tools/SceneEdits.h"

#include "app/document/TrellikDoc.h"
#include "app/document/UndoStack.h"
#include "app/glue/SelectionSet.h"
#include "app/render/RenderConstants.h"
#include "app/render/RenderEngine.h"
#include "app/render/SelectionHint.h"
#include "platform/Ui.h"

#include <algorithm>

namespace {

bool Contains(const std::vector<const ts_actor*>& list, const ts_actor* actor)
{
    // A null pointer never matches, so a set with no model or actor is not released because of it.
    return actor != nullptr && std::find(list.begin(), list.end(), actor) != list.end();
}

bool Contains(const std::vector<const ts_model*>& list, const ts_model* model)
{
    return model != nullptr && std::find(list.begin(), list.end(), model) != list.end();
}

// The selection-set kind of a hint's empty set for an engine selection kind.
uint32_t SetKindOf(uint32_t selectionKind)
{
    // Anything other than a face, vertex or edge kind, the object selection included, gives an
    // actor set.
    switch (selectionKind) {
    case kSelectionFaces:
        return kSelectFaces;
    case kSelectionVertices:
        return kSelectVertices;
    case kSelectionEdges:
        return kSelectEdges;
    default:
        return kSelectActors;
    }
}

} // namespace

// [SECTION] Hints

int TellUser(const std::string& text, const std::string& caption, unsigned type)
{
    return platform::Ui().messageBox->Show(text, caption, type);
}

// The road-map pen state bit chooses between aiming the cameras and a plain redraw.
void AimOrRedraw(CTrellikDoc& document)
{
    const bool aim = (RenderEngine::GetStateFlags() & kStateRoadMapPen) != 0;
    document.UpdateAllViews(nullptr, aim ? Hint::AimCameras : Hint::Redraw);
}

void AnnounceEmptySelection(CTrellikDoc& document, uint32_t setKind)
{
    CSelectionHint hint;
    hint.SetKind(kHintSetGiven);
    // Each call allocates a fresh set with room for 0 items, so each hint gets its own empty set.
    hint.SetSelectionSet(AllocSelectionSet(setKind, 0), 0);
    document.UpdateAllViews(nullptr, Hint::SelectionChanged, &hint);
}

// The caller must store the returned string in place of old, which is freed here; a null old just
// gets the copy.
char* ReplaceOwnedString(void* owner, char* old, const char* text)
{
    if (old != nullptr)
        TsResFree(old);
    return TsResStrDup(owner, text);
}

// [SECTION] Selections around edits

void CollectActorTree(const ts_actor* actor, std::vector<const ts_actor*>& out)
{
    // Depth first, parent before children: root A with children B (which has child D) and C gives
    // A, B, D, C.
    if (actor == nullptr)
        return;
    out.push_back(actor);
    for (const ts_actor* child = actor->children; child != nullptr; child = child->next)
        CollectActorTree(child, out);
}

void ReleaseSelections(CTrellikDoc& document, const std::vector<const ts_model*>& models,
                       const std::vector<const ts_actor*>& actors,
                       const std::vector<const ts_actor*>& removed, uint32_t kinds)
{
    RenderEngine* engine = document.GetRenderEngine();
    if (engine != nullptr) {
        // Faces, vertices and edges are handled in that order, each only when its bit is set in
        // kinds.
        for (uint32_t kind : {kSelectionFaces, kSelectionVertices, kSelectionEdges}) {
            if ((kinds & kind) == 0)
                continue;
            SelectionSet* set = engine->GetSelection(kind);
            // A set is left alone when it is empty or when neither its model nor its actor is
            // among those given.
            if (set == nullptr || set->count == 0 ||
                !(Contains(models, set->model) || Contains(actors, set->actor) ||
                  Contains(removed, set->actor)))
                continue;
            // Edits made on the highlight copy reach the model before the set goes.
            if (kind == kSelectionFaces && set->highlightActor != nullptr)
                CommitSelectionFaces(set, 0, 0);
            // The set is cleared before the views hear about it, so the hint's empty set matches
            // the engine's state.
            engine->EditSelection(kind | kSelectionClear, nullptr);
            AnnounceEmptySelection(document, SetKindOf(kind));
        }
        SelectionSet* objects = engine->GetSelection(kSelectionObjects);
        // Only actors in removed leave the object selection; models and actors alone do not touch
        // it.
        if ((kinds & kSelectionObjects) != 0 && objects != nullptr && objects->count > 0) {
            std::vector<ts_actor*> going;
            for (uint32_t i = 0; i < objects->count; i++) {
                auto* actor = static_cast<ts_actor*>(objects->values[i]);
                if (Contains(removed, actor))
                    going.push_back(actor);
            }
            // Without room for the list the selection stays as it is; the undo records still go.
            SelectionSet* items =
                going.empty() ? nullptr : AllocSelectionSet(kSelectActors, uint32_t(going.size()));
            if (items != nullptr) {
                for (ts_actor* actor : going) {
                    SelectionItem item = {};
                    item.value = actor;
                    item.actor = actor;
                    AddToSelectionSet(items, &item);
                }
                // The temporary list is freed right away; the hint is then given the engine's own
                // object set, with 1 where AnnounceEmptySelection passes 0.
                engine->EditSelection(kSelectionObjects | kSelectionRemove, items);
                FreeSelectionSet(items);
                CSelectionHint hint;
                hint.SetKind(kHintSetGiven);
                hint.SetSelectionSet(objects, 1);
                document.UpdateAllViews(nullptr, Hint::SelectionChanged, &hint);
            }
        }
    }
    // Undo records go last, even without a render engine, once no selection names the actors.
    if (!removed.empty())
        DropUndoRecordsOfActors(removed);
}

void RemoveInternalActor(CTrellikDoc& document, ts_actor* actor)
{
    if (actor == nullptr)
        return;
    std::vector<const ts_actor*> tree;
    // The whole subtree is collected so that selections on the actor's children are released too,
    // before anything is freed.
    CollectActorTree(actor, tree);
    ReleaseSelections(document, {}, {}, tree,
                      kSelectionObjects | kSelectionFaces | kSelectionVertices | kSelectionEdges);
    // The actor is taken out of the hierarchy before it is freed.
    TsActorRemove(actor);
    TsActorFree(actor);
}

void ClearSelectionSet(RenderEngine& engine, uint32_t kind)
{
    SelectionSet* set = engine.GetSelection(kind);
    if (set == nullptr)
        return;
    // The model is read before the clear changes the set; object sets have no model to prepare
    // again.
    ts_model* model = kind == kSelectionObjects ? nullptr : set->model;
    // Only a face set keeps edited copies of its faces to write back.
    if ((set->kind & kSelectKindMask) == kSelectFaces && (set->kind & kSelectionKeepSecond) != 0)
        CommitSelectionFaces(set, 0, set->count);
    // The model is prepared again only when EditSelection reports that the clear happened.
    if (engine.EditSelection(kind | kSelectionClear, nullptr) && model != nullptr)
        TsModelUpdate(model, TS_MODU_ALL);
}
