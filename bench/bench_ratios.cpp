// The engine's speed against reference programs, one row per line, both sides measured in the
// same run by wall clock in alternating pairs (ours, then the reference): each row prints the
// median time of each side and the median of the pairs' ratios (reference time / ours; above 1
// means we are faster), with the goal beside it.
//
// - Deep scenes at 1280 x 1024, RGB 565 with a 16-bit depth buffer, depth test on, against an
//   off-screen GL rasteriser on one thread (LP_NUM_THREADS=1 unless the environment says
//   otherwise). Layers of triangles at shuffled depths, each layer a little tilted, so that most
//   fragments fail the depth test and depth changes along the rows. Vertices lie on pixel centres,
//   so both sides cover the same pixels: one layer's coverage is compared and printed
//   (`cover_diff_pct`). A frame is clear and draw (GL: and glFinish).
// - A binary model file of 65,000 faces loaded, against reading the same bytes through the
//   engine's file system; also one of 10,000 faces, as the C library's default heap settings
//   leave it and, at the end of the run, both under the heap settings the editor makes at
//   start-up (which then stay for the rest of the process, so they come last).
// - The prepared form of a model rebuilt (TsModelUpdate) at 10,000 and 65,000 faces, against its
//   goal in milliseconds.
// - A process importing a 1024 x 1024 24-bit BMP, against ImageMagick's convert turning the same
//   file into raw RGB (both started as processes and waited for).
#include "softrend_reference.h"

#include "platform/HeapSettings.h"
#include "tessera.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <ctime>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

using xcheck::GlReference;
using xcheck::PreparedTriangles;
using xcheck::Shading;
using xcheck::SoftTarget;
using xcheck::Triangle;
using xcheck::Vertex;

namespace {

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The calling thread's processor time: ours runs on it alone, so this shows our cost on a busy
// machine (the ratios are taken by wall clock, as the reference works on a thread of its own).
double ThreadCpu()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec + 1e-9 * (double)t.tv_nsec;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// Runs ours and the reference alternately, one pair per benchmark iteration, and reports the
// medians. The benchmark's own time is ours.
void Pairs(benchmark::State& state, const std::function<bool()>& ours,
           const std::function<bool()>& reference, double goal)
{
    std::vector<double> t_ours, t_ref, ratios, cpu_ours;
    for (auto _ : state) {
        const double c0 = ThreadCpu();
        double t0 = Now();
        if (!ours()) {
            state.SkipWithError("our side failed");
            return;
        }
        double t1 = Now();
        cpu_ours.push_back(ThreadCpu() - c0);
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

Scene& TheScene()
{
    static std::unique_ptr<Scene> scene(new Scene);
    return *scene;
}

// count triangles: right triangles of cell_w x cell_h pixels (two per cell) in layers covering
// the screen, each layer shifted, at a shuffled depth and a little tilted.
std::vector<Triangle> Layers(int count, int cell_w, int cell_h)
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
                    const float z = (float)(depth + gx * (px - kWidth / 2) + gy * (py - kHeight / 2));
                    return Vertex{x, y, z, rgb, (float)px / 64, (float)py / 64};
                };
                const Vertex a = at(px0, py0, 0xFF2000), b = at(px0 + cell_w, py0, 0x20FF00),
                             cc = at(px0 + cell_w, py0 + cell_h, 0x0020FF),
                             d = at(px0, py0 + cell_h, 0xF0F0F0);
                const uint32_t rgb = (uint32_t)(layer * 0x1F3A57 + r * 0x0305 + c * 0x070301) &
                                     0xFFFFFF;
                tris.push_back(Triangle{{a, b, cc}, rgb});
                if ((int)tris.size() < count)
                    tris.push_back(Triangle{{a, cc, d}, rgb ^ 0x404040});
            }
    }
    return tris;
}

// Pixels not of the clear colour after drawing tris on one side.
long Covered(Scene& s, const std::vector<Triangle>& tris, Shading shading, bool gl_side)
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

void BM_DeepScene(benchmark::State& state, int count, int cell_w, int cell_h, Shading shading,
                  double goal)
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
    const std::vector<Triangle> layer(tris.begin(), tris.begin() + std::min<size_t>(tris.size(), per_layer));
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

#define DEEP_SCENE(name, count, w, h, shading, goal)                                               \
    BENCHMARK_CAPTURE(BM_DeepScene, name, count, w, h, shading, goal)                              \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->UseManualTime()                                                                          \
        ->Iterations(9)

DEEP_SCENE(gouraud_50k_64x51, 50000, 64, 51, Shading::Gouraud, 1.5);
DEEP_SCENE(flat_50k_64x51, 50000, 64, 51, Shading::Flat, 1.5);
DEEP_SCENE(textured_50k_64x51, 50000, 64, 51, Shading::Texture, 1.5);
DEEP_SCENE(small_200k_8x8, 200000, 8, 8, Shading::Gouraud, 2.0);
DEEP_SCENE(huge_2k_640x512, 2000, 640, 512, Shading::Flat, 1.5);

// [SECTION] Model files and the prepared form

struct Engine
{
    Engine() { TsBegin(); }
    ~Engine() { TsEnd(); }
};

std::string TempPath(const std::string& name)
{
    return (std::filesystem::temp_directory_path() /
            ("trellik_ratios_" + std::to_string(getpid()) + "_" + name))
        .string();
}

enum class Heap
{
    defaults, // as the C library starts
    editor,   // as the editor's start-up sets it
};

void BM_ModelFileLoad(benchmark::State& state, int kCount, Heap heap)
{
    if (heap == Heap::editor && !platform::KeepLargeBlocksForReuse()) {
        state.SkipWithError("the heap settings are not available");
        return;
    }
    Engine engine;
    const std::string path = TempPath("model.dat");
    ts_material* materials[4];
    const char* names[4] = {"road", "grass", "kerb", "wall"};
    for (int i = 0; i < 4; i++) {
        materials[i] = TsMaterialAllocate(names[i]);
        TsMaterialAdd(materials[i]);
    }
    // A strip: vertex i on a wave, face i the triangle of vertices i, i + 1, i + 2.
    ts_model* m = TsModelAllocate("strip", kCount, kCount);
    for (int i = 0; i < kCount; i++) {
        ts_vertex& v = m->vertices[i];
        v.p.v[0] = (float)(i / 2);
        v.p.v[1] = (float)(i % 2);
        v.p.v[2] = std::sin(0.01f * i);
        v.map.v[0] = (float)(i % 256) / 256.0f;
        v.map.v[1] = (float)(i % 2);
        ts_face& f = m->faces[i];
        for (int k = 0; k < 3; k++)
            f.vertices[k] = (uint16_t)((i + k) % kCount);
        f.smoothing = 1;
        f.material = materials[(4 * i) / kCount];
    }
    const bool saved = TsModelSave(path.c_str(), m) != 0;
    TsModelFree(m);
    if (!saved) {
        state.SkipWithError("the model file could not be written");
        return;
    }
    const size_t bytes = std::filesystem::file_size(path);
    std::vector<unsigned char> buffer(bytes);
    Pairs(
        state,
        [&]() {
            ts_model* loaded = TsModelLoad(path.c_str());
            const bool ok = loaded != NULL && loaded->nfaces == kCount;
            if (loaded != NULL)
                TsModelFree(loaded);
            return ok;
        },
        [&]() {
            ts_file* f = TsFileOpenRead(path.c_str(), 0, NULL, NULL);
            const bool ok = f != NULL && TsFileRead(buffer.data(), 1, bytes, f) == bytes;
            if (f != NULL)
                TsFileClose(f);
            benchmark::DoNotOptimize(buffer.data());
            return ok;
        },
        0.5);
    std::filesystem::remove(path);
    state.SetLabel(heap == Heap::editor ? "editor heap settings" : "default heap");
}
#define MODEL_FILE_LOAD(name, count, heap)                                                         \
    BENCHMARK_CAPTURE(BM_ModelFileLoad, name, count, heap)                                         \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->UseManualTime()                                                                          \
        ->Iterations(21)
// The C library adapts its default limits to the largest mapped block freed so far, so a row
// under the defaults depends on what ran before it in the process: the 10,000-face row runs
// before the 65,000-face one, whose blocks would raise the limits above its own.
MODEL_FILE_LOAD(faces_10k, 10000, Heap::defaults);
MODEL_FILE_LOAD(faces_65k, 65000, Heap::defaults);

// A grid of about nfaces triangles (two per cell) on a wave, faces in four material bands.
ts_model* Grid(int nfaces, ts_material* const* materials)
{
    const int cells = nfaces / 2;
    const int w = (int)std::sqrt((double)cells);
    const int h = cells / w;
    ts_model* m = TsModelAllocate("grid", (w + 1) * (h + 1), 2 * w * h);
    m->flags = TS_MODF_UPDATEABLE;
    for (int y = 0; y <= h; y++)
        for (int x = 0; x <= w; x++) {
            ts_vertex& v = m->vertices[y * (w + 1) + x];
            v.p.v[0] = (float)x;
            v.p.v[1] = (float)y;
            v.p.v[2] = std::sin(0.3f * x) * std::cos(0.2f * y);
            v.map.v[0] = x / (float)w;
            v.map.v[1] = y / (float)h;
        }
    int f = 0;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const uint16_t a = (uint16_t)(y * (w + 1) + x), b = (uint16_t)(a + 1);
            const uint16_t c = (uint16_t)(a + w + 1), d = (uint16_t)(c + 1);
            const uint16_t tri[2][3] = {{a, b, d}, {a, d, c}};
            for (const auto& t : tri) {
                ts_face& face = m->faces[f++];
                for (int k = 0; k < 3; k++)
                    face.vertices[k] = t[k];
                face.smoothing = 1;
                face.material = materials[4 * y / h];
            }
        }
    return m;
}

// The rebuild after one vertex drag; ratio = goal / time, so that above 1 meets the goal.
void BM_ModelUpdateRebuild(benchmark::State& state, int faces, double goal_ms)
{
    Engine engine;
    ts_material* materials[4];
    for (ts_material*& mat : materials)
        mat = TsMaterialAllocate("band");
    ts_model* m = Grid(faces, materials);
    TsModelUpdate(m, TS_MODU_ALL);
    std::vector<double> times;
    int step = 0;
    for (auto _ : state) {
        m->vertices[m->nvertices / 2].p.v[2] = 0.01f * (float)(step++ % 50);
        const double t0 = Now();
        TsModelUpdate(m, TS_MODU_VERTICES);
        const double t1 = Now();
        benchmark::DoNotOptimize(m->prepared);
        state.SetIterationTime(t1 - t0);
        times.push_back(t1 - t0);
    }
    state.counters["ours_ms"] = 1000 * Median(times);
    state.counters["goal_ms"] = goal_ms;
    state.counters["ratio"] = goal_ms / (1000 * Median(times));
    TsModelFree(m);
    for (ts_material* mat : materials)
        TsMaterialFree(mat);
}
BENCHMARK_CAPTURE(BM_ModelUpdateRebuild, faces_10k, 10000, 3.0)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(41);
BENCHMARK_CAPTURE(BM_ModelUpdateRebuild, faces_65k, 65000, 25.0)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(15);

// [SECTION] Importing an image in a process of its own

bool Run(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(NULL);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    const int err = posix_spawn(&pid, argv[0], &actions, NULL, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0)
        return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_ImportBmpProcess(benchmark::State& state)
{
    if (!std::filesystem::exists("/usr/bin/convert")) {
        state.SkipWithError("ImageMagick (/usr/bin/convert) is not installed");
        return;
    }
    constexpr uint32_t kSide = 1024;
    const std::string path = TempPath("image.bmp"), out = TempPath("image.rgb");
    std::vector<uint8_t> v = {'B', 'M'};
    auto put16 = [&v](uint32_t x) {
        v.push_back((uint8_t)x);
        v.push_back((uint8_t)(x >> 8));
    };
    auto put32 = [&](uint32_t x) {
        put16(x & 0xFFFF);
        put16(x >> 16);
    };
    put32(54 + kSide * kSide * 3);
    put32(0);
    put32(54);
    put32(40);
    put32(kSide);
    put32(kSide);
    put16(1);
    put16(24);
    for (int i = 0; i < 6; i++)
        put32(0);
    uint32_t seed = 12345;
    for (uint32_t y = 0; y < kSide; y++)
        for (uint32_t x = 0; x < kSide; x++) {
            seed = seed * 1103515245u + 12345u;
            v.push_back((uint8_t)(x + (seed >> 28)));
            v.push_back((uint8_t)y);
            v.push_back((uint8_t)(x ^ y));
        }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == NULL || std::fwrite(v.data(), 1, v.size(), f) != v.size()) {
        if (f != NULL)
            std::fclose(f);
        state.SkipWithError("the BMP file could not be written");
        return;
    }
    std::fclose(f);
    Pairs(
        state, [&]() { return Run({IMPORT_IMAGE_PROGRAM, path}); },
        [&]() { return Run({"/usr/bin/convert", path, "-depth", "8", "rgb:" + out}); }, 3.0);
    std::filesystem::remove(path);
    std::filesystem::remove(out);
}
BENCHMARK(BM_ImportBmpProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);


// [SECTION] Under the editor's heap settings (last: they stay for the rest of the process)

MODEL_FILE_LOAD(faces_10k_editor_heap, 10000, Heap::editor);
MODEL_FILE_LOAD(faces_65k_editor_heap, 65000, Heap::editor);

} // namespace
