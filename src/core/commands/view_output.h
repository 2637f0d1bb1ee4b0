#pragma once
// Copying, printing and saving the view text.
#include <string>
#include <vector>

class App;
struct RenderedView;
struct Settings;

// The view text as a plain text file: stored bytes, every line ending in CR LF.
std::string ViewPlainText(const RenderedView& view);
// The view text as RTF in the view window's font and colours.
std::string ViewRichText(const RenderedView& view, const Settings& settings);

// Saves the view text; an empty path asks with the save dialog. ".txt" (any case)
// gives plain text, anything else rich text. On failure shows an error box, sets
// App::CommandLineAborted and returns false.
bool SaveText(App& app, const std::string& path);
void CopyAllText(App& app);
// Nothing happens without a selection.
void CopySelectedText(App& app);
// Grid rows (0-based) as tab-separated UTF-8 text, the title row first, one line each.
// Rows without a cue are left out; tabs and line breaks in a cell become blanks so the
// table keeps its shape.
std::string GridRowsText(const RenderedView& view, const std::vector<int>& rows);
// Copies those rows to the clipboard; nothing happens when none of them holds a cue.
void CopyGridRows(App& app, const std::vector<int>& rows);
// Default printer, no dialog; says so in a message box when there is none.
void PrintText(App& app);
