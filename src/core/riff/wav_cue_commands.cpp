/*
 * Runs the user's read, write and delete of a WAV file's cues: each command calls the shared
 * reader or writer, then reports the count in the status line. A result of -1 means declined or
 * failed and sets no message here; 0 counts as success. The overloads without a file system use
 * the local one.
 */
#include "app/app.h"
#include "riff/riff_file.h"
#include "riff/wav_cue_reader.h"
#include "riff/wav_cue_writer.h"
#include "riff/wav_cues.h"

int ReadCueListFromWav(App& app, FileSystemPort& files, const std::string& path)
{
    if (!app.ConfirmDiscardEdits())
        return -1;
    // A failed recovery skips the read and counts as a failed read.
    int n = RecoverBeforeUse(app, files, path) ? ReadWavCues(app, files, path, 0, false) : -1;
    if (n != -1) {
        app.CueCount = n;
        app.SortCueList();
        app.SampleRate = app.WavFileFormat;
        app.SetStatusMessage(std::to_string(n) + " Cues have been loaded from '" + FileNamePart(path) + "'");
    }
    // Also reached when the read failed; only a declined prompt skips it.
    app.RenderCueList();
    return n;
}

int WriteCueListToWav(App& app, FileSystemPort& files, const std::string& path)
{
    int n = WriteWavCues(app, files, path, false);
    if (n != -1) {
        // n covers both kinds: with n = 5 and CueCount = 3, the message says 3 new + 2 existing.
        app.SetStatusMessage(std::to_string(n) + " Cues (" + std::to_string(app.CueCount) + " new + " +
                             std::to_string(n - app.CueCount) + " existing) have been written to '" +
                             FileNamePart(path) + "'");
        // Only a successful write clears the mark, so a failed one leaves the edits flagged as
        // unsaved.
        app.SetCueListEdited(false);
    }
    return n;
}

int DeleteCueListFromWav(App& app, FileSystemPort& files, const std::string& path)
{
    if (app.Ui.MessageBox("Are you sure you want to delete the Cue List from the selected WAV file?", "Warning",
                          MbIcon::Warning, MbButtons::YesNo) != MbResult::Yes)
        return -1;
    int n = WriteWavCues(app, files, path, true);
    if (n != -1)
        app.SetStatusMessage(std::to_string(n) + " Cues have been deleted from '" + FileNamePart(path) + "'");
    return n;
}

int ReadCueListFromWav(App& app, const std::string& path) { return ReadCueListFromWav(app, LocalFiles(), path); }
int WriteCueListToWav(App& app, const std::string& path) { return WriteCueListToWav(app, LocalFiles(), path); }
int DeleteCueListFromWav(App& app, const std::string& path)
{
    return DeleteCueListFromWav(app, LocalFiles(), path);
}
