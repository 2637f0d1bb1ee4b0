#include "commands/view_output.h"

#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string_view>

#include "app/app.h"
#include "base/paths.h"
#include "commands/command_helpers.h"
#include "view/placeholders.h"
#include "view/renderer.h"
#include "view/rendered_view.h"
#include "view/rtf_writer.h"
#include "base/text_encoding.h"

namespace {

std::string ToUtf8(const std::string& stored) { return EncodeUtf8(DecodeStoredText(stored)); }

// Clipboard plain text uses LF; the platform clipboard converts where it must.
std::string JoinUtf8(const std::vector<std::string>& lines, bool breakAfterLast)
{
    // With breakAfterLast the lines "a" and "b" give "a\nb\n", without it "a\nb", so a copied
    // selection gains no line break at its end.
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        out += ToUtf8(lines[i]);
        if (i + 1 < lines.size() || breakAfterLast) out += '\n';
    }
    return out;
}

// The plain text (every line ending in CR LF) in blocks of about 64 KiB, so that a long
// list is written without a second copy of its whole text.
class PlainTextBlocks {
public:
    // Keeps only a reference to the lines, so the view must outlive this object.
    explicit PlainTextBlocks(const std::vector<std::string>& lines) : lines_(lines), block_(64 * 1024, '\0') {}
    // Each call goes on at next_ and returns a view into block_, which the following call
    // overwrites; use it before calling again. Even an empty line adds two bytes, so an empty
    // result means that all lines have been delivered.
    std::string_view operator()()
    {
        size_t used = 0;
        for (; next_ < lines_.size(); ++next_) {
            const std::string& line = lines_[next_];
            // The 2 is for CR LF: a line of 65534 bytes just fills an empty block of 65536. A line
            // of 70000 bytes first ends the block in progress, then the next call starts with it
            // and grows the buffer to 70002.
            if (used + line.size() + 2 > block_.size()) {
                if (used > 0) break;
                block_.resize(line.size() + 2);  // a line longer than a block is one of its own
            }
            std::memcpy(block_.data() + used, line.data(), line.size());
            used += line.size();
            block_[used++] = '\r';
            block_[used++] = '\n';
        }
        return {block_.data(), used};
    }

private:
    const std::vector<std::string>& lines_;
    size_t next_ = 0;
    std::string block_;
};

}  // namespace

std::string ViewPlainText(const RenderedView& view)
{
    // Adds up the exact length first, so the string is allocated once.
    size_t size = 0;
    for (const auto& line : view.Lines) size += line.size() + 2;
    std::string out;
    out.reserve(size);
    PlainTextBlocks blocks(view.Lines);
    for (std::string_view block = blocks(); !block.empty(); block = blocks()) out += block;
    return out;
}

std::string ViewRichText(const RenderedView& view, const Settings& settings)
{
    return WriteRtf(view.Lines, true, RtfStyleOf(settings));
}

bool SaveText(App& app, const std::string& givenPath)
{
    const auto chosen = PathOrSaveDialog(
        app, givenPath,
        {"Save Text file...",
         "Rich Text (*.rtf)|*.rtf|Rich Text (*.doc)|*.doc|Plain text (*.txt)|*.txt|All files (*.*)|*.*", "rtf",
         DefaultExportName(app)});
    if (!chosen)
        return false;
    const std::string& path = *chosen;
    const bool plain = AsciiLower(ExtensionOf(path)) == ".txt";
    // Reports a failure with an error box and ends the command line.
    if (plain && app.Deferral.Stale) {
        // Nothing shows the view (or not yet): its text is made as it is written.
        ViewTextBlocks blocks(RenderInputFor(app));
        if (!WriteFileOrReport(app, path, std::ref(blocks), "text file")) return false;
    } else if (plain) {
        PlainTextBlocks blocks(app.CurrentView().Lines);
        if (!WriteFileOrReport(app, path, std::ref(blocks), "text file")) return false;
    } else if (!WriteFileOrReport(app, path, ViewRichText(app.CurrentView(), app.Config), "text file")) {
        return false;
    }
    app.SetStatusMessage("Text window has been saved to '" + FileNamePart(path) + "'");
    return true;
}

void CopyAllText(App& app)
{
    // The selection only marks the text in the window; what is copied comes from the rendered view
    // below.
    app.ViewWindow().ViewSelectAll();
    const RenderedView& view = app.CurrentView();
    app.Ui.SetClipboard(JoinUtf8(view.Lines, true), ViewRichText(view, app.Config));
    app.SetStatusMessage("Contents of text window have been copied to clipboard");
}

void CopySelectedText(App& app)
{
    const std::string selection = app.ViewWindow().ViewSelectedText();
    if (selection.empty()) return;
    const std::vector<std::string> lines = SplitViewLines(selection);
    app.Ui.SetClipboard(JoinUtf8(lines, false), WriteRtf(lines, false, RtfStyleOf(app.Config)));
    app.SetStatusMessage("Selected text has been copied to clipboard");
}

std::string GridRowsText(const RenderedView& view, const std::vector<int>& rows)
{
    // The columns a cue has of its own; the measured loudness is not copied.
    const auto line = [](const auto& cells) {
        std::string out;
        for (size_t i = 0; i < GridBaseColumns; ++i) {
            if (i) out += '\t';
            std::string cell = ToUtf8(cells[i]);
            for (char& c : cell)
                if (c == '\t' || c == '\r' || c == '\n') c = ' ';
            out += cell;
        }
        return out + '\n';
    };
    std::string out;
    GridRow cells;
    for (int row : rows)
        if (row >= 0 && row < view.Grid.Count()) {
            view.Grid.Fill(row, cells);
            out += line(cells.Cells);
        }
    if (out.empty()) return out;
    std::array<std::string, GridBaseColumns> titles;
    for (size_t i = 0; i < titles.size(); ++i) titles[i] = GridColumnTitles[i];
    return line(titles) + out;
}

void CopyGridRows(App& app, const std::vector<int>& rows)
{
    const RenderedView& view = app.CurrentView();
    std::string text;
    if (view.Grid.Count() > 0 || app.CueCount <= 0) {
        text = GridRowsText(view, rows);
    } else {
        // Rendered for a front end without a grid: the rows are made for this copy only.
        RenderInput in = RenderInputFor(app);
        in.GridRows = true;
        text = GridRowsText(RenderView(in), rows);
    }
    if (text.empty()) return;
    app.Ui.SetClipboard(text, "");
    app.SetStatusMessage("Selected rows have been copied to clipboard");
}

namespace {
// Beside the WAV file and named after it ("A - B.wav": "A - B.pdf"); without one, in the
// current folder.
std::string ProposedPdfName(const App& app)
{
    if (app.WavFileName.empty()) {
        std::error_code ec;
        const std::filesystem::path here = std::filesystem::current_path(ec);
        return (ec ? std::filesystem::path("cue list.pdf") : here / "cue list.pdf").string();
    }
    std::filesystem::path pdf(app.WavFileName);
    pdf.replace_extension(".pdf");
    return pdf.string();
}
}  // namespace

void PrintText(App& app)
{
    const PrintResult printed = app.ViewWindow().PrintView(app.WindowTitle(), ProposedPdfName(app));
    switch (printed.Result) {
    case PrintResult::NoPrinter:
        app.Ui.MessageBox("No printer is available. The text window has not been printed.", "Error",
                          MbIcon::Error, MbButtons::Ok);
        return;
    case PrintResult::Cancelled:
        return;
    case PrintResult::WriteFailed:
        // A planted link is named as such; anything else as a failed write.
        app.Ui.MessageBox(printed.Reason.find("is a link of another user") != std::string::npos
                              ? printed.Reason + "."
                              : "Can't write PDF file '" + printed.File + "':\n" + printed.Reason + ".",
                          "Error", MbIcon::Error, MbButtons::Ok);
        return;
    case PrintResult::Printed:
        break;
    }
    if (printed.File.empty())
        app.SetStatusMessage("Contents of text window have been sent to default printer");
    else
        app.SetStatusMessage("Contents of text window have been printed to '" + FileNamePart(printed.File) + "'");
}
