#pragma once
#include "model/AttributedText.h"
#include "model/BaseObject.h"
#include "platform/PropertyList.h"
#include <QColor>
#include <QFont>
#include <QRectF>
#include <limits>
#include <optional>

namespace tessary {

class InvoiceTemplate;
class StoredImage;

// The kinds of element, stored in type_data; every other code is a text.
enum class InvoiceElementType : int64_t { text = 0, image = 1, jobItems = 2, shape = 3 };
// Platform text-alignment codes; every other stored code is left.
enum class InvoiceElementTextAlignment : int64_t { left = 0, right = 1, center = 2 };
// On which pages an element shows; every other stored code is every page.
enum class InvoiceElementVisibility : int64_t { everyPage = 0, firstPageOnly = 1, lastPageOnly = 2 };

// One layout element of an invoice template: a text with placeholder tokens, an image, a shape,
// or the box in which the table of invoice lines is drawn. Lengths are points on the page,
// origin at the top left.
class InvoiceTemplateElement : public BaseObject {
public:
    struct F : BaseObject::F {
        enum : int {
            invoiceTemplate = BaseObject::F::count,
            name,
            lowercaseName,
            visibility_data,
            type_data,
            subType_data,
            x,
            y,
            w,
            h,
            headerHeight,
            footerHeight,
            radius,
            color_data,
            strokeColor_data,
            lineWidth,
            text,
            fontFamily,
            fontTraits,
            fontWeight,
            fontSize,
            textAlignment_data,
            lineSpacing,
            image,
            count
        };
    };
    static const db::ClassSchema& schema();

    // Sub-kinds of an image element: the profile's logo, the client's picture; others draw image().
    static constexpr int64_t profileLogoSubType = 4;
    static constexpr int64_t clientImageSubType = 5;
    static constexpr int64_t ownImageSubType = 6;
    // Outlines of a shape; every other code is a rectangle.
    static constexpr int64_t roundedRectangleSubType = 2;
    static constexpr int64_t ovalSubType = 3;

    InvoiceTemplateElement();
    explicit InvoiceTemplateElement(db::LoadTag tag);

    // Makes an element with the initial values in the database, on top of the template's elements.
    static std::shared_ptr<InvoiceTemplateElement> create(InvoiceTemplate& owner, db::Database& database);
    // Copies this element's fields onto the target, with a copy of its image; identity and template stay.
    void copy(InvoiceTemplateElement& target) const;

    std::shared_ptr<InvoiceTemplate> invoiceTemplate() const;
    void setInvoiceTemplate(const std::shared_ptr<InvoiceTemplate>& owner);
    QString name() const { return getString(F::name); }
    QString lowercaseName() const { return getString(F::lowercaseName); }
    // Sets the name and its lower-case companion.
    void setName(const QString& name);
    int64_t visibilityCode() const { return getInt(F::visibility_data); }
    void setVisibilityCode(int64_t code) { setInt(F::visibility_data, code); }
    InvoiceElementVisibility visibility() const;
    InvoiceElementType type() const;
    void setType(InvoiceElementType type) { setInt(F::type_data, static_cast<int64_t>(type)); }
    int64_t subType() const { return getInt(F::subType_data); }
    void setSubType(int64_t subType) { setInt(F::subType_data, subType); }
    int64_t x() const { return getInt(F::x); }
    void setX(int64_t x) { setInt(F::x, x); }
    int64_t y() const { return getInt(F::y); }
    void setY(int64_t y) { setInt(F::y, y); }
    int64_t w() const { return getInt(F::w); }
    void setW(int64_t w) { setInt(F::w, w); }
    int64_t h() const { return getInt(F::h); }
    void setH(int64_t h) { setInt(F::h, h); }
    int64_t headerHeight() const { return getInt(F::headerHeight); }
    void setHeaderHeight(int64_t height) { setInt(F::headerHeight, height); }
    int64_t footerHeight() const { return getInt(F::footerHeight); }
    void setFooterHeight(int64_t height) { setInt(F::footerHeight, height); }
    float radius() const { return getFloat(F::radius); }
    void setRadius(float radius) { setFloat(F::radius, radius); }
    QString colorData() const { return getString(F::color_data); }
    void setColorData(const QString& color) { setString(F::color_data, color); }
    QString strokeColorData() const { return getString(F::strokeColor_data); }
    void setStrokeColorData(const QString& color) { setString(F::strokeColor_data, color); }
    int64_t lineWidth() const { return getInt(F::lineWidth); }
    void setLineWidth(int64_t width) { setInt(F::lineWidth, width); }
    QString text() const { return getString(F::text); }
    void setText(const QString& text) { setString(F::text, text); }
    QString fontFamily() const { return getString(F::fontFamily); }
    void setFontFamily(const QString& family) { setString(F::fontFamily, family); }
    int64_t fontTraits() const { return getInt(F::fontTraits); }
    void setFontTraits(int64_t traits) { setInt(F::fontTraits, traits); }
    int64_t fontWeight() const { return getInt(F::fontWeight); }
    void setFontWeight(int64_t weight) { setInt(F::fontWeight, weight); }
    float fontSize() const { return getFloat(F::fontSize); }
    void setFontSize(float size) { setFloat(F::fontSize, size); }
    int64_t textAlignmentCode() const { return getInt(F::textAlignment_data); }
    void setTextAlignmentCode(int64_t code) { setInt(F::textAlignment_data, code); }
    InvoiceElementTextAlignment textAlignment() const;
    int64_t lineSpacing() const { return getInt(F::lineSpacing); }
    void setLineSpacing(int64_t spacing) { setInt(F::lineSpacing, spacing); }
    std::shared_ptr<StoredImage> image() const;
    void setImage(const std::shared_ptr<StoredImage>& image);

    // Whether the element shows on page pageNumber (from 1) of pageCount.
    bool isVisible(int64_t pageNumber, int64_t pageCount) const;

    // The text with its tokens as placeholders, in the element's font, colour and paragraph style;
    // kept until one of those differs.
    const AttributedText& tokenString();
    void clearCachedFonts();
    const QFont& font();
    const QFont& boldFont();
    const QFont& noteFont();
    // Stores the colour's string in color_data; an invalid colour stores nothing.
    void setColor(const QColor& color);
    // The outline width actually drawn: never more than half the shorter side.
    double effectiveLineWidth() const;
    static double effectiveLineWidth(QSizeF size, int64_t lineWidth);
    QRectF frame() const;
    // Stores the rectangle's corners in whole points, halves away from zero.
    void setFrame(const QRectF& frame);
    QString typeName() const;

    // The element's record in a template file, and applying one.
    PropertyList::Dictionary dictionaryRepresentation() const;
    void apply(const PropertyList::Dictionary& dictionary);

    // The replaced text that the page drawing keeps between its calls.
    const std::optional<AttributedText>& cachedReplacementString() const { return m_cachedReplacementString; }
    void setCachedReplacementString(std::optional<AttributedText> text) { m_cachedReplacementString = std::move(text); }
    void clearCachedStrings();
    // Bounds of the editor's name badge.
    int64_t minLabelX() const { return m_minLabelX; }
    void setMinLabelX(int64_t x) { m_minLabelX = x; }
    int64_t maxLabelX() const { return m_maxLabelX; }
    void setMaxLabelX(int64_t x) { m_maxLabelX = x; }

private:
    struct TokenStringInputs {
        QString text;
        QString colorData;
        int64_t alignment = 0;
        int64_t lineSpacing = 0;
        QFont font;
        bool operator==(const TokenStringInputs&) const = default;
    };

    std::optional<AttributedText> m_cachedTokenString;
    TokenStringInputs m_tokenStringInputs;
    std::optional<AttributedText> m_cachedReplacementString;
    std::optional<QFont> m_cachedFont;
    std::optional<QFont> m_cachedBoldFont;
    std::optional<QFont> m_cachedNoteFont;
    int64_t m_minLabelX = std::numeric_limits<int64_t>::min();
    int64_t m_maxLabelX = std::numeric_limits<int64_t>::max();
};

} // namespace tessary
