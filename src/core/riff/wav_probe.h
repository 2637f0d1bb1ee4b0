#pragma once
// The WAV header probe: length, rate and sample format of a file, without messages.
#include <cstdint>
#include <string>

class FileSystemPort;

struct WavProbeResult {
    bool Valid = false;      // RIFF, format tag 1 or 3, a data chunk, positive length and rate
    int32_t Samples = 0;     // length in sample frames
    int32_t SampleRate = 0;  // Hz
    int32_t FormatTag = 0;   // 1 PCM, 3 IEEE float
    int32_t BitsPerSample = 0;
    int32_t Channels = 0;
};
WavProbeResult ProbeWavFile(const std::string& path);
WavProbeResult ProbeWavFile(FileSystemPort& files, const std::string& path);
