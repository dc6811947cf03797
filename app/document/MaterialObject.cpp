/*
 * Keeps the editor's material items, each wrapping one engine material or holding child items as a
 * folder or as the archive container, and leads engine materials back to their items through the
 * material's user field and a set of live items. Register and Unregister move leaf materials in
 * and out of the engine registry; Update prepares a registered one again and rebuilds its
 * thumbnails. Game values ride inside a material between StoreMaterialExtras and
 * ExtractMaterialExtras, which the glue reaches once InstallMaterialExtrasAccess has run.
 */
#include "app/document/MaterialObject.h"

#include "app/document/Archive.h"
#include "app/document/EngineStrings.h"
#include "app/document/PixelmapObject.h"
#include "app/document/ScreenDepth.h"
#include "app/glue/EditorPicking.h"
#include "app/glue/EngineLayer.h"
#include "app/glue/RegistryQueries.h"
#include "app/render/FindHookAnswers.h"
#include "platform/FileErrors.h"
#include "platform/Paths.h"

#include <cassert>
#include <cstring>
#include <unordered_set>

const char* const kMaterialTypeNames[kMaterialTypeCount] = {
    "None",      "Undergrowth", "Ice",    "Hard Metal", "Soft Metal", "Hard Wood",
    "Soft Wood", "Sand",        "Gravel", "Granite",    "Concrete",   "Water",
    "Oil",       "Burning Oil", "Vapour", "Fire",       "Leather",    "Flesh",
    "Bone",      "Gibs",        "Mud",    "Rope",       "Chain",      "Light",
};

namespace {

// The bits of the second game value that a material carries.
constexpr uint32_t kSecondValueBits = 0xF00;
// What an archive holds of an item at the least: two words and an empty string.
constexpr size_t kSmallestItemRecord = 4 + 4 + 1;

// Every item built and not yet destroyed, kept by address, so FromUser can tell a live item from a
// stale or foreign user field.
std::unordered_set<const CMaterialObject*>& LiveItems()
{
    static std::unordered_set<const CMaterialObject*> items;
    return items;
}

// The material save's access to the items' game values.
uint32_t ExtrasWordOf(const ts_material* material)
{
    // A material that no live item wraps yields 0, the same as an item without game values.
    const CMaterialObject* item =
        material != nullptr ? CMaterialObject::FromUser(material->user) : nullptr;
    return item != nullptr ? item->GetGameData() : 0;
}

// What the glue receives: how to read an item's word, stamp it into a material and take it out
// again.
const MaterialExtrasAccess kExtrasAccess = {ExtrasWordOf, StoreMaterialExtras,
                                            ExtractMaterialExtras};

// The name of a material made from a pixelmap item: the file name without its extension, the
// whole name when that leaves nothing.
std::string MaterialNameFrom(const char* pixelmapName)
{
    if (pixelmapName == nullptr)
        return "NO_IDENTIFIER";
    const std::string base = platform::BaseName(pixelmapName);
    return base.empty() ? std::string(pixelmapName) : base;
}

} // namespace

// [SECTION] Game values

ts_material* StoreMaterialExtras(ts_material* material, uint8_t first, uint8_t second)
{
    assert(material != nullptr && "StoreMaterialExtras: no material");
    if (material == nullptr)
        return nullptr;
    // The mark tells ExtractMaterialExtras that the element holds game values and not a transform;
    // the word is copied bit for bit, not converted. Example: first 5 and second 3 give the word
    // 0x305.
    material->flags |= kMaterialExtrasMark;
    const uint32_t word = uint32_t(second) << 8 | first;
    std::memcpy(&material->map_transform.m[0][0], &word, sizeof word);
    return material;
}

int ExtractMaterialExtras(ts_material* material, uint8_t* first, uint8_t* second)
{
    assert(material != nullptr && first != nullptr && "ExtractMaterialExtras: no material");
    // An unmarked material returns 0 before anything is read, and its transform is left untouched;
    // a null second only skips that output.
    if (material == nullptr || first == nullptr || !(material->flags & kMaterialExtrasMark))
        return 0;
    uint32_t word;
    std::memcpy(&word, &material->map_transform.m[0][0], sizeof word);
    // StoreMaterialExtras overwrote the element, so identity is restored and the mark dropped; a
    // second call on the same material then returns 0.
    TsMatrix23Identity(&material->map_transform);
    material->flags &= ~kMaterialExtrasMark;
    *first = uint8_t(word & 0xFF);
    if (second != nullptr)
        *second = uint8_t((word & kSecondValueBits) >> 8);
    return 1;
}

void InstallMaterialExtrasAccess()
{
    SetMaterialExtrasAccess(&kExtrasAccess);
}

void InstallMaterialSelectableQuery()
{
    // Each query goes through FromUser, so a material whose item has been destroyed falls back to
    // pickable.
    SetMaterialSelectableQuery([](const ts_material* material) {
        const CMaterialObject* item = CMaterialObject::FromUser(material->user);
        return item != nullptr ? item->GetSelectable() : 1;
    });
}

// [SECTION] Construction

CMaterialObject::CMaterialObject() : m_thumbnailDepth(GetScreenColourDepth())
{
    // Every constructor delegates here, so an item is in the live set before any code points a
    // material's user field at it.
    LiveItems().insert(this);
}

CMaterialObject::CMaterialObject(const char* name) : CMaterialObject()
{
    assert(name != nullptr && "CMaterialObject: no name");
    // In release builds a null name gives an empty identifier; a failed allocation leaves no
    // material, which the property methods read as 0 or nothing.
    m_material = TsMaterialAllocate(name != nullptr ? name : "");
    if (m_material != nullptr) {
        m_material->user = this;
        m_material->flags |= kMaterialFromNameFlag;
    }
}

CMaterialObject::CMaterialObject(ts_material* material) : CMaterialObject()
{
    Wrap(material);
}

CMaterialObject::CMaterialObject(CPixelmapObject* pixelmapItem) : CMaterialObject()
{
    assert(pixelmapItem != nullptr && "CMaterialObject: no pixelmap item");
    if (pixelmapItem == nullptr)
        return;
    // A pixelmap item made in the editor has no file: the material has none either.
    const char* pixelmapPath = pixelmapItem->GetFileName();
    if (pixelmapPath != nullptr)
        m_filePath = ReplaceFileExtension(pixelmapPath, ".MAT");
    // Children make a folder with no material of its own, named from the pixelmap with .MAT. Each
    // child is built by this same constructor and registered, so nested pixelmap folders give
    // nested material folders.
    if (!pixelmapItem->GetChildren().empty()) {
        MakeFolder();
        const char* name = pixelmapItem->GetName();
        m_folderName = name != nullptr ? ReplaceFileExtension(name, ".MAT") : std::string();
        for (CPixelmapObject* child : pixelmapItem->GetChildren())
            AddChild(new CMaterialObject(child), 1);
        return;
    }
    m_material = TsMaterialAllocate(MaterialNameFrom(pixelmapItem->GetName()).c_str());
    if (m_material != nullptr) {
        m_material->colour_map = pixelmapItem->GetPixelmap();
        m_material->user = this;
    }
}

CMaterialObject::~CMaterialObject()
{
    // Unregister runs first, while the item still knows its material and children. The user field
    // is cleared only when it still names this item, since a later wrapper may have claimed the
    // material.
    Unregister();
    if (m_material != nullptr && m_material->user == this)
        m_material->user = nullptr;
    LiveItems().erase(this);
}

void CMaterialObject::DeleteTree(CMaterialObject* item)
{
    if (item == nullptr)
        return;
    // Swapping the children out first means the folder's destructor later sees none and does not
    // unregister them again. Each child is detached, and its subtree is deleted before the child
    // itself.
    std::vector<CMaterialObject*> children;
    children.swap(item->m_children);
    for (CMaterialObject* child : children) {
        child->Unregister();
        child->m_parent = nullptr;
        DeleteTree(child);
    }
    delete item;
}

// Nothing is read through user unless it matches a live item; the cast only forms the lookup key.
CMaterialObject* CMaterialObject::FromUser(const void* user)
{
    if (user == nullptr)
        return nullptr;
    auto& items = LiveItems();
    auto it = items.find(static_cast<const CMaterialObject*>(user));
    return it != items.end() ? const_cast<CMaterialObject*>(*it) : nullptr;
}

void CMaterialObject::Wrap(ts_material* material)
{
    m_material = material;
    if (material == nullptr)
        return;
    // Taking the game values out also restores the identity transform. Example: first 5 and second
    // 3 give m_gameData 0x305; an unmarked material gives 0.
    material->user = this;
    uint8_t first = 0;
    uint8_t second = 0;
    m_gameData =
        ExtractMaterialExtras(material, &first, &second) ? first | uint32_t(second) << 8 : 0;
}

// [SECTION] Tree

int CMaterialObject::AddChild(CMaterialObject* child, int registerIt)
{
    assert(child != nullptr && "CMaterialObject::AddChild: no child");
    if (child == nullptr)
        return 0;
    // With registerIt 0 the child is not registered here; archive loading passes 0 and leaves
    // registration to a later Register.
    m_children.push_back(child);
    child->m_parent = this;
    if (registerIt)
        child->Register();
    return 1;
}

int CMaterialObject::RemoveChild(CMaterialObject* child)
{
    assert(child != nullptr && "CMaterialObject::RemoveChild: no child");
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
        if (*it == child) {
            m_children.erase(it);
            child->m_parent = nullptr;
            child->Unregister();
            return 1;
        }
    }
    return 0;
}

CMaterialObject* CMaterialObject::FindItem(const CMaterialObject* item)
{
    if (item == this)
        return this;
    for (CMaterialObject* child : m_children)
        if (CMaterialObject* found = child->FindItem(item))
            return found;
    return nullptr;
}

CMaterialObject* CMaterialObject::FindByName(const char* name)
{
    if (name == nullptr)
        return nullptr;
    const char* own = GetName();
    if (own != nullptr && std::strcmp(own, name) == 0)
        return this;
    for (CMaterialObject* child : m_children)
        if (CMaterialObject* found = child->FindByName(name))
            return found;
    return nullptr;
}

const char* CMaterialObject::GetName() const
{
    if (m_folder)
        return m_folderName.c_str();
    return m_material != nullptr ? m_material->identifier : nullptr;
}

void CMaterialObject::SetName(const char* name)
{
    if (name == nullptr)
        return;
    if (m_folder) {
        m_folderName = name;
        return;
    }
    if (m_material != nullptr)
        m_material->identifier = ReplaceEngineString(m_material, m_material->identifier, name);
}

// [SECTION] Engine registry

void CMaterialObject::Register()
{
    // A folder only passes the call down, so its own m_registered never changes.
    if (m_folder) {
        for (CMaterialObject* child : m_children)
            child->Register();
        return;
    }
    if (m_material == nullptr)
        return;
    // The user field is set again in case another item has wrapped the material since. The
    // registry check stops a material that is already there from being added twice.
    m_material->user = this;
    if (!IsMaterialRegistered(m_material))
        TsMaterialAdd(m_material);
    m_registered = 1;
}

void CMaterialObject::Unregister()
{
    if (m_folder) {
        for (CMaterialObject* child : m_children)
            child->Unregister();
        return;
    }
    if (m_material == nullptr)
        return;
    if (IsMaterialRegistered(m_material))
        TsMaterialRemove(m_material);
    m_registered = 0;
}

void CMaterialObject::Update()
{
    if (m_material == nullptr || !m_registered)
        return;
    TsMaterialUpdate(m_material, TS_MATU_ALL);
    RebuildThumbnails();
}

// [SECTION] Material properties

uint32_t CMaterialObject::GetFlags() const
{
    return m_material != nullptr ? m_material->flags : 0;
}

void CMaterialObject::SetFlags(uint32_t flags)
{
    if (m_material != nullptr)
        m_material->flags = flags;
}

uint32_t CMaterialObject::GetColour() const
{
    return m_material != nullptr ? m_material->colour : 0;
}

void CMaterialObject::SetColour(uint32_t colour)
{
    if (m_material != nullptr)
        m_material->colour = colour;
}

ts_pixelmap* CMaterialObject::GetShadeTable() const
{
    return m_material != nullptr ? m_material->index_shade : nullptr;
}

CPixelmapObject* CMaterialObject::GetColourMapObject() const
{
    if (m_material == nullptr || m_material->colour_map == nullptr)
        return nullptr;
    return CPixelmapObject::FromUser(m_material->colour_map->user);
}

void CMaterialObject::SetColourMap(CPixelmapObject* pixelmapItem)
{
    if (m_material == nullptr)
        return;
    if (pixelmapItem == nullptr) {
        m_material->colour_map = nullptr;
        return;
    }
    if (pixelmapItem->IsFolder())
        return;
    m_material->colour_map = pixelmapItem->GetPixelmap();
}

// [SECTION] Thumbnails

const BitmapImage* CMaterialObject::Thumbnail(std::unique_ptr<BitmapImage>& image, int width,
                                              int height)
{
    // A cached image is returned as it is until RebuildThumbnails resets it.
    if (image != nullptr || m_material == nullptr)
        return image.get();
    // With a colour map, the thumbnail is that pixelmap scaled to the size. Without one, the
    // material is rendered into a temporary RGB 565 pixelmap, which is converted and then freed.
    if (m_material->colour_map != nullptr) {
        image = CreateBitmapFromPixelmap(m_material->colour_map, uint16_t(width), uint16_t(height),
                                         m_thumbnailDepth, 0);
        return image.get();
    }
    ts_pixelmap* preview =
        RenderMaterialPreview(m_material, TS_PMT_RGB_565, uint16_t(width), uint16_t(height), 0);
    if (preview == nullptr)
        return nullptr; // tried again next time
    image =
        CreateBitmapFromPixelmap(preview, uint16_t(width), uint16_t(height), m_thumbnailDepth, 0);
    TsPixelmapFree(preview);
    return image.get();
}

const BitmapImage* CMaterialObject::GetLargeThumbnail()
{
    return Thumbnail(m_largeThumbnail, m_largeWidth, m_largeHeight);
}

const BitmapImage* CMaterialObject::GetSmallThumbnail()
{
    return Thumbnail(m_smallThumbnail, m_smallWidth, m_smallHeight);
}

int CMaterialObject::RebuildThumbnails()
{
    // Both caches are cleared so that the getters make them afresh; the result is 1 only when both
    // images could be made.
    m_largeThumbnail.reset();
    m_smallThumbnail.reset();
    const bool large = GetLargeThumbnail() != nullptr;
    const bool small = GetSmallThumbnail() != nullptr;
    return large && small ? 1 : 0;
}

int CMaterialObject::ReloadTextures(int recurse)
{
    if (m_folder) {
        if (recurse)
            for (CMaterialObject* child : m_children)
                child->ReloadTextures(recurse);
        return 1;
    }
    CPixelmapObject* map = GetColourMapObject();
    if (map == nullptr)
        return 1;
    if (!map->Reload())
        return 0;
    // Setting the colour map again picks up the pixelmap the item holds after reloading.
    // RebuildThumbnails after Update covers unregistered leaves, which Update skips.
    SetColourMap(map);
    Update();
    RebuildThumbnails();
    return 1;
}

// [SECTION] Files

int CMaterialObject::LoadFile(const char* path)
{
    if (path == nullptr)
        return 0;
    // Materials of one file that share a texture ask for it once.
    const FindHookAnswers::Operation operation;
    uint16_t count = 0;
    std::vector<ts_material*> loaded;
    uint32_t n = 0;
    // A nonzero result from counting, or a count of 0, leaves n at 0, which leads to the warning
    // below.
    if (CountMaterialsInFile(path, &count) == 0 && count > 0) {
        loaded.assign(count, nullptr);
        n = LoadMaterialFile(path, loaded.data(), count);
    }
    // Example: a file that announces 3 materials but gives 2 has those 2 freed, warns and returns
    // 0, with the item unchanged.
    if (n == 0 || n < count) {
        // A file that gives fewer materials than it announces is not half-loaded.
        for (uint32_t i = 0; i < n && i < loaded.size(); ++i)
            if (loaded[i] != nullptr)
                TsMaterialFree(loaded[i]);
        // A fifo or a folder is refused unread, and named as such.
        TsWarning("Error loading '%s'%s", path, platform::NotRegularFileLine(path).c_str());
        return 0;
    }
    // Several materials make a folder named after the file's base name, or after the full path
    // when that is empty. Each child is registered and marked not standalone, since the folder's
    // file holds it.
    if (n > 1) {
        MakeFolder();
        const std::string base = platform::BaseName(path);
        SetName(base.empty() ? path : base.c_str());
        for (uint32_t i = 0; i < n; ++i) {
            CMaterialObject* child = new CMaterialObject(loaded[i]);
            AddChild(child, 1);
            child->SetStandalone(0);
        }
    } else {
        Wrap(loaded[0]);
        m_standalone = 1;
    }
    m_filePath = path;
    return 1;
}

int CMaterialObject::WriteTo(const std::string& path)
{
    if (!m_folder) {
        if (m_material == nullptr)
            return 0;
        return TsMaterialSave(path.c_str(), m_material) != 0 ? 1 : 0;
    }
    std::vector<ts_material*> materials;
    for (CMaterialObject* child : m_children)
        if (child->m_material != nullptr)
            materials.push_back(child->m_material);
    // Every child must be a leaf with a material, and their count must fit the engine's 16-bit
    // count. A folder that holds a subfolder therefore writes nothing.
    if (materials.empty() || materials.size() != m_children.size() || materials.size() > UINT16_MAX)
        return 0;
    // The render engine's own shade table is made at start-up, never read from a file: it is
    // left out of the file and given back afterwards.
    std::vector<ts_pixelmap*> removed(materials.size(), nullptr);
    for (size_t i = 0; i < materials.size(); ++i) {
        ts_pixelmap* shade = materials[i]->index_shade;
        if (shade != nullptr && shade->identifier != nullptr &&
            std::strcmp(shade->identifier, kInternalShadeTableName) == 0) {
            removed[i] = shade;
            materials[i]->index_shade = nullptr;
        }
    }
    const uint32_t written =
        TsMaterialSaveMany(path.c_str(), materials.data(), uint16_t(materials.size()));
    // Shade tables are restored whether or not the write worked, so the materials come back as
    // they were.
    for (size_t i = 0; i < materials.size(); ++i)
        if (removed[i] != nullptr)
            materials[i]->index_shade = removed[i];
    return written == materials.size() ? 1 : 0;
}

int CMaterialObject::Save()
{
    if (m_filePath.empty())
        return 0;
    return WriteTo(m_filePath);
}

int CMaterialObject::SaveAs(const char* path)
{
    if (path == nullptr)
        return 0;
    if (!WriteTo(path))
        return 0;
    // The stored path changes only after a successful write, so a failed Save As keeps the old
    // one.
    m_filePath = path;
    return 1;
}

// [SECTION] Archive

void CMaterialObject::Serialize(Archive& archive)
{
    // Only the container writes a count and recurses. Each child's own call falls to the item
    // record below, so the items below a child are not written.
    if (m_container) {
        if (archive.IsStoring()) {
            archive.WriteDword(uint32_t(m_children.size()));
            for (CMaterialObject* child : m_children)
                child->Serialize(archive);
            return;
        }
        uint32_t count = 0;
        if (!archive.ReadDword(&count))
            return;
        // Each item record takes at least kSmallestItemRecord bytes, so a count larger than the
        // remaining bytes allow is refused before any item is made. Example: 90 bytes left allow
        // at most 10 items.
        if (count > archive.Remaining() / kSmallestItemRecord) {
            archive.Fail("material items: more items than the archive holds");
            return;
        }
        // A child whose record fails is deleted and reading stops; the children added before it
        // stay, unregistered.
        for (uint32_t i = 0; i < count; ++i) {
            CMaterialObject* child = new CMaterialObject;
            child->Serialize(archive);
            if (archive.Failed()) {
                delete child;
                return;
            }
            AddChild(child, 0);
        }
        return;
    }
    if (archive.IsStoring()) {
        archive.WriteDword(uint32_t(m_folder));
        archive.WriteDword(uint32_t(m_standalone));
        archive.WriteString(m_filePath);
        return;
    }
    uint32_t folder = 0;
    uint32_t standalone = 0;
    std::string path;
    // All three fields are read before any of them is assigned, so a short archive leaves the item
    // unchanged.
    if (!archive.ReadDword(&folder) || !archive.ReadDword(&standalone) ||
        !archive.ReadString(&path))
        return;
    m_folder = int(folder);
    m_standalone = int(standalone);
    m_filePath = path;
}
