#pragma once
// The import and export skeletons that run every row of the format table: the file
// dialogs when no path is given, the read with Retry, the discard question, the row's
// own step, the cues taken into the list, the write through the file door, the status line.
// Return the number of cues handled, 0 when cancelled or nothing to do, -1 after a
// failure already shown.
#include <string>
#include <vector>

#include "formats/exchange_format.h"

class App;

// One undo step. Of several rows (one extension, several formats), the file's first bytes choose.
int ImportWithFormat(App& app, const ExchangeFormat& row, const std::string& path);
int ImportWithFormats(App& app, const std::vector<const ExchangeFormat*>& rows, const std::string& path);
int ExportWithFormat(App& app, const ExchangeFormat& row, const std::string& path);
