// What the two comparison tables share (bench_ratios.cpp on one thread, bench_ratios_cores.cpp on
// every processor): timing in alternating pairs, and the scenes drawn by the software renderer and
// by an off-screen GL rasteriser.
//
// - Pairs runs ours and the reference alternately, one pair per benchmark iteration, and reports
//   the median time of each side by wall clock, the median of the pairs' ratios (reference time /
//   ours; above 1 means we are faster) and the goal; also the processor time of our calling thread
//   and of our whole process while ours ran (the reference is idle then).
// - Deep scenes at 1280 x 1024, RGB 565 with a 16-bit depth buffer, depth test on: layers of
//   triangles at shuffled depths, each layer a little tilted, so that most fragments fail the
//   depth test and depth changes along the rows. Vertices lie on pixel centres, so both sides
//   cover the same pixels: one layer's coverage is compared and printed (`cover_diff_pct`). A
//   frame is clear and draw (GL: and glFinish).
// - Four views: a textured terrain of 50,000 triangles drawn into four views of 640 x 512 that are
//   parts of one buffer (three parallel, one perspective), the clear included.
#pragma once

#include "softrend_reference.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ratio_scenes {

using xcheck::GlReference;
using xcheck::PreparedTriangles;
using xcheck::Shading;
using xcheck::SoftTarget;
using xcheck::Triangle;
using xcheck::Vertex;

inline double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

inline double CpuClock(clockid_t clock)
{
    timespec t;
    clock_gettime(clock, &t);
    return (double)t.tv_sec + 1e-9 * (double)t.tv_nsec;
}

inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// Runs ours and the reference alternately, one pair per benchmark iteration, and reports the
// medians. The benchmark's own time is ours. ours_cpu_ms is our calling thread's processor time
// (what a busy machine does not take from it), ours_all_cpu_ms that of every thread of ours.
inline void Pairs(benchmark::State& state, const std::function<bool()>& ours,
                  const std::function<bool()>& reference, double goal)
{
    std::vector<double> t_ours, t_ref, ratios, cpu_ours, cpu_all;
    for (auto _ : state) {
        const double c0 = CpuClock(CLOCK_THREAD_CPUTIME_ID);
        const double p0 = CpuClock(CLOCK_PROCESS_CPUTIME_ID);
        double t0 = Now();
        if (!ours()) {
            state.SkipWithError("our side failed");
            return;
        }
        double t1 = Now();
        cpu_ours.push_back(CpuClock(CLOCK_THREAD_CPUTIME_ID) - c0);
        cpu_all.push_back(CpuClock(CLOCK_PROCESS_CPUTIME_ID) - p0);
        if (!reference()) {
            state.SkipWithError("the reference failed");
            return;
        }
        double t2 = Now();
        state.SetIterationTime(t1 - t0);
        t_ours.push_back(t1 - t0);
        t_ref.push_back(t2 - t1);
        ratios.push_back((t2 - t1) / (t1 - t0));
    }
    state.counters["ours_ms"] = 1000 * Median(t_ours);
    state.counters["ours_cpu_ms"] = 1000 * Median(cpu_ours);
    state.counters["ours_all_cpu_ms"] = 1000 * Median(cpu_all);
    state.counters["ref_ms"] = 1000 * Median(t_ref);
    state.counters["ratio"] = Median(ratios);
    state.counters["goal"] = goal;
}

// [SECTION] Deep scenes

constexpr int kWidth = 1280;
constexpr int kHeight = 1024;
constexpr int kTextureSize = 256;

struct Scene
{
    SoftTarget soft;
    GlReference gl;
    std::string error;
    ts_pixelmap* map = NULL;
    ts_material* material = NULL;
    std::vector<uint16_t> texels;

    Scene()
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
                texels[(size_t)j * kTextureSize + i] =
                    (uint16_t)((i >> 3) << 11 | (j >> 2) << 5 | (check ? 0x1F : 0x04));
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
        map->identifier = "ratios_texture";
        TsMapAdd(map);
        material = TsMaterialAllocate("ratios_textured");
        if (material == NULL) {
            error = "no material";
            return;
        }
        material->flags = TS_MATF_ALWAYS_VISIBLE;
        material->colour = 0xFFFFFF;
        material->colour_map = map;
        TsMaterialAdd(material);
    }
    ~Scene()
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
};

inline Scene& TheScene()
{
    static std::unique_ptr<Scene> scene(new Scene);
    return *scene;
}

// count triangles: right triangles of cell_w x cell_h pixels (two per cell) in layers covering
// the screen, each layer shifted, at a shuffled depth and a little tilted.
inline std::vector<Triangle> Layers(int count, int cell_w, int cell_h)
{
    std::vector<Triangle> tris;
    tris.reserve((size_t)count);
    uint32_t seed = 2024;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return (double)(seed >> 8) / 16777216.0; // [0, 1)
    };
    const int columns = kWidth / cell_w - 1, rows = kHeight / cell_h - 1;
    for (int layer = 0; (int)tris.size() < count; layer++) {
        const int ox = (layer * 13) % cell_w, oy = (layer * 7) % cell_h;
        const double depth = -2 - 16 * next(); // view z between -2 and -18
        const double gx = 0.0004 * (next() - 0.5), gy = 0.0004 * (next() - 0.5); // per pixel
        for (int r = 0; r < rows && (int)tris.size() < count; r++)
            for (int c = 0; c < columns && (int)tris.size() < count; c++) {
                // Pixel centres of the cell's corners, as view co-ordinates.
                const int px0 = ox + c * cell_w, py0 = oy + r * cell_h;
                auto at = [&](int px, int py, uint32_t rgb) {
                    const float x = (float)(px - kWidth / 2), y = (float)(kHeight / 2 - py);
                    const float z =
                        (float)(depth + gx * (px - kWidth / 2) + gy * (py - kHeight / 2));
                    return Vertex{x, y, z, rgb, (float)px / 64, (float)py / 64};
                };
                const Vertex a = at(px0, py0, 0xFF2000), b = at(px0 + cell_w, py0, 0x20FF00),
                             cc = at(px0 + cell_w, py0 + cell_h, 0x0020FF),
                             d = at(px0, py0 + cell_h, 0xF0F0F0);
                const uint32_t rgb =
                    (uint32_t)(layer * 0x1F3A57 + r * 0x0305 + c * 0x070301) & 0xFFFFFF;
                tris.push_back(Triangle{{a, b, cc}, rgb});
                if ((int)tris.size() < count)
                    tris.push_back(Triangle{{a, cc, d}, rgb ^ 0x404040});
            }
    }
    return tris;
}

// Pixels not of the clear colour after drawing tris on one side.
inline long Covered(Scene& s, const std::vector<Triangle>& tris, Shading shading, bool gl_side)
{
    long n = 0;
    if (gl_side) {
        s.gl.Load(tris, shading);
        s.gl.Clear();
        s.gl.Draw();
        std::vector<uint16_t> px((size_t)kWidth * kHeight);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, px.data());
        for (uint16_t p : px)
            n += p != 0;
        return n;
    }
    PreparedTriangles model;
    model.Build(tris, shading == Shading::Texture ? s.material : NULL);
    s.soft.Clear();
    s.soft.Draw(model.Model());
    for (int j = 0; j < kHeight; j++)
        for (int i = 0; i < kWidth; i++)
            n += SoftTarget::Pixel16(s.soft.screen, i, j) != 0;
    return n;
}

inline void BM_DeepScene(benchmark::State& state, int count, int cell_w, int cell_h,
                         Shading shading, double goal)
{
    Scene& s = TheScene();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    const std::vector<Triangle> tris = Layers(count, cell_w, cell_h);
    const ts_matrix4 projection = xcheck::ParallelMatrix(kWidth / 2, kHeight / 2, 1, 20);
    s.soft.SetOutput(s.soft.screen, s.soft.depth);
    s.soft.SetProjection(projection);
    s.soft.SetShading(shading);
    s.gl.SetViewport(0, 0, kWidth, kHeight);
    s.gl.SetProjection(projection);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    // One layer's coverage on both sides.
    const int per_layer = 2 * (kWidth / cell_w - 1) * (kHeight / cell_h - 1);
    const std::vector<Triangle> layer(tris.begin(),
                                      tris.begin() + std::min<size_t>(tris.size(), per_layer));
    const long soft_cover = Covered(s, layer, shading, false);
    const long gl_cover = Covered(s, layer, shading, true);

    PreparedTriangles model;
    model.Build(tris, shading == Shading::Texture ? s.material : NULL);
    s.gl.Load(tris, shading);
    s.gl.Clear();
    s.gl.Draw(); // the first draw of a state compiles its code
    s.gl.Finish();
    Pairs(
        state,
        [&]() {
            s.soft.Clear();
            return s.soft.Draw(model.Model());
        },
        [&]() {
            s.gl.Clear();
            s.gl.Draw();
            s.gl.Finish();
            return true;
        },
        goal);
    state.counters["cover_diff_pct"] =
        gl_cover > 0 ? 100.0 * std::fabs((double)(soft_cover - gl_cover)) / (double)gl_cover : 0;
    state.SetLabel(s.gl.RendererName());
}

// A row of the deep scenes (BM_DeepScene named without its namespace, as the row's name).
#define DEEP_SCENE(name, count, w, h, shading, goal)                                               \
    BENCHMARK_CAPTURE(BM_DeepScene, name, count, w, h, shading, goal)                              \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->UseManualTime()                                                                          \
        ->Iterations(9)

// [SECTION] Four views of a textured terrain

constexpr int kTerrainColumns = 200, kTerrainRows = 125; // 2 x 200 x 125 = 50,000 triangles

inline std::vector<Triangle> Terrain()
{
    auto height = [](float x, float z) {
        return 1.5f * std::sin(x * 0.7f) * std::cos(z * 0.5f) + 0.5f * std::sin(x * 2.3f + z);
    };
    auto at = [&](int c, int r) {
        const float x = -10 + 20.0f * (float)c / kTerrainColumns;
        const float z = -8 + 16.0f * (float)r / kTerrainRows;
        const float y = height(x, z);
        const uint32_t shade = (uint32_t)(128 + 40 * y) & 0xFF;
        return Vertex{x, y, z, shade << 16 | (255 - shade) << 8 | 96, (float)c / 8, (float)r / 8};
    };
    std::vector<Triangle> tris;
    tris.reserve((size_t)2 * kTerrainColumns * kTerrainRows);
    for (int r = 0; r < kTerrainRows; r++)
        for (int c = 0; c < kTerrainColumns; c++) {
            const uint32_t rgb = (uint32_t)(r * 2 + c) * 0x010305u & 0xFFFFFF;
            tris.push_back(Triangle{{at(c, r), at(c, r + 1), at(c + 1, r + 1)}, rgb});
            tris.push_back(Triangle{{at(c, r), at(c + 1, r + 1), at(c + 1, r)}, rgb ^ 0x204020});
        }
    return tris;
}

struct View
{
    int x, y; // top-left in the buffer
    ts_matrix34 model_to_view;
    ts_matrix4 view_to_screen;
};

// Rows of a row-vector matrix: where the world axes go, then the translation.
inline ts_matrix34 Rows(const float (&m)[4][3])
{
    ts_matrix34 out;
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 3; c++)
            out.m[r][c] = m[r][c];
    return out;
}

// The four quarters of a width x height buffer: top, front and side views, and one from above
// and in front looking down 35 degrees at the centre through a perspective camera.
inline std::vector<View> FourViews(int width, int height)
{
    const int w = width / 2, h = height / 2;
    const ts_matrix4 parallel = xcheck::ParallelMatrix(11, 11.0f * h / w, 1, 60);
    const float top[4][3] = {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {0, 0, -20}};
    const float front[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, -20}};
    const float side[4][3] = {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}, {0, 0, -20}};
    const float c = std::cos(0.61f), s = std::sin(0.61f);
    const float tilted[4][3] = {{1, 0, 0}, {0, c, s}, {0, -s, c}, {0, 0, -18}};
    return {
        {0, 0, Rows(top), parallel},
        {w, 0, Rows(front), parallel},
        {0, h, Rows(side), parallel},
        {w, h, Rows(tilted), xcheck::PerspectiveMatrix(8190, (float)w / h, 1, 60)},
    };
}

// The terrain drawn textured into the four views of the deep scenes' buffer, clear included.
inline void BM_FourViews(benchmark::State& state, double goal)
{
    Scene& s = TheScene();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    const std::vector<Triangle> tris = Terrain();
    const std::vector<View> views = FourViews(kWidth, kHeight);
    const int w = kWidth / 2, h = kHeight / 2;
    PreparedTriangles model;
    model.Build(tris, s.material);
    std::vector<ts_pixelmap*> colour, depth;
    for (const View& v : views) {
        colour.push_back(TsPixelmapAllocateSub(s.soft.screen, v.x, v.y, w, h));
        depth.push_back(TsPixelmapAllocateSub(s.soft.depth, v.x, v.y, w, h));
    }
    s.soft.SetShading(Shading::Texture);
    s.gl.Load(tris, Shading::Texture);
    auto gl_frame = [&]() {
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
        return true;
    };
    gl_frame(); // the first draw of a state compiles its code
    Pairs(
        state,
        [&]() {
            s.soft.Clear(0x2104);
            bool ok = true;
            for (size_t k = 0; k < views.size(); k++) {
                s.soft.SetOutput(colour[k], depth[k]);
                s.soft.SetP(TS_TOKEN_MATRIX, TS_TOKEN_MODEL_TO_VIEW_M34_F,
                            &views[k].model_to_view);
                s.soft.SetProjection(views[k].view_to_screen);
                ok = s.soft.Draw(model.Model()) && ok;
            }
            return ok;
        },
        gl_frame, goal);
    ts_matrix34 identity;
    TsMatrix34Identity(&identity);
    s.soft.SetP(TS_TOKEN_MATRIX, TS_TOKEN_MODEL_TO_VIEW_M34_F, &identity);
    s.soft.SetOutput(s.soft.screen, s.soft.depth);
    for (size_t k = 0; k < views.size(); k++) {
        TsPixelmapFree(colour[k]);
        TsPixelmapFree(depth[k]);
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 0);
    state.SetLabel(s.gl.RendererName());
}

} // namespace ratio_scenes
