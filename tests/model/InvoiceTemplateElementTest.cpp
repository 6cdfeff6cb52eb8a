/*
 * Checks how a single invoice template element stores raw values, and how typed readings, fonts,
 * token strings and records are derived from them. Tests of plain field behaviour set values on an
 * element that belongs to no template, while tests of ownership, records and copying use
 * newElement and make their changes inside a write. Fonts and token strings are cached on the
 * element, so the order of setting, clearing and reading matters. Two further groups need no
 * element: the layout item codes with their default texts, and the search for placeholder tokens.
 */
#include "model/Account.h"
#include "model/InvoiceTemplate.h"
#include "model/InvoiceTemplateElement.h"
#include "model/PlaceholderTokens.h"
#include "model/StoredImage.h"
#include "support/AccountModelTest.h"
#include <QFile>
#include <cmath>

namespace tessary {
namespace {

// The trailing newline is part of the initial value. Strings written by setColor have none, such
// as "0 0 1 1" for blue, so a test of the initial colours has to compare with this exact text.
const QString black = QStringLiteral("0 0 0 1\n");

class InvoiceTemplateElementTest : public test::AccountModelTest {
protected:
    void SetUp() override
    {
        AccountModelTest::SetUp();
        m_template = userTemplateAt(0);
    }

    std::shared_ptr<InvoiceTemplateElement> newElement()
    {
        std::shared_ptr<InvoiceTemplateElement> element;
        write([&] { element = InvoiceTemplateElement::create(*m_template, *m_db); });
        return element;
    }

    std::shared_ptr<InvoiceTemplate> m_template;
};

TEST_F(InvoiceTemplateElementTest, NewElementHasTheInitialValues)
{
    InvoiceTemplateElement element;
    EXPECT_TRUE(element.name().isEmpty());
    EXPECT_TRUE(element.text().isEmpty());
    EXPECT_EQ(element.type(), InvoiceElementType::text);
    EXPECT_EQ(element.subType(), 0);
    EXPECT_EQ(element.frame(), QRectF(0, 0, 0, 0));
    EXPECT_EQ(element.radius(), 10.0f);
    EXPECT_EQ(element.lineWidth(), 0);
    EXPECT_EQ(element.fontFamily(), u"Helvetica");
    EXPECT_EQ(element.fontSize(), 12.0f);
    EXPECT_EQ(element.fontTraits(), 0);
    EXPECT_EQ(element.fontWeight(), 0);
    EXPECT_EQ(element.textAlignment(), InvoiceElementTextAlignment::left);
    EXPECT_EQ(element.lineSpacing(), 0);
    EXPECT_EQ(element.visibility(), InvoiceElementVisibility::everyPage);
    EXPECT_EQ(element.image(), nullptr);
    EXPECT_EQ(element.colorData(), black);
    EXPECT_EQ(element.strokeColorData(), black);
    EXPECT_EQ(element.minLabelX(), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(element.maxLabelX(), std::numeric_limits<int64_t>::max());
}

TEST_F(InvoiceTemplateElementTest, CreateStacksTheElementOnTopOfItsTemplate)
{
    const auto element = newElement();
    EXPECT_TRUE(element->isManaged());
    EXPECT_EQ(m_template->elements().last(), element);
    EXPECT_EQ(element->invoiceTemplate(), m_template);
}

TEST(InvoiceLayoutItemTypeTest, CodesNamesAndDefaultTexts)
{
    EXPECT_EQ(invoiceLayoutItemType(16), InvoiceLayoutItemType::tasksPlaceholder);
    EXPECT_EQ(invoiceLayoutItemType(0), InvoiceLayoutItemType::totalCost);
    // The codes run from 0 to 16. One step outside, at 17 or -1, the lookup returns an empty
    // optional, unlike the element fields below, which read unknown codes as a default.
    EXPECT_FALSE(invoiceLayoutItemType(17));
    EXPECT_FALSE(invoiceLayoutItemType(-1));
    EXPECT_EQ(displayName(InvoiceLayoutItemType::paymentDueDate), u"Due Date");
    EXPECT_EQ(defaultText(InvoiceLayoutItemType::paymentDueDate), u"<#Due Date#>");
    EXPECT_EQ(displayName(InvoiceLayoutItemType::tasksPlaceholder), u"Line Items");
    EXPECT_EQ(defaultText(InvoiceLayoutItemType::customText), u"Double click to edit");
    EXPECT_TRUE(defaultText(InvoiceLayoutItemType::shape).isEmpty());
    EXPECT_TRUE(defaultText(InvoiceLayoutItemType::customImage).isEmpty());
    // Every token item's default text is its display name as one token.
    for (int64_t code = 0; code <= 16; ++code) {
        const auto type = *invoiceLayoutItemType(code);
        const QString text = defaultText(type);
        if (text.startsWith(u"<#")) {
            EXPECT_EQ(text, QStringLiteral("<#") + displayName(type) + QStringLiteral("#>"));
        }
    }
}

TEST_F(InvoiceTemplateElementTest, UnknownCodesReadAsTheirFallbacks)
{
    InvoiceTemplateElement element;
    const std::vector<std::pair<int64_t, QString>> names{{0, "text"}, {1, "image"}, {2, "job items"}, {3, "shape"},
                                                         {7, "text"}, {-1, "text"}};
    for (const auto& [code, name] : names) {
        // setInt writes the code straight into the stored field, so values without an enum member,
        // here 7 and -1, get in, and the fallback to text happens on reading.
        element.setInt(InvoiceTemplateElement::F::type_data, code);
        EXPECT_EQ(element.typeName(), name) << code;
    }
    element.setTextAlignmentCode(3);
    EXPECT_EQ(element.textAlignment(), InvoiceElementTextAlignment::left);
    element.setTextAlignmentCode(2);
    EXPECT_EQ(element.textAlignment(), InvoiceElementTextAlignment::center);
    element.setVisibilityCode(-1);
    EXPECT_EQ(element.visibility(), InvoiceElementVisibility::everyPage);
}

// Pages count from 1. Code 0 shows the element on each page, 1 on the first and 2 on the last,
// where page equals pages. With one page in total the first is also the last, so code 2 is visible
// on 1/1. Code 9 is unknown and behaves like 0.
TEST_F(InvoiceTemplateElementTest, VisibilityDecidesThePages)
{
    struct Case {
        int64_t code;
        int64_t page;
        int64_t pages;
        bool visible;
    };
    InvoiceTemplateElement element;
    for (const Case& c : {Case{0, 2, 3, true}, Case{1, 1, 3, true}, Case{1, 2, 3, false}, Case{2, 3, 3, true},
                          Case{2, 1, 3, false}, Case{2, 1, 1, true}, Case{9, 2, 3, true}}) {
        element.setVisibilityCode(c.code);
        EXPECT_EQ(element.isVisible(c.page, c.pages), c.visible) << c.code << " " << c.page << "/" << c.pages;
    }
}

TEST_F(InvoiceTemplateElementTest, FramesAreStoredInWholePointsByTheirCorners)
{
    struct Case {
        QRectF given;
        int64_t x, y, w, h;
    };
    const double nan = std::nan("");
    const double huge = 1e30;
    InvoiceTemplateElement element;
    // Each number is rounded by itself, halves away from zero: 10.5 gives 11, -0.5 gives -1, 99.5
    // gives 100 and 20.4 gives 20. Rounding the far corner instead would give a width of 110 - 11
    // = 99. A negative width is turned round, so x 10 with width -20 becomes x -10 with width 20.
    // A NaN coordinate becomes 0, and one beyond the int64_t range is held at its limit.
    for (const Case& c : {Case{{10.5, -0.5, 99.5, 20.4}, 11, -1, 100, 20}, Case{{10, 10, -20, 5}, -10, 10, 20, 5},
                          Case{{nan, 0, 5, 5}, 0, 0, 5, 5},
                          Case{{-huge, 0, 1, 1}, std::numeric_limits<int64_t>::min(), 0, 1, 1}}) {
        element.setFrame(c.given);
        EXPECT_EQ(element.x(), c.x);
        EXPECT_EQ(element.y(), c.y);
        EXPECT_EQ(element.w(), c.w);
        EXPECT_EQ(element.h(), c.h);
    }
}

TEST_F(InvoiceTemplateElementTest, OutlinesAreNeverWiderThanHalfTheShorterSide)
{
    struct Case {
        int64_t w, h, lineWidth;
        double effective;
    };
    InvoiceTemplateElement element;
    // The shorter side sets the limit: 10 by 6 allows 3, so a width of 5 is cut to 3. Half of 3 is
    // 1.5, yet a width of 2 stays 2 there, so an odd side lets the outline reach the next whole
    // number.
    for (const Case& c : {Case{10, 6, 5, 3}, Case{3, 3, 2, 2}, Case{10, 10, 0, 0}, Case{100, 50, 4, 4}}) {
        element.setW(c.w);
        element.setH(c.h);
        element.setLineWidth(c.lineWidth);
        EXPECT_EQ(element.effectiveLineWidth(), c.effective);
    }
}

TEST_F(InvoiceTemplateElementTest, FontsFollowTheFieldsAndAreCached)
{
    InvoiceTemplateElement element;
    element.setFontSize(12);
    EXPECT_EQ(element.font().pointSizeF(), 12);
    EXPECT_EQ(element.noteFont().pointSizeF(), 11);
    EXPECT_EQ(element.boldFont().weight(), QFont::Bold);
    EXPECT_EQ(element.boldFont().pointSizeF(), 12);

    element.setFontSize(20);
    EXPECT_EQ(element.font().pointSizeF(), 12) << "cached until cleared";
    element.clearCachedFonts();
    EXPECT_EQ(element.font().pointSizeF(), 20);

    element.setFontTraits(1 | 2);
    element.setFontWeight(5);
    element.clearCachedFonts();
    EXPECT_TRUE(element.font().italic());
    EXPECT_EQ(element.font().weight(), QFont::Bold);
    // The weight field still holds 5 here. Once the traits are 0 the font is Normal, so the bold
    // seen above came from the trait bits and not from that weight.
    element.setFontTraits(0);
    element.clearCachedFonts();
    EXPECT_EQ(element.font().weight(), QFont::Normal);
    // Sizes that cannot be set keep a usable font.
    element.setFontSize(0);
    element.clearCachedFonts();
    // The note font is one point smaller than the main font, which for a size of 0 would be
    // negative. QFont accepts no such size, so a positive one has to take its place.
    EXPECT_GT(element.noteFont().pointSizeF(), 0);
}

TEST(PlaceholderTokensTest, TheShortestMatchOnOneLineIsAToken)
{
    struct Case {
        QString text;
        std::vector<QString> tokens;
    };
    // A token runs from an opening mark to the nearest closing mark on the same line. In <#a <#PO
    // Number#> the first opening mark wins and the second becomes part of the token. <##> is a
    // token with nothing inside, whereas in <#> the single # cannot serve both marks. A line break
    // ends the attempt, so after <#open the search finds the token on the next line.
    const std::vector<Case> cases{
        {"No tokens here", {}},
        {"Invoice <#Invoice Number#> of <#Invoice Date#>", {"<#Invoice Number#>", "<#Invoice Date#>"}},
        {"<#Client Name#><#Client Address#>", {"<#Client Name#>", "<#Client Address#>"}},
        {"<#Client\nName#>", {}},
        {"<#a <#PO Number#>", {"<#a <#PO Number#>"}},
        {"<##>", {"<##>"}},
        {"<#>", {}},
        {QStringLiteral("\U0001F600 <#Total Cost#> \u00E9"), {"<#Total Cost#>"}},
        {"<#open\n<#Page Number#>", {"<#Page Number#>"}},
    };
    for (const Case& c : cases) {
        std::vector<QString> found;
        for (const auto& token : placeholderTokens(c.text)) {
            // Position and length count UTF-16 units, as QString::mid does. The emoji case depends
            // on it, since that character takes two units before the token starts.
            EXPECT_EQ(c.text.mid(token.position, token.length), token.text);
            found.push_back(token.text);
        }
        EXPECT_EQ(found, c.tokens) << qPrintable(c.text);
    }
}

TEST_F(InvoiceTemplateElementTest, TokenStringShowsEachTokenAsOnePlaceholder)
{
    InvoiceTemplateElement element;
    element.setText(QStringLiteral("No. <# Invoice Number #>, due <#Due Date#>"));
    element.setTextAlignmentCode(1);
    element.setLineSpacing(3);
    element.setColorData(QStringLiteral("1 0 0 1"));
    // Each token shrinks to one U+FFFC character, and its label is the text between the marks with
    // outer spaces trimmed, so <# Invoice Number #> is labelled Invoice Number. The reference is
    // read only before setColor, which rebuilds the string.
    const AttributedText& shown = element.tokenString();
    EXPECT_EQ(shown.text(), QStringLiteral("No. \uFFFC, due \uFFFC"));
    EXPECT_EQ(shown.placeholderLabels(), (std::vector<QString>{"Invoice Number", "Due Date"}));
    EXPECT_EQ(shown.attributes().alignment, 1);
    EXPECT_EQ(shown.attributes().lineSpacing, 3.0);
    EXPECT_EQ(shown.attributes().foregroundColor, QColor(Qt::red));
    EXPECT_EQ(shown.attributes().font, element.font());

    // Setting the colour rebuilds the token string and keeps the font.
    const QFont font = element.font();
    element.setColor(QColor(Qt::blue));
    EXPECT_EQ(element.colorData(), u"0 0 1 1");
    EXPECT_EQ(element.tokenString().attributes().foregroundColor, QColor(Qt::blue));
    element.setFontSize(30);
    EXPECT_EQ(element.font(), font);

    element.setColor(QColor());
    EXPECT_EQ(element.colorData(), u"0 0 1 1") << "an invalid colour stores nothing";
}

TEST_F(InvoiceTemplateElementTest, TheRecordOfANewJobItemsElement)
{
    const PropertyList::Dictionary record = m_template->jobItemsElement()->dictionaryRepresentation();
    // The keys cover neither the id nor the image, the additional data or the lowercase name, so
    // tests that copy or apply have to check those separately.
    const PropertyList::Dictionary expected{
        {"version", 1},        {"name", "Job Items"},   {"visibility", 0},      {"type", 2},
        {"subType", 0},        {"x", 169},              {"y", 326},             {"w", 390},
        {"h", 408},            {"headerHeight", 0},     {"footerHeight", 0},    {"radius", 10.0},
        {"lineWidth", 0},      {"fontFamily", "Helvetica"}, {"fontTraits", 0},  {"fontWeight", 0},
        {"fontSize", 12.0},    {"textAlignment", 0},    {"lineSpacing", 0},     {"text", ""},
        {"color", black},      {"strokeColor", black},
    };
    EXPECT_EQ(record, expected);
    EXPECT_EQ(InvoiceTemplateElement().dictionaryRepresentation().at("version"), PropertyList(0));
}

TEST_F(InvoiceTemplateElementTest, RecordsCarryRawCodesAndApplyKeyByKey)
{
    const auto source = newElement();
    write([&] {
        source->setName(QStringLiteral("Badge"));
        // Visibility 9 and alignment 7 have no typed value of their own. They have to survive in
        // the record unchanged, because it stores the raw codes and not the fallbacks.
        source->setVisibilityCode(9);
        source->setInt(InvoiceTemplateElement::F::type_data, 3);
        source->setSubType(2);
        source->setFrame(QRectF(1, 2, 3, 4));
        source->setHeaderHeight(5);
        source->setFooterHeight(6);
        source->setRadius(2.5f);
        source->setColorData(QStringLiteral("0.5 0.5 0.5 1"));
        source->setStrokeColorData(QString());
        source->setLineWidth(2);
        source->setText(QStringLiteral("<#Client Name#>"));
        source->setFontFamily(QStringLiteral("Courier"));
        source->setFontTraits(1);
        source->setFontWeight(9);
        source->setFontSize(14.5f);
        source->setTextAlignmentCode(7);
        source->setLineSpacing(3);
    });
    const auto record = source->dictionaryRepresentation();
    EXPECT_EQ(record.at("visibility"), PropertyList(9));
    EXPECT_EQ(record.at("textAlignment"), PropertyList(7));

    const auto target = newElement();
    // Reading the token string first fills the cache, so that apply has an outdated one to empty.
    // Without this call the later label check would pass even if apply kept the cache.
    target->tokenString();
    write([&] { target->apply(record); });
    EXPECT_EQ(target->dictionaryRepresentation(), record);
    EXPECT_EQ(target->lowercaseName(), u"badge");
    EXPECT_EQ(target->tokenString().placeholderLabels(), std::vector<QString>{"Client Name"}) << "caches emptied";

    // Only what the record holds in the right kind is applied.
    const auto partial = newElement();
    write([&] {
        partial->apply({{"name", "Logo"}});
        // A string does not count as a number, so x stays 0 and radius stays 10, and an unknown
        // key is ignored. The integer 9 is accepted for the float font size. The name from the
        // first call remains, because a missing key changes nothing.
        partial->apply({{"x", "12"}, {"y", 7}, {"fontSize", 9}, {"radius", "round"}, {"unknown", 1}});
    });
    EXPECT_EQ(partial->name(), u"Logo");
    EXPECT_EQ(partial->lowercaseName(), u"logo");
    EXPECT_EQ(partial->x(), 0);
    EXPECT_EQ(partial->y(), 7);
    EXPECT_EQ(partial->fontSize(), 9.0f);
    EXPECT_EQ(partial->radius(), 10.0f);
    EXPECT_EQ(partial->fontFamily(), u"Helvetica");
}

TEST_F(InvoiceTemplateElementTest, CopyingGivesEveryFieldAndAnImageOfItsOwn)
{
    const auto source = newElement();
    write([&] {
        source->setAdditionalData("extra");
        source->setName(QStringLiteral("Picture"));
        source->setType(InvoiceElementType::image);
        source->setSubType(6);
        source->setFrame(QRectF(10, 20, 30, 40));
        source->setVisibilityCode(5);
        source->setText(QStringLiteral("caption"));
        source->setFontSize(9);
        source->setLineWidth(3);
        auto image = std::make_shared<StoredImage>();
        QImage picture(16, 16, QImage::Format_ARGB32);
        picture.fill(Qt::green);
        image->setImage(picture, true);
        source->setImage(image);
    });
    const auto target = newElement();
    const QString targetId = target->id();
    write([&] { source->copy(*target); });

    // copy passes visibility on as its typed value, so the unknown 5 arrives as 0, whereas apply
    // above carried 9 across unchanged.
    auto expected = source->dictionaryRepresentation();
    expected.insert_or_assign(QStringLiteral("visibility"), 0); // the typed reading of 5
    EXPECT_EQ(target->dictionaryRepresentation(), expected);
    EXPECT_EQ(target->additionalData(), QByteArray("extra"));
    EXPECT_EQ(target->lowercaseName(), u"picture");
    EXPECT_EQ(target->id(), targetId);
    EXPECT_EQ(target->invoiceTemplate(), m_template);
    ASSERT_NE(target->image(), nullptr);
    EXPECT_NE(target->image(), source->image());
    // Deleting a template removes the image files of its elements, so a shared file would be lost
    // to the element that remained.
    EXPECT_NE(target->image()->fileURL(), source->image()->fileURL());
    EXPECT_TRUE(QFile::exists(target->image()->fileURL()));
}

} // namespace
} // namespace tessary
