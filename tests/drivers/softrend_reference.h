// Triangle lists drawn twice: through the software renderer (as a prepared model into a MEMORY
// screen) and through an independent off-screen GL rasteriser, so that coverage, depth order and
// colours can be compared pixel by pixel. Shared by the cross-check test and the benchmark.
//
// Invariants that make the two agree:
// - Triangles are given in view space; both draw with the same view-to-screen matrix and the
//   identity model-to-view.
// - The renderer maps NDC -1 onto the centre of its first column and row (docs/renderer.md,
//   section 2: sx = hw X/W + hw + 0.5, y down). GL maps NDC -1 onto the pixel's left edge and
//   takes integer viewports only, so the half-pixel offsets and the renderer's depth sign (near
//   Z/W = +1) are folded into the matrix GL loads. GL's depth test is LEQUAL, like the renderer's.
// - GL's y runs up. The picture is drawn upside down in GL (y negated in that matrix), so that GL's
//   row k is the renderer's row k: then GL's rule for samples exactly on an edge (measured: it
//   keeps the edges that are left and bottom in its own y-up rows) lands on the renderer's top-left
//   rule, and the two can agree on every pixel for vertices on pixel centres.
// - Pixels are read back into one array of 0x00RRGGBB per buffer, row 0 at the top of the
//   renderer's picture.
#pragma once

#include "memdev.h"
#include "softrend.h"
#include "v1db/ts_v1db.h"

#include <GL/osmesa.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace xcheck {

struct Vertex
{
    float x, y, z; // view space
    uint32_t rgb;  // 0x00RRGGBB: the prelit vertex colour
    float u, v;    // texture coordinates
};

struct Triangle
{
    Vertex v[3];
    uint32_t rgb; // 0x00RRGGBB: the prelit face colour
};

// Perspective view-to-screen matrix of the engine's own perspective camera.
inline ts_matrix4 PerspectiveMatrix(ts_angle fov, float aspect, float hither, float yon)
{
    ts_matrix4 m;
    TsMatrix4Perspective(&m, fov, aspect, -hither, -yon);
    return m;
}

// Parallel view-to-screen matrix of a camera that sees x in [-half_w, half_w], y in
// [-half_h, half_h] and distances hither .. yon (Z/W = +1 at hither, -1 at yon, W = 1).
inline ts_matrix4 ParallelMatrix(float half_w, float half_h, float hither, float yon)
{
    ts_matrix4 m = {};
    m.m[0][0] = 1.0f / half_w;
    m.m[1][1] = 1.0f / half_h;
    m.m[2][2] = 2.0f / (yon - hither);
    m.m[3][2] = (yon + hither) / (yon - hither);
    m.m[3][3] = 1;
    return m;
}

// [SECTION] The software renderer's side

// A prepared model of a triangle list, each triangle its own three vertices, split into groups
// that fit the 16-bit counts. Face planes are those of the triangles as given.
class PreparedTriangles
{
public:
    void Build(const std::vector<Triangle>& tris, ts_material* material = NULL)
    {
        const size_t per_group = 65535 / 3;
        const size_t ngroups = (tris.size() + per_group - 1) / per_group;
        vertices_.assign(ngroups, {});
        faces_.assign(ngroups, {});
        face_colours_.assign(ngroups, {});
        vertex_colours_.assign(ngroups, {});
        groups_.assign(ngroups, v11group{});
        for (size_t i = 0; i < tris.size(); i++) {
            const size_t g = i / per_group;
            const Triangle& t = tris[i];
            const uint16_t base = (uint16_t)vertices_[g].size();
            ts_vector3 p[3];
            for (int k = 0; k < 3; k++) {
                v11vertex v = {};
                v.p = {{t.v[k].x, t.v[k].y, t.v[k].z}};
                v.map = {{t.v[k].u, t.v[k].v}};
                p[k] = v.p;
                vertices_[g].push_back(v);
                vertex_colours_[g].push_back(t.v[k].rgb);
            }
            float e1[3], e2[3], n[3];
            for (int k = 0; k < 3; k++) {
                e1[k] = p[1].v[k] - p[0].v[k];
                e2[k] = p[2].v[k] - p[0].v[k];
            }
            n[0] = e1[1] * e2[2] - e1[2] * e2[1];
            n[1] = e1[2] * e2[0] - e1[0] * e2[2];
            n[2] = e1[0] * e2[1] - e1[1] * e2[0];
            const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            if (len > 0)
                for (float& c : n)
                    c /= len;
            v11face f = {};
            for (int k = 0; k < 3; k++) {
                f.vertices[k] = (uint16_t)(base + k);
                vertices_[g][base + k].n = {{n[0], n[1], n[2]}};
            }
            f.eqn = {{n[0], n[1], n[2], n[0] * p[0].v[0] + n[1] * p[0].v[1] + n[2] * p[0].v[2]}};
            faces_[g].push_back(f);
            face_colours_[g].push_back(t.rgb);
        }
        for (size_t g = 0; g < ngroups; g++) {
            v11group& grp = groups_[g];
            grp.material = material;
            grp.faces = faces_[g].data();
            grp.face_colours = face_colours_[g].data();
            grp.vertices = vertices_[g].data();
            grp.vertex_colours = vertex_colours_[g].data();
            grp.nfaces = (uint16_t)faces_[g].size();
            grp.nvertices = (uint16_t)vertices_[g].size();
        }
        model_ = {};
        model_.ngroups = (uint16_t)ngroups;
        model_.groups = groups_.data();
    }
    const v11model* Model() const { return &model_; }

private:
    std::vector<std::vector<v11vertex>> vertices_;
    std::vector<std::vector<v11face>> faces_;
    std::vector<std::vector<uint32_t>> face_colours_;
    std::vector<std::vector<uint32_t>> vertex_colours_;
    std::vector<v11group> groups_;
    v11model model_ = {};
};

// How the colour of a triangle is chosen, the same way on both sides.
enum class Shading
{
    Flat,    // the face colour (prelit, flat)
    Gouraud, // the vertex colours (prelit, smooth)
    Surface, // the renderer's SURFACE colour / one GL colour (unlit, flat)
    Texture, // the texture as is (the model's material / GL_REPLACE)
};

// The engine with the MEMORY device and the software renderer started on an RGB 565 screen with a
// 16-bit depth buffer. Begin reports what failed as a message, empty when all went well.
class SoftTarget
{
public:
    std::string Begin(int width, int height)
    {
        if (MemoryDeviceRegister() != TS_RESULT_OK || SoftRendererRegister() != TS_RESULT_OK)
            return "the built-in drivers could not be registered";
        if (TsBegin() != TS_RESULT_OK)
            return "the engine did not start";
        engine_ = true;
        const std::string setup =
            "MEMORY,w=" + std::to_string(width) + ",h=" + std::to_string(height) + ",b=16";
        if (TsDevBegin(&screen, setup.c_str()) != TS_RESULT_OK || screen == NULL)
            return "the MEMORY screen did not start";
        TsZbBegin();
        zb_ = true;
        r = TsDbRendererQuery();
        if (r == NULL)
            return "no renderer";
        rd = TS_RENDERER_DISPATCH(r);
        depth = TsPixelmapMatch(screen, TS_PMMATCH_DEPTH_16);
        if (depth == NULL)
            return "no depth buffer";
        if (TsGeometryFormatFind(&format_, r, NULL, TS_TOKEN_FLOAT, TS_TOKEN_GEOMETRY_V1_MODEL) !=
                TS_RESULT_OK ||
            format_ == NULL)
            return "no model format";
        SetOutput(screen, depth);
        SetT(TS_TOKEN_CULL, TS_TOKEN_TYPE_T, TS_TOKEN_NONE);
        return "";
    }
    void End()
    {
        if (depth != NULL)
            TsPixelmapFree(depth);
        depth = NULL;
        if (zb_)
            TsZbEnd();
        if (engine_)
            TsEnd();
        zb_ = engine_ = false;
        TsImageBuiltinRemove("softrend");
        TsImageBuiltinRemove("MEMORY");
    }
    ~SoftTarget() { End(); }

    void SetP(ts_token part, ts_token token, const void* p)
    {
        ts_value v;
        v.u = 0;
        v.p = const_cast<void*>(p);
        rd->partSet(r, part, 0, token, v);
    }
    void SetT(ts_token part, ts_token token, ts_token t)
    {
        ts_value v;
        v.u = 0;
        v.t = t;
        rd->partSet(r, part, 0, token, v);
    }
    void SetB(ts_token part, ts_token token, bool b)
    {
        ts_value v;
        v.u = 0;
        v.b = b;
        rd->partSet(r, part, 0, token, v);
    }
    void SetU(ts_token part, ts_token token, uint32_t u)
    {
        ts_value v;
        v.u = 0;
        v.u32 = u;
        rd->partSet(r, part, 0, token, v);
    }
    void SetOutput(ts_pixelmap* colour, ts_pixelmap* depth_buffer)
    {
        SetP(TS_TOKEN_OUTPUT, TS_TOKEN_COLOUR_BUFFER_O, colour);
        SetP(TS_TOKEN_OUTPUT, TS_TOKEN_DEPTH_BUFFER_O, depth_buffer);
    }
    void SetProjection(const ts_matrix4& view_to_screen)
    {
        SetP(TS_TOKEN_MATRIX, TS_TOKEN_VIEW_TO_SCREEN_M4_F, &view_to_screen);
    }
    // Prelit flat or smooth from the model's colours, or the SURFACE colour, unlit.
    void SetShading(Shading s, uint32_t surface_rgb = 0xFFFFFF)
    {
        const bool prelit = s == Shading::Flat || s == Shading::Gouraud;
        SetT(TS_TOKEN_SURFACE, TS_TOKEN_COLOUR_SOURCE_T,
             prelit ? TS_TOKEN_GEOMETRY : TS_TOKEN_SURFACE);
        SetB(TS_TOKEN_SURFACE, TS_TOKEN_LIGHTING_B, false);
        SetB(TS_TOKEN_PRIMITIVE, TS_TOKEN_SMOOTH_B, s == Shading::Gouraud);
        SetU(TS_TOKEN_SURFACE, TS_TOKEN_COLOUR_RGB, surface_rgb);
    }
    void Clear(uint16_t colour565 = 0)
    {
        Fill16(screen, colour565);
        Fill16(depth, 0xFFFF);
    }
    bool Draw(const v11model* model)
    {
        return TS_GEOMETRY_FORMAT_DISPATCH(format_)->render(format_, r, model, NULL,
                                                            TS_TOKEN_TRIANGLE) == TS_RESULT_OK;
    }
    // The screen as 0x00RRGGBB with 8-bit channels widened from 565 by bit replication, row 0
    // at the top.
    std::vector<uint32_t> ReadRgb() const
    {
        std::vector<uint32_t> out((size_t)screen->width * screen->height);
        for (int j = 0; j < screen->height; j++)
            for (int i = 0; i < screen->width; i++)
                out[(size_t)j * screen->width + i] = Widen565(Pixel16(screen, i, j));
        return out;
    }
    static uint16_t Pixel16(const ts_pixelmap* pm, int i, int j)
    {
        uint16_t v;
        std::memcpy(&v,
                    (const uint8_t*)pm->pixels + ((ptrdiff_t)pm->base_y + j) * pm->row_bytes +
                        ((ptrdiff_t)pm->base_x + i) * 2,
                    2);
        return v;
    }
    static void Fill16(ts_pixelmap* pm, uint16_t value)
    {
        for (int j = 0; j < pm->height; j++) {
            uint16_t* row = (uint16_t*)((uint8_t*)pm->pixels +
                                        ((ptrdiff_t)pm->base_y + j) * pm->row_bytes) +
                            pm->base_x;
            for (int i = 0; i < pm->width; i++)
                row[i] = value;
        }
    }
    static uint32_t Widen565(uint16_t p)
    {
        const uint32_t r5 = p >> 11, g6 = (p >> 5) & 0x3F, b5 = p & 0x1F;
        return (r5 << 3 | r5 >> 2) << 16 | (g6 << 2 | g6 >> 4) << 8 | (b5 << 3 | b5 >> 2);
    }

    ts_pixelmap* screen = NULL;
    ts_pixelmap* depth = NULL;
    ts_object* r = NULL;
    const ts_renderer_dispatch* rd = NULL;

private:
    ts_object* format_ = NULL;
    bool engine_ = false;
    bool zb_ = false;
};

// [SECTION] The GL side

// An off-screen GL context drawing into its own buffer of width x height.
class GlReference
{
public:
    // rgb565: a 16-bit colour buffer (else 8-bit RGBA). depth_bits: 16 or 24. A single
    // rasteriser thread, so its figures compare with one core. Empty on success, else what failed.
    std::string Begin(int width, int height, bool rgb565, int depth_bits)
    {
        End();
        setenv("LP_NUM_THREADS", "1", 0); // one given by the caller wins
        width_ = width;
        height_ = height;
        rgb565_ = rgb565;
        ctx_ = OSMesaCreateContextExt(rgb565 ? OSMESA_RGB_565 : OSMESA_RGBA, depth_bits, 0, 0,
                                      NULL);
        if (ctx_ == NULL)
            return "no off-screen GL context";
        buffer_.assign((size_t)width * height * (rgb565 ? 2 : 4), 0);
        if (!OSMesaMakeCurrent(ctx_, buffer_.data(),
                               rgb565 ? GL_UNSIGNED_SHORT_5_6_5 : GL_UNSIGNED_BYTE, width,
                               height))
            return "the off-screen GL context did not take its buffer";
        glDisable(GL_DITHER);
        glDisable(GL_CULL_FACE);
        glDisable(GL_LIGHTING);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glClearDepth(1.0);
        glClearColor(0, 0, 0, 0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        SetViewport(0, 0, width, height);
        return "";
    }
    void End()
    {
        if (ctx_ == NULL)
            return;
        if (texture_ != 0)
            glDeleteTextures(1, &texture_);
        texture_ = 0;
        OSMesaDestroyContext(ctx_);
        ctx_ = NULL;
    }
    ~GlReference() { End(); }
    const char* RendererName() const { return (const char*)glGetString(GL_RENDERER); }

    // The viewport of a sub-pixelmap at (x, y) from the top-left of the buffer, w x h: only its
    // centres of columns 0 .. 2hw - 1 and rows 0 .. 2hh - 1 are drawn, as by the renderer.
    void SetViewport(int x, int y, int w, int h)
    {
        vw_ = w;
        vh_ = h;
        glViewport(x, y, 2 * (w / 2), 2 * (h / 2));
    }
    // Loads view_to_screen followed by the mapping of section 2 onto the current viewport.
    void SetProjection(const ts_matrix4& view_to_screen)
    {
        const float hw = (float)(vw_ / 2), hh = (float)(vh_ / 2);
        // Row vectors: clip = (X + W / 2hw, -Y + W / 2hh, -Z, W), so that GL's window position
        // (hw x + hw, hh y + hh) is the renderer's (sx, sy).
        ts_matrix4 fix = {};
        fix.m[0][0] = 1;
        fix.m[1][1] = -1;
        fix.m[2][2] = -1;
        fix.m[3][3] = 1;
        fix.m[3][0] = 0.5f / hw;
        fix.m[3][1] = 0.5f / hh;
        float total[16];
        for (int i = 0; i < 4; i++)
            for (int j = 0; j < 4; j++) {
                double s = 0;
                for (int k = 0; k < 4; k++)
                    s += (double)view_to_screen.m[i][k] * fix.m[k][j];
                total[i * 4 + j] = (float)s;
            }
        // A row-vector matrix stored row by row is GL's column-vector matrix column by column.
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(total);
        glMatrixMode(GL_MODELVIEW);
    }
    // A texture of 565 texels, nearest sampling, repeated, drawn as is.
    void SetTexture(const uint16_t* texels, int w, int h)
    {
        if (texture_ == 0)
            glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, w, h, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, texels);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    }
    void Clear() { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }

    // Fills the vertex arrays for tris (done once; Draw then only submits them). With
    // screen_linear, the vertices go through that matrix and the divide here, so GL interpolates
    // colours linearly on the screen as the renderer does (load the identity projection then;
    // every vertex must lie in front of the eye).
    void Load(const std::vector<Triangle>& tris, Shading s, uint32_t surface_rgb = 0xFFFFFF,
              const ts_matrix4* screen_linear = NULL)
    {
        shading_ = s;
        positions_.clear();
        colours_.clear();
        uvs_.clear();
        for (const Triangle& t : tris)
            for (int k = 0; k < 3; k++) {
                float p[4] = {t.v[k].x, t.v[k].y, t.v[k].z, 1};
                if (screen_linear != NULL) {
                    float h[4];
                    for (int c = 0; c < 4; c++)
                        h[c] = p[0] * screen_linear->m[0][c] + p[1] * screen_linear->m[1][c] +
                               p[2] * screen_linear->m[2][c] + screen_linear->m[3][c];
                    for (int c = 0; c < 4; c++)
                        p[c] = h[c] / h[3];
                }
                positions_.insert(positions_.end(), {p[0], p[1], p[2], p[3]});
                uint32_t c = s == Shading::Gouraud ? t.v[k].rgb
                             : s == Shading::Flat  ? t.rgb
                                                   : surface_rgb;
                colours_.insert(colours_.end(),
                                {(uint8_t)(c >> 16), (uint8_t)(c >> 8), (uint8_t)c, 255});
                uvs_.insert(uvs_.end(), {t.v[k].u, t.v[k].v});
            }
    }
    void Draw()
    {
        glShadeModel(shading_ == Shading::Gouraud ? GL_SMOOTH : GL_FLAT);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(4, GL_FLOAT, 0, positions_.data());
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, colours_.data());
        if (shading_ == Shading::Texture) {
            glEnable(GL_TEXTURE_2D);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, 0, uvs_.data());
        } else {
            glDisable(GL_TEXTURE_2D);
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
        glDrawArrays(GL_TRIANGLES, 0, (GLsizei)(positions_.size() / 4));
    }
    void Finish() { glFinish(); }

    // The whole buffer as 0x00RRGGBB, row 0 at the top of the picture (8-bit RGBA buffers only).
    std::vector<uint32_t> ReadRgb()
    {
        std::vector<uint8_t> rgba((size_t)width_ * height_ * 4);
        glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        std::vector<uint32_t> out((size_t)width_ * height_);
        for (int j = 0; j < height_; j++)
            for (int i = 0; i < width_; i++) {
                const uint8_t* p = &rgba[((size_t)j * width_ + i) * 4];
                out[(size_t)j * width_ + i] = (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2];
            }
        return out;
    }

private:
    OSMesaContext ctx_ = NULL;
    std::vector<uint8_t> buffer_;
    int width_ = 0, height_ = 0, vw_ = 0, vh_ = 0;
    bool rgb565_ = false;
    GLuint texture_ = 0;
    Shading shading_ = Shading::Flat;
    std::vector<float> positions_;
    std::vector<uint8_t> colours_;
    std::vector<float> uvs_;
};

} // namespace xcheck
