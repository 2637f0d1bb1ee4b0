/*
 * Builds the cue player's corner of a panel and links it with the App in both directions. Clicks,
 * menu choices, keys and a double click in the cue text become commands that pass through Run,
 * which reports exceptions and sets the Play button right again. The other way, the object
 * registers itself in app_.PlayerReadout.Panel, and the Show and Apply methods draw time,
 * position, options and enabled states. Commands that concern a cue ask cursor_ for the page and
 * row when they are issued.
 */
#include "gui/player/player_controls.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <exception>

#include "app/app.h"
#include "app/player_host.h"
#include "commands/preferences.h"
#include "gui/common/button_keys.h"
#include "gui/common/cue_text_view.h"
#include "gui/common/stored_qcolor.h"
#include "gui/common/stored_qfont.h"

CuePlayerControls::CuePlayerControls(App& app, WaveOut& output, QWidget* panel, int top, CursorSource cursor)
    : QObject(panel), app_(app), cursor_(std::move(cursor)), output_(output)
{
    // From here on the App can reach this object. The destructor uses app_ again to clear the
    // pointer, so the App must outlive the controls.
    app_.PlayerReadout.Panel = this;

    QStyle* st = panel->style();
    PanelPlay = new QLabel("00   00:00.0", panel);
    PanelPlay->setObjectName("PanelPlay");
    PanelPlay->setToolTip("Cue Player (right-click for settings)");
    PanelPlay->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PanelPlay->setAlignment(Qt::AlignCenter);
    PanelPlay->setAutoFillBackground(true);
    PanelPlay->setGeometry(6, top + 4, 75, 22);

    TrackBarPlay = new QSlider(Qt::Horizontal, panel);
    TrackBarPlay->setObjectName("TrackBarPlay");
    TrackBarPlay->setToolTip("Move to set playback position");
    TrackBarPlay->setRange(0, TrackBarMaximum);
    TrackBarPlay->setTickPosition(QSlider::NoTicks);
    TrackBarPlay->setAccessibleName("Playback position");
    // Arrows move by one step, the Page keys by ten; a click leaves the focus where it was.
    TrackBarPlay->setSingleStep(1);
    TrackBarPlay->setPageStep(10);
    TrackBarPlay->setFocusPolicy(Qt::TabFocus);
    TrackBarPlay->setGeometry(6, top + 30, 75, 20);
    // valueChanged is emitted for a position set by ShowTrackPosition as well as for a move by the
    // user; setting the value it already has emits nothing.
    connect(TrackBarPlay, &QSlider::valueChanged, this,
            [this](int value) { Run([this, value] { TrackBarPlayChange(app_, value); }); });

    // The button is made at y 0; each caller then moves it to its row at top + 54.
    const auto makeButton = [panel](const char* name, const QString& hint, int left, int width) {
        auto* b = new QToolButton(panel);
        b->setObjectName(name);
        b->setToolTip(hint);
        b->setFocusPolicy(Qt::TabFocus);
        PressWithKeyboard(b);
        b->setAutoRaise(false);
        b->setGeometry(left, 0, width, 22);
        return b;
    };
    ButtonPlay = makeButton("ButtonPlay", "Start playing", 6, 24);
    // Being checkable, the button flips its own state on a click before ButtonPlayClick runs; Run
    // afterwards sets it to what the player says.
    ButtonPlay->setCheckable(true);
    ButtonPlay->setAccessibleName("Play");
    ButtonPlay->setIcon(st->standardIcon(QStyle::SP_MediaPlay));
    ButtonPlay->move(6, top + 54);
    connect(ButtonPlay, &QToolButton::clicked, this, [this] { Run([this] { ButtonPlayClick(app_); }); });
    ButtonStop = makeButton("ButtonStop", "Stop playing", 32, 24);
    ButtonStop->setIcon(st->standardIcon(QStyle::SP_MediaStop));
    ButtonStop->setAccessibleName("Stop");
    ButtonStop->move(32, top + 54);
    connect(ButtonStop, &QToolButton::clicked, this, [this] { Run([this] { ButtonStopClick(app_); }); });
    UpDownPlayPrev = makeButton("UpDownPlayPrev", "Skip to previous/next cue", 58, 11);
    UpDownPlayPrev->setArrowType(Qt::LeftArrow);
    UpDownPlayPrev->setAccessibleName("Previous cue");
    UpDownPlayPrev->move(58, top + 54);
    connect(UpDownPlayPrev, &QToolButton::clicked, this, [this] { Run([this] { UpDownPlayClick(app_, false); }); });
    UpDownPlayNext = makeButton("UpDownPlayNext", "Skip to previous/next cue", 70, 11);
    UpDownPlayNext->setArrowType(Qt::RightArrow);
    UpDownPlayNext->setAccessibleName("Next cue");
    UpDownPlayNext->move(70, top + 54);
    connect(UpDownPlayNext, &QToolButton::clicked, this, [this] { Run([this] { UpDownPlayClick(app_, true); }); });
    // The button row starts at top + 54 and is 22 high, so it ends at top + 76 and 4 pixels stay
    // free below it.
    bottom_ = top + 80;

    // The menu must exist before ApplyAppearance at the end, which ticks its actions through
    // ShowOptionChecks.
    BuildPopupMenu();
    for (QWidget* w : std::initializer_list<QWidget*>{PanelPlay, TrackBarPlay, ButtonPlay, ButtonStop,
                                                      UpDownPlayPrev, UpDownPlayNext}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        // The requested point is in the widget's own coordinates, while popup() wants screen
        // coordinates.
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint& at) { PopupMenuCuePlayer->popup(w->mapToGlobal(at)); });
        // Lets eventFilter see the keys pressed in these controls.
        w->installEventFilter(this);
    }
    // After the file buttons, in the order they stand.
    QWidget::setTabOrder(ButtonPlay, ButtonStop);
    QWidget::setTabOrder(ButtonStop, UpDownPlayPrev);
    QWidget::setTabOrder(UpDownPlayPrev, UpDownPlayNext);
    QWidget::setTabOrder(UpDownPlayNext, TrackBarPlay);
    ApplyAppearance(app_.Config);
}

CuePlayerControls::~CuePlayerControls()
{
    // Nothing plays once the controls and their completion pick-up are gone.
    app_.Player.Shutdown();
    app_.PlayerReadout.Panel = nullptr;
}

void CuePlayerControls::BuildPopupMenu()
{
    // As a child of PanelPlay the menu is deleted together with it.
    auto* menu = new QMenu(PanelPlay);
    menu->setObjectName("PopupMenuCuePlayer");
    PopupMenuCuePlayer = menu;
    const auto add = [](QMenu* into, const char* name, const char* caption, bool checkable) {
        QAction* a = into->addAction(caption);
        a->setObjectName(name);
        a->setCheckable(checkable);
        return a;
    };
    PopupMenuCuePlayer_PlayCueUnderCursor =
        add(menu, "PopupMenuCuePlayer_PlayCueUnderCursor", "&Play cue under cursor", false);
    connect(PopupMenuCuePlayer_PlayCueUnderCursor, &QAction::triggered, this, [this] { PlayUnderCursor(); });
    menu->addSeparator();
    // The slots run long after this function has returned, so they capture the option by value and
    // not by reference.
    const auto option = [this, add, menu](const char* name, const char* caption, PlayerOption which) {
        QAction* a = add(menu, name, caption, true);
        // triggered carries the state after the click, so the handler passes on the new value and
        // need not toggle.
        connect(a, &QAction::triggered, this,
                [this, which](bool on) { Run([this, which, on] { SetPlayerOption(app_, which, on); }); });
        return a;
    };
    PopupMenuCuePlayer_AutoContinue =
        option("PopupMenuCuePlayer_AutoContinue", "&Continuous playback of cues", PlayerOption::AutoContinue);
    PopupMenuCuePlayer_PrePostAudition =
        option("PopupMenuCuePlayer_PrePostAudition", "&Extend cue playing time", PlayerOption::PrePostAudition);
    PopupMenuCuePlayer_RollBackOnReleasePause = option("PopupMenuCuePlayer_RollBackOnReleasePause",
                                                       "Roll &back when releasing Pause",
                                                       PlayerOption::RollBackOnReleasePause);
    QMenu* points = menu->addMenu("Play cue poi&nts...");
    points->menuAction()->setObjectName("PopupMenuCuePlayer_PlayCuePoints");
    // The exclusive group keeps a single tick among the three modes, and choosing the ticked one
    // again does not clear it.
    auto* group = new QActionGroup(points);
    group->setExclusive(true);
    // The number is the value ShowOptionChecks compares with Config.CuePlayerPlayCuePoints, so the
    // two places must agree.
    const auto mode = [this, add, points, group](const char* name, const char* caption, int which) {
        QAction* a = add(points, name, caption, true);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, which] { Run([this, which] { SetPlayCuePoints(app_, which); }); });
        return a;
    };
    PopupMenuCuePlayer_PlayCuePointsToNextCue =
        mode("PopupMenuCuePlayer_PlayCuePointsToNextCue", "...until begin of next &cue", 1);
    PopupMenuCuePlayer_PlayCuePointsToEndOfFile =
        mode("PopupMenuCuePlayer_PlayCuePointsToEndOfFile", "...until end of &file", 2);
    PopupMenuCuePlayer_PlayCuePointsNotAtAll = mode("PopupMenuCuePlayer_PlayCuePointsNotAtAll", "...&not at all", 3);
    PopupMenuCuePlayer_Loop = add(menu, "PopupMenuCuePlayer_Loop", "Loop the c&ue (L)", true);
    // The loop state lives in the player and not among the PlayerOption values, so this action
    // toggles it there and ignores its own tick.
    connect(PopupMenuCuePlayer_Loop, &QAction::triggered, this, [this] { Run([this] { ToggleLoop(app_); }); });
    menu->addSeparator();
    PopupMenuCuePlayer_DisplayTotalTime =
        option("PopupMenuCuePlayer_DisplayTotalTime", "Display &total time", PlayerOption::DisplayTotalTime);
    PopupMenuCuePlayer_DisplayRemainingTime = option("PopupMenuCuePlayer_DisplayRemainingTime",
                                                     "Display &remaining time", PlayerOption::DisplayRemainingTime);
    menu->addSeparator();
    PopupMenuCuePlayer_Preferences = add(menu, "PopupMenuCuePlayer_Preferences", "Cue Player &settings...", false);
    connect(PopupMenuCuePlayer_Preferences, &QAction::triggered, this,
            [this] { Run([this] { RunSettingsDialog(app_, SettingsPage::CuePlayer); }); });
    menu->addSeparator();
    // Needs no slot, since a popup menu closes when an entry is chosen.
    PopupMenuCuePlayer_Close = add(menu, "PopupMenuCuePlayer_Close", "C&lose this menu", false);
    // Options can change by other ways than this menu, such as the settings dialog, so the ticks
    // are read afresh at each opening.
    connect(menu, &QMenu::aboutToShow, this, [this] { ShowOptionChecks(); });
    ShowOptionChecks();
}

// Reads the ticks from the settings and the player. setChecked does not emit triggered, so no
// option command is started from here.
void CuePlayerControls::ShowOptionChecks()
{
    PopupMenuCuePlayer_AutoContinue->setChecked(PlayerOptionChecked(app_, PlayerOption::AutoContinue));
    PopupMenuCuePlayer_PrePostAudition->setChecked(PlayerOptionChecked(app_, PlayerOption::PrePostAudition));
    PopupMenuCuePlayer_RollBackOnReleasePause->setChecked(
        PlayerOptionChecked(app_, PlayerOption::RollBackOnReleasePause));
    PopupMenuCuePlayer_DisplayTotalTime->setChecked(PlayerOptionChecked(app_, PlayerOption::DisplayTotalTime));
    PopupMenuCuePlayer_Loop->setChecked(app_.Player.Loop);
    PopupMenuCuePlayer_DisplayRemainingTime->setChecked(
        PlayerOptionChecked(app_, PlayerOption::DisplayRemainingTime));
    // With a stored value outside 1 to 3, none of the three modes is ticked.
    const int mode = app_.Config.CuePlayerPlayCuePoints;
    PopupMenuCuePlayer_PlayCuePointsToNextCue->setChecked(mode == 1);
    PopupMenuCuePlayer_PlayCuePointsToEndOfFile->setChecked(mode == 2);
    PopupMenuCuePlayer_PlayCuePointsNotAtAll->setChecked(mode == 3);
}

void CuePlayerControls::ApplyAppearance(const Settings& s)
{
    // panelFont_ keeps the chosen size; ShowPanelText shrinks a copy, so a long text does not make
    // the next short one small.
    panelFont_ = StoredToQFont(s.CuePlayerFontName, s.CuePlayerFontSize, 8,
                               {s.CuePlayerFontStyleBold, s.CuePlayerFontStyleItalic, s.CuePlayerFontStyleUnderline,
                                s.CuePlayerFontStyleStrikeOut});
    // Shows the present text again so that it is fitted to the new font. The temporary byte array
    // lives until the call returns, which keeps the pointer valid.
    ShowPanelText(PanelPlay->text().toLatin1().constData());
    // Starts from the label's own palette, so that roles other than these two keep their colours.
    QPalette p = PanelPlay->palette();
    const QPalette system = QApplication::palette();
    p.setColor(QPalette::Window, StoredToQColor(s.CuePlayerBackgroundColor, system));
    p.setColor(QPalette::WindowText, StoredToQColor(s.CuePlayerFontColor, system));
    PanelPlay->setPalette(p);
    ShowOptionChecks();
}

void CuePlayerControls::ApplyCommandStates(const CommandStates& s)
{
    ButtonPlay->setEnabled(s.Play);
    // setChecked does not emit clicked, so no play command follows from here.
    ButtonPlay->setChecked(s.PlayDown);
    // PlayDown is tested first because a paused player can have Playing set too. The hint is then
    // "Continue playing", while the icon goes by Playing alone and shows the pause sign on a
    // pressed button.
    ButtonPlay->setToolTip(s.PlayDown ? "Continue playing" : s.Playing ? "Pause playing" : "Start playing");
    ButtonPlay->setAccessibleName(s.PlayDown ? "Continue" : s.Playing ? "Pause" : "Play");
    ButtonPlay->setIcon(ButtonPlay->style()->standardIcon(s.Playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    ButtonStop->setEnabled(s.Stop);
    UpDownPlayPrev->setEnabled(s.Stepper);
    UpDownPlayNext->setEnabled(s.Stepper);
    TrackBarPlay->setEnabled(s.TrackBar);
}

void CuePlayerControls::ShowPanelText(const char* text)
{
    // The chosen font, smaller where the text would not fit the panel (a lead-in's "<",
    // "File" and a sign): nothing of the time is cut.
    const QString shown = QString::fromLatin1(text);
    QFont font = panelFont_;
    const int room = PanelPlay->contentsRect().width() - 2;
    const int needed = QFontMetrics(font).horizontalAdvance(shown);
    // The size is scaled by room over needed, less a quarter point against rounding, and not below
    // 4. With a 9 point font, 60 pixels of room and 90 needed, it becomes 9 * 60 / 90 - 0.25 =
    // 5.75. A font set in pixels reports a point size of -1 and is left as it is.
    if (needed > room && room > 0 && font.pointSizeF() > 0)
        font.setPointSizeF(std::max(4.0, font.pointSizeF() * room / needed - 0.25));
    // Setting a font makes the label lay itself out again, so this is skipped while the size stays
    // the same.
    if (PanelPlay->font() != font)
        PanelPlay->setFont(font);
    PanelPlay->setText(shown);
}

void CuePlayerControls::ShowTrackPosition(int position)
{
    // Drawn by the core: the change handler sees DisplayIdle false and ignores it.
    TrackBarPlay->setValue(position);
}

// The stepper's position shows as the panel's cue number; its buttons have no other face.
void CuePlayerControls::ShowStepper(int, int) {}

// Runs a command started from the controls. Exceptions derived from std::exception are caught here
// because they must not pass through Qt's event handling.
void CuePlayerControls::Run(const std::function<void()>& command)
{
    try {
        command();
    } catch (const std::exception& e) {
        QMessageBox::critical(PanelPlay->window(), "Error", QString::fromUtf8(e.what()));
    }
    // Reached after success and failure alike. The button is down only while paused: if a click
    // pressed it but nothing started to play, it comes up again here.
    ButtonPlay->setChecked(app_.Player.Playing && app_.Player.Paused);
}

void CuePlayerControls::StartStopPlaying()
{
    const auto [page, row] = cursor_();
    // The leading :: picks the free function; without it the name would find this member, which
    // takes no arguments.
    Run([this, page, row] { ::StartStopPlaying(app_, page, row); });
}

void CuePlayerControls::PlayNormal()
{
    const auto [page, row] = cursor_();
    Run([this, page, row] { PlayCueNormal(app_, page, row); });
}

void CuePlayerControls::PlayExtended()
{
    const auto [page, row] = cursor_();
    Run([this, page, row] { PlayCueExtended(app_, page, row); });
}

// Serves the menu entry and the double click. The cursor is read at the start, so whoever wants
// another cue must move the caret before calling.
void CuePlayerControls::PlayUnderCursor()
{
    const auto [page, row] = cursor_();
    Run([this, page, row] { PlayCueUnderCursor(app_, true, page, row); });
}

void CuePlayerControls::WatchView(CueTextView* view)
{
    // One view is watched at a time. An earlier view keeps its filter, but eventFilter compares
    // with view_ and passes its events on.
    view_ = view;
    // A scrolling view receives its mouse events in the viewport, so the filter belongs there. The
    // view must not be null.
    view->viewport()->installEventFilter(this);
}

// Handles keys in the player's controls and left clicks in the watched view. Returning true ends
// the event here; the rest reaches its target as usual.
bool CuePlayerControls::eventFilter(QObject* watched, QEvent* event)
{
    // The parent comparison picks widgets standing beside PanelPlay on the panel. The viewport is
    // a child of the view, so its keys do not match.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && watched != PanelPlay &&
        static_cast<QWidget*>(watched)->parentWidget() == PanelPlay->parentWidget()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        auto* w = static_cast<QWidget*>(watched);
        // The keyboard's ways to the popup menu, shown below the control.
        if (key->key() == Qt::Key_Menu || (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier)) {
            PopupMenuCuePlayer->popup(w->mapToGlobal(QPoint(0, w->height())));
            return true;
        }
        // The stepper's two halves step with the arrows as well.
        if ((w == UpDownPlayPrev || w == UpDownPlayNext) && key->modifiers() == Qt::NoModifier) {
            const int k = key->key();
            if (k == Qt::Key_Left || k == Qt::Key_Down || k == Qt::Key_Right || k == Qt::Key_Up) {
                // The key decides the direction, not the half that has the focus: Right and Up go
                // to the next cue, Left and Down to the previous one.
                const bool up = k == Qt::Key_Right || k == Qt::Key_Up;
                if (w->isEnabled())
                    Run([this, up] { UpDownPlayClick(app_, up); });
                // Taken even when the button is disabled, as Qt would otherwise use the arrow to
                // move the focus to a neighbouring button.
                return true;
            }
        }
    }
    if (view_ && watched == view_->viewport()) {
        // The cast is made for every event type, but the pointer is used only after the type tests
        // below have shown a mouse event.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The first click of a double click arrives as a plain press and has gone through the
        // branch below, which stored RememberedCaret. It is limited to the last character in case
        // the text has become shorter: with 10 characters, 14 becomes 9.
        if (event->type() == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton) {
            // The caret where the first click put it, not the word a double click selects.
            view_->SetCaret(view_->PosAt(std::min(app_.PlayerReadout.RememberedCaret, view_->CharacterCount() - 1)));
            PlayUnderCursor();
            // Keeps the event from the view, which would otherwise select the word.
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
            // The filter sees the press before the view does, so the caret is still the old one.
            // The zero timer waits until the view has moved it. Having this object as context
            // drops the call if the controls are destroyed first, and the smaller of anchor and
            // caret is the start of a selection.
            QTimer::singleShot(0, this, [this] {
                if (view_)
                    app_.PlayerReadout.RememberedCaret =
                        view_->Position(std::min(view_->Anchor(), view_->Caret()));
            });
        }
    }
    return QObject::eventFilter(watched, event);
}
