#pragma once
// The page "View": the rendered cue list as read-only text.
#include <QWidget>
#include <string>

#include "gui/common/cue_text_view.h"
#include "gui/view/view_transfer.h"

class QAction;
class QMenu;
struct RenderedView;
struct ViewPatch;
struct Settings;

class ViewPage : public QWidget {
    Q_OBJECT
public:
    explicit ViewPage(QWidget* parent = nullptr);

    // Lays out only the lines on screen, so a list of 100 000 cues shows at once.
    CueTextView* RichEditCueList = nullptr;
    // The view's right-click menu: its own play items; the window adds its text commands.
    QMenu* PopupMenuViewWindow = nullptr;
    QAction* PopupMenuViewWindow_PlayCueNormal = nullptr;
    QAction* PopupMenuViewWindow_PlayCueExtended = nullptr;
    // The text control with every change shown (see ApplyPatch).
    CueTextView* TextEdit()
    {
        Flush();
        return RichEditCueList;
    }

    // Shows the lines in the font and colours of the settings; the welcome text wraps,
    // a rendered list does not.
    void ShowView(const RenderedView& view, const Settings& settings);
    void ApplyAppearance(const Settings& settings);
    // Replaces only the lines a one-cue change touched; the caret and scroll stay.
    void ApplyPatch(const RenderedView& view, const ViewPatch& patch, const Settings& settings);
    // The document's view, its lines read where they are (no copy): now when the page is on
    // screen, else when it is shown or read; `view` and `settings` must live as long as the
    // page shows them (the document's own).
    void ShowViewWhenShown(const RenderedView& view, const Settings& settings);
    // The page lets go of the document's lines (the document is closing).
    void Release();
    void Flush();
    // The selection as stored bytes (UTF-8), lines separated by LF; empty when none.
    std::string SelectedText() const;
    // 0-based line of the caret; one line per line of the rendered view.
    int CaretLine();
    void SelectAll();

signals:
    void selectionChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowDocumentView(const RenderedView& view, const Settings& settings);
    void Defer(const RenderedView& view, const Settings& settings);
    const RenderedView* pendingView_ = nullptr;  // the document's view, not yet shown
    const Settings* pendingSettings_ = nullptr;
};
