/*
 * Wraps engine pixelmaps in document items that form folder trees of three kinds, and moves their
 * pixelmaps into and out of the engine's map or table registry. A process-wide set of live items
 * lets a pixelmap's user field be turned back into its item only while that item exists. LoadFile
 * picks a loader by file type through RunLoader. It then either gives the item one pixelmap or
 * turns the item into a folder of new child items. Save writes the engine's pixelmap format,
 * beside the source file when that was in another format. Materials find a pixelmap only after
 * AddChild or Register has put it in a registry.
 */
#include "app/document/PixelmapObject.h"

#include "app/document/Archive.h"
#include "app/document/EngineStrings.h"
#include "app/glue/EngineLayer.h"
#include "app/glue/RenderEngineQueries.h"
#include "app/glue/TiffTexture.h"
#include "platform/FileErrors.h"
#include "platform/Paths.h"

#include <cassert>
#include <unordered_set>

namespace {

constexpr uint16_t kNewPixelmapSize = 256;

// Addresses of every constructed item not yet destroyed. It is a function-local static, so it
// exists before the first item is made.
std::unordered_set<const CPixelmapObject*>& LiveItems()
{
    static std::unordered_set<const CPixelmapObject*> items;
    return items;
}

bool IsTableKind(int kind)
{
    return kind == kPixelmapKindShadeTable || kind == kPixelmapKindBlendTable;
}

// Shade and blend tables go to the table registry; every other kind, textures included, goes to
// the map registry. RemoveFromRegistry below makes the same choice, so an item leaves the registry
// it entered.
void AddToRegistry(int kind, ts_pixelmap* pixelmap)
{
    if (IsTableKind(kind))
        TsTableAdd(pixelmap);
    else
        TsMapAdd(pixelmap);
}

void RemoveFromRegistry(int kind, ts_pixelmap* pixelmap)
{
    if (IsTableKind(kind))
        TsTableRemove(pixelmap);
    else
        TsMapRemove(pixelmap);
}

// Only a pixelmap without a palette gets the current one; a pixelmap that came with its own keeps
// it.
void GivePalette(ts_pixelmap* pixelmap)
{
    if (pixelmap != nullptr && pixelmap->map == nullptr)
        pixelmap->map = QueryCurrentPalette();
}

// Whether an item loaded as the type came from an engine pixelmap file (which a save may write
// over) rather than from an image of another format.
bool IsEngineFileType(int type)
{
    // Type 0 counts too, so an item with no stored file type, such as a new one given a path by
    // SaveAs, is written to that path itself.
    return type == 0 || type == kPixelmapFilePix || type == kPixelmapFileTable;
}

// Runs the loader of the type into pixelmaps; the number loaded.
uint32_t RunLoader(int type, const std::string& path, ts_pixelmap** pixelmaps)
{
    // Only the engine pixelmap type can yield several pixelmaps, up to kPixelmapMaxPerFile; every
    // other type yields at most one, in pixelmaps[0]. An unknown type loads nothing and gives 0.
    // Most loaders get the resolved path, while the TIF and converted loaders get the path as
    // given.
    const std::string resolved = platform::ResolvePath(path);
    ts_pixelmap* one = nullptr;
    switch (type) {
    case kPixelmapFilePix:
        return LoadPixelmapFile(resolved.c_str(), pixelmaps, kPixelmapMaxPerFile);
    case kPixelmapFileTga:
        one = TsFmtTGALoad(resolved.c_str(), 0);
        break;
    case kPixelmapFileGif:
        one = TsFmtGIFLoad(resolved.c_str(), 0);
        break;
    case kPixelmapFileBmp:
        one = TsFmtBMPLoad(resolved.c_str(), 0);
        break;
    case kPixelmapFileIff:
        one = TsFmtIFFLoad(resolved.c_str(), 0);
        break;
    case kPixelmapFileTable:
        one = TsPixelmapLoad(resolved.c_str());
        break;
    case kPixelmapFileTif:
        one = LoadTextureFromPath(path.c_str());
        break;
    case kPixelmapFileConverted:
        one = LoadTextureByName(path.c_str());
        break;
    default:
        return 0;
    }
    // A loader's null result is stored as well, and the count is then 0.
    pixelmaps[0] = one;
    return one != nullptr ? 1 : 0;
}

} // namespace

// [SECTION] Construction

CPixelmapObject::CPixelmapObject(int kind) : m_kind(kind)
{
    // Every constructor joins the live set, so FromUser recognises the item as soon as a
    // pixelmap's user field names it.
    LiveItems().insert(this);
}

CPixelmapObject::CPixelmapObject(const char* name, int kind) : m_kind(kind)
{
    assert(name != nullptr && "CPixelmapObject: no name");
    LiveItems().insert(this);
    // When the allocation fails, the item stays empty and unnamed; the document's CreateInFamily
    // checks GetPixelmap for exactly that case.
    m_pixelmap = TsPixelmapAllocate(TS_PMT_INDEX_8, kNewPixelmapSize, kNewPixelmapSize, nullptr, 0);
    if (m_pixelmap == nullptr)
        return;
    m_pixelmap->identifier = TsResStrDup(m_pixelmap, name != nullptr ? name : "");
    m_pixelmap->map = QueryCurrentPalette();
    m_pixelmap->user = this;
}

CPixelmapObject::CPixelmapObject(ts_pixelmap* pixelmap, int kind) : m_kind(kind)
{
    LiveItems().insert(this);
    TakePixelmap(pixelmap);
}

CPixelmapObject::~CPixelmapObject()
{
    // A registered item leaves its registry before its pixelmap is freed, so no registry keeps the
    // freed pixelmap.
    if (m_registered)
        Unregister(0);
    if (m_pixelmap != nullptr) {
        // The user field is cleared only while it still names this item.
        if (m_pixelmap->user == this)
            m_pixelmap->user = nullptr;
        TsPixelmapFree(m_pixelmap);
    }
    // The item leaves the live set last, so FromUser still finds it while the rest of the
    // destructor runs.
    LiveItems().erase(this);
}

void CPixelmapObject::DeleteTree(CPixelmapObject* item)
{
    if (item == nullptr)
        return;
    // The children are swapped out first, so the item holds no list of them while they go. Each
    // child loses its parent before its own subtree is deleted.
    std::vector<CPixelmapObject*> children;
    children.swap(item->m_children);
    for (CPixelmapObject* child : children) {
        child->m_parent = nullptr;
        DeleteTree(child);
    }
    delete item;
}

CPixelmapObject* CPixelmapObject::FromUser(const void* user)
{
    if (user == nullptr)
        return nullptr;
    auto& items = LiveItems();
    // The lookup goes by address only and never dereferences the pointer, so any pointer that is
    // not a live item just misses.
    auto it = items.find(static_cast<const CPixelmapObject*>(user));
    return it != items.end() ? const_cast<CPixelmapObject*>(*it) : nullptr;
}

void CPixelmapObject::TakePixelmap(ts_pixelmap* pixelmap)
{
    m_pixelmap = pixelmap;
    if (pixelmap == nullptr)
        return;
    GivePalette(pixelmap);
    pixelmap->user = this;
}

// [SECTION] Tree

int CPixelmapObject::AddChild(CPixelmapObject* child)
{
    assert(child != nullptr && "CPixelmapObject::AddChild: no child");
    if (child == nullptr)
        return 0;
    // A child added twice is listed twice; its second Register(0) adds nothing to the registry.
    m_children.push_back(child);
    child->m_parent = this;
    child->Register(0);
    return 1;
}

int CPixelmapObject::RemoveChild(CPixelmapObject* child)
{
    assert(child != nullptr && "CPixelmapObject::RemoveChild: no child");
    // Only the first entry equal to child is removed. When child is not listed, nothing changes
    // and 0 is returned.
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
        if (*it == child) {
            m_children.erase(it);
            child->m_parent = nullptr;
            child->Unregister(0);
            return 1;
        }
    }
    return 0;
}

CPixelmapObject* CPixelmapObject::FindItem(const CPixelmapObject* item)
{
    // Searches depth first in pre-order: the item itself, then each child's subtree in list order.
    if (item == this)
        return this;
    for (CPixelmapObject* child : m_children)
        if (CPixelmapObject* found = child->FindItem(item))
            return found;
    return nullptr;
}

const char* CPixelmapObject::GetName() const
{
    // A folder answers with its own string even when that string is empty, never with a pixelmap
    // identifier.
    if (m_folder)
        return m_folderName.c_str();
    return m_pixelmap != nullptr ? m_pixelmap->identifier : nullptr;
}

void CPixelmapObject::SetName(const char* name)
{
    if (name == nullptr)
        return;
    if (m_folder) {
        m_folderName = name;
        return;
    }
    if (m_pixelmap == nullptr)
        return;
    m_pixelmap->identifier = ReplaceEngineString(m_pixelmap, m_pixelmap->identifier, name);
}

// [SECTION] Engine registry

void CPixelmapObject::Register(int force)
{
    if (m_pixelmap != nullptr) {
        // Folders never enter a registry. Without force, a registered leaf is not added again, so
        // a second Register(0) changes nothing.
        if (!m_folder && (force || !m_registered))
            AddToRegistry(m_kind, m_pixelmap);
        m_pixelmap->user = this;
    }
    // The flag is set even for a folder or an item without a pixelmap, so a later Unregister(0)
    // goes on to the removal step.
    m_registered = 1;
}

void CPixelmapObject::Unregister(int force)
{
    if (!force && !m_registered) {
        m_registered = 0;
        return;
    }
    // With force, removal runs whatever the flag says. LoadFile uses this to take a replaced
    // pixelmap out of its registry.
    if (!m_folder && m_pixelmap != nullptr)
        RemoveFromRegistry(m_kind, m_pixelmap);
    m_registered = 0;
}

// [SECTION] Files

int CPixelmapObject::LoadFile(int type, const char* path)
{
    // A null path means a reload: the stored path and type are used, and neither is overwritten at
    // the end.
    const bool reload = path == nullptr;
    std::string file;
    if (reload) {
        if (m_filePath.empty() || m_fileType == 0)
            return 0;
        file = m_filePath;
        type = m_fileType;
    } else {
        file = path;
    }
    // Converted textures are looked up by name rather than opened as files, so they skip both file
    // checks.
    if (type != kPixelmapFileConverted && !platform::ResolvedPathExists(file))
        return 0;
    // A fifo or a folder picked as a pixelmap is refused unread (every loader would refuse it too),
    // and named as such.
    if (type != kPixelmapFileConverted) {
        const std::string refused = platform::NotRegularFileLine(file);
        if (!refused.empty()) {
            TsWarning("Error loading '%s'%s", file.c_str(), refused.c_str());
            return 0;
        }
    }

    // Room for the most pixelmaps one file may hold; RunLoader fills the first n entries.
    std::vector<ts_pixelmap*> loaded(kPixelmapMaxPerFile, nullptr);
    const uint32_t n = RunLoader(type, file, loaded.data());
    if (n == 0)
        return 0;

    // Example: a .pix file holding three pixelmaps, loaded into a leaf, takes the leaf's pixelmap
    // out of its registry. The item becomes a folder named with the path and gets three children,
    // each registered by AddChild.
    if (n > 1) {
        if (reload) {
            // A reload never turns a leaf into a folder.
            for (uint32_t i = 0; i < n; ++i)
                TsPixelmapFree(loaded[i]);
            return 0;
        }
        if (m_pixelmap != nullptr) {
            // The old pixelmap is detached but not freed, for the same reason given for a single
            // replaced pixelmap below.
            Unregister(1);
            m_pixelmap->user = nullptr;
            m_pixelmap = nullptr;
        }
        MakeFolder();
        SetName(file.c_str());
        for (uint32_t i = 0; i < n; ++i)
            AddChild(new CPixelmapObject(loaded[i], m_kind));
    } else {
        ts_pixelmap* pixelmap = loaded[0];
        // The pixelmap being replaced leaves the registry, so a find by its name finds the new one.
        // It is not freed: materials may still draw with it until they are given the new one.
        if (m_pixelmap != nullptr && m_pixelmap != pixelmap) {
            Unregister(1);
            if (m_pixelmap->user == this)
                m_pixelmap->user = nullptr;
        }
        TakePixelmap(pixelmap);
        // A file that gives no identifier is named with its base name, as platform::BaseName
        // returns it.
        if (pixelmap->identifier == nullptr || pixelmap->identifier[0] == '\0') {
            const std::string base = platform::BaseName(file);
            if (!base.empty())
                pixelmap->identifier = TsResStrDup(pixelmap, base.c_str());
        }
        // On a reload, the pixelmap is added even when the item already counts as registered. On a
        // first load, only an unregistered item adds it.
        Register(reload ? 1 : 0);
    }
    if (!reload) {
        m_filePath = file;
        m_fileType = type;
    }
    return 1;
}

int CPixelmapObject::Reload()
{
    if (m_filePath.empty())
        return 0;
    // The range check keeps type 0 and unknown values away from LoadFile. The type argument is
    // then only passed along, because a null path makes LoadFile use the stored type.
    if (m_fileType < kPixelmapFilePix || m_fileType > kPixelmapFileConverted)
        return 0;
    return LoadFile(m_fileType, nullptr);
}

int CPixelmapObject::Save()
{
    if (m_filePath.empty())
        return 0;
    // Never the engine format over an image of another format: beside it, as ".pix".
    const bool beside = !IsEngineFileType(m_fileType);
    const std::string target =
        beside ? ReplaceFileExtension(m_filePath.c_str(), ".pix") : m_filePath;
    bool written = false;
    if (m_folder) {
        std::vector<ts_pixelmap*> pixelmaps;
        for (CPixelmapObject* child : m_children)
            if (child->m_pixelmap != nullptr)
                pixelmaps.push_back(child->m_pixelmap);
        // A folder is saved only when every child has a pixelmap and their number fits the 16-bit
        // count the save takes. A folder that contains folders, which have no pixelmap, is
        // therefore refused.
        if (pixelmaps.empty() || pixelmaps.size() != m_children.size() ||
            pixelmaps.size() > UINT16_MAX)
            return 0;
        // The save succeeds only when the engine reports every pixelmap written.
        written = TsPixelmapSaveMany(target.c_str(), pixelmaps.data(),
                                     uint16_t(pixelmaps.size())) == pixelmaps.size();
    } else {
        if (m_pixelmap == nullptr)
            return 0;
        written = TsPixelmapSave(target.c_str(), m_pixelmap) != 0;
    }
    if (!written)
        return 0;
    if (beside) {
        m_filePath = target;
        m_fileType = kPixelmapFilePix;
    }
    return 1;
}

int CPixelmapObject::SaveAs(const char* path)
{
    if (path == nullptr)
        return 0;
    m_filePath = path;
    return Save();
}

void CPixelmapObject::Serialize(Archive&) {}
