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

// Edit > Write loudness to bext and "--write-loudness": the file's figures (measured
// first when they are not yet) into the loudness fields of its bext chunk (version 2,
// the chunk made when there is none); the audio and the cues stay byte for byte.
bool WriteLoudnessToBext(App& app);
bool WriteLoudnessToBext(App& app, FileSystemPort& files);
