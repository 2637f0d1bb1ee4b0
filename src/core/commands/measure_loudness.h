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
// Edit > Measure loudness and "--loudness": measures, then shows the table (the
// terminal prints it).
void MeasureAndShowLoudness(App& app);
void MeasureAndShowLoudness(App& app, FileSystemPort& files);
