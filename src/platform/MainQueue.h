#pragma once
#include <QObject>
#include <functional>

namespace tessary {

// Work for a later turn of the main event loop, first in first out.
class MainQueue {
public:
    // Runs fn on the next turn; it is dropped when context is destroyed first.
    static void async(std::function<void()> fn, const QObject* context = nullptr);
    static void after(int milliseconds, std::function<void()> fn, const QObject* context = nullptr);
    // Tests: run everything queued so far, and what that queues in turn.
    static void drain();
};

} // namespace tessary
