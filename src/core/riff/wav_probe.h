#pragma once
// The WAV header probe: length, rate and sample format of a file, without messages.
#include <cstdint>
#include <string>

class FileSystemPort;

struct WavProbeResult {
    bool Valid = false;      // RIFF or RF64, PCM or float, a data chunk, positive length and rate
    int64_t Samples = 0;     // length in sample frames
    int32_t SampleRate = 0;  // Hz
    int32_t FormatTag = 0;   // 1 PCM, 3 IEEE float (also as the sub-format of an extensible file)
    int32_t BitsPerSample = 0;  // the valid bits
    int32_t Channels = 0;
};
WavProbeResult ProbeWavFile(const std::string& path);
WavProbeResult ProbeWavFile(FileSystemPort& files, const std::string& path);
