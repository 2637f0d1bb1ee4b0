#include "commands/wav_cues_edited.h"

#include <vector>

#include "app/app.h"
#include "riff/edited_cues.h"
#include "riff/wav_cue_reader.h"

std::optional<bool> AskReplaceEditedCues(App& app, FileSystemPort& files, const std::string& path)
{
    if (app.ReplaceEditedCues)
        return true;
    // The terminal answers every question No: nothing to count, no extra read of the file.
    if (!app.Ui.ShowsView())
        return false;
    // Read as the write reads the file's cues, so both see the same labels.
    WavReadOptions options;
    options.MaxCues = INT32_MAX;
    options.Prefix = app.Config.UsePrefix ? app.Config.Prefix : std::string();
    options.DeleteDuplicates = false;
    std::vector<CUEARRAY> fileCues;
    const WavReadResult read = ReadWavCueChunks(files, path, fileCues, 0, false, options);
    if (!read.Ok() || read.Count == 0)
        return false;  // the write reports what is wrong
    const ListCuePlaces places(app.Cues, app.CueCount, app.SampleRate, read.Layout.Format.nSamplesPerSec);
    const int64_t n = CountEditedCues(places, fileCues, read.Count);
    if (n == 0)
        return false;
    switch (app.Ui.MessageBox("The file holds " + std::to_string(n) +
                                  " Cues at the same places as Cues of the list, with other labels, notes or "
                                  "types. Replace them with the list's?",
                              "Confirm", MbIcon::Question, MbButtons::YesNoCancel)) {
    case MbResult::Yes:
        return true;
    case MbResult::No:
        return false;
    default:
        return std::nullopt;
    }
}
