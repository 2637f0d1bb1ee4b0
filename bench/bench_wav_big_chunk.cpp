// A write behind a 1 GiB chunk of another program (a hole on the disk) that follows the
// audio: the chunk stays where it is, so the write costs what a write of a small file
// does, and the file stays sparse. Reports the blocks the file takes after the writes.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "bench_labels.h"
#include "riff/riff_chunks.h"
#include "riff/riff_file.h"
#include "riff/wav_cue_writer.h"

namespace {

std::string U32(uint32_t v) { return LeBytes(v, 4); }

CUEARRAY MakeCue(int32_t begin, int32_t length, std::string label)
{
    CUEARRAY c;
    c.SampleOffset = begin;
    c.NumberOfSamples = length;
    c.Label = std::move(label);
    c.Type = "rgn";
    return c;
}

std::string MakeFile()
{
    const std::string path =
        (std::filesystem::temp_directory_path() / ("smx_bench_big_chunk_" + std::to_string(::getpid()) + ".wav"))
            .string();
    const int64_t big = int64_t(1) << 30;
    const uint32_t audio = 4u << 20;
    std::string head = "RIFF" + U32(0) + "WAVE" + "fmt " + U32(16) + std::string{1, 0, 2, 0} + U32(44100) +
                       U32(44100 * 4) + std::string{4, 0, 16, 0} + "data" + U32(audio) + std::string(audio, '\x11') +
                       "JUNK" + U32(uint32_t(big));
    const std::string riffSize = U32(uint32_t(head.size() + big - 8));
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::pwrite(fd, head.data(), head.size(), 0) != ssize_t(head.size()) ||
        ::ftruncate(fd, off_t(head.size() + big)) != 0 || ::pwrite(fd, riffSize.data(), 4, 4) != 4)
        std::abort();
    ::close(fd);
    return path;
}

void BM_WriteBehindBigChunk(benchmark::State& state)
{
    const std::string path = MakeFile();
    std::vector<CUEARRAY> a, b;
    for (int i = 0; i < 100; ++i) {
        a.push_back(MakeCue(i * 100, 0, BenchLabel(i)));
        b.push_back(MakeCue(i * 100 + 1, 50, BenchLabel(i + 100)));
    }
    int round = 0;
    for (auto _ : state) {
        // Alternating lists: every write changes the file.
        WavWriteRequest req;
        req.Cues = round++ % 2 ? &a : &b;
        req.ListCount = 100;
        req.ListRate = 44100;
        req.Read.DeleteDuplicates = false;
        req.DeleteMode = true;
        if (!WriteWavCueChunks(LocalFiles(), path, req).Ok())
            state.SkipWithError("delete failed");
        req.DeleteMode = false;
        if (!WriteWavCueChunks(LocalFiles(), path, req).Ok())
            state.SkipWithError("write failed");
    }
    struct stat st {};
    ::stat(path.c_str(), &st);
    state.counters["MiB_on_disk"] = double(st.st_blocks) * 512 / (1 << 20);
    std::filesystem::remove(path);
}
BENCHMARK(BM_WriteBehindBigChunk)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
