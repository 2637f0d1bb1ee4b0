#pragma once
// Snapping of the cues dragged on the waveform and marked while playing (View > Snap to
// zero crossings, Snap to CD frames: one of them or neither, stored as SnapCues).
#include <cstdint>

#include "audio_scan/cue_snap.h"

class App;

CueSnap SnapSetting(const App& app);
// The menu item of `snap`: on when it was off (the other one goes off), else off.
void ToggleCueSnap(App& app, CueSnap snap);
// Where a cue put at `frame` of the selected WAV file lands: the nearest quiet zero
// crossing within 5 ms or the nearest CD frame; `frame` itself when snapping is off or
// nothing is near.
int64_t SnappedFrame(App& app, int64_t frame);
