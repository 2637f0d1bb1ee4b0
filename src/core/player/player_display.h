#pragma once
// The cue player's display: which time it shows, the panel text and where the track
// bar stands. Pure arithmetic over the values the caller gathers.
#include <cstdint>

#include "player/cue_engine.h"
#include "ports/player_panel.h"
#include "view/timecode.h"

// The five quantities the panel is drawn from; -1 = unknown.
struct PanelValues {
    int64_t Offset = -1;    // within the stretch
    int32_t Rate = -1;      // of all the positions
    int64_t Length = -1;    // of the stretch
    int64_t Absolute = -1;  // from the start of the file
    int64_t Total = -1;     // the whole file
};

// The display while nothing plays: the stepper's cue (0 = the whole file) and the
// track bar's setting.
struct IdleDisplayInput {
    int32_t Stepper = 0;
    CueListView List;
    bool WavFileValid = false;
    int64_t WavFileSamples = 0;
    int32_t WavFileSampleRate = 0;
    int PlayCuePoints = 1;
    int TrackPosition = 0;
};
PanelValues IdleDisplayValues(const IdleDisplayInput& in);

struct PanelContext {
    int32_t Stepper = 0;
    bool DisplayTotalTime = false;
    bool DisplayRemainingTime = false;
    bool Playing = false;
    int64_t RangeBegin = 0, RangeLength = 0, PlayBegin = 0;
    // A full ring has been filled since the last start or jump: the track bar follows.
    bool TrackFollows = false;
    char DecimalSeparator = '.';
    // Set while the time format shows timecode: the position in the file is shown so,
    // unless the remaining time is asked for.
    const TimecodeClock* Timecode = nullptr;
};

struct PanelDrawing {
    char Text[64] = {};
    bool MoveTrack = false;  // false: the track bar keeps the user's setting
    int TrackPosition = 0;
};
PanelDrawing DrawPlayerPanel(const PanelValues& v, const PanelContext& c);

// The display state of the main window.
struct PlayerDisplay {
    int64_t PositionForEdit = -1;  // the absolute position last shown, at RateForEdit
    int32_t RateForEdit = -1;
    bool DisplayIdle = true;       // false while drawing: track bar moves are no user's
    int32_t StepperPosition = 1;   // UpDownPlay: 0 = the whole file, n = cue n
    int32_t StepperMaximum = 0;
    int TrackPosition = 0;         // TrackBarPlay, 0..TrackBarMaximum
    int RememberedCaret = 0;       // view selection start after the last single click
    int64_t ChosenFrame = -1;      // a place clicked on the waveform (file frames), or -1
    PlayerPanel* Panel = nullptr;  // nothing shown when null

    // Records the position for editing and shows the drawing.
    void Render(const PanelValues& v, const PanelContext& c);
    void SetTrackPosition(int position);
    void SetStepper(int position, int maximum);
};
