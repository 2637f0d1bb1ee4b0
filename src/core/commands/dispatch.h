#pragma once
// The command line, dropped files and file names dispatched by their extension: the one
// place that calls the commands of several subsystems.
#include <string>
#include <vector>

class App;
struct RecoveredList;

// Selects a WAV file (asking with the open dialog when path is empty): probes it, after
// undoing an interrupted write of it, and derives the album from its name.
// A named file that does not exist is reported and selects nothing (false).
bool OpenAudioFile(App& app, const std::string& path);
// .wav/.wv are selected; .smx, .cue and .txt imported, or exported in exportMode. False
// after an error already shown (a missing WAV file, an extension the program does not open).
bool OpenFileByExtension(App& app, const std::string& path, bool exportMode);
// A switch that works on the selected WAV file, with none selected: the error naming
// it, and the rest of the command line is not processed (false).
bool NeedsSelectedWav(App& app, const std::string& sw);
// Only what is shown is scanned (the batch program has no strip; Find tracks reads the
// file itself where no peaks are held): the strip, when shown, gets the peaks of the
// selected file, its scan started unless it runs or ran already.
void ScanShownWaveform(App& app);
// The switches and file names from left to right; what it reads and imports is no
// undo step (the list it leaves is where the history begins).
void ProcessCommandLine(App& app, const std::vector<std::string>& args);
// Dropped files are always imported, all of them one undo step.
void DropFiles(App& app, const std::vector<std::string>& paths);
// A list an earlier run left unsaved: its WAV file selected again (when it is still
// there), its cues, album and display format back, edited, as one undo step.
int RestoreRecoveredList(App& app, const RecoveredList& list);
