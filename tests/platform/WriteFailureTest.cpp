#include "platform/WriteFailure.h"
#include <gtest/gtest.h>
#include <cstdio>

namespace tessary {
namespace {

// A write that fails while the rest is stored ends the storing; the first failure is the one
// reported, once, and the process ends with status 1.
TEST(WriteFailureDeathTest, StoresWhatItCanReportsTheFirstFailureAndExitsWithStatusOne)
{
    EXPECT_EXIT(
        {
            WriteFailure::setSteps({[] {
                                        std::fprintf(stderr, "storing\n");
                                        WriteFailure::stop(QStringLiteral("again.sqlite"), QStringLiteral("still full"));
                                    },
                                    [](const QString& file, const QString& reason) {
                                        std::fprintf(stderr, "reported %s: %s\n", qPrintable(file), qPrintable(reason));
                                    }});
            WriteFailure::stop(QStringLiteral("/data/Tessary.sqlite"), QStringLiteral("database or disk is full"));
        },
        ::testing::ExitedWithCode(1),
        "cannot save to /data/Tessary.sqlite: database or disk is full\n.*WriteFailureTest.cpp:[0-9]+.*\nstoring\n.*"
        "again.sqlite: still full.*\nreported /data/Tessary.sqlite: database or disk is full\n$");
}

} // namespace
} // namespace tessary
