/*
 * Runs each import and export as one sequence driven by a format row, which supplies the Parse or
 * Write function, the dialog texts and the optional named steps. An import settles the file name,
 * reads the bytes, parses them and only then replaces the list held in App. An export builds its
 * whole output in memory before a file is written, and clears the edited mark only after that
 * write succeeded. Both return a cue count on success, 0 when there is nothing to do or the user
 * backs out, and -1 on failure.
 */
#include "commands/exchange.h"

#include <algorithm>
#include <optional>

#include "app/app.h"
#include "commands/command_helpers.h"
#include "commands/exchange_steps.h"
#include "formats/format_table.h"

namespace {
std::string DefaultExtPattern(const ExchangeFormat& row)
{
    return row.Extensions.empty() ? std::string() : "*" + row.Extensions.front();
}

// Every import reads its file here (the place for "-" as standard input).
std::optional<std::string> ReadImportedFile(App& app, const ExchangeFormat& row, const std::string& file)
{
    return ReadFileAsking(app, file, "Can't open " + std::string(row.ImportWhat) + " '" + file + "' for reading.");
}

// Overwrites only what the parsed file supplies; an empty text or absent rate keeps the present
// value. The derivation from the file name must come first, so that names given in the file
// replace the derived ones.
void ApplyAlbumFields(App& app, const std::string& file, const ParsedCues& parsed)
{
    if (parsed.AudioIsImportedFile) {
        app.AudioFileName = file;
        app.DeriveAlbumFromFileName();
    }
    if (!parsed.AudioFileName.empty())
        app.AudioFileName = parsed.AudioFileName;
    if (!parsed.AlbumPerformer.empty())
        app.AlbumPerformer = parsed.AlbumPerformer;
    if (!parsed.AlbumTitle.empty())
        app.AlbumTitle = parsed.AlbumTitle;
    if (parsed.SampleRate)
        app.SampleRate = *parsed.SampleRate;
}

int TakeImportedCues(App& app, const std::string& file, std::vector<CUEARRAY>& cues)
{
    int32_t count = 0;
    // The swap needs the import to fit MaxCues and to cover every existing slot. With MaxCues 99
    // and 10 slots, 12 cues are swapped in, but 3 are moved one by one and the slots behind them
    // remain. The length of the list is therefore CueCount, not Cues.size().
    if (cues.size() <= size_t(std::max(app.MaxCues, 0)) && app.Cues.size() <= cues.size()) {
        // The records become the list's slots as they are (no slot was beyond them).
        count = int32_t(cues.size());
        app.Cues.swap(cues);
    } else {
        app.EnsureCueSlots(int32_t(std::min<size_t>(cues.size(), size_t(INT32_MAX))));
        for (CUEARRAY& cue : cues) {
            // Cues for which EnsureCueSlots made no slot are dropped, and count covers only those
            // stored.
            if (static_cast<size_t>(count) >= app.Cues.size())
                break;
            app.Cues[static_cast<size_t>(count++)] = std::move(cue);
        }
    }
    app.CueCount = count;
    app.SortCueList();
    app.SetStatusMessage(LoadedStatus(count, file));
    app.RenderCueList(false);
    return count;
}

int ImportOnce(App& app, const std::vector<const ExchangeFormat*>& rows, const std::string& path)
{
    const ExchangeFormat& first = *rows.front();
    BeginImportStep(app, first.ImportStepNamed);
    if (first.RemembersName)
        app.CueListDialogFileName = path;
    const auto file = PathOrOpenDialog(app, path, {first.ImportTitle, first.Filter, DefaultExtPattern(first), ""});
    if (!file)
        return 0;
    if (first.RemembersName)
        app.CueListDialogFileName = *file;
    app.Config.NoteRecentFile(*file);
    // Asked once the file is known but before it is read; declining leaves the list as it was.
    if (!app.ConfirmDiscardEdits())
        return 0;
    auto bytes = ReadImportedFile(app, first, *file);
    if (!bytes)
        return -1;
    // A single row is taken without looking at the content; only several candidates are told apart
    // by the bytes.
    const ExchangeFormat* row = rows.size() == 1 ? &first : ChooseByContent(rows, *bytes);
    if (!row) {
        app.Ui.MessageBox("The format of '" + *file + "' is not known.", "Error", MbIcon::Error, MbButtons::Ok);
        return -1;
    }
    ImportInput in{*file, app.MaxCues, &app.Config,
                   [&app](const std::string& audio) { return ProbeAfterRecovery(app, audio); },
                   app.WavFileValid ? app.WavFileSampleRate : 0};
    ParsedCues parsed = row->Parse(*bytes, in);
    // Frees the raw file before the cues go into the list; nothing below may use the bytes.
    bytes.reset();
    if (parsed.FullStopDecimals)
        app.DecimalSeparator = '.';
    if (parsed.Outcome != ParseOutcome::Read) {
        app.Ui.MessageBox(parsed.Error, "Error", MbIcon::Error, MbButtons::Ok);
        // A rejected file leaves the list alone, while any other failure goes on to empty it.
        if (parsed.Outcome == ParseOutcome::Rejected)
            return -1;
        // A failed file empties the list.
        parsed.Cues.clear();
        TakeImportedCues(app, *file, parsed.Cues);
        return -1;
    }
    if (!RunImportStep(app, row->ImportStepNamed, parsed))
        return 0;
    if (parsed.CapacityReached)
        app.CheckCueCapacity(app.MaxCues);
    // Goes before the cues so that a sample rate from the file is already set when the list is
    // sorted and drawn.
    ApplyAlbumFields(app, *file, parsed);
    return TakeImportedCues(app, *file, parsed.Cues);
}

// The result points into app and plan rather than owning the cues, settings and gains, so both
// must outlive it.
ExportInput ExportInputFor(App& app, const ExportPlan& plan)
{
    ExportInput in;
    in.Cues = &app.Cues;
    in.CueCount = app.CueCount;
    in.SampleRate = app.SampleRate;
    in.AudioSamples = app.WavFileValid ? app.WavFileSamples : 0;
    in.AudioSampleRate = app.WavFileValid ? app.WavFileSampleRate : 0;
    in.AudioFileName = app.AudioFileName;
    in.AudioFileType = plan.AudioFileType;
    in.AlbumPerformer = app.AlbumPerformer;
    in.AlbumTitle = app.AlbumTitle;
    in.DecimalSeparator = app.DecimalSeparator;
    in.VersionText = app.VersionText;
    in.Config = &app.Config;
    in.Gains = plan.Gains && !plan.Gains->Tracks.empty() ? &*plan.Gains : nullptr;
    return in;
}

// Every export writes here, through the file door (the place for "-" as standard output).
bool WriteExportedFile(App& app, const ExchangeFormat& row, const std::string& file, const std::string& bytes)
{
    if (row.WriteFailure == WriteFailureReport::CannotWrite)
        return WriteFileOrReport(app, file, bytes, row.ExportWhat);
    // Only Retry after a failed open repeats the loop. Cancel matches neither test below it and
    // ends as a failure without a second message.
    for (;;) {
        std::string reason;
        const WriteOutcome outcome = WriteWholeFile(file, bytes, reason);
        if (outcome == WriteOutcome::Written)
            return true;
        if (outcome == WriteOutcome::OpenFailed &&
            app.Ui.MessageBox("Can't open " + std::string(row.ExportWhat) + " '" + file + "' for writing.", "Error",
                              MbIcon::Error, MbButtons::RetryCancel) == MbResult::Retry)
            continue;
        // A file that was not written completely is no saved list: the edited mark stays.
        if (outcome == WriteOutcome::WriteFailed)
            app.Ui.MessageBox("Error writing to file '" + file + "'.", "Error", MbIcon::Error, MbButtons::Ok);
        if (outcome == WriteOutcome::LinkOfOtherUser)
            app.Ui.MessageBox(reason + ".", "Error", MbIcon::Error, MbButtons::Ok);
        app.CommandLineAborted = true;
        return false;
    }
}
}  // namespace

int ImportWithFormats(App& app, const std::vector<const ExchangeFormat*>& rows, const std::string& path)
{
    // One row without Parse turns down the whole call, before any dialog opens.
    for (const ExchangeFormat* row : rows)
        if (!row->Parse)
            return 0;  // a row that only exports
    // ImportOnce takes rows.front(), so an empty set must stop here.
    if (rows.empty())
        return 0;
    return ReplaceCueListUndoably(app, "Import", [&] { return ImportOnce(app, rows, path); });
}

int ImportWithFormat(App& app, const ExchangeFormat& row, const std::string& path)
{
    return ImportWithFormats(app, {&row}, path);
}

int ExportWithFormat(App& app, const ExchangeFormat& row, const std::string& path)
{
    if (app.CueCount <= 0 || !row.Write)
        return 0;
    ExportPlan plan{path, DefaultExportName(app)};
    if (!RunExportStep(app, row.ExportStepNamed, plan))
        return 0;
    const auto file =
        PathOrSaveDialog(app, plan.Path, {row.ExportTitle, row.Filter, DefaultExtPattern(row), plan.ProposedName});
    if (!file)
        return 0;
    plan.Path = *file;
    ExportInput in = ExportInputFor(app, plan);
    std::optional<std::string> existing;
    // Such a format needs the target's present content, so a file that can't be read ends the
    // export before Write runs.
    if (row.WritesIntoExisting) {
        existing = ReadFileAsking(app, *file, "Can't open " + std::string(row.ExportWhat) + " '" + *file +
                                                  "' for reading.");
        if (!existing)
            return -1;
        in.Existing = &*existing;
    }
    std::string warnings;
    // Several warnings share one status line: "a" and then "b" become "a; b".
    in.Warn = [&warnings](const std::string& text) { warnings += (warnings.empty() ? "" : "; ") + text; };
    std::string refusal;
    in.Refusal = &refusal;
    const std::string bytes = row.Write(in);
    // in.Existing pointed into this text, so in must not be given to Write again.
    existing.reset();
    // Checked before the file is written, so a refused export never reaches WriteExportedFile.
    if (!refusal.empty()) {
        app.Ui.MessageBox(refusal, "Error", MbIcon::Error, MbButtons::Ok);
        app.CommandLineAborted = true;
        return -1;
    }
    if (!WriteExportedFile(app, row, *file, bytes))
        return -1;
    app.SetCueListEdited(false);
    app.SetStatusMessage(WrittenStatus(app.CueCount, *file) + (warnings.empty() ? "" : " - " + warnings));
    FinishExportStep(app, row.ExportStepNamed, plan);
    return app.CueCount;
}
