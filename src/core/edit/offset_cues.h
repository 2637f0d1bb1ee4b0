#pragma once
// The offset dialog's fields and the shift of every cue by one amount.
#include <cstdint>
#include <string>
#include <vector>

#include "cues/cue_list.h"

struct OffsetDialogData {
    std::string Offset;        // as typed; kept between uses
    bool InSamples = false;    // "samples" checked, else "seconds"
};

struct OffsetAmount {
    enum class Result { Ok, NotANumber, TooLarge } Outcome = Result::Ok;
    int64_t Samples = 0;
};
// The amount in samples: an integer in "samples", seconds times sampleRate (truncated
// toward zero) otherwise.
OffsetAmount ParseOffset(const OffsetDialogData& d, int32_t sampleRate, char decimalSeparator);

// How many of the first `count` cues the shift would move before 0 or past the largest
// position (2^31-1).
struct OffsetCheck {
    int32_t BeforeBeginning = 0;
    int32_t BeyondEnd = 0;
};
OffsetCheck CheckOffset(const std::vector<CUEARRAY>& cues, int32_t count, int64_t samples);

// Adds samples to every begin; lengths stay. Call only with an amount CheckOffset passed.
void ApplyOffset(std::vector<CUEARRAY>& cues, int32_t count, int64_t samples);
