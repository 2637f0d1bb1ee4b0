#pragma once
// The view window as the core drives it: the rendered text, one cue's lines patched,
// its selection and caret, printing. A front end without one leaves the defaults.
#include <string>
#include <utility>

struct RenderedView;
struct ViewPatch;

// How a print request ended; File names the PDF written when printed to a file.
struct PrintResult {
    // WriteFailed: the chosen file (a PDF) could not be written; Reason says why.
    enum Outcome { Printed, Cancelled, NoPrinter, WriteFailed };
    PrintResult(Outcome result = NoPrinter, std::string file = {}, std::string reason = {})
        : Result(result), File(std::move(file)), Reason(std::move(reason))
    {
    }
    Outcome Result;
    std::string File;
    std::string Reason;
};

class ViewPanel {
public:
    virtual ~ViewPanel() = default;
    // The text was rendered anew (App::View holds it).
    virtual void ShowView(const RenderedView& view) { (void)view; }
    // One cue's lines changed in place; a panel that cannot patch shows the whole text.
    virtual void ShowCueChange(const RenderedView& view, const ViewPatch& patch)
    {
        (void)patch;
        ShowView(view);
    }
    // The selection (plain text; empty when none) and the caret's line.
    virtual std::string ViewSelectedText() { return {}; }
    virtual int ViewCaretLine() { return 0; }
    // Selects the whole text (the selection stays visible).
    virtual void ViewSelectAll() {}
    // Prints the text: on the default printer without asking, or where none is installed,
    // through the print dialog (which offers printing to a PDF file, proposed as `pdfName`).
    virtual PrintResult PrintView(const std::string& documentName, const std::string& pdfName)
    {
        (void)documentName;
        (void)pdfName;
        return {PrintResult::NoPrinter, {}};
    }
};
