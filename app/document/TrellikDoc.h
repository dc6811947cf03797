// CTrellikDoc: the editor's one document. It owns the scene (an engine actor tree under the actor
// "World", mirrored by world objects under the root object "Objects"), four folder trees of items
// (materials, pixelmaps, shade tables, blend tables), the light and palette lists, the display
// grid, the current item of each kind and the six materials used last. Every change made through it
// is announced to the registered views as (sender, hint, hint object); the document's own hints
// have no sender. It loads objects' file sets into the scene and saves them, and it is what the
// render engine's find hooks add the items they find to.
//
// Changes are kept per top-level object (each child of the root object: the set opened, each set
// imported, each new object): an object is marked while it holds edits its set on disk does not,
// and the document is changed while any object is. An edit is counted against the objects it
// touched (see [SECTION] Changes); a save clears the mark of each object whose own set it wrote.
//
// Ownership: the document owns every item in its trees and lists, and every item taken out of a
// tree (detached world objects, removed materials and pixelmaps) until it is added again or the
// document is cleared. Clearing deletes whole subtrees; the roots, the world, lights and clippers
// actors and the grid stay for the document's life.
//
// Selections live in the render engine (the 3D view's, set once the view exists); without one,
// operations on selections change nothing there but still announce themselves.
#pragma once

#include "app/document/DocumentView.h"
#include "app/document/HintCodes.h"
#include "app/document/ObjectRef.h"
#include "app/render/FindHookTarget.h"
#include "tessera.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

class CLightObject;
class CMaterialObject;
class CPaletteObject;
class CPixelmapObject;
class CWorldObject;
class RenderEngine;
class Archive;

using WorldObjectRef = ObjectRef<CWorldObject>;
using MaterialItemRef = ObjectRef<CMaterialObject>;
using PixelmapItemRef = ObjectRef<CPixelmapObject>;

// The grid at construction.
inline constexpr float kDefaultGridWidth = 100.0f;
inline constexpr float kDefaultGridDepth = 100.0f;
inline constexpr int kDefaultGridCells = 10;
// The recent materials kept.
inline constexpr int kRecentMaterialCount = 6;

// What the views are told after SelectActor made one actor the whole object selection. A choice
// of an object and a choice of one of its helper actors are told differently.
enum class ActorSelectionNotice {
    // The selection hint alone (kind "set given", a set of the one actor, owned by the hint).
    HintOnly,
    // The object set's highlight switched on, the selection hint, then Hint::Redraw.
    HighlightAndHint,
    // Hint::Redraw alone: the highlight is left as it is and no selection hint is sent.
    RedrawOnly,
};

class CTrellikDoc : public FindHookTarget
{
public:
    // Builds the scene roots (world actor, grid shown, "Objects", the four folder roots, the
    // "Lights" and "Clippers" actors); the working folder is the current folder.
    CTrellikDoc();
    // Clears the document and frees the roots and the world's actor tree.
    ~CTrellikDoc() override;
    CTrellikDoc(const CTrellikDoc&) = delete;
    CTrellikDoc& operator=(const CTrellikDoc&) = delete;

    // [SECTION] Views
    // Registers a view (once); safe during a broadcast (the new view hears the next hint).
    void AddView(DocumentView* view);
    // Unregisters a view; safe during a broadcast (it hears nothing more).
    void RemoveView(DocumentView* view);
    // Tells every registered view but sender. A content hint (ScopeOfHint, HintCodes.h) first marks
    // the objects its hint object reaches (MarkEdited): this is where the edits that tell the
    // views about themselves are counted as changes.
    void UpdateAllViews(DocumentView* sender, Hint hint, const HintObject& object = {});
    // Tells the views as UpdateAllViews does, for something that changed what they show and
    // nothing a save writes (a redraw after a selection, reloaded textures): the document stays
    // as it was.
    void RefreshViews(DocumentView* sender, Hint hint, const HintObject& object = {});

    // [SECTION] World objects
    // Wraps the actor (named after its model, or "NO_IDENTIFIER", when it has no name) in a new
    // object under the root. Hint::WorldObjectAdded.
    int AddActorObject(ts_actor* actor);
    // Adds the object (which must have an actor) under parent, or under the root for null.
    // Hint::WorldObjectAdded.
    int AddWorldObject(CWorldObject* parent, CWorldObject* object);
    // Takes the object out of its parent (its actor leaves the scene), clears the object
    // selection and any face, vertex or edge selection within it, and drops its actors' undo
    // records; the document keeps the object until it is added again or cleared.
    // Hint::WorldObjectRemoved, Hint::SelectionChanged.
    int DetachWorldObject(CWorldObject* object);
    // Detaches and deletes the object. Hint::WorldObjectRemoved, Hint::SelectionChanged.
    int DeleteWorldObject(CWorldObject* object);
    // Deletes the object that wraps the actor; 0 when none does.
    int DeleteObjectOfActor(ts_actor* actor);
    // Moves the object under newParent keeping its place in the world; nothing (1) when it is
    // there already, 0 (nothing done) for a new parent within the object itself.
    // Hint::WorldObjectRemoved, Hint::SelectionChanged, Hint::WorldObjectAdded, Hint::Redraw.
    int MoveWorldObject(CWorldObject* object, CWorldObject* newParent);
    // Makes the object (null: the first object under the root) the whole object selection; 0 when
    // it is not in the tree. Hint::SelectionChanged.
    int SelectWorldObject(CWorldObject* object);
    // Makes the actor the whole object selection (without a render engine nothing is selected, but
    // the views are still told) and tells the views as notice says. 1; 0 for a null actor or when
    // the selection set cannot be made, with nothing changed and nothing told.
    int SelectActor(ts_actor* actor, ActorSelectionNotice notice = ActorSelectionNotice::HintOnly);
    int ClearObjectSelection();
    // The one selected object; null (with a box unless quiet) when none or several are selected
    // or the selected actor belongs to no object.
    CWorldObject* GetSelectedWorldObject(int quiet);

    // [SECTION] Materials
    CMaterialObject* CreateMaterial(const char* name, CMaterialObject* folder);
    // A folder item goes under the material root; a leaf under folder, or the root for null.
    // Hint::MaterialAdded.
    int AddMaterial(CMaterialObject* folder, CMaterialObject* item);
    // Takes the item out of its parent (not deleted). Hint::MaterialRemoved.
    int RemoveMaterial(CMaterialObject* item);
    int RenameMaterial(CMaterialObject* item, const char* name);
    // A folder announces itself (Hint::MaterialFolderSelected); a leaf becomes current and first of
    // the recent materials (Hint::MaterialSelected). 0 for an item not in the tree.
    int SelectMaterial(CMaterialObject* item);
    // -1: the current material; 0-5: the recent materials, most recent first; else null.
    CMaterialObject* GetRecentMaterial(int index) const;
    void PushRecentMaterial(CMaterialObject* item);

    // [SECTION] Pixelmaps, shade tables and blend tables
    // Create: a new 256 x 256 8-bit item named name under the kind's root (the other arguments are
    // not read). Add: under folder or the kind's root. Remove: out of its parent (not deleted).
    // Select: makes it the current item of its kind; 0 when not in the kind's tree.
    CPixelmapObject* CreatePixelmap(const char* name, int, int, int);
    int AddPixelmap(CPixelmapObject* folder, CPixelmapObject* item);
    int RemovePixelmap(CPixelmapObject* item);
    int SelectPixelmap(CPixelmapObject* item);
    CPixelmapObject* CreateShadeTable(const char* name, int, int, int);
    int AddShadeTable(CPixelmapObject* folder, CPixelmapObject* item);
    int RemoveShadeTable(CPixelmapObject* item);
    int SelectShadeTable(CPixelmapObject* item);
    CPixelmapObject* CreateBlendTable(const char* name, int, int, int);
    int AddBlendTable(CPixelmapObject* folder, CPixelmapObject* item);
    int RemoveBlendTable(CPixelmapObject* item);
    int SelectBlendTable(CPixelmapObject* item);
    CPixelmapObject* GetCurrentPixelmap() const { return m_currentPixelmap; }
    CPixelmapObject* GetCurrentShadeTable() const { return m_currentShadeTable; }
    CPixelmapObject* GetCurrentBlendTable() const { return m_currentBlendTable; }

    // [SECTION] Lights and palettes
    // A new light actor under "Lights", wrapped and added (the argument is not read).
    // Hint::LightAdded.
    CLightObject* CreateLight(int argument);
    int AddLight(CLightObject* item);
    // Removes and deletes a light of the list; 0 for any other. Hint::LightRemoved.
    int DeleteLight(CLightObject* item);
    CLightObject* GetCurrentLight() const { return m_currentLight; }
    const std::vector<CLightObject*>& GetLights() const { return m_lights; }
    CPaletteObject* AddPalette(CPaletteObject* item);
    // Announces the palette as the one to show (Hint::PaletteApplied); 0 for null.
    int ApplyPalette(CPaletteObject* item);
    const std::vector<CPaletteObject*>& GetPalettes() const { return m_palettes; }

    // [SECTION] Grid
    void ShowGrid();
    void HideGrid();
    void ToggleGrid();
    // Rebuilds the grid (hidden, freed, built, shown again when it was shown). 0 when the new
    // grid cannot be built; there is then no grid until a rebuild succeeds.
    int SetGridParameters(float width, float depth, int xCells, int zCells);
    void GetGridParameters(float* width, float* depth, int* xCells, int* zCells) const;
    int IsGridShown() const { return m_gridShown; }
    ts_material* GetGridMaterial() const { return m_gridMaterial; }
    ts_actor* GetGridActor() const { return m_gridActor; }
    // A new grid actor of nx x nz cells over width x depth: 0 (nothing changed) for a size or
    // count that is not positive or a grid beyond the model's 16-bit vertex and face counts.
    int BuildGrid(float width, float depth, int nx, int nz);

    // [SECTION] Lookups and settings
    ts_actor* GetWorldActor() const { return m_worldActor; }
    ts_actor* GetLightsActor() const { return m_lightsActor; }
    ts_actor* GetClippersActor() const { return m_clippersActor; }
    CWorldObject* GetRootWorldObject() const { return m_rootObject; }
    CMaterialObject* GetMaterialRoot() const { return m_materialRoot; }
    CPixelmapObject* GetPixelmapRoot() const { return m_pixelmapRoot; }
    CPixelmapObject* GetShadeTableRoot() const { return m_shadeTableRoot; }
    CPixelmapObject* GetBlendTableRoot() const { return m_blendTableRoot; }
    CWorldObject* GetCurrentWorldObject() const { return m_currentWorldObject.Get(); }
    // The 3D view's render engine (not owned; null until the view exists and after it goes). The
    // document becomes the render engine's find-hook target while it has one.
    void SetRenderEngine(RenderEngine* engine);
    RenderEngine* GetRenderEngine() const { return m_renderEngine; }
    void SetActionFactor(float factor) { m_actionFactor = factor; }
    float GetActionFactor() const { return m_actionFactor; }
    CWorldObject* FindWorldObjectByTreeItem(const void* item) const;
    CWorldObject* FindWorldObjectByActor(const ts_actor* actor) const;
    // Whether the object is one the document still keeps: in the object tree, or taken out of it
    // (detached, with its subtree) and not yet deleted. Never reads through object, but compares
    // addresses: an object kept across a user action is asked about through its WorldObjectRef
    // (Get()), since a new object may have been made where one deleted meanwhile was.
    bool HoldsWorldObject(const CWorldObject* object) const;
    // The object itself or its nearest ancestor that carries a game record, else null.
    CWorldObject* FindDataOwner(CWorldObject* object) const;
    // Makes path the process's current folder and keeps it; 0 for null or when that fails.
    int SetWorkingFolder(const char* path);
    const char* GetWorkingFolder() const { return m_workingFolder.c_str(); }

    // [SECTION] New, open, save, close
    bool OnNewDocument();
    // Clears the document and loads the file set of path (any of its files) as a new object
    // (LoadObject with ObjectSource::Opened). The document is unchanged afterwards.
    bool OnOpenDocument(const char* path);
    // File > Save under path: SaveDocumentObjects; true when everything was written.
    bool OnSaveDocument(const char* path);
    // Empties the trees and lists (the roots stay) and forgets the current and recent items.
    // The document is not modified afterwards.
    void DeleteContents();
    void OnCloseDocument();

    // [SECTION] Loading and saving objects
    // Where a loaded object comes from: the set File > Open opens (its folder is made the current
    // one, where what its files name is looked for), or a file imported beside what the document
    // holds (what its files name is looked for in its own folder first, then where the opened set
    // looks; the current folder stays as it was).
    enum class ObjectSource { Opened, Imported };
    using ObjectLoader = int (CWorldObject::*)(const char* path);
    // A new object filled by load from path (CWorldObject::LoadObjectFiles for a set, or one of
    // the single-file loaders), added at the top of the tree, selected, with the materials item
    // it loaded added to the material tree. An object loaded from a set of its own holds nothing
    // its set does not: it is not marked; one made from a single file is. Null, with nothing
    // added, when it does not load (the loader has reported why).
    CWorldObject* LoadObject(const char* path, ObjectLoader load, ObjectSource source);

    enum class SaveResult { Saved, Failed, Cancelled };
    // Stored: under the object's own base name; an object without one asks for a name as Ask
    // does. Ask: a name chosen in the save dialog of object sets, an existing set replaced only
    // when the user agrees.
    enum class SaveName { Stored, Ask };
    // Saves the object's set as Object > Save object does: the face, vertex and edge selections
    // cleared first (their highlight copies stay out of files), then the set written (each failing
    // file reported by the set's writer). The mark of a top-level object is cleared when its set
    // was written. Cancelled: the user chose no name, or would not replace a set.
    SaveResult SaveObject(CWorldObject& object, SaveName name);
    // File > Save under path: the selections cleared as above; the first object (the root object,
    // when the user agrees to an emergency save, in a document without objects) written under
    // path's base name whether marked or not; then every other marked top-level object as
    // SaveObject(Stored) saves it, one that fails or is cancelled not stopping the rest. When a
    // marked object was not written, one message names each with why. The document stays
    // changed while an object is still marked.
    struct DocumentSave
    {
        bool firstWritten = false; // the first object's set is under path now
        bool complete = false;     // every object that was to be written was written
    };
    DocumentSave SaveDocumentObjects(const char* path);
    // The name an object is known by in messages: its set's data file ("car.kdf", as the folder
    // spells it), else its identifier, else "Untitled".
    std::string ObjectSetName(const CWorldObject& object) const;

    // [SECTION] Changes
    // Whether the content was changed since it was last cleared, opened or saved whole: whether
    // any top-level object is marked (or the document itself, for an edit made while it held no
    // object).
    int IsModified() const { return m_modified; }
    // 0 clears every mark (open, new, clear). 1 counts an edit whose caller names no object: it
    // marks the objects of the innermost EditScope, or every object when none is open.
    void SetModifiedFlag(int modified = 1);
    // Called with the new state whenever it changes (the main window shows it in its title); one
    // listener, empty for none.
    void SetModifiedListener(std::function<void(int)> listener);
    // The hand marks of edits that tell the views nothing (a drag, the data page, a mapping
    // move). Each marks the top-level objects the edit reached; where that cannot be told (an
    // object or actor the document does not hold, the root object itself), every object.
    // Object: the object's top-level object. Actor: that of the object holding the actor.
    // Model: those of every object whose actors use the model or whose set keeps it. Material:
    // those of every object whose actors or faces use its material (a folder: any of its
    // materials), and that whose materials folder holds it. Pixelmap: those of the materials
    // that draw with it.
    void MarkObjectChanged(const CWorldObject* object);
    void MarkActorChanged(const ts_actor* actor);
    void MarkModelChanged(const ts_model* model);
    void MarkMaterialChanged(const CMaterialObject* item);
    void MarkPixelmapChanged(const ts_pixelmap* pixelmap);
    // What a content hint's object reaches (the above by the kind of object; a selection hint:
    // the objects of its set's actors and model). No object: as SetModifiedFlag(1).
    void MarkEdited(const HintObject& object);
    // Whether a top-level object (or the root object: the document itself) is marked.
    bool IsObjectChanged(const CWorldObject* object) const;
    // The marked top-level objects in tree order; the root object first when the document itself
    // is marked.
    std::vector<CWorldObject*> GetChangedObjects() const;
    // The actors of the render engine's selections of kinds (kSelectionObjects and the rest, or'd):
    // an object set's actors, and the actor holding a face, vertex or edge set's model.
    std::vector<const ts_actor*> SelectedActors(uint32_t kinds) const;

    // While one lives, an edit that names no object (a content hint without one, and
    // SetModifiedFlag(1)) is counted against the top-level objects of what the command that
    // opened it works on, instead of against every object. The objects are taken when it opens;
    // a scope that reaches none of the document's objects counts as none open. Scopes nest; the
    // innermost counts. Open one only over what the edit cannot reach beyond.
    class EditScope
    {
    public:
        EditScope(CTrellikDoc& document, std::initializer_list<const CWorldObject*> objects);
        // The actors' objects, and those of every object using one of the actors' models.
        EditScope(CTrellikDoc& document, const std::vector<const ts_actor*>& actors);
        ~EditScope();
        EditScope(const EditScope&) = delete;
        EditScope& operator=(const EditScope&) = delete;

    private:
        CTrellikDoc& m_document;
    };

    // [SECTION] Project files
    // The document's archive transfer and the two project hooks hold nothing.
    void Serialize(Archive& archive);
    void PreSerializeProject(bool storing);
    void PostSerializeProject(bool storing);
    // A project file: the three above through an archive on the file (written atomically; what an
    // earlier write of it cut short left beside it is removed first). Load is false for a file
    // that cannot be read and for one holding more than the document reads; why a file did not
    // open is noted (FileErrors.h), a fifo or a folder refused at once as no regular file.
    bool StoreProject(const std::string& path);
    bool LoadProject(const std::string& path);

    // [SECTION] Find-hook target
    void AdoptFoundMaterial(ts_material* material) override;
    bool LoadMaterialItem(const std::string& path) override;
    void AdoptFoundShadeTable(ts_pixelmap* table) override;
    bool LoadShadeTableItem(const std::string& path) override;
    ts_pixelmap* LoadPixelmapItem(const std::string& path, int fileType) override;

private:
    void BuildSceneRoots();
    void FreeGrid();
    // The pixelmap family of one kind.
    struct PixelmapFamily
    {
        CPixelmapObject* CTrellikDoc::*root;
        CPixelmapObject* CTrellikDoc::*current;
        int kind;
        Hint added;
        Hint removed;
        Hint selected;
    };
    static const PixelmapFamily& FamilyOf(int kind);
    CPixelmapObject* CreateInFamily(const PixelmapFamily& family, const char* name);
    int AddToFamily(const PixelmapFamily& family, CPixelmapObject* folder, CPixelmapObject* item);
    int RemoveFromFamily(const PixelmapFamily& family, CPixelmapObject* item);
    int SelectInFamily(const PixelmapFamily& family, CPixelmapObject* item);
    // Selections in the render engine.
    void EditSelection(uint32_t code);
    void AnnounceSelection(uint32_t hintKind, uint32_t setKind);
    void ClearSelectionsWithin(CWorldObject* object);
    void DeleteTakenOutItems();

    void Broadcast(DocumentView* sender, Hint hint, const HintObject& object);
    // Changes.
    void MarkTop(CWorldObject* top);
    void MarkEveryObject();
    void MarkObjectsUsing(const std::vector<const ts_material*>& materials,
                          const CMaterialObject* item);
    void ForgetMark(const CWorldObject* top);
    void SettleMarks();
    // The child of the root holding object (one that exists now: an object kept across a user
    // action is asked about through its WorldObjectRef); null for the root, for one the document
    // does not hold, and (gone set) for an object taken out with its top-level object.
    CWorldObject* TopLevelOf(const CWorldObject* object, bool* gone = nullptr) const;
    // Adds the object's top-level object to tops once (every one for the root object).
    void AddScopeObject(std::vector<WorldObjectRef>& tops, const CWorldObject* object) const;
    // Saving.
    void ClearItemSelectionsForSave();
    SaveResult WriteObjectSet(CWorldObject& object, const std::string& path);

    std::vector<DocumentView*> m_views;
    int m_modified = 0;
    std::function<void(int)> m_modifiedListener;
    // The marked top-level objects (children of the root), and the mark of the document itself.
    // Kept by identity: a mark never passes to a new object made where a marked one was.
    std::vector<WorldObjectRef> m_changedObjects;
    bool m_documentChanged = false;
    // The open edit scopes' top-level objects, innermost last.
    std::vector<std::vector<WorldObjectRef>> m_editScopes;
    ts_actor* m_worldActor = nullptr;
    ts_actor* m_objectRootActor = nullptr;
    ts_actor* m_lightsActor = nullptr;
    ts_actor* m_clippersActor = nullptr;
    CWorldObject* m_rootObject = nullptr;
    CMaterialObject* m_materialRoot = nullptr;
    CPixelmapObject* m_pixelmapRoot = nullptr;
    CPixelmapObject* m_shadeTableRoot = nullptr;
    CPixelmapObject* m_blendTableRoot = nullptr;
    std::vector<CLightObject*> m_lights;
    std::vector<CPaletteObject*> m_palettes;
    std::string m_workingFolder;
    RenderEngine* m_renderEngine = nullptr;
    float m_actionFactor = 1.0f;
    float m_gridWidth = 0.0f;
    float m_gridDepth = 0.0f;
    int m_gridXCells = 0;
    int m_gridZCells = 0;
    ts_actor* m_gridActor = nullptr;
    ts_material* m_gridMaterial = nullptr;
    int m_gridShown = 0;
    CMaterialObject* m_recentMaterials[kRecentMaterialCount] = {};
    int m_recentCount = kRecentMaterialCount;
    WorldObjectRef m_currentWorldObject;
    CMaterialObject* m_currentMaterial = nullptr;
    CPixelmapObject* m_currentPixelmap = nullptr;
    CPixelmapObject* m_currentShadeTable = nullptr;
    CPixelmapObject* m_currentBlendTable = nullptr;
    CLightObject* m_currentLight = nullptr;
    // Items taken out of their trees, kept until added again or the document is cleared. An
    // object is kept by identity: one deleted meanwhile is not the document's to delete again.
    std::vector<WorldObjectRef> m_detachedObjects;
    std::vector<MaterialItemRef> m_removedMaterials;
    std::vector<PixelmapItemRef> m_removedPixelmaps;
};
