/*
 * Gives the core one interface for asking the user and showing results, with no Qt type in the
 * overridden signatures. The object can exist before the main window: Attach hands over the
 * window, and calls that show something in it need that first. Dialog calls take their data by
 * reference, so the caller reads the edits from the same object it passed in, while the bool tells
 * how the dialog ended.
 */
#pragma once
// The window program's answers to the core: Qt message boxes, file dialogs, the
// status bar and the modal dialogs (the pages have ports of their own, qt_panels.h).
#include <QString>

#include "gui/common/report_dialog.h"

#include "ports/ui_port.h"

class TForm1;

class QtUiPort : public UiPort {
public:
    // The window the port shows into, once it exists.
    void Attach(TForm1& form) { form_ = &form; }

    MbResult MessageBox(const std::string& text, const std::string& caption, MbIcon icon,
                        MbButtons buttons) override;
    void StatusMessage(const std::string& text) override;
    void CueCountPanel(const std::string& text) override;
    void AudioFilePanel(const std::string& text) override;
    void WindowTitle(const std::string& title) override;
    void BusyCursor(bool on) override;
    // Handles waiting events at once, so other commands and slots may run inside this call;
    // callers must be ready for that.
    void ProcessPendingEvents() override;
    // nullopt means that nothing was chosen; otherwise the path is in the core's stored text form.
    std::optional<std::string> OpenFileDialog(const FileDialogRequest& req) override;
    std::optional<std::string> SaveFileDialog(const FileDialogRequest& req) override;
    // Does nothing here, so a caller can't count on the window being gone afterwards.
    void RequestClose() override;
    void ApplyCommandStates(const CommandStates& states) override;
    void SetClipboard(const std::string& plainUtf8, const std::string& rtf) override;
    bool PrefixDialog(PrefixDialogData& data) override;
    bool CueSheetDialog(CueSheetDialogData& data) override;
    bool BurnDialog(BurnDialogData& data) override;
    bool DisplayFormatDialog(DISPLAYFORMAT& format, std::vector<DISPLAYFORMAT>& presets) override;
    // Replaces data.SaveNow if it is set, and the replacement refers to this port, so it must not
    // be called after the port is gone.
    void SettingsDialog(SettingsDialogData& data) override;
    void ApplyAppearance(const Settings& settings) override;
    bool GenCuesDialog(GenCuesDialogData& data) override;
    bool OffsetDialog(OffsetDialogData& data) override;
    bool FindTracksDialog(FindTracksDialogData& data) override;
    bool Progress(const std::string& title, int64_t done, int64_t total) override;
    void ShowReport(const std::string& title, const std::string& text) override;
    bool DiscIssuesDialog(const std::vector<std::string>& issues) override;
    bool FileInfoDialog(FileInfoDialogData& data) override;
    bool CheckReportDialog(CheckReportDialogData& data) override;
    bool SplitDialog(SplitDialogData& data) override;
    bool JoinDialog(JoinDialogData& data) override;
    // With wait true this returns after the job has finished, otherwise right after starting it.
    void RunJob(const std::string& title, std::function<void(JobContext&)> work, std::function<void()> done,
                bool wait) override;

private:
    // Not owned. Null until Attach, and members such as StatusMessage and WindowTitle use it
    // without a check.
    TForm1* form_ = nullptr;
    // Lives as long as the port, so successive Progress calls reach the same object.
    ProgressShower progress_;
};

// "Desc (*.a; *.b)|*.a;*.b|All Files (*.*)|*.*" -> Qt's "Desc (*.a *.b);;All Files (*)".
QString QtFilterFromPipes(const std::string& filter);
