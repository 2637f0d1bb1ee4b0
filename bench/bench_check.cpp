// --check over a folder of 10 000 small WAV files (cues, labels, a bext chunk): one job
// beside as many jobs as the machine has cores, in the same run. The goal: the cores
// at least 4 times faster than one job (the "speedup" counter of the cores' case).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "base/atomic_file.h"
#include "bench_files.h"
#include "commands/wav_check_run.h"
#include "riff/riff_file.h"

namespace {

namespace fs = std::filesystem;

size_t FileCount() { return std::getenv("SMX_BENCH_BRIEF") ? 200 : 10000; }

// A 0.1 s file with eight cues and a bext chunk in front of the data.
std::string SmallWav(size_t k)
{
    std::vector<CUEARRAY> cues(8);
    for (size_t i = 0; i < cues.size(); ++i) {
        cues[i].SampleOffset = int32_t(400 * i + k % 100);
        cues[i].Label = "Cue " + std::to_string(i) + " of file " + std::to_string(k);
    }
    const uint32_t dataBytes = 4410 * 4;
    std::string file = CdWavHeader(dataBytes);
    std::string bext = "bext";
    PutU32(bext, 602);
    bext += "Description of file " + std::to_string(k);
    bext.resize(8 + 602, '\0');
    file.insert(36, bext);
    file += std::string(dataBytes, char(k));
    const ByteBlock chunks = CueChunksOf(cues, 44100);
    file.append(chunks.Data.get(), chunks.Size);
    const std::string riff = [&] {
        std::string s;
        PutU32(s, uint32_t(file.size() - 8));
        return s;
    }();
    file.replace(4, 4, riff);
    return file;
}

const fs::path& Folder()
{
    static const fs::path folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        fs::path p = fs::path(tmp ? tmp : "/tmp") / ("smx-bench-check-" + std::to_string(FileCount()));
        fs::create_directories(p);
        for (size_t k = 0; k < FileCount(); ++k) {
            const fs::path f = p / ("take" + std::to_string(k / 100)) / ("file" + std::to_string(k) + ".wav");
            if (fs::exists(f))
                continue;
            fs::create_directories(f.parent_path());
            std::string why;
            WriteFileAtomically(f.string(), SmallWav(k), why);
        }
        return p;
    }();
    return folder;
}

double oneJobSeconds = 0;

void Check(benchmark::State& state)
{
    CheckRunOptions options;
    options.Paths = {Folder().string()};
    const int jobs = state.range(0) == 0 ? int(std::max(1u, std::thread::hardware_concurrency())) : 1;
    options.Jobs = jobs;
    size_t lines = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        lines = 0;
        if (RunWavChecks(LocalFiles(), options, [&](const std::string&) { ++lines; }) != 0)
            state.SkipWithError("the files have findings");
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double perRun = seconds / double(state.iterations());
    if (jobs == 1)
        oneJobSeconds = perRun;
    state.counters["jobs"] = jobs;
    state.counters["files_per_s"] = double(FileCount()) / perRun;
    if (jobs > 1 && oneJobSeconds > 0)
        state.counters["speedup"] = oneJobSeconds / perRun;
    if (lines != FileCount() + 1)
        state.SkipWithError("not one line per file and a summary");
}

}  // namespace

// One job first, so that the cores' case can set itself beside it.
BENCHMARK(Check)->Arg(1)->Arg(0)->ArgNames({"jobs_or_0_for_cores"})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
