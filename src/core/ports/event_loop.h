#pragma once
#include <functional>

// Posting work to the UI thread; completions from other threads arrive through it.
class EventLoop {
public:
    virtual ~EventLoop() = default;
    virtual void Post(std::function<void()> fn) = 0;
    virtual void ProcessPendingEvents() = 0;
};
