// The document's marks of changed objects. Each top-level object (a child of the root object)
// carries a mark while it holds edits its set on disk does not; the document is changed while any
// object is, and, for an edit made while it held no object, on its own account (the save it then
// offers is the root object's emergency save).
//
// An edit is counted against the objects it reached: a content hint's object, a hand mark's
// object, actor, model, material or pixelmap, or the objects of the command's edit scope. Where
// that cannot be told, every object is marked: one question too many rather than an edit lost. The
// marks name top-level objects only, kept in a short list that is checked against the root's
// children whenever it changes, so an object that left the tree takes its mark with it. The list
// and the edit scopes keep their objects by identity (WorldObjectRef): a mark or a scope never
// passes to a new object made at the address of one deleted.
#include "app/document/TrellikDoc.h"

#include "app/document/MaterialObject.h"
#include "app/document/PixelmapObject.h"
#include "app/document/WorldObject.h"
#include "app/glue/SelectionSet.h"
#include "app/render/RenderConstants.h"
#include "app/render/RenderEngine.h"
#include "app/render/SelectionHint.h"

#include <algorithm>
#include <strings.h>

namespace {

// Every actor of the tree below and including actor.
template <class Visit> bool AnyActor(const ts_actor* actor, const Visit& visit)
{
    if (actor == nullptr)
        return false;
    if (visit(actor))
        return true;
    for (const ts_actor* child = actor->children; child != nullptr; child = child->next)
        if (AnyActor(child, visit))
            return true;
    return false;
}

// The materials of an item: its own, or those of every leaf below a folder.
void CollectItemMaterials(const CMaterialObject* item, std::vector<const ts_material*>& out)
{
    if (item == nullptr)
        return;
    if (!item->IsFolder() && item->GetMaterial() != nullptr)
        out.push_back(item->GetMaterial());
    for (const CMaterialObject* child : item->GetChildren())
        CollectItemMaterials(child, out);
}

bool Listed(const std::vector<const ts_material*>& materials, const ts_material* material)
{
    return material != nullptr &&
           std::find(materials.begin(), materials.end(), material) != materials.end();
}

// Whether the actor or a face of its model uses one of the materials.
bool UsesMaterial(const ts_actor* actor, const std::vector<const ts_material*>& materials)
{
    if (Listed(materials, actor->material))
        return true;
    if (const ts_model* model = actor->model)
        for (int f = 0; f < model->nfaces; ++f)
            if (Listed(materials, model->faces[f].material))
                return true;
    return false;
}

bool DrawsWith(const ts_material* material, const ts_pixelmap* pixelmap)
{
    return material != nullptr &&
           (material->colour_map == pixelmap || material->screendoor == pixelmap ||
            material->index_shade == pixelmap || material->index_blend == pixelmap ||
            material->index_fog == pixelmap);
}

// Whether the item or one of its parents is folder.
bool HeldBy(const CMaterialObject* item, const CMaterialObject* folder)
{
    for (const CMaterialObject* p = item; p != nullptr; p = p->GetParent())
        if (p == folder)
            return true;
    return false;
}

// Whether the list keeps object (which exists now).
bool Keeps(const std::vector<WorldObjectRef>& kept, const CWorldObject* object)
{
    return std::any_of(kept.begin(), kept.end(),
                       [object](const WorldObjectRef& k) { return k.Is(object); });
}

void KeepOnce(std::vector<WorldObjectRef>& kept, CWorldObject* object)
{
    if (object != nullptr && !Keeps(kept, object))
        kept.push_back(WorldObjectRef(object));
}

} // namespace

// [SECTION] State

void CTrellikDoc::SettleMarks()
{
    const std::vector<CWorldObject*>& tops = m_rootObject->GetChildren();
    std::erase_if(m_changedObjects, [&](const WorldObjectRef& kept) {
        const CWorldObject* object = kept.Get();
        return object == nullptr || std::find(tops.begin(), tops.end(), object) == tops.end();
    });
    const int was = m_modified;
    m_modified = !m_changedObjects.empty() || m_documentChanged ? 1 : 0;
    if (m_modified != was && m_modifiedListener)
        m_modifiedListener(m_modified);
}

void CTrellikDoc::SetModifiedFlag(int modified)
{
    if (modified == 0) {
        m_changedObjects.clear();
        m_documentChanged = false;
        SettleMarks();
        return;
    }
    if (!m_editScopes.empty() && !m_editScopes.back().empty()) {
        // Copied: marking never opens or closes a scope, but the list is the scope's.
        const std::vector<WorldObjectRef> tops = m_editScopes.back();
        for (const WorldObjectRef& top : tops)
            MarkTop(top.Get());
        return;
    }
    MarkEveryObject();
}

void CTrellikDoc::SetModifiedListener(std::function<void(int)> listener)
{
    m_modifiedListener = std::move(listener);
}

void CTrellikDoc::MarkTop(CWorldObject* top)
{
    const std::vector<CWorldObject*>& tops = m_rootObject->GetChildren();
    // An object that left the tree meanwhile (a command deleted it) has nothing left to save.
    if (top != nullptr && std::find(tops.begin(), tops.end(), top) != tops.end())
        KeepOnce(m_changedObjects, top);
    SettleMarks();
}

void CTrellikDoc::MarkEveryObject()
{
    const std::vector<CWorldObject*>& tops = m_rootObject->GetChildren();
    if (tops.empty())
        m_documentChanged = true;
    for (CWorldObject* top : tops)
        KeepOnce(m_changedObjects, top);
    SettleMarks();
}

void CTrellikDoc::ForgetMark(const CWorldObject* top)
{
    if (top == m_rootObject)
        m_documentChanged = false;
    std::erase_if(m_changedObjects, [top](const WorldObjectRef& kept) { return kept.Is(top); });
    SettleMarks();
}

bool CTrellikDoc::IsObjectChanged(const CWorldObject* object) const
{
    if (object == m_rootObject)
        return m_documentChanged;
    return Keeps(m_changedObjects, object);
}

std::vector<CWorldObject*> CTrellikDoc::GetChangedObjects() const
{
    std::vector<CWorldObject*> changed;
    if (m_documentChanged)
        changed.push_back(m_rootObject);
    for (CWorldObject* top : m_rootObject->GetChildren())
        if (IsObjectChanged(top))
            changed.push_back(top);
    return changed;
}

CWorldObject* CTrellikDoc::TopLevelOf(const CWorldObject* object, bool* gone) const
{
    if (gone != nullptr)
        *gone = false;
    if (object == nullptr || object == m_rootObject)
        return nullptr;
    // A node taken out of the tree keeps its parent reference: parents are followed while they
    // exist (GetParent names none once the parent has gone).
    const CWorldObject* node = object;
    for (;;) {
        CWorldObject* parent = node->GetParent();
        if (parent == nullptr)
            return nullptr;
        if (parent == m_rootObject)
            break;
        node = parent;
    }
    const std::vector<CWorldObject*>& tops = m_rootObject->GetChildren();
    const auto it = std::find(tops.begin(), tops.end(), node);
    if (it != tops.end())
        return *it;
    // A top-level object taken out (with what was below it): its set on disk is as it was.
    if (gone != nullptr)
        *gone = true;
    return nullptr;
}

// [SECTION] Marks

void CTrellikDoc::MarkObjectChanged(const CWorldObject* object)
{
    bool gone = false;
    if (CWorldObject* top = TopLevelOf(object, &gone)) {
        MarkTop(top);
        return;
    }
    if (!gone)
        MarkEveryObject();
}

void CTrellikDoc::MarkActorChanged(const ts_actor* actor)
{
    // The editor's own helper actors have no object: the nearest holder above does.
    for (const ts_actor* a = actor; a != nullptr; a = a->parent)
        if (CWorldObject* object = FindWorldObjectByActor(a)) {
            MarkObjectChanged(object);
            return;
        }
    MarkEveryObject();
}

void CTrellikDoc::MarkModelChanged(const ts_model* model)
{
    bool found = false;
    for (CWorldObject* top : m_rootObject->GetChildren()) {
        bool uses = model != nullptr && AnyActor(top->GetActor(), [model](const ts_actor* a) {
                        return a->model == model;
                    });
        // A model of the set's file that no actor uses is saved with the set all the same.
        if (!uses && model != nullptr && model->identifier != nullptr)
            for (const std::string& name : top->GetSetModelNames())
                if (strcasecmp(name.c_str(), model->identifier) == 0)
                    uses = true;
        if (uses) {
            MarkTop(top);
            found = true;
        }
    }
    if (!found)
        MarkEveryObject();
}

void CTrellikDoc::MarkObjectsUsing(const std::vector<const ts_material*>& materials,
                                   const CMaterialObject* item)
{
    if (m_rootObject->GetChildren().empty()) {
        MarkEveryObject();
        return;
    }
    for (CWorldObject* top : m_rootObject->GetChildren()) {
        const CMaterialObject* folder = top->GetMaterialFolder();
        const bool held = item != nullptr && folder != nullptr && HeldBy(item, folder);
        std::vector<const ts_material*> ofFolder;
        CollectItemMaterials(folder, ofFolder);
        const bool inFolder =
            std::any_of(ofFolder.begin(), ofFolder.end(),
                        [&](const ts_material* m) { return Listed(materials, m); });
        if (held || inFolder || AnyActor(top->GetActor(), [&](const ts_actor* a) {
                return UsesMaterial(a, materials);
            }))
            MarkTop(top);
    }
}

void CTrellikDoc::MarkMaterialChanged(const CMaterialObject* item)
{
    if (item == nullptr) {
        MarkEveryObject();
        return;
    }
    std::vector<const ts_material*> materials;
    CollectItemMaterials(item, materials);
    MarkObjectsUsing(materials, item);
}

void CTrellikDoc::MarkPixelmapChanged(const ts_pixelmap* pixelmap)
{
    if (pixelmap == nullptr) {
        MarkEveryObject();
        return;
    }
    // The materials that draw with it, wherever an object meets them.
    std::vector<const ts_material*> materials;
    const auto note = [&](const ts_material* m) {
        if (DrawsWith(m, pixelmap) && !Listed(materials, m))
            materials.push_back(m);
    };
    for (CWorldObject* top : m_rootObject->GetChildren()) {
        AnyActor(top->GetActor(), [&](const ts_actor* a) {
            note(a->material);
            if (const ts_model* model = a->model)
                for (int f = 0; f < model->nfaces; ++f)
                    note(model->faces[f].material);
            return false;
        });
        std::vector<const ts_material*> ofFolder;
        CollectItemMaterials(top->GetMaterialFolder(), ofFolder);
        for (const ts_material* m : ofFolder)
            note(m);
    }
    MarkObjectsUsing(materials, nullptr);
}

void CTrellikDoc::MarkEdited(const HintObject& object)
{
    if (std::holds_alternative<std::monostate>(object)) {
        SetModifiedFlag(1);
    } else if (auto* const* world = std::get_if<CWorldObject*>(&object)) {
        if (*world == nullptr)
            SetModifiedFlag(1);
        else
            MarkObjectChanged(*world);
    } else if (auto* const* actor = std::get_if<ts_actor*>(&object)) {
        MarkActorChanged(*actor);
    } else if (auto* const* material = std::get_if<CMaterialObject*>(&object)) {
        MarkMaterialChanged(*material);
    } else if (auto* const* pixelmap = std::get_if<CPixelmapObject*>(&object)) {
        MarkPixelmapChanged(*pixelmap != nullptr ? (*pixelmap)->GetPixelmap() : nullptr);
    } else if (auto* const* selection = std::get_if<CSelectionHint*>(&object)) {
        const SelectionSet* set = *selection != nullptr ? (*selection)->GetSelectionSet() : nullptr;
        if (set == nullptr) {
            MarkEveryObject();
            return;
        }
        if ((set->kind & kSelectActors) != 0) {
            for (uint32_t i = 0; i < set->count && set->values != nullptr; ++i)
                MarkActorChanged(static_cast<const ts_actor*>(set->values[i]));
        } else {
            MarkActorChanged(set->actor);
            if (set->model != nullptr)
                MarkModelChanged(set->model);
        }
    } else {
        // Lights, palettes, cameras and backgrounds are in no set: a content hint carrying one
        // says more than its object tells.
        MarkEveryObject();
    }
}

// [SECTION] Edit scopes

std::vector<const ts_actor*> CTrellikDoc::SelectedActors(uint32_t kinds) const
{
    std::vector<const ts_actor*> actors;
    if (m_renderEngine == nullptr)
        return actors;
    for (uint32_t kind :
         {kSelectionObjects, kSelectionFaces, kSelectionVertices, kSelectionEdges}) {
        if ((kinds & kind) == 0)
            continue;
        const SelectionSet* set = m_renderEngine->GetSelection(kind);
        if (set == nullptr || set->count == 0)
            continue;
        if (kind == kSelectionObjects) {
            for (uint32_t i = 0; i < set->count && set->values != nullptr; ++i)
                actors.push_back(static_cast<const ts_actor*>(set->values[i]));
        } else if (set->actor != nullptr) {
            actors.push_back(set->actor);
        }
    }
    return actors;
}

namespace {

template <class T>
void AddOnce(std::vector<T*>& items, T* item)
{
    if (item != nullptr && std::find(items.begin(), items.end(), item) == items.end())
        items.push_back(item);
}

} // namespace

void CTrellikDoc::AddScopeObject(std::vector<WorldObjectRef>& tops,
                                 const CWorldObject* object) const
{
    if (object == m_rootObject)
        for (CWorldObject* top : m_rootObject->GetChildren())
            KeepOnce(tops, top);
    else
        KeepOnce(tops, TopLevelOf(object));
}

CTrellikDoc::EditScope::EditScope(CTrellikDoc& document,
                                  std::initializer_list<const CWorldObject*> objects)
    : m_document(document)
{
    std::vector<WorldObjectRef> tops;
    for (const CWorldObject* object : objects)
        document.AddScopeObject(tops, object);
    document.m_editScopes.push_back(std::move(tops));
}

CTrellikDoc::EditScope::EditScope(CTrellikDoc& document, const std::vector<const ts_actor*>& actors)
    : m_document(document)
{
    std::vector<WorldObjectRef> tops;
    std::vector<const ts_model*> models;
    for (const ts_actor* actor : actors) {
        for (const ts_actor* a = actor; a != nullptr; a = a->parent)
            if (const CWorldObject* object = document.FindWorldObjectByActor(a)) {
                document.AddScopeObject(tops, object);
                break;
            }
        if (actor != nullptr) {
            const ts_model* model = actor->model;
            AddOnce(models, model);
        }
    }
    // A model shared with actors of other objects changes for them too: each object's tree is
    // walked once for all the models.
    if (!models.empty())
        for (CWorldObject* top : document.m_rootObject->GetChildren())
            if (AnyActor(top->GetActor(), [&models](const ts_actor* a) {
                    return a->model != nullptr &&
                           std::find(models.begin(), models.end(), a->model) != models.end();
                }))
                KeepOnce(tops, top);
    document.m_editScopes.push_back(std::move(tops));
}

CTrellikDoc::EditScope::~EditScope()
{
    m_document.m_editScopes.pop_back();
}
