#pragma once
// The find-tracks dialog's logic and the switch's value: the numbers of the fields, the
// cues a result makes. No widgets, no document.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "audio_scan/track_finder.h"
#include "cues/cue_list.h"
#include "settings/settings_store.h"

struct FindTracksDialogData {
    FindTracksFields Fields;  // in: the stored fields; out: as the user left them
    char DecimalSeparator = '.';
    // The selected file's peaks as the document holds them now (null while there are
    // none): the dialog counts the tracks on them as the scan goes on.
    std::function<const PeakSummary*()> Summary;
};

// The fields' numbers (the user's decimal separator or a full stop), or nothing when one
// does not convert or is out of range.
std::optional<TrackFindSettings> ReadTrackFindSettings(const FindTracksFields& fields, char decimalSeparator);

// "THRESHOLD_DB,SILENCE_S,TRACK_S" (full stops) over `base`, or the reason it is not.
struct FindTracksValue {
    std::optional<TrackFindSettings> Settings;
    std::string Error;
};
FindTracksValue ParseFindTracksValue(const std::string& value, TrackFindSettings base);

// The cues of found tracks (frames at fileRate) at listRate: a point at each track's
// start, or a range from it to the end of its sound; labels numbered from 1.
std::vector<CUEARRAY> TrackCues(const std::vector<FoundTrack>& tracks, int32_t fileRate, int32_t listRate,
                                const FindTracksFields& fields);
