#pragma once
// Reading a CD cue sheet into cues: TRACK, INDEX, TITLE, PERFORMER and FILE lines,
// everything else ignored. Pure: the audio files are probed through a function.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cues/cue_list.h"
#include "riff/wav_probe.h"

// CD time "mm:ss:ff", "ss:ff" or "ff" (75 frames a second) as frames; -1 when a
// field is not an integer or is negative. An empty time is 0.
int64_t MsfToFrames(std::string_view text);

struct CueSheetReadLimits {
    int32_t MaxCues = 1000;
    bool DeleteDuplicates = true;
};

struct CueSheetContent {
    std::vector<CUEARRAY> Cues;   // the cues read, in sheet order (unsorted)
    int32_t Rate = 44100;
    bool TrackSeen = false;
    std::string FirstFileName;    // as written in the sheet
    std::string AlbumPerformer;   // empty when the sheet names none
    std::string AlbumTitle;
    int SyntaxErrorLine = 0;      // 1-based; 0 = none
    bool MultipleFileError = false;
    bool CapacityReached = false;
};

// probe gets the FILE name as written; the caller resolves relative names.
CueSheetContent ParseCueSheet(const std::string& bytes, const CueSheetReadLimits& limits,
                              const std::function<WavProbeResult(const std::string&)>& probe);
