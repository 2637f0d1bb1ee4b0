// One edit of one cue in a long list, as the window shows it on the Edit page: store,
// re-render, grid update (the hidden View page catches up when shown), and its undo. Goal: at most 50 ms per on-screen update at 100 000
// cues, and an undo step whose memory does not grow with the list.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "app/app.h"
#include "riff/riff_file.h"
#include "app/view_texts.h"
#include "bench_document.h"
#include "commands/editing.h"
#include "gui/edit/edit_page.h"
#include "gui/view/view_page.h"
#include "gui_bench_main.h"
#include "view/rendered_view.h"
#include "view/renderer.h"

namespace {

// The window's answers that matter here: the two pages and the grid's row.
struct PagesUi : NullUi, ViewPanel, EditPanel {
    ViewPage view;
    EditPage edit;
    const Settings* config = nullptr;
    PagesUi()
    {
        view.resize(700, 450);
        edit.resize(700, 450);
        view.show();
        edit.show();
        QApplication::processEvents();
    }
    void ShowView(const RenderedView& rendered) override { view.ShowViewWhenShown(rendered, *config); }
    void ShowRows(const RenderedView& rendered, bool keep) override { edit.ShowRows(rendered, keep); }
    void ShowCueChange(const RenderedView& rendered, const ViewPatch& patch) override
    {
        view.ApplyPatch(rendered, patch, *config);
    }
    void ShowRow(const RenderedView& rendered, int cue) override
    {
        edit.ShowRow(cue, rendered.Grid);
    }
    int GridCurrentRow() override { return edit.CurrentRow(); }
    void SelectGridRow(int row) override { edit.SetCurrentRow(row); }
};

struct EditDocument {
    PagesUi ui;
    NullShell shell;
    NullLoop loop;
    NullWaveOut noAudio;
    App app{{ui, shell, loop, LocalFiles(), noAudio}};
    explicit EditDocument(int n)
    {
        BenchDocument source(n);
        app.MaxCues = n + 1;
        app.Cues = source.app.Cues;
        app.CueCount = n;
        app.SampleRate = source.app.SampleRate;
        app.AudioFileName = source.app.AudioFileName;
        ui.config = &app.Config;
        app.AttachPanels(&ui, &ui);
        app.RenderCueList(false);
        ui.edit.SetCurrentRow(n / 2);
        // Editing happens on the Edit page: the View page is the hidden tab.
        ui.view.hide();
        QApplication::processEvents();
    }
};

void BM_EditOneCue(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    EditDocument doc(n);
    int i = 0;
    for (auto _ : state) {
        SetCueField(doc.app, n / 2, CueField::Label, "Edited " + std::to_string(i++));
        QApplication::processEvents();
    }
    state.counters["undo_step_bytes"] =
        static_cast<double>(doc.app.Editing.History.Bytes()) / std::max<size_t>(doc.app.Editing.History.UndoCount(), 1);
    state.SetComplexityN(n);
}
BENCHMARK(BM_EditOneCue)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMillisecond)->Complexity();
// Goal: 16 ms at a million cues.
BENCHMARK(BM_EditOneCue)->Name("BM_EditOneCue_Million")->Arg(1000000)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_UndoOneCue(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    EditDocument doc(n);
    SetCueField(doc.app, n / 2, CueField::Label, "Edited");
    for (auto _ : state) {
        UndoCueEdit(doc.app);
        QApplication::processEvents();
        state.PauseTiming();
        RedoCueEdit(doc.app);
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_UndoOneCue)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMillisecond)->Complexity();

// Adding a cue renumbers the ones after it: the whole list is rendered again (the
// hidden View page only when shown).
void BM_AddCueAndUndo(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    EditDocument doc(n);
    for (auto _ : state) {
        AddCueAtPosition(doc.app);
        QApplication::processEvents();
        UndoCueEdit(doc.app);
        QApplication::processEvents();
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_AddCueAndUndo)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();

// The parts of one edit at 100 000 cues, to see which dominates.
void BM_EditParts(benchmark::State& state)
{
    const int n = 100000;
    EditDocument doc(n);
    const int part = static_cast<int>(state.range(0));
    if (part == 1) {
        doc.ui.view.show();  // the text patched while it is on screen
        QApplication::processEvents();
    }
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        doc.app.Cues[size_t(n / 2)].Label = "Edited " + std::to_string(i++);
        state.ResumeTiming();
        auto patch = RenderCueChange(doc.app.Rendered, RenderInputFor(doc.app), n / 2);
        if (part == 0) continue;
        if (part == 1) doc.ui.view.ApplyPatch(doc.app.Rendered, *patch, doc.app.Config);
        if (part == 2) doc.ui.edit.ShowRow(patch->Cue, doc.app.Rendered.Grid);
        QApplication::processEvents();
    }
    state.SetLabel(part == 0 ? "render only" : part == 1 ? "render + view text" : "render + grid row");
}
BENCHMARK(BM_EditParts)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunGuiBenchmarks(argc, argv); }
