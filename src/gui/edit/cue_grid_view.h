#pragma once
// The Edit page's grid: cells edited in place (F2, Enter or typing), Tab and Shift+Tab
// from one editable cell to the next, Esc cancels. A typed cell goes to the core through
// the model (CueGridModel::cellEdited); nothing is stored by the grid itself.
#include <QStyledItemDelegate>
#include <QTableView>

class CueGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    // Hands the text on only when it differs from the cell's: an unchanged time keeps its
    // exact sample, an unchanged unknown type its code.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

class CueGridView : public QTableView {
    Q_OBJECT
public:
    explicit CueGridView(QWidget* parent = nullptr);

protected:
    // A start on a cell that takes no typing (the number) edits the row's label.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent* event) override;
};
