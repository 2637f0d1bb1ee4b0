#pragma once
// A 1 GiB 16-bit stereo recording in $TMPDIR (made once): tracks of about 4 minutes with
// 3 s pauses, for the benchmarks of the whole-file analyses.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "audio_scan/peaks.h"
#include "bench_files.h"
#include "riff/riff_file.h"

namespace {
constexpr int Rate = 44100;
// SMX_BENCH_PEAKS_MIB makes the file smaller (the CTest run uses a few MiB).
const int64_t DataBytes = [] {
    const char* mib = std::getenv("SMX_BENCH_PEAKS_MIB");
    return ((mib ? std::max(std::atoll(mib), 1LL) : 1024LL) << 20) - 64;
}();
const int64_t Frames = DataBytes / 4;

// Tracks of about 4 minutes with 3 s pauses, music as a busy pattern with quiet dither
// in the pauses: every page holds real bytes.
const std::string& BigRecording()
{
    static const std::string path = [] {
        namespace fs = std::filesystem;
        const std::string p = (fs::temp_directory_path() / ("smx_bench_tracks_" + std::to_string(DataBytes) + ".wav")).string();
        if (fs::exists(p) && int64_t(fs::file_size(p)) == 44 + DataBytes)
            return p;
        std::string h = "RIFF";
        PutU32(h, uint32_t(36 + DataBytes));
        h += "WAVEfmt ";
        PutU32(h, 16);
        PutU16(h, 1);
        PutU16(h, 2);
        PutU32(h, Rate);
        PutU32(h, Rate * 4);
        PutU16(h, 4);
        PutU16(h, 16);
        h += "data";
        PutU32(h, uint32_t(DataBytes));
        std::FILE* f = std::fopen(p.c_str(), "wb");
        std::fwrite(h.data(), 1, h.size(), f);
        std::vector<int16_t> portion;
        uint32_t noise = 1;
        const int64_t cycle = int64_t(Rate) * 243;  // 240 s of music, 3 s of pause
        for (int64_t i = 0; i < Frames; ++i) {
            noise = noise * 1664525u + 1013904223u;
            const bool pause = i % cycle >= int64_t(Rate) * 240;
            const int16_t v = pause ? int16_t(int(noise >> 28) - 8) : int16_t(noise >> 17) - 16384;
            portion.push_back(v);
            portion.push_back(int16_t(-v));
            if (portion.size() == 1 << 20 || i + 1 == Frames) {
                std::fwrite(portion.data(), 2, portion.size(), f);
                portion.clear();
            }
        }
        std::fclose(f);
        return p;
    }();
    return path;
}

// The waveform's peak scan of the whole recording: what the other analyses are set beside.
void ScanOnly(benchmark::State& state)
{
    const std::string& path = BigRecording();
    for (auto _ : state) {
        auto file = LocalFiles().OpenRead(path);
        benchmark::DoNotOptimize(ScanPeaks(*file).Summary.Frames);
    }
    state.SetBytesProcessed(state.iterations() * (44 + DataBytes));
}
}  // namespace
