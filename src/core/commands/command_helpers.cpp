/*
 * Gives the commands their shared steps: getting a path, reading or writing a file with its
 * messages, naming files, measuring loudness and adding cues to the list. A path given by the
 * caller is used as it is, and only an empty one brings up a dialog. The write functions all end
 * in the WriteWholeFile that takes a ByteSource, which chooses between standard output and an
 * atomic file write. Failures are shown here, so callers need only test the result.
 */
#include "commands/command_helpers.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "app/app.h"
#include "cues/cue_rules.h"
#include "base/atomic_file.h"
#include "base/file_kind.h"
#include "base/standard_stream.h"
#include "commands/wav_cues.h"
#include "ports/file_system.h"
#include "riff/riff_file.h"

namespace {
// A dialog's answer; nothing when it was cancelled or left empty.
std::optional<std::string> Chosen(std::optional<std::string> answer)
{
    // An empty name counts as a cancel, so callers have one case to test and never go on with an
    // empty path.
    if (!answer || answer->empty())
        return std::nullopt;
    return answer;
}
}  // namespace

std::optional<std::string> PathOrOpenDialog(App& app, const std::string& path, const FileDialogRequest& dialog)
{
    return path.empty() ? Chosen(app.Ui.OpenFileDialog(dialog)) : path;
}

std::optional<std::string> PathOrSaveDialog(App& app, const std::string& path, const FileDialogRequest& dialog)
{
    return path.empty() ? Chosen(app.Ui.SaveFileDialog(dialog)) : path;
}

namespace {
// The whole file, or nothing when it cannot be opened or read to its end.
std::optional<std::string> ReadWholeFile(FileSystemPort& files, const std::string& path, OpenError& error)
{
    std::unique_ptr<RiffFile> f = files.OpenRead(path, &error);
    if (!f)
        return std::nullopt;
    std::string bytes;
    const int64_t length = f->Length();
    // The length only saves reallocations here. A negative one must not reach the cast, which
    // would turn it into a huge size.
    if (length > 0)
        bytes.reserve(size_t(length));
    char buf[65536];
    size_t got;
    // Reading goes on until nothing comes, not until the length is reached, so a file that grew
    // meanwhile is returned with its new bytes.
    while ((got = f->Read(buf, sizeof buf)) > 0)
        bytes.append(buf, got);
    // A read that ends before the length the file had is a failed one.
    if (f->HadReadError() || int64_t(bytes.size()) < length)
        return std::nullopt;
    return bytes;
}
}  // namespace

std::optional<std::string> ReadFileAsking(App& app, const std::string& path, const std::string& openFailedText)
{
    if (IsStandardStreamName(path)) {
        // Standard input cannot be read again: no retry.
        auto bytes = ReadStandardInput();
        if (!bytes)
            app.Ui.MessageBox(openFailedText, "Error", MbIcon::Error, MbButtons::Ok);
        return bytes;
    }
    for (;;) {
        // Reset in each round, so that a retry is not judged by the error of the attempt before
        // it.
        OpenError error = OpenError::None;
        if (auto bytes = ReadWholeFile(app.Files, path, error))
            return bytes;
        // A FIFO would block the read forever, a folder reads as nothing: no retry helps.
        if (error == OpenError::NotRegular) {
            app.Ui.MessageBox(NotRegularFileMessage(path), "Error", MbIcon::Error, MbButtons::Ok);
            return std::nullopt;
        }
        if (app.Ui.MessageBox(openFailedText, "Error", MbIcon::Error, MbButtons::RetryCancel) != MbResult::Retry)
            return std::nullopt;
    }
}

WriteOutcome WriteWholeFile(const std::string& path, const std::string& bytes, std::string& reason)
{
    return WriteWholeFile(path, WholeBytes(bytes), reason);
}

WriteOutcome WriteWholeFile(const std::string& path, const ByteSource& next, std::string& reason)
{
    if (IsStandardStreamName(path))
        return WriteStandardOutput(next, reason);
    // The old file stays whole until the new one is complete: a full disk loses nothing.
    return WriteFileAtomically(path, next, reason);
}

bool WriteFileOrReport(App& app, const std::string& path, const std::string& bytes, const std::string& what)
{
    return WriteFileOrReport(app, path, WholeBytes(bytes), what);
}

bool WriteFileOrReport(App& app, const std::string& path, const ByteSource& next, const std::string& what)
{
    std::string reason;
    const WriteOutcome outcome = WriteWholeFile(path, next, reason);
    if (outcome == WriteOutcome::Written)
        return true;
    // A planted link is named as such: the write was refused, not tried and failed.
    const std::string text =
        outcome == WriteOutcome::LinkOfOtherUser ? reason + "." : "Can't write " + what + " '" + path + "':\n" + reason + ".";
    app.Ui.MessageBox(text, "Error", MbIcon::Error, MbButtons::Ok);
    // Set after the message for every kind of failure, a refused link included.
    app.CommandLineAborted = true;
    return false;
}

std::string ChangeFileExt(const std::string& path, const std::string& ext)
{
    // Cuts as many characters as the extension has from the end: with ".wav" found in "a.wav", 5 -
    // 4 = 1 character stays and ext is added to "a". The new extension must bring its own dot.
    return path.substr(0, path.size() - ExtensionOf(path).size()) + ext;
}

std::string WithoutExtension(const std::string& path) { return ChangeFileExt(path, ""); }

std::string LoadedStatus(int count, const std::string& path)
{
    return std::to_string(count) + " Cues have been loaded from '" + FileNamePart(path) + "'";
}

std::string WrittenStatus(int count, const std::string& path)
{
    return std::to_string(count) + " Cues have been written to '" + FileNamePart(path) + "'";
}

std::string DefaultExportName(App& app)
{
    std::string name = FileNamePart(app.WavFileName);
    if (name.empty())
        name = FileNamePart(app.CueListDialogFileName);
    return WithoutExtension(name);
}

WavProbeResult ProbeAfterRecovery(App& app, const std::string& path)
{
    // Must come before the probe, which would otherwise describe the file in its half-written
    // state.
    RecoverBeforeUse(app, app.Files, path);
    return ProbeWavFile(app.Files, path);
}

bool MeasureWavLoudness(App& app, FileSystemPort& files, const std::vector<LoudnessSpan>& spans,
                        LoudnessReport& report, size_t albumSpans)
{
    auto file = files.OpenRead(app.WavFileName);
    if (!file) {
        app.Ui.MessageBox("Can't open WAV file '" + app.WavFileName + "' for reading.", "Error", MbIcon::Error,
                          MbButtons::Ok);
        return false;
    }
    const std::string title = "Measuring the loudness of '" + FileNamePart(app.WavFileName) + "'...";
    // The meters run on a worker; this thread shows the progress and takes a cancel.
    app.Ui.BusyCursor(true);
    // The progress is held one step below its end while the scan runs: at 1000 of 1000 it shows
    // 999, and the full 1 of 1 comes only after the scan has returned. What Progress returns goes
    // back to the scan, which is how a cancel reaches it.
    report = ScanLoudnessOnWorker(
        *file, spans,
        [&](int64_t done, int64_t total) { return app.Ui.Progress(title, std::min(done, total - 1), std::max<int64_t>(total, 1)); },
        albumSpans);
    app.Ui.BusyCursor(false);
    // Stands before the switch so that the cursor and the progress are finished for every outcome,
    // before any message appears.
    app.Ui.Progress(title, 1, 1);
    switch (report.Status) {
    case ScanStatus::Ok:
        // Reached only after a full scan, so a cancel or an error leaves the figures kept earlier
        // as they were. The frames, rate and spans are stored with the report to tell what it was
        // measured from.
        app.Loudness.Set(app.WavFileName, LocateAudioData(*file).Frames, app.WavFileSampleRate, spans, report);
        return true;
    case ScanStatus::Cancelled: return false;
    case ScanStatus::NotWav:
        app.Ui.MessageBox("WAV file '" + app.WavFileName + "' holds no PCM or float audio to measure.", "Error",
                          MbIcon::Error, MbButtons::Ok);
        return false;
    case ScanStatus::ReadError: break;
    }
    app.Ui.MessageBox("Can't read WAV file '" + app.WavFileName + "'.", "Error", MbIcon::Error, MbButtons::Ok);
    return false;
}

int32_t AppendCues(App& app, std::vector<CUEARRAY> cues)
{
    int32_t added = 0;
    // Each new cue is tested against the list's and those added before it, in one pass.
    const bool dropDuplicates = app.Config.DeleteDuplicateCues;
    CueDuplicateIndex duplicates(app.Cues);
    if (dropDuplicates) {
        duplicates.Reserve(app.CueCount + int32_t(cues.size()));
        for (int32_t i = 0; i < app.CueCount; ++i)
            duplicates.Keep(i);
    }
    for (CUEARRAY& cue : cues) {
        // A full list ends the loop: cues added so far stay, the rest are dropped.
        if (!app.CheckCueCapacity(app.CueCount))
            break;
        app.EnsureCueSlots(app.CueCount + 1);
        // The cue goes into the slot behind the list before the test, because the index compares
        // by position. A duplicate is blanked and the count stays: with 5 cues, one rejected in
        // slot 5 leaves that slot to the next cue.
        app.Cues[size_t(app.CueCount)] = std::move(cue);
        if (dropDuplicates && duplicates.IsDuplicateElseKeep(app.CueCount))
            app.Cues[size_t(app.CueCount)] = CUEARRAY{};
        else
            ++app.CueCount, ++added;
    }
    // Sorting waits until the loop is over, since it would move cues away from the positions the
    // index holds.
    if (added > 0) {
        app.SetCueListEdited(true);
        app.SortCueList();
    }
    return added;
}
