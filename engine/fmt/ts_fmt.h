// Tessera Image and scene importers.
// Public API of this subsystem; reached through tessera.h.
#pragma once

#include "pixelmap/ts_pixelmap.h"

#include <cstdint>

struct ts_model;

// [SECTION] Image importers
// Each reads one image file through the engine's file system and returns a new memory pixelmap
// (under the pixelmap module's anchor: free it with TsPixelmapFree) whose identifier is a copy of
// the file name. Indexed images are TS_PMT_INDEX_8 with a 1 x 256 TS_PMT_RGBX_888 palette (bytes
// B, G, R, 0; identifier also the file name) as their map and resource child. A file that does not
// open, or whose content is damaged, truncated or of an unsupported variant, is reported as a
// warning with its text and gives NULL; nothing is written outside the pixelmap being built.
// options is read by TsFmtTGALoad only; the others ignore it.

// IFF ILBM and PBM pictures (raw or ByteRun1), with their CMAP.
ts_pixelmap* TsFmtIFFLoad(const char* name, uint32_t options);
// The first image of a GIF file (GIF87a or GIF89a, interlaced or not).
ts_pixelmap* TsFmtGIFLoad(const char* name, uint32_t options);
// BMP: 4 and 8 bits raw, RLE8 or RLE4 (TS_PMT_INDEX_8); 24 bits raw (TS_PMT_RGB_888).
ts_pixelmap* TsFmtBMPLoad(const char* name, uint32_t options);
// Option bit of TsFmtTGALoad: 32-bit images become TS_PMT_RGBA_8888 (else TS_PMT_RGBX_888).
#define TS_FMT_TGA_ALPHA 0x8
// TGA types 1 and 9 (8-bit colour-mapped: TS_PMT_INDEX_8), 2 and 10 (15 and 16 bits:
// TS_PMT_RGB_555; 24 bits: TS_PMT_RGB_888; 32 bits: TS_PMT_RGBX_888 or TS_PMT_RGBA_8888).
ts_pixelmap* TsFmtTGALoad(const char* name, uint32_t options);

// [SECTION] 3D Studio ASCII scenes
// Reads the triangle meshes of a 3D Studio ASCII scene (.asc) into at most max new models (under
// the scene database's anchor; free each with TsModelFree), one per "Tri-mesh" object, and returns
// how many. Each model has the object's name (none when no "Named object:" line came before any
// mesh), the vertex positions and map co-ordinates, faces with their invisible edges as face flags,
// smoothing groups, and materials found by name with TsMaterialFind (NULL when nothing answers).
// Lights, cameras and the ambient colour are passed over. The models are neither registered nor
// prepared. A file that does not open is reported and gives 0; so does a damaged one (a mesh
// count beyond 16 bits, a face naming a vertex beyond its mesh): every model it made is freed and
// the array slots are set back to NULL.
uint32_t TsFmtASCLoad(const char* name, ts_model** models, uint16_t max);
