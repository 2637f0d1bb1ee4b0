#pragma once
// File > Split into track files and File > Join files, and their switches: --split,
// --join and --overwrite.
#include <string>
#include <vector>

class App;
class FileSystemPort;

// The dialog, then the files of the selected WAV file's tracks, on a worker.
void SplitIntoTrackFiles(App& app);
// "--split" (value empty: the stored name template) or "--split=TEMPLATE".
void SplitSwitch(App& app, const std::string& value);
void SplitSwitch(App& app, FileSystemPort& files, const std::string& value);

void JoinFiles(App& app);
// "--join OUT.wav FILE...".
void JoinSwitch(App& app, const std::vector<std::string>& args);
void JoinSwitch(App& app, FileSystemPort& files, const std::vector<std::string>& args);
