/*
 * Carries out Read, Write and Delete of the cues in a WAV file and tells the user how each went.
 * ReadWavCueChunks and WriteWavCueChunks do the work on the chunks; the code here builds their
 * options from the document, stores what they learned about the file and turns each status into a
 * message. ReadCueListFromWav and WriteWavCues go on only if RecoverBeforeUse has not failed,
 * since a half-finished earlier write must be undone first. Counts are returned on success and -1
 * otherwise. The overloads without a FileSystemPort pass on app.Files.
 */
#include <algorithm>
#include <optional>

#include "app/app.h"
#include "base/file_kind.h"
#include "commands/command_helpers.h"
#include "commands/wav_cues.h"
#include "commands/wav_cues_edited.h"
#include "riff/riff_file.h"
#include "riff/wav_cue_layout.h"
#include "riff/wav_cue_reader.h"
#include "riff/wav_cue_writer.h"
#include "riff/wav_journal.h"

namespace {

void ShowError(App& app, const std::string& text)
{
    app.Ui.MessageBox(text, "Error", MbIcon::Error, MbButtons::Ok);
}

// Used for plain reads and for the read inside a write, so both apply the same limit, prefix and
// duplicate rule. An empty Prefix stands for a prefix that is switched off.
WavReadOptions OptionsOf(const App& app)
{
    WavReadOptions o;
    o.MaxCues = app.MaxCues;
    o.Prefix = app.Config.UsePrefix ? app.Config.Prefix : std::string();
    o.DeleteDuplicates = app.Config.DeleteDuplicateCues;
    return o;
}

// What the document keeps of the file read last; the messages of a failed read.
int Report(App& app, const std::string& path, const WavReadResult& r, int32_t start, bool countOnly)
{
    // Kept even when the read fails later on. After a successful read ReadCueListFromWav makes
    // this rate the list's own.
    if (r.FormatRead)
        app.WavFileReadRate = int32_t(r.Layout.Format.nSamplesPerSec);
    // With DataStart at 0 the members keep the values of the file read before.
    if (r.Layout.DataStart > 0) {
        app.DataEndPosition = r.DataEnd;
        app.DataSizeCorrection = r.DataSizeCorrection;
    }
    // Fewer points than the file claims is only a warning: the read still counts as a success and
    // returns what it got. Count-only calls skip the message.
    if (r.Ok() && !countOnly && r.PointsRead < r.Total)
        app.Ui.MessageBox("Only " + std::to_string(r.PointsRead) + " of " + std::to_string(r.Total) +
                              " Cue points could be read.",
                          "Warning", MbIcon::Information, MbButtons::Ok);
    switch (r.Status) {
    case WavReadStatus::Ok:
        return r.Count;
    case WavReadStatus::CannotOpen:
        ShowError(app, "Can't open WAV file '" + path + "' for reading.");
        break;
    case WavReadStatus::NotRegular:
        ShowError(app, NotRegularFileMessage(path));
        break;
    case WavReadStatus::InUse:
        ShowError(app, "'" + path + "' is in use by another program.");
        break;
    case WavReadStatus::ReadError:
        ShowError(app, "Can't read WAV file '" + path + "'.");
        break;
    case WavReadStatus::MissingChunk:
        ReportMissingChunk(app.Ui, r.MissingChunkName);
        break;
    case WavReadStatus::NotPcmOrFloat:
        // The format's name is added only for the extensible tag.
        ShowError(app, "This WAV file is not a standard Windows PCM or IEEE754 32-bit/64-bit (MSVC++ "
                       "float/double) file." +
                           (r.Layout.Format.wFormatTag == WaveFormatExtensible
                                ? " Its format is " + r.Layout.Format.Name() + "."
                                : std::string()));
        break;
    case WavReadStatus::CueSizeMismatch:
        ShowError(app, "Number of found Cue points doesn't match size of cue chunk.");
        break;
    // The cues below `start` count against the limit as well: with 10 in the list, 95 in the file
    // and a limit of 100, the message says exceeded by 5.
    case WavReadStatus::CapacityExceeded:
        ShowError(app, "Maximum number of Cue points (" + std::to_string(app.MaxCues) + ") exceeded by " +
                           std::to_string(start + r.Total - app.MaxCues) + " - can't proceed!");
        break;
    }
    return -1;
}

// Why a write found no place for its journal.
std::string JournalRefusal(const std::string& path, const WavWriteResult& r)
{
    // Three cases are told apart: no place for a journal at all, a journal that belongs to another
    // owner's unfinished write, and a path taken by something that can't be replaced. Only the
    // last asks the user to remove or rename the file.
    const std::string start = "Can't write the Cue List to WAV file '" + path + "': ";
    const std::string nothing = " Nothing has been written.";
    if (r.Status == WavWriteStatus::NoJournal)
        return start + "the record of what the write changes (to undo it after a crash) can be kept neither beside "
                       "the file nor in your own folder for such records (" +
               r.JournalReason + ")." + nothing;
    // This journal is still needed to undo the other owner's write, so the message says whose open
    // clears it and does not ask for its removal.
    if (!r.JournalOwner.empty())
        return start + "'" + r.JournalPath + "' holds an unfinished write of " + r.JournalOwner +
               ", which the next open of the file by " + r.JournalOwner + " undoes." + nothing;
    return start + "'" + r.JournalPath +
           "', where the write keeps what it changes until it is done, is taken by a file this program may not "
           "replace (another user's, a link, a folder or a FIFO). Please remove or rename it." + nothing;
}

// What the user is told of a write that failed or was refused.
void ReportWriteFailure(App& app, const std::string& path, const WavWriteResult& r)
{
    // Added where the write was refused before it changed the file. ReplacedWhileWriting and the
    // failed writes go without it, because bytes may already have reached a file by then.
    const std::string nothing = " Nothing has been written.";
    switch (r.Status) {
    // WriteWavCues passes a failed read to Report before it comes here; a message in this place
    // would show the same failure twice.
    case WavWriteStatus::Ok:
    case WavWriteStatus::ReadFailed:
        break;  // reported above
    case WavWriteStatus::Locked:
        ShowError(app, "'" + path + "' is in use by another program.");
        break;
    case WavWriteStatus::NotRegular:
        ShowError(app, NotRegularFileMessage(path));
        break;
    case WavWriteStatus::CannotOpenForWriting:
        ShowError(app, "Can't open WAV file '" + path + "' for writing.");
        break;
    case WavWriteStatus::UnwritableCue: {
        // BadCue counts from 1, so cue 3 is app.Cues[2]. The label is quoted only if there is one.
        const CUEARRAY& c = app.Cues[size_t(r.BadCue - 1)];
        ShowError(app, "Cue " + std::to_string(r.BadCue) + (c.Label.empty() ? "" : " ('" + c.Label + "')") +
                           " can't be written to WAV file '" + path + "': " + r.BadCueWhat + "." + nothing);
        break;
    }
    case WavWriteStatus::TailReadFailed:
        ShowError(app, "Can't read the end of WAV file '" + path + "'." + nothing);
        break;
    case WavWriteStatus::UnknownData:
        ShowError(app, "The WAV file '" + path +
                           "' holds data behind its audio that is not stored in chunks. The Cue List can't be "
                           "written without losing it; nothing has been written.");
        break;
    case WavWriteStatus::WouldLoseData:
        ShowError(app, "The WAV file '" + path + "' holds " + r.UnkeptWhat +
                           ", which this program can't keep. The Cue List can't be written without losing it;"
                           " nothing has been written.");
        break;
    case WavWriteStatus::UnreplaceableChunk:
        ShowError(app, "The WAV file '" + path + "' holds Cues at byte " + std::to_string(r.ChunkAt) +
                           " where a write can't replace them (behind data that is not in chunks). Writing would "
                           "leave an old copy of them in the file; nothing has been written.");
        break;
    case WavWriteStatus::RiffTooLarge:
        ShowError(app, "Can't write the Cue List to WAV file '" + path +
                           "': its RIFF size would exceed the 4 GiB limit of WAV files." + nothing +
                           " An audio tool can convert the file to RF64, whose cues can be written.");
        break;
    // r.Cues is the total the file would have held, the list's cues and the kept ones together,
    // which is why a short list can hit this limit too.
    case WavWriteStatus::TooManyCues:
        ShowError(app, "Can't write the Cue List to WAV file '" + path + "': its " + std::to_string(r.Cues) +
                           " Cues (new and existing) exceed the " + std::to_string(MaxCuePointsInChunk) +
                           " Cue points a WAV file can hold." + nothing);
        break;
    case WavWriteStatus::ListTooLarge:
        ShowError(app, "Can't write the Cue List to WAV file '" + path + "': the labels and notes of its " +
                           std::to_string(r.Cues) +
                           " Cues (new and existing) would exceed the 4 GiB limit of a WAV file's chunk." + nothing);
        break;
    case WavWriteStatus::NotBehindAudio:
        ShowError(app, "The Cue List can't be written safely to WAV file '" + path +
                           "': its chunks could not be placed behind the audio." + nothing);
        break;
    case WavWriteStatus::LayoutFailed:
        ShowError(app, "The Cue List can't be written to WAV file '" + path +
                           "': its chunks could not be laid out consistently." + nothing);
        break;
    case WavWriteStatus::ChangedByOther:
        ShowError(app, "'" + path + "' has been changed by another program while the Cue List was being written." +
                           nothing);
        break;
    case WavWriteStatus::JournalFailed:
        ShowError(app, "Can't save what the write would change in WAV file '" + path +
                           "' (to undo it after a crash). Is the disk full?" + nothing);
        break;
    case WavWriteStatus::NoJournal:
    case WavWriteStatus::JournalInTheWay:
        ShowError(app, JournalRefusal(path, r));
        break;
    case WavWriteStatus::ReplacedWhileWriting:
        ShowError(app, "'" + path +
                           "' has been replaced by another program while the Cue List was being written. The Cues "
                           "went into the file it replaced, not into the file that now has this name.");
        break;
    case WavWriteStatus::WriteFailed:
    case WavWriteStatus::TruncateFailed:
        // The first box names the step that failed. The second appears only if the old content
        // could not be put back, the one case in which the file may be damaged.
        ShowError(app, r.Status == WavWriteStatus::TruncateFailed
                           ? "Failed to truncate file '" + path + "' to the correct size."
                           : "Can't write to wav file '" + path + "'.");
        if (!r.Restored)
            ShowError(app, "The WAV file '" + path +
                               "' could not be put back as it was after the failed write. It may be damaged; "
                               "please check it or restore it from a copy.");
        break;
    }
}

}  // namespace

void ReportMissingChunk(UiPort& ui, const std::string& name)
{
    ui.MessageBox("Cannot find '" + name + "' chunk.", "Error in RIFF file", MbIcon::Error, MbButtons::Ok);
}

// Has to run before the chunks are read or written. The return value depends on the outcome alone,
// not on whether a message was shown.
bool RecoverBeforeUse(App& app, FileSystemPort& files, const std::string& path)
{
    RecoveryResult r = RecoverInterruptedWrite(files, path);
    std::string text = RecoveryMessage(r, path);
    // A warning once per command line; an undone write is news each time.
    const bool again = app.JournalsReported && r.Outcome != Recovery::RolledBack &&
                       !app.JournalsReported->insert(text).second;
    // JournalsReported holds the texts already shown, and insert reports false for one it has.
    // Without that set each message is shown. A rolled-back write is tested before the insert, so
    // it is neither recorded nor held back.
    if (!text.empty() && !again) {
        if (r.Outcome == Recovery::RolledBack)
            app.Ui.MessageBox(text, "Information", MbIcon::Information, MbButtons::Ok);
        else if (r.Outcome == Recovery::Failed)
            ShowError(app, text);
        else
            app.Ui.MessageBox(text, "Warning", MbIcon::Warning, MbButtons::Ok);
    }
    // Still false for a repeated failure whose message was held back, so the caller stops each
    // time.
    return r.Outcome != Recovery::Failed;
}

bool RecoverBeforeUse(App& app, const std::string& path) { return RecoverBeforeUse(app, app.Files, path); }

// Reads into app.Cues from `start` on but leaves CueCount alone; the caller sets it from the
// result. No recovery is done here, so callers see to that first, as ReadCueListFromWav does.
int ReadWavCues(App& app, FileSystemPort& files, const std::string& path, int32_t start, bool countOnly)
{
    WavReadResult r = ReadWavCueChunks(files, path, app.Cues, start, countOnly, OptionsOf(app));
    return Report(app, path, r, start, countOnly);
}

// Runs in a fixed order: recovery, the write itself, then Report for what the writer's own read
// found, and last the message for the write. The result is the writer's cue count, which for a
// normal write includes the cues the file already had.
int WriteWavCues(App& app, FileSystemPort& files, const std::string& path, bool deleteMode, bool replaceEdited,
                 int64_t* replaced)
{
    // An empty list gives nothing to write, whereas a delete needs no list.
    if (!deleteMode && app.CueCount == 0)
        return -1;
    // Comes before the request is carried out, or the new write would build on chunks that an
    // interrupted one left half changed.
    if (!RecoverBeforeUse(app, files, path))
        return -1;
    WavWriteRequest req;
    // The request only points at the document's cues, so the list has to stay in place until
    // WriteWavCueChunks returns.
    req.Cues = &app.Cues;
    req.ListCount = app.CueCount;
    req.ListRate = app.SampleRate;
    req.DeleteMode = deleteMode;
    req.ReplaceEdited = replaceEdited;
    req.Read = OptionsOf(app);
    WavWriteResult r = WriteWavCueChunks(files, path, req);
    // Filled in for a failed write too, but not by the early returns above. Callers should set it
    // beforehand and look at the return value first.
    if (replaced)
        *replaced = r.Replaced;
    // A write keeps every cue point the file holds; a file that claims more than it holds
    // gets the reader's warning, as a Read of it would.
    if (r.Status == WavWriteStatus::ReadFailed || r.Read.Layout.DataStart > 0 || r.Read.FormatRead)
        Report(app, path, r.Read, app.CueCount, deleteMode);
    // A write that is complete but not yet durable still counts as a success: the message is shown
    // and the cue count returned.
    if (r.Status == WavWriteStatus::Ok) {
        // Shown as an error: the batch program ends with status 1, for the write may not last.
        if (r.NotDurable)
            app.Ui.MessageBox("The Cue List has been written to WAV file '" + path +
                                  "', but the removal of the record kept while writing could not be made durable. "
                                  "After a power cut the write may be undone when the file is opened next.",
                              "Warning", MbIcon::Error, MbButtons::Ok);
        return int(r.Cues);
    }
    ReportWriteFailure(app, path, r);
    return -1;
}

// Replaces the whole list with the file's cues. When the read fails, CueCount and SampleRate stay
// as they were.
int ReadCueListFromWav(App& app, FileSystemPort& files, const std::string& path)
{
    // Asked before the file is touched; a refusal ends the command with no recovery and no redraw.
    if (!app.ConfirmDiscardEdits())
        return -1;
    int n = RecoverBeforeUse(app, files, path) ? ReadWavCues(app, files, path, 0, false) : -1;
    if (n != -1) {
        app.CueCount = n;
        app.SortCueList();
        // Report has just stored this rate. The cue positions read from the file are counted in
        // it, so the list has to take it over along with them.
        app.SampleRate = app.WavFileReadRate;
        app.SetStatusMessage(std::to_string(n) + " Cues have been loaded from '" + FileNamePart(path) + "'");
    }
    // Reached after a failed read as well, so the view is drawn again either way.
    app.RenderCueList();
    return n;
}

int WriteCueListToWav(App& app, FileSystemPort& files, const std::string& path)
{
    // Holds three answers: true replaces the edited cues, false keeps them, and no value means the
    // user cancelled. With an empty list there is nothing to compare, so the question is skipped
    // and WriteWavCues then returns -1.
    const std::optional<bool> replace = app.CueCount > 0 ? AskReplaceEditedCues(app, files, path) : false;
    // Tests whether there is an answer, not what it is: a No is an optional holding false and goes
    // on to the write.
    if (!replace)
        return -1;
    int64_t replaced = 0;
    int n = WriteWavCues(app, files, path, false, *replace, &replaced);
    if (n != -1) {
        // n covers the whole file, so the existing cues are the difference: 15 written from a list
        // of 5 reads "15 Cues (5 new + 10 existing)". The replaced part is added only when it
        // isn't 0.
        app.SetStatusMessage(std::to_string(n) + " Cues (" + std::to_string(app.CueCount) + " new + " +
                             std::to_string(n - app.CueCount) + " existing" +
                             (replaced > 0 ? ", " + std::to_string(replaced) + " replaced" : std::string()) +
                             ") have been written to '" + FileNamePart(path) + "'");
        // The file now holds the list, so there are no unsaved edits. A failed write leaves the
        // flag set.
        app.SetCueListEdited(false);
    }
    return n;
}

// Works on the file's cues; neither CueCount nor the edited flag of the open list is changed here.
int DeleteCueListFromWav(App& app, FileSystemPort& files, const std::string& path)
{
    // Anything but a Yes stops before the file is opened or a journal applied.
    if (app.Ui.MessageBox("Are you sure you want to delete the Cue List from the selected WAV file?", "Warning",
                          MbIcon::Warning, MbButtons::YesNo) != MbResult::Yes)
        return -1;
    // Leaves out the last two arguments: a delete has no edited cues to replace and no number of
    // them to return.
    int n = WriteWavCues(app, files, path, true);
    if (n != -1)
        app.SetStatusMessage(std::to_string(n) + " Cues have been deleted from '" + FileNamePart(path) + "'");
    return n;
}

// The undo step is made here and not in the overload called inside, so code that calls that one
// directly has to arrange for undo itself.
int ReadCueListFromWav(App& app, const std::string& path)
{
    return ReplaceCueListUndoably(app, "Read", [&] { return ReadCueListFromWav(app, app.Files, path); });
}
int WriteCueListToWav(App& app, const std::string& path) { return WriteCueListToWav(app, app.Files, path); }
int DeleteCueListFromWav(App& app, const std::string& path)
{
    return DeleteCueListFromWav(app, app.Files, path);
}
