#pragma once
// The cue player's commands: the play, stop and stepper buttons, the track bar, the
// keys and double clicks that play the cue under the cursor, and the popup menu.
#include <cstdint>
#include <string>
#include <vector>

class App;

// Which page the cue under the cursor is taken from.
enum class CuePage { View, Edit, Other };

void ButtonPlayClick(App& app);
void ButtonStopClick(App& app);
void UpDownPlayClick(App& app, bool up);
void TrackBarPlayChange(App& app, int position);

// The cue whose block in the view holds the caret, or -1.
int CueUnderCaret(App& app);
// Points the player at the cue under the cursor (the view's caret or the grid's row,
// 0-based) and plays it when `play` is true.
void PlayCueUnderCursor(App& app, bool play, CuePage page, int gridRow);
// Space: plays the cue under the cursor when idle; stops and points at it when playing.
void StartStopPlaying(App& app, CuePage page, int gridRow);
// F6 / F7: the extension option off / on, then play the cue under the cursor.
void PlayCueNormal(App& app, CuePage page, int gridRow);
void PlayCueExtended(App& app, CuePage page, int gridRow);

// The popup menu's options, stored in the settings as they change.
enum class PlayerOption { AutoContinue, PrePostAudition, RollBackOnReleasePause, DisplayTotalTime, DisplayRemainingTime };
void SetPlayerOption(App& app, PlayerOption option, bool on);
bool PlayerOptionChecked(const App& app, PlayerOption option);
// 1 to the next cue, 2 to the end of the file, 3 not at all.
void SetPlayCuePoints(App& app, int mode);
// "L" and the player's menu: the cue played starts again at its end (a point: at the next
// cue, as the player plays points), until this is turned off or playback stopped.
void ToggleLoop(App& app);

// The waveform strip: points the player at a frame of the file (a seek while playing
// within what plays); `play` plays the whole file from there.
void PointPlayerAt(App& app, int64_t frame, bool play);

// The names of the output devices, by device number.
std::vector<std::string> ListWaveOutDevices(App& app);
