// The document: its scene roots and grid, its trees and lists with the hints every change sends,
// selections through the render engine, opening and saving a file set, and the items the render
// engine's find hooks hand it. Sections: construction, views, selections, world objects,
// materials, pixelmaps, lights and palettes, grid, lookups, new/open/save/close, project files,
// find-hook target.
#include "app/document/TrellikDoc.h"

#include "app/document/Archive.h"
#include "app/document/LightObject.h"
#include "app/document/MaterialObject.h"
#include "app/document/PaletteObject.h"
#include "app/document/PixelmapObject.h"
#include "app/document/UndoStack.h"
#include "app/document/WorldObject.h"
#include "app/glue/EngineLayer.h"
#include "app/glue/SelectionSet.h"
#include "app/render/RenderEngine.h"
#include "app/render/SelectionHint.h"
#include "platform/AtomicFileGroup.h"
#include "platform/EndedSaves.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/Ui.h"

#include <algorithm>
#include <cassert>
#include <filesystem>
#include <unistd.h>
#include <utility>

namespace {

constexpr const char* kWorldName = "World";
constexpr const char* kObjectsName = "Objects";
constexpr const char* kLightsName = "Lights";
constexpr const char* kClippersName = "Clippers";
constexpr const char* kMaterialsName = "Materials";
constexpr const char* kPixelmapsName = "Pixelmaps";
constexpr const char* kShadeTablesName = "Shade Tables";
constexpr const char* kBlendTablesName = "Blend Tables";
constexpr const char* kNoIdentifier = "NO_IDENTIFIER";
constexpr const char* kGridModelName = "__INTERNAL_GRID_MODEL";
constexpr const char* kGridMaterialName = "__INTERNAL_GRID_MATERIAL";
constexpr uint32_t kGridMaterialFlags = 0x1000;
constexpr uint16_t kGridModelFlags = 0x81;
// Edge flags of the grid's faces: bit 0 hides the side AB, bit 1 BC, bit 2 CA.
constexpr uint8_t kGridCellFlags = TS_FACEF_COULD_HIDE_V1V2;
constexpr uint8_t kGridFarColumnFlags = TS_FACEF_COULD_HIDE_V0V1 | TS_FACEF_COULD_HIDE_V1V2;
constexpr uint8_t kGridTopRowFlags = TS_FACEF_COULD_HIDE_V1V2 | TS_FACEF_COULD_HIDE_V2V0;
constexpr uint8_t kGridLastFlags = TS_FACEF_COULD_HIDE_V1V2;
// Sends Hint::MaterialsReloaded once more after an open.
constexpr uint32_t kOpenOptionFlag = kStateMaterialPen;

constexpr const char* kNoObjectSelected =
    "No object is currently selected.\nPlease select an object and then try again.";
constexpr const char* kTooManySelected =
    "Too many objects are selected.\nPlease make sure that only one object is selected then try "
    "again.";
constexpr const char* kSorryCaption = platform::kCaptionSorryDot;

// Selection set kinds of the hints.
constexpr uint32_t kObjectSetKind = kSelectActors;
constexpr uint32_t kClearedSetKind = 64;

// Collects depth first: the actor itself, then each child's whole subtree before the next sibling.
// The caller's list is appended to, not cleared.
void CollectActors(const ts_actor* actor, std::vector<const ts_actor*>& out)
{
    out.push_back(actor);
    for (const ts_actor* child = actor->children; child != nullptr; child = child->next)
        CollectActors(child, out);
}

template <class T> void Forget(std::vector<T*>& list, const T* item)
{
    // Removes every copy of the pointer; a pointer not in the list changes nothing.
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// The item, which exists now, out of a list of kept ones.
template <class T> void Forget(std::vector<ObjectRef<T>>& list, const T* item)
{
    std::erase_if(list, [item](const ObjectRef<T>& kept) { return kept.Is(item); });
}

std::string CurrentFolder()
{
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    // Gives an empty string when the current folder cannot be read.
    return error ? std::string() : here.string();
}

} // namespace

// [SECTION] Construction

CTrellikDoc::CTrellikDoc()
{
    // The material hooks are installed before any item is made; the destructor clears the extras
    // access again as its last step.
    InstallMaterialExtrasAccess();
    InstallMaterialSelectableQuery();
    BuildSceneRoots();
    m_workingFolder = CurrentFolder();
}

void CTrellikDoc::BuildSceneRoots()
{
    // The world actor is made first. The grid, the objects' root actor and the lights and clippers
    // actors all hang below it, so freeing it in the destructor frees them too.
    m_worldActor = TsActorAllocate(TS_ACTOR_NONE, nullptr);
    m_worldActor->identifier = TsResStrDup(m_worldActor, kWorldName);

    BuildGrid(kDefaultGridWidth, kDefaultGridDepth, kDefaultGridCells, kDefaultGridCells);
    m_gridShown = 0;
    if (m_gridActor != nullptr)
        TsActorAdd(m_worldActor, m_gridActor);
    m_gridShown = 1;

    // The objects' root owns its actor. That actor is added under the world and points back at the
    // root through its user field.
    m_rootObject = new CWorldObject(kObjectsName, TS_ACTOR_NONE);
    m_objectRootActor = m_rootObject->GetActor();
    m_objectRootActor->render_style = TS_RSTYLE_FACES;
    m_rootObject->SetWorldActor(m_worldActor);
    TsActorAdd(m_worldActor, m_objectRootActor);
    m_objectRootActor->user = m_rootObject;
    m_rootObject->SetFixedLink(1);

    m_materialRoot = new CMaterialObject;
    m_materialRoot->MakeFolder();
    m_materialRoot->SetName(kMaterialsName);
    m_materialRoot->SetContainer(1);

    m_pixelmapRoot = new CPixelmapObject(kPixelmapKindTexture);
    m_shadeTableRoot = new CPixelmapObject(kPixelmapKindShadeTable);
    m_blendTableRoot = new CPixelmapObject(kPixelmapKindBlendTable);
    // Each of the three pixelmap roots becomes a named folder, so it never enters a registry
    // itself, while AddChild registers every item put under it.
    const std::pair<CPixelmapObject*, const char*> roots[] = {
        {m_pixelmapRoot, kPixelmapsName},
        {m_shadeTableRoot, kShadeTablesName},
        {m_blendTableRoot, kBlendTablesName},
    };
    for (const auto& [root, name] : roots) {
        root->MakeFolder();
        root->SetName(name);
    }

    m_lightsActor = TsActorAllocate(TS_ACTOR_NONE, nullptr);
    m_clippersActor = TsActorAllocate(TS_ACTOR_NONE, nullptr);
    TsActorAdd(m_worldActor, m_lightsActor);
    TsActorAdd(m_worldActor, m_clippersActor);
    m_lightsActor->identifier = TsResStrDup(m_lightsActor, kLightsName);
    m_clippersActor->identifier = TsResStrDup(m_clippersActor, kClippersName);
}

CTrellikDoc::~CTrellikDoc()
{
    // Views are gone by now: nothing more is announced.
    m_views.clear();
    // DeleteContents runs while the render engine is still attached, so its selection clears reach
    // the engine. The engine and the find-hook target are dropped only afterwards.
    DeleteContents();
    SetRenderEngine(nullptr);
    delete m_rootObject;
    CMaterialObject::DeleteTree(m_materialRoot);
    CPixelmapObject::DeleteTree(m_pixelmapRoot);
    CPixelmapObject::DeleteTree(m_shadeTableRoot);
    CPixelmapObject::DeleteTree(m_blendTableRoot);
    // The grid is freed before the world actor. This takes the grid actor out of the world and its
    // model out of the model registry first.
    FreeGrid();
    if (m_gridMaterial != nullptr)
        TsMaterialFree(m_gridMaterial);
    // The lights and clippers actors (and whatever else hangs there) go with the world.
    TsActorFree(m_worldActor);
    SetMaterialExtrasAccess(nullptr);
}

// [SECTION] Views

void CTrellikDoc::AddView(DocumentView* view)
{
    if (view != nullptr && std::find(m_views.begin(), m_views.end(), view) == m_views.end())
        m_views.push_back(view);
}

void CTrellikDoc::RemoveView(DocumentView* view)
{
    Forget(m_views, view);
}

void CTrellikDoc::UpdateAllViews(DocumentView* sender, Hint hint, const HintObject& object)
{
    // Only hints of content scope mark the document edited. RefreshViews below sends a hint
    // without marking anything, for changes that alter only what is shown.
    if (ScopeOfHint(hint) == HintScope::Content)
        MarkEdited(object);
    Broadcast(sender, hint, object);
}

void CTrellikDoc::RefreshViews(DocumentView* sender, Hint hint, const HintObject& object)
{
    Broadcast(sender, hint, object);
}

void CTrellikDoc::Broadcast(DocumentView* sender, Hint hint, const HintObject& object)
{
    // The loop walks a copy, and each view is checked against the live list before it is told. A
    // view removed by an earlier view's OnUpdate is skipped; one added meanwhile waits for the
    // next hint. The sender never hears its own hint.
    const std::vector<DocumentView*> views = m_views;
    for (DocumentView* view : views) {
        if (view == sender || std::find(m_views.begin(), m_views.end(), view) == m_views.end())
            continue;
        view->OnUpdate(sender, hint, object);
    }
}

// [SECTION] Selections

void CTrellikDoc::EditSelection(uint32_t code)
{
    // Without a render engine, selection edits do nothing.
    if (m_renderEngine != nullptr)
        m_renderEngine->EditSelection(code, nullptr);
}

void CTrellikDoc::AnnounceSelection(uint32_t hintKind, uint32_t setKind)
{
    CSelectionHint hint;
    hint.SetKind(hintKind);
    // A set of the kind is made here and sent through a selection-change hint with no sender, so
    // every view hears of it.
    hint.SetSelectionSet(AllocSelectionSet(setKind, 0), 0);
    UpdateAllViews(nullptr, Hint::SelectionChanged, &hint);
}

void CTrellikDoc::ClearSelectionsWithin(CWorldObject* object)
{
    if (m_renderEngine == nullptr || object->GetActor() == nullptr)
        return;
    std::vector<const ts_actor*> actors;
    CollectActors(object->GetActor(), actors);
    // The views hear of each set that empties, so that none lists items of the object gone.
    constexpr std::pair<uint32_t, uint32_t> kKinds[] = {{kSelectionFaces, kSelectFaces},
                                                        {kSelectionVertices, kSelectVertices},
                                                        {kSelectionEdges, kSelectEdges}};
    for (const auto& [kind, setKind] : kKinds) {
        const SelectionSet* set = m_renderEngine->GetSelection(kind);
        if (set != nullptr && set->count > 0 &&
            std::find(actors.begin(), actors.end(), set->actor) != actors.end()) {
            m_renderEngine->EditSelection(kind | kSelectionClear, nullptr);
            AnnounceSelection(kHintSetGiven, setKind);
        }
    }
}

// [SECTION] World objects

int CTrellikDoc::AddActorObject(ts_actor* actor)
{
    assert(actor != nullptr && "AddActorObject: no actor");
    if (actor == nullptr)
        return 0;
    // An unnamed actor takes its model's identifier. When there is no model, or the model is
    // unnamed, it takes kNoIdentifier.
    if (actor->identifier == nullptr) {
        const char* name = actor->model != nullptr && actor->model->identifier != nullptr
                               ? actor->model->identifier
                               : kNoIdentifier;
        actor->identifier = TsResStrDup(actor, name);
    }
    CWorldObject* object = new CWorldObject(actor);
    // New actor objects always go under the objects' root.
    m_rootObject->AddChild(object, 1);
    UpdateAllViews(nullptr, Hint::WorldObjectAdded, object);
    return 1;
}

int CTrellikDoc::AddWorldObject(CWorldObject* parent, CWorldObject* object)
{
    assert(object != nullptr && object->GetActor() != nullptr && "AddWorldObject: no actor");
    if (object == nullptr || object->GetActor() == nullptr)
        return 0;
    CWorldObject* to = parent != nullptr ? parent : m_rootObject;
    // The object is taken off the detached list first, so an object put back is not deleted later
    // by DeleteTakenOutItems.
    Forget(m_detachedObjects, object);
    to->AddChild(object, 1);
    UpdateAllViews(nullptr, Hint::WorldObjectAdded, object);
    return 1;
}

int CTrellikDoc::DetachWorldObject(CWorldObject* object)
{
    assert(object != nullptr && object->GetParent() != nullptr && "DetachWorldObject: no parent");
    // The objects' root is never detached, whatever the assertion sees.
    if (object == nullptr || object->GetParent() == nullptr || object == m_rootObject)
        return 0;
    // What refers to the object's actors goes first: their selections and undo steps.
    ClearSelectionsWithin(object);
    // The whole object selection is cleared, not only the entries inside this object.
    EditSelection(kSelectionObjects | kSelectionClear);
    if (object->GetActor() != nullptr) {
        std::vector<const ts_actor*> actors;
        CollectActors(object->GetActor(), actors);
        // Undo steps that name any actor of the subtree are dropped before the subtree leaves the
        // tree.
        DropUndoRecordsOfActors(actors);
    }
    object->GetParent()->RemoveChild(object, 1);
    Forget(m_detachedObjects, object);
    // The object is kept by reference, not deleted. It may be added back, and DeleteTakenOutItems
    // deletes it only if it still hangs nowhere when the document is emptied.
    m_detachedObjects.push_back(WorldObjectRef(object));
    // A top-level object takes its mark along: its set on disk is as it was.
    SettleMarks();
    UpdateAllViews(nullptr, Hint::WorldObjectRemoved, object);
    AnnounceSelection(kHintSetGiven, kObjectSetKind);
    return 1;
}

int CTrellikDoc::DeleteWorldObject(CWorldObject* object)
{
    if (!DetachWorldObject(object))
        return 0;
    Forget(m_detachedObjects, object);
    // The object is removed from the detached list before it is deleted, so the list keeps no
    // entry for it.
    delete object;
    return 1;
}

int CTrellikDoc::DeleteObjectOfActor(ts_actor* actor)
{
    CWorldObject* object = FindWorldObjectByActor(actor);
    // An actor with no object in the tree, or the root's own actor, deletes nothing.
    if (object == nullptr || object == m_rootObject)
        return 0;
    return DeleteWorldObject(object);
}

int CTrellikDoc::MoveWorldObject(CWorldObject* object, CWorldObject* newParent)
{
    assert(object != nullptr && "MoveWorldObject: no object");
    CWorldObject* to = newParent != nullptr ? newParent : m_rootObject;
    if (object == nullptr || object == m_rootObject || object->GetActor() == nullptr ||
        to->GetActor() == nullptr)
        return 0;
    // Under itself or one of its own descendants the object would hang in a loop.
    if (object->FindWorldObject(to) != nullptr)
        return 0;
    ts_actor* actor = object->GetActor();
    // When the object is already under the new parent, nothing moves and the call still succeeds.
    if (actor->parent == to->GetActor())
        return 1;
    ts_matrix34 m;
    // The actor's placement relative to its new parent is taken while it still hangs at its old
    // place. The transform set after the move therefore keeps the actor where it was in the world.
    TsActorToActorMatrix34(&m, actor, to->GetActor());
    DetachWorldObject(object);
    AddWorldObject(to, object);
    // A placement of a kind that holds no rotation or scale cannot keep its place otherwise.
    if (actor->t.type == TS_TRANSFORM_IDENTITY || actor->t.type == TS_TRANSFORM_TRANSLATION)
        actor->t.type = TS_TRANSFORM_MATRIX34;
    TsMatrix34ToTransform(&actor->t, &m);
    // The objects it left and joined are marked by the hints of its removal and addition.
    RefreshViews(nullptr, Hint::Redraw);
    return 1;
}

int CTrellikDoc::SelectWorldObject(CWorldObject* object)
{
    // A null object selects the first top-level object; with an empty tree nothing is selected and
    // 0 is returned. An object outside the tree is refused.
    if (object == nullptr) {
        if (m_rootObject->GetChildren().empty())
            return 0;
        object = m_rootObject->GetChildren().front();
    } else if (m_rootObject->FindWorldObject(object) == nullptr) {
        return 0;
    }
    return SelectActor(object->GetActor());
}

int CTrellikDoc::SelectActor(ts_actor* actor, ActorSelectionNotice notice)
{
    if (actor == nullptr)
        return 0;
    // A one-item set holding the actor. The engine takes it after its object selection is cleared,
    // so it replaces the selection instead of adding to it.
    SelectionSet* set = AllocSelectionSet(kObjectSetKind, 1);
    if (set == nullptr)
        return 0;
    SelectionItem item = {};
    item.value = actor;
    item.actor = actor;
    AddToSelectionSet(set, &item);
    if (m_renderEngine != nullptr) {
        m_renderEngine->EditSelection(kSelectionObjects | kSelectionClear, nullptr);
        m_renderEngine->EditSelection(kSelectionObjects | kSelectionAdd, set);
        // On before the hint: the views draw the new selection as they hear of it.
        if (notice == ActorSelectionNotice::HighlightAndHint)
            m_renderEngine->HighlightSelection(kSelectionObjects | kSelectionHighlightOn);
    }
    // With RedrawOnly no hint carries the set, so it is freed here; otherwise the hint takes it
    // over.
    if (notice == ActorSelectionNotice::RedrawOnly) {
        FreeSelectionSet(set);
    } else {
        CSelectionHint hint;
        hint.SetKind(kHintSetGiven);
        hint.SetSelectionSet(set, 0); // the hint frees it
        UpdateAllViews(nullptr, Hint::SelectionChanged, &hint);
    }
    // Every notice except HintOnly also redraws the views.
    if (notice != ActorSelectionNotice::HintOnly)
        RefreshViews(nullptr, Hint::Redraw);
    return 1;
}

int CTrellikDoc::ClearObjectSelection()
{
    EditSelection(kSelectionObjects | kSelectionClear);
    AnnounceSelection(kHintSetGiven, kObjectSetKind);
    return 1;
}

CWorldObject* CTrellikDoc::GetSelectedWorldObject(int quiet)
{
    // The counts stay 0 without a render engine, so the result is then null, with the message
    // unless quiet is set.
    uint32_t objects = 0, faces = 0, vertices = 0, edges = 0;
    if (m_renderEngine != nullptr)
        m_renderEngine->GetSelectionCounts(&objects, &faces, &vertices, &edges);
    const unsigned kSorryType = platform::kMbOkInformation;
    if (objects == 0) {
        if (!quiet)
            platform::Ui().messageBox->Show(kNoObjectSelected, kSorryCaption, kSorryType);
        return nullptr;
    }
    if (objects > 1) {
        if (!quiet)
            platform::Ui().messageBox->Show(kTooManySelected, kSorryCaption, kSorryType);
        return nullptr;
    }
    const SelectionSet* set = m_renderEngine->GetSelection(kSelectionObjects);
    // The counts and the set are read separately. A set that turns out empty still gives null, and
    // then no message is shown.
    if (set == nullptr || set->count == 0 || set->values == nullptr)
        return nullptr;
    // The actor's user field is only a hint: the object must be one of the tree's.
    return FindWorldObjectByActor(static_cast<const ts_actor*>(set->values[0]));
}

// [SECTION] Materials

CMaterialObject* CTrellikDoc::CreateMaterial(const char* name, CMaterialObject* folder)
{
    if (name == nullptr)
        return nullptr;
    // When the material could not be made, the item is deleted and null returned; nothing is added
    // or announced.
    CMaterialObject* item = new CMaterialObject(name);
    if (item->GetMaterial() == nullptr) {
        delete item;
        return nullptr;
    }
    AddMaterial(folder, item);
    return item;
}

int CTrellikDoc::AddMaterial(CMaterialObject* folder, CMaterialObject* item)
{
    assert(item != nullptr && "AddMaterial: no item");
    if (item == nullptr)
        return 0;
    // Folders always go to the root. A leaf goes to the given folder, or to the root when none is
    // given.
    CMaterialObject* to = item->IsFolder() || folder == nullptr ? m_materialRoot : folder;
    Forget(m_removedMaterials, item);
    to->AddChild(item, 1);
    UpdateAllViews(nullptr, Hint::MaterialAdded, item);
    return 1;
}

int CTrellikDoc::RemoveMaterial(CMaterialObject* item)
{
    assert(item != nullptr && item->GetParent() != nullptr && "RemoveMaterial: no parent");
    if (item == nullptr || item->GetParent() == nullptr)
        return 0;
    CMaterialObject* parent = item->GetParent();
    parent->RemoveChild(item);
    Forget(m_removedMaterials, item);
    // The item is kept by reference and is deleted by DeleteTakenOutItems unless it is added
    // again.
    m_removedMaterials.push_back(MaterialItemRef(item));
    // The views still see where the item was while they hear of it.
    item->SetParent(parent);
    UpdateAllViews(nullptr, Hint::MaterialRemoved, item);
    // The parent is cleared again after the hint. DeleteTakenOutItems relies on this, because it
    // deletes only removed items that have no parent.
    item->SetParent(nullptr);
    return 1;
}

int CTrellikDoc::RenameMaterial(CMaterialObject* item, const char* name)
{
    if (item == nullptr || name == nullptr)
        return 0;
    item->SetName(name);
    UpdateAllViews(nullptr, Hint::MaterialRenamed, item);
    return 1;
}

int CTrellikDoc::SelectMaterial(CMaterialObject* item)
{
    // Only items in the material tree can be selected.
    if (item == nullptr || m_materialRoot->FindItem(item) == nullptr)
        return 0;
    // A folder is announced but becomes neither the current nor a recent material.
    if (item->IsFolder()) {
        UpdateAllViews(nullptr, Hint::MaterialFolderSelected, item);
        return 1;
    }
    m_currentMaterial = item;
    PushRecentMaterial(item);
    UpdateAllViews(nullptr, Hint::MaterialSelected, m_currentMaterial);
    return 1;
}

CMaterialObject* CTrellikDoc::GetRecentMaterial(int index) const
{
    if (index == -1)
        return m_currentMaterial;
    // An index of -1 asks for the current material; any other index outside 0 to m_recentCount-1
    // gives null.
    if (index < 0 || index >= m_recentCount)
        return nullptr;
    return m_recentMaterials[index];
}

void CTrellikDoc::PushRecentMaterial(CMaterialObject* item)
{
    // Example with four slots holding [A,B,C,D]: pushing C shifts A and B down, giving [C,A,B,D].
    // Pushing a new E instead starts at the last slot, so D drops off: [E,A,B,C].
    int at = m_recentCount - 1;
    for (int k = 0; k < m_recentCount; ++k)
        if (m_recentMaterials[k] == item) {
            at = k;
            break;
        }
    for (int k = at; k > 0; --k)
        m_recentMaterials[k] = m_recentMaterials[k - 1];
    m_recentMaterials[0] = item;
}

// [SECTION] Pixelmaps, shade tables and blend tables

const CTrellikDoc::PixelmapFamily& CTrellikDoc::FamilyOf(int kind)
{
    // One row per kind, indexed by the kind's value (0 texture, 1 shade table, 2 blend table), so
    // kind must be one of the three. The member pointers pick the root and current item; the hints
    // are the messages each family sends.
    static const PixelmapFamily kFamilies[] = {
        {&CTrellikDoc::m_pixelmapRoot, &CTrellikDoc::m_currentPixelmap, kPixelmapKindTexture,
         Hint::PixelmapAdded, Hint::PixelmapRemoved, Hint::PixelmapSelected},
        {&CTrellikDoc::m_shadeTableRoot, &CTrellikDoc::m_currentShadeTable, kPixelmapKindShadeTable,
         Hint::ShadeTableAdded, Hint::ShadeTableRemoved, Hint::ShadeTableSelected},
        {&CTrellikDoc::m_blendTableRoot, &CTrellikDoc::m_currentBlendTable, kPixelmapKindBlendTable,
         Hint::BlendTableAdded, Hint::BlendTableRemoved, Hint::BlendTableSelected},
    };
    return kFamilies[kind];
}

CPixelmapObject* CTrellikDoc::CreateInFamily(const PixelmapFamily& family, const char* name)
{
    if (name == nullptr)
        return nullptr;
    // A new 256 by 256 item, deleted again when its pixelmap could not be allocated.
    CPixelmapObject* item = new CPixelmapObject(name, family.kind);
    if (item->GetPixelmap() == nullptr) {
        delete item;
        return nullptr;
    }
    // Items made here always go straight under the family's root.
    AddToFamily(family, nullptr, item);
    return item;
}

int CTrellikDoc::AddToFamily(const PixelmapFamily& family, CPixelmapObject* folder,
                             CPixelmapObject* item)
{
    assert(item != nullptr && "adding no pixelmap item");
    if (item == nullptr)
        return 0;
    // A null folder means the family's root. AddChild registers the item in the registry of its
    // kind.
    CPixelmapObject* to = folder != nullptr ? folder : this->*family.root;
    Forget(m_removedPixelmaps, item);
    to->AddChild(item);
    UpdateAllViews(nullptr, family.added, item);
    return 1;
}

int CTrellikDoc::RemoveFromFamily(const PixelmapFamily& family, CPixelmapObject* item)
{
    assert(item != nullptr && item->GetParent() != nullptr && "removing a pixelmap item");
    if (item == nullptr || item->GetParent() == nullptr)
        return 0;
    item->GetParent()->RemoveChild(item);
    Forget(m_removedPixelmaps, item);
    // RemoveChild has already cleared the item's parent when the views hear of the removal.
    m_removedPixelmaps.push_back(PixelmapItemRef(item));
    UpdateAllViews(nullptr, family.removed, item);
    return 1;
}

int CTrellikDoc::SelectInFamily(const PixelmapFamily& family, CPixelmapObject* item)
{
    // Only items in the family's own tree can be selected; the hint carries the new current item.
    if (item == nullptr || (this->*family.root)->FindItem(item) == nullptr)
        return 0;
    this->*family.current = item;
    UpdateAllViews(nullptr, family.selected, this->*family.current);
    return 1;
}

// The size arguments are not used: every new item is 256 by 256.
CPixelmapObject* CTrellikDoc::CreatePixelmap(const char* name, int, int, int)
{
    return CreateInFamily(FamilyOf(kPixelmapKindTexture), name);
}

int CTrellikDoc::AddPixelmap(CPixelmapObject* folder, CPixelmapObject* item)
{
    return AddToFamily(FamilyOf(kPixelmapKindTexture), folder, item);
}

int CTrellikDoc::RemovePixelmap(CPixelmapObject* item)
{
    return RemoveFromFamily(FamilyOf(kPixelmapKindTexture), item);
}

int CTrellikDoc::SelectPixelmap(CPixelmapObject* item)
{
    return SelectInFamily(FamilyOf(kPixelmapKindTexture), item);
}

CPixelmapObject* CTrellikDoc::CreateShadeTable(const char* name, int, int, int)
{
    return CreateInFamily(FamilyOf(kPixelmapKindShadeTable), name);
}

int CTrellikDoc::AddShadeTable(CPixelmapObject* folder, CPixelmapObject* item)
{
    return AddToFamily(FamilyOf(kPixelmapKindShadeTable), folder, item);
}

int CTrellikDoc::RemoveShadeTable(CPixelmapObject* item)
{
    return RemoveFromFamily(FamilyOf(kPixelmapKindShadeTable), item);
}

int CTrellikDoc::SelectShadeTable(CPixelmapObject* item)
{
    return SelectInFamily(FamilyOf(kPixelmapKindShadeTable), item);
}

CPixelmapObject* CTrellikDoc::CreateBlendTable(const char* name, int, int, int)
{
    return CreateInFamily(FamilyOf(kPixelmapKindBlendTable), name);
}

int CTrellikDoc::AddBlendTable(CPixelmapObject* folder, CPixelmapObject* item)
{
    return AddToFamily(FamilyOf(kPixelmapKindBlendTable), folder, item);
}

int CTrellikDoc::RemoveBlendTable(CPixelmapObject* item)
{
    return RemoveFromFamily(FamilyOf(kPixelmapKindBlendTable), item);
}

int CTrellikDoc::SelectBlendTable(CPixelmapObject* item)
{
    return SelectInFamily(FamilyOf(kPixelmapKindBlendTable), item);
}

// [SECTION] Lights and palettes

CLightObject* CTrellikDoc::CreateLight(int)
{
    // The light's actor is made here and handed to the light item together with the lights actor;
    // the int argument is not used.
    ts_actor* actor = TsActorAllocate(TS_ACTOR_LIGHT, nullptr);
    if (actor == nullptr)
        return nullptr;
    CLightObject* item = new CLightObject(m_lightsActor, actor);
    AddLight(item);
    return item;
}

int CTrellikDoc::AddLight(CLightObject* item)
{
    if (item == nullptr)
        return 0;
    m_lights.push_back(item);
    UpdateAllViews(nullptr, Hint::LightAdded, item);
    return 1;
}

int CTrellikDoc::DeleteLight(CLightObject* item)
{
    auto it = std::find(m_lights.begin(), m_lights.end(), item);
    if (item == nullptr || it == m_lights.end())
        return 0;
    m_lights.erase(it);
    // Deleting any light clears the current light, even when a different light was current.
    m_currentLight = nullptr;
    UpdateAllViews(nullptr, Hint::LightRemoved, item);
    delete item;
    return 1;
}

CPaletteObject* CTrellikDoc::AddPalette(CPaletteObject* item)
{
    if (item == nullptr)
        return nullptr;
    // The palette is listed and announced; the document deletes it together with its other
    // contents.
    m_palettes.push_back(item);
    UpdateAllViews(nullptr, Hint::PaletteAdded, item);
    return item;
}

int CTrellikDoc::ApplyPalette(CPaletteObject* item)
{
    if (item == nullptr)
        return 0;
    // Applying a palette only tells the views; the document keeps no current palette.
    UpdateAllViews(nullptr, Hint::PaletteApplied, item);
    return 1;
}

// [SECTION] Grid

void CTrellikDoc::ShowGrid()
{
    // The grid is added to the world only when it exists and does not hang anywhere yet. The flag
    // is set even when there is no grid.
    if (!m_gridShown && m_gridActor != nullptr && m_gridActor->parent == nullptr)
        TsActorAdd(m_worldActor, m_gridActor);
    m_gridShown = 1;
    UpdateAllViews(nullptr, Hint::GridChanged);
}

void CTrellikDoc::HideGrid()
{
    if (m_gridShown && m_gridActor != nullptr && m_gridActor->parent != nullptr)
        TsActorRemove(m_gridActor);
    m_gridShown = 0;
    UpdateAllViews(nullptr, Hint::GridChanged);
}

void CTrellikDoc::ToggleGrid()
{
    if (m_gridShown)
        HideGrid();
    else
        ShowGrid();
    UpdateAllViews(nullptr, Hint::GridChanged);
}

void CTrellikDoc::FreeGrid()
{
    if (m_gridActor == nullptr)
        return;
    if (m_gridActor->parent != nullptr)
        TsActorRemove(m_gridActor);
    // The model is detached from the actor and taken out of the model registry before being freed,
    // and only then is the actor freed.
    if (ts_model* model = m_gridActor->model) {
        m_gridActor->model = nullptr;
        TsModelRemove(model);
        TsModelFree(model);
    }
    TsActorFree(m_gridActor);
    m_gridActor = nullptr;
}

int CTrellikDoc::SetGridParameters(float width, float depth, int xCells, int zCells)
{
    const int wasShown = m_gridShown;
    // The grid is hidden and freed before the new one is built. If the build fails, the grid stays
    // gone and hidden, and the old size is kept, because BuildGrid stores the size only after its
    // checks and allocations pass.
    HideGrid();
    FreeGrid();
    const int built = BuildGrid(width, depth, xCells, zCells);
    if (built && wasShown)
        ShowGrid();
    UpdateAllViews(nullptr, Hint::GridChanged);
    return built;
}

void CTrellikDoc::GetGridParameters(float* width, float* depth, int* xCells, int* zCells) const
{
    *width = m_gridWidth;
    *depth = m_gridDepth;
    *xCells = m_gridXCells;
    *zCells = m_gridZCells;
}

int CTrellikDoc::BuildGrid(float width, float depth, int nx, int nz)
{
    // Written as negated comparisons, these checks also refuse NaN sizes.
    if (!(width > 0.0f) || !(depth > 0.0f) || nx <= 0 || nz <= 0)
        return 0;
    // The model's counts are 16 bits wide.
    const int64_t vertices = int64_t(nx + 1) * int64_t(nz + 1);
    // Faces: one per cell, plus nz-1 along the far column, nx-1 along the top row, and one last
    // face. Example: nx = nz = 2 gives 9 vertices and 4 + 1 + 1 + 1 = 7 faces, while nx = nz = 255
    // gives 65536 vertices and is refused.
    const int64_t faces = int64_t(nx) * nz + nx + nz - 1;
    if (vertices > UINT16_MAX || faces > UINT16_MAX)
        return 0;
    ts_actor* actor = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
    ts_model* model = TsModelAllocate(kGridModelName, int32_t(vertices), int32_t(faces));
    if (actor == nullptr || model == nullptr) {
        if (actor != nullptr)
            TsActorFree(actor);
        if (model != nullptr)
            TsModelFree(model);
        return 0;
    }
    m_gridWidth = width;
    m_gridDepth = depth;
    m_gridXCells = nx;
    m_gridZCells = nz;
    model->flags = kGridModelFlags;
    // The grid material is made once and kept across rebuilds; the destructor frees it.
    if (m_gridMaterial == nullptr)
        m_gridMaterial = TsMaterialAllocate(kGridMaterialName);
    if (m_gridMaterial != nullptr)
        m_gridMaterial->flags = kGridMaterialFlags;

    const int row = nx + 1;
    for (int j = 0; j <= nz; ++j)
        for (int i = 0; i <= nx; ++i) {
            ts_vector3& p = model->vertices[j * row + i].p;
            // Vertices are laid out row by row along x, centred on the origin at height 0. For
            // example, width 10 with nx = 2 gives x = -5, 0 and 5.
            p.v[0] = float(i) * (width / float(nx)) - width / 2.0f;
            p.v[1] = 0.0f;
            p.v[2] = float(j) * (depth / float(nz)) - depth / 2.0f;
        }
    int f = 0;
    // Writes face f and then advances f. Every face uses the grid material and no smoothing group.
    auto face = [&](int a, int b, int c, uint8_t flags) {
        ts_face& out = model->faces[f++];
        out.vertices[0] = uint16_t(a);
        out.vertices[1] = uint16_t(b);
        out.vertices[2] = uint16_t(c);
        out.smoothing = 0;
        out.material = m_gridMaterial;
        out.flags = flags;
    };
    // One triangle per cell, using corners (i,j), (i,j+1) and (i+1,j).
    for (int j = 0; j < nz; ++j)
        for (int i = 0; i < nx; ++i)
            face(j * row + i, (j + 1) * row + i, j * row + i + 1, kGridCellFlags);
    // Extra triangles along the far x edge, one for each of the lower nz-1 rows; r is the last
    // vertex of row j. With nx = nz = 2 the only one is (2,4,5).
    for (int j = 0; j <= nz - 2; ++j) {
        const int r = (j + 1) * row - 1;
        face(r, r + nx, r + nx + 1, kGridFarColumnFlags);
    }
    // Extra triangles along the top row, one for each of the first nx-1 columns. With nx = nz = 2
    // the only one is (6,7,4).
    for (int i = 0; i <= nx - 2; ++i) {
        const int t = nz * row + i;
        face(t, t + 1, t - nx, kGridTopRowFlags);
    }
    const int v = int(vertices);
    // The last triangle uses the far corner vertex. With 9 vertices and nx = 2 it is (8,5,7), the
    // seventh and last face.
    face(v - 1, v - nx - 2, v - 2, kGridLastFlags);

    actor->model = model;
    actor->material = m_gridMaterial;
    actor->render_style = TS_RSTYLE_EDGES;
    // The model enters the model registry here; FreeGrid takes it out again.
    TsModelAdd(model);
    m_gridActor = actor;
    return 1;
}

// [SECTION] Lookups and settings

void CTrellikDoc::SetRenderEngine(RenderEngine* engine)
{
    m_renderEngine = engine;
    // Attaching any engine makes this document the find-hook target. Detaching clears the target
    // only while it is still this document.
    if (engine != nullptr)
        RenderEngine::SetFindHookTarget(this);
    else if (RenderEngine::GetFindHookTarget() == this)
        RenderEngine::SetFindHookTarget(nullptr);
}

CWorldObject* CTrellikDoc::FindWorldObjectByTreeItem(const void* item) const
{
    return m_rootObject->FindByTreeItem(item);
}

CWorldObject* CTrellikDoc::FindWorldObjectByActor(const ts_actor* actor) const
{
    if (actor == nullptr)
        return nullptr;
    return m_rootObject->FindByActor(actor);
}

bool CTrellikDoc::HoldsWorldObject(const CWorldObject* object) const
{
    if (object == nullptr)
        return false;
    // An object is held when it is in the tree, or in the subtree of a detached object that still
    // exists.
    if (m_rootObject->FindWorldObject(object) != nullptr)
        return true;
    for (const WorldObjectRef& kept : m_detachedObjects)
        if (CWorldObject* detached = kept.Get();
            detached != nullptr && detached->FindWorldObject(object) != nullptr)
            return true;
    return false;
}

CWorldObject* CTrellikDoc::FindDataOwner(CWorldObject* object) const
{
    assert(object != nullptr && "FindDataOwner: no object");
    // Walks from the object itself up through its parents and returns the first one with a data
    // object, or null when none has one.
    for (CWorldObject* o = object; o != nullptr; o = o->GetParent())
        if (o->GetDataObject() != nullptr)
            return o;
    return nullptr;
}

int CTrellikDoc::SetWorkingFolder(const char* path)
{
    if (path == nullptr)
        return 0;
    // The stored folder is the path as given, and it is stored only after chdir succeeded on the
    // resolved form.
    if (chdir(platform::ResolvePath(path).c_str()) != 0)
        return 0;
    m_workingFolder = path;
    return 1;
}

// [SECTION] New, open, save, close

bool CTrellikDoc::OnNewDocument()
{
    DeleteContents();
    return true;
}

void CTrellikDoc::OnCloseDocument()
{
    DeleteContents();
}

void CTrellikDoc::DeleteTakenOutItems()
{
    // An item taken out stays the document's unless it was put somewhere again meanwhile.
    std::vector<WorldObjectRef> objects;
    // The list is swapped out first, so it is empty while items are deleted and no item can be
    // visited twice.
    objects.swap(m_detachedObjects);
    for (const WorldObjectRef& kept : objects) {
        // One deleted meanwhile is gone: nothing made since at its address is the document's.
        CWorldObject* object = kept.Get();
        if (object == nullptr)
            continue;
        CWorldObject* parent = object->GetParent();
        // An object counts as put back only when its parent really lists it.
        const bool hung = parent != nullptr &&
                          std::find(parent->GetChildren().begin(), parent->GetChildren().end(),
                                    object) != parent->GetChildren().end();
        if (!hung)
            delete object;
    }
    // An item deleted meanwhile (with a folder, say) is gone: nothing made since at its address
    // is the document's to delete.
    std::vector<MaterialItemRef> materials;
    materials.swap(m_removedMaterials);
    for (const MaterialItemRef& kept : materials)
        if (CMaterialObject* item = kept.Get(); item != nullptr && item->GetParent() == nullptr)
            CMaterialObject::DeleteTree(item);
    // Pixelmap items follow the same rule: only those still without a parent are deleted, each
    // with its subtree.
    std::vector<PixelmapItemRef> pixelmaps;
    pixelmaps.swap(m_removedPixelmaps);
    for (const PixelmapItemRef& kept : pixelmaps)
        if (CPixelmapObject* item = kept.Get(); item != nullptr && item->GetParent() == nullptr)
            CPixelmapObject::DeleteTree(item);
}

void CTrellikDoc::DeleteContents()
{
    // All four selections are cleared in the engine before any item goes, and the views hear of it
    // once.
    EditSelection(kSelectionObjects | kSelectionClear);
    EditSelection(kSelectionFaces | kSelectionClear);
    EditSelection(kSelectionVertices | kSelectionClear);
    EditSelection(kSelectionEdges | kSelectionClear);
    AnnounceSelection(kHintItemRemoved, kClearedSetKind);

    // The undo steps name actors about to go.
    ClearUndoStack();
    // Each list of children is copied before its loop, because RemoveChild changes the list being
    // walked.
    const std::vector<CWorldObject*> objects = m_rootObject->GetChildren();
    for (CWorldObject* object : objects) {
        m_rootObject->RemoveChild(object, 0);
        delete object;
    }
    const std::vector<CMaterialObject*> materials = m_materialRoot->GetChildren();
    for (CMaterialObject* item : materials) {
        m_materialRoot->RemoveChild(item);
        CMaterialObject::DeleteTree(item);
    }
    for (CPixelmapObject* root : {m_pixelmapRoot, m_shadeTableRoot, m_blendTableRoot}) {
        const std::vector<CPixelmapObject*> items = root->GetChildren();
        for (CPixelmapObject* item : items) {
            root->RemoveChild(item);
            CPixelmapObject::DeleteTree(item);
        }
    }
    // Lights and palettes are owned outright and deleted without a hint of their own; the rebuild
    // hints below cover them.
    for (CLightObject* light : m_lights)
        delete light;
    m_lights.clear();
    for (CPaletteObject* palette : m_palettes)
        delete palette;
    m_palettes.clear();
    // Taken-out items are handled last, once the trees are empty, so only those never put back are
    // deleted.
    DeleteTakenOutItems();

    // Nothing refers to a deleted item any more when the views rebuild.
    std::fill(std::begin(m_recentMaterials), std::end(m_recentMaterials), nullptr);
    m_currentMaterial = nullptr;
    m_currentPixelmap = nullptr;
    m_currentShadeTable = nullptr;
    m_currentBlendTable = nullptr;
    m_currentLight = nullptr;
    m_currentWorldObject.Reset();
    // The views rebuild from the empty trees; the document is as new.
    RefreshViews(nullptr, Hint::HierarchyRebuilt);
    RefreshViews(nullptr, Hint::MaterialsReloaded);
    // The modified flag is reset last, after every hint the emptying sent.
    SetModifiedFlag(0);
}

bool CTrellikDoc::OnOpenDocument(const char* path)
{
    // The old contents go even when no path is given; the open then fails.
    DeleteContents();
    if (path == nullptr || path[0] == '\0')
        return false;
    // The set's folder becomes the current folder, where the find hooks look for what it names
    // (the path is made absolute first, so it still names the set afterwards).
    std::error_code error;
    const std::filesystem::path full =
        std::filesystem::absolute(platform::ResolvePath(path), error);
    // When the path cannot be made absolute, the path as given is used.
    const std::string setPath = error ? std::string(path) : full.string();
    const std::string folder = platform::FolderOf(setPath);
    // A failed change of folder is ignored.
    if (!folder.empty() && chdir(folder.c_str()) != 0) {
        // The set is still looked for where the path says.
    }
    // Only a non-null object from LoadObject counts as an opened document.
    const bool opened = LoadObject(setPath.c_str(), &CWorldObject::LoadObjectFiles,
                                   ObjectSource::Opened) != nullptr;
    // The rebuild hints go out whether or not the open succeeded, so after a failure the views
    // show the emptied document.
    RefreshViews(nullptr, Hint::Redraw);
    RefreshViews(nullptr, Hint::HierarchyRebuilt);
    RefreshViews(nullptr, Hint::MaterialsReloaded);
    if (opened && (RenderEngine::GetStateFlags() & kOpenOptionFlag))
        RefreshViews(nullptr, Hint::MaterialsReloaded);
    // What an open adds is the document as it was read: nothing to save yet.
    SetModifiedFlag(0);
    return opened;
}

bool CTrellikDoc::OnSaveDocument(const char* path)
{
    // The save counts as done only when SaveDocumentObjects reports it complete.
    return SaveDocumentObjects(path).complete;
}

// [SECTION] Project files

void CTrellikDoc::Serialize(Archive&) {}
void CTrellikDoc::PreSerializeProject(bool) {}
void CTrellikDoc::PostSerializeProject(bool) {}

bool CTrellikDoc::StoreProject(const std::string& path)
{
    // A project file is written as a group of its own, so that a write of it cut short leaves a
    // record, and what one left beside it goes first.
    platform::SettleEndedSaves({path});
    Archive archive = Archive::ForStoring();
    PreSerializeProject(true);
    Serialize(archive);
    PostSerializeProject(true);
    platform::AtomicFileGroup group;
    // The group commits only when the archive file was written; when the write fails, && stops
    // before Commit.
    return SaveArchiveFile(path, archive) && group.Commit();
}

bool CTrellikDoc::LoadProject(const std::string& path)
{
    // A loading archive over no bytes; LoadArchiveFile fills it from the file, and its result
    // reports any failure.
    Archive archive = Archive::ForLoading(nullptr, 0);
    std::string error;
    if (!LoadArchiveFile(path, &archive, &error))
        return false;
    PreSerializeProject(false);
    Serialize(archive);
    PostSerializeProject(false);
    // The document reads every byte of a project it wrote: bytes left over mean a file that is no
    // project of this editor, or a damaged one, and it is refused rather than taken as read.
    return !archive.Failed() && archive.Remaining() == 0;
}

// [SECTION] Find-hook target

void CTrellikDoc::AdoptFoundMaterial(ts_material* material)
{
    // A found material becomes a new item under the material root.
    if (material != nullptr)
        AddMaterial(nullptr, new CMaterialObject(material));
}

bool CTrellikDoc::LoadMaterialItem(const std::string& path)
{
    CMaterialObject* item = new CMaterialObject;
    // A failed load deletes the item without any announcement and returns false.
    if (!item->LoadFile(path.c_str())) {
        CMaterialObject::DeleteTree(item);
        return false;
    }
    AddMaterial(nullptr, item);
    return true;
}

void CTrellikDoc::AdoptFoundShadeTable(ts_pixelmap* table)
{
    if (table != nullptr)
        AddShadeTable(nullptr, new CPixelmapObject(table, kPixelmapKindShadeTable));
}

bool CTrellikDoc::LoadShadeTableItem(const std::string& path)
{
    CPixelmapObject* item = new CPixelmapObject(kPixelmapKindShadeTable);
    // The file is read as an engine table file; the item is added under the shade-table root only
    // when that load succeeds.
    if (!item->LoadFile(kPixelmapFileTable, path.c_str())) {
        CPixelmapObject::DeleteTree(item);
        return false;
    }
    AddShadeTable(nullptr, item);
    return true;
}

ts_pixelmap* CTrellikDoc::LoadPixelmapItem(const std::string& path, int fileType)
{
    CPixelmapObject* item = new CPixelmapObject(kPixelmapKindTexture);
    // A file holding several pixelmaps loads as a folder with no pixelmap of its own. That folder
    // is then deleted with its children and null returned, so only a single pixelmap is ever
    // handed back.
    if (!item->LoadFile(fileType, path.c_str()) || item->GetPixelmap() == nullptr) {
        CPixelmapObject::DeleteTree(item);
        return nullptr;
    }
    AddPixelmap(nullptr, item);
    // The pixelmap returned belongs to the item, which the document now holds.
    return item->GetPixelmap();
}
