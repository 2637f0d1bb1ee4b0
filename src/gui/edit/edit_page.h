#pragma once
// The page "Edit": the grid of cues and the edit panel under it. The panel shows the
// selected row; the editing commands are connected to its controls from outside.
#include <QWidget>
#include <array>
#include <string>
#include <vector>

#include "app/command_state.h"
#include "edit/edit_ops.h"

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class CueGridModel;
class CueGridView;
class GridRows;
class UpDownPair;
struct RenderedView;
struct Settings;

class EditPage : public QWidget {
    Q_OBJECT
public:
    explicit EditPage(QWidget* parent = nullptr);

    QTableView* StringGridCues = nullptr;
    CueGridModel* Model = nullptr;

    QPushButton* ButtonSetCueBegin = nullptr;
    QLineEdit* EditCueBegin = nullptr;
    UpDownPair* UpDownCueBegin = nullptr;
    QPushButton* ButtonSetCueEnd = nullptr;
    QLineEdit* EditCueEnd = nullptr;
    UpDownPair* UpDownCueEnd = nullptr;
    QLineEdit* EditCueLength = nullptr;
    UpDownPair* UpDownCueLength = nullptr;
    QLineEdit* EditCueLabel = nullptr;
    QLineEdit* EditCueDescription = nullptr;
    QComboBox* ComboBoxCueType = nullptr;
    QPushButton* ButtonAddCue = nullptr;
    QPushButton* ButtonDuplicateCue = nullptr;
    QPushButton* ButtonDeleteCue = nullptr;
    QPushButton* ButtonFindTracks = nullptr;
    QPushButton* ButtonSplit = nullptr;

    QMenu* PopupMenuStringGrid = nullptr;
    QAction* PopupMenuStringGrid_PlayCueNormal = nullptr;
    QAction* PopupMenuStringGrid_PlayCueExtended = nullptr;
    QAction* PopupMenuStringGrid_AddCue = nullptr;
    QAction* PopupMenuStringGrid_DuplicateCue = nullptr;
    QAction* PopupMenuStringGrid_DeleteCue = nullptr;
    QAction* PopupMenuStringGrid_SetCueBegin = nullptr;
    QAction* PopupMenuStringGrid_SetCueEnd = nullptr;

    // Chooses the step of the three up/down pairs (right click on any of them).
    QMenu* PopupMenuCueTimes = nullptr;
    std::array<QAction*, 4> PopupMenuCueTimes_Increment{};  // +/- 1, 10, 100, 1000
    std::array<QAction*, 3> PopupMenuCueTimes_Unit{};       // Samples, Milliseconds, Frames

    // True while the panel is filled from the grid; change events are then no edits.
    bool PanelUpdating = false;
    // Typed into since last stored; stepped since the field was entered.
    bool TypeChanged = false, LabelChanged = false, NoteChanged = false;
    bool BeginTyped = false, EndTyped = false, LengthTyped = false;
    bool BeginStepped = false, EndStepped = false;

    // Rebuilds the grid from the rendered rows. Keeping the position restores the
    // current row (at most the last row) and the top row (at most the current row);
    // otherwise the first row is current.
    void ShowRows(const RenderedView& view, bool keepGridPosition);
    // One cue's row changed in place (`rows` are the rendering's after the change); the
    // panel follows when it shows that cue.
    void ShowRow(int row, const GridRows& rows);
    // The type column's colours from the settings (no colour: the grid's text colour).
    void ApplyCueColors(const Settings& settings);
    // Fills the edit panel from the current row and sets the enabled states.
    void ShowSelectedCue();
    // What the enabled states depend on beyond the selection.
    // The editing commands' states; each applies where its row condition holds.
    void SetEditStates(const CommandStates& states);

    // The time fields after a step, and the grid's row; the view follows when the field is left.
    void ShowCueTimes(const QString& begin, const QString& end, const QString& length);
    // Checks the popup's items for a stored step (other values check +/- 10, Milliseconds).
    void ShowCueTimesStep(int increment, const std::string& unit);
    // Stores what was typed and ends a stepping visit, as leaving the fields would; run
    // before any command so that nothing typed is lost or stored into another list.
    void CommitFields();

    // The grid row of the current cue, 0-based (the title row is not counted).
    int CurrentRow() const;
    void SetCurrentRow(int row);
    int TopRow() const;
    // The selected cue's index, or -1.
    int SelectedCue() const;
    // The rows selected in the grid, in order; the current row when none is selected.
    std::vector<int> SelectedRows() const;

    // A stored width (one that differs from the built-in default) is applied as the
    // user left it; the other columns fit their title and content (FitColumns).
    void ApplyColumnWidths(const Settings& settings);
    // Widths the user never set are stored as the defaults, so they fit again next time.
    void StoreColumnWidths(Settings& settings) const;
    // Widens or narrows the number, type and time columns that the user has not sized
    // to their title and widest value, in the grid's font.
    // With onlyRow, only that row is measured and columns only widen (a one-cue change).
    void FitColumns(int onlyRow = -1);
    // The measured loudness's three columns behind the note, shown or hidden.
    void ShowLoudnessColumns(bool show);

signals:
    // The grid's current row changed (the panel is already refreshed).
    void selectedCueChanged(int cueIndex);
    void gridDoubleClicked();
    // Ctrl+C (the platform's copy key) in the grid.
    void copyRowsRequested();

    // The editing commands, from buttons, popup items, Ins and Del.
    void cueBoundaryRequested(bool begin);
    void addCueRequested();
    void duplicateCueRequested();
    void deleteCueRequested();
    void findTracksRequested();
    void splitRequested();
    // An up/down click or arrow key in a time field (begin = the begin field).
    void cueStepRequested(bool begin, bool up);
    // A stepped time field was left.
    void cueSteppingEnded();
    // A field typed into was left: 0 type, 1 label, 2 note.
    void cueFieldLeft(CueField field, const QString& text);
    // A time typed into a time field, stored when the field is left or Enter is pressed.
    void cueTimeTyped(CueTime time, const QString& text);
    // A grid cell was edited in place (row = cue index; column of CueGridModel).
    void cueCellEdited(int row, int column, const QString& text);
    void cueTimesStepChosen(int increment, const QString& unit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildPanel();
    // The type box on a cue's type: a type read from a file that is none of the four is
    // shown as a fifth choice while that cue is shown.
    void ShowCueType(const QString& name);
    void BuildPopupMenu();
    void BuildCueTimesMenu();
    void ConnectCommands();
    // Leaving one field: stores it or ends its stepping when it needs that.
    void LeaveField(QObject* field);
    void Step(bool begin, bool up);
    void SetEnabledStates();
    // Unless the user sized it, the note column takes the width the others leave.
    void StretchNoteColumn();
    CommandStates editStates_;
    std::array<bool, 7> widthSet_{};  // per column: stored or sized by the user
    bool sizingColumns_ = false;
    bool inSelectCell_ = false;
};
