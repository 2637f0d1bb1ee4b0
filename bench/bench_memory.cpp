// Peak memory of the batch program reading a 2 GiB WAV file with 1 000, 10 000 and
// 100 000 cues: `sonomarkrix-batch song.wav -r -x` (and with `-t list.txt`) runs as a
// child process; its peak resident size minus that of `sonomarkrix-batch -x` is divided
// by the number of cues. Goal: at most 300 bytes a cue at 100 000 cues.
// Run: build/bench/bench_memory (counters BytesPerCue, PeakKiB, EmptyKiB).
// A child's peak counts what its parent held when it was forked, so the program is
// started by a fresh copy of this one (`bench_memory --peak-of ...`), which holds little.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench_files.h"
#include "bench_labels.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
constexpr uint32_t DataBytes = 2u << 30;

// Cue points with a length and a label each, every third a note, as an editor writes them.
std::string CueTail(int n)
{
    std::vector<CUEARRAY> cues(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        CUEARRAY& c = cues[size_t(i)];
        c.SampleOffset = int32_t(int64_t{i} * (DataBytes / 4 - 1000000) / n);
        c.NumberOfSamples = i % 3 ? 10000 + i : 0;
        c.Label = BenchLabel(i);
        c.Description = BenchNote(i);
        c.Type = "rgn";
    }
    return std::string(CueChunksOf(cues, 44100).View());
}

struct Folder {
    std::string Dir, Wav, Ini;
    explicit Folder(int n)
    {
        Dir = (fs::temp_directory_path() / ("smx_bench_memory_" + std::to_string(std::random_device()()))).string();
        fs::create_directories(Dir);
        Wav = Dir + "/song.wav";
        Ini = Dir + "/smx.ini";
        std::ofstream(Ini) << "[SETTINGS]\nMaxCues=200000\nSaveOnExit=0\n";
        const std::string tail = CueTail(n);
        std::string head = "RIFF";
        PutU32(head, uint32_t(36 + DataBytes + tail.size()));
        head += "WAVEfmt ";
        head += std::string("\x10\0\0\0\x01\0\x02\0\x44\xac\0\0\x10\xb1\x02\0\x04\0\x10\0", 20);
        head += "data";
        PutU32(head, DataBytes);
        std::ofstream out(Wav, std::ios::binary | std::ios::trunc);
        out << head;
        out.seekp(std::streamoff(head.size()) + DataBytes);  // sparse: the audio costs no disk
        out << tail;
    }
    ~Folder() { fs::remove_all(Dir); }
};

// Runs the command with its output discarded; its peak resident size in KiB, or -1.
long RunForPeak(char** argv)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

// Peak resident size of the batch program run with these arguments, in KiB; -1 on failure.
long PeakKiB(const Folder& folder, std::vector<std::string> args)
{
    args.insert(args.begin(), {"/proc/self/exe", "--peak-of", SMX_BATCH_PROGRAM});
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    setenv("SONOMARKRIX_INI", folder.Ini.c_str(), 1);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    std::string answer;
    char buf[64];
    for (ssize_t got; !failed && (got = read(pipeEnds[0], buf, sizeof buf)) > 0;)
        answer.append(buf, size_t(got));
    close(pipeEnds[0]);
    int status = 0;
    if (failed || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::stol(answer);
}

// Argument 1: with `-t list.txt`, so that the view is rendered and written too.
void BM_PeakMemory(benchmark::State& state)
{
    const int n = int(state.range(0));
    const bool listing = state.range(1) == 1;
    Folder folder(n);
    std::vector<std::string> args{folder.Wav, "-r"};
    if (listing) {
        args.push_back("-t");
        args.push_back(folder.Dir + "/list.txt");
    }
    args.push_back("-x");
    long peak = 0, empty = 0;
    for (auto _ : state) {
        peak = PeakKiB(folder, args);
        empty = PeakKiB(folder, {"-x"});
        if (peak < 0 || empty < 0)
            state.SkipWithError("the batch program failed");
    }
    state.counters["PeakKiB"] = double(peak);
    state.counters["EmptyKiB"] = double(empty);
    state.counters["BytesPerCue"] = double(peak - empty) * 1024.0 / n;
}
BENCHMARK(BM_PeakMemory)->ArgsProduct({{1000, 10000, 100000}, {0, 1}})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 2 && std::string(argv[1]) == "--peak-of") {
        std::printf("%ld\n", RunForPeak(argv + 2));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
