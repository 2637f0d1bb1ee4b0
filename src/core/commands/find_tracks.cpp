/*
 * Finds the tracks of the selected WAV file and adds a cue for those whose place is still free.
 * The dialog and the command-line switch each work out their settings and then meet in Find, which
 * runs FindExactTracks and, if that succeeds, AddTrackCues. Track places count at the file's rate
 * and are brought to the list's rate in NewTrackCues. The dialog's count goes through that same
 * function, so both follow one rule for places already taken. Callers of Find must have checked
 * app.WavFileValid first.
 */
#include "commands/find_tracks.h"

#include <algorithm>

#include "app/app.h"
#include "audio_scan/track_finder.h"
#include "base/paths.h"
#include "commands/editing.h"
#include "cues/cue_rules.h"
#include "edit/find_tracks.h"
#include "riff/riff_file.h"

namespace {
void ShowError(App& app, const std::string& text)
{
    app.Ui.MessageBox(text, "Error", MbIcon::Error, MbButtons::Ok);
}

// Exact tracks of the selected file: from the document's summary when it is the
// complete one of this file, else from one scan; either way only the blocks
// around each boundary are read again. False after a message (or a cancel).
bool FindExactTracks(App& app, FileSystemPort& files, const TrackFindSettings& settings, const PeakSummary* summary,
                     TrackFindResult& result)
{
    auto file = files.OpenRead(app.WavFileName);
    if (!file) {
        ShowError(app, "Can't open WAV file '" + app.WavFileName + "' for reading.");
        return false;
    }
    const AudioData data = LocateAudioData(*file);
    app.Ui.BusyCursor(true);
    // The summary replaces a full scan when its length, rate and channel count all agree with the
    // file just opened. A file rewritten to another length under the same name thus falls through
    // to the scan.
    if (summary && summary->Complete && data.Ok && summary->Frames == data.Frames &&
        summary->SampleRate == int32_t(data.Format.nSamplesPerSec) && summary->Channels == data.Format.nChannels) {
        result = FindTracks(*summary, settings, FileFrameReader(*file, data));
    } else {
        // The whole file is read: on a worker, with progress and a way to cancel.
        const std::string title = "Finding the tracks of '" + FileNamePart(app.WavFileName) + "'...";
        const bool goOn = RunScanOnWorker(
            [&](const ScanControl& control) { result = FindTracksInFile(*file, settings, control); },
            [&](int64_t done, int64_t total) {
                // Held one below the total, so 500 of 500 goes out as 499 of 500 and the full
                // amount is left to the call after the scan. The max keeps the total from being 0
                // for a file without frames.
                return app.Ui.Progress(title, std::min(done, total - 1), std::max<int64_t>(total, 1));
            });
        // Sent after a cancel too, so the progress reaches its end whatever the outcome.
        app.Ui.Progress(title, 1, 1);
        // Overrides whatever status the broken-off scan left in result, so that half a search is
        // not taken for a finished one.
        if (!goOn)
            result.Status = ScanStatus::Cancelled;
    }
    app.Ui.BusyCursor(false);
    // A cancel returns without a message, as the user asked for it. ReadError leaves the switch
    // for the message below.
    switch (result.Status) {
    case ScanStatus::Ok: return true;
    case ScanStatus::Cancelled: return false;
    case ScanStatus::NotWav:
        ShowError(app, "WAV file '" + app.WavFileName + "' holds no PCM or float audio to find tracks in.");
        return false;
    case ScanStatus::ReadError: break;
    }
    ShowError(app, "Can't read WAV file '" + app.WavFileName + "'.");
    return false;
}

// The cues of the tracks that no cue of the list stands at yet (finding twice adds
// nothing twice), at the list's rate.
std::vector<CUEARRAY> NewTrackCues(const App& app, const TrackFindResult& result, const FindTracksFields& fields,
                                   double keepAfter, int32_t fileRate)
{
    const int32_t listRate = app.SampleRate == 0 ? fileRate : app.SampleRate;
    std::vector<CUEARRAY> cues = TrackCues(result.Tracks, fileRate, listRate, fields, keepAfter, app.WavFileSamples);
    // The comparison is made at the list's places, so the tolerance has to be at the list's rate
    // as well: 480 frames at 48000 Hz are the same time as 441 at 44100 Hz.
    DropCuesAtPlaces(cues, app.Cues, app.CueCount, PositionAtRate(result.Tolerance, fileRate, listRate));
    return cues;
}

// The tracks' cues behind the list's, as one step; the list is marked edited.
void AddTrackCues(App& app, const TrackFindResult& result, const FindTracksFields& fields, double keepAfter,
                  int32_t fileRate)
{
    ReplaceCueListUndoably(app, "Find tracks", [&] {
        // Made before the list's rate is set; that is harmless because NewTrackCues falls back to
        // the file's rate by itself when the list has none.
        std::vector<CUEARRAY> cues = NewTrackCues(app, result, fields, keepAfter, fileRate);
        if (app.SampleRate == 0)
            app.SampleRate = fileRate;
        // Tracks at the places of the list's cues are left out already.
        const int32_t added = AppendCues(app, std::move(cues));
        // The two numbers can differ: with 12 tracks found and 5 of them at places of existing
        // cues, at most 7 are added.
        app.SetStatusMessage(std::to_string(result.Tracks.size()) + " tracks have been found, " +
                             std::to_string(added) + " Cues added");
        app.RenderCueList(true);
        return int(added);
    });
}

void Find(App& app, FileSystemPort& files, const TrackFindSettings& settings, const FindTracksFields& fields,
          const PeakSummary* summary)
{
    TrackFindResult result;
    // On false the message has been shown or the user has cancelled, and the list is left
    // untouched.
    if (FindExactTracks(app, files, settings, summary, result))
        AddTrackCues(app, result, fields, settings.KeepAfter, app.WavFileSampleRate);
}
}  // namespace

int CountNewTracks(const App& app, const TrackFindResult& result, const FindTracksFields& fields)
{
    return int(NewTrackCues(app, result, fields, 0, app.WavFileSampleRate).size());
}

void FindTracksInWav(App& app) { FindTracksInWav(app, LocalFiles()); }

void FindTracksInWav(App& app, FileSystemPort& files)
{
    if (!app.WavFileValid)
        return;
    FindTracksDialogData data;
    data.Fields = app.Config.FindTracks;
    data.DecimalSeparator = app.DecimalSeparator;
    // A function, not a value: the summary is looked up at each call, so the dialog is not tied to
    // what was there when it opened.
    data.Summary = [&app] { return app.Peaks.CountableSummaryOf(app.WavFileName); };
    data.FileFrames = app.WavFileSamples;
    data.CountNew = [&app](const TrackFindResult& found, const FindTracksFields& fields) {
        return CountNewTracks(app, found, fields);
    };
    if (!app.Ui.FindTracksDialog(data))
        return;
    // Stored ahead of the number check, so an entry that turns out invalid is still there when the
    // dialog is next opened.
    app.Config.FindTracks = data.Fields;
    const auto settings = ReadTrackFindSettings(data.Fields, app.DecimalSeparator);
    if (!settings) {
        ShowError(app, "Invalid number(s) entered in dialog.");
        return;
    }
    // A complete summary of the file spares a scan.
    Find(app, files, *settings, data.Fields, app.Peaks.SummaryOf(app.WavFileName));
}

void FindTracksSwitch(App& app, const std::string& value) { FindTracksSwitch(app, LocalFiles(), value); }

void FindTracksSwitch(App& app, FileSystemPort& files, const std::string& value)
{
    const FindTracksFields& fields = app.Config.FindTracks;
    auto settings = ReadTrackFindSettings(fields, app.DecimalSeparator);
    if (!value.empty()) {
        // The value is read on top of the stored settings, or of the defaults when those are not
        // valid numbers. A good value on the command line therefore works even with unusable
        // stored settings.
        const FindTracksValue parsed = ParseFindTracksValue(value, settings.value_or(TrackFindSettings{}));
        if (!parsed.Settings) {
            ShowError(app, "--find-tracks: " + parsed.Error + ".");
            app.CommandLineAborted = true;
            return;
        }
        settings = parsed.Settings;
    } else if (!settings) {
        ShowError(app, "--find-tracks: the stored settings (FindTracks... in the settings file) are not valid "
                       "numbers; give them as --find-tracks=THRESHOLD_DB,SILENCE_S,TRACK_S.");
        app.CommandLineAborted = true;
        return;
    }
    if (app.WavFileName.empty()) {
        ShowError(app, "--find-tracks: no WAV file has been selected; name one before the switch.");
        app.CommandLineAborted = true;
        return;
    }
    // Reported without setting CommandLineAborted, unlike the failures above: the rest of the
    // command line still runs.
    if (!app.WavFileValid) {
        ShowError(app, "WAV file '" + app.WavFileName + "' holds no PCM or float audio to find tracks in.");
        return;
    }
    // No summary is handed over, so the switch scans the file itself. The fields for the cues come
    // from the stored settings even when the value gave the numbers.
    Find(app, files, *settings, fields, nullptr);
}
