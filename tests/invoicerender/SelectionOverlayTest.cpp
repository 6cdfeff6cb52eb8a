/*
 * Checks the selection overlay in three ways: the geometry of badges and handles by direct calls,
 * the badges' texts and paths through a recording device, and the outline by comparing pixels with
 * a QPen stroke. Drawing the overlay also writes the permitted label range into the element, and
 * nameBadgeRect keeps the badge within that range. The last test repeats the outline comparison
 * inside a real widget, where the window's edge matters as well.
 */
#include "InvoiceFixture.h"
#include "support/RecordingDevice.h"
#include "invoicerender/SelectionOverlay.h"
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace tessary::test {
namespace {

class SelectionOverlayTest : public InvoiceFixture {
protected:
    // Draws the overlay with a label range of 0 to 600 and returns the badge texts. The default
    // dirty rectangle is large enough to reach the elements used here. The call changes the
    // element's label range and replaces m_paths.
    QStringList overlayTexts(InvoiceTemplateElement& element, const QRectF& dirty = QRectF(-100, -100, 1000, 1000))
    {
        RecordingDevice device;
        QPainter painter(&device);
        SelectionOverlay::drawSelection(painter, element, dirty, 0, 600);
        painter.end();
        m_paths = device.engine().paths.size();
        return device.engine().textList();
    }
    // Number of paths recorded by the latest overlayTexts call, read by tests right after it.
    size_t m_paths = 0;
};

TEST_F(SelectionOverlayTest, NameBadgePlacement)
{
    InvoiceTemplateElement element;
    element.setName(QStringLiteral("Title"));
    element.setFrame(QRectF(100, 20, 200, 30));
    element.setMinLabelX(0);
    element.setMaxLabelX(600);
    // The width depends on the measured name, so it is taken from the result and only the position
    // and height are fixed.
    const double width = SelectionOverlay::nameBadgeRect(element).width();
    // Below at y 20 (20 − 23 is not above 0), above at y 24.
    EXPECT_EQ(SelectionOverlay::nameBadgeRect(element), QRectF(100, 56, width, 16));
    // At y 24 the badge fits above, since 24 − 23 = 1. Below, it started 6 under the frame's
    // bottom edge: 20 + 30 + 6 = 56.
    element.setY(24);
    EXPECT_EQ(SelectionOverlay::nameBadgeRect(element).y(), 1);
    // The badge stays 1 inside the label range at either end: an x of -30 becomes 1, and from x
    // 590 the right edge is held at 599.
    element.setX(-30);
    EXPECT_EQ(SelectionOverlay::nameBadgeRect(element).x(), 1);
    element.setX(590);
    EXPECT_EQ(SelectionOverlay::nameBadgeRect(element).right(), 599);

    // A very short text still gets a badge as wide as it is high, and a fractional text width
    // gives a whole badge width.
    EXPECT_EQ(SelectionOverlay::badgeWidth(1), 16);
    EXPECT_EQ(SelectionOverlay::badgeWidth(40.2), 53);
}

TEST_F(SelectionOverlayTest, HandleRectangles)
{
    InvoiceTemplateElement element;
    element.setFrame(QRectF(10, 20, 100, 50));
    element.setHeaderHeight(12);
    // Handles are 10 by 10 and centred on their point: the corner at 10, 20 gives 5, 15, and the
    // opposite one at 110, 70 gives 105, 65.
    EXPECT_EQ(SelectionOverlay::resizeHandleRect(element, SelectionOverlay::topLeft), QRectF(5, 15, 10, 10));
    EXPECT_EQ(SelectionOverlay::resizeHandleRect(element, SelectionOverlay::bottomRight), QRectF(105, 65, 10, 10));
    // A handle the element does not have, and an unknown number such as 5, are centred on the
    // origin. The header height is already 12 here, so it is the type that decides.
    EXPECT_EQ(SelectionOverlay::resizeHandleRect(element, SelectionOverlay::headerSpace), QRectF(-5, -5, 10, 10));
    EXPECT_EQ(SelectionOverlay::resizeHandleRect(element, 5), QRectF(-5, -5, 10, 10));
    element.setType(InvoiceElementType::jobItems);
    // For job items the handle sits at the middle of the header's lower edge: x 10 + 50 = 60, y 20
    // + 12 = 32, less 5 each. The footer's is measured from the bottom: 70 − 8 = 62, less 5.
    EXPECT_EQ(SelectionOverlay::resizeHandleRect(element, SelectionOverlay::headerSpace), QRectF(55, 27, 10, 10));
    element.setFooterHeight(8);
    EXPECT_EQ(SelectionOverlay::resizeHandleRect(element, SelectionOverlay::footerSpace), QRectF(55, 57, 10, 10));
}

// Badge texts kept between paints follow the item's name, back and forth, and look as a badge
// drawn the first time does.
TEST_F(SelectionOverlayTest, TheNameBadgeFollowsEachRenaming)
{
    InvoiceTemplateElement element;
    element.setFrame(QRectF(100, 40, 200, 30));
    auto badge = [&] {
        QImage image(400, 120, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        SelectionOverlay::drawSelection(painter, element, QRectF(0, 0, 400, 120), 0, 400);
        return image;
    };
    QImage first;
    // "Title" and "Tidle" have the same length, so a kept text that is recognised by its length
    // would show the old name. The return to "Title" comes after two other names have been drawn.
    for (const QString& name : {QStringLiteral("Title"), QStringLiteral("Tidle"), QStringLiteral("A longer name"),
                                QStringLiteral("Title")}) {
        element.setName(name);
        EXPECT_EQ(overlayTexts(element), QStringList{name});
        if (first.isNull())
            first = badge();
    }
    EXPECT_TRUE(badge() == first);
}

TEST_F(SelectionOverlayTest, SpaceBadgesNeedMoreThanSixteenPointsAndRoom)
{
    auto element = m_template->jobItemsElement();
    write([&] {
        element->setName(QStringLiteral("Job Items"));
        // 16 is the largest height without a badge and 17 the smallest with one.
        element->setHeaderHeight(16);
        element->setFooterHeight(17);
    });
    QStringList texts = overlayTexts(*element);
    // The texts are joined so that a part of a badge's text can be found; contains on the list
    // would need the whole string.
    EXPECT_FALSE(texts.join(' ').contains(QStringLiteral("Header")));
    EXPECT_TRUE(texts.join(' ').contains(QStringLiteral("Footer")));
    write([&] {
        // Both spaces are now 17 high, so only the missing width can keep their badges away, while
        // the name badge still has to appear.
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
    // The dirty point lies away from the element, so drawing has to stop before it stores the
    // label range; the upper limit keeps its initial largest value.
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
    // Code 2 shows an element on the last page, which may also be the first, and code 1 on the
    // first page only. An unknown code such as 7 leaves it visible. Pages count from 1.
    const std::tuple<int64_t, int64_t, int64_t, bool> cases[] = {
        {2, 3, 3, true}, {2, 2, 3, false}, {2, 1, 1, true}, {1, 2, 2, false}, {1, 1, 2, true}, {7, 2, 3, true}};
    for (const auto& [visibility, page, count, visible] : cases) {
        element.setVisibilityCode(visibility);
        EXPECT_EQ(element.isVisible(page, count), visible) << visibility << " " << page << "/" << count;
    }
}

TEST(SelectionOutline, DrawsTheStrokedFramesPixels)
{
    struct Case {
        QRectF frame;
        QPointF offset;
        bool smooth;
        double opacity;
    };
    const Case cases[] = {
        {{40, 30, 120, 80}, {0, 0}, false, 1},
        {{0, 0, 1, 1}, {3, 4}, false, 1},
        {{5, 6, 2, 50}, {7, 0}, false, 0.5},
        {{3, 10, 30, 1}, {0, -2}, false, 1},
        {{-3, 10, 30, 1}, {0, -2}, false, 1},   // reaching past the device's edge keeps the stroke,
        {{190, 100, 30, 30}, {0, 0}, false, 1},
        {{20, 20, 0, 10}, {0, 0}, false, 1},    // as do an empty frame,
        {{20, 20, 33, 21}, {0.5, 0.25}, false, 1}, // fractions of a pixel
        {{20.5, 20, 33, 21}, {0, 0}, false, 1},
        {{20, 20, 33, 21}, {0, 0}, true, 1},    // and smoothing
    };
    // The translucent colour shows corners that are painted twice, because they would come out
    // darker than the stroke's.
    const QColor colors[] = {QColor::fromRgbF(0, 0, 0, 0.4f), QColor(200, 30, 60)};
    for (const Case& c : cases)
        for (const QColor& color : colors) {
            QImage plain(200, 140, QImage::Format_ARGB32_Premultiplied);
            plain.fill(QColor(230, 240, 250));
            QImage drawn = plain;
            for (QImage* image : {&plain, &drawn}) {
                QPainter painter(image);
                painter.translate(c.offset);
                painter.setRenderHint(QPainter::Antialiasing, c.smooth);
                painter.setOpacity(c.opacity);
                if (image == &plain) {
                    painter.setPen(QPen(color, 1));
                    // Moving the rectangle out by half the pen's width puts the stroke just
                    // outside the frame: for a left edge at 40 it runs along 39.5 and covers 39 to
                    // 40.
                    painter.drawRect(c.frame.adjusted(-0.5, -0.5, 0.5, 0.5));
                } else {
                    SelectionOverlay::drawOutline(painter, c.frame, color);
                }
            }
            EXPECT_TRUE(drawn == plain) << c.frame.x() << "," << c.frame.y() << " " << c.frame.width() << " x "
                                        << c.frame.height() << " by " << c.offset.x() << "," << c.offset.y();
        }
}

// A widget paints into its window's buffer: an outline inside the widget that reaches past the
// window's edge keeps the stroke, one inside both gets the fills, each with the stroke's pixels.
TEST(SelectionOutline, AWidgetsOutlineHasTheStrokesPixelsInItsWindow)
{
    class OutlinedWidget : public QWidget {
    public:
        OutlinedWidget(QWidget* window, QRectF frame, bool plain) : QWidget(window), m_frame(frame), m_plain(plain) {}

    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter painter(this);
            painter.fillRect(rect(), QColor(230, 240, 250));
            const QColor color = QColor::fromRgbF(0, 0, 0, 0.4f);
            if (m_plain) {
                painter.setPen(QPen(color, 1));
                painter.drawRect(m_frame.adjusted(-0.5, -0.5, 0.5, 0.5));
            } else {
                SelectionOverlay::drawOutline(painter, m_frame, color);
            }
        }

    private:
        QRectF m_frame;
        bool m_plain;
    };
    // The widget sits at 30, 20 in a window of 120 by 90. The first frame ends at 70, 50 in the
    // window; the second reaches x 130 and the third y 100, both past the window's edge yet inside
    // the widget.
    for (const QRectF frame : {QRectF(10, 10, 30, 20), QRectF(80, 30, 20, 20), QRectF(30, 60, 20, 20)}) {
        auto shown = [&](bool plain) {
            QWidget window;
            window.setFixedSize(120, 90);
            // The window is the parent and deletes the widget when it goes out of scope.
            auto* widget = new OutlinedWidget(&window, frame, plain);
            widget->setGeometry(30, 20, 200, 200);
            window.show();
            // The window has to be on screen before its pixels can be grabbed, and repaint then
            // paints at once instead of queuing an update.
            QApplication::processEvents();
            widget->repaint();
            return window.screen()->grabWindow(window.winId(), 0, 0, 120, 90).toImage();
        };
        EXPECT_TRUE(shown(false) == shown(true)) << frame.x() << "," << frame.y();
    }
}

} // namespace
} // namespace tessary::test
