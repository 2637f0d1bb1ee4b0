// The Import and Export commands of Audacity label files.
#include "app/app.h"
#include "commands/command_helpers.h"
#include "commands/import_export.h"
#include "formats/audacity_labels.h"

namespace {
// Shared by the save dialog of the export and the import's description.
const char* const LabelFilter = "Audacity Label files (*.txt)|*.txt|All files (*.*)|*.*";
}

// Returns the number of cues written, 0 when the list is empty or no file was chosen, and -1 when
// writing failed.
int ExportAudacityLabels(App& app, const std::string& path)
{
    if (app.CueCount <= 0)
        return 0;
    const auto chosen = PathOrSaveDialog(app, path, {"Export Audacity Labels...", LabelFilter, "*.txt", DefaultExportName(app)});
    if (!chosen)
        return 0;
    const std::string& file = *chosen;
    // Built once, before the loop, so that each retry writes the same text to the same file.
    const std::string text = DumpAudacityLabels(app.Cues, app.CueCount, app.SampleRate);
    for (;;) {
        std::string reason;
        WriteOutcome outcome = WriteWholeFile(file, text, reason);
        if (outcome == WriteOutcome::Written)
            break;
        // Only a file that couldn't be opened can be retried. The message is part of the
        // condition, so Cancel falls through to the abort below without a second message; the
        // other two failures show their own.
        if (outcome == WriteOutcome::OpenFailed &&
            app.Ui.MessageBox("Can't open Audacity Label file '" + file + "' for writing.", "Error", MbIcon::Error,
                              MbButtons::RetryCancel) == MbResult::Retry)
            continue;
        // A file that was not written completely is no saved list: the edited mark stays.
        if (outcome == WriteOutcome::WriteFailed)
            app.Ui.MessageBox("Error writing to file '" + file + "'.", "Error", MbIcon::Error, MbButtons::Ok);
        if (outcome == WriteOutcome::LinkOfOtherUser)
            app.Ui.MessageBox(reason + ".", "Error", MbIcon::Error, MbButtons::Ok);
        app.CommandLineAborted = true;
        return -1;
    }
    // Reached only through the break after a complete write.
    app.SetCueListEdited(false);
    app.SetStatusMessage(WrittenStatus(app.CueCount, file));
    return app.CueCount;
}

int ImportAudacityLabels(App& app, const std::string& path)
{
    const TextImportKind kind{"Import Audacity Labels...", LabelFilter, "*.txt", "Audacity Labels file"};
    // The shared import gets the file's name and text from elsewhere; this function supplies only
    // the label parsing and what it changes in the program. The lambda's result tells the import
    // whether to take the cues or to give up with a code.
    return ImportTextFile(app, path, kind, [&app](const std::string&, const std::string& text) {
        AudacityLabelsContent content = ParseAudacityLabels(text, app.MaxCues);
        // Labels always use the full stop; from now on the whole program does.
        if (content.NumbersRead)
            app.DecimalSeparator = '.';
        if (content.ErrorLine > 0) {
            app.Ui.MessageBox("Error in line " + std::to_string(content.ErrorLine) + " of Audacity Labels file.",
                              "Error", MbIcon::Error, MbButtons::Ok);
            // Leaves before the sample rate is set, so a file with a bad line doesn't change the
            // rate of the list.
            return ImportedCues::Abandon(-1);
        }
        if (content.CapacityReached)
            app.CheckCueCapacity(app.MaxCues);
        app.SampleRate = AudacityRate;
        ImportedCues imported;
        // The parsed content is local and not used again, so its cues are moved rather than
        // copied.
        imported.Cues = std::move(content.Cues);
        return imported;
    });
}
