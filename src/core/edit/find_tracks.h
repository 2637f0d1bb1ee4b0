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
    int64_t FileFrames = 0;  // of the selected file: how much of it the summary covers
    // How many of the tracks found no cue of the list stands at yet.
    std::function<int(const TrackFindResult& found, const FindTracksFields& fields)> CountNew;
};

// The fields' numbers (the user's decimal separator or a full stop), or nothing when one
// does not convert or is out of range.
std::optional<TrackFindSettings> ReadTrackFindSettings(const FindTracksFields& fields, char decimalSeparator);

// The dialog's name of the first field ReadTrackFindSettings refuses ("Shortest silence"),
// or empty when it takes them all.
std::string FirstInvalidField(const FindTracksFields& fields, char decimalSeparator);

// "THRESHOLD_DB,SILENCE_S,TRACK_S" (full stops) over `base`, or the reason it is not.
struct FindTracksValue {
    std::optional<TrackFindSettings> Settings;
    std::string Error;
};
FindTracksValue ParseFindTracksValue(const std::string& value, TrackFindSettings base);

// The cues of found tracks (frames at fileRate) at listRate: a point at each track's
// start (the first at 0 with FirstAtStart), or a range from it to the end of its sound
// and keepAfter seconds more, never past the next track's start or the file's end;
// labels numbered from 1.
std::vector<CUEARRAY> TrackCues(const std::vector<FoundTrack>& tracks, int32_t fileRate, int32_t listRate,
                                const FindTracksFields& fields, double keepAfter, int64_t fileFrames);

// Drops the track cues that begin where one of the list's first `count` cues begins
// (found before), give or take `tolerance` samples; returns how many are new.
int32_t DropCuesAtPlaces(std::vector<CUEARRAY>& trackCues, const std::vector<CUEARRAY>& cues, int32_t count,
                         int32_t tolerance = 0);
