/*
 * Moves a frame position to a nearby quiet zero crossing or to the CD frame grid. ZeroCrossingNear
 * reads a small window of audio around the position and hands it to NearestZeroCrossing, which
 * searches outward from the middle; NearestCdFrame needs arithmetic alone. The crossing search
 * answers -1 when it finds nothing, which its caller has to handle, while the CD snap always
 * yields a frame.
 */
#include "audio_scan/cue_snap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

CueSnap CueSnapOf(int32_t stored)
{
    switch (stored) {
    case int32_t(CueSnap::ZeroCrossings): return CueSnap::ZeroCrossings;
    case int32_t(CueSnap::CdFrames): return CueSnap::CdFrames;
    default: return CueSnap::None;
    }
}

namespace {
// An exact zero is the crossing itself, not the frame after it.
bool Crosses(int16_t before, int16_t at) { return at == 0 || (before < 0 && at > 0) || (before > 0 && at < 0); }
}  // namespace

int64_t NearestZeroCrossing(const std::vector<int16_t>& samples, int32_t channels, int64_t first, int64_t frame,
                            int64_t reach, int16_t threshold)
{
    if (channels <= 0 || reach < 0)
        return -1;
    const int64_t count = int64_t(samples.size()) / channels;
    const auto at = [&](int64_t f, int32_t c) { return samples[size_t((f - first) * channels + c)]; };
    const auto isCrossing = [&](int64_t f) {
        if (f < first || f >= first + count)
            return false;
        bool crosses = false;
        for (int32_t c = 0; c < channels; ++c) {
            const int16_t s = at(f, c);
            // One loud channel rejects the frame, even after another has crossed. Widening to int
            // first keeps -32768 in range for abs.
            if (std::abs(int(s)) > threshold)
                return false;
            // The file's first frame follows silence.
            crosses = crosses || f == 0 || (f > first ? Crosses(at(f - 1, c), s) : s == 0);
        }
        return crosses;
    };
    // The earlier side is tried first at each distance, which settles ties; at distance 0 both
    // sides are the same frame.
    for (int64_t d = 0; d <= reach; ++d) {
        if (isCrossing(frame - d))
            return frame - d;
        if (d > 0 && isCrossing(frame + d))
            return frame + d;
    }
    return -1;
}

int64_t ZeroCrossingNear(const FrameReader& reader, int64_t frames, int32_t channels, int32_t rate, int64_t frame)
{
    if (!reader || rate <= 0 || channels <= 0 || frame < 0 || frame >= frames)
        return -1;
    const int64_t reach = std::llround(rate * ZeroCrossingReachSeconds);
    // One frame more before: a crossing is told from the frame ahead of it.
    const int64_t from = std::max<int64_t>(frame - reach - 1, 0);
    // `to` is exclusive, hence the 1: at 48000 Hz the reach is 240, so frame 1000 reads 759 up to
    // but not including 1241.
    const int64_t to = std::min(frame + reach + 1, frames);
    std::vector<int16_t> samples;
    if (!reader(from, to - from, samples))
        return -1;
    return NearestZeroCrossing(samples, channels, from, frame, reach);
}

int64_t NearestCdFrame(int64_t frame, int32_t rate, int64_t frames)
{
    if (rate <= 0)
        return frame;
    // Each start is rounded from the whole CD frame count, so rates that 75 doesn't divide gather
    // no drift: at 32000 Hz, CD frame 1 starts at 427 and 3 at 1280.
    const auto start = [rate](long double cdFrame) { return int64_t(std::llround(cdFrame * rate / 75.0L)); };
    const long double nearest = std::round(static_cast<long double>(frame) * 75 / rate);
    int64_t snapped = start(nearest);
    // Never past the file's end.
    if (frames > 0 && snapped > frames)
        snapped = start(std::floor(static_cast<long double>(frames) * 75 / rate));
    return std::max<int64_t>(snapped, 0);
}
