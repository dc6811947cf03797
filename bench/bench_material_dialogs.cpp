// The material dialogs' two costs the user waits for:
// - opening the material browser over 500 materials (half of them textured with 64 x 64 maps, the
//   rest shown as colour swatches) in the root and four folders: one 32 x 32 picture per material
//   and a tab per folder. Aim: under 300 ms.
// - one step of the material editor's lighting slider: the working copy prepared again and a new
//   128 x 128 preview rendered, as every notification of a drag does. Aim: under 5 ms, so the
//   slider never lags.
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM names another.
#include "MaterialBench.h"
#include "app/dialogs/MaterialSelectionDialog.h"
#include "app/render/RenderEngine.h"
#include "app/tools/MaterialEditorModel.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kMaterials = 500;
constexpr int kFolders = 4;

struct Setup
{
    std::string error;
    CTrellikDoc* doc = nullptr;
    ts_pixelmap* screen = nullptr;

    Setup()
    {
        error = StartMaterialBench("bench_material_dialogs", "trellik-bench-material-dialogs",
                                   &screen);
        if (!error.empty())
            return;
        doc = new CTrellikDoc();
        CMaterialObject* folders[kFolders + 1] = {nullptr};
        for (int f = 1; f <= kFolders; f++) {
            folders[f] = new CMaterialObject;
            folders[f]->MakeFolder();
            folders[f]->SetName(("folder" + std::to_string(f)).c_str());
            doc->AddMaterial(nullptr, folders[f]);
        }
        for (int i = 0; i < kMaterials; i++)
            AddBenchMaterial(doc, i, folders[i % (kFolders + 1)]);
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
