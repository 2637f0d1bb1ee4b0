#include "gui/view/view_page.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "gui/common/qt_text.h"
#include "settings/settings.h"
#include "gui/common/stored_qcolor.h"
#include "gui/common/stored_qfont.h"
#include "view/rendered_view.h"
#include "view/renderer.h"

ViewPage::ViewPage(QWidget* parent) : QWidget(parent)
{
    RichEditCueList = new QPlainTextEdit(this);
    RichEditCueList->setObjectName("RichEditCueList");
    RichEditCueList->setReadOnly(true);
    RichEditCueList->setUndoRedoEnabled(false);
    RichEditCueList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    RichEditCueList->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    RichEditCueList->viewport()->setCursor(Qt::ArrowCursor);
    // The caret is needed to find the cue under it, so keyboard selection stays on.
    RichEditCueList->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(RichEditCueList);
    connect(RichEditCueList, &QPlainTextEdit::selectionChanged, this, &ViewPage::selectionChanged);

    const Settings defaults;
    ShowView(WelcomeView(), defaults);
}

void ViewPage::ApplyAppearance(const Settings& s)
{
    const QFont font = StoredToQFont(
        s.FontName, s.FontSize, 10, {s.FontStyleBold, s.FontStyleItalic, s.FontStyleUnderline, s.FontStyleStrikeOut});
    // Setting the same font again would lay out the whole old text once more.
    if (RichEditCueList->font() != font || RichEditCueList->document()->defaultFont() != font) {
        RichEditCueList->setFont(font);
        RichEditCueList->document()->setDefaultFont(font);
    }

    QPalette palette = RichEditCueList->palette();
    const QPalette system = QWidget::palette();
    palette.setColor(QPalette::Base, StoredToQColor(s.BackgroundColor, system));
    palette.setColor(QPalette::Text, StoredToQColor(s.FontColor, system));
    RichEditCueList->setPalette(palette);
}

void ViewPage::ShowView(const RenderedView& view, const Settings& settings)
{
    pendingView_ = nullptr;
    ApplyAppearance(settings);
    QString text;
    qsizetype size = 0;
    for (const auto& line : view.Lines) size += static_cast<qsizetype>(line.size()) + 1;
    text.reserve(size);
    for (size_t i = 0; i < view.Lines.size(); ++i) {
        if (i) text += QLatin1Char('\n');
        text += StoredToQString(view.Lines[i]);
    }
    RichEditCueList->setLineWrapMode(view.Welcome ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    RichEditCueList->setPlainText(text);
}

void ViewPage::ApplyPatch(const RenderedView& view, const ViewPatch& patch, const Settings& settings)
{
    if (!isVisible() || pendingView_) {
        Defer(view, settings);
        return;
    }
    QTextDocument* doc = RichEditCueList->document();
    for (const ViewLinesChange& change : patch.Changes) {
        const QTextBlock first = doc->findBlockByNumber(change.First);
        const QTextBlock last = doc->findBlockByNumber(change.First + change.OldCount - 1);
        if (!first.isValid() || !last.isValid() || change.OldCount <= 0 || change.Lines.empty())
            continue;
        QString text;
        for (size_t i = 0; i < change.Lines.size(); ++i) {
            if (i) text += QLatin1Char('\n');
            text += StoredToQString(change.Lines[i]);
        }
        QTextCursor cursor(doc);
        cursor.setPosition(first.position());
        cursor.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
        cursor.insertText(text);
    }
}

void ViewPage::ShowViewWhenShown(const RenderedView& view, const Settings& settings)
{
    if (isVisible())
        ShowView(view, settings);
    else
        Defer(view, settings);
}

void ViewPage::Defer(const RenderedView& view, const Settings& settings)
{
    pendingView_ = &view;
    pendingSettings_ = &settings;
    // The text is shown anew later, which drops the selection; drop it now so that
    // nothing stale can be copied.
    QTextCursor cursor = RichEditCueList->textCursor();
    if (cursor.hasSelection()) {
        cursor.clearSelection();
        RichEditCueList->setTextCursor(cursor);
    }
}

void ViewPage::Flush()
{
    if (!pendingView_)
        return;
    const RenderedView* view = pendingView_;
    pendingView_ = nullptr;
    ShowView(*view, *pendingSettings_);
}

void ViewPage::showEvent(QShowEvent* event)
{
    Flush();
    QWidget::showEvent(event);
}

std::string ViewPage::SelectedText() const
{
    QString selected = RichEditCueList->textCursor().selectedText();
    // Qt marks paragraph ends in a selection with U+2029.
    selected.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    selected.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return QStringToStored(selected);
}

int ViewPage::CaretLine()
{
    Flush();
    return RichEditCueList->textCursor().blockNumber();
}

void ViewPage::SelectAll()
{
    Flush();
    RichEditCueList->selectAll();
}
