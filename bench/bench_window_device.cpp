// The window device's present: TsPixelmapDoubleBuffer of a 1280 x 1024 RGB 565 back buffer onto
// a "DDRAW" screen in a SurfaceWidget, through to the end of the widget's paint (repaint()). It
// costs one copy (back buffer to screen) and one conversion by Qt (RGB 565 to the backing
// store's format); the aim is under 2 ms. The copy alone is measured beside it. Runs on Qt's
// offscreen platform unless QT_QPA_PLATFORM names another.
#include "app/shell/SurfaceWidget.h"
#include "tessera.h"
#include "windev.h"

#include <QApplication>
#include <QPaintEvent>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 1024;

QApplication* Application()
{
    static int argc = 1;
    static char name[] = "bench_window_device";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QApplication(argc, argv);
    }();
    return app;
}

// Counts its paints, so the benchmark knows repaint() painted.
class CountingSurfaceWidget : public SurfaceWidget
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        SurfaceWidget::paintEvent(event);
        paints++;
    }
};

// The engine with a "DDRAW" screen in a shown widget of the benchmark's size, and a back buffer
// holding a frame with every bit of the pixels in use.
struct Window
{
    CountingSurfaceWidget widget;
    ts_pixelmap* screen = NULL;
    ts_pixelmap* back = NULL;

    Window()
    {
        WindowDeviceRegister();
        TsCoreBegin();
        widget.resize(kWidth, kHeight);
        widget.show();
        QCoreApplication::processEvents();
        if (TsDevBeginVar(&screen, "DDRAW", TS_TOKEN_WINDOW_HANDLE_H, widget.Surface(),
                          TS_TOKEN_WINDOW_FULLSCREEN_B, 0, 0) != TS_RESULT_OK)
            return;
        back = TsPixelmapMatch(screen, TS_PMMATCH_OFFSCREEN);
        if (back == NULL)
            return;
        for (int j = 0; j < kHeight; j++) {
            uint16_t* row = (uint16_t*)((uint8_t*)back->pixels + (ptrdiff_t)j * back->row_bytes);
            for (int i = 0; i < kWidth; i++)
                row[i] = (uint16_t)(i * 31 + j * 1021);
        }
    }
    ~Window() { TsCoreEnd(); }
    bool Ready() const { return back != NULL && screen->width == kWidth; }
};

void BM_DoubleBufferAndRepaint(benchmark::State& state)
{
    Application();
    Window window;
    if (!window.Ready()) {
        state.SkipWithError("the DDRAW screen did not start at 1280 x 1024");
        return;
    }
    int before = window.widget.paints;
    for (auto _ : state) {
        TsPixelmapDoubleBuffer(window.screen, window.back);
        window.widget.repaint();
    }
    if (window.widget.paints - before < (int)state.iterations())
        state.SkipWithError("repaint() did not paint the widget");
    state.SetItemsProcessed(state.iterations() * (int64_t)kWidth * kHeight);
}
BENCHMARK(BM_DoubleBufferAndRepaint)->Unit(benchmark::kMillisecond);

void BM_DoubleBufferCopyOnly(benchmark::State& state)
{
    Application();
    Window window;
    if (!window.Ready()) {
        state.SkipWithError("the DDRAW screen did not start at 1280 x 1024");
        return;
    }
    for (auto _ : state) {
        TsPixelmapDoubleBuffer(window.screen, window.back);
        benchmark::DoNotOptimize(window.screen->pixels);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * (int64_t)kWidth * kHeight);
}
BENCHMARK(BM_DoubleBufferCopyOnly)->Unit(benchmark::kMillisecond);

} // namespace
