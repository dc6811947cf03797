// The software renderer's drawing: homogeneous clipping, the bounds test, and Z-buffered
// triangles into RGB 565 and 8-bit indexed pixelmaps, following docs/renderer.md.
#include "softrend_private.h"

#include "v1db/ts_v1db.h"

#include <cmath>
#include <algorithm>
#include <cstring>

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

// [SECTION] Triangles

namespace {

struct clip_vertex
{
    float h[4]; // X, Y, Z, W
    float c[3]; // colour channels 0..1
};

constexpr int kMaxPolygon = 3 + 6 + kClipSlots;

// The target of one draw: buffers, the drawn area and the flat colour already in pixel form.
struct target
{
    ts_pixelmap* colour;
    ts_pixelmap* depth;
    int32_t width, height; // drawn area: columns 0 .. width - 1, rows 0 .. height - 1
    float hw, hh;
    state* s;
};

float plane_value(const clip_vertex& v, int plane, const state* s)
{
    const float x = v.h[0], y = v.h[1], z = v.h[2], w = v.h[3];
    switch (plane) {
    case 0: return w - z;
    case 1: return w + z;
    case 2: return w + x;
    case 3: return w - x;
    case 4: return w + y;
    case 5: return w - y;
    default: {
        const ts_vector4& p = s->clips[plane - 6].plane;
        return p.v[0] * x + p.v[1] * y + p.v[2] * z + p.v[3] * w;
    }
    }
}

// Clips the polygon in place against every plane; its new vertex count.
int clip_polygon(clip_vertex* poly, int n, const state* s)
{
    clip_vertex tmp[kMaxPolygon];
    for (int plane = 0; plane < 6 + kClipSlots && n > 0; plane++) {
        if (plane >= 6 && s->clips[plane - 6].type != TS_TOKEN_PLANE)
            continue;
        int m = 0;
        for (int i = 0; i < n; i++) {
            const clip_vertex& a = poly[i];
            const clip_vertex& b = poly[(i + 1) % n];
            float da = plane_value(a, plane, s);
            float db = plane_value(b, plane, s);
            if (da >= 0 && m < kMaxPolygon)
                tmp[m++] = a;
            if (((da >= 0) != (db >= 0)) && m < kMaxPolygon) {
                float t = da / (da - db);
                clip_vertex& o = tmp[m++];
                for (int k = 0; k < 4; k++)
                    o.h[k] = a.h[k] + t * (b.h[k] - a.h[k]);
                for (int k = 0; k < 3; k++)
                    o.c[k] = a.c[k] + t * (b.c[k] - a.c[k]);
            }
        }
        std::memcpy(poly, tmp, sizeof(clip_vertex) * (size_t)m);
        n = m;
    }
    return n;
}

struct screen_vertex
{
    int64_t x, y; // 1/16 pixel
    float z;
    float c[3];
};

uint16_t depth16_of(float sz)
{
    double t = std::trunc((double)sz * 65536.0);
    if (t > 2147483647.0)
        t = 2147483647.0;
    if (t < -2147483648.0)
        t = -2147483648.0;
    uint32_t d32 = (uint32_t)(int32_t)t ^ 0x80000000u;
    return (uint16_t)(d32 >> 16);
}

bool top_left(int64_t dx, int64_t dy)
{
    return dy < 0 || (dy == 0 && dx > 0);
}

uint8_t channel8(float c)
{
    if (!(c > 0))
        return 0;
    if (c > 1)
        c = 1;
    return (uint8_t)std::floor(c * 255.0f + 0.5f);
}

void raster_triangle(const target& t, screen_vertex a, screen_vertex b, screen_vertex c,
                     bool smooth, uint8_t flat_index)
{
    auto edge = [](const screen_vertex& p, const screen_vertex& q, int64_t x, int64_t y) {
        return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x);
    };
    int64_t area = edge(a, b, c.x, c.y);
    if (area == 0)
        return;
    if (area < 0) {
        std::swap(b, c);
        area = -area;
    }
    int64_t minx = std::min(a.x, std::min(b.x, c.x)), maxx = std::max(a.x, std::max(b.x, c.x));
    int64_t miny = std::min(a.y, std::min(b.y, c.y)), maxy = std::max(a.y, std::max(b.y, c.y));
    int64_t i0 = std::max<int64_t>(0, (minx - 8) / 16 - 1);
    int64_t i1 = std::min<int64_t>(t.width - 1, (maxx - 8) / 16 + 1);
    int64_t j0 = std::max<int64_t>(0, (miny - 8) / 16 - 1);
    int64_t j1 = std::min<int64_t>(t.height - 1, (maxy - 8) / 16 + 1);
    const bool tl_bc = top_left(c.x - b.x, c.y - b.y);
    const bool tl_ca = top_left(a.x - c.x, a.y - c.y);
    const bool tl_ab = top_left(b.x - a.x, b.y - a.y);
    ts_pixelmap* cb = t.colour;
    ts_pixelmap* db = t.depth;
    const double inv = 1.0 / (double)area;
    bounds_part& bounds = t.s->bounds;
    for (int64_t j = j0; j <= j1; j++) {
        const int64_t py = 16 * j + 8;
        for (int64_t i = i0; i <= i1; i++) {
            const int64_t px = 16 * i + 8;
            int64_t e0 = edge(b, c, px, py), e1 = edge(c, a, px, py), e2 = edge(a, b, px, py);
            if (e0 < 0 || (e0 == 0 && !tl_bc) || e1 < 0 || (e1 == 0 && !tl_ca) || e2 < 0 ||
                (e2 == 0 && !tl_ab))
                continue;
            if (i < bounds.min[0])
                bounds.min[0] = (float)i;
            if (j < bounds.min[1])
                bounds.min[1] = (float)j;
            if (i > bounds.max[0])
                bounds.max[0] = (float)i;
            if (j > bounds.max[1])
                bounds.max[1] = (float)j;
            const double wa = e0 * inv, wb = e1 * inv, wc = e2 * inv;
            const float sz = (float)(wa * a.z + wb * b.z + wc * c.z);
            const uint16_t d = depth16_of(sz);
            if (db != NULL) {
                uint8_t* dp = (uint8_t*)db->pixels + ((ptrdiff_t)db->base_y + j) * db->row_bytes +
                              ((ptrdiff_t)db->base_x + i) * 2;
                uint16_t stored;
                std::memcpy(&stored, dp, 2);
                if (d > stored)
                    continue;
                std::memcpy(dp, &d, 2);
            }
            const size_t bytes = cb->type == TS_PMT_INDEX_8 ? 1 : 2;
            uint8_t* cp = (uint8_t*)cb->pixels + ((ptrdiff_t)cb->base_y + j) * cb->row_bytes +
                          ((ptrdiff_t)cb->base_x + i) * (ptrdiff_t)bytes;
            if (bytes == 1) {
                *cp = flat_index;
            } else {
                float ch[3];
                for (int k = 0; k < 3; k++)
                    ch[k] = smooth ? (float)(wa * a.c[k] + wb * b.c[k] + wc * c.c[k]) : a.c[k];
                uint16_t v = (uint16_t)((channel8(ch[0]) >> 3) << 11 |
                                        (channel8(ch[1]) >> 2) << 5 | (channel8(ch[2]) >> 3));
                std::memcpy(cp, &v, 2);
            }
        }
    }
}

screen_vertex to_screen(const target& t, const clip_vertex& v)
{
    screen_vertex s;
    const double w = v.h[3];
    const double sx = t.hw * v.h[0] / w + t.hw + 0.5;
    const double sy = -t.hh * v.h[1] / w + t.hh + 0.5;
    s.x = (int64_t)std::floor(sx * 16 + 0.5);
    s.y = (int64_t)std::floor(sy * 16 + 0.5);
    s.z = (float)(-32767.0 * v.h[2] / w);
    for (int k = 0; k < 3; k++)
        s.c[k] = v.c[k];
    return s;
}

void colour_of(uint32_t rgb, float* c)
{
    c[0] = ((rgb >> 16) & 0xFF) / 255.0f;
    c[1] = ((rgb >> 8) & 0xFF) / 255.0f;
    c[2] = (rgb & 0xFF) / 255.0f;
}

// The ramp index of level 1 (the surface colour as given).
uint8_t ramp_index(const primitive_part& p, float level)
{
    if (p.index_range <= 0)
        return (uint8_t)p.index_base;
    int32_t k = (int32_t)std::floor(0.75f * level * (float)p.index_range + 0.5f);
    if (k > p.index_range - 1)
        k = p.index_range - 1;
    if (k < 0)
        k = 0;
    return (uint8_t)(p.index_base + k);
}

bool front_facing(const v11face& f, const float eye[4])
{
    return f.eqn.v[0] * eye[0] + f.eqn.v[1] * eye[1] + f.eqn.v[2] * eye[2] -
               f.eqn.v[3] * eye[3] >
           0;
}

} // namespace

uint32_t model_render(renderer* r, const v11model* model, ts_object* stored, ts_token type)
{
    if (model == NULL || model->groups == NULL)
        return TS_RESULT_OK;
    state* cur = &r->current;
    ts_pixelmap* cb = cur->output.colour;
    if (cb == NULL || cb->pixels == NULL ||
        (cb->type != TS_PMT_RGB_565 && cb->type != TS_PMT_INDEX_8))
        return TS_RESULT_OK;
    if (type != TS_TOKEN_TRIANGLE)
        return TS_RESULT_OK; // edges and points: not drawn yet
    target t;
    t.colour = cb;
    t.depth = cur->output.depth;
    if (t.depth != NULL && (t.depth->type != TS_PMT_DEPTH_16 || t.depth->pixels == NULL))
        t.depth = NULL;
    int32_t hw = cb->width / 2, hh = cb->height / 2;
    t.width = 2 * hw;
    t.height = 2 * hh;
    if (t.depth != NULL) {
        t.width = std::min<int32_t>(t.width, t.depth->width);
        t.height = std::min<int32_t>(t.height, t.depth->height);
    }
    t.hw = (float)hw;
    t.hh = (float)hh;
    t.s = cur;
    ts_matrix4 m2s;
    model_to_screen(cur, &m2s);
    // The eye in model space: the view origin (perspective) or the view +Z direction (parallel).
    ts_matrix34 inv;
    float eye[4] = {0, 0, 0, 1};
    const bool perspective = cur->matrix.view_to_screen.m[2][3] != 0;
    if (TsMatrix34Inverse(&inv, &cur->matrix.model_to_view) != 0) {
        if (perspective) {
            for (int k = 0; k < 3; k++)
                eye[k] = inv.m[3][k];
        } else {
            for (int k = 0; k < 3; k++)
                eye[k] = inv.m[2][k];
            eye[3] = 0;
        }
    }
    for (uint16_t g = 0; g < model->ngroups; g++) {
        const v11group& grp = model->groups[g];
        ts_object* so = grp.material != NULL && grp.material->stored_state != NULL
                            ? grp.material->stored_state
                            : stored;
        state draw = *cur;
        if (const stored_state* ss = stored_state_of(so))
            state_copy(&draw, &ss->s, ss->mask & (kPartSurface | kPartPrimitive | kPartCull));
        const bool prelit = draw.surface.colour_source == TS_TOKEN_GEOMETRY;
        const bool smooth = draw.primitive.smooth;
        for (uint16_t fi = 0; fi < grp.nfaces; fi++) {
            const v11face& f = grp.faces[fi];
            if (f.vertices[0] >= grp.nvertices || f.vertices[1] >= grp.nvertices ||
                f.vertices[2] >= grp.nvertices)
                continue;
            const bool front = front_facing(f, eye);
            if (!front && draw.cull == TS_TOKEN_ONE_SIDED)
                continue;
            clip_vertex poly[kMaxPolygon];
            float flat[3];
            uint32_t face_colour = grp.face_colours != NULL ? grp.face_colours[fi] : 0;
            colour_of(prelit ? face_colour : draw.surface.colour, flat);
            uint8_t index = ramp_index(draw.primitive, 1.0f);
            if (prelit)
                index = (uint8_t)((smooth && grp.vertex_colours != NULL
                                       ? grp.vertex_colours[f.vertices[0]]
                                       : face_colour) >>
                                  24);
            for (int k = 0; k < 3; k++) {
                const v11vertex& v = grp.vertices[f.vertices[k]];
                ts_vector4 h;
                apply4(&h, v.p, m2s);
                std::memcpy(poly[k].h, h.v, sizeof poly[k].h);
                if (prelit && smooth && grp.vertex_colours != NULL)
                    colour_of(grp.vertex_colours[f.vertices[k]], poly[k].c);
                else
                    std::memcpy(poly[k].c, flat, sizeof flat);
            }
            int n = clip_polygon(poly, 3, &draw);
            if (n < 3)
                continue;
            screen_vertex sv[kMaxPolygon];
            for (int k = 0; k < n; k++)
                sv[k] = to_screen(t, poly[k]);
            for (int k = 1; k + 1 < n; k++)
                raster_triangle(t, sv[0], sv[k], sv[k + 1], smooth, index);
        }
    }
    return TS_RESULT_OK;
}

} // namespace softrend
