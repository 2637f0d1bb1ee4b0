/*
 * Builds cue records from literals and writes them straight into an App's list, without going
 * through an importer.
 */
#pragma once
// Small builders for the cue lists of the format tests.
#include <vector>

#include "app/app.h"

inline CUEARRAY C(int32_t begin, int32_t length, const std::string& label, const std::string& note = "",
                  const std::string& type = "trak")
{
    return CUEARRAY{begin, length, 0, label, note, type};
}

// Slots beyond the new count keep their old records.
inline void SetCues(App& a, const std::vector<CUEARRAY>& cues, int32_t rate = 44100)
{
    for (size_t i = 0; i < cues.size(); ++i)
        a.Cues[i] = cues[i];
    a.CueCount = static_cast<int32_t>(cues.size());
    a.SampleRate = rate;
}
