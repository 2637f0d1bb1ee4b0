#pragma once
// What the cue player's engine reads from the document and the settings, and the
// player display drawn from them.
#include <memory>

#include "player/cue_engine.h"
#include "player/player_display.h"

class App;

std::unique_ptr<CueEngineHost> MakePlayerHost(App& app);
PlayerOptions CurrentPlayerOptions(const App& app);
// The device the settings choose: the stored name where such a device exists, else
// the system's default device.
int ChosenWaveOutDevice(App& app);

// Draws the panel from the engine while playing, from the stepper and track bar else.
void UpdatePlayerDisplay(App& app);
// The player's part of refreshing the command states: the stepper's range, the display.
void RefreshPlayerControls(App& app);
