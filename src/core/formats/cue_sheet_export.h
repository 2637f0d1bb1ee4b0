#pragma once
// Writing a cue list as a CD cue sheet: tracks and indexes, CD-Text, gaps, a time
// offset and the INDEX 00 promotion. Pure: the text is returned, nothing is shown.
#include <cstdint>
#include <string>
#include <vector>

#include "cues/cue_list.h"
#include "settings/settings_store.h"

// Seconds as CD time "mm:ss:ff", 75 frames a second; the frame is rounded to the
// nearest, halves up, with the carry into seconds and minutes. Times before zero
// are written as zero (a disc has no earlier position).
std::string SecondsToMsf(long double seconds);

// ReplayGain 2.0 lines: the album's at the top, each track's in its block (texts as
// ReplayGainText and ReplayPeakText make them; a track beyond Tracks gets none).
struct CueSheetGains {
    std::string AlbumGain, AlbumPeak;
    std::vector<std::pair<std::string, std::string>> Tracks;  // gain, peak by track number - 1
};

struct CueSheetExportInput {
    const std::vector<CUEARRAY>* Cues = nullptr;
    int32_t CueCount = 0;
    int32_t SampleRate = 0;
    std::string AudioFileName;  // with its final extension already chosen
    std::string FileTypeWord = "WAVE";
    std::string AlbumPerformer;
    std::string AlbumTitle;
    char DecimalSeparator = '.';  // for the three times held as text in the options
    const CueSheetGains* Gains = nullptr;  // none: no REM REPLAYGAIN lines
};

// Whether a track gets a gap line when the gaps are restricted to the first or last track.
bool GapForTrack(const Settings& options, int32_t track, int32_t trackCount);

// A time option of the cue sheet held as text; one that does not convert counts as 0.
long double CueSheetOptionSeconds(const std::string& text, char separator);

// The whole sheet, lines ending in CR LF, from the CueSheet* options of the settings.
std::string BuildCueSheet(const CueSheetExportInput& in, const Settings& options);
