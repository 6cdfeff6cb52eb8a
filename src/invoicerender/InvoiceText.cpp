#include "invoicerender/InvoiceText.h"
#include "invoicerender/TextBox.h"
#include <QHash>
#include <array>
#include <QImage>
#include <cmath>
#include <limits>

namespace tessary {

namespace {
// Wide enough for any line of an invoice, small enough for the layout's fixed-point numbers.
constexpr double unlimitedWidth = 1.0e6;
} // namespace

QPaintDevice& InvoiceText::referenceDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(2835); // 72 dpi
        image.setDotsPerMeterY(2835);
        return image;
    }();
    return device;
}

QFont InvoiceText::referenceFont(const QFont& font)
{
    // Binding a font to the device is costly next to drawing one cell, so each is made once; the
    // few fonts of the current page are found by comparison, before the key is even built.
    static std::array<std::pair<QFont, QFont>, 8> recent;
    static size_t next = 0;
    for (const auto& [source, bound] : recent)
        if (source == font && source.pointSizeF() == font.pointSizeF() && source.hintingPreference() == font.hintingPreference())
            return bound;
    static QHash<QString, QFont> made;
    const QString key = font.key();
    if (const auto found = made.constFind(key); found != made.constEnd()) {
        recent[next++ % recent.size()] = {font, *found};
        return *found;
    }
    QFont result(font, &referenceDevice());
    result.setHintingPreference(QFont::PreferNoHinting);
    if (font.pointSizeF() > 0)
        result.setPointSizeF(font.pointSizeF());
    made.insert(key, result);
    recent[next++ % recent.size()] = {font, result};
    return result;
}

QString InvoiceText::withLineSeparators(const QString& text)
{
    QString result = text;
    result.replace(QLatin1Char('\n'), QChar(QChar::LineSeparator));
    return result;
}

int64_t InvoiceText::width(const QString& text, const QFont& font)
{
    TextAttributes style;
    style.font = font;
    const TextBox box(text, style, QSizeF(unlimitedWidth, std::numeric_limits<double>::max()));
    return static_cast<int64_t>(std::ceil(box.usedWidth()));
}

int64_t InvoiceText::height(const QString& text, const QFont& font, double width)
{
    TextAttributes style;
    style.font = font;
    const TextBox box(text, style, QSizeF(width, std::numeric_limits<double>::max()));
    return static_cast<int64_t>(std::ceil(box.usedHeight()));
}

} // namespace tessary
