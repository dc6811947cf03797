// CMaterialObject: the document's item for engine materials. The material tree is made of a
// category root ("Materials", the container), named folders, and leaves that each wrap one engine
// material. A leaf knows the ".mat" file it came from, whether it put its material in the engine's
// registry, its two game values (the game-data word: bits 0-7 the material type 0-23, bits 8-11 a
// second value 0-15), whether picking in the 3D view may hit faces drawn with it (the selectable
// mark, 1 at first and not kept in files) and two thumbnails made on first use.
//
// Invariants:
// - A leaf's material has the item in its user field; FromUser() turns such a user field back into
//   the live item (null for anything else), which is how the glue's material save finds the game
//   values of a material it writes.
// - An item owns its strings and thumbnails; never its engine material (the engine's registry and
//   memory hold it) and never its children (whoever deletes a folder deletes them: DeleteTree).
//
// The game values travel in material files inside the material itself: StoreMaterialExtras marks
// the material (flags bit 31) and copies the word's bits over the first element of its map
// transform; ExtractMaterialExtras takes them out again and puts an identity map transform back.
#pragma once

#include "app/document/ObjectRef.h"
#include "app/glue/Previews.h"
#include "tessera.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Archive;
class CPixelmapObject;

// The mark of a material that carries game values.
inline constexpr uint32_t kMaterialExtrasMark = 0x80000000u;
// Added to the flags of a material made from a name.
inline constexpr uint32_t kMaterialFromNameFlag = 0x20;
// The identifier of the render engine's own shade table, which a folder save leaves out.
inline constexpr const char* kInternalShadeTableName = "__INTERNAL_SHADE_TABLE";
// Material types, the first game value, in the order the material editor lists them.
inline constexpr int kMaterialTypeCount = 24;
extern const char* const kMaterialTypeNames[kMaterialTypeCount];

// Marks the material and stores ((second & 0xFF) << 8) | (first & 0xFF) bit for bit in the first
// element of its map transform. Returns the material.
ts_material* StoreMaterialExtras(ts_material* material, uint8_t first, uint8_t second);
// For a marked material: the word's bits 0-7 to *first and bits 8-11 to *second, an identity map
// transform, the mark cleared; 1. For an unmarked one: 0, nothing changed. second may be null.
int ExtractMaterialExtras(ts_material* material, uint8_t* first, uint8_t* second);
// Lets the glue's material saves reach the items' game values (StoreMaterialExtras before a write,
// ExtractMaterialExtras after it).
void InstallMaterialExtrasAccess();
// Lets picking in the 3D view pass over faces drawn with a material whose item's selectable mark
// is 0 (materials no item wraps stay pickable).
void InstallMaterialSelectableQuery();

class CMaterialObject
{
public:
    // An empty item: not a folder, standalone, no material, thumbnails at the screen depth.
    CMaterialObject();
    // A new engine material named name (flags gain 0x20); not registered.
    explicit CMaterialObject(const char* name);
    // Wraps the material and takes its game values out of it; not registered.
    explicit CMaterialObject(ts_material* material);
    // From a pixelmap item: a folder of one material per child pixelmap (registered), or a leaf
    // whose new material draws the item's pixelmap; the file path is the pixelmap's with ".MAT".
    explicit CMaterialObject(CPixelmapObject* pixelmapItem);
    // Frees strings and thumbnails and takes the subtree's materials out of the registry.
    ~CMaterialObject();
    CMaterialObject(const CMaterialObject&) = delete;
    CMaterialObject& operator=(const CMaterialObject&) = delete;

    // Deletes the item and, first, every item below it.
    static void DeleteTree(CMaterialObject* item);
    // The item's serial number: what keeps it across a user action (ObjectRef), never reused by
    // an item made later at the same address.
    uint64_t GetSerial() const { return m_serial.Value(); }
    // The live item a material's user field names, or null.
    static CMaterialObject* FromUser(const void* user);

    // [SECTION] Tree
    // Appends the child and becomes its parent; registers it when registerIt is set. Returns 1.
    int AddChild(CMaterialObject* child, int registerIt);
    // Takes the child out (parent cleared, unregistered, not deleted); 1 when it was a child.
    int RemoveChild(CMaterialObject* child);
    CMaterialObject* FindItem(const CMaterialObject* item);
    // This item or the first below it (pre-order) whose name is name, compared exactly.
    CMaterialObject* FindByName(const char* name);
    const std::vector<CMaterialObject*>& GetChildren() const { return m_children; }

    CMaterialObject* GetParent() const { return m_parent; }
    void SetParent(CMaterialObject* parent) { m_parent = parent; }
    void MakeFolder() { m_folder = 1; }
    int IsFolder() const { return m_folder; }
    int IsStandalone() const { return m_standalone; }
    void SetStandalone(int standalone) { m_standalone = standalone; }
    void SetContainer(int container) { m_container = container; }
    int IsContainer() const { return m_container; }
    int IsRegistered() const { return m_registered; }
    ts_material* GetMaterial() const { return m_material; }
    // The file path, or null.
    const char* GetFileName() const { return m_filePath.empty() ? nullptr : m_filePath.c_str(); }
    // The game-data word (0: none).
    uint32_t GetGameData() const { return m_gameData; }
    void SetGameData(uint32_t gameData) { m_gameData = gameData; }
    // 1 when picking may hit faces drawn with the material (the default), 0 when it passes them
    // over.
    int GetSelectable() const { return m_selectable; }
    void SetSelectable(int selectable) { m_selectable = selectable != 0 ? 1 : 0; }

    // A folder's name, a leaf's material identifier, null without either.
    const char* GetName() const;
    // Null is ignored; a folder renames itself, a leaf its material.
    void SetName(const char* name);

    // [SECTION] Engine registry
    // A folder registers its children; a leaf puts its material in the registry when it is not
    // there yet (which prepares it) and points the material's user field at itself.
    void Register();
    // A folder unregisters its children; a leaf takes its material out of the registry.
    void Unregister();
    // A registered leaf's material is prepared again whole and its thumbnails made again.
    void Update();

    // [SECTION] Material properties (0, or nothing, without a material)
    uint32_t GetFlags() const;
    void SetFlags(uint32_t flags);
    uint32_t GetColour() const;
    void SetColour(uint32_t colour);
    ts_pixelmap* GetShadeTable() const;
    // The pixelmap item whose pixelmap is the colour map, or null.
    CPixelmapObject* GetColourMapObject() const;
    // Null clears the colour map; a pixelmap folder is ignored.
    void SetColourMap(CPixelmapObject* pixelmapItem);

    // [SECTION] Thumbnails
    // The 60 x 60 and 20 x 20 images, made on first use (null when they cannot be made yet); the
    // item keeps them.
    const BitmapImage* GetLargeThumbnail();
    const BitmapImage* GetSmallThumbnail();
    // Makes both again; 1 when both exist.
    int RebuildThumbnails();
    // Reloads the colour map's pixelmap item from its file and draws with it again.
    int ReloadTextures(int recurse);

    // [SECTION] Files
    // Loads the material file: one material makes the item a standalone leaf (not registered),
    // several make it a folder named after the file with one registered child per material. 0
    // with the warning "Error loading '<path>'" and the item unchanged when nothing (or less than
    // the file announces) loads.
    int LoadFile(const char* path);
    // Writes the stored file (a folder: all its children's materials in one file, without the
    // render engine's own shade table). 0 without a path or material, or when the write fails.
    int Save();
    // As Save but to path, which becomes the stored path only when the write succeeds.
    int SaveAs(const char* path);

    // A container: its children's count and transfers; any other item: folder, standalone and
    // file path. Loading a container adds unregistered children.
    void Serialize(Archive& archive);

private:
    void Wrap(ts_material* material);
    int WriteTo(const std::string& path);
    const BitmapImage* Thumbnail(std::unique_ptr<BitmapImage>& image, int width, int height);

    // First: the item counts as existing until the last member has gone.
    ObjectSerial m_serial;
    int m_registered = 0;
    int m_folder = 0;
    std::string m_folderName;
    int m_container = 0;
    int m_standalone = 1;
    CMaterialObject* m_parent = nullptr;
    ts_material* m_material = nullptr;
    std::string m_filePath;
    int m_largeWidth = 60;
    int m_largeHeight = 60;
    int m_smallWidth = 20;
    int m_smallHeight = 20;
    std::unique_ptr<BitmapImage> m_largeThumbnail;
    std::unique_ptr<BitmapImage> m_smallThumbnail;
    int m_thumbnailDepth;
    uint32_t m_gameData = 0;
    int m_selectable = 1;
    std::vector<CMaterialObject*> m_children;
};
