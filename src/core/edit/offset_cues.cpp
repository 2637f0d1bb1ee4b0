/*
 * Reads an offset typed as samples or seconds and adds it to cue begins in two passes. CheckOffset
 * counts the begins that would leave the 32-bit range without touching the list, and ApplyOffset
 * then adds with no check of its own, so both need the same cues, count and amount.
 */
#include "edit/offset_cues.h"

#include <cmath>
#include <limits>

#include "formats/number_parsing.h"

namespace {
constexpr int64_t Largest = std::numeric_limits<int32_t>::max();
}

OffsetAmount ParseOffset(const OffsetDialogData& d, int32_t sampleRate, char decimalSeparator)
{
    OffsetAmount amount;
    if (d.InSamples) {
        const auto samples = TextToInteger(d.Offset);
        if (!samples)
            amount.Outcome = OffsetAmount::Result::NotANumber;
        else
            amount.Samples = *samples;
        return amount;
    }
    const auto seconds = TextToNumber(d.Offset, decimalSeparator);
    if (!seconds) {
        amount.Outcome = OffsetAmount::Result::NotANumber;
        return amount;
    }
    // Truncation shortens either sign: -0.00005 s at 44100 is -2.205 and becomes -2.
    const long double samples = std::trunc(*seconds * sampleRate);
    if (samples > Largest || samples < -Largest)
        amount.Outcome = OffsetAmount::Result::TooLarge;
    else
        amount.Samples = static_cast<int64_t>(samples);
    return amount;
}

OffsetCheck CheckOffset(const std::vector<CUEARRAY>& cues, int32_t count, int64_t samples)
{
    OffsetCheck check;
    for (int32_t i = 0; i < count; ++i) {
        // Summed in 64 bits so that a begin past either limit is seen rather than wrapped.
        const int64_t begin = cues[static_cast<size_t>(i)].SampleOffset + samples;
        if (begin < 0)
            ++check.BeforeBeginning;
        else if (begin > Largest)
            ++check.BeyondEnd;
    }
    return check;
}

void ApplyOffset(std::vector<CUEARRAY>& cues, int32_t count, int64_t samples)
{
    for (int32_t i = 0; i < count; ++i) {
        CUEARRAY& cue = cues[static_cast<size_t>(i)];
        cue.SampleOffset = static_cast<int32_t>(cue.SampleOffset + samples);
    }
}
