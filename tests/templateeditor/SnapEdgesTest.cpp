/*
 * Checks which guide lines a template's items offer for snapping and how a coordinate is matched
 * to them. Each case builds a template of plain frames, lets collect() gather the positions for a
 * given page size, then reads the two lists or asks for a snapped point. Coordinates and the page
 * size are in points, and -1 stands for no snap.
 */
#include "CanvasTestSupport.h"
#include "templateeditor/SnapEdges.h"

namespace tessary::test {
namespace {

class SnapEdgesTest : public CanvasFixture {
protected:
    // A template of exactly these items, no line-items item among them.
    std::shared_ptr<InvoiceTemplate> templateOf(const std::vector<QRect>& frames)
    {
        std::shared_ptr<InvoiceTemplate> made;
        write([&] {
            made = std::make_shared<InvoiceTemplate>();
            m_db->add(made);
            for (const QRect& frame : frames)
                InvoiceTemplateElement::create(*made, *m_db)->setFrame(frame);
        });
        return made;
    }
};

struct GatherCase {
    const char* what;
    std::vector<QRect> frames;
    SnapEdges::Positions vertical;
    SnapEdges::Positions horizontal;
};

TEST_F(SnapEdgesTest, GathersEdgesAndCentreLinesOfTheOtherItems)
{
    // An edge or centre line off the page is dropped. The frame from -20 to 20 has its centre at 0
    // and keeps only 20; the one from 580 to 620 has its centre at 600, past 595.28, and keeps
    // only 580.
    const GatherCase cases[] = {
        {"small items have no centre lines", {QRect(10, 20, 100, 50), QRect(200, 0, 6, 6)}, {10, 60, 110, 200, 206},
         {0, 6, 20, 45, 70}},
        {"left of the page: right edge only", {QRect(-20, 30, 40, 40)}, {20}, {30, 50, 70}},
        {"past the right edge: left edge only", {QRect(580, 30, 40, 40)}, {580}, {30, 50, 70}},
    };
    for (const GatherCase& c : cases) {
        const auto made = templateOf(c.frames);
        SnapEdges edges;
        edges.collect(made.get(), nullptr, QSizeF(595.28, 841.89));
        EXPECT_EQ(edges.verticalEdges(), c.vertical) << c.what;
        EXPECT_EQ(edges.horizontalEdges(), c.horizontal) << c.what;
    }
}

TEST_F(SnapEdgesTest, LeavesOutTheSelectedItemAndEmptiesWithoutATemplate)
{
    const auto made = templateOf({QRect(10, 20, 100, 50), QRect(300, 300, 4, 4)});
    SnapEdges edges;
    edges.collect(made.get(), made->elements().at(0).get(), QSizeF(612, 792));
    EXPECT_EQ(edges.verticalEdges(), (SnapEdges::Positions{300, 304}));
    // Collecting again replaces the earlier positions, so 300 and 304 must not survive.
    edges.collect(nullptr, nullptr, QSizeF(612, 792));
    EXPECT_EQ(edges.verticalEdges(), SnapEdges::Positions{});
    EXPECT_EQ(edges.horizontalEdges(), SnapEdges::Positions{});
}

TEST(SnapCoordinateTest, NearestWithinTwoPointsTheLowerOnATie)
{
    // 102 is two points from both and takes 100; 97 is three away and gets -1.
    const std::optional<SnapEdges::Positions> positions = SnapEdges::Positions{100, 104};
    const std::pair<int64_t, int64_t> cases[] = {{102, 100}, {103, 104}, {98, 100}, {97, -1}, {106, 104},
                                                 {107, -1}, {-1, -1},  {100, 100}, {104, 104}};
    for (const auto& [c, expected] : cases)
        EXPECT_EQ(SnapEdges::snapCoordinate(c, positions), expected) << c;
    EXPECT_EQ(SnapEdges::snapCoordinate(100, std::nullopt), -1);
}

TEST_F(SnapEdgesTest, PointSnapsRoundedCoordinatesOnceGathered)
{
    SnapEdges edges;
    EXPECT_EQ(edges.snapPoint(QPointF(99.5, 10.4)), QPointF(-1, -1));
    const auto made = templateOf({QRect(100, 10, 4, 4)});
    edges.collect(made.get(), nullptr, QSizeF(612, 792));
    // 99.5 rounds to 100 and 10.4 to 10 before matching.
    EXPECT_EQ(edges.snapPoint(QPointF(99.5, 10.4)), QPointF(100, 10));
    // The axes snap independently: x finds nothing near 300 while y still snaps.
    EXPECT_EQ(edges.snapPoint(QPointF(300, 10.4)), QPointF(-1, 10));
}

} // namespace
} // namespace tessary::test
