#pragma once
// What the import and export commands of the formats share: file access with the
// messages, names, status lines and the little state the file dialogs keep.
#include <optional>
#include <string>

#include "base/atomic_file.h"
#include "riff/wav_probe.h"

class App;

// The whole file, asking Retry/Cancel with openFailedText while it cannot be
// read; nothing when the user cancels.
std::optional<std::string> ReadFileAsking(App& app, const std::string& path, const std::string& openFailedText);

// Writes the file anew; reason holds the system's words for a failure.
WriteOutcome WriteWholeFile(const std::string& path, const std::string& bytes, std::string& reason);

// Writes the file or shows why it could not (what = "Cue List file", ...). A failed
// export also ends the processing of the command line.
bool WriteFileOrReport(App& app, const std::string& path, const std::string& bytes, const std::string& what);

// The path with the extension of its file name replaced (or added).
std::string ChangeFileExt(const std::string& path, const std::string& ext);
std::string WithoutExtension(const std::string& path);

// "3 Cues have been loaded from 'a.smx'" and the like.
std::string LoadedStatus(int count, const std::string& path);
std::string WrittenStatus(int count, const std::string& path);

// Name offered by the interactive exports: the WAV file's name, else the last
// cue list file's, without extension.
std::string DefaultExportName(App& app);

// Probes a WAV file after undoing an interrupted write of it (telling the user).
WavProbeResult ProbeAfterRecovery(App& app, const std::string& path);
