#pragma once
// What a screen reader sees of the cue list view: a read-only multi-line text with its
// lines, caret and selection. Offsets count as CueTextView::Position does (a line break
// is one character), so a reader's offsets and the view's caret agree.
#include <QAccessibleWidget>

class CueTextView;

class CueTextViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit CueTextViewAccessible(CueTextView* view);

    // Registers the interface for every CueTextView (once per process).
    static void Install();

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    // Lines and words are found on the line itself: the whole text of a long list is
    // never built for one question.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                             int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                            int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    CueTextView* View() const;
};
