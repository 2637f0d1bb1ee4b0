// The on-screen update after a rendering: view text and grid for many cues, offscreen.
// Goal: 10 000 cues in under 200 ms for the whole update, growing linearly.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTextEdit>

#include "app/app.h"
#include "gui/view/edit_page.h"
#include "gui/view/view_page.h"
#include "view/renderer.h"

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

struct Document {
    NullUi ui;
    NullShell shell;
    NullLoop loop;
    App app{ui, shell, loop};
    explicit Document(int n)
    {
        app.SampleRate = 44100;
        app.AudioFileName = "/music/Band - Album.wav";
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
    Document doc(static_cast<int>(state.range(0)));
    Pages pages;
    for (auto _ : state) {
        doc.app.View = RenderView(doc.app);
        pages.view.ShowView(doc.app.View, doc.app.Config);
        pages.edit.ShowRows(doc.app.View, true);
        QApplication::processEvents();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WholeUpdate)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_ViewText(benchmark::State& state)
{
    Document doc(static_cast<int>(state.range(0)));
    const RenderedView view = RenderView(doc.app);
    Pages pages;
    for (auto _ : state) {
        pages.view.ShowView(view, doc.app.Config);
        QApplication::processEvents();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ViewText)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_GridRows(benchmark::State& state)
{
    Document doc(static_cast<int>(state.range(0)));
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

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
