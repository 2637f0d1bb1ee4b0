/*
 * Builds the two text dialogs and the progress dialog. Both text dialogs put stored bytes through
 * StoredToQString into the same kind of read-only box, and each Run function creates its dialog on
 * the stack, fills it and blocks in exec until the user closes it. ProgressShower instead keeps
 * its dialog between calls: the caller repeats Show with rising counts, a false return tells it to
 * stop, and a call with done >= total takes the dialog down.
 */
#include "gui/common/report_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/common/dialog_placement.h"
#include "gui/common/qt_text.h"

namespace {
QPlainTextEdit* ReadOnlyText(QWidget* parent, const char* name, const char* accessibleName)
{
    auto* t = new QPlainTextEdit(parent);
    t->setObjectName(name);
    // setReadOnly sets the interaction flags itself, so the flags below have to come after it.
    t->setReadOnly(true);
    // Keyboard users can still select and copy in it; Tab leaves it.
    t->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    t->setTabChangesFocus(true);
    t->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Without wrapping, columns lined up with spaces stay aligned; long lines scroll sideways.
    t->setLineWrapMode(QPlainTextEdit::NoWrap);
    t->setAccessibleName(accessibleName);
    t->setMinimumSize(560, 220);
    return t;
}
}  // namespace

ReportDialog::ReportDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName("FormReport");
    Text = ReadOnlyText(this, "MemoReport", "Report");
    ButtonCopy = new QPushButton("&Copy", this);
    ButtonCopy->setObjectName("ButtonCopyReport");
    ButtonCopy->setToolTip("Copy the whole text to the clipboard");
    ButtonClose = new QPushButton("C&lose", this);
    ButtonClose->setObjectName("ButtonCloseReport");
    ButtonClose->setDefault(true);
    // Takes the whole text whatever is selected in the box.
    connect(ButtonCopy, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(Text->toPlainText()); });
    connect(ButtonClose, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Text);
    layout->addLayout(ButtonRow({ButtonCopy, ButtonClose}));
}

void ReportDialog::SetReport(const std::string& title, const std::string& text)
{
    setWindowTitle(StoredToQString(title));
    Text->setPlainText(StoredToQString(text));
}

DiscIssuesDialog::DiscIssuesDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName("FormDiscIssues");
    setWindowTitle("Check CD");
    auto* label = new QLabel("A CD made from this cue sheet would break these rules:", this);
    List = ReadOnlyText(this, "MemoDiscIssues", "CD rules broken");
    label->setBuddy(List);
    ButtonBack = new QPushButton("&Go back", this);
    ButtonBack->setObjectName("ButtonDiscIssuesBack");
    ButtonBack->setToolTip("Back to the cue sheet options");
    // Enter goes back, and Esc rejects as well, so going on takes a deliberate choice.
    ButtonBack->setDefault(true);
    ButtonAccept = new QPushButton("&Save anyway", this);
    ButtonAccept->setObjectName("ButtonDiscIssuesAccept");
    connect(ButtonBack, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonAccept, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(List);
    layout->addLayout(ButtonRow({ButtonAccept, ButtonBack}));
}

void DiscIssuesDialog::SetIssues(const std::vector<std::string>& issues)
{
    QString text;
    for (const std::string& i : issues)
        text += StoredToQString(i) + "\n";
    List->setPlainText(text);
}

void RunReportDialog(QWidget* parent, const std::string& title, const std::string& text)
{
    ReportDialog dialog(parent);
    dialog.SetReport(title, text);
    dialog.exec();
}

bool RunDiscIssuesDialog(QWidget* parent, const std::vector<std::string>& issues)
{
    DiscIssuesDialog dialog(parent);
    dialog.SetIssues(issues);
    return dialog.exec() == QDialog::Accepted;
}

bool ProgressShower::Show(QWidget* parent, const std::string& title, int64_t done, int64_t total)
{
    if (done >= total) {
        if (dialog_)
            dialog_->deleteLater();
        // deleteLater leaves the object alive until the event loop runs, so the pointer is cleared
        // by hand; otherwise a new task could pick up the old dialog.
        dialog_.clear();
        return true;
    }
    if (!dialog_) {
        dialog_ = new QProgressDialog(StoredToQString(title), "Cancel", 0, 1000, parent);
        dialog_->setObjectName("ProgressDialog");
        dialog_->setWindowModality(Qt::WindowModal);
        // A task that is over within 400 ms shows no dialog.
        dialog_->setMinimumDuration(400);
        dialog_->setAutoClose(false);
        dialog_->setAutoReset(false);
    }
    // Scaled to thousandths in 64 bits before the cast to int: 250 of 400 gives 625. As done <
    // total here, a positive total gives 999 at most.
    dialog_->setValue(total > 0 ? int(done * 1000 / total) : 0);
    // The long task holds the thread, so a click on Cancel is only noticed when events are run
    // here.
    QCoreApplication::processEvents();
    return !dialog_->wasCanceled();
}
