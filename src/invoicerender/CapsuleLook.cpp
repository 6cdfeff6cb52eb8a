#include "invoicerender/CapsuleLook.h"
#include "invoicerender/PlaceholderCapsules.h"
#include <QFontMetricsF>
#include <QHash>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextFormat>
#include <QTextLayout>
#include <utility>
#include <array>

namespace tessary {

namespace {
struct LabelKey {
    QString text;
    QFont font;
    QColor color;
    int dpi = 0;
    bool operator==(const LabelKey&) const = default;
};

size_t qHash(const LabelKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.font, key.color.rgba64(), key.dpi);
}

std::shared_ptr<const CapsuleLook> measured(const QString& text, const QFont& font, const QColor& color,
                                            QPaintDevice* device)
{
    // Fonts compare by value: a font's key text built for every capsule would cost more than
    // the shaping it saves.
    static QHash<LabelKey, std::shared_ptr<const CapsuleLook>> looks;
    LabelKey key{text, font, color, device ? device->logicalDpiY() : 0};
    if (const auto found = looks.constFind(key); found != looks.constEnd())
        return *found;
    if (looks.size() > 4096)
        looks.clear();
    const QFont bound = device ? QFont(font, device) : font;
    const QFontMetricsF metrics(bound, device);
    auto look = std::make_shared<CapsuleLook>();
    look->labelSize = QSizeF(metrics.horizontalAdvance(text), metrics.height());
    look->descent = metrics.descent();
    look->frame = PlaceholderObject::capsuleFrame(look->labelSize, look->descent);
    // As the text's layout sets it from the text's colour, so that setting it is no change
    // where the label takes that colour.
    look->labelPen = QPen(QBrush(color.isValid() ? color : QColor(Qt::black)), 0);
    look->layout = std::make_shared<QTextLayout>(text, bound, device);
    // Else each drawing shapes the label again.
    look->layout->setCacheEnabled(true);
    look->layout->beginLayout();
    QTextLine line = look->layout->createLine();
    look->layout->endLayout();
    line.setPosition(QPointF(0, 0));
    look->ascent = line.ascent();
    // Qt places the lines of a glyph run apart from the text's own.
    if (!bound.underline() && !bound.overline() && !bound.strikeOut())
        look->glyphRuns = look->layout->glyphRuns();
    return *looks.insert(std::move(key), std::move(look));
}

struct Recent {
    QTextFormat format;
    int dpi = 0;
    std::shared_ptr<const CapsuleLook> look;
};

// Moves the entry at seen to the front, the ones before it one place back. Swapped member by
// member: a format has no move, so moving entries copied each format, two reference counts each.
void moveToFront(std::array<Recent, 16>& recent, std::array<Recent, 16>::iterator seen)
{
    for (; seen != recent.begin(); --seen) {
        Recent& a = *seen;
        Recent& b = *(seen - 1);
        a.format.swap(b.format);
        std::swap(a.dpi, b.dpi);
        a.look.swap(b.look);
    }
}
} // namespace

void CapsuleLook::drawLabel(QPainter& painter, const QPointF& origin) const
{
    // Elsewhere, on a PDF above all, the layout draws the text with its characters.
    const QPaintEngine* engine = painter.paintEngine();
    if (glyphRuns.isEmpty() || !engine || engine->type() != QPaintEngine::Raster
        || painter.deviceTransform().type() > QTransform::TxTranslate) {
        layout->draw(&painter, origin);
        return;
    }
    for (const QGlyphRun& run : glyphRuns)
        painter.drawGlyphRun(origin, run);
}

const CapsuleLook& CapsuleLook::of(const QTextFormat& format, QPaintDevice* measuringDevice)
{
    // A document hands out shared copies of its formats, so a format met last usually compares
    // equal at once, without reading a property or building a font. An equal format of another
    // document takes the place of the one kept, so its next copies compare at once too. The
    // formats met last come first: Qt asks for each capsule several times while it lays out and
    // draws, and every format passed over is compared.
    static std::array<Recent, 16> recent;
    const int dpi = measuringDevice ? measuringDevice->logicalDpiY() : 0;
    for (auto seen = recent.begin(); seen != recent.end(); ++seen)
        if (seen->look && seen->dpi == dpi && seen->format == format) {
            seen->format = format;
            moveToFront(recent, seen);
            return *recent.front().look;
        }
    const QTextCharFormat charFormat = format.toCharFormat();
    const QVariant ownColor = charFormat.property(PlaceholderCapsules::colorProperty);
    moveToFront(recent, recent.end() - 1);
    recent.front() = Recent{format, dpi,
                            measured(charFormat.stringProperty(PlaceholderCapsules::textProperty),
                                     PlaceholderObject::capsuleFont(charFormat),
                                     ownColor.canConvert<QColor>() ? ownColor.value<QColor>() : QColor(Qt::black),
                                     measuringDevice)};
    return *recent.front().look;
}

} // namespace tessary
