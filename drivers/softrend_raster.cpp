// The software renderer's drawing, following docs/renderer.md: homogeneous clipping, the bounds
// test, lighting, and Z-buffered triangles, lines and points into RGB 565 and 8-bit indexed
// pixelmaps, textured through stored buffers and shade tables.
//
// How a draw runs. model_render walks the groups of a prepared model. Per group it fixes one
// `draw_setup` (the state the group draws with, its texture and tables, how a fragment is
// coloured) and lights vertices on demand into the renderer's scratch (once per vertex and side).
// It also projects every prepared vertex once (`project_vertices`, four at a time in lanes where
// the processor has AVX2): clip position, view distance, mapped (u, v), and for a vertex inside
// every clip plane its snapped screen position. A face whose three vertices are inside goes
// straight to the rasteriser (a plain unlit one into RGB 565 over 16-bit depth without building
// screen vertices: `raster_rgb_565`); any other face builds up to three clip vertices carrying
// every attribute a fragment may need (colour, specular, level, u, v, fog distance), is clipped in
// homogeneous space, projected and fanned into triangles. All routes give the same numbers. A
// triangle is walked over the samples of its bounding box with integer edge functions stepped per
// pixel (wide rows find their span by division); attributes are planes in screen space evaluated
// at the pixel centre. A covered pixel goes through `fragment`: depth test, screen door, texel and
// Z-transparency, colour, fog, blend, then the colour and depth writes. The common cases (plain
// colours, RGB 565 output with RGB 565 or 8-bit maps wrapped by mask) have span loops of their
// own, made per mode, with exactly `fragment`'s results; over a 16-bit depth buffer they test and
// write depth eight pixels at a time (see the section on spans), and small plain triangles are
// walked as blocks (see the section on blocks). Everything per pixel is plain data: no virtual
// calls and no allocation below model_render.
//
// A large draw shares this among worker threads (softrend_workers.cpp) by strips of rows: the
// calling thread sets the groups up and culls the faces (the vertices of a large draw projected by
// every thread out of work); each face then goes to the bands whose strips its rows meet, and each
// band draws it (face_draw: lighting, clipping, set-up, pixels) clipped to its strips
// (for_each_strip), in the order the faces came. The pixels are those of one thread.
#include "softrend_private.h"

#include "pixelmap/pm_line.h"
#include "v1db/ts_v1db.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// Plain spans into RGB 565 over DEPTH_16 also have a form with 256-bit lanes, taken where the
// processor has AVX2.
#if defined(__SSE2__) && defined(__x86_64__)
#define SOFTREND_WIDE 1
#include <immintrin.h>
#else
#define SOFTREND_WIDE 0
#endif

namespace softrend {

// [SECTION] Outcodes and the bounds test

static const uint32_t kOutcodeStart = 0x0FFF0000u;

// The engine's outcode of a homogeneous point, with user clip plane k on bit 0x40 << k.
static uint32_t outcode(const state* s, const ts_vector4& p)
{
    const float x = p.v[0], y = p.v[1], z = p.v[2], w = p.v[3];
    uint32_t code = kOutcodeStart;
    auto out = [&code](uint32_t bit) { code ^= bit | (bit << 16); };
    if (x < -w)
        out(0x1);
    if (x >= w)
        out(0x2);
    if (y >= w)
        out(0x4);
    if (y < -w)
        out(0x8);
    if (z >= w)
        out(0x10);
    if (z < -w)
        out(0x20);
    if (w == 0)
        code = (code & 0xFFFF0000u & ~0x3F0000u) | 0x3F;
    for (int k = 0; k < kClipSlots; k++) {
        const clip_slot& c = s->clips[k];
        if (c.type != TS_TOKEN_PLANE)
            continue;
        float d = c.plane.v[0] * x + c.plane.v[1] * y + c.plane.v[2] * z + c.plane.v[3] * w;
        if (d < 0)
            out(0x40u << k);
    }
    return code;
}

static void apply4(ts_vector4* out, const ts_vector3& p, const ts_matrix4& m)
{
    for (int c = 0; c < 4; c++)
        out->v[c] = p.v[0] * m.m[0][c] + p.v[1] * m.m[1][c] + p.v[2] * m.m[2][c] + m.m[3][c];
}

ts_token bounds_test(const renderer* r, const ts_bounds3* box)
{
    for (int a = 0; a < 3; a++)
        if (box->min.v[a] > box->max.v[a])
            return TS_TOKEN_REJECT;
    ts_matrix4 m;
    model_to_screen(&r->current, &m);
    uint32_t all_out = 0xFFF;
    bool all_in = true;
    for (int i = 0; i < 8; i++) {
        ts_vector3 p;
        p.v[0] = (i & 1) ? box->max.v[0] : box->min.v[0];
        p.v[1] = (i & 2) ? box->max.v[1] : box->min.v[1];
        p.v[2] = (i & 4) ? box->max.v[2] : box->min.v[2];
        ts_vector4 h;
        apply4(&h, p, m);
        uint32_t code = outcode(&r->current, h) & 0xFFF;
        all_out &= code;
        if (code != 0)
            all_in = false;
    }
    if (all_in)
        return TS_TOKEN_ACCEPT;
    if (all_out != 0)
        return TS_TOKEN_REJECT;
    return TS_TOKEN_PARTIAL;
}

namespace {

// [SECTION] Vertices and clipping

// Attributes carried from the vertices to the fragments. Colour and specular are 0..1 factors
// (see draw_setup for what they mean per path); level is the light level of the ramp and table
// paths; u, v the mapped texture co-ordinates (divided by W after projection when texturing is
// perspective-correct, q then being 1 / W); fog the view distance.
enum : int { kR, kG, kB, kSR, kSG, kSB, kLevel, kU, kV, kQ, kFog, kAttrs };

struct clip_vertex
{
    float h[4]; // X, Y, Z, W
    float a[kAttrs];
    uint8_t index; // prelit palette index (8-bit output), not interpolated
};

constexpr int kMaxPolygon = 3 + 6 + kClipSlots;

float plane_value(const clip_vertex& v, int plane, const state* s)
{
    const float x = v.h[0], y = v.h[1], z = v.h[2], w = v.h[3];
    switch (plane) {
    case 0:
        return w - z;
    case 1:
        return w + z;
    case 2:
        return w + x;
    case 3:
        return w - x;
    case 4:
        return w + y;
    case 5:
        return w - y;
    default: {
        const ts_vector4& p = s->clips[plane - 6].plane;
        return p.v[0] * x + p.v[1] * y + p.v[2] * z + p.v[3] * w;
    }
    }
}

void lerp_vertex(clip_vertex* o, const clip_vertex& a, const clip_vertex& b, float t)
{
    for (int k = 0; k < 4; k++)
        o->h[k] = a.h[k] + t * (b.h[k] - a.h[k]);
    for (int k = 0; k < kAttrs; k++)
        o->a[k] = a.a[k] + t * (b.a[k] - a.a[k]);
    o->index = a.index;
}

// Clips the polygon in place against every plane; its new vertex count.
int clip_polygon(clip_vertex* poly, int n, const state* s)
{
    clip_vertex tmp[kMaxPolygon];
    for (int plane = 0; plane < 6 + kClipSlots && n > 0; plane++) {
        if (plane >= 6 && s->clips[plane - 6].type != TS_TOKEN_PLANE)
            continue;
        bool all_in = true;
        for (int i = 0; i < n && all_in; i++)
            all_in = plane_value(poly[i], plane, s) >= 0;
        if (all_in)
            continue;
        int m = 0;
        for (int i = 0; i < n; i++) {
            const clip_vertex& a = poly[i];
            const clip_vertex& b = poly[(i + 1) % n];
            float da = plane_value(a, plane, s);
            float db = plane_value(b, plane, s);
            if (da >= 0 && m < kMaxPolygon)
                tmp[m++] = a;
            if (((da >= 0) != (db >= 0)) && m < kMaxPolygon)
                lerp_vertex(&tmp[m++], a, b, da / (da - db));
        }
        std::memcpy(poly, tmp, sizeof(clip_vertex) * (size_t)m);
        n = m;
    }
    return n;
}

// Clips the segment a-b; false when nothing is left.
bool clip_segment(clip_vertex* a, clip_vertex* b, const state* s)
{
    for (int plane = 0; plane < 6 + kClipSlots; plane++) {
        if (plane >= 6 && s->clips[plane - 6].type != TS_TOKEN_PLANE)
            continue;
        float da = plane_value(*a, plane, s);
        float db = plane_value(*b, plane, s);
        if (da < 0 && db < 0)
            return false;
        if (da >= 0 && db >= 0)
            continue;
        clip_vertex o;
        lerp_vertex(&o, *a, *b, da / (da - db));
        if (da < 0)
            *a = o;
        else
            *b = o;
    }
    return true;
}

// [SECTION] Buffers and tables

// A pixelmap or stored buffer seen as rows of pixels.
struct image
{
    const uint8_t* pixels; // row 0, column 0
    ptrdiff_t row_bytes;
    int32_t width, height;
    uint8_t type;
    const uint32_t* palette; // 0x00RRGGBB entries, or NULL
};

bool image_of(image* im, const ts_object* o)
{
    const stored_buffer* b = stored_buffer_of(o);
    if (b == NULL || b->pixels.empty() || b->width == 0 || b->height == 0)
        return false;
    im->pixels = b->pixels.data();
    im->row_bytes = (ptrdiff_t)b->row_bytes;
    im->width = b->width;
    im->height = b->height;
    im->type = b->type;
    im->palette = b->has_palette ? b->palette : NULL;
    return true;
}

uint8_t table_index8(const image& t, int32_t column, int32_t row)
{
    if (column >= t.width)
        column = t.width - 1;
    return t.pixels[row * t.row_bytes + column];
}

// The shade row of a level: fully lit (1) at 0.75 of the rows.
int32_t shade_row(int32_t count, float level)
{
    int32_t row = (int32_t)(0.75f * level * (float)count + 0.5f);
    return row < 0 ? 0 : row > count - 1 ? count - 1 : row;
}

// floor for values well inside the int32 range, without a library call.
inline int32_t floor_int(float t)
{
    int32_t k = (int32_t)t;
    return (float)k > t ? k - 1 : k;
}

// floor for doubles well inside the int64 range, without a library call.
inline int64_t floor_int64(double t)
{
    int64_t k = (int64_t)t;
    return (double)k > t ? k - 1 : k;
}

// The ramp index of a level.
uint8_t ramp_index(const primitive_part& p, float level)
{
    if (p.index_range <= 0)
        return (uint8_t)p.index_base;
    int32_t k = floor_int(0.75f * level * (float)p.index_range + 0.5f);
    if (k > p.index_range - 1)
        k = p.index_range - 1;
    if (k < 0)
        k = 0;
    return (uint8_t)(p.index_base + k);
}

uint8_t channel8(float c)
{
    if (!(c > 0))
        return 0;
    if (c >= 1)
        return 255;
    return (uint8_t)(c * 255.0f + 0.5f);
}

void rgb_of565(uint16_t v, int* c)
{
    int r = v >> 11, g = (v >> 5) & 63, b = v & 31;
    c[0] = r << 3 | r >> 2;
    c[1] = g << 2 | g >> 4;
    c[2] = b << 3 | b >> 2;
}

void rgb_of(uint32_t rgb, int* c)
{
    c[0] = (rgb >> 16) & 0xFF;
    c[1] = (rgb >> 8) & 0xFF;
    c[2] = rgb & 0xFF;
}

uint16_t pack565(const int* c)
{
    return (uint16_t)((c[0] >> 3) << 11 | (c[1] >> 2) << 5 | (c[2] >> 3));
}

// The texel index along one axis for a limit token (WRAP, MIRROR or CLAMP).
inline int32_t limit_texel(float t, int32_t n, ts_token limit)
{
    if (!(t > -1073741824.0f))
        t = -1073741824.0f; // also NaN
    if (t > 1073741824.0f)
        t = 1073741824.0f;
    int32_t k = floor_int(t);
    if (limit == TS_TOKEN_CLAMP)
        return k < 0 ? 0 : k >= n ? n - 1 : k;
    if (limit == TS_TOKEN_MIRROR) {
        int32_t m = k % (2 * n);
        if (m < 0)
            m += 2 * n;
        return m < n ? m : 2 * n - 1 - m;
    }
    if ((n & (n - 1)) == 0)
        return k & (n - 1);
    int32_t m = k % n;
    return m < 0 ? m + n : m;
}

const uint8_t kDoor[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// [SECTION] Lighting

struct light_info
{
    bool direct, spot;
    float c[3];
    float y; // luminance of the colour
    float p[3], d[3];
    float att_c, att_l, att_q;
    float outer, inner;
};

struct lighting
{
    light_info lights[kLightSlots];
    int count;
    bool perspective; // V is toward the eye; else (0, 0, 1)
    float ka, kd, ks, power;
};

void normalise(float* v)
{
    float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (l > 0) {
        v[0] /= l;
        v[1] /= l;
        v[2] /= l;
    }
}

float dot3(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void lighting_setup(lighting* L, const state* s, bool perspective)
{
    L->count = 0;
    L->perspective = perspective;
    L->ka = s->surface.ka;
    L->kd = s->surface.kd;
    L->ks = s->surface.ks;
    L->power = s->surface.power;
    for (const light_slot& l : s->lights) {
        if (l.type == TS_TOKEN_NONE)
            continue;
        light_info& o = L->lights[L->count++];
        o.direct = l.type == TS_TOKEN_DIRECT;
        o.spot = l.type == TS_TOKEN_SPOT;
        o.c[0] = ((l.colour >> 16) & 0xFF) / 255.0f;
        o.c[1] = ((l.colour >> 8) & 0xFF) / 255.0f;
        o.c[2] = (l.colour & 0xFF) / 255.0f;
        o.y = 0.299f * o.c[0] + 0.587f * o.c[1] + 0.114f * o.c[2];
        for (int k = 0; k < 3; k++) {
            o.p[k] = l.position.v[k];
            o.d[k] = l.direction.v[k];
        }
        normalise(o.d);
        o.att_c = l.att_c;
        o.att_l = l.att_l;
        o.att_q = l.att_q;
        o.outer = l.spot_outer;
        o.inner = l.spot_inner;
    }
}

// Lights the view-space point p with unit normal n: per channel the factor ka + diffuse, the
// specular term and the level.
void light_at(const lighting& L, const float* p, const float* n, vertex_lighting* out)
{
    float v[3] = {0, 0, 1};
    if (L.perspective && L.ks > 0) { // V only serves the highlight
        v[0] = -p[0];
        v[1] = -p[1];
        v[2] = -p[2];
        normalise(v);
    }
    float level = L.ka;
    for (int k = 0; k < 3; k++) {
        out->colour[k] = L.ka;
        out->specular[k] = 0;
    }
    for (int i = 0; i < L.count; i++) {
        const light_info& l = L.lights[i];
        float ld[3];
        float w = 1;
        if (l.direct) {
            ld[0] = l.d[0];
            ld[1] = l.d[1];
            ld[2] = l.d[2];
        } else {
            for (int k = 0; k < 3; k++)
                ld[k] = l.p[k] - p[k];
            float dist = std::sqrt(dot3(ld, ld));
            if (dist > 0) {
                for (int k = 0; k < 3; k++)
                    ld[k] /= dist;
            } else {
                std::memcpy(ld, n, sizeof ld); // the light sits on the point
            }
            float den = l.att_c + l.att_l * dist + l.att_q * dist * dist;
            if (den > 0)
                w = 1 / den;
            if (l.spot) {
                float k = dot3(ld, l.d);
                if (k <= l.outer)
                    continue;
                if (k < l.inner)
                    w *= (k - l.outer) / (l.inner - l.outer);
            }
        }
        float nl = dot3(n, ld);
        if (!(nl > 0))
            continue;
        float sg = 0;
        if (L.ks > 0) {
            float h[3] = {ld[0] + v[0], ld[1] + v[1], ld[2] + v[2]};
            normalise(h);
            float nh = dot3(n, h);
            if (nh > 0)
                sg = std::pow(nh, L.power);
        }
        for (int k = 0; k < 3; k++) {
            out->colour[k] += w * L.kd * nl * l.c[k];
            out->specular[k] += w * L.ks * sg * l.c[k];
        }
        level += w * l.y * (L.kd * nl + L.ks * sg);
    }
    out->level = level < 0 ? 0 : level > 4.0f / 3.0f ? 4.0f / 3.0f : level;
}

// [SECTION] Draw set-up

// How a fragment gets its colour.
enum class paint {
    colour,      // RGB: the interpolated colour
    texel_rgb,   // RGB: texel colour x colour + specular
    texel_table, // an INDEX_8 texel through the shade table at the level
    ramp,        // 8-bit: the ramp index of the level
    index,       // 8-bit: the prelit index byte
    texel_index, // 8-bit: the texel index itself
};

enum class mix {
    none,
    alpha, // RGB: opacity blend with the destination
    table, // 8-bit: the blend table (column source, row destination)
    door,  // screen door with the opacity
};

// The target of a draw and how its fragments are coloured; fixed per group.
struct draw_setup
{
    // Output
    uint8_t* colour; // pixel (0, 0) of the drawn area
    ptrdiff_t colour_row;
    bool index8;
    uint8_t* depth; // NULL: no depth test
    ptrdiff_t depth_row;
    bool depth32;          // a DEPTH_32 buffer: the whole value is stored
    int32_t width, height; // drawn area
    // The rows written: all (strip_rows 0), or those of the bands in strip_mask, the rows being
    // cut into strips of strip_rows rows dealt to strip_bands bands in turn (see band_rows).
    int32_t strip_rows, strip_bands;
    uint64_t strip_mask;
    // With strips, when not NULL: per row of the drawn area, whether it is written (what lines and
    // points look up for each pixel).
    const uint8_t* rows_written;
    // With tiles (see band_rows), when not NULL: per row, the slabs written (bit c: slab c), and
    // per column its slab. Only lines and points are drawn with tiles.
    const uint64_t* tile_rows;
    const uint8_t* slab_of;
    int32_t tile_slab, tile_slabs; // with tiles: the columns of a slab and the slabs; else 0
    float hw, hh;
    bounds_part* bounds;
    const state* s;

    // Colouring
    paint how;
    uint32_t need;     // bit k: attribute k is read by the fragments
    bool plain;        // untextured, unblended, unfogged: a constant colour is one pixel value
    bool textured_565; // texel_rgb from an RGB 565 or INDEX_8 map wrapped by mask, into RGB 565
                       // over DEPTH_16, unblended and unfogged: see textured_565_triangle
    bool table_565;    // the same for texel_table: see table_565_triangle
    bool textured, perspective_tex, ztransparency;
    image tex;
    ts_token limit_u, limit_v;
    int32_t wrap_u, wrap_v; // size - 1 for WRAP on a power-of-two size, else -1
    image shade;            // width 0: none
    int shade_rows;
    const uint32_t* table_palette; // palette for an 8-bit shade table on RGB output
    mix blend;
    float alpha;
    image blend_table;
    bool fog;
    float fog_min, fog_max;
    int fog_rgb[3];
    image fog_table; // width 0: none
};

struct fragment_in
{
    int32_t i, j;
    uint32_t depth; // the 32-bit depth value
    const float* a;
    uint8_t index;
    bool texel_as_is; // the texel colour is neither scaled nor lit
    bool texel_fixed; // constant factor and highlight: texel x mul + add, 8.8 fixed point
    int mul[3], add[3];
};

// The texel under (u, v): its raw value in *raw and its colour; false when it is transparent.
inline bool fetch_texel(const draw_setup& d, float u, float v, uint32_t* raw, int* rgb)
{
    const image& t = d.tex;
    const float tu = u * (float)t.width, tv = v * (float)t.height;
    const bool fast = d.wrap_u >= 0 && d.wrap_v >= 0 && tu > -1073741824.0f && tu < 1073741824.0f &&
                      tv > -1073741824.0f && tv < 1073741824.0f;
    const int32_t x = fast ? floor_int(tu) & d.wrap_u : limit_texel(tu, t.width, d.limit_u);
    const int32_t y = fast ? floor_int(tv) & d.wrap_v : limit_texel(tv, t.height, d.limit_v);
    const uint8_t* p = t.pixels + y * t.row_bytes;
    switch (t.type) {
    case TS_PMT_INDEX_8: {
        uint8_t i = p[x];
        *raw = i;
        if (t.palette != NULL)
            rgb_of(t.palette[i], rgb);
        else
            rgb[0] = rgb[1] = rgb[2] = i;
        break;
    }
    case TS_PMT_RGB_555: {
        uint16_t w;
        std::memcpy(&w, p + 2 * x, 2);
        *raw = w;
        int r = (w >> 10) & 31, g = (w >> 5) & 31, b = w & 31;
        rgb[0] = r << 3 | r >> 2;
        rgb[1] = g << 3 | g >> 2;
        rgb[2] = b << 3 | b >> 2;
        break;
    }
    case TS_PMT_RGB_565: {
        uint16_t w;
        std::memcpy(&w, p + 2 * x, 2);
        *raw = w;
        rgb_of565(w, rgb);
        break;
    }
    case TS_PMT_RGB_888: {
        const uint8_t* q = p + 3 * x;
        *raw = (uint32_t)q[2] << 16 | (uint32_t)q[1] << 8 | q[0];
        rgb[0] = q[2];
        rgb[1] = q[1];
        rgb[2] = q[0];
        break;
    }
    default: { // RGBA_8888
        uint32_t w;
        std::memcpy(&w, p + 4 * x, 4);
        *raw = w;
        if ((w >> 24) < 128)
            return false;
        rgb_of(w, rgb);
        break;
    }
    }
    return !(d.ztransparency && *raw == 0);
}

// One covered pixel: depth test, screen door, texel, colour, fog, blend and the writes.
template <paint P> inline void fragment(const draw_setup& d, const fragment_in& f)
{
    uint8_t* dp = NULL;
    if (d.depth != NULL) {
        if (d.depth32) {
            dp = d.depth + f.j * d.depth_row + 4 * (ptrdiff_t)f.i;
            uint32_t stored;
            std::memcpy(&stored, dp, 4);
            if (f.depth > stored)
                return;
        } else {
            dp = d.depth + f.j * d.depth_row + 2 * (ptrdiff_t)f.i;
            uint16_t stored;
            std::memcpy(&stored, dp, 2);
            if (f.depth >> 16 > stored)
                return;
        }
    }
    if (d.blend == mix::door && !(d.alpha * 16 > kDoor[f.j & 3][f.i & 3]))
        return;
    const float* a = f.a;
    int rgb[3] = {0, 0, 0};
    uint8_t index = 0;
    uint32_t raw = 0;
    int texel[3] = {0, 0, 0};
    if (d.textured) {
        float u = a[kU], v = a[kV];
        if (d.perspective_tex) {
            float q = a[kQ];
            if (q != 0) {
                u /= q;
                v /= q;
            }
        }
        if (!fetch_texel(d, u, v, &raw, texel))
            return;
    }
    float level = a[kLevel];
    switch (P) {
    case paint::colour:
        for (int k = 0; k < 3; k++)
            rgb[k] = channel8(a[kR + k]);
        break;
    case paint::texel_rgb:
        if (f.texel_as_is) {
            rgb[0] = texel[0];
            rgb[1] = texel[1];
            rgb[2] = texel[2];
            break;
        }
        if (f.texel_fixed) {
            for (int k = 0; k < 3; k++) {
                const int c = (texel[k] * f.mul[k] + f.add[k]) >> 8;
                rgb[k] = c > 255 ? 255 : c;
            }
            break;
        }
        for (int k = 0; k < 3; k++)
            rgb[k] = channel8((float)texel[k] * (1.0f / 255.0f) * a[kR + k] + a[kSR + k]);
        break;
    case paint::texel_table: {
        int32_t row = shade_row(d.shade_rows, level);
        int32_t column = (int32_t)raw >= d.shade.width ? d.shade.width - 1 : (int32_t)raw;
        if (d.index8) {
            index = d.shade.pixels[row * d.shade.row_bytes + column];
        } else if (d.shade.type == TS_PMT_RGB_565) {
            uint16_t w;
            std::memcpy(&w, d.shade.pixels + row * d.shade.row_bytes + 2 * column, 2);
            rgb_of565(w, rgb);
        } else {
            uint8_t i = d.shade.pixels[row * d.shade.row_bytes + column];
            if (d.table_palette != NULL)
                rgb_of(d.table_palette[i], rgb);
            else
                rgb[0] = rgb[1] = rgb[2] = i;
        }
        break;
    }
    case paint::ramp:
        index = ramp_index(d.s->primitive, level);
        break;
    case paint::index:
        index = f.index;
        break;
    case paint::texel_index:
        index = (uint8_t)raw;
        break;
    }
    if (d.fog) {
        float dist = a[kFog];
        float fo;
        if (d.fog_max > d.fog_min)
            fo = (d.fog_max - dist) / (d.fog_max - d.fog_min);
        else
            fo = dist < d.fog_min ? 1.0f : 0.0f;
        fo = fo < 0 ? 0 : fo > 1 ? 1 : fo;
        if (!d.index8) {
            for (int k = 0; k < 3; k++)
                rgb[k] = (int)(fo * (float)rgb[k] + (1 - fo) * (float)d.fog_rgb[k] + 0.5f);
        } else if (d.fog_table.width != 0) {
            int32_t row = (int32_t)((1 - fo) * (float)(d.fog_table.height - 1) + 0.5f);
            index = table_index8(d.fog_table, index, row);
        }
    }
    uint8_t* cp = d.colour + f.j * d.colour_row + (d.index8 ? 1 : 2) * (ptrdiff_t)f.i;
    if (d.index8) {
        if (d.blend == mix::table)
            index = table_index8(d.blend_table, index,
                                 std::min<int32_t>(*cp, d.blend_table.height - 1));
        *cp = index;
    } else {
        if (d.blend == mix::alpha) {
            uint16_t w;
            std::memcpy(&w, cp, 2);
            int dst[3];
            rgb_of565(w, dst);
            for (int k = 0; k < 3; k++)
                rgb[k] = (int)(d.alpha * (float)rgb[k] + (1 - d.alpha) * (float)dst[k] + 0.5f);
        }
        uint16_t w = pack565(rgb);
        std::memcpy(cp, &w, 2);
    }
    if (dp != NULL) {
        if (d.depth32) {
            std::memcpy(dp, &f.depth, 4);
        } else {
            const uint16_t d16 = (uint16_t)(f.depth >> 16);
            std::memcpy(dp, &d16, 2);
        }
    }
}

// A fragment of whatever paint the draw has (lines and points: one switch per pixel).
void fragment_any(const draw_setup& d, const fragment_in& f)
{
    switch (d.how) {
    case paint::colour:
        fragment<paint::colour>(d, f);
        break;
    case paint::texel_rgb:
        fragment<paint::texel_rgb>(d, f);
        break;
    case paint::texel_table:
        fragment<paint::texel_table>(d, f);
        break;
    case paint::ramp:
        fragment<paint::ramp>(d, f);
        break;
    case paint::index:
        fragment<paint::index>(d, f);
        break;
    case paint::texel_index:
        fragment<paint::texel_index>(d, f);
        break;
    }
}

// [SECTION] Triangles

struct screen_vertex
{
    int64_t x, y; // 1/16 pixel
    double z;
    float a[kAttrs];
    uint8_t index;
};

// The depth value of screen z: trunc(sz x 65536) XOR 0x80000000, saturating; a DEPTH_16 buffer
// keeps its upper half.
inline uint32_t depth_of(double sz)
{
    const double t = sz * 65536.0;
    if (t >= 2147483647.0)
        return 0xFFFFFFFFu;
    if (!(t > -2147483648.0))
        return 0;
    return (uint32_t)(int32_t)t ^ 0x80000000u; // the conversion truncates toward zero
}

bool top_left(int64_t dx, int64_t dy)
{
    return dy < 0 || (dy == 0 && dx > 0);
}

void note_bounds(bounds_part& b, int64_t i0, int64_t i1, int64_t j)
{
    if (i0 < b.min[0])
        b.min[0] = (float)i0;
    if (i1 > b.max[0])
        b.max[0] = (float)i1;
    if (j < b.min[1])
        b.min[1] = (float)j;
    if (j > b.max[1])
        b.max[1] = (float)j;
}

// The pixel value of a plain fragment whose attributes are constant.
uint16_t plain_value(const draw_setup& d, const float* a, uint8_t index)
{
    switch (d.how) {
    case paint::colour: {
        int rgb[3] = {channel8(a[kR]), channel8(a[kG]), channel8(a[kB])};
        return pack565(rgb);
    }
    case paint::ramp:
        return ramp_index(d.s->primitive, a[kLevel]);
    default:
        return index;
    }
}

// The varying attributes of a triangle: value at the plane origin, steps per pixel in x and y.
struct attribute_planes
{
    float start[kAttrs], dx[kAttrs], dy[kAttrs];
    int active[kAttrs]; // the attributes that vary
    int count;
};

// Where a triangle is walked: the pixel rectangle of its samples, the biased edge values at
// (i0, j0) and their steps per pixel, and the depth plane. Depth and attributes are planes about
// the origin pixel (oi, oj), which may lie outside the rectangle: a pixel's values depend only on
// its distance from the origin.
struct triangle_walk
{
    int64_t i0, i1, j0, j1;
    int64_t oi, oj;
    int64_t r0, r1, r2;
    int64_t sx0, sy0, sx1, sy1, sx2, sy2;
    double z0, zgx, zgy;
    bool block; // small enough to be walked as a block (block_fits)
};

// floor(a / b) for b > 0.
inline int64_t floor_div(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// One edge's bound on the columns of each row, stepped from row to row without division. The
// edge's value at column i0 of row j is e, and e + step x (i - i0) >= 0 holds for
//   step > 0: i >= i0 - floor(e / step),
//   step < 0: i <= i0 + floor(e / -step),
//   step = 0: every i when e >= 0, none otherwise.
// floor(e / |step|) is kept as a quotient and a remainder in [0, |step|), which move by those of
// the edge's step per row.
struct edge_bound
{
    int64_t step;   // per column
    int64_t e;      // the value at column i0 of the current row
    int64_t m;      // |step|
    int64_t q, rem; // floor(e / m) and e - q m
    int64_t qs, rs; // floor(dy / m) and dy - qs m for the step dy per row
    int64_t dy;

    void start(int64_t e0, int64_t sx, int64_t sy)
    {
        step = sx;
        e = e0;
        dy = sy;
        m = sx < 0 ? -sx : sx;
        q = rem = qs = rs = 0;
        if (m != 0) {
            q = floor_div(e0, m);
            rem = e0 - q * m;
            qs = floor_div(sy, m);
            rs = sy - qs * m;
        }
    }
    void next_row()
    {
        e += dy;
        if (m != 0) {
            q += qs;
            rem += rs;
            if (rem >= m) {
                q++;
                rem -= m;
            }
        }
    }
    // Narrows [lo, hi] to the columns the edge covers in the current row.
    void narrow(int64_t i0, int64_t* lo, int64_t* hi) const
    {
        if (step > 0)
            *lo = std::max(*lo, i0 - q);
        else if (step < 0)
            *hi = std::min(*hi, i0 + q);
        else if (e < 0)
            *hi = *lo - 1;
    }
};

// The covered spans of a triangle, row by row: those columns [lo, hi] of row j where the three
// edge values are >= 0 (a triangle's row is one span). The rectangle of the covered samples is
// noted in the bounds when the walk ends.
struct span_rows
{
    edge_bound b0, b1, b2;
    int64_t j, i0, i1, j1;
    int64_t min_i = INT64_MAX, max_i = INT64_MIN, min_j = INT64_MAX, max_j = INT64_MIN;

    explicit span_rows(const triangle_walk& w) : j(w.j0), i0(w.i0), i1(w.i1), j1(w.j1)
    {
        b0.start(w.r0, w.sx0, w.sy0);
        b1.start(w.r1, w.sx1, w.sy1);
        b2.start(w.r2, w.sx2, w.sy2);
    }
    // The next covered span; false past the last row.
    bool next(int64_t* row, int64_t* lo, int64_t* hi)
    {
        for (; j <= j1; j++, b0.next_row(), b1.next_row(), b2.next_row()) {
            *lo = i0;
            *hi = i1;
            b0.narrow(i0, lo, hi);
            b1.narrow(i0, lo, hi);
            b2.narrow(i0, lo, hi);
            if (*lo > *hi)
                continue;
            *row = j;
            min_i = std::min(min_i, *lo);
            max_i = std::max(max_i, *hi);
            min_j = std::min(min_j, j);
            max_j = j;
            j++, b0.next_row(), b1.next_row(), b2.next_row();
            return true;
        }
        return false;
    }
    void finish(const draw_setup& d) const
    {
        if (min_j <= max_j) {
            note_bounds(*d.bounds, min_i, max_i, min_j);
            note_bounds(*d.bounds, min_i, max_i, max_j);
        }
    }
};

// Every covered span of the triangle, row by row: span(j, lo, hi) for the covered columns
// [lo, hi] of row j. The bounds take the rectangle of the covered samples.
template <typename Span>
inline void walk_spans(const draw_setup& d, const triangle_walk& w, Span&& span)
{
    span_rows rows(w);
    int64_t j, lo, hi;
    while (rows.next(&j, &lo, &hi))
        span(j, lo, hi);
    rows.finish(d);
}

// Every covered sample of the triangle, row by row: row(j) sets up the row, then pixel(i) is
// called for its covered samples.
template <typename Row, typename Pixel>
inline void walk_triangle(const draw_setup& d, const triangle_walk& w, Row&& row, Pixel&& pixel)
{
    walk_spans(d, w, [&](int64_t j, int64_t lo, int64_t hi) {
        row(j);
        for (int64_t i = lo; i <= hi; i++)
            pixel(i);
    });
}

inline uint16_t load16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

inline void store16(uint8_t* p, uint16_t v)
{
    std::memcpy(p, &v, 2);
}

// Triangles small enough to be walked as blocks (see plain_565_block), when the 256-bit lanes are
// taken.
constexpr int kBlockColumns = 16;
constexpr int64_t kBlockExtentX = 16 * kBlockColumns; // vertex extent, 1/16 pixel
constexpr int64_t kBlockExtentY = 16 * 256;
bool blocks_allowed = true;

// Whether the triangle of walk w, its vertices spanning ex x ey sixteenths of a pixel, is walked
// as a block: its box is at most kBlockColumns wide, and every edge value over the box's rows
// and kBlockColumns columns stays within a few million.
bool block_fits(const triangle_walk& w, int64_t ex, int64_t ey)
{
    return blocks_allowed && ex <= kBlockExtentX && ey <= kBlockExtentY &&
           w.i1 - w.i0 < kBlockColumns;
}

// The walk w cut to rows a .. b (within its own): the edge values move down to row a. Depth and
// attributes are planes about the origin pixel, which stays.
triangle_walk walk_rows(const triangle_walk& w, int64_t a, int64_t b)
{
    triangle_walk c = w;
    const int64_t dj = a - w.j0;
    c.j0 = a;
    c.j1 = b;
    c.r0 += w.sy0 * dj;
    c.r1 += w.sy1 * dj;
    c.r2 += w.sy2 * dj;
    return c;
}

// Whether d writes the rows of strip s.
inline bool strip_drawn(const draw_setup& d, int64_t s)
{
    return (d.strip_mask >> (s % d.strip_bands)) & 1;
}

// Calls draw(walk) for the runs of rows of walk w that d writes: w itself when d writes every row.
template <typename Draw>
inline void for_each_strip(const draw_setup& d, const triangle_walk& w, Draw&& draw)
{
    if (d.strip_rows == 0) {
        draw(w);
        return;
    }
    int64_t run = -1; // the first row of the run being gathered
    for (int64_t s = w.j0 / d.strip_rows, top = s * d.strip_rows; top <= w.j1;
         s++, top += d.strip_rows) {
        if (strip_drawn(d, s)) {
            if (run < 0)
                run = std::max(top, w.j0);
        } else if (run >= 0) {
            draw(walk_rows(w, run, top - 1));
            run = -1;
        }
    }
    if (run >= 0)
        draw(walk_rows(w, run, w.j1));
}

// Whether d writes row j.
inline bool row_drawn(const draw_setup& d, int64_t j)
{
    return d.strip_rows == 0 ||
           (d.rows_written != NULL ? d.rows_written[j] != 0 : strip_drawn(d, j / d.strip_rows));
}

// Whether d writes pixel (i, j) of the drawn area (lines and points).
inline bool pixel_drawn(const draw_setup& d, int64_t i, int64_t j)
{
    if (d.tile_slabs == 0)
        return row_drawn(d, j);
    if (d.tile_rows != NULL)
        return (d.tile_rows[j] >> d.slab_of[i]) & 1;
    const int64_t tile = j / d.strip_rows * d.tile_slabs + i / d.tile_slab;
    return (d.strip_mask >> (tile % d.strip_bands)) & 1;
}

// [SECTION] Spans over a 16-bit depth buffer
//
// Into RGB 565 over DEPTH_16, spans go eight pixels at a time: depth values, the depth test and the
// writes of colour and depth are vectors, and a chunk whose pixels all fail costs a few
// instructions. A pixel's depth is computed exactly as depth_of computes it, in double precision
// from the row's value and the step (lanes round as scalars do): a plane's depth along a row is
// monotone in i, so a span whose two ends have the same 16-bit value has it everywhere, and its
// per-pixel depths need not be computed at all.

#if defined(__SSE2__)

// The 16-bit depth values of pixels di .. di + 7 from the plane origin, from the row value zr and
// the step zg, both times 65536 (exact: a power of two).
// With half, only the first four are computed (the others are left 0). Without Saturate the
// values must be known to lie within the int32 range (see depth16_span).
template <bool Saturate = true> inline __m128i depth16x8(double zr, double zg, double di, bool half)
{
    const __m128d top = _mm_set1_pd(2147483647.0), bottom = _mm_set1_pd(-2147483648.0);
    const __m128d vzr = _mm_set1_pd(zr), vzg = _mm_set1_pd(zg), two = _mm_set1_pd(2.0);
    __m128d x = _mm_set_pd(di + 1, di);
    __m128i q[4] = {};
    for (int k = 0; k < (half ? 2 : 4); k++, x = _mm_add_pd(x, two)) {
        // Saturating as depth_of does; NaN stays NaN and converts to 0x80000000, as 0 does.
        __m128d t = _mm_add_pd(vzr, _mm_mul_pd(vzg, x));
        if (Saturate)
            t = _mm_max_pd(bottom, _mm_min_pd(top, t));
        q[k] = _mm_cvttpd_epi32(t);
    }
    const __m128i lo = _mm_srai_epi32(_mm_unpacklo_epi64(q[0], q[1]), 16);
    const __m128i hi = _mm_srai_epi32(_mm_unpacklo_epi64(q[2], q[3]), 16);
    return _mm_xor_si128(_mm_packs_epi32(lo, hi), _mm_set1_epi16((short)0x8000));
}

// The 16-bit values of pixels i .. i + 7 of a row at p: all eight when the chunk lies within the
// drawn width (whole), else the first n (1 .. 7) and zeros. Stores write back the same lanes; a
// whole chunk rewrites the lanes past n with what they held.
inline uint16_t lane16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

inline __m128i load16x8(const uint8_t* p, int n, bool whole)
{
    if (whole)
        return _mm_loadu_si128((const __m128i*)p);
    alignas(16) uint16_t t[8] = {};
    switch (n) { // constant-sized copies: no library call per chunk
    case 8:
        t[7] = lane16(p + 14);
        [[fallthrough]];
    case 7:
        t[6] = lane16(p + 12);
        [[fallthrough]];
    case 6:
        t[5] = lane16(p + 10);
        [[fallthrough]];
    case 5:
        t[4] = lane16(p + 8);
        [[fallthrough]];
    case 4:
        t[3] = lane16(p + 6);
        [[fallthrough]];
    case 3:
        t[2] = lane16(p + 4);
        [[fallthrough]];
    case 2:
        t[1] = lane16(p + 2);
        [[fallthrough]];
    default:
        t[0] = lane16(p);
    }
    return _mm_load_si128((const __m128i*)t);
}

inline void store16x8(uint8_t* p, __m128i v, int n, bool whole)
{
    if (whole) {
        _mm_storeu_si128((__m128i*)p, v);
        return;
    }
    alignas(16) uint16_t t[8];
    _mm_store_si128((__m128i*)t, v);
    switch (n) {
    case 8:
        std::memcpy(p + 14, &t[7], 2);
        [[fallthrough]];
    case 7:
        std::memcpy(p + 12, &t[6], 2);
        [[fallthrough]];
    case 6:
        std::memcpy(p + 10, &t[5], 2);
        [[fallthrough]];
    case 5:
        std::memcpy(p + 8, &t[4], 2);
        [[fallthrough]];
    case 4:
        std::memcpy(p + 6, &t[3], 2);
        [[fallthrough]];
    case 3:
        std::memcpy(p + 4, &t[2], 2);
        [[fallthrough]];
    case 2:
        std::memcpy(p + 2, &t[1], 2);
        [[fallthrough]];
    default:
        std::memcpy(p, &t[0], 2);
    }
}

// where mask: a, else b.
inline __m128i select16(__m128i mask, __m128i a, __m128i b)
{
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

// The lanes of z at or below the stored values (the test passes on equal depth).
inline __m128i depth_pass(__m128i z, __m128i stored)
{
    return _mm_cmpeq_epi16(_mm_subs_epu16(z, stored), _mm_setzero_si128());
}

// channel8 of four factors.
inline __m128i channel8x4(__m128 c)
{
    const __m128 one = _mm_set1_ps(1.0f);
    __m128i v = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(c, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f)));
    v = _mm_and_si128(v, _mm_castps_si128(_mm_cmpgt_ps(c, _mm_setzero_ps()))); // also NaN
    return select16(_mm_castps_si128(_mm_cmpge_ps(c, one)), _mm_set1_epi32(255), v);
}

// channel8 of eight factors c0 + step x (di + k), k = 0 .. 7, as 16-bit lanes; with half, only
// the first four.
inline __m128i channel8x8(float c0, float step, __m128 di0, __m128 di4, bool half)
{
    const __m128 vc = _mm_set1_ps(c0), vs = _mm_set1_ps(step);
    const __m128i lo = channel8x4(_mm_add_ps(vc, _mm_mul_ps(vs, di0)));
    const __m128i hi = half ? _mm_setzero_si128() : channel8x4(_mm_add_ps(vc, _mm_mul_ps(vs, di4)));
    return _mm_packs_epi32(lo, hi);
}

// pack565 of 16-bit channel lanes.
inline __m128i pack565x8(__m128i r, __m128i g, __m128i b)
{
    return _mm_or_si128(_mm_or_si128(_mm_slli_epi16(_mm_srli_epi16(r, 3), 11),
                                     _mm_slli_epi16(_mm_srli_epi16(g, 2), 5)),
                        _mm_srli_epi16(b, 3));
}
#endif

// How a plain triangle gets its pixel value.
enum class plain_kind {
    constant, // one value
    rgb,      // RGB 565 from the colour attributes (Gouraud)
    varying,  // plain_value of the varying attributes
};

#if defined(__SSE2__)
// The 16-bit depth values of the span [lo, hi] of a row, eight pixels at a time: calls
// chunk(i, n, whole, z, stored, pass) for the chunks of n (1 .. 8) pixels from column i on that
// have a pixel passing the depth test (see load16x8 for whole; pass holds only the n lanes).
template <typename Chunk>
inline void depth16_span(const draw_setup& d, const triangle_walk& w, int64_t j, int64_t lo,
                         int64_t hi, Chunk&& chunk)
{
    const double zr = w.z0 + w.zgy * (double)(j - w.oj);
    const uint8_t* dp = d.depth + j * d.depth_row;
    // A span of one chunk computes its eight depths at once.
    const uint16_t z_lo =
        hi - lo < 8 ? 0 : (uint16_t)(depth_of(zr + w.zgx * (double)(lo - w.oi)) >> 16);
    const bool level =
        hi - lo >= 8 && z_lo == (uint16_t)(depth_of(zr + w.zgx * (double)(hi - w.oi)) >> 16);
    const double zr65 = zr * 65536.0, zg65 = w.zgx * 65536.0;
    // The span's values lie between those of its ends: inside the int32 range there, no lane of
    // the span needs saturating.
    const double t_lo = zr65 + zg65 * (double)(lo - w.oi), t_hi = zr65 + zg65 * (double)(hi - w.oi);
    const bool in_range =
        t_lo > -2147483648.0 && t_lo < 2147483647.0 && t_hi > -2147483648.0 && t_hi < 2147483647.0;
    const __m128i z_level = _mm_set1_epi16((short)z_lo);
    const __m128i lanes = _mm_set_epi16(7, 6, 5, 4, 3, 2, 1, 0);
    for (int64_t i = lo; i <= hi; i += 8) {
        const int n = hi - i >= 7 ? 8 : (int)(hi - i + 1);
        const bool whole = i + 8 <= d.width;
        const __m128i z = level      ? z_level
                          : in_range ? depth16x8<false>(zr65, zg65, (double)(i - w.oi), n <= 4)
                                     : depth16x8(zr65, zg65, (double)(i - w.oi), n <= 4);
        const __m128i stored = load16x8(dp + 2 * i, n, whole);
        const __m128i pass =
            _mm_and_si128(depth_pass(z, stored), _mm_cmpgt_epi16(_mm_set1_epi16((short)n), lanes));
        if (_mm_movemask_epi8(pass) != 0)
            chunk(i, n, whole, z, stored, pass);
    }
}

// A plain triangle into RGB 565 over DEPTH_16 (constant or Gouraud colour): the results of
// plain_triangle, eight pixels at a time.
// The Gouraud colours (or the constant) of pixels di .. di + 7 from the plane origin.
template <plain_kind K>
inline __m128i plain_colour8(__m128i constant, const float* rowa, const attribute_planes& ap,
                             int64_t di, bool half)
{
    if (K != plain_kind::rgb)
        return constant;
    // Constant channels step by zero: the same values as plain_value.
    const __m128i i = _mm_add_epi32(_mm_set1_epi32((int32_t)di), _mm_set_epi32(3, 2, 1, 0));
    const __m128 di0 = _mm_cvtepi32_ps(i);
    const __m128 di4 = _mm_cvtepi32_ps(_mm_add_epi32(i, _mm_set1_epi32(4)));
    return pack565x8(channel8x8(rowa[0], ap.dx[kR], di0, di4, half),
                     channel8x8(rowa[1], ap.dx[kG], di0, di4, half),
                     channel8x8(rowa[2], ap.dx[kB], di0, di4, half));
}

#if SOFTREND_WIDE
bool wide_allowed = true;

// 256-bit lanes are allowed and the processor has AVX2 (and the system keeps its registers).
bool wide_lanes()
{
    static const bool wide = __builtin_cpu_supports("avx2");
    return wide && wide_allowed;
}

// plain_565_triangle's spans with 256-bit lanes: the same arithmetic, each operation on eight
// values where the 128-bit lanes take two or four (no fused multiply-add: every product and sum
// rounds as before).
template <plain_kind K> struct plain_565_span_wide
{
    const draw_setup& d;
    const triangle_walk& w;
    const attribute_planes& ap;
    uint16_t value;

    // The 16-bit depth values of pixels di .. di + 7 (depth16x8 with saturation).
    __attribute__((target("avx2"))) static __m128i depth8(double zr, double zg, double di)
    {
        const __m256d top = _mm256_set1_pd(2147483647.0), bottom = _mm256_set1_pd(-2147483648.0);
        const __m256d vzr = _mm256_set1_pd(zr), vzg = _mm256_set1_pd(zg);
        const __m256d x0 = _mm256_add_pd(_mm256_set1_pd(di), _mm256_set_pd(3, 2, 1, 0));
        const __m256d x4 = _mm256_add_pd(x0, _mm256_set1_pd(4));
        const __m256d t0 =
            _mm256_max_pd(bottom, _mm256_min_pd(top, _mm256_add_pd(vzr, _mm256_mul_pd(vzg, x0))));
        const __m256d t4 =
            _mm256_max_pd(bottom, _mm256_min_pd(top, _mm256_add_pd(vzr, _mm256_mul_pd(vzg, x4))));
        const __m128i lo = _mm_srai_epi32(_mm256_cvttpd_epi32(t0), 16);
        const __m128i hi = _mm_srai_epi32(_mm256_cvttpd_epi32(t4), 16);
        return _mm_xor_si128(_mm_packs_epi32(lo, hi), _mm_set1_epi16((short)0x8000));
    }
    // channel8 of c0 + step x (di + k), k = 0 .. 7, as 16-bit lanes (channel8x8).
    __attribute__((target("avx2"))) static __m128i channel8(float c0, float step, __m256 di)
    {
        const __m256 c = _mm256_add_ps(_mm256_set1_ps(c0), _mm256_mul_ps(_mm256_set1_ps(step), di));
        __m256i v = _mm256_cvttps_epi32(
            _mm256_add_ps(_mm256_mul_ps(c, _mm256_set1_ps(255.0f)), _mm256_set1_ps(0.5f)));
        v = _mm256_and_si256(
            v, _mm256_castps_si256(_mm256_cmp_ps(c, _mm256_setzero_ps(), _CMP_GT_OQ)));
        v = _mm256_blendv_epi8(
            v, _mm256_set1_epi32(255),
            _mm256_castps_si256(_mm256_cmp_ps(c, _mm256_set1_ps(1.0f), _CMP_GE_OQ)));
        return _mm_packs_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    }

    __attribute__((target("avx2"), always_inline)) void operator()(int64_t j, int64_t lo,
                                                                   int64_t hi) const
    {
        uint8_t* cp = d.colour + j * d.colour_row;
        uint8_t* dp = d.depth + j * d.depth_row;
        float rowa[3] = {};
        if (K == plain_kind::rgb)
            for (int k = 0; k < 3; k++)
                rowa[k] = ap.start[kR + k] + ap.dy[kR + k] * (float)(j - w.oj);
        const double zr = w.z0 + w.zgy * (double)(j - w.oj);
        // A span longer than a chunk whose ends have the same 16-bit depth has it throughout.
        const uint16_t z_lo =
            hi - lo < 8 ? 0 : (uint16_t)(depth_of(zr + w.zgx * (double)(lo - w.oi)) >> 16);
        const bool level =
            hi - lo >= 8 && z_lo == (uint16_t)(depth_of(zr + w.zgx * (double)(hi - w.oi)) >> 16);
        const double zr65 = zr * 65536.0, zg65 = w.zgx * 65536.0;
        const __m128i constant = _mm_set1_epi16((short)value);
        const __m128i lanes = _mm_set_epi16(7, 6, 5, 4, 3, 2, 1, 0);
        for (int64_t i = lo; i <= hi; i += 8) {
            const int n = hi - i >= 7 ? 8 : (int)(hi - i + 1);
            const bool whole = i + 8 <= d.width;
            const __m128i z =
                level ? _mm_set1_epi16((short)z_lo) : depth8(zr65, zg65, (double)(i - w.oi));
            const __m128i stored = load16x8(dp + 2 * i, n, whole);
            const __m128i pass = _mm_and_si128(depth_pass(z, stored),
                                               _mm_cmpgt_epi16(_mm_set1_epi16((short)n), lanes));
            if (_mm_movemask_epi8(pass) == 0)
                continue;
            __m128i colour = constant;
            if (K == plain_kind::rgb) {
                const __m256 di =
                    _mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_set1_epi32((int32_t)(i - w.oi)),
                                                        _mm256_set_epi32(7, 6, 5, 4, 3, 2, 1, 0)));
                colour =
                    pack565x8(channel8(rowa[0], ap.dx[kR], di), channel8(rowa[1], ap.dx[kG], di),
                              channel8(rowa[2], ap.dx[kB], di));
            }
            store16x8(cp + 2 * i, select16(pass, colour, load16x8(cp + 2 * i, n, whole)), n, whole);
            store16x8(dp + 2 * i, select16(pass, z, stored), n, whole);
        }
    }
};

// [SECTION] Small triangles as blocks
//
// A plain triangle into RGB 565 over DEPTH_16 whose sample box is at most kBlockColumns wide is
// walked as a block when the 256-bit lanes are taken: each row's coverage is the three edge
// functions evaluated in 32-bit lanes for every column of the box at once (no per-row division or
// narrowing), and the row is drawn in chunks of eight columns fixed at the box's first column
// and eight on, whose depth and colour steps are set up once per triangle. A pixel's depth and
// colour are computed exactly as the spans compute them (the same products and sums, only
// computed once instead of per row), so the pixels are those of the spans; the lanes of a chunk
// that are not covered write back what they held. The edge values fit 32 bits because the
// block's triangle is bounded (see block_fits).

// channel8 of eight factors as 32-bit lanes: clamping to [0, 1] first gives channel8's 0 at and
// below 0 (NaN included: the maximum takes the second operand) and 255 at and above 1.
__attribute__((target("avx2"), always_inline)) inline __m256i block_channel8(__m256 c)
{
    c = _mm256_min_ps(_mm256_max_ps(c, _mm256_setzero_ps()), _mm256_set1_ps(1.0f));
    return _mm256_cvttps_epi32(
        _mm256_add_ps(_mm256_mul_ps(c, _mm256_set1_ps(255.0f)), _mm256_set1_ps(0.5f)));
}

// An edge's values on the first row of a block: lane l of lo at column i0 + l, of hi at i0 + 8 + l.
__attribute__((target("avx2"), always_inline)) inline void block_edge(int64_t r, int64_t sx,
                                                                      __m256i* lo, __m256i* hi)
{
    const __m256i step = _mm256_set1_epi32((int32_t)sx);
    *lo = _mm256_add_epi32(_mm256_set1_epi32((int32_t)r),
                           _mm256_mullo_epi32(step, _mm256_set_epi32(7, 6, 5, 4, 3, 2, 1, 0)));
    *hi = _mm256_add_epi32(*lo, _mm256_slli_epi32(step, 3));
}

// The values one chunk of a block's row needs that do not change from row to row: the depth steps
// zg x (i - oi + k) and the colour steps dx x (i - oi + k) of its eight columns, times 65536 for
// depth (exact), as the spans compute them.
struct block_chunk
{
    __m256d z0, z4;
    __m256 c[3];
};

template <plain_kind K>
__attribute__((target("avx2"), always_inline)) inline void
block_chunk_start(block_chunk* c, const triangle_walk& w, const attribute_planes& ap, int64_t i)
{
    const __m256i x = _mm256_add_epi32(_mm256_set1_epi32((int32_t)(i - w.oi)),
                                       _mm256_set_epi32(7, 6, 5, 4, 3, 2, 1, 0));
    const __m256d zg = _mm256_set1_pd(w.zgx * 65536.0);
    c->z0 = _mm256_mul_pd(zg, _mm256_cvtepi32_pd(_mm256_castsi256_si128(x)));
    c->z4 = _mm256_mul_pd(zg, _mm256_cvtepi32_pd(_mm256_extracti128_si256(x, 1)));
    if (K == plain_kind::rgb) {
        const __m256 xf = _mm256_cvtepi32_ps(x);
        for (int k = 0; k < 3; k++)
            c->c[k] = _mm256_mul_ps(_mm256_set1_ps(ap.dx[kR + k]), xf);
    }
}

// One chunk of a block's row: the eight columns from i at p (colour) and q (depth), of which
// those in mask (bit k: column i + k) are covered; zr the row's depth times 65536, rowa its
// colours at the plane origin. With Saturate false the depths are known to lie within the int32
// range. n is the number of columns from i within the drawn width (1 .. 8).
template <plain_kind K, bool Saturate>
__attribute__((target("avx2"), always_inline)) inline void
block_chunk_draw(const block_chunk& c, uint8_t* p, uint8_t* q, uint32_t mask, int n,
                 __m256d zr, const __m256* rowa, __m128i constant)
{
    __m256d t0 = _mm256_add_pd(zr, c.z0), t4 = _mm256_add_pd(zr, c.z4);
    if (Saturate) {
        const __m256d top = _mm256_set1_pd(2147483647.0), bottom = _mm256_set1_pd(-2147483648.0);
        t0 = _mm256_max_pd(bottom, _mm256_min_pd(top, t0));
        t4 = _mm256_max_pd(bottom, _mm256_min_pd(top, t4));
    }
    const __m128i z =
        _mm_xor_si128(_mm_packs_epi32(_mm_srai_epi32(_mm256_cvttpd_epi32(t0), 16),
                                      _mm_srai_epi32(_mm256_cvttpd_epi32(t4), 16)),
                      _mm_set1_epi16((short)0x8000));
    const bool whole = n == 8;
    const __m128i bits = _mm_set_epi16(128, 64, 32, 16, 8, 4, 2, 1);
    const __m128i covered =
        _mm_cmpeq_epi16(_mm_and_si128(_mm_set1_epi16((short)mask), bits), bits);
    const __m128i stored = load16x8(q, n, whole);
    const __m128i pass = _mm_and_si128(depth_pass(z, stored), covered);
    if (_mm_movemask_epi8(pass) == 0)
        return;
    __m128i colour = constant;
    if (K == plain_kind::rgb) {
        const __m256i r = block_channel8(_mm256_add_ps(rowa[0], c.c[0]));
        const __m256i g = block_channel8(_mm256_add_ps(rowa[1], c.c[1]));
        const __m256i b = block_channel8(_mm256_add_ps(rowa[2], c.c[2]));
        const __m256i v = _mm256_or_si256(
            _mm256_or_si256(_mm256_slli_epi32(_mm256_and_si256(r, _mm256_set1_epi32(0xF8)), 8),
                            _mm256_slli_epi32(_mm256_and_si256(g, _mm256_set1_epi32(0xFC)), 3)),
            _mm256_srli_epi32(b, 3));
        colour = _mm_packus_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    }
    store16x8(p, select16(pass, colour, load16x8(p, n, whole)), n, whole);
    store16x8(q, select16(pass, z, stored), n, whole);
}

template <plain_kind K, bool Saturate>
__attribute__((target("avx2"), always_inline)) inline void
plain_565_block_rows(const draw_setup& d, uint16_t value, const attribute_planes& ap,
                     const triangle_walk& w)
{
    // Chunks at the box's first column and eight columns on: their steps are set up once.
    const int64_t i0 = w.i0;
    const int cols = (int)(w.i1 - w.i0 + 1);
    block_chunk lo_chunk, hi_chunk{};
    block_chunk_start<K>(&lo_chunk, w, ap, i0);
    if (cols > 8)
        block_chunk_start<K>(&hi_chunk, w, ap, i0 + 8);
    const int n_lo = (int)std::min<int64_t>(8, d.width - i0);
    const int n_hi = (int)std::min<int64_t>(8, d.width - (i0 + 8));
    const __m128i constant = _mm_set1_epi16((short)value);
    uint8_t* cp = d.colour + w.j0 * d.colour_row + 2 * i0;
    uint8_t* dp = d.depth + w.j0 * d.depth_row + 2 * i0;
    __m256i e0l, e0h, e1l, e1h, e2l, e2h;
    block_edge(w.r0, w.sx0, &e0l, &e0h);
    block_edge(w.r1, w.sx1, &e1l, &e1h);
    block_edge(w.r2, w.sx2, &e2l, &e2h);
    const __m256i s0 = _mm256_set1_epi32((int32_t)w.sy0), s1 = _mm256_set1_epi32((int32_t)w.sy1),
                  s2 = _mm256_set1_epi32((int32_t)w.sy2);
    const uint32_t columns = (1u << cols) - 1;
    uint32_t any = 0; // the columns covered in some row
    int64_t min_j = INT64_MAX, max_j = INT64_MIN;
    // Row values, eight rows at a time: the colours at the plane origin and the depth times 65536.
    alignas(32) float rowc[3][8];
    alignas(32) double rowz[8];
    for (int64_t j = w.j0; j <= w.j1; j++, cp += d.colour_row, dp += d.depth_row) {
        const int r = (int)((j - w.j0) & 7);
        if (r == 0) {
            const __m256i y = _mm256_add_epi32(_mm256_set1_epi32((int32_t)(j - w.oj)),
                                               _mm256_set_epi32(7, 6, 5, 4, 3, 2, 1, 0));
            if (K == plain_kind::rgb) {
                const __m256 yf = _mm256_cvtepi32_ps(y);
                const __m256 dy[3] = {_mm256_set1_ps(ap.dy[kR]), _mm256_set1_ps(ap.dy[kG]),
                                      _mm256_set1_ps(ap.dy[kB])};
                for (int k = 0; k < 3; k++)
                    _mm256_store_ps(rowc[k], _mm256_add_ps(_mm256_set1_ps(ap.start[kR + k]),
                                                           _mm256_mul_ps(dy[k], yf)));
            }
            const __m256d z0 = _mm256_set1_pd(w.z0), zgy = _mm256_set1_pd(w.zgy);
            const __m256d s65 = _mm256_set1_pd(65536.0);
            const __m256d y0 = _mm256_cvtepi32_pd(_mm256_castsi256_si128(y));
            const __m256d y4 = _mm256_cvtepi32_pd(_mm256_extracti128_si256(y, 1));
            _mm256_store_pd(rowz, _mm256_mul_pd(_mm256_add_pd(z0, _mm256_mul_pd(zgy, y0)), s65));
            _mm256_store_pd(rowz + 4,
                            _mm256_mul_pd(_mm256_add_pd(z0, _mm256_mul_pd(zgy, y4)), s65));
        }
        // A sample is covered where no edge value is negative: the sign bits of their OR.
        const __m256 out_lo = _mm256_castsi256_ps(_mm256_or_si256(_mm256_or_si256(e0l, e1l), e2l));
        const __m256 out_hi = _mm256_castsi256_ps(_mm256_or_si256(_mm256_or_si256(e0h, e1h), e2h));
        const uint32_t covered =
            ~((uint32_t)_mm256_movemask_ps(out_lo) | (uint32_t)_mm256_movemask_ps(out_hi) << 8) &
            columns;
        e0l = _mm256_add_epi32(e0l, s0);
        e0h = _mm256_add_epi32(e0h, s0);
        e1l = _mm256_add_epi32(e1l, s1);
        e1h = _mm256_add_epi32(e1h, s1);
        e2l = _mm256_add_epi32(e2l, s2);
        e2h = _mm256_add_epi32(e2h, s2);
        if (covered == 0)
            continue;
        any |= covered;
        min_j = std::min(min_j, j);
        max_j = j;
        const __m256d zr = _mm256_set1_pd(rowz[r]);
        __m256 rowa[3] = {};
        if (K == plain_kind::rgb)
            for (int k = 0; k < 3; k++)
                rowa[k] = _mm256_set1_ps(rowc[k][r]);
        if (covered & 0xFF)
            block_chunk_draw<K, Saturate>(lo_chunk, cp, dp, covered & 0xFF, n_lo, zr, rowa,
                                          constant);
        if (covered >> 8)
            block_chunk_draw<K, Saturate>(hi_chunk, cp + 16, dp + 16, covered >> 8, n_hi, zr,
                                          rowa, constant);
    }
    if (min_j <= max_j) {
        // A triangle's rows are runs of columns: the union's ends are the extreme columns.
        const int64_t min_i = i0 + __builtin_ctz(any), max_i = i0 + 31 - __builtin_clz(any);
        note_bounds(*d.bounds, min_i, max_i, min_j);
        note_bounds(*d.bounds, min_i, max_i, max_j);
    }
}

template <plain_kind K>
__attribute__((target("avx2"))) void plain_565_block(const draw_setup& d, uint16_t value,
                                                     const attribute_planes& ap,
                                                     const triangle_walk& w)
{
    // The depth values over the box lie between those at its corners (they are monotone along
    // rows and columns): when these are inside the int32 range, no pixel's needs saturating.
    const double zg65 = w.zgx * 65536.0;
    bool in_range = true;
    for (int64_t j : {w.j0, w.j1}) {
        const double zr65 = (w.z0 + w.zgy * (double)(j - w.oj)) * 65536.0;
        for (int64_t i : {w.i0, w.i1}) {
            const double t = zr65 + zg65 * (double)(i - w.oi);
            in_range = in_range && t > -2147483648.0 && t < 2147483647.0;
        }
    }
    if (in_range)
        plain_565_block_rows<K, false>(d, value, ap, w);
    else
        plain_565_block_rows<K, true>(d, value, ap, w);
    _mm256_zeroupper();
}

template <plain_kind K>
__attribute__((target("avx2"))) void plain_565_triangle_wide(const draw_setup& d, uint16_t value,
                                                             const attribute_planes& ap,
                                                             const triangle_walk& w)
{
    const plain_565_span_wide<K> span{d, w, ap, value};
    span_rows rows(w);
    int64_t j, lo, hi;
    while (rows.next(&j, &lo, &hi))
        span(j, lo, hi);
    // The upper halves cleared before 128-bit code runs again (which would otherwise wait on them).
    _mm256_zeroupper();
    rows.finish(d);
}
#endif

template <plain_kind K>
void plain_565_triangle(const draw_setup& d, uint16_t value, const attribute_planes& ap,
                        const triangle_walk& w)
{
#if SOFTREND_WIDE
    if (wide_lanes()) {
        if (w.block)
            plain_565_block<K>(d, value, ap, w);
        else
            plain_565_triangle_wide<K>(d, value, ap, w);
        return;
    }
#endif
    const __m128i constant = _mm_set1_epi16((short)value);
    walk_spans(d, w, [&](int64_t j, int64_t lo, int64_t hi) {
        uint8_t* cp = d.colour + j * d.colour_row;
        uint8_t* dp = d.depth + j * d.depth_row;
        float rowa[3] = {};
        if (K == plain_kind::rgb)
            for (int k = 0; k < 3; k++)
                rowa[k] = ap.start[kR + k] + ap.dy[kR + k] * (float)(j - w.oj);
        depth16_span(
            d, w, j, lo, hi,
            [&](int64_t i, int n, bool whole, __m128i z, __m128i stored, __m128i pass) {
                const __m128i colour = plain_colour8<K>(constant, rowa, ap, i - w.oi, n <= 4);
                store16x8(cp + 2 * i, select16(pass, colour, load16x8(cp + 2 * i, n, whole)), n,
                          whole);
                store16x8(dp + 2 * i, select16(pass, z, stored), n, whole);
            });
    });
}
#endif

// A plain triangle: only the depth test, the pixel value and the writes per pixel.
template <plain_kind K>
void plain_triangle(const draw_setup& d, uint16_t value, const attribute_planes& ap, float* at,
                    uint8_t index, const triangle_walk& w)
{
#if defined(__SSE2__)
    if (K != plain_kind::varying && !d.index8 && d.depth != NULL && !d.depth32) {
        plain_565_triangle<K>(d, value, ap, w);
        return;
    }
#endif
    double zr = 0;
    float rowa[kAttrs] = {};
    uint8_t *cp = NULL, *dp = NULL;
    auto row = [&](int64_t j) {
        zr = w.z0 + w.zgy * (double)(j - w.oj);
        if (K == plain_kind::rgb)
            for (int k = kR; k <= kB; k++)
                rowa[k] = ap.start[k] + ap.dy[k] * (float)(j - w.oj);
        if (K == plain_kind::varying)
            for (int n = 0; n < ap.count; n++) {
                const int k = ap.active[n];
                rowa[k] = ap.start[k] + ap.dy[k] * (float)(j - w.oj);
            }
        cp = d.colour + j * d.colour_row;
        dp = d.depth != NULL ? d.depth + j * d.depth_row : NULL;
    };
    walk_triangle(d, w, row, [&](int64_t i) {
        if (dp != NULL) {
            const uint32_t z = depth_of(zr + w.zgx * (double)(i - w.oi));
            if (d.depth32) {
                uint32_t stored;
                std::memcpy(&stored, dp + 4 * i, 4);
                if (z > stored)
                    return;
                std::memcpy(dp + 4 * i, &z, 4);
            } else {
                const uint16_t z16 = (uint16_t)(z >> 16);
                if (z16 > load16(dp + 2 * i))
                    return;
                store16(dp + 2 * i, z16);
            }
        }
        uint16_t v = value;
        if (K == plain_kind::rgb) {
            // Constant channels step by zero: the same values as plain_value.
            const float di = (float)(i - w.oi);
            const int rgb[3] = {channel8(rowa[kR] + ap.dx[kR] * di),
                                channel8(rowa[kG] + ap.dx[kG] * di),
                                channel8(rowa[kB] + ap.dx[kB] * di)};
            v = pack565(rgb);
        }
        if (K == plain_kind::varying) {
            const float di = (float)(i - w.oi);
            for (int n = 0; n < ap.count; n++) {
                const int k = ap.active[n];
                at[k] = rowa[k] + ap.dx[k] * di;
            }
            v = plain_value(d, at, index);
        }
        if (d.index8)
            cp[i] = (uint8_t)v;
        else
            store16(cp + 2 * i, v);
    });
}

// Every covered pixel of the triangle through the fragment path of paint P.
template <paint P>
void walk_fragments(const draw_setup& d, const triangle_walk& w, const attribute_planes& ap,
                    fragment_in& f, float* at)
{
    double zr = 0;
    float rowa[kAttrs] = {};
    int64_t j = 0;
    auto row = [&](int64_t row_j) {
        j = row_j;
        zr = w.z0 + w.zgy * (double)(j - w.oj);
        for (int n = 0; n < ap.count; n++) {
            const int k = ap.active[n];
            rowa[k] = ap.start[k] + ap.dy[k] * (float)(j - w.oj);
        }
    };
    walk_triangle(d, w, row, [&](int64_t i) {
        const float di = (float)(i - w.oi);
        for (int n = 0; n < ap.count; n++) {
            const int k = ap.active[n];
            at[k] = rowa[k] + ap.dx[k] * di;
        }
        f.i = (int32_t)i;
        f.j = (int32_t)j;
        f.depth = depth_of(zr + w.zgx * (double)(i - w.oi));
        fragment<P>(d, f);
    });
}

// A textured triangle into RGB 565 over DEPTH_16: row(j) sets up row j, then texel(i, &out)
// colours each covered pixel i that passes the depth test (false: transparent, nothing written).
template <typename Row, typename Texel>
inline void textured_spans(const draw_setup& d, const triangle_walk& w, Row&& row, Texel&& texel)
{
#if defined(__SSE2__)
    walk_spans(d, w, [&](int64_t j, int64_t lo, int64_t hi) {
        row(j);
        uint8_t* cp = d.colour + j * d.colour_row;
        uint8_t* dp = d.depth + j * d.depth_row;
        depth16_span(d, w, j, lo, hi, [&](int64_t i, int, bool, __m128i z, __m128i, __m128i pass) {
            alignas(16) uint16_t zs[8];
            _mm_store_si128((__m128i*)zs, z);
            unsigned bits = (unsigned)_mm_movemask_epi8(pass) & 0x5555u;
            while (bits != 0) {
                const int k = __builtin_ctz(bits) >> 1;
                bits &= bits - 1;
                uint16_t out;
                if (texel(i + k, &out)) {
                    store16(cp + 2 * (i + k), out);
                    store16(dp + 2 * (i + k), zs[k]);
                }
            }
        });
    });
#else
    double zr = 0;
    uint8_t *cp = NULL, *dp = NULL;
    auto setup = [&](int64_t j) {
        row(j);
        zr = w.z0 + w.zgy * (double)(j - w.oj);
        cp = d.colour + j * d.colour_row;
        dp = d.depth + j * d.depth_row;
    };
    walk_triangle(d, w, setup, [&](int64_t i) {
        const uint16_t z16 = (uint16_t)(depth_of(zr + w.zgx * (double)(i - w.oi)) >> 16);
        uint16_t out;
        if (z16 > load16(dp + 2 * i) || !texel(i, &out))
            return;
        store16(cp + 2 * i, out);
        store16(dp + 2 * i, z16);
    });
#endif
}

// The texel co-ordinate along an axis of a power-of-two WRAP texture: what fetch_texel gives.
inline int32_t wrap_texel(float t, int32_t mask)
{
    t = t > -1073741824.0f ? t : -1073741824.0f; // also NaN
    t = t < 1073741824.0f ? t : 1073741824.0f;
    return floor_int(t) & mask;
}

// How the common textured case colours a texel.
enum class texel_kind {
    as_is, // the texel's colour as is (a 565 texel is its own pixel value)
    fixed, // times a constant factor plus a constant highlight, in 8.8 fixed point
    lit,   // times the interpolated factor plus the interpolated highlight, per channel
};

// The common textured case, with exactly the results of walk_fragments<paint::texel_rgb>: RGB 565
// output over a DEPTH_16 buffer, an RGB 565 or INDEX_8 (Index8Map) texture wrapped by mask on both
// axes, no blend and no fog.
template <bool Index8Map, texel_kind K, bool Perspective, bool ZTransparency>
void textured_565_triangle(const draw_setup& d, const triangle_walk& w, const attribute_planes& ap,
                           const fragment_in& f)
{
    const image& t = d.tex;
    const float tw = (float)t.width, th = (float)t.height;
    float ru = 0, rv = 0, rq = 1;
    float rowa[kSB + 1] = {};
    auto row = [&](int64_t j) {
        const float dj = (float)(j - w.oj);
        ru = ap.start[kU] + ap.dy[kU] * dj;
        rv = ap.start[kV] + ap.dy[kV] * dj;
        if (Perspective)
            rq = ap.start[kQ] + ap.dy[kQ] * dj;
        if (K == texel_kind::lit)
            for (int k = kR; k <= kSB; k++)
                rowa[k] = ap.start[k] + ap.dy[k] * dj;
    };
    textured_spans(d, w, row, [&](int64_t i, uint16_t* texel_out) -> bool {
        const float di = (float)(i - w.oi);
        float u = ru + ap.dx[kU] * di, v = rv + ap.dx[kV] * di;
        if (Perspective) {
            const float q = rq + ap.dx[kQ] * di;
            if (q != 0) {
                u /= q;
                v /= q;
            }
        }
        const int32_t x = wrap_texel(u * tw, d.wrap_u), y = wrap_texel(v * th, d.wrap_v);
        int c[3];
        uint16_t out = 0;
        if (Index8Map) {
            const uint8_t index = t.pixels[y * t.row_bytes + x];
            if (ZTransparency && index == 0)
                return false;
            if (t.palette != NULL)
                rgb_of(t.palette[index], c);
            else
                c[0] = c[1] = c[2] = index;
            if (K == texel_kind::as_is)
                out = pack565(c);
        } else {
            const uint16_t texel = load16(t.pixels + y * t.row_bytes + 2 * x);
            if (ZTransparency && texel == 0)
                return false;
            if (K == texel_kind::as_is)
                out = texel;
            else
                rgb_of565(texel, c);
        }
        if (K == texel_kind::fixed) {
            for (int k = 0; k < 3; k++) {
                const int m = (c[k] * f.mul[k] + f.add[k]) >> 8;
                c[k] = m > 255 ? 255 : m;
            }
            out = pack565(c);
        }
        if (K == texel_kind::lit) {
            // Constant channels step by zero: the same values as fragment().
            for (int k = 0; k < 3; k++)
                c[k] =
                    channel8((float)c[k] * (1.0f / 255.0f) * (rowa[kR + k] + ap.dx[kR + k] * di) +
                             (rowa[kSR + k] + ap.dx[kSR + k] * di));
            out = pack565(c);
        }
        *texel_out = out;
        return true;
    });
}

template <bool Index8Map, texel_kind K>
void textured_565_triangle(const draw_setup& d, const triangle_walk& w, const attribute_planes& ap,
                           const fragment_in& f)
{
    if (d.perspective_tex) {
        if (d.ztransparency)
            textured_565_triangle<Index8Map, K, true, true>(d, w, ap, f);
        else
            textured_565_triangle<Index8Map, K, true, false>(d, w, ap, f);
    } else {
        if (d.ztransparency)
            textured_565_triangle<Index8Map, K, false, true>(d, w, ap, f);
        else
            textured_565_triangle<Index8Map, K, false, false>(d, w, ap, f);
    }
}

template <bool Index8Map>
void textured_565_triangle(const draw_setup& d, const triangle_walk& w, const attribute_planes& ap,
                           const fragment_in& f)
{
    if (f.texel_as_is)
        textured_565_triangle<Index8Map, texel_kind::as_is>(d, w, ap, f);
    else if (f.texel_fixed)
        textured_565_triangle<Index8Map, texel_kind::fixed>(d, w, ap, f);
    else
        textured_565_triangle<Index8Map, texel_kind::lit>(d, w, ap, f);
}

// An INDEX_8 texture through a shade table into RGB 565 over a DEPTH_16 buffer, wrapped by mask on
// both axes, no blend and no fog, with exactly the results of walk_fragments<paint::texel_table>:
// the table pixel raw (Table565), or the table index through table_palette.
template <bool Table565, bool Perspective>
void table_565_triangle(const draw_setup& d, const triangle_walk& w, const attribute_planes& ap)
{
    const image& t = d.tex;
    const image& table = d.shade;
    const float tw = (float)t.width, th = (float)t.height;
    float ru = 0, rv = 0, rq = 1, rl = 0;
    auto row = [&](int64_t j) {
        const float dj = (float)(j - w.oj);
        ru = ap.start[kU] + ap.dy[kU] * dj;
        rv = ap.start[kV] + ap.dy[kV] * dj;
        if (Perspective)
            rq = ap.start[kQ] + ap.dy[kQ] * dj;
        rl = ap.start[kLevel] + ap.dy[kLevel] * dj; // a constant level steps by zero
    };
    textured_spans(d, w, row, [&](int64_t i, uint16_t* texel_out) -> bool {
        const float di = (float)(i - w.oi);
        float u = ru + ap.dx[kU] * di, v = rv + ap.dx[kV] * di;
        if (Perspective) {
            const float q = rq + ap.dx[kQ] * di;
            if (q != 0) {
                u /= q;
                v /= q;
            }
        }
        const int32_t x = wrap_texel(u * tw, d.wrap_u), y = wrap_texel(v * th, d.wrap_v);
        const uint8_t index = t.pixels[y * t.row_bytes + x];
        if (d.ztransparency && index == 0)
            return false;
        const int32_t shade = shade_row(d.shade_rows, rl + ap.dx[kLevel] * di);
        const int32_t column = index >= table.width ? table.width - 1 : index;
        const uint8_t* tp = table.pixels + shade * table.row_bytes;
        uint16_t out;
        if (Table565) {
            out = load16(tp + 2 * column);
        } else {
            const uint8_t k = tp[column];
            int c[3];
            if (d.table_palette != NULL)
                rgb_of(d.table_palette[k], c);
            else
                c[0] = c[1] = c[2] = k;
            out = pack565(c);
        }
        *texel_out = out;
        return true;
    });
}

// Attribute planes about the walk's origin pixel: value there and steps per pixel in x and y.
struct plane_frame
{
    double ex1, ey1, ex2, ey2, inv, ox, oy;

    double plane(double va, double vb, double vc, double* gx, double* gy) const
    {
        double d1 = vb - va, d2 = vc - va;
        *gx = (d1 * ey2 - d2 * ey1) * inv;
        *gy = (d2 * ex1 - d1 * ex2) * inv;
        return va + (*gx * ox + *gy * oy) / 16.0;
    }
};

// The walk of the triangle pa, pb, pc (anything with a screen position x, y in 1/16 pixel and a
// screen z) and its plane frame; false when it covers no sample. When the corners run clockwise,
// pb and pc are swapped (and *swapped set) so that the edge functions are >= 0 inside.
template <typename V>
bool triangle_setup(const draw_setup& d, const V*& pa, const V*& pb, const V*& pc,
                    triangle_walk* pw, plane_frame* f, bool* swapped)
{
    auto edge = [](const V& p, const V& q, int64_t x, int64_t y) {
        return ((int64_t)q.x - p.x) * (y - p.y) - ((int64_t)q.y - p.y) * (x - p.x);
    };
    int64_t area = edge(*pa, *pb, pc->x, pc->y);
    if (area == 0)
        return false;
    *swapped = area < 0;
    if (area < 0) {
        std::swap(pb, pc);
        area = -area;
    }
    const V &a = *pa, &b = *pb, &c = *pc;
    const int64_t minx = std::min<int64_t>(a.x, std::min<int64_t>(b.x, c.x)),
                  maxx = std::max<int64_t>(a.x, std::max<int64_t>(b.x, c.x));
    const int64_t miny = std::min<int64_t>(a.y, std::min<int64_t>(b.y, c.y)),
                  maxy = std::max<int64_t>(a.y, std::max<int64_t>(b.y, c.y));
    triangle_walk& w = *pw;
    // The samples (16i + 8, 16j + 8) inside the bounding box: no other can be covered.
    w.i0 = std::max<int64_t>(0, (minx + 7) >> 4);
    w.i1 = std::min<int64_t>(d.width - 1, (maxx - 8) >> 4);
    w.j0 = std::max<int64_t>(0, (miny + 7) >> 4);
    w.j1 = std::min<int64_t>(d.height - 1, (maxy - 8) >> 4);
    if (w.i0 > w.i1 || w.j0 > w.j1)
        return false;
    w.block = block_fits(w, maxx - minx, maxy - miny);
    // The plane origin: a pixel at or just outside the box's top-left corner.
    w.oi = std::max<int64_t>(0, (minx - 8) / 16 - 1);
    w.oj = std::max<int64_t>(0, (miny - 8) / 16 - 1);
    // Samples exactly on an edge belong to it when it is a top or left edge: the others
    // need e > 0, that is e - 1 >= 0.
    const int64_t bias0 = top_left((int64_t)c.x - b.x, (int64_t)c.y - b.y) ? 0 : -1;
    const int64_t bias1 = top_left((int64_t)a.x - c.x, (int64_t)a.y - c.y) ? 0 : -1;
    const int64_t bias2 = top_left((int64_t)b.x - a.x, (int64_t)b.y - a.y) ? 0 : -1;
    // Per pixel steps of the edge functions.
    w.sx0 = -16 * ((int64_t)c.y - b.y);
    w.sy0 = 16 * ((int64_t)c.x - b.x);
    w.sx1 = -16 * ((int64_t)a.y - c.y);
    w.sy1 = 16 * ((int64_t)a.x - c.x);
    w.sx2 = -16 * ((int64_t)b.y - a.y);
    w.sy2 = 16 * ((int64_t)b.x - a.x);
    const int64_t px0 = 16 * w.i0 + 8, py0 = 16 * w.j0 + 8;
    w.r0 = edge(b, c, px0, py0) + bias0;
    w.r1 = edge(c, a, px0, py0) + bias1;
    w.r2 = edge(a, b, px0, py0) + bias2;

    f->ex1 = (double)((int64_t)b.x - a.x);
    f->ey1 = (double)((int64_t)b.y - a.y);
    f->ex2 = (double)((int64_t)c.x - a.x);
    f->ey2 = (double)((int64_t)c.y - a.y);
    f->inv = 16.0 / (double)area;
    f->ox = (double)(16 * w.oi + 8 - a.x);
    f->oy = (double)(16 * w.oj + 8 - a.y);
    w.z0 = f->plane(a.z, b.z, c.z, &w.zgx, &w.zgy);
    return true;
}

// The pixels of a triangle that is not plain, through the loop of its mode.
void fragment_triangle(const draw_setup& d, const triangle_walk& w, const attribute_planes& ap,
                       fragment_in& f, float* at)
{
    if (d.table_565) {
        const bool table565 = d.shade.type == TS_PMT_RGB_565;
        if (d.perspective_tex) {
            if (table565)
                table_565_triangle<true, true>(d, w, ap);
            else
                table_565_triangle<false, true>(d, w, ap);
        } else {
            if (table565)
                table_565_triangle<true, false>(d, w, ap);
            else
                table_565_triangle<false, false>(d, w, ap);
        }
        return;
    }
    if (d.textured_565) {
        if (d.tex.type == TS_PMT_INDEX_8)
            textured_565_triangle<true>(d, w, ap, f);
        else
            textured_565_triangle<false>(d, w, ap, f);
        return;
    }
    switch (d.how) {
    case paint::colour:
        walk_fragments<paint::colour>(d, w, ap, f, at);
        break;
    case paint::texel_rgb:
        walk_fragments<paint::texel_rgb>(d, w, ap, f, at);
        break;
    case paint::texel_table:
        walk_fragments<paint::texel_table>(d, w, ap, f, at);
        break;
    case paint::ramp:
        walk_fragments<paint::ramp>(d, w, ap, f, at);
        break;
    case paint::index:
        walk_fragments<paint::index>(d, w, ap, f, at);
        break;
    case paint::texel_index:
        walk_fragments<paint::texel_index>(d, w, ap, f, at);
        break;
    }
}

// flat, when not NULL, holds the colour attributes (kR ... kLevel) of all three corners, and the
// corners' own are not read.
void raster_triangle(const draw_setup& d, const screen_vertex* pa, const screen_vertex* pb,
                     const screen_vertex* pc, const float* flat = NULL)
{
    triangle_walk w;
    plane_frame pf;
    bool swapped;
    if (!triangle_setup(d, pa, pb, pc, &w, &pf, &swapped))
        return;
    const screen_vertex &a = *pa, &b = *pb, &c = *pc;
    auto plane = [&pf](double va, double vb, double vc, double* gx, double* gy) {
        return pf.plane(va, vb, vc, gx, gy);
    };
    // Only the attributes the fragments read and that vary are stepped.
    attribute_planes ap;
    ap.count = 0;
    float at[kAttrs] = {};
    for (int k = 0; k < kAttrs; k++) {
        if (!(d.need & (1u << k)))
            continue;
        const bool shared = flat != NULL && k <= kLevel;
        const float va = shared ? flat[k] : a.a[k], vb = shared ? flat[k] : b.a[k],
                    vc = shared ? flat[k] : c.a[k];
        if (va == vb && va == vc) {
            at[k] = ap.start[k] = va; // constant, as the plane would give
            ap.dx[k] = ap.dy[k] = 0;
            continue;
        }
        double gx, gy;
        ap.start[k] = (float)plane(va, vb, vc, &gx, &gy);
        ap.dx[k] = (float)gx;
        ap.dy[k] = (float)gy;
        if (gx == 0 && gy == 0)
            at[k] = ap.start[k];
        else
            ap.active[ap.count++] = k;
    }
    if (d.plain) {
        const uint16_t value = plain_value(d, at, a.index);
        for_each_strip(d, w, [&](const triangle_walk& ws) {
            if (ap.count == 0)
                plain_triangle<plain_kind::constant>(d, value, ap, at, a.index, ws);
            else if (d.how == paint::colour)
                plain_triangle<plain_kind::rgb>(d, value, ap, at, a.index, ws);
            else
                plain_triangle<plain_kind::varying>(d, value, ap, at, a.index, ws);
        });
        return;
    }
    const int nactive = ap.count;
    const int* active = ap.active;
    fragment_in f;
    f.a = at;
    f.index = a.index;
    f.texel_as_is = true;
    for (int n = 0; n < nactive; n++)
        if (active[n] <= kSB)
            f.texel_as_is = false; // the colour or the highlight varies
    f.texel_fixed = f.texel_as_is;
    for (int k = kR; k <= kSB; k++)
        if ((d.need & (1u << k)) && at[k] != (k < kSR ? 1.0f : 0.0f))
            f.texel_as_is = false;
    if (f.texel_fixed) {
        // channel8(t / 255 x c + s) = floor(t x c + 255 s + 0.5), with c and s held in 8.8.
        for (int k = 0; k < 3; k++) {
            const float c = at[kR + k] < 0 ? 0 : at[kR + k] > 16 ? 16 : at[kR + k];
            const float h = at[kSR + k] < 0 ? 0 : at[kSR + k] > 1 ? 1 : at[kSR + k];
            f.mul[k] = (int)(c * 256.0f + 0.5f);
            f.add[k] = (int)(h * 65280.0f + 0.5f) + 128;
        }
    }
    for_each_strip(d, w, [&](const triangle_walk& ws) { fragment_triangle(d, ws, ap, f, at); });
}

#if defined(__SSE2__)
// Whether raster_rgb_565 draws the group's triangles: plain, coloured from the corners' RGB, into
// RGB 565 over DEPTH_16.
bool rgb_565_fits(const draw_setup& d)
{
    return d.plain && d.how == paint::colour && !d.index8 && d.depth != NULL && !d.depth32 &&
           d.need == (1u << kR | 1u << kG | 1u << kB);
}

// raster_triangle's result for a triangle of rgb_565_fits whose corners are inside the clip
// volume, from the projected corners and their colours (kR .. kB), without screen vertices.
template <typename V>
void raster_rgb_565(const draw_setup& d, const V* pa, const V* pb, const V* pc, const float* ca,
                    const float* cb, const float* cc)
{
    triangle_walk w;
    plane_frame pf;
    bool swapped;
    if (!triangle_setup(d, pa, pb, pc, &w, &pf, &swapped))
        return;
    if (swapped)
        std::swap(cb, cc);
    attribute_planes ap;
    ap.count = 0;
    float at[kAttrs] = {};
    for (int k = kR; k <= kB; k++) {
        const float va = ca[k], vb = cb[k], vc = cc[k];
        if (va == vb && va == vc) {
            at[k] = ap.start[k] = va;
            ap.dx[k] = ap.dy[k] = 0;
            continue;
        }
        double gx, gy;
        ap.start[k] = (float)pf.plane(va, vb, vc, &gx, &gy);
        ap.dx[k] = (float)gx;
        ap.dy[k] = (float)gy;
        if (gx == 0 && gy == 0)
            at[k] = ap.start[k];
        else
            ap.active[ap.count++] = k;
    }
    if (ap.count == 0) {
        int rgb[3] = {channel8(at[kR]), channel8(at[kG]), channel8(at[kB])};
        const uint16_t value = pack565(rgb);
        for_each_strip(d, w, [&](const triangle_walk& ws) {
            plain_565_triangle<plain_kind::constant>(d, value, ap, ws);
        });
    } else {
        for_each_strip(d, w, [&](const triangle_walk& ws) {
            plain_565_triangle<plain_kind::rgb>(d, 0, ap, ws);
        });
    }
}
#endif

// The screen position of a homogeneous point with W > 0: 1/16 pixel x and y, screen z, and 1 / W
// rounded to float.
inline void screen_position(const draw_setup& d, const float* h, int64_t* x, int64_t* y, double* z,
                            float* q, int16_t* line_x = NULL, int16_t* line_y = NULL)
{
    // The lanes divide exactly as scalar divisions would.
    typedef double pair __attribute__((vector_size(16)));
    const double w = h[3];
    const pair ww = {w, w};
    const pair xy = (pair){(double)(d.hw * h[0]), (double)(-d.hh * h[1])} / ww;
    const pair zq = (pair){-32767.0 * h[2], 1.0} / ww;
    const double sx = xy[0] + d.hw + 0.5;
    const double sy = xy[1] + d.hh + 0.5;
    *x = floor_int64(sx * 16 + 0.5);
    *y = floor_int64(sy * 16 + 0.5);
    *z = zq[0];
    *q = (float)zq[1];
    if (line_x != NULL) {
        // Inside the clip volume the floors lie in 0 .. width and 0 .. height.
        *line_x = (int16_t)floor_int64(sx);
        *line_y = (int16_t)floor_int64(sy);
    }
}

screen_vertex to_screen(const draw_setup& d, const clip_vertex& v)
{
    screen_vertex s;
    float q;
    screen_position(d, v.h, &s.x, &s.y, &s.z, &q);
    std::memcpy(s.a, v.a, sizeof s.a);
    if (d.perspective_tex) {
        s.a[kU] *= q;
        s.a[kV] *= q;
        s.a[kQ] = q;
    }
    s.index = v.index;
    return s;
}

// [SECTION] Lines and points

// A line's end: its pixel limited to the drawn area, and its screen z rounded to float.
struct line_end
{
    int32_t x, y;
    double z;
};

line_end line_end_of(const draw_setup& d, const clip_vertex& v)
{
    const double w = v.h[3];
    const double sx = std::floor(d.hw * v.h[0] / w + d.hw + 0.5);
    const double sy = std::floor(-d.hh * v.h[1] / w + d.hh + 0.5);
    line_end e;
    e.x = (int32_t)std::min<double>(std::max<double>(sx, 0), d.width - 1);
    e.y = (int32_t)std::min<double>(std::max<double>(sy, 0), d.height - 1);
    e.z = (double)(float)(-32767.0 * v.h[2] / w);
    return e;
}

// Whether line_end_at gives the ends of lines between inside vertices (see projected_vertex).
inline bool line_ends_kept(const draw_setup& d)
{
    return 2 * d.hw + 1 < (float)kLineEndLimit && 2 * d.hh + 1 < (float)kLineEndLimit;
}

// line_end_of for the clip vertex of an inside projected vertex, from what its projection kept.
inline line_end line_end_at(const draw_setup& d, const projected_vertex& pv)
{
    line_end e;
    e.x = std::min<int32_t>(std::max<int32_t>(pv.line_x, 0), d.width - 1);
    e.y = std::min<int32_t>(std::max<int32_t>(pv.line_y, 0), d.height - 1);
    e.z = (double)(float)pv.z;
    return e;
}

// Where the edge between projected vertices pa and pb (clip vertices a and b) is drawn: its end
// pixels, a and b clipped in place; false when clipping leaves nothing. ends_kept: line_ends_kept
// (an edge between vertices inside the clip volume then keeps the ends its projection gave).
inline bool edge_ends(const draw_setup& d, const state* s, bool ends_kept, const projected_vertex& pa,
                      const projected_vertex& pb, clip_vertex* a, clip_vertex* b, line_end* ea,
                      line_end* eb)
{
    if (ends_kept && pa.inside && pb.inside) { // clipping would keep the ends as they are
        *ea = line_end_at(d, pa);
        *eb = line_end_at(d, pb);
        return true;
    }
    if (!clip_segment(a, b, s) || !(a->h[3] > 0) || !(b->h[3] > 0))
        return false;
    *ea = line_end_of(d, *a);
    *eb = line_end_of(d, *b);
    return true;
}

// The line from e0 (attributes of va) to e1 (those of vb). A pixel's attributes are worked out
// only once it passes the depth test, and only those the fragments read; the commonest kind
// (interpolated colour into RGB 565 over DEPTH_16, nothing else) is written here, as fragment
// would write it.
void raster_line_ends(const draw_setup& d, const line_end& e0, const line_end& e1,
                      const clip_vertex& va, const clip_vertex& vb)
{
    const int32_t x0 = e0.x, y0 = e0.y, x1 = e1.x, y1 = e1.y;
    const double z0 = e0.z, z1 = e1.z;
    const bool major_x = std::abs(x1 - x0) >= std::abs(y1 - y0);
    const int32_t m0 = major_x ? x0 : y0, m1 = major_x ? x1 : y1;
    // Every plotted pixel lies in the box of the two ends; with strips, only the drawn ones count.
    const bool every_row = d.strip_rows == 0;
    if (every_row) {
        note_bounds(*d.bounds, std::min(x0, x1), std::max(x0, x1), y0);
        note_bounds(*d.bounds, std::min(x0, x1), std::max(x0, x1), y1);
    }
    auto t_at = [&](int32_t x, int32_t y) {
        return m1 == m0 ? 0.0f : (float)((major_x ? x : y) - m0) / (float)(m1 - m0);
    };
    if (d.how == paint::colour && !d.index8 && d.depth != NULL && !d.depth32 &&
        d.blend == mix::none && !d.fog && !d.textured) {
        const float r0 = va.a[kR], g0 = va.a[kG], b0 = va.a[kB];
        const float dr = vb.a[kR] - r0, dg = vb.a[kG] - g0, db = vb.a[kB] - b0;
        pm_double_step_line(x0, y0, x1, y1, [&](int32_t x, int32_t y) {
            if (!every_row) {
                if (!pixel_drawn(d, x, y))
                    return;
                note_bounds(*d.bounds, x, x, y);
            }
            const float t = t_at(x, y);
            const uint16_t depth = (uint16_t)(depth_of(z0 + t * (z1 - z0)) >> 16);
            uint8_t* dp = d.depth + y * d.depth_row + 2 * (ptrdiff_t)x;
            if (depth > load16(dp))
                return;
            const int rgb[3] = {channel8(r0 + t * dr), channel8(g0 + t * dg),
                                channel8(b0 + t * db)};
            store16(d.colour + y * d.colour_row + 2 * (ptrdiff_t)x, pack565(rgb));
            store16(dp, depth);
        });
        return;
    }
    float at[kAttrs] = {};
    int used[kAttrs], nused = 0;
    for (int k = 0; k < kAttrs; k++)
        if (d.need & (1u << k))
            used[nused++] = k;
    fragment_in f;
    f.a = at;
    f.index = va.index;
    f.texel_as_is = false;
    f.texel_fixed = false;
    pm_double_step_line(x0, y0, x1, y1, [&](int32_t x, int32_t y) {
        if (!every_row) {
            if (!pixel_drawn(d, x, y))
                return;
            note_bounds(*d.bounds, x, x, y);
        }
        const float t = t_at(x, y);
        f.i = x;
        f.j = y;
        f.depth = depth_of(z0 + t * (z1 - z0));
        if (d.depth != NULL) {
            // fragment's own test, made before the attributes are worked out.
            const uint8_t* dp = d.depth + y * d.depth_row + (d.depth32 ? 4 : 2) * (ptrdiff_t)x;
            if (d.depth32) {
                uint32_t stored;
                std::memcpy(&stored, dp, 4);
                if (f.depth > stored)
                    return;
            } else if (f.depth >> 16 > load16(dp)) {
                return;
            }
        }
        for (int n = 0; n < nused; n++) {
            const int k = used[n];
            at[k] = va.a[k] + t * (vb.a[k] - va.a[k]);
        }
        fragment_any(d, f);
    });
}

void raster_line(const draw_setup& d, const clip_vertex& va, const clip_vertex& vb)
{
    raster_line_ends(d, line_end_of(d, va), line_end_of(d, vb), va, vb);
}

void raster_point(const draw_setup& d, const clip_vertex& v)
{
    const double w = v.h[3];
    const double sx = std::floor(d.hw * v.h[0] / w + d.hw + 0.5);
    const double sy = std::floor(-d.hh * v.h[1] / w + d.hh + 0.5);
    if (!(sx >= 0 && sx < d.width && sy >= 0 && sy < d.height) ||
        !pixel_drawn(d, (int64_t)sx, (int64_t)sy))
        return;
    fragment_in f;
    f.a = v.a;
    f.index = v.index;
    f.texel_as_is = false;
    f.texel_fixed = false;
    f.i = (int32_t)sx;
    f.j = (int32_t)sy;
    f.depth = depth_of((double)(float)(-32767.0 * v.h[2] / w));
    note_bounds(*d.bounds, f.i, f.i, f.j);
    fragment_any(d, f);
}

// [SECTION] Models

// byte / 255 for every byte, as a table: colours are converted per face and per vertex.
struct unit_table
{
    float v[256];
    constexpr unit_table() : v()
    {
        for (int i = 0; i < 256; i++)
            v[i] = (float)i / 255.0f;
    }
};
constexpr unit_table kUnit;

void colour_of(uint32_t rgb, float* c)
{
    c[0] = kUnit.v[(rgb >> 16) & 0xFF];
    c[1] = kUnit.v[(rgb >> 8) & 0xFF];
    c[2] = kUnit.v[rgb & 0xFF];
}

float luminance(const float* c)
{
    return 0.299f * c[0] + 0.587f * c[1] + 0.114f * c[2];
}

bool front_facing(const v11face& f, const float eye[4])
{
    return f.eqn.v[0] * eye[0] + f.eqn.v[1] * eye[1] + f.eqn.v[2] * eye[2] - f.eqn.v[3] * eye[3] >
           0;
}

bool usable_texture(uint8_t type)
{
    return type == TS_PMT_INDEX_8 || type == TS_PMT_RGB_555 || type == TS_PMT_RGB_565 ||
           type == TS_PMT_RGB_888 || type == TS_PMT_RGBA_8888;
}

// Per-model values shared by its groups.
struct model_view
{
    ts_matrix4 m2s;
    const ts_matrix34* m2v;
    float nm[3][3]; // normal matrix: n' = n x nm
    float eye[4];
    bool perspective;
};

// What a group's vertices carry besides their position.
struct vertex_rules
{
    const state* s;
    lighting light;
    bool lit;    // computed with the lights
    bool prelit; // colour from the geometry
    bool smooth;
    bool textured; // the texture is looked up (u, v needed)
    bool tex_lit;  // the texel is modulated: colour carries the factor, not the colour
    bool env;      // u, v from the environment
    bool env_local;
    float base[3]; // the surface colour
    const v11group* g;
    bool lines; // drawn as edges: the projection keeps the ends of lines (line_x, line_y)
};

void to_view(const model_view& mv, const ts_vector3& p, float* out)
{
    const ts_matrix34& m = *mv.m2v;
    for (int c = 0; c < 3; c++)
        out[c] = p.v[0] * m.m[0][c] + p.v[1] * m.m[1][c] + p.v[2] * m.m[2][c] + m.m[3][c];
}

void normal_to_view(const model_view& mv, const float* n, bool reverse, float* out)
{
    for (int c = 0; c < 3; c++)
        out[c] = n[0] * mv.nm[0][c] + n[1] * mv.nm[1][c] + n[2] * mv.nm[2][c];
    if (reverse)
        for (int c = 0; c < 3; c++)
            out[c] = -out[c];
    normalise(out);
}

// The environment map co-ordinates of a view-space point and normal.
void environment_uv(const vertex_rules& r, const model_view& mv, const float* p, const float* n,
                    float* u, float* v)
{
    float e[3] = {0, 0, 1};
    if (r.env_local && mv.perspective) {
        e[0] = -p[0];
        e[1] = -p[1];
        e[2] = -p[2];
        normalise(e);
    }
    float nv = dot3(n, e);
    float rv[3];
    for (int k = 0; k < 3; k++)
        rv[k] = 2 * nv * n[k] - e[k];
    if (r.s->matrix.view_to_environment_hint != TS_TOKEN_DONT_CARE) {
        const ts_matrix34& m = r.s->matrix.view_to_environment;
        float t[3];
        for (int c = 0; c < 3; c++)
            t[c] = rv[0] * m.m[0][c] + rv[1] * m.m[1][c] + rv[2] * m.m[2][c];
        std::memcpy(rv, t, sizeof t);
    }
    const float deg = 57.29577951308232f;
    float a = std::atan2(-rv[2], rv[0]) * deg;
    if (a < 0)
        a += 360;
    float b = std::atan2(std::sqrt(rv[0] * rv[0] + rv[2] * rv[2]), rv[1]) * deg;
    *u = a / 360;
    *v = 1 - b / 180;
}

void map_uv(const ts_matrix23& m, float u, float v, float* out)
{
    out[0] = u * m.m[0][0] + v * m.m[1][0] + m.m[2][0];
    out[1] = u * m.m[0][1] + v * m.m[1][1] + m.m[2][1];
}

// Fills the colour attributes (colour, specular, level) of a vertex; lighting (when the rules
// light) comes from `lit`, already computed for the side.
void colour_attributes(const vertex_rules& r, const vertex_lighting* lit,
                       const float* prelit_colour, float* a)
{
    for (int k = 0; k < 3; k++) {
        a[kSR + k] = 0;
        if (r.prelit) {
            a[kR + k] = r.textured && !r.tex_lit ? 1.0f : prelit_colour[k];
        } else if (r.lit) {
            if (r.tex_lit) {
                a[kR + k] = lit->colour[k];
                a[kSR + k] = lit->specular[k];
            } else if (r.textured) {
                a[kR + k] = 1;
            } else {
                float c = r.base[k] * lit->colour[k] + lit->specular[k];
                a[kR + k] = c < 0 ? 0 : c > 1 ? 1 : c;
            }
        } else {
            a[kR + k] = r.textured ? 1.0f : r.base[k];
        }
    }
    if (r.prelit)
        a[kLevel] = r.textured && !r.tex_lit ? 1.0f : luminance(prelit_colour);
    else if (r.lit && (r.tex_lit || !r.textured))
        a[kLevel] = lit->level;
    else
        a[kLevel] = 1;
}

#if SOFTREND_WIDE
// x a + y b + z c + d in four lanes, summed left to right as apply4 and to_view do.
inline __m128 lanes_apply(__m128 x, __m128 y, __m128 z, float a, float b, float c, float d)
{
    const __m128 xy = _mm_add_ps(_mm_mul_ps(x, _mm_set1_ps(a)), _mm_mul_ps(y, _mm_set1_ps(b)));
    return _mm_add_ps(_mm_add_ps(xy, _mm_mul_ps(z, _mm_set1_ps(c))), _mm_set1_ps(d));
}

// project_vertices for vertices v[0 .. 3] into o[0 .. 3], four at a time in lanes: the same float
// and double arithmetic (no fused multiply-add), for groups without user clip planes. The screen
// position is written for every vertex (it is read only for those inside).
__attribute__((target("avx2"))) void project4(const draw_setup& d, const model_view& mv,
                                              const v11vertex* v, projected_vertex* o, bool lines)
{
    __m128 px = _mm_loadu_ps(v[0].p.v), py = _mm_loadu_ps(v[1].p.v),
           pz = _mm_loadu_ps(v[2].p.v), pw = _mm_loadu_ps(v[3].p.v);
    _MM_TRANSPOSE4_PS(px, py, pz, pw); // x, y and z of the four vertices
    const ts_matrix4& s = mv.m2s;
    const ts_matrix34& m = *mv.m2v;
    const __m128 hx = lanes_apply(px, py, pz, s.m[0][0], s.m[1][0], s.m[2][0], s.m[3][0]);
    const __m128 hy = lanes_apply(px, py, pz, s.m[0][1], s.m[1][1], s.m[2][1], s.m[3][1]);
    const __m128 hz = lanes_apply(px, py, pz, s.m[0][2], s.m[1][2], s.m[2][2], s.m[3][2]);
    const __m128 hw = lanes_apply(px, py, pz, s.m[0][3], s.m[1][3], s.m[2][3], s.m[3][3]);
    const __m128 vx = lanes_apply(px, py, pz, m.m[0][0], m.m[1][0], m.m[2][0], m.m[3][0]);
    const __m128 vy = lanes_apply(px, py, pz, m.m[0][1], m.m[1][1], m.m[2][1], m.m[3][1]);
    const __m128 vz = lanes_apply(px, py, pz, m.m[0][2], m.m[1][2], m.m[2][2], m.m[3][2]);
    // Inside the six planes with W > 0 (plane_value's differences).
    const __m128 zero = _mm_setzero_ps();
    __m128 in = _mm_cmpgt_ps(hw, zero);
    in = _mm_and_ps(in, _mm_cmpge_ps(_mm_sub_ps(hw, hz), zero));
    in = _mm_and_ps(in, _mm_cmpge_ps(_mm_add_ps(hw, hz), zero));
    in = _mm_and_ps(in, _mm_cmpge_ps(_mm_add_ps(hw, hx), zero));
    in = _mm_and_ps(in, _mm_cmpge_ps(_mm_sub_ps(hw, hx), zero));
    in = _mm_and_ps(in, _mm_cmpge_ps(_mm_add_ps(hw, hy), zero));
    in = _mm_and_ps(in, _mm_cmpge_ps(_mm_sub_ps(hw, hy), zero));
    const int inside = _mm_movemask_ps(in);
    // screen_position.
    const __m256d w = _mm256_cvtps_pd(hw);
    const __m256d sx = _mm256_add_pd(
        _mm256_add_pd(_mm256_div_pd(_mm256_cvtps_pd(_mm_mul_ps(_mm_set1_ps(d.hw), hx)), w),
                      _mm256_set1_pd((double)d.hw)),
        _mm256_set1_pd(0.5));
    const __m256d sy = _mm256_add_pd(
        _mm256_add_pd(_mm256_div_pd(_mm256_cvtps_pd(_mm_mul_ps(_mm_set1_ps(-d.hh), hy)), w),
                      _mm256_set1_pd((double)d.hh)),
        _mm256_set1_pd(0.5));
    const __m256d sixteen = _mm256_set1_pd(16.0), half = _mm256_set1_pd(0.5);
    alignas(16) int32_t xs[4], ys[4], lxs[4], lys[4];
    alignas(32) double zs[4];
    if (lines) {
        // A line's ends: floor of the position (raster_line's pixel), for inside vertices.
        _mm_store_si128((__m128i*)lxs, _mm256_cvttpd_epi32(_mm256_floor_pd(sx)));
        _mm_store_si128((__m128i*)lys, _mm256_cvttpd_epi32(_mm256_floor_pd(sy)));
    }
    alignas(16) float qs[4], h[4][4], view[3][4];
    _mm_store_si128((__m128i*)xs, _mm256_cvttpd_epi32(_mm256_floor_pd(
                                      _mm256_add_pd(_mm256_mul_pd(sx, sixteen), half))));
    _mm_store_si128((__m128i*)ys, _mm256_cvttpd_epi32(_mm256_floor_pd(
                                      _mm256_add_pd(_mm256_mul_pd(sy, sixteen), half))));
    _mm256_store_pd(zs, _mm256_div_pd(
                            _mm256_mul_pd(_mm256_set1_pd(-32767.0), _mm256_cvtps_pd(hz)), w));
    _mm_store_ps(qs, _mm256_cvtpd_ps(_mm256_div_pd(_mm256_set1_pd(1.0), w)));
    __m128 t0 = hx, t1 = hy, t2 = hz, t3 = hw;
    _MM_TRANSPOSE4_PS(t0, t1, t2, t3);
    _mm_store_ps(h[0], t0);
    _mm_store_ps(h[1], t1);
    _mm_store_ps(h[2], t2);
    _mm_store_ps(h[3], t3);
    _mm_store_ps(view[0], vx);
    _mm_store_ps(view[1], vy);
    _mm_store_ps(view[2], vz);
    for (int k = 0; k < 4; k++) {
        projected_vertex& out = o[k];
        std::memcpy(out.h, h[k], sizeof out.h);
        out.view[0] = view[0][k];
        out.view[1] = view[1][k];
        out.view[2] = view[2][k];
        out.x = xs[k];
        out.y = ys[k];
        out.z = zs[k];
        out.q = qs[k];
        if (lines) {
            out.line_x = (int16_t)lxs[k];
            out.line_y = (int16_t)lys[k];
        }
        out.inside = (inside >> k) & 1;
    }
}
#endif

// What every face of the group shares about each prepared vertex: clip position, view distance,
// mapped (u, v), and for a vertex inside the clip volume its screen position.
// project_vertices for vertices first .. last - 1 (first a multiple of four: the vertices
// projected four at a time are the same whatever the parts).
void project_range(projected_vertex* projected, const vertex_rules& r, const draw_setup& d,
                   const model_view& mv, uint32_t first, uint32_t last)
{
    const v11group& g = *r.g;
#if SOFTREND_WIDE
    bool user_planes = false;
    for (const clip_slot& c : r.s->clips)
        user_planes = user_planes || c.type == TS_TOKEN_PLANE;
    if (!user_planes && !(r.textured && r.env) && wide_lanes()) {
        for (; first + 4 <= last; first += 4) {
            projected_vertex* o = &projected[first];
            project4(d, mv, &g.vertices[first], o, r.lines);
            for (int k = 0; k < 4; k++) {
                o[k].u = o[k].v = 0;
                if (r.textured) {
                    const v11vertex& v = g.vertices[first + k];
                    float uv[2];
                    map_uv(r.s->surface.map_matrix, v.map.v[0], v.map.v[1], uv);
                    o[k].u = uv[0];
                    o[k].v = uv[1];
                }
            }
        }
    }
#endif
    for (uint32_t vi = first; vi < last; vi++) {
        const v11vertex& v = g.vertices[vi];
        projected_vertex& o = projected[vi];
        to_view(mv, v.p, o.view);
        o.u = o.v = 0;
        if (r.textured) {
            float u = v.map.v[0], w = v.map.v[1];
            if (r.env) {
                float vp[3], n[3];
                to_view(mv, v.p, vp);
                normal_to_view(mv, v.n.v, false, n);
                environment_uv(r, mv, vp, n, &u, &w);
            }
            float uv[2];
            map_uv(r.s->surface.map_matrix, u, w, uv);
            o.u = uv[0];
            o.v = uv[1];
        }
        ts_vector4 h;
        apply4(&h, v.p, mv.m2s);
        std::memcpy(o.h, h.v, sizeof o.h);
        // Exactly the vertices clip_polygon keeps as they are and the projection accepts.
        bool inside = o.h[3] > 0;
        for (int plane = 0; plane < 6 + kClipSlots && inside; plane++) {
            if (plane >= 6 && r.s->clips[plane - 6].type != TS_TOKEN_PLANE)
                continue;
            clip_vertex cv;
            std::memcpy(cv.h, o.h, sizeof cv.h);
            inside = plane_value(cv, plane, r.s) >= 0;
        }
        o.inside = inside;
        if (inside) {
            int64_t x, y;
            screen_position(d, o.h, &x, &y, &o.z, &o.q, r.lines ? &o.line_x : NULL,
                            r.lines ? &o.line_y : NULL);
            o.x = (int32_t)x;
            o.y = (int32_t)y;
        }
    }
}

void project_vertices(std::vector<projected_vertex>& projected, const vertex_rules& r,
                      const draw_setup& d, const model_view& mv)
{
    if (projected.size() < r.g->nvertices) // kept from group to group: every vertex is written
        projected.resize(r.g->nvertices);
    project_range(projected.data(), r, d, mv, 0, r.g->nvertices);
}

// A clip vertex of projected vertex pv with the colour attributes col (kR ... kLevel).
void clip_vertex_of(const projected_vertex& pv, const float* col, uint8_t index, clip_vertex* o)
{
    std::memcpy(o->h, pv.h, sizeof o->h);
    std::memcpy(o->a, col, sizeof(float) * (kLevel + 1));
    o->a[kU] = pv.u;
    o->a[kV] = pv.v;
    o->a[kQ] = 1;
    o->a[kFog] = -pv.view[2];
    o->index = index;
}

// The screen vertex of projected vertex pv (inside the clip volume): what to_screen gives for
// its clip vertex. col NULL: the colour attributes are left unset (see raster_triangle's flat).
void screen_vertex_of(const draw_setup& d, const projected_vertex& pv, const float* col,
                      uint8_t index, screen_vertex* o)
{
    o->x = pv.x;
    o->y = pv.y;
    o->z = pv.z;
    if (col != NULL)
        std::memcpy(o->a, col, sizeof(float) * (kLevel + 1));
    o->a[kU] = pv.u;
    o->a[kV] = pv.v;
    o->a[kQ] = 1;
    o->a[kFog] = -pv.view[2];
    if (d.perspective_tex) {
        o->a[kU] *= pv.q;
        o->a[kV] *= pv.q;
        o->a[kQ] = pv.q;
    }
    o->index = index;
}

// The lit values of vertex vi on one side (1: normal reversed), computed once per group.
// The lit values of vertex vi (at view position view) on one side (1: normal reversed).
void light_vertex(const vertex_rules& r, const model_view& mv, uint16_t vi, const float* view,
                  int side, vertex_lighting* out)
{
    const v11vertex& v = r.g->vertices[vi];
    float n[3];
    normal_to_view(mv, v.n.v, side != 0, n);
    light_at(r.light, view, n, out);
}

// The lit values of vertex vi on one side, computed once per group.
const vertex_lighting* vertex_lit(renderer* rr, const vertex_rules& r, const model_view& mv,
                                  uint16_t vi, int side)
{
    vertex_lighting& out = rr->lit[side][vi];
    uint8_t bit = (uint8_t)(1 << side);
    if (rr->lit_done[vi] & bit)
        return &out;
    light_vertex(r, mv, vi, rr->projected[vi].view, side, &out);
    rr->lit_done[vi] |= bit;
    return &out;
}

// The draw set-up of a group drawing with state s.
void setup_group(draw_setup* d, vertex_rules* r, const state* s, const model_view& mv, bool faces)
{
    d->s = s;
    r->s = s;
    const primitive_part& p = s->primitive;
    r->prelit = s->surface.colour_source == TS_TOKEN_GEOMETRY;
    r->lit = !r->prelit && s->surface.lighting;
    r->smooth = p.smooth;
    r->env = s->surface.mapping_source != TS_TOKEN_GEOMETRY_MAP;
    r->env_local = s->surface.mapping_source == TS_TOKEN_ENVIRONMENT_LOCAL;
    colour_of(s->surface.colour, r->base);
    if (r->lit)
        lighting_setup(&r->light, s, mv.perspective);

    d->textured = false;
    d->shade.width = 0;
    d->fog_table.width = 0;
    d->table_palette = NULL;
    if (faces && image_of(&d->tex, p.colour_map) && usable_texture(d->tex.type))
        d->textured = true;
    d->perspective_tex = d->textured && (p.perspective || p.perspective_type == TS_TOKEN_SUBDIVIDE);
    d->ztransparency = p.ztransparency;
    d->limit_u = p.width_limit;
    d->limit_v = p.height_limit;
    d->wrap_u = d->wrap_v = -1;
    if (d->textured) {
        if (d->limit_u == TS_TOKEN_WRAP && (d->tex.width & (d->tex.width - 1)) == 0)
            d->wrap_u = d->tex.width - 1;
        if (d->limit_v == TS_TOKEN_WRAP && (d->tex.height & (d->tex.height - 1)) == 0)
            d->wrap_v = d->tex.height - 1;
    }
    const bool modulate = p.modulate && !p.decal;
    bool table = false;
    if (d->textured && d->tex.type == TS_PMT_INDEX_8 && image_of(&d->shade, p.index_shade)) {
        if (d->index8)
            table = d->shade.type == TS_PMT_INDEX_8;
        else
            table = d->shade.type == TS_PMT_RGB_565 || d->shade.type == TS_PMT_INDEX_8;
        if (!table)
            d->shade.width = 0;
        d->shade_rows = d->shade.height;
        if (table && d->shade.type == TS_PMT_INDEX_8)
            d->table_palette = d->shade.palette != NULL ? d->shade.palette : d->tex.palette;
    }
    // A modulated texel is lit: as the surface colour (RGB), or through the level (tables).
    r->textured = d->textured;
    r->tex_lit = d->textured && modulate;
    if (d->textured && d->tex.type == TS_PMT_INDEX_8 && (table || d->index8)) {
        d->how = table ? paint::texel_table : paint::texel_index;
    } else if (d->textured && !d->index8) {
        d->how = paint::texel_rgb;
    } else {
        // Untextured, or a true-colour texture on 8-bit output: drawn as untextured, the
        // texture only deciding transparency.
        if (d->textured)
            r->tex_lit = true;
        if (!d->index8)
            d->how = paint::colour;
        else
            d->how = r->prelit ? paint::index : paint::ramp;
    }

    d->blend = mix::none;
    d->alpha = p.opacity < 0 ? 0 : p.opacity > 1 ? 1 : p.opacity;
    if (p.screen_door != NULL)
        d->blend = mix::door;
    else if (p.blend && !d->index8)
        d->blend = mix::alpha;
    else if (p.blend && image_of(&d->blend_table, p.index_blend) &&
             d->blend_table.type == TS_PMT_INDEX_8)
        d->blend = mix::table;
    else if (p.blend)
        d->blend = mix::door;
    d->fog = p.fog == TS_TOKEN_LINEAR;
    d->fog_min = p.fog_min;
    d->fog_max = p.fog_max;
    rgb_of(p.fog_colour, d->fog_rgb);
    if (d->fog && d->index8 &&
        !(image_of(&d->fog_table, p.index_fog) && d->fog_table.type == TS_PMT_INDEX_8))
        d->fog_table.width = 0;

    const uint32_t rgb = 1u << kR | 1u << kG | 1u << kB;
    const uint32_t specular = 1u << kSR | 1u << kSG | 1u << kSB;
    switch (d->how) {
    case paint::colour:
        d->need = rgb;
        break;
    case paint::texel_rgb:
        d->need = rgb | specular;
        break;
    case paint::texel_table:
    case paint::ramp:
        d->need = 1u << kLevel;
        break;
    default:
        d->need = 0;
        break;
    }
    if (d->textured)
        d->need |= 1u << kU | 1u << kV | (d->perspective_tex ? 1u << kQ : 0);
    if (d->fog)
        d->need |= 1u << kFog;
    d->plain = !d->textured && d->blend == mix::none && !d->fog;
    d->textured_565 = d->how == paint::texel_rgb &&
                      (d->tex.type == TS_PMT_RGB_565 || d->tex.type == TS_PMT_INDEX_8) &&
                      d->wrap_u >= 0 && d->wrap_v >= 0 && d->depth != NULL && !d->depth32 &&
                      d->blend == mix::none && !d->fog;
    d->table_565 = d->how == paint::texel_table && !d->index8 && d->wrap_u >= 0 && d->wrap_v >= 0 &&
                   d->depth != NULL && !d->depth32 && d->blend == mix::none && !d->fog;
}

// [SECTION] Kept primitives (Z-sort)

// A group's draw set-up kept for the frame's end, with a copy of the state it draws with. What
// the kept primitives cover is noted when they are kept (the engine asks for the drawn rectangle
// right after the model's draw), so their late drawing notes into a scratch accumulator.
struct kept_group
{
    draw_setup d;
    state s;
    bounds_part scratch;
};

enum : uint8_t { kKeptTriangle, kKeptLine, kKeptPoint };

// A kept primitive: the bucket link first, as the order tables require.
struct kept_head
{
    void* link;
    const kept_group* g;
    uint8_t kind;
};

struct kept_triangle
{
    kept_head h;
    screen_vertex v[3];
};

struct kept_line
{
    kept_head h;
    clip_vertex v[2];
};

struct kept_point
{
    kept_head h;
    clip_vertex v;
};

// The group's kept set-up, made on its first kept primitive; NULL when the arena is full.
const kept_group* keep_group(renderer* rr, const draw_setup& d, const kept_group** kg)
{
    if (*kg != NULL)
        return *kg;
    void* mem = zsort_allocate(rr, sizeof(kept_group));
    if (mem == NULL)
        return NULL;
    kept_group* g = new (mem) kept_group;
    g->d = d;
    g->s = *d.s;
    g->d.s = &g->s;
    g->d.bounds = &g->scratch;
    *kg = g;
    return g;
}

template <typename T>
T* keep_new(renderer* rr, const draw_setup& d, const kept_group** kg, uint8_t kind)
{
    const kept_group* g = keep_group(rr, d, kg);
    void* mem = g != NULL ? zsort_allocate(rr, sizeof(T)) : NULL;
    if (mem == NULL)
        return NULL;
    T* p = new (mem) T;
    p->h.link = NULL;
    p->h.g = g;
    p->h.kind = kind;
    return p;
}

// The pixel of a clip vertex, clamped to the drawn area as raster_line does.
void pixel_of(const draw_setup& d, const clip_vertex& v, int64_t* i, int64_t* j)
{
    const double w = v.h[3];
    double sx = std::floor(d.hw * v.h[0] / w + d.hw + 0.5);
    double sy = std::floor(-d.hh * v.h[1] / w + d.hh + 0.5);
    *i = (int64_t)std::min<double>(std::max<double>(sx, 0), d.width - 1);
    *j = (int64_t)std::min<double>(std::max<double>(sy, 0), d.height - 1);
}

void keep_triangle(renderer* rr, const draw_setup& d, const kept_group** kg, const screen_vertex& a,
                   const screen_vertex& b, const screen_vertex& c)
{
    // The pixel centres (16 i + 8) in the vertices' box, the far side left out as the fill
    // rule does for an upright rectangle: none, nothing to draw.
    const int64_t minx = std::min(a.x, std::min(b.x, c.x));
    const int64_t maxx = std::max(a.x, std::max(b.x, c.x));
    const int64_t miny = std::min(a.y, std::min(b.y, c.y));
    const int64_t maxy = std::max(a.y, std::max(b.y, c.y));
    auto first = [](int64_t v) -> int64_t { return v <= 8 ? 0 : (v - 8 + 15) / 16; };
    auto last = [](int64_t v) -> int64_t { return v < 9 ? -1 : (v - 9) / 16; };
    const int64_t i0 = first(minx), i1 = std::min<int64_t>(d.width - 1, last(maxx));
    const int64_t j0 = first(miny), j1 = std::min<int64_t>(d.height - 1, last(maxy));
    if (i0 > i1 || j0 > j1)
        return;
    kept_triangle* t = keep_new<kept_triangle>(rr, d, kg, kKeptTriangle);
    if (t == NULL)
        return;
    t->v[0] = a;
    t->v[1] = b;
    t->v[2] = c;
    note_bounds(*d.bounds, i0, i1, j0);
    note_bounds(*d.bounds, i0, i1, j1);
    const float z[3] = {a.a[kFog], b.a[kFog], c.a[kFog]};
    zsort_insert(rr, t, TS_TOKEN_TRIANGLE, z);
}

void keep_line(renderer* rr, const draw_setup& d, const kept_group** kg, const clip_vertex& a,
               const clip_vertex& b)
{
    kept_line* l = keep_new<kept_line>(rr, d, kg, kKeptLine);
    if (l == NULL)
        return;
    l->v[0] = a;
    l->v[1] = b;
    int64_t i0, j0, i1, j1;
    pixel_of(d, a, &i0, &j0);
    pixel_of(d, b, &i1, &j1);
    note_bounds(*d.bounds, std::min(i0, i1), std::max(i0, i1), std::min(j0, j1));
    note_bounds(*d.bounds, std::min(i0, i1), std::max(i0, i1), std::max(j0, j1));
    const float z[2] = {a.a[kFog], b.a[kFog]};
    zsort_insert(rr, l, TS_TOKEN_LINE, z);
}

void keep_point(renderer* rr, const draw_setup& d, const kept_group** kg, const clip_vertex& v)
{
    const double w = v.h[3];
    const double sx = std::floor(d.hw * v.h[0] / w + d.hw + 0.5);
    const double sy = std::floor(-d.hh * v.h[1] / w + d.hh + 0.5);
    if (!(sx >= 0 && sx < d.width && sy >= 0 && sy < d.height))
        return;
    kept_point* p = keep_new<kept_point>(rr, d, kg, kKeptPoint);
    if (p == NULL)
        return;
    p->v = v;
    note_bounds(*d.bounds, (int64_t)sx, (int64_t)sx, (int64_t)sy);
    const float z[1] = {v.a[kFog]};
    zsort_insert(rr, p, TS_TOKEN_POINT, z);
}

// [SECTION] Faces
//
// A face is drawn by face_draw, on the calling thread or, in a draw shared with the workers, for
// each band whose strips its rows meet. Everything it reads is in a group_faces: the group, the
// state, rules and view the group draws with, and its projected vertices. Lit vertex values come
// from a lighting source: on the calling thread the renderer's scratch (lit once per vertex and
// side), in a shared draw the group's own values, lit by the first thread that needs them (a
// thread finding a vertex being lit by another lights its own copy: the values are the same).

struct group_faces
{
    const v11group* g;
    const model_view* mv;
    const state* s; // what the group draws with
    const vertex_rules* r;
    const projected_vertex* pv;
    ts_token type;
    bool keep;        // kept for an order table (the calling thread only)
    bool force_front; // back faces drawn as front faces
    bool rgb_fast;    // see model_render
    // A shared draw's lit values per side, and their states (0: not lit, 1: being lit, 2: lit),
    // two per vertex.
    vertex_lighting* lit[2];
    std::atomic<uint8_t>* lit_state;
};

// Lit values in a shared draw.
const vertex_lighting* shared_lit(const group_faces& gf, uint16_t vi, int side,
                                  vertex_lighting* scratch)
{
    std::atomic<uint8_t>& state = gf.lit_state[2 * vi + side];
    uint8_t now = state.load(std::memory_order_acquire);
    if (now == 2)
        return &gf.lit[side][vi];
    vertex_lighting* out = scratch;
    if (now == 0 && state.compare_exchange_strong(now, 1, std::memory_order_relaxed))
        out = &gf.lit[side][vi];
    light_vertex(*gf.r, *gf.mv, vi, gf.pv[vi].view, side, out);
    if (out != scratch)
        state.store(2, std::memory_order_release);
    return out;
}

// Where face_draw's primitives go on the calling thread: rasterised at once, or kept for an order
// table.
struct direct_emit
{
    renderer* rr;
    const kept_group** kg;

#if defined(__SSE2__)
    void triangle_565(const draw_setup& d, const projected_vertex& p0, const projected_vertex& p1,
                      const projected_vertex& p2, const float* c0, const float* c1,
                      const float* c2) const
    {
        raster_rgb_565(d, &p0, &p1, &p2, c0, c1, c2);
    }
#endif
    void triangle(const draw_setup& d, bool keep, const screen_vertex& a, const screen_vertex& b,
                  const screen_vertex& c, const float* flat) const
    {
        if (keep)
            keep_triangle(rr, d, kg, a, b, c);
        else
            raster_triangle(d, &a, &b, &c, flat);
    }
    void line(const draw_setup& d, bool keep, const clip_vertex& a, const clip_vertex& b) const
    {
        if (keep)
            keep_line(rr, d, kg, a, b);
        else
            raster_line(d, a, b);
    }
    void line_ends(const draw_setup& d, const line_end& ea, const line_end& eb,
                   const clip_vertex& a, const clip_vertex& b) const
    {
        raster_line_ends(d, ea, eb, a, b);
    }
};

// Face fi of the group (its corners valid, not culled), drawn with set-up d: as a triangle, or its
// edges in mask `edges` (bit k: the edge from corner k) as lines. lit(vi, side, scratch) gives
// the lit values of a vertex.
template <typename Lit, typename Emit>
inline void face_draw(const group_faces& gf, const draw_setup& d, uint16_t fi, bool front,
                      uint8_t edges, Lit&& lit, const Emit& emit)
{
    const v11group& grp = *gf.g;
    const vertex_rules& r = *gf.r;
    const model_view& mv = *gf.mv;
    const projected_vertex* pv = gf.pv;
    const ts_token type = gf.type;
    const bool keep = gf.keep;
    const v11face& f = grp.faces[fi];
    const projected_vertex& p0 = pv[f.vertices[0]];
    const projected_vertex& p1 = pv[f.vertices[1]];
    const projected_vertex& p2 = pv[f.vertices[2]];
    if (type == TS_TOKEN_LINE && edges == 0)
        return; // its edges are drawn by other faces
#if defined(__SSE2__)
    if (gf.rgb_fast && p0.inside && p1.inside && p2.inside) {
        // Unlit: the corners' colours as colour_attributes gives them.
        float vc[3][3];
        const float *c0 = r.base, *c1 = r.base, *c2 = r.base;
        if (r.prelit && r.smooth && grp.vertex_colours != NULL) {
            colour_of(grp.vertex_colours[f.vertices[0]], vc[0]);
            colour_of(grp.vertex_colours[f.vertices[1]], vc[1]);
            colour_of(grp.vertex_colours[f.vertices[2]], vc[2]);
            c0 = vc[0], c1 = vc[1], c2 = vc[2];
        } else if (r.prelit) {
            colour_of(grp.face_colours != NULL ? grp.face_colours[fi] : 0, vc[0]);
            c0 = c1 = c2 = vc[0];
        }
        emit.triangle_565(d, p0, p1, p2, c0, c1, c2);
        return;
    }
#endif
    const int side = !front && gf.force_front ? 1 : 0;
    const uint32_t face_colour = grp.face_colours != NULL ? grp.face_colours[fi] : 0;
    float face_rgb[3];
    colour_of(face_colour, face_rgb);

    // Flat lighting: once, at the centroid with the plane normal.
    vertex_lighting flat_lit;
    const bool smooth_lit = r.lit && (r.smooth || type == TS_TOKEN_LINE);
    if (r.lit && !smooth_lit) {
        // The lanes divide and add exactly as scalars would.
        typedef float quad __attribute__((vector_size(16)));
        quad p = {0, 0, 0, 0};
        for (int k = 0; k < 3; k++) {
            const float* vp = pv[f.vertices[k]].view;
            p += (quad){vp[0], vp[1], vp[2], 0} / 3.0f;
        }
        const float centroid[3] = {p[0], p[1], p[2]};
        float n[3];
        normal_to_view(mv, f.eqn.v, side != 0, n);
        light_at(r.light, centroid, n, &flat_lit);
    }
    // Colour attributes per corner; flat triangles carry the first corner's on all three.
    float col[3][kLevel + 1];
    uint8_t index = (uint8_t)(face_colour >> 24);
    const int coloured = r.smooth || type == TS_TOKEN_LINE ? 3 : 1;
    // Lines colour only the corners they start from, and with smooth shading those they end at.
    uint8_t wanted = 7;
    if (type == TS_TOKEN_LINE) {
        wanted = 0;
        for (int k = 0; k < 3; k++)
            if ((edges >> k) & 1)
                wanted |= (uint8_t)(1 << k | (r.smooth ? 1 << (k + 1) % 3 : 0));
    }
    for (int k = 0; k < coloured; k++) {
        uint16_t vi = f.vertices[k];
        if (!((wanted >> k) & 1)) {
            if (k == 0 && r.smooth && grp.vertex_colours != NULL)
                index = (uint8_t)(grp.vertex_colours[vi] >> 24);
            std::fill(col[k], col[k] + kLevel + 1, 0.0f);
            continue;
        }
        const vertex_lighting* vl = NULL;
        vertex_lighting scratch;
        if (smooth_lit)
            vl = lit(vi, side, &scratch);
        else if (r.lit)
            vl = &flat_lit;
        float vc[3];
        const float* pc = face_rgb;
        if (r.smooth && grp.vertex_colours != NULL) {
            colour_of(grp.vertex_colours[vi], vc);
            pc = vc;
            if (k == 0)
                index = (uint8_t)(grp.vertex_colours[vi] >> 24);
        }
        colour_attributes(r, vl, pc, col[k]);
    }
    const float* c1 = coloured == 3 ? col[1] : col[0];
    const float* c2 = coloured == 3 ? col[2] : col[0];
    if (type == TS_TOKEN_TRIANGLE && p0.inside && p1.inside && p2.inside) {
        // Wholly inside: clipping would keep the triangle as it is.
        // A flat face hands its one colour over as it is, unless the triangle is kept
        // for an order table, where each corner carries its own.
        const bool shared = coloured == 1 && !keep;
        screen_vertex sv[3];
        screen_vertex_of(d, p0, shared ? NULL : col[0], index, &sv[0]);
        screen_vertex_of(d, p1, shared ? NULL : c1, index, &sv[1]);
        screen_vertex_of(d, p2, shared ? NULL : c2, index, &sv[2]);
        emit.triangle(d, keep, sv[0], sv[1], sv[2], shared ? col[0] : NULL);
        return;
    }
    clip_vertex poly[kMaxPolygon];
    clip_vertex_of(p0, col[0], index, &poly[0]);
    clip_vertex_of(p1, c1, index, &poly[1]);
    clip_vertex_of(p2, c2, index, &poly[2]);
    if (type == TS_TOKEN_LINE) {
        const projected_vertex* corner[3] = {&p0, &p1, &p2};
        const bool ends_kept = !keep && line_ends_kept(d);
        for (int k = 0; k < 3; k++) {
            if (!((edges >> k) & 1))
                continue;
            clip_vertex a = poly[k], b = poly[(k + 1) % 3];
            if (!r.smooth)
                std::memcpy(b.a, a.a, sizeof b.a); // flat: the first vertex's colour
            std::memcpy(b.a + kFog, poly[(k + 1) % 3].a + kFog, sizeof(float));
            const projected_vertex &pa = *corner[k], &pb = *corner[(k + 1) % 3];
            line_end ea, eb;
            if (keep) {
                if (clip_segment(&a, &b, gf.s) && a.h[3] > 0 && b.h[3] > 0)
                    emit.line(d, keep, a, b);
            } else if (edge_ends(d, gf.s, ends_kept, pa, pb, &a, &b, &ea, &eb)) {
                emit.line_ends(d, ea, eb, a, b);
            }
        }
        return;
    }
    int n = clip_polygon(poly, 3, gf.s);
    bool projectable = n >= 3;
    for (int k = 0; k < n && projectable; k++)
        projectable = poly[k].h[3] > 0; // W = 0 survives clipping only at the eye
    if (!projectable)
        return;
    screen_vertex sv[kMaxPolygon];
    for (int k = 0; k < n; k++)
        sv[k] = to_screen(d, poly[k]);
    for (int k = 1; k + 1 < n; k++)
        emit.triangle(d, keep, sv[0], sv[k], sv[k + 1], NULL);
}

// The edges face f draws as lines (bit k: the edge from corner k), each edge drawn by the first
// face that has it; edge_done notes them.
uint8_t face_edges(const v11group& grp, const v11face& f, std::vector<uint8_t>& edge_done)
{
    uint8_t edges = 0;
    for (int k = 0; k < 3; k++) {
        const uint16_t e = f.edges[k];
        if (e == 0 || e > grp.nedges || edge_done[e])
            continue;
        edge_done[e] = 1;
        edges |= (uint8_t)(1 << k);
    }
    return edges;
}

// [SECTION] Shared drawing
//
// A draw that shares its rasterisation among the workers (softrend_workers.cpp) hands each face
// over as an entry naming its group's record in the job (copies of the group's draw set-up, state,
// rules and view, and where its projected vertices and lit values are: the renderer's per-group
// scratch, which stays until the job ends) with the face's number, edges and facing in the entry's
// word. The calling thread sets the groups up, has their vertices projected, culls the faces and
// finds the rows each face may cover; a band's reader draws the face with face_draw and its own
// copy of the set-up, whose rows are its band's and whose drawn rectangle is its own. The calls are
// those the calling thread would make, so the pixels are the same. Points are handed over as the
// clip vertices the calling thread makes.

enum class command_kind : uint8_t {
    face,      // face_draw
    point,     // raster_point
    face_part, // face_draw for each face of a face_part its reader's strips meet
    line_part, // face_draw for each face of a line_part whose tiles meet its reader's
};

struct command_head
{
    const draw_setup* d;
    command_kind kind;
};

// A group as the workers see it; its faces are handed over as `faces` with the face's number,
// edges and facing in the entry's word (face_word).
struct group_record
{
    command_head faces;
    draw_setup d;
    state s;
    vertex_rules r;
    model_view mv;
    ts_matrix34 m2v;
    group_faces gf;
};

inline uint32_t face_word(uint16_t fi, uint8_t edges, bool front)
{
    return fi | (uint32_t)edges << 16 | (uint32_t)front << 24;
}

// face_draw of the face a face_word names, with the group's own lit values (a shared draw's).
template <typename Emit>
inline void face_draw_shared(const group_faces& gf, const draw_setup& d, uint32_t word,
                             const Emit& emit)
{
    face_draw(
        gf, d, (uint16_t)word, (word >> 24) & 1, (uint8_t)(word >> 16),
        [&gf](uint16_t vi, int side, vertex_lighting* scratch) {
            return shared_lit(gf, vi, side, scratch);
        },
        emit);
}

struct point_command
{
    command_head h;
    clip_vertex v;
};

// Where a draw's primitives go: drawn on the calling thread, or handed to the workers (shared).
struct draw_sink
{
    bool shared = false;
    // The current group's record in the job (NULL when not made) and the job's epoch then.
    const group_record* record = NULL;
    uint32_t epoch = 0;
};

// The group's record, copied into the job when it is not there yet (or was flushed); NULL when
// memory runs out.
const group_record* record_of(draw_sink& sink, const draw_setup& d, const vertex_rules& r,
                              const model_view& mv, const group_faces& gf)
{
    if (sink.record != NULL && sink.epoch == job_epoch())
        return sink.record;
    sink.record = NULL;
    void* mem = job_allocate(sizeof(group_record));
    if (mem == NULL)
        return NULL;
    group_record* g = new (mem) group_record;
    g->faces.d = &g->d;
    g->faces.kind = command_kind::face;
    g->s = *d.s;
    g->d = d;
    g->d.s = &g->s;
    g->r = r;
    g->r.s = &g->s;
    g->m2v = *mv.m2v;
    g->mv = mv;
    g->mv.m2v = &g->m2v;
    g->gf = gf;
    g->gf.s = &g->s;
    g->gf.r = &g->r;
    g->gf.mv = &g->mv;
    sink.record = g;
    sink.epoch = job_epoch();
    return g;
}

// A new command of type T for the current group, its record made first when needed. NULL when
// memory runs out, once everything handed over so far is drawn: the caller then draws on the
// calling thread.
template <typename T>
T* command_new(draw_sink& sink, const draw_setup& d, const vertex_rules& r, const model_view& mv,
               const group_faces& gf, command_kind kind)
{
    for (int attempt = 0; attempt < 2; attempt++) {
        const group_record* g = record_of(sink, d, r, mv, gf);
        void* mem = g != NULL ? job_allocate(sizeof(T)) : NULL;
        if (mem != NULL) {
            T* t = new (mem) T;
            t->h.d = &g->d;
            t->h.kind = kind;
            return t;
        }
        job_flush(); // the arena is full: drawn, emptied, and the record copied again
    }
    return NULL;
}

// Hands command c (rows lo .. hi) over; false when it could not be, after everything handed over
// before it is drawn.
bool command_hand(const void* c, uint32_t extra, int64_t lo, int64_t hi)
{
    if (c != NULL && job_hand(c, extra, (int32_t)lo, (int32_t)hi))
        return true;
    job_flush();
    return false;
}

// The rows rasterisation may cover for vertices spanning miny .. maxy (1/16 pixel), as
// triangle_setup finds them; lo > hi when none.
void triangle_rows(const draw_setup& d, int64_t miny, int64_t maxy, int64_t* lo, int64_t* hi)
{
    *lo = std::max<int64_t>(0, (miny + 7) >> 4);
    *hi = std::min<int64_t>(d.height - 1, (maxy - 8) >> 4);
}

// The rows face f may cover, lo .. hi (all of them when a corner is outside the clip volume and
// another behind the eye); false when it covers none.
bool face_rows(const draw_setup& d, const group_faces& gf, const v11face& f, int64_t* lo_out,
               int64_t* hi_out)
{
    const projected_vertex& p0 = gf.pv[f.vertices[0]];
    const projected_vertex& p1 = gf.pv[f.vertices[1]];
    const projected_vertex& p2 = gf.pv[f.vertices[2]];
    int64_t lo = 0, hi = d.height - 1;
    if (p0.inside && p1.inside && p2.inside) {
        const int64_t miny = std::min(p0.y, std::min(p1.y, p2.y));
        const int64_t maxy = std::max(p0.y, std::max(p1.y, p2.y));
        if (gf.type == TS_TOKEN_TRIANGLE) {
            triangle_rows(d, miny, maxy, &lo, &hi);
        } else {
            // A line's end pixels lie within a row of its snapped ends.
            lo = std::max<int64_t>(0, (miny >> 4) - 1);
            hi = std::min<int64_t>(d.height - 1, (maxy >> 4) + 1);
        }
    } else if (p0.h[3] > 0 && p1.h[3] > 0 && p2.h[3] > 0) {
        // Every corner in front of the eye: the face, however it is clipped, lies within the
        // projections of its corners (two rows more each way for the rounding of clipped corners
        // and of line ends).
        double ylo = HUGE_VAL, yhi = -HUGE_VAL;
        for (const projected_vertex* p : {&p0, &p1, &p2}) {
            const double y = -(double)d.hh * p->h[1] / p->h[3] + d.hh;
            ylo = std::min(ylo, y);
            yhi = std::max(yhi, y);
        }
        if (ylo >= -1e9 && yhi <= 1e9) { // not NaN, nor too far off the screen to convert
            lo = std::max<int64_t>(lo, (int64_t)std::floor(ylo) - 2);
            hi = std::min<int64_t>(hi, (int64_t)std::ceil(yhi) + 2);
        }
    }
    *lo_out = lo;
    *hi_out = hi;
    return lo <= hi;
}

// Hands face fi over to the workers whose strips it may cover; false when memory ran out, once
// everything handed over before it is drawn.
bool hand_face(draw_sink& sink, const draw_setup& d, const vertex_rules& r, const model_view& mv,
               const group_faces& gf, uint16_t fi, bool front, uint8_t edges)
{
    if (gf.type == TS_TOKEN_LINE && edges == 0)
        return true; // no edge of its own: nothing drawn
    int64_t lo, hi;
    if (!face_rows(d, gf, gf.g->faces[fi], &lo, &hi))
        return true; // covers no row: nothing drawn
    const group_record* g = record_of(sink, d, r, mv, gf);
    if (g == NULL) {
        job_flush(); // the arena is full: drawn, emptied, and the record copied again
        g = record_of(sink, d, r, mv, gf);
    }
    return command_hand(g != NULL ? &g->faces : NULL, face_word(fi, edges, front), lo, hi);
}

// Whether face f is drawn at all (its corners valid, and not culled); front says how it faces.
inline bool face_shown(const v11group& grp, const v11face& f, const model_view& mv,
                       const state& draw, ts_token type, bool* front)
{
    if (f.vertices[0] >= grp.nvertices || f.vertices[1] >= grp.nvertices ||
        f.vertices[2] >= grp.nvertices)
        return false;
    *front = front_facing(f, mv.eye);
    return !(type == TS_TOKEN_TRIANGLE && !*front && draw.cull == TS_TOKEN_ONE_SIDED);
}

// A large group of triangles has its faces culled and sorted to bands in parts, by every thread
// out of work, instead of face by face on the calling thread: a part records its faces shown
// (with the strips each may cover) and the bands they meet, and is handed over once to each of
// those bands, whose reader draws the part's faces that meet its strips, in order.
constexpr uint32_t kBinPart = 1024;
constexpr uint32_t kBinnedFaces = 2 * kBinPart;

// A face of a part, with the strips it may cover: s0 .. s0 + span, s0 being the first strip of
// band first.
struct binned_face
{
    uint32_t word; // face_word
    uint16_t first, span;
};

struct face_part
{
    command_head h;
    const group_record* g;
    uint32_t first, nfaces; // faces first .. first + nfaces - 1 of the group
    uint32_t count;         // faces binned
    uint64_t bands;         // bit k: band k has a face of the part
    binned_face faces[kBinPart];
};

// Whether face f's strips meet band k of n (strips dealt in turn).
inline bool strips_meet(const binned_face& f, int32_t k, int32_t n)
{
    int32_t after = k - (int32_t)f.first; // band k's first strip from s0 on, less s0
    if (after < 0)
        after += n;
    return after <= (int32_t)f.span;
}

struct bin_work
{
    const group_faces* gf;
    const draw_setup* d;
    const model_view* mv;
    const state* draw;
    face_part* const* parts;
    int32_t strip, bands;
};

void bin_part(void* context, uint32_t index)
{
    const bin_work& w = *(const bin_work*)context;
    face_part& part = *w.parts[index];
    const v11group& grp = *w.gf->g;
    const uint64_t all = w.bands >= 64 ? ~(uint64_t)0 : ((uint64_t)1 << w.bands) - 1;
    uint32_t n = 0;
    uint64_t bands = 0;
    for (uint32_t i = 0; i < part.nfaces; i++) {
        const uint16_t fi = (uint16_t)(part.first + i);
        const v11face& f = grp.faces[fi];
        bool front;
        int64_t lo, hi;
        if (!face_shown(grp, f, *w.mv, *w.draw, TS_TOKEN_TRIANGLE, &front) ||
            !face_rows(*w.d, *w.gf, f, &lo, &hi))
            continue;
        const uint32_t s0 = (uint32_t)(lo / w.strip), s1 = (uint32_t)(hi / w.strip);
        if (s1 - s0 + 1 >= (uint32_t)w.bands) {
            bands = all;
        } else {
            for (uint32_t st = s0; st <= s1; st++)
                bands |= (uint64_t)1 << (st % (uint32_t)w.bands);
        }
        part.faces[n++] = binned_face{face_word(fi, 0, front), (uint16_t)(s0 % (uint32_t)w.bands),
                                      (uint16_t)std::min<uint32_t>(s1 - s0, 0xFFFF)};
    }
    part.count = n;
    part.bands = bands;
}

std::vector<face_part*> g_bin_parts; // see g_plans

// Bins a large group of triangles in parts and hands the parts over. The faces from the one
// returned on are left to be handed over face by face: all of them when there is no memory for
// the parts, those of the parts not handed over when memory runs out in handing over (everything
// handed over before is then drawn).
uint32_t bin_group(draw_sink& sink, const draw_setup& d, const vertex_rules& r,
                   const model_view& mv, const group_faces& gf, const state& draw)
{
    const v11group& grp = *gf.g;
    const uint32_t nparts = (grp.nfaces + kBinPart - 1) / kBinPart;
    try {
        g_bin_parts.resize(nparts);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    bool made = false;
    for (int attempt = 0; attempt < 2 && !made; attempt++) {
        const group_record* g = record_of(sink, d, r, mv, gf);
        made = g != NULL;
        for (uint32_t p = 0; made && p < nparts; p++) {
            face_part* part = (face_part*)job_allocate(sizeof(face_part));
            if (part == NULL) {
                made = false;
                break;
            }
            part->h.d = &g->d;
            part->h.kind = command_kind::face_part;
            part->g = g;
            part->first = p * kBinPart;
            part->nfaces = std::min<uint32_t>(kBinPart, grp.nfaces - part->first);
            g_bin_parts[p] = part;
        }
        if (!made)
            job_flush(); // the arena is full: drawn, emptied, and the record copied again
    }
    if (!made)
        return 0;
    bin_work work{&gf, &d, &mv, &draw, g_bin_parts.data(), 0, 0};
    job_strips(&work.strip, &work.bands);
    job_tasks(nparts, bin_part, &work);
    for (uint32_t p = 0; p < nparts; p++) {
        const face_part* part = g_bin_parts[p];
        if (part->count != 0 && !job_hand_bands(part, 0, part->bands)) {
            job_flush(); // everything handed over before is drawn
            return part->first;
        }
    }
    return grp.nfaces;
}

// A group drawn as edges in a job that goes on from draw to draw (see model_render) is handed
// over in parts of faces, each with its edges and the tiles its lines cover, found by the calling
// thread in the group's order (an edge is drawn by the first face that has it) together with the
// exact rectangle the lines are drawn in: the draw's drawn rectangle is noted here, when the draw
// returns, while its pixels may still be being drawn.
struct line_face
{
    uint32_t word;           // face_word
    uint16_t sy0, sy1;       // strips
    uint16_t sx0, sx1;       // slabs
};

struct line_part
{
    command_head h;
    const group_record* g;
    uint32_t count;
    const line_face* faces;
};

std::vector<line_face> g_line_faces; // see g_plans

// The columns of a slab and the slabs of a job's cut (a job not cut into tiles: one slab).
inline int32_t cut_slab(const band_rows& cut, int32_t width)
{
    return cut.slabs > 0 ? cut.slab : std::max<int32_t>(width, 1);
}

inline int32_t cut_slabs(const band_rows& cut)
{
    return std::max<int32_t>(cut.slabs, 1);
}

// Whether band k has a tile of face f.
inline bool tiles_meet(const line_face& f, int32_t k, const band_rows& cut)
{
    const int64_t slabs = cut_slabs(cut);
    for (int64_t sy = f.sy0; sy <= f.sy1; sy++) {
        int64_t after = (k - (sy * slabs + f.sx0)) % cut.bands;
        if (after < 0)
            after += cut.bands;
        if (after <= f.sx1 - f.sx0)
            return true;
    }
    return false;
}

// The band of each tile of a cut over `height` rows (see tile_bands), kept for the next draws.
struct tile_table
{
    band_rows cut = {0, 0};
    int32_t height = 0;
    std::vector<uint8_t> band; // by tile, s * slabs + c
};

tile_table g_tile_table; // see g_plans

// The bands with a tile of f (bit k: band k); `table` gives the band of each tile when not NULL.
uint64_t tile_bands(const line_face& f, const band_rows& cut, const uint8_t* table)
{
    const int64_t slabs = cut_slabs(cut);
    if (f.sy0 == f.sy1 && f.sx0 == f.sx1) { // one tile, as most faces
        const int64_t t = f.sy0 * slabs + f.sx0;
        return (uint64_t)1 << (table != NULL ? table[t] : t % cut.bands);
    }
    const uint64_t all = cut.bands >= 64 ? ~(uint64_t)0 : ((uint64_t)1 << cut.bands) - 1;
    uint64_t bands = 0;
    for (int64_t sy = f.sy0; sy <= f.sy1 && bands != all; sy++) {
        const int64_t t0 = sy * slabs + f.sx0, n = f.sx1 - f.sx0 + 1;
        if (n >= cut.bands)
            return all;
        for (int64_t t = t0; t < t0 + n; t++)
            bands |= (uint64_t)1 << (t % cut.bands);
    }
    return bands;
}

// The rectangle of the pixels face f's edges in `edges` are drawn in (x0, y0, x1, y1), as
// face_draw draws them; false when clipping leaves none of them.
bool edges_box(const draw_setup& d, const group_faces& gf, const v11face& f, uint8_t edges,
               bool ends_kept, int32_t box[4])
{
    const projected_vertex* corner[3] = {&gf.pv[f.vertices[0]], &gf.pv[f.vertices[1]],
                                         &gf.pv[f.vertices[2]]};
    bool any = false;
    for (int k = 0; k < 3; k++) {
        if (!((edges >> k) & 1))
            continue;
        const projected_vertex &pa = *corner[k], &pb = *corner[(k + 1) % 3];
        clip_vertex a, b; // only their positions are clipped (edge_ends keeps inside ends)
        if (!(ends_kept && pa.inside && pb.inside)) {
            a = clip_vertex{};
            b = clip_vertex{};
            std::memcpy(a.h, pa.h, sizeof a.h);
            std::memcpy(b.h, pb.h, sizeof b.h);
        }
        line_end ea, eb;
        if (!edge_ends(d, gf.s, ends_kept, pa, pb, &a, &b, &ea, &eb))
            continue;
        if (!any) {
            box[0] = box[2] = ea.x;
            box[1] = box[3] = ea.y;
            any = true;
        }
        box[0] = std::min({box[0], ea.x, eb.x});
        box[2] = std::max({box[2], ea.x, eb.x});
        box[1] = std::min({box[1], ea.y, eb.y});
        box[3] = std::max({box[3], ea.y, eb.y});
    }
    return any;
}

// Hands the faces of a group drawn as edges over in line parts, from face `first` on; the faces
// done (all of them, unless memory ran out: the rest are then the caller's, everything handed
// over before drawn). A part that cannot be handed over is drawn here.
uint32_t bin_lines(renderer* rr, draw_sink& sink, const draw_setup& d, const vertex_rules& r,
                   const model_view& mv, const group_faces& gf, const state& draw)
{
    const v11group& grp = *gf.g;
    const band_rows cut = job_cut();
    const int32_t slab = cut_slab(cut, d.width);
    // A tile's strip and slab by shifts when their sizes are powers of two (as spans cut them).
    const bool shifts = (cut.strip & (cut.strip - 1)) == 0 && (slab & (slab - 1)) == 0;
    const int strip_shift = __builtin_ctz((uint32_t)cut.strip);
    const int slab_shift = __builtin_ctz((uint32_t)slab);
    const bool ends_kept = line_ends_kept(d);
    try {
        g_line_faces.reserve(kBinPart);
    } catch (const std::bad_alloc&) {
        job_flush();
        return 0;
    }
    // The band of each tile, without a division per face.
    tile_table& tt = g_tile_table;
    if (!(tt.cut == cut) || tt.height != d.height) {
        tt.cut = cut;
        tt.height = d.height;
        const size_t tiles = (size_t)((d.height + cut.strip - 1) / cut.strip) * cut_slabs(cut);
        try {
            tt.band.resize(tiles);
            for (size_t t = 0; t < tiles; t++)
                tt.band[t] = (uint8_t)(t % (size_t)cut.bands);
        } catch (const std::bad_alloc&) {
            tt.band.clear();
            tt.height = 0;
        }
    }
    const uint8_t* band_of_tile = tt.band.empty() ? NULL : tt.band.data();
    for (uint32_t first = 0; first < grp.nfaces; first += kBinPart) {
        const uint32_t last = std::min<uint32_t>(first + kBinPart, grp.nfaces);
        g_line_faces.clear();
        uint64_t bands = 0;
        for (uint32_t fi = first; fi < last; fi++) {
            const v11face& f = grp.faces[fi];
            bool front;
            if (!face_shown(grp, f, mv, draw, TS_TOKEN_LINE, &front))
                continue;
            const uint8_t edges = face_edges(grp, f, rr->edge_done);
            int32_t box[4];
            if (edges == 0 || !edges_box(d, gf, f, edges, ends_kept, box))
                continue;
            // What raster_line_ends notes for each line, on the calling thread.
            note_bounds(*d.bounds, box[0], box[2], box[1]);
            note_bounds(*d.bounds, box[0], box[2], box[3]);
            const line_face lf =
                shifts ? line_face{face_word((uint16_t)fi, edges, front),
                                   (uint16_t)(box[1] >> strip_shift), (uint16_t)(box[3] >> strip_shift),
                                   (uint16_t)(box[0] >> slab_shift), (uint16_t)(box[2] >> slab_shift)}
                       : line_face{face_word((uint16_t)fi, edges, front), (uint16_t)(box[1] / cut.strip),
                                   (uint16_t)(box[3] / cut.strip), (uint16_t)(box[0] / slab),
                                   (uint16_t)(box[2] / slab)};
            bands |= tile_bands(lf, cut, band_of_tile);
            g_line_faces.push_back(lf); // room reserved
        }
        if (g_line_faces.empty())
            continue;
        const size_t n = g_line_faces.size();
        bool handed = false;
        for (int attempt = 0; attempt < 2 && !handed; attempt++) {
            const group_record* g = record_of(sink, d, r, mv, gf);
            line_part* part = g != NULL ? (line_part*)job_allocate(sizeof(line_part)) : NULL;
            line_face* faces = part != NULL ? (line_face*)job_allocate(n * sizeof(line_face)) : NULL;
            if (faces != NULL) {
                std::memcpy(faces, g_line_faces.data(), n * sizeof(line_face));
                part->h.d = &g->d;
                part->h.kind = command_kind::line_part;
                part->g = g;
                part->count = (uint32_t)n;
                part->faces = faces;
                handed = job_hand_bands(part, 0, bands);
            }
            if (!handed)
                job_flush(); // everything handed over before is drawn, the arena emptied
        }
        if (handed)
            continue;
        // Drawn here, with the group's own lit values, after everything handed over before.
        const direct_emit direct{rr, NULL};
        for (const line_face& lf : g_line_faces)
            face_draw_shared(gf, d, lf.word, direct);
    }
    return grp.nfaces;
}

void sink_point(draw_sink& sink, const draw_setup& d, const vertex_rules& r, const model_view& mv,
                const group_faces& gf, const clip_vertex& v)
{
    if (sink.shared) {
        const double w = v.h[3];
        const double sx = std::floor(d.hw * v.h[0] / w + d.hw + 0.5);
        const double sy = std::floor(-d.hh * v.h[1] / w + d.hh + 0.5);
        if (!(sx >= 0 && sx < d.width && sy >= 0 && sy < d.height))
            return; // off the drawn area: nothing drawn
        point_command* c = command_new<point_command>(sink, d, r, mv, gf, command_kind::point);
        if (c != NULL)
            c->v = v;
        if (command_hand(c, 0, (int64_t)sy, (int64_t)sy))
            return;
    }
    raster_point(d, v);
}

// The group's own projected vertices and lit values in a shared draw; NULL when memory runs out.
shared_group* shared_scratch(renderer* rr, size_t gi, uint16_t nvertices, bool lit)
{
    try {
        if (rr->shared.size() <= gi)
            rr->shared.resize(gi + 1);
        shared_group& sg = rr->shared[gi];
        sg.used = nvertices;
        if (sg.projected.size() < nvertices)
            sg.projected.resize(nvertices);
        if (lit) {
            for (std::vector<vertex_lighting>& side : sg.lit)
                if (side.size() < nvertices)
                    side.resize(nvertices);
            const size_t states = 2 * (size_t)nvertices;
            if (sg.lit_states < states) {
                sg.lit_state.reset(new std::atomic<uint8_t>[states]);
                sg.lit_states = states;
            }
            for (size_t k = 0; k < states; k++)
                sg.lit_state[k].store(0, std::memory_order_relaxed);
        }
        return &sg;
    } catch (const std::bad_alloc&) {
        return NULL;
    }
}

// What a band keeps from one command to the next within a job, whichever thread reads it: its copy
// of the set-up it draws with (writing the rows of its strips and its own drawn rectangle), made
// from the set-up `from`.
struct alignas(64) band_state
{
    const draw_setup* from;
    draw_setup d;
    bounds_part drawn;
    band_rows rows;
    // The rows the band writes (see draw_setup::rows_written), for the strips, mask and height
    // it was made for.
    std::vector<uint8_t> rows_written;
    band_rows written_for = {0, 0};
    uint64_t written_mask = 0;
    // With tiles: the slabs the band writes per row and the slab of each column (see
    // draw_setup::tile_rows), for the cut, mask and size they were made for.
    std::vector<uint64_t> tile_rows;
    std::vector<uint8_t> slab_of;
    band_rows tiles_for = {0, 0};
    uint64_t tiles_mask = 0;
};

// Band b's table of the rows it writes over `height` rows with `mask`; NULL without the memory.
const uint8_t* rows_written(band_state& b, uint64_t mask, int32_t height)
{
    if (b.rows_written.size() != (size_t)height || b.written_for.strip != b.rows.strip ||
        b.written_for.bands != b.rows.bands || b.written_mask != mask) {
        try {
            b.rows_written.resize((size_t)height);
        } catch (const std::bad_alloc&) {
            b.rows_written.clear();
            b.written_for = band_rows{0, 0};
            return NULL;
        }
        for (int32_t j = 0; j < height; j++)
            b.rows_written[j] = (mask >> ((j / b.rows.strip) % b.rows.bands)) & 1;
        b.written_for = b.rows;
        b.written_mask = mask;
    }
    return b.rows_written.data();
}

// Band b's tables of the pixels it writes with tiles over width x height with `mask` (see
// draw_setup::tile_rows); false without the memory.
bool tiles_written(band_state& b, uint64_t mask, int32_t width, int32_t height)
{
    const band_rows& cut = b.rows;
    if (b.tile_rows.size() == (size_t)height && b.slab_of.size() == (size_t)width &&
        b.tiles_for == cut && b.tiles_mask == mask)
        return true;
    try {
        b.tile_rows.resize((size_t)height);
        b.slab_of.resize((size_t)width);
    } catch (const std::bad_alloc&) {
        b.tile_rows.clear();
        b.slab_of.clear();
        return false;
    }
    for (int32_t i = 0; i < width; i++)
        b.slab_of[i] = (uint8_t)std::min(i / cut.slab, cut.slabs - 1);
    for (int32_t j = 0; j < height; j++) {
        uint64_t row = 0;
        const int64_t first = (int64_t)(j / cut.strip) * cut.slabs;
        for (int32_t c = 0; c < cut.slabs; c++)
            row |= ((mask >> ((first + c) % cut.bands)) & 1) << c;
        b.tile_rows[j] = row;
    }
    b.tiles_for = cut;
    b.tiles_mask = mask;
    return true;
}

band_state g_bands[kMaxBands];

// Where a worker's faces go: rasterised at once (nothing is kept in a shared draw).
struct band_emit
{
#if defined(__SSE2__)
    void triangle_565(const draw_setup& d, const projected_vertex& p0, const projected_vertex& p1,
                      const projected_vertex& p2, const float* c0, const float* c1,
                      const float* c2) const
    {
        raster_rgb_565(d, &p0, &p1, &p2, c0, c1, c2);
    }
#endif
    void triangle(const draw_setup& d, bool, const screen_vertex& a, const screen_vertex& b,
                  const screen_vertex& c, const float* flat) const
    {
        raster_triangle(d, &a, &b, &c, flat);
    }
    void line(const draw_setup& d, bool, const clip_vertex& a, const clip_vertex& b) const
    {
        raster_line(d, a, b);
    }
    void line_ends(const draw_setup& d, const line_end& ea, const line_end& eb,
                   const clip_vertex& a, const clip_vertex& b) const
    {
        raster_line_ends(d, ea, eb, a, b);
    }
};

// [SECTION] Drawing a model's groups

// The state a group draws with (its material's stored state, else stored, over the current
// parts), its draw set-up (d holds the draw's output) and vertex rules.
void group_setup(const state* cur, const v11group& grp, ts_object* stored, const model_view& mv,
                 ts_token type, draw_setup* d, state* draw, vertex_rules* r)
{
    ts_object* so = grp.material != NULL && grp.material->stored_state != NULL
                        ? grp.material->stored_state
                        : stored;
    *draw = *cur;
    if (const stored_state* ss = stored_state_of(so))
        state_copy(draw, &ss->s, ss->mask & (kPartSurface | kPartPrimitive | kPartCull));
    r->g = &grp;
    r->lines = type == TS_TOKEN_LINE;
    setup_group(d, r, draw, mv, type == TS_TOKEN_TRIANGLE);
}

group_faces faces_of(const v11group& grp, const draw_setup& d, const vertex_rules& r,
                     const state& draw, const model_view& mv, const projected_vertex* pv,
                     ts_token type, bool keep)
{
    group_faces gf;
    gf.g = &grp;
    gf.mv = &mv;
    gf.s = &draw;
    gf.r = &r;
    gf.pv = pv;
    gf.type = type;
    gf.keep = keep;
    gf.force_front = draw.surface.force_front || draw.cull == TS_TOKEN_TWO_SIDED;
    // Plain unlit triangles into RGB 565 go the short way when their corners are inside.
#if defined(__SSE2__)
    gf.rgb_fast = type == TS_TOKEN_TRIANGLE && !keep && !r.lit && rgb_565_fits(d);
#else
    gf.rgb_fast = false;
#endif
    gf.lit[0] = gf.lit[1] = NULL;
    gf.lit_state = NULL;
    return gf;
}

// The faces of a group drawn on the calling thread (rasterised at once or kept): its vertices
// projected into the renderer's scratch, lit once each as they are needed.
void faces_here(renderer* rr, const v11group& grp, const draw_setup& d, const vertex_rules& r,
                const state& draw, const model_view& mv, ts_token type, bool keep,
                const kept_group** kg)
{
    if (r.lit) {
        for (std::vector<vertex_lighting>& side : rr->lit)
            if (side.size() < grp.nvertices) // written before read (see lit_done)
                side.resize(grp.nvertices);
        rr->lit_done.assign(grp.nvertices, 0);
    }
    project_vertices(rr->projected, r, d, mv);
    const group_faces gf = faces_of(grp, d, r, draw, mv, rr->projected.data(), type, keep);
    if (type == TS_TOKEN_LINE)
        rr->edge_done.assign((size_t)grp.nedges + 1, 0);
    const direct_emit direct{rr, kg};
    for (uint16_t fi = 0; fi < grp.nfaces; fi++) {
        const v11face& f = grp.faces[fi];
        bool front;
        if (!face_shown(grp, f, mv, draw, type, &front))
            continue;
        const uint8_t edges = type == TS_TOKEN_LINE ? face_edges(grp, f, rr->edge_done) : 0;
        face_draw(
            gf, d, fi, front, edges,
            [&](uint16_t vi, int side, vertex_lighting*) { return vertex_lit(rr, r, mv, vi, side); },
            direct);
    }
}

// A group of a shared draw as the calling thread prepares it.
struct group_plan
{
    state draw;
    vertex_rules r;
    draw_setup d;
    shared_group* sg; // its own projected vertices and lit values; NULL: drawn here
};

// The vertices of a plan's group, first .. last - 1; once projected, whether one is outside the
// clip volume, and the screen rows (1/16 pixel) of those inside.
struct projection_part
{
    uint16_t group;
    uint32_t first, last;
    bool outside;
    int32_t miny, maxy;
};

// Shared draws run one at a time (see job_begin): their plans and parts are kept here, touched
// only by the thread whose job runs.
std::vector<group_plan> g_plans;
std::vector<projection_part> g_parts;

// Room for the plans of a draw of ngroups groups (false when memory runs out).
bool plans_ready(uint16_t ngroups)
{
    try {
        if (g_plans.size() < ngroups)
            g_plans.resize(ngroups);
        g_parts.reserve((size_t)ngroups + 64);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Vertices per projection part: a multiple of four (see project_range).
constexpr uint32_t kProjectionPart = 4096;
// Draws with fewer vertices than this project them on the calling thread.
constexpr size_t kSharedProjection = 16384;

struct projection_work
{
    const model_view* mv;
    group_plan* plans;
    projection_part* parts;
};

void project_part(void* context, uint32_t part)
{
    const projection_work& w = *(const projection_work*)context;
    projection_part& p = w.parts[part];
    group_plan& plan = w.plans[p.group];
    const projected_vertex* pv = plan.sg->projected.data();
    project_range(plan.sg->projected.data(), plan.r, plan.d, *w.mv, p.first, p.last);
    p.outside = false;
    p.miny = INT32_MAX;
    p.maxy = INT32_MIN;
    for (uint32_t v = p.first; v < p.last; v++) {
        if (!pv[v].inside) {
            p.outside = true;
            break;
        }
        p.miny = std::min(p.miny, pv[v].y);
        p.maxy = std::max(p.maxy, pv[v].y);
    }
}

// Tells the job the rows the projected parts' faces may cover, when every vertex is inside the
// clip volume: the strips are then cut among those rows. The rows of a line's ends lie within a
// row of its snapped ends, a triangle's within its corners' rows.
void tell_rows(const std::vector<projection_part>& parts, bool all_projected)
{
    if (!all_projected || parts.empty())
        return;
    int32_t miny = INT32_MAX, maxy = INT32_MIN;
    for (const projection_part& p : parts) {
        if (p.outside)
            return;
        miny = std::min(miny, p.miny);
        maxy = std::max(maxy, p.maxy);
    }
    if (miny <= maxy)
        job_rows((miny >> 4) - 1, (maxy >> 4) + 1);
}

// A job of draws of lines that goes on from one draw to the next while they draw into the same
// buffers, on the thread that began it (see model_render): what it draws into, and the groups'
// scratch its draws have taken (rr->shared, from 0 on), which stays until the job ends.
struct line_span
{
    bool active = false;
    renderer* rr = NULL;
    const uint8_t* colour = NULL;
    const uint8_t* depth = NULL;
    ptrdiff_t colour_row = 0, depth_row = 0;
    int32_t width = 0, height = 0;
    bool index8 = false, depth32 = false;
    size_t slots = 0;
    size_t vertices = 0; // projected by its draws so far
};

thread_local line_span t_span;

// A span takes the draws of lines into these buffers.
bool span_takes(const line_span& sp, const renderer* rr, const draw_setup& d)
{
    return sp.rr == rr && sp.colour == d.colour && sp.depth == d.depth &&
           sp.colour_row == d.colour_row && sp.depth_row == d.depth_row && sp.width == d.width &&
           sp.height == d.height && sp.index8 == d.index8 && sp.depth32 == d.depth32;
}

// A span's draws keep the vertices they project until it ends: past this many, the next draw
// begins a new span.
constexpr size_t kSpanVertices = 1u << 20;

// A draw of triangles or lines whose faces go to the workers: every group set up first, its
// vertices projected by any thread out of work, then its faces culled and handed over in order.
// A group without the memory for its own vertices is drawn here, once everything before it is
// drawn. Outside a span, a job is begun for the draw and ended here; in a span (lines only), the
// groups are handed over in line parts and the job goes on.
void draw_shared(renderer* rr, const v11model* model, ts_object* stored, ts_token type,
                 const draw_setup& base, const model_view& mv, bool span)
{
    state* cur = &rr->current;
    const size_t slot0 = span ? t_span.slots : 0;
    if (span)
        t_span.slots += model->ngroups;
    try {
        if (rr->shared.size() < slot0 + model->ngroups)
            rr->shared.resize(slot0 + model->ngroups);
    } catch (const std::bad_alloc&) {
    }
    g_parts.clear();
    size_t vertices = 0;
    bool all_projected = true; // every group's vertices in the parts
    for (uint16_t gi = 0; gi < model->ngroups; gi++) {
        const v11group& grp = model->groups[gi];
        group_plan& plan = g_plans[gi];
        plan.sg = NULL;
        if (grp.vertices == NULL || grp.nvertices == 0)
            continue;
        plan.d = base;
        group_setup(cur, grp, stored, mv, type, &plan.d, &plan.draw, &plan.r);
        if (slot0 + gi < rr->shared.size())
            plan.sg = shared_scratch(rr, slot0 + gi, grp.nvertices, plan.r.lit);
        if (plan.sg == NULL) {
            all_projected = false;
            continue;
        }
        for (uint32_t first = 0; first < grp.nvertices; first += kProjectionPart) {
            try {
                g_parts.push_back(projection_part{
                    gi, first, std::min<uint32_t>(first + kProjectionPart, grp.nvertices), false, 0,
                    0});
            } catch (const std::bad_alloc&) {
                plan.sg = NULL; // its parts so far are projected for nothing
                all_projected = false;
                break;
            }
        }
        if (plan.sg != NULL)
            vertices += grp.nvertices;
    }
    if (span)
        t_span.vertices += vertices;
    projection_work work{&mv, g_plans.data(), g_parts.data()};
    if (vertices >= kSharedProjection && g_parts.size() > 1) {
        job_tasks((uint32_t)g_parts.size(), project_part, &work);
    } else {
        for (uint32_t p = 0; p < g_parts.size(); p++)
            project_part(&work, p);
    }
    if (!span)
        tell_rows(g_parts, all_projected);

    draw_sink sink;
    sink.shared = true;
    for (uint16_t gi = 0; gi < model->ngroups; gi++) {
        const v11group& grp = model->groups[gi];
        if (grp.vertices == NULL || grp.nvertices == 0)
            continue;
        group_plan& plan = g_plans[gi];
        const draw_setup& d = plan.d;
        if (plan.sg == NULL) {
            job_flush();
            faces_here(rr, grp, d, plan.r, plan.draw, mv, type, false, NULL);
            continue;
        }
        group_faces gf =
            faces_of(grp, d, plan.r, plan.draw, mv, plan.sg->projected.data(), type, false);
        if (plan.r.lit) {
            gf.lit[0] = plan.sg->lit[0].data();
            gf.lit[1] = plan.sg->lit[1].data();
            gf.lit_state = plan.sg->lit_state.get();
        }
        sink.record = NULL; // a new group
        if (type == TS_TOKEN_LINE)
            rr->edge_done.assign((size_t)grp.nedges + 1, 0);
        const direct_emit direct{rr, NULL};
        uint32_t first = 0;
        if (span)
            first = bin_lines(rr, sink, d, plan.r, mv, gf, plan.draw);
        else if (type == TS_TOKEN_TRIANGLE && grp.nfaces >= kBinnedFaces)
            first = bin_group(sink, d, plan.r, mv, gf, plan.draw);
        for (uint32_t fi = first; fi < grp.nfaces; fi++) {
            const v11face& f = grp.faces[fi];
            bool front;
            if (!face_shown(grp, f, mv, plan.draw, type, &front))
                continue;
            const uint8_t edges = type == TS_TOKEN_LINE ? face_edges(grp, f, rr->edge_done) : 0;
            if (type == TS_TOKEN_LINE && edges == 0)
                continue; // its edges are drawn by other faces
            // Drawn here, with the group's own lit values, when memory ran out, and in a span
            // (whose drawn rectangle is noted as its faces are drawn).
            if (span || !hand_face(sink, d, plan.r, mv, gf, (uint16_t)fi, front, edges))
                face_draw_shared(gf, d, face_word((uint16_t)fi, edges, front), direct);
        }
    }
    if (!span)
        job_end();
}

// Begins a span for draws of lines into d's buffers, of `threads` threads.
bool span_begin(renderer* rr, const draw_setup& d, int threads)
{
    // The drawn rectangle is noted by the calling thread (see bin_lines): the job merges none.
    if (!job_begin(threads, d.height, NULL))
        return false;
    job_tiles(d.width);
    line_span& sp = t_span;
    sp.active = true;
    sp.rr = rr;
    sp.colour = d.colour;
    sp.depth = d.depth;
    sp.colour_row = d.colour_row;
    sp.depth_row = d.depth_row;
    sp.width = d.width;
    sp.height = d.height;
    sp.index8 = d.index8;
    sp.depth32 = d.depth32;
    sp.slots = 0;
    sp.vertices = 0;
    return true;
}

} // namespace

void span_end()
{
    line_span& sp = t_span;
    if (!sp.active)
        return;
    job_end();
    // The groups' scratch is kept for the next frame, unless earlier spans left far more than
    // this one used (a slot keeps the most vertices it ever held).
    std::vector<shared_group>& slots = sp.rr->shared;
    size_t kept = 0;
    for (const shared_group& sg : slots)
        kept += sg.projected.capacity();
    if (kept > 2 * sp.vertices + 65536) {
        if (slots.size() > sp.slots)
            slots.resize(sp.slots);
        for (shared_group& sg : slots)
            if (sg.projected.capacity() > 2 * (size_t)sg.used + 4096)
                sg = shared_group();
    }
    sp.active = false;
    sp.rr = NULL;
    sp.slots = 0;
    sp.vertices = 0;
}

void kept_primitive_draw(const void* primitive)
{
    const kept_head* h = (const kept_head*)primitive;
    switch (h->kind) {
    case kKeptTriangle: {
        const kept_triangle* t = (const kept_triangle*)primitive;
        raster_triangle(h->g->d, &t->v[0], &t->v[1], &t->v[2]);
        break;
    }
    case kKeptLine: {
        const kept_line* l = (const kept_line*)primitive;
        raster_line(h->g->d, l->v[0], l->v[1]);
        break;
    }
    case kKeptPoint:
        raster_point(h->g->d, ((const kept_point*)primitive)->v);
        break;
    default:
        break;
    }
}

void band_start(int band, const band_rows& rows)
{
    band_state& b = g_bands[band];
    b.from = NULL;
    b.rows = rows;
    b.drawn.min[0] = b.drawn.min[1] = 65535;
    b.drawn.max[0] = b.drawn.max[1] = -1;
}

void band_draw(int band, const void* command, uint32_t extra, uint64_t bands)
{
    band_state& b = g_bands[band];
    const command_head& h = *(const command_head*)command;
    if (h.d != b.from) {
        b.d = *h.d;
        b.d.bounds = &b.drawn;
        b.d.strip_rows = b.rows.strip;
        b.d.strip_bands = b.rows.bands;
        b.d.tile_slab = b.rows.slab;
        b.d.tile_slabs = b.rows.slabs;
        b.from = h.d;
        b.d.strip_mask = 0; // the table made below
    }
    if (b.d.strip_mask != bands) {
        b.d.strip_mask = bands;
        b.d.rows_written = rows_written(b, bands, b.d.height);
        const bool tiles = b.rows.slabs > 0 && tiles_written(b, bands, b.d.width, b.d.height);
        b.d.tile_rows = tiles ? b.tile_rows.data() : NULL;
        b.d.slab_of = tiles ? b.slab_of.data() : NULL;
    }
    const draw_setup& d = b.d;
    switch (h.kind) {
    case command_kind::face: {
        face_draw_shared(((const group_record*)command)->gf, d, extra, band_emit{});
        break;
    }
    case command_kind::point:
        raster_point(d, ((const point_command*)command)->v);
        break;
    case command_kind::face_part: {
        const face_part& part = *(const face_part*)command;
        const group_faces& gf = part.g->gf;
        for (uint32_t i = 0; i < part.count; i++) {
            const binned_face& f = part.faces[i];
            if (strips_meet(f, band, b.rows.bands))
                face_draw_shared(gf, d, f.word, band_emit{}); // a triangle's word has no edges
        }
        break;
    }
    case command_kind::line_part: {
        const line_part& part = *(const line_part*)command;
        const group_faces& gf = part.g->gf;
        for (uint32_t i = 0; i < part.count; i++) {
            const line_face& f = part.faces[i];
            if (tiles_meet(f, band, b.rows))
                face_draw_shared(gf, d, f.word, band_emit{});
        }
        break;
    }
    default:
        break;
    }
}

void band_finish(int band, bounds_part* drawn)
{
    *drawn = g_bands[band].drawn;
}

uint32_t model_render(renderer* rr, const v11model* model, ts_object* stored, ts_token type)
{
    // Taken first: a table named for this draw is used by this draw only.
    const bool keep = zsort_take(rr);
    if (model == NULL || model->groups == NULL)
        return TS_RESULT_OK;
    state* cur = &rr->current;
    ts_pixelmap* cb = cur->output.colour;
    if (cb == NULL || cb->pixels == NULL ||
        (cb->type != TS_PMT_RGB_565 && cb->type != TS_PMT_INDEX_8))
        return TS_RESULT_OK;
    if (type != TS_TOKEN_TRIANGLE && type != TS_TOKEN_LINE && type != TS_TOKEN_POINT)
        return TS_RESULT_OK;
    draw_setup d;
    d.index8 = cb->type == TS_PMT_INDEX_8;
    d.colour_row = cb->row_bytes;
    d.colour = (uint8_t*)cb->pixels + (ptrdiff_t)cb->base_y * cb->row_bytes +
               (ptrdiff_t)cb->base_x * (d.index8 ? 1 : 2);
    ts_pixelmap* db = cur->output.depth;
    d.depth = NULL;
    d.depth_row = 0;
    d.depth32 = false;
    int32_t hw = cb->width / 2, hh = cb->height / 2;
    d.width = 2 * hw;
    d.height = 2 * hh;
    if (db != NULL && (db->type == TS_PMT_DEPTH_16 || db->type == TS_PMT_DEPTH_32) &&
        db->pixels != NULL) {
        d.depth32 = db->type == TS_PMT_DEPTH_32;
        d.depth_row = db->row_bytes;
        d.depth = (uint8_t*)db->pixels + (ptrdiff_t)db->base_y * db->row_bytes +
                  (ptrdiff_t)db->base_x * (d.depth32 ? 4 : 2);
        d.width = std::min<int32_t>(d.width, db->width);
        d.height = std::min<int32_t>(d.height, db->height);
    }
    d.strip_rows = d.strip_bands = 0;
    d.strip_mask = 0;
    d.rows_written = NULL;
    d.tile_rows = NULL;
    d.slab_of = NULL;
    d.tile_slab = d.tile_slabs = 0;
    d.hw = (float)hw;
    d.hh = (float)hh;
    d.bounds = &cur->bounds;

    model_view mv;
    model_to_screen(cur, &mv.m2s);
    mv.m2v = &cur->matrix.model_to_view;
    mv.perspective = cur->matrix.view_to_screen.m[2][3] != 0;
    // The eye in model space: the view origin (perspective) or the view +Z direction (parallel),
    // and the normal matrix, the inverse transpose of the model-to-view 3 x 3.
    ts_matrix34 inv;
    mv.eye[0] = mv.eye[1] = mv.eye[2] = 0;
    mv.eye[3] = 1;
    if (TsMatrix34Inverse(&inv, &cur->matrix.model_to_view) != 0) {
        if (mv.perspective) {
            for (int k = 0; k < 3; k++)
                mv.eye[k] = inv.m[3][k];
        } else {
            for (int k = 0; k < 3; k++)
                mv.eye[k] = inv.m[2][k];
            mv.eye[3] = 0;
        }
    } else {
        TsMatrix34Identity(&inv);
    }
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
            mv.nm[r][c] = inv.m[c][r];

    // Draws of lines into the same buffers, one after another, go on in one span (see
    // span_begin), which any other draw ends first.
    line_span& sp = t_span;
    const bool spans = type == TS_TOKEN_LINE && !keep;
    if (sp.active && (!spans || !span_takes(sp, rr, d) || sp.vertices >= kSpanVertices))
        span_end();
    if (spans) {
        size_t faces = 0;
        for (uint16_t gi = 0; gi < model->ngroups; gi++)
            faces += model->groups[gi].nfaces;
        const int threads = sp.active ? 0 : workers_for(faces);
        if ((sp.active || (threads > 1 && span_begin(rr, d, threads))) &&
            plans_ready(model->ngroups)) {
            draw_shared(rr, model, stored, type, d, mv, true);
            return TS_RESULT_OK;
        }
        span_end(); // no memory for the groups' plans: drawn here
    }

    // Rasterisation is shared among the workers when the draw is large enough to gain by it (edges
    // only in spans, above); primitives kept for an order table are not rasterised here.
    draw_sink sink;
    if (!keep && type != TS_TOKEN_LINE) {
        size_t work = 0;
        for (uint16_t gi = 0; gi < model->ngroups; gi++)
            work += type == TS_TOKEN_POINT ? model->groups[gi].nvertices : model->groups[gi].nfaces;
        const int workers = workers_for(work);
        if (workers > 1 && job_begin(workers, d.height, d.bounds)) {
            if (type == TS_TOKEN_POINT) {
                sink.shared = true;
            } else if (plans_ready(model->ngroups)) {
                draw_shared(rr, model, stored, type, d, mv, false);
                return TS_RESULT_OK;
            } else {
                job_end(); // no memory for the groups' plans: drawn here
            }
        }
    }

    for (uint16_t gi = 0; gi < model->ngroups; gi++) {
        const v11group& grp = model->groups[gi];
        if (grp.vertices == NULL || grp.nvertices == 0)
            continue;
        state draw;
        vertex_rules r;
        group_setup(cur, grp, stored, mv, type, &d, &draw, &r);
        const kept_group* kg = NULL;
        if (type != TS_TOKEN_POINT) {
            faces_here(rr, grp, d, r, draw, mv, type, keep, &kg);
            continue;
        }
        if (r.lit) {
            for (std::vector<vertex_lighting>& side : rr->lit)
                if (side.size() < grp.nvertices) // written before read (see lit_done)
                    side.resize(grp.nvertices);
            rr->lit_done.assign(grp.nvertices, 0);
        }
        project_vertices(rr->projected, r, d, mv);
        const projected_vertex* pv = rr->projected.data();
        group_faces gf = faces_of(grp, d, r, draw, mv, pv, type, keep);
        sink.record = NULL; // a new group
        for (uint16_t vi = 0; vi < grp.nvertices; vi++) {
            clip_vertex cv;
            float pc[3] = {1, 1, 1};
            uint32_t vc = grp.vertex_colours != NULL ? grp.vertex_colours[vi] : 0;
            colour_of(vc, pc);
            cv.index = (uint8_t)(vc >> 24);
            const vertex_lighting* lit = r.lit ? vertex_lit(rr, r, mv, vi, 0) : NULL;
            float col[kLevel + 1];
            colour_attributes(r, lit, pc, col);
            clip_vertex_of(pv[vi], col, cv.index, &cv);
            ts_vector4 h;
            std::memcpy(h.v, cv.h, sizeof h.v);
            if ((outcode(&draw, h) & 0xFFF) == 0) {
                if (keep)
                    keep_point(rr, d, &kg, cv);
                else
                    sink_point(sink, d, r, mv, gf, cv);
            }
        }
    }
    if (sink.shared)
        job_end();
    return TS_RESULT_OK;
}

void wide_lanes_allow(bool allow)
{
#if SOFTREND_WIDE
    wide_allowed = allow;
#else
    (void)allow;
#endif
}

void blocks_allow(bool allow)
{
    blocks_allowed = allow;
}

} // namespace softrend
