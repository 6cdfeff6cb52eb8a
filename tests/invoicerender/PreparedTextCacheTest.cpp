#include "invoicerender/InvoiceText.h"
#include "invoicerender/PlaceholderCapsules.h"
#include "invoicerender/PreparedTextCache.h"
#include "model/AttributedText.h"
#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <vector>

namespace tessary::test {
namespace {

QImage blank()
{
    QImage image(260, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// The capsule text as a document filled, laid out and drawn afresh, every line of it, through
// the clip when one is given.
QImage drawnAfresh(const AttributedText& text, const QRectF& frame, const QRect& clip = QRect())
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
    if (!clip.isNull())
        painter.setClipRect(clip);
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
    // The frames change alone too, as a resize changes them: the kept text is laid out anew.
    PreparedTextCache cache;
    for (int round = 0; round < 2; ++round)
        for (const QString& source : texts)
            for (int alignment : {0, 2})
                for (const QRectF& frame : frames) {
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

// Under a clip, a capsule text leaves out the lines and capsules far from it and shows in it what
// the whole text drawn without a clip shows there.
TEST(PreparedTextCache, ACapsuleTextShowsInTheClipWhatTheWholeTextShowsThere)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(12);
    const AttributedText text = placeholderAttributedString(
        QStringLiteral("<#Client Name#>\nÅngström Ẫ ǭ gjpq\n<#Client Address#>\nDear <#Client Name#>, thank you"),
        TextAttributes{font, QColor(20, 60, 120), 0, 3});
    const QRectF frame(20, 4, 160, 110);
    const QImage whole = drawnAfresh(text, frame);
    std::vector<QRect> clips{{0, 0, 260, 12}, {0, 30, 260, 9}, {60, 70, 40, 30}, {0, 118, 260, 2}, {100, 4, 9, 30}};
    // Every one-pixel row and column, so that no capsule's edge is missed.
    for (int y = 0; y < 120; ++y)
        clips.emplace_back(0, y, 260, 1);
    for (int x = 0; x < 260; ++x)
        clips.emplace_back(x, 0, 1, 120);
    PreparedTextCache cache;
    for (const QRect& clip : clips) {
        QImage shown = blank();
        QPainter painter(&shown);
        painter.setClipRect(clip);
        cache.draw(painter, QStringLiteral("item"), text, frame);
        painter.end();
        QImage expected = blank();
        QPainter copier(&expected);
        copier.drawImage(clip.topLeft(), whole, clip);
        copier.end();
        EXPECT_TRUE(shown == expected) << clip.x() << " " << clip.y() << " " << clip.width() << " " << clip.height();
    }
}

} // namespace
} // namespace tessary::test
