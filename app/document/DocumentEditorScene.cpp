// DocumentEditorScene: the member editors' scene host (see the header).
#include "app/document/DocumentEditorScene.h"

#include "app/document/TrellikDoc.h"
#include "app/document/UndoStack.h"
#include "app/document/WorldObject.h"
#include "app/glue/SelectionSet.h"
#include "app/render/RenderConstants.h"
#include "app/render/RenderEngine.h"

#include <vector>

namespace {

// Depth first: the actor, then each child's whole subtree in sibling order.
void CollectActors(const ts_actor* actor, std::vector<const ts_actor*>& out)
{
    out.push_back(actor);
    for (const ts_actor* child = actor->children; child != nullptr; child = child->next)
        CollectActors(child, out);
}

} // namespace

// Without the document keeping the object, m_actor stays null, so every later ShownObject call
// answers null.
DocumentEditorScene::DocumentEditorScene(CTrellikDoc& document, CWorldObject* shown)
    : m_document(document), m_shown(shown),
      m_actor(shown != nullptr && document.HoldsWorldObject(shown) ? shown->GetActor() : nullptr)
{
}

CWorldObject* DocumentEditorScene::ShownObject() const
{
    CWorldObject* shown = m_shown.Get();
    // A different object or a freed one fails here, as does one whose actor was swapped since the
    // editor opened.
    if (shown == nullptr || m_actor == nullptr || !m_document.HoldsWorldObject(shown) ||
        shown->GetActor() != m_actor)
        return nullptr;
    return shown;
}

ts_actor* DocumentEditorScene::ShownActor()
{
    return ShownObject() != nullptr ? m_actor : nullptr;
}

void DocumentEditorScene::SelectMarker(ts_actor* marker)
{
    m_document.SelectActor(marker);
}

void DocumentEditorScene::ClearObjectSelection()
{
    m_document.ClearObjectSelection();
}

void DocumentEditorScene::ForgetMarker(ts_actor* marker)
{
    // A null marker touches neither the selections nor the undo steps.
    if (marker == nullptr)
        return;
    std::vector<const ts_actor*> actors;
    CollectActors(marker, actors);
    if (RenderEngine* engine = m_document.GetRenderEngine()) {
        // A selection is emptied whole when its actor is the marker or any actor below it; a set
        // that is missing or already empty is skipped.
        for (uint32_t kind : {kSelectionFaces, kSelectionVertices, kSelectionEdges}) {
            const SelectionSet* set = engine->GetSelection(kind);
            if (set == nullptr || set->count == 0)
                continue;
            for (const ts_actor* actor : actors)
                if (set->actor == actor) {
                    engine->EditSelection(kind | kSelectionClear, nullptr);
                    break;
                }
        }
    }
    // The undo steps are dropped even when there is no render engine.
    DropUndoRecordsOfActors(actors);
}

void DocumentEditorScene::MarkersChanged()
{
    CWorldObject* shown = ShownObject();
    // An object still kept by the document but no longer found under the root sends no hint.
    if (shown != nullptr && m_document.GetRootWorldObject()->FindWorldObject(shown) != nullptr)
        m_document.UpdateAllViews(nullptr, Hint::GameDataChanged, shown);
}

void DocumentEditorScene::RecordChanged()
{
    // Once the object is gone, the edit still marks the document as a whole modified.
    if (CWorldObject* shown = ShownObject())
        m_document.MarkObjectChanged(shown);
    else
        m_document.SetModifiedFlag(1);
}
