#pragma once
// The disc the cue sheet export would make of the list: its checks against the CD rules
// (before an export and --check-cd), its IDs (the cue sheet dialog and --disc-id) and
// the ReplayGain lines measured for it.
#include <string>
#include <vector>

#include "formats/cd_checks.h"

class App;
class FileSystemPort;

// From the list, the stored cue sheet options and the selected WAV file's length.
DiscLayout ListDiscLayout(const App& app);
// The issues as texts; empty when the disc keeps the rules.
std::vector<std::string> DiscIssueTexts(const App& app);
// Before an interactive export: true to go on (no issue, or the user accepts them).
bool AcceptDiscIssues(App& app);
// The IDs as lines, or why there are none.
std::string ListDiscIdsText(const App& app);

// Edit > Check CD: the issues, or that there are none.
void ShowDiscCheck(App& app);
// Edit > Disc ID and "--disc-id": the MusicBrainz and FreeDB IDs and the submission address.
void ShowDiscIds(App& app);
// "--check-cd": prints the issues; any ends the command line with an error unless
// "--force" is given as well.
void CheckCdSwitch(App& app);

// Each track's ReplayGain and the album's, measured from the selected WAV file. False
// after a message or a cancel.
bool MeasureCueSheetGains(App& app, FileSystemPort& files, CueSheetGains& gains);
