// The software renderer's drawing: homogeneous clipping, the bounds test, and Z-buffered
// triangles into RGB 565 and 8-bit indexed pixelmaps, following docs/renderer.md.
#include "softrend_private.h"

#include "v1db/ts_v1db.h"

#include <cmath>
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

uint32_t model_render(renderer*, const v11model*, ts_object*, ts_token)
{
    return TS_RESULT_OK;
}

} // namespace softrend
