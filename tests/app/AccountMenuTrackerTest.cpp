#include "app/AccountMenuTracker.h"
#include <gtest/gtest.h>

namespace tessary {
namespace {

using Outcome = AccountMenuTracker::Outcome;
using Target = AccountMenuTracker::Target;

struct TrackCase {
    const char* name;
    QPointF releaseAt; // the press is at (100, 100) at 1000 ms
    std::int64_t releaseMs;
    Target target;
    Outcome expected;
};

class AccountMenuTrackerTest : public ::testing::TestWithParam<TrackCase> {};

TEST_P(AccountMenuTrackerTest, DecidesAtTheRelease)
{
    const auto& c = GetParam();
    AccountMenuTracker tracker;
    tracker.start({100, 100}, 1000);
    EXPECT_TRUE(tracker.isTracking());
    EXPECT_EQ(tracker.release(c.releaseAt, c.releaseMs, c.target), c.expected);
    EXPECT_FALSE(tracker.isTracking());
}

INSTANTIATE_TEST_SUITE_P(
    Thresholds, AccountMenuTrackerTest,
    ::testing::Values(
        TrackCase{"quickClickOutside", {100, 100}, 1200, {}, Outcome::LeaveOpen},
        // Exactly 4 points is no move, exactly 0.5 s still a click.
        TrackCase{"fourPointsIsNoMove", {104, 100}, 1500, {}, Outcome::LeaveOpen},
        TrackCase{"justOverFourPoints", {103, 102.7}, 1200, {}, Outcome::CloseMenu},
        TrackCase{"longPressOutside", {100, 100}, 1501, {}, Outcome::CloseMenu},
        TrackCase{"rowButtonChooses", {100, 300}, 1100, {true, false, true}, Outcome::ChooseRow},
        TrackCase{"rowWithoutButtonStaysOpen", {100, 300}, 3000, {false, false, true}, Outcome::LeaveOpen},
        TrackCase{"topRowAfterTheLimitCloses", {100, 120}, 1501, {false, true, true}, Outcome::CloseMenu},
        TrackCase{"topRowWithinTheLimitStaysOpen", {100, 120}, 1500, {false, true, true}, Outcome::LeaveOpen},
        TrackCase{"dragOutsideCloses", {600, 100}, 1300, {}, Outcome::CloseMenu}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AccountMenuTracker, AMoveFarAwayCountsEvenWhenThePointerComesBack)
{
    AccountMenuTracker tracker;
    tracker.start({100, 100}, 0);
    tracker.move({200, 100});
    EXPECT_TRUE(tracker.hasMoved());
    EXPECT_EQ(tracker.release({100, 100}, 100, {}), Outcome::CloseMenu);
}

} // namespace
} // namespace tessary
