// The whole batch command `song.wav -r -t list.txt` on a 2 GiB sparse WAV file with
// 1 000, 10 000 and 100 000 cues (every third a point, labels of 5 to 60 bytes, every third a note),
// against a minimal parse of the same file's tail (two reads, no list rules, no view);
// and the sort of an ordered and of a shuffled list; many small files in one command line,
// and the start of the program itself (BM_StartUp, Brief_StartUpInstructions).
// Instruction counts (the file is made outside what is counted):
//   valgrind --tool=callgrind --toggle-collect='*RunBatch*' bench_batch
//   --benchmark_filter='Callgrind_Batch_10000_1/' (and _6), likewise --toggle-collect='*ParseTail*'
//   with Callgrind_Reference_*; (count of 6 - count of 1) / 5 is one warm run. The _1 runs
//   of 1 000 and 100 000 cues show how the counts grow (a single run is within a few tenths
//   of a percent of a warm one at 10 000).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string_view>

#include "app/app.h"
#include "bench_labels.h"
#include "bench_quiet_app.h"
#include "commands/dispatch.h"
#include "commands/wav_cues.h"
#include "formats/cue_list_file.h"
#include "null_ports.h"
#include "riff/riff_file.h"

namespace {

namespace fs = std::filesystem;
constexpr uint32_t DataBytes = 2u << 30;

std::string Le32(uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }

// The terminal program's front end shows no view (and so has no grid): what it renders
// is only what -t writes.
struct TerminalLikeUi : QuietUi {
    bool ShowsView() const override { return false; }
};

// The program for one command line, started with the given settings file.
struct BatchApp {
    TerminalLikeUi Ui;
    NoShell Shell;
    NoLoop Loop;
    NullWaveOut NoAudio;
    App A{{Ui, Shell, Loop, LocalFiles(), NoAudio}};
    explicit BatchApp(const std::string& ini) { A.Start(ini); }
};

std::vector<CUEARRAY> MakeCues(int n)
{
    std::vector<CUEARRAY> cues(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        CUEARRAY& c = cues[static_cast<size_t>(i)];
        c.SampleOffset = static_cast<int32_t>(int64_t{i} * (DataBytes / 4 - 1000000) / n);
        c.NumberOfSamples = i % 3 ? 10000 + i : 0;
        c.Label = BenchLabel(i);
        c.Description = BenchNote(i);
        c.Type = "rgn";
    }
    return cues;
}

struct Folder {
    std::string Dir, Wav, Ini;
    explicit Folder(int n)
    {
        // A folder of its own, so that two runs at once do not share files.
        Dir = (fs::temp_directory_path() /
               ("smx_bench_batch_" + std::to_string(n) + "_" + std::to_string(std::random_device()())))
                  .string();
        fs::create_directories(Dir);
        Wav = Dir + "/song.wav";
        Ini = Dir + "/smx.ini";
        std::ofstream(Ini) << "[SETTINGS]\nMaxCues=200000\nSaveOnExit=0\n";
        {
            std::ofstream out(Wav, std::ios::binary | std::ios::trunc);
            out << "RIFF" << Le32(36 + DataBytes) << "WAVEfmt " << std::string("\x10\0\0\0\x01\0\x02\0", 8)
                << std::string("\x44\xac\0\0\x10\xb1\x02\0\x04\0\x10\0", 12) << "data" << Le32(DataBytes);
        }
        fs::resize_file(Wav, 44 + uint64_t{DataBytes});
        // The program writes the cues itself.
        BatchApp b(Ini);
        App& app = b.A;
        const std::vector<CUEARRAY> cues = MakeCues(n);
        app.EnsureCueSlots(n);
        std::copy(cues.begin(), cues.end(), app.Cues.begin());
        app.CueCount = n;
        app.SampleRate = 44100;
        WriteWavCues(app, LocalFiles(), Wav, false);
        // The same list as a .smx file, for the write that changes nothing.
        std::ofstream(Dir + "/F.smx", std::ios::binary) << DumpCueListFile("1.0", "", 44100, cues, n);
    }
    ~Folder() { fs::remove_all(Dir); }
};

// What the batch program does for a command line; returns the cues it leaves, or -1.
int RunCommandLine(const std::string& ini, const std::vector<std::string>& args)
{
    BatchApp b(ini);
    ProcessCommandLine(b.A, args);
    return b.A.CommandLineAborted ? -1 : b.A.CueCount;
}

#if defined(__GNUC__)
__attribute__((noinline))
#endif
int RunBatch(const Folder& folder)
{
    return RunCommandLine(folder.Ini, {folder.Wav, "-r", "-t", folder.Dir + "/list.txt"});
}

void BM_Batch(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Folder folder(n);
    for (auto _ : state)
        if (RunBatch(folder) != n) state.SkipWithError("wrong count");
    state.SetComplexityN(n);
}
BENCHMARK(BM_Batch)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_Batch)->Name("Callgrind_Batch_10000_1")->Arg(10000)->Iterations(1);
BENCHMARK(BM_Batch)->Name("Callgrind_Batch_10000_6")->Arg(10000)->Iterations(6);
BENCHMARK(BM_Batch)->Name("Callgrind_Batch_1000_1")->Arg(1000)->Iterations(1);
BENCHMARK(BM_Batch)->Name("Callgrind_Batch_100000_1")->Arg(100000)->Iterations(1);

uint32_t U32(const char* p)
{
    return uint32_t(uint8_t(p[0])) | uint32_t(uint8_t(p[1])) << 8 | uint32_t(uint8_t(p[2])) << 16 |
           uint32_t(uint8_t(p[3])) << 24;
}

struct Marker {
    uint32_t Id, Position, Length = 0;
    std::string_view Label;  // in the tail read
};

struct Tail {
    std::unique_ptr<char[]> Bytes;  // not zeroed first: the read fills it
    std::vector<Marker> Markers;
};

bool IdBefore(const Marker& a, const Marker& b) { return a.Id < b.Id; }

Marker* FindMarker(std::vector<Marker>& markers, uint32_t id)
{
    // Writers number their points 1, 2, 3...: the place is known without a search.
    if (id - 1 < markers.size() && markers[id - 1].Id == id)
        return &markers[id - 1];
    const Marker key{id, 0, 0, {}};
    const auto it = std::lower_bound(markers.begin(), markers.end(), key, IdBefore);
    return it != markers.end() && it->Id == id ? &*it : nullptr;
}

// The least any reader does: the header in one read, everything behind the data in
// a second, the cue points and their labels and lengths taken as they come (the labels
// as views into the bytes read).
#if defined(__GNUC__)
__attribute__((noinline))
#endif
Tail ParseTail(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    char head[44];
    in.read(head, sizeof head);
    const uint64_t tailAt = 44 + uint64_t{U32(head + 40)};
    in.seekg(0, std::ios::end);
    const uint64_t size = static_cast<uint64_t>(in.tellg());
    Tail result;
    const std::string_view tail(new char[size - tailAt], size - tailAt);
    result.Bytes.reset(const_cast<char*>(tail.data()));
    in.seekg(static_cast<std::streamoff>(tailAt));
    in.read(result.Bytes.get(), static_cast<std::streamsize>(tail.size()));
    std::vector<Marker>& markers = result.Markers;
    for (size_t at = 0; at + 8 <= tail.size();) {
        const char* chunk = tail.data() + at;
        const uint32_t bytes = U32(chunk + 4);
        if (std::memcmp(chunk, "cue ", 4) == 0) {
            const uint32_t count = U32(chunk + 8);
            markers.reserve(count);
            for (uint32_t k = 0; k < count; ++k) {
                const char* point = chunk + 12 + 24 * k;
                markers.push_back({U32(point), U32(point + 20), 0, {}});
            }
            if (!std::is_sorted(markers.begin(), markers.end(), IdBefore))
                std::sort(markers.begin(), markers.end(), IdBefore);
        } else if (std::memcmp(chunk, "LIST", 4) == 0 && std::memcmp(chunk + 8, "adtl", 4) == 0) {
            for (size_t sub = 12; sub + 8 <= bytes + 8;) {
                const char* s = chunk + sub;
                const uint32_t subBytes = U32(s + 4);
                if (Marker* m = FindMarker(markers, U32(s + 8))) {
                    if (std::memcmp(s, "labl", 4) == 0) m->Label = std::string_view(s + 12, strnlen(s + 12, subBytes - 4));
                    else if (std::memcmp(s, "ltxt", 4) == 0) m->Length = U32(s + 12);
                }
                sub += 8 + subBytes + (subBytes & 1);
            }
        }
        at += 8 + bytes + (bytes & 1);
    }
    return result;
}

void BM_TailReference(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Folder folder(n);
    for (auto _ : state) {
        const Tail tail = ParseTail(folder.Wav);
        if (static_cast<int>(tail.Markers.size()) != n) state.SkipWithError("wrong count");
        benchmark::DoNotOptimize(tail.Markers.data());
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_TailReference)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_TailReference)->Name("Callgrind_Reference_10000_1")->Arg(10000)->Iterations(1);
BENCHMARK(BM_TailReference)->Name("Callgrind_Reference_10000_6")->Arg(10000)->Iterations(6);
BENCHMARK(BM_TailReference)->Name("Callgrind_Reference_1000_1")->Arg(1000)->Iterations(1);
BENCHMARK(BM_TailReference)->Name("Callgrind_Reference_100000_1")->Arg(100000)->Iterations(1);

// `song.wav F.smx -w`: the .smx holds the file's own list, so the write finds every cue a
// duplicate and leaves the file as it is. Instructions:
//   valgrind --tool=callgrind --toggle-collect='*RunUnchangedWrite*' bench_batch
//   --benchmark_filter='Callgrind_UnchangedWrite_10000_1/'
#if defined(__GNUC__)
__attribute__((noinline))
#endif
int RunUnchangedWrite(const Folder& folder)
{
    return RunCommandLine(folder.Ini, {folder.Wav, folder.Dir + "/F.smx", "-w"});
}

void BM_UnchangedWrite(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Folder folder(n);
    const auto before = fs::last_write_time(folder.Wav);
    for (auto _ : state)
        if (RunUnchangedWrite(folder) != n) state.SkipWithError("wrong count");
    if (fs::last_write_time(folder.Wav) != before) state.SkipWithError("the file was written");
}
BENCHMARK(BM_UnchangedWrite)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnchangedWrite)->Name("Callgrind_UnchangedWrite_10000_1")->Arg(10000)->Iterations(1);
BENCHMARK(BM_UnchangedWrite)->Name("Callgrind_UnchangedWrite_1000_1")->Arg(1000)->Iterations(1);

// Many small files in one process: `a.wav -r -t a.txt b.wav -r -t b.txt ...` over n WAV
// files of one second with 8 cues each (written by the program itself). The figure to
// read is the time a file: the whole command line's time / n.
struct SmallFiles {
    std::string Dir, Ini;
    std::vector<std::string> Args;
    explicit SmallFiles(int n)
    {
        Dir = (fs::temp_directory_path() / ("smx_bench_small_" + std::to_string(std::random_device()()))).string();
        fs::create_directories(Dir);
        Ini = Dir + "/smx.ini";
        std::ofstream(Ini) << "[SETTINGS]\nSaveOnExit=0\n";
        BatchApp b(Ini);
        App& app = b.A;
        const std::vector<CUEARRAY> cues = MakeCues(8);
        app.EnsureCueSlots(8);
        for (int i = 0; i < n; ++i) {
            const std::string wav = Dir + "/" + std::to_string(i) + ".wav";
            {
                std::ofstream out(wav, std::ios::binary | std::ios::trunc);
                out << "RIFF" << Le32(36 + 176400) << "WAVEfmt " << std::string("\x10\0\0\0\x01\0\x02\0", 8)
                    << std::string("\x44\xac\0\0\x10\xb1\x02\0\x04\0\x10\0", 12) << "data" << Le32(176400)
                    << std::string(176400, '\0');
            }
            for (int k = 0; k < 8; ++k) {
                app.Cues[size_t(k)] = cues[size_t(k)];
                app.Cues[size_t(k)].SampleOffset = 4000 * k;
                app.Cues[size_t(k)].NumberOfSamples = k % 3 ? 1000 : 0;
            }
            app.CueCount = 8;
            app.SampleRate = 44100;
            WriteWavCues(app, LocalFiles(), wav, false);
            Args.insert(Args.end(), {wav, "-r", "-t", std::to_string(i) + ".txt"});
        }
    }
    ~SmallFiles() { fs::remove_all(Dir); }
};

void BM_ManyFiles(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    SmallFiles files(n);
    for (auto _ : state)
        if (RunCommandLine(files.Ini, files.Args) != 8) state.SkipWithError("a file failed");
    state.counters["per_file"] = benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate |
                                                                   benchmark::Counter::kInvert);
}
BENCHMARK(BM_ManyFiles)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManyFiles)->Name("Brief_ManyFiles_50")->Arg(50)->Iterations(1);

// The start of the terminal program, `sonomarkrix-batch -x`, as a child process with a
// settings file of its own (written by a first run, as every later run finds it): the
// time a start takes (`cpu_ms` is the child's user and system time), and its instructions
// counted by callgrind with the dynamic loader included (Brief_StartUpInstructions; this
// machine's processor counts none itself). Goal: at most 1 M instructions.
struct StartUpFolder {
    std::string Dir, Ini;
    StartUpFolder()
    {
        Dir = (fs::temp_directory_path() / ("smx_bench_start_" + std::to_string(std::random_device()()))).string();
        fs::create_directories(Dir);
        Ini = Dir + "/smx.ini";
    }
    ~StartUpFolder() { fs::remove_all(Dir); }
};

// Runs the program with `args` (the settings in `ini`), its output to nothing; the exit
// status, or -1, and the child's CPU time in `cpuMs`.
int RunChild(std::vector<std::string> args, const std::string& ini, double& cpuMs)
{
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    setenv("SONOMARKRIX_INI", ini.c_str(), 1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
        return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status))
        return -1;
    cpuMs = (double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
             double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
    return WEXITSTATUS(status);
}

void BM_StartUp(benchmark::State& state)
{
    StartUpFolder folder;
    double cpuMs = 0, total = 0;
    if (RunChild({SMX_BATCH_PROGRAM, "-x"}, folder.Ini, cpuMs) != 0)
        state.SkipWithError("the batch program failed");
    for (auto _ : state) {
        if (RunChild({SMX_BATCH_PROGRAM, "-x"}, folder.Ini, cpuMs) != 0)
            state.SkipWithError("the batch program failed");
        total += cpuMs;
    }
    state.counters["cpu_ms"] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StartUp)->Name("Brief_StartUp")->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StartUpInstructions(benchmark::State& state)
{
    StartUpFolder folder;
    double cpuMs = 0;
    if (RunChild({SMX_BATCH_PROGRAM, "-x"}, folder.Ini, cpuMs) != 0)
        state.SkipWithError("the batch program failed");
    const std::string out = folder.Dir + "/callgrind.out";
    double instructions = 0;
    for (auto _ : state) {
        const int status = RunChild({"valgrind", "--tool=callgrind", "--callgrind-out-file=" + out, SMX_BATCH_PROGRAM,
                                     "-x"},
                                    folder.Ini, cpuMs);
        std::ifstream in(out);
        std::string line;
        while (status == 0 && std::getline(in, line))
            if (line.rfind("summary: ", 0) == 0 || line.rfind("totals: ", 0) == 0)
                instructions = std::stod(line.substr(line.find(' ') + 1));
    }
    if (instructions > 0)
        state.counters["instructions"] = instructions;
    else
        state.SetLabel("valgrind not installed: no count");
}
BENCHMARK(BM_StartUpInstructions)->Name("Brief_StartUpInstructions")->Iterations(1)->Unit(benchmark::kMillisecond);

// Argument 1: shuffled first (the list of the file, in order, otherwise).
void BM_Sort(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::vector<CUEARRAY> cues = MakeCues(n);
    if (state.range(1) == 1) std::shuffle(cues.begin(), cues.end(), std::mt19937(15));
    QuietApp quiet(n);
    App& app = quiet.app;
    app.EnsureCueSlots(n);
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(cues.begin(), cues.end(), app.Cues.begin());
        app.CueCount = n;
        state.ResumeTiming();
        app.SortCueList();
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_Sort)->ArgsProduct({{10000, 100000}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
