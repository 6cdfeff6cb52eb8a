#include "invoicerender/InvoiceText.h"
#include "invoicerender/TextBox.h"
#include <QHash>
#include <array>
#include <QImage>
#include <cmath>
#include <limits>
#include <optional>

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

namespace {
// One measurement: the text, the font, and the width it wraps at (none for a width).
struct Measurement {
    QString text;
    QFont font;
    // Also by itself, as the font cache above compares it.
    double pointSize = 0;
    std::optional<double> wrapWidth;
    bool operator==(const Measurement&) const = default;
};

size_t qHash(const Measurement& measurement, size_t seed = 0)
{
    return qHashMulti(seed, measurement.text, measurement.font, measurement.wrapWidth.value_or(-1.0));
}

// An invoice measures the same texts again and again (its dates, hours and amounts on every line,
// and everything anew at each layout run), and every measurement lays the text out in full: the
// answers are kept, up to a bound.
QHash<Measurement, int64_t>& keptMeasurements()
{
    static QHash<Measurement, int64_t> kept;
    return kept;
}

int64_t measured(const QString& text, const QFont& font, std::optional<double> wrapWidth)
{
    auto& kept = keptMeasurements();
    Measurement key{text, font, font.pointSizeF(), wrapWidth};
    if (const auto found = kept.constFind(key); found != kept.constEnd())
        return *found;
    TextAttributes style;
    style.font = font;
    const TextBox box(text, style, QSizeF(wrapWidth.value_or(unlimitedWidth), std::numeric_limits<double>::max()));
    const int64_t answer = static_cast<int64_t>(std::ceil(wrapWidth ? box.usedHeight() : box.usedWidth()));
    if (kept.size() >= 50'000)
        kept.clear();
    kept.insert(std::move(key), answer);
    return answer;
}
} // namespace

int64_t InvoiceText::width(const QString& text, const QFont& font)
{
    return measured(text, font, std::nullopt);
}

int64_t InvoiceText::height(const QString& text, const QFont& font, double width)
{
    return measured(text, font, width);
}

void InvoiceText::forgetMeasurements()
{
    keptMeasurements().clear();
}

} // namespace tessary
