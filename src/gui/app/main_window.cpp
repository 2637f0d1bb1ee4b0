/*
 * Assembles the main window around one App and carries it from start-up to shutdown. The
 * constructor makes the pages, the splitter and the status bar first, then BuildMenus adds the
 * items, strip, editing connections, buttons and player that rest on them. The first show queues
 * FormShow, which starts the core, puts its settings on the widgets and runs the command line.
 * User actions arrive as signals, and the handlers pass them to core commands, usually after
 * storing what is still being typed on the edit page. Window state lives in the App's Config, read
 * by ApplyWindowSettings and written back by StoreWindowSettings on closing.
 */
#include "gui/app/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSlider>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <algorithm>
#include <exception>
#include <functional>

#include "commands/dispatch.h"
#include "commands/editing.h"
#include "gui/common/qt_text.h"
#include "commands/view_output.h"
#include "gui/edit/cue_grid_model.h"
#include "gui/edit/edit_page.h"
#include "gui/player/player_controls.h"
#include "gui/common/button_keys.h"
#include "gui/common/elided_label.h"
#include "gui/view/view_page.h"
#include "gui/wave/waveform_strip.h"

// Catches what derives from std::exception and reads its text as UTF-8; anything else thrown
// passes on to the caller. Handlers connected to signals need this because Qt does not support
// exceptions leaving a slot.
void Guarded(QWidget* owner, const std::function<void()>& command)
{
    try {
        command();
    } catch (const std::exception& e) {
        QMessageBox::critical(owner, "Error", QString::fromUtf8(e.what()));
    }
}

// app_ points into services_, so the class must declare services_ before app_: members are
// initialised in the order of their declaration, not in the order listed here.
TForm1::TForm1(std::unique_ptr<WindowServices> services, const QStringList& arguments, const QString& settingsPath)
    : arguments_(arguments), settingsPath_(settingsPath), services_(std::move(services)),
      app_(&services_->Document)
{
    setObjectName("Form1");
    setWindowTitle("Sonomarkrix");
    resize(709, 519);
    setAcceptDrops(true);
    services_->Ui.Attach(*this);
    setWindowTitle(StoredToQString(app_->BaseTitle));

    pages_ = new QTabWidget(this);
    pages_->setObjectName("PageControl");
    pages_->setAccessibleName("Pages");
    viewPage_ = new ViewPage(pages_);
    viewPage_->setObjectName("TabSheetView");
    editPage_ = new EditPage(pages_);
    editPage_->setObjectName("TabSheetEdit");
    pages_->addTab(viewPage_, "View");
    pages_->addTab(editPage_, "Edit");
    // The window owns both panels and the App gets plain pointers to them, which the destructor
    // takes back before the panels are destroyed.
    viewPanel_ = std::make_unique<QtViewPanel>(*viewPage_, app_->Config);
    editPanel_ = std::make_unique<QtEditPanel>(*editPage_);
    app_->AttachPanels(viewPanel_.get(), editPanel_.get());
    connect(viewPage_, &ViewPage::selectionChanged, this, [this] { app_->RefreshCommandState(); });
    connect(editPage_, &EditPage::copyRowsRequested, this,
            [this] { Guarded(this, [this] { CopyGridRows(*app_, editPage_->SelectedRows()); }); });

    // Has to come before the layout takes buttonPanel_ and before BuildMenus, whose buttons and
    // player become its children.
    BuildPanels();
    auto* central = new QWidget(this);
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The strip above the pages, as tall as the user drags it.
    splitter_ = new QSplitter(Qt::Vertical, central);
    splitter_->setObjectName("SplitterWaveform");
    splitter_->setChildrenCollapsible(false);
    // The pages hold index 0 until PlaceWaveform inserts the strip in front of them.
    splitter_->addWidget(pages_);
    layout->addWidget(splitter_, 1);
    layout->addWidget(buttonPanel_);
    setCentralWidget(central);

    countPanel_ = new QLabel("0 Cues loaded", this);
    countPanel_->setObjectName("StatusBarPanel0");
    countPanel_->setMinimumWidth(150);
    messagePanel_ = new ElidedLabel(this);
    messagePanel_->setObjectName("StatusBarPanel1");
    statusBar()->setObjectName("StatusBar");
    statusBar()->addWidget(countPanel_);
    statusBar()->addWidget(messagePanel_, 1);
    audioPanel_ = new ElidedLabel(this);
    audioPanel_->setObjectName("StatusBarPanelAudio");
    statusBar()->addPermanentWidget(audioPanel_);
    // Lets eventFilter see the bar's resizes. FitStatusPanels uses all three labels without
    // checking them, so they are created first.
    statusBar()->installEventFilter(this);

    // Needs the pages, splitter_ and buttonPanel_. It also runs before the search for text fields
    // below, which finds just the fields that exist at that moment.
    BuildMenus();

    // A text field would take a dropped file's address as text; files go to the window.
    for (QLineEdit* field : findChildren<QLineEdit*>())
        field->installEventFilter(this);
}

// Members are destroyed before the QWidget base deletes the child widgets, so the pages would
// outlive the document in services_. Whatever reads the App is therefore released or deleted here
// by hand.
TForm1::~TForm1()
{
    // The pages read the document's lines and list where they are: they let go first.
    viewPage_->Release();
    editPage_->Model->SetRows({});
    // The player stops and closes its device while the document still exists.
    delete player_;
    // viewPanel_ and editPanel_ go before services_, being declared after it. Without this call
    // the App would hold dangling pointers while it is destroyed itself.
    app_->AttachPanels(nullptr, nullptr);
    app_->Waveform = nullptr;
    delete waveform_;
}

// The window owns the action whether or not there is a menu. With a null menu it exists through
// its key and its object name alone.
QAction* TForm1::AddAction(QMenu* menu, const char* name, const QString& caption, const QKeySequence& key)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    if (!key.isEmpty()) {
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    if (menu)
        menu->addAction(action);
    addAction(action);  // shortcuts work even where the menu is hidden
    return action;
}

// The button sits at height top within buttonPanel_, which must exist. A hint such as "Open file
// (Ctrl+O)" gives the accessible name "Open file"; a hint without " (" is used whole. With a null
// action the click stays unconnected, and the caller has to connect it.
QPushButton* TForm1::AddButton(const char* name, const QString& caption, const QString& hint, int top,
                               QAction* action)
{
    auto* button = new QPushButton(caption, buttonPanel_);
    button->setObjectName(name);
    button->setToolTip(hint);
    // The captions repeat in pairs (WAV, SMX, ...): a screen reader names the command,
    // the hint without its key.
    button->setAccessibleName(hint.section(" (", 0, 0));
    button->setGeometry(6, top, 75, 25);
    // Reached with Tab, but a click leaves the focus where the user works.
    button->setFocusPolicy(Qt::TabFocus);
    PressWithKeyboard(button);
    if (action)
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
    return button;
}

void TForm1::BuildPanels()
{
    buttonPanel_ = new QWidget(this);
    buttonPanel_->setObjectName("PanelButtons");
    // Fits the geometry set in AddButton: 6 pixels of margin, 75 of button and 6 of margin make
    // 87.
    buttonPanel_->setFixedWidth(87);
}

// Looks its menu items up by name, so the command table's items must have been added before. The
// check marks are set ahead of connecting toggled, so the initial state does not run the handlers.
void TForm1::BuildWaveform()
{
    waveform_ = new WaveformStrip(*app_, this);
    app_->Waveform = waveform_;
    waveform_->BeforeCommand = [this] { editPage_->CommitFields(); };
    menuShowWaveform_ = Action("MenuShowWaveform");
    menuShowWaveform_->setChecked(app_->Config.ShowWaveform);
    connect(menuShowWaveform_, &QAction::toggled, this, [this](bool on) {
        app_->Config.ShowWaveform = on;
        PlaceWaveform();
        ScanShownWaveform(*app_);
    });
    menuShowLoudness_ = Action("MenuShowLoudness");
    menuShowLoudness_->setChecked(app_->Config.ShowLoudnessColumns);
    editPage_->ShowLoudnessColumns(app_->Config.ShowLoudnessColumns);
    connect(menuShowLoudness_, &QAction::toggled, this, [this](bool on) {
        app_->Config.ShowLoudnessColumns = on;
        editPage_->ShowLoudnessColumns(on);
    });
    // The same cue current in the grid, the view and the strip, whichever moved it.
    connect(waveform_, &WaveformStrip::cueSelected, this, [this](int index) {
        editPage_->SetCurrentRow(index);
        const RenderedView& view = app_->CurrentView();
        // CueFirstLine gives, for a cue, its first line in the rendered text. An index of -1, or
        // one past the end of the list, leaves the caret where it is.
        if (index >= 0 && size_t(index) < view.CueFirstLine.size()) {
            CueTextView* text = viewPage_->TextEdit();
            text->SetCaret({view.CueFirstLine[size_t(index)], 0});
            text->EnsureVisible({view.CueFirstLine[size_t(index)], 0});
        }
        waveform_->ShowCurrentCue(index);
    });
    connect(editPage_, &EditPage::selectedCueChanged, waveform_, &WaveformStrip::ShowCurrentCue);
    connect(viewPage_, &ViewPage::selectionChanged, this, [this] { waveform_->ShowCurrentCue(CueUnderCaret(*app_)); });
    PlaceWaveform();
}

// On the first call indexOf gives -1, so the strip is inserted at 0 and the pages move to 1. Later
// calls find it at 0 and just change its visibility. Stretch 0 against 1 lets the strip keep its
// height while the pages take up a change of window size.
void TForm1::PlaceWaveform()
{
    if (splitter_->indexOf(waveform_) != 0) {
        splitter_->insertWidget(0, waveform_);
        splitter_->setStretchFactor(0, 0);
        splitter_->setStretchFactor(1, 1);
    }
    waveform_->setVisible(app_->Config.ShowWaveform);
}

// Example with nothing stored, a window 600 high and a splitter 560 high: total is max(560, 520) =
// 560 and the strip gets 600 / 3 = 200, within the upper limit of 560 - 120 = 440. The pages get
// 560 - 200 = 360.
void TForm1::SizeWaveform()
{
    // Stored, or a third of the window.
    const int total = std::max(splitter_->height(), height() - 80);
    const int strip = app_->Config.WaveformHeight > 0 ? app_->Config.WaveformHeight : height() / 3;
    splitter_->setSizes({std::clamp(strip, waveform_->minimumHeight(), std::max(total - 120, 60)),
                         std::max(total - strip, 120)});
}

void TForm1::ConnectEditing()
{
    // What the edit page offers depends on its current cue: the core decides it.
    connect(editPage_, &EditPage::selectedCueChanged, this, [this] { app_->RefreshCommandState(); });
    App& app = *app_;
    // Commands on the current row; the panel's typing is stored first.
    const auto onRow = [this](std::function<void(int)> command) {
        return [this, command] {
            // The row is read when the command runs, after the commit, and not when the connection
            // is made.
            editPage_->CommitFields();
            Guarded(this, [&] { command(editPage_->CurrentRow()); });
        };
    };
    // F8 to F10 act on the Edit page only.
    const auto onEditPage = [this](std::function<void()> command) {
        // The menu items' keys work in the whole window, so the page is checked at the time of the
        // call; on another page the key does nothing.
        return [this, command] {
            if (pages_->currentWidget() == editPage_)
                command();
        };
    };
    const auto setBegin = onRow([&app](int row) { SetCueBoundary(app, row, CueBoundary::Begin); });
    const auto setEnd = onRow([&app](int row) { SetCueBoundary(app, row, CueBoundary::End); });
    // Ignores the row; it goes through onRow for the commit and the error message.
    const auto add = onRow([&app](int) { AddCueAtPosition(app); });
    connect(Action("MenuSetBegin"), &QAction::triggered, this, onEditPage(setBegin));
    connect(Action("MenuSetEnd"), &QAction::triggered, this, onEditPage(setEnd));
    connect(Action("MenuAddCue"), &QAction::triggered, this, onEditPage(add));
    // These requests come from the edit page itself, so they use the commands without the page
    // check.
    connect(editPage_, &EditPage::cueBoundaryRequested, this,
            [setBegin, setEnd](bool begin) { begin ? setBegin() : setEnd(); });
    connect(editPage_, &EditPage::addCueRequested, this, add);
    // Like onRow, but for commands that take the whole selection instead of the current row.
    const auto onRows = [this](std::function<void(std::vector<int>)> command) {
        return [this, command] {
            editPage_->CommitFields();
            Guarded(this, [&] { command(editPage_->SelectedRows()); });
        };
    };
    connect(editPage_, &EditPage::duplicateCueRequested, this, onRows([&app](auto rows) { DuplicateCues(app, rows); }));
    connect(editPage_, &EditPage::deleteCueRequested, this, onRows([&app](auto rows) { DeleteCues(app, rows); }));
    // Steps and field visits: the page already knows which field it leaves.
    connect(editPage_, &EditPage::cueStepRequested, this, [this, &app](bool begin, bool up) {
        Guarded(this, [&] {
            const int row = editPage_->SelectedCue();
            begin ? StepCueBegin(app, row, up) : StepCueEnd(app, row, up);
        });
    });
    connect(editPage_, &EditPage::cueSteppingEnded, this, [this, &app] { Guarded(this, [&] { EndCueStepping(app); }); });
    connect(editPage_, &EditPage::cueFieldLeft, this, [this, &app](CueField field, const QString& text) {
        Guarded(this, [&] { SetCueField(app, editPage_->SelectedCue(), field, QStringToStored(text)); });
    });
    connect(editPage_, &EditPage::cueTimeTyped, this, [this, &app](CueTime time, const QString& text) {
        Guarded(this, [&] {
            if (!SetCueTime(app, editPage_->SelectedCue(), time, QStringToStored(text)))
                editPage_->ShowSelectedCue();  // refused: the field shows the cue's time again
        });
    });
    // After the cell's editor has closed, so that a message cannot close it a second time.
    connect(editPage_, &EditPage::cueCellEdited, this,
            [this](int row, int column, const QString& text) { EditCell(row, column, text); }, Qt::QueuedConnection);
    connect(editPage_, &EditPage::cueTimesStepChosen, this, [&app](int increment, const QString& unit) {
        // Goes straight into Config; ApplyWindowSettings hands the same two values back to the
        // page at start-up.
        app.Config.CueTimesIncrement = increment;
        app.Config.CueTimesUnit = unit.toStdString();
    });
}

void TForm1::EditCell(int row, int column, const QString& text)
{
    // Typing pending in the panel is stored ahead of the cell's text, so the cell's edit is the
    // last one written if both concern the same field.
    editPage_->CommitFields();
    Guarded(this, [&] {
        App& app = *app_;
        const std::string stored = QStringToStored(text);
        switch (column) {
        case CueGridModel::ColType: SetCueField(app, row, CueField::Type, stored); return;
        case CueGridModel::ColLabel: SetCueField(app, row, CueField::Label, stored); return;
        case CueGridModel::ColNote: SetCueField(app, row, CueField::Note, stored); return;
        default: break;
        }
        // Any column that is not Begin or End counts as Length here. A further text column needs
        // its own case in the switch, or its text would be taken as a time.
        const CueTime time = column == CueGridModel::ColBegin ? CueTime::Begin
                             : column == CueGridModel::ColEnd ? CueTime::End
                                                              : CueTime::Length;
        SetCueTime(app, row, time, stored);  // a refusal leaves the cell as it was
    });
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // A window can be shown many times, for instance after being hidden; start-up is queued for
    // the first time alone.
    if (!shown_) {
        shown_ = true;
        // Once the event loop runs, so that "-x" really ends the program.
        QTimer::singleShot(0, this, [this] { FormShow(); });
    }
}

// Start comes first because the steps after it read Config, and the command line comes last so
// that it runs with the settings in place. started_ is separate from shown_ because this method is
// public: a direct call makes the queued one return at once.
void TForm1::FormShow()
{
    if (started_)
        return;
    started_ = true;
    std::string path = settingsPath_.isEmpty()
                           ? SettingsFilePath(QCoreApplication::applicationDirPath().toStdString())
                           : settingsPath_.toStdString();
    app_->Start(path);
    player_->ApplyAppearance(app_->Config);
    ApplyWindowSettings();
    std::vector<std::string> args;
    for (const QString& a : arguments_)
        args.push_back(a.toStdString());
    ProcessCommandLine(*app_, args);
    // Queued, so the window closes after this method has returned. It still passes through
    // closeEvent, where CloseQuery can refuse.
    if (app_->CloseRequested)
        QTimer::singleShot(0, this, &QWidget::close);
}

void TForm1::ApplyWindowSettings()
{
    const Settings& c = app_->Config;
    // RestWinPos covers size, position and state; the page, columns, colours and strip below are
    // applied regardless.
    if (c.RestWinPos) {
        if (c.WindowWidth > 0 && c.WindowHeight > 0)
            resize(c.WindowWidth, c.WindowHeight);
        // A stored position of 0, 0 counts as none and leaves the placement alone.
        if (c.WindowPosLeft != 0 || c.WindowPosTop != 0)
            move(c.WindowPosLeft, c.WindowPosTop);
        // Set after size and position, so that leaving the minimised or maximised state returns to
        // them. The codes 1 and 2 are those StoreWindowSettings writes.
        if (c.WindowState == 1)
            showMinimized();
        else if (c.WindowState == 2)
            showMaximized();
    }
    if (c.TabIndexCueList >= 0 && c.TabIndexCueList < pages_->count())
        pages_->setCurrentIndex(c.TabIndexCueList);
    editPage_->ApplyColumnWidths(c);
    editPage_->ApplyCueColors(c);
    menuShowWaveform_->setChecked(c.ShowWaveform);
    ShowSnapChecks();
    // Follows the resize above, since it divides the height the window has now.
    SizeWaveform();
    menuShowLoudness_->setChecked(c.ShowLoudnessColumns);
    // The check mark emits toggled just when it changes, so the page is told directly as well.
    editPage_->ShowLoudnessColumns(c.ShowLoudnessColumns);
    editPage_->ShowCueTimesStep(c.CueTimesIncrement, c.CueTimesUnit);
}

void TForm1::StoreWindowSettings()
{
    Settings& c = app_->Config;
    // While maximised or minimised the window's own rectangle is not the one to restore, so the
    // normal one is stored.
    QRect g = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    c.WindowPosLeft = g.x();
    c.WindowPosTop = g.y();
    c.WindowWidth = g.width();
    c.WindowHeight = g.height();
    // Minimised is tested first: a window minimised from the maximised state can carry both flags,
    // and it is stored as 1.
    c.WindowState = isMinimized() ? 1 : isMaximized() ? 2 : 0;
    c.TabIndexCueList = pages_->currentIndex();
    // A hidden strip has no height worth keeping, so the last stored one stays. This needs the
    // window itself still visible, as isVisible is false for children of a hidden window.
    if (waveform_->isVisible())
        c.WaveformHeight = splitter_->sizes().value(0, c.WaveformHeight);
    editPage_->StoreColumnWidths(c);
}

// The commit comes first so that CloseQuery judges the document with the last typing in it. A
// refusal leaves the window open and its settings unstored; otherwise they are in Config before
// the core's Close runs.
void TForm1::closeEvent(QCloseEvent* event)
{
    editPage_->CommitFields();
    if (!app_->CloseQuery()) {
        event->ignore();
        return;
    }
    StoreWindowSettings();
    app_->Close();
    event->accept();
}

namespace {
// One local file among the addresses is enough; OpenDroppedFiles leaves out the others. Null data
// or data without addresses gives false.
bool HasLocalFiles(const QMimeData* mime)
{
    if (!mime || !mime->hasUrls())
        return false;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile())
            return true;
    return false;
}
}

// Accepts any kind of address, while the filter on text fields asks for a local file. A drop of
// web links alone thus reaches DropFiles as an empty list.
void TForm1::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event)
{
    event->acceptProposedAction();
    OpenDroppedFiles(event->mimeData());
}

void TForm1::ShowStatusText(const QString& text, bool audioFormat)
{
    (audioFormat ? audioPanel_ : messagePanel_)->SetFullText(text);
    // Needed for either panel, because the message's full width decides how much room the audio
    // panel has.
    FitStatusPanels();
}

// Example: a bar of 700 with a grip of 16, spacing of 26, a count panel of 150 and a message of
// 300 leaves 208. An audio text 260 wide is cut to 208, one 120 wide keeps its 120, and a message
// of 600 makes the rest negative, so the audio panel shrinks to 0.
void TForm1::FitStatusPanels()
{
    // What the count and message panels leave; the size grip and spacing take a little.
    QStatusBar* bar = statusBar();
    const int spacing = 3 * bar->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing) + 8;
    const int grip = isMaximized() ? 0 : 16;
    const int left = bar->width() - grip - spacing - std::max(countPanel_->width(), countPanel_->minimumWidth()) -
                     messagePanel_->FullWidth();
    audioPanel_->setMaximumWidth(std::clamp(left, 0, audioPanel_->FullWidth()));
}

// Serves two kinds of watched object: the status bar, whose resize is noticed and passed on, and
// the text fields, for which the drag and drop cases below are meant.
bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == statusBar()) {
        if (event->type() == QEvent::Resize)
            FitStatusPanels();
        return QMainWindow::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        // Without a local file the event goes on to the field, so dragged text can still be
        // dropped there.
        if (!HasLocalFiles(drag->mimeData()))
            break;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!HasLocalFiles(drop->mimeData()))
            break;
        drop->acceptProposedAction();
        OpenDroppedFiles(drop->mimeData());
        // Returning true stops the event here, so the field never sees the drop and cannot insert
        // the address.
        return true;
    }
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::OpenDroppedFiles(const QMimeData* mime)
{
    std::vector<std::string> paths;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile())
            paths.push_back(QStringToStored(url.toLocalFile()));
    // Typed text is stored before the files are dispatched, so that DropFiles works on the
    // document with it included.
    editPage_->CommitFields();
    Guarded(this, [this, &paths] { DropFiles(*app_, paths); });
}
