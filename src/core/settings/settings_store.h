#pragma once
// Every setting of the settings file, named by its key, with its default.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class IniFile;

// One display format: the templates, switches and digit settings of the view.
struct DISPLAYFORMAT {
    std::string FormatName;  // only presets have a name
    std::string FormatPoints;
    std::string FormatRanges;
    std::string FormatTime;
    std::string FormatSeparator;
    std::string FormatHeader;
    std::string FormatSummary;
    bool FormatHeaderEnabled = true;
    bool FormatSummaryEnabled = true;
    int32_t FormatTimeLeadingDigitsHrs = 1;
    int32_t FormatTimeFractionalDigitsHrs = 10;
    int32_t FormatTimeLeadingDigitsMin = 1;
    int32_t FormatTimeFractionalDigitsMin = 4;
    int32_t FormatTimeLeadingDigitsSec = 2;
    int32_t FormatTimeFractionalDigitsSec = 3;
    int32_t FormatTimeLeadingDigitsFrm = 2;
    int32_t FormatTimeFractionalDigitsFrm = 0;
    int32_t FormatTimeLeadingDigitsSmp = 1;
    int32_t FormatTimeFractionalDigitsSmp = 0;

    DISPLAYFORMAT();  // the built-in templates
    bool operator==(const DISPLAYFORMAT&) const = default;
};

// Built-in template texts (also what "INIT" stands for).
extern const char* const DefaultFormatPoints;
extern const char* const DefaultFormatRanges;
extern const char* const DefaultFormatTime;
extern const char* const DefaultFormatSeparator;
extern const char* const DefaultFormatHeader;
extern const char* const DefaultFormatSummary;

// A colour value with this bit set names a system colour.
constexpr int32_t SystemColorFlag = INT32_MIN;
// The system window colour, as stored for the view's default background.
constexpr int32_t SystemWindowColor = -2147483643;  // 0x80000005

// The find-tracks dialog's fields as typed (numbers with the user's decimal separator or a
// full stop).
struct FindTracksFields {
    std::string Threshold = "-50";       // dBFS
    std::string ShortestSilence = "2";   // seconds
    std::string ShortestTrack = "20";    // seconds
    std::string LeadIn = "0.5";          // seconds
    std::string KeepAfter = "0.5";       // seconds a range keeps after the sound (fade-outs)
    bool FirstAtStart = false;           // the first track's cue at 0:00
    bool Ranges = false;                 // a cue range over each track, else a point at its start
    std::string CueLabels = "Track %d";
    std::string CueType = "Track";
    bool operator==(const FindTracksFields&) const = default;
};

// File > Split into track files and Join files: the dialogs' choices.
struct SplitFields {
    std::string Template = "%n - %t.wav";
    int32_t Gaps = 0;        // 0 skipped, 1 files of their own, 2 joined to the track before
    bool SnapToZero = false;
    bool CdFrames = false;
    int32_t FlacLevel = 5;
    bool JoinCueSheet = false;  // a cue sheet beside a joined file
    bool operator==(const SplitFields&) const = default;
};

struct Settings {
    // Capacity and audio output: the configured values (what the dialog edits and
    // the save writes). The values in effect live in App and are read once.
    int32_t MaxCues = 1000;
    int32_t WaveBuffers = 2;
    int32_t WaveBufferSize = 65536;
    int32_t WaveMapper = 0;
    // The chosen device's name: numbers move when a USB interface comes or goes.
    std::string WaveMapperName;

    // Cue list options.
    std::string Prefix;
    bool UsePrefix = false;
    bool DeleteDuplicateCues = true;

    // Program window.
    bool RestWinPos = true;
    bool SaveOnExit = true;
    int32_t WindowPosLeft = 0;
    int32_t WindowPosTop = 0;
    int32_t WindowWidth = 709;
    int32_t WindowHeight = 519;
    int32_t WindowState = 0;
    int32_t TabIndexCueList = 0;
    std::array<int32_t, 7> ColWidth{20, 43, 56, 56, 56, 147, 291};
    bool ShowWaveform = true;  // the waveform strip above the pages' contents

    // Cue player.
    bool CuePlayerAutoContinue = false;
    int32_t CuePlayerPlayCuePoints = 1;
    bool CuePlayerPrePostAudition = false;
    std::string CuePlayerPreAuditionTime = "10";
    std::string CuePlayerPostAuditionTime = "10";
    std::string CuePlayerRollBackTime = "10";
    bool CuePlayerDisplayTotalTime = false;
    bool CuePlayerDisplayRemainingTime = false;
    bool CuePlayerRollBackOnReleasePause = false;

    // Cue time editing.
    int32_t CueTimesIncrement = 10;
    std::string CueTimesUnit = "Milliseconds";
    // The frame rate of "%t" in the time format: "25", "29.97 DF" ... (view/timecode.h).
    std::string TimecodeRate = "25";

    // Marker colours on the strip and in the grid's type column, per cue type (stored
    // colours as the view's; NoCueColor: the text colour). Never written into a cue file.
    static constexpr int32_t NoCueColor = -1;
    int32_t WaveformHeight = 0;  // pixels; 0: a third of the window
    std::string DropCueLabels = "Cue %d";  // cues dropped while playing ("M")
    // Where dragged and marked cues land: 0 where put, 1 a zero crossing, 2 a CD frame.
    int32_t SnapCues = 0;
    // File > Recent files: the WAV and cue list files opened last, newest first.
    static constexpr size_t MaxRecentFiles = 10;
    std::vector<std::string> RecentFiles;
    void NoteRecentFile(const std::string& path);
    int32_t CueColorBasic = NoCueColor, CueColorBeat = NoCueColor, CueColorTrack = NoCueColor,
            CueColorIndex = NoCueColor;
    int32_t CueTypeColor(const std::string& typeCode) const;

    // Edit > Find tracks and --find-tracks.
    FindTracksFields FindTracks;

    // Split into track files, Join files.
    SplitFields Split;

    // Current display format (FormatName unused) and the presets.
    DISPLAYFORMAT Format;
    std::vector<DISPLAYFORMAT> Presets;

    // Cue sheet export.
    bool CueSheetAbsolutePath = false;
    bool CueSheetIncludeCDText = true;
    bool CueSheetUseCueNotesAsTrackPerformer = true;
    bool CueSheetIfCueNoteEmptyUseAlbumPerformer = true;
    bool CueSheetInsertGaps = false;
    bool CueSheetGapIsPreGap = true;
    std::string CueSheetGapTime = "2";
    bool CueSheetGapOnlyExceptForFirstLastTrack = false;
    bool CueSheetGapOnly = true;
    bool CueSheetGapFirst = true;
    bool CueSheetAddOffset = false;
    std::string CueSheetOffsetTime = "0";
    std::string CueSheetIndex0Time = "10";
    bool CueSheetIndex0 = true;
    // REM REPLAYGAIN_* lines measured from the audio file.
    bool CueSheetReplayGain = false;
    // The blank the disc checks measure against: 80 or 74 minutes.
    int32_t CdBlankMinutes = 80;
    // The grid's loudness columns (LUFS, LRA, dBTP).
    bool ShowLoudnessColumns = false;

    // Burning application.
    std::string BurnApplPath;
    std::string BurnApplArguments = "\"%s\"";

    // Appearance.
    std::string FontName = "Arial";
    bool FontStyleBold = false;
    bool FontStyleItalic = false;
    bool FontStyleUnderline = false;
    bool FontStyleStrikeOut = false;
    int32_t FontSize = 10;
    int32_t FontColor = 8388608;  // navy
    int32_t FontCharset = 1;
    int32_t BackgroundColor = SystemWindowColor;
    std::string CuePlayerFontName = "MS Sans Serif";
    bool CuePlayerFontStyleBold = false;
    bool CuePlayerFontStyleItalic = false;
    bool CuePlayerFontStyleUnderline = false;
    bool CuePlayerFontStyleStrikeOut = false;
    int32_t CuePlayerFontSize = 8;
    int32_t CuePlayerFontColor = 65280;  // lime
    int32_t CuePlayerFontCharset = 1;
    int32_t CuePlayerBackgroundColor = 0;

    // External applications, index 0..9 = the keys' numbers 0..9.
    std::array<std::string, 10> ExternalApplicationPath;
    std::array<std::string, 10> ExternalApplicationArgs;
    std::array<std::string, 10> ExternalApplicationName;
    int32_t ExternalApplicationDefault = 0;

    bool operator==(const Settings&) const = default;
};

// Where the settings file lives: SONOMARKRIX_INI when set; beside the executable when
// the file is there or the folder is writable; else the per-user configuration folder.
std::string SettingsFilePath(const std::string& executableDir);
// The same with the environment looked up through `getEnv` (nullopt: not set).
using EnvLookup = std::function<std::optional<std::string>(const std::string& name)>;
std::string SettingsFilePath(const std::string& executableDir, const EnvLookup& getEnv);

// Reads the file (missing file or keys give the defaults). Never fails.
Settings LoadSettings(const std::string& path);
// The same, with the defaults of keys that default to the program's current state
// (window position and size) taken from `defaults`.
Settings LoadSettings(const std::string& path, const Settings& defaults);
// The same; `unreadable` tells a file that exists but cannot be read (a missing one is no error).
Settings LoadSettings(const std::string& path, const Settings& defaults, bool& unreadable);
// Writes every setting and the presets; erases preset sections beyond the count. A file
// the save would not change is left as it is. Returns false with a message in errorText
// when the file cannot be written.
bool SaveSettings(const std::string& path, const Settings& settings, std::string& errorText);

// The load and the save with the file as read kept between them: a save that finds the
// file's bytes as they were read does not parse them again.
using SettingsFileAsRead = std::shared_ptr<const IniFile>;
Settings LoadSettings(const std::string& path, const Settings& defaults, bool& unreadable, SettingsFileAsRead& asRead);
bool SaveSettings(const std::string& path, const Settings& settings, std::string& errorText,
                  SettingsFileAsRead& asRead);

// The same over a document in memory (the .ini rules, the order of the keys).
// Read without RestWinPos, the window keys keep the values of `defaults`.
Settings SettingsFromIni(const IniFile& ini, const Settings& defaults = Settings{});
void SettingsToIni(IniFile& ini, const Settings& settings);
// One display format's keys in a section of its own (FormatName apart).
void DisplayFormatToIni(IniFile& ini, const std::string& section, const DISPLAYFORMAT& format);
DISPLAYFORMAT DisplayFormatFromIni(const IniFile& ini, const std::string& section);

// Capacity values that cannot work fall back to their defaults: a maximum of cues of 0
// or less becomes 1000, fewer than 2 wave buffers become 2, a buffer size below 1024
// bytes becomes 65536. Loading applies them; so should the settings dialog.
int32_t CorrectedMaxCues(int32_t value);
int32_t CorrectedWaveBuffers(int32_t value);
int32_t CorrectedWaveBufferSize(int32_t value);
