#include "invoicerender/InvoiceText.h"
#include "invoicerender/PlaceholderCapsules.h"
#include "invoicerender/PreparedTextCache.h"
#include "model/AttributedText.h"
#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace tessary::test {
namespace {

QImage blank()
{
    QImage image(260, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// The capsule text as a document filled, laid out and drawn afresh.
QImage drawnAfresh(const AttributedText& text, const QRectF& frame)
{
    const TextAttributes& attributes = text.attributes();
    QTextDocument document;
    document.documentLayout()->setPaintDevice(&InvoiceText::referenceDevice());
    PlaceholderCapsules::fill(document, AttributedText(text.text(), text.placeholderLabels(),
                                                       TextAttributes{InvoiceText::referenceFont(attributes.font),
                                                                      attributes.foregroundColor, attributes.alignment,
                                                                      attributes.lineSpacing}));
    PlaceholderCapsules::setTintColor(document, attributes.foregroundColor);
    document.setTextWidth(frame.width());
    QImage image = blank();
    QPainter painter(&image);
    painter.translate(frame.topLeft());
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(QPointF(0, 0), frame.size());
    context.palette.setColor(QPalette::Text, attributes.foregroundColor);
    document.documentLayout()->draw(&painter, context);
    return image;
}

// Kept capsule texts keep their lines' glyphs between drawings and draw as laid out afresh.
TEST(PreparedTextCache, KeptCapsuleTextsDrawAsLaidOutAfresh)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(12);
    const QString texts[] = {QStringLiteral("Invoice <#Invoice Number#> of <#Invoice Date#>"),
                             QStringLiteral("<#Client Name#>\n<#Client Address#>\nDear <#Client Name#>, thank you"),
                             QStringLiteral("Total <#Total Cost#>, due <#Due Date#> in a line long enough to wrap twice over")};
    const QRectF frames[] = {{10, 8, 200, 60}, {20, 4, 120, 100}};
    PreparedTextCache cache;
    for (int round = 0; round < 2; ++round)
        for (const QString& source : texts)
            for (const QRectF& frame : frames)
                for (int alignment : {0, 2}) {
                    const AttributedText text =
                        placeholderAttributedString(source, TextAttributes{font, QColor(20, 60, 120), alignment, 3});
                    QImage kept = blank();
                    QPainter painter(&kept);
                    cache.draw(painter, QStringLiteral("item"), text, frame);
                    painter.end();
                    EXPECT_TRUE(kept == drawnAfresh(text, frame))
                        << source.toStdString() << " in " << frame.width() << " aligned " << alignment;
                }
}

} // namespace
} // namespace tessary::test
