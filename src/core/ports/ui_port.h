#pragma once
// What the core asks of a front end: message boxes, the status bar, the title,
// file dialogs and the modal dialogs. The view and the Edit page have ports of their
// own (ViewPanel, EditPanel), as the player has (PlayerPanel). Methods with a body here are optional for a
// front end; a terminal front end overrides Unavailable() to report them.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

enum class MbIcon { Error, Warning, Information, Question };
enum class MbButtons { Ok, YesNo, YesNoCancel, RetryCancel };
enum class MbResult { Ok = 1, Cancel = 2, Retry = 4, Yes = 6, No = 7 };

// The answer of a box closed without pressing a button (Escape, the close box), and
// what the batch program answers: No, or Cancel for Retry/Cancel.
inline MbResult NegativeAnswer(MbButtons buttons)
{
    switch (buttons) {
    case MbButtons::Ok: return MbResult::Ok;
    case MbButtons::YesNo:
    case MbButtons::YesNoCancel: return MbResult::No;
    case MbButtons::RetryCancel: return MbResult::Cancel;
    }
    return MbResult::Cancel;
}

struct FileDialogRequest {
    std::string title;
    std::string filter;      // "Description|*.a;*.b|All Files (*.*)|*.*"
    std::string defaultExt;  // "*.wav" or "wav"
    std::string fileName;    // proposed name (may hold a folder)
};

struct CommandStates;
struct PrefixDialogData;
struct CueSheetDialogData;
struct BurnDialogData;
struct DISPLAYFORMAT;
struct SettingsDialogData;
struct Settings;
struct GenCuesDialogData;
struct OffsetDialogData;
struct FindTracksDialogData;
struct FileInfoDialogData;
struct CheckReportDialogData;
struct SplitDialogData;
struct JoinDialogData;

// How far a long job (a split, a join) has come.
struct JobProgress {
    int File = 0;  // from 0
    int Files = 0;
    std::string FileName;
    int64_t FileDone = 0, FileTotal = 0;
    int64_t Done = 0, Total = 0;
};
// What a job's work is handed: the front end's cancel request and where to report.
struct JobContext {
    std::atomic<bool> Cancel{false};
    std::function<void(const JobProgress&)> Report = [](const JobProgress&) {};
};

class UiPort {
public:
    virtual ~UiPort() = default;

    // Modal box; any way of closing it other than a button gives the negative answer.
    virtual MbResult MessageBox(const std::string& text, const std::string& caption, MbIcon icon,
                                MbButtons buttons) = 0;
    virtual void StatusMessage(const std::string& text) = 0;  // message panel
    virtual void CueCountPanel(const std::string& text) { (void)text; }
    // The permanent panel that describes the selected audio file.
    virtual void AudioFilePanel(const std::string& text) { (void)text; }
    virtual void WindowTitle(const std::string& title) { (void)title; }
    virtual void BusyCursor(bool on) { (void)on; }
    virtual void ProcessPendingEvents() {}

    // Something that needs a person (a dialog) was asked for where nobody can answer.
    virtual void Unavailable(const std::string& what) { (void)what; }

    virtual std::optional<std::string> OpenFileDialog(const FileDialogRequest& req)
    {
        Unavailable(req.title);
        return std::nullopt;
    }
    virtual std::optional<std::string> SaveFileDialog(const FileDialogRequest& req)
    {
        Unavailable(req.title);
        return std::nullopt;
    }

    // The command line asks the window to close ("-x"); the front end closes it
    // through its normal close path once control returns to the event loop.
    virtual void RequestClose() {}

    // A front end that shows no view (the terminal) has it rendered only when read.
    virtual bool ShowsView() const { return true; }
    virtual void ApplyCommandStates(const CommandStates& states) { (void)states; }

    // Clipboard with plain text and rich text (RTF) flavours.
    virtual void SetClipboard(const std::string& plainUtf8, const std::string& rtf)
    {
        (void)plainUtf8;
        (void)rtf;
        Unavailable("the clipboard");
    }
    // Modal dialogs: true = OK, data changed in place.
    virtual bool PrefixDialog(PrefixDialogData& data)
    {
        (void)data;
        Unavailable("the prefix dialog");
        return false;
    }
    virtual bool CueSheetDialog(CueSheetDialogData& data)
    {
        (void)data;
        Unavailable("the cue sheet options dialog");
        return false;
    }
    virtual bool BurnDialog(BurnDialogData& data)
    {
        (void)data;
        Unavailable("the burning application dialog");
        return false;
    }
    // "Define display format": edits `format`; the presets change at once, even when
    // the dialog is cancelled.
    virtual bool DisplayFormatDialog(DISPLAYFORMAT& format, std::vector<DISPLAYFORMAT>& presets)
    {
        (void)format;
        (void)presets;
        Unavailable("the display format dialog");
        return false;
    }
    // The settings dialog has no Cancel: what it holds when closed is taken.
    virtual void SettingsDialog(SettingsDialogData& data)
    {
        (void)data;
        Unavailable("the settings dialog");
    }
    // Fonts and colours of the view window and the player display changed.
    virtual void ApplyAppearance(const Settings& settings) { (void)settings; }

    // A long task's progress: true to go on, false when the user cancelled it. Done
    // (done == total) closes what shows it.
    virtual bool Progress(const std::string& title, int64_t done, int64_t total)
    {
        (void)title, (void)done, (void)total;
        return true;
    }
    // A text for the user to read and copy (a table, disc IDs); the terminal prints it.
    virtual void ShowReport(const std::string& title, const std::string& text)
    {
        (void)text;
        Unavailable(title);
    }
    // What would break the CD: true to go on all the same, false to go back.
    virtual bool DiscIssuesDialog(const std::vector<std::string>& issues)
    {
        (void)issues;
        Unavailable("the disc check list");
        return false;
    }

    // ---- editing -----------------------------------------------------------------
    virtual bool GenCuesDialog(GenCuesDialogData& data)
    {
        (void)data;
        Unavailable("the generate cues dialog");
        return false;
    }
    virtual bool OffsetDialog(OffsetDialogData& data)
    {
        (void)data;
        Unavailable("the offset dialog");
        return false;
    }
    virtual bool FindTracksDialog(FindTracksDialogData& data)
    {
        (void)data;
        Unavailable("the find tracks dialog");
        return false;
    }
    // File information: true when the fields are to be written (or cart timers imported).
    virtual bool FileInfoDialog(FileInfoDialogData& data)
    {
        (void)data;
        Unavailable("the file information dialog");
        return false;
    }
    // The check's report: true when Repair was pressed.
    virtual bool CheckReportDialog(CheckReportDialogData& data)
    {
        (void)data;
        Unavailable("the check report");
        return false;
    }

    // ---- split and join -------------------------------------------------------------
    virtual bool SplitDialog(SplitDialogData& data)
    {
        (void)data;
        Unavailable("the split dialog");
        return false;
    }
    virtual bool JoinDialog(JoinDialogData& data)
    {
        (void)data;
        Unavailable("the join dialog");
        return false;
    }
    // A long job: `work` runs with progress and a way to cancel, `done` afterwards on
    // the caller's thread. A window runs the work on a worker and stays usable, unless
    // `wait` (the command line goes on only when it is done). Here: both at once.
    virtual void RunJob(const std::string& title, std::function<void(JobContext&)> work, std::function<void()> done,
                        bool wait)
    {
        (void)title;
        (void)wait;
        JobContext context;
        work(context);
        done();
    }
};
