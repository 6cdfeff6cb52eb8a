#include "platform/WriteFailure.h"
#include <cstdio>
#include <cstdlib>

namespace tessary {

namespace {

WriteFailure::Steps& steps()
{
    static WriteFailure::Steps instance;
    return instance;
}

enum class Stage { running, storing, reporting };
Stage g_stage = Stage::running;
QString g_firstFile;
QString g_firstReason;

} // namespace

void WriteFailure::setSteps(Steps replacement) { steps() = std::move(replacement); }

bool WriteFailure::isStopping() { return g_stage != Stage::running; }

void WriteFailure::stop(const QString& file, const QString& reason, SourceLocation where)
{
    std::fprintf(stderr, "Tessary cannot save to %s: %s\nFatal error at %s:%u: A write transaction could not be committed: %s\n",
                 qPrintable(file), qPrintable(reason), where.file, where.line, qPrintable(reason));
    std::fflush(stderr);
    std::fflush(stdout);
    switch (g_stage) {
    case Stage::running:
        g_firstFile = file;
        g_firstReason = reason;
        g_stage = Stage::storing;
        if (steps().storeWhatCan)
            steps().storeWhatCan();
        [[fallthrough]];
    case Stage::storing:
        // A failure while storing ends the storing: what is left cannot be stored either.
        g_stage = Stage::reporting;
        if (steps().report)
            steps().report(g_firstFile, g_firstReason);
        break;
    case Stage::reporting:
        // A write from the report's own event loop: the reason is on the console already.
        break;
    }
    // Nothing more can be saved, and the half-finished write's callers must not go on.
    std::_Exit(1);
}

} // namespace tessary
