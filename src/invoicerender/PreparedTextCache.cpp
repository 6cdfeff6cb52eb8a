#include "invoicerender/PreparedTextCache.h"
#include "invoicerender/InvoiceText.h"
#include "invoicerender/PlaceholderCapsules.h"
#include "invoicerender/TextBox.h"
#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QHash>
#include <QPaintEngine>
#include <QPainter>
#include <QTextDocument>
#include <QTextLayout>

namespace tessary {

namespace {
bool sameText(const AttributedText& a, const AttributedText& b)
{
    const TextAttributes& x = a.attributes();
    const TextAttributes& y = b.attributes();
    return a.text() == b.text() && a.placeholderLabels() == b.placeholderLabels() && x.font == y.font
           && x.foregroundColor == y.foregroundColor && x.alignment == y.alignment && x.lineSpacing == y.lineSpacing;
}

// What names a capsule text's layouts apart from their width.
QString capsuleKey(const AttributedText& text)
{
    const TextAttributes& attributes = text.attributes();
    QString key = text.text() + QChar(0x1e) + attributes.font.key() + QChar(0x1e)
                  + QString::number(attributes.foregroundColor.rgba64()) + QChar(0x1e)
                  + QString::number(attributes.alignment) + QChar(0x1e) + QString::number(attributes.lineSpacing);
    for (const QString& label : text.placeholderLabels())
        key += QChar(0x1f) + label;
    return key;
}

// A capsule text laid out for one width, shared by every page that shows the same text: the
// template tiles draw fresh pages of the same texts again and again. Kept up to a bound.
std::shared_ptr<QTextDocument> capsuleDocument(const QString& textKey, const AttributedText& text, double width)
{
    const TextAttributes& attributes = text.attributes();
    const QString key = textKey + QChar(0x1e) + QString::number(width);
    static QHash<QString, std::shared_ptr<QTextDocument>> kept;
    if (const auto found = kept.constFind(key); found != kept.constEnd())
        return *found;
    if (kept.size() > 512)
        kept.clear();
    auto document = std::make_shared<QTextDocument>();
    document->documentLayout()->setPaintDevice(&InvoiceText::referenceDevice());
    AttributedText referenced(text.text(), text.placeholderLabels(),
                              TextAttributes{InvoiceText::referenceFont(attributes.font), attributes.foregroundColor,
                                             attributes.alignment, attributes.lineSpacing});
    // The width first: the text is then laid out once, at it.
    document->setTextWidth(width);
    PlaceholderCapsules::fill(*document, referenced);
    PlaceholderCapsules::setTintColor(*document, attributes.foregroundColor);
    kept.insert(key, document);
    return document;
}

// What a capsule text is drawn with in its frame: made once per entry, since setting a palette's
// colour copies the whole palette.
QAbstractTextDocumentLayout::PaintContext capsuleContext(const AttributedText& text, const QRectF& frame)
{
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(QPointF(0, 0), frame.size());
    context.palette.setColor(QPalette::Text, text.attributes().foregroundColor);
    return context;
}

// On screen, lines wholly outside the painter's clip are left out by the layout; a line's height
// around the clip keeps any glyph that reaches past its own line. A printer gets every line.
void drawCapsuleText(QPainter& painter, QTextDocument& document, const QAbstractTextDocumentLayout::PaintContext& context,
                     const QRectF& frame, double lineHeight)
{
    painter.save();
    painter.translate(frame.topLeft());
    const QPaintEngine* engine = painter.paintEngine();
    if (!painter.hasClipping() || !engine || engine->type() != QPaintEngine::Raster) {
        document.documentLayout()->draw(&painter, context);
    } else {
        QAbstractTextDocumentLayout::PaintContext shown = context;
        shown.clip = context.clip.intersected(painter.clipBoundingRect().adjusted(0, -lineHeight, 0, lineHeight));
        if (!shown.clip.isEmpty())
            document.documentLayout()->draw(&painter, shown);
    }
    painter.restore();
}
} // namespace

struct PreparedTextCache::Entry {
    AttributedText text;
    QSizeF size;
    std::unique_ptr<TextBox> box;
    QString documentKey;
    std::shared_ptr<QTextDocument> document;
    QAbstractTextDocumentLayout::PaintContext context;
    double lineHeight = 0;
};

PreparedTextCache::PreparedTextCache() = default;

PreparedTextCache::~PreparedTextCache() = default;

void PreparedTextCache::clear()
{
    m_entries.clear();
}

void PreparedTextCache::draw(QPainter& painter, const QString& elementID, const AttributedText& text, const QRectF& frame)
{
    std::unique_ptr<Entry>& entry = m_entries[elementID];
    const bool sameAsKept = entry && sameText(entry->text, text);
    if (!sameAsKept || entry->size != frame.size()) {
        auto made = std::make_unique<Entry>();
        made->text = text;
        made->size = frame.size();
        if (text.placeholderLabels().empty()) {
            made->box = std::make_unique<TextBox>(text, frame.size());
        } else {
            // A resize keeps the text: its key and line height stay, only the width is new.
            made->documentKey = sameAsKept ? entry->documentKey : capsuleKey(text);
            made->lineHeight =
                sameAsKept ? entry->lineHeight
                           : QFontMetricsF(InvoiceText::referenceFont(text.attributes().font), &InvoiceText::referenceDevice())
                                 .height();
            made->document = capsuleDocument(made->documentKey, text, frame.width());
            made->context = capsuleContext(text, frame);
        }
        entry = std::move(made);
    }
    if (entry->box)
        entry->box->draw(painter, frame.topLeft());
    else
        drawCapsuleText(painter, *entry->document, entry->context, frame, entry->lineHeight);
}

} // namespace tessary
