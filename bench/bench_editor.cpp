// The editor as a user meets it, through its application object and main window (offscreen unless
// QT_QPA_PLATFORM names another platform), on the sample track made at 50,000 faces by the sample
// generator when the run starts:
// - StartToFirstFrame: the program's start (application object, modules, main window, window
//   device and render engine) with the track named on the command line, up to the first frame
//   the 3D view presents with the track loaded. Converted textures come from the cache, which one
//   untimed start fills, as for anyone who has started the editor before (that first start's
//   time is the counter first_start_ms). Aim: under 1 s.
// - DragStep: one mouse move of an object drag in the perspective viewport of a 1280 x 900 main
//   window (four viewports of about 510 x 390). First argument: the objects drawn as the drag
//   draws them by default, as edges (0), or fully textured (1). Second argument: the step as
//   measured against its aim (0: the handler's work, its own drawing held back, then all four
//   viewports rendered and presented), or as the editor makes it (1: the handler, which renders
//   and presents the active viewport alone). Aim: under 33 ms, a drag following the mouse at 30
//   frames a second.
// - OpenCarSet, SaveCarSet: the sample car's file set opened (File, Open without its dialog: the
//   document cleared, the four files read, the views drawn again) and saved (F2: the four files
//   written). Aim: under 50 ms each.
// Run on one core: `taskset -c 0 build/bench/bench/bench_editor`.
#include "app/document/DocumentManager.h"
#include "app/document/TrellikDoc.h"
#include "app/document/UndoStack.h"
#include "app/document/WorldObject.h"
#include "app/glue/GlueState.h"
#include "app/render/RenderConstants.h"
#include "app/render/RenderEngine.h"
#include "app/shell/3DView.h"
#include "app/shell/MainFrm.h"
#include "app/shell/Trellik.h"
#include "softrend.h"
#include "support/Arguments.h"
#include "tessera.h"
#include "tools/make-samples/SampleMaker.h"
#include "windev.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWindow>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kTrackFaces = 50000;
constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 900;

// The engine module as the editor runs it, with the process-wide state of earlier runs forgotten.
void BeginEngineModule()
{
    RenderEngine::ResetSharedState();
    ResetGlueState();
    RenderEngine::BeginTessera();
}

void EndEngineModule()
{
    ResetGlueState();
    RenderEngine::EndTessera();
    RenderEngine::ResetSharedState();
}

// The run's folder: settings, texture cache, the generated track and a copy of the sample car.
struct Workspace
{
    fs::path root = fs::temp_directory_path() / ("trellik-bench-editor-" + std::to_string(getpid()));
    fs::path track;
    fs::path car;
    std::string error;

    Workspace()
    {
        fs::create_directories(root / "config");
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        setenv("TRELLIK_CONFIG_HOME", (root / "config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
        WindowDeviceRegister();
        SoftRendererRegister();
        if (!samples::MakeTrackSample((root / "made").string(), kTrackFaces, &error))
            return;
        track = root / "made" / "track" / "TRACK.KDF";
        fs::copy(fs::path(TRELLIK_SOURCE_DIR) / "samples" / "car", root / "car",
                 fs::copy_options::recursive);
        car = root / "car" / "car.kdf";
    }
    ~Workspace()
    {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

Workspace& TheWorkspace()
{
    static Workspace workspace;
    return workspace;
}

// One run of the editor, started as the program starts it.
struct Editor
{
    Arguments args;
    std::unique_ptr<CTrellikApp> app;
    bool started = false;

    explicit Editor(std::vector<std::string> arguments)
        : args([&] {
              arguments.insert(arguments.begin(), {"trellik", "--nosplash"});
              return arguments;
          }())
    {
        app = std::make_unique<CTrellikApp>(
            args.count, args.pointers.data(),
            WithModuleFunctions(ApplicationModules(), "engine", &BeginEngineModule,
                                &EndEngineModule));
        started = app->InitInstance();
    }
    ~Editor()
    {
        app->ExitInstance();
        app.reset();
    }

    CMainFrame* Frame() const { return app->GetMainFrame(); }
    C3DView* View() const { return Frame() != nullptr ? Frame()->Get3DView() : nullptr; }

    // Processes events until the main window is on screen.
    void WaitExposed() const
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        QWindow* window = Frame()->windowHandle();
        do
            QApplication::processEvents();
        while ((window == nullptr || !window->isExposed()) &&
               std::chrono::steady_clock::now() < end);
        QApplication::processEvents();
    }
};

void StartToFirstFrame(benchmark::State& state)
{
    Workspace& w = TheWorkspace();
    if (!w.error.empty()) {
        state.SkipWithError(w.error.c_str());
        return;
    }
    {
        // Fills the converted-texture cache; its time is reported beside the others.
        const auto start = std::chrono::steady_clock::now();
        Editor first({w.track.string()});
        first.WaitExposed();
        state.counters["first_start_ms"] =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
    }
    for (auto _ : state) {
        auto editor = std::make_unique<Editor>(std::vector<std::string>{w.track.string()});
        editor->WaitExposed();
        state.PauseTiming();
        const bool shown = editor->started && editor->View() != nullptr &&
                           !editor->View()->Image().isNull() &&
                           editor->app->GetDocument()->GetRootWorldObject()->GetChildren().size() == 1;
        editor.reset();
        state.ResumeTiming();
        if (!shown) {
            state.SkipWithError("the track did not show");
            break;
        }
    }
}
BENCHMARK(StartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

// A drag is a move with the left button held.
void DragTo(QWidget* w, QPoint p)
{
    QMouseEvent event(QEvent::MouseMove, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

void DragStep(benchmark::State& state)
{
    Workspace& w = TheWorkspace();
    if (!w.error.empty()) {
        state.SkipWithError(w.error.c_str());
        return;
    }
    Editor editor({w.track.string()});
    editor.Frame()->resize(kWindowWidth, kWindowHeight);
    editor.WaitExposed();
    C3DView* view = editor.View();
    RenderEngine* engine = view->GetRenderEngine();
    CTrellikDoc* doc = editor.app->GetDocument();
    // The cameras aimed at a road section, which is then dragged in the perspective viewport.
    CWorldObject* target = nullptr;
    std::function<void(CWorldObject*)> find = [&](CWorldObject* o) {
        if (o->GetActor() != nullptr && o->GetActor()->identifier != nullptr &&
            std::string(o->GetActor()->identifier) == "road03")
            target = o;
        for (CWorldObject* child : o->GetChildren())
            find(child);
    };
    find(doc->GetRootWorldObject());
    uint32_t perspective = 0;
    for (uint32_t bit : {kViewport1, kViewport2, kViewport4, kViewport8}) {
        uint32_t kind = 0;
        engine->GetViewportCamera(bit, &kind);
        if (kind == kView3D)
            perspective = bit;
    }
    if (target == nullptr || perspective == 0 || doc->SelectWorldObject(target) == 0) {
        state.SkipWithError("no road section or no perspective viewport");
        return;
    }
    doc->UpdateAllViews(nullptr, Hint::AimCameras);
    const uint32_t style = state.range(0) == 0 ? kStateDragWireframe : kStateDragNormal;
    RenderEngine::SetStateFlags(kStateObjectLevel | kStateTranslate | style);
    // The middle of the perspective viewport.
    QPoint at;
    for (int y = 0; y < view->height(); y += 4)
        for (int x = 0; x < view->width(); x += 4)
            if ((engine->HitTestViewport(x, y) & kSelectionKindMask) == perspective && at.isNull())
                at = QPoint(x, y);
    at += QPoint(engine->GetViewportBuffer(perspective)->width / 2,
                 engine->GetViewportBuffer(perspective)->height / 2);
    view->OnLButtonDown(kMouseLeft, at);
    int step = 0;
    const bool allFour = state.range(1) == 0;
    for (auto _ : state) {
        // Back and forth by a pixel: every move moves the section.
        const QPoint to = at + QPoint((step++ & 1) != 0 ? 1 : 2, 0);
        if (allFour) {
            // The handler's work, its own drawing held back, then the four viewports.
            RenderEngine::SetRenderSuspended(1);
            DragTo(view, to);
            RenderEngine::SetRenderSuspended(0);
            engine->RenderViews(kViewportsAll);
        } else {
            DragTo(view, to);
        }
    }
    view->OnLButtonUp(kMouseLeft, at + QPoint(1, 0));
}
BENCHMARK(DragStep)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->MinTime(2.0);

void OpenCarSet(benchmark::State& state)
{
    Workspace& w = TheWorkspace();
    if (!w.error.empty()) {
        state.SkipWithError(w.error.c_str());
        return;
    }
    Editor editor({});
    editor.Frame()->resize(kWindowWidth, kWindowHeight);
    editor.WaitExposed();
    DocumentManager* manager = editor.app->GetDocumentManager();
    for (auto _ : state) {
        if (!manager->OpenDocument(w.car.string())) {
            state.SkipWithError("the car did not open");
            break;
        }
    }
}
BENCHMARK(OpenCarSet)->Unit(benchmark::kMillisecond);

void SaveCarSet(benchmark::State& state)
{
    Workspace& w = TheWorkspace();
    if (!w.error.empty()) {
        state.SkipWithError(w.error.c_str());
        return;
    }
    Editor editor({});
    editor.Frame()->resize(kWindowWidth, kWindowHeight);
    editor.WaitExposed();
    DocumentManager* manager = editor.app->GetDocumentManager();
    if (!manager->OpenDocument(w.car.string())) {
        state.SkipWithError("the car did not open");
        return;
    }
    for (auto _ : state) {
        if (!manager->SaveDocument()) {
            state.SkipWithError("the car was not saved");
            break;
        }
    }
}
BENCHMARK(SaveCarSet)->Unit(benchmark::kMillisecond);

} // namespace
