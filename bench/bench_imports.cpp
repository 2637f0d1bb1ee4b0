// The .smx and cue sheet imports of a list of n cues, with the duplicate test on: each
// record is compared with the kept ones through one hashed index, so the time grows
// linearly with n. Each parser is set against a minimal line parser of the same text
// (lines found with memchr, fields taken as views, numbers read with from_chars, the
// same records built); the goal is at most 3 times the reference, linear.
// Run: build/bench/bench_imports
// Instructions: valgrind --tool=callgrind --toggle-collect='*ParseCueListFile*'
//   (or '*ParseCueSheet*', '*Reference*') build/bench/bench_imports
//   --benchmark_filter='BM_ParseCueListFile/10000' --benchmark_min_time=1x
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "app/app.h"
#include "bench_labels.h"
#include "bench_quiet_app.h"
#include "riff/riff_file.h"
#include "commands/import_export.h"
#include "formats/cue_list_file.h"
#include "formats/cue_sheet_import.h"

namespace {

// Generates cue lists, turns them into .smx or cue sheet text, and times how fast that text
// becomes cues again. The text is built before the timed loop, so making it costs nothing in the
// results. One benchmark runs the import command on a file on disk; the others parse text in
// memory, in pairs that read the same text with the program's parser and with the reference. Each
// loop compares the number of cues with n and reports an error when they differ. The starts lie
// 441 samples apart, so no two cues share a position.
std::vector<CUEARRAY> DistinctCues(int n)
{
    std::vector<CUEARRAY> cues;
    cues.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        cues[size_t(i)].SampleOffset = 441 * i;
        cues[size_t(i)].NumberOfSamples = i % 2 ? 22050 : 0;
        cues[size_t(i)].Label = BenchLabel(i);
        cues[size_t(i)].Description = BenchNote(i);
        cues[size_t(i)].Type = "rgn";
    }
    return cues;
}

// The list's length goes in twice, as the vector and as the count n, and the two must agree.
std::string CueListText(int n) { return DumpCueListFile("1.8.5", "", 44100, DistinctCues(n), n); }

// Tracks start one cue sheet frame (1/75 s) apart: i = 4576 gives 4576 / 4500 = 1 minute, 4576 /
// 75 % 60 = 1 second and 4576 % 75 = 1 frame, written 01:01:01. At 100 000 tracks the minutes
// reach 22, so each field keeps the two digits that the reference parser's fixed columns need.
std::string CueSheetText(int n)
{
    std::string sheet = "PERFORMER \"Band\"\nTITLE \"Album\"\nFILE \"song.wav\" WAVE\n";
    for (int i = 0; i < n; ++i) {
        // Room for the longest case: a label has at most 60 bytes, and the fixed words and numbers
        // around it take about as many again.
        char lines[160];
        std::snprintf(lines, sizeof lines, "  TRACK %02d AUDIO\n    TITLE \"%s\"\n    INDEX 01 %02d:%02d:%02d\n",
                      i + 1, BenchLabel(i).c_str(), i / 4500, i / 75 % 60, i % 75);
        sheet += lines;
    }
    return sheet;
}

// Calls f for each line of text (LF, CR LF or CR ends one) as a view.
template <typename F>
void EachLine(std::string_view text, F f)
{
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        const char* e = lf ? lf : end;
        // The test e > p comes first, so that an empty line does not look at the byte before its
        // own start.
        const char* lineEnd = e > p && e[-1] == '\r' ? e - 1 : e;
        f(std::string_view(p, size_t(lineEnd - p)));
        // A last line without LF is still passed on, then the loop ends; text that ends in LF
        // gives no extra empty line.
        p = lf ? lf + 1 : end;
    }
}

std::string_view Unquoted(std::string_view v)
{
    // The size test keeps a lone quote as it is: its front and back are the same character, not a
    // pair.
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
        return v.substr(1, v.size() - 2);
    return v;
}

int32_t Int(std::string_view v)
{
    // from_chars leaves x alone when it finds no number or one out of range, so such a field reads
    // as 0. It stops at the first character that is not a digit.
    int32_t x = 0;
    std::from_chars(v.data(), v.data() + v.size(), x);
    return x;
}

// The records of a .smx text, each "[Cue n]" section starting one.
__attribute__((noinline)) std::vector<CUEARRAY> ReferenceCueListParse(const std::string& text)
{
    std::vector<CUEARRAY> cues;
    EachLine(text, [&](std::string_view line) {
        if (line.empty())
            return;
        if (line[0] == '[') {
            if (line.compare(0, 5, "[Cue ") == 0)
                cues.emplace_back();
            return;
        }
        // Keys ahead of the first cue section belong to the file's header and have no record to go
        // to.
        if (cues.empty())
            return;
        // The first '=' splits the line, so a value may hold more of them: Label="A=B" gives the
        // key Label and the value "A=B".
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            return;
        const std::string_view key = line.substr(0, eq), value = line.substr(eq + 1);
        // Looked up again for each line, since emplace_back may move the records and leave an
        // older reference dangling.
        CUEARRAY& c = cues.back();
        if (key == "SampleOffset")
            c.SampleOffset = Int(value);
        else if (key == "NumberOfSamples")
            c.NumberOfSamples = Int(value);
        else if (key == "Label")
            c.Label = Unquoted(value);
        else if (key == "Description")
            c.Description = Unquoted(value);
        else if (key == "Type")
            c.Type = value;
    });
    return cues;
}

// The tracks of a cue sheet: TRACK starts one, TITLE names it, INDEX 01 places it.
__attribute__((noinline)) std::vector<CUEARRAY> ReferenceCueSheetParse(const std::string& text)
{
    std::vector<CUEARRAY> cues;
    EachLine(text, [&](std::string_view line) {
        const size_t b = line.find_first_not_of(" \t");
        if (b == std::string_view::npos)
            return;
        line.remove_prefix(b);
        if (line.compare(0, 5, "TRACK") == 0) {
            cues.emplace_back();
            cues.back().Type = "trak";
        } else if (line.compare(0, 5, "TITLE") == 0 && !cues.empty()) {
            // Skips the six bytes of "TITLE ". The album's own TITLE stands before the first TRACK
            // and is dropped by the test for an empty list.
            cues.back().Label = Unquoted(line.substr(6));
        } else if (line.compare(0, 8, "INDEX 01") == 0 && !cues.empty() && line.size() >= 17) {
            // Minutes, seconds and frames sit at columns 9, 12 and 15. 01:01:01 is 4500 + 75 + 1 =
            // 4576 frames, and at 588 samples a frame that is sample 2690688. The 64-bit type
            // matters in the next step: 99 999 frames times 44100 is over 4 billion before the
            // division.
            const int64_t frames = Int(line.substr(9, 2)) * 4500 + Int(line.substr(12, 2)) * 75 + Int(line.substr(15, 2));
            cues.back().SampleOffset = int32_t(frames * 44100 / 75);
        }
    });
    return cues;
}

void BM_ImportCueListFile(benchmark::State& state)
{
    const int n = int(state.range(0));
    const auto path = std::filesystem::temp_directory_path() / "smx_bench_import.smx";
    {
        // The inner block closes the stream, so the whole text is in the file before the first
        // import reads it.
        std::ofstream out(path, std::ios::binary);
        out << CueListText(n);
    }
    QuietApp quiet(n);
    App& app = quiet.app;
    app.Config.DeleteDuplicateCues = true;
    for (auto _ : state) {
        // Each pass starts with the flag cleared, whatever the import before it left there.
        app.CueListEdited = false;
        if (ImportCueListFile(app, path.string()) != n)
            state.SkipWithError("wrong count");
    }
    std::filesystem::remove(path);
    state.SetComplexityN(n);
}
// Runs at 1000, 10 000 and 100 000 cues; Complexity() fits a growth curve to the times, using the
// n given to SetComplexityN.
BENCHMARK(BM_ImportCueListFile)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_ParseCueListFile(benchmark::State& state)
{
    const int n = int(state.range(0));
    const std::string text = CueListText(n);
    for (auto _ : state)
        if (ParseCueListFile(text).Records.size() != size_t(n))
            state.SkipWithError("wrong count");
    state.SetComplexityN(n);
}
BENCHMARK(BM_ParseCueListFile)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_ReferenceCueListParse(benchmark::State& state)
{
    const int n = int(state.range(0));
    const std::string text = CueListText(n);
    for (auto _ : state)
        if (ReferenceCueListParse(text).size() != size_t(n))
            state.SkipWithError("wrong count");
    state.SetComplexityN(n);
}
BENCHMARK(BM_ReferenceCueListParse)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_ParseCueSheet(benchmark::State& state)
{
    const int n = int(state.range(0));
    const std::string sheet = CueSheetText(n);
    const CueSheetReadLimits limits{n, true};
    // Answers with an empty result and touches no disk, so the song.wav named in the sheet need
    // not exist.
    auto probe = [](const std::string&) { return WavProbeResult{}; };
    for (auto _ : state) {
        CueSheetContent content = ParseCueSheet(sheet, limits, probe);
        if (int(content.Cues.size()) != n)
            state.SkipWithError("wrong count");
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_ParseCueSheet)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_ReferenceCueSheetParse(benchmark::State& state)
{
    const int n = int(state.range(0));
    const std::string sheet = CueSheetText(n);
    for (auto _ : state)
        if (ReferenceCueSheetParse(sheet).size() != size_t(n))
            state.SkipWithError("wrong count");
    state.SetComplexityN(n);
}
BENCHMARK(BM_ReferenceCueSheetParse)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
