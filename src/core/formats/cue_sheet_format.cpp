/*
 * Translates between the general structures of the exchange formats and those of the cue sheet
 * reader and writer. On import, ParseRow gives ParseCueSheet the bytes, the limits and a probe
 * that resolves relative names, then turns the error fields of the result into a failed outcome
 * with a message, or moves the cues and album data over. On export, WriteRow gathers the list,
 * album texts and path option into one input for BuildCueSheet. Both are reached through the
 * function pointers of the row at the end and keep no state between calls.
 */
#include "formats/cue_sheet_format.h"

#include <filesystem>

#include "base/paths.h"
#include "formats/cue_sheet_export.h"
#include "formats/cue_sheet_import.h"

namespace {
ParsedCues ParseRow(const std::string& bytes, const ImportInput& in)
{
    // A relative audio file name is taken from the sheet's folder, wherever it came from.
    const std::filesystem::path folder = std::filesystem::path(in.Path).parent_path();
    auto probe = [&folder, &in](const std::string& name) {
        std::filesystem::path p(name);
        // A sheet at music/a.cue naming b.wav is probed as music/b.wav; a sheet path without a
        // folder leaves the name as it is.
        if (p.is_relative() && !folder.empty())
            p = folder / p;
        return in.ProbeAudio ? in.ProbeAudio(p.string()) : WavProbeResult{};
    };
    const Settings defaults;
    // Bound by reference without a copy, so defaults has to live as long as config.
    const Settings& config = in.Config ? *in.Config : defaults;
    CueSheetContent content = ParseCueSheet(bytes, {in.MaxCues, config.DeleteDuplicateCues}, probe);

    ParsedCues parsed;
    // A failed sheet empties the list.
    if (content.MultipleFileError) {
        parsed.Outcome = ParseOutcome::Failed;
        parsed.Error = "Cue Sheet must not contain more than 1 audio file,\nor all audio files must exist and "
                       "be readable and valid!";
        return parsed;
    }
    if (content.SyntaxErrorLine > 0) {
        parsed.Outcome = ParseOutcome::Failed;
        parsed.ErrorLine = content.SyntaxErrorLine;
        parsed.Error = "Syntax error in line " + std::to_string(content.SyntaxErrorLine) + " of Cue Sheet\n'" +
                       in.Path + "'!";
        return parsed;
    }
    parsed.CapacityReached = content.CapacityReached;
    parsed.Cues = std::move(content.Cues);
    // A sheet without a TRACK line still counts as read, with an empty list, but its rate is not
    // passed on.
    if (content.TrackSeen)
        parsed.SampleRate = content.Rate;
    parsed.AudioIsImportedFile = true;
    // The name stays as the sheet writes it; the folder is joined for probing only.
    parsed.AudioFileName = std::move(content.FirstFileName);
    parsed.AlbumPerformer = std::move(content.AlbumPerformer);
    parsed.AlbumTitle = std::move(content.AlbumTitle);
    return parsed;
}

std::string WriteRow(const ExportInput& in)
{
    const Settings defaults;
    const Settings& config = in.Config ? *in.Config : defaults;
    CueSheetExportInput sheet;
    sheet.Cues = in.Cues;
    sheet.CueCount = in.CueCount;
    sheet.SampleRate = in.SampleRate;
    sheet.AudioFileName = config.CueSheetAbsolutePath ? in.AudioFileName : FileNamePart(in.AudioFileName);
    sheet.FileTypeWord = in.AudioFileType;
    sheet.AlbumPerformer = in.AlbumPerformer;
    sheet.AlbumTitle = in.AlbumTitle;
    sheet.DecimalSeparator = in.DecimalSeparator;
    sheet.Gains = in.Gains;
    return BuildCueSheet(sheet, config);
}
}  // namespace

// SettingsRead covers both directions: ParseRow reads DeleteDuplicateCues and WriteRow reads
// CueSheetAbsolutePath, so a key newly read in either belongs in the list too.
const ExchangeFormat CueSheetFormat{
    .Name = "Cue Sheet",
    .Extensions = {".cue"},
    .Filter = "Cue Sheets (*.cue)|*.cue|All files (*.*)|*.*",
    .Direction = FormatDirection::Both,
    .ImportTitle = "Import Cue Sheet...",
    .ExportTitle = "Export Cue Sheet...",
    .ImportWhat = "Cue Sheet",
    .ExportWhat = "Cue Sheet",
    .MenuCaption = "Cue &Sheet (.cue)...",
    .ImportAction = "MenuLoadCueSheet",
    .ImportKey = "Ctrl+Q",
    .ExportAction = "MenuSaveCueSheet",
    .ExportKey = "Ctrl+H",
    .ButtonCaption = "CUE",
    .ImportButton = "ButtonLoadCueSheet",
    .ExportButton = "ButtonSaveCueSheet",
    .SettingsRead = {"DeleteDuplicateCues", "CueSheetAbsolutePath", "CueSheetIncludeCDText",
                     "CueSheetUseCueNotesAsTrackPerformer", "CueSheetIfCueNoteEmptyUseAlbumPerformer",
                     "CueSheetInsertGaps", "CueSheetGapIsPreGap", "CueSheetGapTime",
                     "CueSheetGapOnlyExceptForFirstLastTrack", "CueSheetGapOnly", "CueSheetGapFirst",
                     "CueSheetAddOffset", "CueSheetOffsetTime", "CueSheetIndex0Time", "CueSheetIndex0",
                     "CueSheetReplayGain", "CdBlankMinutes"},
    .Parse = ParseRow,
    .Write = WriteRow,
    .ExportStepNamed = ExportStep::CueSheetOptions,
};
