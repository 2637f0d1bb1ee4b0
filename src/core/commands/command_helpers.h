#pragma once
// What the commands share: the file dialogs asked when no path is given, files read and
// written with their messages, undo steps, names and status lines.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "audio_scan/loudness.h"
#include "base/atomic_file.h"
#include "cues/cue_list.h"
#include "ports/ui_port.h"
#include "riff/wav_probe.h"

class App;

// The path, or when it is empty the file chosen in the open or save dialog; nothing
// when the dialog is cancelled.
std::optional<std::string> PathOrOpenDialog(App& app, const std::string& path, const FileDialogRequest& dialog);
std::optional<std::string> PathOrSaveDialog(App& app, const std::string& path, const FileDialogRequest& dialog);

// The whole file, read through the document's file system and asking Retry/Cancel with
// openFailedText while it cannot be read; nothing when the user cancels.
std::optional<std::string> ReadFileAsking(App& app, const std::string& path, const std::string& openFailedText);

// Writes the file anew; reason holds the system's words for a failure.
WriteOutcome WriteWholeFile(const std::string& path, const std::string& bytes, std::string& reason);
WriteOutcome WriteWholeFile(const std::string& path, const ByteSource& next, std::string& reason);

// Writes the file or shows why it could not (what = "Cue List file", ...). A failed
// export also ends the processing of the command line.
bool WriteFileOrReport(App& app, const std::string& path, const std::string& bytes, const std::string& what);
bool WriteFileOrReport(App& app, const std::string& path, const ByteSource& next, const std::string& what);

// Runs a command that may replace the whole list (a read, an import, a drop) so that
// the replacement is one undo step; returns the command's result. The reads and imports
// call it themselves; one called inside another joins the outer step. (Defined with the
// undo history, in editing.cpp.)
int ReplaceCueListUndoably(App& app, const std::string& what, const std::function<int()>& command);
// Puts cues behind the list's as far as its capacity allows (one equal to a cue of the list
// is left out when duplicates are eliminated), marks the list edited and sorts it when any
// was added; how many were.
int32_t AppendCues(App& app, std::vector<CUEARRAY> cues);

// Loudness of the selected WAV file over the spans (its frames), in one read with the
// progress shown and a cancel; the figures are kept in app.Loudness. False after a
// message, or when cancelled. The first albumSpans spans make the album.
bool MeasureWavLoudness(App& app, FileSystemPort& files, const std::vector<LoudnessSpan>& spans,
                        LoudnessReport& report, size_t albumSpans = SIZE_MAX);

// ---- names and status lines --------------------------------------------------------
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
