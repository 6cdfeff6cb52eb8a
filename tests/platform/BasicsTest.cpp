/*
 * Checks UUID strings, a clock that tests can set by hand, and a queue that holds work until it is
 * drained. The clock and the queue are reached through static calls, so what a test sets or queues
 * there outlives a single statement and has to be reset or drained by the test itself.
 */
#include "platform/Clock.h"
#include "platform/MainQueue.h"
#include "platform/Uuid.h"
#include <QObject>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace tessary {
namespace {

TEST(UuidTest, NewStringsAreCanonicalUpperCaseAndDistinct)
{
    const QRegularExpression shape(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    const QString first = newUuidString();
    EXPECT_TRUE(shape.match(first).hasMatch()) << first.toStdString();
    EXPECT_TRUE(isCanonicalUuid(first));
    EXPECT_NE(newUuidString(), first);
}

TEST(UuidTest, CanonicalOnlyForTheExactShape)
{
    EXPECT_TRUE(isCanonicalUuid(QStringLiteral("0A1B2C3D-4E5F-6789-ABCD-EF0123456789")));
    // One character too few, one too many, braces, a shifted hyphen, an underscore, a G that is
    // not a hex digit, and slashes as in a file path.
    for (const char* text : {"", "0A1B2C3D-4E5F-6789-ABCD-EF012345678", "0A1B2C3D-4E5F-6789-ABCD-EF01234567890",
                             "{0A1B2C3D-4E5F-6789-ABCD-EF01234567}", "0A1B2C3D4-E5F-6789-ABCD-EF0123456789",
                             "0A1B2C3D-4E5F-6789-ABCD_EF0123456789", "0A1B2C3G-4E5F-6789-ABCD-EF0123456789",
                             "../../../../etc/passwd-0123456789AB", "0A1B2C3D-4E5F-6789-ABCD-EF012345678/"})
        EXPECT_FALSE(isCanonicalUuid(QString::fromLatin1(text))) << text;
}

TEST(ClockTest, SetAdvanceAndReset)
{
    Clock::setNow(Date(1000.25));
    EXPECT_EQ(Clock::now(), Date(1000.25));
    EXPECT_EQ(Clock::now(), Date(1000.25)); // stands still
    Clock::advance(59.5);
    EXPECT_EQ(Clock::now(), Date(1059.75));

    // The set time is shared state, so without this the tests that run later would see a stopped
    // clock.
    Clock::reset();
    // Back to the system clock: some moment after 2020.
    EXPECT_GT(Clock::now(), Date(1577836800));
}

TEST(MainQueueTest, RunsLaterInOrderAndChainsOnDrain)
{
    std::vector<int> order;
    MainQueue::async([&] {
        order.push_back(1);
        MainQueue::async([&] { order.push_back(4); });
    });
    // A delay of zero takes its turn among the async calls and does not jump ahead.
    MainQueue::after(0, [&] { order.push_back(2); });
    MainQueue::async([&] { order.push_back(3); });
    EXPECT_TRUE(order.empty());

    // Work 4 is queued only while work 1 runs, so it lands behind 3, and the same drain still runs
    // it.
    MainQueue::drain();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

TEST(MainQueueTest, DropsWorkOfADestroyedContext)
{
    auto context = std::make_unique<QObject>();
    int calls = 0;
    MainQueue::async([&] { ++calls; }, context.get());
    MainQueue::after(0, [&] { ++calls; }, context.get());
    context.reset();
    MainQueue::drain();
    EXPECT_EQ(calls, 0);
}

} // namespace
} // namespace tessary
