/*
 * Stores one layout element of an invoice page, with its frame, style, text and image, and derives
 * from these fields the fonts and styled text used for drawing. Fonts and text are built on first
 * use and cached: the bold and note fonts come from the base font, and the token text is built
 * with the base font, so dropping the fonts drops the text as well. Stored codes are raw, and the
 * typed getters replace unknown ones with a default. An element is made by create, which ties it
 * to its template, and can then be filled by copy from another element or by apply from a
 * template-file record.
 */
#include "model/InvoiceTemplateElement.h"
#include "model/ElementFont.h"
#include "model/InvoiceTemplate.h"
#include "model/ModelSchema.h"
#include "model/StoredImage.h"
#include "platform/ColorString.h"
#include <cmath>

namespace tessary {

namespace {
// Opaque black. It stands above the registration constant because constants in one file are
// initialised in order, so it exists even if registering builds the schema at once.
const QString defaultColor = QStringLiteral("0 0 0 1\n");

// A coordinate in whole points, halves away from zero; what is not finite or does not fit
// 64 bits is held at the nearest value that does.
int64_t wholePoints(double value)
{
    // Not-a-number compares false with both limits below and would reach the cast, where
    // converting it is undefined behaviour.
    if (std::isnan(value))
        return 0;
    // The largest int64_t cannot serve as the limit, since it turns into 2^63 as a double, a value
    // that no longer fits.
    constexpr double limit = 9223372036854774784.0; // the largest double below 2^63
    // Rounds before comparing, so the value tested is the value cast: 2.5 gives 3 and -2.5 gives
    // -3.
    const double rounded = std::round(value);
    if (rounded >= limit)
        return std::numeric_limits<int64_t>::max();
    if (rounded <= -limit)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(rounded);
}

// The colour of a colour string; a malformed one reads as opaque black.
QColor colorOf(const QString& text)
{
    const auto color = ColorString::parse(text);
    return color ? color->toColor() : QColor(Qt::black);
}

// Record readers: a value is used only when it has the kind the key stands for.
template <class Apply> void withString(const PropertyList::Dictionary& record, const char* key, Apply apply)
{
    const auto found = record.find(QString::fromLatin1(key));
    if (found != record.end())
        if (const QString* text = found->second.string())
            apply(*text);
}

// An absent key never reaches the callback, so the field keeps the value it had.
template <class Apply> void withInteger(const PropertyList::Dictionary& record, const char* key, Apply apply)
{
    const auto found = record.find(QString::fromLatin1(key));
    if (found != record.end())
        if (const auto number = found->second.integer())
            apply(*number);
}

// A real, or an integer, which hand-written files use for whole sizes.
template <class Apply> void withReal(const PropertyList::Dictionary& record, const char* key, Apply apply)
{
    const auto found = record.find(QString::fromLatin1(key));
    if (found == record.end())
        return;
    // Tries the real first; a size written as the integer 12 takes the second branch and arrives
    // as 12.0. The value is narrowed because the fields it feeds are floats.
    if (const auto number = found->second.real())
        apply(static_cast<float>(*number));
    else if (const auto whole = found->second.integer())
        apply(static_cast<float>(*whole));
}
} // namespace

const db::ClassSchema& InvoiceTemplateElement::schema()
{
    using db::FieldType;
    // Allocated once and deliberately never freed, so elements destroyed late in the program's
    // shutdown still find their schema. The list has to follow the order of the indices in F,
    // after the inherited fields. The last argument makes an empty element for loading.
    static const db::ClassSchema& schema = *new db::ClassSchema(
        "InvoiceTemplateElement",
        BaseObject::fields()
            + std::vector<db::FieldSpec>{{"invoiceTemplate", FieldType::Link, &InvoiceTemplate::schema},
                                         {"name", FieldType::String},
                                         {"lowercaseName", FieldType::String},
                                         {"visibility_data", FieldType::Int},
                                         {"type_data", FieldType::Int},
                                         {"subType_data", FieldType::Int},
                                         {"x", FieldType::Int},
                                         {"y", FieldType::Int},
                                         {"w", FieldType::Int},
                                         {"h", FieldType::Int},
                                         {"headerHeight", FieldType::Int},
                                         {"footerHeight", FieldType::Int},
                                         {"radius", FieldType::Float, nullptr, 10.0f},
                                         {"color_data", FieldType::String, nullptr, defaultColor},
                                         {"strokeColor_data", FieldType::String, nullptr, defaultColor},
                                         {"lineWidth", FieldType::Int},
                                         {"text", FieldType::String},
                                         {"fontFamily", FieldType::String, nullptr, QStringLiteral("Helvetica")},
                                         {"fontTraits", FieldType::Int},
                                         {"fontWeight", FieldType::Int},
                                         {"fontSize", FieldType::Float, nullptr, 12.0f},
                                         {"textAlignment_data", FieldType::Int},
                                         {"lineSpacing", FieldType::Int},
                                         {"image", FieldType::Link, &StoredImage::schema}},
        F::count, [] { return db::makeLoaded<InvoiceTemplateElement>(); });
    return schema;
}

namespace {
// Exists for its initialiser, which registers the class as the program starts. Only the function's
// address is passed on.
const bool registered = ModelSchema::registerClass(&InvoiceTemplateElement::schema);
}

InvoiceTemplateElement::InvoiceTemplateElement() : BaseObject(schema()) {}

InvoiceTemplateElement::InvoiceTemplateElement(db::LoadTag tag) : BaseObject(schema(), tag) {}

// Joins both sides: the template's list holds the element, and the element links back to the
// template. What comes back has the schema's defaults, such as radius 10 and Helvetica at 12
// points, until the caller sets more.
std::shared_ptr<InvoiceTemplateElement> InvoiceTemplateElement::create(InvoiceTemplate& owner, db::Database& database)
{
    auto element = std::make_shared<InvoiceTemplateElement>();
    database.add(element);
    owner.elements().append(element);
    element->setInvoiceTemplate(std::static_pointer_cast<InvoiceTemplate>(owner.self()));
    return element;
}

// Copies content only. The target keeps its own template link and its place in that template's
// list, so it must already have been created there.
void InvoiceTemplateElement::copy(InvoiceTemplateElement& target) const
{
    target.setAdditionalData(additionalData());
    target.setName(name());
    target.setText(text());
    target.clearCachedStrings();
    target.setTextAlignmentCode(textAlignmentCode());
    target.setLineSpacing(lineSpacing());
    target.setColorData(colorData());
    target.setStrokeColorData(strokeColorData());
    target.setLineWidth(lineWidth());
    target.setHeaderHeight(headerHeight());
    target.setFooterHeight(footerHeight());
    target.setFontFamily(fontFamily());
    target.clearCachedFonts();
    target.setFontTraits(fontTraits());
    target.setFontWeight(fontWeight());
    target.setFontSize(fontSize());
    // Copied as the raw code because type() would turn an unknown one into text.
    target.setInt(F::type_data, getInt(F::type_data));
    target.setSubType(subType());
    target.setRadius(radius());
    target.setX(x());
    target.setY(y());
    target.setW(w());
    target.setH(h());
    target.setVisibilityCode(static_cast<int64_t>(visibility()));
    const auto source = image();
    // The target gets an image record of its own, because deleting an element deletes its image
    // too and would otherwise take the picture from the other one. Without a source image the
    // target's link is cleared.
    target.setImage(source ? source->duplicate() : nullptr);
}

// Can be null, so callers have to check, as dictionaryRepresentation does.
std::shared_ptr<InvoiceTemplate> InvoiceTemplateElement::invoiceTemplate() const
{
    return aliveOrNone(link<InvoiceTemplate>(F::invoiceTemplate));
}

void InvoiceTemplateElement::setInvoiceTemplate(const std::shared_ptr<InvoiceTemplate>& owner)
{
    setLink(F::invoiceTemplate, owner);
}

// Writes both fields together; setting the name alone would leave the lower-case one stale.
void InvoiceTemplateElement::setName(const QString& name)
{
    setString(F::name, name);
    setString(F::lowercaseName, name.toLower());
}

// Only 1 and 2 are taken from the record; 0, 7 or a negative code means every page. The range
// check comes before the cast so that no value outside the enum gets into the switches.
InvoiceElementVisibility InvoiceTemplateElement::visibility() const
{
    const int64_t code = visibilityCode();
    return code == 1 || code == 2 ? static_cast<InvoiceElementVisibility>(code) : InvoiceElementVisibility::everyPage;
}

// Codes 1 to 3 are taken as they are, while 0, 4 and the rest read as text.
InvoiceElementType InvoiceTemplateElement::type() const
{
    const int64_t code = getInt(F::type_data);
    return code >= 1 && code <= 3 ? static_cast<InvoiceElementType>(code) : InvoiceElementType::text;
}

InvoiceElementTextAlignment InvoiceTemplateElement::textAlignment() const
{
    const int64_t code = textAlignmentCode();
    return code == 1 || code == 2 ? static_cast<InvoiceElementTextAlignment>(code) : InvoiceElementTextAlignment::left;
}

std::shared_ptr<StoredImage> InvoiceTemplateElement::image() const
{
    return aliveOrNone(link<StoredImage>(F::image));
}

void InvoiceTemplateElement::setImage(const std::shared_ptr<StoredImage>& image)
{
    setLink(F::image, image);
}

// Pages count from 1. On a one-page invoice page 1 is both first and last, so an element of either
// kind shows there.
bool InvoiceTemplateElement::isVisible(int64_t pageNumber, int64_t pageCount) const
{
    switch (visibility()) {
    case InvoiceElementVisibility::firstPageOnly:
        return pageNumber == 1;
    case InvoiceElementVisibility::lastPageOnly:
        return pageNumber == pageCount;
    case InvoiceElementVisibility::everyPage:
        break;
    }
    return true;
}

// Gathers the current inputs on each call and rebuilds only when one differs from those of the
// last build, so a changed text, colour, alignment or spacing is noticed without clearing the
// cache. The reference is good only until the text is next rebuilt or cleared, so do not keep it.
const AttributedText& InvoiceTemplateElement::tokenString()
{
    TokenStringInputs inputs{text(), colorData(), static_cast<int64_t>(textAlignment()), lineSpacing(), font()};
    if (!m_cachedTokenString || !(inputs == m_tokenStringInputs)) {
        TextAttributes attributes;
        attributes.font = inputs.font;
        attributes.foregroundColor = colorOf(inputs.colorData);
        attributes.alignment = inputs.alignment;
        attributes.lineSpacing = static_cast<double>(inputs.lineSpacing);
        m_cachedTokenString = placeholderAttributedString(inputs.text, attributes);
        // Comes last because the lines above still read from the inputs, which are emptied by the
        // move.
        m_tokenStringInputs = std::move(inputs);
    }
    return *m_cachedTokenString;
}

void InvoiceTemplateElement::clearCachedStrings()
{
    m_cachedTokenString.reset();
    m_cachedReplacementString.reset();
}

// The bold and note fonts derive from the base font, so one left behind would still show the old
// family. The cached strings carry a font as well and have to go with them.
void InvoiceTemplateElement::clearCachedFonts()
{
    m_cachedFont.reset();
    m_cachedBoldFont.reset();
    m_cachedNoteFont.reset();
    clearCachedStrings();
}

const QFont& InvoiceTemplateElement::font()
{
    if (!m_cachedFont)
        m_cachedFont = ElementFont::font(fontFamily(), fontTraits(), fontWeight(), fontSize());
    return *m_cachedFont;
}

// Asks font() for the base, which builds that one first if needed, so the order of calls does not
// matter to the caller.
const QFont& InvoiceTemplateElement::boldFont()
{
    if (!m_cachedBoldFont)
        m_cachedBoldFont = ElementFont::bold(font());
    return *m_cachedBoldFont;
}

const QFont& InvoiceTemplateElement::noteFont()
{
    // One point smaller than the element's text: 12 gives 11.
    if (!m_cachedNoteFont)
        m_cachedNoteFont = ElementFont::resized(font(), static_cast<double>(fontSize()) - 1);
    return *m_cachedNoteFont;
}

// A colour with no string form leaves the stored one in place. The cached strings are dropped in
// either case.
void InvoiceTemplateElement::setColor(const QColor& color)
{
    if (const auto text = ColorString::fromColor(color))
        setColorData(text->toString());
    clearCachedStrings();
}

double InvoiceTemplateElement::effectiveLineWidth() const
{
    return effectiveLineWidth(QSizeF(static_cast<double>(w()), static_cast<double>(h())), lineWidth());
}

// Limits the line to half the shorter side, where the strokes from two opposite edges meet. In a
// frame of 120 by 80 a line width of 50 gives min(40, 50) = 40, and one of 3 stays 3.
double InvoiceTemplateElement::effectiveLineWidth(QSizeF size, int64_t lineWidth)
{
    const double half = std::min(size.width(), size.height()) * 0.5;
    return std::round(std::min(half, static_cast<double>(lineWidth)));
}

QRectF InvoiceTemplateElement::frame() const
{
    return QRectF(static_cast<double>(x()), static_cast<double>(y()), static_cast<double>(w()), static_cast<double>(h()));
}

void InvoiceTemplateElement::setFrame(const QRectF& frame)
{
    // The standard form: a negative width or height counts from the other corner.
    const double left = std::min(frame.left(), frame.left() + frame.width());
    // A frame dragged up and to the left has a negative size: x 100 with width -30 gives a left
    // edge of 70 and a width of 30. Position and size are rounded separately, so x 10.4 with width
    // 20.4 is stored as 10 and 20.
    const double top = std::min(frame.top(), frame.top() + frame.height());
    setX(wholePoints(left));
    setY(wholePoints(top));
    setW(wholePoints(std::abs(frame.width())));
    setH(wholePoints(std::abs(frame.height())));
}

QString InvoiceTemplateElement::typeName() const
{
    // With no default branch, the compiler can warn when a new kind is added to the enum and not
    // handled here.
    switch (type()) {
    case InvoiceElementType::image:
        return QStringLiteral("image");
    case InvoiceElementType::jobItems:
        return QStringLiteral("job items");
    case InvoiceElementType::shape:
        return QStringLiteral("shape");
    case InvoiceElementType::text:
        break;
    }
    return QStringLiteral("text");
}

// Writes raw codes rather than what the typed getters return, so an unknown code survives export
// and import. The version is the template's, or 0 without one. The image is not part of the
// record.
PropertyList::Dictionary InvoiceTemplateElement::dictionaryRepresentation() const
{
    const auto owner = invoiceTemplate();
    return {
        {QStringLiteral("version"), owner ? owner->version() : 0},
        {QStringLiteral("name"), name()},
        {QStringLiteral("visibility"), visibilityCode()},
        {QStringLiteral("type"), getInt(F::type_data)},
        {QStringLiteral("subType"), subType()},
        {QStringLiteral("x"), x()},
        {QStringLiteral("y"), y()},
        {QStringLiteral("w"), w()},
        {QStringLiteral("h"), h()},
        {QStringLiteral("headerHeight"), headerHeight()},
        {QStringLiteral("footerHeight"), footerHeight()},
        {QStringLiteral("radius"), static_cast<double>(radius())},
        {QStringLiteral("color"), colorData()},
        {QStringLiteral("strokeColor"), strokeColorData()},
        {QStringLiteral("lineWidth"), lineWidth()},
        {QStringLiteral("text"), text()},
        {QStringLiteral("fontFamily"), fontFamily()},
        {QStringLiteral("fontTraits"), fontTraits()},
        {QStringLiteral("fontWeight"), fontWeight()},
        {QStringLiteral("fontSize"), static_cast<double>(fontSize())},
        {QStringLiteral("textAlignment"), textAlignmentCode()},
        {QStringLiteral("lineSpacing"), lineSpacing()},
    };
}

// Takes over what the record has and leaves the rest. On a newly created element a missing radius
// therefore stays at the default 10, while on the job-items element it keeps its present value.
// The version in the record is not read.
void InvoiceTemplateElement::apply(const PropertyList::Dictionary& record)
{
    withString(record, "name", [&](const QString& value) { setName(value); });
    withInteger(record, "visibility", [&](int64_t value) { setVisibilityCode(value); });
    // Stored without a range check; type() sorts out unknown codes when it is read.
    withInteger(record, "type", [&](int64_t value) { setInt(F::type_data, value); });
    withInteger(record, "subType", [&](int64_t value) { setSubType(value); });
    withInteger(record, "x", [&](int64_t value) { setX(value); });
    withInteger(record, "y", [&](int64_t value) { setY(value); });
    withInteger(record, "w", [&](int64_t value) { setW(value); });
    withInteger(record, "h", [&](int64_t value) { setH(value); });
    withInteger(record, "headerHeight", [&](int64_t value) { setHeaderHeight(value); });
    withInteger(record, "footerHeight", [&](int64_t value) { setFooterHeight(value); });
    withReal(record, "radius", [&](float value) { setRadius(value); });
    withString(record, "color", [&](const QString& value) { setColorData(value); });
    withString(record, "strokeColor", [&](const QString& value) { setStrokeColorData(value); });
    withInteger(record, "lineWidth", [&](int64_t value) { setLineWidth(value); });
    // The explicit clearing also drops the cached replacement string, which the comparison of
    // inputs in tokenString() does not cover.
    withString(record, "text", [&](const QString& value) {
        setText(value);
        clearCachedStrings();
    });
    withString(record, "fontFamily", [&](const QString& value) {
        setFontFamily(value);
        clearCachedFonts();
    });
    withInteger(record, "fontTraits", [&](int64_t value) { setFontTraits(value); });
    withInteger(record, "fontWeight", [&](int64_t value) { setFontWeight(value); });
    withReal(record, "fontSize", [&](float value) { setFontSize(value); });
    withInteger(record, "textAlignment", [&](int64_t value) { setTextAlignmentCode(value); });
    withInteger(record, "lineSpacing", [&](int64_t value) { setLineSpacing(value); });
}

} // namespace tessary
