// CWorldObject: the editor's node for one engine actor. The document's scene is a tree of nodes
// under the root object "Objects"; each node wraps one actor, lists the nodes of that actor's
// child actors (the editor's own "__INTERNAL_" helper actors excepted) in the engine's child order,
// and carries what the editor adds to an actor: the base name of its file set, the material folder
// loaded with it, its game record, a lock, the overview tree's item and two kept transforms.
//
// The engine's actor tree stays the truth for rendering; the node tree mirrors it and decides when
// actors and models are linked, unlinked and freed:
// - An attached node's actor has the node in its user field, and its model is registered.
// - A node owns its actor (freed with the node, with any helper actors still below it) unless the
//   keep-actors flag is set when it goes. Its model is freed with it when no other actor under the
//   world actor (or in the node's own actor tree) uses it; a node that does not know the world
//   actor only takes its model out of the registry.
// - A node owns its game record and frees it (and one it replaces). It never deletes its material
//   folder: the document's material tree takes that over.
//
// The node's file set (four sibling files of one base name: materials ".mat", models ".dat",
// actors ".act" and the game data ".kdf") is loaded and saved by the operations in the [SECTION]
// File set, whose code lives in WorldObjectFiles.cpp.
#pragma once

#include "app/document/ObjectRef.h"
#include "tessera.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class Archive;
class CDataObject;
class CMaterialObject;

class CWorldObject
{
public:
    // [SECTION] Construction
    // An empty node: no actor (the file-set loaders fill it).
    CWorldObject();
    // Wraps the actor: fixes its identifier, keeps its transform and builds the child nodes.
    explicit CWorldObject(ts_actor* actor);
    // A new actor of the engine type named name; no children, no parent.
    CWorldObject(const char* name, uint8_t type);
    // Wraps the actor as above, then, with a parent, is added to it as an attached child.
    CWorldObject(CWorldObject* parent, ts_actor* actor);
    // A new actor of type none named name, added to the parent (when given) as an attached child.
    CWorldObject(CWorldObject* parent, const char* name);
    // Deletes the child nodes, then (unless keep-actors is set) frees the actor and the model no
    // one else uses; frees the game record.
    ~CWorldObject();
    CWorldObject(const CWorldObject&) = delete;
    CWorldObject& operator=(const CWorldObject&) = delete;

    // The node's serial number: what keeps it across a user action (WorldObjectRef), never reused
    // by a node made later at the same address.
    uint64_t GetSerial() const { return m_serial.Value(); }
    // The node that wraps actor now, found through the actor's user field; null when that field
    // names no node (an actor of the editor's own, one whose node has gone) or a node of another
    // actor. The field is never read as a node before the node is known to exist.
    static CWorldObject* OfActor(const ts_actor* actor);

    // Called with a node's actor just before the node frees it with the actors below it, so that
    // what hangs under an object's actor without a node of its own (the character body) can go
    // first. One for the process, installed by the application; null: none.
    using ActorTreeReleaseHook = void (*)(ts_actor* actor);
    static void SetActorTreeReleaseHook(ActorTreeReleaseHook hook);

    // [SECTION] Tree
    // The child nodes, in order.
    const std::vector<CWorldObject*>& GetChildren() const { return m_children; }
    // Appends the child, gives it this node's world actor (when known; also to the nodes below it
    // that know none, built before it was added), becomes its parent, attaches it when attach is
    // set and refreshes its kept transform. Returns 1.
    int AddChild(CWorldObject* child, int attach);
    // Takes the child out of the list (detaching it when detach is set); 1 when it was a child.
    // The child keeps its parent reference.
    int RemoveChild(CWorldObject* child, int detach);
    // Points the actor's user field at the node, registers its model and links the actor under
    // the parent node's actor when it has no engine parent and the link is not fixed.
    void Attach();
    // Unlinks the actor from its engine parent unless the link is fixed.
    void Detach();
    void MarkAttached() { m_attached = 1; }
    int IsAttached() const { return m_attached; }
    // Records the world actor and links the actor under parentActor. Returns 1.
    int AttachToWorld(ts_actor* parentActor, ts_actor* worldActor);
    void SetFixedLink(int fixed) { m_fixedLink = fixed; }
    int IsFixedLink() const { return m_fixedLink; }
    // Wraps each child actor (helper actors excepted) in a new attached child node.
    void BuildChildren();
    // Deletes the child nodes, keeping their actors, and builds them again from the actor. What a
    // deleted node carried besides its actor (game record, base name, material folder, lock) goes
    // to the new node of the same actor; a record whose actor is no longer wrapped is freed.
    void RebuildChildren();
    // While set, deleting the node (and its children) frees no actor or model.
    void SetKeepActors(int keep) { m_keepActors = keep; }

    // This node or the first below it, depth first, that matches; null when none does.
    CWorldObject* FindWorldObject(const CWorldObject* node);
    CWorldObject* FindByTreeItem(const void* item);
    CWorldObject* FindByActor(const ts_actor* actor);

    // [SECTION] Fields
    ts_actor* GetActor() const { return m_actor; }
    // The parent while it exists: a node taken out of the tree keeps its parent reference, which
    // names nothing once that parent has been deleted.
    CWorldObject* GetParent() const { return m_parent.Get(); }
    void SetParent(CWorldObject* parent) { m_parent = ObjectRef<CWorldObject>(parent); }
    ts_actor* GetWorldActor() const { return m_worldActor; }
    void SetWorldActor(ts_actor* world) { m_worldActor = world; }
    const void* GetTreeItem() const { return m_treeItem; }
    void SetTreeItem(const void* item) { m_treeItem = item; }
    // The actor's identifier, null without an actor.
    const char* GetIdentifier() const;
    // Renames the actor (and, with alsoModel, its model); nothing for a null name or no actor.
    void SetIdentifier(const char* name, int alsoModel);
    void SetLocked(int locked, int recursive);
    int IsLocked() const { return m_locked; }
    // Whether this object or any object below it is locked: moving this one would move it.
    bool HoldsLockedObject() const;
    // Sets the render style of the actor and of every descendant node's actor.
    void SetRenderStyle(uint8_t style);
    // The actor's render style, -1 without an actor.
    int GetRenderStyle() const;
    int BeginModelEdit() { return 0; }
    int Reload() { return 0; }

    // The game record (null: none). SetDataObject takes the record over and frees the one it
    // replaces; a record given also replaces the kept data text.
    CDataObject* GetDataObject() const { return m_record.get(); }
    void SetDataObject(CDataObject* record);
    // The text of the data file the set was loaded with, kept whole when the editor could not
    // read it (a type it does not know, an empty or a damaged file). While the node has no record
    // the set's data file is saved as this text, so a save never writes less than the file held.
    bool HasKeptDataText() const { return m_hasKeptData; }
    const std::string& GetKeptDataText() const { return m_keptData; }
    void SetKeptDataText(std::string text);
    void DropKeptDataText();
    // The file set's path without extension ("" when none is stored).
    const std::string& GetBaseName() const { return m_baseName; }
    // The material item loaded with the file set (not owned), or null.
    CMaterialObject* GetMaterialFolder() const { return m_materialFolder; }
    void SetMaterialFolder(CMaterialObject* folder) { m_materialFolder = folder; }
    const ts_transform& GetKeptTransform() const { return m_keptTransform; }

    // [SECTION] Transforms
    // The actor's transform into the saved transform, for this node and every descendant.
    void SaveTransforms();
    // Each descendant's saved transform back into its actor; this node's too with includeSelf.
    void RestoreTransforms(int includeSelf);
    // Moves each descendant away from its parent's model centre by factor times their distance,
    // from the saved transforms (the explode tool): each node starts again from its saved
    // transform, so factor 1 gives the saved layout back. A placement that is not a matrix
    // becomes one; a node whose placement has no inverse keeps its saved one.
    void Explode(float factor, CWorldObject* parentNode);
    // Turns models and placements of the node and its descendants from the Y-up axes of 3D
    // Studio scenes: every position (x, y, z) becomes (x, z, -y).
    void Flip3dStudioAxis();

    // [SECTION] File set
    // Loads B.mat, B.dat, B.act and B.kdf for the base name B of path (the path without the
    // extension of its file name), each step reporting its own failure in a message box; a
    // missing B.mat is only a warning. 1 when every step succeeded. A save of the set that did
    // not finish is settled first (completed or undone, platform/EndedSaves.h) and the user told
    // so; when it cannot be, the user is told why and the set is loaded as it is.
    int LoadObjectFiles(const char* path);
    // Writes the four files of the stored base name as one: they go in place only when all four
    // were written, else every file of the set stays as it was. Each failing step shows its own
    // message, and the first failure's reason stays noted (platform/FileErrors.h). 0 (nothing
    // written, nothing shown) without a base name; 1 when every step succeeded.
    int SaveObjectFiles();
    // Writes the set under path's base name as SaveObjectFiles() does and, once its files are in
    // place, stores that name: a save that fails leaves the stored base name as it was, so the
    // next save goes where the object came from. 0 for an empty path.
    int SaveObjectAs(const char* path);
    // Writes the set under path's base name as SaveObjectFiles() does, leaving the stored base
    // name as it is: for a save inside a larger group of files (platform/AtomicFileGroup.h),
    // whose caller stores the name (SetBaseNameOf) only once the whole group is in place. 0 for
    // an empty path.
    int WriteObjectFilesAs(const char* path);
    // Stores path's base name (FileSetBaseName); nothing for a null or empty path.
    void SetBaseNameOf(const char* path);
    // The steps, each with the full file name; 1 or 0 (0 for an empty name; the saves also without
    // an actor). A data file the editor cannot read (a type it does not know, an empty or a
    // damaged one, CDataFile::ReadDamaged) gives no record: the step says so and keeps the file's
    // text instead. The models and materials steps keep, besides those the actors use, the
    // models the set's models file held and the materials of its materials folder that are still
    // there, so a set whose actors name none of them saves them all the same; the models step
    // fails when there is no model at all, since a set without one does not open.
    int LoadObjectMaterials(const char* name);
    int LoadObjectModels(const char* name);
    int LoadObjectActors(const char* name);
    int LoadObjectData(const char* name);
    int SaveObjectMaterials(const char* name);
    int SaveObjectModels(const char* name);
    int SaveObjectActors(const char* name);
    int SaveObjectData(const char* name);
    // Importers into an empty node: an actor file, a model file (one model actor per model) and a
    // 3D Studio ASCII scene (up to 256 objects). 1 or 0.
    int LoadActorFile(const char* path);
    int LoadModelFile(const char* path);
    int LoadAsciiFile(const char* path);
    // The materials the node's actors and faces use (helper actors' excepted) and their colour
    // maps, each once, in the order met. The arrays come from TsMemAllocate (null when empty);
    // the caller frees them with TsMemFree.
    void CollectMaterials(ts_material*** materials, int* materialCount, ts_pixelmap*** maps,
                          int* mapCount);
    // Clears the actor's material and its model's face materials (a helper model's excepted),
    // and with recursive the same below.
    void RemoveMaterials(int recursive);

    // The names of the models the set's models file held, in file order.
    const std::vector<std::string>& GetSetModelNames() const { return m_setModels; }

    // The archive transfer holds nothing.
    void Serialize(Archive&) {}

private:
    // What a node carries besides its actor, kept across RebuildChildren.
    struct NodeState;
    using NodeStates = std::unordered_map<const ts_actor*, NodeState>;
    void TakeNodeStates(NodeStates& states);
    void GiveNodeStates(NodeStates& states);
    void Wrap(ts_actor* actor);
    void KeepTransform();
    void FreeActor();
    // The child nodes deleted and the actor freed, before a loader gives the node a new actor.
    void DropActorTree();
    int CountModelUsers(const ts_model* model) const;
    void SettleEndedSaves() const;
    // SaveObjectFiles() under the base name given; 0 (nothing written, nothing shown) for an
    // empty one.
    int WriteSetFiles(const std::string& base);
    int TakeLoadedActors(ts_actor** actors, uint32_t count, const std::string& groupName);
    int TakeLoadedModels(ts_model** models, uint32_t count, const char* path);
    // The steps of CollectMaterials and SaveObjectModels. The callbacks are engine actor
    // enumeration callbacks (TsActorEnum) whose argument is the node; each walks on into the
    // children of the actor it is given and returns 0. A helper actor adds no materials and its
    // subtree is skipped; it adds no model, but its descendants are still counted and collected.
    static uint32_t CollectMaterialsCallback(ts_actor* actor, void* node);
    static uint32_t CountModelsCallback(ts_actor* actor, void* node);
    static uint32_t CollectModelsCallback(ts_actor* actor, void* node);
    // The actor's material and its model's face materials, in face order.
    void AddCollectedActor(const ts_actor* actor);
    // Appends the material (after its colour map) unless it is null, a helper's or listed.
    void AddCollectedMaterial(ts_material* material);
    // Appends the map unless it is null or listed.
    void AddCollectedMap(ts_pixelmap* map);
    // The set's models no actor uses that are still registered: saved with the set.
    std::vector<ts_model*> KeptSetModels(const std::vector<ts_model*>& used) const;
    // What the models step writes: the actors' models, then the kept ones.
    std::vector<ts_model*> CollectSavedModels();

    // First: the node counts as existing until the last member has gone.
    ObjectSerial m_serial;
    ts_actor* m_worldActor = nullptr;
    ts_actor* m_actor = nullptr;
    int m_attached = 0;
    ObjectRef<CWorldObject> m_parent;
    const void* m_treeItem = nullptr;
    int m_fixedLink = 0;
    int m_keepActors = 0;
    int m_locked = 0;
    std::unique_ptr<CDataObject> m_record;
    std::string m_baseName;
    CMaterialObject* m_materialFolder = nullptr;
    std::string m_keptData;
    bool m_hasKeptData = false;
    std::vector<std::string> m_setModels;
    ts_transform m_savedTransform = {};
    ts_transform m_keptTransform = {};
    std::vector<CWorldObject*> m_children;
    // Working lists, empty between calls: the models being saved (with their count), and the
    // materials and maps being collected (with what is listed already, for a quick test).
    std::vector<ts_model*> m_modelScratch;
    uint32_t m_modelScratchCount = 0;
    std::vector<ts_material*> m_collectedMaterials;
    std::vector<ts_pixelmap*> m_collectedMaps;
    std::unordered_set<const void*> m_collectedSeen;
};

// A world object kept across a user action: Get() gives it while that very object exists.
using WorldObjectRef = ObjectRef<CWorldObject>;

// The base name of a file set from the path of any of its files: the path without the extension
// of its file name ("C:\cars\blue.old\car.kdf" gives "C:\cars\blue.old\car").
std::string FileSetBaseName(const std::string& path);
