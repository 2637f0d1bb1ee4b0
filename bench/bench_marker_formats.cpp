// Export and import of n cues in each marker, chapter and JSON text format, beside the
// .smx import of the same list in the same run; the goal is linear time and at most
// 3 times the .smx import's cost per cue.
// Run: build/bench/bench_marker_formats --benchmark_filter=/100000
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/app.h"
#include "bench_labels.h"
#include "bench_quiet_app.h"
#include "commands/dispatch.h"
#include "riff/riff_file.h"
#include "formats/chapter_list.h"
#include "formats/cue_list_file.h"
#include "formats/description_chapters.h"
#include "formats/ffmetadata.h"
#include "formats/json_cues.h"
#include "formats/marker_list_csv.h"
#include "formats/mp4chaps.h"
#include "formats/ogm_chapters.h"
#include "formats/podcast_chapters.h"
#include "formats/podlove_chapters.h"
#include "formats/region_csv.h"
#include "formats/rpp_project.h"
#include "formats/webvtt_chapters.h"

namespace {
// Times each format in up to three ways: parsing text in memory, writing text from a list, and the
// whole import command on a temporary file. The formats that share a signature go through one
// benchmark body that takes their functions as arguments; .rpp and JSON have bodies of their own.
// Lists and input texts are made before the timed loop, and imports check the number of cues they
// got. All times derive from this rate, at which a millisecond is exactly 48 samples.
constexpr int32_t Rate = 48000;

// Cues start 12 000 samples (250 ms) apart and every second one lasts 4800 samples (100 ms), so no
// region reaches the next cue. The start is computed in int: the last of 100 000 cues is at 1 199
// 988 000, which fits, but 200 000 cues would overflow.
std::vector<CUEARRAY> Cues(int n)
{
    std::vector<CUEARRAY> cues(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // Whole milliseconds apart, so the millisecond formats read back every cue.
        cues[size_t(i)] = {48 * 250 * i, i % 2 ? 48 * 100 : 0, 0, BenchLabel(i), BenchNote(i), "rgn"};
    }
    return cues;
}

// Writes the project text by hand, with the markers at the same 250 ms steps as the other lists: i
// = 3 gives marker 4 at 0.750 seconds. The labels hold no quotes, so they can stand between quotes
// unescaped.
std::string RppText(int n)
{
    std::string text = "<REAPER_PROJECT 0.1 \"7.0\" 1\n";
    char line[200];
    for (int i = 0; i < n; ++i) {
        std::snprintf(line, sizeof line, "  MARKER %d %.3f \"%s\" 0 0 1 R {0} 0\n", i + 1, i * 0.25, BenchLabel(i).c_str());
        text += line;
    }
    return text + ">\n";
}

// Called inside the timed loops with the number of cues just parsed. It also sets the N for the
// complexity fit, so the benchmarks that use it need no such call after their loop.
void Count(benchmark::State& state, size_t got)
{
    if (got != size_t(state.range(0)))
        state.SkipWithError("wrong count");
    state.SetComplexityN(state.range(0));
}

// The yardstick for the other parsers: the same cues, parsed from memory with no file or command
// around them.
void BM_ImportSmx(benchmark::State& state)
{
    const int n = int(state.range(0));
    const std::string text = DumpCueListFile("1.8.5", "", Rate, Cues(n), n);
    for (auto _ : state)
        Count(state, ParseCueListFile(text).Records.size());
}

using ListDump = std::string (*)(const std::vector<CUEARRAY>&, int32_t, int32_t);
using ListParse = MarkerImport (*)(const std::string&, int32_t, int32_t);

// dump takes the count before the rate, parse the rate before the count. Both are int32_t, so the
// compiler would not notice a swap.
void BM_ImportList(benchmark::State& state, ListDump dump, ListParse parse)
{
    const int n = int(state.range(0));
    const std::string text = dump(Cues(n), n, Rate);
    for (auto _ : state)
        Count(state, parse(text, Rate, n).Cues.size());
}

void BM_ExportList(benchmark::State& state, ListDump dump)
{
    const int n = int(state.range(0));
    const std::vector<CUEARRAY> cues = Cues(n);
    // Nothing else uses the text, so DoNotOptimize keeps the compiler from dropping the work.
    for (auto _ : state)
        benchmark::DoNotOptimize(dump(cues, n, Rate));
    state.SetComplexityN(n);
}

void BM_ImportRpp(benchmark::State& state)
{
    const int n = int(state.range(0));
    const std::string text = RppText(n);
    for (auto _ : state)
        Count(state, ParseRppProject(text, Rate, n).Cues.size());
}

void BM_ImportJson(benchmark::State& state)
{
    const int n = int(state.range(0));
    // The rate goes into the text here; the parser below is given no rate of its own.
    const std::string text = DumpJsonCues(Cues(n), n, {Rate, "Album", "Band"});
    for (auto _ : state)
        Count(state, ParseJsonCues(text, n).Import.Cues.size());
}

void BM_ExportJson(benchmark::State& state)
{
    const int n = int(state.range(0));
    const std::vector<CUEARRAY> cues = Cues(n);
    for (auto _ : state)
        benchmark::DoNotOptimize(DumpJsonCues(cues, n, {Rate, "Album", "Band"}));
    state.SetComplexityN(n);
}

// The chapters are made from the list on every export, as the command does.
void BM_ExportChapters(benchmark::State& state, ChapterText (*dump)(const ChapterSource&))
{
    const int n = int(state.range(0));
    const std::vector<CUEARRAY> cues = Cues(n);
    // The length allows a second for each cue, while cues start 250 ms apart, so all of them lie
    // inside it. It is computed in 64 bits because 48 000 * 100 000 is 4.8 billion.
    for (auto _ : state)
        benchmark::DoNotOptimize(dump(MakeChapterSource(cues, n, Rate, int64_t(Rate) * n, "Album", "Band")));
    state.SetComplexityN(n);
}

// The whole import command on a file (read, parse, sort, the list taken), as a user
// runs it: the .smx import beside the others.
void BM_ImportCommand(benchmark::State& state, const char* ext)
{
    const int n = int(state.range(0));
    const std::vector<CUEARRAY> cues = Cues(n);
    // A std::string, so that the comparisons below test the characters and not the pointers.
    const std::string e = ext;
    // Any other extension falls through to the region CSV; ".regions.csv" relies on this, as it
    // does not equal ".csv".
    const std::string text = e == ".smx"   ? DumpCueListFile("1.8.5", "", Rate, cues, n)
                           : e == ".json" ? DumpJsonCues(cues, n, {Rate, "Album", "Band"})
                           : e == ".csv"  ? DumpMarkerListCsv(cues, n, Rate)
                                          : DumpRegionCsv(cues, n, Rate);
    const auto path = std::filesystem::temp_directory_path() / ("smx_bench_markers" + e);
    // The temporary stream is destroyed at the end of this statement, which writes out and closes
    // the file before the loop opens it.
    std::ofstream(path, std::ios::binary) << text;
    QuietApp quiet(n);
    App& app = quiet.app;
    for (auto _ : state) {
        app.CueListEdited = false;
        OpenFileByExtension(app, path.string(), false);
        // The same app takes every pass, so the count stays at n only when an import replaces the
        // list and does not add to it.
        if (app.CueCount != n)
            state.SkipWithError("wrong count");
    }
    std::filesystem::remove(path);
    state.SetComplexityN(n);
}

// Begins without an arrow because each use supplies it. Sharing the sizes lets the formats be
// compared at equal n.
#define SMX_RANGE RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity()
BENCHMARK(BM_ImportSmx)->SMX_RANGE;
// The second argument becomes part of the benchmark's name, which tells the two .csv runs apart
// and can be used in a filter.
BENCHMARK_CAPTURE(BM_ImportCommand, Smx, ".smx")->SMX_RANGE;
BENCHMARK_CAPTURE(BM_ImportCommand, Json, ".json")->SMX_RANGE;
BENCHMARK_CAPTURE(BM_ImportCommand, MarkerListCsv, ".csv")->SMX_RANGE;
BENCHMARK_CAPTURE(BM_ImportCommand, RegionCsv, ".regions.csv")->SMX_RANGE;
BENCHMARK_CAPTURE(BM_ImportList, MarkerListCsv, DumpMarkerListCsv, ParseMarkerListCsv)->SMX_RANGE;
BENCHMARK_CAPTURE(BM_ExportList, MarkerListCsv, DumpMarkerListCsv)->SMX_RANGE;
BENCHMARK_CAPTURE(BM_ImportList, RegionCsv, DumpRegionCsv, ParseRegionCsv)->SMX_RANGE;
BENCHMARK_CAPTURE(BM_ExportList, RegionCsv, DumpRegionCsv)->SMX_RANGE;
BENCHMARK(BM_ImportRpp)->SMX_RANGE;
BENCHMARK(BM_ImportJson)->SMX_RANGE;
BENCHMARK(BM_ExportJson)->SMX_RANGE;
BENCHMARK_CAPTURE(BM_ExportChapters, Ffmetadata, DumpFfmetadata)->SMX_RANGE;
BENCHMARK_CAPTURE(BM_ExportChapters, WebVtt, DumpWebVttChapters)->SMX_RANGE;
BENCHMARK_CAPTURE(BM_ExportChapters, PodcastJson, DumpPodcastChapters)->SMX_RANGE;
BENCHMARK_CAPTURE(BM_ExportChapters, Podlove, DumpPodloveChapters)->SMX_RANGE;
BENCHMARK_CAPTURE(BM_ExportChapters, Mp4Chaps, DumpMp4Chaps)->SMX_RANGE;
BENCHMARK_CAPTURE(BM_ExportChapters, Ogm, DumpOgmChapters)->SMX_RANGE;
BENCHMARK_CAPTURE(BM_ExportChapters, Description, DumpDescriptionChapters)->SMX_RANGE;
}  // namespace

BENCHMARK_MAIN();
