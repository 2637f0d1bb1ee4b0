// Reading and writing the cue list of a 2 GiB WAV file and of a 5 GiB RF64 file (both
// sparse) with 10 000 cues, each with ltxt and labl, every third with a note. Only the bytes behind the sample data
// should be touched, so the size of the audio must not show in the cost.
// Instruction counts: valgrind --tool=callgrind --toggle-collect='ReadWavCues*'
//   bench_wav_cues --benchmark_filter=Callgrind_Read_1 (and _6; likewise WriteWavCues*
//   with Callgrind_Write_*, and '*BM_BareTailWrite*' with Callgrind_Bare_*).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <sys/resource.h>
#include <fstream>

#include "app/app.h"
#include "bench_files.h"
#include "bench_labels.h"
#include "commands/wav_cues.h"
#include "null_ports.h"
#include "riff/riff_file.h"
#include "riff/wav_cue_layout.h"
#include "riff/wav_cue_reader.h"
#include "riff/wav_cue_writer.h"

namespace {

constexpr int32_t CueTotal = 10000;
constexpr uint32_t DataBytes = 2u << 30;
constexpr uint64_t Rf64DataBytes = uint64_t(5) << 30;

std::vector<CUEARRAY> MakeCues(int32_t count = CueTotal)
{
    std::vector<CUEARRAY> cues(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        cues[size_t(i)].SampleOffset = i * 4410;
        cues[size_t(i)].NumberOfSamples = 2205;
        cues[size_t(i)].Label = BenchLabel(i);
        cues[size_t(i)].Description = BenchNote(i);
        cues[size_t(i)].Type = "rgn";
    }
    return cues;
}

// The cue and adtl chunks of MakeCues(count), as the writer lays them out.
ByteBlock CueTailOf(int32_t count)
{
    return CueChunksOf(MakeCues(count), 48000);
}

// A 2 GiB file (or a 5 GiB RF64 one) with a hole in place of the samples and the cues
// behind them.
std::string MakeFile(const std::string& path, bool rf64, int32_t count = CueTotal)
{
    const uint64_t dataBytes = rf64 ? Rf64DataBytes : DataBytes;
    std::string head = rf64 ? "RF64" : "RIFF";
    PutU32(head, rf64 ? 0xFFFFFFFFu : 0);
    head += "WAVE";
    if (rf64) {
        // ds64: RIFF size (set below), data size, sample count, no table.
        head += "ds64";
        PutU32(head, 28);
        for (uint64_t v : {uint64_t(0), dataBytes, dataBytes / 4}) {
            PutU32(head, uint32_t(v));
            PutU32(head, uint32_t(v >> 32));
        }
        PutU32(head, 0);
    }
    head += "fmt ";
    for (uint32_t v : {16u, 0x00020001u, 48000u, 192000u, 0x00100004u})
        PutU32(head, v);
    head += "data";
    PutU32(head, rf64 ? 0xFFFFFFFFu : DataBytes);
    ByteBlock tail = CueTailOf(count);
    const uint64_t riff = head.size() - 8 + dataBytes + tail.Size;
    for (int i = 0; i < (rf64 ? 8 : 4); ++i)
        head[size_t((rf64 ? 20 : 4) + i)] = char(riff >> (8 * i));
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(head.data(), std::streamsize(head.size()));
    }
    std::filesystem::resize_file(path, head.size() + dataBytes);
    std::ofstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(std::streamoff(head.size() + dataBytes));
    out.write(tail.Data.get(), std::streamsize(tail.Size));
    return path;
}

struct BenchApp {
    QuietUi Ui;
    NoShell ShellPort;
    NoLoop Loop;
    NullWaveOut NoAudio;
    App A{{Ui, ShellPort, Loop, LocalFiles(), NoAudio}};
    std::string Path;
    explicit BenchApp(bool rf64 = false, int32_t count = CueTotal)
    {
        A.MaxCues = count;  // the list just fits: the merge is not limited by it
        A.Cues.assign(size_t(A.MaxCues), CUEARRAY());
        A.Config.DeleteDuplicateCues = true;
        // A name of its own per process, so that two runs at once do not share the file.
        Path = (std::filesystem::temp_directory_path() / ("smx_bench_wav_cues_" + std::to_string(getpid()) + ".wav")).string();
        MakeFile(Path, rf64, count);
    }
    ~BenchApp() { std::filesystem::remove(Path); }
};

// Argument 1: the 5 GiB RF64 file.
void BM_ReadWavCues(benchmark::State& state)
{
    BenchApp b(state.range(0) == 1);
    for (auto _ : state) {
        int n = ReadWavCues(b.A, LocalFiles(), b.Path, 0, false);
        if (n != CueTotal)
            state.SkipWithError("wrong count");
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_ReadWavCues)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// Fixed counts for callgrind: (count of 6 - count of 1) / 5 is the cost of a warm read.
BENCHMARK(BM_ReadWavCues)->Name("Callgrind_Read_1")->Arg(0)->Iterations(1);
BENCHMARK(BM_ReadWavCues)->Name("Callgrind_Read_6")->Arg(0)->Iterations(6);

// The Write command: the file's 10 000 cues are merged (all equal to the list's, so
// dropped) and everything behind the data is written again.
void BM_WriteWavCues(benchmark::State& state)
{
    BenchApp b(state.range(0) == 1);
    std::vector<CUEARRAY> cues = MakeCues();
    std::copy(cues.begin(), cues.end(), b.A.Cues.begin());
    b.A.CueCount = CueTotal;
    b.A.SampleRate = 48000;
    for (auto _ : state) {
        int n = WriteWavCues(b.A, LocalFiles(), b.Path, false);
        if (n != CueTotal)
            state.SkipWithError("wrong count");
    }
}
BENCHMARK(BM_WriteWavCues)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteWavCues)->Name("Callgrind_Write_1")->Arg(0)->Iterations(1);
BENCHMARK(BM_WriteWavCues)->Name("Callgrind_Write_6")->Arg(0)->Iterations(6);

// What a bare tail write needs: lay out the chunks and write them behind the data.
void BM_BareTailWrite(benchmark::State& state)
{
    BenchApp b;
    std::vector<CUEARRAY> cues = MakeCues();
    CueTailRequest req;
    req.Cues = &cues;
    req.Count = CueTotal;
    req.ListCount = CueTotal;
    for (auto _ : state) {
        ByteBlock tail = BuildCueChunks(req);
        auto file = LocalFiles().OpenReadWrite(b.Path);
        file->Seek(44 + int64_t(DataBytes));
        file->Write(tail.Data.get(), tail.Size);
        file->Close();
    }
}
BENCHMARK(BM_BareTailWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareTailWrite)->Name("Callgrind_Bare_1")->Iterations(1);
BENCHMARK(BM_BareTailWrite)->Name("Callgrind_Bare_6")->Iterations(6);

// The Write command's merge beside a bare tail write, with and without the syncs a durable write makes.
// Arguments: the cues in the list and in the file; 1 for a cold cache: the file's pages are
// dropped (fdatasync, POSIX_FADV_DONTNEED) before each write, outside the timing; and 1 for
// a write that changes the file. With 0 the list is the file's (all duplicates, dropped):
// the write finds every byte as it would write it and leaves the file alone. With 1 two
// lists that differ in one label take turns, so that each write rewrites the tail (the
// file then holds one cue more than the list).
//   bench_wav_cues --benchmark_filter='Merge|Bare_' --benchmark_repetitions=5

void BM_MergeWrite(benchmark::State& state)
{
    const int32_t count = int32_t(state.range(0));
    const bool cold = state.range(1) == 1;
    const bool change = state.range(2) == 1;
    BenchApp b(false, count);
    std::vector<CUEARRAY> cues = MakeCues(count);
    std::vector<CUEARRAY> other = cues;
    other[size_t(count / 2)].Label += " changed";
    b.A.CueCount = count;
    b.A.SampleRate = 48000;
    bool turn = false;
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<CUEARRAY>& list = change && turn ? other : cues;
        std::copy(list.begin(), list.end(), b.A.Cues.begin());
        turn = !turn;
        if (cold)
            DropFromCache(b.Path);
        state.ResumeTiming();
        const int written = WriteWavCues(b.A, LocalFiles(), b.Path, false);
        if (written != count && !(change && written == count + 1))
            state.SkipWithError("wrong count");
    }
}
BENCHMARK(BM_MergeWrite)->ArgsProduct({{1000, 10000}, {0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

// The bytes the merge writes, written bare: open, pwrite behind the audio, ftruncate to
// the new length, close. The third argument is the number of fsyncs, alternately of the
// file and of its folder, as many as the durable write makes (journal, folder, file,
// folder): 0 or DurableSyncs.
constexpr int DurableSyncs = 4;
void BM_BareWrite(benchmark::State& state)
{
    const int32_t count = int32_t(state.range(0));
    const bool cold = state.range(1) == 1;
    const int syncs = int(state.range(2));
    BenchApp b(false, count);
    const ByteBlock tail = CueTailOf(count);
    const off_t at = off_t(44 + int64_t(DataBytes));
    const std::string folder = std::filesystem::path(b.Path).parent_path().string();
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            DropFromCache(b.Path);
            state.ResumeTiming();
        }
        int fd = open(b.Path.c_str(), O_RDWR | O_CLOEXEC);
        bool ok = fd >= 0 && pwrite(fd, tail.Data.get(), tail.Size, at) == ssize_t(tail.Size) &&
                  ftruncate(fd, at + off_t(tail.Size)) == 0;
        for (int i = 0; ok && i < syncs; ++i) {
            if (i % 2 == 0) {
                ok = fsync(fd) == 0;
            } else {
                int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                ok = dir >= 0 && fsync(dir) == 0;
                if (dir >= 0)
                    close(dir);
            }
        }
        if (fd >= 0)
            close(fd);
        if (!ok)
            state.SkipWithError("bare write failed");
    }
}
BENCHMARK(BM_BareWrite)->Name("Bare_Write")->ArgsProduct({{1000, 10000}, {0, 1}, {0}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareWrite)
    ->Name("Bare_WriteSynced")
    ->ArgsProduct({{1000, 10000}, {0, 1}, {DurableSyncs}})
    ->Unit(benchmark::kMillisecond);

// A two-cue write into a file with a large chunk behind its audio: the chunk is kept
// (saved to the journal, moved behind the new cue chunks) in blocks, so the memory the
// write needs does not grow with it. Reports the process's peak resident size.
void BM_WriteBehindLargeChunk(benchmark::State& state)
{
    const uint32_t chunkBytes = uint32_t(state.range(0)) << 20;
    BenchApp b;
    const std::string path = b.Path + ".large.wav";
    const std::string audio(1 << 20, '\x11');
    std::string head = "RIFF" + std::string(4, '\0') + "WAVEfmt " + std::string("\x10\0\0\0\x01\0\x02\0", 8) +
                       std::string("\x80\xbb\0\0\0\xee\x02\0\x04\0\x10\0", 12) + "data" +
                       std::string("\0\0\x10\0", 4);
    auto le32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    const uint64_t riff = head.size() - 8 + audio.size() + 8 + chunkBytes;
    head.replace(4, 4, le32(uint32_t(riff)));
    for (int i = 0; i < 4; ++i)
        b.A.Cues[size_t(i)] = CUEARRAY{100 * (i + 1), 0, 0, BenchLabel(i), "", "rgn"};
    b.A.CueCount = 2;
    b.A.SampleRate = 48000;
    for (auto _ : state) {
        state.PauseTiming();
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << head << audio << "BIGC" << le32(chunkBytes);
        }
        std::filesystem::resize_file(path, head.size() + audio.size() + 8 + chunkBytes);
        state.ResumeTiming();
        if (WriteWavCues(b.A, LocalFiles(), path, false) != 2)
            state.SkipWithError("write failed");
    }
    std::filesystem::remove(path);
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = double(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_WriteBehindLargeChunk)->Arg(256)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
