#include "InvoiceFixture.h"
#include "support/RecordingDevice.h"
#include "invoicerender/InvoiceText.h"
#include "invoicerender/LineItemsDrawing.h"
#include "invoicerender/TextBox.h"
#include <QImage>
#include <QPainter>

namespace tessary::test {
namespace {

class SampleLineItemsTest : public InvoiceFixture {
protected:
    // Sets the element's height so that the given number of rows fits under the header row.
    void fitRows(int rows)
    {
        auto element = m_template->jobItemsElement();
        const int64_t rowHeight =
            element->lineSpacing() + InvoiceText::height(QStringLiteral("Job Name"), element->boldFont(), 1e9) + 10;
        write([&] {
            element->setFooterHeight(0);
            element->setH(element->headerHeight() + rowHeight * (rows + 1) + rowHeight / 2);
        });
    }
    QStringList sampleTexts()
    {
        RecordingDevice device;
        QPainter painter(&device);
        LineItemsDrawing::drawJobItems(painter, *m_template->jobItemsElement(), nullptr, 1);
        painter.end();
        return device.engine().textList();
    }
};

TEST_F(SampleLineItemsTest, SubtotalsAndSectionNeedElevenRows)
{
    fitRows(10);
    EXPECT_FALSE(sampleTexts().contains(QStringLiteral("Subtotal")));
    EXPECT_FALSE(sampleTexts().contains(QStringLiteral("Section")));
    fitRows(11);
    EXPECT_EQ(sampleTexts().count(QStringLiteral("Subtotal")), 2);
    EXPECT_TRUE(sampleTexts().contains(QStringLiteral("Section")));
}

TEST_F(SampleLineItemsTest, TaxRowsNeedFourRowsAndTotalsTwo)
{
    const std::pair<int, QStringList> cases[] = {
        {1, {}}, {3, {"Total"}}, {4, {"Total", "Tax", "Total Before Tax"}}};
    for (const auto& [rows, shown] : cases) {
        fitRows(rows);
        const QStringList texts = sampleTexts();
        for (const QString& caption : {QStringLiteral("Total"), QStringLiteral("Tax"), QStringLiteral("Total Before Tax")})
            EXPECT_EQ(texts.contains(caption), shown.contains(caption))
                << rows << " " << caption.toStdString();
    }
}

TEST_F(SampleLineItemsTest, HeaderFollowsTheSwitches)
{
    fitRows(4);
    write([&] {
        m_template->setShowSectionHeadings(true);
        m_template->setShowPerLineTax(true);
    });
    QStringList texts = sampleTexts();
    EXPECT_EQ(texts.value(0), QStringLiteral("Job Name"));
    EXPECT_TRUE(texts.contains(QStringLiteral("Amount")));
    write([&] {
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
        element->setHeaderHeight(0);
        element->setFooterHeight(0);
        element->setH(10);
    });
    EXPECT_TRUE(sampleTexts().isEmpty());
}

// Captions kept between paints draw as laid out afresh, each in its own font, colour, alignment,
// spacing and size, however often one text recurs in other styles.
TEST(SampleStrings, KeptCaptionsDrawAsLaidOutAfresh)
{
    QFont plain(QStringLiteral("DejaVu Sans"));
    plain.setPointSizeF(11);
    QFont bold = plain;
    bold.setBold(true);
    QFont large = plain;
    large.setPointSizeF(15);
    const TextAttributes styles[] = {{plain, Qt::black, 0, 0},  {bold, Qt::black, 0, 0},   {large, Qt::black, 0, 0},
                                     {plain, Qt::red, 0, 0},    {plain, Qt::black, 1, 0},  {plain, Qt::black, 2, 0},
                                     {plain, Qt::black, 0, 6}};
    const QSizeF sizes[] = {{120, 20}, {60, 20}, {120, 40}};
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
