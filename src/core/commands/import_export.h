#pragma once
// The exchange formats as commands over the document: an empty path asks with a dialog.
// Return the number of cues handled, or -1 after a failure already shown.
#include <string>

class App;

int ImportCueListFile(App& app, const std::string& path);
int ExportCueListFile(App& app, const std::string& path);
int ImportCueSheet(App& app, const std::string& path);
// An empty path exports interactively, exactly as the CUE export button does.
int ExportCueSheet(App& app, const std::string& path);
int ImportAudacityLabels(App& app, const std::string& path);
int ExportAudacityLabels(App& app, const std::string& path);
