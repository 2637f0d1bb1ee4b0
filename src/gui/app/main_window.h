#pragma once
// TForm1: the main window. Menus, buttons, status bar and the two pages; every
// command goes to the core's App.
#include <QMainWindow>
#include <QElapsedTimer>
#include <QStringList>
#include <functional>
#include <map>
#include <string>
#include <vector>
#include <memory>

#include "app/app.h"
#include "commands/command_table.h"
#include "gui/app/main_program.h"
#include "gui/app/qt_panels.h"
#include "gui/common/elided_label.h"

class QAction;
class QLabel;
class QMimeData;
class QTabWidget;
class QToolButton;
class QSlider;
class QSplitter;
class QPushButton;
class ViewPage;
class EditPage;
class CuePlayerControls;
class WaveformStrip;


// A command that fails by throwing shows the error instead of ending the program.
void Guarded(QWidget* owner, const std::function<void()>& command);

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // Built by BuildMainWindow over the services it keeps. settingsPath empty: the file
    // beside the executable or in the user's folder.
    TForm1(std::unique_ptr<WindowServices> services, const QStringList& arguments,
           const QString& settingsPath = QString());
    ~TForm1() override;

    App& Document() { return *app_; }
    ViewPage* View() const { return viewPage_; }
    EditPage* Edit() const { return editPage_; }
    QLabel* CountPanel() const { return countPanel_; }
    QLabel* MessagePanel() const { return messagePanel_; }
    QLabel* AudioPanel() const { return audioPanel_; }
    QTabWidget* Pages() const { return pages_; }
    CuePlayerControls* Player() const { return player_; }
    WaveformStrip* Waveform() const { return waveform_; }
    // The message panel or the audio format panel; the message gets the room it needs
    // first, the format panel shrinks.
    void ShowStatusText(const QString& text, bool audioFormat);
    // Runs the start-up that needs the shown window: settings, cue array, command line.
    void FormShow();
    void ApplyCommandStates(const CommandStates& s);
    // The window's place, size, page and grid columns into the settings.
    void StoreWindowSettings();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* AddAction(QMenu* menu, const char* name, const QString& caption, const QKeySequence& key = {});
    QPushButton* AddButton(const char* name, const QString& caption, const QString& hint, int top,
                           QAction* action = nullptr);
    // ---- menus, keys and buttons from the command table (main_window_commands.cpp)
    std::function<void()> Command(std::function<void(App&)> command);
    QAction* Action(const char* objectName) const;
    void AddCommandItem(QMenu* menu, const CommandRow& row, std::map<CommandMenu, QMenu*>& menus);
    void BuildMenus();
    void ConnectWindowCommands();
    void BuildButtons();
    void BuildPlayer();
    void ConnectEditing();
    // A grid cell edited in place: its command.
    void EditCell(int row, int column, const QString& text);
    void BuildPanels();
    void ApplyWindowSettings();
    void FitStatusPanels();
    // Dropped files go through the file dispatch, wherever in the window they land.
    void OpenDroppedFiles(const QMimeData* mime);
    // The waveform strip sits at the top of the page shown, when shown at all.
    void BuildWaveform();
    void PlaceWaveform();
    void SizeWaveform();
    // ---- the timeline's commands (main_window_timeline.cpp) -----------------------
    void ConnectTimeline();
    void FillRecentFiles(QMenu* menu);
    void ShowSnapChecks();
    void BeginDrop();
    void EndDrop();
    bool dropping_ = false;
    int64_t dropBegin_ = 0;
    int32_t dropRate_ = -1;
    QElapsedTimer dropClock_;
    QObject* dropKeyWatcher_ = nullptr;
public:
    QPushButton* DropButton() const { return dropButton_; }
private:
    QPushButton* dropButton_ = nullptr;
public:
    QSplitter* WaveformSplitter() const { return splitter_; }
private:
    QSplitter* splitter_ = nullptr;

    // ---- Preferences and external applications (main_window_prefs.cpp) -----------
public:
    QMenu* DisplayFormatMenu() const { return menuDisplayFormat_; }
    QMenu* ExtAppMenu() const { return menuExtApp_; }
    QMenu* ExtAppPopup() const { return popupMenuExtApp_; }
    // Every preset by name, the one matching the current format marked, "&Define..." last.
    void RebuildDisplayFormatMenu();
    // Marks the default slot in both menus and sets every slot's caption.
    void RefreshExternalApplicationMenus();

private:
    void BuildPreferenceMenus(QMenu* displayFormat);
    void BuildExtAppMenus(QMenu* extApps);
    void BuildExtAppButton();
    QMenu* menuDisplayFormat_ = nullptr;
    QAction* menuDefineDisplayFormat_ = nullptr;
    QMenu* menuExtApp_ = nullptr;
    QMenu* popupMenuExtApp_ = nullptr;
    QAction* menuExtApps_[10] = {};
    QAction* popupMenuExtApps_[10] = {};

    QStringList arguments_;
    QString settingsPath_;
    bool shown_ = false;
    bool started_ = false;
    std::unique_ptr<WindowServices> services_;
    App* app_ = nullptr;
    std::unique_ptr<QtViewPanel> viewPanel_;
    std::unique_ptr<QtEditPanel> editPanel_;

    QTabWidget* pages_ = nullptr;
    ViewPage* viewPage_ = nullptr;
    EditPage* editPage_ = nullptr;
    QLabel* countPanel_ = nullptr;
    ElidedLabel* messagePanel_ = nullptr;
    ElidedLabel* audioPanel_ = nullptr;
    QWidget* buttonPanel_ = nullptr;

    // The command table's items and buttons by object name, and those its state rules enable.
    std::map<std::string, QAction*> actions_;
    std::map<std::string, QPushButton*> buttons_;
    struct StateBinding {
        bool CommandStates::*Rule;
        QPushButton* Button;
        QAction* Item;
    };
    std::vector<StateBinding> stateBound_;
    int buttonsBottom_ = 0;
    QAction* menuEditor_ = nullptr;
    QPushButton* buttonEditor_ = nullptr;
    CuePlayerControls* player_ = nullptr;
    WaveformStrip* waveform_ = nullptr;
    QAction* menuShowWaveform_ = nullptr;
    QAction* menuShowLoudness_ = nullptr;
};
