// Splitting a 1 GiB 16-bit stereo recording into 20 track files, beside what the same
// bytes cost otherwise in the same run: a plain copy (read and write in 1 MiB blocks, with
// and without the sync every file written through the door gets) for the WAV split
// (goal: at most 1.5 times the copy) and `flac -5` on the whole file for the FLAC split
// at level 5 (goal: at most its time).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_files.h"
#include "riff/riff_file.h"
#include "split/split_run.h"

namespace fs = std::filesystem;

namespace {
constexpr int Rate = 44100;
// SMX_BENCH_SPLIT_MIB makes the file smaller (the CTest run uses a few MiB).
const int64_t DataBytes = [] {
    const char* mib = std::getenv("SMX_BENCH_SPLIT_MIB");
    return ((mib ? std::max(std::atoll(mib), 1LL) : 1024LL) << 20) - 64;
}();
const int64_t Frames = DataBytes / 4;

// Music as a busy pattern with a slow tone under it, so FLAC has work of the usual kind.
const std::string& Recording()
{
    static const std::string path = [] {
        const std::string p = (fs::temp_directory_path() / ("smx_bench_split_" + std::to_string(DataBytes) + ".wav")).string();
        if (fs::exists(p) && int64_t(fs::file_size(p)) == 44 + DataBytes)
            return p;
        const std::string h = CdWavHeader(uint32_t(DataBytes));
        std::FILE* f = std::fopen(p.c_str(), "wb");
        std::fwrite(h.data(), 1, h.size(), f);
        std::vector<int16_t> portion;
        uint32_t noise = 1;
        for (int64_t i = 0; i < Frames; ++i) {
            noise = noise * 1664525u + 1013904223u;
            const int tone = int((i % 400) < 200 ? 6000 : -6000);
            const int16_t v = int16_t(tone + (int(noise >> 20) - 2048));
            portion.push_back(v);
            portion.push_back(int16_t(v / 2));
            if (portion.size() == 1 << 20 || i + 1 == Frames) {
                std::fwrite(portion.data(), 2, portion.size(), f);
                portion.clear();
            }
        }
        std::fclose(f);
        return p;
    }();
    return path;
}

std::string OutFolder()
{
    const fs::path out = fs::temp_directory_path() / "smx_bench_split_out";
    fs::create_directories(out);
    return out.string();
}

void Clear(const std::string& folder)
{
    for (const auto& e : fs::directory_iterator(folder))
        fs::remove(e.path());
}

void Copy(benchmark::State& state, bool sync)
{
    const std::string& source = Recording();
    const std::string target = OutFolder() + "/copy.wav";
    std::vector<char> buffer(1 << 20);
    for (auto _ : state) {
        const int in = ::open(source.c_str(), O_RDONLY);
        const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        for (ssize_t n; (n = ::read(in, buffer.data(), buffer.size())) > 0;)
            if (::write(out, buffer.data(), size_t(n)) != n)
                state.SkipWithError("write failed");
        if (sync)
            ::fsync(out);
        ::close(out);
        ::close(in);
        state.PauseTiming();
        fs::remove(target);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * (44 + DataBytes));
}
void PlainCopy(benchmark::State& state) { Copy(state, false); }
void PlainCopySynced(benchmark::State& state) { Copy(state, true); }
BENCHMARK(PlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlainCopySynced)->Unit(benchmark::kMillisecond)->UseRealTime();

void Split(benchmark::State& state, const std::string& templateText)
{
    std::vector<CUEARRAY> cues(20);
    for (int i = 0; i < 20; ++i)
        cues[size_t(i)].SampleOffset = int32_t(Frames * i / 20);
    SplitSource source{&cues, 20, Rate, Rate, Frames, "Album", "Band"};
    SplitOptions options;
    options.Template = templateText;
    SplitJob job;
    job.Source = Recording();
    job.Folder = OutFolder();
    job.Plan = PlanSplit(source, options);
    for (auto _ : state) {
        const SplitResult r = RunSplit(LocalFiles(), job);
        if (r.Status != SplitStatus::Ok || r.Written != 20)
            state.SkipWithError(("split failed: " + r.Reason).c_str());
        state.PauseTiming();
        Clear(job.Folder);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * (44 + DataBytes));
}
void SplitWav20(benchmark::State& state) { Split(state, "%n.wav"); }
void SplitFlac20(benchmark::State& state) { Split(state, "%n.flac"); }
BENCHMARK(SplitWav20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SplitFlac20)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference encoder on the same audio, as a child process.
void FlacTool5(benchmark::State& state)
{
    const std::string command =
        "flac -5 -s -f -o '" + OutFolder() + "/whole.flac' '" + Recording() + "' 2>/dev/null";
    const bool present = std::system("command -v flac >/dev/null 2>&1") == 0;
    for (auto _ : state)
        if (present && std::system(command.c_str()) != 0)
            state.SkipWithError("flac failed");
    if (!present)
        state.SetLabel("flac is not installed");
    state.SetBytesProcessed(state.iterations() * (44 + DataBytes));
}
BENCHMARK(FlacTool5)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace

BENCHMARK_MAIN();
