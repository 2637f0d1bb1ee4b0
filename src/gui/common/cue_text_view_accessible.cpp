/*
 * Presents CueTextView to screen readers and other assistive tools as a read-only, multi-line text
 * control. Qt asks the installed factory for an interface to the widget and then, through
 * interface_cast, for its text methods. Those speak in flat character offsets, which are turned
 * into line and column with the view's PosAt and back with Position; text, caret and selection are
 * read from the view when asked for. textAtOffset finds the unit around an offset, and the before
 * and after variants step to its neighbours by calling it again.
 */
#include "gui/common/cue_text_view_accessible.h"

#include <QTextBoundaryFinder>
#include <algorithm>

#include "gui/common/cue_text_view.h"

namespace {
QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    // The name check is what makes the downcast valid. Null for other classes leaves them to Qt's
    // other factories.
    if (className == QLatin1String("CueTextView") && object && object->isWidgetType())
        return new CueTextViewAccessible(static_cast<CueTextView*>(object));
    return nullptr;
}
}  // namespace

// The role says text control; the readOnly flag set in state() says that it cannot be edited.
CueTextViewAccessible::CueTextViewAccessible(CueTextView* view) : QAccessibleWidget(view, QAccessible::EditableText)
{
}

void CueTextViewAccessible::Install()
{
    // The static initialiser runs once, so the factory is registered a single time however many
    // views are created.
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}

CueTextView* CueTextViewAccessible::View() const { return static_cast<CueTextView*>(widget()); }

void* CueTextViewAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Without this answer Qt would treat the view as a plain widget, and clients could not reach
    // the text methods.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State CueTextViewAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    s.multiLine = true;
    s.selectableText = true;
    return s;
}

QString CueTextViewAccessible::text(QAccessible::Text t) const
{
    // The value of a long list is read through the text interface, line by line.
    if (t == QAccessible::Value)
        return View()->LineCount() == 1 ? View()->Line(0) : QString();
    return QAccessibleWidget::text(t);
}

void CueTextViewAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    // The view has one selection, so any other index reports 0, 0. Ordering the ends keeps start
    // before end for a selection made backwards.
    const CueTextView* v = View();
    if (selectionIndex != 0 || !v->HasSelection())
        return;
    *startOffset = v->Position(std::min(v->Anchor(), v->Caret()));
    *endOffset = v->Position(std::max(v->Anchor(), v->Caret()));
}

int CueTextViewAccessible::selectionCount() const { return View()->HasSelection() ? 1 : 0; }

// There is room for one selection only, so adding one replaces the current one.
void CueTextViewAccessible::addSelection(int startOffset, int endOffset) { setSelection(0, startOffset, endOffset); }

void CueTextViewAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        View()->ClearSelection();
}

void CueTextViewAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    CueTextView* v = View();
    // The start becomes the anchor and the end the caret; PosAt brings offsets outside the text
    // into range.
    v->SetSelection(v->PosAt(startOffset), v->PosAt(endOffset));
}

int CueTextViewAccessible::cursorPosition() const { return View()->Position(View()->Caret()); }

void CueTextViewAccessible::setCursorPosition(int position)
{
    CueTextView* v = View();
    v->SetCaret(v->PosAt(position));
    // SetCaret does not scroll, so the new caret is brought into view here.
    v->EnsureVisible(v->Caret());
}

// Returns the text between two offsets, breaks included as LF: with "abc" and "de", 2 to 5 gives
// "c\nd".
QString CueTextViewAccessible::text(int startOffset, int endOffset) const
{
    const CueTextView* v = View();
    startOffset = std::clamp(startOffset, 0, characterCount());
    // An end before the start is raised to it, which gives an empty string.
    endOffset = std::clamp(endOffset, startOffset, characterCount());
    const CueTextView::Pos from = v->PosAt(startOffset), to = v->PosAt(endOffset);
    if (from.Line == to.Line)
        return v->Line(from.Line).mid(from.Col, to.Col - from.Col);
    QString out = v->Line(from.Line).mid(from.Col);
    for (int line = from.Line + 1; line < to.Line; ++line)
        out += QLatin1Char('\n') + v->Line(line);
    return out + QLatin1Char('\n') + v->Line(to.Line).left(to.Col);
}

// Returns the unit that holds the offset and its range, with the end exclusive. An offset outside
// the text leaves both at -1, which the two methods below check. The offset equal to the count is
// accepted, since the caret can stand there.
QString CueTextViewAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                            int* endOffset) const
{
    const CueTextView* v = View();
    const int count = characterCount();
    *startOffset = *endOffset = -1;
    if (offset < 0 || offset > count)
        return {};
    if (boundaryType == QAccessible::NoBoundary) {
        *startOffset = 0;
        *endOffset = count;
        return text(0, count);
    }
    if (offset == count && offset > 0)
        --offset;  // at the very end: the last character's unit
    // Units are looked up within this one line, so a word or sentence never runs over a line
    // break.
    const CueTextView::Pos at = v->PosAt(offset);
    const int lineStart = v->Position(CueTextView::Pos{at.Line, 0});
    const QString& line = v->Line(at.Line);
    // A line with its break, as a text control reports lines.
    const int lineEnd = lineStart + static_cast<int>(line.size()) + (at.Line + 1 < v->LineCount() ? 1 : 0);
    // The range of the whole line, kept for line and paragraph boundaries. "abc" and "de" give 0
    // to 4 with the break, then 4 to 6 without one.
    int start = lineStart, end = lineEnd;
    switch (boundaryType) {
    case QAccessible::CharBoundary:
        start = offset;
        end = std::min(offset + 1, count);
        break;
    case QAccessible::WordBoundary:
    case QAccessible::SentenceBoundary: {
        // On the break itself there is no word to find, so the break is reported as a unit of its
        // own.
        if (at.Col >= line.size()) {
            start = lineStart + at.Col;
            end = lineEnd;
            break;
        }
        QTextBoundaryFinder finder(boundaryType == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                                              : QTextBoundaryFinder::Sentence,
                                   line);
        finder.setPosition(at.Col);
        // At a boundary the unit starts right here; toPreviousBoundary would go back to the one
        // before. In "foo bar", column 5 gives 4 and column 4 stays 4.
        const int s = finder.isAtBoundary() ? at.Col : static_cast<int>(finder.toPreviousBoundary());
        // The search backwards may have moved the finder, so it is put back before looking for the
        // end.
        finder.setPosition(at.Col);
        const int e = static_cast<int>(finder.toNextBoundary());
        start = lineStart + std::max(s, 0);
        // A negative result means that no boundary follows, so the unit runs to the end of the
        // line.
        end = lineStart + (e < 0 ? static_cast<int>(line.size()) : e);
        break;
    }
    default:  // lines and paragraphs are the same thing here
        break;
    }
    *startOffset = start;
    *endOffset = end;
    return text(start, end);
}

QString CueTextViewAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                                int* startOffset, int* endOffset) const
{
    int start = 0, end = 0;
    textAtOffset(offset, boundaryType, &start, &end);
    // Covers both the failed lookup, -1, and a unit at the start of the text, 0. Otherwise the
    // character before the unit belongs to the one wanted.
    if (start <= 0) {
        *startOffset = *endOffset = -1;
        return {};
    }
    return textAtOffset(start - 1, boundaryType, startOffset, endOffset);
}

QString CueTextViewAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                               int* startOffset, int* endOffset) const
{
    int start = 0, end = 0;
    textAtOffset(offset, boundaryType, &start, &end);
    // As ends are exclusive, end is itself the first offset of the next unit, unless the text
    // stops there or the lookup failed.
    if (end < 0 || end >= characterCount()) {
        *startOffset = *endOffset = -1;
        return {};
    }
    return textAtOffset(end, boundaryType, startOffset, endOffset);
}

// Leaves out the extra one that the view counts at the end, so this equals the last caret offset:
// 6 for "abc" and "de".
int CueTextViewAccessible::characterCount() const { return View()->CharacterCount() - 1; }

QRect CueTextViewAccessible::characterRect(int offset) const
{
    const CueTextView* v = View();
    const QRect local = v->CharacterRect(v->PosAt(offset));
    // The view answers in viewport coordinates, while accessibility clients work in screen
    // coordinates.
    return QRect(v->viewport()->mapToGlobal(local.topLeft()), local.size());
}

int CueTextViewAccessible::offsetAtPoint(const QPoint& point) const
{
    const CueTextView* v = View();
    const QPoint local = v->viewport()->mapFromGlobal(point);
    // Checked first because PosAtPoint gives a position for any point, even one far outside the
    // view.
    if (!v->viewport()->rect().contains(local))
        return -1;
    return v->Position(v->PosAtPoint(local));
}

void CueTextViewAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    CueTextView* v = View();
    // The end goes first, so that if the range does not fit in the viewport, its start is what
    // stays visible.
    v->EnsureVisible(v->PosAt(endIndex));
    v->EnsureVisible(v->PosAt(startIndex));
}

QString CueTextViewAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    // One font and colour for the whole text.
    *startOffset = 0;
    *endOffset = characterCount();
    (void)offset;
    return {};
}
