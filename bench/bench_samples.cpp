// The sample track at benchmark sizes (50,000, 100,000 and 200,000 faces), made here by the
// sample generator into a temporary folder rather than kept in the tree:
// - MakeTrack: writing the whole track set;
// - LoadTrack: opening it through the engine's loaders (textures found by name beside the files,
//   materials, models registered and prepared, the actor hierarchy), the engine begun and ended
//   each time, as a document open does;
// - RenderTrack: one 640 x 480 RGB 565 frame of the whole track seen from above one corner,
//   through the built-in renderer, clears included.
#include "drivers/memdev.h"
#include "drivers/softrend.h"
#include "tessera.h"
#include "tools/make-samples/SampleMaker.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path g_textures; // where the texture hook looks

void* FindMap(const char* name)
{
    ts_pixelmap* pm = TsPixelmapLoad((g_textures / (std::string(name) + ".pix")).c_str());
    return pm != nullptr ? TsMapAdd(pm) : nullptr;
}

// One track per size, made on first use and removed at exit.
struct Tracks
{
    fs::path root =
        fs::temp_directory_path() / ("trellik-bench-samples-" + std::to_string(getpid()));
    std::map<int, fs::path> made;

    ~Tracks()
    {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // The track folder of about faces faces; empty when it cannot be made.
    fs::path Get(int faces, std::string* error)
    {
        auto it = made.find(faces);
        if (it != made.end())
            return it->second;
        const fs::path folder = root / std::to_string(faces);
        if (!samples::MakeTrackSample(folder.string(), faces, error))
            return fs::path();
        return made[faces] = folder / "track";
    }
};

Tracks& TheTracks()
{
    static Tracks tracks;
    return tracks;
}

template <class T> std::vector<T*> Sized(uint16_t n)
{
    return std::vector<T*>(n, nullptr);
}

// Opens the track's set in the running engine; its root actor, or null.
ts_actor* OpenTrack(const fs::path& track)
{
    g_textures = track;
    TsMapFindHook(FindMap);
    uint16_t n = 0;
    const std::string materials = (track / "TRACK.MAT").string();
    if (TsMaterialFileCount(materials.c_str(), &n) != 0)
        return nullptr;
    std::vector<ts_material*> mats = Sized<ts_material>(n);
    TsMaterialAddMany(mats.data(), int(TsMaterialLoadMany(materials.c_str(), mats.data(), n)));
    const std::string models = (track / "TRACK.DAT").string();
    if (TsModelFileCount(models.c_str(), &n) != 0)
        return nullptr;
    std::vector<ts_model*> mods = Sized<ts_model>(n);
    const uint32_t loaded = TsModelLoadMany(models.c_str(), mods.data(), n);
    for (uint32_t i = 0; i < loaded; ++i)
        mods[i]->flags |= TS_MODF_UPDATEABLE;
    TsModelAddMany(mods.data(), int(loaded));
    return TsActorLoad((track / "TRACK.ACT").string().c_str());
}

const std::vector<int64_t> kSizes = {50000, 100000, 200000};

void BM_MakeTrack(benchmark::State& state)
{
    const fs::path folder = TheTracks().root / ("make-" + std::to_string(state.range(0)));
    for (auto _ : state) {
        std::string error;
        if (!samples::MakeTrackSample(folder.string(), int(state.range(0)), &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
}
BENCHMARK(BM_MakeTrack)->ArgsProduct({kSizes})->Unit(benchmark::kMillisecond);

void BM_LoadTrack(benchmark::State& state)
{
    std::string error;
    const fs::path track = TheTracks().Get(int(state.range(0)), &error);
    if (track.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        TsBegin();
        ts_actor* root = OpenTrack(track);
        benchmark::DoNotOptimize(root);
        TsEnd();
        if (root == nullptr) {
            state.SkipWithError("the track did not open");
            break;
        }
    }
}
BENCHMARK(BM_LoadTrack)->ArgsProduct({kSizes})->Unit(benchmark::kMillisecond);

void BM_RenderTrack(benchmark::State& state)
{
    std::string error;
    const fs::path track = TheTracks().Get(int(state.range(0)), &error);
    if (track.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    MemoryDeviceRegister();
    SoftRendererRegister();
    TsBegin();
    ts_pixelmap* screen = nullptr;
    TsDevBegin(&screen, "MEMORY,w=640,h=480,b=16");
    TsZbBegin();
    ts_pixelmap* depth = screen != nullptr ? TsPixelmapMatch(screen, TS_PMMATCH_DEPTH_16) : nullptr;
    ts_actor* root = OpenTrack(track);
    if (screen == nullptr || depth == nullptr || root == nullptr) {
        state.SkipWithError("the renderer or the track did not start");
    } else {
        screen->origin_x = depth->origin_x = 320;
        screen->origin_y = depth->origin_y = 240;
        ts_actor* world = TsActorAllocate(TS_ACTOR_NONE, nullptr);
        TsActorAdd(world, root);
        // A camera above one corner of the ground looking at the middle of the circuit.
        ts_actor* camera = TsActorAdd(world, TsActorAllocate(TS_ACTOR_CAMERA, nullptr));
        ts_camera* c = static_cast<ts_camera*>(camera->type_data);
        c->type = TS_CAMERA_PERSPECTIVE;
        c->hither_z = 0.5f;
        c->yon_z = 600.0f;
        c->aspect = 640.0f / 480.0f;
        const float eye[3] = {140.0f, 90.0f, -140.0f};
        float back[3] = {eye[0], eye[1], eye[2]};
        const float len = std::sqrt(back[0] * back[0] + back[1] * back[1] + back[2] * back[2]);
        for (float& v : back)
            v /= len;
        float right[3] = {back[2], 0.0f, -back[0]};
        const float rl = std::sqrt(right[0] * right[0] + right[2] * right[2]);
        right[0] /= rl;
        right[2] /= rl;
        const float up[3] = {back[1] * right[2] - back[2] * right[1],
                             back[2] * right[0] - back[0] * right[2],
                             back[0] * right[1] - back[1] * right[0]};
        camera->t.type = TS_TRANSFORM_MATRIX34;
        std::memcpy(camera->t.t.mat.m[0], right, sizeof right);
        std::memcpy(camera->t.t.mat.m[1], up, sizeof up);
        std::memcpy(camera->t.t.mat.m[2], back, sizeof back);
        std::memcpy(camera->t.t.mat.m[3], eye, sizeof eye);
        ts_actor* light = TsActorAdd(world, TsActorAllocate(TS_ACTOR_LIGHT, nullptr));
        static_cast<ts_light*>(light->type_data)->type = TS_LIGHT_DIRECT;
        light->t.t.mat = camera->t.t.mat;
        TsLightEnable(light);
        for (auto _ : state) {
            TsPixelmapFill(screen, 0);
            TsPixelmapFill(depth, 0xFFFFFFFF);
            TsZbSceneRender(world, camera, screen, depth);
            benchmark::ClobberMemory();
        }
    }
    TsZbEnd();
    TsEnd();
    TsImageBuiltinRemove("softrend");
    TsImageBuiltinRemove("MEMORY");
}
BENCHMARK(BM_RenderTrack)->ArgsProduct({kSizes})->Unit(benchmark::kMillisecond);

} // namespace
