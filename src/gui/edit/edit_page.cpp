/*
 * Joins the cue grid, the panel of fields for the current cue and the commands around them, and
 * turns the user's actions into signals. Rows come in through ShowRows or ShowRow, ShowSelectedCue
 * copies the current row from the model into the panel, and typed text goes out through
 * LeaveField; the page changes no cue itself. The Typed, Stepped and Changed flags tell what a
 * field has yet to report, while PanelUpdating, inSelectCell_ and sizingColumns_ keep the page's
 * own updates from passing for the user's. CommitFields has to run before a command that relies on
 * the typed text.
 */
#include "gui/edit/edit_page.h"

#include <QAction>
#include <QActionGroup>
#include <QFocusEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/edit/cue_grid_model.h"
#include "gui/edit/cue_grid_view.h"
#include "gui/common/qt_text.h"
#include "settings/settings_store.h"
#include "gui/common/up_down_pair.h"
#include "view/rendered_view.h"

namespace {

// A time shows from its start, and the field never gets too narrow for it: a narrow
// window would otherwise show "943" of "1:59.943".
void ShowTime(QLineEdit* field, const QString& text)
{
    field->setText(text);
    field->setCursorPosition(0);
    // An empty time, as in the blank row, leaves the minimum width as it was.
    if (text.isEmpty())
        return;
    QStyleOptionFrame option;
    option.initFrom(field);
    option.rect = field->rect();
    option.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
    const QMargins margins = field->textMargins();
    // The line edit's own inner margin and the caret add a few pixels to the text.
    const QSize contents(field->fontMetrics().horizontalAdvance(text) + margins.left() + margins.right() + 6,
                         field->fontMetrics().height());
    field->setMinimumWidth(
        field->style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, field).width());
}

}  // namespace

EditPage::EditPage(QWidget* parent) : QWidget(parent)
{
    Model = new CueGridModel(this);
    auto* grid = new CueGridView(this);
    StringGridCues = grid;
    StringGridCues->setObjectName("StringGridCues");
    StringGridCues->setAccessibleName("Cues");
    // setModel gives the view a new selection model, so the connection to currentRowChanged
    // further down must come after it.
    StringGridCues->setModel(Model);
    StringGridCues->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows can be selected for copying; the current row is the edited one.
    StringGridCues->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Tab leaves the grid for the panel and the buttons; arrows move within it.
    StringGridCues->setTabKeyNavigation(false);
    StringGridCues->installEventFilter(this);
    // The grid itself gets the keys, but the resize that matters to the note column arrives at its
    // viewport.
    StringGridCues->viewport()->installEventFilter(this);
    StringGridCues->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    StringGridCues->setWordWrap(false);
    StringGridCues->verticalHeader()->hide();
    // Fixed row heights keep a model reset of many rows linear and cheap.
    StringGridCues->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    StringGridCues->verticalHeader()->setDefaultSectionSize(StringGridCues->fontMetrics().height() + 6);
    StringGridCues->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    StringGridCues->horizontalHeader()->setStretchLastSection(false);
    StringGridCues->setContextMenuPolicy(Qt::CustomContextMenu);
    // This signal also comes when the page sets a width, which sizingColumns_ tells apart. Columns
    // beyond widthSet_, those for loudness, have no stored width and are ignored.
    connect(StringGridCues->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column) {
        if (!sizingColumns_ && column >= 0 && column < int(widthSet_.size())) {
            widthSet_[size_t(column)] = true;  // the user's width from now on
            StretchNoteColumn();
        }
    });

    // ConnectCommands uses the panel's widgets and the menu's actions, so the builders run first.
    BuildPanel();
    BuildPopupMenu();
    BuildCueTimesMenu();
    ConnectCommands();

    // Starting widths until ApplyColumnWidths is called with the user's settings; with the
    // defaults no column counts as set by the user.
    const Settings defaults;
    ApplyColumnWidths(defaults);

    connect(StringGridCues->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                // ShowRows moves the current row under this guard and then fills the panel and
                // emits the signal itself, once, when everything is in place.
                if (inSelectCell_) return;
                inSelectCell_ = true;
                ShowSelectedCue();
                inSelectCell_ = false;
                emit selectedCueChanged(current.isValid() && Model->HasCue(current.row()) ? current.row() : -1);
            });
    connect(StringGridCues, &QTableView::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The row under the mouse becomes current, so the menu acts on it.
        // A row of a selection of several keeps the selection, so the menu acts on all.
        const int row = StringGridCues->rowAt(pos.y());
        // With rows 2, 3 and 4 selected, a right click on 3 keeps all three, while one on 7
        // selects row 7 alone. Below the last row rowAt gives -1 and the selection stays.
        const std::vector<int> selected = SelectedRows();
        if (row >= 0 && !(selected.size() > 1 && std::find(selected.begin(), selected.end(), row) != selected.end()))
            SetCurrentRow(row);
        PopupMenuStringGrid->popup(StringGridCues->viewport()->mapToGlobal(pos));
    });
    connect(StringGridCues, &QTableView::doubleClicked, this, [this] { emit gridDoubleClicked(); });
    connect(Model, &CueGridModel::cellEdited, this, &EditPage::cueCellEdited);

    // Row 0 exists even without cues, as the model then shows its blank row.
    SetCurrentRow(0);
    ShowSelectedCue();
}

void EditPage::ConnectCommands()
{
    connect(ButtonSetCueBegin, &QPushButton::clicked, this, [this] { emit cueBoundaryRequested(true); });
    connect(PopupMenuStringGrid_SetCueBegin, &QAction::triggered, this, [this] { emit cueBoundaryRequested(true); });
    connect(ButtonSetCueEnd, &QPushButton::clicked, this, [this] { emit cueBoundaryRequested(false); });
    connect(PopupMenuStringGrid_SetCueEnd, &QAction::triggered, this, [this] { emit cueBoundaryRequested(false); });
    connect(ButtonAddCue, &QPushButton::clicked, this, &EditPage::addCueRequested);
    connect(PopupMenuStringGrid_AddCue, &QAction::triggered, this, &EditPage::addCueRequested);
    connect(ButtonDuplicateCue, &QPushButton::clicked, this, &EditPage::duplicateCueRequested);
    connect(PopupMenuStringGrid_DuplicateCue, &QAction::triggered, this, &EditPage::duplicateCueRequested);
    connect(ButtonDeleteCue, &QPushButton::clicked, this, &EditPage::deleteCueRequested);
    connect(ButtonFindTracks, &QPushButton::clicked, this, &EditPage::findTracksRequested);
    connect(ButtonSplit, &QPushButton::clicked, this, &EditPage::splitRequested);
    connect(PopupMenuStringGrid_DeleteCue, &QAction::triggered, this, &EditPage::deleteCueRequested);

    // Focus moves first: the field left behind reports its text before the step, and leaving this
    // field later ends the stepping.
    connect(UpDownCueBegin, &UpDownPair::clicked, this, [this](bool up) {
        EditCueBegin->setFocus();
        Step(true, up);
    });
    connect(UpDownCueEnd, &UpDownPair::clicked, this, [this](bool up) {
        EditCueEnd->setFocus();
        Step(false, up);
    });
    // The length has no step of its own: its arrows move the cue's end.
    connect(UpDownCueLength, &UpDownPair::clicked, this, [this](bool up) {
        EditCueLength->setFocus();
        Step(false, up);
    });

    // These three signals also fire when the page fills the panel, hence the check of
    // PanelUpdating. The time fields use textEdited instead, which only the user's typing raises.
    connect(ComboBoxCueType, &QComboBox::currentTextChanged, this, [this] {
        if (!PanelUpdating) TypeChanged = true;
    });
    connect(EditCueLabel, &QLineEdit::textChanged, this, [this] {
        if (!PanelUpdating) LabelChanged = true;
    });
    connect(EditCueDescription, &QLineEdit::textChanged, this, [this] {
        if (!PanelUpdating) NoteChanged = true;
    });
    // Typed times: stored when left or on Enter, as the text fields.
    connect(EditCueBegin, &QLineEdit::textEdited, this, [this] { BeginTyped = true; });
    connect(EditCueEnd, &QLineEdit::textEdited, this, [this] { EndTyped = true; });
    connect(EditCueLength, &QLineEdit::textEdited, this, [this] { LengthTyped = true; });
    for (QLineEdit* time : {EditCueBegin, EditCueEnd, EditCueLength})
        connect(time, &QLineEdit::returnPressed, this, [this, time] { LeaveField(time); });
    // Enter stores the field and stays in it.
    connect(EditCueLabel, &QLineEdit::returnPressed, this, [this] { LeaveField(EditCueLabel); });
    connect(EditCueDescription, &QLineEdit::returnPressed, this, [this] { LeaveField(EditCueDescription); });
    // The filter sees FocusOut on these fields, which is how leaving one reaches LeaveField.
    for (QWidget* w : std::initializer_list<QWidget*>{EditCueBegin, EditCueEnd, EditCueLength, ComboBoxCueType,
                                                       EditCueLabel, EditCueDescription})
        w->installEventFilter(this);
}

// `begin` picks the cue's begin; otherwise the end is stepped, for the length field too. Each step
// emits its own request, but the flag it sets is answered once: five clicks in one visit to a
// field give five cueStepRequested and, on leaving, one cueSteppingEnded.
void EditPage::Step(bool begin, bool up)
{
    // A typed time goes in before it is stepped from.
    if (begin ? BeginTyped : EndTyped)
        LeaveField(begin ? EditCueBegin : EditCueEnd);
    // A typed length also decides where the end lies, so it is reported before the end is stepped.
    if (!begin && LengthTyped)
        LeaveField(EditCueLength);
    (begin ? BeginStepped : EndStepped) = true;
    emit cueStepRequested(begin, up);
}

// Sends at most one signal per call, and a typed time goes before the end of stepping. Each flag
// is cleared before its signal, so a receiver that leads back here does not make the same text go
// out twice.
void EditPage::LeaveField(QObject* field)
{
    // A typed time is stored; a visit that only stepped ends.
    const struct {
        QLineEdit* Field;
        // A reference, so clearing it through the const table clears the page's own flag.
        bool& Typed;
        CueTime Time;
    } times[] = {{EditCueBegin, BeginTyped, CueTime::Begin},
                 {EditCueEnd, EndTyped, CueTime::End},
                 {EditCueLength, LengthTyped, CueTime::Length}};
    for (const auto& time : times)
        if (field == time.Field && time.Typed) {
            time.Typed = false;
            emit cueTimeTyped(time.Time, time.Field->text());
            return;
        }
    if (field == EditCueBegin && BeginStepped) {
        BeginStepped = false;
        emit cueSteppingEnded();
    } else if ((field == EditCueEnd || field == EditCueLength) && EndStepped) {
        // The end and length fields share this flag, since both step the end; moving from one to
        // the other therefore ends the stepping.
        EndStepped = false;
        emit cueSteppingEnded();
    } else if (field == ComboBoxCueType && TypeChanged) {
        TypeChanged = false;
        emit cueFieldLeft(CueField::Type, ComboBoxCueType->currentText());
    } else if (field == EditCueLabel && LabelChanged) {
        LabelChanged = false;
        emit cueFieldLeft(CueField::Label, EditCueLabel->text());
    } else if (field == EditCueDescription && NoteChanged) {
        NoteChanged = false;
        emit cueFieldLeft(CueField::Note, EditCueDescription->text());
    }
}

// For commands that run without the focus leaving the field, such as those from a popup menu. A
// field with no flag set sends nothing, so the call does no harm when nothing is pending.
void EditPage::CommitFields()
{
    for (QObject* field : std::initializer_list<QObject*>{EditCueBegin, EditCueEnd, EditCueLength, ComboBoxCueType,
                                                           EditCueLabel, EditCueDescription})
        LeaveField(field);
}

// For a step, where only the times change. Setting the text does not raise textEdited, so these
// values are not taken for typed ones and PanelUpdating is not needed.
void EditPage::ShowCueTimes(const QString& begin, const QString& end, const QString& length)
{
    ShowTime(EditCueBegin, begin);
    ShowTime(EditCueEnd, end);
    ShowTime(EditCueLength, length);
    // The grid reads the list: its row shows the stepped time at once.
    Model->RowChanged(CurrentRow());
}

void EditPage::ShowRows(const RenderedView& view, bool keepGridPosition)
{
    // Both are read before SetRows, whose reset loses the current row and may move the scroll
    // position.
    const int oldRow = CurrentRow();
    const int oldTop = TopRow();
    inSelectCell_ = true;
    Model->SetRows(view.Grid);
    const int last = Model->rowCount() - 1;
    int row = 0, top = 0;
    // With row 9 current, row 5 on top and only 4 rows left, both become 3. The top is held to the
    // current row, so that row does not end up above the visible part. `last` is at least 0
    // because of the blank row.
    if (keepGridPosition) {
        row = std::clamp(oldRow, 0, last);
        top = std::clamp(oldTop, 0, row);
    }
    SetCurrentRow(row);
    StringGridCues->doItemsLayout();  // the scroll range must know the new rows
    // The grid scrolls per item, so the bar's value is the number of the top row.
    StringGridCues->verticalScrollBar()->setValue(top);
    inSelectCell_ = false;
    FitColumns();
    ShowSelectedCue();
    // Sent even when the row number is the same, as another cue may now be in that row.
    emit selectedCueChanged(SelectedCue());
}

// For a change inside one cue, with the number of rows unchanged. The panel is filled again only
// if it shows that cue.
void EditPage::ShowRow(int row, const GridRows& rows)
{
    Model->SetRow(row, rows);
    FitColumns(row);
    if (row == CurrentRow())
        ShowSelectedCue();
}

// Gives 0 when the grid has no current cell, so the result may be the blank row; SelectedCue gives
// -1 in that case.
int EditPage::CurrentRow() const
{
    const QModelIndex current = StringGridCues->currentIndex();
    return current.isValid() ? current.row() : 0;
}

// Drops a selection of several rows. The Rows flag is needed because the selection model would
// otherwise select only the cell in column 0.
void EditPage::SetCurrentRow(int row)
{
    const QModelIndex index = Model->index(row, 0);
    StringGridCues->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// rowAt gives -1 when no row lies at the top edge.
int EditPage::TopRow() const
{
    const int top = StringGridCues->rowAt(0);
    return top < 0 ? 0 : top;
}

int EditPage::SelectedCue() const
{
    const int row = CurrentRow();
    return Model->HasCue(row) ? row : -1;
}

// Ascending and never empty: with nothing selected the current row stands in, which in an empty
// list is the blank row 0.
std::vector<int> EditPage::SelectedRows() const
{
    // A row counts when its cue's own cells are selected, whether or not the hidden
    // loudness columns are.
    std::vector<int> rows;
    const QItemSelection selection = StringGridCues->selectionModel()->selection();
    for (int row = 0; row < Model->rowCount(); ++row)
        if (selection.contains(Model->index(row, CueGridModel::ColNumber)) &&
            selection.contains(Model->index(row, CueGridModel::ColNote)))
            rows.push_back(row);
    if (rows.empty())
        rows.push_back(CurrentRow());
    return rows;
}

// Returning true swallows the event, false lets the widget handle it as usual. Losing the focus is
// passed on after LeaveField, since the field must still react to it.
bool EditPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && watched != StringGridCues) {
        // A popup (a context menu, the combo's list) or another window is no leaving: a
        // command run from there stores the fields first (CommitFields).
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            LeaveField(watched);
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress &&
        (watched == EditCueBegin || watched == EditCueEnd || watched == EditCueLength)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            // Same rule as for the arrow buttons: the begin field steps the begin, the other two
            // step the end.
            if (EditCueBegin->isEnabled())
                Step(watched == EditCueBegin, key == Qt::Key_Up);
            return true;
        }
    }
    if (watched == StringGridCues && event->type() == QEvent::KeyPress) {
        // Ctrl+Home and Ctrl+End go to the first and last cue, not to a corner cell: the
        // row stays selected and the number, type and times stay in view.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::ControlModifier && (key->key() == Qt::Key_Home || key->key() == Qt::Key_End)) {
            SetCurrentRow(key->key() == Qt::Key_Home ? 0 : Model->rowCount() - 1);
            StringGridCues->horizontalScrollBar()->setValue(0);
            return true;
        }
    }
    // The viewport already has its new width when this event arrives, so the note can be fitted to
    // it at once.
    if (watched == StringGridCues->viewport() && event->type() == QEvent::Resize)
        StretchNoteColumn();
    if (watched == StringGridCues &&
        (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        // Taken before the window's Ctrl+C, which copies the view's selection.
        event->accept();
        // Accepting the ShortcutOverride makes Qt deliver the key as a KeyPress instead of running
        // the shortcut. Only the KeyPress emits, so one Ctrl+C copies once.
        if (event->type() == QEvent::KeyPress)
            emit copyRowsRequested();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void EditPage::ShowSelectedCue()
{
    // Filling the type, label and note raises their changed signals; under this flag they do not
    // count as the user's.
    PanelUpdating = true;
    // What was typed into a time field and not stored is replaced by the cue's time.
    BeginTyped = EndTyped = LengthTyped = false;
    // For the blank row Cell gives empty texts, which clears the panel.
    const int row = CurrentRow();
    ShowCueType(StoredToQString(Model->Cell(row, CueGridModel::ColType)));
    ShowTime(EditCueBegin, StoredToQString(Model->Cell(row, CueGridModel::ColBegin)));
    ShowTime(EditCueEnd, StoredToQString(Model->Cell(row, CueGridModel::ColEnd)));
    ShowTime(EditCueLength, StoredToQString(Model->Cell(row, CueGridModel::ColLength)));
    EditCueLabel->setText(StoredToQString(Model->Cell(row, CueGridModel::ColLabel)));
    EditCueLabel->setCursorPosition(0);
    EditCueDescription->setText(StoredToQString(Model->Cell(row, CueGridModel::ColNote)));
    EditCueDescription->setCursorPosition(0);
    SetEnabledStates();
    PanelUpdating = false;
}

void EditPage::SetEditStates(const CommandStates& states)
{
    // Kept because ShowSelectedCue applies the states again each time it fills the panel.
    editStates_ = states;
    SetEnabledStates();
}

void EditPage::SetEnabledStates()
{
    // The states come whole from the core, which knows the grid's current row.
    const CommandStates& s = editStates_;
    // The grid's cells and the panel's fields follow the same two switches, so a cue cannot be
    // locked in one and open in the other.
    Model->SetEditable(s.EditCueFields, s.EditCueTimes);
    for (QWidget* w : std::initializer_list<QWidget*>{ComboBoxCueType, EditCueLabel, EditCueDescription})
        w->setEnabled(s.EditCueFields);
    for (QWidget* w : std::initializer_list<QWidget*>{EditCueBegin, EditCueEnd, EditCueLength, UpDownCueBegin,
                                                       UpDownCueEnd, UpDownCueLength})
        w->setEnabled(s.EditCueTimes);
    ButtonSetCueBegin->setEnabled(s.SetCueBoundary);
    ButtonSetCueEnd->setEnabled(s.SetCueBoundary);
    ButtonAddCue->setEnabled(s.AddCue);
    ButtonDuplicateCue->setEnabled(s.DuplicateCue);
    ButtonDeleteCue->setEnabled(s.DeleteCue);
    ButtonFindTracks->setEnabled(s.FindTracks);
    ButtonSplit->setEnabled(s.Split);
    PopupMenuStringGrid_PlayCueNormal->setEnabled(s.PlayGridCue);
    PopupMenuStringGrid_PlayCueExtended->setEnabled(s.PlayGridCue);
    // isEnabled also counts the parents: if the page is disabled at this moment, these actions are
    // too, whatever the states say.
    PopupMenuStringGrid_SetCueBegin->setEnabled(ButtonSetCueBegin->isEnabled());
    PopupMenuStringGrid_SetCueEnd->setEnabled(ButtonSetCueEnd->isEnabled());
    PopupMenuStringGrid_AddCue->setEnabled(ButtonAddCue->isEnabled());
    PopupMenuStringGrid_DuplicateCue->setEnabled(ButtonDuplicateCue->isEnabled());
    PopupMenuStringGrid_DeleteCue->setEnabled(ButtonDeleteCue->isEnabled());
}

void EditPage::ApplyColumnWidths(const Settings& settings)
{
    // The style's minimum would widen the narrow number column behind the user's back.
    StringGridCues->horizontalHeader()->setMinimumSectionSize(0);
    const Settings defaults;
    sizingColumns_ = true;
    for (size_t i = 0; i < widthSet_.size(); ++i) {
        // A width that differs from the default counts as the user's and is left alone by the
        // fitting; the others are fitted to their contents.
        widthSet_[i] = settings.ColWidth[i] != defaults.ColWidth[i];
        StringGridCues->setColumnWidth(int(i), std::max(settings.ColWidth[i], 0));
    }
    sizingColumns_ = false;
    FitColumns();
}

// A fitted width is stored as the default, so it is fitted again next time. A width the user has
// dragged to exactly the default also reads back as not set.
void EditPage::StoreColumnWidths(Settings& settings) const
{
    const Settings defaults;
    for (size_t i = 0; i < widthSet_.size(); ++i)
        settings.ColWidth[i] = widthSet_[i] ? StringGridCues->columnWidth(int(i)) : defaults.ColWidth[i];
}

// A negative onlyRow fits the columns to all rows; otherwise only that row is measured and columns
// can only grow, which keeps a change of one cue cheap. The label is not fitted, and the note gets
// what is left at the end.
void EditPage::FitColumns(int onlyRow)
{
    // Measured as the grid's items measure themselves, so the text needs no "...".
    QStyleOptionViewItem option;
    option.initFrom(StringGridCues);
    option.font = StringGridCues->font();
    option.fontMetrics = QFontMetrics(option.font);
    option.features = QStyleOptionViewItem::HasDisplay;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    // The grid line takes one pixel of each cell, which the style's size does not include.
    const auto itemWidth = [&](const QString& text) {
        option.text = text;
        return StringGridCues->style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), StringGridCues)
                   .width() +
               (StringGridCues->showGrid() ? 1 : 0);
    };
    // Digits are measured as the widest one, so every number of that length fits.
    QChar widestDigit = '0';
    for (char c = '1'; c <= '9'; ++c)
        if (option.fontMetrics.horizontalAdvance(QChar(c)) > option.fontMetrics.horizontalAdvance(widestDigit))
            widestDigit = QChar(c);
    // The blank row makes rowCount 1, but there is nothing in it to measure.
    const int rows = Model->HasCue(0) ? Model->rowCount() : 0;
    const bool oneRow = onlyRow >= 0;
    // Row 3 of 10 gives the range 3 to 4; row 12 of 10 gives 12 to 10, which is empty, so no text
    // is measured.
    const int firstRow = oneRow ? onlyRow : 0, endRow = oneRow ? std::min(onlyRow + 1, rows) : rows;
    sizingColumns_ = true;
    for (int column : {CueGridModel::ColNumber, CueGridModel::ColType, CueGridModel::ColBegin, CueGridModel::ColEnd,
                       CueGridModel::ColLength, CueGridModel::ColLufs, CueGridModel::ColRange,
                       CueGridModel::ColTruePeak}) {
        if (size_t(column) >= widthSet_.size()) {
            // The loudness columns have no stored width: they fit whenever shown.
            if (StringGridCues->isColumnHidden(column))
                continue;
        } else if (widthSet_[size_t(column)])
            continue;
        // The longest texts, digits counted alike, as the rendering noted them: a few
        // candidates instead of every row.
        std::vector<std::string> longest;
        if (oneRow && firstRow < endRow)
            longest.push_back(Model->Cell(firstRow, column));
        else if (!oneRow && rows > 0)
            longest = Model->Widest(column);
        // For one row the present width is the lower limit. A full fit starts from the header's
        // title, so columns can shrink again.
        int width = oneRow ? StringGridCues->columnWidth(column)
                           : StringGridCues->horizontalHeader()->sectionSizeHint(column);
        for (const std::string& cell : longest) {
            QString text = StoredToQString(cell);
            // If 8 is the widest digit, "1:19.5" is measured as "8:88.8", so the column keeps its
            // width while a time is stepped through values of the same length.
            for (QChar& c : text)
                if (c.isDigit()) c = widestDigit;
            width = std::max(width, itemWidth(text));
        }
        StringGridCues->setColumnWidth(column, width);
    }
    sizingColumns_ = false;
    // The note depends on the other columns' widths, and StretchNoteColumn does nothing while
    // sizingColumns_ is set, so it comes last.
    StretchNoteColumn();
}

void EditPage::ShowLoudnessColumns(bool show)
{
    // Hidden or shown first, because FitColumns skips hidden loudness columns.
    for (int column : {CueGridModel::ColLufs, CueGridModel::ColRange, CueGridModel::ColTruePeak})
        StringGridCues->setColumnHidden(column, !show);
    FitColumns();
}

void EditPage::StretchNoteColumn()
{
    const int note = CueGridModel::ColNote;
    if (widthSet_[size_t(note)] || sizingColumns_)
        return;
    // The spare width goes to the note, the last column; never narrower than its default.
    int others = 0;
    for (int column = 0; column < CueGridModel::ColumnCount; ++column)
        if (column != note && !StringGridCues->isColumnHidden(column))
            others += StringGridCues->columnWidth(column);
    const Settings defaults;
    // In a viewport 900 wide with 700 taken by the others, the note gets 200, or its default if
    // that is larger; the grid then scrolls sideways.
    const int width = std::max(defaults.ColWidth[size_t(note)], StringGridCues->viewport()->width() - others);
    if (width == StringGridCues->columnWidth(note))
        return;
    sizingColumns_ = true;
    StringGridCues->setColumnWidth(note, width);
    sizingColumns_ = false;
}

void EditPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Both change how wide the texts are drawn, so the widths measured before no longer fit.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        FitColumns();
}

// Only the first four entries stay. A name not among them is added as the fifth and removed by the
// next call, so such types do not pile up; the blank row's empty name goes the same way. Call it
// with PanelUpdating set, since changing the entries can raise currentTextChanged.
void EditPage::ShowCueType(const QString& name)
{
    while (ComboBoxCueType->count() > 4)
        ComboBoxCueType->removeItem(4);
    if (ComboBoxCueType->findText(name) < 0)
        ComboBoxCueType->addItem(name);
    ComboBoxCueType->setCurrentIndex(ComboBoxCueType->findText(name));
}

void EditPage::ApplyCueColors(const Settings& settings)
{
    // The grid's own palette, so that system colours suit the background they are drawn on.
    // SetTypeColors returns early when neither colours nor palette have changed.
    Model->SetTypeColors(settings, StringGridCues->palette());
}
