// Tessera Pixelmaps: the record, its types and classes, memory pixelmaps, pixelmap files.
// Public API of this subsystem; reached through tessera.h.
//
// A pixelmap is the engine's one image record: textures, palettes (one colour per row), shade and
// blend tables, colour and depth buffers and screens. Its first member is its class table, so a
// pixelmap is an engine object (ts_object) whose class goes on with the pixelmap operations. A
// record whose class table is NULL is given the memory class by every front-end function, so a
// record filled in by hand works as a memory pixelmap.
//
// Coordinates given to drawing operations are relative to the pixelmap's origin: pixel column =
// x + origin_x, row = y + origin_y. The pixel (x, y) of the buffer lives at
//     pixels + (base_y + y) * row_bytes + (base_x + x) * bits / 8
// where row_bytes is negative for an inverted (bottom-up) pixelmap and pixels then points at the
// last row in memory. Pixel types under 8 bits have 0 bytes per pixel: the pixel loops leave them
// alone.
#pragma once

#include "fw/ts_fw.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>

// [SECTION] Pixel types
#define TS_PMT_INDEX_1 0
#define TS_PMT_INDEX_2 1
#define TS_PMT_INDEX_4 2
#define TS_PMT_INDEX_8 3
#define TS_PMT_RGB_555 4   // 16 bits: 0RRRRRGGGGGBBBBB
#define TS_PMT_RGB_565 5   // 16 bits: RRRRRGGGGGGBBBBB
#define TS_PMT_RGB_888 6   // bytes B, G, R
#define TS_PMT_RGBX_888 7  // 0xXXRRGGBB: bytes B, G, R, X
#define TS_PMT_RGBA_8888 8 // 0xAARRGGBB
#define TS_PMT_YUYV_8888 9
#define TS_PMT_YUV_888 10
#define TS_PMT_DEPTH_16 11
#define TS_PMT_DEPTH_32 12
#define TS_PMT_ALPHA_8 13
#define TS_PMT_INDEXA_88 14
#define TS_PMT_DEPTH_8 22 // the 8-bit depth buffer a depth match gives
#define TS_PMT_MAX 32

// Channel bits of a type.
#define TS_PMCH_INDEX 0x01
#define TS_PMCH_RGB 0x02
#define TS_PMCH_DEPTH 0x04
#define TS_PMCH_ALPHA 0x08
#define TS_PMCH_YUV 0x10

// One row of the type table, indexed by the pixel type.
struct ts_pixelmap_type_info
{
    uint8_t bits;      // bits per pixel
    uint8_t file_size; // element size in bytes for the byte order of files
    uint8_t align;     // row alignment in pixels
    uint8_t channels;  // TS_PMCH_...
};

extern const ts_pixelmap_type_info pmTypeInfo[TS_PMT_MAX];

// [SECTION] The pixelmap record
// Record flags.
#define TS_PMF_NO_ACCESS 0x01       // the pixels are not directly addressable
#define TS_PMF_LINEAR 0x02          // one linear block addressed row after row by row_bytes
#define TS_PMF_ROW_WHOLEPIXELS 0x04 // row_bytes * 8 is a multiple of the pixel's bits

// Allocation flags of TsPixelmapAllocate.
#define TS_PMAF_INVERTED 0x01  // rows bottom-up
#define TS_PMAF_NO_PIXELS 0x02 // allocate no pixel buffer

// Resource classes of the module.
#define TS_MEMORY_PIXELMAP 2
#define TS_MEMORY_PIXELS 3

struct ts_device_pixelmap_dispatch;

struct ts_pixelmap
{
    const ts_device_pixelmap_dispatch* dispatch; // the class; NULL: not yet given one
    const char* identifier;                      // name (file name of a loaded image); may be NULL
    void* pixels;              // row 0 of the whole buffer (the last row in memory when inverted)
    uint32_t pixels_qualifier; // platform tag of the pixel memory
    ts_pixelmap* map;          // palette of an indexed pixelmap, or NULL
    uint32_t src_key[2];       // colour range low, high (not used by the pixelmap code)
    uint32_t dst_key[2];       // colour range low, high (not used by the pixelmap code)
    uint32_t key;              // (not used by the pixelmap code)
    int16_t row_bytes;         // negative for an inverted pixelmap
    int16_t mip_offset;        // nonzero when the pixels hold a mip-map chain
    uint8_t type;              // TS_PMT_...
    uint8_t flags;             // TS_PMF_...
    uint16_t copy_function;    // 0; not used
    uint16_t base_x;           // offset of (0,0) inside the buffer (sub-pixelmaps)
    uint16_t base_y;
    uint16_t width;
    uint16_t height;
    int16_t origin_x;
    int16_t origin_y;
    void* user;          // free for the application
    void* stored_buffer; // the renderer's buffer object for this pixelmap
};

// The platform tag of ordinary memory (memory is flat here).
#define TS_PM_QUALIFIER_FLAT 0

struct ts_point
{
    int32_t x;
    int32_t y;
};

struct ts_rectangle
{
    int32_t x;
    int32_t y;
    int32_t w;
    int32_t h;
};

// [SECTION] Fonts
// A glyph is glyph_y rows of (w + 7) / 8 bytes, the most significant bit the leftmost pixel, where
// w is the glyph width (fixed fonts) or the character's width entry (proportional fonts).
#define TS_FONTF_PROPORTIONAL 0x1

struct ts_font
{
    uint32_t flags;           // TS_FONTF_...
    uint16_t glyph_x;         // glyph width
    uint16_t glyph_y;         // glyph height
    uint16_t spacing_x;       // not used by the drawing code
    uint16_t spacing_y;       // not used by the drawing code
    const int8_t* width;      // 256 widths (proportional fonts); NULL for fixed fonts
    const uint16_t* encoding; // 256 offsets of each character's glyph in glyph_data
    const uint8_t* glyph_data;
};

// The built-in fonts; all cover the 256 codes (codes without a drawn glyph show the space glyph).
// TsFontProp7x9 is the default font of the text functions.
extern ts_font* TsFontProp7x9;  // proportional, 7 x 9
extern ts_font* TsFontProp4x6;  // proportional, 4 x 6
extern ts_font* TsFontFixed3x5; // fixed, 3 x 5

// [SECTION] Pixelmap classes
// A class table: the object slots 0-16, then the pixelmap operations in slot order. Each operation
// takes the pixelmap first and returns TS_RESULT_OK or a result code (TS_RESULT_NOT_FOUND failure,
// TS_RESULT_PIXELMAP_NOT_SUPPORTED) unless said otherwise. Points and rectangles are relative to
// the pixelmap's origin.
struct ts_device_pixelmap_dispatch
{
    ts_object_dispatch object;                                                     // 0-16
    uint32_t (*validSource)(ts_pixelmap* self, ts_object* h);                      // 17
    uint32_t (*resize)(ts_pixelmap* self, int32_t width, int32_t height);          // 18
    uint32_t (*match)(ts_pixelmap* self, ts_pixelmap** newpm, ts_token_value* tv); // 19
    uint32_t (*allocateSub)(ts_pixelmap* self, ts_pixelmap** newpm, const ts_rectangle* rect);
    uint32_t (*copy)(ts_pixelmap* self, ts_pixelmap* src);         // 21: same device
    uint32_t (*copyTo)(ts_pixelmap* self, ts_pixelmap* src);       // 22: writes self
    uint32_t (*copyFrom)(ts_pixelmap* self, ts_pixelmap* dest);    // 23: writes dest
    uint32_t (*fill)(ts_pixelmap* self, uint32_t colour);          // 24
    uint32_t (*doubleBuffer)(ts_pixelmap* self, ts_pixelmap* src); // 25
    uint32_t (*copyDirty)(ts_pixelmap* self, ts_pixelmap* src, const ts_rectangle* dirty,
                          int32_t num_rects); // 26
    uint32_t (*copyToDirty)(ts_pixelmap* self, ts_pixelmap* src, const ts_rectangle* dirty,
                            int32_t num_rects); // 27
    uint32_t (*copyFromDirty)(ts_pixelmap* self, ts_pixelmap* dest, const ts_rectangle* dirty,
                              int32_t num_rects); // 28
    uint32_t (*fillDirty)(ts_pixelmap* self, uint32_t colour, const ts_rectangle* dirty,
                          int32_t num_rects); // 29
    uint32_t (*doubleBufferDirty)(ts_pixelmap* self, ts_pixelmap* src, const ts_rectangle* dirty,
                                  int32_t num_rects);                                    // 30
    uint32_t (*rectangle)(ts_pixelmap* self, const ts_rectangle* rect, uint32_t colour); // 31
    uint32_t (*rectangle2)(ts_pixelmap* self, const ts_rectangle* rect, uint32_t colour_tl,
                           uint32_t colour_br); // 32
    uint32_t (*rectangleCopy)(ts_pixelmap* self, const ts_point* p, ts_pixelmap* src,
                              const ts_rectangle* r); // 33
    uint32_t (*rectangleCopyTo)(ts_pixelmap* self, const ts_point* p, ts_pixelmap* src,
                                const ts_rectangle* r); // 34
    uint32_t (*rectangleCopyFrom)(ts_pixelmap* self, const ts_point* p, ts_pixelmap* dest,
                                  const ts_rectangle* r); // 35
    uint32_t (*rectangleStretchCopy)(ts_pixelmap* self, const ts_rectangle* d, ts_pixelmap* src,
                                     const ts_rectangle* s); // 36
    uint32_t (*rectangleStretchCopyTo)(ts_pixelmap* self, const ts_rectangle* d, ts_pixelmap* src,
                                       const ts_rectangle* s); // 37
    uint32_t (*rectangleStretchCopyFrom)(ts_pixelmap* self, const ts_rectangle* d,
                                         ts_pixelmap* dest, const ts_rectangle* s);          // 38
    uint32_t (*rectangleFill)(ts_pixelmap* self, const ts_rectangle* rect, uint32_t colour); // 39
    uint32_t (*pixelSet)(ts_pixelmap* self, const ts_point* p, uint32_t colour);             // 40
    uint32_t (*line)(ts_pixelmap* self, const ts_point* s, const ts_point* e, uint32_t colour);
    uint32_t (*copyBits)(ts_pixelmap* self, const ts_point* p, const uint8_t* bits, uint16_t stride,
                         const ts_rectangle* bit_rect, uint32_t colour); // 42
    uint32_t (*text)(ts_pixelmap* self, const ts_point* p, ts_font* font, const char* text,
                     uint32_t colour); // 43
    uint32_t (*textBounds)(ts_pixelmap* self, ts_rectangle* rect, ts_font* font,
                           const char* text);                                                // 44
    uint32_t (*rowSize)(ts_pixelmap* self, size_t* psize);                                   // 45
    uint32_t (*rowQuery)(ts_pixelmap* self, void* buffer, size_t buffer_size, uint32_t row); // 46
    uint32_t (*rowSet)(ts_pixelmap* self, void* buffer, size_t buffer_size, uint32_t row);   // 47
    uint32_t (*pixelQuery)(ts_pixelmap* self, uint32_t* pcolour, const ts_point* p);         // 48
    uint32_t (*pixelAddressQuery)(ts_pixelmap* self, void** paddress, uint32_t* pqualifier,
                                  const ts_point* p);                                    // 49
    uint32_t (*pixelAddressSet)(ts_pixelmap* self, void* address, uint32_t* pqualifier); // 50
    uint32_t (*originSet)(ts_pixelmap* self, const ts_point* p);                         // 51
    uint32_t (*flush)(ts_pixelmap* self);                                                // 52
    uint32_t (*synchronise)(ts_pixelmap* self, ts_token sync_type, int32_t block);       // 53
    uint32_t (*directLock)(ts_pixelmap* self, int32_t block);                            // 54
    uint32_t (*directUnlock)(ts_pixelmap* self);                                         // 55
};

#define TS_PM_DISPATCH(pm) ((pm)->dispatch)

// The class of a colour lookup table object, which a screen pixelmap answers for the token CLUT_O:
// the object slots, then the entry operations.
struct ts_device_clut_dispatch
{
    ts_object_dispatch object;
    uint32_t (*entrySet)(ts_object* self, int32_t index, uint32_t colour);     // 17
    uint32_t (*entryQuery)(ts_object* self, uint32_t* pcolour, int32_t index); // 18
    uint32_t (*entrySetMany)(ts_object* self, int32_t index, int32_t count,
                             const uint32_t* colours); // 19
    uint32_t (*entryQueryMany)(ts_object* self, uint32_t* colours, int32_t index,
                               int32_t count); // 20
};

// [SECTION] Module
// Begins the module (the engine core's begin calls it): its resource anchor, the resource classes
// PIXELMAP and PIXELS, and the static image TSPMAP1. TsPixelmapEnd frees every pixelmap allocated
// under the anchor. Each returns TS_RESULT_OK, TS_RESULT_ALREADY_BEGUN or TS_RESULT_NOT_BEGUN.
uint32_t TsPixelmapBegin(void);
uint32_t TsPixelmapEnd(void);

// [SECTION] Front end
// Every function gives a pixelmap without a class the memory class first. Broken preconditions
// are reported as assertions; a function returning a pixelmap returns NULL when the operation
// failed, drawing functions drop the method's result.

// Match types of TsPixelmapMatch and its variants.
#define TS_PMMATCH_OFFSCREEN 0
#define TS_PMMATCH_DEPTH_16 1
#define TS_PMMATCH_DEPTH 2
#define TS_PMMATCH_HIDDEN 3
#define TS_PMMATCH_HIDDEN_BUFFER 4
#define TS_PMMATCH_NO_RENDER 5
#define TS_PMMATCH_DEPTH_8 6
#define TS_PMMATCH_DEPTH_32 7
#define TS_PMMATCH_DEPTH_16_2 8
#define TS_PMMATCH_DEPTH_32_2 9
#define TS_PMMATCH_DEPTH_16_3 10
#define TS_PMMATCH_DEPTH_16_4 11
#define TS_PMMATCH_MAX 12

// A new memory pixelmap (under the module's anchor; free it with TsPixelmapFree). pixels, when
// not NULL, is the caller's buffer of row_bytes * height bytes, kept by reference. NULL for a bad
// type or a size whose rows do not fit the record.
ts_pixelmap* TsPixelmapAllocate(uint8_t type, uint16_t w, uint16_t h, void* pixels, int flags);
// A pixelmap sharing pm's pixels for the part (x, y, w, h) (origin-relative, clipped); NULL when
// nothing of it lies inside.
ts_pixelmap* TsPixelmapAllocateSub(ts_pixelmap* pm, int32_t x, int32_t y, int32_t w, int32_t h);
void TsPixelmapFree(ts_pixelmap* pm);
// New size; the contents are lost. pm, or NULL on failure.
ts_pixelmap* TsPixelmapResize(ts_pixelmap* pm, int32_t width, int32_t height);
// A new pixelmap to go with pm: a back buffer, a depth buffer (TS_PMMATCH_...). NULL on failure.
ts_pixelmap* TsPixelmapMatch(ts_pixelmap* pm, uint8_t match_type);
ts_pixelmap* TsPixelmapMatchSized(ts_pixelmap* pm, uint8_t match_type, int32_t width,
                                  int32_t height);
ts_pixelmap* TsPixelmapMatchTyped(ts_pixelmap* pm, uint8_t match_type, uint8_t pixelmap_type);
ts_pixelmap* TsPixelmapMatchTypedSized(ts_pixelmap* pm, uint8_t match_type, uint8_t pixelmap_type,
                                       int32_t width, int32_t height);
// Same type, size and origin; the pixels are not copied.
ts_pixelmap* TsPixelmapClone(ts_pixelmap* pm);

void TsPixelmapFill(ts_pixelmap* dst, uint32_t colour);
void TsPixelmapRectangle(ts_pixelmap* dst, int32_t x, int32_t y, int32_t w, int32_t h,
                         uint32_t colour);
void TsPixelmapRectangle2(ts_pixelmap* dst, int32_t x, int32_t y, int32_t w, int32_t h,
                          uint32_t colour_tl, uint32_t colour_br);
void TsPixelmapRectangleFill(ts_pixelmap* dst, int32_t x, int32_t y, int32_t w, int32_t h,
                             uint32_t colour);
void TsPixelmapCopy(ts_pixelmap* dst, ts_pixelmap* src);
void TsPixelmapRectangleCopy(ts_pixelmap* dst, int32_t dx, int32_t dy, ts_pixelmap* src, int32_t sx,
                             int32_t sy, int32_t w, int32_t h);
void TsPixelmapRectangleStretchCopy(ts_pixelmap* dst, int32_t dx, int32_t dy, int32_t dw,
                                    int32_t dh, ts_pixelmap* src, int32_t sx, int32_t sy,
                                    int32_t sw, int32_t sh);
void TsPixelmapStretchCopy(ts_pixelmap* dst, ts_pixelmap* src);
void TsPixelmapDirtyRectangleCopy(ts_pixelmap* dst, ts_pixelmap* src, int32_t x, int32_t y,
                                  int32_t w, int32_t h);
void TsPixelmapDirtyRectangleClear(ts_pixelmap* dst, int32_t x, int32_t y, int32_t w, int32_t h,
                                   uint32_t colour);
void TsPixelmapDirtyRectangleDoubleBuffer(ts_pixelmap* dst, ts_pixelmap* src, int32_t x, int32_t y,
                                          int32_t w, int32_t h);
void TsPixelmapDoubleBuffer(ts_pixelmap* dst, ts_pixelmap* src);
void TsPixelmapPixelSet(ts_pixelmap* dst, int32_t x, int32_t y, uint32_t colour);
// The colour of a pixel; 0 for a point outside the pixelmap.
uint32_t TsPixelmapPixelGet(ts_pixelmap* dst, int32_t x, int32_t y);
void TsPixelmapLine(ts_pixelmap* dst, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                    uint32_t colour);
// Sets the pixels of the set bits of rows 0..nrows-1, bit columns start_bit..end_bit-1 of the bit
// array (stride bytes per row, most significant bit first) at (x, y) onwards to the colour.
void TsPixelmapCopyBits(ts_pixelmap* dst, int32_t x, int32_t y, const uint8_t* src,
                        int32_t s_stride, int32_t start_bit, int32_t end_bit, int32_t nrows,
                        uint32_t colour);
// Text in the font (NULL: TsFontProp7x9), its top left corner at (x, y).
void TsPixelmapText(ts_pixelmap* dst, int32_t x, int32_t y, uint32_t colour, ts_font* font,
                    const char* text);
void TsPixelmapTextF(ts_pixelmap* dst, int32_t x, int32_t y, uint32_t colour, ts_font* font,
                     const char* fmt, ...) TS_PRINTF_FORMAT(6, 7);
// Width of a text: NULL text gives the glyph width, an empty text 0; each character takes its
// width and one pixel of spacing, the last without the spacing.
uint16_t TsPixelmapTextWidth(ts_pixelmap* dst, ts_font* font, const char* text);
uint16_t TsPixelmapTextHeight(ts_pixelmap* dst, ts_font* font);
// From the type table: element size for files, bits per pixel, channel bits.
uint16_t TsPixelmapFileSize(ts_pixelmap* pm);
uint16_t TsPixelmapPixelSize(ts_pixelmap* pm);
uint16_t TsPixelmapChannels(ts_pixelmap* pm);
// Palette changes go to the colour table object the pixelmap answers for CLUT_O (screens); a
// pixelmap without one ignores them.
void TsPixelmapPaletteSet(ts_pixelmap* pm, ts_pixelmap* pal);
void TsPixelmapPaletteEntrySet(ts_pixelmap* pm, int32_t index, uint32_t colour);
void TsPixelmapPaletteEntrySetMany(ts_pixelmap* pm, int32_t index, int32_t ncolours,
                                   const uint32_t* colours);
ts_pixelmap* TsPixelmapDirectLock(ts_pixelmap* pm, int32_t block);
ts_pixelmap* TsPixelmapDirectUnlock(ts_pixelmap* pm);

// [SECTION] Pixelmap files
// Pixelmaps in the engine's chunked data files (FILE_INFO type FILE_TYPE_PIXELMAP), written in the
// form set by TsWriteModeSet, read in either form. A loaded pixelmap is a memory pixelmap under the
// module's anchor (free it with TsPixelmapFree) with row_bytes = width x bytes per pixel, not
// inverted, its palette (if the file nests one) as its map and resource child. A file whose
// content is damaged or cut short ("Unexpected end of file in '%s'") is reported as a warning and
// refused whole: every pixelmap read from it is freed, its slot set back to NULL, and the load
// gives 0 (NULL).

// The first pixelmap of the file; NULL when the file does not open or holds none.
ts_pixelmap* TsPixelmapLoad(const char* filename);
// Reads up to num pixelmaps into pixelmaps; returns the number read (0 when the file does not open).
uint32_t TsPixelmapLoadMany(const char* filename, ts_pixelmap** pixelmaps, uint16_t num);
// Writes one pixelmap; 1, or 0 when the file cannot be created.
uint32_t TsPixelmapSave(const char* filename, ts_pixelmap* pixelmap);
// Writes num pixelmaps (each with its map nested before its pixels); returns num, or 0 when the
// file cannot be created or a pixelmap cannot be stored (types under 8 bits, reported). The file
// replaces the old one only when the whole write succeeded.
uint32_t TsPixelmapSaveMany(const char* filename, ts_pixelmap** pixelmaps, uint16_t num);

// [SECTION] Clipping
// Results; clipped outputs are in buffer coordinates of the pixelmap (origin added).
#define TS_CLIP_REJECT 0  // nothing visible
#define TS_CLIP_PARTIAL 1 // visible, possibly cut
#define TS_CLIP_ACCEPT 2  // wholly inside

int PixelmapPointClip(ts_point* out, const ts_point* in, const ts_pixelmap* pm);
// The result keeps out_s->x <= out_e->x, so the ends may come back swapped.
int PixelmapLineClip(ts_point* out_s, ts_point* out_e, const ts_point* in_s, const ts_point* in_e,
                     const ts_pixelmap* pm);
int PixelmapRectangleClip(ts_rectangle* out, const ts_rectangle* in, const ts_pixelmap* pm);
int PixelmapRectangleClipTwo(ts_rectangle* out_r, ts_point* out_p, const ts_rectangle* in_r,
                             const ts_point* in_p, const ts_pixelmap* pm_dst,
                             const ts_pixelmap* pm_src);
int PixelmapCopyBitsClip(ts_rectangle* out_r, ts_point* out_p, const ts_rectangle* in_r,
                         const ts_point* in_p, const ts_pixelmap* pm);

// [SECTION] Methods for pixelmap classes
// The generic methods work only through the pixelmap's own class (line, pixelSet, rectangle
// copies, rectangleFill, copyBits); the null methods accept everything and do nothing; the memory
// methods work on the pixel buffer. Device classes build their tables from these.
uint32_t _M_ts_device_pixelmap_gen_copy(ts_pixelmap* self, ts_pixelmap* src);
uint32_t _M_ts_device_pixelmap_gen_copyTo(ts_pixelmap* self, ts_pixelmap* src);
uint32_t _M_ts_device_pixelmap_gen_copyFrom(ts_pixelmap* self, ts_pixelmap* dest);
uint32_t _M_ts_device_pixelmap_gen_fill(ts_pixelmap* self, uint32_t colour);
uint32_t _M_ts_device_pixelmap_gen_doubleBuffer(ts_pixelmap* self, ts_pixelmap* src);
uint32_t _M_ts_device_pixelmap_gen_copyDirty(ts_pixelmap* self, ts_pixelmap* src,
                                             const ts_rectangle* dirty, int32_t num_rects);
uint32_t _M_ts_device_pixelmap_gen_copyToDirty(ts_pixelmap* self, ts_pixelmap* src,
                                               const ts_rectangle* dirty, int32_t num_rects);
uint32_t _M_ts_device_pixelmap_gen_copyFromDirty(ts_pixelmap* self, ts_pixelmap* dest,
                                                 const ts_rectangle* dirty, int32_t num_rects);
uint32_t _M_ts_device_pixelmap_gen_fillDirty(ts_pixelmap* self, uint32_t colour,
                                             const ts_rectangle* dirty, int32_t num_rects);
uint32_t _M_ts_device_pixelmap_gen_doubleBufferDirty(ts_pixelmap* self, ts_pixelmap* src,
                                                     const ts_rectangle* dirty, int32_t num_rects);
uint32_t _M_ts_device_pixelmap_gen_rectangle(ts_pixelmap* self, const ts_rectangle* rect,
                                             uint32_t colour);
uint32_t _M_ts_device_pixelmap_gen_rectangle2(ts_pixelmap* self, const ts_rectangle* rect,
                                              uint32_t colour_tl, uint32_t colour_br);
uint32_t _M_ts_device_pixelmap_gen_line(ts_pixelmap* self, const ts_point* s, const ts_point* e,
                                        uint32_t colour);
uint32_t _M_ts_device_pixelmap_gen_text(ts_pixelmap* self, const ts_point* p, ts_font* font,
                                        const char* text, uint32_t colour);
uint32_t _M_ts_device_pixelmap_gen_textBounds(ts_pixelmap* self, ts_rectangle* rect, ts_font* font,
                                              const char* text);
uint32_t _M_ts_device_pixelmap_gen_copyBits(ts_pixelmap* self, const ts_point* p,
                                            const uint8_t* bits, uint16_t stride,
                                            const ts_rectangle* bit_rect, uint32_t colour);
uint32_t _M_ts_device_pixelmap_gen_flush(ts_pixelmap* self);
uint32_t _M_ts_device_pixelmap_gen_synchronise(ts_pixelmap* self, ts_token sync_type,
                                               int32_t block);
uint32_t _M_ts_device_pixelmap_gen_directLock(ts_pixelmap* self, int32_t block);
uint32_t _M_ts_device_pixelmap_gen_directUnlock(ts_pixelmap* self);

uint32_t _M_ts_device_pixelmap_null_resize(ts_pixelmap* self, int32_t width, int32_t height);
uint32_t _M_ts_device_pixelmap_null_copyTo(ts_pixelmap* self, ts_pixelmap* src);
uint32_t _M_ts_device_pixelmap_null_copyFrom(ts_pixelmap* self, ts_pixelmap* dest);
uint32_t _M_ts_device_pixelmap_null_fill(ts_pixelmap* self, uint32_t colour);
uint32_t _M_ts_device_pixelmap_null_doubleBuffer(ts_pixelmap* self, ts_pixelmap* src);
uint32_t _M_ts_device_pixelmap_null_copyDirty(ts_pixelmap* self, ts_pixelmap* src,
                                              const ts_rectangle* dirty, int32_t num_rects);
uint32_t _M_ts_device_pixelmap_null_copyToDirty(ts_pixelmap* self, ts_pixelmap* src,
                                                const ts_rectangle* dirty, int32_t num_rects);
uint32_t _M_ts_device_pixelmap_null_copyFromDirty(ts_pixelmap* self, ts_pixelmap* dest,
                                                  const ts_rectangle* dirty, int32_t num_rects);
uint32_t _M_ts_device_pixelmap_null_fillDirty(ts_pixelmap* self, uint32_t colour,
                                              const ts_rectangle* dirty, int32_t num_rects);
uint32_t _M_ts_device_pixelmap_null_doubleBufferDirty(ts_pixelmap* self, ts_pixelmap* src,
                                                      const ts_rectangle* dirty, int32_t num_rects);
uint32_t _M_ts_device_pixelmap_null_rectangleCopyTo(ts_pixelmap* self, const ts_point* p,
                                                    ts_pixelmap* src, const ts_rectangle* r);
uint32_t _M_ts_device_pixelmap_null_rectangleCopyFrom(ts_pixelmap* self, const ts_point* p,
                                                      ts_pixelmap* dest, const ts_rectangle* r);
uint32_t _M_ts_device_pixelmap_null_rectangleStretchCopyTo(ts_pixelmap* self, const ts_rectangle* d,
                                                           ts_pixelmap* src, const ts_rectangle* s);
uint32_t _M_ts_device_pixelmap_null_rectangleStretchCopyFrom(ts_pixelmap* self,
                                                             const ts_rectangle* d,
                                                             ts_pixelmap* dest,
                                                             const ts_rectangle* s);
uint32_t _M_ts_device_pixelmap_null_rectangleFill(ts_pixelmap* self, const ts_rectangle* rect,
                                                  uint32_t colour);
uint32_t _M_ts_device_pixelmap_null_pixelSet(ts_pixelmap* self, const ts_point* p, uint32_t colour);
uint32_t _M_ts_device_pixelmap_null_copyBits(ts_pixelmap* self, const ts_point* p,
                                             const uint8_t* bits, uint16_t stride,
                                             const ts_rectangle* bit_rect, uint32_t colour);
uint32_t _M_ts_device_pixelmap_null_pixelQuery(ts_pixelmap* self, uint32_t* pcolour,
                                               const ts_point* p);
uint32_t _M_ts_device_pixelmap_null_pixelAddressQuery(ts_pixelmap* self, void** paddress,
                                                      uint32_t* pqualifier, const ts_point* p);
uint32_t _M_ts_device_pixelmap_null_pixelAddressSet(ts_pixelmap* self, void* address,
                                                    uint32_t* pqualifier);

// Fallbacks of the copy dispatch when neither pixelmap's memory is accessible:
// TS_RESULT_PIXELMAP_NOT_SUPPORTED.
uint32_t GeneralCopy(ts_pixelmap* dst, ts_pixelmap* src);
uint32_t GeneralRectangleCopy(ts_pixelmap* dst, const ts_point* p, ts_pixelmap* src,
                              const ts_rectangle* r);
uint32_t GeneralRectangleStretchCopy(ts_pixelmap* dst, const ts_rectangle* d, ts_pixelmap* src,
                                     const ts_rectangle* s);

// The memory class's own operations (see the memory class table: slots 17-55).
ts_pixelmap* DevicePixelmapMemAllocate(uint8_t type, uint16_t w, uint16_t h, void* pixels,
                                       int flags);
uint32_t _M_ts_device_pixelmap_mem_validSource(ts_pixelmap* self, ts_object* h);
uint32_t _M_ts_device_pixelmap_mem_resize(ts_pixelmap* self, int32_t width, int32_t height);
uint32_t _M_ts_device_pixelmap_mem_match(ts_pixelmap* self, ts_pixelmap** newpm,
                                         ts_token_value* tv);
uint32_t _M_ts_device_pixelmap_mem_allocateSub(ts_pixelmap* self, ts_pixelmap** newpm,
                                               const ts_rectangle* rect);
uint32_t _M_ts_device_pixelmap_mem_copyTo(ts_pixelmap* self, ts_pixelmap* src);
uint32_t _M_ts_device_pixelmap_mem_copyFrom(ts_pixelmap* self, ts_pixelmap* dest);
uint32_t _M_ts_device_pixelmap_mem_fill(ts_pixelmap* self, uint32_t colour);
uint32_t _M_ts_device_pixelmap_mem_rectangleCopyTo(ts_pixelmap* self, const ts_point* p,
                                                   ts_pixelmap* src, const ts_rectangle* r);
uint32_t _M_ts_device_pixelmap_mem_rectangleCopyFrom(ts_pixelmap* self, const ts_point* p,
                                                     ts_pixelmap* dest, const ts_rectangle* r);
uint32_t _M_ts_device_pixelmap_mem_rectangleStretchCopyTo(ts_pixelmap* self, const ts_rectangle* d,
                                                          ts_pixelmap* src, const ts_rectangle* s);
uint32_t _M_ts_device_pixelmap_mem_rectangleStretchCopyFrom(ts_pixelmap* self,
                                                            const ts_rectangle* d,
                                                            ts_pixelmap* dest,
                                                            const ts_rectangle* s);
uint32_t _M_ts_device_pixelmap_mem_rectangleFill(ts_pixelmap* self, const ts_rectangle* rect,
                                                 uint32_t colour);
uint32_t _M_ts_device_pixelmap_mem_pixelSet(ts_pixelmap* self, const ts_point* p, uint32_t colour);
uint32_t _M_ts_device_pixelmap_mem_line(ts_pixelmap* self, const ts_point* s, const ts_point* e,
                                        uint32_t colour);
uint32_t _M_ts_device_pixelmap_mem_copyBits(ts_pixelmap* self, const ts_point* p,
                                            const uint8_t* bits, uint16_t stride,
                                            const ts_rectangle* bit_rect, uint32_t colour);
uint32_t _M_ts_device_pixelmap_mem_rowSize(ts_pixelmap* self, size_t* psize);
uint32_t _M_ts_device_pixelmap_mem_rowQuery(ts_pixelmap* self, void* buffer, size_t buffer_size,
                                            uint32_t row);
uint32_t _M_ts_device_pixelmap_mem_rowSet(ts_pixelmap* self, void* buffer, size_t buffer_size,
                                          uint32_t row);
uint32_t _M_ts_device_pixelmap_mem_pixelQuery(ts_pixelmap* self, uint32_t* pcolour,
                                              const ts_point* p);
uint32_t _M_ts_device_pixelmap_mem_pixelAddressQuery(ts_pixelmap* self, void** paddress,
                                                     uint32_t* pqualifier, const ts_point* p);
uint32_t _M_ts_device_pixelmap_mem_pixelAddressSet(ts_pixelmap* self, void* address,
                                                   uint32_t* pqualifier);
uint32_t _M_ts_device_pixelmap_mem_originSet(ts_pixelmap* self, const ts_point* p);
uint32_t _M_ts_device_pixelmap_mem_flush(ts_pixelmap* self);
uint32_t _M_ts_device_pixelmap_mem_synchronise(ts_pixelmap* self, ts_token sync_type,
                                               int32_t block);
uint32_t _M_ts_device_pixelmap_mem_directLock(ts_pixelmap* self, int32_t block);
uint32_t _M_ts_device_pixelmap_mem_directUnlock(ts_pixelmap* self);
// Exported besides the table: a double buffer and dirty operations that are not supported.
uint32_t _M_ts_device_pixelmap_mem_doubleBuffer(ts_pixelmap* self, ts_pixelmap* src);
uint32_t _M_ts_device_pixelmap_mem_copyDirty(ts_pixelmap* self, ts_pixelmap* src,
                                             const ts_rectangle* dirty, int32_t num_rects);
uint32_t _M_ts_device_pixelmap_mem_copyToDirty(ts_pixelmap* self, ts_pixelmap* src,
                                               const ts_rectangle* dirty, int32_t num_rects);
uint32_t _M_ts_device_pixelmap_mem_copyFromDirty(ts_pixelmap* self, ts_pixelmap* dest,
                                                 const ts_rectangle* dirty, int32_t num_rects);
uint32_t _M_ts_device_pixelmap_mem_fillDirty(ts_pixelmap* self, uint32_t colour,
                                             const ts_rectangle* dirty, int32_t num_rects);
uint32_t _M_ts_device_pixelmap_mem_doubleBufferDirty(ts_pixelmap* self, ts_pixelmap* src,
                                                     const ts_rectangle* dirty, int32_t num_rects);

// Copy dispatch between two pixelmaps of possibly different classes: the destination's
// same-device method when both answer the same device, else the destination's ...To method when
// the source is accessible, else the source's ...From method when the destination is, else the
// general fallback.
uint32_t DispatchCopy(ts_pixelmap* dst, ts_pixelmap* src);
uint32_t DispatchRectangleCopy(ts_pixelmap* dst, const ts_point* p, ts_pixelmap* src,
                               const ts_rectangle* r);
uint32_t DispatchRectangleStretchCopy(ts_pixelmap* dst, const ts_rectangle* d, ts_pixelmap* src,
                                      const ts_rectangle* s);
