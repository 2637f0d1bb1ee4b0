#pragma once
// A read-only text view over a list of lines that lays out only the lines on screen:
// showing 100 000 lines costs a copy of their text, not a text document. It offers what
// the view window needs of a text control: font and colours, a caret and a selection by
// mouse and keyboard, the selected text, select all, printing, and word wrap for the
// short welcome text.
#include <QAbstractScrollArea>
#include <QString>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

class QMenu;
class QPrinter;
class QTextLayout;

class CueTextView : public QAbstractScrollArea {
    Q_OBJECT
public:
    struct Pos {
        int Line = 0;
        int Col = 0;  // in UTF-16 units of the line
        bool operator==(const Pos&) const = default;
        bool operator<(const Pos& o) const { return Line != o.Line ? Line < o.Line : Col < o.Col; }
    };

    explicit CueTextView(QWidget* parent = nullptr);
    ~CueTextView() override;

    // The whole text, stored bytes per line, copied; the caret goes to the start.
    void SetLines(const std::vector<std::string>& lines, bool wrap);
    // The same read where it is: only the lines drawn are ever made into text. The lines
    // must stay until the next SetLines or ShowLinesInPlace, and every change of them is
    // told by ReplaceLines after it was made.
    void ShowLinesInPlace(const std::vector<std::string>& lines);
    // `oldCount` lines at `first` become `lines` (shown in place: became, already);
    // caret and scroll position stay.
    void ReplaceLines(int first, int oldCount, const std::vector<std::string>& lines);

    int LineCount() const { return std::max(1, static_cast<int>(lines_->size())); }
    QString Line(int line) const;
    bool WrapsLines() const { return wrap_; }
    // The lines joined with LF.
    QString PlainText() const;

    Pos Caret() const { return caret_; }
    Pos Anchor() const { return anchor_; }
    int CaretLine() const { return caret_.Line; }
    bool HasSelection() const { return !(caret_ == anchor_); }
    // The selection, lines joined with LF; empty when none.
    QString SelectedText() const;
    void SetSelection(Pos anchor, Pos caret);
    void SetCaret(Pos caret) { SetSelection(caret, caret); }
    void SelectAll();
    void ClearSelection() { SetCaret(caret_); }
    // Positions counted through the text as a text document counts them (a line break is
    // one character), for callers that keep a caret as one number.
    int Position(Pos pos) const;
    Pos PosAt(int position) const;
    int CharacterCount() const;

    // Where a line's first row is drawn, in viewport coordinates.
    QRect LineRect(int line) const;
    // Where a character is drawn, in viewport coordinates (tabs and wide glyphs included).
    QRect CharacterRect(Pos pos) const;
    // The text position under a point of the viewport.
    Pos PosAtPoint(const QPoint& viewportPoint) const { return HitTest(viewportPoint); }
    void EnsureVisible(Pos pos);

    // The whole text in the view's font, as a text document would print it.
    void Print(QPrinter* printer) const;

    // The menu shown for a right click, the Menu key or Shift+F10 (at the caret); none:
    // copy and select all.
    void SetPopupMenu(QMenu* menu) { popupMenu_ = menu; }

signals:
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

private:
    // Tells a screen reader what changed; cheap when none listens.
    void AnnounceTextChange(int position, const QString& removed, const QString& inserted);
    QRect CaretRect() const;
    std::unique_ptr<QTextLayout> LayoutOf(int line) const;
    int LineTop(int line) const;      // in document pixels, margin excluded
    int LineAtY(int y) const;         // y in document pixels, margin excluded
    int TextHeight() const;
    Pos HitTest(const QPoint& viewportPoint) const;
    void MoveCaret(Pos to, bool keepAnchor);
    void Relayout();                  // line height, wrapped rows, scroll ranges
    void UpdateScrollBars();
    Pos Clamped(Pos pos) const;

    void ShowLines(bool wrap);
    std::vector<std::string> own_;                  // the lines when copied
    const std::vector<std::string>* lines_ = &own_;  // the lines shown: own_, or the caller's
    bool wrap_ = false;
    std::vector<int> rowStarts_;      // wrapped: first visual row of each line, and the total
    int lineHeight_ = 1;
    int widest_ = 0;                  // widest line measured so far (no wrap)
    Pos caret_, anchor_;
    int preferredX_ = -1;             // kept across Up and Down
    bool dragging_ = false;
    mutable std::vector<int> positionStarts_;  // lazily: Position of each line's start
    QMenu* popupMenu_ = nullptr;
};
