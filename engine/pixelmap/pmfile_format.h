// On-disk constants of pixelmap files: the chunk ids, the file type, the data-file stack entry
// type of a pixelmap and the limits the reader holds files to. Shared by the reader, the writer
// and the tests.
#pragma once

#include "fw/ts_fw.h"

// Chunk ids.
#define PMF_CHUNK_END 0
#define PMF_CHUNK_OLD_PIXELMAP 3 // ts_old_pixelmap: no mip_offset
#define PMF_CHUNK_PIXELS 33      // one data block of pixels
#define PMF_CHUNK_ADD_MAP 34     // empty: the pixelmap on top becomes the map of the one below
#define PMF_CHUNK_PIXELMAP 61    // ts_pixelmap

// The FILE_INFO type of a pixelmap file.
#define PMF_FILE_TYPE FILE_TYPE_PIXELMAP

// Data-file stack entry type of a pixelmap being read.
#define PMF_DFST_PIXELMAP 2

// Pixel types a file may name (TS_PMT_INDEX_1 to TS_PMT_INDEXA_88).
#define PMF_NAMED_TYPES 15

// Deepest nesting of palettes written (a pixelmap, its map, the map's map ...).
#define PMF_MAP_DEPTH_MAX 8
