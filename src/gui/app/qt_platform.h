/*
 * Declares the adapters that keep Qt out of the core's code for starting programs and queueing
 * work. QtShell holds no state, while QtEventLoop relies on an object given at construction.
 */
#pragma once
// Qt implementations of the Shell and EventLoop ports.
#include <QObject>

#include "ports/event_loop.h"
#include "ports/shell.h"

class QtShell : public Shell {
public:
    void StartProgram(const std::string& program, const std::vector<std::string>& arguments) override;
    bool StartProgramChecked(const std::string& program, const std::vector<std::string>& arguments,
                             std::string& reason) override;
    void OpenDocument(const std::string& pathOrUrl) override;
    bool OpenDocumentChecked(const std::string& pathOrUrl) override;
};

class QtEventLoop : public EventLoop {
public:
    explicit QtEventLoop(QObject* context) : context_(context) {}
    void Post(std::function<void()> fn) override;
    void ProcessPendingEvents() override;

private:
    // Not owned; Qt drops the work still queued for it when it is destroyed.
    QObject* context_;
};
