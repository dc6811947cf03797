// The software renderer's speed at 1280 x 1024 in RGB 565 with a 16-bit depth buffer, and the
// same triangles through an off-screen GL rasteriser on one rasteriser thread (LP_NUM_THREADS=1
// unless the environment says otherwise), so that each pair of lines gives the ratio:
// - FillRate: whole-screen layers, every pixel passing the depth test (pixels/s);
// - TriangleRate: about 100,000 triangles of 12.5 pixels tiling the screen (triangles/s);
// - FourViews: a textured terrain of 50,000 triangles drawn into four views of 640 x 512 that
//   are sub-pixelmaps of one buffer (three parallel, one perspective), clears included: one
//   iteration is one frame.
// Flat (a prelit colour per face), Gouraud (prelit vertex colours; not in FourViews) and textured
// (a 256 x 256 RGB 565 map, nearest, drawn as is). When the renderer draws textured faces
// untextured, the renderer's textured lines are skipped with a message.
// Wall-clock time: GL rasterises on its own thread and every GL iteration ends with glFinish. The
// renderer draws on one thread too (its thread setting at 1, unless TRELLIK_RENDER_THREADS says
// otherwise); bench_ratios_cores.cpp compares the two on every processor.
#include "RatioScenes.h"
#include "softrend_reference.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using xcheck::GlReference;
using xcheck::PreparedTriangles;
using xcheck::Shading;
using xcheck::SoftTarget;
using xcheck::Triangle;
using xcheck::Vertex;

namespace {

[[maybe_unused]] const bool kOneThread = (SoftRendererThreadsSet(1), true);

constexpr int kWidth = 1280;
constexpr int kHeight = 1024;
constexpr int kTextureSize = 256;
constexpr int kFillLayers = 4;
constexpr int kCell = 5; // pixels per side of the two triangles of the triangle-rate tiling

enum class Side
{
    Soft,
    Gl,
};

// The engine with the renderer, the GL context, the texture and the textured material, made once
// for the whole run.
struct Setup
{
    SoftTarget soft;
    GlReference gl;
    std::string error;
    ts_pixelmap* map = NULL;
    ts_material* material = NULL;
    bool textured = false; // the renderer draws the map
    std::vector<uint16_t> texels;

    Setup()
    {
        error = soft.Begin(kWidth, kHeight);
        if (error.empty())
            error = gl.Begin(kWidth, kHeight, true, 16);
        if (!error.empty())
            return;
        texels.resize((size_t)kTextureSize * kTextureSize);
        for (int j = 0; j < kTextureSize; j++)
            for (int i = 0; i < kTextureSize; i++) {
                const bool check = ((i >> 4) ^ (j >> 4)) & 1;
                const uint16_t r = (uint16_t)(i >> 3), g = (uint16_t)(j >> 2);
                texels[(size_t)j * kTextureSize + i] =
                    (uint16_t)(r << 11 | g << 5 | (check ? 0x1F : 0x04));
            }
        gl.SetTexture(texels.data(), kTextureSize, kTextureSize);
        map = TsPixelmapAllocate(TS_PMT_RGB_565, kTextureSize, kTextureSize, NULL, 0);
        if (map == NULL) {
            error = "no texture pixelmap";
            return;
        }
        for (int j = 0; j < kTextureSize; j++)
            std::memcpy((uint8_t*)map->pixels + (ptrdiff_t)j * map->row_bytes,
                        &texels[(size_t)j * kTextureSize], kTextureSize * 2);
        map->identifier = "bench_texture";
        TsMapAdd(map);
        material = TsMaterialAllocate("bench_textured");
        if (material == NULL) {
            error = "no material";
            return;
        }
        material->flags = TS_MATF_ALWAYS_VISIBLE;
        material->colour = 0xFFFFFF;
        material->colour_map = map;
        TsMaterialAdd(material);
        textured = DrawsTextures();
    }
    ~Setup()
    {
        if (material != NULL) {
            TsMaterialRemove(material);
            TsMaterialFree(material);
        }
        if (map != NULL) {
            TsMapRemove(map);
            TsPixelmapFree(map);
        }
    }

    // True when a quad with the textured material shows more than one colour.
    bool DrawsTextures()
    {
        std::vector<Triangle> quad = FullScreenLayers(1, 0.0f);
        PreparedTriangles model;
        model.Build(quad, material);
        soft.SetProjection(ScreenMatrix());
        soft.Clear();
        soft.Draw(model.Model());
        const uint16_t first = SoftTarget::Pixel16(soft.screen, 0, 0);
        for (int j = 0; j < kHeight; j += 7)
            for (int i = 0; i < kWidth; i += 5)
                if (SoftTarget::Pixel16(soft.screen, i, j) != first)
                    return true;
        return false;
    }

    // One view unit per pixel, view (x, y) at pixel (x + 640.5, 512.5 - y).
    static ts_matrix4 ScreenMatrix()
    {
        return xcheck::ParallelMatrix(kWidth / 2, kHeight / 2, 1, 20);
    }

    // Layers of two triangles a little larger than the screen, all at the same depth.
    static std::vector<Triangle> FullScreenLayers(int layers, float z_offset)
    {
        std::vector<Triangle> tris;
        const float x0 = -kWidth / 2 - 1, x1 = kWidth / 2 + 1;
        const float y0 = -kHeight / 2 - 1, y1 = kHeight / 2 + 1;
        const float z = -5 + z_offset;
        for (int l = 0; l < layers; l++) {
            const uint32_t c0 = 0x204080u + 0x102030u * (uint32_t)l;
            const Vertex a{x0, y0, z, 0xFF0000, 0, 5}, b{x1, y0, z, 0x00FF00, 6, 5},
                c{x1, y1, z, 0x0000FF, 6, 0}, d{x0, y1, z, 0xFFFFFF, 0, 0};
            tris.push_back(Triangle{{a, b, c}, c0 & 0xFFFFFF});
            tris.push_back(Triangle{{a, c, d}, (c0 ^ 0x808080) & 0xFFFFFF});
        }
        return tris;
    }

    // Cells of kCell pixels over the whole screen, two triangles each.
    static std::vector<Triangle> Tiling()
    {
        std::vector<Triangle> tris;
        for (int y = 0; y + kCell <= kHeight; y += kCell)
            for (int x = 0; x + kCell <= kWidth; x += kCell) {
                const float vx0 = (float)x - kWidth / 2, vx1 = vx0 + kCell;
                const float vy0 = kHeight / 2 - (float)y, vy1 = vy0 - kCell;
                auto at = [](float vx, float vy, uint32_t rgb) {
                    return Vertex{vx, vy, -5, rgb, vx / 64, vy / 64};
                };
                const uint32_t c = (uint32_t)(x * 7 + y * 13) & 0xFFFFFF;
                tris.push_back(Triangle{{at(vx0, vy0, 0xFF2000), at(vx1, vy0, 0x20FF00),
                                         at(vx1, vy1, 0x0020FF)},
                                        c});
                tris.push_back(Triangle{{at(vx0, vy0, 0xFF2000), at(vx1, vy1, 0x0020FF),
                                         at(vx0, vy1, 0xFFFFFF)},
                                        c ^ 0x404040});
            }
        return tris;
    }
};

Setup& TheSetup()
{
    static std::unique_ptr<Setup> setup(new Setup);
    return *setup;
}

// Draws tris repeatedly on the side asked for; pixels and triangles per iteration for the rates.
void DrawRepeatedly(benchmark::State& state, const std::vector<Triangle>& tris, Shading shading,
                    Side side, double pixels)
{
    Setup& s = TheSetup();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    const ts_matrix4 projection = Setup::ScreenMatrix();
    if (side == Side::Soft) {
        if (shading == Shading::Texture && !s.textured) {
            state.SkipWithError("the renderer draws textured faces untextured");
            return;
        }
        PreparedTriangles model;
        model.Build(tris, shading == Shading::Texture ? s.material : NULL);
        s.soft.SetOutput(s.soft.screen, s.soft.depth);
        s.soft.SetProjection(projection);
        s.soft.SetShading(shading);
        s.soft.Clear();
        for (auto _ : state)
            s.soft.Draw(model.Model());
        benchmark::DoNotOptimize(SoftTarget::Pixel16(s.soft.screen, kWidth / 2, kHeight / 2));
    } else {
        s.gl.SetViewport(0, 0, kWidth, kHeight);
        s.gl.SetProjection(projection);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        s.gl.Load(tris, shading);
        s.gl.Clear();
        s.gl.Draw(); // the first draw of a state compiles its code
        s.gl.Finish();
        for (auto _ : state) {
            s.gl.Draw();
            s.gl.Finish();
        }
        state.SetLabel(s.gl.RendererName());
    }
    state.counters["pixels"] =
        benchmark::Counter(pixels * (double)state.iterations(), benchmark::Counter::kIsRate);
    state.counters["triangles"] = benchmark::Counter(
        (double)tris.size() * (double)state.iterations(), benchmark::Counter::kIsRate);
}

void BM_FillRate(benchmark::State& state, Shading shading, Side side)
{
    DrawRepeatedly(state, Setup::FullScreenLayers(kFillLayers, 0), shading, side,
                   (double)kWidth * kHeight * kFillLayers);
}

void BM_TriangleRate(benchmark::State& state, Shading shading, Side side)
{
    DrawRepeatedly(state, Setup::Tiling(), shading, side, (double)kWidth * kHeight);
}

// [SECTION] Four views of a textured terrain

using ratio_scenes::Terrain;
using ratio_scenes::View;

std::vector<View> FourViews()
{
    return ratio_scenes::FourViews(kWidth, kHeight);
}

void BM_FourViews(benchmark::State& state, Shading shading, Side side)
{
    Setup& s = TheSetup();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    const std::vector<Triangle> tris = Terrain();
    const std::vector<View> views = FourViews();
    const int w = kWidth / 2, h = kHeight / 2;
    if (side == Side::Soft) {
        if (shading == Shading::Texture && !s.textured) {
            state.SkipWithError("the renderer draws textured faces untextured");
            return;
        }
        PreparedTriangles model;
        model.Build(tris, shading == Shading::Texture ? s.material : NULL);
        std::vector<ts_pixelmap*> colour, depth;
        for (const View& v : views) {
            colour.push_back(TsPixelmapAllocateSub(s.soft.screen, v.x, v.y, w, h));
            depth.push_back(TsPixelmapAllocateSub(s.soft.depth, v.x, v.y, w, h));
        }
        s.soft.SetShading(shading);
        for (auto _ : state) {
            s.soft.Clear(0x2104);
            for (size_t k = 0; k < views.size(); k++) {
                s.soft.SetOutput(colour[k], depth[k]);
                s.soft.SetP(TS_TOKEN_MATRIX, TS_TOKEN_MODEL_TO_VIEW_M34_F, &views[k].model_to_view);
                s.soft.SetProjection(views[k].view_to_screen);
                s.soft.Draw(model.Model());
            }
        }
        ts_matrix34 identity;
        TsMatrix34Identity(&identity);
        s.soft.SetP(TS_TOKEN_MATRIX, TS_TOKEN_MODEL_TO_VIEW_M34_F, &identity);
        s.soft.SetOutput(s.soft.screen, s.soft.depth);
        for (size_t k = 0; k < views.size(); k++) {
            TsPixelmapFree(colour[k]);
            TsPixelmapFree(depth[k]);
        }
    } else {
        s.gl.Load(tris, shading);
        auto frame = [&]() {
            s.gl.SetViewport(0, 0, kWidth, kHeight);
            glClearColor(0.125f, 0.125f, 0.125f, 1);
            s.gl.Clear();
            for (const View& v : views) {
                s.gl.SetViewport(v.x, v.y, w, h);
                s.gl.SetProjection(v.view_to_screen);
                float m[16];
                for (int r = 0; r < 4; r++)
                    for (int c = 0; c < 4; c++)
                        m[r * 4 + c] = c < 3 ? v.model_to_view.m[r][c] : (r == 3 ? 1.0f : 0.0f);
                glMatrixMode(GL_MODELVIEW);
                glLoadMatrixf(m);
                s.gl.Draw();
            }
            s.gl.Finish();
        };
        frame(); // the first draw of a state compiles its code
        for (auto _ : state)
            frame();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 0);
        state.SetLabel(s.gl.RendererName());
    }
    state.counters["triangles"] = benchmark::Counter(
        (double)tris.size() * views.size() * (double)state.iterations(), benchmark::Counter::kIsRate);
}

#define SOFTREND_BENCH(fn, shading, tag)                                                           \
    BENCHMARK_CAPTURE(fn, tag##_soft, shading, Side::Soft)                                         \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->UseRealTime();                                                                           \
    BENCHMARK_CAPTURE(fn, tag##_gl, shading, Side::Gl)                                             \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->UseRealTime()

SOFTREND_BENCH(BM_FillRate, Shading::Flat, flat);
SOFTREND_BENCH(BM_FillRate, Shading::Gouraud, gouraud);
SOFTREND_BENCH(BM_FillRate, Shading::Texture, textured);
SOFTREND_BENCH(BM_TriangleRate, Shading::Flat, flat);
SOFTREND_BENCH(BM_TriangleRate, Shading::Gouraud, gouraud);
SOFTREND_BENCH(BM_TriangleRate, Shading::Texture, textured);
SOFTREND_BENCH(BM_FourViews, Shading::Flat, flat);
SOFTREND_BENCH(BM_FourViews, Shading::Texture, textured);

} // namespace
