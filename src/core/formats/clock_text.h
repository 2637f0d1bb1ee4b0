#pragma once
// Clock times of the marker and chapter formats: written from sample positions rounded
// to the format's unit, read into seconds.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Nearest whole unit of `perSecond` (1000 = milliseconds) of a sample position.
int64_t RoundedUnits(int64_t samples, int32_t rate, int64_t perSecond);
// Units between the rounded begin and the rounded end: begin + span reads back as the end.
int64_t RoundedSpan(int64_t begin, int64_t end, int32_t rate, int64_t perSecond);
// The sample position nearest to a count of units; nothing past a 32-bit position.
std::optional<int32_t> UnitsToSamples(int64_t units, int32_t rate, int64_t perSecond);
// The sample position nearest to seconds; nothing when negative or past a 32-bit position.
std::optional<int32_t> SecondsToSamples(long double seconds, int32_t rate);

// "01:02:03.456": hours always two digits or more.
std::string FullClock(int64_t samples, int32_t rate);
// "0:18.000", "58:23.855", "1:08:02.786": minutes unpadded below an hour.
std::string MinutesClock(int64_t samples, int32_t rate);
std::string MinutesClockOfMs(int64_t milliseconds);
// "0:00", "4:05", "1:02:03": whole seconds.
std::string SecondsClock(int64_t samples, int32_t rate);

// "84.5", "1:24.5", "0:01:24.500" (and a comma as the decimal point): the seconds, or
// nothing for anything else.
std::optional<long double> ParseClock(std::string_view text);
// "HH:MM:SS:FF" at fps frames a second (29.97 counts 30 labels a second), and
// "HH:MM:SS;FF" as drop-frame timecode at 29.97 or 59.94; nothing for anything else.
std::optional<long double> ParseFrameClock(std::string_view text, long double fps);
