// CPU time of the PortAudio output per second of CD audio (16-bit stereo, 44100 Hz),
// the whole path: the queue, the callback's copy, PortAudio and ALSA's null device,
// which runs as fast as it is fed, so wall time is no measure: the process's CPU time is.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

#include "../tests/support/wave_out_stream.h"
#include "bench_big_wav.h"
#include "bench_document.h"
#include "commands/dispatch.h"
#include "commands/playback.h"

namespace {
double CpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void BM_OutputCpuPerAudioSecond(benchmark::State& state)
{
    PortAudioWaveOut out;
    double cpu = 0, audio = 0;
    for (auto _ : state) {
        RefillClient client;
        client.Out = &out;
        client.Buffers = {std::vector<unsigned char>(65536, 1), std::vector<unsigned char>(65536, 2)};
        client.Limit = 2000;  // about 743 s of CD audio
        if (out.Open(WaveOut::DefaultDevice, CdFormat(), 2, client) != 0) {
            state.SkipWithError("no output device");
            return;
        }
        const double before = CpuSeconds();
        client.Stream();
        cpu += CpuSeconds() - before;
        audio += double(client.Returned) * 65536 / (44100.0 * 4);
        out.Close();
    }
    state.counters["cpu_us_per_audio_s"] = cpu / audio * 1e6;
    state.counters["audio_s"] = audio;
}
BENCHMARK(BM_OutputCpuPerAudioSecond)->Unit(benchmark::kMillisecond)->Iterations(3);

// The play command through PortAudio: header, one read per buffer of the ring (the
// first is handed over inside), the stream opened and started, on a cold cache.
void BM_PlayUntilRingQueued_ColdCache(benchmark::State& state)
{
    const std::string path = MakeBigWav();
    BenchDocument doc(0);
    App& app = doc.app;
    app.Start((std::filesystem::temp_directory_path() / "smx_bench_player_output.ini").string());
    PortAudioWaveOut out;
    out.DeviceNames();  // PortAudio starts on first need; that is timed below
    app.Player.SetDevice(out);
    OpenAudioFile(app, path);
    PutCueAtSound(app);
    for (auto _ : state) {
        DropFromCache(path);
        ButtonPlayClick(app);
        if (!app.Player.Playing) {
            state.SkipWithError("the playback did not start");
            break;
        }
        state.PauseTiming();
        app.Player.Shutdown();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlayUntilRingQueued_ColdCache)->Unit(benchmark::kMillisecond)->Iterations(30);

// What the first play after start-up pays once: PortAudio's start and device probe.
void BM_PortAudioFirstUse(benchmark::State& state)
{
    for (auto _ : state) {
        PortAudioWaveOut out;
        benchmark::DoNotOptimize(out.DeviceNames());
    }
}
BENCHMARK(BM_PortAudioFirstUse)->Unit(benchmark::kMillisecond)->Iterations(5);
}

int main(int argc, char** argv)
{
    // ALSA's null device, for this process only, unless the caller chose a device.
    if (!std::getenv("SMX_BENCH_REAL_DEVICE")) {
        const auto config = std::filesystem::temp_directory_path() / "smx_bench_null_asound.conf";
        std::ofstream(config) << "pcm.!default { type null }\n";
        setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
