#include "commands/dispatch.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <set>

#include "app/app.h"
#include "audio_scan/peak_cache.h"
#include "base/atomic_file.h"
#include "base/standard_stream.h"
#include "commands/command_helpers.h"
#include "commands/command_table.h"
#include "commands/editing.h"
#include "commands/file_info.h"
#include "commands/exchange.h"
#include "commands/wav_cues.h"
#include "formats/format_table.h"
#include "formats/recovery_file.h"
#include "riff/wav_metadata.h"
#include "view/audio_file_text.h"

namespace {
void ShowError(App& app, const std::string& text) { app.Ui.MessageBox(text, "Error", MbIcon::Error, MbButtons::Ok); }

bool IsWavName(const std::string& path)
{
    const std::string ext = AsciiLower(ExtensionOf(path));
    return ext == ".wav" || ext == ".wv";
}
}  // namespace

bool NeedsSelectedWav(App& app, const std::string& sw)
{
    if (!app.WavFileName.empty())
        return true;
    ShowError(app, sw + ": no WAV file has been selected; name one before the switch.");
    app.CommandLineAborted = true;
    return false;
}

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
    app.SelectWavFile(*chosen, ProbeAfterRecovery(app, *chosen));
    app.Config.NoteRecentFile(*chosen);
    // Timecode counts from the file's bext TimeReference.
    const WavMetadata meta = app.WavFileValid ? ReadWavMetadata(app.Files, app.WavFileName) : WavMetadata{};
    app.WavFileTimeReference = meta.Bext ? meta.Bext->TimeReference : 0;
    app.Ui.AudioFilePanel(AudioFileText(app.WavFileValid, {app.WavFileSampleRate, app.WavFileBitsPerSample,
                                                           app.WavFileChannels, app.WavFileFloat,
                                                           app.WavFileSamples}));
    app.AudioFileName = app.WavFileName;
    app.PlayerReadout.ChosenFrame = -1;
    if (app.Waveform) {
        // A file selected again is read again (it may have changed); a hidden strip
        // only drops the peaks of the file before.
        app.Peaks.Start(app.Config.ShowWaveform && app.WavFileValid ? app.WavFileName : std::string(),
                        DefaultPeakCacheFolder());
        app.Waveform->ShowAudioFile(app.WavFileName, app.WavFileValid);
    }
    app.DeriveAlbumFromFileName();
    TakeAlbumFromInfo(app, meta);
    app.SetStatusMessage("Audio file '" + FileNamePart(app.WavFileName) + "' has been selected");
    app.RenderCueList(false);
    return true;
}

void ScanShownWaveform(App& app)
{
    if (!app.Waveform || !app.Config.ShowWaveform)
        return;
    const std::string path = app.WavFileValid ? app.WavFileName : std::string();
    if (path != app.Peaks.WantedPath())
        app.Peaks.Start(path, DefaultPeakCacheFolder());
}

namespace {
// The row for the file's name (for "-" and "-.cue" the stream's format), then the
// import or export through it; false after the error when no row takes the name.
bool ExchangeByName(App& app, const std::string& nameForFormat, const std::string& path, bool exportMode)
{
    const FormatDirection direction = exportMode ? FormatDirection::Export : FormatDirection::Import;
    const std::vector<const ExchangeFormat*> rows = FormatsForPath(nameForFormat, direction);
    if (rows.empty()) {
        ShowError(app, path.size() > 1 && path[0] == '-' && ExtensionOf(path).empty()
                           ? "Unknown switch '" + path + "'."
                           : "'" + path + "' can't be opened: only WAV files (.wav, .wv) and cue or marker lists (" +
                                 ExtensionList(direction) + ") can.");
        return false;
    }
    if (exportMode)
        ExportWithFormat(app, *rows.front(), path);
    else
        ImportWithFormats(app, rows, path);
    return true;
}
}  // namespace

bool OpenFileByExtension(App& app, const std::string& path, bool exportMode)
{
    namespace fs = std::filesystem;
    if (IsStandardStreamName(path))
        return ExchangeByName(app, "-" + StandardStreamExtension(path), path, exportMode);  // no folder to change to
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

    if (IsWavName(full))
        return OpenAudioFile(app, full);
    return ExchangeByName(app, full, full, exportMode);
}

namespace {
void RunCommandLine(App& app, const std::vector<std::string>& args)
{
    app.CommandLineAborted = false;
    app.CommandLine = {};
    // "--force" holds for the whole line, wherever it stands.
    app.CommandLineForce = std::any_of(args.begin(), args.end(), [](const std::string& a) {
        return AsciiLower(a) == "--force";
    });
    for (size_t i = 0; i < args.size(); ++i) {
        try {
            if (const CommandRow* row = FindSwitch(args[i])) {
                const CommandSwitch& sw = row->Switch;
                std::vector<std::string> values = TakeSwitchValues(sw, args, i);
                // A switch whose arguments the line lacks does nothing.
                if (int(values.size()) >= sw.Following)
                    sw.Run(app, values);
            } else {
                const bool opened = OpenFileByExtension(app, args[i], app.CommandLine.ExportNext);
                app.CommandLine.ExportNext = false;
                if (!opened)
                    app.CommandLineAborted = true;
                else if (app.CommandLine.Has("--open") && IsWavName(args[i]))
                    ReadCueListFromWav(app, app.WavFileName);  // opened as from the desktop: with its cues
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
    // Each deferral needs exactly one EndViewDeferral. The catch ends it before passing the
    // exception on, as the view would otherwise stay held back.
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
    std::set<std::string> reported;
    app.JournalsReported = &reported;
    struct Forget {
        App& A;
        ~Forget() { A.JournalsReported = nullptr; }
    } forget{app};
    // Each folder written into is synced once, at the end.
    DeferredFolderSyncs folderSyncs;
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
        // The deferral lies inside the undo step, so the view is brought up to date before that
        // step is closed.
        WithViewShownOnce(app, [&] {
            // Files are taken in the order given. Each import replaces the list of the one before,
            // so the last list file decides what remains.
            for (const std::string& p : paths)
                OpenFileByExtension(app, p, false);
            return true;
        });
        // The undo helper expects a count from its command; a drop has none to report and the
        // value goes unused here.
        return 0;
    });
}

int RestoreRecoveredList(App& app, const RecoveredList& list)
{
    return ReplaceCueListUndoably(app, "Restore", [&] {
        std::error_code ec;
        if (!list.WavFileName.empty() && std::filesystem::is_regular_file(list.WavFileName, ec))
            OpenAudioFile(app, list.WavFileName);
        app.AudioFileName = list.AudioFileName;
        app.AlbumPerformer = list.AlbumPerformer;
        app.AlbumTitle = list.AlbumTitle;
        app.Config.Format = list.Format;
        app.SampleRate = list.SampleRate;
        const int32_t count = int32_t(std::min<size_t>(list.Cues.size(), size_t(app.MaxCues)));
        app.EnsureCueSlots(count);
        std::copy(list.Cues.begin(), list.Cues.begin() + count, app.Cues.begin());
        app.CueCount = count;
        app.SetCueListEdited(true);
        app.SetStatusMessage(std::to_string(count) + " Cues have been restored");
        app.RenderCueList(false);
        return int(count);
    });
}
