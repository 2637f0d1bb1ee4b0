/*
 * Puts rendered lines into one text control, either handed over through SetLines or read in place
 * from the document's own view. A document view that arrives while the page is hidden is only
 * remembered by pointer, and Flush shows it once the page appears or its text is asked for. Every
 * route that shows or empties the text first clears that pointer, so an older view cannot come
 * back over a newer one. Patches go straight to the lines on display, but only while nothing is
 * pending.
 */
#include "gui/view/view_page.h"

#include <QAccessible>
#include <QAction>
#include <QMenu>
#include <QVBoxLayout>

#include "gui/common/qt_text.h"
#include "settings/settings_store.h"
#include "gui/common/stored_qcolor.h"
#include "gui/common/stored_qfont.h"
#include "view/rendered_view.h"
#include "view/renderer.h"

ViewPage::ViewPage(QWidget* parent) : QWidget(parent)
{
    RichEditCueList = new CueTextView(this);
    RichEditCueList->setObjectName("RichEditCueList");
    RichEditCueList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    RichEditCueList->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    RichEditCueList->viewport()->setCursor(Qt::ArrowCursor);
    RichEditCueList->setAccessibleName("Cue list");

    PopupMenuViewWindow = new QMenu(this);
    PopupMenuViewWindow->setObjectName("PopupMenuViewWindow");
    const auto add = [this](const char* name, const char* caption, const QKeySequence& key) {
        QAction* action = PopupMenuViewWindow->addAction(caption);
        action->setObjectName(name);
        action->setShortcut(key);
        // The keys themselves belong to the window's hidden menu.
        action->setShortcutContext(Qt::WidgetShortcut);
        return action;
    };
    PopupMenuViewWindow_PlayCueNormal = add("PopupMenuViewWindow_PlayCueNormal", "Play cue &normal", Qt::Key_F6);
    PopupMenuViewWindow_PlayCueExtended =
        add("PopupMenuViewWindow_PlayCueExtended", "Play cue &extended", Qt::Key_F7);
    RichEditCueList->SetPopupMenu(PopupMenuViewWindow);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(RichEditCueList);
    connect(RichEditCueList, &CueTextView::selectionChanged, this, &ViewPage::selectionChanged);

    // A local Settings is enough because ShowView uses it only during the call; Defer keeps the
    // address, so a local must never be passed there.
    const Settings defaults;
    ShowView(WelcomeView(), defaults);
}

void ViewPage::ApplyAppearance(const Settings& s)
{
    const QFont font = StoredToQFont(
        s.FontName, s.FontSize, 10, {s.FontStyleBold, s.FontStyleItalic, s.FontStyleUnderline, s.FontStyleStrikeOut});
    // Font and palette are set only when they differ, so showing a view again with unchanged
    // settings leaves the control's appearance alone.
    if (RichEditCueList->font() != font)
        RichEditCueList->setFont(font);

    QPalette palette = RichEditCueList->palette();
    // Taken from the page, not from the text control, whose palette already carries the colours an
    // earlier call put there.
    const QPalette system = QWidget::palette();
    palette.setColor(QPalette::Base, StoredToQColor(s.BackgroundColor, system));
    palette.setColor(QPalette::Text, StoredToQColor(s.FontColor, system));
    if (palette != RichEditCueList->palette())
        RichEditCueList->setPalette(palette);
}

void ViewPage::ShowView(const RenderedView& view, const Settings& settings)
{
    // The view shown now replaces any deferred one; left set, the pointer would make the next
    // Flush put the older view back.
    pendingView_ = nullptr;
    ApplyAppearance(settings);
    RichEditCueList->SetLines(view.Lines, view.Welcome);
}

void ViewPage::ShowDocumentView(const RenderedView& view, const Settings& settings)
{
    // The document's lines are read where they are: only the lines drawn become text. A
    // screen reader is told each change with the text it replaces, so it gets a copy.
    if (view.Welcome || QAccessible::isActive()) {
        ShowView(view, settings);
        return;
    }
    pendingView_ = nullptr;
    ApplyAppearance(settings);
    RichEditCueList->ShowLinesInPlace(view.Lines);
}

void ViewPage::ApplyPatch(const RenderedView& view, const ViewPatch& patch, const Settings& settings)
{
    // While a whole view is pending, the control still holds lines from before it, and the patch's
    // line numbers don't refer to those. The view is deferred as a whole again instead.
    if (pendingView_) {
        Defer(view, settings);
        return;
    }
    // Bottom up, as the patch lists them: earlier lines keep their numbers.
    for (const ViewLinesChange& change : patch.Changes) {
        if (change.OldCount <= 0 || change.Lines.empty())
            continue;
        RichEditCueList->ReplaceLines(change.First, change.OldCount, change.Lines);
    }
}

void ViewPage::Release()
{
    // Both steps are needed before the document goes: this one stops a later Flush from following
    // a dead pointer, the next stops the control from reading the document's lines in place.
    pendingView_ = nullptr;
    RichEditCueList->SetLines({}, false);
}

void ViewPage::ShowViewWhenShown(const RenderedView& view, const Settings& settings)
{
    // In Qt this is also false when a parent is hidden, as on a tab that is not in front.
    if (isVisible())
        ShowDocumentView(view, settings);
    else
        Defer(view, settings);
}

void ViewPage::Defer(const RenderedView& view, const Settings& settings)
{
    // Only the addresses are kept, so several changes while hidden cost one showing, of the last
    // view given.
    pendingView_ = &view;
    pendingSettings_ = &settings;
    // The text is shown anew later, which drops the selection; drop it now so that
    // nothing stale can be copied.
    RichEditCueList->ClearSelection();
}

void ViewPage::Flush()
{
    if (!pendingView_)
        return;
    const RenderedView* view = pendingView_;
    // Cleared before showing, so a handler that reaches Flush again meanwhile finds nothing to do.
    pendingView_ = nullptr;
    ShowDocumentView(*view, *pendingSettings_);
}

void ViewPage::showEvent(QShowEvent* event)
{
    Flush();
    QWidget::showEvent(event);
}

// Needs no Flush: while a view is pending, Defer has already cleared the selection, so the result
// is empty.
std::string ViewPage::SelectedText() const { return QStringToStored(RichEditCueList->SelectedText()); }

int ViewPage::CaretLine()
{
    // Without this the caret's line would be counted in the text of the previous view.
    Flush();
    return RichEditCueList->CaretLine();
}

void ViewPage::SelectAll()
{
    Flush();
    RichEditCueList->SelectAll();
}
