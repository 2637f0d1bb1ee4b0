// The waveform's peaks. Goals: the whole scan of a 1 GiB 16-bit stereo file in the page
// cache at most 1.3 times a bare read of it (same run, same buffer size); the first look
// at any file within 200 ms and at most 5 % of a full scan's cost (instructions:
// valgrind --tool=callgrind --toggle-collect='*BM_QuickPeaks*', likewise '*BM_ScanPeaks*');
// a full-resolution summary from the cache within 50 ms.
// SMX_BENCH_PEAKS_MIB makes the file smaller (the CTest run uses a few MiB).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "audio_scan/peak_cache.h"
#include "audio_scan/peaks.h"
#include "bench_files.h"
#include "riff/riff_file.h"

namespace {
namespace fs = std::filesystem;

int64_t DataBytes()
{
    const char* mib = std::getenv("SMX_BENCH_PEAKS_MIB");
    return (mib ? std::max(std::atoll(mib), 1LL) : 1024LL) << 20;
}

// Real sound-like bytes (not a sparse file: its holes would read faster than data).
const std::string& BigFile()
{
    static const std::string path = [] {
        const std::string p = (fs::temp_directory_path() / "smx_bench_peaks.wav").string();
        const int64_t bytes = DataBytes();
        std::error_code ec;
        if (fs::file_size(p, ec) == uint64_t(bytes + 44))
            return p;
        const std::string h = CdWavHeader(uint32_t(bytes));
        std::FILE* f = std::fopen(p.c_str(), "wb");
        std::fwrite(h.data(), 1, h.size(), f);
        std::vector<int16_t> block(1 << 20);
        std::mt19937 random(7);
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = int16_t(int(random() % 20000) - 10000);
        for (int64_t done = 0; done < bytes; done += int64_t(block.size() * 2))
            std::fwrite(block.data(), 1, size_t(std::min<int64_t>(bytes - done, int64_t(block.size() * 2))), f);
        std::fclose(f);
        return p;
    }();
    return path;
}

void BM_BareRead(benchmark::State& state)
{
    const std::string& path = BigFile();
    std::vector<unsigned char> buffer(256 * 1024);
    for (auto _ : state) {
        auto f = LocalFiles().OpenRead(path);
        int64_t total = 0;
        while (size_t got = f->Read(buffer.data(), buffer.size()))
            total += int64_t(got);
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * (DataBytes() + 44));
}
BENCHMARK(BM_BareRead)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScanPeaks(benchmark::State& state)
{
    const std::string& path = BigFile();
    for (auto _ : state) {
        auto f = LocalFiles().OpenRead(path);
        ScanResult r = ScanPeaks(*f);
        benchmark::DoNotOptimize(r.Summary.Frames);
        state.counters["summary_KiB"] = double(r.Summary.Bytes()) / 1024;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * (DataBytes() + 44));
}
BENCHMARK(BM_ScanPeaks)->Unit(benchmark::kMillisecond)->UseRealTime();

// The scan with a part for each core (argument 0; else that many parts), beside the
// single scan above in the same run. Goals: at most 0.35 times the single scan with all
// cores, at most 1.1 times on one (run under `taskset -c 0`).
void BM_ScanPeaksInParts(benchmark::State& state)
{
    const std::string& path = BigFile();
    const int parts = state.range(0) == 0 ? UsableCores() : int(state.range(0));
    for (auto _ : state) {
        auto f = LocalFiles().OpenRead(path);
        ScanResult r = ScanPeaksInParts(*f, [&path] { return LocalFiles().OpenRead(path); }, parts);
        benchmark::DoNotOptimize(r.Summary.Frames);
    }
    state.counters["parts"] = parts;
    state.SetBytesProcessed(int64_t(state.iterations()) * (DataBytes() + 44));
}
BENCHMARK(BM_ScanPeaksInParts)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// A file not in the page cache (dropped before each run, outside the timing): a bare
// read (argument 0), the single scan (1) and the scan in parts (2), in the same run. Goal:
// the scans at the disk's speed, the bare read's.
void BM_Cold(benchmark::State& state)
{
    const std::string& path = BigFile();
    std::vector<unsigned char> buffer(256 * 1024);
    for (auto _ : state) {
        state.PauseTiming();
        DropFromCache(path);
        state.ResumeTiming();
        auto f = LocalFiles().OpenRead(path);
        if (state.range(0) == 0) {
            int64_t total = 0;
            while (size_t got = f->Read(buffer.data(), buffer.size()))
                total += int64_t(got);
            benchmark::DoNotOptimize(total);
        } else {
            const int parts = state.range(0) == 1 ? 1 : UsableCores();
            ScanResult r = ScanPeaksInParts(*f, [&path] { return LocalFiles().OpenRead(path); }, parts);
            benchmark::DoNotOptimize(r.Summary.Frames);
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * (DataBytes() + 44));
}
BENCHMARK(BM_Cold)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The first look the strip shows while the scan runs.
void BM_QuickPeaks(benchmark::State& state)
{
    const std::string& path = BigFile();
    for (auto _ : state) {
        auto f = LocalFiles().OpenRead(path);
        ScanResult r = QuickPeaks(*f, 1024);
        benchmark::DoNotOptimize(r.Summary.Frames);
    }
}
BENCHMARK(BM_QuickPeaks)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reopening: the key, the cache file read and every field checked.
void BM_CacheLoad(benchmark::State& state)
{
    const std::string& path = BigFile();
    const std::string folder = (fs::temp_directory_path() / "smx_bench_peak_cache").string();
    const PeakCache cache(folder);
    PeakCacheKey key;
    if (!MakePeakCacheKey(LocalFiles(), path, key) || (!cache.Load(key) && !cache.Store(key, ScanPeaks(*LocalFiles().OpenRead(path)).Summary))) {
        state.SkipWithError("no cache");
        return;
    }
    for (auto _ : state) {
        PeakCacheKey k;
        MakePeakCacheKey(LocalFiles(), path, k);
        auto s = cache.Load(k);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_CacheLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace

BENCHMARK_MAIN();
