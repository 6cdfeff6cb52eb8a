#include "import/LayoutItemConversion.h"
#include "import/GeometryText.h"
#include "import/LayoutConversion.h"
#include "import/PreviousFont.h"
#include "import/PreviousImagePath.h"
#include "import/PreviousRecord.h"
#include "model/InvoiceLayoutItemType.h"
#include "model/InvoiceTemplate.h"
#include "model/InvoiceTemplateElement.h"
#include "model/StoredImage.h"
#include <cmath>
#include <limits>
#include <optional>

namespace tessary::import {

namespace {

using Kind = InvoiceLayoutItemType;

constexpr int64_t lineItemsCode = 14;
constexpr int64_t pageNumberCode = 13;

// The previous version's item codes 0 to 13 and the kinds of item that stand for them today; the
// kind gives the name and, for the items that showed invoice data, the token text.
struct TypeRow {
    InvoiceElementType type;
    Kind kind;
    bool tokenText;
};
constexpr TypeRow typeRows[] = {
    {InvoiceElementType::text, Kind::totalCost, true},        {InvoiceElementType::text, Kind::totalHours, true},
    {InvoiceElementType::text, Kind::customText, false},      {InvoiceElementType::image, Kind::profileLogo, false},
    {InvoiceElementType::text, Kind::profileAddress, true},   {InvoiceElementType::text, Kind::profileName, true},
    {InvoiceElementType::text, Kind::clientAddress, true},    {InvoiceElementType::text, Kind::clientName, true},
    {InvoiceElementType::shape, Kind::shape, false},          {InvoiceElementType::text, Kind::invoiceDate, true},
    {InvoiceElementType::text, Kind::invoiceNumber, true},    {InvoiceElementType::text, Kind::paymentDueDate, true},
    {InvoiceElementType::image, Kind::customImage, false},    {InvoiceElementType::text, Kind::invoicePageNumber, false},
};

int64_t alignmentCode(int64_t previous) { return previous == 1 || previous == 2 ? previous : 0; }

int64_t shapeSubType(int64_t previous)
{
    if (previous == 1)
        return InvoiceTemplateElement::roundedRectangleSubType;
    if (previous == 2)
        return InvoiceTemplateElement::ovalSubType;
    return 1;
}

// A single-precision length, none when it is not finite there.
std::optional<float> finiteFloat(std::optional<double> value)
{
    if (!value || !std::isfinite(*value) || std::abs(*value) > std::numeric_limits<float>::max())
        return std::nullopt;
    return static_cast<float>(*value);
}

} // namespace

std::shared_ptr<InvoiceTemplateElement> LayoutItemConversion::importLayoutItem(const PreviousRecord& item,
                                                                              InvoiceTemplate& owner)
{
    const std::optional<int64_t> code = item.integer(QStringLiteral("type"));
    std::shared_ptr<InvoiceTemplateElement> element;
    if (code == lineItemsCode) {
        element = owner.jobItemsElement();
        if (!element)
            return nullptr;
    } else {
        element = InvoiceTemplateElement::create(owner, m_database);
        writeOwnValues(item, *element);
    }
    if (const std::optional<int64_t> alignment = item.integer(QStringLiteral("textAlignment")))
        element->setTextAlignmentCode(alignmentCode(*alignment));
    writeFont(item, *element);
    if (code && code != lineItemsCode)
        applyTypeCode(*code, item, *element);
    return element;
}

void LayoutItemConversion::writeOwnValues(const PreviousRecord& item, InvoiceTemplateElement& element)
{
    if (const std::optional<QByteArray> archive = item.data(QStringLiteral("color")))
        if (const std::optional<ColorString> color = archivedColor(*archive)) {
            element.setColorData(color->toString());
            element.clearCachedStrings();
        }
    if (item.boolean(QStringLiteral("drawOnFirstPageOnly")).value_or(false))
        element.setVisibilityCode(static_cast<int64_t>(InvoiceElementVisibility::firstPageOnly));
    if (const std::optional<QString> rect = item.text(QStringLiteral("itemRectAsString")))
        if (const std::optional<QRectF> frame = GeometryText::rect(*rect))
            element.setFrame(*frame);
    if (const std::optional<float> radius = finiteFloat(item.real(QStringLiteral("radius"))))
        element.setRadius(*radius);
    if (const std::optional<QString> text = item.text(QStringLiteral("text"))) {
        element.setText(*text);
        element.clearCachedStrings();
    }
}

void LayoutItemConversion::applyTypeCode(int64_t code, const PreviousRecord& item, InvoiceTemplateElement& element)
{
    if (code < 0 || code >= static_cast<int64_t>(std::size(typeRows)))
        return;
    const TypeRow& row = typeRows[code];
    element.setType(row.type);
    if (row.kind == Kind::profileLogo)
        element.setSubType(InvoiceTemplateElement::profileLogoSubType);
    if (row.kind == Kind::shape)
        if (const std::optional<int64_t> shape = item.integer(QStringLiteral("shape")))
            element.setSubType(shapeSubType(*shape));
    if (row.kind == Kind::customImage)
        if (const std::optional<QString> fileName = item.text(QStringLiteral("imageFilename")))
            importPicture(*fileName, element);
    if (row.tokenText || code == pageNumberCode) {
        element.setText(code == pageNumberCode ? defaultText(Kind::invoicePageNumber) + QStringLiteral(" / ")
                                                     + defaultText(Kind::totalPages)
                                               : defaultText(row.kind));
        element.clearCachedStrings();
    }
    // Only the name: imported items keep an empty lower-case name.
    element.setString(InvoiceTemplateElement::F::name, displayName(row.kind));
    if (code == pageNumberCode)
        element.setTextAlignmentCode(static_cast<int64_t>(InvoiceElementTextAlignment::center));
}

void LayoutItemConversion::writeFont(const PreviousRecord& item, InvoiceTemplateElement& element)
{
    const std::optional<QByteArray> data = item.data(QStringLiteral("fontData"));
    const std::optional<PreviousFont> font = data ? PreviousFont::decode(*data) : std::nullopt;
    if (!font)
        return;
    if (const std::optional<float> size = finiteFloat(font->pointSize); size && *size > 0) {
        element.setFontSize(*size);
        element.clearCachedFonts();
    }
    auto face = m_faces.find(font->postScriptName);
    if (face == m_faces.end())
        face = m_faces.emplace(font->postScriptName, font->face()).first;
    element.setFontFamily(face->second.family);
    element.clearCachedFonts();
    element.setFontTraits(face->second.traits);
    element.clearCachedFonts();
    element.setFontWeight(face->second.weight);
    element.clearCachedFonts();
}

void LayoutItemConversion::importPicture(const QString& fileName, InvoiceTemplateElement& element)
{
    element.setSubType(InvoiceTemplateElement::ownImageSubType);
    auto image = std::make_shared<StoredImage>();
    element.setImage(image);
    // A missing, unsafe or unreadable file leaves the record without one.
    const QString path = previousImagePath(m_folder, fileName);
    if (!path.isEmpty())
        image->setImageFromFile(path, false);
}

} // namespace tessary::import
