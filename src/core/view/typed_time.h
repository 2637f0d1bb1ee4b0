#pragma once
// Times typed into the grid and the edit panel, read back into sample positions.
#include <cstdint>
#include <optional>
#include <string_view>

#include "settings/settings_store.h"
#include "view/timecode.h"

// What the shown times are made with, and so how a typed one is read.
struct TypedTimeInput {
    const DISPLAYFORMAT* Format = nullptr;
    int32_t SampleRate = 0;      // of the cue positions the result counts in
    int32_t TimeSampleRate = 0;  // of "%p" and of typed sample numbers
    TimecodeClock Timecode;      // of "%t" and of typed timecode
    char DecimalSeparator = '.'; // accepted beside '.'
};

// A typed time as a position in samples at SampleRate (rounded to the nearest), tried in
// this order:
//  1. the display format's time: its units and the text between them, each unit a
//     number with any count of fractional digits (blanks around numbers are allowed);
//     "%t" as timecode;
//  2. timecode "HH:MM:SS:FF" (';' before the frames for drop frame) by the clock;
//  3. a whole number of samples at TimeSampleRate, optionally followed by "smp".
// Nothing for other texts, negative times and times that need a rate that is 0; the
// caller decides what is too far (a cue ends at 2^31 - 1 samples).
std::optional<int64_t> TypedTimeToSamples(std::string_view text, const TypedTimeInput& in);
