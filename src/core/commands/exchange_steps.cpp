// The steps of their own that rows of the format table name.
#include "commands/exchange_steps.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "app/app.h"
#include "commands/burn.h"
#include "commands/cd_disc.h"
#include "commands/command_helpers.h"
#include "cues/cue_rules.h"
#include "formats/cue_sheet_dialog.h"
#include "formats/dialog_data.h"
#include "formats/text_lines.h"

namespace {
// ---- the owner prefix of cue list files -----------------------------------------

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

bool TakeWithOwnerPrefix(App& app, ParsedCues& parsed)
{
    std::string filePrefix = parsed.OwnerPrefix;
    if (!AskOwnerPrefix(app, filePrefix))
        return false;
    const bool prefixLabels = app.Config.UsePrefix && !filePrefix.empty();
    // Records in order of their places cannot equal one another (the prefix adds the same
    // text to each label).
    const bool testDuplicates = app.Config.DeleteDuplicateCues &&
                                !PlacesStrictlyIncrease(parsed.Cues, 0, int32_t(parsed.Cues.size()));
    if (!prefixLabels && !testDuplicates && parsed.Cues.size() <= size_t(std::max(app.MaxCues, 0))) {
        // Nothing to change, drop or leave out: the records stay where they are.
        if (parsed.EndedInsideRecord)
            app.CheckCueCapacity(int32_t(parsed.Cues.size()));
        return true;
    }
    std::vector<CUEARRAY> kept;
    kept.reserve(parsed.Cues.size());
    bool stopped = false;
    CueDuplicateIndex duplicates(kept);
    for (CUEARRAY& cue : parsed.Cues) {
        const int32_t i = int32_t(kept.size());
        // One box when the list is full, then the import takes what it has.
        if (!app.CheckCueCapacity(i)) {
            stopped = true;
            break;
        }
        if (prefixLabels)
            cue.Label = ApplyOwnerPrefix(cue.Label, filePrefix);
        kept.push_back(std::move(cue));
        if (testDuplicates && duplicates.IsDuplicateElseKeep(i))
            kept.pop_back();
    }
    // A record cut short after the last one still meets the capacity check first.
    if (!stopped && parsed.EndedInsideRecord)
        app.CheckCueCapacity(int32_t(kept.size()));
    parsed.Cues = std::move(kept);
    return true;
}

// ---- the options of cue sheets ------------------------------------------------------

// Shows the options dialog; false when it is cancelled. The options, the audio file
// and the album data read back stay even if the save dialog is cancelled later.
bool AskCueSheetOptions(App& app, const std::string& audioFile, ExportPlan& plan)
{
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
    CueSheetOptionsFromDialog(d, app.Config);
    app.AudioFileName = d.AudioFile;
    plan.AudioFileType = d.FileTag;
    app.AlbumPerformer = TrimControls(d.Performer);
    app.AlbumTitle = TrimControls(d.Title);
    plan.Burn = d.BurnRequested;
    return true;
}

// The stored option's ReplayGain lines, measured from the selected WAV file.
bool MeasureGains(App& app, ExportPlan& plan)
{
    if (!app.Config.CueSheetReplayGain)
        return true;
    plan.Gains.emplace();
    return MeasureCueSheetGains(app, app.Files, *plan.Gains);
}

bool ChooseCueSheetOptions(App& app, ExportPlan& plan)
{
    std::string ext = ExtensionOf(app.AudioFileName);
    if (ext != ".wav" && ext != ".wv")
        ext = ".wav";
    if (!plan.Path.empty()) {
        plan.Path = ChangeFileExt(plan.Path, ".cue");
        std::string audio = ChangeFileExt(app.AudioFileName, ext);
        // The view shows the name it was rendered with: one put off is made first.
        if (audio != app.AudioFileName)
            app.CurrentView();
        app.AudioFileName = std::move(audio);
        return MeasureGains(app, plan);
    }
    // What would break the CD is shown before the file is chosen; going back from it
    // shows the options again.
    do {
        if (!AskCueSheetOptions(app, ChangeFileExt(app.AudioFileName, ext), plan))
            return false;
    } while (!AcceptDiscIssues(app));
    plan.ProposedName = WithoutExtension(app.AudioFileName);
    return MeasureGains(app, plan);
}
}  // namespace

void BeginImportStep(App& app, ImportStep step)
{
    if (step == ImportStep::OwnerPrefix && !app.LastEnteredPrefixSet) {
        app.LastEnteredPrefix = app.Config.Prefix;
        app.LastEnteredPrefixSet = true;
    }
}

bool RunImportStep(App& app, ImportStep step, ParsedCues& parsed)
{
    switch (step) {
    case ImportStep::None:
        return true;
    case ImportStep::OwnerPrefix:
        return TakeWithOwnerPrefix(app, parsed);
    }
    return true;
}

bool RunExportStep(App& app, ExportStep step, ExportPlan& plan)
{
    switch (step) {
    case ExportStep::None:
        return true;
    case ExportStep::CueSheetOptions:
        return ChooseCueSheetOptions(app, plan);
    }
    return true;
}

void FinishExportStep(App& app, ExportStep step, const ExportPlan& plan)
{
    if (step == ExportStep::CueSheetOptions && plan.Burn)
        LaunchBurningApplication(app, plan.Path);
}
