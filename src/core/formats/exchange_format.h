#pragma once
// One exchange format as a row of the format table (format_table.h): what the menus,
// buttons, file dialogs, command line and manual say of it, and its pure reading and
// writing. The commands run every row through one import and one export skeleton
// (commands/exchange.h); a row names a step of its own where the person is asked
// something in the middle, and the commands carry that step out.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cues/cue_list.h"
#include "riff/wav_probe.h"
#include "settings/settings_store.h"

enum class FormatDirection { Import = 1, Export = 2, Both = 3 };

inline bool Imports(FormatDirection d) { return (int(d) & int(FormatDirection::Import)) != 0; }
inline bool Exports(FormatDirection d) { return (int(d) & int(FormatDirection::Export)) != 0; }

// Steps of their own, between the reading and the taking of the cues (import) or before
// the file is chosen (export). The commands carry them out (commands/exchange_steps.cpp).
enum class ImportStep { None, OwnerPrefix };
enum class ExportStep { None, CueSheetOptions };

// How a failed write is told: "Can't write <what> '<file>':\n<reason>." once, or
// "Can't open <what> '<file>' for writing." with Retry and "Error writing to file".
enum class WriteFailureReport { CannotWrite, RetryOpen };

// What a row's Parse gets besides the bytes.
struct ImportInput {
    std::string Path{};  // the file read, as the user named it
    int32_t MaxCues = 1000;
    const Settings* Config = nullptr;
    // Probes an audio file the imported file names, as written there (the row resolves
    // a relative name against Path's folder first).
    std::function<WavProbeResult(const std::string&)> ProbeAudio{};
    // The selected audio's rate, 0 when none: formats in seconds place their cues at it.
    int32_t AudioSampleRate = 0;
};

enum class ParseOutcome {
    Read,      // the cues replace the list
    Rejected,  // the list stays as it was; the import fails with Error shown
    Failed,    // the list is emptied; the import fails with Error shown
};

// What a row made of the bytes.
struct ParsedCues {
    ParseOutcome Outcome = ParseOutcome::Read;
    std::string Error{};   // the error box's text when not Read
    int ErrorLine = 0;   // 1-based line of the error, 0 = none or not by line
    bool CapacityReached = false;  // the "Maximum number of Cues" box, once
    std::vector<CUEARRAY> Cues{};    // unsorted; the skeleton sorts them

    // Album fields: applied in this order when Read.
    bool AudioIsImportedFile = false;  // the file itself stands for the audio file (album from its name)
    std::string AudioFileName{};         // the audio file it names ("" = none)
    std::string AlbumPerformer{};        // "" = none named
    std::string AlbumTitle{};
    std::optional<int32_t> SampleRate; // the unit of the cues' positions
    // "." is the program's decimal separator from now on (applied even when not Read).
    bool FullStopDecimals = false;

    // For the import steps: the owner prefix the file names, and a record cut short at its end.
    std::string OwnerPrefix{};
    bool EndedInsideRecord = false;
};

// What a row's Write gets: the document as the exported file shows it.
struct CueSheetGains;

struct ExportInput {
    const std::vector<CUEARRAY>* Cues = nullptr;
    int32_t CueCount = 0;
    int32_t SampleRate = 0;     // the unit of the cues' positions
    int64_t AudioSamples = 0;   // the selected audio's length in samples, 0 when none (the last chapter ends there)
    int32_t AudioSampleRate = 0;
    std::string AudioFileName{};  // the audio file the list belongs to
    std::string AudioFileType = "WAVE";  // the FILE line's type word of cue sheets
    std::string AlbumPerformer{};
    std::string AlbumTitle{};
    char DecimalSeparator = '.';
    std::string VersionText{};    // "1.8.5"
    const Settings* Config = nullptr;
    // Rows that write into an existing file (chapters into an MP3's tag) get its bytes.
    const std::string* Existing = nullptr;
    // A warning for the status bar (the export goes on).
    std::function<void(const std::string&)> Warn{};
    // Cue sheets: the tracks' measured ReplayGain (nullptr: no REM REPLAYGAIN lines).
    const CueSheetGains* Gains = nullptr;
    // Why the row cannot write this list or file at all ("" = it can): the export
    // shows it and writes nothing.
    std::string* Refusal = nullptr;
};

struct ExchangeFormat {
    const char* Name = "";                  // "Cue Sheet": the manual and man pages name it so
    std::vector<std::string> Extensions{};    // lower case with the dot; the first is the default
    const char* Filter = "";                // the file dialogs' filter, "Cue Sheets (*.cue)|*.cue|..."
    FormatDirection Direction = FormatDirection::Both;
    const char* ImportTitle = "";           // "Import Cue Sheet...": dialog title; the hint without "..."
    const char* ExportTitle = "";
    const char* ImportWhat = "";            // "Cue Sheet": "Can't open Cue Sheet '...' for reading."
    const char* ExportWhat = "";            // "Can't write Cue Sheet '...'"

    // Menus and buttons (nullptr: none). The caption serves both File > Import and File > Export.
    const char* MenuCaption = nullptr;      // "Cue &Sheet (.cue)..."
    const char* ImportAction = nullptr;     // "MenuLoadCueSheet"
    const char* ImportKey = nullptr;        // "Ctrl+Q"
    const char* ExportAction = nullptr;
    const char* ExportKey = nullptr;
    const char* ButtonCaption = nullptr;    // "CUE"
    const char* ImportButton = nullptr;     // "ButtonLoadCueSheet"
    const char* ExportButton = nullptr;

    std::vector<const char*> SettingsRead{};  // the settings keys its reading and writing obey

    // Pure: bytes in, cues out, and back.
    ParsedCues (*Parse)(const std::string& bytes, const ImportInput& in) = nullptr;
    std::string (*Write)(const ExportInput& in) = nullptr;
    // Tells this row from another with the same extension by the file's first bytes.
    bool (*Sniff)(std::string_view head) = nullptr;
    bool WritesIntoExisting = false;        // Write gets the existing file's bytes

    ImportStep ImportStepNamed = ImportStep::None;
    ExportStep ExportStepNamed = ExportStep::None;
    WriteFailureReport WriteFailure = WriteFailureReport::CannotWrite;
    // The import keeps the name given or chosen (App::CueListDialogFileName), which the
    // exports offer when no WAV file is selected.
    bool RemembersName = false;
};
