/*
 * Serves the grid's cells from rows made on demand. The view asks data, which goes through Cell to
 * RowCells, and that fills a one-row cache which the other columns of the row reuse. Whatever
 * changes the rows or a cue must drop this cache before the view reads again, as SetRows, SetRow
 * and RowChanged do. An edit goes the other way: flags opens the cell for typing, setData passes
 * the text on as cellEdited, and a new value shows only once the rows give it.
 */
#include "gui/edit/cue_grid_model.h"

#include "cues/cue_list.h"
#include "gui/common/qt_text.h"
#include "gui/common/stored_qcolor.h"

namespace {
// Cell and Widest return references, so a request out of range needs objects that outlive the
// call.
const std::string Empty;
const std::vector<std::string> NoTexts;
}  // namespace

CueGridModel::CueGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void CueGridModel::SetRows(const GridRows& rows)
{
    // A reset makes the view forget its current cell and selection; EditPage::ShowRows sets the
    // row again afterwards.
    beginResetModel();
    rows_ = rows;
    cachedRow_ = -1;
    endResetModel();
}

// Only a change of contents is signalled, so `rows` must have as many rows as before; a different
// count needs SetRows.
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

// The reference points into the cache: asking for all columns of row 7 fills it once, and asking
// for row 8 then overwrites the text of row 7.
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

void CueGridModel::SetTypeColors(const Settings& settings, const QPalette& palette)
{
    const std::array<int32_t, 4> colors{settings.CueColorBasic, settings.CueColorBeat, settings.CueColorTrack,
                                        settings.CueColorIndex};
    if (colors == typeColors_ && palette == palette_) return;
    typeColors_ = colors;
    colors_.CueColorBasic = colors[0];
    colors_.CueColorBeat = colors[1];
    colors_.CueColorTrack = colors[2];
    colors_.CueColorIndex = colors[3];
    palette_ = palette;
    // An empty list has no cue to recolour, and its last row would be -1.
    if (rows_.Count() > 0) emit dataChanged(index(0, ColType), index(rows_.Count() - 1, ColType), {Qt::ForegroundRole});
}

int CueGridModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid()) return 0;
    // The blank row counts here, so a count of 1 does not prove that there is a cue; HasCue does.
    return rows_.Count() == 0 ? 1 : rows_.Count();
}

int CueGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant CueGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    if (role == Qt::ForegroundRole) {
        if (index.column() != ColType || !HasCue(index.row())) return {};
        // The cell shows the type's name, or "unknown: " and the code read from a file.
        const std::string& type = Cell(index.row(), ColType);
        const std::string_view unknown = "unknown: ";
        // "unknown: AB" gives the code "AB"; other names are looked up by CueTypeCode.
        const std::string code = type.compare(0, unknown.size(), unknown) == 0 ? type.substr(unknown.size())
                                                                                : CueTypeCode(type);
        const int32_t stored = colors_.CueTypeColor(code);
        if (stored == Settings::NoCueColor) return {};
        return StoredToQColor(stored, palette_);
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
    // False although the text was handed on, because the model itself has stored nothing.
    return false;
}
