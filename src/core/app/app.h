#pragma once
// The document state of the main window and the services every command uses.
// The window program and the batch program each own one App over their own ports.
#include <cstdint>
#include <functional>
#include <locale>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/command_state.h"
#include "audio_scan/loudness.h"
#include "audio_scan/peak_scan_job.h"
#include "base/build_info.h"
#include "base/paths.h"
#include "base/user_locale.h"
#include "cues/cue_list.h"
#include "edit/edit_state.h"
#include "view/timecode.h"
#include "player/cue_engine.h"
#include "player/player_display.h"
#include "ports/edit_panel.h"
#include "ports/event_loop.h"
#include "ports/file_system.h"
#include "ports/shell.h"
#include "ports/ui_port.h"
#include "ports/view_panel.h"
#include "ports/wave_out.h"
#include "ports/waveform_panel.h"
#include "riff/wav_probe.h"
#include "settings/settings_store.h"
#include "view/rendered_view.h"
#include "view/renderer.h"
#include "view/view_deferral.h"

// "1.8.5": major, minor and release of the running program.
std::string ProgramVersionText();

// The outside world as a program's composition root hands it over.
struct AppPorts {
    UiPort& Ui;
    Shell& ShellPort;
    EventLoop& Loop;
    FileSystemPort& Files;  // the files the commands read and write
    WaveOut& Audio;         // the cue player's output device
};

// What switches of the command line leave for the arguments after them.
struct CommandLineState {
    bool ExportNext = false;  // -e: the next file is exported to, not imported
    // Flags and values later commands read ("--force", "--jobs" -> "4").
    std::map<std::string, std::string> Options;
    bool Has(const std::string& option) const { return Options.count(option) > 0; }
};

// The WAV file selected last and what its probe found: set as a whole, in one place
// (App::SelectWavFile); an invalid file has no audio facts.
struct SelectedWavFile {
    std::string WavFileName;
    bool WavFileValid = false;
    int64_t WavFileSamples = 0;
    int32_t WavFileSampleRate = 0;
    int32_t WavFileBitsPerSample = 0;  // as probed, shown in the status bar
    int32_t WavFileChannels = 0;
    bool WavFileFloat = false;
};

class App : public SelectedWavFile {
public:
    explicit App(const AppPorts& ports);

    UiPort& Ui;
    Shell& ShellPort;
    EventLoop& Loop;
    FileSystemPort& Files;

    // The view window and the Edit page the core draws into, once the front end has
    // attached its own (nullptr: none; the terminal has neither).
    void AttachPanels(ViewPanel* view, EditPanel* edit);
    ViewPanel& ViewWindow() { return *viewWindow_; }
    EditPanel& EditWindow() { return *editWindow_; }

    // ---- cue list --------------------------------------------------------------
    std::vector<CUEARRAY> Cues;  // grows as cues arrive, up to MaxCues records
    int32_t CueCount = 0;
    int32_t MaxCues = 1000;      // in effect (read once at start)
    int32_t SampleRate = 0;

    // ---- selected audio file and album -------------------------------------
    // The WAV file's fields (WavFileName, WavFileValid, WavFileSamples, ...) are the
    // SelectedWavFile part of App, set together by SelectWavFile.
    std::string AudioFileName;
    std::string AlbumPerformer;
    std::string AlbumTitle;
    bool CueListEdited = false;
    // Counts the document's changes (every SetCueListEdited), so a copy can tell it is stale.
    uint64_t EditVersion = 0;
    // Told of each change with the edited state; the window's recovery copy listens.
    std::function<void(bool edited)> EditedChanged;
    std::string BaseTitle;
    std::string VersionText;

    // ---- what the WAV reader found in the file read last ------------------------
    int32_t WavFileReadRate = 0;       // its sample rate: the unit of the cues read
    int64_t DataEndPosition = 0;       // where its audio ends
    int64_t DataSizeCorrection = 0;    // declared data size minus what the file holds

    // ---- settings ----------------------------------------------------------------
    Settings Config;             // every key; Config.Format is the current display format
    std::string SettingsPath;
    SettingsFileAsRead SettingsAsRead;  // the file as Start read it, for the save's quick check
    int32_t WaveBuffersInEffect = 2;
    int32_t WaveBufferSizeInEffect = 65536;
    char DecimalSeparator = '.'; // of the user's locale; "." after an Audacity import
    LazyUserLocale Collation;    // the user's locale, classic when it cannot be had

    // ---- view ----------------------------------------------------------------------
    RenderedView Rendered;       // the view's text and the grid's rows; the welcome text until the first rendering
    ViewDeferral Deferral;       // what of the rendering and showing is put off
    std::string LastEnteredPrefix;
    bool LastEnteredPrefixSet = false;  // taken from the settings once per run
    // The name the cue list file's open dialog last held, offered by exports when no
    // WAV file is selected.
    std::string CueListDialogFileName;

    // ---- cue player ------------------------------------------------------------------
    CueEngine Player;                  // playback: Player.Playing, Player.PlayCueIndex ...
    PlayerDisplay PlayerReadout;          // panel, stepper, track bar, PositionForEdit, RateForEdit
    std::unique_ptr<CueEngineHost> PlayerHost;  // what the engine asks of this document
    WaveformPanel* Waveform = nullptr;  // the waveform strip; nothing shown when null
    // The selected file's peaks: scanned while something shows them (the strip), read by
    // the strip's drawing and by Find tracks.
    PeakScanJob Peaks;

    // ---- editing ----------------------------------------------------------------------
    CueEditing Editing;                // Editing.History: undo and redo of the cue list

    // ---- analyses ----------------------------------------------------------------------
    MeasuredLoudness Loudness;         // of the selected WAV file, per cue and whole

    // ---- command line -----------------------------------------------------------
    // "--force" anywhere on the command line: the disc checks report and go on.
    bool CommandLineForce = false;
    // Set by an operation whose failure must end the processing of the command line.
    bool CommandLineAborted = false;
    bool CloseRequested = false;
    bool ReplaceEditedCues = false;  // --replace-edited: writes replace edited cues unasked
    CommandLineState CommandLine;
    // While a command line runs: what it has been told of journals already (each is
    // reported once, though the selection and a read both look for them). Null otherwise.
    std::set<std::string>* JournalsReported = nullptr;
    // "--overwrite": a split or join may replace existing files without asking.
    bool OverwriteFiles = false;
    // A split or join is being carried out (one at a time).
    bool JobRunning = false;

    // Start-up after the front end exists: settings, cue array, command states.
    // The executable's folder decides the settings path unless one is given.
    void Start(const std::string& settingsPath);

    // Status bar, title, discard prompt.
    void SetStatusMessage(const std::string& text);
    void SetCueListEdited(bool edited);
    bool ConfirmDiscardEdits();
    std::string WindowTitle() const;

    // Cue list rules.
    bool CheckCueCapacity(int32_t index);
    // Grows the cue array to hold `count` records, never beyond MaxCues: memory follows
    // the cues that arrive, not the setting.
    void EnsureCueSlots(int32_t count);
    bool IsDuplicateCue(int32_t index) const;
    void SortCueList();

    // Audio file selection and dispatch.
    void SelectWavFile(const std::string& path, const WavProbeResult& probe);
    const SelectedWavFile& WavFile() const { return *this; }
    void DeriveAlbumFromFileName();
    // The samples unit of time texts: the audio file's own rate when a valid one is
    // selected, else the cue list's.
    int32_t TimeTextRate() const { return WavFileValid ? WavFileSampleRate : SampleRate; }
    uint64_t WavFileTimeReference = 0;  // bext's, in samples at its rate (0: none)
    // What "%t" counts with: the configured rate, from the file's TimeReference.
    TimecodeClock Timecode() const;

    // Rendering and command states.
    void RenderCueList(bool keepGridPosition = false);
    // The view window and the grid show App::Rendered.
    void ShowView(bool keepGridPosition);
    // Rendered, made first when that was put off.
    const RenderedView& CurrentView();
    // Between these two, RenderCueList only marks the view stale and keeps the count
    // panel and the command states right; readers get a fresh view from CurrentView().
    // The outermost end shows the window the view once when anything changed, unless
    // showNow is false (the program is about to close); ShowDeferredView does it later.
    void DeferViewUpdates();
    void EndViewDeferral(bool showNow = true);
    void ShowDeferredView();
    void RefreshCommandState();
    CommandStates CurrentCommandStates();

    // Display format presets.
    void ApplyPreset(int index);
    bool SelectPresetByName(const std::string& name);

    // Closing: the discard prompt, then the settings save when SaveOnExit is on.
    bool CloseQuery();
    void Close();
    bool SaveSettingsNow();

private:
    ViewPanel noViewWindow_;
    EditPanel noEditWindow_;
    ViewPanel* viewWindow_ = &noViewWindow_;
    EditPanel* editWindow_ = &noEditWindow_;
};

// What the view is rendered from: the document's cues, format and album.
RenderInput RenderInputFor(const App& app);
