#pragma once
// Measuring the loudness (EBU R128) of the selected WAV file: each cue's stretch and the
// whole file, kept for the grid, the view and the exports; --loudness prints the table.
#include <string>
#include <vector>

#include "audio_scan/loudness.h"

class App;
class FileSystemPort;

// Measures every cue's stretch and the file; false after a message or a cancel.
bool MeasureCueLoudness(App& app);
bool MeasureCueLoudness(App& app, FileSystemPort& files);
// The table shown after measuring: each cue and the whole file.
std::string LoudnessTable(const App& app);
// "--loudness": measures and prints the table (the window shows it).
void LoudnessSwitch(App& app);
void LoudnessSwitch(App& app, FileSystemPort& files);
