/*
 * Turns the rendered view into plain text or RTF and sends it to a file or the clipboard, or has
 * it printed by the UI port. Text files get the stored bytes unconverted with CRLF line ends,
 * while plain text for the clipboard is decoded and encoded again as UTF-8. A command that
 * succeeds ends with a status message.
 */
#include "view/view_output.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "app/app.h"
#include "view/placeholders.h"
#include "view/rtf_writer.h"
#include "view/text_encoding.h"

namespace {

std::string ToUtf8(const std::string& stored) { return EncodeUtf8(DecodeStoredText(stored)); }

// Clipboard plain text uses LF; the platform clipboard converts where it must.
std::string JoinUtf8(const std::vector<std::string>& lines, bool breakAfterLast)
{
    // Lines "a" and "b" give "a\nb\n" with breakAfterLast and "a\nb" without it, so a copied part
    // of a line gains no line break.
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        out += ToUtf8(lines[i]);
        if (i + 1 < lines.size() || breakAfterLast) out += '\n';
    }
    return out;
}

std::string ProposedTextFileName(const App& app)
{
    std::string name = FileNamePart(app.WavFileName);
    // Only the last extension goes: "live.2.wav" gives "live.2". A name without a dot stays as it
    // is.
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string& error)
{
    // Cleared first so that a leftover error from an earlier call is not shown as the reason; if
    // it is still zero after a failure, the message ends without one.
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "Cannot create file \"" + path + "\". " + (errno ? std::strerror(errno) : "");
        return false;
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so a write that fails only then, as on a full disk, is
    // still seen by the check below.
    out.close();
    if (!out) {
        error = "Cannot write file \"" + path + "\". " + (errno ? std::strerror(errno) : "");
        return false;
    }
    return true;
}

}  // namespace

std::string ViewPlainText(const RenderedView& view)
{
    std::string out;
    for (const auto& line : view.Lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

std::string ViewRichText(const RenderedView& view, const Settings& settings)
{
    return WriteRtf(view.Lines, true, RtfStyleOf(settings));
}

bool SaveText(App& app, const std::string& givenPath)
{
    std::string path = givenPath;
    if (path.empty()) {
        FileDialogRequest req;
        req.title = "Save Text file...";
        req.filter = "Rich Text (*.rtf)|*.rtf|Rich Text (*.doc)|*.doc|Plain text (*.txt)|*.txt|All files (*.*)|*.*";
        req.defaultExt = "rtf";
        req.fileName = ProposedTextFileName(app);
        const auto chosen = app.Ui.SaveFileDialog(req);
        // Cancelling is not an error: no box appears and CommandLineAborted stays as it was.
        if (!chosen || chosen->empty()) return false;
        path = *chosen;
    }
    // Only ".txt", in either letter case, selects plain text; other extensions, ".doc" included,
    // receive RTF.
    const bool plain = AsciiLower(ExtensionOf(path)) == ".txt";
    const std::string bytes = plain ? ViewPlainText(app.View) : ViewRichText(app.View, app.Config);
    std::string error;
    if (!WriteWholeFile(path, bytes, error)) {
        app.Ui.MessageBox(error, "Error", MbIcon::Error, MbButtons::Ok);
        app.CommandLineAborted = true;
        return false;
    }
    app.SetStatusMessage("Text window has been saved to '" + FileNamePart(path) + "'");
    return true;
}

void CopyAllText(App& app)
{
    app.Ui.ViewSelectAll();
    app.Ui.SetClipboard(JoinUtf8(app.View.Lines, true), ViewRichText(app.View, app.Config));
    app.SetStatusMessage("Contents of text window have been copied to clipboard");
}

void CopySelectedText(App& app)
{
    const std::string selection = app.Ui.ViewSelectedText();
    // With nothing selected, the clipboard keeps its contents.
    if (selection.empty()) return;
    const std::vector<std::string> lines = SplitViewLines(selection);
    app.Ui.SetClipboard(JoinUtf8(lines, false), WriteRtf(lines, false, RtfStyleOf(app.Config)));
    app.SetStatusMessage("Selected text has been copied to clipboard");
}

void PrintText(App& app)
{
    if (!app.Ui.PrintView(app.WindowTitle())) {
        app.Ui.MessageBox("No printer is available. The text window has not been printed.", "Error",
                          MbIcon::Error, MbButtons::Ok);
        return;
    }
    app.SetStatusMessage("Contents of text window have been sent to default printer");
}
