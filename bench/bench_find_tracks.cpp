// Finding tracks in a 1 GiB 16-bit stereo recording held in the page cache, against a
// bare read of the same file in the same run (the goal: at most 1.3 times the read),
// and the dialog's recount from the summary in memory (the goal: under 50 ms).
#include <algorithm>
#include <cstdlib>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "audio_scan/track_finder.h"
#include "bench_files.h"
#include "bench_recording.h"
#include "riff/riff_file.h"

namespace {
void BareRead(benchmark::State& state)
{
    const std::string& path = BigRecording();
    std::vector<char> buffer(256 * 1024);
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        int64_t total = 0;
        for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;)
            total += n;
        ::close(fd);
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(state.iterations() * (44 + DataBytes));
}
BENCHMARK(BareRead)->Unit(benchmark::kMillisecond)->UseRealTime();

void FindTracksFromFile(benchmark::State& state)
{
    const std::string& path = BigRecording();
    size_t tracks = 0;
    for (auto _ : state) {
        auto file = LocalFiles().OpenRead(path);
        tracks = FindTracksInFile(*file, {}).Tracks.size();
    }
    state.counters["tracks"] = double(tracks);
    state.SetBytesProcessed(state.iterations() * (44 + DataBytes));
}
BENCHMARK(FindTracksFromFile)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(ScanOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a change of a field in the dialog costs.
void RecountFromSummary(benchmark::State& state)
{
    auto file = LocalFiles().OpenRead(BigRecording());
    const PeakSummary summary = ScanPeaks(*file).Summary;
    TrackFindSettings settings;
    size_t tracks = 0;
    for (auto _ : state) {
        settings.ShortestSilence = settings.ShortestSilence == 2.0 ? 2.5 : 2.0;
        tracks = FindTracks(summary, settings).Tracks.size();
    }
    state.counters["tracks"] = double(tracks);
}
BENCHMARK(RecountFromSummary)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
