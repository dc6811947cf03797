// CTrellikDoc: the editor's one document. It owns the scene (an engine actor tree under the actor
// "World", mirrored by world objects under the root object "Objects"), four folder trees of items
// (materials, pixelmaps, shade tables, blend tables), the light and palette lists, the display
// grid, the current item of each kind and the six materials used last. Every change made through it
// is announced to the registered views as (sender, hint, hint object); the document's own hints
// have no sender. It opens and saves one object's file set, and it is what the render engine's find
// hooks add the items they find to.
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
#include "app/render/FindHookTarget.h"
#include "tessera.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CLightObject;
class CMaterialObject;
class CPaletteObject;
class CPixelmapObject;
class CWorldObject;
class RenderEngine;
class Archive;

// The grid at construction.
inline constexpr float kDefaultGridWidth = 100.0f;
inline constexpr float kDefaultGridDepth = 100.0f;
inline constexpr int kDefaultGridCells = 10;
// The recent materials kept.
inline constexpr int kRecentMaterialCount = 6;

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
    // Tells every registered view but sender. A content hint (ScopeOfHint, HintCodes.h) marks the
    // document changed first: this is where the edits that tell the views about themselves are
    // counted as changes.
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
    int SelectActor(ts_actor* actor);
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
    CWorldObject* GetCurrentWorldObject() const { return m_currentWorldObject; }
    // The 3D view's render engine (not owned; null until the view exists and after it goes). The
    // document becomes the render engine's find-hook target while it has one.
    void SetRenderEngine(RenderEngine* engine);
    RenderEngine* GetRenderEngine() const { return m_renderEngine; }
    void SetActionFactor(float factor) { m_actionFactor = factor; }
    float GetActionFactor() const { return m_actionFactor; }
    CWorldObject* FindWorldObjectByTreeItem(const void* item) const;
    CWorldObject* FindWorldObjectByActor(const ts_actor* actor) const;
    // Whether the object is one the document still keeps: in the object tree, or taken out of it
    // (detached, with its subtree) and not yet deleted. Never reads through object, so a pointer
    // to an object deleted meanwhile may be asked about.
    bool HoldsWorldObject(const CWorldObject* object) const;
    // The object itself or its nearest ancestor that carries a game record, else null.
    CWorldObject* FindDataOwner(CWorldObject* object) const;
    // Makes path the process's current folder and keeps it; 0 for null or when that fails.
    int SetWorkingFolder(const char* path);
    const char* GetWorkingFolder() const { return m_workingFolder.c_str(); }

    // [SECTION] New, open, save, close
    bool OnNewDocument();
    // Clears the document and loads the file set of path (any of its files) as a new object.
    bool OnOpenDocument(const char* path);
    // Saves the first object's file set under path's base name (offering the root object when
    // there is none).
    bool OnSaveDocument(const char* path);
    // Empties the trees and lists (the roots stay) and forgets the current and recent items.
    // The document is not modified afterwards.
    void DeleteContents();
    void OnCloseDocument();
    // Whether the content was changed since it was last cleared, opened or saved. Every content
    // hint marks it (UpdateAllViews); an edit that tells the views nothing (a game record edited
    // in the data page, a drag in the 3D view) marks it here.
    void SetModifiedFlag(int modified = 1);
    int IsModified() const { return m_modified; }
    // Called with the new state whenever it changes (the main window shows it in its title); one
    // listener, empty for none.
    void SetModifiedListener(std::function<void(int)> listener);

    // [SECTION] Project files
    // The document's archive transfer and the two project hooks hold nothing.
    void Serialize(Archive& archive);
    void PreSerializeProject(bool storing);
    void PostSerializeProject(bool storing);
    // A project file: the three above through an archive on the file (written atomically). Load
    // is false for a file that cannot be read and for one holding more than the document reads.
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

    std::vector<DocumentView*> m_views;
    int m_modified = 0;
    std::function<void(int)> m_modifiedListener;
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
    CWorldObject* m_currentWorldObject = nullptr;
    CMaterialObject* m_currentMaterial = nullptr;
    CPixelmapObject* m_currentPixelmap = nullptr;
    CPixelmapObject* m_currentShadeTable = nullptr;
    CPixelmapObject* m_currentBlendTable = nullptr;
    CLightObject* m_currentLight = nullptr;
    // Items taken out of their trees, kept until added again or the document is cleared.
    std::vector<CWorldObject*> m_detachedObjects;
    std::vector<CMaterialObject*> m_removedMaterials;
    std::vector<CPixelmapObject*> m_removedPixelmaps;
};
