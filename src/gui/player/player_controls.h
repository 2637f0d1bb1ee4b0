#pragma once
// The cue player's face in the main window: the display panel, the track bar, the
// play/pause and stop buttons, the cue stepper and their popup menu; and the audio
// output, whose finished buffers are picked up on the UI thread.
#include <QFont>
#include <QObject>
#include <functional>
#include <memory>

#include "commands/playback.h"
#include "ports/player_panel.h"

class App;
class CueTextView;
class QAction;
class QLabel;
class QMenu;
class QSlider;
class QTimer;
class QToolButton;
class QWidget;
class WaveOut;
struct CommandStates;
struct Settings;

class CuePlayerControls : public QObject, public PlayerPanel {
    Q_OBJECT
public:
    // Where the cue under the cursor is: the page shown and the grid's row (0-based).
    using CursorSource = std::function<std::pair<CuePage, int>()>;

    // Builds the controls on `panel` from `top` down; returns through Bottom(). The
    // output is the document's player device (its finished buffers reach the player
    // through the event loop, as the composition root arranged).
    CuePlayerControls(App& app, WaveOut& output, QWidget* panel, int top, CursorSource cursor);
    ~CuePlayerControls() override;
    int Bottom() const { return bottom_; }
    WaveOut& Output() { return output_; }

    void ApplyCommandStates(const CommandStates& s);
    void ApplyAppearance(const Settings& settings);
    // Double clicks in the view play the cue under the caret as it was after the click.
    void WatchView(CueTextView* view);

    // The keyboard commands of the window's hidden menu and the page menus.
    void StartStopPlaying();
    void PlayNormal();
    void PlayExtended();
    void PlayUnderCursor();

    // PlayerPanel
    void ShowPanelText(const char* text) override;
    QFont panelFont_;  // the chosen one; the panel may show the text smaller
    void ShowTrackPosition(int position) override;
    void ShowStepper(int position, int maximum) override;

    QLabel* PanelPlay = nullptr;
    QSlider* TrackBarPlay = nullptr;
    QToolButton* ButtonPlay = nullptr;
    QToolButton* ButtonStop = nullptr;
    QToolButton* UpDownPlayPrev = nullptr;
    QToolButton* UpDownPlayNext = nullptr;
    QMenu* PopupMenuCuePlayer = nullptr;
    QAction* PopupMenuCuePlayer_Loop = nullptr;
    QAction* PopupMenuCuePlayer_PlayCueUnderCursor = nullptr;
    QAction* PopupMenuCuePlayer_AutoContinue = nullptr;
    QAction* PopupMenuCuePlayer_PrePostAudition = nullptr;
    QAction* PopupMenuCuePlayer_RollBackOnReleasePause = nullptr;
    QAction* PopupMenuCuePlayer_PlayCuePointsToNextCue = nullptr;
    QAction* PopupMenuCuePlayer_PlayCuePointsToEndOfFile = nullptr;
    QAction* PopupMenuCuePlayer_PlayCuePointsNotAtAll = nullptr;
    QAction* PopupMenuCuePlayer_DisplayTotalTime = nullptr;
    QAction* PopupMenuCuePlayer_DisplayRemainingTime = nullptr;
    QAction* PopupMenuCuePlayer_Preferences = nullptr;
    QAction* PopupMenuCuePlayer_Close = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildPopupMenu();
    void ShowOptionChecks();
    void Run(const std::function<void()>& command);

    App& app_;
    CursorSource cursor_;
    WaveOut& output_;
    CueTextView* view_ = nullptr;
    int bottom_ = 0;
};
