#pragma once
// What the burning program dialog derives from its fields.
#include <string>

// The argument template of the Default button.
extern const char* const DefaultBurnArguments;

// The path text as a file name for the browse dialog: blanks trimmed, one double
// quote removed at either end.
std::string BurnBrowseFileName(const std::string& editPath);

// A chosen program as the path edit holds it: in double quotes.
std::string QuotedProgramPath(const std::string& chosen);
