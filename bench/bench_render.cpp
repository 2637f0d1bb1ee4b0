// Rendering the view and grid in core; the goal is 10 000 cues in well under 20 ms
// and time growing linearly with the number of cues.
#include <benchmark/benchmark.h>

#include "app/app.h"
#include "bench_document.h"
#include "view/renderer.h"
#include "view/view_commands.h"
#include "view/view_output_commands.h"

namespace {


void BM_RenderView(benchmark::State& state)
{
    BenchDocument doc(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(RenderView(doc.app));
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RenderView)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_SaveFormats(benchmark::State& state)
{
    BenchDocument doc(static_cast<int>(state.range(0)));
    doc.app.View = RenderView(doc.app);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ViewPlainText(doc.app.View));
        benchmark::DoNotOptimize(ViewRichText(doc.app.View, doc.app.Config));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SaveFormats)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
