// CPixelmapObject: the document's item for an engine pixelmap of one of three kinds (a texture, a
// shade table or a blend table): a named folder of items, or a leaf that wraps and owns one
// pixelmap and remembers the file and file type it came from, so it can be reloaded and saved.
//
// Invariants:
// - A leaf's pixelmap has the item in its user field while the item lives; FromUser() turns such a
//   user field back into the item, and answers null for anything that is not a live item.
// - While registered, a leaf's pixelmap is in the engine registry of its kind (textures in the map
//   registry, shade and blend tables in the table registry), where materials and models find it.
// - An item owns its strings and its pixelmap (freed with it), never its children: whoever deletes
//   a folder deletes its children (DeleteTree).
#pragma once

#include "app/document/ObjectRef.h"
#include "app/render/FindHookTarget.h"
#include "tessera.h"

#include <cstdint>
#include <string>
#include <vector>

class Archive;

// Item kinds.
inline constexpr int kPixelmapKindTexture = 0;
inline constexpr int kPixelmapKindShadeTable = 1;
inline constexpr int kPixelmapKindBlendTable = 2;

// File types of LoadFile: kPixelmapFilePix ... kPixelmapFileConverted (FindHookTarget.h).
inline constexpr int kPixelmapMaxPerFile = 256;

class CPixelmapObject
{
public:
    // An empty item of the kind: no pixelmap, no name, no path, file type 0.
    explicit CPixelmapObject(int kind = kPixelmapKindTexture);
    // A new 256 x 256 8-bit indexed pixelmap named name, with the current palette; not registered.
    CPixelmapObject(const char* name, int kind);
    // Wraps the pixelmap (the item takes it over); gives it the current palette when it has none.
    // Not registered.
    CPixelmapObject(ts_pixelmap* pixelmap, int kind);
    // Frees the strings, takes the pixelmap out of its registry when registered, frees it.
    ~CPixelmapObject();
    CPixelmapObject(const CPixelmapObject&) = delete;
    CPixelmapObject& operator=(const CPixelmapObject&) = delete;

    // Deletes the item and, first, every item below it.
    static void DeleteTree(CPixelmapObject* item);
    // The item's serial number: what keeps it across a user action (ObjectRef), never reused by
    // an item made later at the same address.
    uint64_t GetSerial() const { return m_serial.Value(); }
    // The live item a pixelmap's user field names, or null.
    static CPixelmapObject* FromUser(const void* user);

    // [SECTION] Tree
    // Appends the child, becomes its parent and registers it. Returns 1.
    int AddChild(CPixelmapObject* child);
    // Takes the child out (parent cleared, unregistered, not deleted); 1 when it was a child.
    int RemoveChild(CPixelmapObject* child);
    // This item or the first item below it (depth first) that is item; null when absent.
    CPixelmapObject* FindItem(const CPixelmapObject* item);
    const std::vector<CPixelmapObject*>& GetChildren() const { return m_children; }

    CPixelmapObject* GetParent() const { return m_parent; }
    void SetParent(CPixelmapObject* parent) { m_parent = parent; }
    void MakeFolder() { m_folder = 1; }
    int IsFolder() const { return m_folder; }
    int GetKind() const { return m_kind; }
    ts_pixelmap* GetPixelmap() const { return m_pixelmap; }
    // The file path, or null.
    const char* GetFileName() const { return m_filePath.empty() ? nullptr : m_filePath.c_str(); }
    int GetFileType() const { return m_fileType; }
    int IsRegistered() const { return m_registered; }

    // A folder's own name, a leaf's pixelmap identifier; null when there is none.
    const char* GetName() const;
    // Null is ignored. A leaf without a pixelmap keeps no name.
    void SetName(const char* name);

    // [SECTION] Engine registry
    // A leaf's pixelmap enters its kind's registry when force is set or it is not registered yet;
    // the pixelmap's user field becomes the item. The item is registered afterwards.
    void Register(int force);
    // Without force and not registered: nothing. Else a leaf's pixelmap leaves its registry.
    void Unregister(int force);

    // [SECTION] Files
    // Loads the file of the type; a null path reloads the stored file and type. 1 on success, 0
    // with the item as it was when the file is missing (types 1-7), nothing loads, or a reload
    // finds several pixelmaps. Several pixelmaps (type 1) make the item a folder named with the
    // path whose children wrap them in file order; one becomes the item's pixelmap (named after the
    // file when it has no identifier) and is registered, the pixelmap it replaces taken out of the
    // registry first.
    int LoadFile(int type, const char* path);
    // LoadFile of the stored file and type; 0 without a path or for a type outside 1-8.
    int Reload();
    // Writes the engine pixelmap file: a folder all its children's pixelmaps, a leaf its own. An
    // item that came from an image of another format (types 2-5, 7, 8) is written beside it under
    // the same name with ".pix", which becomes its path, and type 1. 1 on success; 0 without a
    // path or pixelmap, or when the write fails (path and type then unchanged).
    int Save();
    // Takes path as the stored path (kept even when the write fails), then Save().
    int SaveAs(const char* path);

    // The archive transfer writes and reads nothing.
    void Serialize(Archive& archive);

private:
    void TakePixelmap(ts_pixelmap* pixelmap);

    // First: the item counts as existing until the last member has gone.
    ObjectSerial m_serial;
    int m_registered = 0;
    int m_folder = 0;
    std::string m_folderName;
    CPixelmapObject* m_parent = nullptr;
    ts_pixelmap* m_pixelmap = nullptr;
    int m_kind = kPixelmapKindTexture;
    std::string m_filePath;
    int m_fileType = 0;
    std::vector<CPixelmapObject*> m_children;
};
