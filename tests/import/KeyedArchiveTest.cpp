#include "import/KeyedArchive.h"
#include "import/KeyedArchiveBuilder.h"
#include <gtest/gtest.h>
#include <limits>

using namespace tessary;
using namespace tessary::import;
using namespace tessary::import::testing;

namespace {

// Written by hand after the published layout, not by our writer: an NSMutableArray holding an
// NSString, a plain string, numbers, a date, data, an NSDictionary and an unknown class.
const char* const handArchive = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>$archiver</key><string>NSKeyedArchiver</string>
  <key>$version</key><integer>100000</integer>
  <key>$top</key><dict><key>root</key><dict><key>CF$UID</key><integer>1</integer></dict></dict>
  <key>$objects</key>
  <array>
    <string>$null</string>
    <dict>
      <key>$class</key><dict><key>CF$UID</key><integer>2</integer></dict>
      <key>NS.objects</key>
      <array>
        <dict><key>CF$UID</key><integer>3</integer></dict>
        <dict><key>CF$UID</key><integer>5</integer></dict>
        <dict><key>CF$UID</key><integer>6</integer></dict>
        <dict><key>CF$UID</key><integer>7</integer></dict>
        <dict><key>CF$UID</key><integer>8</integer></dict>
        <dict><key>CF$UID</key><integer>10</integer></dict>
        <dict><key>CF$UID</key><integer>12</integer></dict>
        <dict><key>CF$UID</key><integer>14</integer></dict>
        <dict><key>CF$UID</key><integer>0</integer></dict>
      </array>
    </dict>
    <dict><key>$classname</key><string>NSMutableArray</string>
      <key>$classes</key><array><string>NSMutableArray</string><string>NSArray</string><string>NSObject</string></array></dict>
    <dict><key>$class</key><dict><key>CF$UID</key><integer>4</integer></dict><key>NS.string</key><string>Mutable</string></dict>
    <dict><key>$classname</key><string>NSMutableString</string></dict>
    <string>Plain</string>
    <integer>-42</integer>
    <real>2.5</real>
    <dict><key>$class</key><dict><key>CF$UID</key><integer>9</integer></dict><key>NS.time</key><real>86400</real></dict>
    <dict><key>$classname</key><string>NSDate</string></dict>
    <dict><key>$class</key><dict><key>CF$UID</key><integer>11</integer></dict><key>NS.data</key><data>AAEC</data></dict>
    <dict><key>$classname</key><string>NSData</string></dict>
    <dict><key>$class</key><dict><key>CF$UID</key><integer>13</integer></dict>
      <key>NS.keys</key><array><dict><key>CF$UID</key><integer>5</integer></dict></array>
      <key>NS.objects</key><array><dict><key>CF$UID</key><integer>6</integer></dict></array></dict>
    <dict><key>$classname</key><string>NSDictionary</string></dict>
    <dict><key>$class</key><dict><key>CF$UID</key><integer>15</integer></dict><key>NS.title</key><string>x</string></dict>
    <dict><key>$classname</key><string>NSWindow</string></dict>
  </array>
</dict>
</plist>
)";

TEST(KeyedArchive, HandWrittenArchiveDecodesItsAllowedClasses)
{
    const ArchivedValue root = KeyedArchive::decodeRoot(QByteArray(handArchive));
    const ArchivedArray* items = root.array();
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 9u);
    EXPECT_EQ(*(*items)[0].get<QString>(), "Mutable");
    EXPECT_EQ(*(*items)[1].get<QString>(), "Plain");
    EXPECT_EQ(*(*items)[2].get<int64_t>(), -42);
    EXPECT_EQ(*(*items)[3].get<double>(), 2.5);
    EXPECT_EQ(*(*items)[4].get<Date>(), Date(978307200.0 + 86400.0));
    EXPECT_EQ(*(*items)[5].get<QByteArray>(), QByteArray("\x00\x01\x02", 3));
    const ArchivedValue* entry = (*items)[6].valueForKey("Plain");
    ASSERT_TRUE(entry);
    EXPECT_EQ(*entry->get<int64_t>(), -42);
    EXPECT_TRUE((*items)[7].isAbsent()); // a class off the list
    EXPECT_TRUE((*items)[8].isAbsent()); // nil
}

TEST(KeyedArchive, DecimalsColoursAndImages)
{
    KeyedArchiveBuilder builder;
    // 12345 × 10^-2, the mantissa least significant byte first.
    const auto decimal = builder.instance("NSDecimalNumber", {{"NS.mantissa", QByteArray("\x39\x30\0\0\0\0\0\0", 8)},
                                                              {"NS.exponent", -2},
                                                              {"NS.negative", true},
                                                              {"NS.length", 1}});
    const auto rgb = builder.instance("NSColor", {{"NSColorSpace", 1}, {"NSRGB", QByteArray("0.5 0 1\0", 8)}});
    const auto white = builder.instance("NSColor", {{"NSColorSpace", 3}, {"NSWhite", QByteArray("0.25 0.5")}});
    const auto catalog = builder.instance("NSColor", {{"NSColorSpace", 6}, {"NSCatalogName", "System"}, {"NSColor", white}});
    const auto cmyk = builder.instance("NSColor", {{"NSColorSpace", 5}, {"NSCMYK", QByteArray("0 0 0 1")}});
    const QByteArray png("\x89PNG\r\n\x1a\nrest", 12);
    const auto blob = builder.add(png);
    const auto rep = builder.instance("NSBitmapImageRep", {{"NSTIFFRepresentation", blob}});
    const auto reps = builder.array({builder.array({0, rep})});
    const auto image = builder.instance("NSImage", {{"NSReps", PropertyList::Array{reps}}, {"NSSize", "{1, 1}"}});
    const auto noImage = builder.instance("NSImage", {{"NSName", "x"}});
    const ArchivedValue root =
        KeyedArchive::decodeRoot(builder.archive(builder.array({decimal, rgb, white, catalog, cmyk, image, noImage})));
    const ArchivedArray* items = root.array();
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 7u);
    EXPECT_EQ((*items)[0].get<Decimal>()->toString(), "-123.45");
    EXPECT_EQ((*items)[1].get<ArchivedColor>()->colorString, "0.5 0 1 1");
    EXPECT_EQ((*items)[2].get<ArchivedColor>()->colorString, "0.25 0.25 0.25 0.5");
    EXPECT_EQ((*items)[3].get<ArchivedColor>()->colorString, "0.25 0.25 0.25 0.5");
    EXPECT_TRUE((*items)[4].isAbsent());
    EXPECT_EQ((*items)[5].get<ArchivedImage>()->bytes, png);
    EXPECT_TRUE((*items)[6].isAbsent());
}

// Instances sharing one class object each decode by it, an unlisted shared class stays absent
// each time, and the widest mantissas read as their decimal text does.
TEST(KeyedArchive, SharedClassObjectsAndWideDecimals)
{
    KeyedArchiveBuilder builder;
    const auto dateClass = builder.add(PropertyList::Dictionary{{"$classname", "NSDate"}});
    const auto otherClass = builder.add(PropertyList::Dictionary{{"$classname", "NSURL"}});
    const auto decimalClass = builder.add(PropertyList::Dictionary{{"$classname", "NSDecimalNumber"}});
    const auto date = [&](double time) {
        return builder.add(PropertyList::Dictionary{{"$class", dateClass}, {"NS.time", time}});
    };
    const auto other = [&] { return builder.add(PropertyList::Dictionary{{"$class", otherClass}, {"NS.time", 1.0}}); };
    const auto decimal = [&](const QByteArray& mantissa, int64_t exponent, bool negative) {
        return builder.add(PropertyList::Dictionary{{"$class", decimalClass}, {"NS.mantissa", mantissa},
                                                    {"NS.exponent", exponent}, {"NS.negative", negative}});
    };
    const QByteArray widest(16, '\xff');
    const ArchivedValue root = KeyedArchive::decodeRoot(builder.archive(builder.array(
        {date(0), other(), date(86400), other(), decimal(widest, -128, true), decimal(widest, 0, false),
         decimal(QByteArray(1, '\0'), 5, true), decimal(QByteArray(1, '\x07'), std::numeric_limits<int64_t>::min(), false)})));
    const ArchivedArray* items = root.array();
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 8u);
    EXPECT_EQ(*(*items)[0].get<Date>(), Date(978307200.0));
    EXPECT_TRUE((*items)[1].isAbsent());
    EXPECT_EQ(*(*items)[2].get<Date>(), Date(978307200.0 + 86400.0));
    EXPECT_TRUE((*items)[3].isAbsent());
    const char* const texts[] = {"-340282366920938463463374607431768211455e-128", "340282366920938463463374607431768211455e0",
                                 "-0e5", "7e-9223372036854775808"};
    for (size_t index = 0; index < std::size(texts); ++index) {
        SCOPED_TRACE(texts[index]);
        const std::optional<Decimal> expected = Decimal::parse(std::string_view(texts[index]));
        const Decimal* decoded = (*items)[4 + index].get<Decimal>();
        ASSERT_EQ(decoded != nullptr, expected.has_value());
        if (decoded) {
            EXPECT_EQ(decoded->toString(), expected->toString());
        }
    }
}

TEST(KeyedArchive, RefusesCyclesAndWhatBreaksTheLimits)
{
    {
        // An array that holds itself.
        KeyedArchiveBuilder cyclic;
        const auto self = cyclic.reserve();
        const auto classUid = cyclic.add(PropertyList::Dictionary{{"$classname", "NSArray"}});
        cyclic.set(self, PropertyList::Dictionary{{"$class", classUid}, {"NS.objects", PropertyList::Array{self}}});
        EXPECT_TRUE(KeyedArchive::decodeRoot(cyclic.archive(self)).isAbsent());
    }
    const auto nested = [](int depth) {
        KeyedArchiveBuilder builder;
        PropertyList::Uid inner = builder.add("leaf");
        for (int level = 0; level < depth; ++level)
            inner = builder.array({inner});
        return builder.archive(inner);
    };
    EXPECT_FALSE(KeyedArchive::decodeRoot(nested(20)).isAbsent());
    EXPECT_TRUE(KeyedArchive::decodeRoot(nested(ArchiveLimits::maxDepth + 1)).isAbsent());
    {
        // Each level names the one below twice: shared, not cyclic, but exponential to expand.
        KeyedArchiveBuilder builder;
        PropertyList::Uid inner = builder.add("leaf");
        for (int level = 0; level < 40; ++level)
            inner = builder.array({inner, inner});
        EXPECT_TRUE(KeyedArchive::decodeRoot(builder.archive(inner)).isAbsent());
    }
    {
        KeyedArchiveBuilder builder;
        const auto root = builder.array({PropertyList::Uid{99}});
        EXPECT_TRUE(KeyedArchive::decodeRoot(builder.archive(root)).isAbsent());
    }
    KeyedArchiveBuilder large;
    EXPECT_TRUE(KeyedArchive::decodeRoot(large.archive(large.add(QByteArray(ArchiveLimits::maxBytes, 'x')))).isAbsent());
    for (const QByteArray& foreign : {QByteArray(), QByteArray("bplist00"), PropertyList("text").toBinary(),
                                      PropertyList(PropertyList::Dictionary{{"$archiver", "Other"}}).toBinary()})
        EXPECT_TRUE(KeyedArchive::decodeRoot(foreign).isAbsent());
}

TEST(KeyedArchive, EveryPrefixReadsAsAbsentOrAValue)
{
    KeyedArchiveBuilder builder;
    const auto text = builder.instance("NSString", {{"NS.string", "Tokens"}});
    const auto date = builder.instance("NSDate", {{"NS.time", 10.0}});
    const QByteArray bytes = builder.archive(builder.array({text, date, builder.add(7)}));
    for (const QByteArray& archive : {bytes, QByteArray(handArchive)}) {
        for (qsizetype length = 0; length < archive.size(); ++length) {
            const ArchivedValue value = KeyedArchive::decodeRoot(archive.left(length));
            EXPECT_TRUE(value.isAbsent() || value.array());
        }
        EXPECT_TRUE(KeyedArchive::decodeRoot(archive).array());
    }
}

} // namespace
