#pragma once
// Finding the tracks of the selected WAV file at its pauses: the dialog of the Edit menu
// and the --find-tracks switch. The found tracks' cues join the list as one step.
#include <string>

class App;
class FileSystemPort;
struct PeakSummary;
struct TrackFindResult;
struct FindTracksFields;

// Edit > Find tracks...: the dialog (its fields stored in the settings), then the cues.
void FindTracksInWav(App& app);
void FindTracksInWav(App& app, FileSystemPort& files);
// "--find-tracks" (value empty: the stored settings) or "--find-tracks=T,S,L". A bad
// value is reported and ends the command line.
void FindTracksSwitch(App& app, const std::string& value);
void FindTracksSwitch(App& app, FileSystemPort& files, const std::string& value);
// How many of the tracks found would be added: those no cue of the list stands at.
int CountNewTracks(const App& app, const TrackFindResult& result, const FindTracksFields& fields);
