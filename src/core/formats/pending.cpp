// Placeholders until the exchange formats land (delete this file then).
#include "formats/formats.h"

int ImportCueListFile(App&, const std::string&) { return -1; }
int ExportCueListFile(App&, const std::string&) { return -1; }
int ImportCueSheet(App&, const std::string&) { return -1; }
int ExportCueSheet(App&, const std::string&) { return -1; }
int ImportAudacityLabels(App&, const std::string&) { return -1; }
int ExportAudacityLabels(App&, const std::string&) { return -1; }
