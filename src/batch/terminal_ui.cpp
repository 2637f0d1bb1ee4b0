#include "batch/terminal_ui.h"

#include <cstdio>

MbResult TerminalUi::MessageBox(const std::string& text, const std::string& caption, MbIcon icon,
                                MbButtons buttons)
{
    std::string line = caption + ": " + text;
    for (char& c : line)
        if (c == '\n' || c == '\r')
            c = ' ';
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    if (icon == MbIcon::Error)
        ErrorShown = true;
    return NegativeAnswer(buttons);
}

void TerminalUi::StatusMessage(const std::string& text)
{
    std::FILE* to = StatusToStandardError ? stderr : stdout;
    std::fprintf(to, "%s\n", text.c_str());
    std::fflush(to);
}

void TerminalUi::Unavailable(const std::string& what)
{
    std::fprintf(stderr, "sonomarkrix-batch: %s needs a person at the window program (sonomarkrix); skipped\n",
                 what.c_str());
    std::fflush(stderr);
    ErrorShown = true;
}

void TerminalShell::StartProgram(const std::string& program, const std::vector<std::string>&)
{
    ui_.Unavailable("starting '" + program + "'");
}

void TerminalShell::OpenDocument(const std::string& pathOrUrl) { ui_.Unavailable("opening '" + pathOrUrl + "'"); }

void TerminalLoop::ProcessPendingEvents()
{
    while (!queue_.empty()) {
        auto fn = std::move(queue_.front());
        queue_.pop_front();
        fn();
    }
}
