// One step of dragging an object in the 3D view: a mouse move with the left button held at
// object level with the translate tool, over a sphere of about 50,000 triangles in a 1280 x 1024
// view (four 640 x 512 viewports). The step tracks the mouse, pushes the move on the undo stack
// (which folds it into the drag's one record) and redraws the active viewport with the objects
// drawn as edges while dragging, then presents the back buffer to the widget. Aim: under 16 ms,
// so the object follows the mouse. Runs on Qt's offscreen platform unless QT_QPA_PLATFORM names
// another.
#include "app/document/TrellikDoc.h"
#include "app/document/UndoStack.h"
#include "app/document/WorldObject.h"
#include "app/render/RenderConstants.h"
#include "app/render/RenderEngine.h"
#include "app/shell/3DView.h"
#include "softrend.h"
#include "tessera.h"
#include "windev.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 1024;
constexpr int kSlices = 158; // 2 x 158 x 157 = 49,612 triangles
constexpr int kStacks = 158;
constexpr float kRadius = 10.0f;

ts_model* Sphere()
{
    const int columns = kSlices + 1;
    ts_model* m = TsModelAllocate("sphere", columns * (kStacks + 1), 2 * kSlices * (kStacks - 1));
    m->flags = TS_MODF_UPDATEABLE;
    for (int j = 0; j <= kStacks; j++)
        for (int i = 0; i <= kSlices; i++) {
            const float theta = float(M_PI) * j / kStacks, phi = 2 * float(M_PI) * i / kSlices;
            m->vertices[j * columns + i].p =
                ts_vector3{{kRadius * std::sin(theta) * std::cos(phi), kRadius * std::cos(theta),
                            kRadius * std::sin(theta) * std::sin(phi)}};
        }
    int f = 0;
    for (int j = 0; j < kStacks; j++)
        for (int i = 0; i < kSlices; i++) {
            const uint16_t a = uint16_t(j * columns + i), b = uint16_t(a + 1);
            const uint16_t c = uint16_t(a + columns), d = uint16_t(c + 1);
            if (j > 0) {
                m->faces[f] = {};
                m->faces[f].vertices[0] = a;
                m->faces[f].vertices[1] = b;
                m->faces[f++].vertices[2] = c;
            }
            if (j < kStacks - 1) {
                m->faces[f] = {};
                m->faces[f].vertices[0] = b;
                m->faces[f].vertices[1] = d;
                m->faces[f++].vertices[2] = c;
            }
        }
    TsModelAdd(m);
    return m;
}

struct Setup
{
    std::string error;
    CTrellikDoc* doc = nullptr;
    C3DView* view = nullptr;
    QPoint point;

    Setup()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "bench_3d_view";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        const std::filesystem::path config =
            std::filesystem::temp_directory_path() / "trellik-bench-3d-view";
        std::filesystem::create_directories(config);
        setenv("TRELLIK_CONFIG_HOME", config.c_str(), 1);
        WindowDeviceRegister();
        SoftRendererRegister();
        RenderEngine::BeginTessera();
        InitUndoStack();
        doc = new CTrellikDoc();
        view = new C3DView(doc);
        view->resize(kWidth, kHeight);
        view->show();
        QApplication::processEvents();
        RenderEngine* engine = view->GetRenderEngine();
        if (engine == nullptr || engine->GetBackBuffer() == nullptr ||
            engine->GetBackBuffer()->width != kWidth) {
            error = "the view did not start at its size";
            return;
        }
        ts_actor* actor = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
        actor->identifier = TsResStrDup(actor, "sphere");
        actor->model = Sphere();
        doc->AddActorObject(actor);
        // The cameras take in the sphere.
        doc->SelectActor(actor);
        doc->UpdateAllViews(nullptr, Hint::AimCameras);
        doc->ClearObjectSelection();

        RenderEngine::SetStateFlags(kStateObjectLevel | kStateTranslate | kStateDragWireframe);
        // The press in the middle of the front view (bottom left) takes the sphere.
        point = QPoint(kWidth / 4, 3 * kHeight / 4);
        view->OnLButtonDown(kMouseLeft, point);
        view->OnMouseMove(kMouseLeft, point + QPoint(1, 0));
        if (CountUndoRecords() != 1 || !view->IsFastDrawActive())
            error = "the press did not start a drag";
    }
};

Setup& TheSetup()
{
    static Setup setup;
    return setup;
}

void BM_DragTranslateStep(benchmark::State& state)
{
    Setup& s = TheSetup();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    int step = 0;
    for (auto _ : state) {
        // Back and forth by a pixel: every move moves the sphere.
        s.view->OnMouseMove(kMouseLeft, s.point + QPoint((step++ & 1) != 0 ? 1 : 2, 0));
    }
    if (CountUndoRecords() != 1)
        state.SkipWithError("the drag made more than one undo record");
}
BENCHMARK(BM_DragTranslateStep)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
