// Rendering the view and grid in core; the goal is 10 000 cues in well under 20 ms,
// at most 1 500 instructions a cue line with the default templates, and time growing
// linearly with the number of cues.
// Instruction counts:
//   valgrind --tool=callgrind --toggle-collect='*RenderView*' bench_render
//   --benchmark_filter='Callgrind_Render_10000_1/' (and _6; likewise 100000);
//   (count of 6 - count of 1) / 5 / cues is one warm rendering per cue.
#include <benchmark/benchmark.h>

#include "app/app.h"
#include "app/view_texts.h"
#include "bench_document.h"
#include "commands/view_output.h"
#include "view/renderer.h"

namespace {


void BM_RenderView(benchmark::State& state)
{
    BenchDocument doc(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(RenderView(doc.app));
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RenderView)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_RenderView)->Name("Callgrind_Render_10000_1")->Arg(10000)->Iterations(1);
BENCHMARK(BM_RenderView)->Name("Callgrind_Render_10000_6")->Arg(10000)->Iterations(6);
BENCHMARK(BM_RenderView)->Name("Callgrind_Render_100000_1")->Arg(100000)->Iterations(1);
BENCHMARK(BM_RenderView)->Name("Callgrind_Render_100000_6")->Arg(100000)->Iterations(6);

void BM_SaveFormats(benchmark::State& state)
{
    BenchDocument doc(static_cast<int>(state.range(0)));
    doc.app.Rendered = RenderView(doc.app);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ViewPlainText(doc.app.Rendered));
        benchmark::DoNotOptimize(ViewRichText(doc.app.Rendered, doc.app.Config));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SaveFormats)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
