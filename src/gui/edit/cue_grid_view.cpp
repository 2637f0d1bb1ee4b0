/*
 * Decides which cell of the cue grid opens an editor, what the editor holds and where Tab goes
 * next. A key comes in through keyPressEvent or the edit triggers, edit picks the cell, and the
 * delegate creates the editor, fills it with the cell's EditRole text and at the end passes a
 * changed text to the model's setData. When Tab closes an editor, Qt asks moveCursor for the next
 * cell and opens that one.
 */
#include "gui/edit/cue_grid_view.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>

#include "gui/edit/cue_grid_model.h"

namespace {
const QStringList KnownTypes{"Basic", "Beat", "Track", "Index"};

QString CellText(const QModelIndex& index) { return index.data(Qt::EditRole).toString(); }
}  // namespace

QWidget* CueGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const
{
    QWidget* editor = nullptr;
    if (index.column() == CueGridModel::ColType) {
        auto* box = new QComboBox(parent);
        box->addItems(KnownTypes);
        // A code read from a file that is none of the four stays a choice of its own.
        if (!KnownTypes.contains(CellText(index)))
            box->addItem(CellText(index));
        editor = box;
    } else {
        editor = QStyledItemDelegate::createEditor(parent, option, index);
    }
    const char* title = GridColumnTitles[static_cast<size_t>(index.column())];
    // Rows count from 0 and cues from 1, so row 0 is read out as cue 1.
    editor->setAccessibleName(QString("%1 of cue %2").arg(title).arg(index.row() + 1));
    return editor;
}

void CueGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        // createEditor has added an unlisted type, so the text is found here.
        box->setCurrentIndex(box->findText(CellText(index)));
        return;
    }
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setText(CellText(index));
        // With the old text selected, the key that opened the editor replaces it.
        line->selectAll();
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void CueGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    QString text;
    if (auto* box = qobject_cast<QComboBox*>(editor))
        text = box->currentText();
    else if (auto* line = qobject_cast<QLineEdit*>(editor))
        text = line->text();
    else
        return;
    if (text != CellText(index))
        model->setData(index, text, Qt::EditRole);
}

CueGridView::CueGridView(QWidget* parent) : QTableView(parent)
{
    setItemDelegate(new CueGridDelegate(this));
    // Double click is left out, as EditPage reports it as a signal of its own.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
}

bool CueGridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (index.isValid() && (trigger == EditKeyPressed || trigger == AnyKeyPressed) &&
        !CueGridModel::IsEditableColumn(index.column())) {
        const QModelIndex label = index.siblingAtColumn(CueGridModel::ColLabel);
        if (!(label.flags() & Qt::ItemIsEditable)) return false;
        // NoUpdate keeps the selected rows. The label has to become current, because Tab goes on
        // from the current cell.
        selectionModel()->setCurrentIndex(label, QItemSelectionModel::NoUpdate);
        return QTableView::edit(label, trigger, event);
    }
    return QTableView::edit(index, trigger, event);
}

QModelIndex CueGridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    if (action != MoveNext && action != MovePrevious) return QTableView::moveCursor(action, modifiers);
    // From one editable cell to the next, on into the next row (or back).
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return {};
    const int columns = model()->columnCount(), rows = model()->rowCount();
    const int step = action == MoveNext ? 1 : -1;
    int row = current.row(), column = current.column();
    // Two rows' worth of steps covers the rest of this row and a whole further one, and ends the
    // search when nothing takes typing. With the text fields editable, Tab from the note (column
    // 6) passes 7, 8, 9 and 0 and stops at the next row's type (column 1).
    for (int tries = 0; tries < 2 * columns; ++tries) {
        column += step;
        if (column >= columns) {
            column = 0;
            ++row;
        } else if (column < 0) {
            column = columns - 1;
            --row;
        }
        // No wrapping from the last row to the first: an invalid index means that no further cell
        // is opened.
        if (row < 0 || row >= rows) return {};
        const QModelIndex next = model()->index(row, column);
        if (!isColumnHidden(column) && (next.flags() & Qt::ItemIsEditable)) return next;
    }
    return {};
}

void CueGridView::keyPressEvent(QKeyEvent* event)
{
    // Enter edits the current cell, as F2 does.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier &&
        state() != EditingState && edit(currentIndex(), EditKeyPressed, event))
        return;
    // An Enter that edit refused comes here too, so the base class still handles it.
    QTableView::keyPressEvent(event);
}
