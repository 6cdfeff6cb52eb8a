#include "platform/PropertyList.h"
#include <gtest/gtest.h>
#include <clocale>
#include <cmath>
#include <limits>

using namespace tessary;

namespace {

using Array = PropertyList::Array;
using Dictionary = PropertyList::Dictionary;

void appendBigEndian(QByteArray& bytes, quint64 value, int size)
{
    for (int i = size - 1; i >= 0; --i)
        bytes.append(char(value >> (8 * i)));
}

// A binary property list of encoded objects, with 2-byte references and 4-byte offsets.
QByteArray binaryList(const std::vector<QByteArray>& objects, quint64 top = 0)
{
    QByteArray bytes("bplist00");
    std::vector<qsizetype> offsets;
    for (const QByteArray& object : objects) {
        offsets.push_back(bytes.size());
        bytes += object;
    }
    const qsizetype table = bytes.size();
    for (qsizetype offset : offsets)
        appendBigEndian(bytes, quint64(offset), 4);
    bytes += QByteArray(6, '\0');
    bytes += char(4);
    bytes += char(2);
    appendBigEndian(bytes, objects.size(), 8);
    appendBigEndian(bytes, top, 8);
    appendBigEndian(bytes, quint64(table), 8);
    return bytes;
}

// An array (0xA) or dictionary (0xD) object; a dictionary lists its key references first.
QByteArray containerObject(int kind, const std::vector<quint16>& references)
{
    const size_t count = kind == 0xD ? references.size() / 2 : references.size();
    QByteArray bytes;
    if (count < 15) {
        bytes += char(kind << 4 | int(count));
    } else {
        bytes += char(kind << 4 | 0xF);
        bytes += char(0x11);
        appendBigEndian(bytes, count, 2);
    }
    for (quint16 reference : references)
        appendBigEndian(bytes, reference, 2);
    return bytes;
}

const QByteArray trueObject("\x09", 1);

// Arrays nested `depth` deep around `true`, each object referring to the next.
QByteArray binaryChain(int depth)
{
    std::vector<QByteArray> objects;
    for (int i = 0; i < depth; ++i)
        objects.push_back(containerObject(0xA, {quint16(i + 1)}));
    objects.push_back(trueObject);
    return binaryList(objects);
}

QByteArray xmlChain(int depth)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">" + QByteArray("<array>").repeated(depth)
           + "<true/>" + QByteArray("</array>").repeated(depth) + "</plist>";
}

PropertyList everyType(Date date)
{
    return Dictionary{
        {"yes", true},
        {"no", false},
        {"zero", 0},
        {"negative", -42},
        {"smallest", std::numeric_limits<qint64>::min()},
        {"largest", std::numeric_limits<qint64>::max()},
        {"real", 0.1},
        {"huge", -1.5e300},
        {"string", QStringLiteral("Grüße <&> \U0001F600")},
        {"empty string", ""},
        {"data", QByteArray("\0\1\2\xff", 4)},
        {"empty data", QByteArray()},
        {"date", date},
        {"uid", PropertyList::Uid{17}},
        {"array", Array{1, "two", Array{}, Dictionary{}}},
        {"nested", Dictionary{{"inner", Dictionary{{"deepest", Array{true}}}}}},
    };
}

TEST(PropertyListTest, EveryTypeSurvivesBinaryAndXml)
{
    // XML dates carry whole seconds only.
    const PropertyList value = everyType(Date(1741176000.0));
    for (const QByteArray& bytes : {value.toBinary(), value.toXml()}) {
        SCOPED_TRACE(bytes.left(8).toStdString());
        QString error;
        const std::optional<PropertyList> back = PropertyList::read(bytes, &error);
        ASSERT_TRUE(back) << error.toStdString();
        EXPECT_EQ(*back, value);
        EXPECT_EQ(back->valueForKey("uid")->type(), PropertyList::Type::Uid); // not an integer, not a dictionary
    }
    EXPECT_TRUE(value.toBinary().startsWith("bplist00"));
    EXPECT_TRUE(value.toXml().contains("<key>CF$UID</key>"));
}

TEST(PropertyListTest, BinaryDatesAreExactOverTheWholeRange)
{
    // libplist's own date accessors hold int32 seconds (1933-2069) and truncated microseconds, and
    // lose the sign of the fraction before 2001.
    for (double seconds : {1741176000.123456789, Date::distantPast().secondsSince1970(),
                           Date::distantFuture().secondsSince1970(), 978307199.75}) {
        const PropertyList value = Date(seconds);
        const std::optional<PropertyList> back = PropertyList::read(value.toBinary());
        ASSERT_TRUE(back);
        EXPECT_EQ(back->date()->secondsSince1970(), Date(seconds).secondsSince1970()) << seconds;
    }
}

TEST(PropertyListTest, NumbersKeepTheirKindAndLibplistHasOneIntegerType)
{
    const std::optional<PropertyList> back =
        PropertyList::read(PropertyList(Array{1, 1.0, true, std::numeric_limits<quint64>::max()}).toBinary());
    ASSERT_TRUE(back);
    const Array& items = *back->array();
    EXPECT_EQ(items[0].type(), PropertyList::Type::Integer);
    EXPECT_EQ(items[1].type(), PropertyList::Type::Real);
    EXPECT_EQ(items[2].type(), PropertyList::Type::Boolean);
    EXPECT_EQ(items[3].integer(), -1); // unsigned values come back with their bits, read as signed
    EXPECT_NE(items[0], items[1]);
    EXPECT_EQ(PropertyList(std::nan("")), PropertyList(std::nan("")));
}

TEST(PropertyListTest, XmlRealsIgnoreTheNumericLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    bool commaLocale = false;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
        if (std::setlocale(LC_NUMERIC, name)) {
            commaLocale = true;
            break;
        }
    if (!commaLocale)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    const std::optional<PropertyList> read =
        PropertyList::read("<plist version=\"1.0\"><array><real>2.25</real></array></plist>");
    const QByteArray written = PropertyList(Array{1.5}).toXml();
    std::setlocale(LC_NUMERIC, saved.c_str());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->array()->at(0).real(), 2.25);
    EXPECT_TRUE(written.contains("<real>1.5</real>")) << written.toStdString();
}

TEST(PropertyListTest, MalformedInputIsAnError)
{
    const QByteArray valid = everyType(Date(0)).toBinary();
    QByteArray farTable = binaryList({trueObject});
    farTable[farTable.size() - 1] = char(0x7f);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", ""},
        {"text", "hello"},
        {"binary header only", "bplist00"},
        {"binary cut short", valid.left(valid.size() - 9)},
        {"binary trailer cut off", valid.left(valid.size() - 32)},
        {"offset table outside the file", farTable},
        {"reference to a missing object", binaryList({containerObject(0xA, {7}), trueObject})},
        {"array containing itself", binaryList({containerObject(0xA, {0})})},
        {"cycle through a dictionary", binaryList({containerObject(0xD, {1, 0}), QByteArray("\x51k", 2)})},
        {"dictionary key that is no string", binaryList({containerObject(0xD, {1, 1}), trueObject})},
        // libplist asserts (and aborts) on reading such a key.
        {"dictionary key holding a NUL",
         binaryList({containerObject(0xD, {1, 2}), QByteArray("\x52k\0", 3), trueObject})},
        {"UTF-16 key holding a NUL",
         binaryList({containerObject(0xD, {1, 2}), QByteArray("\x62\0k\0\0", 5), trueObject})},
        {"null", binaryList({QByteArray(1, '\0')})},
        {"set", binaryList({containerObject(0xC, {1}), trueObject})},
        {"string longer than the file", binaryList({QByteArray("\x5f\x10\xff", 3)})},
        {"unknown marker", binaryList({QByteArray("\x9a", 1)})},
        {"XML cut short", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><true/>"},
        {"unknown XML element", "<plist version=\"1.0\"><thing/></plist>"},
        {"XML comment never closed", "<plist version=\"1.0\"><!-- <array>"},
        {"closing tag first", "</array><plist version=\"1.0\"><array/></plist>"},
    };
    for (const auto& entry : cases) {
        QString error;
        EXPECT_FALSE(PropertyList::read(entry.bytes, &error)) << entry.name;
        EXPECT_FALSE(error.isEmpty()) << entry.name;
    }
}

QByteArray xmlValue(const QByteArray& value)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>v</key>" + value
           + "</dict></plist>";
}

TEST(PropertyListTest, MalformedXmlValuesAreRefusedAndWellFormedOnesRead)
{
    for (const char* value : {"<integer>12abc</integer>", "<integer>123456789012345678901234567890</integer>",
                              "<integer></integer>", "<integer>1.5</integer>", "<real>1.2.3e</real>",
                              "<real>abc</real>", "<real></real>", "<date>2021-02-30T00:00:00Z</date>",
                              "<date>2021-13-01T00:00:00Z</date>", "<date>yesterday</date>", "<data>!!!!</data>",
                              "<data>AAE</data>", "<string>a</string><key>dangling</key>"}) {
        QString error;
        EXPECT_FALSE(PropertyList::read(xmlValue(value), &error)) << value;
        EXPECT_FALSE(error.isEmpty()) << value;
    }
    const struct {
        const char* xml;
        PropertyList value;
    } readable[] = {
        {"<integer>-5</integer>", -5},
        {"<integer>9223372036854775807</integer>", std::numeric_limits<qint64>::max()},
        {"<real>1e3</real>", 1000.0},
        {"<real>-0.25</real>", -0.25},
        {"<real>.5</real>", 0.5},
        {"<date>2000-02-29T12:00:00Z</date>", Date(951825600)},
        {"<data>AAEC\n/w==</data>", QByteArray("\0\1\2\xff", 4)},
        {"<data></data>", QByteArray()},
    };
    for (const auto& entry : readable) {
        const auto read = PropertyList::read(xmlValue(entry.xml));
        ASSERT_TRUE(read) << entry.xml;
        EXPECT_EQ(*read->valueForKey(QStringLiteral("v")), entry.value) << entry.xml;
    }
}

TEST(PropertyListTest, ALeadingByteOrderMarkIsKeptInKeysAndStrings)
{
    const QString marked = QChar(0xFEFF) + QStringLiteral("k");
    const PropertyList value = Dictionary{{marked, 1}, {"k", 2}, {"s", marked}};
    for (const auto& write : {&PropertyList::toBinary, &PropertyList::toXml}) {
        const auto read = PropertyList::read((value.*write)());
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, value);
    }
}

TEST(PropertyListTest, XmlWritesNegativeZeroAndEarlyDatesExactly)
{
    // Half a second before 2000: the XML form keeps the second it lies in, not the next day's.
    const double beforeTheYear2000 = 946684799.5;
    const PropertyList value = Array{-0.0, Date(beforeTheYear2000), Date(-0.25), 0.1, -1.5e300};
    const QByteArray xml = value.toXml();
    EXPECT_TRUE(xml.contains("<date>1999-12-31T23:59:59Z</date>")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<date>1969-12-31T23:59:59Z</date>")) << xml.toStdString();
    const auto read = PropertyList::read(xml);
    ASSERT_TRUE(read);
    const double zero = *read->array()->at(0).real();
    EXPECT_TRUE(zero == 0 && std::signbit(zero));
    EXPECT_EQ(read->array()->at(1).date()->secondsSince1970(), 946684799.0);
    EXPECT_EQ(read->array()->at(3), PropertyList(0.1));
    EXPECT_EQ(read->array()->at(4), PropertyList(-1.5e300));
}

TEST(PropertyListTest, ArchiveReferencesHold32BitsInEitherForm)
{
    const auto xmlUid = [](const char* number) {
        return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CF$UID</key><integer>" + QByteArray(number)
               + "</integer></dict></plist>";
    };
    const auto binaryUid = [](quint64 value, int size) {
        QByteArray object(1, char(0x80 | (size - 1)));
        appendBigEndian(object, value, size);
        return binaryList({object});
    };
    const PropertyList largest = PropertyList::Uid{4294967295u};
    const PropertyList beyond = Dictionary{{"CF$UID", Q_INT64_C(4294967296)}};
    const struct {
        const char* name;
        QByteArray bytes;
        std::optional<PropertyList> value; // none: refused
    } cases[] = {
        {"largest binary reference", binaryUid(4294967295u, 4), largest},
        {"largest binary reference in eight bytes", binaryUid(4294967295u, 8), largest},
        {"binary reference beyond 32 bits", binaryUid(4294967296u, 8), std::nullopt},
        {"largest XML reference", xmlUid("4294967295"), largest},
        {"XML reference beyond 32 bits", xmlUid("4294967296"), beyond},
        {"negative XML reference", xmlUid("-1"), PropertyList(Dictionary{{"CF$UID", -1}})},
        {"binary dictionary beyond 32 bits", beyond.toBinary(), beyond},
        {"XML dictionary beyond 32 bits", beyond.toXml(), beyond},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(PropertyList::read(entry.bytes), entry.value);
    }
}

// A whole XML property list around one value; the root element as given.
QByteArray xmlDocument(const QByteArray& root, const QByteArray& value)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + root + value + "</plist>";
}

TEST(PropertyListTest, XmlThatIsNotWellFormedIsRefused)
{
    const QByteArray root = "<plist version=\"1.0\">";
    const struct {
        const char* name;
        QByteArray xml;
    } cases[] = {
        {"byte that is no UTF-8", xmlDocument(root, "<string>caf\xe9</string>")},
        {"overlong encoding", xmlDocument(root, "<string>\xc0\xaf</string>")},
        {"encoded surrogate", xmlDocument(root, "<string>\xed\xa0\x80</string>")},
        {"sequence cut short", xmlDocument(root, "<string>\xe2\x82</string>")},
        {"key that is no UTF-8", xmlDocument(root, "<dict><key>\xff</key><true/></dict>")},
        {"comment that is no UTF-8", xmlDocument(root, "<!-- \xff --><true/>")},
        {"reference to a high surrogate", xmlDocument(root, "<string>&#xD800;</string>")},
        {"reference to a low surrogate", xmlDocument(root, "<string>a&#xdfff;</string>")},
        {"decimal reference to a surrogate", xmlDocument(root, "<dict><key>&#55296;</key><true/></dict>")},
        {"reference beyond Unicode", xmlDocument(root, "<string>&#x110000;</string>")},
        {"reference to NUL", xmlDocument(root, "<string>&#0;</string>")},
        {"attributes on a value", xmlDocument(root, "<string x=\"1\" y>t</string>")},
        {"attribute on a dictionary", xmlDocument(root, "<dict foo><key>a</key><true/></dict>")},
        {"attribute on an empty element", xmlDocument(root, "<true foo/>")},
        {"attribute on data", xmlDocument(root, "<data foo=\"bar\">AA==</data>")},
        {"attribute on a closing tag", xmlDocument(root, "<string>t</string foo>")},
        {"root attribute without a name", xmlDocument("<plist version=\"1.0\" garbage \"\">", "<true/>")},
        {"root attribute without quotes", xmlDocument("<plist version=1.0>", "<true/>")},
        {"root attributes run together", xmlDocument("<plist version=\"1.0\"x=\"y\">", "<true/>")},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        QString error;
        EXPECT_FALSE(PropertyList::read(entry.xml, &error));
        EXPECT_FALSE(error.isEmpty());
    }

    const struct {
        const char* name;
        QByteArray xml;
        PropertyList value;
    } readable[] = {
        {"UTF-8 text", xmlDocument(root, "<string>caf\xc3\xa9 \xf0\x9f\x98\x80</string>"),
         QStringLiteral(u"caf\u00e9 \U0001F600")},
        {"references", xmlDocument(root, "<string>&#65;&#x42;&#x1F600;&amp;</string>"), QStringLiteral(u"AB\U0001F600&")},
        {"space inside tags", xmlDocument(root, "<string >a</string\n>"), "a"},
        {"root attributes in either quotes",
         xmlDocument("<plist version='1.0' xmlns:x = \"y\" >", "<true/>"), true},
        {"root without attributes", xmlDocument("<plist>", "<true/>"), true},
        {"references in a CDATA section stay text", xmlDocument(root, "<string><![CDATA[&#xD800;]]></string>"),
         "&#xD800;"},
    };
    for (const auto& entry : readable) {
        SCOPED_TRACE(entry.name);
        QString error;
        const auto read = PropertyList::read(entry.xml, &error);
        ASSERT_TRUE(read) << error.toStdString();
        EXPECT_EQ(*read, entry.value);
    }
}

TEST(PropertyListTest, BinaryObjectTablesLongerThanTheNodeLimitAreRefused)
{
    // Twenty listed objects, one used: the reader would still allocate for every one.
    const PropertyList::Limits limits{8, 10};
    EXPECT_FALSE(PropertyList::read(binaryList(std::vector<QByteArray>(20, trueObject)), limits));
    EXPECT_TRUE(PropertyList::read(binaryList(std::vector<QByteArray>(5, trueObject)), limits));
}

TEST(PropertyListTest, NestingDeeperThanTheLimitIsRefused)
{
    const int limit = PropertyList::defaultLimits.maxDepth;
    for (const auto& make : {binaryChain, xmlChain}) {
        EXPECT_TRUE(PropertyList::read(make(limit)));
        QString error;
        EXPECT_FALSE(PropertyList::read(make(limit + 1), &error));
        EXPECT_TRUE(error.contains(QStringLiteral("deeper"))) << error.toStdString();
    }
    // Deep enough to overflow libplist's recursion, or to stall its cycle check for seconds.
    EXPECT_FALSE(PropertyList::read(xmlChain(1'000'000)));
    EXPECT_FALSE(PropertyList::read(binaryChain(100'000)));
}

TEST(PropertyListTest, SharedObjectsCountOnceForEveryPlaceTheyAppear)
{
    // 40 arrays, each holding the next twice: 360 bytes that libplist would expand to 2^40 nodes.
    std::vector<QByteArray> objects;
    for (int i = 0; i < 40; ++i)
        objects.push_back(containerObject(0xA, {quint16(i + 1), quint16(i + 1)}));
    objects.push_back(trueObject);
    QString error;
    EXPECT_FALSE(PropertyList::read(binaryList(objects), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("more than"))) << error.toStdString();

    // Within the limit a shared object is read as a copy in each place.
    const std::optional<PropertyList> shared =
        PropertyList::read(binaryList({containerObject(0xA, {1, 1, 1}), QByteArray("\x51x", 2)}));
    ASSERT_TRUE(shared);
    EXPECT_EQ(*shared, PropertyList(Array{"x", "x", "x"}));
}

// An array referring `uses` times to one data object of `size` bytes.
QByteArray sharedDataList(int size, int uses)
{
    QByteArray data;
    data += char(0x4F);
    data += char(0x12);
    appendBigEndian(data, quint64(size), 4);
    data += QByteArray(size, 'x');
    return binaryList({containerObject(0xA, std::vector<quint16>(size_t(uses), 1)), data});
}

TEST(PropertyListTest, SharedBytesCountForEveryPlaceTheyAppear)
{
    // 257 KB that would expand to 256 MB.
    const QByteArray claimsMuch = sharedDataList(256 * 1024, 1000);
    ASSERT_LT(claimsMuch.size(), 300 * 1024);
    QString error;
    EXPECT_FALSE(PropertyList::read(claimsMuch, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("bytes"))) << error.toStdString();
    // Modest sharing still reads.
    const std::optional<PropertyList> modest = PropertyList::read(sharedDataList(1024, 8));
    ASSERT_TRUE(modest);
    EXPECT_EQ(modest->array()->size(), 8u);
}

TEST(PropertyListTest, NodeLimitCountsKeysAndValues)
{
    const PropertyList::Limits limits{8, 5};
    const PropertyList fits = Dictionary{{"a", 1}, {"b", 2}}; // the dictionary, two keys, two values
    const PropertyList tooMany = Dictionary{{"a", 1}, {"b", 2}, {"c", 3}};
    for (const auto& write : {&PropertyList::toBinary, &PropertyList::toXml}) {
        EXPECT_TRUE(PropertyList::read((fits.*write)(), limits));
        QString error;
        EXPECT_FALSE(PropertyList::read((tooMany.*write)(), limits, &error));
        EXPECT_TRUE(error.contains(QStringLiteral("more than 5"))) << error.toStdString();
    }
}

} // namespace
