// The converted-texture cache: finding a texture's source and cache (following link files),
// deciding between them, converting and writing the cache, and the two loading wrappers of the
// editor.
#include "app/glue/TiffTexture.h"

#include "app/glue/GlueState.h"
#include "app/glue/StdioFile.h"
#include "app/glue/ZlibFilesystem.h"

#include "platform/AtomicFile.h"
#include "platform/FileErrors.h"
#include "platform/Paths.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// Sources are looked for as root\TIFFX\name.TIF (palette form) and root\TIFFRGB\name.TIF (RGB
// form); caches are named name.PIX in a PIX8 or PIX16 folder, chosen by kTextureSixteenBit.
static constexpr char kPaletteSourceFolder[] = "TIFFX";
static constexpr char kRgbSourceFolder[] = "TIFFRGB";
static constexpr char kCache8Folder[] = "PIX8";
static constexpr char kCache16Folder[] = "PIX16";
static constexpr char kSourceExtension[] = ".TIF";
static constexpr char kCacheExtension[] = ".PIX";
// Link targets are resolved below the deepest folder of this name (compared without case) above
// the link file.
static constexpr char kDataFolder[] = "DATA";
// CopyTiffToUsedFolder copies into this folder, made inside TextureCacheFolder().
static constexpr char kUsedTiffsFolder[] = "__used_tiffs";
// Appended to the platform's user cache folder to give TextureCacheFolder().
static constexpr char kCacheSubfolder[] = "/textures";
// A link file's first line is read with this limit, so at most one less character.
static constexpr int kLinkLineLimit = 256;
// The flags of the two loading wrappers.
static constexpr uint32_t kFromPathFlags =
    kTextureSixteenBit | kTextureWriteCache | kTextureReconvert | kTextureCachePlain;
// LoadTextureByName loads both forms; only LoadTextureFromPath adds kTextureReconvert and so never
// reads an existing cache.
static constexpr uint32_t kByNameFlags16 =
    kTextureSixteenBit | kTextureWriteCache | kTextureCachePlain;
static constexpr uint32_t kByNameFlags8 = kTextureWriteCache | kTextureCachePlain;

// The status pointer is optional throughout, so every write goes through here.
static void set_status(int* status, int value)
{
    if (status != nullptr)
        *status = value;
}

// [SECTION] Small file operations

int FileExists(const char* path)
{
    // Any entry that stat accepts counts, folders included; a null path gives 0 without a call.
    struct stat st;
    return path != nullptr && stat(platform::ResolvePath(path).c_str(), &st) == 0 ? 1 : 0;
}

// Nanoseconds from the platform, or 0 for a null path or a failed query, so a missing file
// compares as older than any real one.
int64_t FileModifiedTime(const char* path)
{
    std::chrono::nanoseconds time{0};
    if (path == nullptr || !platform::FileModificationTime(path, &time))
        return 0;
    return time.count();
}

// 1 only when platform::MakeFolders reports success for a non-null path.
int MakeFolder(const char* path)
{
    return path != nullptr && platform::MakeFolders(path) ? 1 : 0;
}

int ForEachFileInFolder(const char* folder, FolderFileCallback callback, void* context)
{
    if (folder == nullptr || callback == nullptr)
        return 0;
    const std::string resolved = platform::ResolvePath(folder);
    for (const std::string& name : platform::ListFolder(resolved, "*.???")) {
        struct stat st;
        if (name[0] == '.' || stat((resolved + "/" + name).c_str(), &st) != 0 ||
            S_ISDIR(st.st_mode))
            continue;
        if (int answer = callback(name.c_str(), context))
            return answer;
    }
    return 0;
}

// Thin wrappers over the engine's case-insensitive compares, with the same sign convention.
int CompareNoCase(const char* a, const char* b)
{
    return TsStrICmp(a, b);
}

int CompareNoCaseN(const char* a, const char* b, size_t n)
{
    return TsStrNICmp(a, b, n);
}

// [SECTION] Paths and links

static bool ends_with_no_case(const std::string& text, const char* tail)
{
    // Compares only the last strlen(tail) characters, e.g. "wall.tif" against ".TIF" matches; a
    // text shorter than the tail is false.
    const size_t n = std::strlen(tail);
    return text.size() >= n && TsStrICmp(text.c_str() + text.size() - n, tail) == 0;
}

// root + "\" + folder + "\" + name + ext, as the files are named on disk.
static std::string below_root(const std::string& root, const char* folder, const std::string& name,
                              const char* ext)
{
    // e.g. root "art", folder "TIFFX", name "wall", ext ".TIF" gives "art\TIFFX\wall.TIF" before
    // platform::ResolvePath.
    return platform::ResolvePath(root + "\\" + folder + "\\" + name + ext);
}

// The real absolute form of a path (links of the file system followed as far as it exists).
static fs::path real_path(const std::string& path)
{
    // An empty path stands for "."; when even the absolute form fails the result is an empty path,
    // which callers treat as "no folder".
    std::error_code error;
    fs::path absolute = fs::absolute(platform::ResolvePath(path.empty() ? "." : path), error);
    if (error)
        return {};
    // weakly_canonical resolves the existing prefix; if it fails, the lexically normalised
    // absolute path is used instead.
    fs::path real = fs::weakly_canonical(absolute, error);
    return error ? absolute.lexically_normal() : real;
}

// The first line of a link file, when path is one.
static bool read_link_line(const std::string& path, std::string* line)
{
    // Only the first line is read, at most kLinkLineLimit - 1 characters; trailing CR and LF are
    // removed so a file written on either platform yields the same name.
    FILE* file = OpenStdioFile(path.c_str(), "rt");
    if (file == nullptr)
        return false;
    char buffer[kLinkLineLimit];
    const bool read = std::fgets(buffer, sizeof buffer, file) != nullptr;
    std::fclose(file);
    if (!read)
        return false;
    std::string text = buffer;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    // The find is case-sensitive: the line must contain ".TIF" or ".PIX" exactly as spelt,
    // otherwise the file is not treated as a link.
    if (text.find(kSourceExtension) == std::string::npos &&
        text.find(kCacheExtension) == std::string::npos)
        return false;
    *line = text;
    return true;
}

// The file a link line names: below the nearest folder "DATA" above the link file, never outside
// it. False when there is no such folder or the line leaves it.
static bool link_target(const std::string& linkPath, const std::string& line, std::string* target)
{
    // Each component of the link's real parent folder is walked; data ends as the deepest one
    // named DATA, e.g. /p/DATA/q/DATA/TIFFX/x.TIF gives /p/DATA/q/DATA.
    const fs::path real = real_path(linkPath);
    fs::path data;
    fs::path walked;
    for (const fs::path& part : real.parent_path()) {
        walked /= part;
        if (TsStrICmp(part.string().c_str(), kDataFolder) == 0)
            data = walked;
    }
    // A colon anywhere in the line is refused, so drive letters and similar absolute forms cannot
    // name a target.
    if (data.empty() || line.find(':') != std::string::npos)
        return false;
    // Backslashes become slashes, then ".." drops the previous part and empty or "." parts are
    // skipped, e.g. "TIFFRGB\..\TIFFRGB\wall.TIF" gives [TIFFRGB, wall.TIF]; a ".." with nothing
    // left to drop returns false.
    std::string relative = line;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    std::vector<std::string> parts;
    size_t pos = 0;
    // pos may equal the size so the last part, after the final slash, is still handled; min clamps
    // a missing slash to the end.
    while (pos <= relative.size()) {
        const size_t slash = std::min(relative.find('/', pos), relative.size());
        const std::string part = relative.substr(pos, slash - pos);
        if (part == "..") {
            if (parts.empty())
                return false;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        pos = slash + 1;
    }
    // The cleaned parts are joined under the data folder, so the target cannot rise above it.
    std::string joined = data.string();
    for (const std::string& part : parts)
        joined += "/" + part;
    *target = platform::ResolvePath(joined);
    return true;
}

// A file where a source or cache is expected: the path, or the target of the link file there.
struct FoundFile
{
    std::string path;
    bool exists = false;
    bool linked = false;
};

// For a link, path becomes the target and linked is set; a link that fails link_target leaves an
// empty path with exists false.
static FoundFile find_file(const std::string& path)
{
    FoundFile found;
    found.path = path;
    std::string line;
    if (read_link_line(path, &line)) {
        found.linked = true;
        if (!link_target(path, line, &found.path)) {
            found.path.clear();
            return found; // a link that leads outside the data folder: no file
        }
    }
    // Existence is tested on the target, not on the link file itself.
    found.exists = FileExists(found.path.c_str()) != 0;
    return found;
}

// An empty result, when the platform gives no user cache folder, disables cache files and
// CopyTiffToUsedFolder.
std::string TextureCacheFolder()
{
    const std::string base = platform::UserCacheFolder();
    return base.empty() ? std::string() : base + kCacheSubfolder;
}

// cache folder + folder (absolute) + "/" + pixFolder + "/" + base + ".PIX"; empty when that
// would leave the cache folder or there is none.
static std::string cache_file_below(const fs::path& folder, const char* pixFolder,
                                    const std::string& base)
{
    // The absolute source folder is appended to the cache folder, mirroring the source tree, e.g.
    // cache "/c/textures", folder "/proj/data", "PIX16", base "wall" gives
    // "/c/textures/proj/data/PIX16/wall.PIX".
    const std::string cacheFolder = TextureCacheFolder();
    if (cacheFolder.empty() || folder.empty() || base.empty())
        return {};
    std::string relative = base;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    const fs::path top = fs::path(cacheFolder).lexically_normal();
    const fs::path file =
        (fs::path(cacheFolder + folder.string()) / pixFolder / (relative + kCacheExtension))
            .lexically_normal();
    // The normalised file must begin with every component of the normalised cache folder; a base
    // whose ".." parts climb out gives an empty result.
    const auto mismatch = std::mismatch(top.begin(), top.end(), file.begin(), file.end());
    if (mismatch.first != top.end())
        return {};
    return file.string();
}

// kTextureSixteenBit chooses PIX16, anything else PIX8.
static const char* cache_folder_name(uint32_t flags)
{
    return (flags & kTextureSixteenBit) != 0 ? kCache16Folder : kCache8Folder;
}

// The root is made real first, so different spellings of one folder share one cache file.
std::string TextureCacheFile(const char* root, const char* name, uint32_t flags)
{
    if (root == nullptr || name == nullptr)
        return {};
    return cache_file_below(real_path(root), cache_folder_name(flags), name);
}

// The cache of a linked source: the target's folder replaced by a sibling cache folder.
static std::string linked_cache_file(const std::string& target, uint32_t flags)
{
    // The parent of the target's folder is used, e.g. /p/DATA/TIFFRGB/wall.TIF gives /p/DATA, then
    // PIX8 or PIX16 with platform::BaseName of the file name.
    const fs::path real = real_path(target);
    return cache_file_below(real.parent_path().parent_path(), cache_folder_name(flags),
                            platform::BaseName(real.filename().string()));
}

// [SECTION] The cache

static ts_pixelmap* read_cache(const std::string& path, int* status)
{
    // The engine's file system is switched to ZlibFilesystem only for the load and the previous
    // one is restored; status is set either way.
    const ts_filesystem* previous = TsFilesystemSet(&ZlibFilesystem);
    ts_pixelmap* pm = TsPixelmapLoad(path.c_str());
    TsFilesystemSet(previous);
    set_status(status, pm != nullptr ? kTextureLoaded : kTextureCacheFailed);
    return pm;
}

static void write_cache(const std::string& path, ts_pixelmap* pm, uint32_t flags)
{
    // Without a cache path or its folders nothing is written; kTextureCachePlain saves through the
    // current file system, otherwise through ZlibFilesystem, restored afterwards.
    if (path.empty() || !platform::MakeFolders(fs::path(path).parent_path().string()))
        return;
    const ts_filesystem* previous = nullptr;
    if ((flags & kTextureCachePlain) == 0)
        previous = TsFilesystemSet(&ZlibFilesystem);
    TsPixelmapSave(path.c_str(), pm);
    if ((flags & kTextureCachePlain) == 0)
        TsFilesystemSet(previous);
}

// Gives pm the identifier name; false without memory.
static bool name_pixelmap(ts_pixelmap* pm, const char* name)
{
    // The new copy is made as a resource child of pm before the old identifier is dropped, so on
    // failure pm keeps its old name; the old one is freed only when pm owns it.
    const char* old = pm->identifier;
    char* copy = TsResStrDup(pm, name);
    if (copy == nullptr)
        return false;
    pm->identifier = copy;
    if (old != nullptr && TsResIsChild(pm, const_cast<char*>(old)))
        TsResFree(const_cast<char*>(old));
    return true;
}

// [SECTION] Loading

// Converts the source of one variant.
static ts_pixelmap* convert_source(const std::string& source, bool paletteVariant, const char* root,
                                   ts_pixelmap* palette, uint32_t flags, int* status)
{
    // Palette sources and 16-bit RGB are converted directly; 8-bit RGB is quantised against the
    // given palette or, without one, the default palette loaded here.
    if (paletteVariant)
        return ConvertPaletteTiff(source.c_str(), flags, status);
    if ((flags & kTextureSixteenBit) != 0)
        return ConvertRgbTiff16(source.c_str(), flags, status);
    ts_pixelmap* usedPalette = palette;
    if (usedPalette == nullptr) {
        usedPalette = LoadDefaultPalette(root, flags, status);
        if (usedPalette == nullptr)
            return nullptr;
    }
    ts_pixelmap* pm = QuantiseRgbTiff(source.c_str(), usedPalette, flags, status);
    // A palette loaded here is attached as a resource child of pm (freed with it) under
    // kTextureAttachPalette and freed otherwise; a palette the caller gave is only pointed to and
    // stays the caller's.
    const bool loadedHere = usedPalette != palette;
    if (pm != nullptr && (flags & kTextureAttachPalette) != 0) {
        pm->map = usedPalette;
        if (loadedHere)
            TsResAdd(pm, usedPalette);
    } else if (loadedHere) {
        TsPixelmapFree(usedPalette);
    }
    return pm;
}

// One variant of LoadTexture: the palette source "TIFFX" or the RGB source "TIFFRGB".
static ts_pixelmap* load_variant(const char* root, const char* name, ts_pixelmap* palette,
                                 uint32_t flags, bool paletteVariant, int* status)
{
    // Source first, then its cache: a linked source uses the cache of its target, an unlinked one
    // the cache of root and name.
    const char* sourceFolder = paletteVariant ? kPaletteSourceFolder : kRgbSourceFolder;
    const FoundFile source = find_file(below_root(root, sourceFolder, name, kSourceExtension));
    // A linked source's cache belongs to the link's target, shared by every link to it.
    const std::string ownCache = source.linked && !source.path.empty()
                                     ? linked_cache_file(source.path, flags)
                                     : TextureCacheFile(root, name, flags);
    // cache may move to a file beside the sources for reading, but ownCache stays the only place
    // written.
    std::string cache = ownCache;
    bool cacheExists = !cache.empty() && FileExists(cache.c_str());
    // The beside-the-sources cache is tried only when neither the source nor the own cache exists.
    if (!source.exists && !cacheExists) {
        // What older tools left beside the sources is still read.
        const FoundFile beside =
            find_file(below_root(root, cache_folder_name(flags), name, kCacheExtension));
        if (beside.exists) {
            cache = beside.path;
            cacheExists = true;
        }
    }
    // Only 16-bit loads and the palette form read a cache; an 8-bit RGB load is always converted
    // from its source.
    const bool readsCache = (flags & kTextureSixteenBit) != 0 || paletteVariant;

    // Only a cache left of the palette form, but a newer RGB source: that one is meant.
    if (paletteVariant && cacheExists && !source.exists) {
        const FoundFile rgb = find_file(below_root(root, kRgbSourceFolder, name, kSourceExtension));
        if (rgb.exists && FileModifiedTime(rgb.path.c_str()) > FileModifiedTime(cache.c_str()))
            return nullptr;
    }

    // The cache is read only without kTextureReconvert and when the source is not newer, e.g.
    // source and cache both at time 100 read the cache, a source at 101 is converted again.
    if (source.exists) {
        if (readsCache && (flags & kTextureReconvert) == 0 && cacheExists &&
            FileModifiedTime(source.path.c_str()) <= FileModifiedTime(cache.c_str())) {
            // A cache that does not read is made again from the source.
            if (ts_pixelmap* cached = read_cache(cache, status))
                return cached;
        }
        // On failure the converter's status is left as the result.
        ts_pixelmap* pm = convert_source(source.path, paletteVariant, root, palette, flags, status);
        if (pm == nullptr)
            return nullptr;
        // The cache is written only when the pixelmap could be named, and only to ownCache.
        if ((flags & kTextureWriteCache) != 0 && name_pixelmap(pm, name))
            write_cache(ownCache, pm, flags);
        set_status(status, kTextureLoaded);
        return pm;
    }
    // With no source, an existing cache is the result only for the forms that read caches;
    // otherwise the texture is not found.
    if (cacheExists && readsCache)
        return read_cache(cache, status);
    set_status(status, kTextureNotFound);
    return nullptr;
}

// Null arguments assert, then still give null with kTextureNotFound. 8-bit loads try the palette
// form and fall back to RGB, overwriting status; 16-bit loads try RGB only. The result is renamed
// to name; if that fails it is freed with kTextureNoMemory.
ts_pixelmap* LoadTexture(const char* root, const char* name, ts_pixelmap* palette, uint32_t flags,
                         int* status)
{
    TS_UASSERT("NULL pointer to a root folder" && root != nullptr);
    TS_UASSERT("NULL pointer to a texture name" && name != nullptr);
    if (root == nullptr || name == nullptr) {
        set_status(status, kTextureNotFound);
        return nullptr;
    }
    ts_pixelmap* pm = nullptr;
    if ((flags & kTextureSixteenBit) == 0)
        pm = load_variant(root, name, palette, flags, true, status);
    if (pm == nullptr)
        pm = load_variant(root, name, palette, flags, false, status);
    if (pm != nullptr && !name_pixelmap(pm, name)) {
        TsPixelmapFree(pm);
        set_status(status, kTextureNoMemory);
        return nullptr;
    }
    return pm;
}

// Only RGB 565 pixelmaps with pixels are changed: every pixel exactly 0 becomes colour (0xRRGGBB)
// packed into 565, e.g. 0xFF00FF gives 0xF81F.
void ApplyTransparencyColour(ts_pixelmap* pixelmap, uint32_t colour)
{
    if (pixelmap == nullptr || pixelmap->type != TS_PMT_RGB_565 || pixelmap->pixels == nullptr)
        return;
    const uint32_t r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
    const uint16_t replacement = uint16_t((b >> 3) | ((g << 3) & 0x7C0) | ((r << 8) & 0xF800));
    for (uint32_t y = 0; y < pixelmap->height; y++) {
        // Rows start at base_y plus y times row_bytes and at base_x pixels of 2 bytes; memcpy
        // avoids unaligned 16-bit access.
        uint8_t* row = static_cast<uint8_t*>(pixelmap->pixels) +
                       (intptr_t(pixelmap->base_y) + y) * pixelmap->row_bytes +
                       intptr_t(pixelmap->base_x) * 2;
        for (uint32_t x = 0; x < pixelmap->width; x++) {
            uint16_t value;
            std::memcpy(&value, row + 2 * size_t(x), sizeof value);
            if (value == 0)
                std::memcpy(row + 2 * size_t(x), &replacement, sizeof replacement);
        }
    }
}

// Black is replaced only when the glue state does not allow transparency.
static void apply_transparency_options(ts_pixelmap* pm)
{
    const GlueState& glue = TheGlueState();
    if (pm != nullptr && glue.allowTransparency == 0)
        ApplyTransparencyColour(pm, glue.transparencyColour);
}

// e.g. "C:/Art/TIFFRGB/Wall.tif": the folder part "C:/Art/TIFFRGB/" is cut at "tiffrgb" (found
// without case) to "C:/Art/", and the name is "Wall". A dot before the last separator is no
// extension; a path without a separator uses root ".".
ts_pixelmap* LoadTextureFromPath(const char* path)
{
    if (path == nullptr)
        return nullptr;
    // Places are found in a lower-cased copy; the parts are taken as the path spells them.
    const std::string spelt = path;
    std::string lower = spelt;
    for (char& c : lower)
        c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    const size_t sep = lower.find_last_of("/\\");
    const size_t dot = lower.rfind('.');
    const size_t end =
        dot != std::string::npos && (sep == std::string::npos || dot > sep) ? dot : spelt.size();
    std::string root = ".";
    std::string name = spelt.substr(0, end);
    if (sep != std::string::npos) {
        root = spelt.substr(0, sep + 1);
        const size_t tiffrgb = lower.substr(0, sep + 1).find("tiffrgb");
        if (tiffrgb != std::string::npos)
            root.erase(tiffrgb);
        if (root.empty())
            root = ".";
        name = spelt.substr(sep + 1, end - sep - 1);
    }
    int status = kTextureLoaded;
    ts_pixelmap* pm = LoadTexture(root.c_str(), name.c_str(), nullptr, kFromPathFlags, &status);
    apply_transparency_options(pm);
    return pm;
}

// The folder comes from the last separator: none gives ".", "/wall" gives "/", "art/wall" gives
// "art". Both forms are loaded, the 16-bit one preferred and the 8-bit one freed; transparency is
// applied only to a 16-bit result.
ts_pixelmap* LoadTextureByName(const char* name)
{
    if (name == nullptr)
        return nullptr;
    // A name with a folder in front is looked for below that folder.
    const std::string given = name;
    const size_t sep = given.find_last_of("/\\");
    const std::string root = sep == std::string::npos ? std::string(".")
                             : sep == 0               ? given.substr(0, 1)
                                                      : given.substr(0, sep);
    const std::string plain = sep == std::string::npos ? given : given.substr(sep + 1);
    int sixteenStatus = kTextureLoaded;
    int eightStatus = kTextureLoaded;
    ts_pixelmap* sixteen =
        LoadTexture(root.c_str(), plain.c_str(), nullptr, kByNameFlags16, &sixteenStatus);
    ts_pixelmap* eight =
        LoadTexture(root.c_str(), plain.c_str(), nullptr, kByNameFlags8, &eightStatus);
    // A source that is there but cannot be read would otherwise only look missing: the user is
    // then asked to locate a file that is where it should be.
    if (sixteen == nullptr && eight == nullptr) {
        // A source that is a fifo or a folder was refused unread (whichever form it stands for):
        // it is named as such.
        std::string refused;
        // The first existing source in either folder that the platform reports as not a regular
        // file is named in the warning; otherwise a TIFF read failure in either load warns with
        // the plain name.
        for (const char* folder : {kPaletteSourceFolder, kRgbSourceFolder}) {
            const FoundFile source = find_file(below_root(root, folder, plain, kSourceExtension));
            if (refused.empty() && source.exists &&
                platform::ReadError(source.path) == platform::kNotRegularFile)
                refused = source.path;
        }
        if (!refused.empty())
            TsWarning(kTextureNotRegular, refused.c_str());
        else if (sixteenStatus == kTextureTiffFailed || eightStatus == kTextureTiffFailed)
            TsWarning(kTextureUnreadable, plain.c_str());
    }
    if (sixteen == nullptr)
        return eight;
    if (eight != nullptr)
        TsPixelmapFree(eight);
    apply_transparency_options(sixteen);
    return sixteen;
}

// [SECTION] Converting everything

namespace {

// The walk's context: the LoadTexture arguments and the names already converted.
struct ConvertAll
{
    const char* root;
    ts_pixelmap* palette;
    uint32_t flags;
    int* status;
    // Upper-cased so "wall.tif" and "WALL.TIF", or a source and its ".lnk" form, are converted
    // once across both folders.
    std::set<std::string> done; // upper-cased names
};

} // namespace

// ".lnk" is stripped first, so "wall.TIF.lnk" gives "wall"; other names are skipped. Caches are
// always written; a failed load returns 1, which stops the folder walk.
static int convert_one(const char* file, void* context)
{
    ConvertAll* all = static_cast<ConvertAll*>(context);
    std::string name = file;
    if (ends_with_no_case(name, ".lnk"))
        name.resize(name.size() - 4);
    if (!ends_with_no_case(name, kSourceExtension))
        return 0;
    name.resize(name.size() - std::strlen(kSourceExtension));
    std::string key = name;
    for (char& c : key)
        c = char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (!all->done.insert(key).second)
        return 0;
    ts_pixelmap* pm = LoadTexture(all->root, name.c_str(), all->palette,
                                  all->flags | kTextureWriteCache, all->status);
    if (pm == nullptr)
        return 1;
    TsPixelmapFree(pm);
    return 0;
}

// status falls back to a local so convert_one can always write it. The palette folder is walked
// only for 8-bit conversions, and a failure there skips the RGB folder.
void ConvertAllTextures(const char* root, ts_pixelmap* palette, uint32_t flags, int* status)
{
    int local = kTextureLoaded;
    if (status == nullptr)
        status = &local;
    *status = kTextureLoaded;
    TS_UASSERT("NULL pointer to a root folder" && root != nullptr);
    if (root == nullptr)
        return;
    ConvertAll all{root, palette, flags, status, {}};
    if ((flags & kTextureSixteenBit) == 0 &&
        ForEachFileInFolder((std::string(root) + "\\" + kPaletteSourceFolder).c_str(), convert_one,
                            &all) != 0)
        return;
    ForEachFileInFolder((std::string(root) + "\\" + kRgbSourceFolder).c_str(), convert_one, &all);
}

// name must be a plain file name: empty, ".", ".." or any separator or colon returns 0.
int CopyTiffToUsedFolder(const char* name)
{
    if (name == nullptr || *name == '\0' || std::strpbrk(name, "/\\:") != nullptr ||
        std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
        return 0;
    const std::string cacheFolder = TextureCacheFolder();
    if (cacheFolder.empty())
        return 0;
    const std::string folder = cacheFolder + "/" + kUsedTiffsFolder;
    if (!platform::MakeFolders(folder))
        return 0;
    // The source is opened relative to the current folder as "tiffrgb\name.tif".
    FILE* in = OpenStdioFile((std::string("tiffrgb\\") + name + ".tif").c_str(), "rb");
    if (in == nullptr)
        return 0;
    // Copied in 4096-byte blocks; the destination is committed only when every write and the whole
    // read succeeded, and 1 means that commit succeeded.
    platform::AtomicFile out(folder + "/" + name + ".tif");
    char buffer[4096];
    size_t n;
    bool written = !out.Failed();
    while (written && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        written = std::fwrite(buffer, 1, n, out.Stream()) == n;
    const bool readAll = std::ferror(in) == 0;
    std::fclose(in);
    return written && readAll && out.Commit() ? 1 : 0;
}
