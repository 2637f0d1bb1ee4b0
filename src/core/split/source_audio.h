#pragma once
// What a split or a join takes from a WAV file besides its cues: the format chunk as
// stored, where the samples are, and the broadcast and INFO metadata.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "riff/riff_chunks.h"

struct SourceAudio {
    bool Ok = false;
    std::string Error;       // why not, in words for a message
    WavFormat Format;
    std::string FmtBody;     // the format chunk's bytes as stored
    int64_t DataOffset = 0;
    int64_t Frames = 0;      // what the file really holds
    int32_t FrameBytes = 0;
    std::string Bext;        // the "bext" chunk's bytes, empty when there is none
    std::vector<std::pair<uint32_t, std::string>> Info;  // LIST/INFO: identifier, text without its zero
    bool IsFloat() const { return Format.EffectiveTag() == 3; }
    // The INFO text under `id`, or "".
    std::string InfoText(uint32_t id) const;
};

SourceAudio ReadSourceAudio(RiffFile& file);

// "44100 Hz, 16 bits, 2 channels" (", float" for float audio).
std::string DescribeFormat(const WavFormat& format);
// Same samples on both sides: tag, rate, channels, bits, frame size, valid bits.
bool SameAudioFormat(const WavFormat& a, const WavFormat& b);
