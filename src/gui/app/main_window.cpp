#include "gui/app/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <algorithm>
#include <exception>
#include <functional>
#include <initializer_list>

#include "commands/dispatch.h"
#include "commands/editing.h"
#include "commands/help.h"
#include "commands/import_export.h"
#include "commands/view_output.h"
#include "commands/wav_cues.h"
#include "gui/common/qt_text.h"
#include "gui/edit/edit_page.h"
#include "gui/common/button_keys.h"
#include "gui/common/elided_label.h"
#include "commands/find_tracks.h"
#include "gui/player/player_controls.h"
#include "gui/settings/about.h"
#include "gui/view/view_page.h"
#include "gui/wave/waveform_strip.h"

void Guarded(QWidget* owner, const std::function<void()>& command)
{
    try {
        command();
    } catch (const std::exception& e) {
        QMessageBox::critical(owner, "Error", QString::fromUtf8(e.what()));
    }
}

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
    viewPanel_ = std::make_unique<QtViewPanel>(*viewPage_, app_->Config);
    editPanel_ = std::make_unique<QtEditPanel>(*editPage_);
    app_->AttachPanels(viewPanel_.get(), editPanel_.get());
    connect(viewPage_, &ViewPage::selectionChanged, this, [this] { app_->RefreshCommandState(); });
    connect(editPage_, &EditPage::copyRowsRequested, this,
            [this] { Guarded(this, [this] { CopyGridRows(*app_, editPage_->SelectedRows()); }); });

    BuildPanels();
    auto* central = new QWidget(this);
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pages_, 1);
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
    statusBar()->installEventFilter(this);

    BuildMenus();

    // A text field would take a dropped file's address as text; files go to the window.
    for (QLineEdit* field : findChildren<QLineEdit*>())
        field->installEventFilter(this);
}

TForm1::~TForm1()
{
    // The player stops and closes its device while the document still exists.
    delete player_;
    app_->AttachPanels(nullptr, nullptr);
    app_->Waveform = nullptr;
    delete waveform_;
}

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
    buttonPanel_->setFixedWidth(87);
}

void TForm1::BuildMenus()
{
    App& app = *app_;
    // Every command first stores what was typed into the edit panel.
    auto run = [this](std::function<void()> command) {
        return [this, command] {
            editPage_->CommitFields();
            Guarded(this, command);
        };
    };
    QStyle* st = style();
    const QIcon importIcon = st->standardIcon(QStyle::SP_ArrowLeft);
    const QIcon exportIcon = st->standardIcon(QStyle::SP_ArrowRight);

    // ---- File -----------------------------------------------------------------------
    QMenu* file = menuBar()->addMenu("&File");
    QAction* menuOpen = AddAction(file, "MenuOpen", "&Open WAV file...", QKeySequence("Ctrl+O"));
    connect(menuOpen, &QAction::triggered, this, run([&app] { OpenAudioFile(app, ""); }));
    file->addSeparator();
    QMenu* import = file->addMenu("Import");
    QAction* menuLoad = AddAction(import, "MenuLoad", "Cue &List file (.smx)...", QKeySequence("Ctrl+L"));
    connect(menuLoad, &QAction::triggered, this, run([&app] { ImportCueListFile(app, ""); }));
    QAction* menuLoadCueSheet =
        AddAction(import, "MenuLoadCueSheet", "Cue &Sheet (.cue)...", QKeySequence("Ctrl+Q"));
    connect(menuLoadCueSheet, &QAction::triggered, this, run([&app] { ImportCueSheet(app, ""); }));
    QAction* menuLoadAudacity =
        AddAction(import, "MenuLoadAudacityLabels", "&Audacity Labels (.txt)...", QKeySequence("Ctrl+I"));
    connect(menuLoadAudacity, &QAction::triggered, this, run([&app] { ImportAudacityLabels(app, ""); }));
    QMenu* exportMenu = file->addMenu("Export");
    menuSave_ = AddAction(exportMenu, "MenuSave", "Cue &List file (.smx)...", QKeySequence("Ctrl+S"));
    connect(menuSave_, &QAction::triggered, this, run([&app] { ExportCueListFile(app, ""); }));
    menuSaveCueSheet_ = AddAction(exportMenu, "MenuSaveCueSheet", "Cue &Sheet (.cue)...", QKeySequence("Ctrl+H"));
    connect(menuSaveCueSheet_, &QAction::triggered, this, run([&app] { ExportCueSheet(app, ""); }));
    menuSaveAudacityLabels_ =
        AddAction(exportMenu, "MenuSaveAudacityLabels", "&Audacity Labels (.txt)...", QKeySequence("Ctrl+E"));
    connect(menuSaveAudacityLabels_, &QAction::triggered, this, run([&app] { ExportAudacityLabels(app, ""); }));
    file->addSeparator();
    QAction* menuSaveText = AddAction(file, "MenuSaveTextFile", "Save &text window...", QKeySequence("Ctrl+T"));
    connect(menuSaveText, &QAction::triggered, this, run([&app] { SaveText(app, ""); }));
    QAction* menuPrint = AddAction(file, "MenuPrint", "&Print text window", QKeySequence("Ctrl+P"));
    connect(menuPrint, &QAction::triggered, this, run([&app] { PrintText(app); }));
    file->addSeparator();
    QAction* menuExit = AddAction(file, "MenuExit", "&Exit");
    connect(menuExit, &QAction::triggered, this, &QWidget::close);

    // ---- Edit -----------------------------------------------------------------------
    QMenu* edit = menuBar()->addMenu("&Edit");
    menuUndo_ = AddAction(edit, "MenuUndo", "&Undo", QKeySequence("Ctrl+Z"));
    connect(menuUndo_, &QAction::triggered, this, run([&app] { UndoCueEdit(app); }));
    menuRedo_ = AddAction(edit, "MenuRedo", "R&edo", QKeySequence("Ctrl+Shift+Z"));
    menuRedo_->setShortcuts({QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")});
    connect(menuRedo_, &QAction::triggered, this, run([&app] { RedoCueEdit(app); }));
    edit->addSeparator();
    menuRead_ = AddAction(edit, "MenuRead", "&Read Cue List from WAV file", QKeySequence("Ctrl+R"));
    connect(menuRead_, &QAction::triggered, this, run([&app] { ReadCueListFromWav(app, app.WavFileName); }));
    menuWrite_ = AddAction(edit, "MenuWrite", "&Write Cue List to WAV file", QKeySequence("Ctrl+W"));
    connect(menuWrite_, &QAction::triggered, this, run([&app] { WriteCueListToWav(app, app.WavFileName); }));
    edit->addSeparator();
    menuCopySel_ = AddAction(edit, "MenuCopySel", "&Copy selected text to clipboard", QKeySequence("Ctrl+C"));
    connect(menuCopySel_, &QAction::triggered, this, run([&app] { CopySelectedText(app); }));
    QAction* menuCopy = AddAction(edit, "MenuCopy", "Copy text window to clipbo&ard", QKeySequence("Ctrl+A"));
    connect(menuCopy, &QAction::triggered, this, run([&app] { CopyAllText(app); }));
    edit->addSeparator();
    BuildExtAppMenus(edit);
    edit->addSeparator();
    menuOffset_ = AddAction(edit, "MenuOffset", "Add &offset to Cue markers...");
    connect(menuOffset_, &QAction::triggered, this, run([&app] { AddOffsetToCues(app); }));
    menuGenCues_ = AddAction(edit, "MenuGenCues", "&Generate Cues...");
    connect(menuGenCues_, &QAction::triggered, this, run([&app] { GenerateCues(app); }));
    menuFindTracks_ = AddAction(edit, "MenuFindTracks", "Find &tracks...");
    connect(menuFindTracks_, &QAction::triggered, this, run([&app] { FindTracksInWav(app); }));
    connect(editPage_, &EditPage::findTracksRequested, menuFindTracks_, &QAction::trigger);
    menuDeleteCueList_ = AddAction(edit, "MenuDeleteCueList", "&Delete Cue List from WAV file...");
    connect(menuDeleteCueList_, &QAction::triggered, this,
            run([&app] { DeleteCueListFromWav(app, app.WavFileName); }));

    // ---- View -------------------------------------------------------------------------
    BuildWaveform(menuBar()->addMenu("&View"));

    // ---- Preferences --------------------------------------------------------------
    QMenu* prefs = menuBar()->addMenu("&Preferences");
    BuildPreferenceMenus(prefs);

    // ---- Help -------------------------------------------------------------------------
    QMenu* help = menuBar()->addMenu("&Help");
    QAction* menuManual = AddAction(help, "MenuShowTips", "&Manual", QKeySequence("F1"));
    connect(menuManual, &QAction::triggered, this,
            run([&app] { OpenManual(app, QCoreApplication::applicationDirPath().toStdString()); }));
    QAction* menuWeb = AddAction(help, "MenuGotoWebsite", "Go to &Web site / Download");
    connect(menuWeb, &QAction::triggered, this, run([&app] { OpenWebSite(app); }));
    help->addSeparator();
    QAction* menuAbout = AddAction(help, "MenuAbout", "&About Sonomarkrix...");
    connect(menuAbout, &QAction::triggered, this, [this] { RunAboutBox(this); });

    // ---- (Hidden): shortcuts that work anywhere in the window ---------------------
    QMenu* hidden = new QMenu("(Hidden)", this);
    QAction* startStop = AddAction(hidden, "MenuStartStopPlaying", "Start / Stop playing", QKeySequence("Space"));
    QAction* playNormal = AddAction(hidden, "MenuPlayNormal", "Play cue &normal", QKeySequence("F6"));
    QAction* playExtended = AddAction(hidden, "MenuPlayExtended", "Play cue e&xtended", QKeySequence("F7"));
    menuAddCue_ = AddAction(hidden, "MenuAddCue", "Add cue", QKeySequence("F8"));
    menuSetBegin_ = AddAction(hidden, "MenuSetBegin", "Set &begin", QKeySequence("F9"));
    menuSetEnd_ = AddAction(hidden, "MenuSetEnd", "Set &end", QKeySequence("F10"));
    ConnectEditing();

    // ---- Button panel -------------------------------------------------------------
    int top = 8;
    auto next = [&top] {
        int t = top;
        top += 30;
        return t;
    };
    AddButton("ButtonOpen", "WAV", "Open a WAV file (Ctrl+O)", next(), menuOpen)
        ->setIcon(st->standardIcon(QStyle::SP_DialogOpenButton));
    buttonRead_ = AddButton("ButtonRead", "WAV", "Read Cue List from WAV file (Ctrl+R)", next(), menuRead_);
    buttonRead_->setIcon(importIcon);
    buttonWrite_ = AddButton("ButtonWrite", "WAV", "Write Cue List to WAV file (Ctrl+W)", next(), menuWrite_);
    buttonWrite_->setIcon(exportIcon);
    AddButton("ButtonLoad", "SMX", "Import Cue List file (Ctrl+L)", next(), menuLoad)->setIcon(importIcon);
    buttonSave_ = AddButton("ButtonSave", "SMX", "Export Cue List file (Ctrl+S)", next(), menuSave_);
    buttonSave_->setIcon(exportIcon);
    AddButton("ButtonLoadCueSheet", "CUE", "Import Cue Sheet (Ctrl+Q)", next(), menuLoadCueSheet)
        ->setIcon(importIcon);
    buttonSaveCueSheet_ =
        AddButton("ButtonSaveCueSheet", "CUE", "Export Cue Sheet (Ctrl+H)", next(), menuSaveCueSheet_);
    buttonSaveCueSheet_->setIcon(exportIcon);
    AddButton("ButtonLoadAudacityLabels", "TXT", "Import Audacity Labels (Ctrl+I)", next(), menuLoadAudacity)
        ->setIcon(importIcon);
    buttonSaveAudacityLabels_ = AddButton("ButtonSaveAudacityLabels", "TXT", "Export Audacity Labels (Ctrl+E)",
                                          next(), menuSaveAudacityLabels_);
    buttonSaveAudacityLabels_->setIcon(exportIcon);
    AddButton("ButtonSaveTextFile", "Text", "Save text from View window (Ctrl+T)", next(), menuSaveText);
    AddButton("ButtonCopy", "Copy", "Copy text from View window to clipboard (Ctrl+A)", next(), menuCopy);
    AddButton("ButtonPrint", "Print", "Print text from View window (Ctrl+P)", next(), menuPrint);
    buttonEditor_ = AddButton("ButtonEditor", "Start", "Start external application (Alt+1...0). Right-click to configure!",
                              next());
    BuildExtAppButton();

    // ---- Cue player -----------------------------------------------------------------
    player_ = new CuePlayerControls(app, services_->Audio, buttonPanel_, top, [this] {
        if (pages_->currentWidget() == viewPage_)
            return std::pair{CuePage::View, -1};
        if (pages_->currentWidget() == editPage_)
            return std::pair{CuePage::Edit, editPage_->CurrentRow()};
        return std::pair{CuePage::Other, -1};
    });
    player_->WatchView(viewPage_->TextEdit());
    setTabOrder(buttonEditor_, player_->ButtonPlay);
    connect(startStop, &QAction::triggered, player_, &CuePlayerControls::StartStopPlaying);
    connect(playNormal, &QAction::triggered, player_, &CuePlayerControls::PlayNormal);
    connect(playExtended, &QAction::triggered, player_, &CuePlayerControls::PlayExtended);
    connect(editPage_->PopupMenuStringGrid_PlayCueNormal, &QAction::triggered, player_, &CuePlayerControls::PlayNormal);
    connect(editPage_->PopupMenuStringGrid_PlayCueExtended, &QAction::triggered, player_,
            &CuePlayerControls::PlayExtended);
    connect(editPage_, &EditPage::gridDoubleClicked, player_, &CuePlayerControls::PlayUnderCursor);
    connect(viewPage_->PopupMenuViewWindow_PlayCueNormal, &QAction::triggered, player_, &CuePlayerControls::PlayNormal);
    connect(viewPage_->PopupMenuViewWindow_PlayCueExtended, &QAction::triggered, player_,
            &CuePlayerControls::PlayExtended);
    // The view's menu offers the window's text commands besides playing.
    QMenu* viewMenu = viewPage_->PopupMenuViewWindow;
    viewMenu->addSeparator();
    viewMenu->addActions({menuCopySel_, menuCopy});
    viewMenu->addSeparator();
    viewMenu->addActions({menuSaveText, menuPrint});
    buttonPanel_->setMinimumHeight(player_->Bottom());
}

void TForm1::BuildWaveform(QMenu* view)
{
    waveform_ = new WaveformStrip(*app_, this);
    app_->Waveform = waveform_;
    waveform_->BeforeCommand = [this] { editPage_->CommitFields(); };
    menuShowWaveform_ = AddAction(view, "MenuShowWaveform", "Show &waveform");
    menuShowWaveform_->setCheckable(true);
    menuShowWaveform_->setChecked(app_->Config.ShowWaveform);
    connect(menuShowWaveform_, &QAction::toggled, this, [this](bool on) {
        app_->Config.ShowWaveform = on;
        PlaceWaveform();
    });
    connect(pages_, &QTabWidget::currentChanged, this, &TForm1::PlaceWaveform);
    // The same cue current in the grid, the view and the strip, whichever moved it.
    connect(waveform_, &WaveformStrip::cueSelected, this, [this](int index) {
        editPage_->SetCurrentRow(index);
        const RenderedView& view = app_->CurrentView();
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

void TForm1::PlaceWaveform()
{
    auto* layout = qobject_cast<QBoxLayout*>(pages_->currentWidget() ? pages_->currentWidget()->layout() : nullptr);
    if (!layout || !app_->Config.ShowWaveform) {
        waveform_->hide();
        return;
    }
    if (layout->indexOf(waveform_) != 0)
        layout->insertWidget(0, waveform_);
    waveform_->show();
}

void TForm1::ConnectEditing()
{
    // What the edit page offers depends on its current cue: the core decides it.
    connect(editPage_, &EditPage::selectedCueChanged, this, [this] { app_->RefreshCommandState(); });
    App& app = *app_;
    // Commands on the current row; the panel's typing is stored first.
    const auto onRow = [this](std::function<void(int)> command) {
        return [this, command] {
            editPage_->CommitFields();
            Guarded(this, [&] { command(editPage_->CurrentRow()); });
        };
    };
    // F8 to F10 act on the Edit page only.
    const auto onEditPage = [this](std::function<void()> command) {
        return [this, command] {
            if (pages_->currentWidget() == editPage_)
                command();
        };
    };
    const auto setBegin = onRow([&app](int row) { SetCueBoundary(app, row, CueBoundary::Begin); });
    const auto setEnd = onRow([&app](int row) { SetCueBoundary(app, row, CueBoundary::End); });
    const auto add = onRow([&app](int) { AddCueAtPosition(app); });
    connect(menuSetBegin_, &QAction::triggered, this, onEditPage(setBegin));
    connect(menuSetEnd_, &QAction::triggered, this, onEditPage(setEnd));
    connect(menuAddCue_, &QAction::triggered, this, onEditPage(add));
    connect(editPage_, &EditPage::cueBoundaryRequested, this,
            [setBegin, setEnd](bool begin) { begin ? setBegin() : setEnd(); });
    connect(editPage_, &EditPage::addCueRequested, this, add);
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
    connect(editPage_, &EditPage::cueFieldLeft, this, [this, &app](int field, const QString& text) {
        Guarded(this, [&] { SetCueField(app, editPage_->SelectedCue(), CueField(field), QStringToStored(text)); });
    });
    connect(editPage_, &EditPage::cueTimesStepChosen, this, [&app](int increment, const QString& unit) {
        app.Config.CueTimesIncrement = increment;
        app.Config.CueTimesUnit = unit.toStdString();
    });
}

void TForm1::ApplyCommandStates(const CommandStates& s)
{
    menuRead_->setEnabled(s.Read);
    buttonRead_->setEnabled(s.Read);
    menuWrite_->setEnabled(s.Write);
    buttonWrite_->setEnabled(s.Write);
    menuDeleteCueList_->setEnabled(s.DeleteCueList);
    for (QAction* a : {menuSave_, menuSaveCueSheet_, menuSaveAudacityLabels_})
        a->setEnabled(s.Export);
    for (QPushButton* b : {buttonSave_, buttonSaveCueSheet_, buttonSaveAudacityLabels_})
        b->setEnabled(s.Export);
    menuCopySel_->setEnabled(s.CopySel);
    menuEditor_->setEnabled(s.Editor);
    buttonEditor_->setEnabled(s.Editor);
    // Alt+1 ... Alt+0 would otherwise still choose a slot with no file to start it on.
    for (QAction* slot : menuExtApps_)
        slot->setEnabled(s.Editor);
    menuOffset_->setEnabled(s.Offset);
    menuGenCues_->setEnabled(s.GenCues);
    menuFindTracks_->setEnabled(s.FindTracks);
    menuUndo_->setEnabled(s.Undo);
    menuUndo_->setText(s.Undo ? "&Undo " + StoredToQString(s.UndoWhat) : QString("&Undo"));
    menuRedo_->setEnabled(s.Redo);
    // R is Read's letter in this menu.
    menuRedo_->setText(s.Redo ? "R&edo " + StoredToQString(s.RedoWhat) : QString("R&edo"));
    player_->ApplyCommandStates(s);

    // Edit page and its keys.
    editPage_->SetEditStates(s);
    menuAddCue_->setEnabled(s.AddCue);
    menuSetBegin_->setEnabled(s.SetCueBoundary);
    menuSetEnd_->setEnabled(s.SetCueBoundary);
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!shown_) {
        shown_ = true;
        // Once the event loop runs, so that "-x" really ends the program.
        QTimer::singleShot(0, this, [this] { FormShow(); });
    }
}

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
    if (app_->CloseRequested)
        QTimer::singleShot(0, this, &QWidget::close);
}

void TForm1::ApplyWindowSettings()
{
    const Settings& c = app_->Config;
    if (c.RestWinPos) {
        if (c.WindowWidth > 0 && c.WindowHeight > 0)
            resize(c.WindowWidth, c.WindowHeight);
        if (c.WindowPosLeft != 0 || c.WindowPosTop != 0)
            move(c.WindowPosLeft, c.WindowPosTop);
        if (c.WindowState == 1)
            showMinimized();
        else if (c.WindowState == 2)
            showMaximized();
    }
    if (c.TabIndexCueList >= 0 && c.TabIndexCueList < pages_->count())
        pages_->setCurrentIndex(c.TabIndexCueList);
    editPage_->ApplyColumnWidths(c);
    menuShowWaveform_->setChecked(c.ShowWaveform);
    editPage_->ShowCueTimesStep(c.CueTimesIncrement, c.CueTimesUnit);
}

void TForm1::StoreWindowSettings()
{
    Settings& c = app_->Config;
    QRect g = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    c.WindowPosLeft = g.x();
    c.WindowPosTop = g.y();
    c.WindowWidth = g.width();
    c.WindowHeight = g.height();
    c.WindowState = isMinimized() ? 1 : isMaximized() ? 2 : 0;
    c.TabIndexCueList = pages_->currentIndex();
    editPage_->StoreColumnWidths(c);
}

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
    FitStatusPanels();
}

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
    editPage_->CommitFields();
    Guarded(this, [this, &paths] { DropFiles(*app_, paths); });
}
