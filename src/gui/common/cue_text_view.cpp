/*
 * Builds a QTextLayout for one line at a time, whenever that line is painted, measured or
 * hit-tested, and drops it afterwards. lines_ points either to own_ or to the caller's vector; row
 * starts, text offsets, the widest line and the scroll ranges are derived from it, so a change of
 * the lines must pass through ShowLines or ReplaceLines. Mouse and key input is turned into a Pos
 * that ends up in SetSelection, which clamps it, tells a screen reader and emits selectionChanged.
 * MoveCaret adds the scrolling that brings the caret into view.
 */
#include "gui/common/cue_text_view.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>

#include "gui/common/cue_text_view_accessible.h"
#include "gui/common/qt_text.h"

namespace {
// The blank a text document leaves around its text.
constexpr int Margin = 4;
// A text document's default tab stops.
constexpr qreal TabStop = 80;

// The break goes in front of every line but the first: "a" and "b" give "a\nb" with none at the
// end, and an empty range gives an empty string.
template <class It> QString Joined(It first, It last)
{
    QString text;
    for (auto it = first; it != last; ++it) {
        if (it != first) text += QLatin1Char('\n');
        text += StoredToQString(*it);
    }
    return text;
}
}  // namespace

CueTextView::CueTextView(QWidget* parent) : QAbstractScrollArea(parent)
{
    // paintEvent paints no background of its own; the viewport fills itself with the palette's
    // Base, which goes with the Text colour used there.
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    CueTextViewAccessible::Install();
    // Takes the line height from the font now, as the member starts at one pixel.
    Relayout();
}

CueTextView::~CueTextView() = default;

QString CueTextView::Line(int line) const
{
    return line >= 0 && static_cast<size_t>(line) < lines_->size() ? StoredToQString((*lines_)[static_cast<size_t>(line)])
                                                                   : QString();
}

void CueTextView::SetLines(const std::vector<std::string>& lines, bool wrap)
{
    // Taken before own_ is overwritten, and only while accessibility is active, because joining
    // converts the whole list.
    const QString old = QAccessible::isActive() ? PlainText() : QString();
    own_ = lines;
    lines_ = &own_;
    ShowLines(wrap);
    if (QAccessible::isActive()) AnnounceTextChange(0, old, PlainText());
}

void CueTextView::ShowLinesInPlace(const std::vector<std::string>& lines)
{
    // This still reads the lines shown so far, so a vector shown in place earlier must be alive
    // until here.
    const QString old = QAccessible::isActive() ? PlainText() : QString();
    own_.clear();
    lines_ = &lines;
    ShowLines(false);
    if (QAccessible::isActive()) AnnounceTextChange(0, old, PlainText());
}

void CueTextView::ShowLines(bool wrap)
{
    // Asked before caret and anchor are reset, so that the signal below goes out only when a
    // selection was lost.
    const bool hadSelection = HasSelection();
    wrap_ = wrap;
    // Position rebuilds the starts only when their number differs from the line count. Without
    // this, new text with equally many lines would keep the old offsets.
    positionStarts_.clear();
    caret_ = anchor_ = Pos{};
    preferredX_ = -1;
    widest_ = 0;
    // The longest line by bytes stands in for the widest until others are drawn.
    const std::vector<std::string>& lines = *lines_;
    size_t longest = 0;
    for (size_t i = 1; i < lines.size(); ++i)
        if (lines[i].size() > lines[longest].size()) longest = i;
    // LayoutOf reads wrap_, so that has to be set by now. For an empty list, longest stays 0 and
    // an empty line is measured.
    if (!wrap_) widest_ = static_cast<int>(LayoutOf(static_cast<int>(longest))->maximumWidth());
    Relayout();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    if (hadSelection) emit selectionChanged();
}

void CueTextView::ReplaceLines(int first, int oldCount, const std::vector<std::string>& lines)
{
    const bool inPlace = lines_ != &own_;
    // In place this is already the new count, so the check asks where the new lines end; for a
    // copy it is the old count and the old lines must fit. With 10 copied lines, replacing 3 at 8
    // gives 11 > 10 and is ignored.
    const int count = static_cast<int>(lines_->size());
    // Shown in place, the lines have changed already: only what was derived from them follows.
    if (first < 0 || oldCount < 0 ||
        (inPlace ? first + static_cast<int>(lines.size()) > count : first + oldCount > count))
        return;
    const bool announce = QAccessible::isActive();
    const int position = announce ? Position(Pos{first, 0}) : 0;
    // A list shown in place no longer holds the old lines, so then only the inserted text is
    // announced.
    const QString removed =
        announce && !inPlace ? Joined(own_.begin() + first, own_.begin() + first + oldCount) : QString();
    const QString inserted = announce ? Joined(lines.begin(), lines.end()) : QString();
    if (!inPlace) {
        const auto at = own_.begin() + first;
        // The overlap is overwritten and only the difference inserted or erased, so an equal count
        // moves no later line. Five lines for three: three are copied, two inserted behind them.
        // One line for three: one is copied, two are erased.
        const size_t common = std::min<size_t>(static_cast<size_t>(oldCount), lines.size());
        std::copy(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(common), at);
        if (lines.size() > common)
            own_.insert(at + static_cast<std::ptrdiff_t>(common), lines.begin() + static_cast<std::ptrdiff_t>(common),
                        lines.end());
        else
            own_.erase(at + static_cast<std::ptrdiff_t>(common), at + oldCount);
    }
    positionStarts_.clear();
    // The signal follows whenever there was a selection, even if both ends stay, because the text
    // between them may be different now.
    const bool hadSelection = HasSelection();
    caret_ = Clamped(caret_);
    anchor_ = Clamped(anchor_);
    // widest_ is kept, so losing the widest line does not narrow the horizontal range; a wider new
    // line raises it when it is drawn.
    Relayout();
    viewport()->update();
    if (announce) AnnounceTextChange(position, removed, inserted);
    if (hadSelection) emit selectionChanged();
}

void CueTextView::AnnounceTextChange(int position, const QString& removed, const QString& inserted)
{
    if (!QAccessible::isActive() || (removed.isEmpty() && inserted.isEmpty())) return;
    QAccessibleTextUpdateEvent update(this, position, removed, inserted);
    QAccessible::updateAccessibility(&update);
    QAccessibleValueChangeEvent value(this, inserted);
    QAccessible::updateAccessibility(&value);
}

QString CueTextView::PlainText() const
{
    return Joined(lines_->begin(), lines_->end());
}

QString CueTextView::SelectedText() const
{
    if (!HasSelection()) return {};
    const Pos from = std::min(anchor_, caret_), to = std::max(anchor_, caret_);
    if (from.Line == to.Line) return Line(from.Line).mid(from.Col, to.Col - from.Col);
    QString text = Line(from.Line).mid(from.Col);
    for (int line = from.Line + 1; line < to.Line; ++line) text += QLatin1Char('\n') + Line(line);
    text += QLatin1Char('\n') + Line(to.Line).left(to.Col);
    return text;
}

CueTextView::Pos CueTextView::Clamped(Pos pos) const
{
    // The line is clamped first because the column's limit depends on it. LineCount is at least 1,
    // so the upper bound never falls below 0, which std::clamp requires.
    pos.Line = std::clamp(pos.Line, 0, LineCount() - 1);
    pos.Col = std::clamp(pos.Col, 0, static_cast<int>(Line(pos.Line).size()));
    return pos;
}

void CueTextView::SetSelection(Pos anchor, Pos caret)
{
    const Pos oldAnchor = anchor_, oldCaret = caret_;
    anchor_ = Clamped(anchor);
    caret_ = Clamped(caret);
    // A caret set from elsewhere starts a new column for Up and Down; MoveCaret puts the old value
    // back after this call.
    preferredX_ = -1;
    viewport()->update();
    const bool had = !(oldAnchor == oldCaret), has = HasSelection();
    const bool moved = !(oldAnchor == anchor_ && oldCaret == caret_);
    if (moved && QAccessible::isActive()) {
        if (!(oldCaret == caret_)) {
            QAccessibleTextCursorEvent cursor(this, Position(caret_));
            QAccessible::updateAccessibility(&cursor);
        }
        // When a selection is dropped, both offsets are equal, which tells the reader that nothing
        // is selected any more.
        if (had || has) {
            const int from = Position(std::min(anchor_, caret_)), to = Position(std::max(anchor_, caret_));
            QAccessibleTextSelectionEvent selection(this, from, to);
            QAccessible::updateAccessibility(&selection);
        }
    }
    // Moving a bare caret emits nothing; starting, changing or dropping a selection does.
    if ((had || has) && moved) emit selectionChanged();
}

void CueTextView::SelectAll()
{
    const int last = LineCount() - 1;
    SetSelection(Pos{0, 0}, Pos{last, static_cast<int>(Line(last).size())});
}

// The first call after a change walks through all lines, later ones only look up. Each line counts
// its length plus one for the break: "ab" and "cde" start at 0 and 3, so Pos{1,2} is 5.
int CueTextView::Position(Pos pos) const
{
    if (positionStarts_.size() != static_cast<size_t>(LineCount())) {
        positionStarts_.resize(static_cast<size_t>(LineCount()));
        int at = 0;
        for (int i = 0; i < LineCount(); ++i) {
            positionStarts_[static_cast<size_t>(i)] = at;
            at += static_cast<int>(Line(i).size()) + 1;
        }
    }
    pos = Clamped(pos);
    return positionStarts_[static_cast<size_t>(pos.Line)] + pos.Col;
}

CueTextView::Pos CueTextView::PosAt(int position) const
{
    Position(Pos{});  // the starts are known after this
    const auto next = std::upper_bound(positionStarts_.begin(), positionStarts_.end(), std::max(position, 0));
    const int line = static_cast<int>(next - positionStarts_.begin()) - 1;
    return Clamped(Pos{line, position - positionStarts_[static_cast<size_t>(line)]});
}

// One more than the last caret position, as QTextDocument counts its final paragraph end: "ab" and
// "cde" give 7, an empty text gives 1.
int CueTextView::CharacterCount() const
{
    const int last = LineCount() - 1;
    return Position(Pos{last, static_cast<int>(Line(last).size())}) + 1;
}

std::unique_ptr<QTextLayout> CueTextView::LayoutOf(int line) const
{
    auto layout = std::make_unique<QTextLayout>(Line(line), font());
    QTextOption option;
    option.setWrapMode(wrap_ ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setTabStopDistance(TabStop);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    const qreal width = std::max(viewport()->width() - 2 * Margin, 1);
    layout->beginLayout();
    for (int row = 0;; ++row) {
        QTextLine textLine = layout->createLine();
        if (!textLine.isValid()) break;
        // Without wrap no width is set, and Qt puts the whole line in one row.
        if (wrap_) textLine.setLineWidth(width);
        // Rows sit at multiples of lineHeight_ whatever the glyphs' own height, since LineTop,
        // LineAtY and HitTest count in equal rows.
        textLine.setPosition(QPointF(0, row * lineHeight_));
    }
    layout->endLayout();
    return layout;
}

int CueTextView::LineTop(int line) const
{
    return (wrap_ ? rowStarts_[static_cast<size_t>(line)] : line) * lineHeight_;
}

int CueTextView::LineAtY(int y) const
{
    const int row = std::max(y, 0) / lineHeight_;
    if (!wrap_) return std::min(row, LineCount() - 1);
    const auto next = std::upper_bound(rowStarts_.begin(), rowStarts_.end() - 1, row);
    return std::clamp(static_cast<int>(next - rowStarts_.begin()) - 1, 0, LineCount() - 1);
}

int CueTextView::TextHeight() const { return (wrap_ ? rowStarts_.back() : LineCount()) * lineHeight_; }

// Must run after any change of the lines, font, wrap or width, and before LineTop, LineAtY or
// TextHeight is used, since in wrap mode these read rowStarts_. The height is kept at 1 or more
// because other methods divide by it.
void CueTextView::Relayout()
{
    lineHeight_ = std::max(1, QFontMetrics(font()).height());
    rowStarts_.clear();
    if (wrap_) {
        // Only the welcome text wraps: a few lines.
        rowStarts_.reserve(static_cast<size_t>(LineCount()) + 1);
        int rows = 0;
        for (int i = 0; i < LineCount(); ++i) {
            rowStarts_.push_back(rows);
            rows += std::max(1, LayoutOf(i)->lineCount());
        }
        // The total closes the list: lines of 1, 3 and 1 rows give {0,1,4,5}, and TextHeight takes
        // the 5.
        rowStarts_.push_back(rows);
    }
    UpdateScrollBars();
}

void CueTextView::UpdateScrollBars()
{
    const QSize area = viewport()->size();
    QScrollBar* v = verticalScrollBar();
    // The range is what does not fit: 100 rows of 20 pixels in a viewport 500 high give 2000 + 8 -
    // 500 = 1508.
    v->setRange(0, std::max(0, TextHeight() + 2 * Margin - area.height()));
    v->setPageStep(area.height());
    v->setSingleStep(lineHeight_);
    QScrollBar* h = horizontalScrollBar();
    // The one pixel more leaves room for the caret behind the end of the widest line.
    h->setRange(0, wrap_ ? 0 : std::max(0, widest_ + 2 * Margin + 1 - area.width()));
    h->setPageStep(area.width());
    h->setSingleStep(std::max(1, QFontMetrics(font()).averageCharWidth()));
}

QRect CueTextView::LineRect(int line) const
{
    line = std::clamp(line, 0, LineCount() - 1);
    return QRect(Margin - horizontalScrollBar()->value(), Margin + LineTop(line) - verticalScrollBar()->value(),
                 std::max(viewport()->width() - 2 * Margin, 1), lineHeight_);
}

void CueTextView::EnsureVisible(Pos pos)
{
    pos = Clamped(pos);
    const auto layout = LayoutOf(pos.Line);
    const QTextLine row = layout->lineForTextPosition(pos.Col);
    const int top = Margin + LineTop(pos.Line) + (row.isValid() ? static_cast<int>(row.y()) : 0);
    // Scrolls no further than needed. With a viewport 500 high at value 0 and 20-pixel rows, a row
    // at 504 ends at 524, so the value becomes 504 + 20 + 4 - 500 = 28.
    QScrollBar* v = verticalScrollBar();
    if (top < v->value())
        v->setValue(top - Margin);
    else if (top + lineHeight_ > v->value() + viewport()->height())
        v->setValue(top + lineHeight_ + Margin - viewport()->height());
    if (wrap_ || !row.isValid()) return;
    const int x = Margin + static_cast<int>(row.cursorToX(pos.Col));
    QScrollBar* h = horizontalScrollBar();
    // The caret may stand in a line wider than those measured so far. The range has to grow first,
    // because a scroll bar cuts its value to its range.
    if (x > widest_) {
        widest_ = static_cast<int>(layout->maximumWidth());
        UpdateScrollBars();
    }
    if (x < h->value())
        h->setValue(x - Margin);
    else if (x + 2 > h->value() + viewport()->width())
        h->setValue(x + 2 + Margin - viewport()->width());
}

CueTextView::Pos CueTextView::HitTest(const QPoint& point) const
{
    const int y = point.y() + verticalScrollBar()->value() - Margin;
    // Above the text means its start and below it its end, so a drag past either edge selects up
    // to there.
    if (y < 0) return Pos{0, 0};
    if (y >= TextHeight()) {
        const int last = LineCount() - 1;
        return Pos{last, static_cast<int>(Line(last).size())};
    }
    const int line = LineAtY(y);
    const auto layout = LayoutOf(line);
    const int inLine = y - LineTop(line);
    // Takes the last row that starts at or above the point: 45 pixels into a line with 20-pixel
    // rows is the third row, which starts at 40.
    QTextLine row = layout->lineAt(0);
    for (int i = 0; i < layout->lineCount(); ++i)
        if (inLine >= layout->lineAt(i).y()) row = layout->lineAt(i);
    if (!row.isValid()) return Pos{line, 0};
    const qreal x = point.x() + horizontalScrollBar()->value() - Margin;
    return Pos{line, row.xToCursor(x)};
}

void CueTextView::MoveCaret(Pos to, bool keepAnchor)
{
    // SetSelection forgets the preferred x, so it is saved around the call; callers that want it
    // forgotten set it to -1 themselves.
    const int keepX = preferredX_;
    SetSelection(keepAnchor ? anchor_ : to, to);
    preferredX_ = keepX;
    EnsureVisible(caret_);
}

void CueTextView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect area = event->rect();
    const int dx = horizontalScrollBar()->value(), dy = verticalScrollBar()->value();
    const QPalette& pal = palette();
    painter.setPen(pal.color(QPalette::Text));
    const Pos from = std::min(anchor_, caret_), to = std::max(anchor_, caret_);
    QTextCharFormat selected;
    selected.setBackground(pal.brush(QPalette::Highlight));
    selected.setForeground(pal.brush(QPalette::HighlightedText));
    int widest = widest_;
    // Starts at the line under the top of the area to repaint and stops at the first one below it,
    // so the cost depends on the area and not on the list.
    for (int line = LineAtY(area.top() + dy - Margin); line < LineCount(); ++line) {
        const int top = Margin + LineTop(line) - dy;
        if (top >= area.bottom() + 1) break;
        const auto layout = LayoutOf(line);
        QList<QTextLayout::FormatRange> selections;
        if (HasSelection() && from.Line <= line && line <= to.Line) {
            // Only the first and last selected lines are cut at a column; those between are
            // selected whole. An empty line gets no range, just the block for its break.
            const int start = line == from.Line ? from.Col : 0;
            const int end = line == to.Line ? to.Col : static_cast<int>(Line(line).size());
            if (end > start) selections.append({start, end - start, selected});
            // A selected line break shows as a small block, as in a text document.
            if (line < to.Line) {
                const QTextLine last = layout->lineAt(layout->lineCount() - 1);
                const qreal x = Margin - dx + last.naturalTextWidth();
                painter.fillRect(QRectF(x, top + last.y(), QFontMetrics(font()).averageCharWidth(), lineHeight_),
                                 pal.brush(QPalette::Highlight));
            }
        }
        layout->draw(&painter, QPointF(Margin - dx, top), selections);
        if (hasFocus() && line == caret_.Line)
            layout->drawCursor(&painter, QPointF(Margin - dx, top), caret_.Col, 1);
        if (!wrap_) widest = std::max(widest, static_cast<int>(layout->maximumWidth()));
    }
    if (widest > widest_) {
        // The scroll range follows the lines seen; changed after the paint, not in it.
        widest_ = widest;
        // With the view as context, the call is dropped if the view is destroyed before it runs.
        QTimer::singleShot(0, this, [this] { UpdateScrollBars(); });
    }
}

void CueTextView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Wrapped lines break at the viewport's width, so their row starts are void after a resize.
    Relayout();
}

void CueTextView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // Widths measured in the old font no longer hold; painting collects them again.
        widest_ = 0;
        Relayout();
        viewport()->update();
    } else if (event->type() == QEvent::PaletteChange) {
        viewport()->update();
    }
}

void CueTextView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    dragging_ = true;
    // MoveCaret keeps the preferred x, so a click has to drop it here.
    preferredX_ = -1;
    MoveCaret(HitTest(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
}

void CueTextView::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging_ && (event->buttons() & Qt::LeftButton)) MoveCaret(HitTest(event->position().toPoint()), true);
}

void CueTextView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) dragging_ = false;
}

void CueTextView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    // The word under the mouse, as a text control selects it.
    const Pos at = HitTest(event->position().toPoint());
    const QString& text = Line(at.Line);
    const auto inWord = [&text](int i) { return i >= 0 && i < text.size() && text[i].isLetterOrNumber(); };
    // Grows both ways from the hit while letters or digits follow: in "cue 12, on", column 5
    // selects 4 to 6. Between two other characters start and end stay equal and only the caret is
    // placed.
    int start = at.Col, end = at.Col;
    while (inWord(start - 1)) --start;
    while (inWord(end)) ++end;
    SetSelection(Pos{at.Line, start}, Pos{at.Line, end});
}

void CueTextView::keyPressEvent(QKeyEvent* event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    Pos to = caret_;
    const int length = static_cast<int>(Line(to.Line).size());
    // A page is one line less than fits, so a line of the old page stays in sight: 500 / 20 - 1 =
    // 24.
    const int pageLines = std::max(1, viewport()->height() / lineHeight_ - 1);
    const auto vertical = [this, &to](int lines) {
        // The x is taken at the first step and kept, so moving down through a short line and on to
        // a long one returns to the same place. Steps go by stored lines, not wrapped rows.
        if (preferredX_ < 0) preferredX_ = static_cast<int>(LayoutOf(to.Line)->lineAt(0).cursorToX(to.Col));
        to.Line = std::clamp(to.Line + lines, 0, LineCount() - 1);
        to.Col = LayoutOf(to.Line)->lineAt(0).xToCursor(preferredX_);
    };
    bool keepX = false;
    switch (event->key()) {
    case Qt::Key_Left:
        if (to.Col > 0)
            to.Col = LayoutOf(to.Line)->previousCursorPosition(to.Col, ctrl ? QTextLayout::SkipWords
                                                                              : QTextLayout::SkipCharacters);
        else if (to.Line > 0)
            to = Pos{to.Line - 1, static_cast<int>(Line(to.Line - 1).size())};
        break;
    case Qt::Key_Right:
        if (to.Col < length)
            to.Col = LayoutOf(to.Line)->nextCursorPosition(to.Col, ctrl ? QTextLayout::SkipWords
                                                                          : QTextLayout::SkipCharacters);
        else if (to.Line + 1 < LineCount())
            to = Pos{to.Line + 1, 0};
        break;
    case Qt::Key_Up: vertical(-1), keepX = true; break;
    case Qt::Key_Down: vertical(1), keepX = true; break;
    case Qt::Key_PageUp: vertical(-pageLines), keepX = true; break;
    case Qt::Key_PageDown: vertical(pageLines), keepX = true; break;
    case Qt::Key_Home: to = ctrl ? Pos{0, 0} : Pos{to.Line, 0}; break;
    case Qt::Key_End:
        if (ctrl) to.Line = LineCount() - 1;
        to.Col = static_cast<int>(Line(to.Line).size());
        break;
    case Qt::Key_F10:
        // Plain F10 is left to the base class; with Shift it falls through and opens the menu.
        if (!(event->modifiers() & Qt::ShiftModifier)) {
            QAbstractScrollArea::keyPressEvent(event);
            return;
        }
        [[fallthrough]];
    case Qt::Key_Menu: {
        // The keyboard's way to the popup menu, shown at the caret.
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, CaretRect().center(),
                               viewport()->mapToGlobal(CaretRect().bottomLeft()));
        contextMenuEvent(&menu);
        event->accept();
        return;
    }
    default:
        // Everything else (shortcuts of the window among them) is not the view's.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const int x = preferredX_;
    // Left, Right, Home and End choose a new column, so the x kept for vertical moves is dropped.
    if (!keepX) preferredX_ = -1;
    MoveCaret(to, shift);
    if (keepX) preferredX_ = x;
    event->accept();
}

void CueTextView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // paintEvent draws the caret only while the view has the focus, so gaining or losing it needs
    // a repaint.
    viewport()->update();
}

void CueTextView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

QRect CueTextView::CharacterRect(Pos pos) const
{
    pos = Clamped(pos);
    const auto layout = LayoutOf(pos.Line);
    const QTextLine row = layout->lineForTextPosition(pos.Col);
    const QRect line = LineRect(pos.Line);
    const int width = QFontMetrics(font()).averageCharWidth();
    if (!row.isValid()) return QRect(line.topLeft(), QSize(width, lineHeight_));
    const int x = static_cast<int>(row.cursorToX(pos.Col));
    // The width reaches to the next column, which covers tabs and wide glyphs; at the line's end
    // an average character stands in. The next x may be equal or further left, as in right-to-left
    // text, hence at least one pixel below.
    const int next = pos.Col < Line(pos.Line).size() ? static_cast<int>(row.cursorToX(pos.Col + 1)) : x + width;
    return QRect(line.left() + x, line.top() + static_cast<int>(row.y()), std::max(next - x, 1), lineHeight_);
}

QRect CueTextView::CaretRect() const
{
    const QRect at = CharacterRect(caret_);
    return QRect(at.topLeft(), QSize(1, at.height()));
}

QVariant CueTextView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // The caret is known in viewport coordinates, while this query is answered in the widget's.
    if (query == Qt::ImCursorRectangle) return CaretRect().translated(viewport()->pos());
    return QAbstractScrollArea::inputMethodQuery(query);
}

void CueTextView::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu acts on the clicked line; a click inside the selection keeps it (to copy it).
    if (event->reason() == QContextMenuEvent::Mouse) {
        const Pos at = HitTest(viewport()->mapFromGlobal(event->globalPos()));
        const Pos from = std::min(anchor_, caret_), to = std::max(anchor_, caret_);
        if (!HasSelection() || at < from || to < at)
            MoveCaret(at, false);
    }
    if (popupMenu_) {
        const QPoint at = event->reason() == QContextMenuEvent::Mouse
                              ? event->globalPos()
                              : viewport()->mapToGlobal(CaretRect().bottomLeft());
        // popup returns at once, so this menu must live on after the call; the view only keeps the
        // pointer.
        popupMenu_->popup(at);
        event->accept();
        return;
    }
    QMenu menu(this);
    QAction* copy = menu.addAction(tr("&Copy"));
    copy->setEnabled(HasSelection());
    connect(copy, &QAction::triggered, this, [this] { QApplication::clipboard()->setText(SelectedText()); });
    menu.addSeparator();
    connect(menu.addAction(tr("Select All")), &QAction::triggered, this, [this] { SelectAll(); });
    // exec returns when the menu is closed, so the local menu and its actions last long enough.
    menu.exec(event->globalPos());
}

void CueTextView::Print(QPrinter* printer) const
{
    QTextDocument document;
    document.setDefaultFont(font());
    // Unlike painting, this builds the whole text at once, whatever is selected or scrolled into
    // view.
    document.setPlainText(PlainText());
    document.print(printer);
}
