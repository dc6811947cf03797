// RenderEngine::RenderViews of four viewports (1280 x 1024 in all, four 640 x 512 quarters) over
// a lit, textured sphere of about 50,000 triangles seen by the Right, Top, Front and 3D cameras:
// every viewport cleared, rendered, outlined and labelled, and the back buffer presented, on the
// headless device. Target: under 50 ms a frame on one core.
#include "app/render/RenderEngine.h"
#include "drivers/memdev.h"
#include "drivers/softrend.h"
#include "tessera.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Builds a lit, textured sphere, starts a RenderEngine on the memory device with the software
// renderer, and times RenderViews over all four viewports. TheSetup makes one Setup on first use
// and keeps it for the rest of the run. Setup reports failure through its error string rather than
// throwing, and the benchmark skips when that string is set. Before any timing, Setup renders one
// frame and checks that every quarter shows something.
constexpr int kWidth = 1280;
constexpr int kHeight = 1024;
constexpr int kSlices = 158; // 2 x 158 x 157 = 49,612 triangles
constexpr int kStacks = 158;
constexpr float kRadius = 10.0f;
constexpr int kTextureSize = 256;

ts_model* Sphere(ts_material* material)
{
    const int columns = kSlices + 1;
    // 159 x 159 = 25,281 vertices, few enough for the uint16_t indices below; the face count
    // leaves out one triangle per quad in the two pole rows.
    ts_model* m = TsModelAllocate("sphere", columns * (kStacks + 1), 2 * kSlices * (kStacks - 1));
    m->flags = TS_MODF_UPDATEABLE;
    for (int j = 0; j <= kStacks; j++)
        for (int i = 0; i <= kSlices; i++) {
            // theta runs from the top pole (y = +kRadius) to the bottom one. Column kSlices
            // repeats column 0's position with u = 1, so the texture closes its seam instead of
            // wrapping back through u = 0.
            const float theta = float(M_PI) * j / kStacks, phi = 2 * float(M_PI) * i / kSlices;
            ts_vertex& v = m->vertices[j * columns + i];
            v.p = ts_vector3{{kRadius * std::sin(theta) * std::cos(phi), kRadius * std::cos(theta),
                              kRadius * std::sin(theta) * std::sin(phi)}};
            v.map = ts_vector2{{float(i) / kSlices, float(j) / kStacks}};
        }
    int f = 0;
    for (int j = 0; j < kStacks; j++)
        for (int i = 0; i < kSlices; i++) {
            const uint16_t a = uint16_t(j * columns + i), b = uint16_t(a + 1);
            const uint16_t c = uint16_t(a + columns), d = uint16_t(c + 1);
            // In row 0, a and b both sit on the top pole, so the first triangle would have no
            // area; in the last row, c and d share the bottom pole, so the second is left out.
            if (j > 0) {
                m->faces[f] = {};
                m->faces[f].vertices[0] = a;
                m->faces[f].vertices[1] = b;
                m->faces[f].vertices[2] = c;
                m->faces[f++].material = material;
            }
            if (j < kStacks - 1) {
                m->faces[f] = {};
                m->faces[f].vertices[0] = b;
                m->faces[f].vertices[1] = d;
                m->faces[f].vertices[2] = c;
                m->faces[f++].material = material;
            }
        }
    TsModelAdd(m);
    return m;
}

struct Setup
{
    std::string error;
    RenderEngine* engine = nullptr;

    Setup()
    {
        const std::filesystem::path config =
            std::filesystem::temp_directory_path() / "trellik-bench-render-views";
        std::filesystem::create_directories(config);
        setenv("TRELLIK_CONFIG_HOME", config.c_str(), 1);
        // Both drivers must be registered before the MEMORY setups are chosen and the device is
        // started.
        MemoryDeviceRegister();
        SoftRendererRegister();
        RenderEngine::BeginTessera();
        RenderEngine::SetDeviceSetups("MEMORY", "MEMORY");
        engine = new RenderEngine();
        if (engine->StartDevice(nullptr, kWidth, kHeight, nullptr) == 0) {
            error = "the device did not start";
            return;
        }

        ts_pixelmap* map =
            TsPixelmapAllocate(TS_PMT_RGB_565, kTextureSize, kTextureSize, nullptr, 0);
        for (int y = 0; y < kTextureSize; y++)
            for (int x = 0; x < kTextureSize; x++)
                TsPixelmapPixelSet(map, x, y,
                                   ((x >> 4) ^ (y >> 4)) & 1 ? 0xF800u | uint32_t(x >> 3)
                                                             : 0x07E0u | uint32_t(y >> 3));
        map->identifier = TsResStrDup(map, "bench_texture");
        TsMapAdd(map);
        ts_material* material = TsMaterialAllocate("bench_textured");
        material->flags = TS_MATF_LIGHT | TS_MATF_SMOOTH;
        material->colour = 0xFFFFFF;
        material->colour_map = map;
        TsMaterialAdd(material);

        ts_actor* world = TsActorAllocate(TS_ACTOR_NONE, nullptr);
        ts_actor* sphere = TsActorAdd(world, TsActorAllocate(TS_ACTOR_MODEL, nullptr));
        sphere->model = Sphere(material);
        sphere->material = material;
        engine->SetWorld(world);

        // The parallel views frame the sphere; the 3D camera stands closer.
        for (uint32_t kind : {kViewRight, kViewTop, kViewFront}) {
            ts_camera* c = static_cast<ts_camera*>(engine->GetCameraOfKind(kind)->type_data);
            c->height = 1.2f * kRadius;
        }
        // Places the 3D camera 40 units out, four radii from the sphere's centre.
        TsMatrix34Translate(&engine->GetCameraOfKind(kView3D)->t.t.mat, 0, 0, 40);
        engine->Resize(kWidth, kHeight, kWidth, kHeight);

        // Every viewport must show the sphere, or the timing would mean nothing.
        engine->RenderViews(kViewportsAll);
        // Centres of the four 640 x 512 quarters in screen pixels. They are shifted by the back
        // buffer's origin because pixel reads are origin-relative. A zero read means only the
        // clear colour is there.
        const int centres[4][2] = {{320, 256}, {960, 256}, {320, 768}, {960, 768}};
        ts_pixelmap* back = engine->GetBackBuffer();
        for (const auto& c : centres)
            if (TsPixelmapPixelGet(back, c[0] - back->origin_x, c[1] - back->origin_y) == 0)
                error = "a viewport does not show the sphere";
    }
};

Setup& TheSetup()
{
    // Built on first call and shared by every run of the benchmark. The engine is never deleted.
    static Setup setup;
    return setup;
}

void BM_RenderViewsFourViewports(benchmark::State& state)
{
    Setup& s = TheSetup();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    for (auto _ : state)
        s.engine->RenderViews(kViewportsAll);
    // Faces per frame, 2 x 158 x 157 = 49,612, as drawn in each of the four views.
    state.counters["triangles"] = 2.0 * kSlices * (kStacks - 1);
}
BENCHMARK(BM_RenderViewsFourViewports)->Unit(benchmark::kMillisecond);

} // namespace
