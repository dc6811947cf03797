// The software renderer's own records: its state parts, the renderer, stored states and buffers,
// and the entry points of the rasteriser.
#pragma once

#include "softrend.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

struct ts_order_table;

namespace softrend {

constexpr int kLightSlots = 16;
constexpr int kClipSlots = 6;

// State part bits of the masks the engine hands over.
constexpr uint32_t kPartSurface = 0x1u;
constexpr uint32_t kPartMatrix = 0x2u;
constexpr uint32_t kPartEnable = 0x4u;
constexpr uint32_t kPartLight = 0x8u;
constexpr uint32_t kPartClip = 0x10u;
constexpr uint32_t kPartBounds = 0x20u;
constexpr uint32_t kPartPrimitive = 0x40u;
constexpr uint32_t kPartHiddenSurface = 0x80u;
constexpr uint32_t kPartOutput = 0x100u;
constexpr uint32_t kPartCull = 0x80000000u;

struct surface_part
{
    uint32_t colour; // 0x00RRGGBB
    float opacity;
    float ka, kd, ks, power;
    bool lighting;
    bool force_front;
    ts_token colour_source;  // SURFACE or GEOMETRY
    ts_token mapping_source; // GEOMETRY_MAP, ENVIRONMENT_INFINITE, ENVIRONMENT_LOCAL
    ts_matrix23 map_matrix;
};

struct primitive_part
{
    uint32_t colour;
    float opacity;
    bool modulate, blend, smooth, ztransparency, perspective, decal, dither_map, dither_colour;
    ts_token perspective_type;
    int32_t subdivide_tolerance;
    int32_t index_base, index_range;
    ts_token width_limit, height_limit;
    ts_token antialiasing, map_antialiasing, map_interpolation, mip_interpolation;
    ts_token fog;
    float fog_min, fog_max;
    uint32_t fog_colour;
    ts_object* colour_map;
    ts_object* index_shade;
    ts_object* index_blend;
    ts_object* index_fog;
    ts_object* screen_door;
};

struct matrix_part
{
    ts_matrix34 model_to_view;
    ts_matrix4 view_to_screen;
    ts_matrix34 view_to_environment;
    ts_token model_to_view_hint, view_to_screen_hint, view_to_environment_hint;
};

struct light_slot
{
    ts_token type; // NONE: off
    uint32_t colour;
    float att_c, att_l, att_q;
    ts_vector3 position, direction;
    float spot_outer, spot_inner;
    ts_token space;
};

struct clip_slot
{
    ts_token type; // NONE or PLANE
    ts_vector4 plane;
};

struct bounds_part
{
    float min[2];
    float max[2];
};

struct output_part
{
    ts_pixelmap* colour;
    ts_pixelmap* depth;
};

struct state
{
    surface_part surface;
    primitive_part primitive;
    ts_token cull;
    matrix_part matrix;
    light_slot lights[kLightSlots];
    clip_slot clips[kClipSlots];
    bounds_part bounds;
    output_part output;
};

void state_default(state* s, uint32_t mask);
void state_copy(state* dst, const state* src, uint32_t mask);
// One pair; false when the token is not one of the part's (then nothing changes).
bool state_set(state* s, ts_token part, int32_t index, ts_token token, ts_value value);

struct stored_state
{
    ts_object object;
    uint32_t mask;
    state s;
};

// The stored state behind o, or NULL when o is not one of this renderer's.
const stored_state* stored_state_of(const ts_object* o);

// A stored buffer: a copy of a pixelmap's pixels and palette, refreshed by update.

struct stored_buffer
{
    ts_object object;
    ts_token use;
    uint8_t type;
    uint16_t width, height;
    size_t row_bytes;
    std::vector<uint8_t> pixels;
    bool has_palette;
    uint32_t palette[256]; // 0x00RRGGBB
};

// The stored buffer behind o, or NULL when o is not one of this renderer's.
const stored_buffer* stored_buffer_of(const ts_object* o);

// Lit values of one prepared vertex, kept while a group draws (see model_render).
struct vertex_lighting
{
    float colour[3];
    float specular[3];
    float level;
};

// The Z-sort side of a renderer (softrend_buckets.cpp): the hidden-surface part the engine sets,
// and the arena the primitives kept in order tables live in until the frame's next begin.
struct zsort_state
{
    ts_token type = TS_TOKEN_NONE; // NONE, BUCKET_SORT or BUCKET_AND_BUFFER
    ts_order_table* table = nullptr;
    bool table_fresh = false; // the table was named for the next draw
    void* insert_function = nullptr;
    void* insert_args[3] = {nullptr, nullptr, nullptr};
    std::vector<std::unique_ptr<unsigned char[]>> chunks;
    size_t chunk = 0; // the chunk being filled
    size_t used = 0;  // bytes of it in use
    bool full_reported = false;
};

// Where a prepared vertex of the group being drawn lands, computed once per group (see
// model_render): what its faces share, so that a face wholly inside the clip volume goes straight
// to the rasteriser.
struct projected_vertex
{
    float h[4];    // X, Y, Z, W
    float view[3]; // view-space position
    float u, v;    // mapped texture co-ordinates
    // Only when inside: screen position in 1/16 pixel (well within int32 there), 1 / W and
    // screen z.
    int32_t x, y;
    float q;
    double z;
    // Only when inside, in a group drawn as edges, and the drawn area is at most kLineEndLimit
    // pixels each way: the pixel a line ending here takes before it is limited to the area (floor
    // of the screen position).
    int16_t line_x, line_y;
    bool inside; // inside every clip plane with W > 0: its faces need no clipping
};

constexpr int32_t kLineEndLimit = 32767;

// A group of a draw shared with the workers: its own projected vertices and lit values, which
// the workers read while the calling thread goes on to the next group.
struct shared_group
{
    std::vector<projected_vertex> projected;
    std::vector<vertex_lighting> lit[2];
    std::unique_ptr<std::atomic<uint8_t>[]> lit_state; // per vertex and side: 0 unlit, 1 being lit, 2 lit
    size_t lit_states = 0;
    uint16_t used = 0; // the vertices of the group that used it last
};

struct renderer
{
    ts_object object;
    ts_object* facility;
    ts_pixelmap* destination;
    state current;
    std::vector<state> stack;
    std::vector<uint32_t> stack_masks;
    // Scratch of the drawing, kept to avoid allocating per draw: lit vertices per side, the
    // sides already lit, and the edges already drawn.
    std::vector<vertex_lighting> lit[2];
    std::vector<uint8_t> lit_done;
    std::vector<uint8_t> edge_done;
    zsort_state zsort;
    std::vector<projected_vertex> projected;
    std::vector<shared_group> shared; // by group index (in a span, by group of the span)
};

// Draws a prepared model: each group with its material's stored state, else with state (may be
// NULL: the current parts). type is TRIANGLE, LINE or POINT.
uint32_t model_render(renderer* r, const v11model* model, ts_object* state, ts_token type);
// Ends the calling thread's span of draws of lines, if it has one (see model_render): waits until
// everything it handed over is drawn. Before anything but a draw of lines looks at or writes the
// buffers: the renderer's flush, the bucket draw, freeing the renderer.
void span_end();
// ACCEPT, REJECT or PARTIAL for the box through the current matrices.
ts_token bounds_test(const renderer* r, const ts_bounds3* box);
// The model-to-screen product of the current matrices.
void model_to_screen(const state* s, ts_matrix4* out);

// [SECTION] Z-sort (softrend_buckets.cpp)

// A HIDDEN_SURFACE pair; false when the token is not one of the part's.
bool hidden_surface_set(renderer* r, ts_token token, ts_value value);
// Whether the draw starting now keeps its primitives in an order table instead of drawing them;
// a table named for one draw is used by that draw only.
bool zsort_take(renderer* r);
// Bytes from the frame's arena (16-aligned), or NULL when the arena is full.
void* zsort_allocate(renderer* r, size_t bytes);
// Puts a kept primitive (its first word free for the bucket link) into a bucket of the current
// table by the view depths of its vertices (1 for POINT, 2 for LINE, 3 for TRIANGLE).
void zsort_insert(renderer* r, void* primitive, ts_token type, const float* depths);
// The bucket format's draw: the buckets far to near (last to first), each list from its head.
uint32_t buckets_render(renderer* r, void* const* buckets, uint32_t count);

// Kept primitives (softrend_raster.cpp): draws one record made by model_render in a Z-sort draw.
void kept_primitive_draw(const void* primitive);

// [SECTION] Workers (softrend_workers.cpp)
//
// A draw may share its rasterisation among worker threads by rows of the screen: the rows are cut
// into strips, dealt to bands in turn (band k of n: strips k, k + n, k + 2n, ...), and each band
// draws the commands handed to it, in the order they were handed over, clipped to its strips. A
// band is drawn by whichever thread is out of work: a worker, or the calling thread at the end of
// the draw. The calling thread keeps the scene, the state and everything before rasterisation;
// see softrend_workers.cpp.

// The most threads that draw (the calling thread and the workers), and the most bands.
constexpr int kMaxWorkers = 64;
constexpr int kMaxBands = 64;

// How a job's rows are dealt: strips of `strip` rows, to `bands` bands in turn. In a job cut into
// tiles (slab > 0), each strip is cut further into `slabs` slabs of `slab` columns, and the tiles
// (strip s, slab c) are dealt in turn in the order s * slabs + c: tile t to band t % bands.
struct band_rows
{
    int32_t strip, bands;
    int32_t slab = 0, slabs = 0;

    bool operator==(const band_rows&) const = default;
};

// How many threads (the calling thread and the workers) a draw of `work` primitives shares its
// rasterisation among now; 1 when it draws on the calling thread alone.
int workers_for(size_t work);
// Begins a job of `threads` threads that draw (2 .. kMaxWorkers: the calling thread and threads -
// 1 workers) over rows 0 .. height - 1, whose drawn rectangles are merged into *target when it
// ends (target NULL: the drawn rectangle is noted by the caller); false when no job can run (the pool is busy on another thread, has no threads, or its
// workers have lately not kept up): the draw then rasterises on the calling thread.
bool job_begin(int threads, int32_t height, bounds_part* target);
// Bytes (16-aligned) for a command or what it refers to, valid until the job ends or is flushed;
// NULL when the job's arena is full or memory runs out (flush, then ask again).
void* job_allocate(size_t bytes);
// The rows the job's commands may cover, told before the first is handed over (a hint: the
// strips are cut finer when they are few; any row may still be handed over).
void job_rows(int32_t row_lo, int32_t row_hi);
// Cuts the job's strips into tiles over `width` columns, told before the first command is handed
// over. Only lines and points are drawn by the bands of a job cut into tiles (see
// draw_setup::tile_rows): a triangle's spans are clipped to whole rows.
void job_tiles(int32_t width);
// How the job's rows (and columns) are dealt.
band_rows job_cut();
// Hands a command, with a word of its own, to the bands whose strips meet rows row_lo .. row_hi;
// false when memory runs out (the command is then not handed to anyone).
bool job_hand(const void* command, uint32_t extra, int32_t row_lo, int32_t row_hi);
// Hands a command, with a word of its own, to the bands in `bands` (bit k: band k); false when
// memory runs out (the command is then not handed to anyone).
bool job_hand_bands(const void* command, uint32_t extra, uint64_t bands);
// How the job's rows are dealt (see job_rows): strips of *strip rows to *bands bands in turn.
void job_strips(int32_t* strip, int32_t* bands);
// Counts flushes: memory from job_allocate made before the last flush is gone.
uint32_t job_epoch();
// Waits until every command handed over is drawn and empties the arena; the job goes on.
void job_flush();
// Runs run(context, part) for parts 0 .. count - 1, on the calling thread and on the workers that
// are out of work, and returns when every part is done (work that commands depend on).
void job_tasks(uint32_t count, void (*run)(void* context, uint32_t part), void* context);
// Waits until every command is drawn, merges the drawn rectangles and ends the job.
void job_end();
// Sets the number of threads that draw exactly, for every draw whatever its size, the setting, the
// processors and how the workers kept up lately (tests); 0 gives the setting back.
void workers_force(int count);
// Makes the arena of the jobs begun from now on hold at most `bytes` (tests: a job that fills it
// is flushed); 0 gives the default.
void job_arena_limit(size_t bytes);
// With true, the workers leave the bands alone, and the calling thread draws every band at the end
// of each job (tests).
void workers_hold(bool hold);

// The drawing side (softrend_raster.cpp). Band k (0 .. kMaxBands - 1) keeps, for whichever thread
// reads it, its copy of the set-up of the commands it draws and its drawn rectangle. band_start
// readies band k for a job; band_draw draws a command (with its word) for the bands in `bands`
// (bit k: band k); band_finish hands back what the band drew since band_start.
void band_start(int band, const band_rows& rows);
void band_draw(int band, const void* command, uint32_t extra, uint64_t bands);
void band_finish(int band, bounds_part* drawn);

// Whether spans may use 256-bit lanes where the processor has them (the default); with false,
// they take the 128-bit lanes every x86-64 processor has. The pixels are the same either way.
void wide_lanes_allow(bool allow);
// Whether small triangles may be walked as blocks where the 256-bit lanes are taken (the
// default); with false, they are walked span by span. The pixels are the same either way.
void blocks_allow(bool allow);

} // namespace softrend
