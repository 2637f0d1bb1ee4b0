// From the play command to the first buffer handed to the device, on a cold file cache,
// for a 2 GiB WAV file (sparse; the cue's own bytes are real). The start reads the
// header and one buffer, so the size of the file must not show.
// Run: bench/bench_player (the file is made in $TMPDIR, about 300 KiB on disk).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "bench_big_wav.h"
#include "bench_document.h"
#include "commands/dispatch.h"
#include "commands/playback.h"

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

void BM_PlayToFirstBuffer_ColdCache(benchmark::State& state)
{
    static const std::string path = MakeBigWav();
    BenchDocument doc(0);
    App& app = doc.app;
    const std::string ini = (std::filesystem::temp_directory_path() / "smx_bench_player.ini").string();
    app.Start(ini);
    FirstWriteDevice device;
    app.Player.SetDevice(device);
    OpenAudioFile(app, path);
    if (!app.WavFileValid) {
        state.SkipWithError("the probe refused the file");
        return;
    }
    PutCueAtSound(app);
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
