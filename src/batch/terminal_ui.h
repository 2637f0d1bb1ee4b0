#pragma once
// The front end of the batch program: boxes to standard error, status to standard
// output, every question answered as a closed box answers it.
#include <deque>
#include <functional>

#include "ports/event_loop.h"
#include "ports/shell.h"
#include "ports/ui_port.h"

class TerminalUi : public UiPort {
public:
    bool ErrorShown = false;
    // Standard output carries a file ("-" on the command line): status lines go to standard error.
    bool StatusToStandardError = false;

    MbResult MessageBox(const std::string& text, const std::string& caption, MbIcon icon,
                        MbButtons buttons) override;
    void StatusMessage(const std::string& text) override;
    void Unavailable(const std::string& what) override;
    void ShowReport(const std::string& title, const std::string& text) override;
    bool ShowsView() const override { return false; }
    // A progress line on standard error when it is a terminal; Ctrl+C cancels the job.
    void RunJob(const std::string& title, std::function<void(JobContext&)> work, std::function<void()> done,
                bool wait) override;
};

class TerminalShell : public Shell {
public:
    explicit TerminalShell(TerminalUi& ui) : ui_(ui) {}
    void StartProgram(const std::string& program, const std::vector<std::string>& arguments) override;
    void OpenDocument(const std::string& pathOrUrl) override;

private:
    TerminalUi& ui_;
};

class TerminalLoop : public EventLoop {
public:
    void Post(std::function<void()> fn) override { queue_.push_back(std::move(fn)); }
    void ProcessPendingEvents() override;

private:
    std::deque<std::function<void()>> queue_;
};
