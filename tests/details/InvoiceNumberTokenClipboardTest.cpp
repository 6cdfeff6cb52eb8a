#include "details/InvoiceNumberTokenClipboard.h"
#include "platform/PropertyList.h"
#include <QMimeData>
#include <gtest/gtest.h>

namespace tessary::test {

namespace {

using Type = DateFormatObjectType;
using Option = DateFormatOptionType;

PropertyList::Dictionary entry(qint64 type, qint64 option, bool hide)
{
    return {{QStringLiteral("formatType"), type}, {QStringLiteral("formatOption"), option},
            {QStringLiteral("hideMenu"), hide}};
}

} // namespace

TEST(InvoiceNumberTokenClipboardTest, WritesTokensOnlyWithTheirKindsDefaults)
{
    QMimeData mime;
    InvoiceNumberTokenClipboard::write(
        {QStringLiteral("INV-"), InvoiceNumberFormatObject(Type::day, Option::short_, true)}, mime);
    EXPECT_EQ(mime.formats(), QStringList{QString(InvoiceNumberTokenClipboard::mimeType)});
    const auto read = InvoiceNumberTokenClipboard::read(mime);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0], InvoiceNumberFormatObject(Type::day, Option::medium, false));

    QMimeData literalOnly;
    literalOnly.setText(QStringLiteral("kept"));
    InvoiceNumberTokenClipboard::write({QStringLiteral("INV-")}, literalOnly);
    EXPECT_EQ(literalOnly.formats(), QStringList{QStringLiteral("text/plain")});
}

TEST(InvoiceNumberTokenClipboardTest, PlainTextReadsEmpty)
{
    QMimeData mime;
    mime.setText(QStringLiteral("2026-"));
    EXPECT_TRUE(InvoiceNumberTokenClipboard::read(mime).empty());
}

TEST(InvoiceNumberTokenClipboardTest, ReadsTheWrittenOptionsAndFlagsAndXml)
{
    const PropertyList list(PropertyList::Array{entry(1, 0, true), entry(0, 3, false)});
    const std::vector<InvoiceNumberFormatObject> expected{
        InvoiceNumberFormatObject(Type::year, Option::short_, true),
        InvoiceNumberFormatObject(Type::month, Option::veryshort, false)};
    EXPECT_EQ(InvoiceNumberTokenClipboard::decode(list.toBinary()), expected);
    EXPECT_EQ(InvoiceNumberTokenClipboard::decode(list.toXml()), expected);
}

TEST(InvoiceNumberTokenClipboardTest, EveryOtherFormReadsEmpty)
{
    auto withExtraKey = entry(1, 1, false);
    withExtraKey.emplace(QStringLiteral("other"), 1);
    auto withoutHideMenu = entry(1, 1, false);
    withoutHideMenu.erase(QStringLiteral("hideMenu"));
    auto stringType = entry(1, 1, false);
    stringType.insert_or_assign(QStringLiteral("formatType"), PropertyList("1"));
    auto integerFlag = entry(1, 1, false);
    integerFlag.insert_or_assign(QStringLiteral("hideMenu"), PropertyList(1));
    auto realOption = entry(1, 1, false);
    realOption.insert_or_assign(QStringLiteral("formatOption"), PropertyList(1.0));
    const std::vector<std::pair<const char*, QByteArray>> cases{
        {"dictionary root", PropertyList(entry(1, 1, false)).toBinary()},
        {"string root", PropertyList("year").toBinary()},
        {"formatType 6", PropertyList(PropertyList::Array{entry(6, 0, true)}).toBinary()},
        {"formatType -1", PropertyList(PropertyList::Array{entry(-1, 0, true)}).toBinary()},
        {"formatOption 4", PropertyList(PropertyList::Array{entry(0, 4, true)}).toBinary()},
        {"string formatType", PropertyList(PropertyList::Array{stringType}).toBinary()},
        {"real formatOption", PropertyList(PropertyList::Array{realOption}).toBinary()},
        {"integer hideMenu", PropertyList(PropertyList::Array{integerFlag}).toBinary()},
        {"missing key", PropertyList(PropertyList::Array{withoutHideMenu}).toBinary()},
        {"extra key", PropertyList(PropertyList::Array{withExtraKey}).toBinary()},
        {"good then bad", PropertyList(PropertyList::Array{entry(1, 1, false), 3}).toBinary()},
        {"stored form",
         PropertyList(PropertyList::Array{PropertyList::Dictionary{
                          {QStringLiteral("formatObject"), entry(3, 0, true)}}})
             .toBinary()},
        {"not a list", QByteArray("bplist00garbage")},
        {"empty", QByteArray()},
    };
    for (const auto& [name, bytes] : cases)
        EXPECT_TRUE(InvoiceNumberTokenClipboard::decode(bytes).empty()) << name;
}

} // namespace tessary::test
