#include "commands/dispatch.h"

#include <exception>
#include <filesystem>

#include "app/app.h"
#include "commands/command_helpers.h"
#include "commands/editing.h"
#include "commands/import_export.h"
#include "commands/view_output.h"
#include "commands/wav_cues.h"
#include "commands/find_tracks.h"
#include "view/audio_file_text.h"

namespace {
void ShowError(App& app, const std::string& text) { app.Ui.MessageBox(text, "Error", MbIcon::Error, MbButtons::Ok); }

// A switch that works on the selected WAV file, with none selected, ends the command line.
bool NeedsWav(App& app, const std::string& sw)
{
    if (!app.WavFileName.empty())
        return true;
    ShowError(app, sw + ": no WAV file has been selected; name one before the switch.");
    app.CommandLineAborted = true;
    return false;
}

bool IsWavName(const std::string& path)
{
    const std::string ext = AsciiLower(ExtensionOf(path));
    return ext == ".wav" || ext == ".wv";
}
}  // namespace

bool OpenAudioFile(App& app, const std::string& path)
{
    const auto chosen = PathOrOpenDialog(
        app, path, {"Select WAV file...", "WAV & WavPack Files (*.wav; *.wv)|*.wav;*.wv|All Files (*.*)|*.*", "*.wav", ""});
    if (!chosen)
        return false;
    if (!app.Files.Exists(*chosen)) {
        ShowError(app, "WAV file '" + *chosen + "' not found.");
        return false;
    }
    app.WavFileName = *chosen;
    WavProbeResult probe = ProbeAfterRecovery(app, app.WavFileName);
    app.WavFileValid = probe.Valid;
    app.WavFileSamples = probe.Valid ? probe.Samples : 0;
    app.WavFileSampleRate = probe.Valid ? probe.SampleRate : 0;
    app.WavFileBitsPerSample = probe.Valid ? probe.BitsPerSample : 0;
    app.WavFileChannels = probe.Valid ? probe.Channels : 0;
    app.WavFileFloat = probe.Valid && probe.FormatTag == 3;
    app.Ui.AudioFilePanel(AudioFileText(app.WavFileValid, {app.WavFileSampleRate, app.WavFileBitsPerSample,
                                                           app.WavFileChannels, app.WavFileFloat,
                                                           app.WavFileSamples}));
    app.AudioFileName = app.WavFileName;
    app.PlayerView.ChosenFrame = -1;
    if (app.Waveform)
        app.Waveform->ShowAudioFile(app.WavFileName, app.WavFileValid);
    app.DeriveAlbumFromFileName();
    app.SetStatusMessage("Audio file '" + FileNamePart(app.WavFileName) + "' has been selected");
    app.RenderCueList(false);
    return true;
}

bool OpenFileByExtension(App& app, const std::string& path, bool exportMode)
{
    namespace fs = std::filesystem;
    std::string full = path;
    std::error_code ec;
    // Made absolute before the working directory changes, so "sub/song.wav" is found
    // and later commands name the same file whatever folder is current then.
    fs::path p(path);
    if (!path.empty() && p.is_relative()) {
        fs::path abs = fs::absolute(p, ec);
        if (!ec)
            full = abs.lexically_normal().string();
    }
    std::string folder = FolderPart(full);
    if (!folder.empty())
        fs::current_path(folder, ec);  // a failed change is ignored

    const std::string ext = AsciiLower(ExtensionOf(full));
    if (IsWavName(full))
        return OpenAudioFile(app, full);
    if (ext == ".smx")
        exportMode ? ExportCueListFile(app, full) : ImportCueListFile(app, full);
    else if (ext == ".cue")
        exportMode ? ExportCueSheet(app, full) : ImportCueSheet(app, full);
    else if (ext == ".txt")
        exportMode ? ExportAudacityLabels(app, full) : ImportAudacityLabels(app, full);
    else {
        ShowError(app, path.size() > 1 && path[0] == '-' && ext.empty()
                           ? "Unknown switch '" + path + "'."
                           : "'" + path + "' can't be opened: only WAV files (.wav, .wv) and cue lists (.smx, .cue, "
                                          ".txt) can.");
        return false;
    }
    return true;
}

namespace {
void RunCommandLine(App& app, const std::vector<std::string>& args)
{
    bool formatNamePending = false, textFilePending = false, exportNext = false, openMode = false;
    app.CommandLineAborted = false;
    for (const std::string& arg : args) {
        try {
            if (formatNamePending) {
                app.SelectPresetByName(arg);
                formatNamePending = false;
            } else if (textFilePending) {
                SaveText(app, arg);
                textFilePending = false;
            } else {
                const std::string sw = AsciiLower(arg);
                if (sw == "-x") {
                    app.CloseRequested = true;
                    app.Ui.RequestClose();
                } else if (sw == "-r") {
                    if (NeedsWav(app, arg))
                        ReadCueListFromWav(app, app.WavFileName);
                } else if (sw == "-w") {
                    if (NeedsWav(app, arg) && app.CueCount > 0)
                        WriteCueListToWav(app, app.WavFileName);
                } else if (sw == "--replace-edited") {
                    app.ReplaceEditedCues = true;
                } else if (sw == "--open") {
                    openMode = true;
                } else if (sw == "-d") {
                    formatNamePending = true;
                } else if (sw == "-t") {
                    textFilePending = true;
                } else if (sw == "-i") {
                    exportNext = false;
                } else if (sw == "-e") {
                    if (app.CueCount > 0)
                        exportNext = true;
                } else if (sw == "--find-tracks" || sw.starts_with("--find-tracks=")) {
                    FindTracksSwitch(app, sw == "--find-tracks" ? "" : arg.substr(sw.find('=') + 1));
                } else if (sw == "-q") {
                    if (app.CueCount > 0)
                        ExportCueSheet(app, "");
                } else {
                    const bool opened = OpenFileByExtension(app, arg, exportNext);
                    exportNext = false;
                    if (!opened)
                        app.CommandLineAborted = true;
                    else if (openMode && IsWavName(arg))
                        ReadCueListFromWav(app, app.WavFileName);  // opened as from the desktop: with its cues
                }
            }
        } catch (const std::exception& e) {
            app.Ui.MessageBox(e.what(), "Error", MbIcon::Error, MbButtons::Ok);
            app.CommandLineAborted = true;
        }
        if (app.CommandLineAborted) {
            // The rest, "-x" included, is not processed.
            app.CloseRequested = false;
            return;
        }
    }
}

// Runs the work with the window shown the outcome once, at the end, not after every
// step; work returns whether to show it then (not to a window about to close).
template <typename Work>
void WithViewShownOnce(App& app, Work&& work)
{
    app.DeferViewUpdates();
    bool showNow = true;
    try {
        showNow = work();
    } catch (...) {
        app.EndViewDeferral();
        throw;
    }
    app.EndViewDeferral(showNow);
}
}  // namespace

void ProcessCommandLine(App& app, const std::vector<std::string>& args)
{
    // The list the command line leaves is where the history begins.
    WithoutUndoSteps(app, [&] {
        WithViewShownOnce(app, [&] {
            RunCommandLine(app, args);
            return !app.CloseRequested;
        });
    });
}

void DropFiles(App& app, const std::vector<std::string>& paths)
{
    // However many files, the drop is one undo step.
    ReplaceCueListUndoably(app, "Import", [&] {
        WithViewShownOnce(app, [&] {
            for (const std::string& p : paths)
                OpenFileByExtension(app, p, false);
            return true;
        });
        return 0;
    });
}
