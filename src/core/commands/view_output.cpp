#include "commands/view_output.h"

#include <array>
#include <cstring>

#include "app/app.h"
#include "commands/command_helpers.h"
#include "view/placeholders.h"
#include "view/renderer.h"
#include "view/rendered_view.h"
#include "view/rtf_writer.h"
#include "view/text_encoding.h"

namespace {

std::string ToUtf8(const std::string& stored) { return EncodeUtf8(DecodeStoredText(stored)); }

// Clipboard plain text uses LF; the platform clipboard converts where it must.
std::string JoinUtf8(const std::vector<std::string>& lines, bool breakAfterLast)
{
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        out += ToUtf8(lines[i]);
        if (i + 1 < lines.size() || breakAfterLast) out += '\n';
    }
    return out;
}

}  // namespace

std::string ViewPlainText(const RenderedView& view)
{
    // Sized once, then every line and its CR LF copied into place.
    size_t size = 0;
    for (const auto& line : view.Lines) size += line.size() + 2;
    std::string out(size, '\0');
    char* to = out.data();
    for (const auto& line : view.Lines) {
        std::memcpy(to, line.data(), line.size());
        to += line.size();
        *to++ = '\r';
        *to++ = '\n';
    }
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
    const RenderedView& view = app.CurrentView();
    const std::string bytes = plain ? ViewPlainText(view) : ViewRichText(view, app.Config);
    // Reports a failure with an error box and ends the command line.
    if (!WriteFileOrReport(app, path, bytes, "text file")) return false;
    app.SetStatusMessage("Text window has been saved to '" + FileNamePart(path) + "'");
    return true;
}

void CopyAllText(App& app)
{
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
    const auto line = [](const auto& cells) {
        std::string out;
        for (size_t i = 0; i < cells.size(); ++i) {
            if (i) out += '\t';
            std::string cell = ToUtf8(cells[i]);
            for (char& c : cell)
                if (c == '\t' || c == '\r' || c == '\n') c = ' ';
            out += cell;
        }
        return out + '\n';
    };
    std::string out;
    for (int row : rows)
        if (row >= 0 && static_cast<size_t>(row) < view.Rows.size())
            out += line(view.Rows[static_cast<size_t>(row)].Cells);
    if (out.empty()) return out;
    std::array<std::string, 7> titles;
    for (size_t i = 0; i < titles.size(); ++i) titles[i] = GridColumnTitles[i];
    return line(titles) + out;
}

void CopyGridRows(App& app, const std::vector<int>& rows)
{
    const RenderedView& view = app.CurrentView();
    std::string text;
    if (!view.Rows.empty() || app.CueCount <= 0) {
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

void PrintText(App& app)
{
    if (!app.ViewWindow().PrintView(app.WindowTitle())) {
        app.Ui.MessageBox("No printer is available. The text window has not been printed.", "Error",
                          MbIcon::Error, MbButtons::Ok);
        return;
    }
    app.SetStatusMessage("Contents of text window have been sent to default printer");
}
