#include "invoicerender/PlaceholderCapsules.h"
#include "invoicerender/CapsuleLook.h"
#include "invoicerender/RoundedFill.h"
#include "model/PlaceholderTokens.h"
#include <QAbstractTextDocumentLayout>
#include <QHash>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPalette>
#include <QPoint>
#include <QScreen>
#include <QTextBlockFormat>
#include <algorithm>
#include <memory>
#include <QTextLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <cmath>

namespace tessary {

namespace {
QTextCharFormat baseFormat(const TextAttributes& attributes)
{
    QTextCharFormat format;
    // Only what the font sets, where it names its family and size: the rest comes from the
    // document's default font, the same font, and Qt searches a format's properties one by one
    // on every lookup, many times per capsule in each layout and draw.
    const uint set = attributes.font.resolveMask();
    const bool named = (set & QFont::FamiliesResolved) && (set & QFont::SizeResolved);
    format.setFont(attributes.font, named ? QTextCharFormat::FontPropertiesSpecifiedOnly
                                          : QTextCharFormat::FontPropertiesAll);
    format.setForeground(attributes.foregroundColor);
    return format;
}

QTextCharFormat capsuleFormat(const QTextCharFormat& base, const Placeholder& placeholder)
{
    QTextCharFormat format = base;
    format.setObjectType(PlaceholderCapsules::objectType);
    // Bottom-aligned objects are the only ones Qt lets reach below the baseline: see intrinsicSize.
    format.setVerticalAlignment(QTextCharFormat::AlignBottom);
    format.setProperty(PlaceholderCapsules::labelProperty, placeholder.label);
    format.setProperty(PlaceholderCapsules::textProperty, placeholder.text);
    format.setProperty(PlaceholderCapsules::colorProperty, base.foreground().color());
    return format;
}

// The fragment holding the character at position, or an invalid one.
QTextFragment fragmentAt(const QTextDocument& document, int position)
{
    const QTextBlock block = document.findBlock(position);
    for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
        if (fragment.fragment().contains(position))
            return fragment.fragment();
    return {};
}

QTextOption::WrapMode wrapMode()
{
    return QTextOption::WrapAtWordBoundaryOrAnywhere;
}

// What the document layout multiplies a block's line distance by: the device's resolution
// against the screen's, by a rule of Qt's own, so it is measured, once per pair.
double lineHeightScale(QPaintDevice* device)
{
    static QHash<QPair<int, double>, double> scales;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QPair<int, double> key(device ? device->logicalDpiY() : 0, screen ? screen->logicalDotsPerInchY() : 0.0);
    if (const auto found = scales.constFind(key); found != scales.constEnd())
        return *found;
    constexpr double probed = 100;
    const auto secondLineTop = [device](double distance) {
        QTextDocument probe;
        probe.documentLayout()->setPaintDevice(device);
        probe.setDocumentMargin(0);
        QTextCursor cursor(&probe);
        if (distance != 0) {
            QTextBlockFormat format;
            format.setLineHeight(distance, QTextBlockFormat::LineDistanceHeight);
            cursor.setBlockFormat(format);
        }
        cursor.insertText(QStringLiteral("x\nx"));
        return probe.documentLayout()->blockBoundingRect(probe.lastBlock()).top();
    };
    const double moved = secondLineTop(probed) - secondLineTop(0);
    return *scales.insert(key, moved > 0 ? moved / probed : 1.0);
}

// The item's line spacing between the lines, as the invoice's text box puts it; none when it is 0,
// so that such a text is laid out as before.
void setLineSpacing(QTextCursor& cursor, double spacing, QPaintDevice* device)
{
    if (spacing == 0)
        return;
    QTextBlockFormat format;
    format.setLineHeight(spacing / lineHeightScale(device), QTextBlockFormat::LineDistanceHeight);
    cursor.setBlockFormat(format);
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
    // The filled text is where editing starts: nothing to undo back to.
    const bool undoable = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    setLineSpacing(cursor, attributes.lineSpacing, document.documentLayout()->paintDevice());
    insert(cursor, text, baseFormat(attributes));
    // Each run between capsules is shaped on its own: the lines keep their glyphs from the layout
    // at the end of the edit, so that a draw does not shape them again.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        block.layout()->setCacheEnabled(true);
    cursor.endEditBlock();
    document.setUndoRedoEnabled(undoable);
    document.clearUndoRedoStacks();
}

std::optional<Placeholder> PlaceholderCapsules::placeholder(const QTextCharFormat& format)
{
    if (format.objectType() != objectType)
        return std::nullopt;
    return Placeholder{format.stringProperty(labelProperty), format.stringProperty(textProperty)};
}

void PlaceholderCapsules::insert(QTextCursor& cursor, const QString& text, const QTextCharFormat& format,
                                 std::vector<CapsulePlace>* placed)
{
    // One edit, laid out once: a layout after each inserted piece costs the square of their number.
    cursor.beginEditBlock();
    const QTextCharFormat base = withoutCapsule(format);
    // The text goes in at once with each token as a replacement character, which then takes its
    // capsule's format: the document copies, hashes and compares the format of every insertion,
    // so inserting the pieces between capsules one by one cost half the fill.
    QString joined;
    joined.reserve(text.size());
    // Each capsule's format and which of the inserted replacement characters it is: the text may
    // hold ordinary ones of its own.
    struct Capsule {
        qsizetype replacement;
        QTextCharFormat format;
    };
    std::vector<Capsule> capsules;
    // Repeated tokens share one format.
    QHash<QString, QTextCharFormat> formats;
    qsizetype replacements = 0;
    qsizetype copied = 0;
    const auto append = [&](QStringView piece) {
        replacements += piece.count(QChar::ObjectReplacementCharacter);
        joined += piece;
    };
    for (const PlaceholderToken& token : placeholderTokens(text)) {
        append(QStringView(text).mid(copied, token.position - copied));
        const QString inner = token.text.mid(2, token.text.size() - 4);
        auto capsule = formats.find(inner);
        if (capsule == formats.end()) {
            capsule = formats.insert(inner, capsuleFormat(base, {inner.trimmed(), inner}));
            // Comparing hashes both formats, and the copy the document makes of a format at every
            // capsule keeps its hash: else each copy is hashed again, property by property.
            [[maybe_unused]] const bool same = *capsule == base;
        }
        capsules.push_back({replacements++, *capsule});
        joined += QChar::ObjectReplacementCharacter;
        copied = token.position + token.length;
    }
    append(QStringView(text).mid(copied));
    const int start = cursor.selectionStart();
    cursor.insertText(joined, base);
    const int end = cursor.position();
    if (!capsules.empty()) {
        // Line breaks may have been merged on the way in, so the capsules are found in the document.
        const QString raw = cursor.document()->toRawText();
        auto next = capsules.cbegin();
        qsizetype seen = 0;
        for (int position = start; position < end && next != capsules.cend(); ++position) {
            if (raw.at(position) != QChar::ObjectReplacementCharacter || seen++ != next->replacement)
                continue;
            cursor.setPosition(position);
            cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
            cursor.setCharFormat(next->format);
            if (placed)
                placed->push_back({position, next->format.stringProperty(labelProperty)});
            ++next;
        }
        cursor.setPosition(end);
    }
    cursor.endEditBlock();
}

QTextCharFormat PlaceholderCapsules::withoutCapsule(QTextCharFormat format)
{
    format.clearProperty(QTextFormat::ObjectType);
    format.clearProperty(QTextFormat::TextVerticalAlignment);
    for (int property : {labelProperty, textProperty, colorProperty})
        format.clearProperty(property);
    return format;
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
    return tokenString(document, 0, document.characterCount() - 1);
}

QString PlaceholderCapsules::tokenString(const QTextDocument& document, int from, int to)
{
    // Fragments are read only at replacement characters, each format once. Fragment positions
    // are counted here from the block's start: asking a fragment for its position searches the
    // document each time.
    const QString raw = document.toRawText();
    QHash<int, std::optional<Placeholder>> capsules;
    QTextBlock block = document.findBlock(std::clamp(from, 0, int(raw.size())));
    int blockEnd = block.position() + block.length();
    QTextBlock::iterator fragment = block.begin();
    int fragmentStart = block.position();
    return tokenString(raw, from, to, [&](int position) -> const QString* {
        while (position >= blockEnd && block.isValid()) {
            block = block.next();
            fragment = block.begin();
            fragmentStart = blockEnd;
            blockEnd += block.length();
        }
        QTextFragment piece;
        for (; !fragment.atEnd(); ++fragment) {
            piece = fragment.fragment();
            if (fragmentStart + piece.length() > position)
                break;
            fragmentStart += piece.length();
            piece = QTextFragment();
        }
        const int index = piece.isValid() ? piece.charFormatIndex() : -1;
        auto known = capsules.find(index);
        if (known == capsules.end())
            known = capsules.insert(index, piece.isValid() ? placeholder(piece.charFormat()) : std::nullopt);
        return *known ? &(*known)->label : nullptr;
    });
}

QString PlaceholderCapsules::tokenString(QStringView raw, int from, int to, const std::function<const QString*(int)>& labelAt)
{
    from = std::clamp(from, 0, int(raw.size()));
    to = std::clamp(to, from, int(raw.size()));
    // The characters that change, found in one pass so the result is written once at its final
    // length: block separators become line feeds, capsules their token text. Only replacement
    // characters can be capsules.
    struct Change {
        int position;
        const QString* label; // none: a line feed
    };
    std::vector<Change> changes;
    qsizetype length = to - from;
    const QChar* text = raw.data();
    for (int i = from; i < to; ++i) {
        const QChar c = text[i];
        if (c == QChar::ParagraphSeparator) {
            changes.push_back({i, nullptr});
        } else if (c == QChar::ObjectReplacementCharacter) {
            if (const QString* label = labelAt(i)) {
                changes.push_back({i, label});
                length += label->size() + 3;
            }
        }
    }
    QString result(length, Qt::Uninitialized);
    QChar* out = result.data();
    int copied = from;
    for (const Change& change : changes) {
        out = std::copy(text + copied, text + change.position, out);
        copied = change.position + 1;
        if (!change.label) {
            *out++ = u'\n';
            continue;
        }
        *out++ = u'<';
        *out++ = u'#';
        out = std::copy(change.label->cbegin(), change.label->cend(), out);
        *out++ = u'#';
        *out++ = u'>';
    }
    std::copy(text + copied, text + to, out);
    return result;
}

std::optional<Placeholder> PlaceholderCapsules::placeholder(int position, const QTextDocument& document)
{
    if (document.characterAt(position) != QChar::ObjectReplacementCharacter)
        return std::nullopt;
    // The fragment holding the character: a cursor would step over a whole grapheme and read
    // the format of a combining mark that follows the capsule.
    const QTextFragment piece = fragmentAt(document, position);
    return piece.isValid() ? placeholder(piece.charFormat()) : std::nullopt;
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

namespace {
// What a document's capsules are drawn with besides their formats. It is read for every capsule
// drawn, where a property looked up by name cost more than the rest of the capsule's bookkeeping.
// Never freed: documents kept until exit still leave the table as they go.
struct PaintState {
    std::optional<QColor> tint;
    QPoint selection;
};

QHash<const QTextDocument*, PaintState>& paintStates()
{
    static auto* states = new QHash<const QTextDocument*, PaintState>;
    return *states;
}

PaintState& paintState(QTextDocument& document)
{
    QHash<const QTextDocument*, PaintState>& states = paintStates();
    auto found = states.find(&document);
    if (found == states.end()) {
        found = states.insert(&document, PaintState());
        QObject::connect(&document, &QObject::destroyed, [key = &document] { paintStates().remove(key); });
    }
    return *found;
}

const PaintState* paintStateOf(const QTextDocument& document)
{
    const QHash<const QTextDocument*, PaintState>& states = paintStates();
    const auto found = states.constFind(&document);
    return found == states.constEnd() ? nullptr : &*found;
}
} // namespace

void PlaceholderCapsules::setTintColor(QTextDocument& document, const QColor& color)
{
    paintState(document).tint = color;
}

void PlaceholderCapsules::setSelectedRange(QTextDocument& document, int from, int to)
{
    paintState(document).selection = QPoint(std::min(from, to), std::max(from, to));
}

bool PlaceholderCapsules::isSelected(const QTextDocument& document, int position)
{
    const PaintState* state = paintStateOf(document);
    return state && position >= state->selection.x() && position < state->selection.y();
}

namespace {
QPaintDevice* measuringDevice(QTextDocument* document)
{
    return document && document->documentLayout() ? document->documentLayout()->paintDevice() : nullptr;
}

QColor tintColor(const QTextDocument* document)
{
    const PaintState* state = document ? paintStateOf(*document) : nullptr;
    QColor color = state && state->tint ? *state->tint : QGuiApplication::palette().color(QPalette::Text);
    color.setAlphaF(0.1f);
    return color;
}
} // namespace

QRectF PlaceholderObject::capsuleFrame(QSizeF labelSize, double descent)
{
    const double y = -std::round(descent);
    const double x1 = std::ceil(labelSize.width() + labelSize.height() / 2);
    const double y0 = std::floor(y);
    const double y1 = std::ceil(y + labelSize.height());
    return QRectF(0, y0, x1, y1 - y0);
}

QFont PlaceholderObject::capsuleFont(const QTextCharFormat& format)
{
    if (format.hasProperty(QTextFormat::FontFamilies) || format.hasProperty(QTextFormat::FontPointSize)
        || format.hasProperty(QTextFormat::FontPixelSize))
        return format.font();
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(10);
    return font;
}

// Qt lays an inline object out above the baseline, unless it is aligned to the line's bottom:
// then it reaches down to the line's descent, and a line holding capsules alone is made as high
// as the object. So the object is the label's line box, as high as a line of its text, and the
// capsule is drawn inside it from the baseline; a line of text is no higher for it.
QSizeF PlaceholderObject::intrinsicSize(QTextDocument* document, int, const QTextFormat& format)
{
    const CapsuleLook& look = CapsuleLook::of(format, measuringDevice(document));
    return QSizeF(look.frame.width(), look.labelSize.height());
}

void PlaceholderObject::drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                                   const QTextFormat& format)
{
    const CapsuleLook& look = CapsuleLook::of(format, measuringDevice(document));
    // The object's bottom is the line's: the baseline lies the label's descent above it.
    const double baseline = rect.bottom() - look.descent;
    const QRectF frame(rect.x(), baseline - (look.frame.y() + look.frame.height()), rect.width(), look.frame.height());
    const bool selected = document && PlaceholderCapsules::isSelected(*document, position);
    const QColor fill = selected ? QGuiApplication::palette().color(QPalette::Highlight) : tintColor(document);

    fillRoundedRect(*painter, QRectF(frame.toAlignedRect().adjusted(1, 0, -1, -1)), 0.15 * frame.height(), fill);
    // Only the pen is changed: the label's layout sets no font or brush.
    const QPen pen = painter->pen();
    painter->setPen(look.labelPen);
    const QPointF origin(frame.x() + (frame.width() - look.labelSize.width()) / 2, baseline - look.ascent);
    look.drawLabel(*painter, origin);
    painter->setPen(pen);
}

} // namespace tessary
