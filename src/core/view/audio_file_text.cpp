/*
 * Builds the one-line description of an audio file from its sample rate, sample size, channel
 * count and length.
 */
#include "view/audio_file_text.h"

#include <cstdio>

std::string AudioFileText(bool valid, const AudioFileFacts& f)
{
    // Turning away a rate of zero or less also protects the division below.
    if (!valid || f.SampleRate <= 0)
        return "not a playable WAV file";
    const char* const dot = " \xC2\xB7 ";  // a middle dot between blanks
    std::string text = std::to_string(f.SampleRate) + " Hz" + dot + std::to_string(f.BitsPerSample) + "-bit";
    if (f.Float)
        text += " float";
    text += dot;
    if (f.Channels == 1)
        text += "mono";
    else if (f.Channels == 2)
        text += "stereo";
    else
        text += std::to_string(f.Channels) + " channels";
    // Integer division truncates: 9058140 samples at 44100 Hz are 205400 ms, which gives 3
    // minutes, 25 seconds and 400 ms, or "3:25.400".
    const int64_t ms = int64_t(f.Samples) * 1000 / f.SampleRate;
    const int64_t hours = ms / 3'600'000, minutes = ms / 60'000 % 60, seconds = ms / 1000 % 60, rest = ms % 1000;
    char length[48];
    // Minutes are padded to two digits only when hours precede them.
    if (hours > 0)
        std::snprintf(length, sizeof length, "%lld:%02lld:%02lld.%03lld", static_cast<long long>(hours),
                      static_cast<long long>(minutes), static_cast<long long>(seconds), static_cast<long long>(rest));
    else
        std::snprintf(length, sizeof length, "%lld:%02lld.%03lld", static_cast<long long>(minutes),
                      static_cast<long long>(seconds), static_cast<long long>(rest));
    return text + dot + length;
}
