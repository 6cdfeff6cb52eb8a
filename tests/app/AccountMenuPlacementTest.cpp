#include "app/AccountMenuPlacement.h"
#include <gtest/gtest.h>

namespace tessary {
namespace {

struct PlacementCase {
    const char* name;
    QPointF button;
    double tableHeight;
    std::optional<QRectF> available;
    QRectF expected;
    bool shortened;
};

// A 300-point menu for a 30-point button; the screen's available area is 0,24 to 1440,900.
const QRectF screen(0, 24, 1440, 876);

class AccountMenuPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(AccountMenuPlacementTest, PlacesTheMenu)
{
    const auto& c = GetParam();
    const auto placed = AccountMenuPlacement::place(c.button, 30, 300, c.tableHeight, c.available);
    EXPECT_EQ(placed.frame, c.expected);
    EXPECT_EQ(placed.shortened, c.shortened);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, AccountMenuPlacementTest,
    ::testing::Values(
        // Centred on the button, 20 points above its top edge.
        PlacementCase{"centred", {700, 60}, 400, screen, QRectF(565, 40, 300, 400), false},
        PlacementCase{"leftEdge", {10, 60}, 400, screen, QRectF(0, 40, 300, 400), false},
        PlacementCase{"rightEdge", {1400, 60}, 400, screen, QRectF(1140, 40, 300, 400), false},
        // Bottom at 900 + 12 exactly is left alone; one point further is cut back to 12 above.
        PlacementCase{"bottomWithinMargin", {700, 60}, 872, screen, QRectF(565, 40, 300, 872), false},
        PlacementCase{"bottomCut", {700, 60}, 873, screen, QRectF(565, 40, 300, 848), true},
        // Never lower than 245 points: the bottom stays and the top rises, but not past the screen's top.
        PlacementCase{"minimumHeight", {700, 400}, 100, screen, QRectF(565, 235, 300, 245), false},
        PlacementCase{"minimumHeightAtTheTop", {700, 60}, 100, screen, QRectF(565, 24, 300, 245), false},
        PlacementCase{"aboveTheScreen", {700, 30}, 400, screen, QRectF(565, 24, 300, 400), false},
        PlacementCase{"cutBelowMinimum", {700, 800}, 400, screen, QRectF(565, 643, 300, 245), true},
        // Without a screen the arithmetic stands as it is.
        PlacementCase{"noScreen", {-50, 60}, 100, std::nullopt, QRectF(-185, 40, 300, 100), false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tessary
