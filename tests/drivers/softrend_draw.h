// Shared by the software renderer's drawing tests: a fixture that starts the renderer on a
// MEMORY screen with a depth buffer, sets state parts through the renderer interface, builds
// small prepared models and stored buffers, reads pixels back, and writes images for a person
// to look at.
#pragma once

#include "memdev.h"
#include "softrend.h"
#include "support/RecordingDiag.h"
#include "v1db/ts_v1db.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace softrend_test {

// A one-group prepared model built by hand: vertices with normals and map co-ordinates, faces
// with their planes (from TsPlaneEquation) and edge numbers.
struct Mesh
{
    std::vector<v11vertex> vertices;
    std::vector<v11face> faces;
    std::vector<uint32_t> face_colours;
    std::vector<uint32_t> vertex_colours;
    uint16_t nedges = 1;
    ts_material* material = NULL;
    v11group group = {};
    v11model model = {};

    uint16_t Vertex(float x, float y, float z, float u = 0, float v = 0, float nx = 0, float ny = 0,
                    float nz = 1, uint32_t colour = 0)
    {
        v11vertex vx = {};
        vx.p = {{x, y, z}};
        vx.map = {{u, v}};
        float l = std::sqrt(nx * nx + ny * ny + nz * nz);
        vx.n = {{nx / l, ny / l, nz / l}};
        vertices.push_back(vx);
        vertex_colours.push_back(colour);
        return (uint16_t)(vertices.size() - 1);
    }
    // A face; edge numbers 0 mean "no edge", 0xFFFF a new number.
    void Face(uint16_t a, uint16_t b, uint16_t c, uint32_t colour = 0, uint16_t e0 = 0xFFFF,
              uint16_t e1 = 0xFFFF, uint16_t e2 = 0xFFFF)
    {
        v11face f = {};
        f.vertices[0] = a;
        f.vertices[1] = b;
        f.vertices[2] = c;
        uint16_t e[3] = {e0, e1, e2};
        for (int k = 0; k < 3; k++)
            f.edges[k] = e[k] == 0xFFFF ? nedges++ : e[k];
        TsPlaneEquation(&f.eqn, &vertices[a].p, &vertices[b].p, &vertices[c].p);
        faces.push_back(f);
        face_colours.push_back(colour);
    }
    // A rectangle x0..x1, y0..y1 at z, facing +Z (normals +Z), u, v from 0 at (x0, y1) to 1
    // at (x1, y0): v grows downward on the screen. Two faces sharing their diagonal.
    void Quad(float x0, float y0, float x1, float y1, float z, uint32_t colour = 0)
    {
        uint16_t a = Vertex(x0, y1, z, 0, 0, 0, 0, 1, colour);
        uint16_t b = Vertex(x0, y0, z, 0, 1, 0, 0, 1, colour);
        uint16_t c = Vertex(x1, y0, z, 1, 1, 0, 0, 1, colour);
        uint16_t d = Vertex(x1, y1, z, 1, 0, 0, 0, 1, colour);
        uint16_t diag = nedges++;
        Face(a, b, c, colour, 0xFFFF, 0xFFFF, diag);
        Face(a, c, d, colour, diag, 0xFFFF, 0xFFFF);
    }
    const v11model* Build()
    {
        group = {};
        group.material = material;
        group.faces = faces.data();
        group.vertices = vertices.data();
        group.face_colours = face_colours.data();
        group.vertex_colours = vertex_colours.data();
        group.nfaces = (uint16_t)faces.size();
        group.nvertices = (uint16_t)vertices.size();
        group.nedges = nedges;
        model = {};
        model.ngroups = 1;
        model.groups = &group;
        return &model;
    }
};

// A perspective view-to-screen matrix: c = cos/sin of half the field of view, depth +1 at the
// hither plane and -1 at the yon plane.
inline ts_matrix4 Perspective(float c, float hither, float yon)
{
    ts_matrix4 m = {};
    m.m[0][0] = c;
    m.m[1][1] = c;
    m.m[2][2] = (yon + hither) / (yon - hither);
    m.m[2][3] = -1;
    m.m[3][2] = 2 * yon * hither / (yon - hither);
    return m;
}

// The folder the tests write their images into, for a person to look at: $TRELLIK_RENDER_IMAGES,
// else "trellik-softrend-images" in the system's temporary folder.
std::filesystem::path ImageFolder();

// Writes the colour buffer (RGB 565, or 8-bit through grey levels) as a PNG file.
void WritePng(const ts_pixelmap* pm, const std::string& name);

class SoftDrawTest : public ::testing::Test
{
public:
    // 8-bit channels of an RGB 565 pixel, widened by bit replication.
    static void Channels(uint16_t v, int* c);

protected:
    void SetUp() override;
    void TearDown() override;

    // A MEMORY screen, cleared to 0, with a depth buffer cleared to 0xFFFF set as the depth
    // buffer; the renderer started for it. NULL on failure.
    ts_pixelmap* Start(int w, int h, int bits);

    void Set(ts_token part, int32_t index, ts_token token, ts_value v);
    void SetF(ts_token part, int32_t index, ts_token token, float f);
    void SetU(ts_token part, int32_t index, ts_token token, uint32_t u);
    void SetB(ts_token part, int32_t index, ts_token token, bool b);
    void SetT(ts_token part, int32_t index, ts_token token, ts_token t);
    void SetP(ts_token part, int32_t index, ts_token token, const void* p);
    // A white DIRECT light in the slot, shining toward -dir (dir points to the light).
    void DirectLight(int slot, float x, float y, float z, uint32_t colour = 0xFFFFFF);
    void Unlit() { SetB(TS_TOKEN_SURFACE, 0, TS_TOKEN_LIGHTING_B, false); }
    // Unlit, coloured by the geometry's own colours; smooth or flat.
    void Prelit(bool smooth)
    {
        SetT(TS_TOKEN_SURFACE, 0, TS_TOKEN_COLOUR_SOURCE_T, TS_TOKEN_GEOMETRY);
        Unlit();
        SetB(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_SMOOTH_B, smooth);
    }

    // A stored buffer of the renderer for the pixelmap (freed at tear-down).
    ts_object* Buffer(ts_pixelmap* pm);
    // An 8-bit pixelmap of w x h whose pixel (i, j) is f(i, j), freed at tear-down.
    template <typename F> ts_pixelmap* Indexed(int w, int h, F f)
    {
        ts_pixelmap* pm = TsPixelmapAllocate(TS_PMT_INDEX_8, (uint16_t)w, (uint16_t)h, NULL, 0);
        for (int j = 0; j < h; j++)
            for (int i = 0; i < w; i++)
                ((uint8_t*)pm->pixels)[j * pm->row_bytes + i] = (uint8_t)f(i, j);
        pixelmaps_.push_back(pm);
        return pm;
    }
    // A 16-bit (RGB 565) pixelmap of w x h whose pixel (i, j) is f(i, j), freed at tear-down.
    template <typename F> ts_pixelmap* Rgb565(int w, int h, F f)
    {
        ts_pixelmap* pm = TsPixelmapAllocate(TS_PMT_RGB_565, (uint16_t)w, (uint16_t)h, NULL, 0);
        for (int j = 0; j < h; j++)
            for (int i = 0; i < w; i++) {
                uint16_t v = (uint16_t)f(i, j);
                std::memcpy((uint8_t*)pm->pixels + j * pm->row_bytes + 2 * i, &v, 2);
            }
        pixelmaps_.push_back(pm);
        return pm;
    }
    // A palette pixelmap of n 0x00RRGGBB entries given by f(i), attached to pm.
    template <typename F> void Palette(ts_pixelmap* pm, int n, F f)
    {
        ts_pixelmap* pal = TsPixelmapAllocate(TS_PMT_RGBX_888, 1, (uint16_t)n, NULL, 0);
        for (int i = 0; i < n; i++) {
            uint32_t c = f(i);
            std::memcpy((uint8_t*)pal->pixels + i * pal->row_bytes, &c, 4);
        }
        pm->map = pal;
        pixelmaps_.push_back(pal);
    }

    // Draws through the model format found by the default search, then flushes the renderer (the
    // end of a scene): the buffers then hold the draw's pixels.
    void Draw(const v11model* m, ts_token type = TS_TOKEN_TRIANGLE, ts_object* state = NULL);
    // The draw alone: draws of lines may go on drawing after it returns, until the renderer is
    // flushed (or draws anything else).
    void Render(const v11model* m, ts_token type = TS_TOKEN_TRIANGLE, ts_object* state = NULL);
    void Flush();

    uint16_t Pixel16(int i, int j) const;
    uint8_t Pixel8(int i, int j) const;
    uint16_t Depth(int i, int j) const;
    void FillColour(uint32_t v);
    // The drawn rectangle accumulated since the bounds part was last reset.
    void DrawnRectangle(float* min, float* max);

    ts_pixelmap* screen_ = NULL;
    ts_pixelmap* depth_ = NULL;
    ts_object* r_ = NULL;
    const ts_renderer_dispatch* rd_ = NULL;
    std::vector<std::string>& reports_ = RecordingDiag::reports;

private:
    bool begun_ = false;
    std::vector<ts_pixelmap*> pixelmaps_;
    std::vector<ts_object*> buffers_;
};

} // namespace softrend_test
