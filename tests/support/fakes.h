#pragma once
// Scripted fakes of the ports: answers queued in advance, everything shown recorded.
#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "edit/edit_state.h"
#include "edit/find_tracks.h"
#include "formats/dialog_data.h"
#include "riff/riff_file.h"
#include "settings/settings_dialog.h"

struct ShownBox {
    std::string Text, Caption;
    MbIcon Icon;
    MbButtons Buttons;
};

// The window as a whole: the port, the view window and the Edit page.
class FakeUi : public UiPort, public ViewPanel, public EditPanel {
public:
    std::vector<ShownBox> Boxes;
    std::deque<MbResult> Answers;  // empty: the negative answer, as a closed box
    std::vector<std::string> Statuses;
    std::string Title, CountPanel, AudioPanel;
    std::deque<std::optional<std::string>> OpenAnswers, SaveAnswers;
    std::vector<FileDialogRequest> OpenRequests, SaveRequests;
    std::vector<std::string> UnavailableAsks;
    int Renders = 0;
    CommandStates States;
    std::string Selection;
    int CaretLine = 0;
    std::string ClipPlain, ClipRtf;
    bool PrinterAvailable = true;
    bool PrintCancelled = false;  // in the print dialog
    std::string PrintFile;        // printed to this file instead of a printer
    std::string PrintFailure;     // the file could not be written, for this reason
    int Prints = 0;
    bool CloseRequestedFlag = false;
    // Dialog answers: nullopt = cancelled; a value = OK with that data.
    std::deque<std::optional<PrefixDialogData>> PrefixAnswers;
    std::deque<std::optional<CueSheetDialogData>> CueSheetAnswers;
    std::deque<std::optional<BurnDialogData>> BurnAnswers;
    std::vector<CueSheetDialogData> CueSheetShown;
    // Editing: the grid's current row as the window would keep it, the panel's times,
    // and the generate and offset dialogs (nullopt = cancelled, a value = OK with it).
    int GridRow = 0;
    std::vector<std::string> CueTimesShown;  // "begin|end|length"
    std::deque<std::optional<GenCuesDialogData>> GenCuesAnswers;
    std::deque<std::optional<OffsetDialogData>> OffsetAnswers;
    std::vector<GenCuesDialogData> GenCuesShown;

    MbResult MessageBox(const std::string& text, const std::string& caption, MbIcon icon,
                        MbButtons buttons) override;
    void StatusMessage(const std::string& text) override { Statuses.push_back(text); }
    void CueCountPanel(const std::string& text) override { CountPanel = text; }
    void AudioFilePanel(const std::string& text) override { AudioPanel = text; }
    void WindowTitle(const std::string& title) override { Title = title; }
    void Unavailable(const std::string& what) override { UnavailableAsks.push_back(what); }
    std::optional<std::string> OpenFileDialog(const FileDialogRequest& req) override;
    std::optional<std::string> SaveFileDialog(const FileDialogRequest& req) override;
    void RequestClose() override { CloseRequestedFlag = true; }
    bool ViewShown = true;  // false: a front end without a view, as the terminal
    bool ShowsView() const override { return ViewShown; }
    void ShowView(const RenderedView&) override { ++Renders; }
    void ShowRows(const RenderedView& view, bool keepGridPosition) override
    {
        // The grid keeps its row (at most the last one) or starts at the top.
        const int last = view.Grid.Count() == 0 ? 0 : view.Grid.Count() - 1;
        GridRow = keepGridPosition ? std::min(std::max(GridRow, 0), last) : 0;
    }
    void ApplyCommandStates(const CommandStates& s) override { States = s; }
    std::string ViewSelectedText() override { return Selection; }
    int ViewCaretLine() override { return CaretLine; }
    std::string ProposedPdf;
    void SetClipboard(const std::string& plain, const std::string& rtf) override
    {
        ClipPlain = plain;
        ClipRtf = rtf;
    }
    PrintResult PrintView(const std::string&, const std::string& pdfName) override
    {
        ++Prints;
        ProposedPdf = pdfName;
        if (!PrinterAvailable)
            return {PrintResult::NoPrinter, {}};
        if (!PrintFailure.empty())
            return {PrintResult::WriteFailed, PrintFile, PrintFailure};
        return {PrintCancelled ? PrintResult::Cancelled : PrintResult::Printed, PrintFile};
    }
    bool PrefixDialog(PrefixDialogData& data) override;
    bool CueSheetDialog(CueSheetDialogData& data) override;
    bool BurnDialog(BurnDialogData& data) override;
    // The settings dialog: the pages it was opened on; the hook plays the user.
    std::vector<SettingsPage> SettingsPages;
    std::function<void(SettingsDialogData&)> OnSettingsDialog;
    int AppearanceApplied = 0;
    void SettingsDialog(SettingsDialogData& data) override
    {
        SettingsPages.push_back(data.Page);
        if (OnSettingsDialog)
            OnSettingsDialog(data);
    }
    void ApplyAppearance(const Settings&) override { ++AppearanceApplied; }
    int GridCurrentRow() override { return GridRow; }
    void SelectGridRow(int row) override { GridRow = row; }
    void ShowCueTimes(const std::string& begin, const std::string& end, const std::string& length) override
    {
        CueTimesShown.push_back(begin + "|" + end + "|" + length);
    }
    bool GenCuesDialog(GenCuesDialogData& data) override;
    bool OffsetDialog(OffsetDialogData& data) override;
    // The find tracks dialog: the hook plays the user (none: cancelled).
    std::function<bool(FindTracksDialogData&)> OnFindTracksDialog;
    bool FindTracksDialog(FindTracksDialogData& data) override
    {
        return OnFindTracksDialog ? OnFindTracksDialog(data) : false;
    }

    // A long task's progress: the hook plays the user (none: goes on).
    std::function<bool(const std::string& title, int64_t done, int64_t total)> OnProgress;
    bool Progress(const std::string& title, int64_t done, int64_t total) override
    {
        return OnProgress ? OnProgress(title, done, total) : true;
    }

    // The last box shown, or an empty one.
    ShownBox LastBox() const;
    std::string LastStatus() const { return Statuses.empty() ? std::string() : Statuses.back(); }
};

class FakeShell : public Shell {
public:
    struct Start {
        std::string Program;
        std::vector<std::string> Arguments;
    };
    std::vector<Start> Started;
    std::vector<std::string> Opened;
    std::optional<std::string> FailWith;  // the reason a start fails, when set
    void StartProgram(const std::string& program, const std::vector<std::string>& arguments) override
    {
        Started.push_back({program, arguments});
    }
    bool StartProgramChecked(const std::string& program, const std::vector<std::string>& arguments,
                             std::string& reason) override
    {
        if (FailWith) {
            reason = *FailWith;
            return false;
        }
        StartProgram(program, arguments);
        return true;
    }
    void OpenDocument(const std::string& pathOrUrl) override { Opened.push_back(pathOrUrl); }
    bool OpenDocumentChecked(const std::string& pathOrUrl) override
    {
        Opened.push_back(pathOrUrl);
        return CanOpenDocuments;
    }
    bool CanOpenDocuments = true;
};

class FakeLoop : public EventLoop {
public:
    std::deque<std::function<void()>> Queue;
    int Processed = 0;
    void Post(std::function<void()> fn) override { Queue.push_back(std::move(fn)); }
    void ProcessPendingEvents() override;
};

// An App over fakes, started with a settings file of its own in a fresh temporary folder.
// Its files are the machine's unless another file system is given.
struct TestApp {
    FakeUi Ui;
    FakeShell ShellFake;
    FakeLoop Loop;
    NullWaveOut NoAudio;
    App A;
    std::string Dir;  // the temporary folder (removed at destruction)
    explicit TestApp(int32_t maxCues = 1000, FileSystemPort* files = nullptr);
    ~TestApp();
    std::string Path(const std::string& name) const { return Dir + "/" + name; }
};

// A display format preset with the built-in fields but its name and point template.
DISPLAYFORMAT NamedFormat(const std::string& name, const std::string& points = DefaultFormatPoints);

// A fresh temporary folder; removed by the caller.
std::string MakeTempDir();
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

// A cue with the given fields (CueId 0).
CUEARRAY MakeCue(int32_t begin, int32_t length, std::string label = "", std::string note = "",
                 std::string type = "");

// While it lives, files this process writes cannot grow beyond `bytes`: a full disk
// without a disk to fill.
class FileSizeLimit {
public:
    explicit FileSizeLimit(long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    long oldSoft_ = 0;
    long oldHard_ = 0;
    void (*oldHandler_)(int) = nullptr;
};
