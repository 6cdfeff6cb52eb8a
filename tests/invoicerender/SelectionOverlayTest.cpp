#include "InvoiceFixture.h"
#include "support/RecordingDevice.h"
#include "invoicerender/SelectionOverlay.h"
#include <QPainter>

namespace tessary::test {
namespace {

class SelectionOverlayTest : public InvoiceFixture {
protected:
    QStringList overlayTexts(InvoiceTemplateElement& element, const QRectF& dirty = QRectF(-100, -100, 1000, 1000))
    {
        RecordingDevice device;
        QPainter painter(&device);
        SelectionOverlay::drawSelection(painter, element, dirty, 0, 600);
        painter.end();
        m_paths = device.engine().paths.size();
        return device.engine().textList();
    }
    size_t m_paths = 0;
};

TEST_F(SelectionOverlayTest, NameBadgePlacement)
{
    InvoiceTemplateElement element;
    element.setName(QStringLiteral("Title"));
    element.setFrame(QRectF(100, 20, 200, 30));
    element.setMinLabelX(0);
    element.setMaxLabelX(600);
    const double width = SelectionOverlay::nameBadgeRect(element).width();
    // Below at y 20 (20 − 23 is not above 0), above at y 24.
    EXPECT_EQ(SelectionOverlay::nameBadgeRect(element), QRectF(100, 56, width, 16));
    element.setY(24);
    EXPECT_EQ(SelectionOverlay::nameBadgeRect(element).y(), 1);
    element.setX(-30);
    EXPECT_EQ(SelectionOverlay::nameBadgeRect(element).x(), 1);
    element.setX(590);
    EXPECT_EQ(SelectionOverlay::nameBadgeRect(element).right(), 599);

    EXPECT_EQ(SelectionOverlay::badgeWidth(1), 16);
    EXPECT_EQ(SelectionOverlay::badgeWidth(40.2), 53);
}

TEST_F(SelectionOverlayTest, HandleRectangles)
{
    InvoiceTemplateElement element;
    element.setFrame(QRectF(10, 20, 100, 50));
    element.setHeaderHeight(12);
    EXPECT_EQ(SelectionOverlay::resizeHandleRect(element, SelectionOverlay::topLeft), QRectF(5, 15, 10, 10));
    EXPECT_EQ(SelectionOverlay::resizeHandleRect(element, SelectionOverlay::bottomRight), QRectF(105, 65, 10, 10));
    EXPECT_EQ(SelectionOverlay::resizeHandleRect(element, SelectionOverlay::headerSpace), QRectF(-5, -5, 10, 10));
    EXPECT_EQ(SelectionOverlay::resizeHandleRect(element, 5), QRectF(-5, -5, 10, 10));
    element.setType(InvoiceElementType::jobItems);
    EXPECT_EQ(SelectionOverlay::resizeHandleRect(element, SelectionOverlay::headerSpace), QRectF(55, 27, 10, 10));
    element.setFooterHeight(8);
    EXPECT_EQ(SelectionOverlay::resizeHandleRect(element, SelectionOverlay::footerSpace), QRectF(55, 57, 10, 10));
}

TEST_F(SelectionOverlayTest, SpaceBadgesNeedMoreThanSixteenPointsAndRoom)
{
    auto element = m_template->jobItemsElement();
    write([&] {
        element->setName(QStringLiteral("Job Items"));
        element->setHeaderHeight(16);
        element->setFooterHeight(17);
    });
    QStringList texts = overlayTexts(*element);
    EXPECT_FALSE(texts.join(' ').contains(QStringLiteral("Header")));
    EXPECT_TRUE(texts.join(' ').contains(QStringLiteral("Footer")));
    write([&] {
        element->setHeaderHeight(17);
        element->setW(60); // narrower than either badge
    });
    texts = overlayTexts(*element);
    EXPECT_FALSE(texts.join(' ').contains(QStringLiteral("Space")));
    EXPECT_TRUE(texts.join(' ').contains(QStringLiteral("Job")));
}

TEST_F(SelectionOverlayTest, DirtyAreaOutsideDrawsNothingAndKeepsTheRange)
{
    auto element = m_template->jobItemsElement();
    overlayTexts(*element, QRectF(0, 0, 1, 1));
    EXPECT_EQ(m_paths, 0u);
    EXPECT_EQ(element->maxLabelX(), std::numeric_limits<int64_t>::max());
    overlayTexts(*element);
    EXPECT_EQ(element->minLabelX(), 0);
    EXPECT_EQ(element->maxLabelX(), 600);
    EXPECT_GT(m_paths, 0u);
}

TEST_F(SelectionOverlayTest, PageVisibility)
{
    InvoiceTemplateElement element;
    const std::tuple<int64_t, int64_t, int64_t, bool> cases[] = {
        {2, 3, 3, true}, {2, 2, 3, false}, {2, 1, 1, true}, {1, 2, 2, false}, {1, 1, 2, true}, {7, 2, 3, true}};
    for (const auto& [visibility, page, count, visible] : cases) {
        element.setVisibilityCode(visibility);
        EXPECT_EQ(element.isVisible(page, count), visible) << visibility << " " << page << "/" << count;
    }
}

} // namespace
} // namespace tessary::test
