// Placeholders until the settings store lands (delete this file then).
#include "settings/settings.h"

// These six templates are what a new DISPLAYFORMAT starts with; the constructor below pairs each
// with its field.
const char* const DefaultFormatPoints = "%cue) %type: %begin %note%sep%label";
const char* const DefaultFormatRanges = "%cue) %type: %begin - %end %note%sep%label (%length)";
const char* const DefaultFormatTime = "%m:%s";
const char* const DefaultFormatSeparator = " - ";
const char* const DefaultFormatHeader = "File: %file%nl";
const char* const DefaultFormatSummary =
    "%nlCue ranges:%tab%ranges%tab|  CD title:%tab%title%nlCue points:%tab%points%tab|  "
    "Performer:%tab%perf%nlCues total:%tab%cues%tab|  Total time:%tab%time";

DISPLAYFORMAT::DISPLAYFORMAT()
    : FormatPoints(DefaultFormatPoints), FormatRanges(DefaultFormatRanges), FormatTime(DefaultFormatTime),
      FormatSeparator(DefaultFormatSeparator), FormatHeader(DefaultFormatHeader),
      FormatSummary(DefaultFormatSummary)
{
}

// The folder and the name are joined with a plain '/', so the folder should come without a
// trailing one.
std::string SettingsFilePath(const std::string& executableDir) { return executableDir + "/sonomark.ini"; }
// Reads no file: the path is ignored and the result is a default Settings.
Settings LoadSettings(const std::string&) { return {}; }
// Writes nothing, reports success and leaves the error text as it was passed.
bool SaveSettings(const std::string&, const Settings&, std::string&) { return true; }
