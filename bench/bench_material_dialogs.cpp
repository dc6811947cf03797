// The material dialogs' two costs the user waits for:
// - opening the material browser over 500 materials (half of them textured with 64 x 64 maps, the
//   rest shown as colour swatches) in the root and four folders: one 32 x 32 picture per material
//   and a tab per folder. Aim: under 300 ms.
// - one step of the material editor's lighting slider: the working copy prepared again and a new
//   128 x 128 preview rendered, as every notification of a drag does. Aim: under 5 ms, so the
//   slider never lags.
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM names another.
#include "app/dialogs/MaterialSelectionDialog.h"
#include "app/document/MaterialObject.h"
#include "app/document/PixelmapObject.h"
#include "app/document/TrellikDoc.h"
#include "app/render/RenderEngine.h"
#include "app/tools/MaterialEditorModel.h"
#include "memdev.h"
#include "softrend.h"
#include "tessera.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kMaterials = 500;
constexpr int kFolders = 4;
constexpr uint16_t kMapSize = 64;

struct Setup
{
    std::string error;
    CTrellikDoc* doc = nullptr;
    ts_pixelmap* screen = nullptr;

    Setup()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "bench_material_dialogs";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        const std::filesystem::path config =
            std::filesystem::temp_directory_path() / "trellik-bench-material-dialogs";
        std::filesystem::create_directories(config);
        setenv("TRELLIK_CONFIG_HOME", config.c_str(), 1);
        MemoryDeviceRegister();
        SoftRendererRegister();
        if (TsBegin() != TS_RESULT_OK ||
            TsDevBegin(&screen, "MEMORY,w=64,h=64,b=16") != TS_RESULT_OK) {
            error = "the engine did not start";
            return;
        }
        TsZbBegin();
        doc = new CTrellikDoc();
        CMaterialObject* folders[kFolders + 1] = {nullptr};
        for (int f = 1; f <= kFolders; f++) {
            folders[f] = new CMaterialObject;
            folders[f]->MakeFolder();
            folders[f]->SetName(("folder" + std::to_string(f)).c_str());
            doc->AddMaterial(nullptr, folders[f]);
        }
        for (int i = 0; i < kMaterials; i++) {
            const std::string name = "material" + std::to_string(i);
            CMaterialObject* item = doc->CreateMaterial(name.c_str(), folders[i % (kFolders + 1)]);
            item->GetMaterial()->colour = uint32_t(i) * 0x010305u;
            if (i % 2 == 0) {
                ts_pixelmap* map =
                    TsPixelmapAllocate(TS_PMT_RGB_565, kMapSize, kMapSize, nullptr, 0);
                map->identifier = TsResStrDup(map, ("map" + std::to_string(i)).c_str());
                TsPixelmapFill(map, uint32_t(i * 97));
                auto* texture = new CPixelmapObject(map, kPixelmapKindTexture);
                doc->AddPixelmap(nullptr, texture);
                item->SetColourMap(texture);
            }
        }
    }
};

Setup& TheSetup()
{
    static Setup setup;
    return setup;
}

void BM_OpenMaterialBrowser(benchmark::State& state)
{
    Setup& s = TheSetup();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    for (auto _ : state) {
        auto* dialog =
            new CMaterialSelectionDialog(s.doc->GetMaterialRoot(), s.doc, nullptr, nullptr);
        dialog->Create();
        QApplication::processEvents();
        state.PauseTiming();
        if (dialog->GetTabCount() != kFolders + 1)
            state.SkipWithError("the browser does not show every folder");
        delete dialog;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenMaterialBrowser)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_EditorSliderStep(benchmark::State& state)
{
    Setup& s = TheSetup();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    CMaterialObject* item = s.doc->GetMaterialRoot()->FindByName("material0");
    MaterialEditorModel model(item, s.doc);
    model.OnInitDialog();
    model.ChoosePanel(MaterialEditorPanel::Lighting);
    int step = 0;
    for (auto _ : state)
        model.OnHScroll(MaterialSlider::Ambient, step++ % 101);
    if (model.GetPreview() == nullptr)
        state.SkipWithError("no preview was rendered");
}
BENCHMARK(BM_EditorSliderStep)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
