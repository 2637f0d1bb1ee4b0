/*
 * Answers the core's requests with Qt widgets. Strings and data structures come in, are converted
 * or handed to a dialog's run function, and the user's answer goes back as the return value or in
 * the data passed by reference. Owner picks the parent anew at each call that needs one. Status
 * texts, command states and appearance go straight to the main window, which must be attached
 * before they are used. The find, split and join dialogs are built on first use and then reused
 * for as long as they exist.
 */
#include "gui/app/qt_ui_port.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>

#include "formats/dialog_data.h"
#include "gui/edit/edit_page.h"
#include "gui/app/main_window.h"
#include "gui/edit/findtracks.h"
#include "gui/edit/gencues.h"
#include "gui/edit/offset.h"
#include "gui/formats/fileinfo.h"
#include "gui/formats/burncd.h"
#include "gui/formats/cuesheet.h"
#include "gui/formats/prefix.h"
#include "gui/common/qt_text.h"
#include "gui/player/player_controls.h"
#include "gui/settings/settings.h"
#include "gui/split/split_dialogs.h"
#include "gui/view/dispform.h"
#include "gui/view/view_page.h"
#include "gui/view/view_transfer.h"
#include "gui/wave/waveform_strip.h"
#include "view/rendered_view.h"

namespace {
// Ask at the moment of showing and don't store the result, as the active dialog changes. With no
// dialog open and no window attached yet this gives null, and the box has no parent.
QWidget* Owner(TForm1* form)
{
    // A box raised while a dialog is open belongs to that dialog.
    QWidget* modal = QApplication::activeModalWidget();
    return modal ? modal : form;
}
}

QString QtFilterFromPipes(const std::string& filter)
{
    QStringList parts = StoredToQString(filter).split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        // The description may already show its patterns; Qt wants them once, blank-separated.
        description.remove(QRegularExpression("\\s*\\([^()]*\\)\\s*$"));
        // Skipping empty parts keeps a doubled or closing semicolon from adding an empty pattern.
        QStringList patterns = parts[i + 1].split(';', Qt::SkipEmptyParts);
        for (QString& p : patterns) {
            p = p.trimmed();
            // In Qt "*.*" matches only names that contain a dot; "*" also lists files without an
            // extension.
            if (p == "*.*")
                p = "*";
        }
        // Both values go into one arg call, so a "%2" inside a description is not taken for the
        // place of the patterns.
        out << QString("%1 (%2)").arg(description, patterns.join(' '));
    }
    return out.join(";;");
}

MbResult QtUiPort::MessageBox(const std::string& text, const std::string& caption, MbIcon icon,
                              MbButtons buttons)
{
    QMessageBox box(Owner(form_));
    box.setWindowTitle(StoredToQString(caption));
    box.setText(StoredToQString(text));
    switch (icon) {
    case MbIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case MbIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MbIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MbIcon::Question: box.setIcon(QMessageBox::Question); break;
    }
    // The fallback for an end without a recognised button, and also the answer to Cancel in a
    // Retry/Cancel box.
    const MbResult negative = NegativeAnswer(buttons);
    switch (buttons) {
    case MbButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        // Esc and closing the window count as a click on the escape button, so each set of buttons
        // names one; for Yes/No that is No.
        box.setEscapeButton(QMessageBox::Ok);
        break;
    case MbButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        break;
    case MbButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case MbButtons::RetryCancel:
        box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    }
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    // clickedButton can be null, which is mapped to NoButton and so to the negative answer.
    switch (clicked ? box.standardButton(clicked) : QMessageBox::NoButton) {
    case QMessageBox::Ok: return MbResult::Ok;
    case QMessageBox::Yes: return MbResult::Yes;
    case QMessageBox::No: return MbResult::No;
    case QMessageBox::Retry: return MbResult::Retry;
    // Only the three-button box tells Cancel apart from the negative answer; callers of a
    // Retry/Cancel box get whatever NegativeAnswer gives for it.
    case QMessageBox::Cancel: return buttons == MbButtons::YesNoCancel ? MbResult::Cancel : negative;
    default: return negative;
    }
}

void QtUiPort::StatusMessage(const std::string& text) { form_->ShowStatusText(StoredToQString(text), false); }

void QtUiPort::CueCountPanel(const std::string& text) { form_->CountPanel()->setText(StoredToQString(text)); }

void QtUiPort::AudioFilePanel(const std::string& text)
{
    form_->ShowStatusText(StoredToQString(text), true);
}

void QtUiPort::WindowTitle(const std::string& title)
{
    form_->setWindowTitle(StoredToQString(title));
    // On some platforms Qt appends the application's display name to window titles; an empty name
    // leaves the title exactly as given.
    QApplication::setApplicationDisplayName(QString());
}

// Qt keeps override cursors on a stack, so each call with true needs its own call with false, on
// early exits too, or the wait cursor stays.
void QtUiPort::BusyCursor(bool on)
{
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void QtUiPort::ProcessPendingEvents() { QApplication::processEvents(); }

// Shared by opening and saving. Opening accepts only a file that exists, saving takes any name,
// and a cancelled dialog gives nullopt, not an empty path.
static std::optional<std::string> RunFileDialog(TForm1* form, const FileDialogRequest& req, bool save)
{
    QFileDialog dialog(Owner(form), StoredToQString(req.title));
    // Only the variable's presence counts: even an empty value selects Qt's own dialog instead of
    // the platform's.
    dialog.setOption(QFileDialog::DontUseNativeDialog, qEnvironmentVariableIsSet("SMX_PLAIN_DIALOGS"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilter(QtFilterFromPipes(req.filter));
    QString ext = StoredToQString(req.defaultExt);
    // "*.wav", ".wav" and "wav" all end up as "wav". Qt adds this suffix to a name typed without
    // one; with an empty extension none is set.
    ext.remove("*.");
    ext.remove('.');
    if (!ext.isEmpty())
        dialog.setDefaultSuffix(ext);
    if (!req.fileName.empty())
        dialog.selectFile(StoredToQString(req.fileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return QStringToStored(dialog.selectedFiles().first());
}

std::optional<std::string> QtUiPort::OpenFileDialog(const FileDialogRequest& req)
{
    return RunFileDialog(form_, req, false);
}

std::optional<std::string> QtUiPort::SaveFileDialog(const FileDialogRequest& req)
{
    return RunFileDialog(form_, req, true);
}

void QtUiPort::RequestClose()
{
    // The window closes once the command line is done (TForm1::FormShow).
}

void QtUiPort::ApplyCommandStates(const CommandStates& states) { form_->ApplyCommandStates(states); }

void QtUiPort::SetClipboard(const std::string& plainUtf8, const std::string& rtf) { PutOnClipboard(plainUtf8, rtf); }

bool QtUiPort::PrefixDialog(PrefixDialogData& data) { return RunPrefixDialog(Owner(form_), data); }

bool QtUiPort::CueSheetDialog(CueSheetDialogData& data) { return RunCueSheetDialog(Owner(form_), data); }

bool QtUiPort::BurnDialog(BurnDialogData& data) { return RunBurnDialog(Owner(form_), data); }

bool QtUiPort::DisplayFormatDialog(DISPLAYFORMAT& format, std::vector<DISPLAYFORMAT>& presets)
{
    return RunDisplayFormatDialog(Owner(form_), format, presets);
}

// The wrapper holds a copy of the original callback, so it can replace SaveNow without calling
// itself. The window's state is stored first, so that the original callback finds it up to date.
// Without a callback nothing is wrapped.
void QtUiPort::SettingsDialog(SettingsDialogData& data)
{
    // "Save settings now" stores the window as it is, as closing the window would.
    if (auto save = data.SaveNow)
        data.SaveNow = [this, save](const SettingsDialogData& now) {
            form_->StoreWindowSettings();
            save(now);
        };
    ShowSettingsDialog(Owner(form_), data);
}

void QtUiPort::ApplyAppearance(const Settings& settings)
{
    form_->View()->ApplyAppearance(settings);
    form_->Player()->ApplyAppearance(settings);
    form_->Edit()->ApplyCueColors(settings);
    // The strip may be missing, so it is checked here and in FindTracksDialog.
    if (QWidget* strip = form_->Waveform())
        strip->update();  // the marker colours
}

bool QtUiPort::GenCuesDialog(GenCuesDialogData& data) { return RunGenCuesDialog(Owner(form_), data); }

bool QtUiPort::OffsetDialog(OffsetDialogData& data) { return RunOffsetDialog(Owner(form_), data); }

bool QtUiPort::FileInfoDialog(FileInfoDialogData& data) { return RunFileInfoDialog(Owner(form_), data); }

bool QtUiPort::CheckReportDialog(CheckReportDialogData& data) { return RunCheckReportDialog(Owner(form_), data); }

bool QtUiPort::FindTracksDialog(FindTracksDialogData& data)
{
    // The dialog object outlives the call and serves the next one. QPointer turns null when the
    // dialog is deleted, for instance along with the parent it was first given, and a new one is
    // then built.
    static QPointer<TFormFindTracks> form;
    if (!form)
        form = new TFormFindTracks(Owner(form_));
    WaveformStrip* strip = form_->Waveform();
    // Set at each call, since the reused dialog would otherwise keep the callback of the previous
    // run.
    form->Preview = [strip](const std::vector<int64_t>& frames) {
        if (strip)
            strip->ShowPreview(frames);
    };
    QMetaObject::Connection rescan;
    // The proposed cues are seen on the whole file, beside the dialog, not under it.
    const double first = strip ? strip->FirstFrame() : 0, fpp = strip ? strip->FramesPerPixel() : 1;
    // Clears the rectangle left by an earlier run, which would be wrong if the strip is hidden
    // now.
    form->KeepClear = QRect();
    if (strip && strip->isVisible()) {
        // Lets the dialog recount when the strip's summary changes while it is open. Connected
        // only for a visible strip.
        rescan = QObject::connect(strip, &WaveformStrip::summaryChanged, form, &TFormFindTracks::UpdateCount);
        strip->ShowWholeFile();
        form->KeepClear = QRect(strip->mapToGlobal(QPoint(0, 0)), strip->size());
    }
    const bool ok = RunFindTracksDialog(form, data);
    // The dialog is reused, so a connection left in place would add one more UpdateCount per
    // signal with each run. If none was made, this does nothing.
    QObject::disconnect(rescan);
    // Puts back the scroll position and zoom read before ShowWholeFile changed them, whether the
    // dialog was accepted or not.
    if (strip)
        strip->SetView(first, fpp);
    return ok;
}

bool QtUiPort::Progress(const std::string& title, int64_t done, int64_t total)
{
    return progress_.Show(Owner(form_), title, done, total);
}

void QtUiPort::ShowReport(const std::string& title, const std::string& text)
{
    RunReportDialog(Owner(form_), title, text);
}

bool QtUiPort::DiscIssuesDialog(const std::vector<std::string>& issues)
{
    return RunDiscIssuesDialog(Owner(form_), issues);
}

bool QtUiPort::SplitDialog(SplitDialogData& data)
{
    // Kept between calls like the find dialog; the null check rebuilds it after its parent has
    // taken it down.
    static QPointer<TFormSplit> form;
    if (!form)
        form = new TFormSplit(Owner(form_));
    return RunSplitDialog(form, data);
}

bool QtUiPort::JoinDialog(JoinDialogData& data)
{
    static QPointer<TFormJoin> form;
    if (!form)
        form = new TFormJoin(Owner(form_));
    return RunJoinDialog(form, data);
}

void QtUiPort::RunJob(const std::string& title, std::function<void(JobContext&)> work, std::function<void()> done,
                      bool wait)
{
    // Started without waiting, the job goes on after this function returns, so the window is on
    // the heap and what work and done refer to must live until they have run.
    auto* window = new TFormJobProgress(Owner(form_), StoredToQString(title));
    QEventLoop loop;
    // Connected before Start so that the signal is not missed. quit only ends a loop that is
    // already running, so jobFinished has to arrive through the event loop, after Start has
    // returned.
    if (wait)
        QObject::connect(window, &TFormJobProgress::jobFinished, &loop, &QEventLoop::quit);
    window->Start(std::move(work), std::move(done));
    // A nested loop: the window keeps painting and other events are handled while the caller
    // waits, so application state can change before RunJob returns.
    if (wait)
        loop.exec();
}
