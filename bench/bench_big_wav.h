#pragma once
// A 2 GiB CD-quality WAV file for the player's benchmarks: sparse, with real sound
// bytes only where its one cue begins (about 300 KiB on disk, made once in $TMPDIR).
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "app/app.h"
#include "bench_files.h"

namespace {
constexpr uint32_t DataBytes = (2u << 30) - 64;
constexpr int64_t CueFrame = (int64_t(3) << 28) / 4;  // 1.5 GiB into the data

std::string MakeBigWav()
{
    namespace fs = std::filesystem;
    const std::string path = (fs::temp_directory_path() / "smx_bench_player.wav").string();
    const std::string h = CdWavHeader(DataBytes);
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


// The cue at the real bytes, 10 s long, with the stepper on it.
void PutCueAtSound(App& app)
{
    // The list grows with what is read; it starts empty.
    if (app.Cues.empty())
        app.Cues.resize(1);
    app.Cues[0] = CUEARRAY{};
    app.Cues[0].SampleOffset = int32_t(CueFrame);
    app.Cues[0].NumberOfSamples = 44100 * 10;
    app.CueCount = 1;
    app.SampleRate = 44100;
    app.RefreshCommandState();
    app.PlayerReadout.SetStepper(1, 1);
}
}
