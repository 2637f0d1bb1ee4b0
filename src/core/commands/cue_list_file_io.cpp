// The Import and Export commands of the cue list file.
#include "app/app.h"
#include "commands/command_helpers.h"
#include "commands/import_export.h"
#include "cues/cue_rules.h"
#include "formats/cue_list_file.h"
#include "formats/dialog_data.h"

namespace {
const char* const CueListFilter = "Cue List files (*.smx)|*.smx|Old Cue List files (*.cue)|*.cue|All files (*.*)|*.*";

// Asks for an owner prefix while prefixes are on and the file names none.
// False when the user cancels the import.
bool AskOwnerPrefix(App& app, std::string& filePrefix)
{
    // Pressing OK on an empty prefix leaves filePrefix empty, so the question comes again. The
    // ways out are a prefix, No, or a cancel; with prefixes turned off the loop is never entered.
    while (app.Config.UsePrefix && filePrefix.empty()) {
        MbResult answer = app.Ui.MessageBox(
            "You have chosen to use prefixes in the Preferences\nmenu, but this Cue List file has no owner "
            "prefix.\nDo you wish to enter a prefix for this Cue List file?",
            "Sonomarkrix", MbIcon::Question, MbButtons::YesNoCancel);
        // No goes on with the import and leaves filePrefix empty, which later means that the
        // labels stay as they are.
        if (answer == MbResult::No)
            return true;
        if (answer != MbResult::Yes)
            return false;
        // Offers the prefix entered last, so a run of files from one owner needs it typed once.
        PrefixDialogData d{app.LastEnteredPrefix};
        if (!app.Ui.PrefixDialog(d))
            return false;
        filePrefix = d.Prefix;
        app.LastEnteredPrefix = d.Prefix;
    }
    return true;
}
}

int ExportCueListFile(App& app, const std::string& path)
{
    if (app.CueCount <= 0)
        return 0;
    const auto chosen = PathOrSaveDialog(app, path, {"Export Cue List file...", CueListFilter, "*.smx", DefaultExportName(app)});
    if (!chosen)
        return 0;
    const std::string& file = *chosen;
    const std::string text = DumpCueListFile(app.VersionText, app.Config.Prefix, app.SampleRate, app.Cues, app.CueCount);
    if (!WriteFileOrReport(app, file, text, "Cue List file"))
        return -1;
    // Not reached after a failed write, so the list then still counts as edited.
    app.SetCueListEdited(false);
    app.SetStatusMessage(WrittenStatus(app.CueCount, file));
    return app.CueCount;
}

int ImportCueListFile(App& app, const std::string& path)
{
    // Done on the first import only: the configured prefix is the first suggestion, and later
    // imports suggest what the user last typed.
    if (!app.LastEnteredPrefixSet) {
        app.LastEnteredPrefix = app.Config.Prefix;
        app.LastEnteredPrefixSet = true;
    }
    // The last member makes ImportTextFile remember the file's name, which DefaultExportName falls
    // back on when no WAV file is chosen.
    const TextImportKind kind{"Import Cue List file...", CueListFilter, "*.smx", "Cue List file",
                              &app.CueListDialogFileName};
    return ImportTextFile(app, path, kind, [&app](const std::string& file, const std::string& text) {
        CueListFileContent content = ParseCueListFile(text);
        if (!content.Valid) {
            app.Ui.MessageBox("Invalid Cue List file.", "Error", MbIcon::Error, MbButtons::Ok);
            return ImportedCues::Abandon(-1);
        }
        std::string filePrefix = content.Prefix;
        // Cancelling is no failure, hence 0 and not -1. Nothing but the suggested prefix can have
        // changed by then.
        if (!AskOwnerPrefix(app, filePrefix))
            return ImportedCues::Abandon(0);

        const bool prefixLabels = app.Config.UsePrefix && !filePrefix.empty();
        ImportedCues imported;
        std::vector<CUEARRAY>& kept = imported.Cues;
        bool stopped = false;
        // The index looks into kept by position. A cue is therefore pushed first and tested at i;
        // a duplicate is popped again, and the next cue takes the same i.
        CueDuplicateIndex duplicates(kept);
        for (CUEARRAY& cue : content.Records) {
            // The position the next cue would get, which equals the number kept so far. Dropped
            // duplicates do not use up capacity.
            const int32_t i = int32_t(kept.size());
            // One box when the list is full, then the import takes what it has.
            if (!app.CheckCueCapacity(i)) {
                stopped = true;
                break;
            }
            // Done before the duplicate test, so that the test meets the label in the form in
            // which it will be stored.
            if (prefixLabels)
                cue.Label = ApplyOwnerPrefix(cue.Label, filePrefix);
            kept.push_back(std::move(cue));
            if (app.Config.DeleteDuplicateCues && duplicates.IsDuplicateElseKeep(i))
                kept.pop_back();
        }
        // A record cut short after the last one still meets the capacity check first.
        if (!stopped && content.EndedInsideRecord)
            app.CheckCueCapacity(int32_t(kept.size()));

        // These fields change only after both ways of abandoning are past. The audio file name is
        // set before the album is derived, and that order must stay.
        app.AudioFileName = file;
        app.DeriveAlbumFromFileName();
        app.SampleRate = content.Rate;
        return imported;
    });
}
