/*
 * Lets the core drive two pages without knowing Qt: each override turns text into QString where
 * needed and hands the call to the page given at construction. Neither class owns its page, so the
 * pages must outlive the panels.
 */
#pragma once
// The View and Edit pages as the core's view and edit panel ports.
#include "ports/edit_panel.h"
#include "ports/view_panel.h"

class EditPage;
class ViewPage;
struct Settings;

class QtViewPanel : public ViewPanel {
public:
    QtViewPanel(ViewPage& page, const Settings& settings) : page_(page), settings_(settings) {}
    void ShowView(const RenderedView& view) override;
    void ShowCueChange(const RenderedView& view, const ViewPatch& patch) override;
    std::string ViewSelectedText() override;
    int ViewCaretLine() override;
    void ViewSelectAll() override;
    PrintResult PrintView(const std::string& documentName, const std::string& pdfName) override;

private:
    ViewPage& page_;
    // A reference, not a copy, so ShowView and ShowCueChange pass on the settings as they are at
    // each call.
    const Settings& settings_;  // the view's font and colours
};

class QtEditPanel : public EditPanel {
public:
    explicit QtEditPanel(EditPage& page) : page_(page) {}
    void ShowRows(const RenderedView& view, bool keepGridPosition) override;
    void ShowRow(const RenderedView& view, int cue) override;
    int GridCurrentRow() override;
    void SelectGridRow(int row) override;
    void ShowCueTimes(const std::string& begin, const std::string& end, const std::string& length) override;

private:
    EditPage& page_;
};
