// The .smx and cue sheet imports of a list of n cues, with the duplicate test on: each
// record is compared with the kept ones through one hashed index, so the time grows
// linearly with n. Run: build/bench/bench_imports
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/app.h"
#include "formats/cue_list_file.h"
#include "formats/cue_sheet_import.h"
#include "formats/formats.h"
#include "null_ports.h"

namespace {

std::vector<CUEARRAY> DistinctCues(int n)
{
    std::vector<CUEARRAY> cues;
    cues.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        cues[size_t(i)].SampleOffset = 441 * i;
        cues[size_t(i)].Label = "Cue " + std::to_string(i + 1);
        cues[size_t(i)].Type = "rgn";
    }
    return cues;
}

void BM_ImportCueListFile(benchmark::State& state)
{
    const int n = int(state.range(0));
    const auto path = std::filesystem::temp_directory_path() / "smx_bench_import.smx";
    {
        std::ofstream out(path, std::ios::binary);
        out << DumpCueListFile("1.8.5", "", 44100, DistinctCues(n), n);
    }
    QuietUi ui;
    NoShell shell;
    NoLoop loop;
    App app(ui, shell, loop);
    app.MaxCues = n;
    app.Config.DeleteDuplicateCues = true;
    for (auto _ : state) {
        app.CueListEdited = false;
        if (ImportCueListFile(app, path.string()) != n)
            state.SkipWithError("wrong count");
    }
    std::filesystem::remove(path);
    state.SetComplexityN(n);
}
BENCHMARK(BM_ImportCueListFile)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_ParseCueSheet(benchmark::State& state)
{
    const int n = int(state.range(0));
    std::string sheet = "TRACK 01 AUDIO\nINDEX 01 00:00:00\n";
    for (int i = 1; i < n; ++i) {
        char line[40];
        std::snprintf(line, sizeof line, "INDEX 02 %02d:%02d:%02d\n", i / 4500, i / 75 % 60, i % 75);
        sheet += line;
    }
    const CueSheetReadLimits limits{n, true};
    auto probe = [](const std::string&) { return WavProbeResult{}; };
    for (auto _ : state) {
        CueSheetContent content = ParseCueSheet(sheet, limits, probe);
        if (int(content.Cues.size()) != n)
            state.SkipWithError("wrong count");
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_ParseCueSheet)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
