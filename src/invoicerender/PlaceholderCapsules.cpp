#include "invoicerender/PlaceholderCapsules.h"
#include "invoicerender/InvoiceText.h"
#include "invoicerender/TextBox.h"
#include "model/PlaceholderTokens.h"
#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <cmath>

namespace tessary {

namespace {
// Room around a capsule's text.
constexpr double capsulePadding = 4;

QTextCharFormat baseFormat(const TextAttributes& attributes)
{
    QTextCharFormat format;
    format.setFont(attributes.font);
    format.setForeground(attributes.foregroundColor);
    return format;
}

QTextCharFormat capsuleFormat(const QTextCharFormat& base, const Placeholder& placeholder)
{
    QTextCharFormat format = base;
    format.setObjectType(PlaceholderCapsules::objectType);
    format.setProperty(PlaceholderCapsules::labelProperty, placeholder.label);
    format.setProperty(PlaceholderCapsules::textProperty, placeholder.text);
    return format;
}

std::optional<Placeholder> placeholderOf(const QTextCharFormat& format)
{
    if (format.objectType() != PlaceholderCapsules::objectType)
        return std::nullopt;
    return Placeholder{format.stringProperty(PlaceholderCapsules::labelProperty),
                       format.stringProperty(PlaceholderCapsules::textProperty)};
}

QTextOption::WrapMode wrapMode()
{
    return QTextOption::WrapAtWordBoundaryOrAnywhere;
}
} // namespace

void PlaceholderCapsules::fill(QTextDocument& document, const QString& text, const TextAttributes& attributes)
{
    registerHandler(document);
    document.clear();
    document.setDocumentMargin(0);
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(wrapMode());
    option.setAlignment(attributes.alignment == 1   ? Qt::AlignRight | Qt::AlignAbsolute
                        : attributes.alignment == 2 ? Qt::AlignHCenter
                                                    : Qt::AlignLeft | Qt::AlignAbsolute);
    document.setDefaultTextOption(option);
    document.setDefaultFont(attributes.font);
    QTextCursor cursor(&document);
    const QTextCharFormat base = baseFormat(attributes);
    qsizetype copied = 0;
    for (const PlaceholderToken& token : placeholderTokens(text)) {
        cursor.insertText(text.mid(copied, token.position - copied), base);
        const QString inner = token.text.mid(2, token.text.size() - 4);
        cursor.insertText(QString(QChar::ObjectReplacementCharacter), capsuleFormat(base, {inner.trimmed(), inner}));
        copied = token.position + token.length;
    }
    cursor.insertText(text.mid(copied), base);
}

void PlaceholderCapsules::fill(QTextDocument& document, const AttributedText& text)
{
    // The model's form keeps only the labels; each capsule shows its label.
    QString tokens;
    size_t next = 0;
    for (QChar c : text.text()) {
        if (c == QChar(AttributedText::placeholderCharacter) && next < text.placeholderLabels().size())
            tokens += QStringLiteral("<#") + text.placeholderLabels()[next++] + QStringLiteral("#>");
        else
            tokens += c;
    }
    fill(document, tokens, text.attributes());
}

QString PlaceholderCapsules::tokenString(const QTextDocument& document)
{
    QString result;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin())
            result += QLatin1Char('\n');
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment piece = fragment.fragment();
            const auto placeholder = placeholderOf(piece.charFormat());
            if (!placeholder) {
                result += piece.text();
                continue;
            }
            // One token per replacement character of the run.
            for (qsizetype i = 0; i < piece.text().size(); ++i)
                result += QStringLiteral("<#") + placeholder->label + QStringLiteral("#>");
        }
    }
    return result;
}

std::optional<Placeholder> PlaceholderCapsules::placeholder(int position, const QTextDocument& document)
{
    if (document.characterAt(position) != QChar::ObjectReplacementCharacter)
        return std::nullopt;
    QTextCursor cursor(const_cast<QTextDocument*>(&document));
    cursor.setPosition(position);
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    return placeholderOf(cursor.charFormat());
}

void PlaceholderCapsules::collectPlaceholders(const QTextDocument& document, int from, int to,
                                              std::vector<Placeholder>& into)
{
    for (int position = from; position < to; ++position)
        if (auto found = placeholder(position, document))
            into.push_back(*found);
}

void PlaceholderCapsules::registerHandler(QTextDocument& document)
{
    static PlaceholderObject* drawing = new PlaceholderObject;
    document.documentLayout()->registerHandler(objectType, drawing);
}

QSizeF PlaceholderObject::intrinsicSize(QTextDocument*, int, const QTextFormat& format)
{
    const QTextCharFormat charFormat = format.toCharFormat();
    const QString text = charFormat.stringProperty(PlaceholderCapsules::textProperty);
    const QFont font = charFormat.font();
    return QSizeF(static_cast<double>(InvoiceText::width(text, font)) + 2 * capsulePadding,
                  static_cast<double>(InvoiceText::height(text.isEmpty() ? QStringLiteral("A") : text, font, 1e6)));
}

void PlaceholderObject::drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int, const QTextFormat& format)
{
    const QTextCharFormat charFormat = format.toCharFormat();
    const QColor color = charFormat.foreground().color();
    QColor fill = color;
    fill.setAlphaF(0.12f);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    painter->drawRoundedRect(rect, rect.height() / 2, rect.height() / 2);
    painter->restore();
    // Through the reference layout, so the label fits the box it was measured for.
    TextAttributes style;
    style.font = charFormat.font();
    style.foregroundColor = color;
    style.alignment = 2;
    TextBox(charFormat.stringProperty(PlaceholderCapsules::textProperty), style, rect.size()).draw(*painter, rect.topLeft());
}

} // namespace tessary
