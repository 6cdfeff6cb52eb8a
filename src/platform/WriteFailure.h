#pragma once
#include "platform/Fatal.h"
#include <QString>
#include <functional>

namespace tessary {

// A write the file refuses stops the application: going on would show what the file does not
// hold. Before it stops, the application stores what it still can and says what happened.
class WriteFailure {
public:
    struct Steps {
        // Stores what is still unsaved; a write that fails in it is reported with the first.
        std::function<void()> storeWhatCan;
        // Shows the failure to the user; returns once it was seen.
        std::function<void(const QString& file, const QString& reason)> report;
    };
    // Empty steps: the failure is only printed.
    static void setSteps(Steps steps);

    // True once a failure has begun stopping the application.
    static bool isStopping();

    // Prints the failure with the caller's line on stderr, stores what can be stored, reports the
    // first failure and ends the process with status 1.
    [[noreturn]] static void stop(const QString& file, const QString& reason,
                                  SourceLocation where = SourceLocation::current());
};

} // namespace tessary
