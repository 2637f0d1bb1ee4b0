/*
 * Works out new begins and lengths for single cue records, in 64-bit values that are clamped or
 * range-checked where a result could leave 32 bits. A cue stores a begin and a length but no end,
 * so moving one boundary means recomputing the length to hold the other. The step and typed-time
 * functions build the new pair in locals and write it only if it differs, so their result tells
 * the caller whether the cue changed.
 */
#include "edit/edit_ops.h"

#include <algorithm>
#include <limits>

#include "view/time_text.h"

namespace {
constexpr int64_t Largest = std::numeric_limits<int32_t>::max();

int32_t Clamped(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, 0, Largest)); }
}  // namespace

int32_t PositionAtRate(int64_t position, int32_t rate, int32_t sampleRate)
{
    if (position <= 0)
        return 0;
    if (rate <= 0 || rate == sampleRate)
        return Clamped(position);
    // position * sampleRate / rate without a 64-bit overflow: whole rates and the rest.
    const int64_t whole = position / rate, rest = position % rate;
    // Both factors below stay under 2^31 after this check, so whole * sampleRate stays under 2^62.
    if (whole > Largest)
        return static_cast<int32_t>(Largest);
    // Example: 100000 at 44100 to 48000 has whole 2 and rest 11800, giving 96000 + 12843 = 108843.
    return Clamped(whole * sampleRate + rest * sampleRate / rate);
}

void SetBoundary(CUEARRAY& cue, CueBoundary boundary, int32_t pos)
{
    const int64_t begin = cue.SampleOffset, length = cue.NumberOfSamples;
    if (boundary == CueBoundary::Begin) {
        // Begin 100, length 50: pos 120 leaves 30, while pos 200 gives -50, clamped to a point at
        // 200.
        cue.NumberOfSamples = Clamped(length + begin - pos);
        cue.SampleOffset = pos;
        return;
    }
    const int64_t newLength = int64_t{pos} - begin;
    if (newLength < 0) {
        cue.SampleOffset = pos;
        cue.NumberOfSamples = 0;
    } else {
        cue.NumberOfSamples = Clamped(newLength);
    }
}

// Of cues with equal begins the new one goes first. count must not exceed cues.size(); it is
// passed separately because the vector may hold spare elements behind the list.
int32_t InsertionIndex(const std::vector<CUEARRAY>& cues, int32_t count, int32_t pos)
{
    for (int32_t i = 0; i < count; ++i)
        if (cues[static_cast<size_t>(i)].SampleOffset >= pos)
            return i;
    return count;
}

CUEARRAY NewCueAt(int32_t pos)
{
    CUEARRAY cue;
    cue.SampleOffset = pos;
    cue.Label = "New Cue";
    cue.Type = "rgn";
    return cue;
}

int32_t EditStepInSamples(int32_t increment, const std::string& unit, int32_t sampleRate)
{
    const int32_t count = increment == 1 || increment == 100 || increment == 1000 ? increment : 10;
    StepUnit u = StepUnitFromName(unit);
    if (u == StepUnit::None)
        u = StepUnit::Milliseconds;
    return StepInSamples(count, u, sampleRate);
}

bool StepBegin(CUEARRAY& cue, int32_t step, bool up)
{
    const int64_t b = cue.SampleOffset, n = cue.NumberOfSamples, end = b + n;
    int64_t nb, nn;
    if (up) {
        nb = std::min(b + step, Largest);
        nn = std::max<int64_t>(end - nb, 0);
    } else {
        nb = std::max<int64_t>(b - step, 0);
        // Grows only by the distance really moved: begin 30, length 50, step 100 gives begin 0 and
        // length 80, so the end stays at 80.
        nn = std::min(n + (b - nb), Largest);
    }
    if (nb == b && nn == n)
        return false;
    cue.SampleOffset = static_cast<int32_t>(nb);
    cue.NumberOfSamples = static_cast<int32_t>(nn);
    return true;
}

bool StepEnd(CUEARRAY& cue, int32_t step, bool up)
{
    const int64_t b = cue.SampleOffset, n = cue.NumberOfSamples;
    int64_t nb = b, nn;
    if (up) {
        nn = std::min(n + step, Largest);
    } else {
        nn = n - step;
        // The overshoot moves the begin: begin 100, length 30, step 50 gives -20, so a point at
        // 80.
        if (nn < 0) {
            nb = std::max<int64_t>(b + nn, 0);
            nn = 0;
        }
    }
    if (nb == b && nn == n)
        return false;
    cue.SampleOffset = static_cast<int32_t>(nb);
    cue.NumberOfSamples = static_cast<int32_t>(nn);
    return true;
}

bool StepWhole(CUEARRAY& cue, int32_t step, bool up)
{
    const int64_t b = cue.SampleOffset, n = cue.NumberOfSamples;
    const int64_t nb = up ? std::min(b + step, Largest - n) : std::max<int64_t>(b - step, 0);
    if (nb == b)
        return false;
    cue.SampleOffset = static_cast<int32_t>(nb);
    return true;
}

TypedTimeOutcome ApplyTypedTime(CUEARRAY& cue, CueTime time, int32_t pos)
{
    const int64_t begin = cue.SampleOffset, length = cue.NumberOfSamples;
    int64_t newBegin = begin, newLength = length;
    switch (time) {
    case CueTime::Begin:
        // A point moves; a range keeps its end.
        if (length > 0) {
            // A pos exactly at the end is accepted and leaves a point.
            if (pos > begin + length) return TypedTimeOutcome::BeginAfterEnd;
            newLength = begin + length - pos;
        }
        newBegin = pos;
        break;
    case CueTime::End:
        if (pos < begin) return TypedTimeOutcome::EndBeforeBegin;
        newLength = pos - begin;
        break;
    case CueTime::Length: newLength = pos; break;
    }
    // Reached through Begin: pulling it toward 0 can stretch the range past 32 bits, while End and
    // Length give at most pos for a begin of 0 or more.
    if (newLength > std::numeric_limits<int32_t>::max()) return TypedTimeOutcome::LengthTooLong;
    if (newBegin == begin && newLength == length) return TypedTimeOutcome::Unchanged;
    cue.SampleOffset = static_cast<int32_t>(newBegin);
    cue.NumberOfSamples = static_cast<int32_t>(newLength);
    return TypedTimeOutcome::Changed;
}
