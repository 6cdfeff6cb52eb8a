/*
 * Draws the job items table with a null third argument, so that sample rows appear, and checks
 * which captions show at a given height and under which template switches. Most tests first size
 * the element by a number of rows, then read back the recorded texts in drawing order. Two tests
 * compare pixels instead: partial redraws against the whole table, and strings drawn by
 * LineItemsDrawing against a freshly built TextBox.
 */
#include "InvoiceFixture.h"
#include "support/RecordingDevice.h"
#include "invoicerender/InvoiceText.h"
#include "invoicerender/LineItemsDrawing.h"
#include "invoicerender/TextBox.h"
#include <QImage>
#include <QPainter>
#include <vector>

namespace tessary::test {
namespace {

class SampleLineItemsTest : public InvoiceFixture {
protected:
    // Sets the element's height so that the given number of rows fits under the header row.
    void fitRows(int rows)
    {
        auto element = m_template->jobItemsElement();
        // The bold caption is measured at a width so large that it cannot wrap, which gives the
        // height of a one-line row: text, line spacing and 10 more.
        const int64_t rowHeight =
            element->lineSpacing() + InvoiceText::height(QStringLiteral("Job Name"), element->boldFont(), 1e9) + 10;
        write([&] {
            element->setFooterHeight(0);
            // One extra row is for the column captions, and the half row is slack that is too
            // small for a further row. With a header height of 20, a row height of 24 and 4 rows
            // this gives 20 + 120 + 12 = 152.
            element->setH(element->headerHeight() + rowHeight * (rows + 1) + rowHeight / 2);
        });
    }
    QStringList sampleTexts()
    {
        RecordingDevice device;
        QPainter painter(&device);
        LineItemsDrawing::drawJobItems(painter, *m_template->jobItemsElement(), nullptr, 1);
        // Painting ends before the recorded texts are read from the engine.
        painter.end();
        return device.engine().textList();
    }
};

TEST_F(SampleLineItemsTest, SubtotalsAndSectionNeedElevenRows)
{
    // Ten and eleven rows are the two sides of the limit, so a shift by one row in either
    // direction fails here.
    fitRows(10);
    EXPECT_FALSE(sampleTexts().contains(QStringLiteral("Subtotal")));
    EXPECT_FALSE(sampleTexts().contains(QStringLiteral("Section")));
    fitRows(11);
    EXPECT_EQ(sampleTexts().count(QStringLiteral("Subtotal")), 2);
    EXPECT_TRUE(sampleTexts().contains(QStringLiteral("Section")));
}

TEST_F(SampleLineItemsTest, TaxRowsNeedFourRowsAndTotalsTwo)
{
    // Each case lists the captions expected at that height; those left out must be absent.
    const std::pair<int, QStringList> cases[] = {
        {1, {}}, {3, {"Total"}}, {4, {"Total", "Tax", "Total Before Tax"}}};
    for (const auto& [rows, shown] : cases) {
        fitRows(rows);
        const QStringList texts = sampleTexts();
        // QStringList::contains compares whole strings, so "Total Before Tax" does not count as
        // "Total".
        for (const QString& caption : {QStringLiteral("Total"), QStringLiteral("Tax"), QStringLiteral("Total Before Tax")})
            EXPECT_EQ(texts.contains(caption), shown.contains(caption))
                << rows << " " << caption.toStdString();
    }
}

TEST_F(SampleLineItemsTest, HeaderFollowsTheSwitches)
{
    // Four rows are enough for the tax row, which the last count of "Tax" relies on.
    fitRows(4);
    write([&] {
        m_template->setShowSectionHeadings(true);
        m_template->setShowPerLineTax(true);
    });
    QStringList texts = sampleTexts();
    EXPECT_EQ(texts.value(0), QStringLiteral("Job Name"));
    EXPECT_TRUE(texts.contains(QStringLiteral("Amount")));
    write([&] {
        // Per-line tax stays switched on here, so it is the hidden cost column that must take the
        // tax column away.
        m_template->setShowSectionHeadings(false);
        m_template->setShowCostColumn(false);
    });
    texts = sampleTexts();
    EXPECT_EQ(texts.value(0), QStringLiteral("Description"));
    EXPECT_FALSE(texts.contains(QStringLiteral("Amount")));
    // Without the amounts no per-line tax column: its caption would be the header's "Tax".
    EXPECT_EQ(texts.count(QStringLiteral("Tax")), 1); // the tax row's alone
}

TEST_F(SampleLineItemsTest, TooLowForTheHeaderDrawsNothing)
{
    auto element = m_template->jobItemsElement();
    write([&] {
        // Without header and footer space the element is 10 high, less than one row, because a row
        // adds its text height to those 10.
        element->setHeaderHeight(0);
        element->setFooterHeight(0);
        element->setH(10);
    });
    EXPECT_TRUE(sampleTexts().isEmpty());
}

// Drawing only what reaches a dirty rectangle leaves inside it the pixels of the whole table:
// squares tiling it and one-point strips across and down it, cutting rows, rules, bars,
// captions, notes, subtotals and totals at every side, at two scales.
TEST_F(SampleLineItemsTest, ATableDrawnForADirtyRectangleShowsInsideItWhatTheWholeTableShows)
{
    // Fourteen rows are above the eleven that subtotals and sections need, so these are part of
    // the picture too.
    fitRows(14);
    write([&] {
        m_template->setShowNotes(true);
        m_template->setShowSubTotals(true);
        m_template->setShowTax(true);
        m_template->setShowHorizontalLines(true);
    });
    auto element = m_template->jobItemsElement();
    const QRect frame = element->frame().toAlignedRect();
    std::vector<QRect> dirtyRects;
    // The tiles start 2 points outside the frame and are as large as the steps, so they meet
    // without gaps and also cover the table's outer edges.
    for (int y = frame.top() - 2; y < frame.bottom() + 2; y += 13)
        for (int x = frame.left() - 2; x < frame.right() + 2; x += 17)
            dirtyRects.emplace_back(x, y, 17, 13);
    for (int y = frame.top(); y < frame.bottom(); y += 2)
        dirtyRects.emplace_back(frame.left() - 5, y, frame.width() + 10, 1);
    for (int x = frame.left(); x < frame.right(); x += 5)
        dirtyRects.emplace_back(x, frame.top() - 5, 1, frame.height() + 10);
    for (const int scale : {1, 2}) {
        auto drawn = [&](const QRect& dirty) {
            // The device pixel ratio lets the painter work in points at both scales, while the
            // image holds scale times as many pixels each way.
            QImage image(QSize(frame.right() + 20, frame.bottom() + 20) * scale, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(scale);
            image.fill(Qt::white);
            QPainter painter(&image);
            // A null rectangle stands for the whole table and sets no clip. Otherwise the clip
            // keeps paint inside the dirty area, and the same rectangle goes to drawJobItems,
            // which may then skip what lies outside.
            if (!dirty.isNull())
                painter.setClipRect(dirty);
            LineItemsDrawing::drawJobItems(painter, *element, nullptr, 1, dirty);
            return image;
        };
        const QImage whole = drawn(QRect());
        int differing = 0;
        for (const QRect& dirty : dirtyRects) {
            // Image copies count in pixels: a dirty rectangle 10, 20, 17 by 13 becomes 20, 40, 34
            // by 26 at scale 2.
            const QRect pixels(dirty.topLeft() * scale, dirty.size() * scale);
            // The counter goes up for each differing rectangle, but only the first three are
            // reported, so a broken table does not flood the output; the total shows in the check
            // after the loop.
            if (drawn(dirty).copy(pixels) != whole.copy(pixels) && ++differing <= 3)
                ADD_FAILURE() << "scale " << scale << ": " << dirty.x() << "," << dirty.y() << " " << dirty.width()
                              << "x" << dirty.height();
        }
        EXPECT_EQ(differing, 0) << "scale " << scale;
    }
}

// Texts kept between paints draw as laid out afresh, each in its own font, colour, alignment,
// spacing and size, however often one text recurs in other styles.
TEST(LaidStrings, KeptTextsDrawAsLaidOutAfresh)
{
    QFont plain(QStringLiteral("DejaVu Sans"));
    plain.setPointSizeF(11);
    QFont bold = plain;
    bold.setBold(true);
    QFont large = plain;
    large.setPointSizeF(15);
    // Each style differs from the first in one property, so a kept layout that is looked up
    // without that property would be drawn in the wrong style.
    const TextAttributes styles[] = {{plain, Qt::black, 0, 0},  {bold, Qt::black, 0, 0},   {large, Qt::black, 0, 0},
                                     {plain, Qt::red, 0, 0},    {plain, Qt::black, 1, 0},  {plain, Qt::black, 2, 0},
                                     {plain, Qt::black, 0, 6}};
    const QSizeF sizes[] = {{120, 20}, {60, 20}, {120, 40}};
    // The second round asks for all 42 combinations again, after every other style and size of the
    // same text has been drawn.
    for (int round = 0; round < 2; ++round)
        for (const TextAttributes& style : styles)
            for (const QSizeF size : sizes)
                for (const QString& text : {QStringLiteral("Total"), QStringLiteral("Hrs / Qty and more")}) {
                    auto drawn = [&](bool kept) {
                        QImage image(140, 50, QImage::Format_ARGB32_Premultiplied);
                        image.fill(Qt::white);
                        QPainter painter(&image);
                        const QRectF rect(QPointF(5, 4), size);
                        if (kept)
                            LineItemsDrawing::drawString(painter, text, style, rect);
                        else
                            TextBox(text, style, size).draw(painter, rect.topLeft());
                        return image;
                    };
                    EXPECT_TRUE(drawn(true) == drawn(false))
                        << text.toStdString() << " " << style.font.toString().toStdString() << " "
                        << style.alignment << " " << size.width() << "x" << size.height();
                }
}

} // namespace
} // namespace tessary::test
