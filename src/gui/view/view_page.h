#pragma once
// The page "View": the rendered cue list as read-only text.
#include <QWidget>
#include <string>

#include "gui/view/view_transfer.h"

class QTextEdit;
struct RenderedView;
struct Settings;

class ViewPage : public QWidget {
    Q_OBJECT
public:
    explicit ViewPage(QWidget* parent = nullptr);

    QTextEdit* RichEditCueList = nullptr;
    QTextEdit* TextEdit() const { return RichEditCueList; }

    // Shows the lines in the font and colours of the settings; the welcome text wraps,
    // a rendered list does not.
    void ShowView(const RenderedView& view, const Settings& settings);
    void ApplyAppearance(const Settings& settings);
    // The selection as stored bytes (UTF-8), lines separated by LF; empty when none.
    std::string SelectedText() const;
    // 0-based line of the caret; one line per line of the rendered view.
    int CaretLine() const;
    void SelectAll();

signals:
    void selectionChanged();
};
