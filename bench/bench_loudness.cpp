// Loudness (EBU R128 with true peak) of a 1 GiB 16-bit stereo recording held in the page
// cache, beside the waveform's peak scan of the same file in the same run (the goal: at
// most 1.2 times the scan), and both from one read (the goal: at most 1.3 times).
#include <benchmark/benchmark.h>

#include "audio_scan/loudness.h"
#include "bench_recording.h"
#include "riff/riff_file.h"

namespace {
// The recording's tracks: a span from each start to the next, as the cue sheet's
// ReplayGain measures them.
std::vector<LoudnessSpan> TrackSpans()
{
    std::vector<LoudnessSpan> spans;
    const int64_t cycle = int64_t(Rate) * 243;
    for (int64_t start = 0; start < Frames; start += cycle)
        spans.push_back({start, std::min(start + cycle, Frames)});
    return spans;
}

BENCHMARK(ScanOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void LoudnessOfFile(benchmark::State& state)
{
    const std::string& path = BigRecording();
    double lufs = 0;
    for (auto _ : state) {
        auto file = LocalFiles().OpenRead(path);
        lufs = ScanLoudness(*file, {}).File.Integrated;
    }
    state.counters["LUFS"] = lufs;
    state.SetBytesProcessed(state.iterations() * (44 + DataBytes));
}
BENCHMARK(LoudnessOfFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void LoudnessPerTrack(benchmark::State& state)
{
    const std::string& path = BigRecording();
    const std::vector<LoudnessSpan> spans = TrackSpans();
    for (auto _ : state) {
        auto file = LocalFiles().OpenRead(path);
        benchmark::DoNotOptimize(ScanLoudness(*file, spans).SpansIntegrated);
    }
    state.counters["tracks"] = double(spans.size());
    state.SetBytesProcessed(state.iterations() * (44 + DataBytes));
}
BENCHMARK(LoudnessPerTrack)->Unit(benchmark::kMillisecond)->UseRealTime();

void PeaksAndLoudnessInOneRead(benchmark::State& state)
{
    const std::string& path = BigRecording();
    const std::vector<LoudnessSpan> spans = TrackSpans();
    for (auto _ : state) {
        auto file = LocalFiles().OpenRead(path);
        const PeaksAndLoudness both = ScanPeaksAndLoudness(*file, spans);
        benchmark::DoNotOptimize(both.Peaks.Summary.Frames);
        benchmark::DoNotOptimize(both.Loudness.File.Integrated);
    }
    state.SetBytesProcessed(state.iterations() * (44 + DataBytes));
}
BENCHMARK(PeaksAndLoudnessInOneRead)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace

BENCHMARK_MAIN();
