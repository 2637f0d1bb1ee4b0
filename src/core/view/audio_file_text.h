#pragma once
// The status bar's description of the selected audio file.
#include <cstdint>
#include <string>

struct AudioFileFacts {
    int32_t SampleRate = 0;     // Hz
    int32_t BitsPerSample = 0;
    int32_t Channels = 0;
    bool Float = false;         // IEEE float samples
    int64_t Samples = 0;        // length in sample frames
};

// "44100 Hz · 16-bit · stereo · 3:25.400" (hours shown from one hour on, the
// milliseconds truncated); "not a playable WAV file" for a file that is not valid.
std::string AudioFileText(bool valid, const AudioFileFacts& facts);
