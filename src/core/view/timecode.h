#pragma once
// SMPTE timecode (HH:MM:SS:FF, drop-frame with ';' before the frames) of sample positions,
// counted from a file's bext TimeReference.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct TimecodeRate {
    int64_t Numerator = 25;  // frames per second = Numerator / Denominator
    int64_t Denominator = 1;
    int Nominal = 25;        // frames counted per second in the text (30 for 29.97)
    bool DropFrame = false;
    bool operator==(const TimecodeRate&) const = default;
};

// "23.976", "24", "25", "29.97 DF", "29.97 NDF" (or "29.97"), "30", "50", "59.94 DF",
// "59.94 NDF" (or "59.94"), "60"; nothing for another name.
std::optional<TimecodeRate> TimecodeRateNamed(std::string_view name);
// The names above, in that order, for menus; the canonical name of a rate.
const char* const* TimecodeRateNames();
std::string TimecodeRateName(const TimecodeRate& rate);

// The frame (counted from 0) a sample position falls in, and the first sample of a frame.
int64_t FrameOfSample(int64_t sample, int32_t sampleRate, const TimecodeRate& rate);
int64_t FirstSampleOfFrame(int64_t frame, int32_t sampleRate, const TimecodeRate& rate);

// "01:00:00:00" or, drop-frame, "00:01:00;02"; frames past 24 hours wrap, negative ones
// count back from 24 hours.
std::string FrameToTimecode(int64_t frame, const TimecodeRate& rate);
// The frame a typed timecode names (':' or ';' anywhere; a drop-frame label a dropped
// frame does not have is refused); nothing when it is no timecode.
std::optional<int64_t> TimecodeToFrame(std::string_view text, const TimecodeRate& rate);

// The TimeReference a timecode counts from: bext's, where one recorder's sign-extended
// low half (high half all ones) is taken modulo 2^32.
uint64_t EffectiveTimeReference(uint64_t timeReference);

// A cue position (samples at sampleRate) as timecode from timeReference, and back.
std::string SampleToTimecode(int64_t sample, int32_t sampleRate, uint64_t timeReference, const TimecodeRate& rate);
std::optional<int64_t> TimecodeToSample(std::string_view text, int32_t sampleRate, uint64_t timeReference,
                                        const TimecodeRate& rate);

// What a time text's "%t" counts timecode with: the rate, and the file's TimeReference
// (in samples at the time texts' rate).
struct TimecodeClock {
    TimecodeRate Rate;
    uint64_t TimeReference = 0;
};
// The timecode of the sample nearest to `seconds` (positions are whole samples; seconds
// may not be); "--:--:--:--" without a rate.
std::string SecondsToTimecode(long double seconds, int32_t sampleRate, const TimecodeClock& clock);
