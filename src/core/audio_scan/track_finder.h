#pragma once
// Tracks of a long recording (an LP side, a tape, a concert) found at its pauses, from
// the peak summary: its finest blocks joined into analysis blocks of at least 20 ms.
// Boundaries are decided on whole analysis blocks; with a frame reader each track's sound
// start and end are then refined to the exact frame by reading only the block around it.
#include <cstdint>
#include <functional>
#include <vector>

#include "audio_scan/peaks.h"

struct TrackFindSettings {
    double ThresholdDb = -50.0;   // dBFS; a frame is silent when every channel is under it
    double ShortestSilence = 2.0; // seconds of pause that separate two tracks
    double ShortestTrack = 20.0;  // seconds; shorter tracks join a neighbour
    double LeadIn = 0.5;          // seconds a track's cue goes before its sound
    double KeepAfter = 0.5;       // seconds a track's range keeps after its sound (the cues made)
    bool operator==(const TrackFindSettings&) const = default;
};

// Threshold within -120..0 dB, seconds finite, the two lengths above 0, the lead-in not negative.
bool TrackFindSettingsValid(const TrackFindSettings& s);

// Frames of the file, at its rate.
struct FoundTrack {
    int64_t Start = 0;       // the cue: SoundStart minus the lead-in, never inside the sound before
    int64_t SoundStart = 0;  // first frame louder than the threshold
    int64_t SoundEnd = 0;    // one past the last such frame before the following pause
    bool operator==(const FoundTrack&) const = default;
};

struct TrackFindResult {
    ScanStatus Status = ScanStatus::Ok;
    std::vector<FoundTrack> Tracks;
    // How far a position may be from the exact frame: 0 when refined, else less than this
    // (the analysis block's frames).
    int64_t Tolerance = 0;
};

// Reads `count` frames from `first` on as 16-bit samples (the summary's scale),
// interleaved; false when they cannot be read.
using FrameReader = std::function<bool(int64_t first, int64_t count, std::vector<int16_t>& samples)>;

// From the summary alone (fast: the dialog's live count) or, with `reader`, exact.
TrackFindResult FindTracks(const PeakSummary& summary, const TrackFindSettings& settings,
                           const FrameReader& reader = {}, const ScanControl& control = {});

// Frames of the audio data through the file port, scaled as the peak scan scales them.
FrameReader FileFrameReader(FileHandle& file, const AudioData& data);

// One scan of the file, then exact tracks: what the command line does.
TrackFindResult FindTracksInFile(FileHandle& file, const TrackFindSettings& settings, const ScanControl& control = {});
