// The Import and Export commands of the cue list file.
#include "app/app.h"
#include "commands/command_helpers.h"
#include "commands/import_export.h"
#include "formats/cue_list_file.h"
#include "formats/dialog_data.h"

namespace {
const char* const CueListFilter = "Cue List files (*.smx)|*.smx|Old Cue List files (*.cue)|*.cue|All files (*.*)|*.*";

// Asks for an owner prefix while prefixes are on and the file names none.
// False when the user cancels the import.
bool AskOwnerPrefix(App& app, std::string& filePrefix)
{
    while (app.Config.UsePrefix && filePrefix.empty()) {
        MbResult answer = app.Ui.MessageBox(
            "You have chosen to use prefixes in the Preferences\nmenu, but this Cue List file has no owner "
            "prefix.\nDo you wish to enter a prefix for this Cue List file?",
            "Sonomarkrix", MbIcon::Question, MbButtons::YesNoCancel);
        if (answer == MbResult::No)
            return true;
        if (answer != MbResult::Yes)
            return false;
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
    std::string file = path;
    if (file.empty()) {
        auto chosen = app.Ui.SaveFileDialog({"Export Cue List file...", CueListFilter, "*.smx", DefaultExportName(app)});
        if (!chosen || chosen->empty())
            return 0;
        file = *chosen;
    }
    const std::string text = DumpCueListFile(app.VersionText, app.Config.Prefix, app.SampleRate, app.Cues, app.CueCount);
    if (!WriteFileOrReport(app, file, text, "Cue List file"))
        return -1;
    app.SetCueListEdited(false);
    app.SetStatusMessage(WrittenStatus(app.CueCount, file));
    return app.CueCount;
}

int ImportCueListFile(App& app, const std::string& path)
{
    if (!app.LastEnteredPrefixSet) {
        app.LastEnteredPrefix = app.Config.Prefix;
        app.LastEnteredPrefixSet = true;
    }
    std::string file = path;
    app.CueListDialogFileName = file;
    if (file.empty()) {
        auto chosen = app.Ui.OpenFileDialog({"Import Cue List file...", CueListFilter, "*.smx", ""});
        if (!chosen || chosen->empty())
            return 0;
        file = *chosen;
        app.CueListDialogFileName = file;
    }
    if (!app.ConfirmDiscardEdits())
        return 0;
    auto bytes = ReadFileAsking(app, file, "Can't open Cue List file '" + file + "' for reading.");
    if (!bytes)
        return -1;
    CueListFileContent content = ParseCueListFile(*bytes);
    if (!content.Valid) {
        app.Ui.MessageBox("Invalid Cue List file.", "Error", MbIcon::Error, MbButtons::Ok);
        return -1;
    }
    std::string filePrefix = content.Prefix;
    if (!AskOwnerPrefix(app, filePrefix))
        return 0;

    const bool prefixLabels = app.Config.UsePrefix && !filePrefix.empty();
    int32_t i = 0;
    bool stopped = false;
    CueDuplicateIndex duplicates(app.Cues);
    for (CUEARRAY& cue : content.Records) {
        if (app.CheckCueCapacity(i))
            app.EnsureCueSlots(i + 1);
        if (!app.CheckCueCapacity(i) || static_cast<size_t>(i) >= app.Cues.size()) {
            stopped = true;
            break;
        }
        if (prefixLabels)
            cue.Label = ApplyOwnerPrefix(cue.Label, filePrefix);
        app.Cues[static_cast<size_t>(i)] = std::move(cue);
        if (!app.Config.DeleteDuplicateCues || !duplicates.IsDuplicateElseKeep(i))
            ++i;
    }
    // A record cut short after the last one still meets the capacity check first.
    if (!stopped && content.EndedInsideRecord)
        app.CheckCueCapacity(i);

    app.AudioFileName = file;
    app.DeriveAlbumFromFileName();
    app.CueCount = i;
    app.SortCueList();
    app.SampleRate = content.Rate;
    app.SetStatusMessage(LoadedStatus(i, file));
    app.RenderCueList(false);
    return i;
}
