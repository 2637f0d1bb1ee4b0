#pragma once
// Handing a saved cue sheet to the CD burning program.
#include <string>

class App;

// Asks for the program and its arguments, then starts it on the cue sheet without
// waiting. Cancel starts nothing and keeps the stored program and arguments.
void LaunchBurningApplication(App& app, const std::string& cueSheetPath);
