#pragma once
// Before a write: the file's cues that sit where the list's cues sit, with other texts.
#include <optional>
#include <string>

class App;
class FileSystemPort;

// Whether the write replaces them by the list's (asked when the file holds any; the
// batch program asks nothing and answers No unless --replace-edited was given); nullopt:
// cancelled.
std::optional<bool> AskReplaceEditedCues(App& app, FileSystemPort& files, const std::string& path);
