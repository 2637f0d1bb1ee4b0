// The on-screen update after a rendering: view text and grid for many cues, offscreen.
// Goal: 100 000 cues in under 500 ms for the whole update, growing linearly from 10 000.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <sys/resource.h>

#include <chrono>


#include "app/app.h"
#include "app/view_texts.h"
#include "bench_document.h"
#include "gui/edit/edit_page.h"
#include "gui/view/view_page.h"
#include "gui_bench_main.h"
#include "view/renderer.h"

namespace {


struct Pages {
    ViewPage view;
    EditPage edit;
    Pages()
    {
        view.resize(700, 450);
        edit.resize(700, 450);
        view.show();
        edit.show();
        QApplication::processEvents();
    }
};

// What RenderCueList does on screen: render, show the text, rebuild the grid, paint.
void BM_WholeUpdate(benchmark::State& state)
{
    BenchDocument doc(static_cast<int>(state.range(0)));
    Pages pages;
    for (auto _ : state) {
        doc.app.Rendered = RenderView(doc.app);
        pages.view.ShowViewWhenShown(doc.app.Rendered, doc.app.Config);
        pages.edit.ShowRows(doc.app.Rendered, true);
        QApplication::processEvents();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WholeUpdate)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMillisecond)->Complexity();

// A million cues: the first update of the window, and the process's peak memory a cue
// (everything it holds: the list, the rendering, the view's text and the grid). Goals:
// 300 ms, 400 bytes a cue.
void BM_MillionCues(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    BenchDocument doc(n);
    Pages pages;
    // The parts, to see which dominates.
    using Clock = std::chrono::steady_clock;
    double render = 0, text = 0, grid = 0, paint = 0;
    const auto ms = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    for (auto _ : state) {
        const auto t0 = Clock::now();
        doc.app.Rendered = RenderView(doc.app);
        const auto t1 = Clock::now();
        pages.view.ShowViewWhenShown(doc.app.Rendered, doc.app.Config);
        const auto t2 = Clock::now();
        pages.edit.ShowRows(doc.app.Rendered, false);
        const auto t3 = Clock::now();
        QApplication::processEvents();
        const auto t4 = Clock::now();
        render += ms(t0, t1);
        text += ms(t1, t2);
        grid += ms(t2, t3);
        paint += ms(t3, t4);
    }
    state.counters["render_ms"] = render;
    state.counters["text_ms"] = text;
    state.counters["grid_ms"] = grid;
    state.counters["paint_ms"] = paint;
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_bytes_a_cue"] = double(usage.ru_maxrss) * 1024.0 / n;
}
BENCHMARK(BM_MillionCues)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ViewText(benchmark::State& state)
{
    BenchDocument doc(static_cast<int>(state.range(0)));
    const RenderedView view = RenderView(doc.app);
    Pages pages;
    for (auto _ : state) {
        pages.view.ShowViewWhenShown(view, doc.app.Config);
        QApplication::processEvents();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ViewText)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_GridRows(benchmark::State& state)
{
    BenchDocument doc(static_cast<int>(state.range(0)));
    const RenderedView view = RenderView(doc.app);
    Pages pages;
    for (auto _ : state) {
        pages.edit.ShowRows(view, true);
        QApplication::processEvents();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_GridRows)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

int main(int argc, char** argv) { return RunGuiBenchmarks(argc, argv); }
