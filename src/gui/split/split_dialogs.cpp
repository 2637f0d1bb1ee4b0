/*
 * Builds two modal dialogs, one for splitting audio into track files and one for joining files,
 * and a non-modal window that runs a job on a thread of its own. Both dialogs are filled from a
 * data struct, refresh their message as the user edits, disable OK while there is a problem, and
 * are read back only when accepted. The progress window shares a locked report with its worker:
 * the worker writes it and a timer on the GUI thread reads it. Cancelling only sets a flag; the
 * window goes away once the work has returned.
 */
#include "gui/split/split_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <mutex>

#include "gui/common/dialog_placement.h"
#include "gui/common/qt_text.h"

namespace {
// A label for a field: its buddy, and the field's name for screen readers.
QLabel* LabelFor(QWidget* parent, const QString& caption, QWidget* field)
{
    auto* label = new QLabel(caption, parent);
    label->setBuddy(field);
    // The & and the colon serve the eye only: "FLAC &level:" is read out as "FLAC level".
    field->setAccessibleName(QString(caption).remove('&').remove(':'));
    return label;
}

// Hands back the same widget with its own type, so a member can be created, named and given a
// tooltip in one expression.
template <class W>
W* Named(W* w, const char* name, const char* hint = nullptr)
{
    w->setObjectName(name);
    if (hint)
        w->setToolTip(hint);
    return w;
}

// Fills in the caller's two button pointers. UpdatePreview and UpdateProblem use ButtonOK, so
// neither may run before this has been called. The roles, not the captions, decide which button
// accepts and which rejects.
QDialogButtonBox* OkCancel(QDialog* d, const QString& ok, QPushButton*& okButton, QPushButton*& cancelButton)
{
    auto* box = new QDialogButtonBox(d);
    okButton = Named(box->addButton(ok, QDialogButtonBox::AcceptRole), "ButtonOK");
    cancelButton = Named(box->addButton("Cancel", QDialogButtonBox::RejectRole), "ButtonCancel");
    okButton->setDefault(true);
    QObject::connect(box, &QDialogButtonBox::accepted, d, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, d, &QDialog::reject);
    return box;
}
}  // namespace

// Signals are connected last, when all the widgets exist. Preview is still empty here, so nothing
// is listed until it has been set and SetFields runs.
TFormSplit::TFormSplit(QWidget* parent) : QDialog(parent)
{
    setObjectName("FormSplit");
    setWindowTitle("Split into track files");
    ComboBoxTemplate = Named(new QComboBox(this), "ComboBoxTemplate",
                             "%n track number, %t label, %A album title, %P album performer; .wav or .flac");
    ComboBoxTemplate->setEditable(true);
    // Enter would otherwise add the typed template to the list. The entries are only suggestions;
    // Fields() reads the edit text.
    ComboBoxTemplate->setInsertPolicy(QComboBox::NoInsert);
    ComboBoxTemplate->addItems({"%n - %t.wav", "%n - %t.flac", "%P - %A - %n - %t.flac"});
    EditFolder = Named(new QLineEdit(this), "EditFolder", "Where the track files go");
    ButtonBrowse = Named(new QPushButton("&Browse...", this), "ButtonBrowse");
    ButtonBrowse->setAccessibleName("Browse for the folder");

    auto* gaps = new QGroupBox("Audio between cue ranges", this);
    // Having the group box as their common parent makes the three buttons exclude one another, so
    // checking one unchecks the others.
    RadioButtonSkipGaps = Named(new QRadioButton("S&kip it", gaps), "RadioButtonSkipGaps");
    RadioButtonGapFiles = Named(new QRadioButton("Keep each gap as a file of its &own", gaps), "RadioButtonGapFiles");
    RadioButtonJoinGaps = Named(new QRadioButton("&Join each gap to the track before it", gaps), "RadioButtonJoinGaps");
    auto* gapLayout = new QVBoxLayout(gaps);
    for (QRadioButton* b : {RadioButtonSkipGaps, RadioButtonGapFiles, RadioButtonJoinGaps})
        gapLayout->addWidget(b);

    CheckBoxSnap =
        Named(new QCheckBox("Move each cut to the nearest &quiet point (within 5 ms)", this), "CheckBoxSnap");
    CheckBoxCdFrames = Named(new QCheckBox("Round cuts to &CD frames (1/75 s)", this), "CheckBoxCdFrames");
    SpinEditFlacLevel = Named(new QSpinBox(this), "SpinEditFlacLevel", "0 fastest, 8 smallest");
    SpinEditFlacLevel->setRange(0, 8);

    ListFiles = Named(new QTreeWidget(this), "ListFiles");
    ListFiles->setHeaderLabels({"File", "Start", "Length"});
    ListFiles->setRootIsDecorated(false);
    ListFiles->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    ListFiles->setMinimumSize(480, 200);
    LabelProblem = Named(new QLabel(this), "LabelProblem");
    LabelProblem->setWordWrap(true);

    auto* form = new QGridLayout;
    form->addWidget(LabelFor(this, "&Names:", ComboBoxTemplate), 0, 0);
    form->addWidget(ComboBoxTemplate, 0, 1, 1, 2);
    form->addWidget(LabelFor(this, "&Folder:", EditFolder), 1, 0);
    form->addWidget(EditFolder, 1, 1);
    form->addWidget(ButtonBrowse, 1, 2);
    form->addWidget(LabelFor(this, "FLAC &level:", SpinEditFlacLevel), 2, 0);
    form->addWidget(SpinEditFlacLevel, 2, 1, Qt::AlignLeft);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(gaps);
    layout->addWidget(CheckBoxSnap);
    layout->addWidget(CheckBoxCdFrames);
    layout->addWidget(LabelFor(this, "Files to be &made:", ListFiles));
    layout->addWidget(ListFiles, 1);
    layout->addWidget(LabelProblem);
    layout->addWidget(OkCancel(this, "&Split", ButtonOK, ButtonCancel));

    connect(ComboBoxTemplate, &QComboBox::currentTextChanged, this, &TFormSplit::UpdatePreview);
    // A change of radio button toggles two of them, so UpdatePreview runs twice; the list is
    // rebuilt whole each time, so the result is the same. The FLAC level is not connected, so a
    // preview that depended on it would go stale.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
             RadioButtonSkipGaps, RadioButtonGapFiles, RadioButtonJoinGaps, CheckBoxSnap, CheckBoxCdFrames})
        connect(b, &QAbstractButton::toggled, this, &TFormSplit::UpdatePreview);
    connect(EditFolder, &QLineEdit::textChanged, this, &TFormSplit::UpdatePreview);
    connect(ButtonBrowse, &QPushButton::clicked, this, [this] {
        const QString chosen =
            QFileDialog::getExistingDirectory(this, "Folder for the track files", EditFolder->text());
        // The chooser returns an empty string when cancelled; the folder then stays as it was.
        if (!chosen.isEmpty())
            EditFolder->setText(chosen);
    });
}

// The setters can each trigger UpdatePreview while the form is only half filled. The call at the
// end lists the final state, and is needed when no setter changed anything.
void TFormSplit::SetFields(const SplitFields& f, const std::string& folder)
{
    ComboBoxTemplate->setEditText(StoredToQString(f.Template));
    EditFolder->setText(StoredToQString(folder));
    (f.Gaps == 1 ? RadioButtonGapFiles : f.Gaps == 2 ? RadioButtonJoinGaps : RadioButtonSkipGaps)->setChecked(true);
    CheckBoxSnap->setChecked(f.SnapToZero);
    CheckBoxCdFrames->setChecked(f.CdFrames);
    SpinEditFlacLevel->setValue(f.FlacLevel);
    UpdatePreview();
}

SplitFields TFormSplit::Fields() const
{
    SplitFields f;
    f.Template = QStringToStored(ComboBoxTemplate->currentText());
    // Mirrors SetFields: 1 is a file for each gap, 2 joins gaps to the track before, 0 skips them.
    // SetFields shows other values as Skip, so those come back as 0.
    f.Gaps = RadioButtonGapFiles->isChecked() ? 1 : RadioButtonJoinGaps->isChecked() ? 2 : 0;
    f.SnapToZero = CheckBoxSnap->isChecked();
    f.CdFrames = CheckBoxCdFrames->isChecked();
    f.FlacLevel = SpinEditFlacLevel->value();
    return f;
}

std::string TFormSplit::Folder() const { return QStringToStored(EditFolder->text()); }

void TFormSplit::UpdatePreview()
{
    // RunSplitDialog sets Preview for as long as the dialog runs. Field changes outside that time
    // must stop here, since calling an empty std::function throws.
    if (!Preview)
        return;
    const SplitPreview p = Preview(Fields(), Folder());
    // The tree owns its items, so clear() also deletes those of the previous preview.
    ListFiles->clear();
    for (const SplitPreviewRow& r : p.Rows)
        ListFiles->addTopLevelItem(new QTreeWidgetItem(
            QStringList{StoredToQString(r.Name), QString::fromStdString(r.Start), QString::fromStdString(r.Length)}));
    const QString count =
        p.Rows.size() == 1 ? "1 file will be made." : QString("%1 files will be made.").arg(p.Rows.size());
    LabelProblem->setText(p.Problem.empty() ? count : StoredToQString(p.Problem));
    // An empty list blocks the Split button even without a problem; the label then reads "0 files
    // will be made."
    ButtonOK->setEnabled(p.Problem.empty() && !p.Rows.empty());
}

// The form is the caller's and is not deleted here. Preview has to be set before SetFields, whose
// last step lists the files, and is cleared at the end so that the form does not keep a callback
// whose captures may be gone. The data changes only when the dialog is accepted.
bool RunSplitDialog(TFormSplit* form, SplitDialogData& data)
{
    form->Preview = data.Preview;
    form->SetFields(data.Fields, data.Folder);
    const bool ok = form->exec() == QDialog::Accepted;
    if (ok) {
        data.Fields = form->Fields();
        data.Folder = form->Folder();
    }
    form->Preview = nullptr;
    return ok;
}

TFormJoin::TFormJoin(QWidget* parent) : QDialog(parent)
{
    setObjectName("FormJoin");
    setWindowTitle("Join files");
    ListInputs = Named(new QListWidget(this), "ListInputs", "Joined in this order");
    // Several rows can be selected for Remove; Up and Down still move only the current one.
    ListInputs->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ButtonAdd = Named(new QPushButton("&Add...", this), "ButtonAdd");
    ButtonRemove = Named(new QPushButton("&Remove", this), "ButtonRemove");
    ButtonUp = Named(new QPushButton("&Up", this), "ButtonUp");
    ButtonDown = Named(new QPushButton("&Down", this), "ButtonDown");
    EditOutput = Named(new QLineEdit(this), "EditOutput");
    ButtonBrowse = Named(new QPushButton("&Browse...", this), "ButtonBrowse");
    ButtonBrowse->setAccessibleName("Browse for the joined file");
    CheckBoxCueSheet = Named(new QCheckBox("Also write a &cue sheet of the joined file", this), "CheckBoxCueSheet");
    LabelProblem = Named(new QLabel(this), "LabelProblem");
    LabelProblem->setWordWrap(true);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {ButtonAdd, ButtonRemove, ButtonUp, ButtonDown})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* grid = new QGridLayout;
    grid->addWidget(LabelFor(this, "&Files to join:", ListInputs), 0, 0, 1, 2);
    grid->addWidget(ListInputs, 1, 0);
    grid->addLayout(buttons, 1, 1);
    grid->addWidget(LabelFor(this, "&Joined file:", EditOutput), 2, 0, 1, 2);
    grid->addWidget(EditOutput, 3, 0);
    grid->addWidget(ButtonBrowse, 3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(CheckBoxCueSheet);
    layout->addWidget(LabelProblem);
    layout->addWidget(OkCancel(this, "J&oin", ButtonOK, ButtonCancel));

    connect(ButtonAdd, &QPushButton::clicked, this, [this] {
        const QStringList files =
            QFileDialog::getOpenFileNames(this, "Files to join", {}, "WAV Files (*.wav);;All Files (*)");
        ListInputs->addItems(files);
        // Suggests joined.wav beside the first file picked, but only while the field is empty, so
        // a name already entered is kept. The second test covers a cancelled chooser, where
        // front() would have no element to return.
        if (EditOutput->text().isEmpty() && !files.isEmpty())
            EditOutput->setText(QFileInfo(files.front()).dir().filePath("joined.wav"));
    });
    connect(ButtonRemove, &QPushButton::clicked, this, [this] {
        // Deleting a QListWidgetItem also takes it out of its list. selectedItems() returns a list
        // of its own, so the loop is not disturbed as rows vanish.
        qDeleteAll(ListInputs->selectedItems());
    });
    connect(ButtonUp, &QPushButton::clicked, this, [this] { MoveSelected(-1); });
    connect(ButtonDown, &QPushButton::clicked, this, [this] { MoveSelected(1); });
    connect(ButtonBrowse, &QPushButton::clicked, this, [this] {
        const QString chosen =
            QFileDialog::getSaveFileName(this, "Joined file", EditOutput->text(), "WAV Files (*.wav)");
        if (!chosen.isEmpty())
            EditOutput->setText(chosen);
    });
    connect(EditOutput, &QLineEdit::textChanged, this, &TFormJoin::UpdateProblem);
    // Watching the model instead of the buttons covers Add, Remove and the moves alike.
    connect(ListInputs->model(), &QAbstractItemModel::rowsInserted, this, &TFormJoin::UpdateProblem);
    connect(ListInputs->model(), &QAbstractItemModel::rowsRemoved, this, &TFormJoin::UpdateProblem);
}

void TFormJoin::MoveSelected(int by)
{
    const int row = ListInputs->currentRow();
    const int to = row + by;
    // The current row is -1 when there is none. At either end nothing happens: in a list of 3,
    // moving row 2 down gives 3, which is past the last row.
    if (row < 0 || to < 0 || to >= ListInputs->count())
        return;
    // takeItem gives up ownership of the item and insertItem takes it back. Both steps trigger
    // UpdateProblem, first with the file missing and then with the final order, so the message
    // ends up right.
    QListWidgetItem* item = ListInputs->takeItem(row);
    ListInputs->insertItem(to, item);
    // Taking the item out made another row current. Setting it again lets repeated clicks carry
    // the same file further.
    ListInputs->setCurrentRow(to);
}

void TFormJoin::SetData(const JoinDialogData& data)
{
    ListInputs->clear();
    for (const std::string& f : data.Inputs)
        ListInputs->addItem(StoredToQString(f));
    EditOutput->setText(StoredToQString(data.Output));
    CheckBoxCueSheet->setChecked(data.CueSheet);
    // Needed even though the signals are connected: clear() resets the model without rowsRemoved,
    // and setText is silent when the text is unchanged, so empty data could leave an old message
    // standing.
    UpdateProblem();
}

JoinDialogData TFormJoin::Data() const
{
    JoinDialogData d;
    // Reads the rows from top to bottom, so the order on screen is the order of joining.
    for (int i = 0; i < ListInputs->count(); ++i)
        d.Inputs.push_back(QStringToStored(ListInputs->item(i)->text()));
    d.Output = QStringToStored(EditOutput->text());
    d.CueSheet = CheckBoxCueSheet->isChecked();
    return d;
}

// Judges the form as a whole, through the same Data() that RunJoinDialog returns. An empty string
// from JoinProblem means there is nothing to report and enables the Join button.
void TFormJoin::UpdateProblem()
{
    const std::string problem = JoinProblem(Data());
    LabelProblem->setText(StoredToQString(problem));
    ButtonOK->setEnabled(problem.empty());
}

bool RunJoinDialog(TFormJoin* form, JoinDialogData& data)
{
    form->SetData(data);
    const bool ok = form->exec() == QDialog::Accepted;
    // After Cancel or Escape the caller's data stays untouched, whatever was edited in the form.
    if (ok)
        data = form->Data();
    return ok;
}

// What the worker and the window share: the context and the last report.
struct TFormJobProgress::Shared {
    // Lock does not cover this, so Report has to be in place before the worker starts.
    JobContext Context;
    // Guards Latest and Fresh, which the worker writes and Poll reads. Finished is atomic and
    // needs no lock.
    std::mutex Lock;
    JobProgress Latest;
    // True from a report until Poll picks it up. Reports that come faster than the timer overwrite
    // one another, and only the newest is shown.
    bool Fresh = false;
    std::atomic<bool> Finished{false};
};

TFormJobProgress::TFormJobProgress(QWidget* parent, const QString& title)
    : QDialog(parent), shared_(std::make_shared<Shared>())
{
    setObjectName("FormJobProgress");
    setWindowTitle(title);
    setModal(false);
    LabelFile = Named(new QLabel("Starting...", this), "LabelFile");
    ProgressFile = Named(new QProgressBar(this), "ProgressFile");
    ProgressFile->setAccessibleName("This file");
    ProgressAll = Named(new QProgressBar(this), "ProgressAll");
    ProgressAll->setAccessibleName("All files");
    // The amounts are 64-bit while QProgressBar takes an int, so both bars run in thousandths and
    // Poll scales to them.
    for (QProgressBar* bar : {ProgressFile, ProgressAll})
        bar->setRange(0, 1000);
    ButtonCancel = Named(new QPushButton("Cancel", this), "ButtonCancel");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelFile);
    layout->addWidget(ProgressFile);
    layout->addWidget(new QLabel("All files:", this));
    layout->addWidget(ProgressAll);
    layout->addWidget(ButtonCancel, 0, Qt::AlignRight);
    setMinimumWidth(420);
    connect(ButtonCancel, &QPushButton::clicked, this, &TFormJobProgress::reject);
}

// Destroying a std::thread that is still joinable ends the program, so the worker is joined here.
// Cancel is set first to shorten the wait, during which the GUI thread is blocked. After a normal
// end Poll has already joined, and joinable() is false.
TFormJobProgress::~TFormJobProgress()
{
    shared_->Context.Cancel = true;
    if (worker_.joinable())
        worker_.join();
}

// Call it once per window: assigning to worker_ while it is joinable ends the program. The
// callbacks are stored before the thread starts, so the worker never meets them half set.
void TFormJobProgress::Start(std::function<void(JobContext&)> work, std::function<void()> done)
{
    done_ = std::move(done);
    std::shared_ptr<Shared> shared = shared_;
    // Captures a raw pointer because Report lives inside Shared: a shared_ptr here would make
    // Shared own itself and never be freed. The worker's own shared_ptr keeps the object alive
    // while reports arrive.
    shared->Context.Report = [raw = shared.get()](const JobProgress& p) {
        std::lock_guard<std::mutex> hold(raw->Lock);
        raw->Latest = p;
        raw->Fresh = true;
    };
    // Finished is set last, so once Poll sees it the join has next to nothing to wait for. No
    // exception may leave work, as one escaping a thread function ends the program.
    worker_ = std::thread([shared, work = std::move(work)] {
        work(shared->Context);
        shared->Finished = true;
    });
    // Widgets may be touched only on the GUI thread, so the worker's reports are fetched from
    // here, 20 times a second.
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &TFormJobProgress::Poll);
    timer->start(50);
    show();
}

// Leaves out QDialog::reject(), so the window stays open until Poll finds the worker finished.
// Poll shows no more reports once Cancel is set, which keeps this text in place.
void TFormJobProgress::reject()
{
    shared_->Context.Cancel = true;
    ButtonCancel->setEnabled(false);
    LabelFile->setText("Cancelling after the current block...");
}

void TFormJobProgress::Poll()
{
    JobProgress p;
    bool fresh = false;
    {
        std::lock_guard<std::mutex> hold(shared_->Lock);
        // Takes the flag and clears it in one go. The report is copied too, so the lock is
        // released before any widget is updated and the worker is not held up.
        std::swap(fresh, shared_->Fresh);
        p = shared_->Latest;
    }
    // Multiplying first keeps the fraction: 1 of 3 gives 1000 / 3 = 333, where dividing first
    // would give 0. A total of zero gives 0 instead of a division by zero.
    const auto permille = [](int64_t done, int64_t total) { return total > 0 ? int(done * 1000 / total) : 0; };
    if (fresh && !shared_->Context.Cancel) {
        // File counts from zero, so File 0 with Files 3 reads "(1 of 3)".
        LabelFile->setText(QString("%1 (%2 of %3)").arg(StoredToQString(p.FileName)).arg(p.File + 1).arg(p.Files));
        ProgressFile->setValue(permille(p.FileDone, p.FileTotal));
        ProgressAll->setValue(permille(p.Done, p.Total));
    }
    if (!shared_->Finished)
        return;
    // The thread is joined and the timer stopped before done_ is called. If done_ runs an event
    // loop, another tick would come back here and join a second time, which throws.
    worker_.join();
    findChild<QTimer*>()->stop();
    hide();
    if (done_)
        done_();
    emit jobFinished();
    // This method still runs inside the timer's signal, so deletion has to wait for the event
    // loop. The window must therefore be created with new, and pointers to it are not to be used
    // after jobFinished.
    deleteLater();
}
