#include "invoicerender/PlaceholderCapsules.h"
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <gtest/gtest.h>

namespace tessary {
namespace {

TextAttributes styled()
{
    TextAttributes attributes;
    attributes.font = QFont(QStringLiteral("Helvetica"));
    attributes.font.setPointSizeF(13);
    attributes.foregroundColor = QColor(Qt::darkBlue);
    return attributes;
}

TEST(PlaceholderCapsules, RoundTripsNormaliseTheBlanksInsideTokens)
{
    const std::pair<QString, QString> cases[] = {
        {"<#Client Name#>", "<#Client Name#>"},
        {"<# Client Name #>", "<#Client Name#>"},
        {"<##>", "<##>"},
        {"no tokens at all", "no tokens at all"},
        {"<#Client Name#><#Client Address#>", "<#Client Name#><#Client Address#>"},
        {"Dear <#Client Name#>,\nyour <#Invoice Number#> is due", "Dear <#Client Name#>,\nyour <#Invoice Number#> is due"},
        {"<#Client\nName#>", "<#Client\nName#>"},
    };
    for (const auto& [text, back] : cases) {
        QTextDocument document;
        PlaceholderCapsules::fill(document, text, styled());
        EXPECT_EQ(PlaceholderCapsules::tokenString(document), back) << text.toStdString();
    }
}

TEST(PlaceholderCapsules, CapsulesCarryLabelCellTextAndAttributes)
{
    QTextDocument document;
    PlaceholderCapsules::fill(document, QStringLiteral("To <# Client Name #> and <#PO Number#>!"), styled());
    const QString plain = document.toPlainText();
    EXPECT_EQ(plain, QStringLiteral("To \uFFFC and \uFFFC!"));
    const auto first = PlaceholderCapsules::placeholder(3, document);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->label, QStringLiteral("Client Name"));
    EXPECT_EQ(first->text, QStringLiteral(" Client Name "));
    EXPECT_FALSE(PlaceholderCapsules::placeholder(0, document));

    std::vector<Placeholder> found;
    PlaceholderCapsules::collectPlaceholders(document, 0, static_cast<int>(plain.size()), found);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[1].label, QStringLiteral("PO Number"));

    // Every character carries the font and colour, the capsules too.
    for (int position : {0, 3, 5, 9}) {
        QTextCursor cursor(&document);
        cursor.setPosition(position);
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        EXPECT_DOUBLE_EQ(cursor.charFormat().font().pointSizeF(), 13.0) << position;
        EXPECT_EQ(cursor.charFormat().foreground().color(), QColor(Qt::darkBlue)) << position;
    }
}

TEST(PlaceholderCapsules, OtherObjectsStayReplacementCharacters)
{
    QTextDocument document;
    PlaceholderCapsules::fill(document, QStringLiteral("a <#X#> b"), styled());
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    QTextImageFormat image;
    image.setName(QStringLiteral("picture"));
    cursor.insertImage(image);
    EXPECT_EQ(PlaceholderCapsules::tokenString(document), QStringLiteral("a <#X#> b\uFFFC"));
    EXPECT_FALSE(PlaceholderCapsules::placeholder(9, document));
}

TEST(PlaceholderCapsules, CapsulesAreSizedByTheirText)
{
    QTextDocument document;
    PlaceholderCapsules::fill(document, QStringLiteral("<#A#>"), styled());
    QTextDocument wide;
    PlaceholderCapsules::fill(wide, QStringLiteral("<#A much longer label#>"), styled());
    EXPECT_GT(wide.idealWidth(), document.idealWidth() + 50);
}

} // namespace
} // namespace tessary
