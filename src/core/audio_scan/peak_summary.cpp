/*
 * Measures a summary's memory and turns its blocks into one min/max pair per drawn column, working
 * from the summary alone.
 */
#include "audio_scan/peak_summary.h"

#include <algorithm>
#include <cmath>

size_t PeakSummary::Bytes() const
{
    size_t n = sizeof(*this);
    for (const PeakLevel& l : Levels)
        n += sizeof(l) + l.Peaks.size() * sizeof(PeakPair);
    return n;
}

void ColumnPeaks(const PeakSummary& summary, int32_t lane, double firstFrame, double framesPerColumn, int columns,
                 std::vector<PeakPair>& out)
{
    // Columns start out as "no audio" (1 > 0), and those outside the file stay so.
    out.assign(size_t(std::max(columns, 0)), PeakPair{1, 0});
    if (summary.Empty() || framesPerColumn <= 0)
        return;
    const PeakLevel* level = &summary.Levels.front();
    // Levels run from fine to coarse, so the last match wins: at 1000 frames per column, 64, 512
    // and 4096 give 512.
    for (const PeakLevel& l : summary.Levels)
        if (double(l.FramesPerBlock) <= framesPerColumn)
            level = &l;
    const double fpb = double(level->FramesPerBlock);
    const bool all = summary.Channels > 2;
    const int32_t firstChannel = all ? 0 : std::clamp(lane, 0, summary.Channels - 1);
    const int32_t lastChannel = all ? summary.Channels - 1 : firstChannel;
    for (int c = 0; c < columns; ++c) {
        const double start = firstFrame + c * framesPerColumn;
        const double end = start + framesPerColumn;
        if (start >= double(summary.Frames) || end <= 0)
            continue;
        const int64_t b0 = std::max<int64_t>(int64_t(std::floor(std::max(start, 0.0) / fpb)), 0);
        // The end is exclusive: with blocks of 256, frames 1000 to 1536 cover blocks 3 to 5, not
        // 6. The last block is also capped for columns reaching past the file.
        const int64_t b1 = std::min<int64_t>(std::max<int64_t>(int64_t(std::ceil(end / fpb)) - 1, b0), level->Blocks - 1);
        PeakPair p{INT16_MAX, INT16_MIN};
        for (int64_t b = b0; b <= b1; ++b)
            for (int32_t ch = firstChannel; ch <= lastChannel; ++ch) {
                const PeakPair& s = summary.At(*level, b, ch);
                p.Min = std::min(p.Min, s.Min);
                p.Max = std::max(p.Max, s.Max);
            }
        out[size_t(c)] = p;
    }
}

