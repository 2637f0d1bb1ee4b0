#pragma once
// Ports that answer everything at once and show nothing: for fuzzing, benchmarks and
// tests where nobody reads a message.
#include "ports/event_loop.h"
#include "ports/shell.h"
#include "ports/ui_port.h"

class QuietUi : public UiPort {
public:
    int Boxes = 0;
    MbResult MessageBox(const std::string&, const std::string&, MbIcon, MbButtons buttons) override
    {
        ++Boxes;
        return buttons == MbButtons::Ok ? MbResult::Ok : MbResult::Yes;
    }
    void StatusMessage(const std::string&) override {}
};

class NoShell : public Shell {
public:
    void StartProgram(const std::string&, const std::vector<std::string>&) override {}
    void OpenDocument(const std::string&) override {}
};

class NoLoop : public EventLoop {
public:
    void Post(std::function<void()>) override {}
    void ProcessPendingEvents() override {}
};
