#pragma once
// Handing a saved cue sheet to the CD burning program.
#include <string>

class App;

// Asks for the program and its arguments, then starts it on the cue sheet without
// waiting. Cancel starts nothing and keeps the stored program and arguments.
void LaunchBurningApplication(App& app, const std::string& cueSheetPath);

// The argument template of the Default button.
extern const char* const DefaultBurnArguments;

// The path text as a file name for the browse dialog: blanks trimmed, one double
// quote removed at either end.
std::string BurnBrowseFileName(const std::string& editPath);

// A chosen program as the path edit holds it: in double quotes.
std::string QuotedProgramPath(const std::string& chosen);
