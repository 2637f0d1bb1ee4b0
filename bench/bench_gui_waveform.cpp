// The waveform strip drawn from its summary. Goals: a 1920-pixel strip redrawn in at
// most 5 ms; with 1 000 000 cues a redraw (whole file or zoomed in) and a label edit
// shown in at most 16 ms; with 100 000 cues, each mouse move of a dragged marker shown
// in at most 16 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <algorithm>

#include "commands/dispatch.h"
#include "commands/editing.h"
#include "bench_document.h"
#include "bench_files.h"
#include "gui/app/qt_platform.h"
#include "gui/wave/waveform_strip.h"
#include "gui_bench_main.h"

namespace {

// Two hours of CD audio (a minute for a brief run), sparse: quick to make and to scan.
std::string LongWav()
{
    const std::string path = (std::filesystem::temp_directory_path() / "smx_bench_waveform.wav").string();
    const uint32_t bytes = 44100u * 4 * (std::getenv("SMX_BENCH_BRIEF") ? 60 : 7200);
    const std::string h = CdWavHeader(bytes);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(h.data(), 1, h.size(), f);
    std::fclose(f);
    std::filesystem::resize_file(path, h.size() + bytes);
    return path;
}

struct StripFixture {
    QTemporaryDir cache;
    // The document's scan posts its peaks to the UI thread.
    QtEventLoop events{qApp};
    // A million cues (a tenth in a brief run).
    BenchDocument doc{std::getenv("SMX_BENCH_BRIEF") ? 100000 : 1000000, &events};
    WaveformStrip strip{doc.app};
    StripFixture()
    {
        qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
        // Spread evenly over the two hours (a million: one every 7 ms).
        const int64_t step = int64_t(44100) * 7200 / doc.app.CueCount;
        for (int i = 0; i < doc.app.CueCount; ++i)
            doc.app.Cues[size_t(i)].SampleOffset = int32_t(int64_t(i) * step);
        doc.app.Waveform = &strip;
        strip.resize(1920, 120);
        strip.show();
        OpenAudioFile(doc.app, LongWav());
        while (strip.Scanning())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
};

// Never destroyed: the widget must not outlive the application object.
StripFixture& Fixture()
{
    static StripFixture* f = new StripFixture;
    return *f;
}

void BM_StripRedraw(benchmark::State& state)
{
    StripFixture& f = Fixture();
    const int32_t all = f.doc.app.CueCount;
    f.doc.app.CueCount = std::min(all, int32_t(state.range(0)));
    f.strip.ShowCueList();
    // state.range(1): seconds in view; 0 the whole file.
    const double frames = state.range(1) ? 44100.0 * double(state.range(1)) : double(f.doc.app.WavFileSamples);
    f.strip.SetView(double(f.doc.app.WavFileSamples) / 3, frames / 1920);
    for (auto _ : state)
        f.strip.repaint();
    state.counters["cues"] = f.doc.app.CueCount;
    f.doc.app.CueCount = all;
    f.strip.ShowCueList();
}
BENCHMARK(BM_StripRedraw)
    ->Args({0, 0})
    ->Args({100, 0})
    ->Args({100000, 0})
    ->Args({1000000, 0})
    ->Args({1000000, 60})
    ->Unit(benchmark::kMillisecond);

// A label edited at a million cues: the step, the list's views and the strip's redraw.
void BM_LabelEditAtAMillionCues(benchmark::State& state)
{
    StripFixture& f = Fixture();
    f.strip.SetView(0, double(f.doc.app.WavFileSamples) / 1920);
    int n = 0;
    for (auto _ : state) {
        SetCueField(f.doc.app, 10, CueField::Label, "Edited " + std::to_string(++n));
        f.strip.repaint();
    }
    state.counters["cues"] = f.doc.app.CueCount;
}
BENCHMARK(BM_LabelEditAtAMillionCues)->Unit(benchmark::kMillisecond);

// A marker held and moved one pixel at a time: each move redraws the strip.
void BM_DragMove100kCues(benchmark::State& state)
{
    StripFixture& f = Fixture();
    WaveformStrip& s = f.strip;
    // Zoomed so that a cue's marker stands alone under the mouse.
    s.SetView(0, 200);
    const CUEARRAY& cue = f.doc.app.Cues[3];
    const QPointF at(s.XOfFrame(cue.SampleOffset), 80);
    QMouseEvent press(QEvent::MouseButtonPress, at, s.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&s, &press);
    int dx = 5;
    for (auto _ : state) {
        dx = dx >= 40 ? 5 : dx + 1;
        const QPointF to = at + QPointF(dx, 0);
        QMouseEvent move(QEvent::MouseMove, to, s.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&s, &move);
        s.repaint();
    }
    QMouseEvent release(QEvent::MouseButtonRelease, at, s.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&s, &release);
}
BENCHMARK(BM_DragMove100kCues)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunGuiBenchmarks(argc, argv); }
