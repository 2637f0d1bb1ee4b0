// The Import and Export commands of Audacity label files.
#include <algorithm>

#include "app/app.h"
#include "commands/command_helpers.h"
#include "commands/import_export.h"
#include "formats/audacity_labels.h"

namespace {
const char* const LabelFilter = "Audacity Label files (*.txt)|*.txt|All files (*.*)|*.*";
}

int ExportAudacityLabels(App& app, const std::string& path)
{
    if (app.CueCount <= 0)
        return 0;
    std::string file = path;
    if (file.empty()) {
        auto chosen = app.Ui.SaveFileDialog({"Export Audacity Labels...", LabelFilter, "*.txt", DefaultExportName(app)});
        if (!chosen || chosen->empty())
            return 0;
        file = *chosen;
    }
    const std::string text = DumpAudacityLabels(app.Cues, app.CueCount, app.SampleRate);
    for (;;) {
        std::string reason;
        WriteOutcome outcome = WriteWholeFile(file, text, reason);
        if (outcome == WriteOutcome::Written)
            break;
        if (outcome == WriteOutcome::OpenFailed &&
            app.Ui.MessageBox("Can't open Audacity Label file '" + file + "' for writing.", "Error", MbIcon::Error,
                              MbButtons::RetryCancel) == MbResult::Retry)
            continue;
        // A file that was not written completely is no saved list: the edited mark stays.
        if (outcome == WriteOutcome::WriteFailed)
            app.Ui.MessageBox("Error writing to file '" + file + "'.", "Error", MbIcon::Error, MbButtons::Ok);
        app.CommandLineAborted = true;
        return -1;
    }
    app.SetCueListEdited(false);
    app.SetStatusMessage(WrittenStatus(app.CueCount, file));
    return app.CueCount;
}

int ImportAudacityLabels(App& app, const std::string& path)
{
    std::string file = path;
    if (file.empty()) {
        auto chosen = app.Ui.OpenFileDialog({"Import Audacity Labels...", LabelFilter, "*.txt", ""});
        if (!chosen || chosen->empty())
            return 0;
        file = *chosen;
    }
    if (!app.ConfirmDiscardEdits())
        return 0;
    auto bytes = ReadFileAsking(app, file, "Can't open Audacity Labels file '" + file + "' for reading.");
    if (!bytes)
        return -1;
    AudacityLabelsContent content = ParseAudacityLabels(*bytes, app.MaxCues);
    // Labels always use the full stop; from now on the whole program does.
    if (content.NumbersRead)
        app.DecimalSeparator = '.';
    if (content.ErrorLine > 0) {
        app.Ui.MessageBox("Error in line " + std::to_string(content.ErrorLine) + " of Audacity Labels file.", "Error",
                          MbIcon::Error, MbButtons::Ok);
        return -1;
    }
    if (content.CapacityReached)
        app.CheckCueCapacity(app.MaxCues);
    int32_t count = 0;
    app.EnsureCueSlots(int32_t(std::min<size_t>(content.Cues.size(), size_t(INT32_MAX))));
    for (CUEARRAY& cue : content.Cues) {
        if (static_cast<size_t>(count) >= app.Cues.size())
            break;
        app.Cues[static_cast<size_t>(count++)] = std::move(cue);
    }
    app.CueCount = count;
    app.SampleRate = AudacityRate;
    app.SortCueList();
    app.SetStatusMessage(LoadedStatus(count, file));
    app.RenderCueList(false);
    return count;
}
