// The panes' costs the user waits for:
// - the material pane after Hint::MaterialsReloaded over a group of 1,000 materials (half of them
//   textured with 64 x 64 maps, the rest colour swatches the renderer draws), up to its first
//   paint: the rows and tiles rebuilt, the pictures of the tiles in view made. Each run starts from
//   materials that have made no thumbnail yet. Aim: under 100 ms.
// - one 60 x 60 material preview, the picture of an untextured tile. Aim: under 2 ms.
// - Hint::HierarchyRebuilt over 5,000 objects (1,000 top-level objects with four children each):
//   the overview tree rebuilt whole. Aim: under 200 ms.
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM names another.
#include "MaterialBench.h"
#include "app/dialogs/MaterialListBox.h"
#include "app/document/WorldObject.h"
#include "app/glue/Previews.h"
#include "app/shell/MView.h"
#include "app/shell/OverviewPage.h"
#include "app/shell/ProjectView.h"

#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int kMaterials = 1000;
constexpr int kTopObjects = 1000;
constexpr int kChildrenEach = 4;

struct Setup
{
    std::string error;
    ts_pixelmap* screen = nullptr;

    Setup() { error = StartMaterialBench("bench_panes", "trellik-bench-panes", &screen); }
};

Setup& TheSetup()
{
    static Setup setup;
    return setup;
}

// A document whose material root holds kMaterials leaves, every other one textured.
std::unique_ptr<CTrellikDoc> MaterialDocument()
{
    auto doc = std::make_unique<CTrellikDoc>();
    for (int i = 0; i < kMaterials; i++)
        AddBenchMaterial(doc.get(), i, nullptr);
    return doc;
}

void BM_MaterialPaneReloadAndFirstPaint(benchmark::State& state)
{
    Setup& s = TheSetup();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    bool wrong = false;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CTrellikDoc> doc = MaterialDocument();
        auto pane = std::make_unique<CMView>(doc.get());
        pane->OnInitialUpdate();
        pane->resize(800, 100);
        pane->show();
        QApplication::processEvents();
        state.ResumeTiming();

        doc->UpdateAllViews(nullptr, Hint::MaterialsReloaded);
        pane->GetMaterialList()->viewport()->grab();

        state.PauseTiming();
        CMaterialListBox* box = pane->GetMaterialList();
        if (box->GetCount() != kMaterials || !box->HasPicture(0) || box->HasPicture(kMaterials - 1))
            wrong = true;
        pane.reset();
        doc.reset();
        state.ResumeTiming();
    }
    if (wrong)
        state.SkipWithError("the pane does not show the group as expected");
}
BENCHMARK(BM_MaterialPaneReloadAndFirstPaint)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_MaterialPreview60(benchmark::State& state)
{
    Setup& s = TheSetup();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    ts_material* material = TsMaterialAllocate("preview");
    material->colour = 0x8040C0;
    TsMaterialAdd(material);
    // The cube must show: its centre is not the background.
    ts_pixelmap* check = RenderMaterialPreview(material, TS_PMT_RGB_565, 60, 60, 0);
    if (check == nullptr || static_cast<const uint16_t*>(
                                check->pixels)[30 * (check->row_bytes / 2) + 30] == 0) {
        state.SkipWithError("no preview was rendered");
        if (check != nullptr)
            TsPixelmapFree(check);
        return;
    }
    TsPixelmapFree(check);
    for (auto _ : state)
        TsPixelmapFree(RenderMaterialPreview(material, TS_PMT_RGB_565, 60, 60, 0));
    TsMaterialRemove(material);
    TsMaterialFree(material);
}
BENCHMARK(BM_MaterialPreview60)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_OverviewRebuild5000(benchmark::State& state)
{
    Setup& s = TheSetup();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    auto doc = std::make_unique<CTrellikDoc>();
    for (int i = 0; i < kTopObjects; i++) {
        ts_actor* actor = TsActorAllocate(TS_ACTOR_NONE, nullptr);
        actor->identifier = TsResStrDup(actor, ("object" + std::to_string(i)).c_str());
        auto* object = new CWorldObject(actor);
        for (int c = 0; c < kChildrenEach; c++) {
            ts_actor* child = TsActorAllocate(TS_ACTOR_NONE, nullptr);
            child->identifier = TsResStrDup(child, ("part" + std::to_string(c)).c_str());
            new CWorldObject(object, child);
        }
        doc->AddWorldObject(nullptr, object);
    }
    auto parent = std::make_unique<QWidget>();
    parent->resize(240, 600);
    auto* view = new CProjectView(doc.get());
    view->Create(parent.get());
    view->resize(240, 600);
    parent->show();
    QApplication::processEvents();
    for (auto _ : state)
        doc->UpdateAllViews(nullptr, Hint::HierarchyRebuilt);
    if (view->GetOverviewPage()->GetRootItem()->childCount() != kTopObjects)
        state.SkipWithError("the tree does not show every object");
    parent.reset();
    doc.reset();
}
BENCHMARK(BM_OverviewRebuild5000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
