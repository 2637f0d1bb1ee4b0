// CPU time of the PortAudio output per second of CD audio (16-bit stereo, 44100 Hz),
// the whole path: the queue, the callback's copy, PortAudio and ALSA's null device,
// which runs as fast as it is fed, so wall time is no measure: the process's CPU time is.
#include <benchmark/benchmark.h>
#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

#include "audio/portaudio_wave_out.h"

namespace {
double CpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct Refill : WaveOutClient {
    PortAudioWaveOut* Out = nullptr;
    std::vector<unsigned char>* Buffers = nullptr;
    long Returned = 0, Written = 0, Limit = 0;
    void OnBufferDone(int tag) override
    {
        ++Returned;
        if (Written < Limit) {
            Out->Write(Buffers[tag].data(), Buffers[tag].size(), tag);
            ++Written;
        }
    }
};

void BM_OutputCpuPerAudioSecond(benchmark::State& state)
{
    const int buffers = 2;
    std::vector<unsigned char> ring[buffers] = {std::vector<unsigned char>(65536, 1),
                                                std::vector<unsigned char>(65536, 2)};
    PortAudioWaveOut out;
    WaveOutFormat f;
    f.FormatTag = 1;
    f.Channels = 2;
    f.SamplesPerSec = 44100;
    f.ContainerBytes = 2;
    f.BitsPerSample = 16;
    double cpu = 0, audio = 0;
    for (auto _ : state) {
        Refill client;
        client.Out = &out;
        client.Buffers = ring;
        client.Limit = 2000;  // about 743 s of CD audio
        if (out.Open(WaveOut::DefaultDevice, f, buffers, client) != 0) {
            state.SkipWithError("no output device");
            return;
        }
        const double before = CpuSeconds();
        for (int i = 0; i < buffers; ++i)
            out.Write(ring[i].data(), ring[i].size(), i);
        client.Written = buffers;
        while (client.Returned < client.Limit) {
            pollfd p{out.WakeHandle(), POLLIN, 0};
            if (poll(&p, 1, 5000) <= 0)
                break;
            out.DeliverCompletions();
        }
        cpu += CpuSeconds() - before;
        audio += double(client.Returned) * 65536 / (44100.0 * 4);
        out.Close();
    }
    state.counters["cpu_us_per_audio_s"] = cpu / audio * 1e6;
    state.counters["audio_s"] = audio;
}
BENCHMARK(BM_OutputCpuPerAudioSecond)->Unit(benchmark::kMillisecond)->Iterations(3);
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
