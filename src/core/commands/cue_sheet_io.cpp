// The Import and Export commands of CD cue sheets.
#include <algorithm>
#include <filesystem>
#include <utility>

#include "app/app.h"
#include "commands/burn.h"
#include "commands/cd_disc.h"
#include "commands/command_helpers.h"
#include "commands/import_export.h"
#include "formats/cue_sheet_dialog.h"
#include "formats/cue_sheet_export.h"
#include "formats/cue_sheet_import.h"
#include "formats/text_lines.h"

namespace {
const char* const CueSheetFilter = "Cue Sheets (*.cue)|*.cue|All files (*.*)|*.*";

// Shows the options dialog; false when it is cancelled. The options, the audio file
// and the album data read back stay even if the save dialog is cancelled later.
bool AskCueSheetOptions(App& app, const std::string& audioFile, std::string& fileTypeWord, bool& burn)
{
    // The dialog works on a copy, filled from the saved options with the audio file and album of
    // the app laid over them. Only empty times are given a starting value, so a gap the user saved
    // stays as it is.
    CueSheetDialogData d = CueSheetDialogFromOptions(app.Config);
    d.AudioFile = audioFile;
    d.Performer = app.AlbumPerformer;
    d.Title = app.AlbumTitle;
    if (d.GapTime.empty())
        d.GapTime = "0";
    if (d.OffsetTime.empty())
        d.OffsetTime = "0";
    if (d.Index0Time.empty())
        d.Index0Time = "10";
    d.DecimalSeparator = app.DecimalSeparator;
    d.DiscIds = ListDiscIdsText(app);
    if (!app.Ui.CueSheetDialog(d))
        return false;
    // Nothing is written back before the dialog is accepted. From here each value goes into app at
    // once, so when the caller shows the dialog again after the disc issues, it opens with what
    // was just entered.
    CueSheetOptionsFromDialog(d, app.Config);
    app.AudioFileName = d.AudioFile;
    fileTypeWord = d.FileTag;
    app.AlbumPerformer = TrimControls(d.Performer);
    app.AlbumTitle = TrimControls(d.Title);
    burn = d.BurnRequested;
    return true;
}
}

int ExportCueSheet(App& app, const std::string& path)
{
    // The result is the number of cues written: 0 when there are none or a dialog is cancelled, -1
    // when the file could not be written.
    if (app.CueCount <= 0)
        return 0;
    // Any extension but these two gives way to .wav, so "album.mp3" is offered or exported as
    // "album.wav".
    std::string ext = ExtensionOf(app.AudioFileName);
    if (ext != ".wav" && ext != ".wv")
        ext = ".wav";
    std::string sheetPath, fileTypeWord = "WAVE";
    bool burn = false;
    // A given path means no questions: the saved options hold, the file type word stays WAVE and
    // nothing is burned.
    if (!path.empty()) {
        sheetPath = ChangeFileExt(path, ".cue");
        std::string audio = ChangeFileExt(app.AudioFileName, ext);
        // The view shows the name it was rendered with: one put off is made first.
        if (audio != app.AudioFileName) app.CurrentView();
        app.AudioFileName = std::move(audio);
    } else {
        // What would break the CD is shown before the file is chosen; going back from it
        // shows the options again.
        do {
            if (!AskCueSheetOptions(app, ChangeFileExt(app.AudioFileName, ext), fileTypeWord, burn))
                return 0;
        } while (!AcceptDiscIssues(app));
        auto chosen =
            app.Ui.SaveFileDialog({"Export Cue Sheet...", CueSheetFilter, "*.cue", WithoutExtension(app.AudioFileName)});
        if (!chosen || chosen->empty())
            return 0;
        sheetPath = *chosen;
    }
    CueSheetExportInput in;
    in.Cues = &app.Cues;
    in.CueCount = app.CueCount;
    in.SampleRate = app.SampleRate;
    // Without the absolute path option only the last part is written: "music/a.wav" becomes
    // "a.wav".
    in.AudioFileName = app.Config.CueSheetAbsolutePath ? app.AudioFileName : FileNamePart(app.AudioFileName);
    in.FileTypeWord = fileTypeWord;
    in.AlbumPerformer = app.AlbumPerformer;
    in.AlbumTitle = app.AlbumTitle;
    in.DecimalSeparator = app.DecimalSeparator;
    // Declared outside the block below because the input only points to it, and BuildCueSheet
    // reads it after that block has ended.
    CueSheetGains gains;
    if (app.Config.CueSheetReplayGain) {
        if (!MeasureCueSheetGains(app, app.Files, gains))
            return 0;
        // Without track gains the pointer keeps its default and the sheet is built as if the
        // option were off.
        if (!gains.Tracks.empty())
            in.Gains = &gains;
    }
    if (!WriteFileOrReport(app, sheetPath, BuildCueSheet(in, app.Config), "Cue Sheet"))
        return -1;
    // Reached only once the sheet is on disk, so a failed write leaves the list marked as edited.
    // Burning comes last, as it is handed the written file.
    app.SetCueListEdited(false);
    app.SetStatusMessage(WrittenStatus(app.CueCount, sheetPath));
    if (burn)
        LaunchBurningApplication(app, sheetPath);
    return app.CueCount;
}

int ImportCueSheet(App& app, const std::string& path)
{
    const TextImportKind kind{"Import Cue Sheet...", CueSheetFilter, "*.cue", "Cue Sheet"};
    return ImportTextFile(app, path, kind, [&app](const std::string& file, const std::string& text) {
        // A relative audio file name is taken from the sheet's folder, wherever it came from.
        const std::filesystem::path folder = std::filesystem::path(file).parent_path();
        // For a sheet "/music/a.cue" the name "song.wav" is probed as "/music/song.wav"; an
        // absolute name is probed as it stands.
        auto probe = [&folder, &app](const std::string& name) {
            std::filesystem::path p(name);
            if (p.is_relative() && !folder.empty())
                p = folder / p;
            return ProbeAfterRecovery(app, p.string());
        };
        CueSheetContent content = ParseCueSheet(text, {app.MaxCues, app.Config.DeleteDuplicateCues}, probe);

        ImportedCues imported;
        // Either error fails the import, and only the first that applies is shown. Reaching the
        // capacity is no failure: the cues read until then are kept.
        imported.Failed = content.MultipleFileError || content.SyntaxErrorLine > 0;
        if (content.MultipleFileError)
            app.Ui.MessageBox("Cue Sheet must not contain more than 1 audio file,\nor all audio files must exist and "
                              "be readable and valid!",
                              "Error", MbIcon::Error, MbButtons::Ok);
        else if (content.SyntaxErrorLine > 0)
            app.Ui.MessageBox("Syntax error in line " + std::to_string(content.SyntaxErrorLine) +
                                  " of Cue Sheet\n'" + file + "'!",
                              "Error", MbIcon::Error, MbButtons::Ok);
        else if (content.CapacityReached)
            app.CheckCueCapacity(app.MaxCues);
        // A failed sheet empties the list.
        if (imported.Failed)
            return imported;
        // The rate, audio file name and album change only from here on, so a failed sheet leaves
        // them alone. A sheet without a track leaves the rate too.
        imported.Cues = std::move(content.Cues);
        if (content.TrackSeen)
            app.SampleRate = content.Rate;
        // The sheet's own path stands as the audio file name while the album is derived. The audio
        // file the sheet names then replaces it, and album texts in the sheet win over the derived
        // ones.
        app.AudioFileName = file;
        app.DeriveAlbumFromFileName();
        if (!content.FirstFileName.empty())
            app.AudioFileName = content.FirstFileName;
        if (!content.AlbumPerformer.empty())
            app.AlbumPerformer = content.AlbumPerformer;
        if (!content.AlbumTitle.empty())
            app.AlbumTitle = content.AlbumTitle;
        return imported;
    });
}
