// From the play command to the first buffer handed to the device, on a cold file cache,
// for a 2 GiB WAV file (sparse; the cue's own bytes are real). The start reads the
// header and one buffer, so the size of the file must not show.
// Run: bench/bench_player (the file is made in $TMPDIR, about 300 KiB on disk).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>

#include "bench_document.h"
#include "player/player_commands.h"

namespace {
using Clock = std::chrono::steady_clock;

struct FirstWriteDevice : WaveOut {
    Clock::time_point FirstWrite;
    bool Written = false;
    std::vector<std::string> DeviceNames() override { return {}; }
    int Query(int, const WaveOutFormat&) override { return 0; }
    int Open(int, const WaveOutFormat&, int, WaveOutClient&) override { return 0; }
    int Write(unsigned char*, size_t, int) override
    {
        if (!Written) {
            FirstWrite = Clock::now();
            Written = true;
        }
        return 0;
    }
    int Pause() override { return 0; }
    int Restart() override { return 0; }
    int Reset() override { return 0; }
    int Close() override { return 0; }
    std::string ErrorText(int) override { return {}; }
};

void PutU32(std::string& s, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s.push_back(char(v >> (8 * i)));
}
void PutU16(std::string& s, uint16_t v)
{
    s.push_back(char(v));
    s.push_back(char(v >> 8));
}

constexpr uint32_t DataBytes = (2u << 30) - 64;
constexpr int64_t CueFrame = (int64_t(3) << 28) / 4;  // 1.5 GiB into the data

std::string MakeBigWav()
{
    namespace fs = std::filesystem;
    const std::string path = (fs::temp_directory_path() / "smx_bench_player.wav").string();
    std::string h = "RIFF";
    PutU32(h, 36 + DataBytes);
    h += "WAVEfmt ";
    PutU32(h, 16);
    PutU16(h, 1);
    PutU16(h, 2);
    PutU32(h, 44100);
    PutU32(h, 44100 * 4);
    PutU16(h, 4);
    PutU16(h, 16);
    h += "data";
    PutU32(h, DataBytes);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(h.data(), 1, h.size(), f);
    std::string sound(256 * 1024, '\0');
    std::mt19937 random(1);
    for (char& c : sound)
        c = char(random());
    std::fseek(f, long(44 + CueFrame * 4), SEEK_SET);
    std::fwrite(sound.data(), 1, sound.size(), f);
    std::fclose(f);
    fs::resize_file(path, 44 + uint64_t(DataBytes));
    return path;
}

void DropFromCache(const std::string& path)
{
    int fd = open(path.c_str(), O_RDONLY);
    if (fd >= 0) {
        fdatasync(fd);
        posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        close(fd);
    }
}

void BM_PlayToFirstBuffer_ColdCache(benchmark::State& state)
{
    static const std::string path = MakeBigWav();
    BenchDocument doc(0);
    App& app = doc.app;
    const std::string ini = (std::filesystem::temp_directory_path() / "smx_bench_player.ini").string();
    app.Start(ini);
    FirstWriteDevice device;
    app.Player.SetDevice(device);
    app.OpenAudioFile(path);
    if (!app.WavFileValid) {
        state.SkipWithError("the probe refused the file");
        return;
    }
    app.Cues[0] = CUEARRAY{};
    app.Cues[0].SampleOffset = int32_t(CueFrame);
    app.Cues[0].NumberOfSamples = 44100 * 10;
    app.CueCount = 1;
    app.SampleRate = 44100;
    app.RefreshCommandState();
    app.PlayerView.SetStepper(1, 1);
    for (auto _ : state) {
        DropFromCache(path);
        device.Written = false;
        const auto start = Clock::now();
        ButtonPlayClick(app);
        if (!device.Written) {
            state.SkipWithError("nothing was written");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(device.FirstWrite - start).count());
        app.Player.Shutdown();
    }
}
BENCHMARK(BM_PlayToFirstBuffer_ColdCache)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
}

BENCHMARK_MAIN();
