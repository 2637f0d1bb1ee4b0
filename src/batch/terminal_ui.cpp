/*
 * Stands in for a desktop front end: messages become text on a standard stream, questions get the
 * negative answer at once, and requests that need a window are reported and skipped. An Error box
 * or a skipped request sets ErrorShown, which main turns into exit status 1. Jobs run to their end
 * on the calling thread, while posted functions wait in a queue until ProcessPendingEvents drains
 * it.
 */
#include "batch/terminal_ui.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <unistd.h>

MbResult TerminalUi::MessageBox(const std::string& text, const std::string& caption, MbIcon icon,
                                MbButtons buttons)
{
    std::string line = caption + ": " + text;
    // Line breaks become spaces so that each message stays one line for a script; "\r\n" leaves
    // two.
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

void TerminalUi::ShowReport(const std::string&, const std::string& text)
{
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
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
        // The function is taken off the queue before it runs, since it may post more work or drain
        // the queue itself; work it posts still runs in this loop.
        auto fn = std::move(queue_.front());
        queue_.pop_front();
        fn();
    }
}

namespace {
// A signal handler receives no context, so RunJob leaves the flag's address here; null outside a
// job.
std::atomic<bool>* cancelOnSignal = nullptr;
extern "C" void CancelJob(int)
{
    if (std::atomic<bool>* cancel = cancelOnSignal)
        cancel->store(true);
}

int Percent(int64_t done, int64_t total) { return total > 0 ? int(done * 100 / total) : 100; }
}  // namespace

void TerminalUi::RunJob(const std::string& title, std::function<void(JobContext&)> work, std::function<void()> done,
                        bool)
{
    JobContext context;
    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    int shown = -1;
    if (terminal)
        context.Report = [&](const JobProgress& p) {
            const int overall = Percent(p.Done, p.Total);
            const int file = Percent(p.FileDone, p.FileTotal);
            // Redraws only when a percentage changes: 42 overall and 7 in the file give 42007.
            if (overall * 1000 + file == shown)
                return;
            shown = overall * 1000 + file;
            std::fprintf(stderr, "\r%s: file %d of %d (%3d%%), %3d%% in all\033[K", title.c_str(), p.File + 1, p.Files,
                         file, overall);
            std::fflush(stderr);
        };
    // Ctrl+C and a polite kill stop after the current block, so the partial file goes.
    cancelOnSignal = &context.Cancel;
    auto oldInt = std::signal(SIGINT, CancelJob);
    auto oldTerm = std::signal(SIGTERM, CancelJob);
    work(context);
    // The old handlers return before the pointer is cleared, and before done() runs.
    std::signal(SIGINT, oldInt);
    std::signal(SIGTERM, oldTerm);
    cancelOnSignal = nullptr;
    if (terminal && shown >= 0)
        std::fputs("\r\033[K", stderr);
    done();
}
