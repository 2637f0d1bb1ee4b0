#pragma once
// Audacity label files (.txt): begin, end in seconds and the label, tab-separated.
#include <cstdint>
#include <string>
#include <vector>

#include "cues/cue_list.h"
#include "formats/exchange_format.h"

// Imported labels are placed at this rate, whatever the audio file has.
constexpr int32_t AudacityRate = 44100;

// One line a cue, "%.6f\t%.6f\t%s" with "." as decimal point and CR LF.
std::string DumpAudacityLabels(const std::vector<CUEARRAY>& cues, int32_t count, int32_t sampleRate);

struct AudacityLabelsContent {
    std::vector<CUEARRAY> Cues;
    int ErrorLine = 0;             // 1-based line that is no label; 0 = none
    bool CapacityReached = false;
    bool NumbersRead = false;      // a label line was converted (fixes the decimal point)
};

AudacityLabelsContent ParseAudacityLabels(const std::string& bytes, int32_t maxCues);

// The row of the format table.
extern const ExchangeFormat AudacityLabelsFormat;
