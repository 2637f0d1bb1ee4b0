/*
 * Converts between sample positions, running frame numbers and SMPTE text, using integer
 * arithmetic throughout except for the rounding of seconds at the end. A position is first offset
 * by the file's time reference, then scaled to a frame number, then labelled; typed text goes the
 * same way backwards. Frame numbers count real frames without gaps, so drop-frame rules matter
 * only where a number becomes a label or a label a number. Scaling rounds down toward the frame
 * and up toward the sample, which makes the two directions agree.
 */
#include "view/timecode.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace {

struct Named {
    const char* Name;
    TimecodeRate Rate;
};
// The order here is the menu order, and the names are what lookups compare against exactly.
const std::array<Named, 10> Rates = {{{"23.976", {24000, 1001, 24, false}},
                                      {"24", {24, 1, 24, false}},
                                      {"25", {25, 1, 25, false}},
                                      {"29.97 DF", {30000, 1001, 30, true}},
                                      {"29.97 NDF", {30000, 1001, 30, false}},
                                      {"30", {30, 1, 30, false}},
                                      {"50", {50, 1, 50, false}},
                                      {"59.94 DF", {60000, 1001, 60, true}},
                                      {"59.94 NDF", {60000, 1001, 60, false}},
                                      {"60", {60, 1, 60, false}}}};

// Frames dropped at each minute but every tenth: 2 at 29.97, 4 at 59.94.
int64_t Dropped(const TimecodeRate& r) { return r.DropFrame ? r.Nominal / 15 : 0; }
// Of a day's 1440 minutes, 144 are tenth minutes that drop nothing: at 29.97 DF, 2592000 - 2 *
// 1296 = 2589408.
int64_t FramesPerDay(const TimecodeRate& r) { return int64_t(r.Nominal) * 86400 - Dropped(r) * (24 * 60 - 24 * 6); }

// C++ division truncates toward zero, so a negative inexact quotient needs one less: -1 / 4 gives
// 0, but the floor is -1.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
int64_t FloorMod(int64_t a, int64_t b) { return a - FloorDiv(a, b) * b; }

// floor(a * num / den) for den > 0 without overflow for positions a file can hold.
int64_t ScaleFloor(int64_t a, int64_t num, int64_t den)
{
    // Whole multiples of den are scaled apart, so only a remainder below den is multiplied before
    // dividing.
    return FloorDiv(a, den) * num + FloorMod(a, den) * num / den;
}

// The part of a TimeReference a position is counted from (below 2^62).
int64_t From(uint64_t timeReference) { return int64_t(EffectiveTimeReference(timeReference) & ((uint64_t(1) << 62) - 1)); }

}  // namespace

std::optional<TimecodeRate> TimecodeRateNamed(std::string_view name)
{
    if (name == "29.97")
        name = "29.97 NDF";
    if (name == "59.94")
        name = "59.94 NDF";
    for (const Named& n : Rates)
        if (name == n.Name)
            return n.Rate;
    return std::nullopt;
}

const char* const* TimecodeRateNames()
{
    // The extra last element stays null and ends the list.
    static const char* names[Rates.size() + 1] = {};
    for (size_t i = 0; i < Rates.size(); ++i)
        names[i] = Rates[i].Name;
    return names;
}

std::string TimecodeRateName(const TimecodeRate& rate)
{
    for (const Named& n : Rates)
        if (n.Rate == rate)
            return n.Name;
    // A rate outside the table gets the name of the default TimecodeRate.
    return "25";
}

int64_t FrameOfSample(int64_t sample, int32_t sampleRate, const TimecodeRate& rate)
{
    if (sampleRate <= 0)
        return 0;
    return ScaleFloor(sample, rate.Numerator, int64_t(sampleRate) * rate.Denominator);
}

// Negating around the floor gives the ceiling. Frame 1 at 48000 Hz and 29.97 starts at 1601.6, so
// sample 1602; sample 1601 still belongs to frame 0.
int64_t FirstSampleOfFrame(int64_t frame, int32_t sampleRate, const TimecodeRate& rate)
{
    // The smallest sample whose frame is `frame`: ceil(frame * rate * den / num).
    return -ScaleFloor(-frame, int64_t(sampleRate) * rate.Denominator, rate.Numerator);
}

std::string FrameToTimecode(int64_t frame, const TimecodeRate& r)
{
    const int64_t day = FramesPerDay(r);
    frame %= day;
    if (frame < 0)
        frame += day;
    const int64_t drop = Dropped(r);
    if (drop > 0) {
        // Every ten minutes hold 10 * 60 * nominal - 9 * drop frames; the first minute of
        // them keeps its labels, the nine others start `drop` labels on.
        const int64_t perTen = 600 * r.Nominal - 9 * drop;
        const int64_t perMinute = 60 * r.Nominal - drop;
        const int64_t tens = frame / perTen, rest = frame % perTen;
        // The first minute is `drop` frames longer than the others, hence rest - drop. At 29.97 DF
        // frame 1799 stays 00:00:59;29, while frame 1800 gains 2 and becomes 00:01:00;02.
        frame += 9 * drop * tens + (rest > drop ? drop * ((rest - drop) / perMinute) : 0);
    }
    const int64_t fps = r.Nominal;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld%c%02lld", (long long)(frame / (3600 * fps)),
                  (long long)(frame / (60 * fps) % 60), (long long)(frame / fps % 60), r.DropFrame ? ';' : ':',
                  (long long)(frame % fps));
    return buf;
}

std::optional<int64_t> TimecodeToFrame(std::string_view text, const TimecodeRate& r)
{
    int64_t field[4] = {};
    size_t k = 0, digits = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            if (++digits > 2)
                return std::nullopt;
            // k cannot pass 3, because a separator is accepted only while k < 3.
            field[k] = field[k] * 10 + (c - '0');
        } else if ((c == ':' || c == ';' || c == '.') && digits > 0 && k < 3) {
            ++k;
            digits = 0;
        } else {
            return std::nullopt;
        }
    }
    if (k != 3 || digits == 0)
        return std::nullopt;
    const auto [h, m, s, f] = field;
    if (h >= 24 || m >= 60 || s >= 60 || f >= r.Nominal)
        return std::nullopt;
    const int64_t drop = Dropped(r);
    if (drop > 0 && s == 0 && f < drop && m % 10 != 0)
        return std::nullopt;  // a label drop-frame timecode skips
    const int64_t minutes = h * 60 + m;
    // Takes back the labels skipped so far: 00:01:00;02 is 1802 - 2 * 1 = 1800.
    return (minutes * 60 + s) * r.Nominal + f - drop * (minutes - minutes / 10);
}

uint64_t EffectiveTimeReference(uint64_t t) { return (t >> 32) == 0xFFFFFFFFu ? t & 0xFFFFFFFFu : t; }

std::string SampleToTimecode(int64_t sample, int32_t sampleRate, uint64_t timeReference, const TimecodeRate& rate)
{
    const int64_t from = From(timeReference);
    return FrameToTimecode(FrameOfSample(from + sample, sampleRate, rate), rate);
}

std::optional<int64_t> TimecodeToSample(std::string_view text, int32_t sampleRate, uint64_t timeReference,
                                        const TimecodeRate& rate)
{
    const auto frame = TimecodeToFrame(text, rate);
    if (!frame || sampleRate <= 0)
        return std::nullopt;
    // The frame of the day the position falls in, counted from the reference's own day.
    const int64_t from = From(timeReference);
    const int64_t day = FramesPerDay(rate);
    const int64_t start = FrameOfSample(from, sampleRate, rate);
    // Starts from the first frame of the reference's day. At 25 fps, with the reference at
    // 23:59:50:00 (frame 2159750), a typed 00:00:05:00 gives 125, which lies before it and so
    // moves to 2160125.
    int64_t target = start - start % day + *frame;
    if (target < start)
        target += day;  // past midnight
    // Slightly negative when the reference falls inside the named frame; callers have to expect
    // that.
    return FirstSampleOfFrame(target, sampleRate, rate) - from;
}

std::string SecondsToTimecode(long double seconds, int32_t sampleRate, const TimecodeClock& clock)
{
    if (sampleRate <= 0)
        return "--:--:--:--";
    // Rounding to the nearest sample keeps a quotient just under a frame's first sample from
    // showing the previous frame.
    return SampleToTimecode(std::llround(seconds * static_cast<long double>(sampleRate)), sampleRate,
                            clock.TimeReference, clock.Rate);
}
