/*
 * Shows, edits, checks and repairs the metadata of WAV files, for the selected file and for lists
 * of files from a command line. An edit is a difference: the fields are read, a copy is changed,
 * and WriteFields passes on what differs. The interactive functions work on app.WavFileName and
 * return at once unless app.WavFileValid is set. FileInfoBatch needs no App and reports through
 * two callbacks, which lets InfoSwitch run it with the App's own messages. An interrupted write is
 * dealt with before the batch reads a file and before the check repairs one.
 */
#include "commands/file_info.h"

#include "app/app.h"
#include "commands/command_helpers.h"
#include "commands/wav_check_run.h"
#include "commands/wav_cues.h"
#include "base/paths.h"
#include "riff/file_info.h"
#include "riff/riff_chunks.h"
#include "riff/riff_file.h"
#include "riff/wav_repair.h"

namespace {

void ShowError(App& app, const std::string& text) { app.Ui.MessageBox(text, "Error", MbIcon::Error, MbButtons::Ok); }

std::string Joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& l : lines)
        out += l + "\n";
    return out;
}

// The edit written, or why not ("" when it was).
std::string WriteFields(FileSystemPort& files, const std::string& path, const FileInfoFields& before,
                        const FileInfoFields& after)
{
    // Equal fields give an empty edit, which returns "" before the writer is called. A caller that
    // must tell "written" from "nothing to write" has to compare the fields itself.
    const WavMetadataEdit edit = EditBetween(before, after);
    if (edit.Empty())
        return "";
    // Tested ahead of the write, so a bext value that is refused leaves the file as it was.
    const std::string problem = BextEditProblem(edit.Bext);
    if (!problem.empty())
        return problem;
    const WavWriteResult r = WriteWavMetadata(files, path, edit);
    return r.Ok() ? "" : WriteProblemText(r) + ".";
}

// One cue per cart timer, its FourCC as label, as one step.
void AddCartTimerCues(App& app, const std::vector<CartTimer>& timers)
{
    ReplaceCueListUndoably(app, "Import cart timers", [&] {
        // A list rate of 0 means that none is set yet. It has to be filled in before the loop, or
        // the product below would put each timer's cue at 0.
        if (app.SampleRate == 0)
            app.SampleRate = app.WavFileSampleRate;
        std::vector<CUEARRAY> cues;
        for (const CartTimer& t : timers) {
            // Timer values count frames at the file's rate, cue places at the list's: 96000 in a
            // 48000 Hz file becomes 88200 in a 44100 Hz list. The product is made in 64 bits
            // because 96000 * 44100 already passes INT32_MAX, and max(1, ...) keeps a missing file
            // rate from dividing by zero.
            const int64_t at = int64_t(t.Value) * app.SampleRate / std::max(1, app.WavFileSampleRate);
            // SampleOffset holds 32 bits; a timer beyond them is left out, not wrapped to a wrong
            // place.
            if (at > INT32_MAX)
                continue;
            CUEARRAY& cue = cues.emplace_back();
            cue.SampleOffset = int32_t(at);
            cue.Label = FourCCToText(t.Usage);
            cue.Type = "rgn";
        }
        // The vector is moved away here, so the message uses the returned count.
        const int32_t added = AppendCues(app, std::move(cues));
        app.SetStatusMessage(std::to_string(added) + " Cues added from the cart timers");
        app.RenderCueList(true);
        return added;
    });
}

}  // namespace

void ShowFileInformation(App& app) { ShowFileInformation(app, app.Files); }

void ShowFileInformation(App& app, FileSystemPort& files)
{
    if (!app.WavFileValid)
        return;
    // A copy, so that the report, the write and the messages stay with one file even if the
    // selection changes meanwhile.
    const std::string path = app.WavFileName;
    const WavProbeResult probe = ProbeAfterRecovery(app, path);
    const WavMetadata meta = ReadWavMetadata(files, path);
    if (!meta.Ok) {
        ShowError(app, "Can't read WAV file '" + path + "'.");
        return;
    }
    FileInfoDialogData data;
    data.Path = path;
    data.Report = Joined(FileInfoReport(probe, meta));
    data.Fields = FieldsOf(meta);
    data.CartTimers = meta.CartTimers.size();
    // Taken before the dialog can change data.Fields; WriteFields needs both states to find the
    // difference.
    const FileInfoFields before = data.Fields;
    if (!app.Ui.FileInfoDialog(data))
        return;
    // The timer import takes the place of the edit: it returns before WriteFields, so fields
    // changed in the same dialog are not written.
    if (data.ImportCartTimers) {
        AddCartTimerCues(app, meta.CartTimers);
        return;
    }
    // "" stands for a finished write and for no change alike; the comparison further down keeps
    // the status line from reporting a write that did not happen.
    const std::string problem = WriteFields(files, path, before, data.Fields);
    if (!problem.empty())
        ShowError(app, "Can't write the file information to WAV file '" + path + "': " + problem +
                           " Nothing has been written.");
    else if (!(before == data.Fields))
        app.SetStatusMessage("The file information has been written to '" + FileNamePart(path) + "'");
}

void CheckSelectedFile(App& app) { CheckSelectedFile(app, app.Files); }

void CheckSelectedFile(App& app, FileSystemPort& files)
{
    if (!app.WavFileValid)
        return;
    const std::string path = app.WavFileName;
    // The report again after each repair, until the user closes it.
    for (;;) {
        const WavCheckReport report = CheckWavFile(files, path);
        CheckReportDialogData data;
        data.Path = path;
        for (const CheckFinding& f : report.Findings) {
            data.Lines.push_back(FindingLine(FileNamePart(path), f));
            // One fixable finding among several is enough to offer the repair.
            data.CanRepair |= f.Fixable;
        }
        if (data.Lines.empty())
            data.Lines.push_back("No findings: the file's RIFF structure and cue metadata are sound.");
        // Without a fixable finding the loop ends whatever the dialog answers, since another round
        // would show the same report.
        if (!app.Ui.CheckReportDialog(data) || !data.CanRepair)
            return;
        if (!RecoverBeforeUse(app, files, path))
            return;
        const WavRepairResult r = RepairWavFile(files, path);
        if (r.Attempted && !r.Ok()) {
            ShowError(app, "WAV file '" + path + "' could not be repaired: " + WriteProblemText(r.Write) + ".");
            return;
        }
        app.SetStatusMessage("'" + FileNamePart(path) + "' has been repaired; " +
                             std::to_string(r.After.Findings.size()) + " findings are left");
    }
}

void TakeAlbumFromInfo(App& app, const WavMetadata& meta)
{
    std::string title = InfoText(meta.Info, FourCC("IPRD"));
    if (title.empty())
        title = InfoText(meta.Info, FourCC("INAM"));
    const std::string performer = InfoText(meta.Info, FourCC("IART"));
    // An empty text keeps the earlier value, each on its own: a file with IART alone changes the
    // performer and leaves the title.
    if (!title.empty())
        app.AlbumTitle = title;
    if (!performer.empty())
        app.AlbumPerformer = performer;
}

int FileInfoBatch(FileSystemPort& files, const std::vector<std::string>& args,
                  const std::function<void(const std::string&)>& out, const std::function<void(const std::string&)>& err)
{
    std::vector<std::string> settings, paths;
    // args[0] is the switch itself, hence the start at 1. A "--set" at the very end has no value,
    // fails the first test and ends up in the "--" branch as a usage error.
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--set" && i + 1 < args.size())
            settings.push_back(args[++i]);
        else if (args[i].starts_with("--set="))
            settings.push_back(args[i].substr(6));
        else if (args[i].starts_with("--")) {
            err("sonomarkrix-batch: --info takes --set KEY=VALUE and files, not '" + args[i] + "'");
            return 2;
        } else
            paths.push_back(args[i]);
    }
    // A trial run on blank fields: a bad setting returns 2 before any file is touched. The loop
    // over the files can therefore ignore what ApplyFieldSetting returns.
    FileInfoFields checked;
    std::string error;
    for (const std::string& s : settings)
        if (!ApplyFieldSetting(s, checked, error)) {
            err("sonomarkrix-batch: " + error);
            return 2;
        }
    if (paths.empty()) {
        err("sonomarkrix-batch: --info needs a WAV file");
        return 2;
    }
    // A failed file sets 1 and the loop goes on; later successes do not set it back to 0.
    int status = 0;
    for (const std::string& path : paths) {
        RecoverInterruptedWrite(files, path);
        WavMetadata meta = ReadWavMetadata(files, path);
        if (!meta.Ok) {
            err("Error: Can't read WAV file '" + path + "'.");
            status = 1;
            continue;
        }
        if (!settings.empty()) {
            const FileInfoFields before = FieldsOf(meta);
            FileInfoFields after = before;
            for (const std::string& s : settings)
                ApplyFieldSetting(s, after, error);
            const std::string problem = WriteFields(files, path, before, after);
            if (!problem.empty()) {
                err("Error: Can't write the file information to WAV file '" + path + "': " + problem +
                    " Nothing has been written.");
                status = 1;
                continue;
            }
            // Read again so that the report shows what the file holds after the write, not the
            // state before it.
            meta = ReadWavMetadata(files, path);
        }
        out(path + ":");
        for (const std::string& line : FileInfoReport(ProbeWavFile(files, path), meta))
            out(line);
    }
    return status;
}

void InfoSwitch(App& app, const std::vector<std::string>& values)
{
    // The batch function skips its first argument, so the switch's name has to fill that place.
    std::vector<std::string> args = {"--info"};
    args.insert(args.end(), values.begin(), values.end());
    FileInfoBatch(app.Files, args, [&](const std::string& line) { app.Ui.StatusMessage(line); },
                  [&](const std::string& line) { ShowError(app, line); });
}

void CheckSwitch(App& app, const std::vector<std::string>& values, bool repair)
{
    CheckRunOptions options;
    std::string error;
    if (!ParseCheckArguments(values, options, error)) {
        ShowError(app, error + ".");
        return;
    }
    // Set after the parse, so the caller's flag decides over anything the arguments left there.
    options.Repair = repair;
    RunWavChecks(app.Files, options, [&](const std::string& line) { app.Ui.StatusMessage(line); });
}
