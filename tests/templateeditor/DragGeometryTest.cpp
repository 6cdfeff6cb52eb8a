/*
 * Checks the arithmetic behind dragging items on the canvas, with plain numbers and no window or
 * database. Each call gets the frame from the start of the drag, or the fixed corner taken from
 * it, and the current pointer, and returns a new frame together with the guides it snapped to. The
 * tests cover moving, free and proportional resizing, and the header and footer of the line items.
 * Snap positions come from withPositions(), so a result depends only on numbers visible in the
 * test.
 */
#include "invoicerender/SelectionOverlay.h"
#include "templateeditor/DragGeometry.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace tessary {
namespace {

// SnapEdges only fills itself from a template; these tests pin the arithmetic on known sets.
SnapEdges withPositions(const SnapEdges::Positions& vertical, const SnapEdges::Positions& horizontal);

// One move starting from f0. As the press is at (0, 0), the pointer position is also the distance
// moved.
struct MoveCase {
    const char* what;
    QRect f0;
    QPointF to; // the pointer, pressed at (0, 0)
    bool snapping;
    QRectF frame;
    // Empty where no snap is expected.
    std::optional<int64_t> verticalGuide;
};

// In points. With 10 points kept on the page, an origin can go as far as 602 to the right and 782
// down.
const QSizeF page(612, 792);

TEST(DragGeometryTest, MovesKeepTheItemOnThePageAndSnapByTheNearestEdge)
{
    const SnapEdges edges = withPositions({100, 200}, {});
    // On the left the limit depends on the item's size: 40 wide, it stops at 10 - 40 = -30, and 30
    // high at 10 - 30 = -20. The left edge at 400 - 298.5 = 101.5 snaps to 100. In the last case
    // the centre is at 102.5 + 98.5 = 201, so the item shifts by 1 to 101.5, and the guide
    // reported is the 200 that attracted it.
    const MoveCase cases[] = {
        {"far left keeps 10 points", QRect(50, 50, 40, 30), QPointF(-500, 0), true, QRectF(-30, 50, 40, 30), {}},
        {"far up keeps 10 points", QRect(50, 50, 40, 30), QPointF(0, -500), true, QRectF(50, -20, 40, 30), {}},
        {"far right stops 10 before", QRect(50, 50, 40, 30), QPointF(900, 0), true, QRectF(602, 50, 40, 30), {}},
        {"far down stops 10 before", QRect(50, 50, 40, 30), QPointF(0, 900), true, QRectF(50, 782, 40, 30), {}},
        {"left edge 1.5 from a guide", QRect(400, 50, 40, 30), QPointF(-298.5, 0), true, QRectF(100, 50, 40, 30), 100},
        {"Alt follows the pointer", QRect(400, 50, 40, 30), QPointF(-298.5, 0), false, QRectF(101.5, 50, 40, 30), {}},
        {"exactly on a guide: no snap", QRect(400, 50, 40, 30), QPointF(-300, 0), true, QRectF(100, 50, 40, 30), {}},
        // Left edge 1 from 100, right edge 1 from 200: the same distance, no winner.
        {"two edges equally near", QRect(0, 50, 98, 30), QPointF(101, 0), true, QRectF(101, 50, 98, 30), {}},
        // Left edge 2.5 from 100 (through the truncated 102), centre 1 from 200, right edge at 299.5.
        {"centre nearer than the left edge", QRect(0, 50, 197, 30), QPointF(102.5, 0), true, QRectF(101.5, 50, 197, 30),
         200},
    };
    for (const MoveCase& c : cases) {
        const DragStep step = DragGeometry::moved(c.f0, QPointF(0, 0), c.to, page, edges, c.snapping);
        EXPECT_EQ(step.frame, c.frame) << c.what;
        EXPECT_EQ(step.guides.vertical, c.verticalGuide) << c.what;
        // The set of horizontal positions is empty, so no vertical movement can find a guide.
        EXPECT_EQ(step.guides.horizontal, std::nullopt) << c.what;
    }
}

TEST(DragGeometryTest, CornerDragsFlipAndKeepOnePoint)
{
    const SnapEdges none = withPositions({}, {});
    const QRect f0(100, 100, 50, 40);
    // The anchor is the corner opposite the dragged one and stays in place during the drag.
    const auto a = *DragGeometry::anchor(f0, SelectionOverlay::bottomRight);
    EXPECT_EQ(a, QPointF(100, 100));
    // The pointer has crossed to the other side of the anchor, so the frame now ends there: from
    // 60 to 100 and from 70 to 100.
    EXPECT_EQ(DragGeometry::resizedFreely(a, QPointF(60, 70), none, true).frame, QRectF(60, 70, 40, 30));
    // With the pointer on the anchor both sides would be 0; each is kept at 1 point.
    EXPECT_EQ(DragGeometry::resizedFreely(a, QPointF(100, 100), none, true).frame, QRectF(100, 100, 1, 1));
    // The far corner is position plus size, 100 + 50 and 100 + 40. QRect::right() and bottom()
    // would give one less, 149 and 139.
    EXPECT_EQ(*DragGeometry::anchor(f0, SelectionOverlay::topLeft), QPointF(150, 140));
    EXPECT_EQ(*DragGeometry::anchor(f0, SelectionOverlay::topRight), QPointF(100, 140));
    EXPECT_EQ(*DragGeometry::anchor(f0, SelectionOverlay::bottomLeft), QPointF(150, 100));
    // The header line is no corner, so there is no anchor. Callers have to check before they
    // dereference the result.
    EXPECT_EQ(DragGeometry::anchor(f0, SelectionOverlay::headerSpace), std::nullopt);
}

TEST(DragGeometryTest, CornerSnapsThePointerUnlessAltIsHeld)
{
    const SnapEdges edges = withPositions({200}, {300});
    const QPointF a(100, 100);
    // Each axis snaps by itself: 201.6 is 1.6 from 200 and 298.7 is 1.3 from 300, so the corner
    // lands at (200, 300).
    const DragStep snapped = DragGeometry::resizedFreely(a, QPointF(201.6, 298.7), edges, true);
    EXPECT_EQ(snapped.frame, QRectF(100, 100, 100, 200));
    EXPECT_EQ(snapped.guides.vertical, 200);
    EXPECT_EQ(snapped.guides.horizontal, 300);
    // The same guides are in reach here, but without snapping the fractions of the pointer stay in
    // the frame.
    const DragStep free = DragGeometry::resizedFreely(a, QPointF(201.5, 298.5), edges, false);
    EXPECT_EQ(free.frame, QRectF(100, 100, 101.5, 198.5));
    EXPECT_EQ(free.guides.vertical, std::nullopt);
}

TEST(DragGeometryTest, LineItemsSpacesShrinkWithTheItemAndComeBack)
{
    // Together the spaces need 150 but only 90 is there, so both shrink by 90 / 150 = 0.6 and keep
    // their ratio.
    EXPECT_EQ(DragGeometry::scaledSpaces(100, 50, 90), std::make_pair(int64_t(60), int64_t(30)));
    // More room than needed does not enlarge them. Spaces that are to come back after shrinking
    // must therefore be computed from the original values, not from the reduced ones.
    EXPECT_EQ(DragGeometry::scaledSpaces(100, 50, 300), std::make_pair(int64_t(100), int64_t(50)));
    EXPECT_EQ(DragGeometry::scaledSpaces(100, 50, 150), std::make_pair(int64_t(100), int64_t(50)));
    // Nothing to share out: the sum of 0 must not end up as a divisor.
    EXPECT_EQ(DragGeometry::scaledSpaces(0, 0, 1), std::make_pair(int64_t(0), int64_t(0)));
}

TEST(DragGeometryTest, HeaderAndFooterLinesStopAtTheItemAndAtEachOther)
{
    // An item at y 100, 300 high, footer 50, header 80.
    EXPECT_EQ(DragGeometry::headerHeightForLine(100, 300, 50, 40), 0);
    // 180.7 - 100 = 80.7 becomes 80, not 81: the fraction is cut off, not rounded.
    EXPECT_EQ(DragGeometry::headerHeightForLine(100, 300, 50, 180.7), 80);
    // The line would give 290, but the footer's 50 is reserved, so 300 - 50 = 250 is the most.
    EXPECT_EQ(DragGeometry::headerHeightForLine(100, 300, 50, 390), 250);
    EXPECT_EQ(DragGeometry::footerHeightForLine(100, 300, 80, 500), 0);
    // The item ends at 400. Cutting the line to 350 first gives 50; cutting the difference of 49.8
    // would give 49.
    EXPECT_EQ(DragGeometry::footerHeightForLine(100, 300, 80, 350.2), 50);
    // The line would give 280, but 80 belongs to the header, which leaves 220.
    EXPECT_EQ(DragGeometry::footerHeightForLine(100, 300, 80, 120), 220);
}

TEST(DragGeometryTest, OwnPicturesKeepTheirProportionsAndNaturalSize)
{
    const SnapEdges none = withPositions({}, {});
    const QRect f0(100, 100, 200, 100);
    const QPointF a = *DragGeometry::anchor(f0, SelectionOverlay::bottomRight);
    auto resized = [&](QPointF p, std::optional<QSizeF> natural) {
        return DragGeometry::resizedInProportion(f0, SelectionOverlay::bottomRight, a, p, natural, none, true).frame;
    };
    EXPECT_EQ(resized(QPointF(500, 300), QSizeF(200, 100)), QRectF(100, 100, 200, 100)) << "no larger than the picture";
    // The pointer asks for 100 by 90. The height asks for the larger frame, so the width follows
    // it to 180; taking the width would have given 100 by 50.
    EXPECT_EQ(resized(QPointF(200, 190), QSizeF(200, 100)), QRectF(100, 100, 180, 90)) << "shrinking keeps 2:1";
    // With no natural size there is no upper limit, and the ratio comes from the starting frame.
    EXPECT_EQ(resized(QPointF(500, 300), std::nullopt), QRectF(100, 100, 400, 200)) << "an unreadable file";
}

TEST(DragGeometryTest, PicturesWithoutProportionsResizeLikeShapes)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(DragGeometry::canKeepProportions(QRect(0, 0, 20, 10), QSizeF(4, 2)));
    // A missing natural size is no obstacle, since the frame alone supplies the ratio.
    EXPECT_TRUE(DragGeometry::canKeepProportions(QRect(0, 0, 20, 10), std::nullopt));
    // A side of 0 gives no usable ratio, even if the picture has one.
    for (const QRect& frame : {QRect(0, 0, 0, 10), QRect(0, 0, 20, 0)})
        EXPECT_FALSE(DragGeometry::canKeepProportions(frame, QSizeF(4, 2)));
    // Natural sizes with a side that is 0, infinite or not a number are refused before they can
    // reach the frame.
    for (const QSizeF& natural : {QSizeF(0, 2), QSizeF(4, 0), QSizeF(inf, 2), QSizeF(4, nan)})
        EXPECT_FALSE(DragGeometry::canKeepProportions(QRect(0, 0, 20, 10), natural));
}

TEST(DragGeometryTest, ProportionalCornerSnapsByTheNearerSideAndNotOnATie)
{
    // Dragged to (302, 150) the corner lands at (302, 201), 202 x 101 points.
    const QRect f0(100, 100, 200, 100);
    const QPointF a(100, 100);
    auto step = [&](const SnapEdges& edges) {
        return DragGeometry::resizedInProportion(f0, SelectionOverlay::bottomRight, a, QPointF(302, 150), std::nullopt,
                                                 edges, true);
    };
    // Only the right side has a guide within reach, 2 points away. The width snaps to 200, and the
    // height follows to 100 without a guide of its own.
    const DragStep byWidth = step(withPositions({300}, {}));
    EXPECT_EQ(byWidth.guides.vertical, 300);
    EXPECT_EQ(byWidth.guides.horizontal, std::nullopt);
    // The sides may come out of a multiplication by a ratio, so they are compared with a tolerance
    // for rounding.
    EXPECT_DOUBLE_EQ(byWidth.frame.width(), 200);
    EXPECT_DOUBLE_EQ(byWidth.frame.height(), 100);
    // 300 and 203 are both 2 points from the corner's sides.
    const DragStep tie = step(withPositions({300}, {203}));
    // Snapping to 300 would shrink the frame and snapping to 203 would enlarge it. With equal
    // distances neither is chosen, and the frame stays as the pointer made it.
    EXPECT_EQ(tie.frame, QRectF(100, 100, 202, 101));
    EXPECT_EQ(tie.guides.vertical, std::nullopt);
    EXPECT_EQ(tie.guides.horizontal, std::nullopt);
}

// Declared near the top because the tests call it before this point.
SnapEdges withPositions(const SnapEdges::Positions& vertical, const SnapEdges::Positions& horizontal)
{
    return SnapEdges::fromPositions(vertical, horizontal);
}

} // namespace
} // namespace tessary
