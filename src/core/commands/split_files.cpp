/*
 * Splits the selected WAV file into track files and joins several files into one, each from a
 * dialog or a command line switch. Both ways of splitting end in Split and both ways of joining in
 * Join; these do the checks, ask about existing files and hand a job to RunJob as two functions,
 * one for the work and one for the report afterwards. JobRunning is set before the job is handed
 * over and cleared in the report, and it turns away a second split or join meanwhile. The switches
 * wait for the job, the dialogs do not.
 */
#include "commands/split_files.h"

#include <memory>

#include "app/app.h"
#include "audio_scan/peaks.h"
#include "audio_scan/track_finder.h"
#include "base/atomic_file.h"
#include "base/paths.h"
#include "commands/command_helpers.h"
#include "formats/cue_sheet_export.h"
#include "split/source_audio.h"
#include "split/split_dialog.h"
#include "split/split_run.h"
#include "split/track_writer.h"
#include "view/time_text.h"

namespace {
void ShowError(App& app, const std::string& text) { app.Ui.MessageBox(text, "Error", MbIcon::Error, MbButtons::Ok); }

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// What the split is made from: the list, the file's length and rate, the album.
struct SplitInput {
    // Read from File once; the format and length stay usable after Split has released the file.
    SourceAudio Audio;
    // Must stay open as long as plans are made, since MakePlan reads frames through it.
    std::unique_ptr<RiffFile> File;
};

// Shows its own message on failure, so callers only have to give up; on success the file is left
// open for MakePlan.
bool OpenSplitSource(App& app, FileSystemPort& files, SplitInput& in)
{
    in.File = files.OpenRead(app.WavFileName);
    if (!in.File) {
        ShowError(app, "Can't open WAV file " + Quoted(app.WavFileName) + " for reading.");
        return false;
    }
    in.Audio = ReadSourceAudio(*in.File);
    if (!in.Audio.Ok) {
        ShowError(app, "WAV file " + Quoted(app.WavFileName) + " cannot be split: " + in.Audio.Error + ".");
        return false;
    }
    return true;
}

// Serves both the dialog's preview and the split itself, so the same options lead to the same
// plan. The list's rate and the file's rate are passed separately because they are held in
// different places and may differ.
SplitPlan MakePlan(App& app, SplitInput& in, const SplitOptions& options)
{
    SplitSource source;
    source.Cues = &app.Cues;
    source.CueCount = app.CueCount;
    source.ListRate = app.SampleRate;
    source.FileRate = in.Audio.Format.nSamplesPerSec;
    source.Frames = in.Audio.Frames;
    source.AlbumTitle = app.AlbumTitle;
    source.AlbumPerformer = app.AlbumPerformer;
    // Built from the figures already read, so that the file's chunks need not be located again for
    // each preview.
    AudioData data;
    data.Ok = true;
    data.Format = in.Audio.Format;
    data.Offset = in.Audio.DataOffset;
    data.Frames = in.Audio.Frames;
    return PlanSplit(source, options, FileFrameReader(*in.File, data), in.Audio.Format.nChannels);
}

std::string TimeTextOf(App& app, int64_t frames, uint32_t rate)
{
    // 66150 frames at 44100 Hz give 1.5 seconds; a rate of 0 gives 0 instead of a division by
    // zero.
    return TimeToText(rate ? (long double)frames / rate : 0, app.Config.Format, int32_t(rate));
}

// Asks before existing files are replaced (the batch program answers No); false after a refusal.
bool MayReplace(App& app, const std::vector<std::string>& existing, bool& replace)
{
    // With --overwrite this is true from the start, and the question is skipped.
    replace = app.OverwriteFiles;
    if (existing.empty() || replace)
        return true;
    // Names five files at most, to keep the box short: of seven files, five are listed and "..."
    // stands for the rest.
    std::string names;
    for (size_t i = 0; i < existing.size() && i < 5; ++i)
        names += "\n" + existing[i];
    if (existing.size() > 5)
        names += "\n...";
    const std::string count = existing.size() == 1 ? "A file" : std::to_string(existing.size()) + " files";
    if (app.Ui.MessageBox(count + " to be written exist already:" + names + "\n\nReplace them?", "Confirm",
                          MbIcon::Question, MbButtons::YesNo) == MbResult::Yes) {
        replace = true;
        return true;
    }
    // The list is not empty here, as the empty case returned above, so front() is valid.
    ShowError(app, "Nothing was written: " + Quoted(existing.front()) +
                       " exists (the batch program replaces existing files only with --overwrite).");
    return false;
}

// Empty for Ok and Cancelled, which the callers report in the status line. `what` is the singular
// noun for the files written, and the plural is made by adding an "s".
std::string FailureText(const SplitResult& r, const std::string& what)
{
    std::string text;
    switch (r.Status) {
    case SplitStatus::Ok:
    case SplitStatus::Cancelled: return {};
    case SplitStatus::CannotOpenSource: text = "Can't open WAV file " + Quoted(r.Path) + ": " + r.Reason + "."; break;
    case SplitStatus::ReadError:
        text = "Can't read WAV file " + Quoted(r.Path) + (r.Reason.empty() ? "." : ": " + r.Reason + ".");
        break;
    case SplitStatus::CannotCreate: text = "Can't create " + Quoted(r.Path) + ": " + r.Reason + "."; break;
    case SplitStatus::WriteError:
        text = "Can't write " + Quoted(r.Path) + ": " + r.Reason + ". The incomplete file was removed.";
        break;
    case SplitStatus::Refused: text = "Can't write " + Quoted(r.Path) + ": " + r.Reason + "."; break;
    }
    // Tells the user which output can be kept: three finished track files add "The 3 track files
    // written before it are complete.", none adds nothing.
    if (r.Written == 1)
        text += " The " + what + " written before it is complete.";
    else if (r.Written > 1)
        text += " The " + std::to_string(r.Written) + " " + what + "s written before it are complete.";
    return text;
}

JobProgress ProgressOf(const SplitProgress& p, const std::string& name)
{
    return {p.File, p.Files, name, p.FileDone, p.FileFrames, p.Done, p.Total};
}

void RunSplitJob(App& app, FileSystemPort& files, SplitJob job, bool wait)
{
    // Shared by the work and the report, because RunJob may return before either has run and a
    // local result would be gone by then. `files` and `app` are captured by reference and must
    // outlive the job.
    auto result = std::make_shared<SplitResult>();
    // Copied before the job is moved into the work function; the report still needs the folder.
    const std::string folder = job.Folder;
    const std::string title = "Splitting " + FileNamePart(job.Source);
    app.JobRunning = true;
    app.RefreshCommandState();
    app.Ui.RunJob(
        title,
        [&files, job = std::move(job), result](JobContext& context) {
            SplitControl control{&context.Cancel, [&](const SplitProgress& p) {
                                     const auto& tracks = job.Plan.Tracks;
                                     // The index is compared with the number of tracks first, so a
                                     // report that lies past the last track gets an empty name
                                     // instead of reading beyond the vector.
                                     context.Report(ProgressOf(
                                         p, p.File < int(tracks.size()) ? tracks[size_t(p.File)].FileName : ""));
                                 }};
            *result = RunSplit(files, job, control);
        },
        [&app, result, folder] {
            // Comes before the outcome is looked at, so that every way out of the report frees the
            // commands again.
            app.JobRunning = false;
            app.RefreshCommandState();
            if (result->Status == SplitStatus::Ok) {
                app.SetStatusMessage(std::to_string(result->Written) + " track files have been written to " +
                                     Quoted(folder));
                return;
            }
            // A cancel is the user's choice and not a failure: there is no error box, and
            // CommandLineAborted stays as it is.
            if (result->Status == SplitStatus::Cancelled) {
                app.SetStatusMessage("Split cancelled: " + std::to_string(result->Written) +
                                     " track files are complete, the one being written was removed");
                return;
            }
            ShowError(app, FailureText(*result, "track file"));
            app.CommandLineAborted = true;
        },
        wait);
}

// The split as the options say, after the file checks; the dialog's choices when it was shown.
void Split(App& app, FileSystemPort& files, SplitInput& in, const SplitOptions& options, bool wait)
{
    SplitJob job;
    // Has to come before in.File is reset below, since planning reads the source through it.
    job.Plan = MakePlan(app, in, options);
    if (!job.Plan.Ok()) {
        ShowError(app, job.Plan.Error);
        app.CommandLineAborted = true;
        return;
    }
    // Checked before any file is touched, so that a format FLAC cannot hold is refused as a whole
    // and not at the first track.
    if (job.Plan.Type == TrackFileType::Flac && !FlacCanHold(in.Audio.Format)) {
        ShowError(app, FlacRefusal(FileNamePart(app.WavFileName), in.Audio.IsFloat()));
        app.CommandLineAborted = true;
        return;
    }
    job.Source = app.WavFileName;
    job.Folder = options.Folder;
    job.FlacLevel = options.FlacLevel;
    job.Album = app.AlbumTitle;
    job.Performer = app.AlbumPerformer;
    in.File.reset();  // the worker opens its own
    // Asked before MayReplace: the source would otherwise be just one more existing file, and a
    // Yes or --overwrite would allow it to be replaced.
    if (const std::string over = TrackFileOverSource(files, job); !over.empty()) {
        ShowError(app, "Nothing was written: the track file " + Quoted(over) +
                           " would replace the WAV file being split. Choose another name template.");
        app.CommandLineAborted = true;
        return;
    }
    // What a killed split left there goes first, so that it never counts as a track file.
    RemoveAbandonedTemporaries(job.Folder);
    // The answer goes straight into job.Replace, which RunSplit receives with the job.
    if (!MayReplace(app, ExistingTrackFiles(files, job), job.Replace)) {
        app.CommandLineAborted = true;
        return;
    }
    RunSplitJob(app, files, std::move(job), wait);
}

// Without a valid WAV file or during another job it returns false silently; only an empty cue list
// gets a message.
bool ReadyToSplit(App& app)
{
    if (!app.WavFileValid || app.JobRunning)
        return false;
    if (app.CueCount <= 0) {
        ShowError(app, "The cue list is empty: there are no tracks to split " + Quoted(app.WavFileName) + " into.");
        return false;
    }
    return true;
}
}  // namespace

void SplitIntoTrackFiles(App& app)
{
    FileSystemPort& files = app.Files;
    SplitInput in;
    // The order matters: the file is opened only when a split can start at all.
    if (!ReadyToSplit(app) || !OpenSplitSource(app, files, in))
        return;
    SplitDialogData data;
    data.Fields = app.Config.Split;
    data.Folder = FolderPart(app.WavFileName);
    const uint32_t rate = in.Audio.Format.nSamplesPerSec;
    // Holds references to locals of this function, among them the open source, so it may be called
    // only while the dialog is up.
    data.Preview = [&](const SplitFields& fields, const std::string& folder) {
        return PreviewOf(MakePlan(app, in, SplitOptionsFrom(fields, folder)), in.Audio.IsFloat(),
                         [&](int64_t frames) { return TimeTextOf(app, frames, rate); });
    };
    if (!app.Ui.SplitDialog(data))
        return;
    // Stored once the dialog is accepted and before the split, so the choices are kept even when
    // the split is refused or fails.
    app.Config.Split = data.Fields;
    // A folder left empty in the dialog means the WAV file's own.
    Split(app, files, in,
          SplitOptionsFrom(data.Fields, data.Folder.empty() ? FolderPart(app.WavFileName) : data.Folder), false);
}

void SplitSwitch(App& app, const std::string& value) { SplitSwitch(app, app.Files, value); }

void SplitSwitch(App& app, FileSystemPort& files, const std::string& value)
{
    // No file selected is not treated as an error here; a file without usable audio is, below.
    if (app.WavFileName.empty())
        return;
    if (!app.WavFileValid) {
        ShowError(app, "WAV file " + Quoted(app.WavFileName) + " holds no PCM or float audio to split.");
        app.CommandLineAborted = true;
        return;
    }
    SplitInput in;
    if (!ReadyToSplit(app) || !OpenSplitSource(app, files, in)) {
        app.CommandLineAborted = true;
        return;
    }
    // A copy, so a template given with the switch holds for this run only and does not reach the
    // stored settings.
    SplitFields fields = app.Config.Split;
    std::string folder = FolderPart(app.WavFileName);
    if (!value.empty()) {
        // A folder in front of the name template is where the files go (from the WAV
        // file's folder when relative).
        fields.Template = FileNamePart(value);
        // For /music/take.wav, "sub/NAME" goes to /music/sub, "/out/NAME" to /out and "/NAME" to
        // the root. The leading slash is tested by itself because the folder part of "/NAME" may
        // come back empty.
        const std::string given = FolderPart(value);
        if (!given.empty() || value.starts_with("/"))
            folder = value.starts_with("/") ? (given.empty() ? "/" : given) : folder + "/" + given;
    }
    Split(app, files, in, SplitOptionsFrom(fields, folder), true);
}

namespace {
// `starts` holds the place of each joined file as a cue, counted in frames at `rate`, which must
// therefore be the rate of the joined file.
void WriteJoinCueSheet(App& app, const std::string& output, const std::string& sheet,
                       const std::vector<CUEARRAY>& starts, uint32_t rate)
{
    CueSheetExportInput in;
    in.Cues = &starts;
    in.CueCount = int32_t(starts.size());
    in.SampleRate = int32_t(rate);
    in.AudioFileName = app.Config.CueSheetAbsolutePath ? output : FileNamePart(output);
    in.DecimalSeparator = app.DecimalSeparator;
    if (WriteFileOrReport(app, sheet, BuildCueSheet(in, app.Config), "Cue Sheet"))
        app.SetStatusMessage("Cue sheet " + Quoted(FileNamePart(sheet)) + " has been written");
}

// `sheet`: where a cue sheet of the result goes (empty: none).
void Join(App& app, FileSystemPort& files, JoinJob job, const std::string& sheet, bool wait)
{
    // Needed here as well as in JoinFiles, because JoinSwitch does not look at JobRunning itself.
    if (app.JobRunning)
        return;
    // The single output is wrapped in a list, empty when it does not exist yet, to share the
    // question asked for splits.
    if (!MayReplace(app, files.Exists(job.Output) ? std::vector<std::string>{job.Output} : std::vector<std::string>{},
                    job.Replace)) {
        app.CommandLineAborted = true;
        return;
    }
    auto result = std::make_shared<SplitResult>();
    // Taken from the job before it is moved into the work function, like the title and the count.
    const std::string output = job.Output;
    const std::string title = "Joining into " + FileNamePart(output);
    const size_t count = job.Inputs.size();
    app.JobRunning = true;
    app.RefreshCommandState();
    app.Ui.RunJob(
        title,
        [&files, job = std::move(job), result](JobContext& context) {
            SplitControl control{&context.Cancel, [&](const SplitProgress& p) {
                                     context.Report(ProgressOf(p, FileNamePart(job.Inputs[size_t(p.File)])));
                                 }};
            *result = RunJoin(files, job, control);
        },
        [&app, &files, result, output, count, sheet] {
            app.JobRunning = false;
            app.RefreshCommandState();
            if (result->Status == SplitStatus::Cancelled) {
                app.SetStatusMessage("Join cancelled: nothing was written");
                return;
            }
            if (result->Status != SplitStatus::Ok) {
                ShowError(app, FailureText(*result, "file"));
                app.CommandLineAborted = true;
                return;
            }
            app.SetStatusMessage(std::to_string(count) + " files have been joined into " + Quoted(output));
            if (!sheet.empty()) {
                // The sheet needs a sample rate, and it is read back from the finished file. The
                // sheet is written only after a complete join, so it never describes a cancelled
                // or failed one.
                auto file = files.OpenRead(output);
                const SourceAudio audio = file ? ReadSourceAudio(*file) : SourceAudio{};
                WriteJoinCueSheet(app, output, sheet, result->StartCues, audio.Format.nSamplesPerSec);
            }
        },
        wait);
}
}  // namespace

void JoinFiles(App& app)
{
    // Tested before the dialog opens, so that nobody fills it in for a join that would be turned
    // away.
    if (app.JobRunning)
        return;
    JoinDialogData data;
    data.CueSheet = app.Config.Split.JoinCueSheet;
    if (!app.WavFileName.empty())
        data.Output = FolderPart(app.WavFileName) + "/joined.wav";
    if (!app.Ui.JoinDialog(data))
        return;
    // Kept even when the entries turn out to have a problem below.
    app.Config.Split.JoinCueSheet = data.CueSheet;
    if (const std::string problem = JoinProblem(data); !problem.empty()) {
        ShowError(app, problem);
        return;
    }
    // The sheet lies beside the output under the same name: out/set.wav gets out/set.cue. An empty
    // path means that no sheet is written.
    Join(app, app.Files, {data.Output, data.Inputs, false}, data.CueSheet ? ChangeFileExt(data.Output, ".cue") : "",
         false);
}

void JoinSwitch(App& app, const std::vector<std::string>& args) { JoinSwitch(app, app.Files, args); }

void JoinSwitch(App& app, FileSystemPort& files, const std::vector<std::string>& args)
{
    JoinDialogData data;
    std::string sheet;
    for (const std::string& arg : args) {
        // The sheet is known by its extension in any letter case and may stand anywhere; a later
        // one replaces an earlier one. "all.wav a.wav b.wav all.cue" gives the output all.wav, the
        // inputs a.wav and b.wav, and the sheet all.cue.
        if (AsciiLower(ExtensionOf(arg)) == ".cue")
            sheet = arg;
        else if (data.Output.empty())
            data.Output = arg;
        else
            data.Inputs.push_back(arg);
    }
    if (const std::string problem = JoinProblem(data); !problem.empty()) {
        ShowError(app, "--join OUT.wav FILE... [SHEET.cue]: " + problem);
        app.CommandLineAborted = true;
        return;
    }
    Join(app, files, {data.Output, data.Inputs, false}, sheet, true);
}
