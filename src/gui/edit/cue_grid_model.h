#pragma once
// The grid's rows as the renderer produced them; an empty list shows one blank row.
#include <QAbstractTableModel>
#include <vector>

#include "view/rendered_view.h"

class CueGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColNumber, ColType, ColBegin, ColEnd, ColLength, ColLabel, ColNote, ColLufs, ColRange, ColTruePeak,
                  ColumnCount };

    explicit CueGridModel(QObject* parent = nullptr);

    void SetRows(std::vector<GridRow> rows);
    // One cue's row changed in place.
    void SetRow(int row, const GridRow& cells);
    // Whether the row shows a cue (the blank row of an empty list does not).
    bool HasCue(int row) const { return row >= 0 && row < static_cast<int>(rows_.size()); }
    // The stored text of a cell; empty for the blank row.
    const std::string& Cell(int row, int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<GridRow> rows_;
};
