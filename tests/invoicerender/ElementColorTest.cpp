#include "invoicerender/ElementColor.h"
#include "platform/ColorString.h"
#include <QStringList>
#include <gtest/gtest.h>

namespace tessary {
namespace {

QColor parsedAfresh(const QString& text)
{
    const auto parsed = ColorString::parse(text);
    return parsed ? parsed->toColor() : QColor(Qt::black);
}

// Colours kept between calls answer as parsing afresh does, for strings seen before, strings
// that differ in one digit, and beyond the number kept.
TEST(ElementColor, KeptColoursAnswerAsParsingAfresh)
{
    QStringList texts = {QString(), QStringLiteral("0.8 0.8 0.8 1"), QStringLiteral("0.8 0.8 0.8 0.5"),
                         QStringLiteral("not a colour"), QStringLiteral("1 0 0 1"), QStringLiteral("0 0 0 0")};
    for (int i = 0; i < 300; ++i)
        texts << QStringLiteral("0.%1 0.5 0.25 1").arg(i, 3, 10, QLatin1Char('0'));
    for (int round = 0; round < 3; ++round)
        for (const QString& text : texts)
            EXPECT_EQ(elementColor(text), parsedAfresh(text)) << text.toStdString();
    EXPECT_EQ(elementColor(QString()).alpha(), 0);
    EXPECT_EQ(elementColor(QStringLiteral("not a colour")), QColor(Qt::black));
}

} // namespace
} // namespace tessary
