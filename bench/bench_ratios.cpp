// The engine's speed against reference programs, one row per line, both sides measured in the
// same run by wall clock in alternating pairs (ours, then the reference): each row prints the
// median time of each side and the median of the pairs' ratios (reference time / ours; above 1
// means we are faster), with the goal beside it.
//
// - Deep scenes (RatioScenes.h) against an off-screen GL rasteriser, both on one thread: ours with
//   the renderer's thread setting at 1, the reference with LP_NUM_THREADS=1 (either environment
//   variable, TRELLIK_RENDER_THREADS or LP_NUM_THREADS, wins when set). bench_ratios_cores.cpp
//   compares the same scenes on every processor.
// - A binary model file of 65,000 faces loaded, against reading the same bytes through the
//   engine's file system; also one of 10,000 faces, as the C library's default heap settings
//   leave it and, at the end of the run, both under the heap settings the editor makes at
//   start-up (which then stay for the rest of the process, so they come last).
// - The prepared form of a model rebuilt (TsModelUpdate) at 10,000 and 65,000 faces, against its
//   goal in milliseconds.
// - A process importing a 1024 x 1024 24-bit BMP, against ImageMagick's convert turning the same
//   file into raw RGB (both started as processes and waited for).
#include "RatioScenes.h"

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

using xcheck::Shading;

namespace {

using ratio_scenes::BM_DeepScene;
using ratio_scenes::Median;
using ratio_scenes::Now;
using ratio_scenes::Pairs;

// Ours on one thread: the table compares one core with one core.
[[maybe_unused]] const bool kOneThread = (SoftRendererThreadsSet(1), true);

// [SECTION] Deep scenes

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
