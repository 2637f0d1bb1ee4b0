#include "gui/edit/cue_grid_model.h"

#include "gui/common/qt_text.h"

namespace {
const std::string Empty;
const std::vector<std::string> NoTexts;
const char* const TypeNames[] = {"Basic", "Beat", "Track", "Index"};
}  // namespace

CueGridModel::CueGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void CueGridModel::SetRows(const GridRows& rows)
{
    beginResetModel();
    rows_ = rows;
    cachedRow_ = -1;
    endResetModel();
}

void CueGridModel::SetRow(int row, const GridRows& rows)
{
    rows_ = rows;
    cachedRow_ = -1;
    if (HasCue(row))
        emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

void CueGridModel::RowChanged(int row)
{
    cachedRow_ = -1;
    if (HasCue(row))
        emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

const GridRow& CueGridModel::RowCells(int row) const
{
    if (row != cachedRow_) {
        rows_.Fill(row, cache_);
        cachedRow_ = row;
    }
    return cache_;
}

const std::string& CueGridModel::Cell(int row, int column) const
{
    if (!HasCue(row) || column < 0 || column >= ColumnCount) return Empty;
    return RowCells(row).Cells[static_cast<size_t>(column)];
}

const std::vector<std::string>& CueGridModel::Widest(int column) const
{
    if (column < 0 || column >= ColumnCount) return NoTexts;
    return rows_.Widest.Of(static_cast<size_t>(column));
}

void CueGridModel::SetEditable(bool fields, bool times)
{
    fieldsEditable_ = fields;
    timesEditable_ = times;
}

bool CueGridModel::IsEditableColumn(int column)
{
    return column == ColType || column == ColBegin || column == ColEnd || column == ColLength ||
           column == ColLabel || column == ColNote;
}

void CueGridModel::SetTypeColors(const std::array<QColor, 4>& colors)
{
    if (colors == typeColors_) return;
    typeColors_ = colors;
    if (rows_.Count() > 0) emit dataChanged(index(0, ColType), index(rows_.Count() - 1, ColType), {Qt::ForegroundRole});
}

int CueGridModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid()) return 0;
    return rows_.Count() == 0 ? 1 : rows_.Count();
}

int CueGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant CueGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    if (role == Qt::ForegroundRole) {
        if (index.column() != ColType || !HasCue(index.row())) return {};
        const std::string& type = Cell(index.row(), ColType);
        for (size_t i = 0; i < typeColors_.size(); ++i)
            if (type == TypeNames[i] && typeColors_[i].isValid()) return typeColors_[i];
        return {};
    }
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::EditRole) return {};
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

Qt::ItemFlags CueGridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (!HasCue(index.row()) || !IsEditableColumn(index.column())) return flags;
    const bool time = index.column() == ColBegin || index.column() == ColEnd || index.column() == ColLength;
    if (time ? timesEditable_ : fieldsEditable_) flags |= Qt::ItemIsEditable;
    return flags;
}

bool CueGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    emit cellEdited(index.row(), index.column(), value.toString());
    return false;
}
