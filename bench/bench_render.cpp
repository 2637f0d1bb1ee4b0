// Rendering the view and grid in core; the goal is 10 000 cues in well under 20 ms
// and time growing linearly with the number of cues.
#include <benchmark/benchmark.h>

#include "app/app.h"
#include "view/renderer.h"
#include "view/view_output.h"

namespace {

struct NullUi : UiPort {
    MbResult MessageBox(const std::string&, const std::string&, MbIcon, MbButtons) override { return MbResult::Ok; }
    void StatusMessage(const std::string&) override {}
};
struct NullShell : Shell {
    void StartProgram(const std::string&, const std::vector<std::string>&) override {}
    void OpenDocument(const std::string&) override {}
};
struct NullLoop : EventLoop {
    void Post(std::function<void()>) override {}
    void ProcessPendingEvents() override {}
};

// A document of n cues, ranges and points alternating, with labels and notes.
struct Document {
    NullUi ui;
    NullShell shell;
    NullLoop loop;
    App app{ui, shell, loop};
    explicit Document(int n)
    {
        app.SampleRate = 44100;
        app.AudioFileName = "/music/Band - Album.wav";
        app.AlbumPerformer = "Band";
        app.AlbumTitle = "Album";
        app.Cues.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            CUEARRAY& c = app.Cues[static_cast<size_t>(i)];
            c.SampleOffset = i * 44100;
            c.NumberOfSamples = i % 2 ? 22050 + i : 0;
            c.Label = "Track " + std::to_string(i + 1);
            c.Description = i % 3 ? "" : "Guitar solo";
            c.Type = i % 2 ? "trak" : "rgn";
        }
        app.CueCount = n;
    }
};

void BM_RenderView(benchmark::State& state)
{
    Document doc(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(RenderView(doc.app));
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RenderView)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_SaveFormats(benchmark::State& state)
{
    Document doc(static_cast<int>(state.range(0)));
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
