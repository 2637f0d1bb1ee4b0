#pragma once
// Copying, printing and saving the view text.
#include <string>

class App;

// Saves the view text; an empty path asks with the save dialog. ".rtf" gives rich text,
// anything else plain text. On failure shows an error box, sets
// App::CommandLineAborted and returns false.
bool SaveText(App& app, const std::string& path);
void CopyAllText(App& app);
void CopySelectedText(App& app);
void PrintText(App& app);
