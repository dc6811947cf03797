// TIFF textures and the converted-texture cache.
//
// Textures are authored as TIFF files and used by the engine as pixelmaps. A texture name is
// turned into a pixelmap by reading the TIFF and converting it either to an 8-bit indexed
// pixelmap with a palette or to a 16-bit one. Each converted result is kept as an engine pixelmap
// file in the cache, which the next load reads while it is not older than its source.
//
// Sources sit below a root folder: "TIFFX\<name>.TIF" holds palette (indexed) TIFFs,
// "TIFFRGB\<name>.TIF" RGB ones, "PALETTE\DEFAULT.ACT" the 768-byte default palette (256 entries
// of red, green, blue). Paths are resolved as files made on Windows write them.
//
// The cache lives in the editor's per-user cache folder, never in the data folders:
// TextureCacheFolder() + the source root's real absolute path + "/PIX8" or "/PIX16" +
// "/<name>.PIX". Cache files are written through the compressed file system (ZlibFilesystem.h)
// unless asked otherwise and always read through it. A cache file is fresh when its modification
// time is not earlier than its source's, at the file system's full resolution. A "PIX8"/"PIX16"
// file beside the sources (as older tools left them) is still read when no source and no cache of
// ours exists.
//
// Link files: a text file standing where a source (or an older cache file beside the sources) is
// expected, whose first line (at most 255 characters) contains ".TIF" or ".PIX", names the file
// meant: a path relative to the game's data folder, the nearest folder named "DATA" above the link
// file on its real path. The link is followed only to a file inside that folder; one that points
// elsewhere counts as no file. The cache of a linked source belongs to the link's target: the
// target's folder replaced by a sibling "PIX8"/"PIX16" folder, below the cache folder, so sources
// shared through links share one cache and no link file is ever written.
//
// TIFFs read are 8 bits per sample with contiguous samples, in strips: 1 or 2 samples (index,
// alpha) for the palette form, 3 or 4 (red, green, blue, alpha) for the RGB forms, at most
// kMaxTexturePixels pixels. Anything else, a damaged file or a short read is status 4 with
// everything freed; libtiff reports nothing.
#pragma once

#include "tessera.h"

#include <cstddef>
#include <cstdint>
#include <string>

// [SECTION] Flags and status codes
inline constexpr uint32_t kTextureSixteenBit = 0x01;    // 16-bit result, "PIX16"; "TIFFRGB" only
inline constexpr uint32_t kTextureAlpha1555 = 0x02;     // 4 samples: 1-5-5-5 (type 31), not 4-4-4-4
inline constexpr uint32_t kTextureWriteCache = 0x04;    // write the converted pixelmap to the cache
inline constexpr uint32_t kTextureAttachPalette = 0x08; // 8-bit results get their palette as map
inline constexpr uint32_t kTexturePalette565 = 0x10;    // palettes RGB 565 instead of RGBX 888
inline constexpr uint32_t kTextureReconvert = 0x20;     // convert even when the cache is fresh
inline constexpr uint32_t kTextureCachePlain = 0x40;    // write the cache uncompressed

// The 16-bit pixel types with alpha that RGBA TIFFs convert to.
inline constexpr uint8_t kPixelTypeArgb4444 = 18;
inline constexpr uint8_t kPixelTypeArgb1555 = 31;

// Status codes written through the status pointers.
inline constexpr int kTextureLoaded = 0;
inline constexpr int kTextureNotFound = 1;
inline constexpr int kTextureNoMemory = 2;
inline constexpr int kTextureCacheFailed = 3;
inline constexpr int kTextureTiffFailed = 4;
inline constexpr int kTexturePaletteFailed = 5;

// The largest TIFF read, in pixels (4096 x 4096).
inline constexpr uint32_t kMaxTexturePixels = 4096u * 4096u;

// [SECTION] Loading
// The texture name below root, or null. Without kTextureSixteenBit the palette source is tried
// first, then the RGB source (quantised to palette, or to root's default palette when palette is
// null); with it only the RGB source. The result gets the identifier name (a string it owns) and
// belongs to the caller. status (may be null) receives the code of the table above.
ts_pixelmap* LoadTexture(const char* root, const char* name, ts_pixelmap* palette, uint32_t flags,
                         int* status);
// A 16-bit texture by the path of its TIFF ("C:\Game\Tiffrgb\Wall.TIF": root "C:\Game\", name
// "Wall"), always converted afresh and cached uncompressed; the cache is read only when the
// source is gone. The transparency options apply (MaterialLocate.h).
ts_pixelmap* LoadTextureFromPath(const char* path);
// A texture by name below the current folder ("C:\Game\Wall": below "C:\Game"): the 16-bit form
// (with the transparency options) when it exists, else the 8-bit form. When neither loads because a
// TIFF there could not be read, the engine's warning kTextureUnreadable names it, or
// kTextureNotRegular (with its path) when it is no regular file (a fifo, a device, a folder).
ts_pixelmap* LoadTextureByName(const char* name);
inline constexpr char kTextureUnreadable[] = "The TIFF texture '%s' is damaged or of a kind not read";
inline constexpr char kTextureNotRegular[] = "The TIFF texture '%s' is not a regular file";
// Every pixel of 0 in an RGB 565 pixelmap becomes colour (0xRRGGBB: the top 5 bits of red and
// blue, of green the top 5 in bits 6-10 and bit 5 clear). Other types are left alone.
void ApplyTransparencyColour(ts_pixelmap* pixelmap, uint32_t colour);
// Root's "PALETTE\DEFAULT.ACT" as a 1 x 256 palette "DEFAULT.ACT": RGB 565 with
// kTexturePalette565, else RGBX 888 with entry 0 black and any other black entry (1, 1, 1).
// Null with status 5 when the file is missing or short, 2 without memory.
ts_pixelmap* LoadDefaultPalette(const char* root, uint32_t flags, int* status);
// Converts every source of root into the cache: without kTextureSixteenBit the "TIFFX" folder and
// then "TIFFRGB", else "TIFFRGB" only; a name done once is not done again. Stops at the first
// texture that fails, leaving its status (0 when all converted).
void ConvertAllTextures(const char* root, ts_pixelmap* palette, uint32_t flags, int* status);
// Copies "tiffrgb\<name>.tif" of the current folder into "__used_tiffs" of the cache folder. name
// must be a plain file name. 1 when copied, else 0 (the old copy stays).
int CopyTiffToUsedFolder(const char* name);

// [SECTION] Reading TIFFs
// One TIFF without the cache, by its photometric interpretation: RGB gives RGB 565 (3 samples) or
// ARGB 4444 (4 samples); palette gives an 8-bit pixelmap "pixelmap" with its colour map as its
// map (RGB 565 when sixteenBitPalette); anything else null.
ts_pixelmap* LoadTiffAsPixelmap(const char* path, int sixteenBitPalette);
// The palette form: 1 sample is the index, with 2 a pixel whose alpha is under 128 is index 0.
// With kTextureAttachPalette the colour map becomes the result's map.
ts_pixelmap* ConvertPaletteTiff(const char* path, uint32_t flags, int* status);
// The RGB form to 8 bits: each pixel the nearest of palette entries 1 to 255 (squared distance in
// red, green, blue; the first of equal ones), or 0 when its alpha is under 128.
ts_pixelmap* QuantiseRgbTiff(const char* path, ts_pixelmap* palette, uint32_t flags, int* status);
// The RGB form to 16 bits: RGB 565 (3 samples); ARGB 1555 with kTextureAlpha1555, else ARGB 4444.
ts_pixelmap* ConvertRgbTiff16(const char* path, uint32_t flags, int* status);
// A 1 x 256 palette "palette" of a TIFF colour map (256 16-bit entries per channel): RGB 565 when
// sixteen, else RGBX 888 with entry 0 black and any other entry that comes out black (1, 1, 1).
ts_pixelmap* MakePaletteFromColormap(const uint16_t* red, const uint16_t* green,
                                     const uint16_t* blue, int sixteen);

// [SECTION] The cache
// The cache folder: platform::UserCacheFolder() + "/textures"; empty when there is none, and then
// nothing is cached.
std::string TextureCacheFolder();
// Where the cache of name below root goes (kTextureSixteenBit chooses "PIX16"); empty when it
// would leave the cache folder or there is no cache folder.
std::string TextureCacheFile(const char* root, const char* name, uint32_t flags);

// [SECTION] Small file operations
// 1 when the path (resolved) can be queried, else 0.
int FileExists(const char* path);
// The modification time in nanoseconds since 1970; 0 when the query fails.
int64_t FileModifiedTime(const char* path);
// Makes the folder and its missing parents; 1 when it exists afterwards.
int MakeFolder(const char* path);
// Calls callback(name, context) for each file of the folder whose name has a three-character
// extension, in name order, leaving out folders and hidden files, until a call answers non-zero;
// returns that answer, or 0.
typedef int (*FolderFileCallback)(const char* name, void* context);
int ForEachFileInFolder(const char* folder, FolderFileCallback callback, void* context);
// String comparisons that ignore the case of a to z.
int CompareNoCase(const char* a, const char* b);
int CompareNoCaseN(const char* a, const char* b, size_t n);
