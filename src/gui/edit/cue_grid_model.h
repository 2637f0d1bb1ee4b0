#pragma once
// The grid's rows as the core makes them when asked; an empty list shows one blank row.
// Only the rows on screen are ever made into text.
#include <QAbstractTableModel>
#include <QColor>
#include <array>

#include <QPalette>

#include "settings/settings_store.h"
#include "view/grid_rows.h"

class CueGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColNumber, ColType, ColBegin, ColEnd, ColLength, ColLabel, ColNote, ColLufs, ColRange, ColTruePeak,
                  ColumnCount };

    explicit CueGridModel(QObject* parent = nullptr);

    void SetRows(const GridRows& rows);
    // One cue's row changed in place; the rows are the rendering's after that change.
    void SetRow(int row, const GridRows& rows);
    // The cue of a row changed in the list before its rendering did (a step of a time
    // field): the row shows it as it is now.
    void RowChanged(int row);
    // Whether the row shows a cue (the blank row of an empty list does not).
    bool HasCue(int row) const { return row >= 0 && row < rows_.Count(); }
    // The text of a cell; empty for the blank row.
    const std::string& Cell(int row, int column) const;
    // The longest texts of a column, for sizing it.
    const std::vector<std::string>& Widest(int column) const;
    // Which cells take typing: the text fields and the times, as the panel's are enabled.
    void SetEditable(bool fields, bool times);
    static bool IsEditableColumn(int column);
    // The type column's text colours, as the settings give them per type code (as on the
    // waveform strip); none: the grid's own.
    void SetTypeColors(const Settings& settings, const QPalette& palette);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A typed cell is handed on (cellEdited), not stored: the core changes the cue.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    void cellEdited(int row, int column, const QString& text);

private:
    const GridRow& RowCells(int row) const;
    GridRows rows_;
    mutable int cachedRow_ = -1;  // the row last made, as paint asks cell by cell
    mutable GridRow cache_;
    bool fieldsEditable_ = false, timesEditable_ = false;
    std::array<int32_t, 4> typeColors_{Settings::NoCueColor, Settings::NoCueColor, Settings::NoCueColor,
                                       Settings::NoCueColor};
    Settings colors_;  // the settings' colours, as CueTypeColor reads them
    QPalette palette_;
};
