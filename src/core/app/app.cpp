/*
 * Keeps the program's state and the rules for changing it, while the ports given to the
 * constructor do the showing, playing and file access. Start loads the settings that the cue
 * limit, the wave buffers and the presets depend on, so it comes before any command. RenderCueList
 * puts a changed list on display, or marks it in Deferral for CurrentView and ShowDeferredView to
 * catch up with later. Both paths end in RefreshCommandState, which brings commands, waveform and
 * player controls into line. At the end CloseQuery asks and Close shuts the player down and saves.
 */
#include "app/app.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>

#include "formats/cue_sheet_dialog.h"
#include "app/cue_loudness.h"
#include "app/player_host.h"
#include "cues/cue_rules.h"
#include "cues/cue_sort.h"
#include "view/audio_file_text.h"
#include "view/display_format.h"
#include "view/renderer.h"

std::string ProgramVersionText()
{
    ProgramVersion v = ReadProgramVersion();
    // Three 32-bit numbers take at most 11 characters each, so with two dots and the terminator 36
    // bytes are needed at most.
    char text[64];
    std::snprintf(text, sizeof text, "%d.%d.%d", v.Major, v.Minor, v.Release);
    return text;
}

namespace {
// A capacity the machine cannot hold would end the program at start-up.
constexpr int32_t LargestCapacity = 10'000'000;
}

App::App(const AppPorts& ports)
    : Ui(ports.Ui), ShellPort(ports.ShellPort), Loop(ports.Loop), Files(ports.Files), Player(ports.Audio, ports.Files),
      Peaks(ports.Files, ports.Loop)
{
    VersionText = ProgramVersionText();
    BaseTitle = "Sonomarkrix " + VersionText;
    DecimalSeparator = UserDecimalPoint();
    Rendered = WelcomeView();
    PlayerHost = MakePlayerHost(*this);
    Player.Bind(*PlayerHost);
    // Waveform is tested on each call, so these callbacks can be set before a waveform panel
    // exists and do nothing while there is none.
    Peaks.OnSummary = [this](bool newFile) {
        if (Waveform)
            Waveform->ShowSummary(newFile);
    };
    Peaks.OnProgress = [this](int permille) {
        if (Waveform)
            Waveform->ShowScanProgress(permille);
    };
}

void App::AttachPanels(ViewPanel* view, EditPanel* edit)
{
    viewWindow_ = view ? view : &noViewWindow_;
    editWindow_ = edit ? edit : &noEditWindow_;
}

void App::Start(const std::string& settingsPath)
{
    SettingsPath = settingsPath;
    bool unreadable = false;
    Config = LoadSettings(SettingsPath, Settings{}, unreadable, SettingsAsRead);
    if (unreadable) {
        // The defaults stand in for this run; saving them would cost the user's settings.
        Config.SaveOnExit = false;
        Ui.MessageBox("The settings file '" + SettingsPath +
                          "' could not be read. The default settings are used, and they will not be saved over "
                          "it when the program ends.",
                      "Warning", MbIcon::Warning, MbButtons::Ok);
    }
    // The limit is clamped outside Config, so a later save still writes the user's own figure:
    // 25,000,000 works as 10,000,000, and -5 as 0, which refuses every cue.
    MaxCues = std::clamp(Config.MaxCues, 0, LargestCapacity);
    // The buffers are allocated from these copies; a later change to Config alone does not alter
    // the figures in effect.
    WaveBuffersInEffect = Config.WaveBuffers;
    WaveBufferSizeInEffect = Config.WaveBufferSize;
    Cues.clear();
    Player.AllocateBuffers(WaveBuffersInEffect, WaveBufferSizeInEffect);
    CueCount = 0;
    SetCueListEdited(false);
    ShowView(false);
    Ui.CueCountPanel(Rendered.StatusPanel);
    RefreshCommandState();
}

void App::SetStatusMessage(const std::string& text) { Ui.StatusMessage(text); }

std::string App::WindowTitle() const
{
    return FileNamePart(WavFileName) + (CueListEdited ? "*" : "") + " - " + BaseTitle;
}

void App::SetCueListEdited(bool edited)
{
    // EditVersion rises on every call, even when the flag keeps its value, so it counts changes
    // and not just switches between edited and unedited.
    CueListEdited = edited;
    ++EditVersion;
    Ui.WindowTitle(WindowTitle());
    if (EditedChanged)
        EditedChanged(edited);
}

TimecodeClock App::Timecode() const
{
    // A rate name that is not recognised falls back to the default TimecodeRate.
    return {TimecodeRateNamed(Config.TimecodeRate).value_or(TimecodeRate{}), WavFileTimeReference};
}

bool App::ConfirmDiscardEdits()
{
    // A Yes clears the edited flag, so asking again returns true without a second box; an unedited
    // list is never asked about.
    if (CueListEdited) {
        if (Ui.MessageBox("You have edited the Cue List. Discard the changes?", "Warning", MbIcon::Warning,
                          MbButtons::YesNo) == MbResult::Yes)
            SetCueListEdited(false);
    }
    return !CueListEdited;
}

bool App::CheckCueCapacity(int32_t index)
{
    // `index` is the zero-based slot about to be filled: with a limit of 100, slot 99 passes and
    // 100 is refused.
    if (index < MaxCues)
        return true;
    Ui.MessageBox("Maximum number of Cues (" + std::to_string(MaxCues) + ") reached - can't proceed!", "Error",
                  MbIcon::Error, MbButtons::Ok);
    return false;
}

void App::EnsureCueSlots(int32_t count)
{
    // The request is cut to MaxCues without a message: 250 slots under a limit of 100 give 100, so
    // the caller has to check the capacity before it writes. The vector only grows here and can be
    // longer than CueCount, which alone says how many records are in use.
    const size_t wanted = static_cast<size_t>(std::clamp(count, 0, MaxCues));
    if (Cues.size() < wanted)
        Cues.resize(wanted);
}

bool App::IsDuplicateCue(int32_t index) const
{
    if (!Config.DeleteDuplicateCues)
        return false;
    // The one duplicate test of the program, over the records before `index`.
    CueDuplicateIndex earlier(Cues);
    // The index is rebuilt from the first record on each call, so the cost grows with `index`; the
    // records up to and including `index` must exist.
    earlier.Reserve(index);
    for (int32_t i = 0; i < index; ++i)
        earlier.Keep(i);
    return earlier.IsDuplicate(index);
}

void App::SortCueList()
{
    if (CueCount < 2)
        return;
    SetStatusMessage("Sorting the cue list, please wait...");
    Ui.BusyCursor(true);
    SortCues(Cues, CueCount, Collation);
    Ui.BusyCursor(false);
}

void App::SelectWavFile(const std::string& path, const WavProbeResult& probe)
{
    // Assigning through the base-class reference resets just the fields of SelectedWavFile and
    // leaves the rest of App alone. After an invalid probe only the path is set, and no figures of
    // the previous file remain.
    SelectedWavFile& file = *this;
    file = SelectedWavFile{};
    file.WavFileName = path;
    if (!probe.Valid)
        return;
    file.WavFileValid = true;
    file.WavFileSamples = probe.Samples;
    file.WavFileSampleRate = probe.SampleRate;
    file.WavFileBitsPerSample = probe.BitsPerSample;
    file.WavFileChannels = probe.Channels;
    file.WavFileFloat = probe.FormatTag == 3;
}

void App::DeriveAlbumFromFileName()
{
    std::string ext = ExtensionOf(AudioFileName);
    std::string stem = AudioFileName.substr(0, AudioFileName.size() - ext.size());
    std::string name = FileNamePart(stem);
    // With no name left after the extension and folder are cut off, the album fields keep their
    // old values.
    if (name.empty())
        return;
    SplitPerformerTitle(name, AlbumPerformer, AlbumTitle);
}

RenderInput RenderInputFor(const App& app)
{
    // The result points into the App's cue vector and format instead of copying them, so it must
    // be used before the list is resized.
    RenderInput in;
    in.Cues = app.Cues.data();
    in.CueCount = app.CueCount;
    in.SampleRate = app.SampleRate;
    in.TimeSampleRate = app.TimeTextRate();
    in.Timecode = app.Timecode();
    in.Format = &app.Config.Format;
    in.AudioFileName = app.AudioFileName;
    in.AlbumPerformer = app.AlbumPerformer;
    in.AlbumTitle = app.AlbumTitle;
    in.GridRows = app.Ui.ShowsView();  // a front end without a view has no grid either
    in.List = &app.Cues;
    in.ListCount = &app.CueCount;
    in.Loudness = CueLoudnessTexts(app);
    return in;
}

void App::RenderCueList(bool keepGridPosition)
{
    // Passing the current flag leaves it unchanged but raises EditVersion and refreshes the title.
    SetCueListEdited(CueListEdited);
    if (!Ui.ShowsView() || Deferral.Depth > 0) {
        // Stale means that Rendered is out of date, Behind that a window still has to be updated.
        // A front end without a view sets only Stale, so nothing is rendered until CurrentView is
        // called.
        Deferral.Stale = true;
        if (Ui.ShowsView()) {
            Deferral.Behind = true;
            // One request to keep the grid position is enough for the whole deferral, whatever the
            // later ones say.
            Deferral.KeepGridPosition = Deferral.KeepGridPosition || keepGridPosition;
        }
        Ui.CueCountPanel(CueCountText(CueCount));
        RefreshCommandState();
        return;
    }
    Rendered = RenderView(RenderInputFor(*this));
    Deferral.Stale = false;
    Ui.CueCountPanel(Rendered.StatusPanel);
    ShowView(keepGridPosition);
    RefreshCommandState();
}

void App::ShowView(bool keepGridPosition)
{
    ViewWindow().ShowView(Rendered);
    EditWindow().ShowRows(Rendered, keepGridPosition);
}

const RenderedView& App::CurrentView()
{
    // Renders at most once per change and leaves the windows alone, so Behind stays set for
    // ShowDeferredView.
    if (Deferral.Stale) {
        Rendered = RenderView(RenderInputFor(*this));
        Deferral.Stale = false;
    }
    return Rendered;
}

void App::DeferViewUpdates() { ++Deferral.Depth; }

void App::EndViewDeferral(bool showNow)
{
    // Deferrals nest: after two calls of DeferViewUpdates only the second end can show the view.
    // Without `showNow` the view stays behind until a later ShowDeferredView.
    if (Deferral.Depth > 0)
        --Deferral.Depth;
    if (Deferral.Depth == 0 && showNow)
        ShowDeferredView();
}

void App::ShowDeferredView()
{
    if (!Deferral.Behind || Deferral.Depth > 0)
        return;
    // Cleared before the refresh below, because CurrentCommandStates reads Behind and would
    // otherwise still work out states for a view yet to come.
    Deferral.Behind = false;
    const bool keep = Deferral.KeepGridPosition;
    Deferral.KeepGridPosition = false;
    CurrentView();
    Ui.CueCountPanel(Rendered.StatusPanel);
    ShowView(keep);
    RefreshCommandState();
}

CommandStates App::CurrentCommandStates()
{
    int row = EditWindow().GridCurrentRow();
    if (Deferral.Behind) {
        // The window still shows an older view: the states are those of the one it will
        // show, where the grid starts at the top or keeps its row, and nothing is selected.
        row = Deferral.KeepGridPosition ? std::clamp(row, 0, std::max(CueCount - 1, 0)) : 0;
        // If the list shrank to 3 cues while the grid stood on row 7, the row becomes 2. An empty
        // list gives row 0, and 0 < 0 reports no current cue.
        return ComputeCommandStates(*this, false, row < CueCount);
    }
    return ComputeCommandStates(*this, !ViewWindow().ViewSelectedText().empty(), row >= 0 && row < CueCount);
}

void App::RefreshCommandState()
{
    Ui.ApplyCommandStates(CurrentCommandStates());
    // Every change of the list or of its selection ends here.
    if (Waveform)
        Waveform->ShowCueList();
    RefreshPlayerControls(*this);
}

void App::ApplyPreset(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= Config.Presets.size())
        return;
    Config.Format = FormatOfPreset(Config.Presets[static_cast<size_t>(index)]);
    RenderCueList(false);
}

bool App::SelectPresetByName(const std::string& name)
{
    // An unknown name changes neither the format nor the view; the caller learns of it from the
    // result.
    const int index = FindPreset(Config.Presets, name);
    if (index < 0)
        return false;
    ApplyPreset(index);
    return true;
}

bool App::CloseQuery()
{
    // Closing stops a split or join after its current block; the file being written goes.
    if (JobRunning && Ui.MessageBox("Files are still being written. Stop after the current block (the file being "
                                    "written is removed) and close?",
                                    "Confirm", MbIcon::Question, MbButtons::YesNo) != MbResult::Yes)
        return false;
    // Reached only when no job is running or its question was answered Yes, so up to two boxes can
    // appear, the job's first.
    if (ConfirmDiscardEdits())
        return true;
    // The window stays open: it shows what "-x" had put off.
    ShowDeferredView();
    return false;
}

void App::Close()
{
    // Playback ends and the device is closed before anything else goes.
    Player.Shutdown();
    // The result of the save is ignored: a failure is shown in a box but does not hold up closing.
    if (Config.SaveOnExit)
        SaveSettingsNow();
}

bool App::SaveSettingsNow()
{
    std::string error;
    if (SaveSettings(SettingsPath, Config, error, SettingsAsRead))
        return true;
    // SaveSettings can fail without giving a text; the message then names the settings path.
    Ui.MessageBox(error.empty() ? "The settings file '" + SettingsPath + "' could not be written." : error, "Error",
                  MbIcon::Error, MbButtons::Ok);
    return false;
}
