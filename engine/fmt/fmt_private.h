// Private to the image importers: the whole file in memory, a bounded cursor over it, the on-disk
// constants of the four formats, the importers' texts and the helpers that make their pixelmaps.
//
// Every importer reads the whole file first and decodes from memory through the cursor, which
// never reads past the end and keeps a sticky failure (a BMP file of raw rows reads only its
// headers so, and its rows straight into the image); every pixel write goes through a bounds
// check against the pixelmap made for the image.
#pragma once

#include "pixelmap/ts_pixelmap.h"
#include "ts_fmt.h"

#include <cstddef>
#include <cstdint>

// [SECTION] Texts (each with the file name for '%s')
#define FMT_TEXT_OPEN "Could not open '%s' for reading"
#define FMT_TEXT_NOT_REGULAR "'%s' is not a regular file"
#define FMT_TEXT_HEADER "Unable to read header information from '%s'"
#define FMT_TEXT_NOT_IFF "'%s' is not a valid IFF file"
#define FMT_TEXT_NOT_GIF "'%s' is not a valid GIF file"
#define FMT_TEXT_NOT_BMP "'%s' is not a valid BMP file"
#define FMT_TEXT_BLOCK_DESCRIPTOR "Unable to read block descriptor from '%s'"
#define FMT_TEXT_BLOCK_LENGTH "Unable to read block length from '%s'"
#define FMT_TEXT_BITMAP_HEADER "Unable to read bitmap header in '%s'"
#define FMT_TEXT_INFO_HEADER "Unable to read bitmap info header from '%s'"
#define FMT_TEXT_PALETTE "Unable to read palette from '%s'"
#define FMT_TEXT_GLOBAL_PALETTE "Unable to read global palette data from '%s'"
#define FMT_TEXT_LOCAL_PALETTE "Unable to read local palette data from '%s'"
#define FMT_TEXT_IMAGE_DATA "Unable to read image data from '%s'"
#define FMT_TEXT_COMPRESSED_DATA "Unable to read compressed image data from '%s'"
#define FMT_TEXT_BMP_1_BIT "1 bit BMP '%s' not supported"
#define FMT_TEXT_BMP_16_BIT "16 bit BMP '%s' not supported"
#define FMT_TEXT_BMP_32_BIT "32 bit BMP '%s' not supported"
#define FMT_TEXT_BMP_24_COMPRESSED "24 bit compressed file '%s' not supported"
#define FMT_TEXT_BMP_BITFIELDS "BMP compression type BITFIELDS not supported in '%s'"
#define FMT_TEXT_TGA_TYPE "TGA image type %d in file '%s' not supported"
#define FMT_TEXT_TGA_DEPTH "%d bit TGA file '%s' not supported"
// Conditions the importers add to the list above.
#define FMT_TEXT_TOO_LARGE "Image in '%s' is too large"
#define FMT_TEXT_IFF_PLANES "Bit-plane count of '%s' not supported"
#define FMT_TEXT_IFF_HAM "Hold-and-modify IFF image '%s' not supported"
#define FMT_TEXT_BMP_2_BIT "2 bit BMP '%s' not supported"
#define FMT_TEXT_BMP_64_BIT "64 bit BMP '%s' not supported"
#define FMT_TEXT_BMP_ALPHABITFIELDS "BMP compression type ALPHABITFIELDS not supported in '%s'"
#define FMT_TEXT_BMP_JPEG "BMP compression type JPEG not supported in '%s'"
#define FMT_TEXT_BMP_PNG "BMP compression type PNG not supported in '%s'"
// The header's size in bytes, then the file name.
#define FMT_TEXT_BMP_HEADER "BMP header of %d bytes in '%s' not supported"

// [SECTION] Limits
// Largest pixel buffer an importer allocates; larger images are refused before any allocation.
#define FMT_IMAGE_BYTES_MAX (64u << 20)
// Entries of an importer's palette.
#define FMT_PALETTE_ENTRIES 256

// [SECTION] IFF
#define IFF_HEADER_BYTES 12
#define IFF_CHUNK_HEADER_BYTES 8
#define IFF_BMHD_BYTES 20
#define IFF_BMHD_WIDTH 0
#define IFF_BMHD_HEIGHT 2
#define IFF_BMHD_PLANES 8
#define IFF_BMHD_MASKING 9
#define IFF_BMHD_COMPRESSION 10
#define IFF_MASK_PLANE 1 // masking value of an interleaved mask plane
#define IFF_CMAP_BYTES_MAX 768
#define IFF_PLANES_MAX 8
// The display mode chunk: a big-endian word whose bits name the special modes.
#define IFF_CAMG_BYTES 4
#define IFF_CAMG_EHB 0x80  // extra half-brite
#define IFF_CAMG_HAM 0x800 // hold-and-modify
#define IFF_EHB_PLANES 6
#define IFF_EHB_COLOURS 32

// [SECTION] GIF
#define GIF_HEADER_BYTES 13
#define GIF_HEADER_FLAGS 10
#define GIF_DESCRIPTOR_BYTES 9
#define GIF_DESCRIPTOR_WIDTH 4
#define GIF_DESCRIPTOR_HEIGHT 6
#define GIF_DESCRIPTOR_FLAGS 8
#define GIF_COLOUR_TABLE 0x80
#define GIF_INTERLACED 0x40
#define GIF_TABLE_SIZE_MASK 0x07
#define GIF_EXTENSION '!'
#define GIF_IMAGE ','
#define GIF_CODE_SIZE_MIN 2
#define GIF_CODE_SIZE_MAX 8
#define GIF_CODE_BITS_MAX 12
#define GIF_CODES 4096

// [SECTION] BMP
#define BMP_FILE_HEADER_BYTES 14
#define BMP_DATA_OFFSET 10
#define BMP_CORE_HEADER_BYTES 12
#define BMP_INFO_HEADER_BYTES 40
// Header sizes of valid files this reader refuses: the second-generation core headers (16 and 64
// bytes) and the info headers grown by colour masks, colour spaces and profiles.
#define BMP_V2_SHORT_HEADER_BYTES 16
#define BMP_V2_HEADER_BYTES 64
#define BMP_V3_HEADER_BYTES 52
#define BMP_V3_ALPHA_HEADER_BYTES 56
#define BMP_V4_HEADER_BYTES 108
#define BMP_V5_HEADER_BYTES 124
#define BMP_COMPRESSION_RGB 0
#define BMP_COMPRESSION_RLE8 1
#define BMP_COMPRESSION_RLE4 2
#define BMP_COMPRESSION_BITFIELDS 3
#define BMP_COMPRESSION_JPEG 4
#define BMP_COMPRESSION_PNG 5
#define BMP_COMPRESSION_ALPHABITFIELDS 6
#define BMP_RLE_ESCAPE 0
#define BMP_RLE_END_OF_LINE 0
#define BMP_RLE_END_OF_BITMAP 1
#define BMP_RLE_DELTA 2
#define BMP_ROW_ALIGN 4

// [SECTION] TGA
#define TGA_HEADER_BYTES 18
#define TGA_TYPE_MAPPED 1
#define TGA_TYPE_TRUE_COLOUR 2
#define TGA_TYPE_RLE_MAPPED 9
#define TGA_TYPE_RLE_TRUE_COLOUR 10
#define TGA_DESCRIPTOR_RIGHT_TO_LEFT 0x10
#define TGA_DESCRIPTOR_TOP_FIRST 0x20
#define TGA_PACKET_RUN 0x80
#define TGA_PACKET_COUNT_MASK 0x7F
#define TGA_OPTION_ALPHA TS_FMT_TGA_ALPHA
#define TGA_ATTRIBUTE_BIT 0x8000

// [SECTION] 3D Studio ASCII scenes
// Line keywords, matched case-insensitively at the start of a line in the order of the table in
// loadasc.cpp; the rest of the line is the argument.
#define ASC_KEY_AMBIENT "Ambient light color:"
#define ASC_KEY_NAMED_OBJECT "Named object: "
#define ASC_KEY_TRI_MESH "Tri-mesh,"
#define ASC_KEY_VERTEX_LIST "Vertex list:"
#define ASC_KEY_VERTEX "Vertex"
#define ASC_KEY_FACE_LIST "Face list:"
#define ASC_KEY_FACE "Face"
#define ASC_KEY_SMOOTHING "Smoothing:"
#define ASC_KEY_MATERIAL "Material:"
#define ASC_KEY_DIRECT_LIGHT "Direct light"
#define ASC_KEY_POSITION "Position:"
#define ASC_KEY_LIGHT_COLOR "Light color:"
#define ASC_KEY_CAMERA "Camera "
#define ASC_KEY_TARGET "Target "
#define ASC_KEY_BANK_ANGLE "Bank angle: "
// Argument formats.
#define ASC_FORMAT_NAME "\"%64[^\"]"
#define ASC_FORMAT_TRI_MESH " Vertices: %d Faces: %d"
#define ASC_FORMAT_VERTEX "%d: X: %f Y: %f Z: %f U: %f V: %f"
#define ASC_FORMAT_FACE "%d: A:%d B:%d C:%d AB:%d BC:%d CA:%d"
// Longest line read (longer lines are cut there) and longest object or material name.
#define ASC_LINE_MAX 512
#define ASC_NAME_MAX 64
// Smoothing groups: group n sets bit (n - 1) mod 16.
#define ASC_SMOOTHING_GROUPS 16
// Largest vertex or face count of a mesh (the model's 16-bit counts).
#define ASC_COUNT_MAX 0xFFFF
// Conditions the importer reports besides FMT_TEXT_OPEN (each with the file name).
#define ASC_TEXT_MESH_COUNTS "Bad vertex or face count of a mesh in '%s'"
#define ASC_TEXT_FACE "Bad face in '%s': a vertex missing or beyond its mesh"

// [SECTION] The whole file

struct fmt_file
{
    uint8_t* data;
    size_t size;
};

// Reads the whole file through the engine's file system; reports FMT_TEXT_OPEN (or
// FMT_TEXT_NOT_REGULAR for a name that is no regular file) and returns false when it does not open
// (or memory runs out).
bool fmt_file_read(const char* name, fmt_file* out);
// The parts of fmt_file_read: the file opened (NULL, reported, when it does not open), then the
// rest of it read behind the nprefix bytes already read from it, and the file closed.
ts_file* fmt_file_open(const char* name);
bool fmt_file_read_rest(ts_file* f, const char* name, const uint8_t* prefix, size_t nprefix,
                        fmt_file* out);
void fmt_file_free(fmt_file* file);

// [SECTION] Cursor

struct fmt_cursor
{
    const uint8_t* data;
    size_t size;
    size_t pos;
    bool failed;
};

inline size_t fmt_left(const fmt_cursor* c)
{
    return c->failed ? 0 : c->size - c->pos;
}

// The next n bytes (the cursor moves past them), or NULL (and failed) when fewer are left.
inline const uint8_t* fmt_bytes(fmt_cursor* c, size_t n)
{
    if (c->failed || c->size - c->pos < n) {
        c->failed = true;
        return NULL;
    }
    const uint8_t* p = c->data + c->pos;
    c->pos += n;
    return p;
}

inline uint8_t fmt_u8(fmt_cursor* c)
{
    const uint8_t* p = fmt_bytes(c, 1);
    return p != NULL ? p[0] : 0;
}

inline bool fmt_skip(fmt_cursor* c, size_t n)
{
    return fmt_bytes(c, n) != NULL;
}

inline uint16_t fmt_le16(const uint8_t* p)
{
    return (uint16_t)(p[0] | p[1] << 8);
}
inline uint32_t fmt_le32(const uint8_t* p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}
inline uint16_t fmt_be16(const uint8_t* p)
{
    return (uint16_t)(p[0] << 8 | p[1]);
}
inline uint32_t fmt_be32(const uint8_t* p)
{
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | (uint32_t)p[3];
}

// Most bytes of output a ByteRun1 or TGA packet of two bytes can give (one run of 128).
#define FMT_RUN_EXPANSION 128

// [SECTION] Reports and pixelmaps

// Reports a text of the list above with the file name, on the non-fatal path.
void fmt_report(const char* text, const char* name);

// A new memory pixelmap of the image's type and size with the file name as its identifier;
// refuses (reported) an empty image or one whose rows or pixel buffer are too large.
ts_pixelmap* fmt_image_allocate(uint8_t type, uint32_t width, uint32_t height, const char* name);
// A new 1 x 256 TS_PMT_RGBX_888 palette of black entries named after the file; NULL when memory
// runs out.
ts_pixelmap* fmt_palette_allocate(const char* name);
// Sets one entry (bytes B, G, R, X); indexes past the palette are ignored.
void fmt_palette_set(ts_pixelmap* palette, uint32_t index, uint8_t r, uint8_t g, uint8_t b,
                     uint8_t x);
// Hands the palette to the image as its map and resource child (a NULL palette changes nothing).
void fmt_palette_attach(ts_pixelmap* image, ts_pixelmap* palette);
// The address of row y of an importer's pixelmap (rows are positive and unpadded from pixels).
inline uint8_t* fmt_row(ts_pixelmap* pm, uint32_t y)
{
    return (uint8_t*)pm->pixels + (size_t)y * (size_t)pm->row_bytes;
}
