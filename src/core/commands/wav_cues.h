#pragma once
// WAV cue storage commands: Read, Write and Delete with their messages, and the
// recovery of an interrupted write.
#include <cstdint>
#include <string>

#include "riff/wav_probe.h"

class App;
class FileSystemPort;
class UiPort;

// Return the number of cues handled, or -1 after a failure already shown. These work
// on the document's files; a read is one undo step.
int ReadCueListFromWav(App& app, const std::string& path);
int WriteCueListToWav(App& app, const std::string& path);
int DeleteCueListFromWav(App& app, const std::string& path);

// Undoes a write of the file that a crash interrupted, telling the user; false when a
// journal was found that could not be applied (the file must not be used then).
bool RecoverBeforeUse(App& app, FileSystemPort& files, const std::string& path);
bool RecoverBeforeUse(App& app, const std::string& path);

// The same over another file system (memory, fault injection).
int ReadCueListFromWav(App& app, FileSystemPort& files, const std::string& path);
int WriteCueListToWav(App& app, FileSystemPort& files, const std::string& path);
int DeleteCueListFromWav(App& app, FileSystemPort& files, const std::string& path);

// The reader and the writer over the document, with their messages: the records from
// `start` on (the list's cues below it), the members that describe the file read last.
int ReadWavCues(App& app, FileSystemPort& files, const std::string& path, int32_t start, bool countOnly);
// replaceEdited: the file's cues that a list cue edited go (their number in *replaced).
int WriteWavCues(App& app, FileSystemPort& files, const std::string& path, bool deleteMode,
                 bool replaceEdited = false, int64_t* replaced = nullptr);

// "Cannot find '<name>' chunk." (caption "Error in RIFF file").
void ReportMissingChunk(UiPort& ui, const std::string& name);
