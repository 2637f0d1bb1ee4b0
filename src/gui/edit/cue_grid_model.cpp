/*
 * Serves rendered rows to a table view and converts stored bytes to Qt text only when a cell is
 * asked for.
 */
#include "gui/edit/cue_grid_model.h"

#include "gui/common/qt_text.h"

namespace {
// Cell returns a reference, so its blank result must be an object that outlives the call.
const std::string Empty;
}  // namespace

CueGridModel::CueGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void CueGridModel::SetRows(std::vector<GridRow> rows)
{
    // A reset makes the view drop its current row and selection; whoever calls this has to set
    // them again.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void CueGridModel::SetRow(int row, const GridRow& cells)
{
    if (!HasCue(row)) return;
    rows_[static_cast<size_t>(row)] = cells;
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

const std::string& CueGridModel::Cell(int row, int column) const
{
    if (!HasCue(row) || column < 0 || column >= ColumnCount) return Empty;
    return rows_[static_cast<size_t>(row)].Cells[static_cast<size_t>(column)];
}

int CueGridModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid()) return 0;
    // With no cues there is still one row to make current. HasCue(0) is false for it and Cell
    // gives empty text.
    return rows_.empty() ? 1 : static_cast<int>(rows_.size());
}

int CueGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant CueGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
    const std::string& cell = Cell(index.row(), index.column());
    if (role == Qt::ToolTipRole && cell.empty()) return {};
    return StoredToQString(cell);
}

QVariant CueGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal && section >= 0 && section < ColumnCount) return QString(GridColumnTitles[static_cast<size_t>(section)]);
    return {};
}
