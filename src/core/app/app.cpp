#include "app/app.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <numeric>

#include "formats/cue_sheet_dialog.h"
#include "app/player_host.h"
#include "formats/formats.h"
#include "riff/wav_cues.h"
#include "view/audio_file_text.h"
#include "view/display_format.h"
#include "view/renderer.h"
#include "view/view_commands.h"
#include "view/view_output_commands.h"

std::string ProgramVersionText()
{
    ProgramVersion v = ReadProgramVersion();
    char text[64];
    std::snprintf(text, sizeof text, "%d.%d.%d", v.Major, v.Minor, v.Release);
    return text;
}

namespace {
std::locale UserLocale()
{
    // A bad LANG makes the user's locale unavailable; then byte order and ".".
    try {
        return std::locale("");
    } catch (const std::exception&) {
        return std::locale::classic();
    }
}

// A capacity the machine cannot hold would end the program at start-up.
constexpr int32_t LargestCapacity = 10'000'000;
}

App::App(UiPort& ui, Shell& shell, EventLoop& loop) : Ui(ui), ShellPort(shell), Loop(loop)
{
    VersionText = ProgramVersionText();
    BaseTitle = "Sonomarkrix " + VersionText;
    Collation = UserLocale();
    DecimalSeparator = std::use_facet<std::numpunct<char>>(Collation).decimal_point();
    View = WelcomeView();
    PlayerHost = MakePlayerHost(*this);
    Player.Bind(*PlayerHost);
}

void App::Start(const std::string& settingsPath)
{
    SettingsPath = settingsPath;
    bool unreadable = false;
    Config = LoadSettings(SettingsPath, Settings{}, unreadable);
    if (unreadable) {
        // The defaults stand in for this run; saving them would cost the user's settings.
        Config.SaveOnExit = false;
        Ui.MessageBox("The settings file '" + SettingsPath +
                          "' could not be read. The default settings are used, and they will not be saved over "
                          "it when the program ends.",
                      "Warning", MbIcon::Warning, MbButtons::Ok);
    }
    MaxCues = std::clamp(Config.MaxCues, 0, LargestCapacity);
    WaveBuffersInEffect = Config.WaveBuffers;
    WaveBufferSizeInEffect = Config.WaveBufferSize;
    Cues.clear();
    Player.AllocateBuffers(WaveBuffersInEffect, WaveBufferSizeInEffect);
    CueCount = 0;
    SetCueListEdited(false);
    Ui.ViewRendered(View, false);
    Ui.CueCountPanel(View.StatusPanel);
    RefreshCommandState();
}

void App::SetStatusMessage(const std::string& text) { Ui.StatusMessage(text); }

std::string App::WindowTitle() const
{
    return FileNamePart(WavFileName) + (CueListEdited ? "*" : "") + " - " + BaseTitle;
}

void App::SetCueListEdited(bool edited)
{
    CueListEdited = edited;
    Ui.WindowTitle(WindowTitle());
}

bool App::ConfirmDiscardEdits()
{
    if (CueListEdited) {
        if (Ui.MessageBox("You have edited the Cue List. Discard the changes?", "Warning", MbIcon::Warning,
                          MbButtons::YesNo) == MbResult::Yes)
            SetCueListEdited(false);
    }
    return !CueListEdited;
}

bool App::CheckCueCapacity(int32_t index)
{
    if (index < MaxCues)
        return true;
    Ui.MessageBox("Maximum number of Cues (" + std::to_string(MaxCues) + ") reached - can't proceed!", "Error",
                  MbIcon::Error, MbButtons::Ok);
    return false;
}

void App::EnsureCueSlots(int32_t count)
{
    const size_t wanted = static_cast<size_t>(std::clamp(count, 0, MaxCues));
    if (Cues.size() < wanted)
        Cues.resize(wanted);
}

bool App::IsDuplicateCue(int32_t index) const
{
    if (!Config.DeleteDuplicateCues)
        return false;
    for (int32_t i = 0; i < index; ++i)
        if (SameCue(Cues[static_cast<size_t>(i)], Cues[static_cast<size_t>(index)]))
            return true;
    return false;
}

void App::SortCueList()
{
    const int32_t count = CueCount;
    if (count < 2)
        return;
    SetStatusMessage("Sorting the cue list, please wait...");
    Ui.BusyCursor(true);
    // A stable sort on the same key gives the order of repeated neighbour swaps,
    // in n log n, and nothing can change the list while it runs.
    std::vector<std::string> keys(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        keys[static_cast<size_t>(i)] = CueSortKey(Cues[static_cast<size_t>(i)]);
    std::vector<size_t> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), size_t{0});
    const auto& collate = std::use_facet<std::collate<char>>(Collation);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const std::string& ka = keys[a];
        const std::string& kb = keys[b];
        return collate.compare(ka.data(), ka.data() + ka.size(), kb.data(), kb.data() + kb.size()) < 0;
    });
    std::vector<CUEARRAY> sorted;
    sorted.reserve(static_cast<size_t>(count));
    for (size_t i : order)
        sorted.push_back(std::move(Cues[i]));
    std::move(sorted.begin(), sorted.end(), Cues.begin());
    Ui.BusyCursor(false);
}

void App::OpenAudioFile(const std::string& path)
{
    std::string chosen = path;
    if (chosen.empty()) {
        FileDialogRequest req;
        req.title = "Select WAV file...";
        req.filter = "WAV & WavPack Files (*.wav; *.wv)|*.wav;*.wv|All Files (*.*)|*.*";
        req.defaultExt = "*.wav";
        auto answer = Ui.OpenFileDialog(req);
        if (!answer || answer->empty())
            return;
        chosen = *answer;
    }
    WavFileName = chosen;
    RecoverBeforeUse(*this, WavFileName);
    WavProbeResult probe = ProbeWavFile(WavFileName);
    WavFileValid = probe.Valid;
    WavFileSamples = probe.Valid ? probe.Samples : 0;
    WavFileSampleRate = probe.Valid ? probe.SampleRate : 0;
    WavFileBitsPerSample = probe.Valid ? probe.BitsPerSample : 0;
    WavFileChannels = probe.Valid ? probe.Channels : 0;
    WavFileFloat = probe.Valid && probe.FormatTag == 3;
    Ui.AudioFilePanel(AudioFileText(WavFileValid, {WavFileSampleRate, WavFileBitsPerSample, WavFileChannels,
                                                   WavFileFloat, WavFileSamples}));
    AudioFileName = WavFileName;
    DeriveAlbumFromFileName();
    SetStatusMessage("Audio file '" + FileNamePart(WavFileName) + "' has been selected");
    RenderCueList(false);
}

void App::DeriveAlbumFromFileName()
{
    std::string ext = ExtensionOf(AudioFileName);
    std::string stem = AudioFileName.substr(0, AudioFileName.size() - ext.size());
    std::string name = FileNamePart(stem);
    if (name.empty())
        return;
    SplitPerformerTitle(name, AlbumPerformer, AlbumTitle);
}

void App::OpenFileByExtension(const std::string& path, bool exportMode)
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

    std::string ext = AsciiLower(ExtensionOf(full));
    if (ext == ".wav" || ext == ".wv")
        OpenAudioFile(full);
    else if (ext == ".smx")
        exportMode ? ExportCueListFile(*this, full) : ImportCueListFile(*this, full);
    else if (ext == ".cue")
        exportMode ? ExportCueSheet(*this, full) : ImportCueSheet(*this, full);
    else if (ext == ".txt")
        exportMode ? ExportAudacityLabels(*this, full) : ImportAudacityLabels(*this, full);
}

void App::ProcessCommandLine(const std::vector<std::string>& args)
{
    bool formatNamePending = false, textFilePending = false, exportNext = false;
    CommandLineAborted = false;
    for (const std::string& arg : args) {
        try {
            if (formatNamePending) {
                SelectPresetByName(arg);
                formatNamePending = false;
            } else if (textFilePending) {
                SaveText(*this, arg);
                textFilePending = false;
            } else {
                const std::string sw = AsciiLower(arg);
                if (sw == "-x") {
                    CloseRequested = true;
                    Ui.RequestClose();
                } else if (sw == "-r") {
                    if (!WavFileName.empty())
                        ReadCueListFromWav(*this, WavFileName);
                } else if (sw == "-w") {
                    if (!WavFileName.empty() && CueCount > 0)
                        WriteCueListToWav(*this, WavFileName);
                } else if (sw == "-d") {
                    formatNamePending = true;
                } else if (sw == "-t") {
                    textFilePending = true;
                } else if (sw == "-i") {
                    exportNext = false;
                } else if (sw == "-e") {
                    if (CueCount > 0)
                        exportNext = true;
                } else if (sw == "-q") {
                    if (CueCount > 0)
                        ExportCueSheet(*this, "");
                } else {
                    OpenFileByExtension(arg, exportNext);
                    exportNext = false;
                }
            }
        } catch (const std::exception& e) {
            Ui.MessageBox(e.what(), "Error", MbIcon::Error, MbButtons::Ok);
            CommandLineAborted = true;
        }
        if (CommandLineAborted) {
            // The rest, "-x" included, is not processed.
            CloseRequested = false;
            return;
        }
    }
}

void App::DropFiles(const std::vector<std::string>& paths)
{
    for (const std::string& p : paths)
        OpenFileByExtension(p, false);
}

void App::RenderCueList(bool keepGridPosition)
{
    SetCueListEdited(CueListEdited);
    View = RenderView(*this);
    Ui.CueCountPanel(View.StatusPanel);
    Ui.ViewRendered(View, keepGridPosition);
    RefreshCommandState();
}

CommandStates App::CurrentCommandStates() { return ComputeCommandStates(*this, !Ui.ViewSelectedText().empty()); }

void App::RefreshCommandState()
{
    Ui.ApplyCommandStates(CurrentCommandStates());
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
    const int index = FindPreset(Config.Presets, name);
    if (index < 0)
        return false;
    ApplyPreset(index);
    return true;
}

bool App::CloseQuery() { return ConfirmDiscardEdits(); }

void App::Close()
{
    // Playback ends and the device is closed before anything else goes.
    Player.Shutdown();
    if (Config.SaveOnExit)
        SaveSettingsNow();
}

bool App::SaveSettingsNow()
{
    std::string error;
    if (SaveSettings(SettingsPath, Config, error))
        return true;
    Ui.MessageBox(error.empty() ? "The settings file '" + SettingsPath + "' could not be written." : error, "Error",
                  MbIcon::Error, MbButtons::Ok);
    return false;
}
