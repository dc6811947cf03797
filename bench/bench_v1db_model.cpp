// TsModelUpdate on grid models of a wavy surface, as after one vertex-drag step of the editor:
// the rebuild (TS_MODU_VERTICES) and the in-place refresh of positions. Faces are spread over four
// materials in bands, as textured models are, so every group's edges fit their 16-bit numbers.
// Targets: a 10,000-face rebuild under 3 ms, 65,000 faces under 25 ms; the complexity fit over
// the sizes should read N lgN.
//
// Loading a binary model file of 65,000 vertices and 65,000 faces (with map co-ordinates and four
// face materials, so every chunk of a saved model is read), against reading the same file's bytes
// into memory through the engine's file system in the same run: the difference is the cost of the
// chunk handlers. Target: the load under 50 ms.
#include "tessera.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Engine
{
    Engine() { TsBegin(); }
    ~Engine() { TsEnd(); }
};

// A grid of about nfaces triangles (two per cell), heights on a wave, smoothing group 1.
ts_model* Grid(int nfaces, ts_material* const* materials)
{
    int cells = nfaces / 2;
    int w = (int)std::sqrt((double)cells);
    int h = cells / w;
    ts_model* m = TsModelAllocate("grid", (w + 1) * (h + 1), 2 * w * h);
    m->flags = TS_MODF_UPDATEABLE;
    for (int y = 0; y <= h; y++) {
        for (int x = 0; x <= w; x++) {
            ts_vertex& v = m->vertices[y * (w + 1) + x];
            v.p.v[0] = (float)x;
            v.p.v[1] = (float)y;
            v.p.v[2] = std::sin(0.3f * x) * std::cos(0.2f * y);
            v.map.v[0] = x / (float)w;
            v.map.v[1] = y / (float)h;
        }
    }
    int f = 0;
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            uint16_t a = (uint16_t)(y * (w + 1) + x), b = (uint16_t)(a + 1);
            uint16_t c = (uint16_t)(a + w + 1), d = (uint16_t)(c + 1);
            ts_material* mat = materials[4 * y / h];
            const uint16_t tri[2][3] = {{a, b, d}, {a, d, c}};
            for (const auto& t : tri) {
                ts_face& face = m->faces[f++];
                for (int k = 0; k < 3; k++)
                    face.vertices[k] = t[k];
                face.smoothing = 1;
                face.material = mat;
            }
        }
    }
    return m;
}

void Run(benchmark::State& state, uint16_t flags)
{
    Engine engine;
    ts_material* materials[4];
    for (ts_material*& mat : materials)
        mat = TsMaterialAllocate("band");
    ts_model* m = Grid((int)state.range(0), materials);
    TsModelUpdate(m, TS_MODU_ALL);
    int step = 0;
    for (auto _ : state) {
        m->vertices[m->nvertices / 2].p.v[2] = 0.01f * (float)(step++ % 50); // the dragged vertex
        TsModelUpdate(m, flags);
        benchmark::DoNotOptimize(m->prepared);
    }
    state.SetComplexityN(state.range(0));
    state.counters["faces"] = m->nfaces;
}

void BM_ModelUpdateRebuild(benchmark::State& state)
{
    Run(state, TS_MODU_VERTICES);
}
BENCHMARK(BM_ModelUpdateRebuild)
    ->Arg(2500)
    ->Arg(10000)
    ->Arg(40000)
    ->Arg(65000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

void BM_ModelUpdateInPlace(benchmark::State& state)
{
    Run(state, TS_MODU_VERTEX_POSITIONS);
}
BENCHMARK(BM_ModelUpdateInPlace)->Arg(10000)->Arg(65000)->Unit(benchmark::kMillisecond);

// [SECTION] Loading a model file

const int kFileCount = 65000;

// The file, written once per run into the temporary folder and removed at exit.
struct ModelFile
{
    std::string path;
    ModelFile()
    {
        path = (std::filesystem::temp_directory_path() /
                ("bench_model_" + std::to_string(getpid()) + ".dat"))
                   .string();
        ts_material* materials[4];
        const char* names[4] = {"road", "grass", "kerb", "wall"};
        for (int i = 0; i < 4; i++) {
            materials[i] = TsMaterialAllocate(names[i]);
            TsMaterialAdd(materials[i]);
        }
        // A strip: vertex i on a wave, face i the triangle of vertices i, i + 1, i + 2.
        ts_model* m = TsModelAllocate("strip", kFileCount, kFileCount);
        for (int i = 0; i < kFileCount; i++) {
            ts_vertex& v = m->vertices[i];
            v.p.v[0] = (float)(i / 2);
            v.p.v[1] = (float)(i % 2);
            v.p.v[2] = std::sin(0.01f * i);
            v.map.v[0] = (float)(i % 256) / 256.0f;
            v.map.v[1] = (float)(i % 2);
            ts_face& f = m->faces[i];
            for (int k = 0; k < 3; k++)
                f.vertices[k] = (uint16_t)((i + k) % kFileCount);
            f.smoothing = 1;
            f.material = materials[(4 * i) / kFileCount];
        }
        TsModelSave(path.c_str(), m);
        TsModelFree(m);
    }
    ~ModelFile() { std::filesystem::remove(path); }
};

const std::string& ModelFilePath()
{
    static ModelFile file; // made under the first benchmark's engine
    return file.path;
}

void BM_ModelFileLoad65k(benchmark::State& state)
{
    Engine engine;
    const std::string& path = ModelFilePath();
    size_t bytes = std::filesystem::file_size(path);
    for (auto _ : state) {
        ts_model* m = TsModelLoad(path.c_str());
        if (m == NULL || m->nfaces != kFileCount) {
            state.SkipWithError("the model did not load");
            break;
        }
        TsModelFree(m);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)bytes);
}
BENCHMARK(BM_ModelFileLoad65k)->Unit(benchmark::kMillisecond);

void BM_ModelFileReadBytes65k(benchmark::State& state)
{
    Engine engine;
    const std::string& path = ModelFilePath();
    size_t bytes = std::filesystem::file_size(path);
    std::vector<unsigned char> buffer(bytes);
    for (auto _ : state) {
        ts_file* f = TsFileOpenRead(path.c_str(), 0, NULL, NULL);
        if (f == NULL || TsFileRead(buffer.data(), 1, bytes, f) != bytes) {
            state.SkipWithError("the file did not read");
            break;
        }
        TsFileClose(f);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)bytes);
}
BENCHMARK(BM_ModelFileReadBytes65k)->Unit(benchmark::kMillisecond);

} // namespace
