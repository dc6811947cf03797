// Preprocessing a generated track by each method, files written. The track is eight models of
// wavy ground side by side, four materials, from 25,000 to 200,000 faces in all (the largest more
// than one model can hold, so the quadtree takes the faces of every model in the track's space).
// - Columns: PreprocessColumns on 16 by 16 columns with smoothing groups, the four files written.
// - Quadtree: the subdivision (at most 128 faces a node, depth 8), the encoding into actors,
//   smoothing groups for every leaf, and the four files.
// Targets: under 10 s per method at 200,000 faces on one core, growing as n log n or better.
#include "app/glue/ActorTreeStats.h"
#include "app/glue/EngineLayer.h"
#include "app/glue/GlueState.h"
#include "app/preprocess/Preproc.h"
#include "app/preprocess/SubdivisionTree.h"
#include "app/preprocess/TreeEncoding.h"
#include "app/tools/SmoothingGroups.h"
#include "tessera.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace {

void Quiet(const char*) {}
const ts_diaghandler kQuietHandler = {"benchmark handler", Quiet, Quiet};

struct Engine
{
    Engine()
    {
        TsDiagHandlerSet(&kQuietHandler);
        TsBegin();
        ResetGlueState();
    }
    ~Engine()
    {
        ResetGlueState();
        TsEnd();
    }
};

struct Folder
{
    std::filesystem::path path;
    Folder()
    {
        path = std::filesystem::temp_directory_path() / "trellik-bench-preprocess";
        std::filesystem::create_directories(path);
    }
    ~Folder() { std::filesystem::remove_all(path); }
};

constexpr int kTiles = 8;
constexpr int kTileWidth = 50; // squares across a tile

// A track of about `faces` faces: eight registered model actors, tiles of wavy ground.
ts_actor* MakeTrack(int faces)
{
    ts_material* materials[4];
    for (int i = 0; i < 4; ++i) {
        materials[i] = TsMaterialAllocate(("surface" + std::to_string(i)).c_str());
        TsMaterialAdd(materials[i]);
    }
    const int depth = faces / kTiles / (2 * kTileWidth);
    ts_actor* track = TsActorAllocate(TS_ACTOR_NONE, nullptr);
    track->identifier = TsResStrDup(track, "track");
    for (int tile = 0; tile < kTiles; ++tile) {
        const float x0 = float((tile % 4) * kTileWidth), z0 = float((tile / 4) * depth);
        const int w = kTileWidth, h = depth;
        ts_model* m =
            TsModelAllocate(("tile" + std::to_string(tile)).c_str(), (w + 1) * (h + 1), 2 * w * h);
        m->flags = TS_MODF_UPDATEABLE;
        for (int z = 0; z <= h; ++z)
            for (int x = 0; x <= w; ++x) {
                ts_vertex& v = m->vertices[z * (w + 1) + x];
                const float px = x0 + float(x), pz = z0 + float(z);
                v.p = ts_vector3{{px, 2.0f * std::sin(0.3f * px) * std::cos(0.2f * pz), pz}};
                v.map = ts_vector2{{px / 8.0f, pz / 8.0f}};
            }
        int f = 0;
        for (int z = 0; z < h; ++z)
            for (int x = 0; x < w; ++x) {
                const uint16_t a = uint16_t(z * (w + 1) + x), b = uint16_t(a + 1);
                const uint16_t c = uint16_t(a + w + 1), d = uint16_t(c + 1);
                const uint16_t tri[2][3] = {{a, c, b}, {b, c, d}};
                for (const auto& t : tri) {
                    for (int k = 0; k < 3; ++k)
                        m->faces[f].vertices[k] = t[k];
                    m->faces[f].material = materials[(x / 5 + z / 5) % 4];
                    ++f;
                }
            }
        TsModelAdd(m);
        ts_actor* a = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
        a->identifier = TsResStrDup(a, ("tile" + std::to_string(tile)).c_str());
        a->model = m;
        TsActorAdd(track, a);
    }
    return track;
}

void BM_PreprocessColumns(benchmark::State& state)
{
    Folder folder;
    for (auto _ : state) {
        state.PauseTiming();
        Engine engine;
        ts_actor* track = MakeTrack(int(state.range(0)));
        ColumnParams params;
        params.baseName = "track";
        params.outputFolder = folder.path.string();
        params.ncolumns_x = 16;
        params.ncolumns_z = 16;
        params.bufferSpace = 1.0f;
        params.kerbMaxAspect = 80.0f;
        params.kerbMaxHeight = 0.08f;
        params.smoothing = 1;
        state.ResumeTiming();

        ts_actor* root = nullptr;
        if (PreprocessColumns(track, &params, nullptr, 0, &root) != kColumnRunDone)
            state.SkipWithError("the column method stopped");

        state.PauseTiming();
        TsActorFree(root);
        TsActorFree(track);
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PreprocessColumns)
    ->RangeMultiplier(2)
    ->Range(25000, 200000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

void BM_PreprocessQuadtree(benchmark::State& state)
{
    Folder folder;
    const std::string base = (folder.path / "track").string();
    for (auto _ : state) {
        state.PauseTiming();
        Engine engine;
        ts_actor* track = MakeTrack(int(state.range(0)));
        state.ResumeTiming();

        SubdivisionTree* tree =
            SubdivideTrack(track, SubdivisionSettings{kSubdivideQuadtree, 0.0f, 128, 8});
        if (tree == nullptr) {
            state.SkipWithError("the subdivision stopped");
            break;
        }
        ts_actor* root = EncodeTreeNode(tree, tree->root);
        ActorTreeStats stats{};
        stats.flags = kStatsModels;
        CollectActorTreeStats(root, &stats);
        for (uint32_t i = 0; i < stats.modelCount; ++i)
            CalculateModelSmoothingGroups(stats.models[i]);
        FreeActorTreeStats(&stats);
        stats = ActorTreeStats{};
        stats.flags = kStatsModels | kStatsMaterials | kStatsMaps;
        CollectActorTreeStats(root, &stats);
        SaveMaterialFile((base + ".mat").c_str(), stats.materials, uint16_t(stats.materialCount));
        if (stats.mapCount > 0)
            SavePixelmapFile((base + ".pix").c_str(), stats.maps, uint16_t(stats.mapCount));
        SaveModelFile((base + ".dat").c_str(), stats.models, uint16_t(stats.modelCount));
        SaveActorFile((base + ".act").c_str(), root);
        FreeActorTreeStats(&stats);

        state.PauseTiming();
        FreeSubdivisionTree(tree);
        TsActorFree(root);
        TsActorFree(track);
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PreprocessQuadtree)
    ->RangeMultiplier(2)
    ->Range(25000, 200000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

} // namespace
