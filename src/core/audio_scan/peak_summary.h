#pragma once
// The audio's extremes in a summary small enough to keep for any file size: per
// channel min/max per block of frames, at a few resolutions. What the waveform strip is
// handed to draw; drawing and zooming never read the audio again.
#include <cstddef>
#include <cstdint>
#include <vector>

// One channel's lowest and highest sample in a block, scaled to 16 bits. Min > Max
// marks "no audio here" (a column past the end of the file).
struct PeakPair {
    int16_t Min = 0;
    int16_t Max = 0;
    bool Empty() const { return Min > Max; }
    bool operator==(const PeakPair&) const = default;
};

struct PeakLevel {
    int64_t FramesPerBlock = 0;  // a power of two
    int64_t Blocks = 0;          // the last one may hold fewer frames
    std::vector<PeakPair> Peaks; // Blocks x channels, block by block
};

struct PeakSummary {
    int32_t Channels = 0;
    int32_t SampleRate = 0;
    int64_t Frames = 0;         // frames the file really holds
    bool Complete = false;      // false: a first look from a few places, or a scan cut short
    std::vector<PeakLevel> Levels;  // finest first, each LevelFactor times coarser

    static constexpr int LevelFactor = 8;

    bool Empty() const { return Levels.empty(); }
    const PeakLevel& Finest() const { return Levels.front(); }
    PeakPair At(const PeakLevel& level, int64_t block, int32_t channel) const
    {
        return level.Peaks[size_t(block * Channels + channel)];
    }
    size_t Bytes() const;
    // Lanes drawn: one per channel up to two; more channels share one lane.
    int32_t Lanes() const { return Channels <= 2 ? Channels : 1; }
};

// One column's extremes for `columns` columns of `framesPerColumn` frames from
// `firstFrame` on, from the coarsest level fine enough. Lane: a channel, or for more
// than two channels all of them together.
void ColumnPeaks(const PeakSummary& summary, int32_t lane, double firstFrame, double framesPerColumn,
                 int columns, std::vector<PeakPair>& out);

